// The expressions that make a segment sensitive while a document is read:
// sensitive themes, and the words that open and close an off-the-record passage.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pseudonymisation {

struct ThemeSensible {
  std::string nom;
  std::vector<std::string> expressions;  // comparison forms framed by one space
};

// What an expression tells when a segment holds it.
enum class RoleExpression : std::uint8_t { Theme, Ouverture, Fermeture };

struct ExpressionDuLexique {
  std::vector<std::string> mots;  // the words of its comparison form, in order
  RoleExpression role;
};

struct HachageMot {
  using is_transparent = void;
  std::size_t operator()(std::string_view mot) const noexcept { return std::hash<std::string_view>{}(mot); }
};

struct LexiqueHorsCadre {
  std::vector<ThemeSensible> themes;    // santé, rémunération, tarification, confidentialité
  std::vector<std::string> ouvertures;  // framed comparison forms
  std::vector<std::string> fermetures;  // framed comparison forms
  // Every expression above, filed under its first word: a text is searched
  // for all of them in one pass over the words of its comparison form.
  std::unordered_map<std::string, std::vector<ExpressionDuLexique>, HachageMot, std::equal_to<>>
      par_premier_mot;
  // For each first byte, bit n set when a first word of n bytes (n < 32)
  // starts with it; and, for each first word, a bit drawn from its first,
  // second and last bytes and its length: most words of a text are turned
  // away without a look-up.
  std::array<std::uint32_t, 256> longueurs_par_initiale{};
  std::bitset<8192> empreintes;

  static std::size_t empreinte(char premier, char second, char dernier, std::size_t taille) {
    const auto octet = [](char c) { return std::size_t{static_cast<unsigned char>(c)}; };
    return (((octet(premier) * 31 + octet(second)) * 31 + octet(dernier)) * 31 + taille) % 8192;
  }

  // Whether a word of `taille` bytes, whose first bytes are `premier` and
  // `second` (from two bytes on) and whose last is `dernier`, may be the first
  // word of an expression (no false "no").
  bool peut_ouvrir(char premier, char second, char dernier, std::size_t taille) const {
    if (taille == 0) return false;
    const auto p = static_cast<unsigned char>(premier);
    if (taille < 32 && ((longueurs_par_initiale[p] >> taille) & 1U) == 0) return false;
    return empreintes.test(empreinte(premier, taille < 2 ? '\0' : second, dernier, taille));
  }
};

// Built on first use, once per process (concurrent first callers wait), then only read.
const LexiqueHorsCadre& lexique_hors_cadre();

}  // namespace pseudonymisation
