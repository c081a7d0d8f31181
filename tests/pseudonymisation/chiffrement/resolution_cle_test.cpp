/*
 * Tests how the key for a folder is resolved. With no host provider installed, resolution fails
 * after the report gets one masked preview line. A non-blank KQ_CLE_DEV is refused as running in a
 * production binary. A forced test key is returned only while no provider is installed. A provider
 * can be installed at most once per process, even under concurrent calls. Tests that install a
 * provider or force a key run in a child process, so that process-wide state stays out of the
 * other tests.
 */
#include "chiffrement/resolution_cle.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "chiffrement/cles_forcees.hpp"
#include "chiffrement/fournisseur_de_cle.hpp"
#include "outils/cles.hpp"
#include "outils/processus_fils.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/resultats.hpp"

namespace pseudonymisation {
namespace {

using outils_test::cle_fixe;
using outils_test::exiger;
using outils_test::RapportEnregistreur;
using outils_test::texte_d_erreur;

// Serves "dossier-a" only; counts its own destruction.
class FournisseurFixe final : public FournisseurDeCle {
 public:
  // detruits is optional; when it is given, the destructor increments it so a test can see that a
  // rejected provider was freed.
  FournisseurFixe(std::uint8_t octet, std::atomic<int>* detruits = nullptr)
      : octet_(octet), detruits_(detruits) {}
  ~FournisseurFixe() override {
    if (detruits_) ++*detruits_;
  }
  // Returns the fixed key only for "dossier-a"; any other folder fails with a Trousseau error
  // whose text resolution must pass through unchanged.
  Resultat<Cle> cle_du_dossier(std::string_view dossier) const override {
    if (dossier != "dossier-a") return echec(VarianteErreur::Trousseau, "inconnu : " + std::string(dossier));
    return cle_fixe(octet_);
  }

