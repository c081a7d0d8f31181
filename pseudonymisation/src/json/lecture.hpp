// The strict reader's building blocks: where a fault lies, the serde-like
// messages ("invalid type: null, expected a string"), and TraitJson<T>, the
// reading and writing of one C++ type. Records, enumerations and tagged
// variants get their TraitJson from their declarations (enregistrement.hpp,
// enumeration.hpp, variante.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "json/ecrivain.hpp"
#include "json/valeur.hpp"

namespace pseudonymisation {

// The place of a value in the document being read: a chain of keys and indices.
// `taire_valeurs`, set at the root and inherited, keeps the values read out of
// the messages ("invalid type: string, expected u64"): what the interface sends
// may be a pass phrase or a real name, and a refusal must name the field only.
struct Chemin {
  const Chemin* parent = nullptr;
  std::string_view cle;
  std::size_t indice = 0;
  bool est_indice = false;
  bool taire_valeurs = false;

  Chemin membre(std::string_view k) const { return Chemin{this, k, 0, false, taire_valeurs}; }
  Chemin element(std::size_t i) const { return Chemin{this, {}, i, true, taire_valeurs}; }
  std::string texte() const;
};

using Lecture = tl::expected<void, ErreurJson>;

// The message, followed by the place of the fault when it is not the root.
tl::unexpected<ErreurJson> erreur_a(const Chemin& ou, std::string message);
// "invalid type: <what was found>, expected <attendu>"
tl::unexpected<ErreurJson> type_invalide(const Chemin& ou, const ValeurJson& v, std::string_view attendu);
// "string \"3\"", "integer `-1`"; only the kind ("string") when `ou` withholds values.
std::string decrire_valeur(const ValeurJson& v, const Chemin& ou);

template <class T, class = void>
struct TraitJson;

template <>
struct TraitJson<std::string> {
  static constexpr std::string_view attendu = "a string";
  static Lecture lire(const ValeurJson& v, std::string& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Chaine)) return type_invalide(ou, v, attendu);
    sortie = v.texte();
    return {};
  }
  static void ecrire(const std::string& s, EcrivainJson& e) { e.chaine(s); }
};

// A path as its text, UTF-8. Bytes that are not UTF-8 would make the file
// unreadable: a writer that may meet them checks its paths first.
template <>
struct TraitJson<std::filesystem::path> {
  static Lecture lire(const ValeurJson& v, std::filesystem::path& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Chaine)) return type_invalide(ou, v, "path string");
    const std::string& texte = v.texte();
    sortie = std::filesystem::path(std::u8string(texte.begin(), texte.end()));
    return {};
  }
  static void ecrire(const std::filesystem::path& chemin, EcrivainJson& e) {
    const std::u8string texte = chemin.u8string();
    e.chaine(std::string_view(reinterpret_cast<const char*>(texte.data()), texte.size()));
  }
};

template <>
struct TraitJson<bool> {
  static Lecture lire(const ValeurJson& v, bool& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Booleen)) return type_invalide(ou, v, "a boolean");
    sortie = v.vrai();
    return {};
  }
  static void ecrire(bool b, EcrivainJson& e) { e.booleen(b); }
};

template <class T>
constexpr std::string_view nom_entier() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  if constexpr (std::is_same_v<T, std::int64_t>) return "i64";
  return "integer";
}

// Integers take JSON integers only: no fraction, exponent, sign (for the
// unsigned ones), string or null, and within the type's range.
template <class T>
struct TraitJson<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Lecture lire(const ValeurJson& v, T& sortie, const Chemin& ou) {
    using Lim = std::numeric_limits<T>;
    if (v.est(ValeurJson::Type::NonSigne)) {
      if (v.non_signe() > static_cast<std::uint64_t>(Lim::max())) return hors_bornes(ou, v);
      sortie = static_cast<T>(v.non_signe());
      return {};
    }
    if (v.est(ValeurJson::Type::Entier)) {
      const std::int64_t n = v.entier();
      if (n < 0 && (!Lim::is_signed || n < static_cast<std::int64_t>(Lim::min()))) return hors_bornes(ou, v);
      if (n >= 0 && static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(Lim::max())) {
        return hors_bornes(ou, v);
      }
      sortie = static_cast<T>(n);
      return {};
    }
    return type_invalide(ou, v, nom_entier<T>());
  }
  static void ecrire(T n, EcrivainJson& e) {
    if constexpr (std::is_signed_v<T>) {
      e.entier(n);
    } else {
      e.non_signe(n);
    }
  }

 private:
  static tl::unexpected<ErreurJson> hors_bornes(const Chemin& ou, const ValeurJson& v) {
    return erreur_a(ou,
                    fmt::format("invalid value: {}, expected {}", decrire_valeur(v, ou), nom_entier<T>()));
  }
};

