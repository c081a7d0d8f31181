// The gate every judge passes before real surfaces reach it: the judge must
// declare where they go, and only the user's own machine is accepted unless
// the host installed a compliance prerequisite (this application installs none).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"
#include "modele/arbitre.hpp"

namespace pseudonymisation {

// What an accepting prerequisite answers; the gate reads neither text.
struct AttestationConformite {
  std::string aipd;
  std::string charte;
};

// The host's decision on a judge that sends real surfaces off the machine.
using PrerequisEnvoi = std::function<Resultat<AttestationConformite>()>;

// A slot filled at most once and never emptied; readers see the prerequisite
// only once it is whole. Safe to use from several threads.
class EmplacementPrerequis {
 public:
  EmplacementPrerequis() = default;
  EmplacementPrerequis(const EmplacementPrerequis&) = delete;
  EmplacementPrerequis& operator=(const EmplacementPrerequis&) = delete;
  ~EmplacementPrerequis();

  // False, leaving the slot as it was, when a prerequisite is already installed.
  bool installer(PrerequisEnvoi prerequis);
  const PrerequisEnvoi* lire() const { return prerequis_.load(std::memory_order_acquire); }

 private:
  std::atomic<const PrerequisEnvoi*> prerequis_{nullptr};
};

// The slot of the whole process, the one the gate reads by default.
EmplacementPrerequis& emplacement_du_processus();
bool installer_prerequis_envoi(PrerequisEnvoi prerequis);

// `role` is "mentions" or "constats". The judge's destination is asked once
// and the decision is made on that one answer: a judge answering differently
// the second time must not slip through.
Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge);
Resultat<void> verifier_prerequis_envoi(std::string_view role, ArbitreContextuel& juge,
                                        const EmplacementPrerequis& emplacement);

}  // namespace pseudonymisation
