/*
 * Rebuilds return pairs from stored replacement maps. The scan index and the code-to-category
 * lookup are built once from the table. Each document then starts a fresh unknown pool and
 * collision set and walks its replacements in ascending ordre, extracting each span's real form
 * from the text by character position. Identifier codes are replayed through substitut_de_motif
 * and unresolved mentions through substitut_inconnu, so that later draws see the state the
 * original substitution had. Only a non-empty substitute that differs from its real form becomes a
 * pair.
 */
#include "depot/paires.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "gazetteer/forme.hpp"
#include "regex_fr/motifs.hpp"
#include "remplacement/pool_inconnus.hpp"
#include "scan/index_scan.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation::depot {

namespace {

// The substitution draws an unresolved mention's identity in the category of
// its first candidate code that names an entry (the first entry of that code).
class Categories {
 public:
  // try_emplace keeps the category of the first entry for each code; later entries with the same
  // code leave it unchanged.
  explicit Categories(const TableCorrespondance& table) {
    for (const EntreeCorrespondance& e : table.entrees) premieres_.try_emplace(e.code, e.categorie);
  }

  // Codes are separated by '|'. For "A|B" with only B in the table, A misses, the text up to and
  // including the bar is dropped, and B's category is returned. When no code matches, Personne is
  // the fallback.
  Categorie des_candidats(std::string_view codes) const {
    while (true) {
      const std::size_t barre = codes.find('|');
      if (const auto c = premieres_.find(std::string(codes.substr(0, barre))); c != premieres_.end())
        return c->second;
      if (barre == std::string_view::npos) return Categorie::Personne;
      codes.remove_prefix(barre + 1);
    }
  }

 private:
  std::unordered_map<std::string, Categorie> premieres_;
};

}  // namespace

std::vector<PaireRetour> calculer_paires(
    const std::vector<std::pair<std::string, std::vector<Remplacement>>>& documents,
    const TableCorrespondance& table) {
  const IndexScan index = construire_index_scan(table);
  const Categories categories(table);
  std::vector<PaireRetour> paires;
  for (const auto& [texte, carte] : documents) {
    // A new pool for each document, prepared from the table, so no draw made for one document
    // shifts the numbering of the next.
    PoolInconnus pool = preparer_pool_inconnus(table);
    CollisionsMotifs collisions;
    std::vector<const Remplacement*> dans_l_ordre;
    dans_l_ordre.reserve(carte.size());
    for (const auto& remplacement : carte) dans_l_ordre.push_back(&remplacement);
    // Stable, so replacements that share an ordre keep their stored order in the replay.
    std::stable_sort(dans_l_ordre.begin(), dans_l_ordre.end(),
                     [](const Remplacement* a, const Remplacement* b) { return a->ordre < b->ordre; });
    const IndexPositions positions(texte);
    for (const Remplacement* remplacement : dans_l_ordre) {
      // Empty or reversed spans are skipped before the pool is touched, so they take no turn in
      // the replay.
      if (remplacement->fin_source <= remplacement->debut_source) continue;
      const std::string_view forme = positions.extrait(remplacement->debut_source, remplacement->fin_source);
      if (forme.empty()) continue;
      std::string substitut = remplacement->substitut;
      if (motif_du_code(remplacement->code)) {
        auto refait = substitut_de_motif(remplacement->code, forme, pool, index, collisions);
        // The rebuilt value is used only when none was recorded, but the call is made either way
        // so the pool and collisions advance as they did originally.
        if (substitut.empty() && refait) substitut = std::move(*refait);
      } else if (remplacement->non_resolu) {
        // Drawn for the pool's sake only: the fictitious identity is never kept.
        (void)substitut_inconnu(pool, index, normaliser_forme(forme),
                                categories.des_candidats(remplacement->code));
      }
      if (substitut.empty() || substitut == forme) continue;
      paires.push_back({std::move(substitut), std::string(forme), remplacement->code});
    }
  }
  return paires;
}

std::vector<PaireRetour> paires_de_retour_du_depot(const Depot& depot, const TableCorrespondance& table,
                                                   const std::set<std::string>& documents) {
  return calculer_paires(depot.cartes_et_textes(documents), table);
}

}  // namespace pseudonymisation::depot