template <>
struct TraitJson<double> {
  static Lecture lire(const ValeurJson& v, double& sortie, const Chemin& ou) {
    switch (v.type()) {
      case ValeurJson::Type::Flottant: sortie = v.flottant(); return {};
      case ValeurJson::Type::Entier: sortie = static_cast<double>(v.entier()); return {};
      case ValeurJson::Type::NonSigne: sortie = static_cast<double>(v.non_signe()); return {};
      default: return type_invalide(ou, v, "f64");
    }
  }
  static void ecrire(double x, EcrivainJson& e) { e.flottant(x); }
};

// Any JSON value, kept as it was read (free-form fields).
template <>
struct TraitJson<ValeurJson> {
  static Lecture lire(const ValeurJson& v, ValeurJson& sortie, const Chemin&) {
    sortie = v;
    return {};
  }
  static void ecrire(const ValeurJson& v, EcrivainJson& e) { e.valeur(v); }
};

// null reads as absent; it is refused for every type that is not optional.
template <class T>
struct TraitJson<std::optional<T>> {
  static Lecture lire(const ValeurJson& v, std::optional<T>& sortie, const Chemin& ou) {
    if (v.est(ValeurJson::Type::Null)) {
      sortie.reset();
      return {};
    }
    T valeur{};
    if (auto r = TraitJson<T>::lire(v, valeur, ou); !r) return r;
    sortie = std::move(valeur);
    return {};
  }
  static void ecrire(const std::optional<T>& o, EcrivainJson& e) {
    if (o) {
      TraitJson<T>::ecrire(*o, e);
    } else {
      e.null();
    }
  }
};

template <class T>
struct TraitJson<std::vector<T>> {
  static Lecture lire(const ValeurJson& v, std::vector<T>& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Tableau)) return type_invalide(ou, v, "a sequence");
    std::vector<T> liste;
    liste.reserve(v.elements().size());
    for (std::size_t i = 0; i < v.elements().size(); ++i) {
      T element{};
      if (auto r = TraitJson<T>::lire(v.elements()[i], element, ou.element(i)); !r) return r;
      liste.push_back(std::move(element));
    }
    sortie = std::move(liste);
    return {};
  }
  static void ecrire(const std::vector<T>& liste, EcrivainJson& e) {
    e.debut_tableau();
    for (const auto& element : liste) TraitJson<T>::ecrire(element, e);
    e.fin_tableau();
  }
};

// A pair, as an array of exactly two values.
template <class A, class B>
struct TraitJson<std::pair<A, B>> {
  static Lecture lire(const ValeurJson& v, std::pair<A, B>& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Tableau)) return type_invalide(ou, v, "a tuple of size 2");
    if (v.elements().size() != 2) {
      return erreur_a(ou, fmt::format("invalid length {}, expected a tuple of size 2", v.elements().size()));
    }
    std::pair<A, B> paire;
    if (auto r = TraitJson<A>::lire(v.elements()[0], paire.first, ou.element(0)); !r) return r;
    if (auto r = TraitJson<B>::lire(v.elements()[1], paire.second, ou.element(1)); !r) return r;
    sortie = std::move(paire);
    return {};
  }
  static void ecrire(const std::pair<A, B>& paire, EcrivainJson& e) {
    e.debut_tableau();
    TraitJson<A>::ecrire(paire.first, e);
    TraitJson<B>::ecrire(paire.second, e);
    e.fin_tableau();
  }
};

// An ordered set, read from an array in any order; repeated elements collapse.
template <class T>
struct TraitJson<std::set<T>> {
  static Lecture lire(const ValeurJson& v, std::set<T>& sortie, const Chemin& ou) {
    std::vector<T> liste;
    if (auto r = TraitJson<std::vector<T>>::lire(v, liste, ou); !r) return r;
    sortie = std::set<T>(std::make_move_iterator(liste.begin()), std::make_move_iterator(liste.end()));
    return {};
  }
  static void ecrire(const std::set<T>& ensemble, EcrivainJson& e) {
    e.debut_tableau();
    for (const auto& element : ensemble) TraitJson<T>::ecrire(element, e);
    e.fin_tableau();
  }
};

// An object used as a dictionary; a repeated key keeps the last value.
template <class T>
struct TraitJson<std::map<std::string, T>> {
  static Lecture lire(const ValeurJson& v, std::map<std::string, T>& sortie, const Chemin& ou) {
    if (!v.est(ValeurJson::Type::Objet)) return type_invalide(ou, v, "a map");
    std::map<std::string, T> dictionnaire;
    for (const auto& [cle, valeur] : v.membres()) {
      T element{};
      if (auto r = TraitJson<T>::lire(valeur, element, ou.membre(cle)); !r) return r;
      dictionnaire.insert_or_assign(cle, std::move(element));
    }
    sortie = std::move(dictionnaire);
    return {};
  }
  static void ecrire(const std::map<std::string, T>& dictionnaire, EcrivainJson& e) {
    e.debut_objet();
    for (const auto& [cle, valeur] : dictionnaire) {
      e.cle(cle);
      TraitJson<T>::ecrire(valeur, e);
    }
    e.fin_objet();
  }
};

template <class T>
inline constexpr bool est_optionnel = false;
template <class T>
inline constexpr bool est_optionnel<std::optional<T>> = true;

}  // namespace pseudonymisation
