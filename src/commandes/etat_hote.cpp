#include "commandes/etat_hote.hpp"

#include "chiffrement/phrase_de_passe.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"

namespace pseudonymisation::commandes {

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
  etat.decisions_hotes = decisions_hotes_vides();
}

std::optional<std::string> chemin_copies_vue(const EtatHote& etat) {
  if (etat.chemin_table_paquet) {
    if (!etat.chemin_table_paquet->has_parent_path()) return std::nullopt;
    return etat.chemin_table_paquet->parent_path().string();
  }
  if (etat.chemin_source) return paquet::chemin_dossier_copies(*etat.chemin_source).string();
  return std::nullopt;
}

VueEtat vue_etat(const EtatHote& etat) {
  VueEtat vue;
  vue.ecran = etat.table_attestee ? "residus" : etat.facade ? "relecture" : "corpus";
  vue.attestee = etat.table_attestee.has_value();
  if (etat.chemin_source) vue.chemin_source = etat.chemin_source->string();
  vue.phrase_prete = etat.phrase && !phrase_vide(*etat.phrase);
  if (etat.chemin_table_paquet) vue.indice = paquet::lire_indice(*etat.chemin_table_paquet);
  vue.chemin_copies = chemin_copies_vue(etat);
  return vue;
}

}  // namespace pseudonymisation::commandes
