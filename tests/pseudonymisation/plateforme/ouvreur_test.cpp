// The Linux opener over a fake set of programs: which desktop helper it
// starts with which arguments, in which order it falls back, and the file
// address it hands to the file manager.
#include "plateforme/ouvreur_linux.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "outils/dossiers.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using Appel = std::vector<std::string>;

// Knows the helpers of `presents` (by file name), each ending with its given
// status (-1: still running at the deadline); any other program cannot be started.
class ProgrammesFactices final : public Programmes {
 public:
  // Keyed by file name only, so a helper counts as present in every tools directory. The value is
  // the exit status executer returns, and -1 makes the fake report the program as still running at
  // its deadline.
  std::map<std::string, int> presents;
  std::vector<Appel> appels;  // the program's path, then its arguments

  // Detached start is refused in every case, so these tests only see the opener go through
  // executer.
  ResultatSysteme<void> lancer(const fs::path&, const std::vector<std::string>&) override {
    return tl::unexpected(ErreurSysteme{"inattendu"});
  }
  ResultatSysteme<int> executer(const fs::path& programme, const std::vector<std::string>& arguments,
                                std::chrono::milliseconds) override {
    const auto p = presents.find(programme.filename().string());
    if (p == presents.end())
      return tl::unexpected(ErreurSysteme{programme.string() + " : No such file or directory"});
    Appel appel{programme.string()};
    appel.insert(appel.end(), arguments.begin(), arguments.end());
    // A call is recorded only once its program is found, so an absent helper leaves no trace and
    // appels lists the helpers that ran, in order.
    appels.push_back(appel);
    // A still-running helper is recorded before its error is returned, which lets a test count
    // attempts that timed out.
    if (p->second < 0) return tl::unexpected(ErreurSysteme{programme.string() + " : toujours en cours"});
    return p->second;
  }
  ResultatSysteme<fs::path> programme_voisin(std::string_view nom) override {
    return fs::path("/opt/x") / nom;
  }
};

// Two tools directories, searched in this order. The fake finds gio in the first one, so calls are
// expected under /outils-a.
DossiersDuBureau dossiers(std::vector<fs::path> applications = {}) {
  return {{"/outils-a", "/outils-b"}, std::move(applications)};
}

// Every UTF-8 byte outside the unreserved set and '/' is percent-encoded in upper-case hex: a
// space gives %20, and the two bytes of é give %C3%A9. Letters, digits, '-', '_', '.' and '~' stay
// as they are.
TEST(UriDeFichier, SeulsLesCaracteresNonReservesRestent) {
  EXPECT_EQ(uri_de_fichier("/tmp/Dossier client/été 'n°1', \"v2\".docx"),
            "file:///tmp/Dossier%20client/%C3%A9t%C3%A9%20%27n%C2%B01%27%2C%20%22v2%22.docx");
  EXPECT_EQ(uri_de_fichier("/a-b_c.d~e/F9"), "file:///a-b_c.d~e/F9");
}

TEST(OuvreurLinux, OuvrirParGioPuisXdgOpenAvecLeCheminAbsolu) {
  ProgrammesFactices programmes;
  programmes.presents = {{"gio", 0}};
  auto ouvreur = ouvreur_linux(programmes, dossiers());
  // A relative name is resolved against the current directory, so gio gets a path starting with
  // '/' rather than one beginning with '-'.
  ASSERT_TRUE(ouvreur->ouvrir("-rapport.docx"));
  const std::string absolu = (fs::current_path() / "-rapport.docx").string();
  EXPECT_EQ(programmes.appels, (std::vector<Appel>{{"/outils-a/gio", "open", absolu}}));

  programmes.appels.clear();
  // gio exits 4, so xdg-open is tried next. It is given the path alone, with no open subcommand.
  programmes.presents = {{"gio", 4}, {"xdg-open", 0}};
  ASSERT_TRUE(ouvreur->ouvrir("/d/r.pdf"));
  EXPECT_EQ(programmes.appels,
            (std::vector<Appel>{{"/outils-a/gio", "open", "/d/r.pdf"}, {"/outils-a/xdg-open", "/d/r.pdf"}}));

  programmes.appels.clear();
  // Only gio is found, and it fails: the error cites gio's exit code, and the absent xdg-open adds
  // nothing to the message.
  programmes.presents = {{"gio", 4}};
  auto echec = ouvreur->ouvrir("/d/r.pdf");
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error().cause, "gio a échoué (code 4)");
  // When no helper is found at all, the message names every helper tried, in order.
  programmes.presents.clear();
  echec = ouvreur->ouvrir("/d/r.pdf");
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error().cause, "aucun outil du bureau n'a pu être lancé (gio, xdg-open)");
}

