// The reviewed table bound to a restitution key and a copies folder, through
// the dispatcher: the attestation writes the session table, the package table
// and the hint, and never replaces a package that is not the session's or
// whose copies exist; a failed write gives the list back for another try; a
// package opens with its key in another process; the key stays in memory and
// nowhere else; "Nouveau traitement" clears the session.
#include "commandes/commandes_session.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "depot/lien_session.hpp"
#include "outils/processus_fils.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "session_de_test.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

// The answer when the copies folder already holds a package that the current session did not
// write.
const std::string copies_existent =
    "ERREUR des copies existent déjà dans ce dossier. À l’étape 1, ouvrez-les avec la clé de restitution, ou "
    "Restituer.";
// The answer when a key does not decrypt a package.
const std::string mauvaise_cle = "ERREUR déchiffrement refusé (mauvaise clé ou fichier altéré)";

class CommandesSession : public SessionDeTest {
 protected:
  // The key held by the session, as the copy runs will read it.
  std::string phrase_tenue() {
    // Reads the key inside the session's avec, copying the text out so that it outlives the call.
    return aiguilleur->session()->avec([](EtatHote& e) { return std::string(e.phrase.texte()); });
  }
};

TEST_F(CommandesSession, AttesterEcritLesTablesEtLIndiceUneSecondeFoisEstRefusee) {
  // relue is the reviewed list before attestation, kept to check that attesting does not change
  // any substitute.
  const VueTable relue = vue("pseudo_preparer", liste_exemple);
  const std::string session_avant = lire_fichier(table_session());

  // The key is padded as "  clé du dossier " while the confirmation is not, so the two are
  // compared after trimming. The hint " le chat " and the path are trimmed too.
  const VueTable v =
      vue("pseudo_attester", fmt::format(R"({{"chemin":{},"phrase":"  clé du dossier ",)"
                                         R"("confirmation":"clé du dossier","indice":" le chat "}})",
                                         json(" " + source.string() + " ")));
  EXPECT_TRUE(v.attestee);
  EXPECT_EQ(v.entrees[0].substitut, relue.entrees[0].substitut);
  EXPECT_EQ(v.chemin_source, source.string());
  EXPECT_TRUE(v.phrase_prete);
  EXPECT_EQ(v.indice, "le chat");
  // The copies folder is the folder holding the package table.
  EXPECT_EQ(v.chemin_copies, table_paquet().parent_path().string());
  EXPECT_EQ(etat().ecran, "residus");
  // The session holds the trimmed key.
  EXPECT_EQ(phrase_tenue(), "clé du dossier");

  // The package opens with the trimmed key and carries the stamp of the review.
  auto paquet = paquet::ouvrir_table_du_paquet(table_paquet(), "clé du dossier");
  ASSERT_TRUE(paquet) << paquet.error();
  ASSERT_TRUE(paquet->validee_le);
  // The review time ends in "+00:00", a UTC offset.
  EXPECT_TRUE(paquet->validee_le->ends_with("+00:00")) << *paquet->validee_le;
  EXPECT_TRUE(paquet->validee_empreinte);
  EXPECT_EQ(lire_fichier(table_paquet().parent_path() / "indice.txt"), "le chat");
  EXPECT_NE(lire_fichier(table_session()), session_avant);  // the stamped table
  // The session link records the source and the package table.
  EXPECT_EQ(depot::lire_lien_session(coquille).value(), (depot::LienSession{source, table_paquet()}));

  // The list was used up by the first attestation: a second one is refused and the screen stays on
  // "residus".
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("clé du dossier")),
            "ERREUR aucune liste à confirmer — validez d'abord les faux noms.");
  EXPECT_EQ(etat().ecran, "residus");
}

