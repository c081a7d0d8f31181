// Harvest of candidate names: the first step of the inventory. One text (the
// documents of a run joined, each followed by a line feed) in, every distinct
// capitalised surface that may name a person or an organisation out, with its
// count and the extracts of its first occurrences. Knows nothing of files or
// of the assistant, and keeps no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation::inventaire {

// One word of the text. Positions are in characters; `fin` is where the
// character that ended the word stands (the end of the text for the last
// word), so the span keeps the trailing hyphens that `texte` drops.
struct MotLu {
  std::string texte;
  std::size_t debut = 0;
  std::size_t fin = 0;
  bool ouvre_phrase = false;   // after the start of the text, a line feed, «.», «!» or «?»
  bool apres_coupure = false;  // a break (punctuation, quote, dash...) since the previous word

  friend bool operator==(const MotLu&, const MotLu&) = default;
};

struct SurfaceCandidate {
  std::string surface;                // the words of the run joined by single spaces
  std::vector<std::string> extraits;  // of the first three occurrences, in text order
  std::uint64_t occurrences = 0;
  // Every occurrence was the whole of a sentence opening that was split
  // («Madame Dupont» opening a sentence, where «Madame» is never capitalised
  // elsewhere): the name may be the second word alone.
  bool tete_de_phrase_douteuse = false;

  friend bool operator==(const SurfaceCandidate&, const SurfaceCandidate&) = default;
};

// Both lists in ascending order of `surface` (code-point order).
struct Moisson {
  std::vector<SurfaceCandidate> retenues;
  // One-word surfaces capitalised only by the punctuation before them, the
  // word being written in lower case elsewhere in the text.
  std::vector<SurfaceCandidate> ecartees;
};

Moisson moissonner(std::string_view texte);

// The words of the text in order.
std::vector<MotLu> lire_mots(std::string_view texte);

// Starts with a capital and holds no digit (Jean-Pierre, XIXe, Élodie), or
// is one or two digits then letters only, the first a capital (2A, 3Com).
bool est_capitalise(std::string_view mot);

// de, du, le, la, des, les, van, von, in any case.
bool est_particule(std::string_view mot);

// Lower-case forms of the words whose first character is lower case.
std::set<std::string> mots_minuscules(const std::vector<MotLu>& mots);

// Lower-case forms of the capitalised words that do not open a sentence.
std::set<std::string> capitalises_hors_ponctuation(const std::vector<MotLu>& mots);

// Sixty characters on each side of [debut, fin), line feeds shown as spaces,
// between ellipses.
std::string extrait(std::string_view texte, std::size_t debut, std::size_t fin);

}  // namespace pseudonymisation::inventaire
