/*
 * Sizes the table to a power of two of at least 4096 bits and 16 bits per entry: 1000 entries give
 * 16384 bits.
 */
#include "gazetteer/table_de_bits.hpp"

namespace pseudonymisation {

void TableDeBits::preparer(std::size_t nombre) {
  std::uint64_t taille = std::uint64_t{1} << 12;
  while (taille < 16 * nombre) taille *= 2;
  masque_ = taille - 1;
  bits_.assign(taille / 64, 0);
}

}  // namespace pseudonymisation
