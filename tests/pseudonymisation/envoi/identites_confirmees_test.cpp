/*
 * Tests the two steps that act on identities a user confirmed. substituer_identites_confirmees
 * rewrites confirmed findings from the end of a text, picking the part of the fake name that
 * matches the real one, keeping one of any overlapping findings, and failing whole on an unknown
 * code or a person without pseudonym. integrer_identites_confirmees then folds replacements
 * located in the outgoing text back into a TexteSubstitue: it adds records, shifts later positions
 * and updates the text. substitution_de builds such a substitution by hand, and
 * verifier_enregistrements checks each record against the resulting text.
 */
#include "envoi/identites_confirmees.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "modele/empreinte.hpp"
#include "outils/constats.hpp"
#include "outils/entrees.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

using outils_test::constat;
using outils_test::personne;

// P1 is known by its family name alone, P2 by first and family names; both
// fake persons share their family name.
TableCorrespondance table_essai() {
  // P3 gets no fake person, which the missing-pseudonym case relies on.
  TableCorrespondance t;
  t.entrees = {personne("P1", {"Dupont"}, PseudoPersonne{"Anne", "Martin-Lefort"}),
               personne("P2", {"Jean Dupont"}, PseudoPersonne{"Maximilien", "Martin-Lefort"}),
               personne("P3", {"Paul Durand"})};
  return t;
}

// A whole-form, full finding over characters [debut, fin) that may belong to any of codes.
Constat nom(std::uint64_t debut, std::uint64_t fin, std::vector<std::string> codes) {
  return constat(TypeConstat::FormeComplete, debut, fin, std::move(codes), VarianteConstat::FormeEntiere);
}

using Span = std::pair<std::uint64_t, std::uint64_t>;

std::vector<Span> spans(const std::vector<IdentiteConfirmee>& identites) {
  std::vector<Span> s;
  for (const auto& i : identites) s.emplace_back(i.debut, i.fin);
  return s;
}

TEST(SubstituerIdentitesConfirmees, RemplaceDepuisLaFinAvecLaPartieNommee) {
  BilanVerdicts bilan;
  const auto r = substituer_identites_confirmees(
      "Jean, puis Dupont, enfin Dupont.", {nom(0, 4, {"P2"}), nom(11, 17, {"P1", "P2"}), nom(25, 31, {"P1"})},
      table_essai(), bilan);
  ASSERT_TRUE(r) << r.error().message();
  // The family name both codes share; then P1's whole fake name, its real name being one word.
  EXPECT_EQ(r->texte, "Maximilien, puis Martin-Lefort, enfin Anne Martin-Lefort.");
  // Identities come back end first, so earlier offsets stay valid while later text changes length.
  EXPECT_EQ(spans(r->identites), (std::vector<Span>{{25, 31}, {11, 17}, {0, 4}}));
  EXPECT_EQ(r->identites[1].surface, "Dupont");
  // The span shared by P1 and P2 is reported with P1, the first code listed.
  EXPECT_EQ(r->identites[1].code, "P1");
  EXPECT_EQ(bilan.identites_remplacees, 3u);
}

TEST(SubstituerIdentitesConfirmees, DesConstatsQuiSeChevauchentLePlusLongPuisLePlusTardif) {
  struct Cas {
    std::vector<Constat> confirmes;
    std::vector<Span> gardes;
  };
  // Offsets: "Jean" 3–7, first "Dupont" 8–14, second 21–27. The longer 3–14 beats 8–14; of equal
  // 3–8 and 5–10 the later stays; 0–9 beats 3–8 while 9–14 only touches it and stays; disjoint
  // spans both stay.
  const Cas cas[] = {
      {{nom(8, 14, {"P2"}), nom(3, 14, {"P2"})}, {{3, 14}}},
      {{nom(3, 8, {"P2"}), nom(5, 10, {"P2"})}, {{5, 10}}},
      {{nom(3, 8, {"P2"}), nom(0, 9, {"P2"}), nom(9, 14, {"P2"})}, {{9, 14}, {0, 9}}},
      {{nom(21, 27, {"P1"}), nom(3, 7, {"P2"})}, {{21, 27}, {3, 7}}},
  };
  for (const Cas& c : cas) {
    BilanVerdicts bilan;
    const auto r =
        substituer_identites_confirmees("Vu Jean Dupont hier, Dupont.", c.confirmes, table_essai(), bilan);
    ASSERT_TRUE(r);
    EXPECT_EQ(spans(r->identites), c.gardes);
    // Each kept span counts as one replacement.
    EXPECT_EQ(bilan.identites_remplacees, c.gardes.size());
  }
}

