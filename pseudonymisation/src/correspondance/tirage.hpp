// The draw of one realistic fake identity: a first name and a family name for
// a person, a root and an organisation word for an organisation. Fully
// deterministic: the same entry, generator state, forbidden sets and scan
// index always give the same result and leave the same state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "correspondance/interdits.hpp"
#include "correspondance/lexiques.hpp"
#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "scan/index_scan.hpp"

namespace pseudonymisation {

// Two normalised full names that no draw may give. Each holds a digit and two
// spaces, which no first name, family name, root or organisation word of the
// lexicons can make, so no draw ever meets them.
inline constexpr std::string_view NOM_EXCLU_SEIZE = "exclusion nom 01";
inline constexpr std::string_view NOM_EXCLU_QUINZE = "exclusion nom 2";

// A pass makes this many attempts; from `TENTATIVES_EN_LEXIQUE` on, family
// names and roots are only composed.
inline constexpr std::uint64_t TENTATIVES_PAR_PASSE = 256;
inline constexpr std::uint64_t TENTATIVES_EN_LEXIQUE = 96;

struct NomTire {
  std::string affichage;
  std::string forme_normalisee;
  std::string cle;
};

// A lexicon word of the wanted class, or, when the attempt is past the lexicon
// ones or the picked word has the wrong initial (its step stays spent), a
// syllable of that class followed by an ending.
NomTire tirer_nom_ou_racine(std::uint64_t& etat, const Lexique& lexique, const Lexique& syllabes,
                            const std::vector<std::string_view>& finales, Initiale classe_voulue,
                            std::uint64_t tentative);

// TirageImpossible carrying the entry's code when both passes fail; the state
// then keeps every step spent. Neither the entry nor the forbidden sets change.
Resultat<Pseudonyme> tirer_pseudonyme(const EntreeCorrespondance& entree, std::uint64_t& etat,
                                      const Interdits& interdits, const IndexScan& index);

}  // namespace pseudonymisation
