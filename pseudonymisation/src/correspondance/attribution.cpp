/*
 * Assigns pseudonyms to entries that lack one. In codes mode these are numbered tokens; otherwise
 * they are seeded draws that avoid forbidden forms, followed by family-name harmonisation. Each
 * draw's seed mixes the table seed, the entry's draw count and a hash of its code, so the same
 * inputs give the same seed. An unresolved mention is drawn through a temporary entry and a
 * private copy of the forbidden set.
 */
#include "correspondance/attribution.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "correspondance/familles.hpp"
#include "correspondance/tirage.hpp"
#include "modele/graine.hpp"
#include "modele/pseudonymes.hpp"
#include "modele/table_json.hpp"

namespace pseudonymisation {

namespace {

constexpr std::uint64_t nombre_d_or = 0x9E3779B97F4A7C15ULL;

std::string_view prefixe_de_jeton(Categorie categorie) {
  return categorie == Categorie::Personne ? "PERSONNE" : "ORGANISATION";
}

void tirer_jetons(TableCorrespondance& table) {
  // The highest token number already used, at index 0 for persons and 1 for every other category.
  // New tokens continue after it: an existing [PERSONNE_3] makes the next person [PERSONNE_4].
  std::uint64_t plus_haut[2] = {0, 0};
  const auto rang = [](Categorie categorie) { return categorie == Categorie::Personne ? 0 : 1; };
  for (const EntreeCorrespondance& entree : table.entrees) {
    if (!entree.pseudonyme) continue;
    const auto* jeton = std::get_if<PseudoJeton>(&*entree.pseudonyme);
    if (jeton == nullptr) continue;
    // Only labels that parse under the entry's own category prefix count; any other label leaves
    // the maximum unchanged.
    if (const auto n = numero_de_jeton(prefixe_de_jeton(entree.categorie), jeton->etiquette)) {
      plus_haut[rang(entree.categorie)] = std::max(plus_haut[rang(entree.categorie)], *n);
    }
  }
  for (EntreeCorrespondance& entree : table.entrees) {
    if (entree.pseudonyme) continue;
    const std::uint64_t numero = ++plus_haut[rang(entree.categorie)];
    entree.pseudonyme = PseudoJeton{jeton_de_code(entree.categorie, numero)};
  }
}

}  // namespace

std::uint64_t graine_de_tirage(std::uint64_t graine, std::uint32_t tirages, std::string_view code) {
  return graine ^ (static_cast<std::uint64_t>(tirages) * nombre_d_or) ^ fnv1a_64(code);
}

std::string jeton_de_code(Categorie categorie, std::uint64_t numero) {
  return fmt::format("[{}_{}]", prefixe_de_jeton(categorie), numero);
}

Resultat<void> tirer_pseudonymes(TableCorrespondance& table) {
  const bool a_tirer = std::any_of(table.entrees.begin(), table.entrees.end(),
                                   [](const EntreeCorrespondance& entree) { return !entree.pseudonyme; });
  if (!a_tirer) return {};
  // The validation is cleared only when some entry will receive a pseudonym; a fully assigned
  // table keeps its stamp.
  oublier_validation(table);

  if (table.mode == ModeTable::Codes) {
    tirer_jetons(table);
    return {};
  }

  Interdits interdits = construire_interdits(table);
  const IndexScan index = construire_index_scan(table);
  for (EntreeCorrespondance& entree : table.entrees) {
    if (entree.pseudonyme) continue;
    std::uint64_t etat = graine_de_tirage(table.graine, entree.tirages, entree.code);
    Resultat<Pseudonyme> tire = tirer_pseudonyme(entree, etat, interdits, index);
    if (!tire) return tl::unexpected(tire.error());
    // Each drawn pseudonym joins the forbidden set before the next entry's draw.
    ajouter_pseudonyme_interdit(interdits, *tire);
    entree.pseudonyme = std::move(*tire);
  }
  harmoniser_noms_de_famille(table);
  return {};
}

Resultat<Pseudonyme> tirer_pseudonyme_inconnu(std::uint64_t graine, const IndexScan& index,
                                              const Interdits& interdits, std::string_view mention,
                                              Categorie categorie, std::uint32_t numero) {
  EntreeCorrespondance temporaire;
  temporaire.code = "INC";
  temporaire.categorie = categorie;
  temporaire.genre = Genre::Inconnu;
  temporaire.formes_reelles = {std::string(mention)};
  temporaire.tirages = numero;

  Interdits copie = interdits;
  // The mention's own spelling is forbidden in the copy, so the draw also avoids the real text it
  // replaces.
  ajouter_forme_interdite(copie, mention);
  std::uint64_t etat =
      graine ^ (static_cast<std::uint64_t>(numero) * nombre_d_or) ^ MELANGE_INCONNUS ^ fnv1a_64(mention);
  return tirer_pseudonyme(temporaire, etat, copie, index);
}

}  // namespace pseudonymisation
