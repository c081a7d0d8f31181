/*
 * Tests the send-prerequisite gate, the console report and the reserved-code check.
 * verifier_prerequis_envoi asks the judge for its destination once. The local machine passes and
 * an undeclared destination is refused. A remote endpoint passes only when an installed
 * prerequisite yields an attestation, and the slot accepts a single installer. The console report
 * must print whole lines even from several threads. Reserved codes are reported by the first
 * offending entry in table order.
 */
#include "conformite/conformite.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "conformite/rapport_console.hpp"
#include "modele/codes_reserves.hpp"
#include "outils/juge_scripte.hpp"

namespace pseudonymisation {
namespace {

TEST(VerifierPrerequisEnvoi, SeulLePosteLocalPasse) {
  essais::JugeScripte local;
  EXPECT_TRUE(verifier_prerequis_envoi("mentions", local));
  // The destination is asked exactly once per check, which JugeVersatile below relies on.
  EXPECT_EQ(local.destinations_demandees, 1);

  essais::JugeScripte muet;
  // An undeclared destination is refused as EnvoiBloque, and the judge's name ("constats") is
  // quoted in the text.
  muet.reponse_destination = NonDeclaree{};
  auto r = verifier_prerequis_envoi("constats", muet);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().variante(), VarianteErreur::EnvoiBloque);
  EXPECT_EQ(
      r.error().texte(),
      "le juge des constats ne déclare pas la destination des surfaces réelles qu'il reçoit (poste local ou "
      "endpoint déclaré par l'opérateur) : refusé — voir ArbitreContextuel::destination");

