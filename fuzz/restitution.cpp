// Arbitrary text restored with a table full of traps (an alias cycle, a
// duplicated code, a fake family name two identities share, a code that is
// another's first name) and arbitrary pairs. The input is cut at its first
// NUL byte: what stands before is the text, what follows the pairs, one per
// line, their three texts separated by tabs. Checked: the answer is the
// banner and the report, then the restored text, all valid UTF-8; without
// table nor pairs the text comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "depseudonymisation/restitution.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

void exiger(bool condition) {
  if (!condition) std::abort();
}

EntreeCorrespondance entree(std::string code, std::string forme, Pseudonyme pseudonyme) {
  EntreeCorrespondance e;
  e.code = std::move(code);
  if (!forme.empty()) e.formes_reelles = {std::move(forme)};
  e.pseudonyme = std::move(pseudonyme);
  return e;
}

const TableCorrespondance& table_piegee() {
  static const TableCorrespondance table = [] {
    TableCorrespondance t;
    t.dossier = "dossier";
    t.entrees = {entree("P1", "Jean Dupont", PseudoPersonne{"Paul", "Morel"}),
                 entree("P2", "", PseudoPersonne{"Inès", "Morel"}),
                 entree("P3", "Marie Roy", PseudoPersonne{"P1", "Blanc"}),
                 entree("P3", "Léa Roy", PseudoPersonne{"Anne", "Petit"}),
                 entree("O1", "Société Ravenel", PseudoOrganisation{"Vauclair", "SA"}),
                 entree("J1", "Luc Girard", PseudoJeton{"[PERSONNE_1]"})};
    t.entrees[1].alias_de = "P4";
    t.entrees.push_back(entree("P4", "Hugo Faure", PseudoPersonne{"Yves", "Noël"}));
    t.entrees.back().alias_de = "P2";
    return t;
  }();
  return table;
}

std::vector<PaireRetour> paires_de(std::string_view lignes) {
  std::vector<PaireRetour> paires;
  while (!lignes.empty()) {
    const std::size_t fin = lignes.find('\n');
    std::string_view ligne = lignes.substr(0, fin);
    lignes = fin == std::string_view::npos ? std::string_view() : lignes.substr(fin + 1);
    const std::size_t a = ligne.find('\t');
    const std::size_t b = a == std::string_view::npos ? a : ligne.find('\t', a + 1);
    if (b == std::string_view::npos) continue;
    paires.push_back({std::string(ligne.substr(0, a)), std::string(ligne.substr(a + 1, b - a - 1)),
                      std::string(ligne.substr(b + 1))});
  }
  return paires;
}

// The restored text after the report, the report checked on the way.
std::string apres_le_rapport(const TexteRestitue& r) {
  exiger(r.texte.starts_with("⚠⚠ **DOCUMENT EN CLAIR"));
  exiger(est_utf8_valide(r.texte));
  const std::size_t separateur = r.texte.find("\n\n---\n\n");
  exiger(separateur != std::string::npos);
  return r.texte.substr(separateur + 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view entree_brute(reinterpret_cast<const char*>(donnees), taille);
  const std::size_t nul = entree_brute.find('\0');
  // Engine texts are valid UTF-8: a stray byte becomes U+FFFD first.
  const std::string texte = en_utf8(en_points(entree_brute.substr(0, nul)));
  const std::string paires =
      nul == std::string_view::npos ? std::string() : en_utf8(en_points(entree_brute.substr(nul + 1)));

  apres_le_rapport(depseudonymiser(texte, table_piegee(), paires_de(paires)));
  exiger(apres_le_rapport(depseudonymiser(texte, TableCorrespondance{}, {})) == texte);
  return 0;
}
