// Any text against a small fixed table: findings lie inside the text, are
// sorted by span with each span once, and every one gives a display row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/lignes_constats.hpp"
#include "scan/scanner.hpp"
#include "unicode/utf8.hpp"

namespace {

// Built once, by the static's initializer on the first call, and shared by every run: one person
// entry with three spellings, of which "Dupont" is also marked doubtful, one organisation entry
// with a pseudonym, and one spelling contested between both codes.
const pseudonymisation::IndexScan& index_de_test() {
  static const pseudonymisation::IndexScan index = [] {
    pseudonymisation::TableCorrespondance table;
    pseudonymisation::EntreeCorrespondance p1;
    p1.code = "P1";
    p1.formes_reelles = {"Louis de La Morinière", "Li", "Dupont"};
    p1.formes_douteuses = {"Dupont"};
    pseudonymisation::EntreeCorrespondance o1;
    o1.code = "O1";
    o1.categorie = pseudonymisation::Categorie::Organisation;
    o1.formes_reelles = {"Œuvres d'Ève", "75 008"};
    o1.pseudonyme = pseudonymisation::PseudoOrganisation{"Lumeris", "Conseil"};
    table.entrees = {p1, o1};
    table.formes_contestees = {{"İstanbul", {"O1", "P1"}}};
    return pseudonymisation::construire_index_scan(table);
  }();
  return index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  // Finding bounds are checked against the length of en_points(texte), not against the byte count.
  const std::uint64_t longueur = pseudonymisation::en_points(texte).size();
  pseudonymisation::DecisionsHotes decisions;
  decisions.gardes.insert("dupont.fr");
  // Scans twice, first with no host decisions (nullptr), then with "dupont.fr" kept, so both paths
  // of scanner_texte meet the same checks.
  for (const pseudonymisation::DecisionsHotes* d :
       {static_cast<const pseudonymisation::DecisionsHotes*>(nullptr),
        static_cast<const pseudonymisation::DecisionsHotes*>(&decisions)}) {
    const auto constats = pseudonymisation::scanner_texte(index_de_test(), texte, d);
    for (std::size_t i = 0; i < constats.size(); ++i) {
      const auto& c = constats[i];
      if (c.debut >= c.fin || c.fin > longueur || c.codes.empty()) std::abort();
      if (c.variante.has_value() != c.nb_caracteres.has_value()) std::abort();
      // Comparing (debut, fin) pairs with >= demands strict growth: findings are ordered by start,
      // then by end, and two findings on the same span abort.
      if (i > 0 && std::pair(constats[i - 1].debut, constats[i - 1].fin) >= std::pair(c.debut, c.fin))
        std::abort();
    }
    // Each finding must yield exactly one display row.
    if (pseudonymisation::lignes_de_constats(constats, texte).size() != constats.size()) std::abort();
  }
  return 0;
}
