#include "commandes/execution.hpp"

#include <new>
#include <system_error>

namespace pseudonymisation::commandes {

FileSerie::FileSerie() : fil_([this] { boucle(); }) {}

FileSerie::~FileSerie() {
  {
    std::lock_guard verrou(verrou_);
    fin_ = true;
  }
  reveil_.notify_one();
  fil_.join();
}

void FileSerie::poster(std::function<void()> travail) {
  {
    std::lock_guard verrou(verrou_);
    file_.push_back(std::move(travail));
  }
  reveil_.notify_one();
}

void FileSerie::boucle() {
  std::unique_lock verrou(verrou_);
  for (;;) {
    reveil_.wait(verrou, [this] { return fin_ || !file_.empty(); });
    if (file_.empty()) return;
    std::function<void()> travail = std::move(file_.front());
    file_.pop_front();
    verrou.unlock();
    travail();
    verrou.lock();
  }
}

TachesDeFond::~TachesDeFond() {
  std::map<std::uint64_t, std::thread> fils;
  {
    std::lock_guard verrou(verrou_);
    fils.swap(fils_);
  }
  for (auto& [numero, fil] : fils) fil.join();
}

void TachesDeFond::ramasser() {
  for (const std::uint64_t numero : finis_) {
    if (auto it = fils_.find(numero); it != fils_.end()) {
      // The task has ended: only its thread's exit remains to wait for.
      it->second.join();
      fils_.erase(it);
    }
  }
  finis_.clear();
}

tl::expected<void, std::string> TachesDeFond::lancer(std::function<void()> tache) {
  std::lock_guard verrou(verrou_);
  ramasser();
  const std::uint64_t numero = suivant_++;
  try {
    // The place is made before the thread, so that a thread never exists
    // without one (a running std::thread destroyed unjoined ends the process).
    std::thread& fil = fils_[numero];
    try {
      // The thread cannot report its end before the lock is released here.
      fil = std::thread([this, numero, tache = std::move(tache)] {
        tache();
        std::lock_guard fin(verrou_);
        finis_.push_back(numero);
      });
    } catch (...) {
      fils_.erase(numero);
      throw;
    }
  } catch (...) {
    return tl::unexpected("la tâche n'a pas pu démarrer (" + decrire_echec(std::current_exception()) + ")");
  }
  return {};
}

std::string decrire_echec(std::exception_ptr echec) {
  try {
    std::rethrow_exception(echec);
  } catch (const std::bad_alloc&) {
    return "mémoire insuffisante";
  } catch (const std::system_error& e) {
    return e.code().message();
  } catch (...) {
    return "erreur interne";
  }
}

}  // namespace pseudonymisation::commandes
