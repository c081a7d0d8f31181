// Any text: hits lie inside the text, in order, without overlap; fragments
// lie inside the text too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "regex_fr/motifs.hpp"
#include "unicode/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  const std::uint64_t longueur = pseudonymisation::en_points(texte).size();
  const pseudonymisation::MotifsTrouves trouves = pseudonymisation::detecter_motifs(texte);
  std::uint64_t fin_precedente = 0;
  for (const auto& motif : trouves.motifs) {
    if (motif.debut >= motif.fin || motif.fin > longueur || motif.debut < fin_precedente) std::abort();
    fin_precedente = motif.fin;
  }
  for (const auto& [debut, fin] : trouves.fragments) {
    if (debut >= fin || fin > longueur) std::abort();
  }
  return 0;
}
