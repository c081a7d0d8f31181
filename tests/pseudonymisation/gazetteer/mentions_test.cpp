/*
 * Checks how `reperer_mentions` finds entity mentions in a text and labels each with its span,
 * code, method and rule. It covers the word filter that decides which words are worth an
 * approximate search, and the single-word look-up for persons. Mentions that are neither exact nor
 * normalised are sent in one batch to a judge. The judge's replies can drop them, and replies of
 * the wrong length or with unknown values change nothing. The file also covers hyphenated words,
 * character rather than byte positions, settings that turn passes off, and the removal of mentions
 * overlapping given zones.
 */
#include "gazetteer/mentions.hpp"

#include <gtest/gtest.h>

#include "gazetteer/filtre_mots.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/mots.hpp"
#include "outils/juge_scripte.hpp"

namespace pseudonymisation {
namespace {

using essais::JugeScripte;

// Builds an entry with a single form and no doubtful forms.
EntreeGazetteer entree(std::string code, std::string forme, Categorie categorie = Categorie::Personne) {
  return {std::move(code), {std::move(forme)}, {}, categorie};
}

Gazetteer gazetteer_exemple(ReglagesAppariement reglages = {}) {
  return construire_gazetteer({entree("P1", "Jean Dupont"), entree("P2", "Marie-Claire Lefèvre"),
                               entree("O1", "Banque Ravenel du Nord", Categorie::Organisation)},
                              reglages, {});
}

constexpr std::string_view texte_exemple =
    "Hier, Jean Dupont a vu M. Dupont et Marie-Claire Lefebvre chez Banque Ravenel. Dupont, Jean est parti.";

// Lists the fields `verifier` compares; score, candidate codes and doubtfulness are checked
// separately where needed.
struct Attendue {
  std::uint64_t debut, fin;
  std::string code;
  MethodeAppariement methode;
  bool ambigu;
  std::optional<Approche> regle;
};

// `ASSERT_EQ` on the count stops the check before any out-of-range index is read.
void verifier(const std::vector<Mention>& obtenues, const std::vector<Attendue>& attendues) {
  ASSERT_EQ(obtenues.size(), attendues.size());
  for (std::size_t i = 0; i < attendues.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(obtenues[i].debut, attendues[i].debut);
    EXPECT_EQ(obtenues[i].fin, attendues[i].fin);
    EXPECT_EQ(obtenues[i].code, attendues[i].code);
    EXPECT_EQ(obtenues[i].methode, attendues[i].methode);
    EXPECT_EQ(obtenues[i].ambigu, attendues[i].ambigu);
    EXPECT_EQ(obtenues[i].regle, attendues[i].regle);
  }
}

// Positions count characters: "Hier, " takes 6, so "Jean Dupont" spans 6-17. The lone "Dupont" at
// 26-32 comes from the single-word pass. "Lefebvre" and "Banque Ravenel" are near misses. "Dupont,
// Jean" is matched through its phonetic key.
const std::vector<Attendue> cinq_mentions = {
    {6, 17, "P1", MethodeAppariement::Exacte, false, std::nullopt},
    {26, 32, "P1", MethodeAppariement::Normalisee, true, std::nullopt},
    {36, 57, "P2", MethodeAppariement::Approchee, false, Approche::DistanceCourte},
    {63, 77, "O1", MethodeAppariement::Approchee, false, Approche::DistanceCourte},
    {79, 91, "P1", MethodeAppariement::Phonetique, false, std::nullopt},
};

TEST(FiltreDesMots, MotsRetenusEtRejetes) {
  const Gazetteer g = gazetteer_exemple();
  const std::vector<MotDuTexte> mots = mots_du_texte(texte_exemple);
  // There is one flag per word, telling whether the word is close enough to the index to be
  // searched approximately.
  const std::vector<bool> drapeaux = drapeaux_approches_des_mots(texte_exemple, mots, g);
  ASSERT_EQ(drapeaux.size(), mots.size());
  std::vector<std::string> retenus, rejetes;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    // The word is cut out of the text by its byte offsets.
    const std::string mot(texte_exemple.substr(mots[i].debut_octet, mots[i].fin_octet - mots[i].debut_octet));
    (drapeaux[i] ? retenus : rejetes).push_back(mot);
    // Each flag must agree with `mot_proche_de_l_index` applied to the normalised word.
    EXPECT_EQ(drapeaux[i], mot_proche_de_l_index(g, normaliser_forme(mot))) << mot;
  }
  EXPECT_EQ(retenus, (std::vector<std::string>{"Jean", "Dupont", "Dupont", "Marie-Claire", "Lefebvre",
                                               "Banque", "Ravenel", "Dupont", "Jean"}));
  EXPECT_EQ(rejetes, (std::vector<std::string>{"Hier", "a", "vu", "M", "et", "chez", "est", "parti"}));
}

TEST(FiltreDesMots, ParticulesPrefixesEtCles) {
  const Gazetteer g = gazetteer_exemple();
  // An empty word is never close.
  EXPECT_FALSE(mot_proche_de_l_index(g, ""));
  EXPECT_FALSE(mot_proche_de_l_index(g, "du"));       // particle, though «du» is a word of O1
  EXPECT_TRUE(mot_proche_de_l_index(g, "raven"));     // begins «ravenel» (five characters or more)
  EXPECT_FALSE(mot_proche_de_l_index(g, "rave"));     // too short to count as a beginning
  EXPECT_TRUE(mot_proche_de_l_index(g, "banquier"));  // «banque» begins it
  EXPECT_TRUE(mot_proche_de_l_index(g, "dupond"));    // same key as «dupont»
  EXPECT_FALSE(mot_proche_de_l_index(g, "voiture"));
}

TEST(MotSeul, IndexDesMotsDesPersonnes) {
  const Gazetteer g = gazetteer_exemple();
  // Case does not matter here: "DUPONT" is found through normalisation and marked ambiguous.
  const auto a = chercher_mot_seul(g, "DUPONT");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->code, "P1");
  EXPECT_EQ(a->methode, MethodeAppariement::Normalisee);
  EXPECT_TRUE(a->ambigu);
  EXPECT_FALSE(a->douteuse);
  EXPECT_TRUE(chercher_mot_seul(g, "jean").has_value());
  // "Luc" has fewer than the 4 characters needed for the word index, so it is never filed there.
  EXPECT_FALSE(
      chercher_mot_seul(construire_gazetteer({entree("P5", "Luc Martin")}, {}, {}), "Luc").has_value());
  EXPECT_FALSE(chercher_mot_seul(g, "Ravenel").has_value());  // organisations stay out
  // A hyphenated word is not looked up whole as a single word.
  EXPECT_FALSE(chercher_mot_seul(g, "Dupont-Lefèvre").has_value());

