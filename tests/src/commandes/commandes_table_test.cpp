// The list becomes a table under review through the dispatcher, as the
// interface calls it: rows checked in order with their exact sentences, the
// session table written under the process key and blocking a second list,
// re-draws and typed fake names rewriting it, the engine's refusals passed
// through, and a resume that completes the paths and clears a leftover.
#include "commandes/commandes_table.hpp"

#include <gtest/gtest.h>

#include "depot/lien_session.hpp"
#include "session_de_test.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

class CommandesTable : public SessionDeTest {};

// Each row goes alone to pseudo_preparer and must come back as "ERREUR " followed by exactly its
// sentence, so a reworded message fails here.
TEST_F(CommandesTable, ChaqueSaisieFautiveEstRefuseeParSaPhraseEtRienNEstEcrit) {
  // Shared category and gender fragment, spliced into the rows whose fault lies only in the code
  // or the forms, so that each of those rows carries a single fault.
  const std::string personne = R"("categorie":"personne","genre":"feminin")";
  // entrees is the raw JSON array placed under the "entrees" key; phrase is the expected text
  // without its "ERREUR " prefix.
  const struct {
    std::string entrees;
    std::string phrase;
  } cas[] = {
      {"[]", "ajoutez au moins une personne ou une organisation. Un nom absent de la liste restera visible."},
      {R"([{"code":"  ",)" + personne + R"(,"formes":["Léa"]}])",
       "chaque entité doit avoir un code neutre (P1, O1…)."},
      // The code as the row gives it; blank doubtful spellings are dropped silently.
      {R"([{"code":" P1 ",)" + personne + R"(,"formes":[" ","\t"],"formes_douteuses":[" "]}])",
       "l'entité «  P1  » n'a aucune forme."},
      {R"([{"code":"P1","categorie":"Personne","genre":"feminin","formes":["Léa"]}])",
       "catégorie inconnue : Personne"},
      {R"([{"code":"P1","categorie":"personne","genre":" feminin","formes":["Léa"]}])",
       "genre inconnu :  feminin"},
      // The first faulty row decides.
      {R"([{"code":"P1","categorie":"org","genre":"inconnu","formes":["Léa"]},{"code":"","genre":"x",)"
       R"("categorie":"personne","formes":[]}])",
       "catégorie inconnue : org"},
  };
  for (const auto& c : cas) {
    // Streaming the row's JSON names the failing case in the test output.
    EXPECT_EQ(appeler("pseudo_preparer", R"({"entrees":)" + c.entrees + "}"), "ERREUR " + c.phrase)
        << c.entrees;
  }
  // Checked once after every row: since each row is refused, no row may leave a session table on
  // disk or move the screen away from corpus.
  EXPECT_FALSE(fs::exists(table_session()));
  EXPECT_EQ(etat().ecran, "corpus");
}

// A valid two-entity list with a padded code, a padded form and an empty form shows what the
// engine normalises before it draws the fake names.
TEST_F(CommandesTable, PreparerEcritLaTableDeSessionChiffreeEtRefuseUneSecondeListe) {
  const VueTable v =
      vue("pseudo_preparer",
          R"({"entrees":[{"code":" P1 ","categorie":"personne","genre":"feminin",)"
          R"("formes":["  Léa Dupont ","","Dupont"],"formes_douteuses":["Dupont"]},)"
          R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes":["Atelier Brossard"]}]})");
  EXPECT_EQ(v.dossier, "dossier-local");
  ASSERT_EQ(v.entrees.size(), 2u);
  EXPECT_EQ(v.entrees[0].code, "P1");
  EXPECT_EQ(v.entrees[0].genre, Genre::Feminin);
  // The empty form is dropped and "  Léa Dupont " is trimmed, leaving two forms in input order;
  // "Dupont" stays in formes even though it is also listed as doubtful.
  EXPECT_EQ(v.entrees[0].formes, (std::vector<std::string>{"Léa Dupont", "Dupont"}));
  EXPECT_EQ(v.entrees[1].categorie, Categorie::Organisation);
  // Every entry, person or organisation, must come back with a non-empty fake name already drawn.
  for (const auto& entree : v.entrees) {
    ASSERT_TRUE(entree.substitut) << entree.code;
    EXPECT_NE(*entree.substitut, "");
  }
  // Nothing is attested yet, and the screen moves on to relecture.
  EXPECT_FALSE(v.attestee);
  EXPECT_EQ(etat().ecran, "relecture");

  // The session table holds the list under the process key only.
  const std::string session = lire_fichier(table_session());
  ASSERT_FALSE(session.empty());
  // Neither a real form nor a drawn fake name may appear in the file's bytes.
  EXPECT_EQ(session.find("Dupont"), std::string::npos);
  EXPECT_EQ(session.find(*v.entrees[0].substitut), std::string::npos);

  // A second list is refused while one is held, even though it is a different list.
  EXPECT_EQ(
      appeler("pseudo_preparer", liste_exemple),
      "ERREUR une liste est déjà dans l’app. Reprenez-la, ou Nouveau traitement pour une liste neuve. Les "
      "dossiers déjà sortis restent.");
  // The refusal rewrote nothing: the file is byte for byte the same.
  EXPECT_EQ(lire_fichier(table_session()), session);
  // Resuming yields the first list's fake name, so the refused list did not replace the one in
  // memory.
  EXPECT_EQ(vue("pseudo_reprendre").entrees[0].substitut, v.entrees[0].substitut);
}

