/*
 * Asks an OpenAI-style server for its model list and turns every outcome into a ResultatSonde the
 * user can read. sonder trims the address, builds a client, resolves the address and sends the
 * list request; any failure on that path becomes an unreachable answer worded by
 * message_connexion. Once a body arrives the server counts as reachable, even if the list cannot
 * be used. autodetection_assistant runs sonder on both default addresses in parallel and keeps
 * only whether each answered.
 */
#include "reglages/sonde.hpp"

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "conformite/rapport_console.hpp"
#include "json/json.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::reglages {

namespace {

// Unreachable answer: joignable false and no models, only the sentence.
ResultatSonde injoignable(std::string message) { return {false, {}, std::move(message)}; }

}  // namespace

std::string message_connexion(std::string_view erreur) {
  // Tested in order: an error mentioning both a connection and https gets the connection sentence.
  if (erreur.find("connexion") != std::string_view::npos ||
      erreur.find("Connection") != std::string_view::npos) {
    return "L'assistant ne répond pas. Est-il allumé ? L'adresse est-elle la bonne ?";
  }
  if (erreur.find("https") != std::string_view::npos)
    return "L'adresse doit commencer par http:// (pas https).";
  // Any other text is shown raw after a short preface.
  return fmt::format("L'assistant n'a pas répondu : {}", erreur);
}

ResultatSonde sonder(std::string_view endpoint, const client_local::AccesReseau& acces,
                     std::shared_ptr<RapportAvancement> rapport) {
  const std::string_view declare = rogner(endpoint);
  // Same sentence as the settings validation gives for a blank address.
  if (declare.empty()) return injoignable("indiquez où se trouve votre assistant.");
  // Each probe without a reporter gets its own console reporter, so concurrent probes share none.
  if (!rapport) rapport = std::make_shared<RapportConsole>();
  auto client = client_local::nouveau_client(declare, std::move(rapport), acces);
  if (!client) return injoignable(message_connexion(client.error()));
  auto resolue = client_local::resoudre_adresse(**client);
  if (!resolue) return injoignable(message_connexion(resolue.error()));
  auto corps =
      client_local::interroger(**client, resolue->adresse, client_local::requete_liste_modeles(**client), "",
                               acces.delais.lecture_modeles);
  if (!corps) return injoignable(message_connexion(corps.error()));

  // From here joignable stays true: the server answered the list request, whatever its body holds.
  ResultatSonde resultat{true, {}, {}};
  auto valeur = analyser_json(rogner(*corps));
  if (!valeur) {
    resultat.message = "l'assistant a répondu, mais la liste des noms est illisible.";
    return resultat;
  }
  const ValeurJson* donnees = chercher_membre(*valeur, "data");
  // A server with nothing loaded may say "data": null.
  if (donnees == nullptr ||
      !(donnees->est(ValeurJson::Type::Tableau) || donnees->est(ValeurJson::Type::Null))) {
    resultat.message = "l'assistant est joignable, mais n'a pas renvoyé de liste de noms.";
    return resultat;
  }
  for (const auto& element : donnees->elements()) {
    const ValeurJson* id = chercher_membre(element, "id");
    // Entries without a string id are skipped, not refused.
    if (id == nullptr || !id->est(ValeurJson::Type::Chaine)) continue;
    if (const std::string_view nom = rogner(id->texte()); !nom.empty()) resultat.modeles.emplace_back(nom);
  }
  // Example: ids "m1", "m1", " m2" give ["m1", "m2"] and the message for 2 models.
  std::sort(resultat.modeles.begin(), resultat.modeles.end());
  resultat.modeles.erase(std::unique(resultat.modeles.begin(), resultat.modeles.end()),
                         resultat.modeles.end());
  const std::size_t n = resultat.modeles.size();
  resultat.message = n == 0   ? std::string("L'assistant est joignable, mais aucun modèle n'est chargé.")
                     : n == 1 ? std::string("Connexion réussie — 1 modèle disponible")
                              : fmt::format("Connexion réussie — {} modèles disponibles", n);
  return resultat;
}

DetectionAssistants autodetection_assistant(const client_local::AccesReseau& acces) {
  static constexpr std::array<std::string_view, 2> adresses = {"http://127.0.0.1:1234/v1",
                                                               "http://127.0.0.1:11434/v1"};
  // Index 0 is the LM Studio address and index 1 the Ollama address; each thread writes only its
  // own slot.
  std::array<bool, 2> joignables{};
  {
    // The jthreads join when this block ends, so both slots are final before they are read and
    // acces outlives every thread.
    std::vector<std::jthread> sondes;
    for (std::size_t i = 0; i < adresses.size(); ++i) {
      try {
        sondes.emplace_back([&joignables, &acces, i] {
          try {
            // An exception from the probe counts as no server rather than leaving the thread.
            joignables[i] = sonder(adresses[i], acces).joignable;
          } catch (...) {
            joignables[i] = false;
          }
        });
      } catch (...) {
        // No thread for this probe: no server found there.
      }
    }
  }
  return {joignables[0], joignables[1]};
}

}  // namespace pseudonymisation::reglages
