// A progress reporter that keeps what it was told, safe to call from several
// threads: the previews (montrer_apercu) with their hiding flag, the steps
// forward (avancer), and a count of the other calls.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modele/rapport.hpp"

namespace outils_test {

struct Apercu {
  std::string texte;
  bool masquer;
  friend bool operator==(const Apercu&, const Apercu&) = default;
};

struct Avancee {
  std::uint64_t fait;
  std::optional<std::uint64_t> total;
  std::string texte;
  friend bool operator==(const Avancee&, const Avancee&) = default;
};

class RapportEnregistreur final : public pseudonymisation::RapportAvancement {
 public:
  void ouvrir_etape(std::string_view, std::size_t) override { compter(); }
  void poser_etape(std::uint32_t, std::uint32_t, std::string_view, bool) override { compter(); }
  void avancer(std::uint64_t fait, std::optional<std::uint64_t> total, std::string_view texte,
               bool) override {
    const std::lock_guard verrou(mutex_);
    ++autres_appels_;
    avancees_.push_back({fait, total, std::string(texte)});
  }
  void montrer_apercu(std::string_view texte, bool masquer) override {
    const std::lock_guard verrou(mutex_);
    apercus_.push_back({std::string(texte), masquer});
  }

  std::vector<Apercu> apercus() const {
    const std::lock_guard verrou(mutex_);
    return apercus_;
  }
  std::vector<Avancee> avancees() const {
    const std::lock_guard verrou(mutex_);
    return avancees_;
  }
  int autres_appels() const {
    const std::lock_guard verrou(mutex_);
    return autres_appels_;
  }

 private:
  void compter() {
    const std::lock_guard verrou(mutex_);
    ++autres_appels_;
  }

  mutable std::mutex mutex_;
  std::vector<Apercu> apercus_;
  std::vector<Avancee> avancees_;
  int autres_appels_ = 0;
};

}  // namespace outils_test