// Each accepted change must rewrite the session table, so the file is compared with its content
// just before the change.
TEST_F(CommandesTable, RetirerEtImposerChangentLeFauxNomEtReecriventLaTableDeSession) {
  vue("pseudo_preparer", liste_exemple);
  std::string avant = lire_fichier(table_session());

  // The padded code " P1 " still finds P1, and the double space inside the typed name comes back
  // as a single space.
  VueTable v = vue("pseudo_imposer_substitut", R"({"code":" P1 ","substitut":"Agathe  Aubriot"})");
  EXPECT_EQ(v.entrees[0].substitut, "Agathe Aubriot");
  // Imposing a name does not attest the table.
  EXPECT_FALSE(v.attestee);
  EXPECT_NE(lire_fichier(table_session()), avant);

  avant = lire_fichier(table_session());
  // A re-draw is checked only for a present substitute and a rewritten file, not for a name
  // different from the imposed one.
  v = vue("pseudo_retirer", R"({"code":"P1"})");
  ASSERT_TRUE(v.entrees[0].substitut);
  EXPECT_NE(lire_fichier(table_session()), avant);

  // The engine checks the typed text and the code; its sentence is answered as it stands.
  const std::pair<std::string, std::string> refus[] = {
      {R"({"code":"P1","substitut":"   "})",
       "décision de relecture invalide : indiquez le faux nom à enregistrer"},
      {R"({"code":"P2","substitut":"dupont"})",
       "décision de relecture invalide : ce faux nom est encore un vrai nom de la liste — les copies ne "
       "pourraient pas s'écrire"},
      {R"({"code":"P9","substitut":"Agathe Aubriot"})",
       "décision de relecture invalide : entrée inconnue : P9"},
  };
  for (const auto& [arguments, phrase] : refus) {
    // Each engine refusal is passed back with only "ERREUR " put in front.
    EXPECT_EQ(appeler("pseudo_imposer_substitut", arguments), "ERREUR " + phrase) << arguments;
  }
  // Re-drawing an unknown code wraps the engine's "entrée inconnue : P9" inside the draw-failure
  // sentence.
  EXPECT_EQ(
      appeler("pseudo_retirer", R"({"code":"P9"})"),
      "ERREUR tirage de pseudonyme impossible pour l'entrée entrée inconnue : P9 (lexiques épuisés sous "
      "contraintes)");
  // After all these refusals, P1 still holds the name from the last accepted re-draw.
  EXPECT_EQ(vue("pseudo_reprendre").entrees[0].substitut, v.entrees[0].substitut);
}

// The checks run in a fixed order: a blank code is refused first, even with no list and after
// confirmation; then a missing list; then a confirmed list, before the engine ever sees the code.
TEST_F(CommandesTable, RetirerEtImposerRefusentSansCodeSansListeOuApresLaConfirmation) {
  const std::string sans_liste = "ERREUR aucune liste à relire.";
  EXPECT_EQ(appeler("pseudo_retirer", R"({"code":" "})"), "ERREUR indiquez le code de l'entité à re-tirer.");
  EXPECT_EQ(appeler("pseudo_imposer_substitut", R"({"code":"","substitut":"Agathe Aubriot"})"),
            "ERREUR indiquez le code de l'entité.");
  EXPECT_EQ(appeler("pseudo_retirer", R"({"code":"P1"})"), sans_liste);
  EXPECT_EQ(appeler("pseudo_imposer_substitut", R"({"code":"P1","substitut":"Agathe Aubriot"})"), sans_liste);

  vue("pseudo_preparer", liste_exemple);
  // Attesting with any key confirms the fake names, and after that both commands refuse.
  vue("pseudo_attester", arguments_attester("clé"));
  const std::string confirmee =
      "ERREUR les faux noms sont déjà confirmés. Nouveau traitement pour en proposer d'autres.";
  // P9 would fail in the engine, yet the confirmation refusal answers first.
  EXPECT_EQ(appeler("pseudo_retirer", R"({"code":"P9"})"), confirmee);
  EXPECT_EQ(appeler("pseudo_imposer_substitut", R"({"code":"P1","substitut":"Agathe Aubriot"})"), confirmee);
  // A blank code still gets the code sentence after confirmation, so that check comes before the
  // confirmation check.
  EXPECT_EQ(appeler("pseudo_retirer", R"({"code":" "})"), "ERREUR indiquez le code de l'entité à re-tirer.");
}

