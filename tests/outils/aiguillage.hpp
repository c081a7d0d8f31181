// Calling the commands as the shell does, without a window: a fake shell, a
// sink that records the events in order, a host state on a store in a fresh
// folder, and a call that waits for its one answer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "commandes/aiguilleur.hpp"
#include "depot/depot.hpp"

namespace outils_test {

namespace pc = pseudonymisation::commandes;

class RecepteurEnregistreur : public pc::RecepteurEvenements {
 public:
  void emettre(std::string_view evenement, std::string_view charge) override {
    std::lock_guard verrou(verrou_);
    evenements_.emplace_back(evenement, charge);
  }
  std::vector<std::pair<std::string, std::string>> evenements() const {
    std::lock_guard verrou(verrou_);
    return evenements_;
  }

 private:
  mutable std::mutex verrou_;
  std::vector<std::pair<std::string, std::string>> evenements_;
};

class CoquilleFactice : public pc::Coquille {
 public:
  explicit CoquilleFactice(std::filesystem::path donnees) : donnees_(std::move(donnees)) {}
  pseudonymisation::ResultatSysteme<std::filesystem::path> dossier_donnees() override { return donnees_; }
  void poser_etat_menu(const pc::EtatMenu& etat) override { menus.push_back(etat); }
  std::vector<pc::EtatMenu> menus;  // written on the caller's thread only

 private:
  std::filesystem::path donnees_;
};

// A new host state on a store opened in `dossier`/depot.
inline pc::EtatHote etat_neuf(const std::filesystem::path& dossier) {
  auto depot = pseudonymisation::depot::ouvrir_depot(dossier / "depot");
  EXPECT_TRUE(depot) << (depot ? "" : depot.error());
  return pc::EtatHote(std::move(*depot));
}

// One call: its answers, however many arrive, and a wait for the first. The
// answers outlive the Appel, so that a late one never writes into a test
// that has ended.
class Appel {
 public:
  pc::Reponse reponse() {
    return [recu = recu_](pc::IssueCommande issue) {
      std::lock_guard verrou(recu->verrou);
      recu->issues.push_back(std::move(issue));
      recu->arrivee.notify_all();
    };
  }
  // The answer, waiting for it a few seconds at most.
  std::optional<pc::IssueCommande> attendre(std::chrono::seconds delai = std::chrono::seconds(10)) {
    std::unique_lock verrou(recu_->verrou);
    if (!recu_->arrivee.wait_for(verrou, delai, [&] { return !recu_->issues.empty(); })) {
      return std::nullopt;
    }
    return recu_->issues.front();
  }
  std::size_t nombre() const {
    std::lock_guard verrou(recu_->verrou);
    return recu_->issues.size();
  }

 private:
  struct Recu {
    std::mutex verrou;
    std::condition_variable arrivee;
    std::vector<pc::IssueCommande> issues;
  };
  std::shared_ptr<Recu> recu_ = std::make_shared<Recu>();
};

// The text of an answer: the JSON of a value, or "ERREUR " and the sentence.
inline std::string texte_de(const std::optional<pc::IssueCommande>& issue) {
  if (!issue) return "(pas de réponse)";
  return *issue ? **issue : "ERREUR " + issue->error();
}

// Calls `nom` and waits for its answer.
inline std::string appeler(pc::Aiguilleur& aiguilleur, std::string_view nom,
                           std::string_view arguments = "{}",
                           std::chrono::seconds delai = std::chrono::seconds(10)) {
  Appel appel;
  if (!aiguilleur.aiguiller_commande(nom, arguments, appel.reponse())) return "(non traité)";
  return texte_de(appel.attendre(delai));
}

}  // namespace outils_test
