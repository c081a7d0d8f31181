// A document's bytes as the renderer writes them; a failure fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "enveloppe/rendu_document.hpp"

namespace pseudonymisation::essai {

inline std::string rendu(std::string_view texte, FormatSource format,
                         const std::vector<std::string>& substituts = {}) {
  auto r = rendre_document(texte, format, substituts);
  if (!r) {
    ADD_FAILURE() << r.error().message();
    return {};
  }
  return *r;
}

}  // namespace pseudonymisation::essai
