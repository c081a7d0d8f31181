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

// Whether a refusal may quote the value it refused. What the interface sends
// is read SansValeurs: it may carry a pass phrase or a real name.
enum class Citation : std::uint8_t { AvecValeurs, SansValeurs };

template <class T>
tl::expected<T, ErreurJson> lire_valeur(const ValeurJson& v, Citation citation = Citation::AvecValeurs) {
  T sortie{};
  Chemin racine;
  racine.taire_valeurs = citation == Citation::SansValeurs;
  if (auto r = TraitJson<T>::lire(v, sortie, racine); !r) return tl::unexpected(r.error());
  return sortie;
}

template <class T>
tl::expected<T, ErreurJson> lire_json(std::string_view texte, Citation citation = Citation::AvecValeurs) {
  auto valeur = analyser_json(texte);
  if (!valeur) return tl::unexpected(valeur.error());
  return lire_valeur<T>(*valeur, citation);
}

template <class T>
std::string ecrire_json(const T& valeur, Forme forme = Forme::Compacte) {
  EcrivainJson e(forme);
  TraitJson<T>::ecrire(valeur, e);
  return e.prendre();
}

// The same bytes as ecrire_json, handed to `destination` in pieces of about
// EcrivainJson::taille_morceau bytes as they are written.
template <class T>
void ecrire_json_en_flux(const T& valeur, Forme forme, DestinationJson destination) {
  EcrivainJson e(forme, std::move(destination));
  TraitJson<T>::ecrire(valeur, e);
  e.terminer();
}

}  // namespace pseudonymisation
