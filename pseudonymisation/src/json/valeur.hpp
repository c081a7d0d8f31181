// A parsed JSON value that keeps what the strict record reader must see:
// object members in their order with repeated keys, and numbers as the
// parser classified them (unsigned, negative integer, or floating point with
// its lexeme). Also the in-memory form of free-form JSON fields.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

namespace pseudonymisation {

struct ErreurJson {
  std::string message;
  friend bool operator==(const ErreurJson&, const ErreurJson&) = default;
};

class ValeurJson {
 public:
  enum class Type : std::uint8_t { Null, Booleen, Entier, NonSigne, Flottant, Chaine, Tableau, Objet };
  using Membre = std::pair<std::string, ValeurJson>;

  ValeurJson() = default;
  static ValeurJson booleen(bool b);
  static ValeurJson entier(std::int64_t n);
  static ValeurJson non_signe(std::uint64_t n);
  static ValeurJson flottant(double x, std::string lexeme);
  static ValeurJson chaine(std::string s);
  static ValeurJson tableau();
  static ValeurJson objet();

  Type type() const { return type_; }
  bool est(Type t) const { return type_ == t; }
  bool vrai() const { return booleen_; }
  std::int64_t entier() const { return entier_; }
  std::uint64_t non_signe() const { return non_signe_; }
  double flottant() const { return flottant_; }
  // The string's value, or the lexeme of a floating-point number.
  const std::string& texte() const { return texte_; }
  const std::vector<ValeurJson>& elements() const { return elements_; }
  std::vector<ValeurJson>& elements() { return elements_; }
  const std::vector<Membre>& membres() const { return membres_; }
  std::vector<Membre>& membres() { return membres_; }

  friend bool operator==(const ValeurJson&, const ValeurJson&) = default;

 private:
  Type type_ = Type::Null;
  bool booleen_ = false;
  std::int64_t entier_ = 0;
  std::uint64_t non_signe_ = 0;
  double flottant_ = 0;
  std::string texte_;
  std::vector<ValeurJson> elements_;
  std::vector<Membre> membres_;
};

// The last member named `cle` (a parsed object read into a map keeps the last
// of a repeated key); nothing when `v` is not an object or has no such member.
const ValeurJson* chercher_membre(const ValeurJson& v, std::string_view cle);

// Nesting deeper than this is refused, so that no input can exhaust the stack.
inline constexpr std::size_t profondeur_maximale_json = 128;

// Parses one JSON text (white space allowed around it, nothing else after it).
tl::expected<ValeurJson, ErreurJson> analyser_json(std::string_view texte);

}  // namespace pseudonymisation
