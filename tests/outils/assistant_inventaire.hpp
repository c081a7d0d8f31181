// The fake local assistant as the inventory meets it: the group a completion
// request asks about, read back out of the request, and the completion that
// answers it with a free-form text.
#pragma once

#include <string>
#include <string_view>

#include "json/json.hpp"
#include "outils/serveur_http_factice.hpp"

namespace outils_test {

// The "Variantes : « … », « … »" line of the prompt that the request carries,
// as its JSON body writes it (only the line feed after it is escaped).
inline std::string variantes_demandees(const std::string& requete) {
  const std::size_t debut = requete.find("Variantes : ");
  if (debut == std::string::npos) return {};
  const std::size_t fin = requete.find("\\n", debut);
  return requete.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
}

// Whether the request asks about a group with this spelling among its variants.
inline bool demande_sur(const std::string& requete, std::string_view graphie) {
  return variantes_demandees(requete).find("« " + std::string(graphie) + " »") != std::string::npos;
}

// A completion whose message is `texte` as the assistant wrote it.
inline ReponseScriptee reponse_assistant(std::string_view texte, std::string_view finish = "stop") {
  return reponse_http(200, corps_completion_json(pseudonymisation::ecrire_json(std::string(texte)),
                                                 pseudonymisation::ecrire_json(std::string(finish))));
}

inline constexpr std::string_view verdict_personne_f =
    R"({"identite": true, "ambigu": false, "categorie": "personne", "genre": "f", "douteuses": []})";
inline constexpr std::string_view verdict_personne_m =
    R"({"identite": true, "ambigu": false, "categorie": "personne", "genre": "m", "douteuses": []})";
inline constexpr std::string_view verdict_organisation =
    R"({"identite": true, "ambigu": false, "categorie": "organisation", "genre": null, "douteuses": []})";
inline constexpr std::string_view verdict_mot_courant =
    R"({"identite": false, "ambigu": false, "categorie": null, "genre": null, "douteuses": []})";
inline constexpr std::string_view verdict_ambigu =
    R"({"identite": false, "ambigu": true, "categorie": null, "genre": null, "douteuses": []})";

}  // namespace outils_test
