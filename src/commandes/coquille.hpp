// What the commands need of the shell: the application data folder (the
// shell is where the application learns it, so the port is the commands'
// DonneesApplication) and the native menu. The shell fills this port at
// start-up; tests fake it.
#pragma once

#include "plateforme/donnees_application.hpp"

namespace pseudonymisation::commandes {

// The menu items that the page enables or disables, in the order of the
// arguments of pseudo_menu_etat.
struct EtatMenu {
  bool liste = false;
  bool faux_noms = false;
  bool copies = false;
  bool ajouter = false;
  bool restituer = false;
  bool fermer = false;
  bool chercher = false;
  bool ecrire_liste = false;
  bool valider = false;
  bool confirmer = false;
  bool creer = false;
  bool continuer_hotes = false;
  bool appliquer = false;
  bool remettre = false;
  friend bool operator==(const EtatMenu&, const EtatMenu&) = default;
};

// dossier_donnees: the user's application data folder followed by the
// application's identifier; not created. Safe from any thread.
class Coquille : public DonneesApplication {
 public:
  // Enables or disables the matching items of the native menu (both
  // "Nouveau traitement…" items stay enabled); nothing when there is no
  // menu. Never fails. Called on the thread that delivered the call.
  virtual void poser_etat_menu(const EtatMenu& etat) = 0;
};

}  // namespace pseudonymisation::commandes
