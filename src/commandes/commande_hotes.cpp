/*
 * Finds the web sites named in a copy run's sources and turns the user's keep-or-replace answers
 * into decisions that resume the paused run. reperer_hotes reads each source in turn, names and
 * skips one not in French, and gathers up to two different extracts per host in a std::map, which
 * lister_hotes flattens in host order. An answer passes from corps_trancher_hotes, which reads the
 * settings before any lock, to trancher_hotes_bloquant, which holds the session, checks the answer
 * against the waiting sites through appliquer_decisions_hotes, stores it and resumes creer_copies.
 */
#include "commandes/commande_hotes.hpp"

#include <utility>

#include "commandes/commande_copies.hpp"
#include "paquet/dossier_copies.hpp"
#include "regex_fr/domaines.hpp"
#include "sources/sources.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

Issue<HotesDesSources> reperer_hotes(const std::vector<fs::path>& sources, const TableAttestee& table) {
  HotesDesSources reperes;
  std::map<std::string, std::vector<std::string>> sites;
  for (const fs::path& source : sources) {
    auto lu = sources::lire_document_francais(source);
    // One unreadable source ends the whole scan; no partial list is returned.
    if (!lu) return tl::unexpected(std::move(lu.error()));
    if (std::holds_alternative<sources::LangueEtrangere>(*lu)) {
      reperes.hors_langue.push_back(paquet::nom_affiche(source));
      continue;
    }
    for (LigneSite& ligne : hotes_du_texte(std::get<DocumentExtrait>(*lu).texte, table.table)) {
      auto& extraits = sites[ligne.hote];
      for (std::string& extrait : ligne.extraits) {
        // At most two extracts per host, and never two equal ones: with at most one kept,
        // comparing with the first suffices. Example: "a", "a", "b", "c" for one host keeps "a"
        // and "b".
        if (extraits.size() < 2 && (extraits.empty() || extraits.front() != extrait)) {
          extraits.push_back(std::move(extrait));
        }
      }
    }
  }
  reperes.sites = lister_hotes(sites);
  return reperes;
}

std::vector<LigneSite> lister_hotes(const std::map<std::string, std::vector<std::string>>& sites) {
  std::vector<LigneSite> lignes;
  lignes.reserve(sites.size());
  for (const auto& [hote, extraits] : sites) lignes.push_back({hote, extraits});
  return lignes;
}

DeFond<BilanCopies, std::vector<DecisionHoteSaisie>> corps_trancher_hotes(Fichiers& fichiers,
                                                                          client_local::AccesReseau reseau) {
  // The settings are read here, outside the heavy part, so a bad settings file refuses before
  // anything starts. `evenements` and `fichiers` are captured by reference and must outlive the
  // heavy part.
  return [&fichiers, reseau](ContexteFond& contexte,
                             std::vector<DecisionHoteSaisie> decisions) -> Issue<PartieLourde<BilanCopies>> {
    auto reglage = reglage_des_runs(contexte.coquille, fichiers);
    if (!reglage) return tl::unexpected(std::move(reglage.error()));
    RecepteurEvenements& evenements = contexte.evenements;
    return [&evenements, &fichiers, reseau, session = contexte.session, decisions = std::move(decisions),
            reglage = std::move(*reglage)](const JetonArret& stop) {
      return trancher_hotes_bloquant(evenements, decisions, reglage, *session, stop, fichiers, reseau);
    };
  };
}

Issue<BilanCopies> trancher_hotes_bloquant(RecepteurEvenements& evenements,
                                           const std::vector<DecisionHoteSaisie>& decisions,
                                           const std::optional<reglages::JugeLocal>& reglage,
                                           Session& session, const JetonArret& stop, Fichiers& fichiers,
                                           const client_local::AccesReseau& reseau) {
  return session.avec([&](EtatHote& etat) -> Issue<BilanCopies> {
    // Nothing waits, so there is no paused run for these answers to resume.
    if (etat.hotes_en_attente.empty()) {
      return tl::unexpected(std::string("aucun site à trancher — lancez d’abord la création des copies."));
    }
    std::unordered_set<std::string> en_attente;
    for (const LigneSite& site : etat.hotes_en_attente) en_attente.insert(site.hote);
    auto decides = appliquer_decisions_hotes(en_attente, decisions);
    if (!decides) return tl::unexpected(std::move(decides.error()));
    // Reached only when the answer is complete; a refused answer leaves the state untouched and
    // the sites still waiting.
    etat.decisions_hotes = std::move(*decides);
    etat.hotes_en_attente.clear();
    return creer_copies(etat, reglage, stop, evenements, fichiers, reseau);
  });
}

Issue<DecisionsHotes> appliquer_decisions_hotes(const std::unordered_set<std::string>& en_attente,
                                                const std::vector<DecisionHoteSaisie>& decisions) {
  std::vector<std::string> gardes;
  std::vector<std::string> remplaces;
  for (const DecisionHoteSaisie& decision : decisions)
    (decision.garder ? gardes : remplaces).push_back(decision.hote);
  DecisionsHotes decides = hotes_decides(gardes, remplaces);
  // Completeness counts the raw decisions against the waiting sites and then requires each waiting
  // site to be decided. Example: waiting a.fr and b.fr, answers "a.fr keep" and "a.fr replace":
  // the counts match but b.fr is undecided, so the answer is refused.
  bool complet = decisions.size() == en_attente.size();
  for (const std::string& hote : en_attente) complet = complet && est_hote_tranche(decides, hote);
  if (!complet) return tl::unexpected(std::string("répondez oui ou non pour chaque site, sans en omettre."));
  return decides;
}

DecisionsHotes hotes_decides(const std::vector<std::string>& gardes,
                             const std::vector<std::string>& remplaces) {
  // Normalising collapses names that differ only as hotes_normalises allows into one entry.
  return {hotes_normalises(gardes), hotes_normalises(remplaces)};
}

std::unordered_set<std::string> hotes_normalises(const std::vector<std::string>& hotes) {
  std::unordered_set<std::string> normalises;
  for (const std::string& hote : hotes) normalises.insert(normaliser_hote(hote));
  return normalises;
}

}  // namespace pseudonymisation::commandes
