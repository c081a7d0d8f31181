#include "ingestion/normalisation_texte.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <vector>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/uset.h>

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Large enough that ICU's per-call cost vanishes, small enough to stay in cache
// and far below ICU's 32-bit lengths whatever the text's size.
constexpr std::size_t taille_tranche = std::size_t{1} << 20;

const icu::Normalizer2& nfc() {
  UErrorCode statut = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(statut);
  // ICU's data is compiled in: failing here is a broken installation.
  if (U_FAILURE(statut) || n == nullptr) std::abort();
  return *n;
}

bool est_suite(unsigned char b) { return (b & 0xC0) == 0x80; }

// End of the next slice of [debut, fin): NFC of consecutive slices equals NFC of
// the whole when each slice starts at a normalisation boundary. A line feed is
// one on both sides; a long line is cut before a character with a boundary
// before it, found backwards, else forwards.
std::size_t fin_de_tranche(std::string_view texte, std::size_t debut, const icu::Normalizer2& n) {
  if (texte.size() - debut <= taille_tranche) return texte.size();
  const std::size_t visee = debut + taille_tranche;
  const std::size_t lf = texte.substr(debut, visee - debut).rfind('\n');
  if (lf != std::string_view::npos) return debut + lf + 1;
  const auto frontiere = [&](std::size_t i) {
    if (est_suite(static_cast<unsigned char>(texte[i]))) return false;
    std::size_t o = i;
    return n.hasBoundaryBefore(static_cast<UChar32>(lire_caractere(texte, o))) != 0;
  };
  for (std::size_t i = visee; i > debut; --i) {
    if (frontiere(i)) return i;
  }
  for (std::size_t i = visee + 1; i < texte.size(); ++i) {
    if (frontiere(i)) return i;
  }
  return texte.size();
}

// The White_Space characters beyond ASCII, in order, from ICU's data.
std::vector<char32_t> blancs_non_ascii() {
  std::vector<char32_t> blancs;
  UErrorCode statut = U_ZERO_ERROR;
  const USet* ensemble = u_getBinaryPropertySet(UCHAR_WHITE_SPACE, &statut);
  if (U_FAILURE(statut) || ensemble == nullptr) std::abort();
  const std::int32_t plages = uset_getRangeCount(ensemble);
  for (std::int32_t r = 0; r < plages; ++r) {
    UChar32 debut = 0;
    UChar32 fin = 0;
    uset_getItem(ensemble, r, &debut, &fin, nullptr, 0, &statut);
    for (UChar32 c = std::max<UChar32>(debut, 0x80); c <= fin; ++c)
      blancs.push_back(static_cast<char32_t>(c));
  }
  return blancs;
}

bool est_blanc_non_ascii(char32_t c) {
  static const std::vector<char32_t> blancs = blancs_non_ascii();
  return std::binary_search(blancs.begin(), blancs.end(), c);
}

// Bytes that may start a line end or a white-space character other than the
// space: the ASCII ones, and the lead bytes of the UTF-8 forms of the others.
// Every other byte belongs to a character that passes unchanged and is not white.
std::array<bool, 256> octets_speciaux() {
  std::array<bool, 256> t{};
  for (char32_t c = 0; c < 0x80; ++c) t[c] = est_espace_blanc(c);
  for (char32_t c : blancs_non_ascii()) {
    std::string utf8;
    ajouter_utf8(utf8, c);
    t[static_cast<unsigned char>(utf8[0])] = true;
  }
  t['\n'] = t['\r'] = true;
  t[0xC2] = t[0xE2] = true;  // U+00A0 and U+202F become spaces whatever the data says
  t[' '] = false;            // handled inside the runs, being the most frequent
  return t;
}

// Second pass, fed with NFC text piece after piece: line ends, spaces, trailing
// white space and blank lines. Characters are appended as they come; a line's
// trailing white space is cut off when the line ends, and the separator before a
// line goes in front of its leading white space once the line proves non-blank.
class Lignes {
 public:
  explicit Lignes(std::size_t capacite) { sortie_.reserve(capacite); }

