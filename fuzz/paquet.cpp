// Feeds arbitrary bytes to the readers of the records that the package and
// the session link keep: a list of return pairs (compact, as inside
// paires.chiffree) and a session link (indented, as in session_lien.json).
// Whatever reads must write back to a text that reads again and writes the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "depot/lien_session.hpp"
#include "depot/paires.hpp"
#include "json/json.hpp"

namespace {

template <class T>
void aller_retour(std::string_view texte, pseudonymisation::Forme forme) {
  namespace ps = pseudonymisation;
  auto lu = ps::lire_json<T>(texte);
  if (!lu) return;
  const std::string ecrit = ps::ecrire_json(*lu, forme);
  auto relu = ps::lire_json<T>(ecrit);
  if (!relu || *relu != *lu || ps::ecrire_json(*relu, forme) != ecrit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  namespace ps = pseudonymisation;
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  aller_retour<std::vector<ps::depot::PaireRetour>>(texte, ps::Forme::Compacte);
  aller_retour<ps::depot::LienSession>(texte, ps::Forme::Indentee);
  return 0;
}
