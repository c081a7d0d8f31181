/*
 * Draws one fake identity for an entry in two passes. The first pass keeps first names, family
 * names and roots whose initial class matches the real name's, and the second accepts any class.
 * Each pass makes up to 256 attempts, and every draw advances the single generator state, so
 * rejected attempts still move it. An attempt is rejected when a drawn key or the full normalised
 * name is forbidden or excluded, or when the scan index finds anything in the displayed name.
 * Organisations pair a root with an organisation word, and the sector fixes that word when it
 * names one.
 */
#include "correspondance/tirage.hpp"

#include <algorithm>
#include <optional>

#include "correspondance/nom_de_famille.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/graine.hpp"
#include "scan/scanner.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Picks by the next generator output modulo the list size; an empty list would divide by zero.
template <class Liste>
const auto& choisir(std::uint64_t& etat, const Liste& liste) {
  return liste[tirage_suivant(etat) % liste.size()];
}

bool est_nom_exclu(std::string_view complet) {
  return complet == NOM_EXCLU_SEIZE || complet == NOM_EXCLU_QUINZE;
}

// The checks shared by both branches once the full name is built.
bool nom_complet_acceptable(const std::string& normalise, const std::string& affiche,
                            const Interdits& interdits, const IndexScan& index) {
  // The set lookups run before the scan, and the name passes only when scanning its displayed form
  // returns no match.
  if (interdits.formes.contains(normalise) || interdits.pseudonymes.contains(normalise)) return false;
  if (est_nom_exclu(normalise)) return false;
  return scanner_texte(index, affiche).empty();
}

// A drawn family name or root is refused when its key is in either forbidden key set.
bool cle_de_famille_interdite(const NomTire& nom, const Interdits& interdits) {
  return interdits.cles.contains(nom.cle) || interdits.cles_pseudonymes.contains(nom.cle);
}

std::optional<Pseudonyme> passe_personne(const EntreeCorrespondance& entree, std::uint64_t& etat,
                                         const Interdits& interdits, const IndexScan& index,
                                         Initiale classe_prenom, Initiale classe_nom) {
  const LexiquesDeTirage& lexiques = lexiques_de_tirage();
  const ListesDeTirage& listes = listes_de_tirage();
  std::vector<const EntreeLexique*> prenoms;
  const auto ajouter = [&](const Lexique& lexique) {
    for (const EntreeLexique& prenom : lexique) {
      if (classe_prenom == Initiale::Indifferente || prenom.initiale == classe_prenom)
        prenoms.push_back(&prenom);
    }
  };
  // A masculine entry draws from masculine names and a feminine one from feminine names; any other
  // genre draws from both, with feminine names listed first.
  if (entree.genre != Genre::Masculin) ajouter(lexiques.prenoms_feminins);
  if (entree.genre != Genre::Feminin) ajouter(lexiques.prenoms_masculins);
  // With no eligible first name the pass ends without spending any state.
  if (prenoms.empty()) return std::nullopt;

  for (std::uint64_t tentative = 0; tentative < TENTATIVES_PAR_PASSE; ++tentative) {
    const EntreeLexique& prenom = *choisir(etat, prenoms);
    // A forbidden first name skips the family-name draw, so that attempt spends a single step.
    if (interdits.cles.contains(prenom.cle)) continue;
    const NomTire nom = tirer_nom_ou_racine(etat, lexiques.noms_de_famille, listes.syllabes_de_nom,
                                            listes.finales_de_nom, classe_nom, tentative);
    if (cle_de_famille_interdite(nom, interdits)) continue;
    const std::string normalise = prenom.forme_normalisee + ' ' + nom.forme_normalisee;
    const std::string affiche = prenom.forme + ' ' + nom.affichage;
    if (!nom_complet_acceptable(normalise, affiche, interdits, index)) continue;
    return PseudoPersonne{prenom.forme, nom.affichage};
  }
  return std::nullopt;
}

// The organisation word named by the sector, when it names one.
std::optional<std::string_view> mot_du_secteur(const EntreeCorrespondance& entree) {
  if (!entree.secteur) return std::nullopt;
  const std::string secteur = normaliser_forme(*entree.secteur);
  // A sector under four characters names no word. Otherwise the first word in list order is chosen
  // whose normalised form begins with the sector, or that the sector begins with.
  if (nombre_de_caracteres(secteur) < 4) return std::nullopt;
  for (const std::string_view mot : listes_de_tirage().mots_d_organisation) {
    const std::string normalise = normaliser_forme(mot);
    if (normalise.starts_with(secteur) || secteur.starts_with(normalise)) return mot;
  }
  return std::nullopt;
}

