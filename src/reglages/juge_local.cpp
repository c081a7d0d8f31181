/*
 * Loads, checks and saves the assistant settings held in juge-local.json. lire_reglage_juge
 * resolves the path through the application data folder, falls back to reglage_par_defaut when the
 * file is absent, and sends what it parses through valider_reglage_juge, so settings read from the
 * file get the same trimming and limits as any other entry. enregistrer_reglage_juge writes the
 * record as it is given, without validating it, through a temporary sibling file. Every error
 * comes back as one French sentence for the user.
 */
#include "reglages/juge_local.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "depot/lien_session.hpp"
#include "json/json.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::reglages {

namespace {

std::string rogne(std::string_view texte) { return std::string(rogner(texte)); }

std::string logiciel_deduit(std::string_view endpoint) {
  if (endpoint.find(":1234") != std::string_view::npos) return "lmstudio";
  if (endpoint.find(":11434") != std::string_view::npos) return "ollama";
  return "autre";
}

}  // namespace

JugeLocal reglage_par_defaut() {
  return JugeLocal{.endpoint = "http://127.0.0.1:1234/v1", .logiciel = "lmstudio"};
}

tl::expected<std::filesystem::path, std::string> chemin_reglage_juge(DonneesApplication& application,
                                                                     Fichiers& fichiers) {
  auto dossier = depot::dossier_donnees(application, fichiers);
  // The data folder's own sentence is passed on unchanged.
  if (!dossier) return tl::unexpected(std::move(dossier.error()));
  return *dossier / "juge-local.json";
}

tl::expected<JugeLocal, std::string> lire_reglage_juge(DonneesApplication& application, Fichiers& fichiers) {
  auto chemin = chemin_reglage_juge(application, fichiers);
  if (!chemin) return tl::unexpected(chemin.error());
  // Missing file: the defaults are returned without being written, so nothing is created by
  // reading.
  if (!fichiers.existe(*chemin)) return reglage_par_defaut();
  auto texte = fichiers.lire(*chemin);
  if (!texte)
    return tl::unexpected(fmt::format("lecture du réglage de l'assistant : {}", texte.error().cause));
  if (!est_utf8_valide(*texte)) {
    return tl::unexpected(
        std::string("lecture du réglage de l'assistant : le fichier n'est pas du texte UTF-8"));
  }
  auto juge = lire_json<JugeLocal>(*texte);
  if (!juge)
    return tl::unexpected(fmt::format("réglage de l'assistant illisible : {}", juge.error().message));
  // Even a well-formed file goes through validation, so a hand-edited value out of range is
  // refused here.
  return valider_reglage_juge(std::move(*juge));
}

tl::expected<JugeLocal, std::string> valider_reglage_juge(JugeLocal juge) {
  juge.endpoint = rogne(juge.endpoint);
  juge.modele = rogne(juge.modele);
  if (juge.endpoint.empty()) return tl::unexpected(std::string("indiquez où se trouve votre assistant."));
  if (juge.endpoint.rfind("http://", 0) != 0) {
    return tl::unexpected(
        std::string("l'adresse de l'assistant doit commencer par http:// (pas https). Un autre ordinateur du "
                    "réseau, un tunnel SSH "
                    "ou WireGuard : c'est possible, et c'est vous qui en êtes responsable."));
  }
  // The endpoint is written as it is into the request and Host lines: a line
  // break in it would add header lines of its own to every request.
  if (contient_controle_ascii(juge.endpoint)) {
    return tl::unexpected(
        std::string("l'adresse de l'assistant ne doit contenir ni retour à la ligne, ni tabulation, ni "
                    "autre caractère de contrôle."));
  }
  const std::string logiciel = rogne(juge.logiciel);
  // An empty or unknown server kind, including one the file left out, is inferred from the
  // endpoint's port.
  juge.logiciel = logiciel == "lmstudio" || logiciel == "ollama" || logiciel == "autre"
                      ? logiciel
                      : logiciel_deduit(juge.endpoint);
  // Absent means the default budget; only an explicit zero is refused.
  if (juge.max_jetons == 0u) {
    return tl::unexpected(
        std::string("le volume de réponse doit être vide, ou un nombre plus grand que zéro."));
  }
  if (juge.effort) {
    const std::string effort = rogne(*juge.effort);
    // A blank effort becomes absent, the server's default, rather than an error.
    if (effort.empty()) {
      juge.effort.reset();
    } else if (effort == "low" || effort == "medium" || effort == "high") {
      juge.effort = effort;
    } else {
      return tl::unexpected(std::string("l'effort de l'assistant est : bas, moyen ou élevé."));
    }
  }
  // Absent passes; a present value must lie in 1..16.
  if (juge.paralleles && (*juge.paralleles < 1 || *juge.paralleles > 16)) {
    return tl::unexpected(std::string(
        "le nombre d'appels en même temps doit être vide (réglage normal), ou un nombre entre 1 et 16."));
  }
  // Example: [" b", "a", "b", ""] becomes ["a", "b"]: trimmed, blanks dropped, then sorted so that
  // unique removes every repeat.
  std::vector<std::string> modeles;
  for (const auto& m : juge.modeles_decouverts) {
    if (std::string nom = rogne(m); !nom.empty()) modeles.push_back(std::move(nom));
  }
  std::sort(modeles.begin(), modeles.end());
  modeles.erase(std::unique(modeles.begin(), modeles.end()), modeles.end());
  juge.modeles_decouverts = std::move(modeles);
  return juge;
}

tl::expected<void, std::string> enregistrer_reglage_juge(DonneesApplication& application,
                                                         const JugeLocal& juge, Fichiers& fichiers) {
  auto chemin = chemin_reglage_juge(application, fichiers);
  if (!chemin) return tl::unexpected(chemin.error());
  const std::string texte = ecrire_json(juge, Forme::Indentee);
  // "juge-local.json" gives the sibling "juge-local.json.tmp" in the same folder.
  const auto temporaire = std::filesystem::path(*chemin).replace_extension("json.tmp");
  if (auto remplace = remplacer_fichier(fichiers, *chemin, temporaire, texte); !remplace) {
    return tl::unexpected(
        fmt::format("impossible d'enregistrer l'assistant : {}", remplace.error().erreur.cause));
  }
  return {};
}

}  // namespace pseudonymisation::reglages
