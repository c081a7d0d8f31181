/*
 * Converts the interface's rows into the engine's LigneSaisie, prepares the table under review
 * with preparer_table, and applies the two review decisions (re-draw and a typed fake name) to the
 * façade held in the host state. After each decision the session table is written again. The
 * session table is table.chiffree in the folder given by depot::dossier_donnees. While it exists,
 * pseudo_preparer refuses, and pseudo_reprendre removes it when no list is held. entrees_de_vue
 * builds the rows of every view, and vue_table completes them.
 */
#include "commandes/commandes_table.hpp"

#include <fmt/format.h>

#include "correspondance/preparation.hpp"
#include "correspondance/reprise.hpp"
#include "depot/chemin_existant.hpp"
#include "depot/lien_session.hpp"
#include "modele/pseudonymes.hpp"
#include "relecture/decider.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view nom_table_session = "table.chiffree";

// Only these exact lowercase spellings are accepted. "Personne" or "feminin " yields nullopt, and
// the caller turns that into a refusal that names the text.
std::optional<Categorie> categorie_nommee(std::string_view texte) {
  if (texte == "personne") return Categorie::Personne;
  if (texte == "organisation") return Categorie::Organisation;
  return std::nullopt;
}

std::optional<Genre> genre_nomme(std::string_view texte) {
  if (texte == "feminin") return Genre::Feminin;
  if (texte == "masculin") return Genre::Masculin;
  if (texte == "inconnu") return Genre::Inconnu;
  return std::nullopt;
}

// The re-draw and the typed fake name share everything but their decision
// and the sentence of a blank code. `code` is trimmed, as in the decision.
Issue<VueTable> decider_sur_la_liste(EtatHote& etat, std::string_view code, std::string_view sans_code,
                                     DecisionRelecture decision, Fichiers& fichiers) {
  // Callers pass a code that is already trimmed. A blank one gets the caller's own sentence.
  if (code.empty()) return tl::unexpected(std::string(sans_code));
  // A confirmed table blocks both decisions, and this check comes before the check for a façade.
  if (etat.table_attestee) {
    return tl::unexpected(
        std::string("les faux noms sont déjà confirmés. Nouveau traitement pour en proposer d'autres."));
  }
  if (!etat.facade) return tl::unexpected(std::string("aucune liste à relire."));
  // The façade stays in the state throughout: a refusal leaves it as the
  // engine left it, and a failed write keeps the decision in memory.
  if (auto decide = decider(*etat.facade, *etat.depot, std::move(decision)); !decide) {
    return tl::unexpected(decide.error().message());
  }
  RapportMuet muet;
  // The write comes after the decision, so a failed write leaves the decision applied in memory
  // but not on disk.
  if (auto ecrit = enregistrer_table(*etat.facade, muet, fichiers); !ecrit) {
    return tl::unexpected(ecrit.error().message());
  }
  return vue_table(etat, lignes_de_facade(*etat.facade, false));
}

}  // namespace

// For example, {" A ", "", "  ", "A"} gives {"A", "A"}.
std::vector<std::string> formes_nettoyees(const std::vector<std::string>& formes) {
  std::vector<std::string> nettoyees;
  for (const auto& forme : formes) {
    const std::string_view rognee = rogner(forme);
    if (!rognee.empty()) nettoyees.emplace_back(rognee);
  }
  return nettoyees;
}

Issue<LigneSaisie> saisie_vers_entite(const SaisieEntree& saisie) {
  LigneSaisie ligne;
  ligne.formes_reelles = formes_nettoyees(saisie.formes);
  ligne.code = std::string(rogner(saisie.code));
  // The code is trimmed before the emptiness check. The "no form" refusal, however, quotes the
  // code as it was received.
  if (ligne.code.empty())
    return tl::unexpected(std::string("chaque entité doit avoir un code neutre (P1, O1…)."));
  if (ligne.formes_reelles.empty()) {
    return tl::unexpected(fmt::format("l'entité « {} » n'a aucune forme.", saisie.code));
  }
  // Doubtful forms are cleaned the same way but may end up empty.
  ligne.formes_douteuses = formes_nettoyees(saisie.formes_douteuses);
  // The category is checked before the gender, so a row with both wrong reports only the category.
  const auto categorie = categorie_nommee(saisie.categorie);
  if (!categorie) return tl::unexpected(fmt::format("catégorie inconnue : {}", saisie.categorie));
  const auto genre = genre_nomme(saisie.genre);
  if (!genre) return tl::unexpected(fmt::format("genre inconnu : {}", saisie.genre));
  ligne.categorie = *categorie;
  ligne.genre = *genre;
  return ligne;
}

VueTable entrees_de_vue(const std::vector<EntreeCorrespondance>& entrees,
                        const std::vector<std::pair<std::string, std::string>>& alertes_proches,
                        const std::vector<std::vector<std::string>>& conflits, bool attestee) {
  VueTable vue;
  vue.dossier = std::string(dossier_local);
  for (const auto& entree : entrees) {
    EntreeVue ligne{entree.code, entree.categorie, entree.genre, entree.formes_reelles, std::nullopt};
    // The fake name stays nullopt for an entry that has no pseudonyme yet.
    if (entree.pseudonyme) ligne.substitut = texte_pseudonyme(*entree.pseudonyme);
    vue.entrees.push_back(std::move(ligne));
  }
  vue.alertes_proches = alertes_proches;
  vue.conflits = conflits;
  vue.attestee = attestee;
  return vue;
}

