/*
 * Checks how manual verdicts written by an operator settle findings on a short text where the same
 * surname "Martin" stands in two sentences. A verdict is tied to an entity code, a surface and,
 * for per-occurrence kinds, the digest of the sentence around the finding, so the same word can be
 * settled in one sentence and not in the other. Validation refuses incomplete verdicts in a fixed
 * order. Application walks the findings, lets the first matching verdict decide each one, and
 * returns the remaining findings, one used flag per verdict and counters per kind. A second pass,
 * `reappliquer_verdicts_manuels`, handles identity verdicts differently from the first.
 */
#include <gtest/gtest.h>

#include "contexte/phrase.hpp"
#include "outils/constats.hpp"
#include "scan/lignes_constats.hpp"
#include "verdicts_manuels/application.hpp"
#include "verdicts_manuels/verdict.hpp"

namespace pseudonymisation {
namespace {

// Two sentences where the same surface stands; "é" keeps positions in characters.
constexpr std::string_view TEXTE = "Martin est passé. Le voisin Martin aussi, tél 06 12 34 56 78.";
// These must be the exact sentences the context extraction cuts from TEXTE, because the verdicts
// carry their digests.
const std::string PHRASE_1 = "Martin est passé.";
const std::string PHRASE_2 = "Le voisin Martin aussi, tél 06 12 34 56 78.";

using outils_test::constat;

// Characters 0–6 are the first "Martin".
const Constat PREMIER = constat(TypeConstat::FormeComplete, 0, 6, {"P1"}, VarianteConstat::FormeEntiere);
// "Martin est passé. " is 18 characters and "Le voisin " 10 more, so the second "Martin" spans
// 28–34 in characters; counted in bytes, the "é" would shift it by one.
const Constat SECOND = constat(TypeConstat::FormeComplete, 28, 34, {"P1"}, VarianteConstat::FormeEntiere);
// "Martin aussi, tél " ends at character 46, and the 14-character number runs to 60.
const Constat TELEPHONE = constat(TypeConstat::TelephoneRegex, 46, 60, {"tel"});

TEST(EmpreinteContexte, SeizeChiffresEtLesLignesEnFontUsage) {
  // The digest of a fixed input is pinned to a 16-character value, so any change in how digests
  // are made fails here first.
  EXPECT_EQ(empreinte_contexte("abc"), "ba7816bf8f01cfea");
  // Each line built from a finding carries the sentence around it and that sentence's digest, the
  // value a verdict must repeat to match.
  const auto lignes = lignes_de_constats({PREMIER, SECOND}, TEXTE);
  EXPECT_EQ(lignes[0].contexte, PHRASE_1);
  EXPECT_EQ(lignes[0].empreinte_contexte, empreinte_contexte(PHRASE_1));
  EXPECT_EQ(lignes[1].empreinte_contexte, empreinte_contexte(PHRASE_2));
  // The surface is the text between the finding's character positions.
  EXPECT_EQ(lignes[1].surface, "Martin");
}

TEST(ValiderVerdict, RefusDansLOrdre) {
  const std::string e = empreinte_contexte(PHRASE_1);
  struct Cas {
    VerdictManuel verdict;
    std::optional<std::string> refus;
  };
  // The refusals show the order of checks: code, then surface, then digest, then reason. A blank
  // digest counts as missing, and a FuiteAssumee missing both digest and reason gets the digest
  // refusal.
  const Cas cas[] = {
      {verdict::BruitPartout{"P1", "Martin"}, std::nullopt},
      {verdict::Bruit{"P1", "Martin", e}, std::nullopt},
      {verdict::FuiteAssumee{"P1", "Martin", e, "déjà public"}, std::nullopt},
      {verdict::Bruit{"P1", "Martin", " "}, "verdict d'occurrence sans empreinte de contexte"},
      {verdict::Identite{"P1", "Martin", ""}, "verdict d'occurrence sans empreinte de contexte"},
      {verdict::FuiteAssumee{"P1", "Martin", "", ""}, "fuite assumée sans empreinte de contexte"},
      {verdict::FuiteAssumee{"P1", "Martin", e, "   "},
       "FUITE ASSUMÉE SANS MOTIF : une identité qui part en clair doit porter la raison écrite de "
       "l'opérateur"},
      {verdict::BruitPartout{" ", "\t"}, "verdict sans code d'entité"},
      {verdict::Identite{"P1", " ", e}, "verdict sans surface"},
  };
  for (const Cas& c : cas) {
    // The trace labels each failure with the verdict's code, since the cases share one loop.
    SCOPED_TRACE(code_du_verdict(c.verdict));
    EXPECT_EQ(valider_verdict(c.verdict), c.refus);
  }
}

TEST(AppliquerVerdicts, OccurrenceLieeASaPhrase) {
  // The Bruit verdict carries phrase 1's digest, so it removes only PREMIER; SECOND has the same
  // code and surface but lies in phrase 2 and is kept.
  const auto bilan = appliquer_verdicts_manuels(
      TEXTE, {PREMIER, SECOND}, {verdict::Bruit{"P1", "Martin", empreinte_contexte(PHRASE_1)}});
  EXPECT_EQ(bilan.constats, std::vector<Constat>{SECOND});
  EXPECT_EQ(bilan.utilises, std::vector<bool>{true});
  EXPECT_EQ(bilan.bruit, 1u);
  EXPECT_EQ(bilan.identites, std::vector<Constat>{});
}

TEST(AppliquerVerdicts, BruitPartoutSurLesConstatsAdmis) {
  Constat jeton = constat(TypeConstat::JetonContenant, 28, 34, {"P1"});
  Constat brut = constat(TypeConstat::SousChaineBrute, 0, 6, {"P1"});
  Constat isole = constat(TypeConstat::FormeComplete, 28, 34, {"P1"}, VarianteConstat::JetonDePersonneIsole);
  Constat sans_variante = constat(TypeConstat::FormeComplete, 0, 6, {"P1"});
  // BruitPartout removes the JetonContenant, SousChaineBrute and isolated-token findings (3
  // counted) but not the FormeEntiere or variant-less FormeComplete ones, and not the telephone
  // finding with another code.
  const auto bilan =
      appliquer_verdicts_manuels(TEXTE, {PREMIER, jeton, brut, isole, sans_variante, TELEPHONE},
                                 {verdict::BruitPartout{"P1", "Martin"}});
  EXPECT_EQ(bilan.constats, (std::vector<Constat>{PREMIER, sans_variante, TELEPHONE}));
  EXPECT_EQ(bilan.bruit_partout, 3u);
  EXPECT_EQ(bilan.utilises, std::vector<bool>{true});
}

TEST(AppliquerVerdicts, CodesSurfaceEtMotifsNeSeConfondentPas) {
  const std::string e2 = empreinte_contexte(PHRASE_2);
  Constat deux_codes = SECOND;
  deux_codes.codes = {"O2", "P1"};
  // None of these matches: the codes are joined in the finding's order, so "P1+O2" misses a
  // finding coded O2 then P1, and the surface "martin" does not match "Martin". So nothing is
  // removed and no flag is set.
  const std::vector<VerdictManuel> verdicts = {
      verdict::Bruit{"P1+O2", "Martin", e2},  // order of the codes as the finding has them: O2+P1
      verdict::Identite{"P1", "martin", empreinte_contexte(PHRASE_1)},
      verdict::FuiteAssumee{"tel", "06 12 34 56 78", e2, "accord"},
  };
  const auto bilan = appliquer_verdicts_manuels(TEXTE, {PREMIER, deux_codes, TELEPHONE}, verdicts);
  EXPECT_EQ(bilan.constats, (std::vector<Constat>{PREMIER, deux_codes, TELEPHONE}));
  EXPECT_EQ(bilan.utilises, (std::vector<bool>{false, false, false}));

  const auto joints =
      appliquer_verdicts_manuels(TEXTE, {deux_codes}, {verdict::Bruit{"O2+P1", "Martin", e2}});
  EXPECT_TRUE(joints.constats.empty());
  // A joined code does not match a finding that carries only one of its parts.
  const auto seul = appliquer_verdicts_manuels(TEXTE, {SECOND}, {verdict::Bruit{"O2+P1", "Martin", e2}});
  EXPECT_EQ(seul.constats, std::vector<Constat>{SECOND});
}

TEST(AppliquerVerdicts, LePremierQuiCorrespondTranche) {
  const std::string e1 = empreinte_contexte(PHRASE_1);
  // The order decides: the FuiteAssumee takes PREMIER and BruitPartout takes the isolated token in
  // phrase 2. The Identite would also match PREMIER but is never reached, so its flag stays false.
  const std::vector<VerdictManuel> verdicts = {verdict::FuiteAssumee{"P1", "Martin", e1, "citation"},
                                               verdict::BruitPartout{"P1", "Martin"},
                                               verdict::Identite{"P1", "Martin", e1}};
  Constat isole = constat(TypeConstat::FormeComplete, 28, 34, {"P1"}, VarianteConstat::JetonDePersonneIsole);
  const auto bilan = appliquer_verdicts_manuels(TEXTE, {PREMIER, isole}, verdicts);
  EXPECT_TRUE(bilan.constats.empty());
  EXPECT_EQ(bilan.utilises, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(bilan.fuite_assumee, 1u);
  EXPECT_EQ(bilan.bruit_partout, 1u);
  EXPECT_EQ(bilan.identite, 0u);
}

TEST(AppliquerVerdicts, ListesVides) {
  // With no verdicts, the findings pass through untouched and there are no flags.
  const auto sans_verdict = appliquer_verdicts_manuels(TEXTE, {PREMIER}, {});
  EXPECT_EQ(sans_verdict.constats, std::vector<Constat>{PREMIER});
  EXPECT_TRUE(sans_verdict.utilises.empty());
  const auto sans_constat = appliquer_verdicts_manuels(
      TEXTE, {}, {verdict::BruitPartout{"P1", "Martin"}, verdict::BruitPartout{"P2", "Roy"}});
  EXPECT_TRUE(sans_constat.constats.empty());
  EXPECT_EQ(sans_constat.utilises, (std::vector<bool>{false, false}));
  EXPECT_EQ(sans_constat.identites, std::vector<Constat>{});
}

TEST(AppliquerVerdicts, IdentiteAuxDeuxPasses) {
  const std::vector<VerdictManuel> verdicts = {
      verdict::Identite{"P1", "Martin", empreinte_contexte(PHRASE_1)}};
  // The first pass removes the identity finding from the findings and returns it apart, in
  // identites.
  const auto premiere = appliquer_verdicts_manuels(TEXTE, {PREMIER, SECOND}, verdicts);
  EXPECT_EQ(premiere.constats, std::vector<Constat>{SECOND});
  EXPECT_EQ(premiere.identites, std::vector<Constat>{PREMIER});
  EXPECT_EQ(premiere.identite, 1u);

  // The second pass puts the identity finding back after the other findings, still counts it and
  // marks the verdict used, but returns no identites.
  const auto seconde = reappliquer_verdicts_manuels(TEXTE, {PREMIER, SECOND, TELEPHONE}, verdicts);
  EXPECT_EQ(seconde.constats, (std::vector<Constat>{SECOND, TELEPHONE, PREMIER}));
  EXPECT_EQ(seconde.identite, 1u);
  EXPECT_EQ(seconde.utilises, std::vector<bool>{true});
  EXPECT_FALSE(seconde.identites);

  // The other kinds settle as in the first pass.
  const auto bruit = reappliquer_verdicts_manuels(
      TEXTE, {PREMIER}, {verdict::Bruit{"P1", "Martin", empreinte_contexte(PHRASE_1)}});
  // A Bruit verdict removes its finding in the second pass just as in the first.
  EXPECT_TRUE(bruit.constats.empty());
  EXPECT_EQ(bruit.bruit, 1u);
}

}  // namespace
}  // namespace pseudonymisation
