/*
 * Tests arbitrer_constats, which sends residual findings from the post-substitution scan to a
 * scripted judge in one batch. It also tests refus_arbitrage, which turns the findings left and
 * the arbitration summary into either acceptance or a blocking message. Findings are character
 * ranges in TEXTE with a type, codes and, for full forms, a variant. The judge's verdicts are
 * taken from a queue of batches, one batch per call: noise is dropped, while named and unreadable
 * results are kept. Checks of the validation fingerprint and of excluded segments close the file.
 */
#include "scan/arbitrage.hpp"

#include <gtest/gtest.h>

#include "modele/table_json.hpp"
#include "outils/constats.hpp"
#include "outils/juge_scripte.hpp"
#include "scan/refus_arbitrage.hpp"

namespace pseudonymisation {
namespace {

using essais::JugeScripte;

// "É" takes two bytes: the bounds of a finding count characters.
constexpr std::string_view TEXTE = "Élodie a vu Martin. Puis 06 12 34 56 78 et Martinez.";

using outils_test::constat;

// The last argument of FORME_SURE keeps it out of arbitration. FORME, JETON and BRUT can be
// submitted. TELEPHONE is a regex finding and is never submitted.
const Constat FORME = constat(TypeConstat::FormeComplete, 12, 18, {"P1"}, VarianteConstat::FormeEntiere);
const Constat FORME_SURE =
    constat(TypeConstat::FormeComplete, 12, 18, {"P1"}, VarianteConstat::FormeEntiere, false);
const Constat TELEPHONE = constat(TypeConstat::TelephoneRegex, 25, 39, {"tel"});
const Constat JETON = constat(TypeConstat::JetonContenant, 43, 51, {"P1"});
const Constat BRUT = constat(TypeConstat::SousChaineBrute, 43, 49, {"P1"});

// The fingerprint is computed from the finished content, so this table passes the validation check
// inside refus_arbitrage.
TableCorrespondance table_validee() {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  t.entrees.push_back(
      {.code = "P1", .formes_reelles = {"Martin"}, .pseudonyme = PseudoPersonne{"", "Aubriot"}});
  t.validee_le = "2026-03-02T09:15:00Z";
  t.validee_empreinte = empreinte_de_validation(t);
  return t;
}

// Returns "envoi accepté" when nothing blocks. Otherwise it checks that the refusal is EnvoiBloque
// and returns its sentence.
std::string refus(const std::vector<Constat>& constats, const BilanArbitrage& bilan) {
  const auto r = refus_arbitrage(table_validee(), constats, bilan);
  if (r) return "envoi accepté";
  EXPECT_EQ(r.error().variante(), VarianteErreur::EnvoiBloque);
  return r.error().texte();
}

TEST(ArbitrerConstats, VerdictsDuLotEnUnSeulAppel) {
  JugeScripte juge;
  juge.pour_les_constats = true;
  // The three submitted findings receive noise, name, and an unreadable value. FORME is dropped,
  // JETON is kept, and BRUT is kept without a verdict. TELEPHONE and FORME_SURE are outside
  // arbitration.
  juge.lots.push_back({verdict_contenu, verdict_nom, 7});
  const auto bilan = arbitrer_constats(TEXTE, {FORME, TELEPHONE, JETON, FORME_SURE, BRUT}, &juge);

  EXPECT_EQ(bilan.constats, (std::vector<Constat>{TELEPHONE, JETON, FORME_SURE, BRUT}));
  EXPECT_EQ(bilan.soumis, 3u);
  EXPECT_EQ(bilan.bruit, 1u);
  EXPECT_EQ(bilan.retenus, 2u);
  EXPECT_EQ(bilan.sans_verdict, 1u);
  EXPECT_EQ(bilan.hors_arbitrage, 2u);
  EXPECT_FALSE(bilan.juge_pour_mentions);
  EXPECT_FALSE(bilan.destination_non_declaree);
  EXPECT_EQ(juge.destinations_demandees, 1);
  EXPECT_EQ(juge.zones, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 1}}));
  ASSERT_EQ(juge.lots_recus.size(), 1u);
  const std::string phrase = "Puis 06 12 34 56 78 et Martinez.";
  // Each submitted surface is sent together with its sentence. "Martinez" (43–51) and "Martin"
  // (43–49) share the second sentence.
  EXPECT_EQ(juge.lots_recus[0],
            (std::vector<ElementArbitrage>{
                {"Martin", "Élodie a vu Martin."}, {"Martinez", phrase}, {"Martin", phrase}}));
}

