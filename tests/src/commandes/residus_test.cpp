// The answers to residual findings: the options each finding offers, the
// checks of an answer with their exact sentences, and the one-card rule that
// adds a confirmed spelling to the attested table, to the session table and
// to the copies folder's table, all three or none of them.
#include "commandes/residus.hpp"

#include <gtest/gtest.h>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/resolution_cle.hpp"
#include "commandes/commandes_table.hpp"
#include "enveloppe/rendu_document.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "session_de_test.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

// Builds a finding for P1 on "Dupond" with a fixed 16-hex context fingerprint. Only pattern
// findings get EXPLICATION_MOTIF as their reason for not being arbitrable.
LigneConstat ligne(TypeConstat type, std::optional<VarianteConstat> variante = std::nullopt) {
  LigneConstat l;
  l.code = "P1";
  l.surface = "Dupond";
  l.contexte = "Reçu de M. Dupond hier.";
  l.empreinte_contexte = "0123456789abcdef";
  l.variante = variante;
  l.type_constat = type;
  if (est_constat_de_motif(type)) l.raison_non_arbitrable = std::string(EXPLICATION_MOTIF);
  return l;
}

// Keeps the option words in their offered order, so comparisons also check the order.
std::vector<std::string> mots(const std::vector<EspeceProposee>& especes) {
  std::vector<std::string> m;
  for (const EspeceProposee& e : especes) m.push_back(e.mot);
  return m;
}

