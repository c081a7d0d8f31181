/*
 * Checks what `construire_gazetteer` builds from entity forms. Forms are trimmed and normalised,
 * then filed under several keys: exact text, normalised text, glued words, words without
 * particles, phonetic key, and single person words. Doubtful forms get their own maps. Tests also
 * pin the default matching settings and the two fixed stop-word lists. Entity indices in the maps
 * follow the position of the entry in the input vector.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/gazetteer.hpp"

namespace pseudonymisation {
namespace {

// The parameters come in a different order from the aggregate, which takes code, forms, doubtful
// forms, then category.
EntreeGazetteer entite_aux_formes(std::string code, std::vector<std::string> formes,
                                  Categorie categorie = Categorie::Personne,
                                  std::vector<std::string> douteuses = {}) {
  return EntreeGazetteer{std::move(code), std::move(formes), std::move(douteuses), categorie};
}

// The entities filed under `cle`.
IndicesEntites entites_sous(const IndexParTexte& index, std::string_view cle) {
  // `trouver` returns a range, which is copied into `IndicesEntites` so it can be compared with
  // `EXPECT_EQ`.
  const auto entites = index.trouver(cle);
  return IndicesEntites(entites.begin(), entites.end());
}

// Builds with default settings and no excluded codes.
Gazetteer construire(std::vector<EntreeGazetteer> entrees) {
  return construire_gazetteer(std::move(entrees), ReglagesAppariement{}, {});
}

TEST(MotsVides, ListesFixes) {
  // Checking the sizes and both ends of each list detects any edit to the fixed lists.
  EXPECT_EQ(MOTS_COURANTS().size(), 412u);
  EXPECT_EQ(MOTS_GRAMMATICAUX().size(), 305u);
  EXPECT_EQ(MOTS_COURANTS().front(), "un");
  EXPECT_EQ(MOTS_COURANTS().back(), "villes");
  EXPECT_EQ(MOTS_GRAMMATICAUX().front(), "le");
  EXPECT_EQ(MOTS_GRAMMATICAUX().back(), "dire");
}

TEST(ConstruireGazetteer, VideAvecLesReglagesParDefaut) {
  const Gazetteer g = construire({});
  // These defaults are what every other test here relies on through `construire`.
  EXPECT_TRUE(std::holds_alternative<MoitieDeLaLongueur>(g.reglages.limites_distance));
  EXPECT_EQ(g.reglages.seuil_distance_courte, 0.7);
  EXPECT_EQ(g.reglages.seuil_distance_moyenne, 0.78);
  EXPECT_EQ(g.reglages.distance_max, 4u);
  EXPECT_EQ(g.reglages.seuil_prefixe, 0.8);
  EXPECT_EQ(g.reglages.longueur_min_prefixe, 5u);
  EXPECT_EQ(g.reglages.seuil_couverture, 0.8);
  EXPECT_EQ(g.reglages.mots_fenetre, 2u);
  EXPECT_EQ(g.reglages.longueur_min_non_exacte, 3u);
  EXPECT_EQ(g.reglages.longueur_min_cle, 0u);
  EXPECT_EQ(g.reglages.longueur_min_mot_indexe, 4u);
  EXPECT_TRUE(g.reglages.passe_traits_d_union && g.reglages.passe_mots_seuls &&
              g.reglages.garde_grammaticale);
  EXPECT_FALSE(g.reglages.filtre_mots_courants);
  EXPECT_TRUE(g.reglages.distance_courte && g.reglages.distance_moyenne && g.reglages.prefixe &&
              g.reglages.couverture && g.reglages.sous_forme);
  EXPECT_TRUE(g.entrees.empty() && g.formes_indexees.empty());
  EXPECT_TRUE(g.par_forme.empty() && g.par_forme_normalisee.empty() && g.par_cle_phonetique.empty() &&
              g.par_mot.empty() && g.douteuses_par_forme.empty() && g.douteuses_par_forme_normalisee.empty());
  EXPECT_TRUE(g.mots_index.empty() && g.cles_index.empty() && g.codes_exclus.empty());
  // Even an empty gazetteer reports `mots_max` as 1.
  EXPECT_EQ(g.mots_max, 1u);
  // With no forms of its own to remove, the stop-word set keeps all 412 words.
  EXPECT_EQ(g.mots_courants.size(), 412u);
  EXPECT_EQ(g.mots_grammaticaux.size(), 305u);
}

TEST(ConstruireGazetteer, FormesBlanchesEtRognees) {
  const Gazetteer g =
      construire({entite_aux_formes("P1", {"   ", ""}), entite_aux_formes("P2", {"  Dupont "})});
  // There is one slot per entry, even for P1, whose forms are all blank and leave its slot empty.
  ASSERT_EQ(g.formes_indexees.size(), 2u);
  EXPECT_TRUE(g.formes_indexees[0].empty());
  EXPECT_EQ(g.par_forme.size(), 1u);
  // Index 1 is P2; "  Dupont " is found only in its trimmed form.
  EXPECT_EQ(entites_sous(g.par_forme, "Dupont"), IndicesEntites{1});
  EXPECT_EQ(entites_sous(g.par_forme_normalisee, "dupont"), IndicesEntites{1});
  EXPECT_EQ(entites_sous(g.par_cle_phonetique, "dup3"), IndicesEntites{1});
}

TEST(ConstruireGazetteer, FormesDouteuses) {
  // P1 has "Dupond" as a form once and as doubtful once. P2 has it as a form twice and as doubtful
  // once. P3 marks "DURAND" doubtful while also having "Durand".
  const Gazetteer g =
      construire({entite_aux_formes("P1", {"Dupont", "Dupond"}, Categorie::Personne, {"Dupond"}),
                  entite_aux_formes("P2", {"Dupond", "Dupond"}, Categorie::Personne, {"Dupond"}),
                  entite_aux_formes("P3", {"Durand", "DURAND"}, Categorie::Personne, {"DURAND"})});
  // Only P1, entry 0, ends up doubtful for "Dupond", both as written and once normalised.
  EXPECT_EQ(g.douteuses_par_forme.at("Dupond"), std::set<std::size_t>{0});
  EXPECT_EQ(g.douteuses_par_forme_normalisee.at("dupond"), std::set<std::size_t>{0});
  EXPECT_FALSE(g.douteuses_par_forme.contains("Dupont"));
  EXPECT_FALSE(g.douteuses_par_forme_normalisee.contains("dupont"));
  // P2's form occurs twice as real and once as doubtful: not doubtful.
  EXPECT_EQ(entites_sous(g.par_forme, "Dupond"), (IndicesEntites{0, 1}));
  // «DURAND» is doubtful as a form, but its spelling is also reached by the real «Durand».
  EXPECT_EQ(g.douteuses_par_forme.at("DURAND"), std::set<std::size_t>{2});
  // Both P3 spellings normalise to "durand", and the real "Durand" reaches it, so the normalised
  // key is not doubtful.
  EXPECT_FALSE(g.douteuses_par_forme_normalisee.contains("durand"));
}

TEST(ConstruireGazetteer, NomAParticules) {
  const Gazetteer g = construire({entite_aux_formes("P1", {"Paul de La Rochette"})});
  ASSERT_EQ(g.formes_indexees[0].size(), 1u);
  const FormeIndexee& r = g.formes_indexees[0][0];
  EXPECT_EQ(r.forme, "paul de la rochette");
  // `mots_tries` holds the words in alphabetical order, particles included.
  EXPECT_EQ(r.mots_tries, "de la paul rochette");
  EXPECT_EQ(r.forme_collee, "pauldelarochette");
  EXPECT_EQ(r.forme_sans_particules, "paulrochette");
  // Each prefix glues one more word onto the previous one: paul, then paul+de, and so on up to the
  // whole form.
  EXPECT_EQ(r.prefixes, (std::vector<std::string>{"paul", "paulde", "pauldela", "pauldelarochette"}));
  EXPECT_TRUE(r.cle_suffisante);
  for (const char* cle : {"paul de la rochette", "pauldelarochette", "paulrochette"}) {
    EXPECT_EQ(entites_sous(g.par_forme_normalisee, cle), IndicesEntites{0}) << cle;
  }
  EXPECT_TRUE(g.par_mot.contains("paul"));
  EXPECT_TRUE(g.par_mot.contains("rochette"));
  // The particles "de" and "la" are left out of the single-word index.
  EXPECT_FALSE(g.par_mot.contains("de"));
  EXPECT_FALSE(g.par_mot.contains("la"));
  EXPECT_GE(g.mots_max, 4u);
  // `mots_index` must stay sorted for `binary_search`. It holds the glued form without particles
  // but not the particles themselves.
  EXPECT_TRUE(std::binary_search(g.mots_index.begin(), g.mots_index.end(), "paulrochette"));
  EXPECT_FALSE(std::binary_search(g.mots_index.begin(), g.mots_index.end(), "de"));
  EXPECT_TRUE(std::is_sorted(g.mots_index.begin(), g.mots_index.end()));
  EXPECT_TRUE(std::adjacent_find(g.cles_index.begin(), g.cles_index.end()) == g.cles_index.end());
}

TEST(ConstruireGazetteer, FormesColleesRetenues) {
  const Gazetteer g =
      construire({entite_aux_formes("P1", {"Jean Dupont"}), entite_aux_formes("P2", {"de Rochette"}),
                  entite_aux_formes("P3", {"Jo Li"}), entite_aux_formes("P4", {"Dupont Jean"})});
  // P4's words glue to "dupontjean", so only P1 is filed under "jeandupont".
  EXPECT_EQ(entites_sous(g.par_forme_normalisee, "jeandupont"), IndicesEntites{0});
  EXPECT_EQ(entites_sous(g.par_forme_normalisee, "derochette"), IndicesEntites{1});
  EXPECT_FALSE(g.par_forme_normalisee.contains("rochette"));  // one of its own words
  EXPECT_FALSE(g.par_forme_normalisee.contains("joli"));      // fewer than 6 characters
  // P1 and P4 share one phonetic key although their words come in opposite orders.
  EXPECT_EQ(entites_sous(g.par_cle_phonetique, "dup3|j2"), (IndicesEntites{0, 3}));
  EXPECT_EQ(entites_sous(g.par_mot, "dupont"), (IndicesEntites{0, 3}));
  EXPECT_FALSE(g.par_mot.contains("jo"));  // shorter than 4 characters
}

TEST(ConstruireGazetteer, OrganisationHorsDeLIndexDesMots) {
  const Gazetteer g = construire({entite_aux_formes("O1", {"l'Atelier"}, Categorie::Organisation),
                                  entite_aux_formes("O2", {"Groupe Martin"}, Categorie::Organisation)});
  // The elided article gives two forms: "atelier" without it and "latelier" glued to it.
  ASSERT_EQ(g.formes_indexees[0].size(), 2u);
  EXPECT_EQ(g.formes_indexees[0][0].forme, "atelier");
  EXPECT_EQ(g.formes_indexees[0][1].forme, "latelier");
  // Organisations put no words into `par_mot`.
  EXPECT_TRUE(g.par_mot.empty());
  // A word of the table's own forms is never a stop word.
  EXPECT_FALSE(g.mots_courants.contains("groupe"));
  // Dropping "groupe" takes the list from 412 to 411.
  EXPECT_EQ(g.mots_courants.size(), 411u);
}

TEST(ConstruireGazetteer, MemeOrthographePourDeuxEntites) {
  const Gazetteer g = construire(
      {entite_aux_formes("P1", {"Jean Dupont"}), entite_aux_formes("P2", {"JEAN DUPONT", "Jean-Dupont"})});
  // Different spellings from two entities meet under one key, with both indices kept in order.
  EXPECT_EQ(entites_sous(g.par_forme_normalisee, "jean dupont"), (IndicesEntites{0, 1}));
  EXPECT_EQ(entites_sous(g.par_forme_normalisee, "jeandupont"), (IndicesEntites{0, 1}));
}

TEST(ConstruireGazetteer, SansIndexDesMotsSeuls) {
  ReglagesAppariement reglages;
  reglages.passe_mots_seuls = false;
  // "P9" is stored as excluded even though no entry has that code.
  const Gazetteer g = construire_gazetteer({entite_aux_formes("P1", {"Jean Dupont"})}, reglages, {"P9"});
  EXPECT_TRUE(g.par_mot.empty());
  EXPECT_EQ(g.codes_exclus, (std::set<std::string, std::less<>>{"P9"}));
  // With the single-word pass off, `par_mot` is empty but `mots_index` still holds the words.
  EXPECT_TRUE(std::binary_search(g.mots_index.begin(), g.mots_index.end(), "dupont"));
}

// In these cases the result is true exactly when the trimmed form occurs in the second list at
// least once and at least as often as in the first. For example, 1 against 1 gives true, 0 against
// 0 gives false, and 2 against 1 gives false.
TEST(CompteSuperieur, ComparaisonDesOccurrencesRognees) {
  using L = std::vector<std::string>;
  EXPECT_FALSE(compte_superieur({}, {}, "Durand"));
  EXPECT_FALSE(compte_superieur(L{"Durand"}, L{"Dupont"}, "Durand"));
  EXPECT_TRUE(compte_superieur({}, L{" Durand "}, "Durand"));
  EXPECT_TRUE(compte_superieur(L{"Durand"}, L{"Durand"}, " Durand"));
  EXPECT_FALSE(compte_superieur(L{"Durand", "Durand"}, L{"Durand"}, "Durand"));
  EXPECT_TRUE(compte_superieur(L{"Autre"}, L{"Durand"}, "Durand"));
}

TEST(MotsHorsListe, OrdreDeLaListeFixe) {
  const std::vector<std::string_view> fixe = {"un", "groupe", "zero", "avec"};
  const std::vector<std::string> triee = {"avec", "dupont", "groupe"};
  // Words of the fixed list absent from the sorted list are kept in the fixed list's order, not in
  // sorted order.
  EXPECT_EQ(mots_hors_liste(fixe, triee), (std::vector<std::string>{"un", "zero"}));
  // An empty sorted list keeps every fixed word.
  EXPECT_EQ(mots_hors_liste(fixe, {}), (std::vector<std::string>{"un", "groupe", "zero", "avec"}));
}

}  // namespace
}  // namespace pseudonymisation
