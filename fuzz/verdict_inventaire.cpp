// Any answer of the assistant through the inventory judge's reading: the
// objects found are balanced spans of the answer, in order and apart; a whole
// answer that is one JSON object is found whole; and reading an object as a
// verdict never fails in any other way than giving nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "inventaire/juge_inventaire.hpp"
#include "json/valeur.hpp"
#include "unicode/proprietes.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  using namespace pseudonymisation;
  using namespace pseudonymisation::inventaire;
  const std::string_view reponse(reinterpret_cast<const char*>(donnees), taille);
  const auto objets = objets_json(reponse);
  const char* apres_le_precedent = reponse.data();
  for (const std::string_view objet : objets) {
    if (objet.size() < 2 || objet.front() != '{' || objet.back() != '}') std::abort();
    if (objet.data() < apres_le_precedent || objet.data() + objet.size() > reponse.data() + reponse.size()) {
      std::abort();
    }
    apres_le_precedent = objet.data() + objet.size();
    if (const auto verdict = lire_verdict_inventaire(objet)) {
      if (const auto* indecis = std::get_if<AVerifier>(&*verdict); indecis != nullptr &&
                                                                   indecis->raison != raison_ambigu &&
                                                                   indecis->raison != raison_sans_categorie) {
        std::abort();
      }
    }
  }
  const std::string_view rogne = rogner(reponse);
  if (!rogne.empty() && rogne.front() == '{') {
    const auto valeur = analyser_json(rogne);
    if (valeur && valeur->est(ValeurJson::Type::Objet) && (objets.size() != 1 || objets.front() != rogne)) {
      std::abort();
    }
  }
  return 0;
}
