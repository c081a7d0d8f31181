#include "enveloppe/sortie_locale.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "outils/dossier_temporaire.hpp"
#include "plateforme/fichiers_de_sortie.hpp"
#include "zip_brut.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using outils_test::ecrire_fichier;
using outils_test::lire_fichier;

const std::string refus_original = "REFUS : la copie protégée ne peut pas remplacer l'original.";
const std::string refus_non_verifiee =
    "REFUS : destination non vérifiée ; obtenez-la de SortieLocale::verifier avant d'écrire.";

// The real file system, except for the step a test makes fail.
class SortiesDefaillantes : public FichiersDeSortie {
 public:
  std::optional<std::string> echec_repertoire;
  fs::path repertoire;  // the current folder it reports, when set
  std::optional<std::string> echec_ecriture;
  std::string suffixe_rate;  // only the paths ending with it fail to be written ("" for all)

  ResultatSysteme<fs::path> repertoire_courant() override {
    if (echec_repertoire) return tl::unexpected(ErreurSysteme{*echec_repertoire});
    if (!repertoire.empty()) return repertoire;
    return reel().repertoire_courant();
  }
  ResultatSysteme<fs::path> chemin_canonique(const fs::path& c) override {
    return reel().chemin_canonique(c);
  }
  ResultatSysteme<std::optional<IdentiteFichier>> identite(const fs::path& c) override {
    return reel().identite(c);
  }
  ResultatSysteme<bool> ecrire_sauf(const fs::path& c, std::string_view o,
                                    std::span<const IdentiteFichier> intouchables) override {
    if (echec_ecriture && c.string().ends_with(suffixe_rate))
      return tl::unexpected(ErreurSysteme{*echec_ecriture});
    return reel().ecrire_sauf(c, o, intouchables);
  }

 private:
  static FichiersDeSortie& reel() { return fichiers_de_sortie_du_systeme(); }
};

std::set<std::string> contenu_du_dossier(const fs::path& dossier) {
  std::set<std::string> noms;
  for (const auto& e : fs::recursive_directory_iterator(dossier))
    noms.insert(fs::relative(e.path(), dossier).string());
  return noms;
}

class GardeDeSortie : public ::testing::Test {
 protected:
  outils_test::DossierTemporaire dossier_{"sortie-locale"};
  const fs::path source_ = dossier_ / "source.txt";
  const fs::path canonique_ = fs::canonical(dossier_.chemin());

  void SetUp() override {
    ecrire_fichier(source_, "original");
    fs::create_directory(dossier_ / "sous");
  }

  SortieLocale verifiee(const fs::path& destination, const fs::path& source) {
    auto sortie = SortieLocale::verifier(destination, source);
    if (!sortie) {
      ADD_FAILURE() << sortie.error();
      return {};
    }
    return *sortie;
  }
};

TEST_F(GardeDeSortie, RefuseLaSourceSousToutesSesFormesSansRienEcrire) {
  fs::create_symlink(source_, dossier_ / "lien.docx");
  fs::create_hard_link(source_, dossier_ / "dur.txt");
  fs::create_directory_symlink(dossier_.chemin(), dossier_ / "detour");
  const std::set<std::string> avant = contenu_du_dossier(dossier_.chemin());
  SortiesDefaillantes systeme;
  systeme.repertoire = dossier_ / "sous";

  const std::vector<fs::path> destinations = {
      source_,
      dossier_ / "sous" / ".." / "source.txt",
      dossier_ / "." / "source.txt",
      // A folder that does not exist yet, then "..": on the disk, that is the source.
      dossier_ / "absent" / ".." / "source.txt",
      dossier_ / "absent" / "encore" / ".." / ".." / "sous" / ".." / "source.txt",
      dossier_ / "lien.docx",
      dossier_ / "dur.txt",
      dossier_ / "detour" / "source.txt",
      "../source.txt",
  };
  for (const fs::path& destination : destinations) {
    const auto sortie = SortieLocale::verifier(systeme, destination, source_);
    ASSERT_FALSE(sortie) << destination << " : " << sortie->chemin();
    EXPECT_EQ(sortie.error(), refus_original) << destination;
  }
  // The source given in another form is recognised as well.
  EXPECT_EQ(SortieLocale::verifier(systeme, source_, "../detour/source.txt").error(), refus_original);
  EXPECT_EQ(contenu_du_dossier(dossier_.chemin()), avant);
  EXPECT_EQ(lire_fichier(source_), "original");
}

