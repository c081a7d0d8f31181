#include "inventaire/moisson.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pseudonymisation::inventaire {
namespace {

// "surface ×occurrences", with " tête" when every occurrence was a split opening.
std::vector<std::string> resume(const std::vector<SurfaceCandidate>& surfaces) {
  std::vector<std::string> lignes;
  for (const SurfaceCandidate& s : surfaces) {
    lignes.push_back(s.surface + " ×" + std::to_string(s.occurrences) +
                     (s.tete_de_phrase_douteuse ? " tête" : ""));
  }
  return lignes;
}

std::string repete(std::string_view motif, std::size_t fois) {
  std::string texte;
  for (std::size_t i = 0; i < fois; ++i) texte += motif;
  return texte;
}

TEST(Moisson, SuitesDeMotsCapitalises) {
  struct Cas {
    const char* texte;
    std::vector<std::string> retenues;
    std::vector<std::string> ecartees;
  };
  const Cas cas[] = {
      {"", {}, {}},
      {"le chat dort. il pleut.", {}, {}},
      {"Jean Dupont et Jean Dupont", {"Jean Dupont ×2"}, {}},
      {"on joue Ludwig van Beethoven.", {"Ludwig van Beethoven ×1"}, {}},
      {"il aime Van Gogh.", {"Van Gogh ×1"}, {}},
      // A capitalised particle that opens a sentence starts no run.
      {"Van Gogh peint.", {"Gogh ×1"}, {}},
      {"Le Monde titre. Le monde change.", {"Monde ×1"}, {}},
      {"vu à Paris, Lyon", {"Lyon ×1", "Paris ×1"}, {}},
      {"vu à Paris Lyon", {"Paris Lyon ×1"}, {}},
      {"Rapport. Ensuite le rapport", {"Ensuite ×1"}, {"Rapport ×1"}},
      {"Rapport. Voir au Rapport et le rapport", {"Rapport ×2", "Voir ×1"}, {}},
      {"Madame Dupont vient.", {"Dupont ×1", "Madame Dupont ×1 tête"}, {}},
      // «Madame» capitalised inside a sentence somewhere: no opening is split.
      {"Madame Dupont vient, puis Madame Dupont part.", {"Madame Dupont ×2"}, {}},
      {"il voit M. Dupont.", {"Dupont ×1"}, {}},
      {"le format A4, le CAC40 Martin, la 2A Nord", {"2A Nord ×1", "Martin ×1"}, {}},
      {"signé Dupont--", {"Dupont ×1"}, {}},
      // Two particles in a row end the run.
      {"par Jean de La Fontaine et Charles de Gaulle",
       {"Charles de Gaulle ×1", "Jean ×1", "La Fontaine ×1"},
       {}},
      {"voir Jean de, Dupont", {"Dupont ×1", "Jean ×1"}, {}},
      {"voir Jean-Pierre Durand-Petit", {"Jean-Pierre Durand-Petit ×1"}, {}},
      {"voir Jean - Pierre", {"Jean ×1", "Pierre ×1"}, {}},
      {"voir l’Entreprise Martin", {"Entreprise Martin ×1"}, {}},
      {"voir ÉLODIE MARTIN et Élodie Martin", {"ÉLODIE MARTIN ×1", "Élodie Martin ×1"}, {}},  // byte order
  };
  for (const Cas& c : cas) {
    const Moisson m = moissonner(c.texte);
    EXPECT_EQ(resume(m.retenues), c.retenues) << c.texte;
    EXPECT_EQ(resume(m.ecartees), c.ecartees) << c.texte;
  }
}

TEST(Moisson, DecoupageDesMots) {
  // Positions in characters; the span keeps the trailing hyphens, the word drops them.
  const std::vector<MotLu> attendus = {
      {"Élodie", 0, 8, true, false}, {"l", 9, 10, false, false}, {"Ami", 11, 14, false, false},
      {"x", 17, 18, true, true},     {"2A", 19, 21, true, true},
  };
  EXPECT_EQ(lire_mots("Élodie-- l’Ami. -x\n2A"), attendus);
  // A tab breaks without opening a sentence; a no-break space does neither.
  const std::vector<MotLu> mots = lire_mots("a\tb\u00A0c");
  ASSERT_EQ(mots.size(), 3u);
  EXPECT_TRUE(mots[1].apres_coupure);
  EXPECT_FALSE(mots[1].ouvre_phrase);
  EXPECT_FALSE(mots[2].apres_coupure);
}

TEST(Moisson, Capitalisation) {
  struct Cas {
    const char* mot;
    bool capitalise;
  };
  const Cas cas[] = {
      {"Jean-Pierre", true}, {"XIXe", true}, {"Élodie", true}, {"A4", false},   {"CAC40", false},
      {"2A", true},          {"12B", true},  {"3Com", true},   {"2a", false},   {"123A", false},
      {"2A-B", false},       {"12", false},  {"", false},      {"jean", false}, {"É2", false},
      {"½A", true},  // a numeric character that is not a letter
      {"Ⅻ", false},  // a numeral letter: numeric, so never a capitalised word
  };
  for (const Cas& c : cas) EXPECT_EQ(est_capitalise(c.mot), c.capitalise) << c.mot;
}

TEST(Moisson, Particules) {
  for (const char* mot : {"de", "De", "DU", "le", "la", "des", "LES", "van", "Von"}) {
    EXPECT_TRUE(est_particule(mot)) << mot;
  }
  for (const char* mot : {"d", "l", "et", "aux", "vande", "Dupont", ""})
    EXPECT_FALSE(est_particule(mot)) << mot;
}

TEST(Moisson, EnsemblesDeMots) {
  const std::vector<MotLu> mots = lire_mots("Élan élan. Paul Marc ÉTÉ ªb");
  EXPECT_EQ(mots_minuscules(mots), (std::set<std::string>{"élan", "ªb"}));
  EXPECT_EQ(capitalises_hors_ponctuation(mots), (std::set<std::string>{"marc", "été"}));
}

TEST(Moisson, Extraits) {
  const std::string texte = repete("é", 70) + " Dupont\nfin";
  EXPECT_EQ(extrait(texte, 71, 77), "…" + repete("é", 59) + " Dupont fin…");
  EXPECT_EQ(extrait(texte, 0, 3), "…" + repete("é", 63) + "…");
  EXPECT_EQ(extrait("a\r\nb", 0, 1), "…a\r b…");  // the carriage return stays

  // Five occurrences far apart: the extracts of the first three, in text order.
  std::string long_texte;
  for (int k = 1; k <= 5; ++k) long_texte += "voir Dupont " + std::to_string(k) + " " + repete("x ", 80);
  const Moisson m = moissonner(long_texte);
  ASSERT_EQ(m.retenues.size(), 1u);
  EXPECT_EQ(m.retenues[0].occurrences, 5u);
  ASSERT_EQ(m.retenues[0].extraits.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NE(m.retenues[0].extraits[k - 1].find("Dupont " + std::to_string(k)), std::string::npos) << k;
  }
}

TEST(Moisson, ExtraitQuiDebordeSurLeDocumentSuivant) {
  // The run joins its documents with a line feed: an extract runs on into the next one.
  const Moisson m = moissonner("signé Jean Dupont\nLe lendemain, rien.\n");
  ASSERT_FALSE(m.retenues.empty());
  EXPECT_EQ(m.retenues[0].surface, "Jean Dupont");
  EXPECT_EQ(m.retenues[0].extraits, std::vector<std::string>{"…signé Jean Dupont Le lendemain, rien. …"});
}

}  // namespace
}  // namespace pseudonymisation::inventaire
