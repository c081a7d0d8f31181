/*
 * Resolves what stands between "&" and ";" in an XML reference. caractere_de_reference parses a
 * decimal or "#x" hexadecimal code and keeps it only when it is a Unicode scalar value.
 * entite_predefinie maps the five built-in names. resoudre_reference sends "#" contents to the
 * first and other names to the second, and reports each failure as a FauteReference of its own
 * kind.
 */
#include "ingestion/reference_xml.hpp"

#include <fmt/format.h>

#include "ingestion/faute_utf8.hpp"

namespace pseudonymisation {

std::optional<char32_t> caractere_de_reference(std::string_view contenu) {
  if (contenu.size() < 2 || contenu[0] != '#') return std::nullopt;
  std::string_view chiffres = contenu.substr(1);
  unsigned base = 10;
  // Only a lower-case "x" marks hexadecimal: "#X41" fails on the "X".
  if (chiffres[0] == 'x') {
    base = 16;
    chiffres.remove_prefix(1);
  }
  if (chiffres.empty()) return std::nullopt;
  char32_t valeur = 0;
  for (char c : chiffres) {
    unsigned chiffre;
    if (c >= '0' && c <= '9') {
      chiffre = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      chiffre = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      chiffre = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    // For "#xE9": 14 after the first digit, then 14 × 16 + 9 = 233.
    valeur = valeur * base + chiffre;
    // Checked at each digit, so that a long run of digits cannot overflow.
    if (valeur > 0x10FFFF) return std::nullopt;
  }
  if (valeur >= 0xD800 && valeur <= 0xDFFF) return std::nullopt;
  return valeur;
}

std::optional<char> entite_predefinie(std::string_view nom) {
  if (nom == "lt") return '<';
  if (nom == "gt") return '>';
  if (nom == "amp") return '&';
  if (nom == "apos") return '\'';
  if (nom == "quot") return '"';
  return std::nullopt;
}

tl::expected<char32_t, FauteReference> resoudre_reference(std::string_view contenu) {
  using GenreFaute = FauteReference::Genre;
  if (contenu.starts_with('#')) {
    const auto c = caractere_de_reference(contenu);
    if (!c) {
      // The reference is quoted in the message only when it is valid UTF-8.
      const bool lisible = !faute_utf8(contenu).has_value();
      return tl::unexpected(
          FauteReference{GenreFaute::Malformee, 0,
                         lisible ? fmt::format("référence de caractère invalide « &{}; »", contenu)
                                 : std::string("référence de caractère invalide")});
    }
    if (est_controle_interdit(*c)) return tl::unexpected(FauteReference{GenreFaute::Controle, *c, {}});
    return *c;
  }
  // A name that is not valid UTF-8 gets its own fault before any lookup is tried.
  if (auto faute = faute_utf8(contenu)) {
    return tl::unexpected(FauteReference{GenreFaute::NomNonUtf8, 0, std::move(*faute)});
  }
  if (const auto c = entite_predefinie(contenu)) return static_cast<char32_t>(*c);
  return tl::unexpected(FauteReference{GenreFaute::NonResolue, 0, {}});
}

}  // namespace pseudonymisation
