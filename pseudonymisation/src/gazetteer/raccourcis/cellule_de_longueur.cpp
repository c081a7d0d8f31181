/*
 * Files the spellings of one key length and tells, sixteen at a time, which of them can share
 * enough characters with a candidate key. `ajouter` appends the number, the key and its class
 * counts. The counts are stored column by column, so one class of a whole block is a single
 * 16-byte load. `blocs_assez_communs` turns a block into a bit mask, and
 * `pour_chaque_assez_commune` walks that mask.
 */
#include "gazetteer/raccourcis/cellule_de_longueur.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pseudonymisation {

void CelluleDeLongueur::ajouter(std::uint32_t numero, std::string_view cle, const Histogramme& histogramme) {
  const std::size_t i = numeros_.size();
  numeros_.push_back(numero);
  cles_.append(cle);
  debuts_.push_back(static_cast<std::uint32_t>(cles_.size()));
  // This runs when the new spelling would fall past the last slot, including on the first call,
  // where capacity goes from 0 to 16. Capacity stays a multiple of 16, so a block's 16 bytes never
  // cross into the next column.
  if (i == capacite_) {
    // Doubled, so that filing n spellings moves O(n) bytes; each column
    // moves to its new place.
    const std::size_t nouvelle = capacite_ == 0 ? largeur_du_bloc : 2 * capacite_;
    std::vector<std::uint8_t> colonnes(32 * nouvelle, 0);
    for (std::size_t c = 0; c < 32; ++c) {
      for (std::size_t k = 0; k < capacite_; ++k) colonnes[c * nouvelle + k] = colonnes_[c * capacite_ + k];
    }
    colonnes_ = std::move(colonnes);
    capacite_ = nouvelle;
  }
  // A key that cannot be counted gets 255 in every class. The minimum taken with it is then the
  // candidate's own count, so it is never set aside.
  for (std::size_t c = 0; c < 32; ++c)
    colonnes_[c * capacite_ + i] = histogramme.borne ? histogramme.classes[c] : 255;
}

// Sums of minimums saturate at 255: a key that long is never refused by it.
std::uint32_t CelluleDeLongueur::blocs_assez_communs(const Histogramme& candidat,
                                                     const std::uint8_t* classes_tenues, std::size_t tenues,
                                                     std::size_t bloc, std::uint64_t au_moins) const {
  const std::size_t dans_le_bloc = std::min(largeur_du_bloc, numeros_.size() - bloc);
  // Only the bits of spellings really filed are kept. With 20 spellings, the block at 16 holds 4
  // and the mask is 0b1111, which leaves the zero padding out.
  const std::uint32_t presents = (1U << dans_le_bloc) - 1;
  if (au_moins == 0) return presents;
  if (au_moins > 255) {
    // Beyond what a count can hold; only keys too long to count get there.
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < dans_le_bloc; ++k) {
      std::uint64_t n = 0;
      for (std::size_t t = 0; t < tenues; ++t) {
        const std::size_t c = classes_tenues[t];
        n += std::min<std::uint64_t>(candidat.classes[c], colonnes_[c * capacite_ + bloc + k]);
      }
      if (n >= au_moins) bits |= 1U << k;
    }
    return bits;
  }
#if defined(__SSE2__)
  __m128i somme = _mm_setzero_si128();
  for (std::size_t t = 0; t < tenues; ++t) {
    const std::size_t c = classes_tenues[t];
    const __m128i colonne =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(colonnes_.data() + c * capacite_ + bloc));
    // The add saturates, so a sum that reaches 255 stays there. That still reaches any `au_moins`
    // of at most 255, so saturation never refuses a spelling.
    somme =
        _mm_adds_epu8(somme, _mm_min_epu8(colonne, _mm_set1_epi8(static_cast<char>(candidat.classes[c]))));
  }
  // somme >= au_moins, unsigned: max(somme, au_moins) == somme.
  const __m128i seuil = _mm_set1_epi8(static_cast<char>(au_moins));
  const __m128i atteint = _mm_cmpeq_epi8(_mm_max_epu8(somme, seuil), somme);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(atteint)) & presents;
#else
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < dans_le_bloc; ++k) {
    unsigned n = 0;
    for (std::size_t t = 0; t < tenues; ++t) {
      const std::size_t c = classes_tenues[t];
      const unsigned m = std::min<unsigned>(candidat.classes[c], colonnes_[c * capacite_ + bloc + k]);
      n = std::min(255U, n + m);
    }
    if (n >= au_moins) bits |= 1U << k;
  }
  return bits;
#endif
}

}  // namespace pseudonymisation
