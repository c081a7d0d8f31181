// Starting programs: arguments passed one by one and never read by a shell,
// exit status, deadline, detached start, and no descriptor of ours handed on.
#include "plateforme/programmes.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "outils/dossiers.hpp"

namespace pseudonymisation {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string contenu(const fs::path& chemin) {
  std::ifstream f(chemin);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The detached program runs on its own: its file appears when it is done.
std::string attendre_fichier(const fs::path& chemin) {
  for (int i = 0; i < 500 && !fs::exists(chemin.string() + ".fini"); ++i) std::this_thread::sleep_for(10ms);
  return contenu(chemin);
}

TEST(Programmes, ArgumentsTelsQuelsEtCodeDeSortie) {
  const fs::path dossier = outils_test::dossier_neuf("programmes-arguments");
  const std::string piege = "a b;$(touch " + (dossier / "injecte").string() + ")'\"*";
  auto fin = programmes_du_systeme().executer(
      "/bin/sh",
      {"-c", "printf '%s|%s' \"$1\" \"$2\" > \"$3\"; exit 3", "sh", piege, "", (dossier / "sortie").string()},
      10s);
  ASSERT_TRUE(fin) << fin.error().cause;
  EXPECT_EQ(*fin, 3);
  EXPECT_EQ(contenu(dossier / "sortie"), piege + "|");
  EXPECT_FALSE(fs::exists(dossier / "injecte"));
}

TEST(Programmes, EchecsDeDemarrageEtDelai) {
  auto relatif = programmes_du_systeme().executer("sh", {"-c", "true"}, 1s);
  ASSERT_FALSE(relatif);
  EXPECT_EQ(relatif.error().cause, "programme sh : chemin non absolu");
  auto absent = programmes_du_systeme().lancer("/nulle/part/Marbrevelle", {"x"});
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().cause, "/nulle/part/Marbrevelle : No such file or directory");
  EXPECT_FALSE(programmes_du_systeme().lancer("Marbrevelle", {}));

  const auto debut = std::chrono::steady_clock::now();
  auto long_ = programmes_du_systeme().executer("/bin/sleep", {"30"}, 100ms);
  ASSERT_FALSE(long_);
  EXPECT_EQ(long_.error().cause, "/bin/sleep : toujours en cours au bout du délai, arrêté");
  EXPECT_LT(std::chrono::steady_clock::now() - debut, 10s);
}

TEST(Programmes, LancerNAttendPasEtNeTransmetAucunDescripteur) {
  const fs::path dossier = outils_test::dossier_neuf("programmes-lancer");
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  // Inheritable on purpose, and far from the numbers the child's own files take.
  ASSERT_EQ(::dup2(tube[0], 100), 100);
  ASSERT_EQ(::dup2(tube[1], 101), 101);
  ::close(tube[0]);
  ::close(tube[1]);
  tube[0] = 100;
  tube[1] = 101;
  const fs::path sortie = dossier / "fd";
  // The program waits for a sign that only comes once lancer() has returned.
  auto lance = programmes_du_systeme().lancer(
      "/bin/sh", {"-c",
                  "i=0; while [ ! -e \"$1.go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; "
                  "ls /proc/self/fd > \"$1\"; [ -e \"$1.go\" ] && echo go >> \"$1\"; touch \"$1.fini\"",
                  "sh", sortie.string()});
  ASSERT_TRUE(lance) << lance.error().cause;
  std::ofstream(sortie.string() + ".go") << "";
  const std::string descripteurs = attendre_fichier(sortie);
  ::close(tube[0]);
  ::close(tube[1]);
  std::istringstream lignes(descripteurs);
  std::string fd;
  int nombre = 0;
  while (lignes >> fd && fd != "go") {
    ++nombre;
    EXPECT_NE(fd, std::to_string(tube[0]));
    EXPECT_NE(fd, std::to_string(tube[1]));
  }
  EXPECT_GE(nombre, 3) << descripteurs;  // the standard streams, and ls's own
  EXPECT_EQ(fd, "go") << descripteurs;
}

TEST(Programmes, VoisinDeLExecutable) {
  auto voisin = programmes_du_systeme().programme_voisin("Marbrevelle");
  ASSERT_TRUE(voisin);
  EXPECT_TRUE(voisin->is_absolute());
  EXPECT_EQ(voisin->filename(), "Marbrevelle");
  EXPECT_TRUE(fs::exists(voisin->parent_path() / "test_plateforme"));
}

}  // namespace
}  // namespace pseudonymisation
