/*
 * Tests the family helpers. They derive a family key from an entry's real forms, check that a set
 * of indices forms one family, and find the fake family name that members share. They also cover
 * moving the members of a family onto one fake family name in place. Entries are built with
 * personne, often with a fake PseudoPersonne, and the fake family name is read back through
 * nom_de. For harmoniser_noms_de_famille, the expectations show a majority choice, the refusal of
 * candidates that clash with held or real forms, and tables left untouched in code mode, with
 * entered substitutes, or with equal fake first names.
 */
#include "correspondance/familles.hpp"

#include <gtest/gtest.h>

#include "correspondance/nom_de_famille.hpp"
#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

using outils_test::personne;

// Builds a fake person name.
PseudoPersonne faux(std::string prenom, std::string nom) { return {std::move(prenom), std::move(nom)}; }

// Needs a PseudoPersonne at index i. std::get throws for any other alternative, and an empty
// optional must not be dereferenced.
std::string nom_de(const TableCorrespondance& table, std::size_t i) {
  return std::get<PseudoPersonne>(*table.entrees[i].pseudonyme).nom;
}

TEST(Familles, CleDeFamille) {
  // Particles are dropped and the key is the normalised family word, with accents folded and in
  // lower case.
  EXPECT_EQ(cle_de_famille(personne("P1", {"Louis de La Morinière"})), "moriniere");
  EXPECT_EQ(cle_de_famille(personne("P1", {"Marie Verchère"})), "verchere");
  // «Hugo Ré» gets no key at all.
  EXPECT_EQ(cle_de_famille(personne("P1", {"Hugo Ré"})), std::nullopt);
  // A form that is the family name alone agrees with the full form.
  EXPECT_EQ(cle_de_famille(personne("P1", {"Dupont", "Jean Dupont"})), "dupont");
  // When forms disagree, the longer family word «duponte» is taken. At equal length, as with morel
  // and rouet next, the first form's word wins.
  EXPECT_EQ(cle_de_famille(personne("P1", {"J. Dupont", "J. Duponte"})), "duponte");
  EXPECT_EQ(cle_de_famille(personne("P1", {"J. Morel", "M. Rouet"})), "morel");
  EXPECT_EQ(cle_de_famille(personne("P1", {})), std::nullopt);
  // An organisation gets no family key even when its form holds a family word.
  EntreeCorrespondance orga = personne("O1", {"Maison Dupont"});
  orga.categorie = Categorie::Organisation;
  EXPECT_EQ(cle_de_famille(orga), std::nullopt);
}

TEST(Familles, MemeFamille) {
  const std::vector<EntreeCorrespondance> entrees = {personne("P1", {"Jean Dupont"}),
                                                     personne("P2", {"Dupont"}),
                                                     personne("P3", {"Anne Morel"}), personne("P4", {"Ré"})};
  EXPECT_TRUE(meme_famille(entrees, {0, 1}));
  EXPECT_FALSE(meme_famille(entrees, {0}));
  EXPECT_FALSE(meme_famille(entrees, {0, 2}));
  // An out-of-range index 7 gives false.
  EXPECT_FALSE(meme_famille(entrees, {0, 7}));
  // Repeating the index of an entry that has no key does not make a family.
  EXPECT_FALSE(meme_famille(entrees, {3, 3}));
  EXPECT_FALSE(meme_famille(entrees, {}));
}

