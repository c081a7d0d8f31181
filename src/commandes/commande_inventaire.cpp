/*
 * Starts a background inventory of a chosen path. The preparation trims the path, records it as
 * the session's source and its link under the session lock, then reads the assistant's settings;
 * only then does it return the heavy part, which runs the inventory with a progress emitter and a
 * stop callback that polls the run's token.
 */
#include "commandes/commande_inventaire.hpp"

#include <filesystem>
#include <memory>
#include <utility>

#include "inventaire/inventorier.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

Issue<PropositionInventaire> inventorier_bloquant(RecepteurEvenements& evenements, const std::string& chemin,
                                                  const reglages::JugeLocal& reglage,
                                                  const inventaire::DemandeArret& stop) {
  return inventaire::inventorier_chemin(chemin, reglage, stop,
                                        std::make_shared<EmetteurAvancement>(evenements));
}

DeFond<PropositionInventaire, std::string> corps_inventorier(Fichiers& fichiers) {
  return [&fichiers](ContexteFond& contexte,
                     std::string chemin) -> Issue<PartieLourde<PropositionInventaire>> {
    std::string donne(rogner(chemin));
    // An empty or blank path is refused before the session is changed.
    if (donne.empty()) return tl::unexpected(std::string("choisissez un fichier ou un dossier."));
    // Recorded first, in the session and in its link, so that the source stays
    // chosen when a later step refuses.
    auto lien = contexte.session->avec([&](EtatHote& etat) {
      etat.chemin_source = std::filesystem::path(donne);
      return poser_lien_depuis_etat(etat, contexte.coquille, fichiers);
    });
    if (!lien) return tl::unexpected(std::move(lien.error()));

    auto reglage = reglages::lire_reglage_juge(contexte.coquille, fichiers);
    if (!reglage) return tl::unexpected(std::move(reglage.error()));
    // A model name made of spaces only counts as none.
    if (rogner(reglage->modele).empty()) {
      return tl::unexpected(std::string(
          "ouvrez les réglages et branchez votre assistant (LM Studio ou Ollama), puis revenez."));
    }
    RecepteurEvenements& evenements = contexte.evenements;
    return [&evenements, donne = std::move(donne), reglage = std::move(*reglage)](const JetonArret& jeton) {
      // The inventory sees the stop request only through this callback; the token is copied into
      // it.
      return inventorier_bloquant(evenements, donne, reglage, [jeton] { return jeton.demande(); });
    };
  };
}

}  // namespace pseudonymisation::commandes