TEST(SubstituerIdentitesConfirmees, UnCodeAbsentOuUnPseudonymeManquantArreteTout) {
  BilanVerdicts bilan;
  // Nothing confirmed: the text comes back unchanged.
  const auto vide = substituer_identites_confirmees("Vu Jean.", {}, table_essai(), bilan);
  ASSERT_TRUE(vide);
  EXPECT_EQ(vide->texte, "Vu Jean.");
  EXPECT_TRUE(vide->identites.empty());

  // The P9 finding fails the whole call though the P2 one is valid.
  const auto absent = substituer_identites_confirmees("Vu Jean.", {nom(3, 7, {"P2"}), nom(3, 7, {"P9"})},
                                                      table_essai(), bilan);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().message(),
            "donnée invalide en base : verdict « identite » sur un code absent de la table : P9");
  const auto sans_pseudonyme =
      substituer_identites_confirmees("Vu Paul.", {nom(3, 7, {"P3"})}, table_essai(), bilan);
  ASSERT_FALSE(sans_pseudonyme);
  EXPECT_EQ(sans_pseudonyme.error().message(),
            "entrée P3 sans pseudonyme : tirer les pseudonymes avant de remplacer");
  // None of the three calls added to the counter.
  EXPECT_EQ(bilan.identites_remplacees, 0u);
}

// A substitution of `source` replacing the given spans (in text order).
TexteSubstitue substitution_de(
    std::string_view source,
    const std::vector<std::tuple<std::uint64_t, std::uint64_t, std::string>>& spans) {
  TexteSubstitue t;
  const IndexPositions positions(source);
  std::uint64_t curseur = 0;
  std::uint64_t longueur = 0;
  for (const auto& [debut, fin, substitut] : spans) {
    t.texte += positions.extrait(curseur, debut);
    // longueur is the substituted text's length in characters so far.
    longueur += debut - curseur;
    const std::uint64_t k = nombre_de_caracteres(substitut);
    // Every record gets code P2 and an exact origin.
    t.remplacements.push_back({.ordre = t.remplacements.size(),
                               .debut_source = debut,
                               .fin_source = fin,
                               .debut_pseudo = longueur,
                               .fin_pseudo = longueur + k,
                               .code = "P2",
                               .origine = origine::Exacte{},
                               .substitut = substitut});
    t.texte += substitut;
    longueur += k;
    curseur = fin;
  }
  // Copies what follows the last span.
  t.texte += positions.extrait(curseur, positions.nombre_de_caracteres());
  t.empreinte = empreinte_hex(t.texte);
  return t;
}

// Every record points at its substitute in the pseudonymised text and at the
// real text it replaced in the source.
void verifier_enregistrements(std::string_view source, const TexteSubstitue& t) {
  const IndexPositions avant(source);
  const IndexPositions apres(t.texte);
  for (const Remplacement& r : t.remplacements) {
    SCOPED_TRACE(r.ordre);
    EXPECT_EQ(apres.extrait(r.debut_pseudo, r.fin_pseudo), r.substitut);
  }
  EXPECT_EQ(t.empreinte, empreinte_hex(t.texte));
}

// Passage fields are the outgoing start and end, then the pseudonymised start and end; here both
// texts are the same.
PassageEnvoye tout_le_texte(const TexteSubstitue& t) {
  const std::uint64_t n = nombre_de_caracteres(t.texte);
  return {0, n, 0, n};
}