std::optional<Pseudonyme> passe_organisation(std::uint64_t& etat, const Interdits& interdits,
                                             const IndexScan& index, Initiale classe_racine,
                                             std::optional<std::string_view> mot_fixe) {
  const ListesDeTirage& listes = listes_de_tirage();
  for (std::uint64_t tentative = 0; tentative < TENTATIVES_PAR_PASSE; ++tentative) {
    const NomTire racine =
        tirer_nom_ou_racine(etat, lexiques_de_tirage().noms_d_organisation, listes.syllabes_d_organisation,
                            listes.finales_d_organisation, classe_racine, tentative);
    // A forbidden root skips the word draw, and with a fixed word no step is ever spent on the
    // word.
    if (cle_de_famille_interdite(racine, interdits)) continue;
    const std::string_view mot = mot_fixe ? *mot_fixe : choisir(etat, listes.mots_d_organisation);
    const std::string normalise = racine.forme_normalisee + ' ' + normaliser_forme(mot);
    const std::string affiche = racine.affichage + ' ' + std::string(mot);
    if (!nom_complet_acceptable(normalise, affiche, interdits, index)) continue;
    return PseudoOrganisation{racine.affichage, std::string(mot)};
  }
  return std::nullopt;
}

}  // namespace

NomTire tirer_nom_ou_racine(std::uint64_t& etat, const Lexique& lexique, const Lexique& syllabes,
                            const std::vector<std::string_view>& finales, Initiale classe_voulue,
                            std::uint64_t tentative) {
  // Below attempt 96 one lexicon word is drawn. A word of the wrong initial class still spends
  // that step and falls through to a composed name, which costs two more draws.
  if (tentative < TENTATIVES_EN_LEXIQUE) {
    const EntreeLexique& mot = choisir(etat, lexique);
    if (classe_voulue == Initiale::Indifferente || mot.initiale == classe_voulue) {
      return {mot.forme, mot.forme_normalisee, mot.cle};
    }
  }
  std::vector<const EntreeLexique*> eligibles;
  for (const EntreeLexique& syllabe : syllabes) {
    if (classe_voulue == Initiale::Indifferente || syllabe.initiale == classe_voulue)
      eligibles.push_back(&syllabe);
  }
  // When no syllable has the wanted initial, every syllable becomes eligible, so the composed name
  // may start with another class.
  if (eligibles.empty()) {
    for (const EntreeLexique& syllabe : syllabes) eligibles.push_back(&syllabe);
  }
  const EntreeLexique& syllabe = *choisir(etat, eligibles);
  const std::string_view finale = choisir(etat, finales);
  NomTire nom;
  nom.affichage = syllabe.forme + std::string(finale);
  nom.forme_normalisee = normaliser_forme(nom.affichage);
  // The composed name gets its own normalised form and key, so the same forbidden-key and
  // full-name checks apply to it as to a lexicon word.
  nom.cle = cle_phonetique(nom.forme_normalisee);
  return nom;
}

Resultat<Pseudonyme> tirer_pseudonyme(const EntreeCorrespondance& entree, std::uint64_t& etat,
                                      const Interdits& interdits, const IndexScan& index) {
  // The second pass starts from the state the first left, so its draws continue the same sequence.
  const auto [premiere, derniere] = initiales_du_nom(entree);
  const std::pair<Initiale, Initiale> passes[] = {{premiere, derniere},
                                                  {Initiale::Indifferente, Initiale::Indifferente}};
  if (entree.categorie == Categorie::Personne) {
    for (const auto& [classe_prenom, classe_nom] : passes) {
      if (auto trouve = passe_personne(entree, etat, interdits, index, classe_prenom, classe_nom))
        return *trouve;
    }
  } else {
    const std::optional<std::string_view> mot_fixe = mot_du_secteur(entree);
    // Organisations use only the first initial class of each pass, which applies to the root.
    for (const auto& [classe_racine, _] : passes) {
      if (auto trouve = passe_organisation(etat, interdits, index, classe_racine, mot_fixe)) return *trouve;
    }
  }
  return echec(VarianteErreur::TirageImpossible, entree.code);
}

}  // namespace pseudonymisation
