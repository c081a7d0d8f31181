// The two ways the dispatcher runs work off the caller's thread: one serial
// worker for the commands that take the session (in the order of the calls),
// and one thread per long command.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <tl/expected.hpp>

namespace pseudonymisation::commandes {

// Runs what it is given one item after the other on a thread of its own.
// Items must not throw. Thread safety: poster() from any thread.
class FileSerie {
 public:
  FileSerie();
  // Runs what is still queued, then ends the thread.
  ~FileSerie();
  FileSerie(const FileSerie&) = delete;
  FileSerie& operator=(const FileSerie&) = delete;

  void poster(std::function<void()> travail);

 private:
  void boucle();

  std::mutex verrou_;
  std::condition_variable reveil_;
  std::deque<std::function<void()>> file_;
  bool fin_ = false;
  std::thread fil_;
};

// Starts each task on a thread of its own and waits for all of them when
// destroyed. Tasks must not throw. Thread safety: lancer() from any thread.
class TachesDeFond {
 public:
  TachesDeFond() = default;
  ~TachesDeFond();
  TachesDeFond(const TachesDeFond&) = delete;
  TachesDeFond& operator=(const TachesDeFond&) = delete;

  // The system's sentence when no thread can be started.
  tl::expected<void, std::string> lancer(std::function<void()> tache);

 private:
  // Joins the threads whose task has ended; the lock is held.
  void ramasser();

  std::mutex verrou_;
  std::map<std::uint64_t, std::thread> fils_;
  std::vector<std::uint64_t> finis_;
  std::uint64_t suivant_ = 0;
};

// Why a body did not complete, in words that quote nothing of what it was
// given: an exception's own text may hold a path or a name.
std::string decrire_echec(std::exception_ptr echec);

}  // namespace pseudonymisation::commandes
