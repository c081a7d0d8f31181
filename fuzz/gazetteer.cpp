// Any text given to the spelling functions, to the look-up and to the mention
// scan: no crash, word spans that cut the text where they say, keys made of
// ASCII letters and digits only, look-up answers that are well formed, runs of
// words looked up as the scan does giving what the plain look-up gives, and
// mentions in order, inside the text and apart.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gazetteer/forme.hpp"
#include "gazetteer/formes_du_texte.hpp"
#include "gazetteer/mentions.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/phonetique.hpp"
#include "gazetteer/recherche.hpp"
#include "gazetteer/recherche_groupes.hpp"
#include "gazetteer/similarite.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

// Aborting turns a broken property into a crash the fuzzing engine records along with its input.
void exiger(bool condition) {
  if (!condition) std::abort();
}

// Two empty answers count as equal, an empty and a filled one never do; filled answers must agree
// on every field the look-up sets.
bool memes(const std::optional<Appariement>& a, const std::optional<Appariement>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->code == b->code && a->codes_candidats == b->codes_candidats && a->score == b->score &&
                a->ambigu == b->ambigu && a->douteuse == b->douteuse && a->methode == b->methode &&
                a->regle == b->regle);
}

const Gazetteer& gazetteer() {
  // Built on the first call only and kept for every later input.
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
  // Longer inputs are skipped, which keeps the nested group look-ups and the pairwise distances
  // below cheap on each run.
  if (taille > 512) return 0;
  const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
  // Every function tested below takes its text as UTF-8, so inputs that are not valid UTF-8 are
  // dropped here.
  if (!est_utf8_valide(texte)) return 0;

  const std::string forme = normaliser_forme(texte);
  exiger(forme.empty() ||
         (forme.front() != ' ' && forme.back() != ' ' && forme.find("  ") == std::string::npos));
  for (const std::string& v : variantes_de_forme(texte)) exiger(!v.empty());

  std::uint64_t fin_precedente = 0;
  for (const MotDuTexte& mot : mots_du_texte(texte)) {
    // `debut`/`fin` count characters and `debut_octet`/`fin_octet` count bytes; words must be
    // non-empty, in order and apart.
    exiger(mot.debut < mot.fin && mot.debut >= fin_precedente && mot.fin_octet <= texte.size());
    const std::string_view extrait = texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
    // Both spans must cover the same word; for example "Lefèvre" spans 7 characters but 8 bytes.
    exiger(nombre_de_caracteres(extrait) == mot.fin - mot.debut);
    fin_precedente = mot.fin;
  }

  for (char c : cle_phonetique(forme)) {
    exiger((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
  }

  // Halving by bytes can split a multi-byte character: a lone "é" (2 bytes) gives two invalid
  // halves, so the comparison is skipped.
  const std::string_view a = texte.substr(0, taille / 2);
  const std::string_view b = texte.substr(taille / 2);
  if (est_utf8_valide(a) && est_utf8_valide(b)) {
    const double s = jaro_winkler(a, b);
    exiger(s >= 0.0 && s <= 1.0);
    const std::uint64_t d = distance_levenshtein(a, b);
    exiger(d <= std::max(nombre_de_caracteres(a), nombre_de_caracteres(b)));
  }

  if (const auto reponse = chercher_forme(gazetteer(), texte)) {
    exiger(!reponse->code.empty());
    // A rule is present exactly when the match was approximate; candidate codes are either absent
    // or at least two; a doubtful answer is always ambiguous.
    exiger(reponse->regle.has_value() == (reponse->methode == MethodeAppariement::Approchee));
    exiger(reponse->codes_candidats.empty() || reponse->codes_candidats.size() >= 2);
    exiger(!reponse->douteuse || reponse->ambigu);
  }

  const std::vector<MotDuTexte> mots = mots_du_texte(texte);
  const FormesDuTexte formes(texte, mots);
  RechercheDeGroupes recherche(gazetteer(), texte, mots, formes);
  // For 2 words this checks 3 runs: (0,1), (0,2) and (1,1). Each run's byte span goes from its
  // first word's start to its last word's end.
  for (std::size_t i = 0; i < mots.size(); ++i) {
    for (std::size_t n = 1; n <= 3 && i + n <= mots.size(); ++n) {
      const std::string_view groupe =
          texte.substr(mots[i].debut_octet, mots[i + n - 1].fin_octet - mots[i].debut_octet);
      exiger(memes(recherche.chercher(i, n), chercher_forme(gazetteer(), groupe)));
    }
  }

  const std::uint64_t caracteres = nombre_de_caracteres(texte);
  std::uint64_t fin_de_la_precedente = 0;
  for (const Mention& m : reperer_mentions(gazetteer(), texte)) {
    // Mention offsets count characters, not bytes, and must lie within the text, in order and
    // apart.
    exiger(m.debut < m.fin && m.fin <= caracteres && m.debut >= fin_de_la_precedente);
    fin_de_la_precedente = m.fin;
  }
  return 0;
}
