#include "ingestion/normalisation_texte.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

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
    return n.hasBoundaryBefore(static_cast<UChar32>(unicode::lire_caractere(texte, o))) != 0;
  };
  for (std::size_t i = visee; i > debut; --i) {
    if (frontiere(i)) return i;
  }
  for (std::size_t i = visee + 1; i < texte.size(); ++i) {
    if (frontiere(i)) return i;
  }
  return texte.size();
}

std::array<bool, 128> blancs_ascii() {
  std::array<bool, 128> t{};
  for (char32_t c = 0; c < 128; ++c) t[c] = unicode::est_espace_blanc(c);
  return t;
}

// Second pass, fed with NFC text slice after slice: line ends, spaces, trailing
// white space and blank lines. Every character is appended as it comes; a line's
// trailing white space is cut off when the line ends, and the separator before a
// line is put in front of its leading white space once the line proves non-blank.
class Lignes {
 public:
  explicit Lignes(std::size_t capacite) { sortie_.reserve(capacite); }

  void ajouter(std::string_view nfc) {
    static const std::array<bool, 128> blanc = blancs_ascii();
    std::size_t i = 0;
    while (i < nfc.size()) {
      const auto b = static_cast<unsigned char>(nfc[i]);
      if (b < 0x80) {
        ++i;
        if (b == '\n') {
          if (!apres_cr_) finir_ligne();
          apres_cr_ = false;
        } else if (b == '\r') {
          finir_ligne();
          apres_cr_ = true;
        } else {
          apres_cr_ = false;
          sortie_ += static_cast<char>(b);
          if (!blanc[b]) non_blanc();
        }
        continue;
      }
      apres_cr_ = false;
      const std::size_t debut = i;
      const char32_t c = unicode::lire_caractere(nfc, i);
      if (c == U'\u00A0' || c == U'\u202F') {
        sortie_ += ' ';
      } else {
        sortie_.append(nfc.data() + debut, i - debut);
        if (!unicode::est_espace_blanc(c)) non_blanc();
      }
    }
  }

  std::string terminer() {
    finir_ligne();
    return std::move(sortie_);
  }

 private:
  void non_blanc() {
    if (!ligne_non_blanche_) {
      ligne_non_blanche_ = true;
      if (ecrit_) sortie_.insert(debut_ligne_, blanc_en_attente_ ? "\n\n" : "\n");
    }
    fin_non_blanc_ = sortie_.size();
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

}  // namespace

std::string normaliser_texte(std::string_view texte) {
  const icu::Normalizer2& n = nfc();
  Lignes lignes(texte.size());
  std::string tranche_nfc;
  const std::size_t tranche_visee = std::min(texte.size(), taille_tranche);
  tranche_nfc.reserve(tranche_visee + tranche_visee / 4 + 16);
  std::size_t debut = 0;
  while (debut < texte.size()) {
    const std::size_t fin = fin_de_tranche(texte, debut, n);
    const icu::StringPiece source(texte.data() + debut, static_cast<std::int32_t>(fin - debut));
    tranche_nfc.clear();
    icu::StringByteSink<std::string> puits(&tranche_nfc);
    UErrorCode statut = U_ZERO_ERROR;
    n.normalizeUTF8(0, source, puits, nullptr, statut);
    if (U_FAILURE(statut)) {
      // Only a broken installation or a memory shortage gets here: keep the characters as they are.
      tranche_nfc.assign(source.data(), static_cast<std::size_t>(source.size()));
    }
    lignes.ajouter(tranche_nfc);
    debut = fin;
  }
  return lignes.terminer();
}

}  // namespace pseudonymisation