TEST(ArbitrerConstats, SansConstatNiJuge) {
  JugeScripte juge;
  juge.pour_les_constats = true;
  EXPECT_EQ(arbitrer_constats(TEXTE, {}, &juge), BilanArbitrage{});
  EXPECT_EQ(refus({}, BilanArbitrage{}), "envoi accepté");

  const auto sans_juge = arbitrer_constats(TEXTE, {FORME, JETON}, nullptr);
  // Without a judge, every finding is kept and nothing is counted as submitted. The refusal groups
  // the findings by type.
  EXPECT_EQ(sans_juge, (BilanArbitrage{.constats = {FORME, JETON}}));
  EXPECT_EQ(
      refus(sans_juge.constats, sans_juge),
      "2 occurrence(s) résiduelle(s) détectée(s) — 1 forme complète [forme entière, 6 car.] (P1) ; 1 jeton "
      "contenant (P1)");
}

TEST(ArbitrerConstats, MotifsSeulsRienNEstSoumis) {
  JugeScripte juge;
  juge.pour_les_constats = true;
  const auto bilan = arbitrer_constats(TEXTE, {TELEPHONE, TELEPHONE}, &juge);
  // With only regex findings, the destination is still asked once, but no zone or batch reaches
  // the judge.
  EXPECT_EQ(bilan, (BilanArbitrage{.constats = {TELEPHONE, TELEPHONE}, .hors_arbitrage = 2}));
  EXPECT_EQ(juge.destinations_demandees, 1);
  EXPECT_TRUE(juge.zones.empty());
  EXPECT_TRUE(juge.lots_recus.empty());
  EXPECT_EQ(refus(bilan.constats, bilan),
            "2 occurrence(s) résiduelle(s) détectée(s) — 2 téléphone (regex) (tel)");
}

TEST(ArbitrerConstats, ToutEnBruit) {
  JugeScripte juge;
  juge.pour_les_constats = true;
  // Two batches: the first call uses the first batch and drops JETON and BRUT as noise. The later
  // call uses the second batch, drops JETON, and so is accepted.
  juge.lots = {{verdict_contenu, verdict_contenu}, {verdict_contenu}};
  const auto bilan = arbitrer_constats(TEXTE, {FORME_SURE, JETON, BRUT}, &juge);
  EXPECT_EQ(bilan.constats, std::vector<Constat>{FORME_SURE});
  EXPECT_EQ(bilan.bruit, bilan.soumis);
  EXPECT_EQ(bilan.soumis, 2u);
  EXPECT_EQ(refus(bilan.constats, bilan),
            "1 occurrence(s) résiduelle(s) détectée(s) — 1 forme complète [forme entière, 6 car.] (P1)");

  const auto vide = arbitrer_constats(TEXTE, {JETON}, &juge);
  EXPECT_TRUE(vide.constats.empty());
  EXPECT_EQ(refus(vide.constats, vide), "envoi accepté");
}

