// Stopping a long run. "Arrêter" must reach the run it was pressed for even
// when another run starts right after, so requests are counted rather than
// set on one flag that every new run would reset: a run notes the count when
// it starts and stops once the count has moved. A request therefore reaches
// every run in progress and none started after it.
//
// Thread safety: any thread may request or look at any time; nothing locks.
#pragma once

#include <atomic>
#include <cstdint>

namespace pseudonymisation::commandes {

class JetonArret;

class DrapeauArret {
 public:
  // pseudo_interrompre: served at once, even while a run holds the session.
  void demander() noexcept { demandes_.fetch_add(1, std::memory_order_seq_cst); }

  // Taken by a run just before its heavy part starts: requests made earlier
  // (for a run that has ended, or when none ran) are not its own.
  JetonArret jeton() const noexcept;

 private:
  friend class JetonArret;
  std::atomic<std::uint64_t> demandes_{0};
};

// What a run reads at its checkpoints. Must not outlive its DrapeauArret.
class JetonArret {
 public:
  bool demande() const noexcept { return drapeau_->demandes_.load(std::memory_order_seq_cst) != depart_; }

 private:
  friend class DrapeauArret;
  JetonArret(const DrapeauArret& drapeau, std::uint64_t depart) : drapeau_(&drapeau), depart_(depart) {}
  const DrapeauArret* drapeau_;
  std::uint64_t depart_;
};

inline JetonArret DrapeauArret::jeton() const noexcept {
  return JetonArret(*this, demandes_.load(std::memory_order_seq_cst));
}

}  // namespace pseudonymisation::commandes
