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
  // starts with it; and each pair of first two bytes of a first word: most
  // words of a text are turned away without a look-up.
  std::array<std::uint32_t, 256> longueurs_par_initiale{};
  std::bitset<65536> paires_initiales;

  // Whether a word of `taille` bytes, whose first bytes are `premier` and
  // (from two bytes on) `second`, may be the first word of an expression (no
  // false "no").
  bool peut_ouvrir(char premier, char second, std::size_t taille) const {
    const auto p = static_cast<unsigned char>(premier);
    if (taille == 0) return false;
    if (taille < 32 && ((longueurs_par_initiale[p] >> taille) & 1U) == 0) return false;
    return taille == 1 || paires_initiales.test((std::size_t{p} << 8) | static_cast<unsigned char>(second));
  }
};

// Built on first use, once per process (concurrent first callers wait), then only read.
const LexiqueHorsCadre& lexique_hors_cadre();

}  // namespace pseudonymisation
