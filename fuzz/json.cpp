// Feeds arbitrary bytes to the strict JSON reader and the table reader; any
// table that reads must write back to a text that reads to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/json.hpp"
#include "modele/table_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  if (auto valeur = pseudonymisation::analyser_json(texte)) {
    const std::string compacte = pseudonymisation::ecrire_json(*valeur);
    if (!pseudonymisation::analyser_json(compacte)) std::abort();
  }
  if (auto table = pseudonymisation::table_depuis_json(texte)) {
    const auto relue = pseudonymisation::table_depuis_json(pseudonymisation::table_en_json(*table));
    if (!relue || !(*relue == *table)) std::abort();
  }
  return 0;
}
