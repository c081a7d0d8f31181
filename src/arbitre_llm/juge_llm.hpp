// The application's judge: the engine's ArbitreContextuel answered by the
// user's local assistant. When a document is pseudonymised the engine meets
// surfaces it cannot settle alone (mentions of the source text that match an
// entry only approximately, residual findings in the pseudonymised text) and
// asks, with the sentence around each, whether it names someone ("nom") or
// is a common word or a coincidence of letters ("contenu"). Each question is
// one completion with a French prompt that demands the single line
// "VERDICT: nom" or "VERDICT: contenu"; a batch is spread over a few workers.
//
// A question never fails: a failed call, an answer without a readable
// verdict and an answer cut on the token budget are all "no verdict", counted
// in the batch's two warnings. The engine decides what no verdict means.
//
// Stopping: the run hands the judge a way to read its stop request. A batch
// that begins after a request asks nothing; during a batch each worker ends
// before its next question. The questions not asked are no verdict without
// being counted as failures, and arret_constate() lets the run report the
// document as stopped rather than as an assistant that gave no verdicts.
//
// Concurrency: configure the judge, then hand it to the engine; juger_lot runs
// on the caller's thread and joins every worker before it returns. The
// workers share the judge read-only; poser_zone and the start of a batch take
// the zone's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "client_local/client_local.hpp"
#include "modele/arbitre.hpp"
#include "modele/rapport.hpp"

namespace pseudonymisation::arbitre_llm {

// The byte the engine receives when there is no verdict.
inline constexpr std::uint8_t verdict_aucun = 2;

inline constexpr std::uint32_t budget_par_defaut = 512;
inline constexpr unsigned paralleles_par_defaut = 8;
inline constexpr unsigned paralleles_max = 16;

// The outcome of one question.
struct VerdictArbitrage {
  std::uint8_t verdict = verdict_aucun;
  bool appel_echoue = false;          // connection, status, unreadable JSON, no text
  bool sans_verdict_lisible = false;  // an answer came, no line of it gave a verdict
  bool coupe_budget = false;          // ... and it stopped on the token budget ("length")
  friend bool operator==(const VerdictArbitrage&, const VerdictArbitrage&) = default;
};

// The verdict of an answer text: its lines from the last to the first, the
// first that holds "verdict" (any case) followed by the word "nom" or
// "contenu" decides; digits, spaces and punctuation only separate.
std::optional<std::uint8_t> lire_verdict(std::string_view texte);

// LLM_MAX_JETONS, read now: an optional "+" then digits, trimmed, from 1 to
// 4294967295; 512 for anything else or when it is not set.
std::uint32_t budget_de_l_environnement();

class JugeLlm;

// Refuses a missing or blank model name first, then passes the client's
// refusals (nouveau_client) unchanged. Every line of the judge and of its
// client goes to `rapport`.
tl::expected<std::unique_ptr<JugeLlm>, std::string> nouveau_juge(std::optional<std::string_view> endpoint,
                                                                 std::optional<std::string_view> modele,
                                                                 std::shared_ptr<RapportAvancement> rapport,
                                                                 client_local::AccesReseau acces = {});

class JugeLlm final : public ArbitreContextuel {
 public:
  JugeLlm(const JugeLlm&) = delete;
  JugeLlm& operator=(const JugeLlm&) = delete;

  // The settings of a run, set before the judge is handed to the engine.
  void poser_effort(std::string effort) { client_->poser_effort(std::move(effort)); }
  // A budget of 0 is no budget: the environment's, or 512, serves instead.
  void poser_max_jetons(std::optional<std::uint32_t> budget) {
    max_jetons_ = budget && *budget != 0 ? budget : std::nullopt;
  }
  // From 1 to 16; any other number gives 1.
  void poser_paralleles(std::uint32_t paralleles);
  // True: residual findings of the pseudonymised text; false: mentions of the source.
  void poser_portee(bool constats) { portee_ = constats; }
  // Read before every question; true once the run was asked to stop.
  void poser_arret(std::function<bool()> arret) { arret_ = std::move(arret); }

  const client_local::ClientLocal& client() const { return *client_; }
  const std::string& modele() const { return modele_; }
  unsigned paralleles() const { return paralleles_; }

  // Whether a batch met a stop request, before or during its questions.
  bool arret_constate() const { return arret_constate_.load(); }

  // One question, without progress line nor stop check.
  VerdictArbitrage juger_surface(std::string_view surface, std::string_view contexte) const;
  // The prompt and the budget of the next question.
  std::string consigne(std::string_view surface, std::string_view contexte) const;
  std::uint32_t budget() const;

  std::uint8_t juger(std::string_view surface, std::string_view contexte) override;
  // This machine, whatever the endpoint: the user declared it as their own.
  DestinationSurfaces destination() override { return PosteLocal{}; }
  std::vector<std::uint8_t> juger_lot(const std::vector<ElementArbitrage>& elements) override;
  bool juge_les_constats() override { return portee_; }
  void poser_zone(std::uint64_t rang, std::uint64_t total) override;

 private:
  friend tl::expected<std::unique_ptr<JugeLlm>, std::string> nouveau_juge(std::optional<std::string_view>,
                                                                          std::optional<std::string_view>,
                                                                          std::shared_ptr<RapportAvancement>,
                                                                          client_local::AccesReseau);
  JugeLlm(std::unique_ptr<client_local::ClientLocal> client, std::string modele,
          std::shared_ptr<RapportAvancement> rapport);

  bool arret_demande() const { return arret_ && arret_(); }

  std::unique_ptr<client_local::ClientLocal> client_;
  std::string modele_;
  std::shared_ptr<RapportAvancement> rapport_;  // the client's own
  std::optional<std::uint32_t> max_jetons_;
  unsigned paralleles_ = paralleles_par_defaut;
  bool portee_ = false;
  std::function<bool()> arret_;
  std::atomic<bool> arret_constate_{false};
  mutable std::mutex mutex_zone_;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> zone_;
};

}  // namespace pseudonymisation::arbitre_llm
