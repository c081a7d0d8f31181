// The small synchronous commands that serve the interface outside the
// processing path (open a file, show it in the file manager, open it in the
// sibling editor; read and save the assistant's settings; the data notice and
// the stated limits), and the two probes of the assistant. None takes the
// host state or the stop flag.
//
// Each body takes its arguments as values and answers the compact JSON text
// of its answer, or the French sentence the interface shows; the probes never
// answer a sentence.
#pragma once

#include <string>

#include <tl/expected.hpp>

#include "client_local/client_local.hpp"
#include "json/enregistrement.hpp"
#include "plateforme/fichiers.hpp"
#include "plateforme/ouvreur.hpp"
#include "plateforme/programmes.hpp"
#include "reglages/juge_local.hpp"

namespace pseudonymisation::commandes {

// The stated limits of the application, eight fixed paragraphs.
struct Limites {
  std::string f1;
  std::string corpus;
  std::string os;
  std::string coffre;
  std::string lecture;
  std::string juge;
  std::string responsable;  // the About box carries its first three sentences
  std::string conservation;
};

const Limites& limites_de_l_application();

// A folder, or a document of a format that the application reads or writes,
// with its default application. Anything else (a script, a program) is refused.
tl::expected<std::string, std::string> pseudo_ouvrir(const std::string& chemin,
                                                     Ouvreur& ouvreur = ouvreur_du_systeme());
// The same kinds of path shown in the file manager.
tl::expected<std::string, std::string> pseudo_reveler(const std::string& chemin,
                                                      Ouvreur& ouvreur = ouvreur_du_systeme());
// The sibling editor "Marbrevelle" from beside this executable, else the
// application installed under that name.
tl::expected<std::string, std::string> pseudo_ouvrir_dans_editeur(
    const std::string& chemin, Programmes& programmes = programmes_du_systeme(),
    Ouvreur& ouvreur = ouvreur_du_systeme());

tl::expected<std::string, std::string> pseudo_juge(const reglages::DossierDonnees& dossier,
                                                   Fichiers& fichiers = fichiers_du_systeme());
// Saves the checked settings even while no model is named.
tl::expected<std::string, std::string> pseudo_juge_brouillon(const reglages::DossierDonnees& dossier,
                                                             reglages::JugeLocal juge,
                                                             Fichiers& fichiers = fichiers_du_systeme());
// Saves them for good: a model must be named.
tl::expected<std::string, std::string> pseudo_juge_enregistrer(const reglages::DossierDonnees& dossier,
                                                               reglages::JugeLocal juge,
                                                               Fichiers& fichiers = fichiers_du_systeme());

std::string pseudo_notice();
std::string pseudo_limites();

// Blocking: meant for a worker thread, never the window's.
std::string pseudo_juge_sonder(const std::string& endpoint, const client_local::AccesReseau& acces = {});
std::string pseudo_juge_autodetect(const client_local::AccesReseau& acces = {});

}  // namespace pseudonymisation::commandes

namespace pseudonymisation {

template <>
struct EnregistrementJson<commandes::Limites> {
  using L = commandes::Limites;
  static constexpr std::string_view nom = "Limites";
  static constexpr auto champs = std::tuple{requis("f1", &L::f1),
                                            requis("corpus", &L::corpus),
                                            requis("os", &L::os),
                                            requis("coffre", &L::coffre),
                                            requis("lecture", &L::lecture),
                                            requis("juge", &L::juge),
                                            requis("responsable", &L::responsable),
                                            requis("conservation", &L::conservation)};
};

}  // namespace pseudonymisation