// Each refusal here changes no file and leaves the screen on "relecture". The key is checked
// first, even with a blank path, then the confirmation, then the path, then whether it exists.
TEST_F(CommandesSession, AttesterRefuseDansSonOrdreSansRienChanger) {
  vue("pseudo_preparer", liste_exemple);
  const auto avant = photographier(dossier);
  const auto attester = [&](std::string_view chemin, std::string_view phrase, std::string_view confirmation) {
    return appeler("pseudo_attester", fmt::format(R"({{"chemin":{},"phrase":{},"confirmation":{}}})",
                                                  json(chemin), json(phrase), json(confirmation)));
  };
  EXPECT_EQ(attester(" ", " ", " "), "ERREUR indiquez la clé de restitution.");
  // "clé" and "clef" differ, so the refusal comes before the path is looked at.
  EXPECT_EQ(attester(source.string(), "clé", "clef"),
            "ERREUR les deux saisies ne sont pas identiques. Retapez-les.");
  // " clé" matches "clé" once trimmed, so the blank path is the one refused.
  EXPECT_EQ(attester("  ", "clé", " clé"),
            "ERREUR désignez le fichier ou le dossier de l’étape 1 — la clé va dans le dossier des copies.");
  const std::string absent = (dossier / "absent.docx").string();
  EXPECT_EQ(attester(absent, "clé", "clé"), "ERREUR chemin introuvable : " + absent);
  EXPECT_EQ(photographier(dossier), avant);
  EXPECT_EQ(etat().ecran, "relecture");
}

TEST_F(CommandesSession, UnLienQuiNePeutSEcrireEstReponduLaSessionRestantConfirmee) {
  vue("pseudo_preparer", liste_exemple);
  fichiers.echec_renommage = "disque plein";
  // Only the session link's rename fails. The attestation itself holds: the screen moves to
  // "residus" and the key is ready, yet the answer is the link error.
  fichiers.seulement = [](const fs::path& p) { return p.filename() == "session_lien.json"; };
  const std::string refus = "ERREUR pose du lien de session : disque plein";
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("clé")), refus);
  EXPECT_EQ(etat().ecran, "residus");
  EXPECT_TRUE(etat().phrase_prete);
  // Loading a package meets the same link write and gives the same refusal. The source stays and
  // no link file is left.
  EXPECT_EQ(appeler("pseudo_charger_paquet", R"({"chemin":)" + json(source.string()) + R"(,"phrase":"clé"})"),
            refus);
  EXPECT_EQ(etat().chemin_source, source.string());
  EXPECT_FALSE(fs::exists(lien()));
}

// A package written with another table and key sits where the session would write its own.
TEST_F(CommandesSession, UnPaquetQueLaSessionNAPasEnregistreNEstJamaisRemplace) {
  TableCorrespondance autre;
  autre.dossier = "dossier-local";
  ASSERT_TRUE(paquet::ecrire_table_du_paquet(table_paquet(), autre, "clé des autres"));
  vue("pseudo_preparer", liste_exemple);
  const auto avant = photographier(dossier);

  // The right key opens it and finds a list that is not the session's; any other key cannot open
  // it. Both leave the folder unchanged.
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("clé des autres")), copies_existent);
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("ma clé")), mauvaise_cle);
  EXPECT_EQ(photographier(dossier), avant);
  EXPECT_EQ(etat().ecran, "relecture");
}

