// A progress reporter that keeps what it was told, safe to call from several
// threads: the previews (montrer_apercu) with their hiding flag, the steps
// forward (avancer), a count of the other calls, and every call in order as
// one line of text.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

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
  void ouvrir_etape(std::string_view libelle, std::size_t nombre) override {
    compter(fmt::format("ouvrir {} : {}", nombre, libelle));
  }
  void poser_etape(std::uint32_t rang, std::uint32_t sur, std::string_view libelle, bool masquer) override {
    compter(fmt::format("étape {}/{}{} : {}", rang, sur, masquer ? " (masqué)" : "", libelle));
  }
  void avancer(std::uint64_t fait, std::optional<std::uint64_t> total, std::string_view texte,
               bool masquer) override {
    const std::lock_guard verrou(mutex_);
    ++autres_appels_;
    avancees_.push_back({fait, total, std::string(texte)});
    journal_.push_back(fmt::format("avance {}/{}{} : {}", fait, total ? std::to_string(*total) : "?",
                                   masquer ? " (masqué)" : "", texte));
  }
  void montrer_apercu(std::string_view texte, bool masquer) override {
    const std::lock_guard verrou(mutex_);
    apercus_.push_back({std::string(texte), masquer});
    journal_.push_back(fmt::format("ligne{} : {}", masquer ? " (masquée)" : "", texte));
  }

  // "étape 1/4 : Lecture du dossier", "ligne (masquée) : …", "avance 3/12 : …".
  std::vector<std::string> journal() const {
    const std::lock_guard verrou(mutex_);
    return journal_;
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
  void compter(std::string ligne) {
    const std::lock_guard verrou(mutex_);
    ++autres_appels_;
    journal_.push_back(std::move(ligne));
  }

  mutable std::mutex mutex_;
  std::vector<Apercu> apercus_;
  std::vector<Avancee> avancees_;
  std::vector<std::string> journal_;
  int autres_appels_ = 0;
};

}  // namespace outils_test