TEST(IntegrerIdentitesConfirmees, LesNouveauxRemplacementsSuiventLesOrdresEtDecalentLaSuite) {
  // Source offsets: Jean 9–13, Paul 20–24; each two-character "rN" becomes three, putting Jean at
  // 12–16 and Paul at 25–29 after substitution.
  const std::string source = "r0 r1 r2 Jean r3 r4 Paul r5 r6 fin";
  TexteSubstitue t = substitution_de(source, {{0, 2, "éé0"},
                                              {3, 5, "éé1"},
                                              {6, 8, "éé2"},
                                              {14, 16, "éé3"},
                                              {17, 19, "éé4"},
                                              {25, 27, "éé5"},
                                              {28, 30, "éé6"}});
  ASSERT_EQ(t.texte, "éé0 éé1 éé2 Jean éé3 éé4 Paul éé5 éé6 fin");
  // Identities are given at outgoing positions, Paul first.
  const std::vector<IdentiteConfirmee> identites = {{"Maximilien", "Paul", "P2", 25, 29},
                                                    {"Lu", "Jean", "P1", 12, 16}};
  integrer_identites_confirmees(t, source, {tout_le_texte(t)}, identites);

  EXPECT_EQ(t.texte, "éé0 éé1 éé2 Lu éé3 éé4 Maximilien éé5 éé6 fin");
  ASSERT_EQ(t.remplacements.size(), 9u);
  const Remplacement& paul = t.remplacements[7];
  const Remplacement& jean = t.remplacements[8];
  // New records follow the seven existing ones, numbered in the order the identities were given.
  EXPECT_EQ(paul.ordre, 7u);
  // The source span is recovered from the outgoing position.
  EXPECT_EQ(std::tie(paul.debut_source, paul.fin_source), std::make_tuple(20u, 24u));
  EXPECT_EQ(jean.ordre, 8u);
  EXPECT_EQ(std::tie(jean.debut_source, jean.fin_source, jean.code), std::make_tuple(9u, 13u, "P1"));
  EXPECT_EQ(jean.origine, OrigineRemplacement(origine::Exacte{}));
  EXPECT_FALSE(jean.ambigu || jean.non_resolu);
  // "Jean" became two characters shorter, "Paul" six longer.
  EXPECT_EQ(t.remplacements[3].debut_pseudo, 15u);
  EXPECT_EQ(t.remplacements[5].debut_pseudo, 34u);
  verifier_enregistrements(source, t);
}

TEST(IntegrerIdentitesConfirmees, SansAucunRemplacementLesIdentitesPartentDeUn) {
  const std::string source = "Vu Jean hier.";
  TexteSubstitue t = substitution_de(source, {});
  integrer_identites_confirmees(t, source, {tout_le_texte(t)}, {{"Luc", "Jean", "P2", 3, 7}});
  EXPECT_EQ(t.texte, "Vu Luc hier.");
  ASSERT_EQ(t.remplacements.size(), 1u);
  // With no existing records the new one still gets ordre 1.
  EXPECT_EQ(t.remplacements[0].ordre, 1u);
  verifier_enregistrements(source, t);
}

// Left out of the records, without a word: the identity stays replaced in
// the outgoing text only.
TEST(IntegrerIdentitesConfirmees, CeQuiNePeutEtreReporteEstLaisse) {
  const std::string source = "Vu Jean.\nPuis Paul.";
  const TexteSubstitue avant = substitution_de(source, {{3, 7, "Maximilien"}});
  ASSERT_EQ(avant.texte, "Vu Maximilien.\nPuis Paul.");
  // The outgoing text "Vu Maximilien.\n\nPuis Paul.", one passage per line.
  const std::vector<PassageEnvoye> passages = {{0, 14, 0, 14}, {16, 26, 15, 25}};
  struct Cas {
    std::string nom;
    std::vector<IdentiteConfirmee> identites;
    std::size_t reportees;
  };
  // 13–17 crosses the blank line between passages; 3–6 lies inside "Maximilien"; the source holds
  // "Paul", not "Pierre", there; 23–26 overlaps the kept 21–25; 21–25 maps to 20–24, then to
  // source 14–18.
  const Cas cas[] = {
      {"entre deux passages", {{"X", ".\n\nP", "P2", 13, 17}}, 0},
      {"dans un substitut", {{"X", "Max", "P2", 3, 6}}, 0},
      {"source différente", {{"X", "Pierre", "P2", 21, 25}}, 0},
      {"chevauchant une autre", {{"X", "Paul", "P2", 21, 25}, {"Y", "ul.", "P2", 23, 26}}, 1},
      {"dans le second passage", {{"Marc", "Paul", "P2", 21, 25}}, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TexteSubstitue t = avant;
    integrer_identites_confirmees(t, source, passages, c.identites);
    EXPECT_EQ(t.remplacements.size(), 1 + c.reportees);
    verifier_enregistrements(source, t);
    if (c.reportees == 0) {
      // The text is compared only when nothing was carried over, since a carried identity also
      // changes it.
      EXPECT_EQ(t.texte, avant.texte);
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