TEST_F(CommandesSession, UnPaquetDontLesCopiesSontEcritesNEstJamaisRemplace) {
  vue("pseudo_preparer", liste_exemple);
  // The first attestation writes the hint "le chat".
  vue("pseudo_attester", arguments_attester("clé", json("le chat")));
  // "Nouveau traitement", then the same source and its package: the session's
  // own table may be replaced while no copy was made with it.
  const auto reprendre_le_paquet = [&] {
    EXPECT_EQ(appeler("pseudo_recommencer"), "null");
    EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":)" + json(source.string()) + "}"),
              json(source.string()));
    EXPECT_EQ(appeler("pseudo_lier_paquet_du_dossier"), "true");
    vue("pseudo_preparer", liste_exemple);
  };
  reprendre_le_paquet();
  // No copy has been made yet, so the same package is replaced under a new key. The absent hint
  // argument leaves the stored one in place.
  const VueTable v = vue("pseudo_attester", arguments_attester("nouvelle clé"));
  EXPECT_TRUE(paquet::ouvrir_table_du_paquet(table_paquet(), "nouvelle clé"));
  EXPECT_EQ(v.indice, "le chat");  // no hint given: the one there stays

  // Recording one written copy in the package blocks any new list for it.
  ASSERT_TRUE(paquet::ecrire_correspondance_copies(table_paquet(), {{1, "Contrat.docx"}}, "nouvelle clé"));
  reprendre_le_paquet();
  const auto avant = photographier(dossier);
  const std::string refus =
      "ERREUR des copies ont déjà été écrites avec la table de ce dossier : une nouvelle liste leur "
      "donnerait d’autres faux noms. À l’étape 1, ouvrez-les avec la clé de restitution, ou Restituer.";
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("nouvelle clé")), refus);
  // A key that does not open the list of copies cannot show it empty.
  EXPECT_EQ(appeler("pseudo_attester", arguments_attester("autre clé")), refus);
  EXPECT_EQ(photographier(dossier), avant);
  EXPECT_EQ(etat().ecran, "relecture");
}

// A write that fails after the list is confirmed gives the list back unchanged, and a retry with
// the same arguments succeeds. This is tried once for the package table and once for the hint.
TEST_F(CommandesSession, UneEcritureRateeApresLAttestationRendLaListeEtUnNouvelEssaiReussit) {
  const fs::path copies = table_paquet().parent_path();
  const struct {
    std::string nom;
    std::function<bool(const fs::path&)> vise;
    std::string debut;
  } cas[] = {
      {"table du paquet",
       [&](const fs::path& p) { return p.parent_path() == copies && p.filename() != "indice.txt.tmp"; },
       "ERREUR écriture de la table : disque plein"},
      {"indice", [](const fs::path& p) { return p.filename() == "indice.txt.tmp"; },
       "ERREUR écriture de l’indice : "},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case starts with no copies folder and an empty session.
    fs::remove_all(copies);
    ASSERT_EQ(appeler("pseudo_recommencer"), "null");
    const VueTable relue = vue("pseudo_preparer", liste_exemple);

    // The failure applies only to paths the case's predicate accepts.
    fichiers.echec_ecriture = "disque plein";
    fichiers.seulement = c.vise;
    const std::string recu = appeler("pseudo_attester", arguments_attester("clé", json("le chat")));
    EXPECT_EQ(recu.rfind(c.debut, 0), 0u) << recu;
    EXPECT_EQ(etat().ecran, "relecture");
    // pseudo_reprendre gives back the same list with the same substitutes.
    EXPECT_EQ(vue("pseudo_reprendre").entrees[0].substitut, relue.entrees[0].substitut);

    // Without the failure, the same arguments attest, write the table with its review stamp, and
    // keep the hint.
    fichiers.echec_ecriture.reset();
    const VueTable v = vue("pseudo_attester", arguments_attester("clé", json("le chat")));
    EXPECT_TRUE(v.attestee);
    EXPECT_EQ(v.entrees[0].substitut, relue.entrees[0].substitut);
    EXPECT_EQ(v.indice, "le chat");
    auto table = paquet::ouvrir_table_du_paquet(table_paquet(), "clé");
    ASSERT_TRUE(table) << table.error();
    EXPECT_TRUE(table->validee_le);
  }
}

