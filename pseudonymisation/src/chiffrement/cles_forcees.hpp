// Keys forced per folder, for tests that need a known key without a host
// provider. Nothing in the application fills this registry; when it holds a
// key beside an installed provider, the key resolution refuses both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chiffrement/cle.hpp"

namespace pseudonymisation {

std::optional<Cle> cle_forcee(std::string_view dossier);

// For tests only: the application never calls it.
void forcer_cle(std::string dossier, const Cle& cle);

}  // namespace pseudonymisation
