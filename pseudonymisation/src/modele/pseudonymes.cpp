/*
 * Turns a pseudonym variant into printable text and finds bracketed neutral tokens in texts. A
 * person joins first name and surname, and an organisation joins root and suffix, both through
 * joindre_parties; a token's label passes through untouched. numero_de_jeton parses a token whose
 * prefix is known, guarding against overflow, and chercher_jeton finds the first token of any
 * upper-case prefix.
 */
#include "modele/pseudonymes.hpp"

#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

std::string joindre_parties(std::string_view a, std::string_view b) {
  const std::string_view premiere = rogner(a);
  const std::string_view seconde = rogner(b);
  std::string sortie(premiere);
  // The space goes only between two non-empty parts: ("  X ", "") gives "X".
  if (!premiere.empty() && !seconde.empty()) sortie += ' ';
  sortie += seconde;
  return sortie;
}

}  // namespace

std::string texte_pseudonyme(const Pseudonyme& pseudonyme) {
  if (const auto* p = std::get_if<PseudoPersonne>(&pseudonyme)) return joindre_parties(p->prenom, p->nom);
  if (const auto* o = std::get_if<PseudoOrganisation>(&pseudonyme))
    return joindre_parties(o->racine, o->suffixe);
  return std::get<PseudoJeton>(pseudonyme).etiquette;
}

std::optional<std::uint64_t> numero_de_jeton(std::string_view prefixe, std::string_view texte) {
  if (texte.empty() || texte.front() != '[') return std::nullopt;
  texte.remove_prefix(1);
  if (texte.substr(0, prefixe.size()) != prefixe) return std::nullopt;
  texte.remove_prefix(prefixe.size());
  if (texte.empty() || texte.front() != '_') return std::nullopt;
  texte.remove_prefix(1);
  std::size_t i = 0;
  std::uint64_t n = 0;
  while (i < texte.size() && est_chiffre(texte[i])) {
    const auto chiffre = static_cast<std::uint64_t>(texte[i] - '0');
    // Refuses a digit that would carry n past UINT64_MAX, so "[P_18446744073709551616]" returns
    // nullopt.
    if (n > (UINT64_MAX - chiffre) / 10) return std::nullopt;
    n = n * 10 + chiffre;
    ++i;
  }
  // Needs at least one digit and a ']' right after it: "[PER_]" and "[PER_12" both fail.
  if (i == 0 || i >= texte.size() || texte[i] != ']') return std::nullopt;
  return n;
}

std::optional<std::string_view> chercher_jeton(std::string_view texte) {
  std::size_t debut = texte.find('[');
  while (debut != std::string_view::npos) {
    std::size_t i = debut + 1;
    while (i < texte.size() && est_majuscule_ascii(texte[i])) ++i;
    const std::size_t lettres = i - debut - 1;
    if (lettres >= 2 && i < texte.size() && texte[i] == '_') {
      std::size_t j = i + 1;
      while (j < texte.size() && est_chiffre(texte[j])) ++j;
      if (j > i + 1 && j < texte.size() && texte[j] == ']') return texte.substr(debut, j - debut + 1);
    }
    // A failed candidate resumes at the next '[', so "[A_1] [AB_2]" yields "[AB_2]".
    debut = texte.find('[', debut + 1);
  }
  return std::nullopt;
}

}  // namespace pseudonymisation