TEST_F(CommandesSession, UnPaquetSOuvreAvecSaCleDansUnAutreProcessus) {
  const fs::path reponse = dossier / "reponse.json";
  aiguilleur.reset();  // the child starts its own, with no thread of this one to inherit
  // The child attests and saves its answer to a file; exiger makes the child fail if any
  // expectation failed in it.
  DANS_UN_PROCESSUS_FILS({
    demarrer();
    vue("pseudo_preparer", liste_exemple);
    ecrire_fichier(reponse, appeler("pseudo_attester", arguments_attester("clé", json("le chat"))));
    outils_test::exiger(!::testing::Test::HasFailure(), "attestation");
  });
  const VueTable attestee = lire_json<VueTable>(lire_fichier(reponse)).value();
  ASSERT_TRUE(attestee.attestee);
  // Starts a fresh dispatcher in this process on the same folder.
  demarrer();

  // This process cannot read the session table left by the other one; it blocks a new list until resumed.
  EXPECT_EQ(appeler("pseudo_preparer", liste_exemple).rfind("ERREUR une liste est déjà dans l’app.", 0), 0u);
  EXPECT_EQ(appeler("pseudo_reprendre"), "null");
  EXPECT_EQ(etat().chemin_source, source.string());

  // Pointing at the copies folder itself, as a user may.
  const std::string copies = json(table_paquet().parent_path().string());
  // A wrong key leaves the screen on "corpus".
  EXPECT_EQ(appeler("pseudo_charger_paquet", R"({"chemin":)" + copies + R"(,"phrase":"mauvaise"})"),
            mauvaise_cle);
  EXPECT_EQ(etat().ecran, "corpus");
  // The key " clé " is trimmed. The entries come back with the substitutes of the attested list,
  // in the same order.
  const VueTable v = vue("pseudo_charger_paquet", R"({"chemin":)" + copies + R"(,"phrase":" clé "})");
  EXPECT_TRUE(v.attestee);
  ASSERT_EQ(v.entrees.size(), attestee.entrees.size());
  for (std::size_t i = 0; i < v.entrees.size(); ++i)
    EXPECT_EQ(v.entrees[i].substitut, attestee.entrees[i].substitut);
  EXPECT_TRUE(v.alertes_proches.empty() && v.conflits.empty());
  EXPECT_EQ(v.indice, "le chat");
  // The copies folder becomes the source as given, and the session link records it.
  EXPECT_EQ(v.chemin_source, table_paquet().parent_path().string());
  EXPECT_EQ(phrase_tenue(), "clé");
  EXPECT_EQ(vue("pseudo_reprendre").entrees.size(), attestee.entrees.size());
  EXPECT_EQ(depot::lire_lien_session(coquille).value(),
            (depot::LienSession{table_paquet().parent_path(), table_paquet()}));
}

// A package whose table was never attested is refused once the path and key checks pass. The
// screen stays on "corpus" and no key is held.
TEST_F(CommandesSession, ChargerUnPaquetRefuseUneTableJamaisAttestee) {
  TableCorrespondance brute;
  brute.dossier = "dossier-local";
  ASSERT_TRUE(paquet::ecrire_table_du_paquet(table_paquet(), brute, "clé"));
  const std::string chemin = json(source.string());
  EXPECT_EQ(appeler("pseudo_charger_paquet", R"({"chemin":" ","phrase":"clé"})"),
            "ERREUR désignez le fichier ou le dossier de l’étape 1.");
  EXPECT_EQ(appeler("pseudo_charger_paquet", R"({"chemin":)" + chemin + R"(,"phrase":"  "})"),
            "ERREUR indiquez la clé de restitution.");
  EXPECT_EQ(
      appeler("pseudo_charger_paquet", R"({"chemin":)" + chemin + R"(,"phrase":"clé"})"),
      "ERREUR envoi bloqué : table de correspondance non validée par la relecture humaine : la façade exige "
      "la relecture attestée (A3) avant toute pseudonymisation");
  EXPECT_EQ(etat().ecran, "corpus");
  EXPECT_FALSE(etat().phrase_prete);
}

