// Records written as a bare JSON array of their values, in declaration order,
// and read only from such an array of exactly their length: no object form,
// no missing or extra element ("expected a tuple of size 3").
//
//   template <> struct UpletJson<PaireRetour> {
//     static constexpr auto membres =
//         std::tuple{&PaireRetour::substitut, &PaireRetour::forme_reelle, &PaireRetour::code};
//   };
#pragma once

#include <tuple>
#include <utility>

#include "json/lecture.hpp"

namespace pseudonymisation {

template <class T>
struct UpletJson;

template <class T>
concept EstUplet = requires {
  UpletJson<T>::membres;
};

template <EstUplet T>
struct TraitJson<T> {
  using Membres = std::decay_t<decltype(UpletJson<T>::membres)>;
  static constexpr std::size_t taille = std::tuple_size_v<Membres>;

  static Lecture lire(const ValeurJson& v, T& sortie, const Chemin& ou) {
    const std::string attendu = fmt::format("a tuple of size {}", taille);
    if (!v.est(ValeurJson::Type::Tableau)) return type_invalide(ou, v, attendu);
    if (v.elements().size() != taille) {
      return erreur_a(ou, fmt::format("invalid length {}, expected {}", v.elements().size(), attendu));
    }
    T uplet{};
    Lecture resultat;
    pour_chaque(uplet, [&](std::size_t i, auto& membre) {
      if (!resultat) return;
      using Type = std::decay_t<decltype(membre)>;
      resultat = TraitJson<Type>::lire(v.elements()[i], membre, ou.element(i));
    });
    if (!resultat) return resultat;
    sortie = std::move(uplet);
    return {};
  }

  static void ecrire(const T& uplet, EcrivainJson& e) {
    e.debut_tableau();
    pour_chaque(uplet, [&](std::size_t, const auto& membre) {
      TraitJson<std::decay_t<decltype(membre)>>::ecrire(membre, e);
    });
    e.fin_tableau();
  }

 private:
  template <class U, class F>
  static void pour_chaque(U& uplet, F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (f(I, uplet.*(std::get<I>(UpletJson<T>::membres))), ...);
    }
    (std::make_index_sequence<taille>{});
  }
};

}  // namespace pseudonymisation
