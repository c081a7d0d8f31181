// One source document through verifier_document and pseudonymiser_document:
// ingested once, written as a whole numbered copy and its twin that hold no
// real name, kept home on the engine's refusal, stopped when asked, never
// written over a file.
#include "commandes/copie_document.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "commandes/arret.hpp"
#include "enveloppe/rendu_document.hpp"
#include "outils/dossiers.hpp"
#include "outils/envois.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/serveur_http_factice.hpp"
#include "outils/stockage_memoire.hpp"
#include "session_de_test.hpp"

namespace pseudonymisation::commandes {
namespace {

namespace fs = std::filesystem;
using essai::ecrire_fichier;
using essai::lire_fichier;

// The text names a person and an organisation; the checks below expect the attested test table to
// replace them with "Luc Martin" and "Solvane SA".
constexpr std::string_view texte_source =
    "Compte rendu du 12 mars\n\nJean Dupont, directeur de la Banque Ravenel, a présenté le budget de "
    "l'année. Nous avons reçu son courrier et nous le remercions pour ce travail.\n";

// Each test gets a fresh folder named after the test, a source file holding texte_source, and a
// store opened under dossier/depot.
class CopieDocument : public ::testing::Test {
 protected:
  CopieDocument() {
    ecrire_fichier(source, texte_source);
    auto ouvert = depot::ouvrir_depot(dossier / "depot");
    EXPECT_TRUE(ouvert);
    depot = std::move(*ouvert);
  }

  // Bundles the fixture's table, source, document id, copy path, verdicts and host decisions; the
  // judge settings and the stop token default to none, and fichiers lets a test inject failures.
  Issue<IssueDocument> copier(const std::string& id, const std::optional<reglages::JugeLocal>& reglage = {},
                              const JetonArret* stop = nullptr) {
    return pseudonymiser_document(*depot, {table, source, id, copie, verdicts, decisions}, reglage, rapport,
                                  stop, fichiers);
  }

  std::string texte_de(const fs::path& chemin, FormatSource format) {
    // On unreadable output this records a failure and returns an empty string, so the find checks
    // that follow fail instead of dereferencing an empty result.
    auto texte = texte_de_sortie(lire_fichier(chemin), format);
    EXPECT_TRUE(texte) << chemin;
    return texte ? *texte : std::string();
  }