TEST_F(CommandesSession, LaCleNEstTenueQuEnMemoireEtNeSortNullePart) {
  const std::string cle = "cheval agrafe 1987";
  ::testing::internal::CaptureStderr();
  std::vector<std::string> reponses;
  reponses.push_back(appeler("pseudo_poser_phrase", R"({"phrase":"   "})"));
  reponses.push_back(appeler("pseudo_poser_phrase", R"({"phrase":"n'importe laquelle"})"));
  reponses.push_back(appeler("pseudo_preparer", liste_exemple));
  reponses.push_back(appeler("pseudo_attester", arguments_attester(cle, json("indice"))));
  reponses.push_back(appeler("pseudo_poser_phrase", R"({"phrase":"pas la bonne"})"));
  reponses.push_back(appeler("pseudo_poser_phrase", R"({"phrase":)" + json(" " + cle) + "}"));
  reponses.push_back(
      appeler("pseudo_charger_paquet", R"({"chemin":)" + json(source.string()) + R"(,"phrase":"x"})"));
  reponses.push_back(appeler("pseudo_etat"));
  const std::string journal = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(reponses[0], "ERREUR indiquez la clé de restitution.");
  EXPECT_EQ(reponses[1], "null");  // no package known: any key is kept
  // Once a package exists, each new key is tried against it.
  EXPECT_EQ(reponses[4], mauvaise_cle);
  // The right key with a leading space is accepted.
  EXPECT_EQ(reponses[5], "null");
  EXPECT_EQ(reponses[6], mauvaise_cle);
  EXPECT_EQ(phrase_tenue(), cle);  // a refused key leaves the held one
  // The first word of the key must appear in no answer, in nothing written to standard error, in
  // no event payload and in no file under the test folder.
  for (const auto& reponse : reponses) EXPECT_EQ(reponse.find("cheval"), std::string::npos) << reponse;
  EXPECT_EQ(journal.find("cheval"), std::string::npos);
  for (const auto& [evenement, charge] : recepteur.evenements())
    EXPECT_EQ(charge.find("cheval"), std::string::npos);
  for (const auto& [chemin, octets] : photographier(dossier)) {
    EXPECT_EQ(octets.find("cheval"), std::string::npos) << chemin;
  }

  // Clearing the session empties the held key.
  EXPECT_EQ(appeler("pseudo_recommencer"), "null");
  EXPECT_EQ(phrase_tenue(), "");
  EXPECT_FALSE(etat().phrase_prete);
}

TEST_F(CommandesSession, LaSourceEtSonPaquetSePosentEtSeCherchent) {
  const std::string sources = (dossier / "sources").string();
  // A blank path and a missing path are refused, each with its own message.
  EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":" "})"), "ERREUR désignez le fichier ou le dossier.");
  EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":)" + json(sources + "/absent") + "}"),
            "ERREUR chemin introuvable : " + sources + "/absent");
  EXPECT_EQ(appeler("pseudo_lier_paquet_du_dossier"), "false");  // no source
  EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":)" + json(" " + sources + " ") + "}"), json(sources));
  // The link records the folder as source, with no package yet.
  EXPECT_EQ(depot::lire_lien_session(coquille).value(),
            (depot::LienSession{fs::path(sources), std::nullopt}));
  EXPECT_EQ(appeler("pseudo_lier_paquet_du_dossier"), "false");  // no package yet

  // Before and after a package exists in the copies folder of the folder.
  const fs::path table = dossier / "sources" / "sources_fichiers_pseudo" / "table.chiffree";
  // An empty path, a blank one, a missing one, and the folder before any package all answer false
  // and null.
  for (const std::string& chemin :
       std::vector<std::string>{"", " ", (dossier / "absent").string(), sources}) {
    EXPECT_EQ(appeler("pseudo_source_a_une_table", R"({"chemin":)" + json(chemin) + "}"), "false") << chemin;
    EXPECT_EQ(appeler("pseudo_lire_indice", R"({"chemin":)" + json(chemin) + "}"), "null") << chemin;
  }
  vue("pseudo_preparer", liste_exemple);
  const VueTable v =
      vue("pseudo_attester", fmt::format(R"({{"chemin":{},"phrase":"clé","confirmation":"clé",)"
                                         R"("indice":"le chat"}})",
                                         json(sources)));
  EXPECT_EQ(v.chemin_copies, table.parent_path().string());
  // The folder, its copies folder and the table file itself all find the package and its hint.
  for (const std::string& chemin : {sources, table.parent_path().string(), table.string()}) {
    EXPECT_EQ(appeler("pseudo_source_a_une_table", R"({"chemin":)" + json(chemin) + "}"), "true") << chemin;
    EXPECT_EQ(appeler("pseudo_lire_indice", R"({"chemin":)" + json(chemin) + "}"), json("le chat")) << chemin;
  }
  // A folder with a package of its own and one in its copies folder is ambiguous.
  ASSERT_TRUE(paquet::ecrire_table_du_paquet(dossier / "sources" / "table.chiffree", {}, "clé"));
  const std::string ambigu =
      "ERREUR plusieurs dossiers de copies se présentent — désignez celui des copies, pas un parent ambigu.";
  EXPECT_EQ(appeler("pseudo_source_a_une_table", R"({"chemin":)" + json(sources) + "}"), ambigu);
  EXPECT_EQ(appeler("pseudo_lire_indice", R"({"chemin":)" + json(sources) + "}"), ambigu);
  EXPECT_EQ(appeler("pseudo_lier_paquet_du_dossier"), ambigu);
  // Removing the second table ends the ambiguity.
  fs::remove(dossier / "sources" / "table.chiffree");

  // Inside a confirmed session, one document chosen does not replace the folder.
  EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":)" + json(source.string()) + "}"),
            json(source.string()));
  EXPECT_EQ(etat().chemin_source, sources);
  fs::create_directories(dossier / "autre");
  // A folder outside the session replaces the source. It has no package, so linking answers false.
  EXPECT_EQ(appeler("pseudo_poser_source", R"({"chemin":)" + json((dossier / "autre").string()) + "}"),
            json((dossier / "autre").string()));
  EXPECT_EQ(etat().chemin_source, (dossier / "autre").string());
  EXPECT_EQ(appeler("pseudo_lier_paquet_du_dossier"), "false");
  EXPECT_EQ(etat().chemin_copies, table.parent_path().string());  // the table known stays
}

