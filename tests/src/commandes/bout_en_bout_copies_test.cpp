// A folder of French documents in every source format, one in English and
// one no reader takes, from the typed list to the copies, all through the
// dispatcher with a fake assistant on the loopback: every French document
// gets its numbered copy and twin and none of them holds a real spelling or
// identifier, the sources are left byte for byte, and a second run numbers
// after the first.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "enveloppe/rendu_document.hpp"
#include "outils/documents.hpp"
#include "outils/dossier_francais.hpp"
#include "outils/serveur_http_factice.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "reglages/juge_local.hpp"
#include "session_de_test.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

// Writes a mixed-format folder into the test session, some files directly and three through the
// pandoc command, then drives the commands in order: pseudo_preparer with the typed list,
// pseudo_attester with this key, then pseudo_traiter. A pause on web sites is answered with
// pseudo_trancher_hotes. An HTTP server registered as the local judge answers every request with
// the same verdict. Each copy is read back as docx text next to its Markdown twin, the sources are
// compared with a snapshot taken before the run, and the run is repeated.
constexpr std::string_view cle_de_bout_en_bout = "clé de bout en bout";
// A whole folder's run, on a machine that may be busy.
constexpr std::chrono::seconds longue_attente{300};
// Each identifier is listed both spaced and unspaced, so a copy that kept the digits in either
// spelling fails. The bare domain covers both the e-mail address and the site.
const std::vector<std::string> identifiants = {"06 12 34 56 78", "0612345678", "cabinet-lorvenne",
                                               "FR76 3000 6000 0112 3456 7890 189",
                                               "FR7630006000011234567890189"};

// A French paragraph naming every person of the folder three ways, the
// organisation, a phone number, an e-mail address, a web site and an IBAN.
std::string paragraphe(std::string_view objet) {
  // The paragraph indexes persons 0 to 3, so the helper must return at least four.
  const auto& p = outils_test::personnes_du_dossier();
  // The forms are spread so that all three occur. Persons 0 and 3 appear full and alone, person 1
  // full and misspelt, person 2 alone and misspelt. objet changes per document, while the word
  // "Objet" is always there for the later presence check.
  return fmt::format(
      "Objet : {}. Nous avons bien reçu le courrier de {} daté du 3 mars, et madame {} a confirmé sa "
      "demande. "
      "Le dossier a été confié à {}, qui la recevra avec monsieur {} la semaine prochaine dans les locaux de "
      "l'Atelier Brossard. {} et {} ont relu le contrat ; selon madame {}, le calendrier doit être revu avec "
      "{} avant la fin du mois. On peut joindre le cabinet au 06 12 34 56 78 ou par courriel à "
      "contact@cabinet-lorvenne.fr, et son site www.cabinet-lorvenne.fr présente l'équipe. Le virement part "
      "du "
      "compte FR76 3000 6000 0112 3456 7890 189. Nous vous prions d'agréer nos salutations distinguées.",
      objet, p[0].nom_complet, p[0].nom_seul, p[1].nom_complet, p[2].nom_seul, p[3].nom_complet, p[1].faute,
      p[3].nom_seul, p[2].faute);
}

class BoutEnBoutCopies : public SessionDeTest {
 protected:
  BoutEnBoutCopies() {
    // The Markdown inputs go to "atelier", a sibling of "sources", so pandoc's inputs are never
    // read as sources.
    source = dossier / "sources" / "Affaire";
    fs::create_directories(source);
    fs::create_directories(dossier / "atelier");
  }

  // Through pandoc, from Markdown written outside the folder.
  bool pandoc(const std::string& texte, const std::string& nom) {
    const fs::path md = dossier / "atelier" / (nom + ".md");
    ecrire_fichier(md, "# Note\n\n" + texte + "\n");
    const std::string commande =
        fmt::format("pandoc -s '{}' -o '{}' 2>/dev/null", md.string(), (source / nom).string());
    // Both a zero exit status and the output file are required, because std::system gives non-zero
    // when pandoc cannot be run.
    return std::system(commande.c_str()) == 0 && fs::exists(source / nom);
  }