  ReglagesAppariement sans_mots_seuls;
  sans_mots_seuls.passe_mots_seuls = false;
  EXPECT_FALSE(chercher_mot_seul(gazetteer_exemple(sans_mots_seuls), "Dupont").has_value());
}

TEST(ReperMentions, TexteExemple) {
  const Gazetteer g = gazetteer_exemple();
  const std::vector<Mention> mentions = reperer_mentions(g, texte_exemple);
  verifier(mentions, cinq_mentions);
  // The single-word mention carries no candidate codes and is not doubtful.
  EXPECT_TRUE(mentions[1].codes_candidats.empty());
  EXPECT_FALSE(mentions[1].douteuse);
  // An exact mention scores 1.0.
  EXPECT_EQ(mentions[0].score, 1.0);
}

TEST(ReperMentions, LeJugeRecoitLesMentionsIncertaines) {
  const Gazetteer g = gazetteer_exemple();
  JugeScripte juge;
  // One scripted reply with three zeros keeps all three mentions sent.
  juge.lots.push_back({0, 0, 0});
  verifier(reperer_mentions(g, texte_exemple, &juge), cinq_mentions);
  // Exact and normalised mentions are not sent, so the batch holds only the two near misses and
  // the phonetic match, each with its sentence.
  ASSERT_EQ(juge.lots_recus.size(), 1u);
  // The dot of «M.» ends a sentence too.
  const std::string phrase = "Dupont et Marie-Claire Lefebvre chez Banque Ravenel.";
  EXPECT_EQ(juge.lots_recus[0], (std::vector<ElementArbitrage>{{"Marie-Claire Lefebvre", phrase},
                                                               {"Banque Ravenel", phrase},
                                                               {"Dupont, Jean", "Dupont, Jean est parti."}}));
  EXPECT_TRUE(juge.zones.empty());
  EXPECT_EQ(juge.destinations_demandees, 0);
}