  void ajouter(std::string_view nfc) {
    static const std::array<bool, 256> special = octets_speciaux();
    const char* const p = nfc.data();
    const std::size_t n = nfc.size();
    std::size_t i = 0;
    while (i < n) {
      // A run of characters that pass unchanged, spaces included.
      std::size_t j = i;
      std::size_t apres_non_blanc = std::string_view::npos;
      while (j < n) {
        const auto b = static_cast<unsigned char>(p[j]);
        if (b == ' ') {
          ++j;
        } else if (!special[b]) {
          apres_non_blanc = ++j;
        } else {
          break;
        }
      }
      if (j > i) {
        apres_cr_ = false;
        if (apres_non_blanc != std::string_view::npos) debut_non_blanc();
        sortie_.append(p + i, j - i);
        if (apres_non_blanc != std::string_view::npos)
          fin_non_blanc_ = sortie_.size() - (j - apres_non_blanc);
        i = j;
        if (i == n) break;
      }
      const auto b = static_cast<unsigned char>(p[i]);
      if (b == '\n') {
        if (!apres_cr_) finir_ligne();
        apres_cr_ = false;
        ++i;
        continue;
      }
      if (b == '\r') {
        finir_ligne();
        apres_cr_ = true;
        ++i;
        continue;
      }
      apres_cr_ = false;
      const std::size_t debut = i;
      const char32_t c = lire_caractere(nfc, i);
      if (c == U'\u00A0' || c == U'\u202F') {
        sortie_ += ' ';
      } else if (c < 0x80 || est_blanc_non_ascii(c)) {  // the special ASCII bytes are all white
        sortie_.append(p + debut, i - debut);
      } else {
        debut_non_blanc();
        sortie_.append(p + debut, i - debut);
        fin_non_blanc_ = sortie_.size();
      }
    }
  }

  std::string terminer() {
    finir_ligne();
    return std::move(sortie_);
  }

 private:
  void debut_non_blanc() {
    if (ligne_non_blanche_) return;
    ligne_non_blanche_ = true;
    if (ecrit_) sortie_.insert(debut_ligne_, blanc_en_attente_ ? "\n\n" : "\n");
  }

  void finir_ligne() {
    if (ligne_non_blanche_) {
      sortie_.resize(fin_non_blanc_);
      ecrit_ = true;
      blanc_en_attente_ = false;
    } else {
      sortie_.resize(debut_ligne_);
      if (ecrit_) blanc_en_attente_ = true;
    }
    ligne_non_blanche_ = false;
    debut_ligne_ = sortie_.size();
  }

  std::string sortie_;
  std::size_t debut_ligne_ = 0;
  std::size_t fin_non_blanc_ = 0;
  bool ligne_non_blanche_ = false;
  bool ecrit_ = false;             // a non-blank line is already in the output
  bool blanc_en_attente_ = false;  // a blank line came after it
  bool apres_cr_ = false;
};

// Takes ICU's normalised output straight into the second pass, without an
// intermediate copy. ICU hands over whole characters in practice; a character
// split between two pieces is still put back together before it is looked at.
class PuitsLignes : public icu::ByteSink {
 public:
  explicit PuitsLignes(Lignes& lignes) : lignes_(lignes) {}

  void Append(const char* octets, std::int32_t nombre) override {
    std::string_view piece(octets, static_cast<std::size_t>(nombre));
    if (!entame_.empty()) {
      while (!piece.empty() && entame_.size() < longueur_sequence(entame_[0])) {
        entame_ += piece.front();
        piece.remove_prefix(1);
      }
      if (entame_.size() < longueur_sequence(entame_[0])) return;
      lignes_.ajouter(entame_);
      entame_.clear();
    }
    const std::size_t coupe = debut_incomplet(piece);
    lignes_.ajouter(piece.substr(0, coupe));
    entame_.assign(piece.substr(coupe));
  }

  void terminer() {
    if (!entame_.empty()) lignes_.ajouter(entame_);
    entame_.clear();
  }

 private:
  static std::size_t longueur_sequence(char tete) {
    const auto b = static_cast<unsigned char>(tete);
    return b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  }

  // Where a character cut at the end of `piece` starts (its size when none is).
  static std::size_t debut_incomplet(std::string_view piece) {
    for (std::size_t recul = 1; recul <= 3 && recul <= piece.size(); ++recul) {
      const std::size_t i = piece.size() - recul;
      const char tete = piece[i];
      if (!est_suite(static_cast<unsigned char>(tete))) {
        return longueur_sequence(tete) > recul ? i : piece.size();
      }
    }
    return piece.size();
  }

  Lignes& lignes_;
  std::string entame_;
};

}  // namespace

std::string normaliser_texte(std::string_view texte) {
  const icu::Normalizer2& n = nfc();
  Lignes lignes(texte.size());
  PuitsLignes puits(lignes);
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t fin = fin_de_tranche(texte, debut, n);
    const icu::StringPiece source(texte.data() + debut, static_cast<std::int32_t>(fin - debut));
    UErrorCode statut = U_ZERO_ERROR;
    n.normalizeUTF8(0, source, puits, nullptr, statut);
    // With valid arguments, ICU fails only when memory runs out.
    if (U_FAILURE(statut)) throw std::bad_alloc();
    puits.terminer();
    debut = fin;
  }
  return lignes.terminer();
}

}  // namespace pseudonymisation