  bool ecrire_sources() {
    ecrire_fichier(source / "courrier.txt", paragraphe("courrier") + "\n");
    ecrire_fichier(source / "compte_rendu.md", "# Compte rendu\n\n" + paragraphe("réunion") + "\n");
    ecrire_fichier(source / "page.html",
                   "<!DOCTYPE html><html lang=\"fr\"><head><title>Page</title></head><body><p>" +
                       paragraphe("page") + "</p></body></html>");
    ecrire_fichier(source / "fiche.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><fiche><texte>" +
                                             paragraphe("fiche") + "</texte></fiche>");
    ecrire_fichier(source / "tableau.csv", "observation\n\"" + paragraphe("tableau") + "\"\n");
    // One sentence a cell: a cell is a segment, and the one with the IBAN stays home.
    std::vector<std::string> phrases;
    std::string lignes_xlsx;
    const std::string texte_suivi = paragraphe("suivi");
    // The text is cut after each ". ", keeping the period, and debut skips the space. For "A. B":
    // find gives 1, fin becomes 2, the cell holds "A.", and the next start is 3. Row n+1 points to
    // shared string n. When no ". " remains, fin is the size and debut passes it, which ends the
    // loop.
    for (std::size_t debut = 0; debut < texte_suivi.size();) {
      std::size_t fin = texte_suivi.find(". ", debut);
      fin = fin == std::string::npos ? texte_suivi.size() : fin + 1;
      lignes_xlsx += fmt::format(R"(<row r="{0}"><c r="A{0}" t="s"><v>{1}</v></c></row>)", phrases.size() + 1,
                                 phrases.size());
      phrases.push_back(texte_suivi.substr(debut, fin - debut));
      debut = fin + 1;
    }
    ecrire_fichier(source / "suivi.xlsx", outils_test::classeur_xlsx({{"Suivi", lignes_xlsx}}, phrases));
    std::vector<std::u32string> lignes;
    std::string reste = paragraphe("rapport");
    while (!reste.empty()) {
      // Lines are cut at the last space at or before index 70, and that space is erased with the
      // line. A remainder of 70 bytes or fewer is taken whole and ends the loop.
      std::size_t coupe = reste.size() <= 70 ? reste.size() : reste.rfind(' ', 70);
      lignes.push_back(en_points(reste.substr(0, coupe)));
      reste.erase(0, coupe == reste.size() ? coupe : coupe + 1);
    }
    ecrire_fichier(source / "rapport.pdf", outils_test::pdf_minimal({lignes}));
    ecrire_fichier(source / "letter.txt",
                   "Dear Sir, we have received your letter and we thank you for the work that you have done "
                   "with the team over the last months. We will answer your questions next week.\n");
    // Only the first PNG signature bytes are written; the test expects the file among the ignored
    // ones.
    ecrire_fichier(source / "photo.png", "\x89PNG\r\n");
    // The || chain stops at the first pandoc failure and returns false, so the test stops with its
    // message.
    return pandoc(paragraphe("note"), "note.docx") &&
           pandoc(paragraphe("diapositives"), "diapositives.pptx") &&
           pandoc(paragraphe("lettre"), "lettre.rtf");
  }

  // Each person becomes code P1, P2, … with a gender from feminin, the full and bare names as
  // forms, and the misspelling as a doubtful form. The comma after every person is valid because
  // the organisation entry always closes the array.
  std::string liste() const {
    std::string entrees;
    int n = 0;
    for (const auto& p : outils_test::personnes_du_dossier()) {
      entrees += fmt::format(
          R"({{"code":"P{}","categorie":"personne","genre":"{}","formes":[{},{}],"formes_douteuses":[{}]}},)",
          ++n, p.feminin ? "feminin" : "masculin", json(p.nom_complet), json(p.nom_seul), json(p.faute));
    }
    return R"({"entrees":[)" + entrees +
           R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes":["Atelier Brossard"]}]})";
  }

  std::set<std::string> spellings() const {
    // "Brossard" alone is not a form in the list, yet it must also be absent from every copy.
    std::set<std::string> s = {"Atelier Brossard", "Brossard"};
    for (const auto& p : outils_test::personnes_du_dossier()) s.insert({p.nom_complet, p.nom_seul, p.faute});
    return s;
  }

  // A run, its web sites answered (all replaced) when it pauses on them.
  BilanCopies executer() {
    // A null phrase is sent with the path. The long wait covers the whole folder, including the
    // calls to the judge.
    const std::string recu = outils_test::appeler(
        *aiguilleur, "pseudo_traiter", fmt::format(R"({{"chemin":{},"phrase":null}})", json(source.string())),
        longue_attente);
    auto bilan = lire_json<BilanCopies>(recu);
    EXPECT_TRUE(bilan) << recu;
    // An unreadable answer returns an empty BilanCopies whose termine is false, so the caller's
    // ASSERT fails. An answer without sites is returned as is.
    if (!bilan || bilan->hotes.empty()) return bilan.value_or(BilanCopies{});
    // While paused on sites, nothing may be written yet.
    EXPECT_TRUE(bilan->ecrits.empty());
    std::string decisions;
    // Every site is answered "replace", joined by commas into one decisions array, and the second
    // call's summary replaces the first.
    for (const HoteATrancher& h : bilan->hotes) {
      decisions +=
          (decisions.empty() ? "" : ",") + fmt::format(R"({{"hote":{},"garder":false}})", json(h.hote));
    }
    const std::string fini = outils_test::appeler(*aiguilleur, "pseudo_trancher_hotes",
                                                  R"({"decisions":[)" + decisions + "]}", longue_attente);
    auto suite = lire_json<BilanCopies>(fini);
    EXPECT_TRUE(suite) << fini;
    return suite.value_or(BilanCopies{});
  }

