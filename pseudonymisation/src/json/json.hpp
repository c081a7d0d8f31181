// Entry points of the JSON record layer: one reader and one writer for every
// record, argument and answer of the program.
#pragma once

#include <string>
#include <string_view>

#include "json/ecrivain.hpp"
#include "json/enregistrement.hpp"
#include "json/enumeration.hpp"
#include "json/lecture.hpp"
#include "json/uplet.hpp"
#include "json/valeur.hpp"
#include "json/variante.hpp"

namespace pseudonymisation {

template <class T>
tl::expected<T, ErreurJson> lire_valeur(const ValeurJson& v) {
  T sortie{};
  const Chemin racine;
  if (auto r = TraitJson<T>::lire(v, sortie, racine); !r) return tl::unexpected(r.error());
  return sortie;
}

template <class T>
tl::expected<T, ErreurJson> lire_json(std::string_view texte) {
  auto valeur = analyser_json(texte);
  if (!valeur) return tl::unexpected(valeur.error());
  return lire_valeur<T>(*valeur);
}

template <class T>
std::string ecrire_json(const T& valeur, Forme forme = Forme::Compacte) {
  EcrivainJson e(forme);
  TraitJson<T>::ecrire(valeur, e);
  return e.prendre();
}

}  // namespace pseudonymisation