// A complete form offers bruit-partout only with the JetonDePersonneIsole variant. A containing
// token and a welded raw substring offer all four options, and regex findings offer none.
TEST(Residus, ChaqueConstatOffreLesReponsesQuiLuiConviennent) {
  using V = VarianteConstat;
  // This is the order in which the options are expected when all four apply.
  const std::vector<std::string> quatre = {"bruit", "bruit-partout", "identite", "fuite-assumee"};
  const std::vector<std::string> sans_partout = {"bruit", "identite", "fuite-assumee"};
  const struct {
    LigneConstat ligne;
    std::vector<std::string> attendus;
  } cas[] = {
      {ligne(TypeConstat::FormeComplete, V::FormeEntiere), sans_partout},
      {ligne(TypeConstat::FormeComplete, V::Soudure), sans_partout},
      {ligne(TypeConstat::FormeComplete), sans_partout},
      {ligne(TypeConstat::FormeComplete, V::JetonDePersonneIsole), quatre},
      {ligne(TypeConstat::JetonContenant), quatre},
      {ligne(TypeConstat::SousChaineBrute, V::Soudure), quatre},
      {ligne(TypeConstat::TelephoneRegex), {}},
      {ligne(TypeConstat::NirRegex), {}},
  };
  // The type label is streamed so that a failing case can be told apart.
  for (const auto& [l, attendus] : cas) {
    EXPECT_EQ(mots(residu_vers_vue(l, 0).especes), attendus) << libelle_type_constat(l.type_constat);
  }

  // The row as the interface reads it: the labels, an explanation instead of options.
  LigneConstat site = ligne(TypeConstat::SiteRegex);
  // A multi-card code such as "P1+O2" is passed through unchanged into the row.
  site.code = "P1+O2";
  // A site finding writes its French label, null for variante, the explanation as
  // raison_non_arbitrable and an empty especes list. json() quotes and escapes the explanation
  // text.
  EXPECT_EQ(
      ecrire_json(residu_vers_vue(site, 4)),
      R"j({"index":4,"code":"P1+O2","type_constat":"site (regex)","surface":"Dupond",)j"
      R"j("contexte":"Reçu de M. Dupond hier.","empreinte_contexte":"0123456789abcdef","variante":null,)j"
      R"j("raison_non_arbitrable":)j" +
          json(EXPLICATION_MOTIF) + R"j(,"especes":[]})j");
  // Each option carries its promise, the sentence shown to the user beside the word.
  EXPECT_EQ(
      ecrire_json(residu_vers_vue(ligne(TypeConstat::FormeComplete, V::Soudure), 0).especes),
      R"j([{"mot":"bruit","promesse":"coïncidence de lettres, ICI seulement"},)j"
      R"j({"mot":"identite","promesse":"vraie mention (on remplace ; écriture ajoutée s'il n'y a qu'une carte)"},)j"
      R"j({"mot":"fuite-assumee","promesse":"part en clair, et je l'assume"}])j");
  // The variant is written as a lowercase label, here "soudure".
  EXPECT_EQ(residu_vers_vue(ligne(TypeConstat::FormeComplete, V::Soudure), 0).variante, "soudure");
}

// verdict_manuel returns either a verdict or the exact sentence of its refusal.
TEST(Residus, UneReponseEstVerifieeAvantDEtreGardee) {
  using V = VarianteConstat;
  // One complete-form finding is changed in two ways: no fingerprint in one copy, a blank code in
  // the other.
  const LigneConstat forme = ligne(TypeConstat::FormeComplete, V::Soudure);
  LigneConstat sans_empreinte = forme;
  sans_empreinte.empreinte_contexte.clear();
  LigneConstat sans_code = forme;
  sans_code.code = " ";
  const std::string sans_motif =
      "FUITE ASSUMÉE SANS MOTIF : une identité qui part en clair doit porter la raison écrite de l'opérateur";
  // The word must match exactly, with case and spaces counted; the refusal quotes it as typed,
  // empty included. A word not offered for the finding's type is refused by name. A leak needs a
  // non-blank motif. Occurrence verdicts and leaks need a fingerprint, and every verdict needs a
  // non-blank code.
  const struct {
    LigneConstat ligne;
    std::string espece;
    std::optional<std::string> motif;
    std::string refus;
  } refus[] = {
      {forme, "Bruit", std::nullopt, "verdict inconnu : « Bruit »"},
      {forme, " bruit", std::nullopt, "verdict inconnu : «  bruit »"},
      {forme, "", std::nullopt, "verdict inconnu : «  »"},
      {ligne(TypeConstat::TelephoneRegex), "identite", std::nullopt,
       "« identite » ne s'applique pas à un constat « téléphone (regex) »"},
      {forme, "bruit-partout", std::nullopt,
       "« bruit-partout » ne s'applique pas à un constat « forme complète »"},
      {forme, "fuite-assumee", std::nullopt, sans_motif},
      {forme, "fuite-assumee", " \t ", sans_motif},
      {sans_empreinte, "bruit", std::nullopt, "verdict d'occurrence sans empreinte de contexte"},
      {sans_empreinte, "fuite-assumee", "client", "fuite assumée sans empreinte de contexte"},
      {sans_code, "bruit", std::nullopt, "verdict sans code d'entité"},
  };
  // The error string is compared; "accepté" stands for an unexpected success.
  for (const auto& [l, espece, motif, attendu] : refus) {
    const auto v = verdict_manuel(l, espece, motif);
    EXPECT_EQ(v ? std::string("accepté") : v.error(), attendu) << espece;
  }

  // bruit-partout on an isolated token keeps only the code and the surface: its motif is dropped
  // and no fingerprint is needed.
  const LigneConstat isole = ligne(TypeConstat::FormeComplete, V::JetonDePersonneIsole);
  EXPECT_EQ(verdict_manuel(isole, "bruit-partout", "ignoré"),
            VerdictManuel(verdict::BruitPartout{"P1", "Dupond"}));
  LigneConstat isole_sans_empreinte = isole;
  isole_sans_empreinte.empreinte_contexte.clear();
  EXPECT_EQ(verdict_manuel(isole_sans_empreinte, "bruit-partout", std::nullopt),
            VerdictManuel(verdict::BruitPartout{"P1", "Dupond"}));
  // The motif is trimmed, so "  le client le sait  " is stored as "le client le sait".
  EXPECT_EQ(verdict_manuel(forme, "fuite-assumee", "  le client le sait  "),
            VerdictManuel(verdict::FuiteAssumee{"P1", "Dupond", "0123456789abcdef", "le client le sait"}));
  // identite drops any motif and keeps the fingerprint.
  EXPECT_EQ(verdict_manuel(forme, "identite", "ignoré"),
            VerdictManuel(verdict::Identite{"P1", "Dupond", "0123456789abcdef"}));
  EXPECT_EQ(verdict_manuel(forme, "bruit", std::nullopt),
            VerdictManuel(verdict::Bruit{"P1", "Dupond", "0123456789abcdef"}));
}

// This same key attests the list and, later, opens the table saved in the copies folder.
constexpr std::string_view cle_des_residus = "clé du dossier";

// The fixture prepares the sample list and attests it, so that every test starts with an attested
// table and a key.
class Ecriture : public SessionDeTest {
 protected:
  Ecriture() {
    vue("pseudo_preparer", liste_exemple);
    vue("pseudo_attester", arguments_attester(cle_des_residus));
  }

  // ajouter_ecriture after these verdicts, as the session holds them.
  Issue<void> ajouter(std::vector<VerdictManuel> verdicts) {
    // Inside the session, stores the verdicts as retained and runs ajouter_ecriture against the
    // session table path and the fichiers layer, which a test can make fail.
    return aiguilleur->session()->avec([&](EtatHote& e) {
      e.verdicts_retenus = std::move(verdicts);
      return ajouter_ecriture(e, table_session(), fichiers);
    });
  }

  std::optional<TableAttestee> attestee() {
    return aiguilleur->session()->avec([](EtatHote& e) { return e.table_attestee; });
  }

  // Decrypts the session table with the key found from dossier_local. On failure it records the
  // error and returns an empty table, so later comparisons fail.
  TableCorrespondance table_de_session() {
    RapportMuet muet;
    auto lue = dechiffrer_table(lire_fichier(table_session()), resoudre_cle(dossier_local, muet).value());
    EXPECT_TRUE(lue) << lue.error().message();
    return lue ? *lue : TableCorrespondance{};
  }

  // Returns the spellings of the first entry with that code, or an empty list when no entry has
  // it.
  static std::vector<std::string> formes(const TableCorrespondance& table, std::string_view code) {
    for (const EntreeCorrespondance& e : table.entrees) {
      if (e.code == code) return e.formes_reelles;
    }
    return {};
  }

  static verdict::Identite identite(std::string code, std::string surface) {
    return {std::move(code), std::move(surface), "0123456789abcdef"};
  }
};

// From this list, " L. Dupont " is trimmed and added. "dupont" matches the existing "Dupont" when
// only the case of A to Z differs. "Dupônt" is added. A multi-card code, a repeat and a blank
// surface are skipped. The Bruit verdict adds nothing.
TEST_F(Ecriture, UneEcritureConfirmeeRejointSaCarteDansLesTroisTables) {
  const TableAttestee avant = *attestee();
  ASSERT_TRUE(ajouter({identite("P1", " L. Dupont "), verdict::Bruit{"P2", "Marc", "0123456789abcdef"},
                       identite("P1", "dupont"),       // the case of A to Z apart, already there
                       identite("P1", "Dupônt"),       // an accent is another spelling
                       identite("P1+P2", "Vernolet"),  // several cards: passed over
                       identite("P1", "L. Dupont"), identite("P2", "  ")}));
  // The first two spellings were already on P1's card; the new ones follow in the order they were
  // confirmed.
  const std::vector<std::string> attendues = {"Léa Dupont", "Dupont", "L. Dupont", "Dupônt"};
  const TableAttestee apres = *attestee();
  EXPECT_EQ(formes(apres.table, "P1"), attendues);
  EXPECT_EQ(formes(apres.table, "P2"), formes(avant.table, "P2"));
  ASSERT_TRUE(apres.table.validee_empreinte);
  // Adding a spelling stamps the table again, so the validated fingerprint changes.
  EXPECT_NE(apres.table.validee_empreinte, avant.table.validee_empreinte);  // stamped again

  // All three copies must agree: the attested table in memory, the session file and the copies
  // folder's table.
  EXPECT_EQ(table_de_session(), apres.table);
  auto du_paquet = paquet::ouvrir_table_du_paquet(table_paquet(), cle_des_residus);
  ASSERT_TRUE(du_paquet) << du_paquet.error();
  EXPECT_EQ(*du_paquet, apres.table);

  // Nothing new to add: nothing is written again.
  const auto photo = photographier(dossier);
  // "l. dupont" matches the new "L. Dupont" without regard to case, and BruitPartout adds no
  // spelling. An unchanged folder snapshot proves that no file was rewritten.
  ASSERT_TRUE(ajouter({identite("P1", "l. dupont"), verdict::BruitPartout{"P1", "Dupont"}}));
  EXPECT_EQ(photographier(dossier), photo);
  EXPECT_EQ(*attestee(), apres);
}

// Each refusal must leave the folder byte for byte as it was and leave the attested table
// unchanged.
TEST_F(Ecriture, UnRefusLaisseLesTablesCommeEllesEtaient) {
  const TableAttestee avant = *attestee();
  const auto photo = photographier(dossier);
  const auto refus = [&](std::vector<VerdictManuel> verdicts) {
    auto issue = ajouter(std::move(verdicts));
    return issue ? std::string("accepté") : issue.error();
  };
  // The first verdict is valid alone, but the second belongs to P2, so the whole batch is refused
  // and nothing from it is kept.
  EXPECT_EQ(refus({identite("P1", "L. Dupont"), identite("P1", " marc VERNOLET ")}),
            "« marc VERNOLET » est déjà une écriture de P2 — départagez dans la liste, pas ici.");
  // A spelling already held by another code is refused, even when the target code does not exist.
  EXPECT_EQ(refus({identite("P7", "Dupont")}),
            "« Dupont » est déjà une écriture de P1 — départagez dans la liste, pas ici.");
  EXPECT_EQ(refus({identite("P9", "Jules")}),
            "l'entrée P9 n'est plus dans la liste — cette écriture n'a pas été ajoutée.");
  // Once the phrase is cleared, the copies folder's table cannot be written, and the batch is
  // refused before any file changes.
  aiguilleur->session()->avec([](EtatHote& e) { e.phrase.effacer(); });
  EXPECT_EQ(refus({identite("P1", "L. Dupont")}),
            "retapez la clé de restitution pour enregistrer cette écriture dans le dossier des copies.");
  EXPECT_EQ(photographier(dossier), photo);
  EXPECT_EQ(*attestee(), avant);

  // Without an attested table, a spelling is refused. A verdict that adds nothing succeeds, since
  // it needs no table.
  aiguilleur->session()->avec([](EtatHote& e) { e.table_attestee.reset(); });
  EXPECT_EQ(refus({identite("P1", "L. Dupont")}), "confirmez les faux noms avant d'ajouter une écriture.");
  EXPECT_EQ(refus({identite("P1", " ")}), "accepté");  // nothing to add needs no table
}

// Makes the rename fail for one target at a time: the session table, the copies folder's table,
// then paires.chiffree. Each time the error must carry the disk message, and the files already
// written must be restored.
TEST_F(Ecriture, UneTableQuiNePeutSEcrireRameneLAutreCommeAvant) {
  const TableAttestee avant = *attestee();
  const auto photo = photographier(dossier);
  const fs::path session = table_session(), du_paquet = table_paquet();
  // paires.chiffree lies beside the copies folder's table and is also rewritten when a spelling is
  // added.
  const fs::path paires = table_paquet().parent_path() / "paires.chiffree";
  for (const fs::path& cible : {session, du_paquet, paires}) {
    SCOPED_TRACE(cible.string());
    fichiers.echec_renommage = "disque plein";
    // Only the chosen path fails, so the other files are written first and must then be rolled
    // back.
    fichiers.seulement = [cible](const fs::path& p) { return p == cible; };
    const auto issue = ajouter({identite("P1", "L. Dupont")});
    fichiers.echec_renommage.reset();
    ASSERT_FALSE(issue);
    EXPECT_NE(issue.error().find("disque plein"), std::string::npos) << issue.error();
    EXPECT_EQ(photographier(dossier), photo);
    EXPECT_EQ(*attestee(), avant);
  }
  // The same answer again, once the disk takes it.
  ASSERT_TRUE(ajouter({identite("P1", "L. Dupont")}));
  EXPECT_EQ(formes(table_de_session(), "P1"),
            (std::vector<std::string>{"Léa Dupont", "Dupont", "L. Dupont"}));
}

// A copy run paused on its second document: "Jeannot", a doubtful spelling
// of P1, is left for the user, since no judge settles it.
class Trancher : public SessionDeTest {
 protected:
  // Two sources: the first holds only known forms, and the second holds "Jeannot", a doubtful form
  // of P1. The run started by pseudo_traiter therefore pauses on b_note.txt.
  Trancher() {
    source = dossier / "sources" / "Affaire";
    ecrire_fichier(
        source / "a_courrier.txt",
        "Monsieur Jean Dupont a rencontré l'équipe de l'Atelier Brossard le 3 mars. Nous avons bien "
        "reçu le courrier de monsieur Dupont et nous vous prions d'agréer nos salutations.\n");
    ecrire_fichier(
        source / "b_note.txt",
        "Jeannot a présenté le budget de l'année devant le conseil. Nous avons reçu son courrier et "
        "nous le remercions pour ce travail de qualité.\n");
    vue("pseudo_preparer",
        R"({"entrees":[{"code":"P1","categorie":"personne","genre":"masculin","formes":["Jean Dupont"],)"
        R"("formes_douteuses":["Jeannot"]},)"
        R"({"code":"O1","categorie":"organisation","genre":"inconnu","formes":["Atelier Brossard"]}]})");
    vue("pseudo_attester", arguments_attester(cle_des_residus));
    pause = bilan(appeler("pseudo_traiter", R"({"chemin":)" + json(source.string()) + "}"));
  }

  // Parses a command's answer as a BilanCopies. A parse failure is reported, and an empty bilan is
  // returned instead.
  static BilanCopies bilan(const std::string& recu) {
    auto lu = lire_json<BilanCopies>(recu);
    EXPECT_TRUE(lu) << recu;
    return lu ? *lu : BilanCopies{};
  }
  // The verdicts argument is placed raw into the JSON; the doubled braces are fmt escapes.
  std::string trancher(std::string_view verdicts) {
    return appeler("pseudo_trancher", fmt::format(R"({{"verdicts":{}}})", verdicts));
  }
  std::size_t retenus() {
    return aiguilleur->session()->avec([](EtatHote& e) { return e.verdicts_retenus.size(); });
  }
  // The copies folder sits inside the source folder, under "<name>_fichiers_pseudo".
  fs::path copies() const { return source / "Affaire_fichiers_pseudo"; }

  BilanCopies pause;
};

// Refused answers keep the run paused, and the second document's copy is not written.
TEST_F(Trancher, UneReponseRefuseeNeRelancePasLaCourse) {
  ASSERT_EQ(pause.en_cours, (source / "b_note.txt").string());
  ASSERT_FALSE(pause.residus.empty());
  EXPECT_EQ(pause.residus[0].surface, "Jeannot");
  const std::size_t n = pause.residus.size();

  // The valid indexes run from 0 to n − 1, so index n is refused as an unknown row.
  EXPECT_EQ(trancher(fmt::format(R"([{{"index":{},"espece":"bruit"}}])", n)),
            fmt::format("ERREUR ligne de résidu inconnue : {}", n));
  EXPECT_EQ(trancher(R"([{"index":0,"espece":"Bruit"}])"), "ERREUR verdict inconnu : « Bruit »");
  EXPECT_EQ(retenus(), 0u);
  // The first answer is retained before the second is refused, so a refusal does not undo earlier
  // answers in the same batch.
  EXPECT_EQ(
      trancher(R"([{"index":0,"espece":"bruit"},{"index":0,"espece":"fuite-assumee","motif":" "}])"),
      "ERREUR FUITE ASSUMÉE SANS MOTIF : une identité qui part en clair doit porter la raison écrite de "
      "l'opérateur");
  EXPECT_EQ(retenus(), 1u);  // the answer before the refused one
  EXPECT_FALSE(fs::exists(copies() / "2.docx"));

  // No answer: the run goes on as it is, and pauses again on the same document.
  aiguilleur->session()->avec([](EtatHote& e) { e.verdicts_retenus.clear(); });
  // With no answers, the run resumes and pauses again on the same document with the same findings.
  const BilanCopies encore = bilan(trancher("[]"));
  EXPECT_EQ(encore.en_cours, pause.en_cours);
  EXPECT_EQ(encore.residus.size(), n);
  EXPECT_FALSE(fs::exists(copies() / "2.docx"));
}

TEST_F(Trancher, UneIdentiteConfirmeeRejointLaCarteEtLaCourseReprend) {
  ASSERT_FALSE(pause.residus.empty());
  // Confirming "Jeannot" as an identity ends the run with no findings left. Four copies are
  // listed, and the third is 2.docx.
  const BilanCopies fini = bilan(trancher(R"([{"index":0,"espece":"identite","motif":null}])"));
  EXPECT_TRUE(fini.termine);
  EXPECT_TRUE(fini.residus.empty());
  ASSERT_EQ(fini.ecrits.size(), 4u);
  EXPECT_EQ(fini.ecrits[2].destination, (copies() / "2.docx").string());
  // The Markdown copy of the second document must no longer contain "Jeannot".
  const auto copie = texte_de_sortie(lire_fichier(copies() / "2.md"), FormatSource::Md);
  ASSERT_TRUE(copie);
  EXPECT_EQ(copie->find("Jeannot"), std::string::npos) << *copie;

  // "Jeannot" now follows "Jean Dupont" on P1's card in the copies folder's table, and the session
  // table is identical to it.
  const std::vector<std::string> attendues = {"Jean Dupont", "Jeannot"};
  auto du_paquet = paquet::ouvrir_table_du_paquet(copies() / "table.chiffree", cle_des_residus);
  ASSERT_TRUE(du_paquet) << du_paquet.error();
  EXPECT_EQ(du_paquet->entrees[0].formes_reelles, attendues);
  RapportMuet muet;
  auto de_session =
      dechiffrer_table(lire_fichier(table_session()), resoudre_cle(dossier_local, muet).value());
  ASSERT_TRUE(de_session);
  EXPECT_EQ(*de_session, *du_paquet);
  // Once the run has finished, another pseudo_trancher finds no findings and is refused.
  EXPECT_EQ(appeler("pseudo_trancher", R"({"verdicts":[]})"),
            "ERREUR aucun résidu à trancher — lancez d'abord un traitement.");
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