VueTable lignes_de_facade(const FacadeCorrespondance& facade, bool attestee) {
  return entrees_de_vue(facade.table.entrees, facade.alertes_proches, facade.groupes, attestee);
}

VueTable lignes_d_attestee(const TableAttestee& attestee) {
  // An attested view always has attestee set and no alerts or conflicts.
  return entrees_de_vue(attestee.table.entrees, {}, {}, true);
}

Issue<fs::path> chemin_table_session(DonneesApplication& application, Fichiers& fichiers) {
  // A failure to find or create the data folder is passed on unchanged.
  auto dossier = depot::dossier_donnees(application, fichiers);
  if (!dossier) return tl::unexpected(std::move(dossier.error()));
  return *dossier / nom_table_session;
}

Issue<void> effacer_table_session(const fs::path& chemin, Fichiers& fichiers) {
  // An absent file counts as success. A failed deletion is answered with its cause.
  if (!depot::chemin_existant(chemin, fichiers)) return {};
  if (auto efface = fichiers.supprimer(chemin); !efface) {
    return tl::unexpected(fmt::format("impossible d'effacer la table de session : {}", efface.error().cause));
  }
  return {};
}

Issue<VueTable> pseudo_preparer(DonneesApplication& application, EtatHote& etat,
                                const std::vector<SaisieEntree>& entrees, Fichiers& fichiers) {
  // An empty list is refused before any row or file is examined.
  if (entrees.empty()) {
    return tl::unexpected(std::string(
        "ajoutez au moins une personne ou une organisation. Un nom absent de la liste restera visible."));
  }
  std::vector<LigneSaisie> lignes;
  for (const auto& saisie : entrees) {
    auto ligne = saisie_vers_entite(saisie);
    // The first invalid row ends the call with its sentence, and no table is prepared.
    if (!ligne) return tl::unexpected(std::move(ligne.error()));
    lignes.push_back(std::move(*ligne));
  }
  auto chemin = chemin_table_session(application, fichiers);
  if (!chemin) return tl::unexpected(std::move(chemin.error()));
  // An existing session table refuses even when the state holds no list. It is cleared by Nouveau
  // traitement or by a resume with nothing held.
  if (depot::chemin_existant(*chemin, fichiers)) {
    return tl::unexpected(
        std::string("une liste est déjà dans l’app. Reprenez-la, ou Nouveau traitement pour une liste neuve. "
                    "Les dossiers déjà sortis restent."));
  }
  RapportMuet muet;
  // The table is prepared in realistic mode under the folder id dossier_local, and the engine
  // writes it to the session table's path.
  auto facade = preparer_table(dossier_local, lignes, ModeTable::Realistes, *chemin, muet);
  if (!facade) return tl::unexpected(facade.error().message());
  VueTable lignes_vue = lignes_de_facade(*facade, false);
  // Any attested table is dropped only after the preparation has succeeded.
  etat.table_attestee.reset();
  etat.facade = std::move(*facade);
  vider_travail(etat);
  return vue_table(etat, std::move(lignes_vue));
}

Issue<VueTable> pseudo_retirer(EtatHote& etat, const std::string& code, Fichiers& fichiers) {
  const std::string rogne(rogner(code));
  return decider_sur_la_liste(etat, rogne, "indiquez le code de l'entité à re-tirer.",
                              decision::ReTirer{rogne}, fichiers);
}

Issue<VueTable> pseudo_imposer_substitut(EtatHote& etat, const std::string& code,
                                         const std::string& substitut, Fichiers& fichiers) {
  // The typed text goes to the engine as received: its checks are the
  // engine's, a blank one included.
  const std::string rogne(rogner(code));
  return decider_sur_la_liste(etat, rogne, "indiquez le code de l'entité.",
                              decision::ImposerSubstitut{rogne, substitut}, fichiers);
}

Issue<std::optional<VueTable>> pseudo_reprendre(DonneesApplication& application, EtatHote& etat,
                                                Fichiers& fichiers) {
  auto lien = depot::lire_lien_session(application, fichiers);
  if (!lien) return tl::unexpected(std::move(lien.error()));
  if (*lien) {
    // The link fills only the paths that are missing, so paths already in the state take
    // precedence.
    if (!etat.chemin_source) etat.chemin_source = (*lien)->chemin_source;
    if (!etat.chemin_table_paquet) etat.chemin_table_paquet = (*lien)->chemin_table_paquet;
  }
  // An attested table comes first, ahead of a façade.
  if (etat.table_attestee) return vue_table(etat, lignes_d_attestee(*etat.table_attestee));
  if (etat.facade) return vue_table(etat, lignes_de_facade(*etat.facade, false));
  // No list held: the session table is a leftover of an earlier process, or
  // of a list since dropped, and would only block the next preparation.
  auto chemin = chemin_table_session(application, fichiers);
  if (!chemin) return tl::unexpected(std::move(chemin.error()));
  if (auto efface = effacer_table_session(*chemin, fichiers); !efface) {
    return tl::unexpected(std::move(efface.error()));
  }
  // Nothing to resume: the answer is nullopt once the leftover session table has been removed.
  return std::nullopt;
}

}  // namespace pseudonymisation::commandes
