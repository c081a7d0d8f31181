// Any text given to the spelling functions and to the look-up: no crash, word
// spans that cut the text where they say, keys made of ASCII letters and
// digits only, and look-up answers that are well formed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gazetteer/forme.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/recherche.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

void exiger(bool condition) {
  if (!condition) std::abort();
}

const Gazetteer& gazetteer() {
  static const Gazetteer g = construire_gazetteer(
      {EntreeGazetteer{"P1", {"Jean Dupont", "J. Dupont"}, {"J. Dupont"}, Categorie::Personne},
       EntreeGazetteer{"P2", {"Marie-Claire Lefèvre"}, {}, Categorie::Personne},
       EntreeGazetteer{"O1", {"Banque Ravenel du Nord", "l'Atelier"}, {}, Categorie::Organisation},
       EntreeGazetteer{"P3", {"Louis de Montferrand"}, {}, Categorie::Personne}},
      ReglagesAppariement{}, {});
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille > 512) return 0;
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  if (!unicode::est_utf8_valide(texte)) return 0;

  const std::string forme = normaliser_forme(texte);
  exiger(forme.empty() ||
         (forme.front() != ' ' && forme.back() != ' ' && forme.find("  ") == std::string::npos));
  for (const std::string& v : variantes_de_forme(texte)) exiger(!v.empty());

  std::uint64_t fin_precedente = 0;
  for (const MotDuTexte& mot : mots_du_texte(texte)) {
    exiger(mot.debut < mot.fin && mot.debut >= fin_precedente && mot.fin_octet <= texte.size());
    const std::string_view extrait = texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
    exiger(unicode::nombre_de_caracteres(extrait) == mot.fin - mot.debut);
    fin_precedente = mot.fin;
  }

  for (char c : cle_phonetique(forme)) {
    exiger((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  }

  const std::string_view a = texte.substr(0, taille / 2);
  const std::string_view b = texte.substr(taille / 2);
  if (unicode::est_utf8_valide(a) && unicode::est_utf8_valide(b)) {
    const double s = jaro_winkler(a, b);
    exiger(s >= 0.0 && s <= 1.0);
    const std::uint64_t d = distance_levenshtein(a, b);
    exiger(d <= std::max(unicode::nombre_de_caracteres(a), unicode::nombre_de_caracteres(b)));
  }

  if (const auto reponse = chercher_forme(gazetteer(), texte)) {
    exiger(!reponse->code.empty());
    exiger(reponse->regle.has_value() == (reponse->methode == MethodeAppariement::Approchee));
    exiger(reponse->codes_candidats.empty() || reponse->codes_candidats.size() >= 2);
    exiger(!reponse->douteuse || reponse->ambigu);
  }
  return 0;
}