  // The copies folder sits inside the source folder; the snapshot is taken before it exists, so it
  // is never compared.
  fs::path copies() const { return source / "Affaire_fichiers_pseudo"; }
};

TEST_F(BoutEnBoutCopies, ChaqueDocumentFrancaisDonneSaCopieSansRienDeReel) {
  ASSERT_TRUE(ecrire_sources()) << "pandoc n'a pas écrit les documents Office";
  outils_test::ServeurHttpFactice assistant;
  assistant.repondre_avec([](const std::string&) {
    return outils_test::reponse_http(200, outils_test::corps_completion_json("\"VERDICT: nom\""));
  });
  ASSERT_TRUE(reglages::enregistrer_reglage_juge(
      coquille,
      reglages::JugeLocal{.endpoint = assistant.endpoint(), .modele = "qwen", .logiciel = "autre"}));
  // The snapshot comes before any command, so the loop at the end proves that no source was
  // changed.
  auto avant = photographier(source);

  vue("pseudo_preparer", liste());
  vue("pseudo_attester", arguments_attester(cle_de_bout_en_bout));
  const BilanCopies b = executer();
  ASSERT_TRUE(b.termine) << (b.message ? *b.message : "") << " en cours : " << b.en_cours.value_or("");
  EXPECT_EQ(b.ignores, std::vector<std::string>{"photo.png"});
  EXPECT_EQ(b.hors_langue, std::vector<std::string>{"letter.txt"});
  EXPECT_EQ(b.message, std::nullopt);

  // These are in name order, and ecrits follows that order as copy/twin pairs, leaving out the
  // ignored and foreign files.
  const std::vector<std::string> francais = {
      "compte_rendu.md", "courrier.txt", "diapositives.pptx", "fiche.xml",  "lettre.rtf",
      "note.docx",       "page.html",    "rapport.pdf",       "suivi.xlsx", "tableau.csv"};
  ASSERT_EQ(b.ecrits.size(), 2 * francais.size());
  std::set<std::string> copies_ecrites;
  for (std::size_t i = 0; i < francais.size(); ++i) {
    EXPECT_EQ(fs::path(b.ecrits[2 * i].source).filename(), francais[i]);
    const fs::path copie = b.ecrits[2 * i].destination;
    const fs::path jumeau = b.ecrits[2 * i + 1].destination;
    EXPECT_EQ(copie.parent_path(), copies());
    EXPECT_EQ(jumeau, fs::path(copie).replace_extension("md"));
    copies_ecrites.insert(copie.filename());
    // Every copy is read as a docx whatever its source format; its twin is the same number with
    // .md.
    auto texte = texte_de_sortie(lire_fichier(copie), FormatSource::Docx);
    ASSERT_TRUE(texte) << copie;
    // Copy and twin must both still hold "Objet", so the text came through, while holding no known
    // spelling or identifier.
    for (const std::string& t : {*texte, lire_fichier(jumeau)}) {
      EXPECT_NE(t.find("Objet"), std::string::npos) << copie;
      for (const std::string& reel : spellings())
        EXPECT_EQ(t.find(reel), std::string::npos) << reel << " : " << t;
      for (const std::string& id : identifiants) EXPECT_EQ(t.find(id), std::string::npos) << id << " : " << t;
    }
  }
  EXPECT_EQ(copies_ecrites.size(), francais.size());
  // At least one request shows that the judge was consulted.
  EXPECT_FALSE(assistant.requetes().empty());
  // The English letter took number 5 in name order, without any copy.
  EXPECT_FALSE(fs::exists(copies() / "5.docx"));
  // Every source byte string must equal its snapshot.
  for (const auto& [chemin, octets] : avant) EXPECT_EQ(lire_fichier(chemin), octets) << chemin;

  // executer answers the site pause again if the second run stops on it.
  const BilanCopies encore = executer();
  ASSERT_TRUE(encore.termine);
  ASSERT_EQ(encore.ecrits.size(), b.ecrits.size());
  for (const CopieEcrite& e : encore.ecrits) {
    EXPECT_FALSE(copies_ecrites.contains(fs::path(e.destination).filename()));
    // The first run used numbers 1 to 11: the ten French documents plus the English letter, and
    // the PNG took none. Every later stem, twins included, must be above 11.
    EXPECT_GT(std::stoul(fs::path(e.destination).stem()), 11u) << e.destination;
  }
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