TEST(RefusArbitrage, RaisonsDUnArbitrageQuiNAPasEuLieu) {
  const std::string etat_jeton = "1 occurrence(s) résiduelle(s) détectée(s) — 1 jeton contenant (P1)";

  JugeScripte court;
  court.pour_les_constats = true;
  court.lots.push_back({verdict_nom});
  // A batch with one verdict for two submitted findings leaves both without a verdict, and both
  // are kept.
  const auto bilan_court = arbitrer_constats(TEXTE, {FORME_SURE, JETON, BRUT}, &court);
  EXPECT_EQ(bilan_court.constats, (std::vector<Constat>{FORME_SURE, JETON, BRUT}));
  EXPECT_EQ(bilan_court.soumis, 2u);
  EXPECT_EQ(bilan_court.sans_verdict, 2u);
  EXPECT_EQ(bilan_court.retenus, 2u);
  EXPECT_EQ(bilan_court.bruit, 0u);
  const auto bilan_jeton = arbitrer_constats(TEXTE, {JETON}, &court);  // empty queue: no verdict at all
  // When every submitted finding came back without a verdict, the refusal says arbitration did not
  // take place and adds the raw scan state.
  EXPECT_EQ(
      refus({JETON}, bilan_jeton),
      "⛔ L'ARBITRAGE DES CONSTATS N'A PAS EU LIEU : les 1 constat(s) soumis sont tous revenus sans verdict "
      "lisible (juge injoignable, réponse illisible, ou budget de jetons épuisé). Ce refus ne dit donc RIEN "
      "de l'état du texte — corriger le juge et relancer avant d'en conclure quoi que ce soit. (État brut "
      "du scan : " +
          etat_jeton + ")");

  JugeScripte mentions;
  // This judge is not set for findings, so nothing is submitted. The refusal adds a warning
  // because a full form is present as written.
  const auto bilan_mentions = arbitrer_constats(TEXTE, {FORME, JETON}, &mentions);
  EXPECT_TRUE(bilan_mentions.juge_pour_mentions);
  EXPECT_EQ(bilan_mentions.soumis, 0u);
  EXPECT_TRUE(mentions.lots_recus.empty());
  EXPECT_EQ(
      refus({FORME}, bilan_mentions),
      "1 occurrence(s) résiduelle(s) détectée(s) — 1 forme complète [forme entière, 6 car.] (P1)\n⚠ Ce "
      "refus porte au moins une `forme complète` — une identité présente TELLE QUELLE dans le texte "
      "sortant. Elle n'a jamais été soumise à aucun juge et ne dépend d'aucune panne : elle est réelle. "
      "(Par ailleurs, l'arbitrage des constats de bruit n'a pas eu lieu : le juge fourni pour les constats "
      "est configuré pour les MENTIONS (texte source), pas pour les constats du scan (texte déjà "
      "pseudonymisé) — aucun constat n'a été soumis — d'autres constats peuvent donc être du bruit.)");

  // Both destination answers stop the batch before sending and set destination_non_declaree.
  for (const DestinationSurfaces& destination :
       {DestinationSurfaces{NonDeclaree{}}, DestinationSurfaces{Endpoint{"http://10.0.0.2:1234"}}}) {
    JugeScripte ferme;
    ferme.pour_les_constats = true;
    ferme.reponse_destination = destination;
    const auto bilan = arbitrer_constats(TEXTE, {JETON}, &ferme);
    EXPECT_EQ(bilan, (BilanArbitrage{.constats = {JETON}, .destination_non_declaree = true}));
    EXPECT_TRUE(ferme.lots_recus.empty());
    EXPECT_EQ(
        refus(bilan.constats, bilan),
        "⛔ L'ARBITRAGE DES CONSTATS N'A PAS EU LIEU : le juge fourni pour les constats ne déclare pas la "
        "destination des surfaces réelles qu'il reçoit (poste local ou endpoint déclaré par l'opérateur) — "
        "aucun constat n'a été soumis. Ce refus ne dit donc RIEN de l'état du texte — corriger le juge et "
        "relancer avant d'en conclure quoi que ce soit. (État brut du scan : " +
            etat_jeton + ")");
  }
}