TEST(ReperMentions, VerdictsDuJuge) {
  const Gazetteer g = gazetteer_exemple();
  struct Cas {
    std::vector<std::uint8_t> reponse;
    std::vector<std::size_t> gardees;  // indices in the five mentions
  };
  // Reply 1 drops a mention, while 0 and 255 keep it. A reply whose length differs from the
  // batch's is ignored as a whole. Values such as 7 or 2 keep their mentions.
  const std::vector<Cas> cas = {
      {{0, 1, 255}, {0, 1, 2, 4}},  // «Banque Ravenel» is ordinary content
      {{1, 1, 1}, {0, 1}},          // only the surer mentions are left
      {{1, 1}, {0, 1, 2, 3, 4}},    // wrong length: no verdict at all
      {{1, 1, 1, 1}, {0, 1, 2, 3, 4}},
      {{}, {0, 1, 2, 3, 4}},
      {{7, 2, 255}, {0, 1, 2, 3, 4}},  // unusable verdicts keep their mentions
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::PrintToString(c.reponse));
    JugeScripte juge;
    juge.lots.push_back(c.reponse);
    std::vector<Attendue> attendues;
    for (std::size_t i : c.gardees) attendues.push_back(cinq_mentions[i]);
    verifier(reperer_mentions(g, texte_exemple, &juge), attendues);
    // The judge is asked once per run, whatever it answers.
    EXPECT_EQ(juge.lots_recus.size(), 1u);
  }
}

TEST(ReperMentions, PasDeJugeSansMentionIncertaine) {
  const Gazetteer g = gazetteer_exemple();
  JugeScripte juge;
  // Only exact and normalised mentions here, so the judge is never called.
  const std::vector<Mention> mentions = reperer_mentions(g, "Jean Dupont et M. Dupont.", &juge);
  ASSERT_EQ(mentions.size(), 2u);
  EXPECT_EQ(mentions[1].methode, MethodeAppariement::Normalisee);
  EXPECT_TRUE(juge.lots_recus.empty());
  EXPECT_TRUE(reperer_mentions(g, "", &juge).empty());
  // An empty or punctuation-only text yields no mention and no call to the judge.
  EXPECT_TRUE(reperer_mentions(g, " ... !? ", &juge).empty());
  EXPECT_TRUE(juge.lots_recus.empty());
}

TEST(ReperMentions, FormeDouteuseSoumiseAuJuge) {
  // «Ravel» is doubtful for its only entity: exact, but the judge decides.
  const Gazetteer g =
      construire_gazetteer({{"O2", {"Atelier Ravel", "Ravel"}, {"Ravel"}, Categorie::Organisation}}, {}, {});
  JugeScripte juge;
  // Reply 1 drops the doubtful exact mention.
  juge.lots.push_back({1});
  EXPECT_TRUE(reperer_mentions(g, "Le Ravel de Paris.", &juge).empty());
  ASSERT_EQ(juge.lots_recus.size(), 1u);
  EXPECT_EQ(juge.lots_recus[0], (std::vector<ElementArbitrage>{{"Ravel", "Le Ravel de Paris."}}));

  // Without a judge the mention is kept as exact, but flagged doubtful and ambiguous.
  const std::vector<Mention> sans_juge = reperer_mentions(g, "Le Ravel de Paris.");
  ASSERT_EQ(sans_juge.size(), 1u);
  EXPECT_EQ(sans_juge[0].methode, MethodeAppariement::Exacte);
  EXPECT_TRUE(sans_juge[0].douteuse);
  EXPECT_TRUE(sans_juge[0].ambigu);
}

