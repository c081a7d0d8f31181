// Declaring a record once: its JSON name, and for each field the key, the
// member, whether it must be given, and how it is written. The one generic
// reader and writer below serve every record of the program.
//
//   template <> struct EnregistrementJson<FormeContestee> {
//     static constexpr std::string_view nom = "FormeContestee";
//     static constexpr auto champs = std::tuple{requis("forme", &FormeContestee::forme),
//                                               requis("codes", &FormeContestee::codes)};
//   };
//
// A field left out of the input keeps the value of a default-constructed
// record, so defaults are the default member initialisers of the type.
//
// Stored records leave out what their fields' Ecriture says. A record that
// declares `static constexpr bool toutes_les_cles = true;` (the command answers)
// writes every key whatever its fields say: an absent value as null, an empty
// list as [].
#pragma once

#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "json/lecture.hpp"

namespace pseudonymisation {

enum class Presence : std::uint8_t {
  Requise,      // must be given, as a key or at its position in the array form
  Defaut,       // may be left out: keeps its default (also at the tail of the array form)
  Facultative,  // optional value: may be left out of an object, but its position must be given in an array
};

enum class Ecriture : std::uint8_t {
  Toujours,     // always written
  SaufVide,     // left out when the list, set or text is empty
  SaufAbsent,   // optional value left out when absent
  NullSiAbsent  // optional value written as null when absent
};

template <class C, class T>
struct Champ {
  using Classe = C;
  using Type = T;
  std::string_view cle;
  T C::*membre;
  Presence presence;
  Ecriture ecriture;
};

template <class T>
constexpr Ecriture ecriture_par_defaut() {
  return est_optionnel<T> ? Ecriture::SaufAbsent : Ecriture::Toujours;
}

template <class C, class T>
constexpr Champ<C, T> requis(std::string_view cle, T C::*membre, Ecriture e = ecriture_par_defaut<T>()) {
  return {cle, membre, Presence::Requise, e};
}

template <class C, class T>
constexpr Champ<C, T> defaut(std::string_view cle, T C::*membre, Ecriture e = ecriture_par_defaut<T>()) {
  return {cle, membre, Presence::Defaut, e};
}

template <class C, class T>
constexpr Champ<C, T> facultatif(std::string_view cle, T C::*membre, Ecriture e = ecriture_par_defaut<T>()) {
  return {cle, membre, Presence::Facultative, e};
}

template <class T>
struct EnregistrementJson;

template <class T>
concept EstEnregistrement = requires {
  EnregistrementJson<T>::nom;
  EnregistrementJson<T>::champs;
};

namespace detail {

template <class Description>
constexpr bool ecrit_toutes_les_cles() {
  if constexpr (requires { Description::toutes_les_cles; }) {
    return Description::toutes_les_cles;
  } else {
    return false;
  }
}

template <class Tuple, class F, std::size_t... I>
void pour_chaque_champ(const Tuple& champs, F&& f, std::index_sequence<I...>) {
  (f(std::integral_constant<std::size_t, I>{}, std::get<I>(champs)), ...);
}

template <class Tuple, class F>
void pour_chaque_champ(const Tuple& champs, F&& f) {
  pour_chaque_champ(champs, f, std::make_index_sequence<std::tuple_size_v<Tuple>>{});
}

template <class Tuple, std::size_t... I>
constexpr std::size_t longueur_minimale(const Tuple& champs, std::index_sequence<I...>) {
  std::size_t minimum = 0;
  ((std::get<I>(champs).presence != Presence::Defaut ? minimum = I + 1 : 0), ...);
  return minimum;
}

template <class T>
bool est_vide(const T& valeur) {
  if constexpr (requires { valeur.empty(); }) {
    return valeur.empty();
  } else {
    return false;
  }
}

}  // namespace detail

template <EstEnregistrement T>
struct TraitJson<T> {
  using Description = EnregistrementJson<T>;
  static constexpr std::size_t nombre_de_champs =
      std::tuple_size_v<std::decay_t<decltype(Description::champs)>>;

