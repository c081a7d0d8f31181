#include "conformite/conformite.hpp"

#include <gtest/gtest.h>

#include "modele/codes_reserves.hpp"
#include "outils/juge_scripte.hpp"

namespace pseudonymisation {
namespace {

TEST(VerifierPrerequisEnvoi, SeulLePosteLocalPasse) {
  essais::JugeScripte local;
  EXPECT_TRUE(verifier_prerequis_envoi("mentions", local));
  EXPECT_EQ(local.destinations_demandees, 1);

  essais::JugeScripte muet;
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
  DestinationSurfaces destination() override {
    return destinations_demandees++ == 0 ? DestinationSurfaces(NonDeclaree{})
                                         : DestinationSurfaces(PosteLocal{});
  }
};

TEST(VerifierPrerequisEnvoi, DecideSurUneSeuleReponse) {
  JugeVersatile juge;
  EXPECT_FALSE(verifier_prerequis_envoi("mentions", juge));
}

TEST(VerifierCodesReserves, PremierCodeReserveEnOrdreDeTable) {
  TableCorrespondance t;
  t.entrees = {{.code = "P1"}, {.code = "O1"}};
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
    u.entrees.push_back({.code = c.code});
    u.entrees.push_back({.code = "tel"});
    auto r = verifier_codes_reserves(u);
    ASSERT_FALSE(r) << c.code;
    EXPECT_EQ(r.error().variante(), VarianteErreur::DonneeInvalide);
    EXPECT_EQ(r.error().texte(), c.texte);
  }
  TableCorrespondance casse = t;
  casse.entrees.push_back({.code = "TEL"});
  EXPECT_TRUE(verifier_codes_reserves(casse));
}

}  // namespace
}  // namespace pseudonymisation
