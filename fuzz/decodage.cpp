// Arbitrary bytes through the text tail of a reading: decoding, the canonical
// form (which must be stable) and the segments (in order, disjoint, inside the text).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ingestion/decodage.hpp"
#include "ingestion/normalisation_texte.hpp"
#include "ingestion/segmentation.hpp"
#include "unicode/utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace pseudonymisation;
  const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
  auto texte = decoder_texte(octets);
  if (!texte) return 0;
  if (!est_utf8_valide(*texte)) std::abort();
  const std::string normal = normaliser_texte(*texte);
  if (normaliser_texte(normal) != normal) std::abort();
  const std::size_t longueur = nombre_de_caracteres(normal);
  std::uint64_t fin_precedente = 0;
  std::uint64_t ordre = 0;
  for (const DescripteurSegment& s : segmenter_texte(normal)) {
    if (s.ordre != ordre++ || s.debut >= s.fin || s.debut < fin_precedente || s.fin > longueur) std::abort();
    fin_precedente = s.fin;
  }
  return 0;
}
