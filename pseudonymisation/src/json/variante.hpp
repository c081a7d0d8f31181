// Tagged unions (std::variant) written as an object with one member named
// after the alternative: {"Personne": {"prenom": ..., "nom": ...}}.
// Each alternative is one of:
//  - a record (EnregistrementJson): its value is the record;
//  - a unit, a type with `static constexpr bool unite = true`: written as its
//    bare name, read from the name or from {"Nom": null};
//  - a wrapper, a type with one member `valeur`: its value is that member.
//
//   template <> struct VariantesJson<Pseudonyme> {
//     static constexpr std::string_view nom = "Pseudonyme";
//     static constexpr std::array<std::string_view, 3> noms = {"Personne", "Organisation", "Jeton"};
//   };
#pragma once

#include <array>
#include <variant>

#include "json/enregistrement.hpp"
#include "json/enumeration.hpp"

namespace pseudonymisation {

template <class V>
struct VariantesJson;

template <class A>
concept EstUnite = requires {
  A::unite;
};

template <class A>
concept EstEnveloppe = !EstUnite<A> && !EstEnregistrement<A> && requires(A a) {
  a.valeur;
};

template <class... A>
requires requires { VariantesJson<std::variant<A...>>::noms; }
struct TraitJson<std::variant<A...>> {
  using V = std::variant<A...>;
  using Description = VariantesJson<V>;

  static Lecture lire(const ValeurJson& v, V& sortie, const Chemin& ou) {
    if (v.est(ValeurJson::Type::Chaine)) {
      const std::size_t i = indice_de(v.texte());
      if (i == npos) return inconnue(ou, v.texte());
      return lire_alternative(i, nullptr, sortie, ou);
    }
    if (v.est(ValeurJson::Type::Objet)) {
      if (v.membres().size() != 1) return erreur_a(ou, "invalid value: map, expected map with a single key");
      const auto& [cle, contenu] = v.membres().front();
      const std::size_t i = indice_de(cle);
      if (i == npos) return inconnue(ou, cle);
      return lire_alternative(i, &contenu, sortie, ou.membre(cle));
    }
    return type_invalide(ou, v, fmt::format("enum {}", Description::nom));
  }

  static void ecrire(const V& valeur, EcrivainJson& e) {
    std::visit(
        [&](const auto& alternative) {
          using Alt = std::decay_t<decltype(alternative)>;
          const std::string_view nom = Description::noms[valeur.index()];
          if constexpr (EstUnite<Alt>) {
            e.chaine(nom);
          } else {
            e.debut_objet();
            e.cle(nom);
            if constexpr (EstEnveloppe<Alt>) {
              TraitJson<std::decay_t<decltype(alternative.valeur)>>::ecrire(alternative.valeur, e);
            } else {
              TraitJson<Alt>::ecrire(alternative, e);
            }
            e.fin_objet();
          }
        },
        valeur);
  }

 private:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  static std::size_t indice_de(std::string_view nom) {
    for (std::size_t i = 0; i < Description::noms.size(); ++i) {
      if (Description::noms[i] == nom) return i;
    }
    return npos;
  }

  static tl::unexpected<ErreurJson> inconnue(const Chemin& ou, std::string_view nom) {
    return erreur_a(ou, variante_inconnue(ou, nom, Description::noms.data(), Description::noms.size()));
  }

  // `contenu` is null for the bare-name form.
  static Lecture lire_alternative(std::size_t indice, const ValeurJson* contenu, V& sortie,
                                  const Chemin& ou) {
    Lecture resultat = erreur_a(ou, "unknown variant");
    std::size_t i = 0;
    (
        [&] {
          if (i++ != indice) return;
          A alternative{};
          if constexpr (EstUnite<A>) {
            if (contenu != nullptr && !contenu->est(ValeurJson::Type::Null)) {
              resultat = type_invalide(ou, *contenu, "unit variant");
              return;
            }
          } else {
            if (contenu == nullptr) {
              resultat = erreur_a(ou, fmt::format("invalid type: unit variant, expected {}",
                                                  EstEnveloppe<A> ? "newtype variant" : "struct variant"));
              return;
            }
            if constexpr (EstEnveloppe<A>) {
              if (auto r = TraitJson<std::decay_t<decltype(alternative.valeur)>>::lire(
                      *contenu, alternative.valeur, ou);
                  !r) {
                resultat = r;
                return;
              }
            } else {
              if (auto r = TraitJson<A>::lire(*contenu, alternative, ou); !r) {
                resultat = r;
                return;
              }
            }
          }
          sortie = std::move(alternative);
          resultat = {};
        }(),
        ...);
    return resultat;
  }
};

}  // namespace pseudonymisation