TEST_F(GardeDeSortie, DestinationNormaliseeJusquAuPlusProfondDossierExistant) {
  fs::create_directory_symlink(dossier_.chemin(), dossier_ / "detour");
  struct Cas {
    fs::path destination;
    fs::path chemin;
  };
  const std::vector<Cas> cas = {
      {dossier_ / "detour" / "a" / "b" / "copie.docx", canonique_ / "a" / "b" / "copie.docx"},
      {dossier_ / "absent" / ".." / "copie.docx", canonique_ / "copie.docx"},
      {dossier_ / "absent" / ".." / "detour" / "sous" / "x.md", canonique_ / "sous" / "x.md"},
      {dossier_ / "sous" / "." / "copie.docx", canonique_ / "sous" / "copie.docx"},
  };
  for (const Cas& c : cas) {
    const SortieLocale sortie = verifiee(c.destination, source_);
    EXPECT_TRUE(sortie.verifiee());
    EXPECT_EQ(sortie.chemin(), c.chemin) << c.destination;
  }
}

TEST_F(GardeDeSortie, RepertoireCourantIllisible) {
  SortiesDefaillantes systeme;
  systeme.echec_repertoire = "Permission denied";
  EXPECT_EQ(SortieLocale::verifier(systeme, "copie.docx", source_).error(),
            "répertoire courant illisible : Permission denied");
  EXPECT_EQ(SortieLocale::verifier(systeme, dossier_ / "copie.docx", "source.txt").error(),
            "répertoire courant illisible : Permission denied");
  // Absolute paths do not need it.
  EXPECT_TRUE(SortieLocale::verifier(systeme, dossier_ / "copie.docx", source_));
}

TEST(FormatDeSortie, ParLExtensionMiseEnMinuscules) {
  const std::vector<std::pair<std::string, FormatSource>> cas = {
      {"c.docx", FormatSource::Docx}, {"C.DOCX", FormatSource::Docx},   {"c.markdown", FormatSource::Md},
      {"c.MD", FormatSource::Md},     {"c.Htm", FormatSource::Html},    {"c.pdf", FormatSource::Pdf},
      {"c.odt", FormatSource::Aucun}, {"c", FormatSource::Aucun},       {".md", FormatSource::Aucun},
      {"c.", FormatSource::Aucun},    {"c.tar.xml", FormatSource::Xml},
  };
  for (const auto& [nom, format] : cas) {
    const auto sortie =
        SortieLocale::verifier(fs::temp_directory_path() / "absent-pseudo" / nom, "/nulle/part");
    ASSERT_TRUE(sortie);
    EXPECT_EQ(format_de_sortie(*sortie), format) << nom;
  }
  EXPECT_EQ(format_de_sortie(SortieLocale{}), FormatSource::Aucun);
}

// The text of the main part of a written docx.
std::string document_docx(const fs::path& chemin) {
  for (const auto& e : essai::lire_archive_brute(lire_fichier(chemin)).entrees) {
    if (e.nom == "word/document.xml") return essai::inflate_brut(e.donnees, e.taille);
  }
  return {};
}