TEST(Familles, NomDeFamilleCommun) {
  TableCorrespondance table;
  table.entrees = {personne("P1", {"Jean Dupont"}, faux("Côme", "Aubriot")),
                   personne("P2", {"Marie Dupont"}, faux("Iris", "AUBRIOT")),
                   personne("P3", {"Dupont"}, faux("Ivan", "Sarzeau")),
                   personne("P4", {"Morel"}, faux("Ivan", "Sarzeau"))};
  // Fake family names are compared after normalisation, so AUBRIOT matches Aubriot. The result is
  // spelled as P1's.
  EXPECT_EQ(nom_de_famille_commun(table, {"P1", "P2"}, "dupont"), "Aubriot");
  // The third argument must be the family key itself; a full normalised name gives nothing.
  EXPECT_EQ(nom_de_famille_commun(table, {"P1", "P2"}, "jean dupont"), std::nullopt);
  EXPECT_EQ(nom_de_famille_commun(table, {"P1", "P2"}, "morel"), std::nullopt);
  EXPECT_EQ(nom_de_famille_commun(table, {}, "dupont"), std::nullopt);
  // A code absent from the table gives nothing, as does an empty table next.
  EXPECT_EQ(nom_de_famille_commun(table, {"P9"}, "dupont"), std::nullopt);
  EXPECT_EQ(nom_de_famille_commun({}, {"P1"}, "dupont"), std::nullopt);

  // Names that differ: the fallback, and neither is known by the family name alone.
  TableCorrespondance differents = table;
  std::get<PseudoPersonne>(*differents.entrees[1].pseudonyme).nom = "Ravenel";
  EXPECT_EQ(nom_de_famille_commun(differents, {"P1", "P2"}, "dupont"), std::nullopt);
  // With an entry known as «Dupont» alone, the fallback gives its fake name.
  EXPECT_EQ(nom_de_famille_commun(differents, {"P1", "P2", "P3"}, "dupont"), "Sarzeau");
  EXPECT_EQ(nom_de_famille_commun(table, {"P3"}, "dupont"), "Sarzeau");
  // Not one family: the fallback decides.
  EXPECT_EQ(nom_de_famille_commun(table, {"P3", "P4"}, "dupont"), "Sarzeau");

  // P3 and P4 are each known by a single word and share the fake name Sarzeau.
  EXPECT_EQ(nom_commun_des_noms_seuls(table.entrees, {"P3", "P4"}), "Sarzeau");
  // Entries whose forms carry a first name do not count as known by a name alone.
  EXPECT_EQ(nom_commun_des_noms_seuls(table.entrees, {"P1", "P2"}), std::nullopt);
  // One unknown code is enough to give nothing.
  EXPECT_EQ(nom_commun_des_noms_seuls(table.entrees, {"P3", "P9"}), std::nullopt);
  TableCorrespondance sans = table;
  sans.entrees[3].pseudonyme.reset();
  // A member without any pseudonym gives nothing.
  EXPECT_EQ(nom_commun_des_noms_seuls(sans.entrees, {"P3", "P4"}), std::nullopt);
  sans.entrees[3].pseudonyme = PseudoJeton{"[PERSONNE_2]"};
  // A member holding a token is passed over, and the order of the codes does not matter here.
  EXPECT_EQ(nom_commun_des_noms_seuls(sans.entrees, {"P4", "P3"}), "Sarzeau");
  std::get<PseudoPersonne>(*sans.entrees[2].pseudonyme).nom = "Aumont";
  sans.entrees[3].pseudonyme = faux("Ivan", "Sarzeau");
  // Two different fake names give nothing.
  EXPECT_EQ(nom_commun_des_noms_seuls(sans.entrees, {"P3", "P4"}), std::nullopt);
}

// Builds «<first name> Verchère» persons P1, P2 and so on with the given fake names. The
// first-name array has four slots, so at most four names may be passed.
TableCorrespondance famille(std::vector<PseudoPersonne> faux_noms) {
  TableCorrespondance table;
  const char* prenoms[] = {"Jean", "Marie", "Paul", "Luc"};
  for (std::size_t i = 0; i < faux_noms.size(); ++i) {
    table.entrees.push_back(
        personne("P" + std::to_string(i + 1), {std::string(prenoms[i]) + " Verchère"}, faux_noms[i]));
  }
  return table;
}

TEST(Familles, HarmoniserLeDecompte) {
  TableCorrespondance trois =
      famille({faux("Côme", "Aubriot"), faux("Iris", "Sarzeau"), faux("Ivan", "aubriot")});
  // Two of the three fake names normalise to aubriot, so the majority name is given to every
  // member, spelled Aubriot.
  harmoniser_noms_de_famille(trois);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(nom_de(trois, i), "Aubriot");

  TableCorrespondance deux = famille({faux("Côme", "Sarzeau"), faux("Iris", "Aubriot")});
  deux.validee_le = "hier";
  // With a one-to-one split the expectation is Aubriot for both, and the validation date is kept.
  harmoniser_noms_de_famille(deux);
  EXPECT_EQ(nom_de(deux, 0), "Aubriot");
  EXPECT_EQ(nom_de(deux, 1), "Aubriot");
  EXPECT_EQ(deux.validee_le, "hier");

  // «Côme Aubriot» is taken elsewhere: Sarzeau is tried next.
  TableCorrespondance prise = famille({faux("Côme", "Sarzeau"), faux("Iris", "Aubriot")});
  prise.entrees.push_back(personne("P9", {"Anne Morel"}, faux("Côme", "Aubriot")));
  // Moving onto Aubriot would make P1 «Côme Aubriot», which P9 already holds.
  harmoniser_noms_de_famille(prise);
  EXPECT_EQ(nom_de(prise, 0), "Sarzeau");
  EXPECT_EQ(nom_de(prise, 1), "Sarzeau");

  // A real form may not be made either.
  TableCorrespondance reelle = famille({faux("Côme", "Sarzeau"), faux("Iris", "Aubriot")});
  reelle.formes_contestees = {{"Côme Aubriot", {"P1"}}};
  harmoniser_noms_de_famille(reelle);
  // The contested form blocks «Côme Aubriot» just as a pseudonym held elsewhere does, so Sarzeau
  // is used.
  EXPECT_EQ(nom_de(reelle, 0), "Sarzeau");

  TableCorrespondance codes = famille({faux("Côme", "Sarzeau"), faux("Iris", "Aubriot")});
  codes.mode = ModeTable::Codes;
  const TableCorrespondance avant = codes;
  // In code mode the table is not touched at all.
  harmoniser_noms_de_famille(codes);
  EXPECT_EQ(codes, avant);
}

