// Character folds that build comparison keys out of real text: the cedilla
// and accent folds of the comparison form, and the folded stream of a text
// (canonical decomposition, marks dropped, full lower case, and only the
// alphanumeric characters kept). In the folded stream spaces, punctuation and
// symbols vanish, so «Jean-Pierre» and «jean pierre» fold alike; the residual
// scan compares real spellings with outgoing text in this form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pseudonymisation {

// The text with every ç replaced by s and every Ç by S: the cedilla must give
// an s before the other accents are dropped.
std::string cedille_en_s(std::string_view texte);

// Appends to `cible` the canonical decomposition of `texte`, combining marks
// dropped, each remaining character replaced by its full lower-case mapping.
void nfd_minuscules_sans_accents(std::string_view texte, std::string& cible);

// Appends the folded characters of one character (possibly none, possibly
// several) to `sortie`.
void plier_caractere(char32_t c, std::u32string& sortie);

// A running reader over the folded stream of a text.
class LecteurPlie {
 public:
  explicit LecteurPlie(std::string_view texte) : texte_(texte) {}

  // The next folded character; none at the end of the text.
  std::optional<char32_t> caractere_plie();

 private:
  std::string_view texte_;
  std::size_t octet_ = 0;
  std::u32string en_attente_;
  std::size_t rang_ = 0;
};

// The whole folded stream of `texte`, appended to `cible` in UTF-8.
void alphanumeriques_plies(std::string_view texte, std::string& cible);
std::string alphanumeriques_plies(std::string_view texte);

}  // namespace pseudonymisation