TEST_F(GardeDeSortie, CopieEtJumeauMarkdownSelonLExtension) {
  const std::string texte = "Signé : Marc Petit.";
  struct Cas {
    std::string nom;
    std::string copie_commence_par;
    std::string jumeau;  // empty: no twin
  };
  const std::vector<Cas> cas = {
      {"1.docx", "PK", "1.md"},  {"2.MD", texte, ""},
      {"3.markdown", texte, ""}, {"4.htm", "<!DOCTYPE html>", "4.md"},
      {"5.odt", texte, "5.md"},  {"6", texte, "6.md"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const fs::path dossier = dossier_ / ("cas-" + c.nom);
    fs::create_directory(dossier);
    const SortieLocale sortie = verifiee(dossier / c.nom, source_);
    const auto ecrit = ecrire_sortie(texte, sortie, {"Marc Petit"});
    ASSERT_TRUE(ecrit) << ecrit.error().message();
    EXPECT_TRUE(lire_fichier(dossier / c.nom).starts_with(c.copie_commence_par));
    std::set<std::string> attendus = {c.nom};
    if (!c.jumeau.empty()) {
      attendus.insert(c.jumeau);
      EXPECT_EQ(lire_fichier(dossier / c.jumeau), texte);  // no marker, no highlighting
    }
    EXPECT_EQ(contenu_du_dossier(dossier), attendus);
  }
}

TEST_F(GardeDeSortie, CopieWordEnRougeEtJumeauSansSurlignage) {
  const SortieLocale sortie = verifiee(dossier_ / "sous" / "1.docx", source_);
  ASSERT_TRUE(ecrire_sortie("Signé : Marc Petit.", sortie, {"Marc Petit"}));
  EXPECT_NE(document_docx(dossier_ / "sous" / "1.docx")
                .find(R"(<w:color w:val="B91C1C"/></w:rPr><w:t xml:space="preserve">Marc Petit</w:t>)"),
            std::string::npos);
  EXPECT_EQ(lire_fichier(dossier_ / "sous" / "1.md"), "Signé : Marc Petit.");
  EXPECT_EQ(lire_fichier(source_), "original");
}

TEST_F(GardeDeSortie, JumeauQuiTomberaitSurLaSourceRefuseApresLaCopie) {
  const fs::path source_md = dossier_ / "x.md";
  ecrire_fichier(source_md, "source markdown");
  const SortieLocale sortie = verifiee(dossier_ / "x.docx", source_md);
  const auto ecrit = ecrire_sortie("copie", sortie, {});
  ASSERT_FALSE(ecrit);
  EXPECT_EQ(ecrit.error().variante(), VarianteErreur::LectureSource);
  EXPECT_EQ(ecrit.error().message(), "lecture de la source impossible : " + refus_original);
  EXPECT_EQ(lire_fichier(source_md), "source markdown");
  EXPECT_TRUE(lire_fichier(dossier_ / "x.docx").starts_with("PK"));
}

TEST_F(GardeDeSortie, EchecsDEcritureDeLaCopieEtDuJumeau) {
  SortiesDefaillantes systeme;
  systeme.echec_ecriture = "No space left on device";

  systeme.suffixe_rate = ".md";
  auto sortie = SortieLocale::verifier(systeme, dossier_ / "1.docx", source_);
  ASSERT_TRUE(sortie);
  auto ecrit = ecrire_sortie("texte", *sortie, {});
  ASSERT_FALSE(ecrit);
  EXPECT_EQ(ecrit.error().message(),
            "lecture de la source impossible : écriture du jumeau markdown : écriture de la sortie locale "
            "impossible : No space left on device");
  EXPECT_TRUE(fs::exists(dossier_ / "1.docx"));  // the copy stays

  systeme.suffixe_rate = "";
  sortie = SortieLocale::verifier(systeme, dossier_ / "2.docx", source_);
  ASSERT_TRUE(sortie);
  ecrit = ecrire_sortie("texte", *sortie, {});
  ASSERT_FALSE(ecrit);
  EXPECT_EQ(ecrit.error().message(),
            "lecture de la source impossible : écriture du texte sortant : écriture de la sortie locale "
            "impossible : No space left on device");
  EXPECT_FALSE(fs::exists(dossier_ / "2.md"));
  EXPECT_EQ(ecrire_en_clair("texte", *sortie).error(),
            "écriture de la sortie locale impossible : No space left on device");
}

TEST_F(GardeDeSortie, EnClairNiJumeauNiSurlignage) {
  const SortieLocale sortie = verifiee(dossier_ / "sous" / "rapport_retabli.docx", source_);
  ASSERT_TRUE(ecrire_en_clair("Signé : Jean Dupont.", sortie));
  EXPECT_EQ(contenu_du_dossier(dossier_ / "sous"), std::set<std::string>{"rapport_retabli.docx"});
  const std::string document = document_docx(dossier_ / "sous" / "rapport_retabli.docx");
  EXPECT_NE(document.find("Signé : Jean Dupont."), std::string::npos);
  EXPECT_EQ(document.find("w:color"), std::string::npos);

  const SortieLocale texte = verifiee(dossier_ / "sous" / "note_retabli", source_);
  ASSERT_TRUE(ecrire_en_clair("Jean", texte));
  EXPECT_EQ(lire_fichier(dossier_ / "sous" / "note_retabli"), "Jean");
}

TEST_F(GardeDeSortie, UneGardeNonVerifieeEstRefuseePartout) {
  const SortieLocale non_verifiee;
  EXPECT_FALSE(non_verifiee.verifiee());
  EXPECT_EQ(ecrire_en_clair("texte", non_verifiee).error(), refus_non_verifiee);
  EXPECT_EQ(ecrire_octets_sortie(non_verifiee, "x").error(), refus_non_verifiee);
  EXPECT_EQ(ecrire_sortie("texte", non_verifiee, {}).error().message(),
            "lecture de la source impossible : " + refus_non_verifiee);
  EXPECT_EQ(non_verifiee.verifier_jumeau().error(), refus_non_verifiee);
}

TEST_F(GardeDeSortie, LeFichierOuvertEstControleDeNouveau) {
  // A hard link or a symbolic link put in place between the check and the writing.
  const SortieLocale dur = verifiee(dossier_ / "copie.txt", source_);
  const SortieLocale lien = verifiee(dossier_ / "copie2.txt", source_);
  fs::create_hard_link(source_, dossier_ / "copie.txt");
  fs::create_symlink(source_, dossier_ / "copie2.txt");
  EXPECT_EQ(ecrire_octets_sortie(dur, "écrasé").error(), refus_original);
  EXPECT_EQ(ecrire_octets_sortie(lien, "écrasé").error(),
            "écriture de la sortie locale impossible : Too many levels of symbolic links");
  EXPECT_EQ(lire_fichier(source_), "original");

  // Any other existing file is replaced whole.
  ecrire_fichier(dossier_ / "ancienne.txt", "un contenu bien plus long");
  ASSERT_TRUE(ecrire_octets_sortie(verifiee(dossier_ / "ancienne.txt", source_), "court"));
  EXPECT_EQ(lire_fichier(dossier_ / "ancienne.txt"), "court");
}

TEST(CheminEnTexte, OctetsNonUtf8Remplaces) {
  const auto sortie = SortieLocale::verifier(fs::path("/nulle/part/r\xC3\xA9sum\xE9.docx"), "/ailleurs");
  ASSERT_TRUE(sortie);
  EXPECT_EQ(chemin_en_texte(*sortie), "/nulle/part/résum\xEF\xBF\xBD.docx");
}

TEST(Sommes, ComptesEtIdentites) {
  EXPECT_EQ(somme_des_comptes({}), 0u);
  EXPECT_EQ(somme_des_comptes({{"a", 3}, {"b", 4}}), 7u);
  EXPECT_EQ(somme_des_occurrences({}), 0u);
  EXPECT_EQ(somme_des_occurrences({{"P1", 5}, {"O2", 1}, {"tel", 2}, {"iban", 1}}), 2u);
  EXPECT_EQ(somme_des_occurrences({{"tel", 1},
                                   {"mail", 1},
                                   {"site", 1},
                                   {"iban", 1},
                                   {"siret", 1},
                                   {"siren", 1},
                                   {"nir", 1},
                                   {"TEL", 1}}),
            1u);
}

}  // namespace
}  // namespace pseudonymisation
