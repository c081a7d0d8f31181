#include "coffre/phrase_secrete.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "coffre/memoire_secrete.hpp"

namespace pseudonymisation::coffre {

namespace {

// Most phrases fit, so that replacing one rarely moves it.
constexpr std::size_t capacite_minimale = 128;

}  // namespace

PhraseSecrete::~PhraseSecrete() {
  if (region_ != nullptr) liberer_memoire_secrete(region_);
}

PhraseSecrete::PhraseSecrete(PhraseSecrete&& autre) noexcept
    : region_(std::exchange(autre.region_, nullptr)),
      capacite_(std::exchange(autre.capacite_, 0)),
      longueur_(std::exchange(autre.longueur_, 0)),
      presente_(std::exchange(autre.presente_, false)) {}

PhraseSecrete& PhraseSecrete::operator=(PhraseSecrete&& autre) noexcept {
  if (this != &autre) {
    PhraseSecrete ancienne(std::move(*this));  // freed, so wiped, on leaving
    region_ = std::exchange(autre.region_, nullptr);
    capacite_ = std::exchange(autre.capacite_, 0);
    longueur_ = std::exchange(autre.longueur_, 0);
    presente_ = std::exchange(autre.presente_, false);
  }
  return *this;
}

Resultat<void> PhraseSecrete::poser(std::string_view texte) {
  if (texte.size() > capacite_) {
    const std::size_t capacite = std::max(capacite_minimale, texte.size());
    auto region = allouer_memoire_secrete(capacite);
    if (!region) {
      return echec(VarianteErreur::Trousseau, "conservation de la clé de restitution : " + region.error());
    }
    if (region_ != nullptr) liberer_memoire_secrete(region_);
    region_ = *region;
    capacite_ = capacite;
  }
  if (region_ != nullptr) sodium_memzero(region_, capacite_);
  if (!texte.empty()) std::memcpy(region_, texte.data(), texte.size());
  longueur_ = texte.size();
  presente_ = true;
  return {};
}

void PhraseSecrete::effacer() {
  if (region_ != nullptr) sodium_memzero(region_, capacite_);
  longueur_ = 0;
  presente_ = false;
}

void effacer_texte(std::string& texte) {
  // Its whole capacity: a short text lives inside the string itself, where a
  // move that took it away leaves its bytes behind.
  texte.resize(texte.capacity());
  sodium_memzero(texte.data(), texte.size());
  texte.clear();
}

}  // namespace pseudonymisation::coffre