TEST_F(CommandesTable, UneEcritureRateeGardeLaDecisionEnMemoireEtLaTableDeSessionPrecedente) {
  vue("pseudo_preparer", liste_exemple);
  const std::string avant = lire_fichier(table_session());
  // Setting echec_ecriture makes the next file write fail with that text.
  fichiers.echec_ecriture = "disque plein";
  const std::string recu =
      appeler("pseudo_imposer_substitut", R"({"code":"P1","substitut":"Agathe Aubriot"})");
  // rfind at position 0 tests for a prefix, because the message continues with the injected cause.
  EXPECT_EQ(recu.rfind("ERREUR chiffrement de la table de correspondance : écriture de la table", 0), 0u)
      << recu;
  EXPECT_NE(recu.find("disque plein"), std::string::npos) << recu;
  // The failed write left the previous session table in place.
  EXPECT_EQ(lire_fichier(table_session()), avant);
  // Yet the decision is kept in memory: resuming shows the imposed name.
  EXPECT_EQ(vue("pseudo_reprendre").entrees[0].substitut, "Agathe Aubriot");

  fichiers.echec_ecriture.reset();
  // With writing restored, the next change (a re-draw of P2) writes a table that also carries P1's
  // earlier imposed name.
  EXPECT_EQ(vue("pseudo_retirer", R"({"code":"P2"})").entrees[0].substitut, "Agathe Aubriot");
  EXPECT_NE(lire_fichier(table_session()), avant);
}

// After a restart the list is gone, so resuming returns "null" and, with no link yet, no source
// path is known.
TEST_F(CommandesTable, ReprendreApresUnRedemarrageCompleteLesCheminsEtEffaceLaTableRestee) {
  vue("pseudo_preparer", liste_exemple);
  demarrer();
  // The list died with the process; its table and the link stay on disk.
  EXPECT_EQ(appeler("pseudo_reprendre"), "null");
  EXPECT_EQ(etat().chemin_source, std::nullopt);

  const fs::path paquet = dossier / "ailleurs" / "table.chiffree";
  // The link gives a source and a package; chemin_copies is then taken as the package's parent
  // folder.
  ASSERT_TRUE(depot::poser_lien_session(coquille, {source, paquet}));
  // Any leftover table file, even one that cannot be read, is enough to block a new list.
  ecrire_fichier(table_session(), "reste d'un autre processus");
  EXPECT_EQ(appeler("pseudo_preparer", liste_exemple).rfind("ERREUR une liste est déjà dans l’app.", 0), 0u);

  // When the leftover table cannot be deleted, resume reports it, yet it has already taken its
  // paths from the link.
  fichiers.echec_suppression = "permission refusée";
  EXPECT_EQ(appeler("pseudo_reprendre"),
            "ERREUR impossible d'effacer la table de session : permission refusée");
  // The paths taken from the link stay all the same.
  EXPECT_EQ(etat().chemin_source, source.string());
  EXPECT_EQ(etat().chemin_copies, paquet.parent_path().string());

  fichiers.echec_suppression.reset();
  // Once deletion works, resume clears the leftover and answers "null", and a new list can then be
  // prepared on the source path from the link.
  EXPECT_EQ(appeler("pseudo_reprendre"), "null");
  EXPECT_FALSE(fs::exists(table_session()));
  const VueTable v = vue("pseudo_preparer", liste_exemple);
  EXPECT_EQ(v.chemin_source, source.string());

  // A path already held is kept over the link's.
  ASSERT_TRUE(depot::poser_lien_session(coquille, {dossier / "autre.docx", paquet}));
  EXPECT_EQ(vue("pseudo_reprendre").chemin_source, source.string());
  EXPECT_TRUE(fs::exists(table_session()));
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
