// The copy run's process killed (SIGKILL) at random moments: after each kill
// the store, the package and every copy on disk open whole, and the next
// run writes each copy still missing exactly once.
//
// The run itself goes on in a child process: this executable again, with the
// disabled test below as its only test and the folder in the environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "coffre/coffre.hpp"
#include "depot/depot.hpp"
#include "enveloppe/rendu_document.hpp"
#include "outils/dossier_francais.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "session_de_test.hpp"

// The parent's environment, copied after the folder variable into the child's.
extern char** environ;

namespace pseudonymisation::commandes::essai {
namespace {

// The key phrase the parent attests with and the child opens the package with; both sides must use
// this same value.
constexpr std::string_view cle_des_copies_interrompues = "clé des copies interrompues";
constexpr const char* variable_dossier = "PSEUDO_COPIES_INTERROMPUES";
constexpr int nombre_de_sources = 4;

fs::path dossier_des_sources(const fs::path& dossier) { return dossier / "sources" / "Affaire"; }
// Copies and the package live inside the sources folder, under Affaire_fichiers_pseudo.
fs::path dossier_des_copies(const fs::path& dossier) {
  return dossier_des_sources(dossier) / "Affaire_fichiers_pseudo";
}

// The child: opens the package with its key as after a restart, and runs.
TEST(RunDeCopiesEnfant, DISABLED_Enfant) {
  const char* variable = std::getenv(variable_dossier);
  // Without the variable this test skips, so a run that only enables disabled tests does nothing
  // here.
  if (variable == nullptr) GTEST_SKIP();
  const fs::path dossier(variable);
  coffre::installer_coffre();
  outils_test::RecepteurEnregistreur recepteur;
  outils_test::CoquilleFactice coquille{dossier / "donnees"};
  // A fresh state built from the folder alone, so the child knows only what is on disk.
  Aiguilleur aiguilleur(outils_test::etat_neuf(dossier), recepteur, coquille, corps_de_l_application());
  const std::string source = dossier_des_sources(dossier).string();
  const std::string ouvert = outils_test::appeler(
      aiguilleur, "pseudo_charger_paquet",
      fmt::format(R"({{"chemin":{},"phrase":{}}})", json(source), json(cle_des_copies_interrompues)));
  ASSERT_FALSE(ouvert.starts_with("ERREUR")) << ouvert;
  const std::string fini =
      outils_test::appeler(aiguilleur, "pseudo_traiter", fmt::format(R"({{"chemin":{}}})", json(source)),
                           std::chrono::seconds(300));
  ASSERT_NE(fini.find(R"("termine":true)"), std::string::npos) << fini;
}

class CopiesInterrompues : public SessionDeTest {
 protected:
  pid_t lancer_enfant() {
    std::string chemin(4096, '\0');
    // readlink does not NUL-terminate, so the string is cut to the returned length, or to empty on
    // failure.
    const ssize_t n = ::readlink("/proc/self/exe", chemin.data(), chemin.size());
    chemin.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string filtre = "--gtest_filter=RunDeCopiesEnfant.DISABLED_Enfant";
    std::string desactives = "--gtest_also_run_disabled_tests";
    char* arguments[] = {chemin.data(), filtre.data(), desactives.data(), nullptr};
    std::vector<std::string> variables = {std::string(variable_dossier) + "=" + dossier.string()};
    for (char** e = environ; *e != nullptr; ++e) variables.emplace_back(*e);
    std::vector<char*> env;
    for (auto& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to /dev/null, so only its exit status reports back.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, chemin.c_str(), &actions, nullptr, arguments, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // pid stays -1 if posix_spawn failed; the EXPECT records that.
    return pid;
  }

  static int attendre_fin(pid_t pid) {
    // Returns the raw wait status; 0 means a normal exit with code 0.
    int statut = 0;
    ::waitpid(pid, &statut, 0);
    return statut;
  }

  // Number → source name of the list, and which sources have a whole copy.
  std::map<std::string, int> copies_par_source() {
    std::map<std::string, int> par_source;
    auto liste = paquet::lire_correspondance_copies(dossier_des_copies(dossier) / "table.chiffree",
                                                    cle_des_copies_interrompues);
    EXPECT_TRUE(liste) << liste.error();
    if (!liste) return par_source;
    std::set<std::uint32_t> numeros;
    for (const FichierNumerote& f : *liste) {
      // A number handed out twice in the list is a failure.
      EXPECT_TRUE(numeros.insert(f.indice).second) << "numéro donné deux fois : " << f.indice;
      const fs::path docx = dossier_des_copies(dossier) / fmt::format("{}.docx", f.indice);
      // Numbers without a .docx on disk are skipped, so only copies that were written are counted.
      if (!fs::exists(docx)) continue;
      // A copy on disk is whole, and so is its twin.
      EXPECT_TRUE(texte_de_sortie(lire_fichier(docx), FormatSource::Docx)) << docx;
      const std::string jumeau = lire_fichier(fs::path(docx).replace_extension("md"));
      // Every source starts with "Objet", so finding it shows that the twin holds its text.
      EXPECT_NE(jumeau.find("Objet"), std::string::npos) << docx;
      // Counting per source means that a source copied twice counts 2.
      ++par_source[f.source];
    }
    return par_source;
  }

  // Everything a next run must open opens.
  void verifier_etat_ouvrable() {
    auto depot = depot::ouvrir_depot(dossier / "depot");
    EXPECT_TRUE(depot) << (depot ? "" : depot.error());
    EXPECT_TRUE(paquet::ouvrir_table_du_paquet(dossier_des_copies(dossier) / "table.chiffree",
                                               cle_des_copies_interrompues));
    EXPECT_TRUE(paquet::lire_paires_de_retour(dossier_des_copies(dossier) / "table.chiffree",
                                              cle_des_copies_interrompues));
  }
};

TEST_F(CopiesInterrompues, UnArretBrutalNeLaissePasDeFichierAbimeEtLaReprisEcritChaqueCopieRestanteUneFois) {
  source = dossier_des_sources(dossier);
  fs::create_directories(source);
  const auto& personnes = outils_test::personnes_du_dossier();
  for (int i = 0; i < nombre_de_sources; ++i) {
    // The persons are reused by modulo when there are fewer of them than sources.
    const auto& p = personnes[static_cast<std::size_t>(i) % personnes.size()];
    ecrire_fichier(
        source / fmt::format("courrier_{}.txt", i),
        fmt::format("Objet : courrier {}\n\nNous avons bien reçu la demande de {} et le courrier de "
                    "madame {}. Le dossier sera suivi par notre équipe la semaine prochaine, et nous "
                    "vous prions d'agréer nos salutations distinguées.\n",
                    i, p.nom_complet, p.nom_seul));
  }
  std::string entrees;
  for (std::size_t i = 0; i < personnes.size(); ++i) {
    // Codes run P1, P2… with the full name and the surname as forms; a comma precedes every entry
    // except the first.
    entrees +=
        fmt::format(R"({}{{"code":"P{}","categorie":"personne","genre":"inconnu","formes":[{},{}]}})",
                    i == 0 ? "" : ",", i + 1, json(personnes[i].nom_complet), json(personnes[i].nom_seul));
  }
  vue("pseudo_preparer", R"({"entrees":[)" + entrees + "]}");
  vue("pseudo_attester", arguments_attester(cle_des_copies_interrompues));
  // The parent's dispatcher is dropped after attestation and before any child runs.
  aiguilleur.reset();

  // How long a whole run takes, so that the kills fall inside one.
  const auto debut = std::chrono::steady_clock::now();
  // A first uninterrupted run must exit 0 and copy all four sources; its duration bounds the kill
  // delays.
  ASSERT_EQ(attendre_fin(lancer_enfant()), 0);
  const auto duree = std::chrono::steady_clock::now() - debut;
  ASSERT_EQ(copies_par_source().size(), static_cast<std::size_t>(nombre_de_sources));

  // A fixed seed makes the delays the same on every run.
  std::mt19937 alea(20261216);
  for (int tue = 0; tue < 3; ++tue) {
    // A delay between 5% and 95% of the measured run: for a 10 s run, between 0.5 s and 9.5 s.
    const auto delai = std::chrono::duration_cast<std::chrono::microseconds>(duree) *
                       std::uniform_real_distribution<double>(0.05, 0.95)(alea);
    const pid_t enfant = lancer_enfant();
    std::this_thread::sleep_for(delai);
    ::kill(enfant, SIGKILL);
    attendre_fin(enfant);
    verifier_etat_ouvrable();
    const auto avant = copies_par_source();

    // The next run goes to its end: the copies missing before it are written once.
    ASSERT_EQ(attendre_fin(lancer_enfant()), 0);
    verifier_etat_ouvrable();
    const auto apres = copies_par_source();
    for (int i = 0; i < nombre_de_sources; ++i) {
      const std::string nom = fmt::format("courrier_{}.txt", i);
      // A source with no copy after the kill counts 0.
      const int avant_n = avant.contains(nom) ? avant.at(nom) : 0;
      // at() throws if the completed run left a source without any copy; otherwise each source
      // must have exactly one copy more than it had after the kill.
      EXPECT_EQ(apres.at(nom), avant_n + 1) << nom;
    }
  }
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
