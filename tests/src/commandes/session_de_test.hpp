// Shared by the tests of the table and session commands: the dispatcher on a
// fresh folder (application data in "donnees", sources beside it), the
// process's key provider installed, a file system that can fail one step,
// and short ways to call a command and read its answer.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "coffre/coffre.hpp"
#include "commandes/aiguilleur.hpp"
#include "json/json.hpp"
#include "outils/aiguillage.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"

namespace pseudonymisation::commandes::essai {

namespace fs = std::filesystem;

// A JSON string holding `texte`.
inline std::string json(std::string_view texte) { return ecrire_json(std::string(texte)); }

inline std::string lire_fichier(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  std::ostringstream octets;
  octets << flux.rdbuf();
  return octets.str();
}

inline void ecrire_fichier(const fs::path& chemin, std::string_view octets) {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << octets;
}

// Every file under `dossier` with its bytes, to show that a refusal changed none.
inline std::map<fs::path, std::string> photographier(const fs::path& dossier) {
  std::map<fs::path, std::string> fichiers;
  for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
    if (entree.is_regular_file()) fichiers[entree.path()] = lire_fichier(entree.path());
  }
  return fichiers;
}

// Two persons and an organisation, as the interface sends the cards.
inline const std::string liste_exemple =
    R"({"entrees":[{"code":"P1","categorie":"personne","genre":"feminin","formes":["Léa Dupont","Dupont"]},)"
    R"({"code":"P2","categorie":"personne","genre":"masculin","formes":["Marc Vernolet"]},)"
    R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes":["Atelier Brossard"]}]})";

class SessionDeTest : public ::testing::Test {
 protected:
  SessionDeTest() {
    coffre::installer_coffre();
    fs::create_directories(source.parent_path());
    ecrire_fichier(source, "Léa Dupont a signé.");
    demarrer();
  }

  // A new dispatcher on a new host state: the session as after a restart.
  void demarrer() {
    aiguilleur.reset();
    aiguilleur = std::make_unique<Aiguilleur>(outils_test::etat_neuf(dossier), recepteur, coquille,
                                              corps_de_l_application({.fichiers = fichiers}));
  }

  std::string appeler(std::string_view nom, std::string_view arguments = "{}") {
    return outils_test::appeler(*aiguilleur, nom, arguments);
  }

  // The view a command answers; fails the test on a refusal.
  VueTable vue(std::string_view nom, std::string_view arguments = "{}") {
    const std::string recu = appeler(nom, arguments);
    auto lue = lire_json<VueTable>(recu);
    EXPECT_TRUE(lue.has_value()) << nom << " : " << recu;
    return lue ? *lue : VueTable{};
  }

  VueEtat etat() { return lire_json<VueEtat>(appeler("pseudo_etat")).value(); }

  std::string arguments_attester(std::string_view phrase, std::string_view indice = "null") const {
    return fmt::format(R"({{"chemin":{},"phrase":{},"confirmation":{},"indice":{}}})", json(source.string()),
                       json(phrase), json(phrase), indice);
  }

  fs::path table_session() const { return dossier / "donnees" / "table.chiffree"; }
  fs::path lien() const { return dossier / "donnees" / "session_lien.json"; }
  fs::path table_paquet() const { return dossier / "sources" / "Contrat_fichiers_pseudo" / "table.chiffree"; }

  fs::path dossier =
      outils_test::dossier_neuf(::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path source = dossier / "sources" / "Contrat.docx";
  outils_test::FichiersDefaillants fichiers;
  outils_test::RecepteurEnregistreur recepteur;
  outils_test::CoquilleFactice coquille{dossier / "donnees"};
  std::unique_ptr<Aiguilleur> aiguilleur;
};

}  // namespace pseudonymisation::commandes::essai
