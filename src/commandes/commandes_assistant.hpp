// The small synchronous commands that serve the interface outside the
// processing path (open a file, show it in the file manager, open it in the
// sibling editor; read and save the assistant's settings; the data notice and
// the stated limits). None takes the host state or the stop flag. (The two
// probes of the assistant are reglages::sonder and autodetection_assistant,
// run as they are in a task of their own.)
//
// Each takes its arguments as values and answers its value or the French
// sentence the interface shows.
#pragma once

#include <string>

#include "commandes/reponses.hpp"
#include "json/enregistrement.hpp"
#include "plateforme/donnees_application.hpp"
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

// A folder, or a document of a format that the application reads or writes,
// with its default application. Anything else (a script, a program) is refused.
Issue<Nul> pseudo_ouvrir(const std::string& chemin, Ouvreur& ouvreur = ouvreur_du_systeme(),
                         Fichiers& fichiers = fichiers_du_systeme());
// The same kinds of path shown in the file manager.
Issue<Nul> pseudo_reveler(const std::string& chemin, Ouvreur& ouvreur = ouvreur_du_systeme(),
                          Fichiers& fichiers = fichiers_du_systeme());
// The sibling editor "Marbrevelle" from beside this executable, else the
// application installed under that name.
Issue<Nul> pseudo_ouvrir_dans_editeur(const std::string& chemin,
                                      Programmes& programmes = programmes_du_systeme(),
                                      Ouvreur& ouvreur = ouvreur_du_systeme(),
                                      Fichiers& fichiers = fichiers_du_systeme());

// The settings of juge-local.json in the application data folder.
Issue<reglages::JugeLocal> pseudo_juge(DonneesApplication& application,
                                       Fichiers& fichiers = fichiers_du_systeme());
// Saves the checked settings even while no model is named.
Issue<reglages::JugeLocal> pseudo_juge_brouillon(DonneesApplication& application, reglages::JugeLocal juge,
                                                 Fichiers& fichiers = fichiers_du_systeme());
// Saves them for good: a model must be named.
Issue<reglages::JugeLocal> pseudo_juge_enregistrer(DonneesApplication& application, reglages::JugeLocal juge,
                                                   Fichiers& fichiers = fichiers_du_systeme());

// The notice of the data embedded in the program.
std::string pseudo_notice();
const Limites& pseudo_limites();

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
