// Feeds arbitrary bytes to the readers of the stored records; any list that
// reads must write back, pretty as in the store file, to a text that reads
// again and writes the same bytes. (Texts are compared rather than records:
// a free-form "-0" reads as a signed zero and comes back as an unsigned one.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "modele/documents_json.hpp"
#include "modele/envois_json.hpp"

namespace {

template <class T>
void aller_retour(std::string_view texte) {
  using namespace pseudonymisation;
  auto lu = lire_json<std::vector<T>>(texte);
  if (!lu) return;
  const std::string ecrit = ecrire_json(*lu, Forme::Indentee);
  auto relu = lire_json<std::vector<T>>(ecrit);
  if (!relu || ecrire_json(*relu, Forme::Indentee) != ecrit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  aller_retour<pseudonymisation::DocumentIngere>(texte);
  aller_retour<pseudonymisation::SegmentSource>(texte);
  aller_retour<pseudonymisation::FichierNumerote>(texte);
  aller_retour<pseudonymisation::Pseudonymisation>(texte);
  aller_retour<pseudonymisation::Remplacement>(texte);
  aller_retour<pseudonymisation::EntreeEnvoi>(texte);
  return 0;
}
