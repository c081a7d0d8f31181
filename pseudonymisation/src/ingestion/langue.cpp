/*
 * Decides whether a text is clearly in a language other than French. It first counts letters and
 * gives up below a threshold. It then cuts the text into words of letters and apostrophes, folds
 * each to unaccented lower case and looks it up in a lexicon built once from five embedded word
 * lists. Each hit adds one to every language whose list holds the word; the leader is returned
 * only if it is not French, reaches a minimum count and has at least twice the runner-up's count.
 */
#include "ingestion/langue.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "unicode/ascii.hpp"
#include "unicode/lignes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

constexpr std::size_t nombre_langues = 5;
constexpr std::array<std::string_view, nombre_langues> noms_des_langues = {"français", "anglais", "allemand",
                                                                           "espagnol", "italien"};
// Texts with fewer counted letters than this give no answer, so they pass as French.
constexpr std::size_t minimum_lettres = 120;
// The leading language needs at least this many hits before it can be reported.
constexpr std::uint64_t minimum_occurrences = 8;

// Each short word with the set of languages whose list holds it (bit i: noms_des_langues[i]).
using MotsDesLangues = std::unordered_map<std::string_view, std::uint8_t>;

// A word found in several lists gets one bit per list: a word in the French and Italian lists maps
// to bits 0 and 4, that is 17. Five languages fit in the eight bits.
MotsDesLangues construire_mots_des_langues() {
  const std::array<std::string_view, nombre_langues> listes = {
      donnees_ingestion_langue_francais, donnees_ingestion_langue_anglais, donnees_ingestion_langue_allemand,
      donnees_ingestion_langue_espagnol, donnees_ingestion_langue_italien};
  MotsDesLangues lexique;
  for (std::size_t langue = 0; langue < nombre_langues; ++langue) {
    for (const std::string_view mot : mots_de_liste(listes[langue])) {
      lexique[mot] |= static_cast<std::uint8_t>(1u << langue);
    }
  }
  return lexique;
}

// Non-ASCII characters below U+00AA, such as the no-break space, are never counted as letters.
bool est_lettre_comptee(char32_t c) {
  if (c < 0x80) return est_lettre_ascii(c);
  return c >= 0xAA && est_alphabetique(c);
}

// Both the straight and the typographic apostrophe keep a word together; replier_texte drops them
// before the lookup.
bool est_du_mot(char32_t c) { return c == U'\'' || c == U'\u2019' || est_lettre_comptee(c); }

// Letters only (apostrophes go), each lower-cased to the first character of its
// mapping, then folded.
void replier_texte(std::string_view mot, std::string& sortie) {
  // The buffer is reused from word to word, so it must start empty.
  sortie.clear();
  pour_chaque_caractere(mot, [&](char32_t c, std::size_t, std::size_t) {
    if (!est_lettre_comptee(c)) return;
    char32_t minuscule = c;
    if (c < 0x80) {
      minuscule = minuscule_ascii(c);
    } else {
      // A lower-case mapping of several characters keeps only its first.
      const std::u32string m = minuscules(c);
      if (!m.empty()) minuscule = m.front();
    }
    ajouter_utf8(sortie, sans_accent_francais(minuscule));
  });
}

}  // namespace

std::optional<std::string_view> detecter_langue(std::string_view texte) {
  if (texte.empty()) return std::nullopt;
  std::size_t lettres = 0;
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    if (est_lettre_comptee(c)) ++lettres;
  });
  if (lettres < minimum_lettres) return std::nullopt;

  // Function-local static: the lexicon is built at the first call only, with thread-safe
  // initialisation by the language rule.
  static const MotsDesLangues lexique = construire_mots_des_langues();
  std::array<std::uint64_t, nombre_langues> occurrences{};
  std::string replie;
  std::size_t debut_mot = std::string_view::npos;
  // Closes the word running from debut_mot to byte `fin`. debut_mot is reset before any early
  // return so the next word starts clean. Words shorter than two characters once folded are
  // ignored.
  const auto compter = [&](std::size_t fin) {
    if (debut_mot == std::string_view::npos) return;
    replier_texte(texte.substr(debut_mot, fin - debut_mot), replie);
    debut_mot = std::string_view::npos;
    if (nombre_de_caracteres(replie) < 2) return;
    const auto trouve = lexique.find(replie);
    if (trouve == lexique.end()) return;
    for (std::size_t langue = 0; langue < nombre_langues; ++langue) {
      if ((trouve->second >> langue) & 1u) ++occurrences[langue];
    }
  };
  // A non-word character closes the current word at its own first byte; the first word character
  // after it opens a new one.
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t debut, std::size_t) {
    if (!est_du_mot(c)) {
      compter(debut);
    } else if (debut_mot == std::string_view::npos) {
      debut_mot = debut;
    }
  });
  // Closes a word that runs up to the end of the text.
  compter(texte.size());

  // Stable sort by descending count: on a tie the lower index stays first, so a tie between French
  // and another language puts French first and gives no answer.
  std::array<std::size_t, nombre_langues> rang = {0, 1, 2, 3, 4};
  std::stable_sort(rang.begin(), rang.end(),
                   [&](std::size_t a, std::size_t b) { return occurrences[a] > occurrences[b]; });
  const std::uint64_t tete = occurrences[rang[0]];
  const std::uint64_t second = occurrences[rang[1]];
  // Example: French 5, English 30, German 12 gives "anglais", since 30 ≥ 8 and 30 ≥ 2 × 12. With
  // German at 16, 30 < 32 and nothing is returned.
  if (rang[0] == 0 || tete < minimum_occurrences || tete < 2 * second) return std::nullopt;
  return noms_des_langues[rang[0]];
}

}  // namespace pseudonymisation