TEST(OuvreurLinux, RevelerParLeGestionnaireDeFichiersSinonSonDossier) {
  // The file's address goes inside a one-element string array, encoded as uri_de_fichier does it.
  // The trailing empty string fills ShowItems' second argument.
  const Appel show_items = {"/outils-b/gdbus",
                            "call",
                            "--session",
                            "--timeout",
                            "10",
                            "--dest",
                            "org.freedesktop.FileManager1",
                            "--object-path",
                            "/org/freedesktop/FileManager1",
                            "--method",
                            "org.freedesktop.FileManager1.ShowItems",
                            "['file:///copies/1%20b.docx']",
                            ""};
  ProgrammesFactices programmes;
  programmes.presents = {{"gdbus", 0}};
  auto ouvreur = ouvreur_linux(programmes, {{"/outils-b"}, {}});
  ASSERT_TRUE(ouvreur->reveler("/copies/1 b.docx"));
  EXPECT_EQ(programmes.appels, std::vector<Appel>{show_items});

  // No file manager on the bus, and no dbus-send: the folder is opened.
  programmes.appels.clear();
  // gdbus exits 1 and dbus-send is absent, so the fallback runs gio open on the parent folder, not
  // on the file.
  programmes.presents = {{"gdbus", 1}, {"gio", 0}};
  ASSERT_TRUE(ouvreur->reveler("/copies/1 b.docx"));
  EXPECT_EQ(programmes.appels, (std::vector<Appel>{show_items, {"/outils-b/gio", "open", "/copies"}}));

  programmes.appels.clear();
  // On its own, dbus-send receives the same request in its own syntax, with a reply timeout of
  // 10000 ms to match gdbus's 10 s.
  programmes.presents = {{"dbus-send", 0}};
  ASSERT_TRUE(ouvreur->reveler("/copies/x.md"));
  EXPECT_EQ(programmes.appels,
            (std::vector<Appel>{{"/outils-b/dbus-send", "--session", "--print-reply", "--reply-timeout=10000",
                                 "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                 "org.freedesktop.FileManager1.ShowItems", "array:string:file:///copies/x.md",
                                 "string:"}}));

  // Both steps fail: the causes from the helpers that ran are joined with ' ; ' in the order they
  // were tried.
  programmes.presents = {{"gdbus", 1}, {"gio", 2}};
  auto echec = ouvreur->reveler("/copies/x.md");
  ASSERT_FALSE(echec);
  EXPECT_EQ(echec.error().cause, "gdbus a échoué (code 1) ; gio a échoué (code 2)");
}

TEST(OuvreurLinux, OuvrirAvecUneApplicationInstallee) {
  const fs::path applications = outils_test::dossier_neuf("applications");
  ProgrammesFactices programmes;
  programmes.presents = {{"gio", 0}};
  auto ouvreur = ouvreur_linux(programmes, dossiers({applications / "absent", applications}));
  // A missing application directory is passed over, and while no desktop file matches, the error
  // quotes the name as it was given.
  auto absente = ouvreur->ouvrir_avec("/c/1.md", "Marbrevelle");
  ASSERT_FALSE(absente);
  EXPECT_EQ(absente.error().cause, "aucune application « Marbrevelle » installée");
  EXPECT_FALSE(ouvreur->ouvrir_avec("/c/1.md", "../applications/marbrevelle"));

  // The desktop file's name is the application's name in lower case. Once the file exists, gio
  // launch receives its path followed by the document.
  std::ofstream(applications / "marbrevelle.desktop") << "[Desktop Entry]\nType=Application\nExec=true %f\n";
  ASSERT_TRUE(ouvreur->ouvrir_avec("/c/1.md", "Marbrevelle"));
  EXPECT_EQ(programmes.appels,
            (std::vector<Appel>{
                {"/outils-a/gio", "launch", (applications / "marbrevelle.desktop").string(), "/c/1.md"}}));
  fs::remove_all(applications);
}

TEST(OuvreurLinux, UnDossierDOutilsEquivalentNEstEssayeQuUneFois) {
  const fs::path reel = outils_test::dossier_neuf("outils");
  fs::remove(reel.string() + "-lien");
  fs::create_directory_symlink(reel, reel.string() + "-lien");
  ProgrammesFactices programmes;
  programmes.presents = {{"gio", -1}};
  // The same directory is listed twice, once through a symbolic link. gio never finishes, so a
  // second attempt would show up as a second recorded call.
  auto ouvreur = ouvreur_linux(programmes, {{reel, reel.string() + "-lien"}, {}});
  EXPECT_FALSE(ouvreur->ouvrir("/a.txt"));
  // One call only: directories that resolve to the same place are tried once.
  EXPECT_EQ(programmes.appels.size(), 1u);
  fs::remove(reel.string() + "-lien");
  fs::remove_all(reel);
}

}  // namespace
}  // namespace pseudonymisation