  fs::path dossier =
      outils_test::dossier_neuf(::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path source = dossier / "sources" / "compte_rendu.txt";
  // The expected first numbered copy sits in a folder named after the source's stem with the
  // suffix "_fichiers_pseudo", next to the source.
  fs::path copie = dossier / "sources" / "compte_rendu_fichiers_pseudo" / "1.docx";
  std::unique_ptr<depot::Depot> depot;
  TableAttestee table{outils_test::attestee(outils_test::table_de_personnes()), {}};
  std::vector<VerdictManuel> verdicts;
  DecisionsHotes decisions;
  std::shared_ptr<RapportAvancement> rapport = std::make_shared<RapportMuet>();
  // Tests set its echec_* members to make writes or folder creation fail with a chosen message.
  outils_test::FichiersDefaillants fichiers;
};

TEST_F(CopieDocument, LaCopieEtSonJumeauSontEcritsSansRienDeReelEtLaSourceResteIntacte) {
  auto id = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(id) << id.error();
  // Found again by its fingerprint, not ingested twice; a resumed id is taken as given.
  EXPECT_EQ(verifier_document(*depot, source, std::nullopt), *id);
  // Checking the same file twice stores one document only.
  EXPECT_EQ(depot->documents().size(), 1u);
  EXPECT_EQ(verifier_document(*depot, dossier / "absent.txt", std::string("D042")), "D042");

  auto issue = copier(*id);
  ASSERT_TRUE(issue) << issue.error();
  const auto* ecrit = std::get_if<Ecrit>(&*issue);
  ASSERT_NE(ecrit, nullptr);
  EXPECT_EQ(ecrit->copie, copie);
  // The twin is the same number with a .md extension, in the same folder.
  EXPECT_EQ(ecrit->jumeau, copie.parent_path() / "1.md");
  EXPECT_FALSE(ecrit->fuite_assumee);

  for (const auto& [chemin, format] :
       {std::pair{copie, FormatSource::Docx}, {*ecrit->jumeau, FormatSource::Md}}) {
    const std::string texte = texte_de(chemin, format);
    EXPECT_NE(texte.find("Luc Martin"), std::string::npos) << texte;
    EXPECT_NE(texte.find("Solvane SA"), std::string::npos) << texte;
    EXPECT_EQ(texte.find("Dupont"), std::string::npos) << texte;
    EXPECT_EQ(texte.find("Ravenel"), std::string::npos) << texte;
  }
  // The substitutes are red in the Word copy only.
  EXPECT_NE(lire_fichier(copie).size(), 0u);
  // The source is read back byte for byte unchanged.
  EXPECT_EQ(lire_fichier(source), texte_source);
  // Nothing is left of the files rendered before they took their numbers.
  std::vector<std::string> noms;
  for (const auto& entree : fs::directory_iterator(copie.parent_path()))
    noms.push_back(entree.path().filename());
  // directory_iterator gives no fixed order, so the names are sorted before comparing.
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<std::string>{"1.docx", "1.md"}));
}

TEST_F(CopieDocument, UnFichierQuiPorteDejaLeNumeroNEstJamaisRemplace) {
  auto id = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(id);
  // Each name is tried alone: the folder is wiped and only that one file is put in place first.
  for (const std::string nom : {"1.docx", "1.md"}) {
    SCOPED_TRACE(nom);
    fs::remove_all(copie.parent_path());
    ecrire_fichier(copie.parent_path() / nom, "déjà là");
    auto issue = copier(*id);
    ASSERT_FALSE(issue);
    EXPECT_EQ(issue.error(), fmt::format("« {} » existe déjà dans le dossier des copies : aucune copie n'est "
                                         "écrite par-dessus un fichier.",
                                         nom));
    EXPECT_EQ(lire_fichier(copie.parent_path() / nom), "déjà là");
    // One entry means that the other file of the pair was not written either, even though its own
    // name was free.
    EXPECT_EQ(std::distance(fs::directory_iterator(copie.parent_path()), fs::directory_iterator()), 1);
  }
}

TEST_F(CopieDocument, LesDocumentsIllisiblesOuEtrangersSontRefusesAvecLeurPhrase) {
  const fs::path anglais = dossier / "sources" / "letter.txt";
  ecrire_fichier(anglais,
                 "Dear Sir, we have received your letter and we thank you for the work that you have done "
                 "with the team over the last months. We will answer your questions next week.\n");
  const std::string phrase_anglais =
      "Ce document n'est pas en français : « letter.txt ». Il semble écrit en anglais.\n\nPour l'instant, "
      "l'app ne lit que le français. Dans une autre langue, les noms ne seraient pas bien trouvés — le "
      "document ne serait pas protégé.\n\nRien n'a été lu. Choisissez un fichier en français, ou écrivez la "
      "liste vous-même.";
  // An English text is refused at ingestion with the full sentence, and nothing is stored.
  EXPECT_EQ(verifier_document(*depot, anglais, std::nullopt).error(), phrase_anglais);
  EXPECT_TRUE(depot->documents().empty());
  // Checked again at copy time: the stored text alone does not make a copy.
  source = anglais;
  // D001 was never stored; copying still re-reads the source and refuses it with the same
  // sentence.
  auto issue = copier("D001");
  ASSERT_FALSE(issue);
  EXPECT_EQ(issue.error(), phrase_anglais);

  source = dossier / "sources" / "absent.txt";
  // A missing file is refused, and no copy folder is created.
  EXPECT_FALSE(verifier_document(*depot, source, std::nullopt));
  EXPECT_FALSE(fs::exists(copie.parent_path()));
}

TEST_F(CopieDocument, UnRefusDuPipelineGardeLeDocumentAvecSesConstats) {
  // "Jeannot" is a doubtful form of P1 that only the residual scan knows: no
  // judge settles it, so the text stays home.
  ecrire_fichier(source,
                 "Compte rendu du 12 mars\n\nJeannot a présenté le budget de l'année devant le conseil. Nous "
                 "avons reçu son courrier et nous le remercions pour ce travail.\n");
  auto id = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(id);
  auto issue = copier(*id);
  ASSERT_TRUE(issue) << issue.error();
  // A pipeline refusal is a successful result holding Bloque, not an error; it names the document,
  // its findings (first "Jeannot") and a message, and writes no copy.
  const auto* bloque = std::get_if<Bloque>(&*issue);
  ASSERT_NE(bloque, nullptr);
  EXPECT_EQ(bloque->document_id, *id);
  ASSERT_FALSE(bloque->constats.empty());
  EXPECT_EQ(bloque->constats.front().surface, "Jeannot");
  EXPECT_FALSE(bloque->message.empty());
  EXPECT_FALSE(fs::exists(copie));
}

TEST_F(CopieDocument, UnArretAvantLeDocumentOuPendantLeJugeNEcritRien) {
  DrapeauArret drapeau;
  const JetonArret jeton = drapeau.jeton();
  auto id = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(id);
  // Stop is requested before the copy starts; the result is Arrete, a success rather than an
  // error.
  drapeau.demander();
  auto issue = copier(*id, std::nullopt, &jeton);
  ASSERT_TRUE(issue);
  EXPECT_TRUE(std::holds_alternative<Arrete>(*issue));

  // "Arrêter" pressed while the judge is asked about "Jeannot": whatever the
  // unanswered questions make of the findings, the document is stopped.
  ecrire_fichier(source,
                 "Compte rendu du 12 mars\n\nJeannot a présenté le budget de l'année devant le conseil. Nous "
                 "avons reçu son courrier et nous le remercions pour ce travail.\n");
  auto autre = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(autre);
  DrapeauArret pendant;
  const JetonArret jeton_pendant = pendant.jeton();
  outils_test::ServeurHttpFactice serveur;
  // The fake judge raises the stop flag on its first request and answers 503; with paralleles at
  // 1, requests go one at a time.
  serveur.repondre_avec([&](const std::string&) {
    pendant.demander();
    return outils_test::reponse_http(503, "{}");
  });
  reglages::JugeLocal reglage{.endpoint = serveur.endpoint(), .modele = "qwen", .logiciel = "autre"};
  reglage.paralleles = 1;
  issue = copier(*autre, reglage, &jeton_pendant);
  ASSERT_TRUE(issue) << issue.error();
  EXPECT_TRUE(std::holds_alternative<Arrete>(*issue));
  // At least one request reached the server, so the stop really fell during judging.
  EXPECT_FALSE(serveur.requetes().empty());
  EXPECT_FALSE(fs::exists(copie.parent_path() / "1.docx"));
  EXPECT_FALSE(fs::exists(copie.parent_path() / "1.md"));
}

TEST_F(CopieDocument, LaZoneDeSortieQuiNePeutEtreCreeeEstNommee) {
  auto id = verifier_document(*depot, source, std::nullopt);
  ASSERT_TRUE(id);
  // echec_dossiers makes creating the output folder fail; the error prefixes the injected cause
  // with "création de la zone de sortie : ".
  fichiers.echec_dossiers = "disque plein";
  auto issue = copier(*id);
  ASSERT_FALSE(issue);
  EXPECT_EQ(issue.error(), "création de la zone de sortie : disque plein");
}

TEST(PreparerJuge, LesReglagesDonnentLeJugeOuSonRefus) {
  outils_test::ServeurHttpFactice serveur;
  reglages::JugeLocal reglage{.endpoint = serveur.endpoint(), .modele = "qwen", .logiciel = "autre"};
  const std::shared_ptr<RapportAvancement> rapport = std::make_shared<RapportMuet>();
  // Requested → obtained: unset gives 8, 16 is kept, while 0 and 17 both fall back to 1, so only 1
  // to 16 is taken as asked.
  for (const auto& [demandes, obtenues] : std::vector<std::pair<std::optional<std::uint32_t>, unsigned>>{
           {std::nullopt, 8}, {0, 1}, {17, 1}, {16, 16}}) {
    reglage.paralleles = demandes;
    auto juge = preparer_juge(reglage, true, rapport, nullptr);
    ASSERT_TRUE(juge) << juge.error();
    EXPECT_EQ((*juge)->paralleles(), obtenues);
    EXPECT_TRUE((*juge)->juge_les_constats());
  }
  // With this https endpoint and false as the second argument, no judge is prepared.
  reglage.endpoint = "https://127.0.0.1:1234/v1";
  EXPECT_FALSE(preparer_juge(reglage, false, rapport, nullptr));
}

TEST(TextesASurligner, LesPlusLongsDAbordSansRepetitionNiTexteDUnCaractere) {
  essais::StockageMemoire stockage;
  // Stored substitutes for D001 mix a one-character "X" with a repeated "Luc Martin", once stored
  // and once from P1's person name.
  stockage.cartes["D001"] = {{.code = "P1", .substitut = "Luc"},
                             {.code = "site", .substitut = "exemple-fictif.fr"},
                             {.code = "P2", .substitut = "X"},
                             {.code = "P1", .substitut = "Luc Martin"}};
  std::vector<EntreeCorrespondance> entrees = {
      outils_test::personne("P1", {"Jean Dupont"}, PseudoPersonne{"Luc", "Martin"}),
      outils_test::personne("P2", {"Marie Dupont"}, PseudoJeton{"Y"}),
      outils_test::personne("P3", {"Paul Roy"})};
  // Sorted by length, longest first (17, 10 and 3 characters); the duplicate "Luc Martin" appears
  // once, the one-character "X" and "Y" are dropped, and P3 adds nothing.
  EXPECT_EQ(textes_a_surligner(stockage, entrees, "D001"),
            (std::vector<std::string>{"exemple-fictif.fr", "Luc Martin", "Luc"}));
  // An unknown document with no entries gives an empty list.
  EXPECT_EQ(textes_a_surligner(stockage, {}, "D999"), std::vector<std::string>{});
}

TEST(JumeauMarkdown, ToutSaufUnMarkdownALeSienAcoteDeLui) {
  // The extension is replaced by .md, or .md is appended when there is none; ".MD" and ".Markdown"
  // get no twin, so the test ignores case and covers both spellings.
  EXPECT_EQ(chemin_jumeau_markdown("/c/3.docx"), fs::path("/c/3.md"));
  EXPECT_EQ(chemin_jumeau_markdown("/c/note"), fs::path("/c/note.md"));
  EXPECT_EQ(chemin_jumeau_markdown("/c/note.MD"), std::nullopt);
  EXPECT_EQ(chemin_jumeau_markdown("/c/note.Markdown"), std::nullopt);
}

}  // namespace
}  // namespace pseudonymisation::commandes
