// The comparison form (`normaliser_forme`) of each word of one text, computed
// once per distinct spelling: a long text says the same words again and
// again, and the scan asks for them several times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/mots.hpp"

namespace pseudonymisation {

class FormesDuTexte {
 public:
  // `mots`: the words of `texte`, as `mots_du_texte` gives them.
  FormesDuTexte(std::string_view texte, const std::vector<MotDuTexte>& mots);

  // The number of the distinct spelling of word `mot`, below `nombre()`.
  std::size_t numero(std::size_t mot) const { return numeros_[mot]; }
  const std::string& forme(std::size_t numero) const { return formes_[numero]; }
  const std::string& forme_du_mot(std::size_t mot) const { return formes_[numeros_[mot]]; }
  std::size_t nombre() const { return formes_.size(); }

 private:
  std::vector<std::uint32_t> numeros_;
  std::vector<std::string> formes_;
};

}  // namespace pseudonymisation
