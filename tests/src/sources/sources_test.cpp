// Which files a run takes from a file or a folder, the copy marks, and the
// French check of a source.
#include "sources/sources.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"

namespace pseudonymisation::sources {
namespace {

namespace fs = std::filesystem;

// The expected refusals quote this list word for word, so it must keep the exact order and spacing
// that the listing code prints after « Extensions reconnues : ».
constexpr std::string_view extensions = "txt, docx, csv, xlsx, pptx, pdf, xml, rtf, html, md, htm, markdown";

// Creates the parent folders first so that nested paths such as a copies folder can be made in one
// call; the binary mode writes the bytes unchanged, and the default text gives a small readable
// file.
void creer(const fs::path& chemin, std::string_view octets = "Bonjour.") {
  fs::create_directories(chemin.parent_path());
  std::ofstream(chemin, std::ios::binary) << octets;
}

// Keeps only the file names, in the same order, so the expectations do not depend on the temporary
// folder and still check the sort order of the listing.
std::vector<std::string> noms(const std::vector<fs::path>& chemins) {
  std::vector<std::string> sortie;
  for (const auto& c : chemins) sortie.push_back(c.filename().string());
  return sortie;
}

// Turns a success into the marker "(sources)" so that an EXPECT_EQ against an error message prints
// a readable mismatch when the listing was expected to refuse.
std::string refus(const tl::expected<ListeSources, std::string>& liste) {
  return liste ? std::string("(sources)") : liste.error();
}

// Covers hidden files, copies (by name suffix and by copies folder), a folder whose name has a
// readable extension, and files with unread or no extensions, all in one folder.
TEST(ListerSources, DossierTrieParOctetsCopiesCacheesEtDossiersMisDeCote) {
  const fs::path d = outils_test::dossier_neuf("sources-dossier");
  for (const char* nom : {"a.docx", "B.pdf", ".cache.txt", "table.chiffree", "notes.odt",
                          "rapport_pseudo.docx", "Rapport.DOCX", "sans_extension", "archive_pseudo"}) {
    creer(d / nom);
  }
  fs::create_directory(d / "sous-dossier.txt");
  // The copies folder of the folder, inside it, with a copy: never read.
  creer(d / (d.filename().string() + "_fichiers_pseudo") / "1.docx");
  auto liste = lister_sources(d);
  ASSERT_TRUE(liste) << liste.error();
  // Byte order puts upper-case letters before lower-case ones, so "B.pdf" and "Rapport.DOCX" come
  // before "a.docx"; the upper-case extension is still read.
  EXPECT_EQ(noms(liste->sources), (std::vector<std::string>{"B.pdf", "Rapport.DOCX", "a.docx"}));
  // Only unread formats are reported as ignored: the hidden file, the copies, the subfolder and
  // "table.chiffree" appear in neither list.
  EXPECT_EQ(liste->ignores, (std::vector<std::string>{"notes.odt", "sans_extension"}));
  // Every source is a direct child of the chosen folder, so neither the subfolder nor the copies
  // folder is walked into.
  for (const auto& source : liste->sources) EXPECT_EQ(source.parent_path(), d);
}

// A folder chosen inside a copies folder still gives its other readable
// files; only the canonical numbers are copies there.
TEST(ListerSources, DossierDeCopiesChoisiCommeSource) {
  // The chosen folder itself ends in _fichiers_pseudo, so the number-named files in it are judged
  // as copies.
  const fs::path d = outils_test::dossier_neuf("sources-copies") / "dossier_fichiers_pseudo";
  for (const char* nom : {"1.docx", "1.md", "01.docx", "0.docx", "4294967296.docx", "notes.txt", "42.txt"}) {
    creer(d / nom);
  }
  auto liste = lister_sources(d);
  ASSERT_TRUE(liste) << liste.error();
  // "1.docx", "1.md" and "42.txt" are dropped whatever their extension; "0", "01" and "4294967296"
  // are not canonical copy numbers, so those files stay sources.
  EXPECT_EQ(noms(liste->sources),
            (std::vector<std::string>{"0.docx", "01.docx", "4294967296.docx", "notes.txt"}));
  // Dropped copies are never counted as ignored.
  EXPECT_TRUE(liste->ignores.empty());
}

// A link is never followed: a folder cannot bring in a file kept elsewhere,
// and a link to a sibling would give the same source twice.
TEST(ListerSources, LiensSymboliquesNonSuivis) {
  const fs::path base = outils_test::dossier_neuf("sources-liens");
  creer(base / "ailleurs" / "secret.txt");
  const fs::path d = base / "choisi";
  creer(d / "lettre.txt");
  // A file link leading out of the folder, a link to a sibling, a folder link and a dangling link:
  // none of them may become a source.
  fs::create_symlink(base / "ailleurs" / "secret.txt", d / "lien.txt");
  fs::create_symlink(d / "lettre.txt", d / "meme.txt");
  fs::create_directory_symlink(base / "ailleurs", d / "dossier-lie");
  fs::create_symlink(base / "absent.txt", d / "mort.txt");
  auto liste = lister_sources(d);
  ASSERT_TRUE(liste) << liste.error();
  EXPECT_EQ(noms(liste->sources), std::vector<std::string>{"lettre.txt"});
  // Skipped links are not reported as ignored either.
  EXPECT_TRUE(liste->ignores.empty());

  // Chosen alone, a link is the user's own choice: it is followed.
  auto seul = lister_sources(d / "lien.txt");
  ASSERT_TRUE(seul) << seul.error();
  // The path comes back as given, without being resolved to the link's target.
  EXPECT_EQ(seul->sources, std::vector<fs::path>{d / "lien.txt"});
}

TEST(ListerSources, FichierSeul) {
  const fs::path d = outils_test::dossier_neuf("sources-fichier");
  creer(d / "Rapport.DOCX");
  creer(d / "notes.odt");
  creer(d / "lettre_pseudo.docx");
  creer(d / "dossier_fichiers_pseudo" / "notes.txt");
  creer(d / "fichiers_pseudo" / "7.docx");
  creer(d / "dossier_fichiers_pseudo" / "sous" / "notes.txt");

  // A lone file with an upper-case extension is accepted as it stands.
  auto lu = lister_sources(d / "Rapport.DOCX");
  ASSERT_TRUE(lu) << lu.error();
  EXPECT_EQ(lu->sources, std::vector<fs::path>{d / "Rapport.DOCX"});
  EXPECT_TRUE(lu->ignores.empty());

  // A file is refused as a copy when its stem ends in _pseudo, or when the folder just above it
  // ends in _fichiers_pseudo or is named fichiers_pseudo; the copy message names only the file,
  // while the extension and missing-path messages give the full path.
  const struct {
    fs::path chemin;
    std::string refus;
  } cas[] = {
      {d / "lettre_pseudo.docx",
       "« lettre_pseudo.docx » est déjà une copie (*_fichiers_pseudo / _pseudo). Choisissez l'original."},
      {d / "dossier_fichiers_pseudo" / "notes.txt",
       "« notes.txt » est déjà une copie (*_fichiers_pseudo / _pseudo). Choisissez l'original."},
      {d / "fichiers_pseudo" / "7.docx",
       "« 7.docx » est déjà une copie (*_fichiers_pseudo / _pseudo). Choisissez l'original."},
      {d / "notes.odt", "extension non lue : « " + (d / "notes.odt").string() +
                            " ». Extensions reconnues : " + std::string(extensions) + "."},
      {d / "absent.txt", "chemin introuvable : " + (d / "absent.txt").string()},
  };
  for (const auto& c : cas) EXPECT_EQ(refus(lister_sources(c.chemin)), c.refus) << c.chemin;
  // Only the folder just above counts.
  EXPECT_TRUE(lister_sources(d / "dossier_fichiers_pseudo" / "sous" / "notes.txt"));
}

// A folder holding only unread formats and copies is refused instead of giving an empty list.
TEST(ListerSources, DossiersSansSourceOuIllisibles) {
  const fs::path d = outils_test::dossier_neuf("sources-vide");
  creer(d / "image.png");
  creer(d / "copie_pseudo.txt");
  EXPECT_EQ(refus(lister_sources(d)),
            "aucun fichier lisible dans ce dossier (" + std::string(extensions) + ").");

  // The failing file-system double makes the folder listing fail; its system message is kept after
  // the French prefix.
  outils_test::FichiersDefaillants fichiers;
  fichiers.echec_listage = "Permission denied";
  EXPECT_EQ(refus(lister_sources(d, fichiers)), "lecture du dossier : Permission denied");
}

TEST(ListerSources, CheminRelatifDepuisLeDossierCourant) {
  const fs::path d = outils_test::dossier_neuf("sources-relatif");
  creer(d / "choix" / "a.txt");
  const fs::path avant = fs::current_path();
  // The current folder is restored before any ASSERT, because an ASSERT returns early and would
  // otherwise leave the process in the test folder.
  fs::current_path(d);
  auto liste = lister_sources("choix");
  fs::current_path(avant);
  ASSERT_TRUE(liste) << liste.error();
  ASSERT_EQ(liste->sources.size(), 1u);
  // A relative choice is resolved from the current folder into an absolute path.
  EXPECT_TRUE(liste->sources[0].is_absolute());
  // Both sides are made canonical so the check holds even if the returned absolute path is not
  // canonical.
  EXPECT_EQ(fs::canonical(liste->sources[0]), fs::canonical(d / "choix" / "a.txt"));

  outils_test::FichiersDefaillants fichiers;
  fichiers.echec_repertoire_courant = "No such file or directory";
  EXPECT_EQ(refus(lister_sources("choix", fichiers)),
            "répertoire courant illisible : No such file or directory");
  // Exactly one call reaches the double, so the listing stops as soon as reading the current
  // folder fails.
  EXPECT_EQ(fichiers.appels, 1u);
}

// Canonical copy numbers run from 1 to 4294967295 in plain decimal digits, with no leading zero,
// sign or space; "4294967296" is one past that range.
TEST(MarquesDeCopie, NumerosCopiesEtFormats) {
  const struct {
    std::string_view texte;
    bool numero;
  } numeros[] = {{"1", true},   {"42", true},  {"4294967295", true}, {"4294967296", false}, {"0", false},
                 {"01", false}, {"+1", false}, {"1a", false},        {"", false},           {"+", false},
                 {"-", false},  {"-1", false}, {" 1", false}};
  for (const auto& c : numeros) EXPECT_EQ(est_numero_copie(c.texte), c.numero) << c.texte;

  const struct {
    fs::path chemin;
    bool copie;
  } copies[] = {{"/a/b_fichiers_pseudo/notes.txt", true},
                {"/a/fichiers_pseudo/notes.txt", true},
                {"/a/Fichiers_pseudo/notes.txt", false},
                {"/a/b_fichiers_pseudo_x/notes.txt", false},
                {"/a/rapport_pseudo.docx", true},
                {"/a/rapport_Pseudo.docx", false},
                {"/a/rapport_pseudo", true},
                {"/a/rapport.pseudo", false},
                {"/a/\xff_pseudo.txt", false},
                {"notes.txt", false},
                {"/", false}};
  // Both marks are case-sensitive and must end their name part; a name that is not valid text, a
  // bare relative name and the root are never copies.
  for (const auto& c : copies) EXPECT_EQ(est_copie(c.chemin), c.copie) << c.chemin;

  // Only the last extension counts, compared without case, and a dot in a folder name does not
  // matter.
  for (const char* lu : {"a.txt", "a.DOCX", "a.Markdown", "a.htm", "/x.y/a.pdf"})
    EXPECT_TRUE(est_format_lu(lu)) << lu;
  // ".txt" is a hidden name with no extension, and "a." has an empty one.
  for (const char* non_lu : {"a.odt", "a", "a.", ".txt", "a.txt.bak", "a.\xff"}) {
    EXPECT_FALSE(est_format_lu(non_lu)) << non_lu;
  }
}

TEST(CheminCopie, NumeroDansLeDossierDesCopies) {
  const fs::path d = outils_test::dossier_neuf("sources-chemin-copie");
  creer(d / "rapport.pdf");
  // The copy sits in a sibling folder named after the source stem plus _fichiers_pseudo, always as
  // number.docx whatever the source format.
  EXPECT_EQ(chemin_copie(d / "rapport.pdf", 3), d / "rapport_fichiers_pseudo" / "3.docx");
  // A folder source uses its own name, and the largest canonical number is written out in full.
  EXPECT_EQ(chemin_copie(d, 4294967295u),
            d / (d.filename().string() + "_fichiers_pseudo") / "4294967295.docx");
}

TEST(LireDocumentFrancais, DocumentLangueOuPhrase) {
  const fs::path d = outils_test::dossier_neuf("sources-langue");
  creer(d / "lettre.txt",
        "Madame, je vous écris au sujet de la réunion de lundi avec le directeur de l'école.");
  std::string anglais;
  // Twelve repeats give enough English text for the language to be detected.
  for (int i = 0; i < 12; ++i)
    anglais += "The report of the board is ready and it will be sent to the members. ";
  creer(d / "report.txt", anglais);
  creer(d / "court.txt", "The end.");

  auto lettre = lire_document_francais(d / "lettre.txt");
  ASSERT_TRUE(lettre) << lettre.error();
  ASSERT_TRUE(std::holds_alternative<DocumentExtrait>(*lettre));
  EXPECT_NE(std::get<DocumentExtrait>(*lettre).texte.find("réunion de lundi"), std::string::npos);
  // A readable French document also carries a non-empty fingerprint of its source.
  EXPECT_FALSE(std::get<DocumentExtrait>(*lettre).empreinte_source.empty());

  auto rapport = lire_document_francais(d / "report.txt");
  ASSERT_TRUE(rapport) << rapport.error();
  // A foreign document is not an error: it comes back as a value naming the language in French.
  EXPECT_EQ(*rapport, (std::variant<DocumentExtrait, LangueEtrangere>(LangueEtrangere{"anglais"})));
  // Too short to tell: taken as French.
  auto court = lire_document_francais(d / "court.txt");
  ASSERT_TRUE(court) << court.error();
  EXPECT_TRUE(std::holds_alternative<DocumentExtrait>(*court));

  auto illisible = lire_document_francais(d / "absent.txt");
  ASSERT_FALSE(illisible);
  EXPECT_TRUE(illisible.error().starts_with("lecture de la source impossible : ")) << illisible.error();
  // "image.png" was never created, yet the format refusal comes first, so the extension is checked
  // before any read.
  auto format = lire_document_francais(d / "image.png");
  ASSERT_FALSE(format);
  EXPECT_TRUE(format.error().starts_with("format de source non supporté : ")) << format.error();
}

// The names are quoted in the order given, joined by ", ", and the three paragraphs are separated
// by a blank line.
TEST(MessageAucunFrancais, NomsCitesEtTroisParagraphes) {
  EXPECT_EQ(
      message_aucun_francais({"report.txt", "Bericht.docx"}),
      "Aucun de ces documents n'est en français : « report.txt », « Bericht.docx ».\n\nPour l'instant, "
      "l'app ne lit que le français. Dans une autre langue, les noms ne seraient pas bien trouvés — rien "
      "n'a été lu.\n\nChoisissez des fichiers en français, ou écrivez la liste vous-même.");
}

}  // namespace
}  // namespace pseudonymisation::sources
