// Arbitrary bytes through the XML event reader, the XML source reader and the
// Office Open XML text: every event lies inside the input, the reader always
// ends, and no reading ever gives more text than it was given (nothing expands).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ingestion/lecteur_xml.hpp"
#include "ingestion/texte_ooxml.hpp"
#include "ingestion/texte_xml.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

bool dedans(std::string_view vue, std::string_view entree) {
  return vue.empty() ||
         (vue.data() >= entree.data() && vue.data() + vue.size() <= entree.data() + entree.size());
}

void lire_les_evenements(std::string_view entree) {
  LecteurXml lecteur(entree);
  // Each call consumes at least one byte, or ends the document.
  for (std::size_t n = 0; n <= entree.size() + 1; ++n) {
    auto e = lecteur.suivant();
    if (!e || e->type == TypeEvenementXml::FinDocument) return;
    if (!dedans(e->contenu, entree) || !dedans(e->nom_local, entree)) std::abort();
    // Skip one element in three, to reach sauter_element's paths as well.
    if (e->type == TypeEvenementXml::Debut && e->contenu.size() % 3 == 0 && !lecteur.sauter_element()) return;
  }
  std::abort();
}

void verifier(const Resultat<std::string>& texte, std::size_t taille) {
  if (!texte) return;
  if (texte->size() > taille || !est_utf8_valide(*texte)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  lire_les_evenements(entree);
  verifier(texte_xml(entree), taille);
  verifier(texte_ooxml(entree, est_espace_wordprocessingml, "docx"), taille);
  verifier(texte_ooxml(entree, est_espace_drawingml, "pptx"), taille);
  return 0;
}
