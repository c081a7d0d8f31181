// The spellings whose phonetic key has one given length, with the class counts
// of their keys (see `Histogramme`) laid out class by class: for one candidate
// key, only the classes it holds take part in the count of common characters,
// and sixteen spellings are counted at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/raccourcis/bornes.hpp"

namespace pseudonymisation {

// The classes that a candidate key holds: only they take part in the count.
struct ClassesTenues {
  explicit ClassesTenues(const Histogramme& h) {
    for (std::size_t c = 0; c < h.classes.size(); ++c) {
      if (h.classes[c] != 0) classes[nombre++] = static_cast<std::uint8_t>(c);
    }
  }
  std::array<std::uint8_t, 32> classes{};
  std::size_t nombre = 0;
};

class CelluleDeLongueur {
 public:
  // In increasing order of `numero`; `histogramme` is that of `cle`. A key too
  // long to count is filed with every class at 255, which bounds nothing.
  void ajouter(std::uint32_t numero, std::string_view cle, const Histogramme& histogramme);

  const std::vector<std::uint32_t>& numeros() const { return numeros_; }
  std::size_t taille() const { return numeros_.size(); }
  // The key of the i-th spelling filed.
  std::string_view cle(std::size_t i) const {
    return std::string_view(cles_).substr(debuts_[i], debuts_[i + 1] - debuts_[i]);
  }

  // Calls `f(numero, cle)` for each spelling whose key has at least `au_moins`
  // characters in common with a key of histogram `candidat` (which must be
  // countable, its classes held being `tenues`), in order, until `f` answers
  // true; answers whether it did.
  template <class F>
  bool pour_chaque_assez_commune(const Histogramme& candidat, const ClassesTenues& tenues,
                                 std::uint64_t au_moins, F&& f) const {
    for (std::size_t bloc = 0; bloc < numeros_.size(); bloc += largeur_du_bloc) {
      const std::uint32_t assez =
          blocs_assez_communs(candidat, tenues.classes.data(), tenues.nombre, bloc, au_moins);
      for (std::uint32_t bits = assez; bits != 0; bits &= bits - 1) {
        const std::size_t i = bloc + static_cast<std::size_t>(__builtin_ctz(bits));
        if (f(numeros_[i], cle(i))) return true;
      }
    }
    return false;
  }

  static constexpr std::size_t largeur_du_bloc = 16;

 private:
  // One bit per spelling of the block starting at `bloc`: its count reaches `au_moins`.
  std::uint32_t blocs_assez_communs(const Histogramme& candidat, const std::uint8_t* classes_tenues,
                                    std::size_t tenues, std::size_t bloc, std::uint64_t au_moins) const;

  std::vector<std::uint32_t> numeros_;
  // The keys side by side, the i-th from debuts_[i] to debuts_[i + 1]: the
  // distances that follow the bound read them in order, not from the records.
  std::string cles_;
  std::vector<std::uint32_t> debuts_ = {0};
  // Class c of spelling i at c * capacite_ + i; spellings beyond the count at 0.
  std::vector<std::uint8_t> colonnes_;
  std::size_t capacite_ = 0;  // a multiple of the block
};

}  // namespace pseudonymisation