TEST(Familles, HarmoniserMembresSaisisEtPrenomsEgaux) {
  TableCorrespondance saisie = famille(
      {faux("Côme", "Sarzeau"), faux("Iris", "Sarzeau"), faux("Ivan", "Aubriot"), faux("Eloi", "Aubriot")});
  // P1 and P2 have entered substitutes. Every name stays as drawn: the entered members keep
  // Sarzeau and the others keep Aubriot.
  saisie.substituts_saisis = {"P1", "P2"};
  harmoniser_noms_de_famille(saisie);
  EXPECT_EQ(nom_de(saisie, 0), "Sarzeau");
  EXPECT_EQ(nom_de(saisie, 1), "Sarzeau");
  EXPECT_EQ(nom_de(saisie, 2), "Aubriot");
  EXPECT_EQ(nom_de(saisie, 3), "Aubriot");

  // Both members have the fake first name Côme, so a shared family name would give two identical
  // pseudonyms. The table stays as it was.
  TableCorrespondance jumeaux = famille({faux("Côme", "Sarzeau"), faux("Côme", "Aubriot")});
  const TableCorrespondance avant = jumeaux;
  harmoniser_noms_de_famille(jumeaux);
  EXPECT_EQ(jumeaux, avant);
}

TEST(Entrees, MotsDuNom) {
  const std::vector<std::string> autres = {"Jean de la Fontaine"};
  EXPECT_EQ(mots_du_nom(autres, 1, "de la fontaine"),
            (std::pair<std::size_t, std::string>{2, "jean de la fontaine"}));
  const std::vector<std::string> egales = {"H.  Morinière"};
  // The returned text shows normalisation dropping the period, the doubled space and the accent:
  // «H.  Morinière» becomes «h moriniere».
  EXPECT_EQ(mots_du_nom(egales, 2, "louis de la moriniere"),
            (std::pair<std::size_t, std::string>{2, "h moriniere"}));
  // No forms and a count of zero give zero and an empty text.
  EXPECT_EQ(mots_du_nom({}, 0, ""), (std::pair<std::size_t, std::string>{0, ""}));
}

TEST(Entrees, PseudonymesDesEntrees) {
  std::vector<EntreeCorrespondance> entrees(4);
  entrees[0].pseudonyme = PseudoPersonne{"Adèle", "Ravenel"};
  entrees[1].pseudonyme = PseudoPersonne{"Côme", "Aubriot"};
  entrees[2].pseudonyme = PseudoOrganisation{"Lumeris", "Conseil"};
  std::unordered_set<std::string> formes;
  // Only entries 1 and 2 appear in the expected set. Entry 3 has no pseudonym, and the
  // organisation's text is its two parts joined by a space.
  formes_normalisees_des_entrees(entrees, {0, 1, 3}, {1}, formes);
  EXPECT_EQ(formes, (std::unordered_set<std::string>{"come aubriot", "lumeris conseil"}));
  // First names come back in the order of the index list. The organisation at 2 and the
  // out-of-range index 7 are skipped.
  EXPECT_EQ(prenoms_des_pseudonymes(entrees, {2, 1, 0, 7}, {}), (std::vector<std::string>{"Côme", "Adèle"}));
  // Indices given in the last argument are left out.
  EXPECT_EQ(prenoms_des_pseudonymes(entrees, {0, 1}, {0}), std::vector<std::string>{"Côme"});
}

}  // namespace
}  // namespace pseudonymisation
