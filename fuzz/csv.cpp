// Any bytes: the CSV reading never fails other than by a refusal; what the
// reader gives back, written again with every field quoted, reads back the same;
// the table's text keeps its segments inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ingestion/lecteur_csv.hpp"
#include "ingestion/tables_csv.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "unicode/utf8.hpp"

namespace {

std::string reecrire(const std::vector<pseudonymisation::EnregistrementCsv>& enregistrements,
                     char delimiteur) {
  std::string sortie;
  for (const auto& enregistrement : enregistrements) {
    for (std::size_t i = 0; i < enregistrement.size(); ++i) {
      if (i > 0) sortie += delimiteur;
      sortie += '"';
      for (const char c : enregistrement[i]) {
        if (c == '"') sortie += '"';
        sortie += c;
      }
      sortie += '"';
    }
    sortie += "\r\n";
  }
  return sortie;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace pseudonymisation;
  const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);

  const char delimiteur = deviner_delimiteur(octets);
  if (const auto lu = lire_csv(octets, delimiteur)) {
    const auto relu = lire_csv(reecrire(*lu, delimiteur), delimiteur);
    if (!relu || *relu != *lu) std::abort();
  }

  if (const auto table = tables_csv(octets)) {
    const TexteTabulaire t = texte_tabulaire({*table});
    const std::uint64_t longueur = nombre_de_caracteres(t.texte);
    std::uint64_t fin_precedente = 0;
    for (const auto& segment : t.segments) {
      if (segment.debut >= segment.fin || segment.fin > longueur || segment.debut < fin_precedente)
        std::abort();
      fin_precedente = segment.fin;
    }
  }
  return 0;
}
