// The restitution key typed in this session. It opens every package of the
// session and is kept for the copy runs, so it stays in memory as long as the
// session does: in the same locked memory as the process key, out of swap and
// core dumps, and wiped as soon as it is replaced or dropped. Nothing ever
// writes it to a file, a log or an answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"

namespace pseudonymisation::coffre {

// No phrase, or one phrase. Move-only: a copy would be one more place to
// wipe. Not thread-safe: it lives in the host state, under its lock.
class PhraseSecrete {
 public:
  PhraseSecrete() = default;
  ~PhraseSecrete();
  PhraseSecrete(PhraseSecrete&& autre) noexcept;
  PhraseSecrete& operator=(PhraseSecrete&& autre) noexcept;
  PhraseSecrete(const PhraseSecrete&) = delete;
  PhraseSecrete& operator=(const PhraseSecrete&) = delete;

  // Keeps a copy of `texte`, the previous phrase wiped first. When no locked
  // memory can be had, the previous phrase stays (Trousseau).
  Resultat<void> poser(std::string_view texte);
  // Wipes the phrase; none is held afterwards.
  void effacer();

  bool presente() const { return presente_; }
  // Empty when none is held. Valid until the next change.
  std::string_view texte() const { return {reinterpret_cast<const char*>(region_), longueur_}; }

 private:
  std::uint8_t* region_ = nullptr;  // locked, `capacite_` bytes, zero past `longueur_`
  std::size_t capacite_ = 0;
  std::size_t longueur_ = 0;
  bool presente_ = false;
};

// Wipes every byte a string that carried a secret (an argument of a
// command) holds, moved-from or not, then empties it.
void effacer_texte(std::string& texte);

// Wipes a string when the scope that received it ends, whichever way.
class EffaceEnSortant {
 public:
  explicit EffaceEnSortant(std::string& texte) : texte_(texte) {}
  ~EffaceEnSortant() { effacer_texte(texte_); }
  EffaceEnSortant(const EffaceEnSortant&) = delete;
  EffaceEnSortant& operator=(const EffaceEnSortant&) = delete;

 private:
  std::string& texte_;
};

}  // namespace pseudonymisation::coffre