TEST(ReperMentions, MorceauDUnMotATraitDUnion) {
  const Gazetteer g = gazetteer_exemple();
  // "Le cabinet " is 11 characters, so the "Dupont" piece spans 11-17.
  verifier(reperer_mentions(g, "Le cabinet Dupont-Lefèvre a écrit."),
           {{11, 17, "P1", MethodeAppariement::Normalisee, true, std::nullopt}});
  // The piece's position counts the characters before it, not the bytes.
  verifier(reperer_mentions(g, "Écrit à Élise-Dupont."),
           {{14, 20, "P1", MethodeAppariement::Normalisee, true, std::nullopt}});

  ReglagesAppariement sans_traits;
  sans_traits.passe_traits_d_union = false;
  // With the hyphen pass off, the piece inside "Dupont-Lefèvre" is not found.
  EXPECT_TRUE(reperer_mentions(gazetteer_exemple(sans_traits), "Le cabinet Dupont-Lefèvre a écrit.").empty());
}

TEST(ReperMentions, MotSeulExactNonRemplace) {
  // «Dupont» is itself a real form of P3: its exact mention stays as it is.
  const Gazetteer g = construire_gazetteer({entree("P1", "Jean Dupont"), entree("P3", "Dupont")}, {}, {});
  // P3's exact form "Dupont" wins over P1's single-word match.
  verifier(reperer_mentions(g, "Voir Dupont demain."),
           {{5, 11, "P3", MethodeAppariement::Exacte, false, std::nullopt}});
}

TEST(ReperMentions, MotCouvertParUnGroupeNonCherchéSeul) {
  const Gazetteer g = gazetteer_exemple();
  const std::vector<Mention> mentions = reperer_mentions(g, "Marie-Claire Lefèvre arrive.");
  // The whole group spans 0-20, which is 20 characters; "è" makes it 21 bytes.
  verifier(mentions, {{0, 20, "P2", MethodeAppariement::Exacte, false, std::nullopt}});
}

TEST(ReperMentions, SansPasseDesMotsSeuls) {
  ReglagesAppariement reglages;
  reglages.passe_mots_seuls = false;
  const std::vector<Mention> mentions = reperer_mentions(gazetteer_exemple(reglages), texte_exemple);
  ASSERT_EQ(mentions.size(), 5u);
  // The lone «Dupont» keeps its approximate group mention.
  EXPECT_EQ(mentions[1].methode, MethodeAppariement::Approchee);
}

TEST(RetirerMentionsChevauchantes, SeulLeContactEstPermis) {
  // Only the bounds are set; the remaining fields stay default so that whole mentions can be
  // compared.
  auto mention = [](std::uint64_t debut, std::uint64_t fin) {
    Mention m;
    m.debut = debut;
    m.fin = fin;
    return m;
  };
  const std::vector<Mention> depart = {mention(5, 10), mention(19, 25), mention(12, 15), mention(20, 24),
                                       mention(0, 30)};
  std::vector<Mention> mentions = depart;
  // Against zone 10-20: 5-10 and 20-24 only touch it and survive, while 19-25, 12-15 and 0-30
  // overlap it and go. The survivors keep their order.
  retirer_mentions_chevauchantes(mentions, {{10, 20}});
  EXPECT_EQ(mentions, (std::vector<Mention>{mention(5, 10), mention(20, 24)}));

  mentions = depart;
  retirer_mentions_chevauchantes(mentions, {});
  EXPECT_EQ(mentions, depart);

  mentions = depart;
  // The zone 4-6 overlaps 5-10 and 0-30. The zone 100-200 overlaps nothing.
  retirer_mentions_chevauchantes(mentions, {{100, 200}, {4, 6}});
  EXPECT_EQ(mentions, (std::vector<Mention>{mention(19, 25), mention(12, 15), mention(20, 24)}));
}

}  // namespace
}  // namespace pseudonymisation
