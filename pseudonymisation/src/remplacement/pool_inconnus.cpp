/*
 * Hands out substitutes for mentions the table does not resolve and for identifiers found by the
 * patterns, storing them in a pool so that a value always gets the same answer.
 * `substitut_de_motif` normalises the surface through `valeur_de_motif`, then either numbers a
 * typed label or asks a kind-specific generator. Sites and e-mail addresses borrow an organisation
 * or person identity from `substitut_inconnu`, which numbers an [INCONNU_n] token or draws a
 * realistic identity. Every identity given out is added to the forbidden spellings, so later draws
 * avoid it.
 */
#include "remplacement/pool_inconnus.hpp"

#include <fmt/format.h>

#include "correspondance/attribution.hpp"
#include "gazetteer/forme.hpp"
#include "modele/pseudonymes.hpp"
#include "regex_fr/controles.hpp"
#include "regex_fr/domaines.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation {

PoolInconnus preparer_pool_inconnus(const TableCorrespondance& table) {
  PoolInconnus pool;
  pool.interdits = construire_interdits(table);
  pool.graine = table.graine;
  pool.mode = table.mode;
  return pool;
}

Resultat<Pseudonyme> substitut_inconnu(PoolInconnus& pool, const IndexScan& index, std::string_view cle,
                                       Categorie categorie) {
  std::string clef(cle);
  // A key seen before gets its stored identity back, with no new draw.
  if (const auto deja = pool.attribues.find(clef); deja != pool.attribues.end()) return deja->second;
  // The number is the pool's size plus one, counting drawn identities too: the third distinct key
  // gets [INCONNU_3]. In mode realistes the draw replaces this token.
  Pseudonyme identite = PseudoJeton{fmt::format("[INCONNU_{}]", pool.attribues.size() + 1)};
  if (pool.mode == ModeTable::Realistes) {
    auto tiree = tirer_pseudonyme_inconnu(pool.graine, index, pool.interdits, cle, categorie, 0);
    // A failed draw returns its error before anything is stored.
    if (!tiree) return tiree;
    identite = std::move(*tiree);
  }
  // Marking the identity as forbidden keeps a later draw from giving it to another key.
  ajouter_pseudonyme_interdit(pool.interdits, identite);
  pool.attribues.emplace(std::move(clef), identite);
  return identite;
}

std::string etiquette_typee(PoolInconnus& pool, std::string_view etiquette, std::string_view valeur) {
  std::string cle = fmt::format("{}:{}", etiquette, valeur);
  if (const auto deja = pool.etiquettes.find(cle); deja != pool.etiquettes.end()) return deja->second;
  // The key includes the label, so counters run per label. Two distinct phone values become
  // [TELEPHONE_1] and [TELEPHONE_2], and repeating the first gives [TELEPHONE_1] again.
  const std::uint64_t numero = ++pool.compteurs[std::string(etiquette)];
  std::string texte = fmt::format("[{}_{}]", etiquette, numero);
  pool.etiquettes.emplace(std::move(cle), texte);
  return texte;
}

std::string valeur_de_motif(std::string_view code, std::string_view surface) {
  if (code == "tel") return telephone_national(surface);
  if (code == "iban") return compacter_iban(surface);
  if (code == "siret" || code == "siren") return chiffres_ascii(surface);
  if (code == "nir") return compacter_nir(surface);
  if (code == "site") return normaliser_hote(surface);
  // Any other code falls through to lower case, as an e-mail address.
  return en_minuscules(surface);
}

Resultat<std::string> substitut_de_motif(std::string_view code, std::string_view surface, PoolInconnus& pool,
                                         const IndexScan& index, CollisionsMotifs& collisions) {
  const bool codes = pool.mode == ModeTable::Codes;
  if (code == "tel") {
    if (codes) return etiquette_typee(pool, "TELEPHONE", valeur_de_motif(code, surface));
    return substitut_telephone(surface, pool.graine, collisions.telephones);
  }
  if (code == "iban") {
    if (codes) return etiquette_typee(pool, "IBAN", valeur_de_motif(code, surface));
    return substitut_iban(surface, pool.graine, collisions.ibans);
  }
  if (code == "siret" || code == "siren") {
    if (codes)
      return etiquette_typee(pool, code == "siret" ? "SIRET" : "SIREN", valeur_de_motif(code, surface));
    return substitut_siret_siren(surface, pool.graine, collisions.sirets_sirens);
  }
  if (code == "nir") {
    if (codes) return etiquette_typee(pool, "NIR", valeur_de_motif(code, surface));
    return substitut_nir(surface, pool.graine, collisions.nirs);
  }
  if (code == "site") {
    // The normalised host is the pool key, so two spellings of one host share one organisation
    // identity and one label.
    const std::string hote = valeur_de_motif(code, surface);
    if (codes) return etiquette_typee(pool, "SITE", hote);
    auto organisation = substitut_inconnu(pool, index, hote, Categorie::Organisation);
    if (!organisation) return tl::unexpected(organisation.error());
    // The fictitious site is built from the normalised text of the organisation pseudonym together
    // with the original surface.
    return substitut_site(normaliser_forme(texte_pseudonyme(*organisation)), surface);
  }
  const std::string adresse = valeur_de_motif(code, surface);
  if (codes) return etiquette_typee(pool, "COURRIEL", adresse);
  // The lower-cased address is the key, so the same address always maps to the same fictitious
  // person, whose normalised name then builds the address.
  auto personne = substitut_inconnu(pool, index, adresse, Categorie::Personne);
  if (!personne) return tl::unexpected(personne.error());
  return substitut_courriel(normaliser_forme(texte_pseudonyme(*personne)));
}

}  // namespace pseudonymisation
