// pseudo_inventorier: the inventory of a file or folder in the background.
// The preparation records the chosen path as the session's source, loads the
// assistant's settings and refuses to start while no model is named; the
// heavy part runs the inventory with the settings saved by the user, and so
// sends the documents' names to the endpoint saved there and nowhere else.
// It holds no lock of the session: the other commands stay usable meanwhile,
// and "Arrêter" ends it with what it is doing unanswered.
#pragma once

#include <string>

#include "commandes/corps.hpp"
#include "inventaire/juge_inventaire.hpp"
#include "reglages/juge_local.hpp"

namespace pseudonymisation::commandes {

// The settings are read with `fichiers`.
DeFond<PropositionInventaire, std::string> corps_inventorier(Fichiers& fichiers = fichiers_du_systeme());

// The heavy part: progress goes to `evenements` as "pseudo-avancement".
Issue<PropositionInventaire> inventorier_bloquant(RecepteurEvenements& evenements, const std::string& chemin,
                                                  const reglages::JugeLocal& reglage,
                                                  const inventaire::DemandeArret& stop);

}  // namespace pseudonymisation::commandes
