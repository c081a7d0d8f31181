// Enumerations without data, declared once with their JSON spellings:
//
//   template <> struct EnumerationJson<Genre> {
//     static constexpr std::string_view nom = "Genre";
//     static constexpr std::array valeurs = {std::pair{Genre::Feminin, std::string_view("feminin")}, ...};
//   };
//
// Read from the exact spelling, or from an object {"spelling": null}.
#pragma once

#include <string>
#include <string_view>

#include "json/lecture.hpp"

namespace pseudonymisation {

template <class E>
struct EnumerationJson;

template <class E>
concept EstEnumeration = requires {
  EnumerationJson<E>::nom;
  EnumerationJson<E>::valeurs;
};

// "unknown variant `x`, expected one of `a`, `b`" (or "`a` or `b`" for two);
// "unknown variant, expected ..." when `ou` withholds values.
std::string variante_inconnue(const Chemin& ou, std::string_view lu, const std::string_view* noms,
                              std::size_t nombre);

template <class E>
std::string_view orthographe(E valeur) {
  for (const auto& [v, texte] : EnumerationJson<E>::valeurs) {
    if (v == valeur) return texte;
  }
  return {};
}

template <EstEnumeration E>
struct TraitJson<E> {
  static Lecture lire(const ValeurJson& v, E& sortie, const Chemin& ou) {
    const std::string* nom = nullptr;
    if (v.est(ValeurJson::Type::Chaine)) {
      nom = &v.texte();
    } else if (v.est(ValeurJson::Type::Objet) && v.membres().size() == 1) {
      const auto& [cle, contenu] = v.membres().front();
      if (!contenu.est(ValeurJson::Type::Null)) return type_invalide(ou, contenu, "unit variant");
      nom = &cle;
    } else if (v.est(ValeurJson::Type::Objet)) {
      return erreur_a(ou, "invalid value: map, expected map with a single key");
    } else {
      return type_invalide(ou, v, fmt::format("enum {}", EnumerationJson<E>::nom));
    }
    for (const auto& [valeur, texte] : EnumerationJson<E>::valeurs) {
      if (texte == *nom) {
        sortie = valeur;
        return {};
      }
    }
    std::vector<std::string_view> noms;
    for (const auto& paire : EnumerationJson<E>::valeurs) noms.push_back(paire.second);
    return erreur_a(ou, variante_inconnue(ou, *nom, noms.data(), noms.size()));
  }
  static void ecrire(E valeur, EcrivainJson& e) { e.chaine(orthographe(valeur)); }
};

}  // namespace pseudonymisation
