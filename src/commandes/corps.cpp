/*
 * Builds the table of command bodies by wrapping each pseudo_* function in a lambda of the
 * dispatcher's shape, dropping the context or session arguments a function does not take. Platform
 * services are captured by reference, while the network access is copied into each lambda that
 * needs it. The four long runs come ready-made from their corps_* factories, and the two probes
 * are built here as a preparation that only hands back their heavy part. Every member of
 * CorpsDesCommandes is assigned.
 */
#include "commandes/corps.hpp"

#include "commandes/commande_copies.hpp"
#include "commandes/commande_hotes.hpp"
#include "commandes/commande_inventaire.hpp"
#include "commandes/commande_restitution.hpp"
#include "commandes/commandes_assistant.hpp"
#include "commandes/commandes_session.hpp"
#include "commandes/commandes_table.hpp"
#include "commandes/residus.hpp"
#include "reglages/sonde.hpp"

namespace pseudonymisation::commandes {

CorpsDesCommandes corps_de_l_application(const Plateforme& plateforme) {
  // The lambdas capture these references, so the file system, opener and programs must outlive the
  // returned table; the Plateforme value itself need not.
  Fichiers& fichiers = plateforme.fichiers;
  Ouvreur& ouvreur = plateforme.ouvreur;
  Programmes& programmes = plateforme.programmes;
  // Copied, so each lambda that captures it owns its own network settings.
  const client_local::AccesReseau reseau = plateforme.reseau;
  CorpsDesCommandes c;
  c.etat = [](Contexte&, EtatHote& etat) -> Issue<VueEtat> { return vue_etat(etat); };
  // Raises the shared flag and answers at once; nothing here waits for the work to stop.
  c.interrompre = [](Contexte& contexte) -> Issue<Nul> {
    contexte.stop.demander();
    return Nul{};
  };
  c.rendre = [&fichiers](Contexte&, EtatHote& etat, std::string chemin, std::string phrase) {
    return pseudo_rendre(etat, chemin, phrase, fichiers);
  };
  c.ouvrir = [&ouvreur, &fichiers](Contexte&, std::string chemin) {
    return pseudo_ouvrir(chemin, ouvreur, fichiers);
  };
  c.reveler = [&ouvreur, &fichiers](Contexte&, std::string chemin) {
    return pseudo_reveler(chemin, ouvreur, fichiers);
  };
  c.ouvrir_dans_editeur = [&programmes, &ouvreur, &fichiers](Contexte&, std::string chemin) {
    return pseudo_ouvrir_dans_editeur(chemin, programmes, ouvreur, fichiers);
  };
  c.juge = [&fichiers](Contexte& contexte) { return pseudo_juge(contexte.coquille, fichiers); };
  c.juge_brouillon = [&fichiers](Contexte& contexte, JugeLocal juge) {
    return pseudo_juge_brouillon(contexte.coquille, std::move(juge), fichiers);
  };
  c.juge_enregistrer = [&fichiers](Contexte& contexte, JugeLocal juge) {
    return pseudo_juge_enregistrer(contexte.coquille, std::move(juge), fichiers);
  };
  c.notice = [](Contexte&) -> Issue<std::string> { return pseudo_notice(); };
  c.limites = [](Contexte&) -> Issue<Limites> { return pseudo_limites(); };
  c.preparer = [&fichiers](Contexte& contexte, EtatHote& etat, std::vector<SaisieEntree> entrees) {
    return pseudo_preparer(contexte.coquille, etat, entrees, fichiers);
  };
  c.retirer = [&fichiers](Contexte&, EtatHote& etat, std::string code) {
    return pseudo_retirer(etat, code, fichiers);
  };
  c.imposer_substitut = [&fichiers](Contexte&, EtatHote& etat, std::string code, std::string substitut) {
    return pseudo_imposer_substitut(etat, code, substitut, fichiers);
  };
  c.reprendre = [&fichiers](Contexte& contexte, EtatHote& etat) {
    return pseudo_reprendre(contexte.coquille, etat, fichiers);
  };
  c.attester = [&fichiers](Contexte& contexte, EtatHote& etat, std::string chemin, std::string phrase,
                           std::string confirmation, std::optional<std::string> indice) {
    return pseudo_attester(contexte.coquille, etat, chemin, phrase, confirmation, indice, fichiers);
  };
  c.poser_phrase = [&fichiers](Contexte&, EtatHote& etat, std::string phrase) {
    return pseudo_poser_phrase(etat, phrase, fichiers);
  };
  c.charger_paquet = [&fichiers](Contexte& contexte, EtatHote& etat, std::string chemin, std::string phrase) {
    return pseudo_charger_paquet(contexte.coquille, etat, chemin, phrase, fichiers);
  };
  c.lire_indice = [&fichiers](Contexte&, std::string chemin) { return pseudo_lire_indice(chemin, fichiers); };
  c.source_a_une_table = [&fichiers](Contexte&, std::string chemin) {
    return pseudo_source_a_une_table(chemin, fichiers);
  };
  c.lier_paquet_du_dossier = [&fichiers](Contexte&, EtatHote& etat) {
    return pseudo_lier_paquet_du_dossier(etat, fichiers);
  };
  c.poser_source = [&fichiers](Contexte& contexte, EtatHote& etat, std::string chemin) {
    return pseudo_poser_source(contexte.coquille, etat, chemin, fichiers);
  };
  c.recommencer = [&fichiers](Contexte& contexte, EtatHote& etat) {
    return pseudo_recommencer(contexte.coquille, etat, fichiers);
  };
  // Passes the fourteen flags to the shell unchanged and always answers Nul, since poser_etat_menu
  // returns nothing.
  c.menu_etat = [](Contexte& contexte, EtatMenu menu) -> Issue<Nul> {
    contexte.coquille.poser_etat_menu(menu);
    return Nul{};
  };
  // The long commands' preparations are built by their own factories, each given the same file
  // system, and the network access where it is needed.
  c.traiter = corps_traiter(fichiers, reseau);
  c.trancher_hotes = corps_trancher_hotes(fichiers, reseau);
  c.trancher = corps_trancher(fichiers, reseau);
  c.inventorier = corps_inventorier(fichiers);
  // The probes touch no state: their preparation only hands the endpoint on.
  c.juge_sonder = [reseau](ContexteFond&, std::string endpoint) -> Issue<PartieLourde<ResultatSonde>> {
    // The heavy part ignores its stop token and owns a copy of the endpoint, since the
    // preparation's argument ends with the call.
    return [reseau, endpoint = std::move(endpoint)](const JetonArret&) -> Issue<ResultatSonde> {
      return reglages::sonder(endpoint, reseau);
    };
  };
  c.juge_autodetect = [reseau](ContexteFond&) -> Issue<PartieLourde<DetectionAssistants>> {
    // Captures only the network access; like the probe, it ignores its stop token.
    return [reseau](const JetonArret&) -> Issue<DetectionAssistants> {
      return reglages::autodetection_assistant(reseau);
    };
  };
  return c;
}

}  // namespace pseudonymisation::commandes
