#include "ingestion/texte_markdown.hpp"

#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

// One pass of the block marks; the caller repeats it while it shortens the line,
// so that "> > - 1. mot" comes down to "mot".
std::string_view retirer_marques(std::string_view s) {
  while (s.starts_with('>')) s.remove_prefix(1);
  s = rogner(s);
  if (s.starts_with('#')) {
    std::string_view reste = s;
    while (reste.starts_with('#')) reste.remove_prefix(1);
    // A number sign glued to a word ("#urgent") is no title.
    if (reste.empty() || reste.front() == ' ') s = rogner(reste);
  }
  if (s.starts_with("- ")) s.remove_prefix(2);
  if (s.starts_with("* ")) s.remove_prefix(2);
  if (s.starts_with("+ ")) s.remove_prefix(2);
  std::size_t chiffres = 0;
  while (chiffres < s.size() && est_chiffre(s[chiffres])) ++chiffres;
  if (chiffres > 0 && s.substr(chiffres).starts_with(". ")) s.remove_prefix(chiffres + 2);
  return s;
}

// Links keep their text and images their alternative text; a bracket that does
// not open a complete "[texte](cible)" is an ordinary character.
void ajouter_sans_liens(std::string& sortie, std::string_view s) {
  const std::size_t debut_ligne = sortie.size();
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '[') {
      const std::size_t fermant = s.find(']', i + 1);
      if (fermant != std::string_view::npos && fermant + 1 < s.size() && s[fermant + 1] == '(') {
        const std::size_t parenthese = s.find(')', fermant + 2);
        if (parenthese != std::string_view::npos) {
          if (sortie.size() > debut_ligne && sortie.back() == '!') sortie.pop_back();
          sortie += s.substr(i + 1, fermant - i - 1);
          i = parenthese + 1;
          continue;
        }
      }
    }
    sortie += s[i++];
  }
}

}  // namespace

std::string texte_markdown(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size());
  bool dans_code = false;
  bool premiere = true;
  std::size_t debut = 0;
  while (debut < texte.size()) {
    std::size_t fin = texte.find('\n', debut);
    if (fin == std::string_view::npos) fin = texte.size();
    std::string_view ligne = texte.substr(debut, fin - debut);
    debut = fin + 1;
    if (fin < texte.size() && ligne.ends_with('\r')) ligne.remove_suffix(1);

    const std::string_view t = rogner(ligne);
    if (t.starts_with("```") || t.starts_with("~~~")) {
      dans_code = !dans_code;
      continue;
    }
    if (!premiere) sortie += '\n';
    premiere = false;
    if (dans_code) {
      sortie += ligne;
    } else if (t == "---" || t == "***" || t == "___" || t == "----") {
      // a thematic break: an empty line
    } else {
      std::string_view s = t;
      for (;;) {
        const std::size_t avant = s.size();
        s = retirer_marques(s);
        if (s.size() == avant) break;
      }
      ajouter_sans_liens(sortie, s);
    }
  }
  return sortie;
}

}  // namespace pseudonymisation