TEST_F(CommandesSession, NouveauTraitementVideLaSessionEtNeTouchePasAuxCopies) {
  EXPECT_EQ(appeler("pseudo_recommencer"), "null");  // nothing ever prepared
  vue("pseudo_preparer", liste_exemple);
  vue("pseudo_attester", arguments_attester("clé", json("le chat")));
  // An ignored file and an ingested document are added so that clearing them can be checked.
  aiguilleur->session()->avec([&](EtatHote& e) {
    e.ignores = {"x.bin"};
    ASSERT_TRUE(e.depot->ingerer_document(std::nullopt, std::nullopt, {"Léa Dupont a signé.", "e0"}));
  });
  const auto paquet_avant = photographier(table_paquet().parent_path());

  // A failed delete of the session table is reported and leaves the screen on "residus".
  fichiers.echec_suppression = "permission refusée";
  EXPECT_EQ(appeler("pseudo_recommencer"),
            "ERREUR impossible d'effacer la table de session : permission refusée");
  EXPECT_EQ(etat().ecran, "residus");
  fichiers.echec_suppression.reset();

  EXPECT_EQ(appeler("pseudo_recommencer"), "null");
  // After clearing, the state is empty: screen "corpus", and every optional field null or false.
  EXPECT_EQ(appeler("pseudo_etat"), R"({"ecran":"corpus","attestee":false,"chemin_source":null,)"
                                    R"("phrase_prete":false,"indice":null,"chemin_copies":null})");
  EXPECT_FALSE(fs::exists(table_session()));
  EXPECT_FALSE(fs::exists(lien()));
  aiguilleur->session()->avec([](EtatHote& e) {
    EXPECT_TRUE(e.depot->documents().empty());
    EXPECT_TRUE(e.ignores.empty());
    EXPECT_FALSE(e.phrase.presente());
  });
  // Clearing never touches the copies folder: its contents are the same byte for byte.
  EXPECT_EQ(photographier(table_paquet().parent_path()), paquet_avant);
  // A new list can be prepared right after clearing.
  vue("pseudo_preparer", liste_exemple);
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