TEST(RefusArbitrage, EtatBrutGroupeEtOrdonne) {
  const Constat douze = constat(TypeConstat::FormeComplete, 0, 12, {"P1"}, VarianteConstat::FormeEntiere);
  const Constat tel = constat(TypeConstat::TelephoneRegex, 20, 34, {"tel"});
  // Findings with the same type, variant and length merge into one group with summed counts. Full
  // forms come before the telephone here even though the telephone was given first.
  EXPECT_EQ(refus({tel, douze, douze}, {}),
            "3 occurrence(s) résiduelle(s) détectée(s) — 2 forme complète [forme entière, 12 car.] (P1) ; 1 "
            "téléphone (regex) (tel)");

  Constat p2 = douze;
  p2.codes = {"P2"};
  Constat soudure = constat(TypeConstat::FormeComplete, 0, 12, {"P3"}, VarianteConstat::Soudure);
  Constat court = constat(TypeConstat::FormeComplete, 0, 5, {"P1"}, VarianteConstat::FormeEntiere);
  Constat sans_variante = constat(TypeConstat::FormeComplete, 0, 5, {"O1", "P1"});
  // Codes from merged findings are joined in sorted order, as in "P1 P2". Groups run by variant
  // and then by length, and a finding with no variant comes last.
  EXPECT_EQ(refus({soudure, p2, douze, court, sans_variante}, {}),
            "5 occurrence(s) résiduelle(s) détectée(s) — 1 forme complète [forme entière, 5 car.] (P1) ; 2 "
            "forme complète [forme entière, 12 car.] (P1 P2) ; 1 forme complète [soudure, 12 car.] (P3) ; 1 "
            "forme complète (O1 P1)");
}

TEST(VerifierEmpreinteValidation, EstampilleAbsenteOuPerimee) {
  TableCorrespondance t = table_validee();
  EXPECT_TRUE(verifier_empreinte_validation(t));
  t.validee_le = "un autre jour";  // the fingerprint leaves the stamp out
  // Changing the stamp alone keeps the fingerprint valid because the stamp is not part of it.
  EXPECT_TRUE(verifier_empreinte_validation(t));

  const std::string perimee =
      "envoi bloqué : le contenu de la table a été modifié depuis sa validation (empreinte différente) : la "
      "relecture humaine n'a pas vu l'état courant — re-valider avant tout envoi";
  // Captureless lambdas convert to plain function pointers. Each one changes one part of the table
  // that the fingerprint covers.
  const std::vector<void (*)(TableCorrespondance&)> changements = {
      [](TableCorrespondance& x) { x.entrees[0].formes_reelles.push_back("M. Martin"); },
      [](TableCorrespondance& x) {
        x.entrees[0].pseudonyme = PseudoPersonne{"", "Ravenel"};
      },
      [](TableCorrespondance& x) {
        x.derogations.push_back({"D001-S0000", "accord"});
      },
      [](TableCorrespondance& x) { x.substituts_saisis.insert("P1"); },
      [](TableCorrespondance& x) { x.graine += 1; },
  };
  for (const auto changer : changements) {
    TableCorrespondance c = table_validee();
    changer(c);
    const auto r = refus_arbitrage(c, {}, {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), perimee);
  }

  // Without a fingerprint, refusal gives its own sentence. Without the stamp as well, the table
  // counts as never validated.
  t.validee_empreinte.reset();
  EXPECT_EQ(
      refus_arbitrage(t, {}, {}).error().message(),
      "envoi bloqué : table validée sans empreinte de validation (validation antérieure à la correction "
      "du 2026-08-24) : re-valider la table par la relecture avant tout envoi");
  t.validee_le.reset();
  EXPECT_EQ(refus_arbitrage(t, {}, {}).error().message(),
            "envoi bloqué : table de correspondance non validée par la relecture humaine");
}

TEST(AjouterSegmentExclu, AjouteEnFin) {
  std::vector<SegmentExclu> exclus = {{.segment_id = "D001-S0000"}};
  // The new exclusion goes after the existing ones and keeps its text and context.
  ajouter_segment_exclu(exclus, {.segment_id = "D001-S0003", .texte = "salaire", .contexte = "Le salaire."});
  ASSERT_EQ(exclus.size(), 2u);
  EXPECT_EQ(exclus[1].segment_id, "D001-S0003");
  EXPECT_EQ(exclus[1].contexte, "Le salaire.");
}

}  // namespace
}  // namespace pseudonymisation