 private:
  std::uint8_t octet_;
  std::atomic<int>* detruits_;
};

// Scope guard: sets KQ_CLE_DEV, or unsets it for nullptr, and always unsets it on exit, so any
// earlier value is not restored.
class VariableCleDev {
 public:
  explicit VariableCleDev(const char* valeur) {
    if (valeur) {
      ::setenv("KQ_CLE_DEV", valeur, 1);
    } else {
      ::unsetenv("KQ_CLE_DEV");
    }
  }
  ~VariableCleDev() { ::unsetenv("KQ_CLE_DEV"); }
};

// The exact refusal that both verifier_cle_dev and resoudre_cle must give when KQ_CLE_DEV holds a
// non-blank value.
constexpr std::string_view refus_production =
    "KQ_CLE_DEV est définie dans un binaire de PRODUCTION : la clé de développement n'y a aucun effet. "
    "Retirer la "
    "variable (`unset KQ_CLE_DEV`) avant de relancer.";

TEST(ResoudreCle, SansFournisseurLaResolutionEstRefuseeApresLaLigneMasquee) {
  const VariableCleDev absente(nullptr);
  RapportEnregistreur rapport;
  const auto r = resoudre_cle("dossier-local", rapport);
  ASSERT_FALSE(r);
  EXPECT_EQ(
      r.error().message(),
      "trousseau du système : aucune clé disponible pour le dossier « dossier-local » : le trousseau du "
      "système n'est pas compilé dans cette version, et l'hôte n'a pas installé de fournisseur de clé "
      "(`correspondance::installer_fournisseur_de_cle`)");
  ASSERT_EQ(rapport.apercus().size(), 1u);
  EXPECT_EQ(
      rapport.apercus()[0].texte,
      "→ accès au trousseau du système pour la clé du dossier dossier-local — si une autorisation est "
      "demandée à l'écran, l'accorder (« Toujours autoriser » évite qu'elle revienne à chaque recompilation "
      "de l'outil)");
  // The preview line is flagged masquer, and autres_appels confirms that no other report method
  // was called during the failed resolution.
  EXPECT_TRUE(rapport.apercus()[0].masquer);
  EXPECT_EQ(rapport.autres_appels(), 0);
}

TEST(VerifierCleDev, SeuleUneValeurNonBlancheEstRefusee) {
  // Empty and whitespace-only values pass the check, as does the two-byte value in the table; only
  // values with a visible character, such as "0" or " x ", are refused.
  const struct {
    const char* valeur;
    bool refusee;
  } cas[] = {{nullptr, false},    {"", false}, {"   ", false}, {" \t ", false},
             {"\xff\xfe", false}, {"0", true}, {" x ", true}};
  for (const auto& c : cas) {
    const VariableCleDev variable(c.valeur);
    const auto r = verifier_cle_dev();
    EXPECT_EQ(texte_d_erreur(r), c.refusee ? std::string(refus_production) : "(succès)")
        << (c.valeur ? c.valeur : "-");
    RapportMuet muet;
    // Resolution fails with Trousseau in both cases, since no provider exists here; only the
    // KQ_CLE_DEV prefix of the text tells a refusal apart.
    const auto resolution = resoudre_cle("dossier-local", muet);
    ASSERT_FALSE(resolution);
    EXPECT_EQ(resolution.error().variante(), VarianteErreur::Trousseau);
    EXPECT_EQ(resolution.error().texte().starts_with("KQ_CLE_DEV"), c.refusee);
  }
}

TEST(ResoudreCle, SansFournisseurUneCleForceeEstRendue) {
  // The forced key for dossier-test is returned even though KQ_CLE_DEV is set, while another
  // folder still gets the production refusal.
  DANS_UN_PROCESSUS_FILS({
    const VariableCleDev variable("valeur");
    forcer_cle("dossier-test", cle_fixe(3));
    RapportMuet muet;
    const auto r = resoudre_cle("dossier-test", muet);
    exiger(r && *r == cle_fixe(3), "la clé forcée est rendue");
    exiger(texte_d_erreur(resoudre_cle("dossier-autre", muet)) == refus_production, "refus de KQ_CLE_DEV");
  });
}

TEST(ResoudreCle, AvecFournisseur) {
  // After a first install, a second one must fail, free the rejected provider and leave the first
  // one answering. Then KQ_CLE_DEV and a forced key are each refused while a provider is
  // installed. Five resolutions go through rapport, and each one adds a preview line even when it
  // fails.
  DANS_UN_PROCESSUS_FILS({
    const VariableCleDev absente(nullptr);
    exiger(installer_fournisseur_de_cle(std::make_unique<FournisseurFixe>(1)).has_value(),
           "première installation");
    RapportEnregistreur rapport;
    const auto r = resoudre_cle("dossier-a", rapport);
    exiger(r && *r == cle_fixe(1), "la clé du fournisseur");
    exiger(texte_d_erreur(resoudre_cle("dossier-b", rapport)) == "inconnu : dossier-b",
           "l'erreur du fournisseur passe telle quelle");

    std::atomic<int> detruits = 0;
    const auto seconde = installer_fournisseur_de_cle(std::make_unique<FournisseurFixe>(2, &detruits));
    exiger(
        !seconde && seconde.error().message() ==
                        "trousseau du système : fournisseur de clé DÉJÀ installé : il ne se remplace pas en "
                        "cours de processus",
        "seconde installation refusée");
    exiger(detruits == 1, "le fournisseur refusé est libéré");
    exiger(resoudre_cle("dossier-a", rapport).value() == cle_fixe(1),
           "le premier fournisseur répond toujours");

    {
      const VariableCleDev definie("1");
      exiger(texte_d_erreur(resoudre_cle("dossier-a", rapport)) == refus_production,
             "KQ_CLE_DEV refusée avec un fournisseur");
    }
    forcer_cle("dossier-a", cle_fixe(9));
    exiger(texte_d_erreur(resoudre_cle("dossier-a", rapport)) ==
               "clé FORCÉE de test active pour « dossier-a » alors qu'un fournisseur de clé d'hôte est "
               "installé : "
               "les deux ne s'arbitrent pas en silence — retirer le forçage, le coffre de l'hôte fait foi",
           "clé forcée refusée avec un fournisseur");
    exiger(rapport.apercus().size() == 5, "une ligne par résolution, échecs compris");
  });
}

TEST(InstallerFournisseurDeCle, DeuxInstallationsConcurrentesNeStockentQuUnFournisseur) {
  DANS_UN_PROCESSUS_FILS({
    std::atomic<int> reussies = 0;
    std::vector<std::thread> fils;
    for (std::uint8_t i = 0; i < 8; ++i) {
      fils.emplace_back([i, &reussies] {
        // Eight threads race to install a provider; only one call may report success, and a
        // provider must remain installed afterwards.
        if (installer_fournisseur_de_cle(std::make_unique<FournisseurFixe>(i))) ++reussies;
      });
    }
    for (auto& f : fils) f.join();
    exiger(reussies == 1, "une seule installation réussit");
    exiger(fournisseur_installe() != nullptr, "un fournisseur est en place");
  });
}

}  // namespace
}  // namespace pseudonymisation
