#include "unicode/positions.hpp"

#include <algorithm>
#include <cstdint>

#include "unicode/utf8.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pseudonymisation {

namespace {

constexpr std::uint64_t hauts_de_huit_octets = 0x8080808080808080ULL;

// How many characters eight bytes read by huit_octets hold when they are
// ASCII and whole two-byte sequences only (leads C2 to DF, none cut at either
// edge), as passer_caractere counts them; 0 for any other eight bytes. Each
// test is on the high bit of every byte, where no shift or sum carries.
std::size_t caracteres_courts(std::uint64_t huit) {
  const std::uint64_t haut = huit & hauts_de_huit_octets;
  if (haut == 0) return 8;
  const std::uint64_t bit6 = (huit << 1) & hauts_de_huit_octets;
  const std::uint64_t bit5 = (huit << 2) & hauts_de_huit_octets;
  const std::uint64_t tetes = haut & bit6 & ~bit5;   // 110xxxxx
  const std::uint64_t suites = haut & ~bit6;         // 10xxxxxx
  const std::uint64_t longues = haut & bit6 & bit5;  // 111xxxxx: three bytes or more, or stray
  // C0 and C1 begin overlong forms: their bits 4 to 1 are all zero.
  const std::uint64_t non_surlongues =
      ((huit & 0x1E1E1E1E1E1E1E1EULL) + 0x7F7F7F7F7F7F7F7FULL) & hauts_de_huit_octets;
  if (longues != 0 || (tetes & ~non_surlongues) != 0 || (tetes >> 56) != 0 || suites != (tetes << 8)) {
    return 0;
  }
  // The bytes' high bits added up by one product (no POPCNT on every x86-64).
  return 8 - static_cast<std::size_t>(((suites >> 7) * 0x0101010101010101ULL) >> 56);
}

#if defined(__SSE2__)
// The same for sixteen bytes where the machine has SSE2 (every x86-64).
std::size_t caracteres_courts16(const char* octets) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(octets));
  const auto haut = static_cast<std::uint32_t>(_mm_movemask_epi8(v));
  if (haut == 0) return 16;
  // As signed bytes, continuations run from -128 to -65, leads C2 to DF from -62 to -33.
  const auto suites = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
  const auto tetes = static_cast<std::uint32_t>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
  // A lead in the last byte leaves its continuation outside: the shifted bits then differ.
  if ((tetes | suites) != haut || suites != (tetes << 1)) return 0;
  // The continuations counted two bits, four, then eight at a time.
  std::uint32_t n = suites - ((suites >> 1) & 0x5555);
  n = (n & 0x3333) + ((n >> 2) & 0x3333);
  n = (n + (n >> 4)) & 0x0F0F;
  return 16 - ((n + (n >> 8)) & 0x1F);
}
#endif

}  // namespace

std::size_t octet_du_caractere(std::string_view texte, std::size_t caractere) {
  std::size_t octet = 0;
  for (std::size_t i = 0; i < caractere && octet < texte.size(); ++i) passer_caractere(texte, octet);
  return octet;
}

std::size_t caractere_de_l_octet(std::string_view texte, std::size_t octet) {
  std::size_t position = 0;
  std::size_t courant = 0;
  while (courant < texte.size()) {
    std::size_t suivant = courant;
    passer_caractere(texte, suivant);
    if (suivant > octet) break;
    courant = suivant;
    ++position;
  }
  return position;
}

std::string_view sous_texte(std::string_view texte, std::size_t debut, std::size_t fin) {
  const std::size_t a = octet_du_caractere(texte, debut);
  const std::size_t b = fin <= debut ? a : a + octet_du_caractere(texte.substr(a), fin - debut);
  return texte.substr(a, b - a);
}

IndexPositions::IndexPositions(std::string_view texte) : texte_(texte) {
  reperes_.reserve(texte.size() / pas + 1);
  std::size_t octet = 0;
  while (octet < texte.size()) {
    if (nombre_ % pas == 0) {
      reperes_.push_back(octet);
      // A block of ASCII bytes is a block of as many characters.
      if (octet + pas <= texte.size() && longueur_ascii(texte.substr(octet, pas)) == pas) {
        octet += pas;
        nombre_ += pas;
        continue;
      }
    }
    passer_caractere(texte, octet);
    ++nombre_;
  }
  if (nombre_ % pas == 0) reperes_.push_back(octet);
}

