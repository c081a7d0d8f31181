#include "ingestion/texte_rtf.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "ingestion/repli_rtf.hpp"
#include "ingestion/windows_1252.hpp"
#include "unicode/ascii.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

constexpr std::string_view destinations_ignorees[] = {
    "info",      "pict",       "object",       "fonttbl",           "rsidtbl",
    "colortbl",  "xmlnstbl",   "listtable",    "generator",         "themedata",
    "datastore", "stylesheet", "latentstyles", "listoverridetable", "colorschememapping"};

// Returns -1 for any character that is not a hexadecimal digit, which octet_hexa tests for.
int valeur_hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The two bytes of a \'hh escape as a number: two hexadecimal digits, or a plus
// sign and one digit, as an ordinary unsigned parse reads them.
std::optional<unsigned char> octet_hexa(char a, char b) {
  const int ha = valeur_hexa(a);
  const int hb = valeur_hexa(b);
  if (ha >= 0 && hb >= 0) return static_cast<unsigned char>(ha * 16 + hb);
  if (a == '+' && hb >= 0) return static_cast<unsigned char>(hb);
  return std::nullopt;
}

struct Groupe {
  std::int64_t repli = 1;  // fallback characters after a \u escape
  bool ignore = false;
};

struct MotDeControle {
  std::string_view mot;
  std::optional<std::int64_t> parametre;
};

// Reads the control word whose first letter is at `i` and moves past it (its
// parameter and the one space that belongs to it included).
MotDeControle lire_mot(std::string_view s, std::size_t& i) {
  // The parameter is parsed from the minus sign onward; a value that overflows int64 leaves it
  // absent, though its digits are still consumed.
  const std::size_t debut = i;
  while (i < s.size() && est_lettre_ascii(s[i])) ++i;
  MotDeControle m{s.substr(debut, i - debut), std::nullopt};
  const std::size_t debut_parametre = i;
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t debut_chiffres = i;
  while (i < s.size() && est_chiffre(s[i])) ++i;
  if (i > debut_chiffres) {
    std::int64_t valeur = 0;
    const auto [fin, faute] = std::from_chars(s.data() + debut_parametre, s.data() + i, valeur);
    if (faute == std::errc() && fin == s.data() + i) m.parametre = valeur;
  }
  if (i < s.size() && s[i] == ' ') ++i;
  return m;
}

// Bytes with no Windows-1252 character become remplacement.
void ajouter_octet(std::string& sortie, unsigned char b) {
  ajouter_utf8(sortie, caractere_windows_1252(b).value_or(remplacement));
}

}  // namespace

Resultat<std::string> texte_rtf(std::string_view octets) {
  if (!octets.starts_with("{\\rtf")) {
    return echec(VarianteErreur::LectureSource,
                 "ce fichier ne commence pas par « {\\rtf » : ce n'est pas un RTF");
  }
  std::string sortie;
  std::vector<Groupe> pile{Groupe{}};
  // A character above U+FFFF comes as two \u escapes, its UTF-16 halves: the high
  // one waits here for the low one that follows its fallback.
  std::optional<char32_t> moitie_haute;
  std::size_t i = 0;
  while (i < octets.size()) {
    // moitie_haute lives for one token only: it is reset here, so the low half must be the very
    // next token after the fallback, or the high half is dropped.
    const std::optional<char32_t> haute_en_attente = moitie_haute;
    moitie_haute.reset();
    const char c = octets[i];
    const bool ignore = pile.back().ignore;
    if (c == '{') {
      // Checked before pushing, so at most groupes_rtf_max groups, root included, are ever open.
      if (pile.size() >= groupes_rtf_max) {
        return echec(VarianteErreur::LectureSource,
                     "plus de 4 096 groupes RTF imbriqués : fichier refusé (piégé ou corrompu)");
      }
      pile.push_back(pile.back());
      ++i;
    } else if (c == '}') {
      if (pile.size() > 1) pile.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else if (c != '\\') {
      if (!ignore) ajouter_octet(sortie, static_cast<unsigned char>(c));
      ++i;
    } else if (i + 1 >= octets.size()) {
      if (!ignore) sortie += '\\';
      ++i;
    } else if (est_lettre_ascii(octets[i + 1])) {
      ++i;
      const MotDeControle m = lire_mot(octets, i);
      if (std::find(std::begin(destinations_ignorees), std::end(destinations_ignorees), m.mot) !=
          std::end(destinations_ignorees)) {
        pile.back().ignore = true;
      } else if (ignore) {
        // inside an ignored destination, control words do nothing
      } else if (m.mot == "par" || m.mot == "line" || m.mot == "sect" || m.mot == "page" || m.mot == "row" ||
                 m.mot == "nestrow") {
        sortie += '\n';
      } else if (m.mot == "tab" || m.mot == "cell" || m.mot == "nestcell") {
        sortie += '\t';
      } else if (m.mot == "uc") {
        if (m.parametre) pile.back().repli = std::clamp<std::int64_t>(*m.parametre, 0, 32);
      } else if (m.mot == "u") {
        if (m.parametre) {
          const std::int64_t n = *m.parametre < 0 ? *m.parametre + 65536 : *m.parametre;
          if (n >= 0xD800 && n <= 0xDBFF) {
            moitie_haute = static_cast<char32_t>(n);
          } else if (n >= 0xDC00 && n <= 0xDFFF) {
            if (haute_en_attente) {
              // For example, halves 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
              // 0x1F600. A low half with no high half waiting adds nothing.
              ajouter_utf8(
                  sortie, 0x10000 + ((*haute_en_attente - 0xD800) << 10) + static_cast<char32_t>(n - 0xDC00));
            }
          } else if (n >= 0 && n <= 0x10FFFF) {
            ajouter_utf8(sortie, static_cast<char32_t>(n));
          }
        }
        i = sauter_repli_rtf(octets, i, static_cast<std::size_t>(pile.back().repli));
      }
    } else {
      const char symbole = octets[i + 1];
      i += 2;
      switch (symbole) {
        case '*': pile.back().ignore = true; break;
        case '\'':
          // With fewer than two bytes left nothing more is read; with two, both are consumed even
          // when they do not form a valid byte.
          if (i + 2 <= octets.size()) {
            const auto b = octet_hexa(octets[i], octets[i + 1]);
            i += 2;
            if (b && !ignore) ajouter_octet(sortie, *b);
          }
          break;
        case '\\':
        case '{':
        case '}':
          if (!ignore) sortie += symbole;
          break;
        case '~':
          if (!ignore) ajouter_utf8(sortie, 0x00A0);
          break;
        case '\n':
        case '\r':
          if (!ignore) sortie += '\n';
          break;
        default: break;
      }
    }
  }
  return sortie;
}

}  // namespace pseudonymisation