  essais::JugeScripte distant;
  distant.reponse_destination = Endpoint{"http://10.0.0.2:1234"};
  // In the two-argument form a remote endpoint is refused because no prerequisite has been
  // installed, yet the destination is still asked only once.
  auto d = verifier_prerequis_envoi("mentions", distant);
  ASSERT_FALSE(d);
  EXPECT_EQ(
      d.error().message(),
      "envoi bloqué : aucun prérequis de conformité installé par l'hôte — aucune donnée réelle ne sort de la "
      "zone locale tant que l'hôte n'a pas appelé `conformite::installer_prerequis_envoi`");
  EXPECT_EQ(distant.destinations_demandees, 1);
}

// A judge that declares nothing the first time and the machine the second must not pass.
class JugeVersatile : public essais::JugeScripte {
 public:
  // Post-increments the counter: the first call answers NonDeclaree and later calls PosteLocal, so
  // a gate that asked twice could wrongly pass on the second answer.
  DestinationSurfaces destination() override {
    return destinations_demandees++ == 0 ? DestinationSurfaces(NonDeclaree{})
                                         : DestinationSurfaces(PosteLocal{});
  }
};

TEST(VerifierPrerequisEnvoi, DecideSurUneSeuleReponse) {
  JugeVersatile juge;
  EXPECT_FALSE(verifier_prerequis_envoi("mentions", juge));
}

TEST(VerifierPrerequisEnvoi, UnEndpointPasseSeulementParLePrerequisInstalle) {
  EmplacementPrerequis emplacement;
  essais::JugeScripte local;
  EXPECT_TRUE(verifier_prerequis_envoi("constats", local, emplacement));

  essais::JugeScripte distant;
  distant.reponse_destination = Endpoint{"http://10.0.0.2:1234"};
  int appels = 0;
  // The installer fails on its first call and succeeds later, so the gate calls it again at the
  // next check instead of remembering the failure.
  ASSERT_TRUE(emplacement.installer([&]() -> Resultat<AttestationConformite> {
    if (appels++ == 0) return echec(VarianteErreur::Trousseau, "attestation absente");
    return AttestationConformite{"aipd", "charte"};
  }));
  const auto refus = verifier_prerequis_envoi("constats", distant, emplacement);
  ASSERT_FALSE(refus);
  EXPECT_EQ(refus.error().variante(), VarianteErreur::EnvoiBloque);
  // The refusal appends the installer's own error, with its Trousseau category text, after the
  // fixed explanation.
  EXPECT_EQ(refus.error().texte(),
            "le juge des constats envoie des surfaces réelles hors du poste : l'attestation de conformité "
            "doit être installée avant — trousseau du système : attestation absente");
  EXPECT_TRUE(verifier_prerequis_envoi("constats", distant, emplacement));
  // Filled once, never replaced.
  EXPECT_FALSE(emplacement.installer(
      []() -> Resultat<AttestationConformite> { return echec(VarianteErreur::Trousseau, "autre"); }));
  // A judge with a different name also passes, so the installed prerequisite is not tied to one
  // judge.
  EXPECT_TRUE(verifier_prerequis_envoi("mentions", distant, emplacement));
}

TEST(RapportConsole, UneLigneEntiereParCompteRendu) {
  RapportConsole rapport;
  testing::internal::CaptureStderr();
  rapport.ouvrir_etape("préparer", 4);
  // poser_etape prints "[3/4] scanner", avancer prints its detail indented by six spaces, and
  // ouvrir_etape adds nothing to the captured output here.
  rapport.poser_etape(3, 4, "scanner", true);
  rapport.avancer(2, 10, "segment 2", false);
  rapport.montrer_apercu("aperçu", true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[3/4] scanner\n      segment 2\naperçu\n");

  // Lines from several threads come out whole.
  testing::internal::CaptureStderr();
  std::vector<std::thread> fils;
  for (int f = 0; f < 4; ++f) {
    // Four threads each write 200 lines of 60 identical letters; any interleaving within a line
    // would break the length or single-letter checks, and exactly 800 lines must come out.
    fils.emplace_back([&rapport, f] {
      for (int i = 0; i < 200; ++i)
        rapport.montrer_apercu(std::string(60, static_cast<char>('a' + f)), false);
    });
  }
  for (std::thread& fil : fils) fil.join();
  std::istringstream lignes(testing::internal::GetCapturedStderr());
  int nombre = 0;
  for (std::string ligne; std::getline(lignes, ligne); ++nombre) {
    ASSERT_EQ(ligne.size(), 60U);
    EXPECT_EQ(ligne.find_first_not_of(ligne[0]), std::string::npos) << ligne;
  }
  EXPECT_EQ(nombre, 800);
}

TEST(VerifierCodesReserves, PremierCodeReserveEnOrdreDeTable) {
  TableCorrespondance t;
  t.entrees = {{.code = "P1"}, {.code = "O1"}};
  // A table whose codes are all allowed passes the check.
  EXPECT_TRUE(verifier_codes_reserves(t));
  struct Cas {
    const char* code;
    const char* texte;
  };
  const Cas cas[] = {
      {"nir",
       "code d'entrée invalide : nir (« tel », « mail », « site », « iban », « siret », « siren » et « nir » "
       "sont "
       "réservés aux substitutions de l'étage regex)"},
      {"??P1", "code d'entrée invalide : ??P1 (le préfixe « ?? » et le caractère « | » sont réservés)"},
      {"P1|P2", "code d'entrée invalide : P1|P2 (le préfixe « ?? » et le caractère « | » sont réservés)"},
  };
  for (const auto& c : cas) {
    TableCorrespondance u = t;
    // Each bad code is pushed before "tel", so the error must name that first reserved code in
    // table order rather than "tel".
    u.entrees.push_back({.code = c.code});
    u.entrees.push_back({.code = "tel"});
    auto r = verifier_codes_reserves(u);
    ASSERT_FALSE(r) << c.code;
    EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
    EXPECT_EQ(r.error().texte(), c.texte);
  }
  TableCorrespondance casse = t;
  // Upper-case "TEL" is accepted, so the reserved-name comparison is case-sensitive.
  casse.entrees.push_back({.code = "TEL"});
  EXPECT_TRUE(verifier_codes_reserves(casse));
}

}  // namespace
}  // namespace pseudonymisation