bool IndexPositions::bloc_d_un_octet_par_caractere(std::size_t bloc) const {
  const std::size_t debut = reperes_[bloc];
  const std::size_t fin = bloc + 1 < reperes_.size() ? reperes_[bloc + 1] : texte_.size();
  const std::size_t caracteres = bloc + 1 < reperes_.size() ? pas : nombre_ - bloc * pas;
  return fin - debut == caracteres;
}

std::size_t IndexPositions::octet(std::size_t caractere) const {
  if (caractere >= nombre_) return texte_.size();
  const std::size_t bloc = caractere / pas;
  std::size_t o = reperes_[bloc];
  if (bloc_d_un_octet_par_caractere(bloc)) return o + caractere % pas;
  for (std::size_t i = 0; i < caractere % pas; ++i) passer_caractere(texte_, o);
  return o;
}

std::size_t IndexPositions::caractere(std::size_t octet) const {
  if (octet >= texte_.size()) return nombre_;
  const auto it = std::upper_bound(reperes_.begin(), reperes_.end(), octet);
  const auto bloc = static_cast<std::size_t>(std::distance(reperes_.begin(), it)) - 1;
  std::size_t position = bloc * pas;
  std::size_t o = reperes_[bloc];
  if (bloc_d_un_octet_par_caractere(bloc)) return position + (octet - o);
  while (o < texte_.size()) {
    std::size_t suivant = o;
    passer_caractere(texte_, suivant);
    if (suivant > octet) break;
    o = suivant;
    ++position;
  }
  return position;
}

std::string_view IndexPositions::extrait(std::size_t debut, std::size_t fin) const {
  const std::size_t a = octet(debut);
  const std::size_t b = fin <= debut ? a : octet(fin);
  return texte_.substr(a, b - a);
}

std::size_t CurseurPositions::octet(std::size_t caractere) {
  if (caractere < caractere_) {
    if (!index_) index_.emplace(texte_);
    caractere_ = std::min(caractere, index_->nombre_de_caracteres());
    octet_ = index_->octet(caractere_);
  }
  const char* const octets = texte_.data();
  const std::size_t taille = texte_.size();
  while (caractere_ < caractere && octet_ < taille) {
#if defined(__SSE2__)
    // Sixteen bytes at once where they are whole characters of one or two
    // bytes; eight at a time near the end, so that both ways are exercised.
    if (caractere - caractere_ >= 16 && octet_ + 16 <= taille) {
      if (const std::size_t n = caracteres_courts16(octets + octet_); n != 0) {
        octet_ += 16;
        caractere_ += n;
        continue;
      }
    }
#endif
    // Eight bytes at once: all of them when they are whole characters of one
    // or two bytes, else the ASCII ones before the first other one.
    if (caractere - caractere_ >= 8 && octet_ + 8 <= taille) {
      const std::uint64_t huit = huit_octets(texte_, octet_);
      if (const std::size_t n = caracteres_courts(huit); n != 0) {
        octet_ += 8;
        caractere_ += n;
        continue;
      }
      const std::size_t ascii = premier_octet_haut(huit & hauts_de_huit_octets);
      octet_ += ascii;
      caractere_ += ascii;
    }
    const auto b = static_cast<unsigned char>(octets[octet_]);
    if (b < 0x80) {
      ++octet_;
    } else if (b >= 0xC2 && b <= 0xDF && octet_ + 1 < taille &&
               (static_cast<unsigned char>(octets[octet_ + 1]) & 0xC0) == 0x80) {
      // The two-byte sequences of accented Latin letters, without a call.
      octet_ += 2;
    } else {
      passer_caractere(texte_, octet_);
    }
    ++caractere_;
  }
  return octet_;
}

std::string_view CurseurPositions::extrait(std::size_t debut, std::size_t fin) {
  const std::size_t de = octet(debut);
  return texte_.substr(de, fin <= debut ? 0 : octet(fin) - de);
}

}  // namespace pseudonymisation