  static Lecture lire(const ValeurJson& v, T& sortie, const Chemin& ou) {
    if (v.est(ValeurJson::Type::Objet)) return lire_objet(v, sortie, ou);
    if (v.est(ValeurJson::Type::Tableau)) return lire_tableau(v, sortie, ou);
    return type_invalide(ou, v, fmt::format("struct {}", Description::nom));
  }

  static void ecrire(const T& enregistrement, EcrivainJson& e) {
    e.debut_objet();
    detail::pour_chaque_champ(Description::champs, [&](auto, const auto& champ) {
      using Type = typename std::decay_t<decltype(champ)>::Type;
      const Type& valeur = enregistrement.*(champ.membre);
      const Ecriture ecriture =
          detail::ecrit_toutes_les_cles<Description>() ? Ecriture::Toujours : champ.ecriture;
      switch (ecriture) {
        case Ecriture::SaufVide:
          if (detail::est_vide(valeur)) return;
          break;
        case Ecriture::SaufAbsent:
          if constexpr (est_optionnel<Type>) {
            if (!valeur) return;
          }
          break;
        case Ecriture::Toujours:
        case Ecriture::NullSiAbsent: break;
      }
      e.cle(champ.cle);
      TraitJson<Type>::ecrire(valeur, e);
    });
    e.fin_objet();
  }

 private:
  static Lecture lire_objet(const ValeurJson& v, T& sortie, const Chemin& ou) {
    T enregistrement{};
    std::array<bool, nombre_de_champs> vus{};
    for (const auto& membre : v.membres()) {
      // Named references rather than a structured binding: clang 14 cannot capture those.
      const std::string& cle = membre.first;
      const ValeurJson& valeur = membre.second;
      Lecture resultat;
      detail::pour_chaque_champ(Description::champs, [&](auto i, const auto& champ) {
        if (!resultat || champ.cle != cle) return;
        if (vus[i]) {
          resultat = erreur_a(ou, fmt::format("duplicate field `{}`", cle));
          return;
        }
        vus[i] = true;
        using Type = typename std::decay_t<decltype(champ)>::Type;
        resultat = TraitJson<Type>::lire(valeur, enregistrement.*(champ.membre), ou.membre(champ.cle));
      });
      // A key that names no field is skipped with its value.
      if (!resultat) return resultat;
    }
    Lecture manquant;
    detail::pour_chaque_champ(Description::champs, [&](auto i, const auto& champ) {
      if (manquant && !vus[i] && champ.presence == Presence::Requise) {
        manquant = erreur_a(ou, fmt::format("missing field `{}`", champ.cle));
      }
    });
    if (!manquant) return manquant;
    sortie = std::move(enregistrement);
    return {};
  }

  static Lecture lire_tableau(const ValeurJson& v, T& sortie, const Chemin& ou) {
    const std::size_t n = v.elements().size();
    if (n > nombre_de_champs) {
      return erreur_a(ou, fmt::format("invalid length {}, expected fewer elements in array", n));
    }
    constexpr std::size_t minimum =
        detail::longueur_minimale(Description::champs, std::make_index_sequence<nombre_de_champs>{});
    if (n < minimum) {
      return erreur_a(ou, fmt::format("invalid length {}, expected struct {} with {} elements", n,
                                      Description::nom, nombre_de_champs));
    }
    T enregistrement{};
    Lecture resultat;
    detail::pour_chaque_champ(Description::champs, [&](auto i, const auto& champ) {
      if (!resultat || i >= n) return;
      using Type = typename std::decay_t<decltype(champ)>::Type;
      resultat = TraitJson<Type>::lire(v.elements()[i], enregistrement.*(champ.membre), ou.element(i));
    });
    if (!resultat) return resultat;
    sortie = std::move(enregistrement);
    return {};
  }
};

}  // namespace pseudonymisation
