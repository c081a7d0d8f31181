/*
 * Helpers over the host state: resetting a run's work, finding the copies folder, saving the
 * session link and filling the two views the page reads.
 */
#include "commandes/etat_hote.hpp"

#include "chiffrement/phrase_de_passe.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"

namespace pseudonymisation::commandes {

// Clears only the per-run fields; the source, the package table path, the phrase, the attested
// table and the facade are left as they were, so a new run starts from the same session.
void vider_travail(EtatHote& etat) {
  etat.restants.clear();
  etat.ignores.clear();
  etat.hors_langue.clear();
  etat.residus_en_attente.clear();
  etat.verdicts_retenus.clear();
  etat.hotes_en_attente.clear();
  etat.ecrits.clear();
  etat.en_cours.reset();
  etat.en_cours_id.reset();
  // Set to the empty decisions value rather than cleared.
  etat.decisions_hotes = decisions_hotes_vides();
  etat.paires_incompletes.clear();
}

std::optional<std::string> chemin_copies_vue(const EtatHote& etat) {
  // A loaded package wins over the source: the copies folder is its table's folder, and a table
  // path with no parent gives none rather than an empty path.
  if (etat.chemin_table_paquet) {
    if (!etat.chemin_table_paquet->has_parent_path()) return std::nullopt;
    return etat.chemin_table_paquet->parent_path().string();
  }
  if (etat.chemin_source) return paquet::chemin_dossier_copies(*etat.chemin_source).string();
  return std::nullopt;
}

tl::expected<void, std::string> poser_lien_depuis_etat(const EtatHote& etat, DonneesApplication& application,
                                                       Fichiers& fichiers) {
  return depot::poser_lien_session(
      application, depot::LienSession{etat.chemin_source, etat.chemin_table_paquet}, fichiers);
}

namespace {

// The session's part of both views.
template <class Vue>
void remplir_session(const EtatHote& etat, Vue& vue) {
  if (etat.chemin_source) vue.chemin_source = etat.chemin_source->string();
  // Ready only when a phrase is present and phrase_vide does not find it empty.
  vue.phrase_prete = etat.phrase.presente() && !phrase_vide(etat.phrase.texte());
  if (etat.chemin_table_paquet) vue.indice = paquet::lire_indice(*etat.chemin_table_paquet);
  vue.chemin_copies = chemin_copies_vue(etat);
}

}  // namespace

VueEtat vue_etat(const EtatHote& etat) {
  VueEtat vue;
  // An attested table takes priority over the facade: "residus", else "relecture", else "corpus".
  vue.ecran = etat.table_attestee ? "residus" : etat.facade ? "relecture" : "corpus";
  vue.attestee = etat.table_attestee.has_value();
  remplir_session(etat, vue);
  return vue;
}

VueTable vue_table(const EtatHote& etat, VueTable lignes) {
  remplir_session(etat, lignes);
  return lignes;
}

}  // namespace pseudonymisation::commandes
