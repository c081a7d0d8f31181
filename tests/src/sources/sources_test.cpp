// The copy marks that keep a pseudonymised copy from being read as a source
// again, the names messages give to documents, and the reading of a source.
#include "sources/sources.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ingestion/lecture_source.hpp"
#include "outils/dossier_temporaire.hpp"

namespace pseudonymisation::sources {
namespace {

namespace fs = std::filesystem;

TEST(NumeroCopie, SeulLeDecimalCanoniqueDeUnAuMaximumSur32Bits) {
  for (const char* oui : {"1", "42", "4294967295"}) EXPECT_TRUE(est_numero_copie(oui)) << oui;
  for (const char* non : {"", "0", "01", "+1", "-1", "+", "1a", " 1", "4294967296", "99999999999999999999"}) {
    EXPECT_FALSE(est_numero_copie(non)) << non;
  }
}

TEST(Copies, LesDeuxMarques) {
  struct Cas {
    fs::path chemin;
    bool dans_dossier_copies;
    bool copie;
  };
  for (const Cas& c : {
           Cas{"/d/rapport_pseudo.docx", false, true},
           Cas{"/d/_pseudo.txt", false, true},
           Cas{"/d/rapport_pseudo.docx.txt", false, false},
           Cas{"/d/rapport_Pseudo.docx", false, false},
           Cas{"/d/dossier_fichiers_pseudo/notes.txt", true, true},
           Cas{"/d/fichiers_pseudo/1.docx", true, true},
           Cas{"/d/mes_fichiers_pseudo_2/1.docx", false, false},
           Cas{"/d/xfichiers_pseudo/1.docx", false, false},
           Cas{"notes.txt", false, false},
           Cas{"/", false, false},
           Cas{"/d/rapport\xff_pseudo.txt", false, false},
       }) {
    EXPECT_EQ(est_dans_dossier_copies(c.chemin), c.dans_dossier_copies) << c.chemin;
    EXPECT_EQ(est_copie(c.chemin), c.copie) << c.chemin;
  }
}

TEST(NomAffiche, LeNomDuFichierSinonLeCheminEntier) {
  EXPECT_EQ(nom_affiche("/d/rapport.docx"), "rapport.docx");
  EXPECT_EQ(nom_affiche("/d/rapp\xffort.txt"), "rapp\xEF\xBF\xBDort.txt");
  EXPECT_EQ(nom_affiche("/"), "/");
  EXPECT_EQ(nom_affiche("/d/.."), "/d/..");
}

TEST(LireDocumentFrancais, LeDocumentLaLangueOuLaPhraseDuLecteur) {
  const fs::path dossier = outils_test::dossier_neuf("sources-lecture");
  std::ofstream(dossier / "lettre.txt") << "Le courrier est arrivé ce matin.";
  std::string anglais;
  for (int k = 0; k < 12; ++k)
    anglais += "The report of the meeting was sent to the board and it is in the file. ";
  std::ofstream(dossier / "report.txt") << anglais;

  const auto lettre = lire_document_francais(dossier / "lettre.txt");
  ASSERT_TRUE(lettre);
  EXPECT_EQ(std::get<DocumentExtrait>(*lettre).texte, "Le courrier est arrivé ce matin.");
  const auto rapport = lire_document_francais(dossier / "report.txt");
  ASSERT_TRUE(rapport);
  EXPECT_EQ(std::get<LangueEtrangere>(*rapport).langue, "anglais");
  EXPECT_EQ(lire_document_francais(dossier / "absent.txt").error(),
            lire_source(dossier / "absent.txt").error().message());
  fs::remove_all(dossier);

  EXPECT_EQ(message_aucun_francais({"a.txt", "b.md"}),
            "Aucun de ces documents n'est en français : « a.txt », « b.md ».\n\nPour l'instant, l'app ne lit "
            "que le "
            "français. Dans une autre langue, les noms ne seraient pas bien trouvés — rien n'a été lu.\n\n"
            "Choisissez des fichiers en français, ou écrivez la liste vous-même.");
}

}  // namespace
}  // namespace pseudonymisation::sources
