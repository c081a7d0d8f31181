// The files of a package: the restitution key's rules, the table, the hint,
// the two encrypted lists with their numbering and merge, and the return
// pairs that the store may add to a package.
#include "paquet/fichiers_du_paquet.hpp"

#include <gtest/gtest.h>

#include <set>

#include "chiffrement/fichiers_chiffres.hpp"
#include "outils.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/processus_fils.hpp"
#include "outils/resultats.hpp"

namespace pseudonymisation::paquet {
namespace {

using namespace essai;
using outils_test::FichiersDefaillants;
using outils_test::texte_d_erreur;

// The envelope's refusal text. It is expected unchanged wherever a wrong key reaches a read, and
// it is also embedded inside the table's refusal to take a new key.
constexpr std::string_view refus_cle = "déchiffrement refusé (mauvaise clé ou fichier altéré)";

// A one-entry table whose real form can vary. Two such tables differ only through that form, and
// equality with table_exemple() is how a reread is checked.
TableCorrespondance table_exemple(std::string nom = "Léa Dupont") {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  t.graine = 12;
  t.entrees.push_back({.code = "P1", .formes_reelles = {nom}, .pseudonyme = PseudoPersonne{"Inès", "Roy"}});
  t.validee_le = "2025-03-14T09:26:53+00:00";
  return t;
}

// Reads through the real file system, turning a failed read into the text "(absent)".
std::string lire(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value_or("(absent)"); }

// The copies folder of a test, and its table's path (the table itself is not written).
struct Dossier {
  fs::path copies;
  fs::path table;
  // The copies folder is not created here, so each test starts with it absent and can see whether
  // the code under test creates it.
  explicit Dossier(const std::string& nom)
      : copies(dossier_neuf(nom) / "Affaire_fichiers_pseudo"), table(copies / "table.chiffree") {}
};

TEST(CleDeRestitution, UneCleBlancheEstRefuseeAvantQuAucunFichierNeSoitTouche) {
  const Dossier d("cle-blanche");
  // The third phrase holds a no-break space and an em space, so Unicode spaces count as blank too.
  for (const std::string_view phrase : {"", "  \t\n", "\u00A0\u2003"}) {
    FichiersDefaillants f;
    const std::string attendu = "indiquez la clé de restitution.";
    EXPECT_EQ(texte_d_erreur(ouvrir_table_du_paquet(d.table, phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(ecrire_table_du_paquet(d.table, table_exemple(), phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(lire_correspondance_copies(d.table, phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(ecrire_correspondance_copies(d.table, {{1, "a.docx"}}, phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(lire_paires_de_retour(d.table, phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(ecrire_paires_de_retour(d.table, {{"a", "b", "P1"}}, phrase, f)), attendu);
    EXPECT_EQ(texte_d_erreur(verifier_confirmation(phrase, phrase)), attendu);
    // f.appels stays at zero, so the blank key is refused before any file operation and no folder
    // is ever created.
    EXPECT_EQ(f.appels, 0u) << "phrase " << phrase;
  }
  EXPECT_FALSE(fs::exists(d.copies));
}

TEST(CleDeRestitution, LaCleSertRogneeEtUneAutreCleEstRefusee) {
  const Dossier d("cle-rognee");
  // The key is written with surrounding spaces and a tab and read back without them, so both
  // writing and reading trim the key.
  ASSERT_TRUE(ecrire_table_du_paquet(d.table, table_exemple(), "  sésame ouvre-toi \t"));
  EXPECT_EQ(ouvrir_table_du_paquet(d.table, "sésame ouvre-toi"), table_exemple());
  // A prefix of the key is a different key and gets the envelope's refusal. A missing file instead
  // gives a read error, checked by its prefix with rfind at position 0.
  EXPECT_EQ(texte_d_erreur(ouvrir_table_du_paquet(d.table, "sésame")), refus_cle);
  EXPECT_EQ(texte_d_erreur(ouvrir_table_du_paquet(d.copies / "absente.chiffree", "sésame"))
                .rfind("lecture de la table : ", 0),
            0u);

  // Trimming applies to both entries, but the comparison is case-sensitive. An empty confirmation
  // for a non-empty key reports a mismatch, not the blank-key message.
  struct Cas {
    std::string_view phrase, confirmation, attendu;
  } const cas[] = {
      {"sésame", "sésame", "(succès)"},
      {" sésame", "sésame  ", "(succès)"},
      {"sésame", "Sésame", "les deux saisies ne sont pas identiques. Retapez-les."},
      {"sésame", "", "les deux saisies ne sont pas identiques. Retapez-les."},
  };
  for (const auto& c : cas)
    EXPECT_EQ(texte_d_erreur(verifier_confirmation(c.phrase, c.confirmation)), c.attendu);
}

// The failure is injected at the rename, so the new table is written first and only then renamed
// over the old one. When the rename fails, the previous table still opens with its content.
TEST(TableDuPaquet, CreeLeDossierDesCopiesEtUnEchecLaisseLaTablePrecedente) {
  const Dossier d("table-echec");
  ASSERT_TRUE(ecrire_table_du_paquet(d.table, table_exemple(), "clé"));
  FichiersDefaillants f;
  f.echec_renommage = "disque plein";
  EXPECT_EQ(texte_d_erreur(ecrire_table_du_paquet(d.table, table_exemple("Marc Petit"), "clé", f)),
            "remplacement de la table : disque plein — l'ancienne table est INTACTE");
  EXPECT_EQ(ouvrir_table_du_paquet(d.table, "clé"), table_exemple());

  // If the copies folder cannot be created, the write stops with that error and no table file
  // appears.
  const Dossier e("table-dossier");
  FichiersDefaillants g;
  g.echec_dossiers = "accès refusé";
  EXPECT_EQ(texte_d_erreur(ecrire_table_du_paquet(e.table, table_exemple(), "clé", g)),
            "création du dossier des copies : accès refusé");
  EXPECT_FALSE(fs::exists(e.table));
}

// An existing table may take a new key until the package holds an encrypted list. From then on, a
// different key is refused, because those lists would no longer open with the table's key.
TEST(TableDuPaquet, UneNouvelleCleEstRefuseeTantQueLePaquetListeDesCopies) {
  const Dossier d("nouvelle-cle");
  ASSERT_TRUE(ecrire_table_du_paquet(d.table, table_exemple(), "ancienne"));
  // Without any copy yet, the table may take a new key.
  ASSERT_TRUE(ecrire_table_du_paquet(d.table, table_exemple(), "nouvelle"));
  // Writing return pairs alone is enough to fix the key, even before any copy is listed.
  ASSERT_TRUE(ecrire_paires_de_retour(d.table, {{"Inès Roy", "Léa Dupont", "P1"}}, "nouvelle"));

  const std::string refus = std::string(
                                "les copies déjà faites dans ce dossier ne s’ouvrent pas avec cette clé de "
                                "restitution (") +
                            std::string(refus_cle) +
                            ") : reprenez la clé de ces copies, ou déplacez ce dossier des copies.";
  // The refusal embeds the envelope's message from opening an existing list with the new key.
  EXPECT_EQ(texte_d_erreur(ecrire_table_du_paquet(d.table, table_exemple("Marc Petit"), "troisième")), refus);
  // With the copies list written as well, the refusal is the same.
  ASSERT_TRUE(ecrire_correspondance_copies(d.table, {{1, "contrat.docx"}}, "nouvelle"));
  EXPECT_EQ(texte_d_erreur(ecrire_table_du_paquet(d.table, table_exemple("Marc Petit"), "troisième")), refus);
  // Nothing moved: the table and both lists still open with their key.
  EXPECT_EQ(ouvrir_table_du_paquet(d.table, "nouvelle"), table_exemple());
  EXPECT_TRUE(lire_paires_de_retour(d.table, "nouvelle"));
  EXPECT_TRUE(lire_correspondance_copies(d.table, "nouvelle"));
  // The same key, typed with spaces, rewrites the table.
  ASSERT_TRUE(ecrire_table_du_paquet(d.table, table_exemple("Marc Petit"), " nouvelle "));
  EXPECT_EQ(ouvrir_table_du_paquet(d.table, "nouvelle"), table_exemple("Marc Petit"));
}

// The hint is plain text beside the table. It is written trimmed and without a line ending, read
// back trimmed, and deleted when the new hint is blank.
TEST(Indice, EcritRogneSansFinDeLigneLuRogneEtEffacePourUnIndiceBlanc) {
  const Dossier d("indice");
  const fs::path chemin = d.copies / "indice.txt";
  // A hint file that does not exist reads as no value, not as an error.
  EXPECT_EQ(lire_indice(d.table), std::nullopt);
  ASSERT_TRUE(poser_indice(d.table, "  le nom du chat\n"));
  EXPECT_EQ(lire(chemin), "le nom du chat");
  EXPECT_EQ(lire_indice(d.table), "le nom du chat");
  // Spaces and a no-break space count as blank, so the file is removed rather than emptied.
  ASSERT_TRUE(poser_indice(d.table, " \u00A0 "));
  EXPECT_FALSE(fs::exists(chemin));
  ASSERT_TRUE(poser_indice(d.table, ""));  // nothing to remove

  // A file of whitespace only, or of bytes that are not UTF-8, reads as no hint rather than as an
  // error.
  for (const std::string_view illisible : {"  \n\t", "chat\xff"}) {
    creer_fichier(chemin, illisible);
    EXPECT_EQ(lire_indice(d.table), std::nullopt);
  }
}

TEST(Indice, UnEchecLaisseLIndicePrecedent) {
  const Dossier d("indice-echec");
  ASSERT_TRUE(poser_indice(d.table, "ancien"));
  FichiersDefaillants f;
  f.echec_renommage = "disque plein";
  EXPECT_EQ(texte_d_erreur(poser_indice(d.table, "nouveau", f)), "écriture de l’indice : disque plein");
  f.echec_suppression = "fichier verrouillé";
  EXPECT_EQ(texte_d_erreur(poser_indice(d.table, "", f)),
            "impossible d’effacer l’indice : fichier verrouillé");
  EXPECT_EQ(lire_indice(d.table), "ancien");
  // The copies folder holds one entry, the hint file, so neither failure left a stray file beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.copies), fs::directory_iterator()), 1);

  // The hint creates the copies folder when needed and reports a failure to do so.
  const Dossier e("indice-dossier");
  FichiersDefaillants g;
  g.echec_dossiers = "accès refusé";
  EXPECT_EQ(texte_d_erreur(poser_indice(e.table, "chat", g)),
            "création du dossier des copies : accès refusé");
}

// Each list lives in its own encrypted file next to the table. A missing file reads as an empty
// list, and reading trims the key as the table does.
TEST(ListesChiffrees, AbsenteVideRelueALIdentiqueMauvaiseCleEnErreur) {
  const Dossier d("listes");
  EXPECT_EQ(lire_correspondance_copies(d.table, "clé"), std::vector<FichierNumerote>{});
  EXPECT_EQ(lire_paires_de_retour(d.table, "clé"), std::vector<PaireRetour>{});

  // The second name holds a quote that must be escaped and accented letters, so escaping is
  // checked through the round trip.
  const std::vector<FichierNumerote> copies = {{1, "contrat.docx"}, {2, "é\"t\u00e9.pdf"}};
  const std::vector<PaireRetour> paires = {{"Inès Roy", "Léa Dupont", "P1"},
                                           {"06 11 22 33 44", "06 98 76 54 32", "tel"}};
  ASSERT_TRUE(ecrire_correspondance_copies(d.table, copies, "clé"));
  ASSERT_TRUE(ecrire_paires_de_retour(d.table, paires, "clé"));
  EXPECT_EQ(lire_correspondance_copies(d.table, " clé"), copies);
  EXPECT_EQ(lire_paires_de_retour(d.table, "clé "), paires);
  // Compact JSON inside the envelope.
  EXPECT_EQ(ouvrir_secret_a_phrase(d.copies / "fichiers.chiffree", "clé").value(),
            R"([{"indice":1,"source":"contrat.docx"},{"indice":2,"source":"é\"té.pdf"}])");
  // Pairs are stored as arrays of three strings, not as objects with named keys.
  EXPECT_EQ(ouvrir_secret_a_phrase(d.copies / "paires.chiffree", "clé").value(),
            R"([["Inès Roy","Léa Dupont","P1"],["06 11 22 33 44","06 98 76 54 32","tel"]])");

  // A wrong key on either list gives the same refusal as on the table.
  EXPECT_EQ(texte_d_erreur(lire_correspondance_copies(d.table, "autre")), refus_cle);
  EXPECT_EQ(texte_d_erreur(lire_paires_de_retour(d.table, "autre")), refus_cle);
}

// Each row encrypts a well-formed envelope around content the reader must refuse: not an array, an
// index one past the largest 32-bit unsigned value, a missing field, a pair of two or four items,
// an object instead of an array, a number instead of a string, or text that is not JSON.
TEST(ListesChiffrees, UnClairQuiNEstPasUneListeEstIllisible) {
  const Dossier d("listes-illisibles");
  const std::string copies_illisibles =
      "correspondance des copies illisible (schéma incompatible — versions à vérifier)";
  const std::string paires_illisibles =
      "paires de retour illisibles (schéma incompatible — versions à vérifier)";
  struct Cas {
    std::string_view fichier, clair;
  } const cas[] = {
      {"fichiers.chiffree", "{}"},
      {"fichiers.chiffree", R"([{"indice":4294967296,"source":"a"}])"},
      {"fichiers.chiffree", R"([{"indice":1}])"},
      {"paires.chiffree", R"([["a","b"]])"},
      {"paires.chiffree", R"([["a","b","c","d"]])"},
      {"paires.chiffree", R"([{"substitut":"a","forme_reelle":"b","code":"c"}])"},
      {"paires.chiffree", R"([["a","b",3]])"},
      {"paires.chiffree", "pas du JSON"},
  };
  for (const auto& [fichier, clair] : cas) {
    // The folder is emptied and recreated on each row, so only that row's file is present.
    fs::remove_all(d.copies);
    fs::create_directories(d.copies);
    ASSERT_TRUE(ecrire_secret_a_phrase(d.copies / fichier, clair, "clé"));
    // The row's file name decides which reader runs and which message is expected.
    const bool des_copies = fichier == "fichiers.chiffree";
    EXPECT_EQ(des_copies ? texte_d_erreur(lire_correspondance_copies(d.table, "clé"))
                         : texte_d_erreur(lire_paires_de_retour(d.table, "clé")),
              des_copies ? copies_illisibles : paires_illisibles)
        << clair;
  }
}

// A rename failure on either list reports that the old file is intact. A name that is not UTF-8 is
// refused at serialisation, before anything is written.
TEST(ListesChiffrees, UneEcritureRateeLaisseLaListePrecedente) {
  const Dossier d("listes-echec");
  const std::vector<FichierNumerote> avant = {{1, "contrat.docx"}};
  ASSERT_TRUE(ecrire_correspondance_copies(d.table, avant, "clé"));
  ASSERT_TRUE(ecrire_paires_de_retour(d.table, {{"Inès Roy", "Léa Dupont", "P1"}}, "clé"));

  FichiersDefaillants f;
  f.echec_renommage = "disque plein";
  EXPECT_EQ(
      texte_d_erreur(ecrire_correspondance_copies(d.table, {{1, "contrat.docx"}, {2, "b.pdf"}}, "clé", f)),
      "remplacement du secret : disque plein — l'ancien fichier est INTACT");
  EXPECT_EQ(texte_d_erreur(ecrire_paires_de_retour(d.table, {}, "clé", f)),
            "remplacement du secret : disque plein — l'ancien fichier est INTACT");
  // A name that is not UTF-8 would make the list unreadable: it is never written.
  EXPECT_EQ(
      texte_d_erreur(ecrire_correspondance_copies(d.table, {{1, "contrat.docx"}, {2, "b\xff.pdf"}}, "clé")),
      "sérialisation de la correspondance des copies : texte qui n’est pas de l’UTF-8");
  EXPECT_EQ(lire_correspondance_copies(d.table, "clé"), avant);
  EXPECT_EQ(lire_paires_de_retour(d.table, "clé")->size(), 1u);
  // The copies list's temporary file, with the .en-cours suffix, does not remain after these
  // attempts.
  EXPECT_FALSE(fs::exists(d.copies / "fichiers.chiffree.en-cours"));

  FichiersDefaillants g;
  g.echec_dossiers = "accès refusé";
  // A fresh folder whose creation fails: writing the pairs reports the folder error.
  EXPECT_EQ(texte_d_erreur(ecrire_paires_de_retour(Dossier("listes-dossier").table, {}, "clé", g)),
            "création du dossier des copies : accès refusé");
}

// numeroter_fichier returns the number of a source already listed, or else appends the source with
// the highest number plus one. Traced: with 1, 2 and 5 listed, b.docx keeps 2 and B.docx, a
// different source, gets 6, leaving gaps unused.
TEST(Numerotation, UnNouveauNomPrendLePlusHautPlusUnSansJamaisDeborder) {
  std::vector<FichierNumerote> vide;
  EXPECT_EQ(numeroter_fichier(vide, "a.docx"), 1u);
  EXPECT_EQ(vide, (std::vector<FichierNumerote>{{1, "a.docx"}}));

  const std::vector<FichierNumerote> troues = {{1, "a.docx"}, {2, "b.docx"}, {5, "c.docx"}};
  auto copies = troues;
  EXPECT_EQ(numeroter_fichier(copies, "b.docx"), 2u);
  EXPECT_EQ(copies, troues);
  EXPECT_EQ(numeroter_fichier(copies, "B.docx"), 6u);  // sources compare exactly
  EXPECT_EQ(copies.back(), (FichierNumerote{6, "B.docx"}));

  // After 4294967294 comes 4294967295, the last 32-bit number, and asking again returns it because
  // the source is now listed. A further new source gets an error and the list is left as it was.
  std::vector<FichierNumerote> au_bord = {{4294967294u, "a.docx"}};
  EXPECT_EQ(numeroter_fichier(au_bord, "b.docx"), 4294967295u);
  EXPECT_EQ(numeroter_fichier(au_bord, "b.docx"), 4294967295u);
  const auto plein = au_bord;
  EXPECT_EQ(
      texte_d_erreur(numeroter_fichier(au_bord, "c.docx")),
      "plus aucun numéro de copie libre dans ce dossier des copies : le numéro 4294967295 est déjà pris.");
  EXPECT_EQ(au_bord, plein);
}

// A number that a file on disk bears is never handed out again: the source
// written by an earlier run, and a new source, both go past it.
TEST(Numerotation, UnNumeroDejaPorteParUnFichierNestJamaisRedonne) {
  // The callback says whether a file on disk already bears a number; here 1, 3 and 4 do.
  const std::set<std::uint32_t> sur_le_disque = {1, 3, 4};
  const auto pris = [&](std::uint32_t n) -> tl::expected<bool, std::string> {
    return sur_le_disque.contains(n);
  };
  // Traced: b.docx is listed as 2, which no file bears, so it keeps 2. a.docx is listed as 1,
  // which a file bears, so it is appended again with a new number past 2 that skips 3 and 4, that
  // is 5. Asked again, its latest entry, 5, is used. c.docx then gets 6.
  std::vector<FichierNumerote> copies = {{1, "a.docx"}, {2, "b.docx"}};
  EXPECT_EQ(numeroter_fichier(copies, "b.docx", pris), 2u);  // numbered, never written: kept
  EXPECT_EQ(numeroter_fichier(copies, "a.docx", pris), 5u);  // 3 and 4 are stray files
  EXPECT_EQ(numeroter_fichier(copies, "a.docx", pris), 5u);  // its latest number now
  EXPECT_EQ(numeroter_fichier(copies, "c.docx", pris), 6u);
  EXPECT_EQ(copies,
            (std::vector<FichierNumerote>{{1, "a.docx"}, {2, "b.docx"}, {5, "a.docx"}, {6, "c.docx"}}));

  // When the only number left is borne by a file, the search refuses with the same message.
  std::vector<FichierNumerote> au_bord = {{4294967294u, "a.docx"}};
  EXPECT_EQ(
      texte_d_erreur(numeroter_fichier(
          au_bord, "b.docx",
          [](std::uint32_t n) -> tl::expected<bool, std::string> { return n == 4294967295u; })),
      "plus aucun numéro de copie libre dans ce dossier des copies : le numéro 4294967295 est déjà pris.");
  // A folder that cannot be looked at refuses, rather than passing over every number.
  auto illisible = copies;
  // A failing callback stops the numbering with its own message and leaves the list untouched.
  EXPECT_EQ(texte_d_erreur(numeroter_fichier(illisible, "d.docx",
                                             [](std::uint32_t) -> tl::expected<bool, std::string> {
                                               return tl::unexpected(std::string("accès refusé"));
                                             })),
            "accès refusé");
  EXPECT_EQ(illisible, copies);
}

// The known list is kept as it stands, and each new triple not already present is appended once,
// in its incoming order. A triple differing only by its code counts as new.
TEST(FusionDesPaires, AjouteSeulementLesTriplesNouveauxDansLeurOrdre) {
  const PaireRetour a{"Inès Roy", "Léa Dupont", "P1"}, b{"Hugo Blanc", "Marc Petit", "P2"};
  const PaireRetour a_autre_code{"Inès Roy", "Léa Dupont", "P3"};
  EXPECT_EQ(fusionner_paires({a}, {a, b}), (std::vector<PaireRetour>{a, b}));
  EXPECT_EQ(fusionner_paires({a}, {b, b}), (std::vector<PaireRetour>{a, b}));
  EXPECT_EQ(fusionner_paires({b, a}, {a_autre_code, a}), (std::vector<PaireRetour>{b, a, a_autre_code}));
  // What is known stays as it is, repeats included: the list only grows.
  EXPECT_EQ(fusionner_paires({a, a}, {}), (std::vector<PaireRetour>{a, a}));
}

// A store that holds, besides the copied document of the package, a document
// of the same name from another folder and another document of the same folder.
TEST(PairesDuDepot, SeulsLesDocumentsCopiesDansLePaquetApportentLeursPaires) {
  // The fourth document has no path at all, and like the two unlisted ones it must bring no pair.
  const fs::path racine = dossier_neuf("depot");
  auto depot = depot::ouvrir_depot(racine / "depot");
  ASSERT_TRUE(depot);
  // Each document gets one replacement of code P1 over its opening characters, with the given
  // substitute.
  const auto ingerer = [&](std::optional<std::string> chemin, std::string texte, std::string substitut) {
    auto ingere = (*depot)->ingerer_document(chemin, std::nullopt,
                                             {texte, "empreinte " + texte, FormatSource::Txt, {}});
    ASSERT_TRUE(ingere);
    const std::vector<Remplacement> carte = {
        {.ordre = 0, .debut_source = 0, .fin_source = 10, .code = "P1", .substitut = substitut}};
    ASSERT_TRUE((*depot)->enregistrer_pseudonymisation(ingere->document.id, {carte, "p", 0, 0}));
  };
  const fs::path affaire = racine / "Affaire";
  ingerer((affaire / "contrat.docx").string(), "Léa Dupont signe.", "Inès Roy");
  ingerer((racine / "Autre" / "contrat.docx").string(), "Marc Petit signe.", "Hugo Blanc");
  ingerer((affaire / "brouillon.docx").string(), "Zoé Noirot lit.", "Ana Gris");
  ingerer(std::nullopt, "Paul Rouge écrit.", "Noé Vert");
  fs::create_directories(racine / "Autre");
  // The copies list names only contrat.docx, as copy 1. That is what ties the package to the
  // document of that name in this folder alone.
  const fs::path table = affaire / "Affaire_fichiers_pseudo" / "table.chiffree";
  const PaireRetour connue{"[TELEPHONE_1]", "06 12 34 56 78", "tel"};
  ASSERT_TRUE(ecrire_paires_de_retour(table, {connue}, "clé"));
  ASSERT_TRUE(ecrire_correspondance_copies(table, {{1, "contrat.docx"}}, "clé"));

  // The pair already in the file comes first, followed by the one the store adds for the copied
  // document.
  const std::vector<PaireRetour> attendues = {connue, {"Inès Roy", "Léa Dupont", "P1"}};
  EXPECT_EQ(paires_du_paquet_et_du_depot(table, "clé", **depot, table_exemple()), attendues);
  // A second merge changes nothing, since a triple already present is never added again.
  ASSERT_TRUE(fusionner_paires_du_depot(table, "clé", **depot, table_exemple()));
  ASSERT_TRUE(fusionner_paires_du_depot(table, "clé", **depot, table_exemple()));
  EXPECT_EQ(lire_paires_de_retour(table, "clé"), attendues);
  // Merging opens the pairs file first, so a wrong key stops with the envelope's refusal.
  EXPECT_EQ(texte_d_erreur(fusionner_paires_du_depot(table, "autre", **depot, table_exemple())), refus_cle);
}

// The write happens in a child process and the reads in the parent, so only the key and the files
// on disk are needed to reopen the package.
TEST(Paquet, EcritDansUnProcessusIlSOuvreDansUnAutreAvecSaCle) {
  const Dossier d("deux-processus");
  DANS_UN_PROCESSUS_FILS({
    outils_test::exiger(ecrire_table_du_paquet(d.table, table_exemple(), "clé de l'affaire").has_value(),
                        "table");
    outils_test::exiger(poser_indice(d.table, "l'affaire").has_value(), "indice");
    outils_test::exiger(
        ecrire_correspondance_copies(d.table, {{1, "contrat.docx"}}, "clé de l'affaire").has_value(),
        "copies");
    outils_test::exiger(
        ecrire_paires_de_retour(d.table, {{"Inès Roy", "Léa Dupont", "P1"}}, "clé de l'affaire").has_value(),
        "paires");
  });
  EXPECT_EQ(ouvrir_table_du_paquet(d.table, "clé de l'affaire"), table_exemple());
  EXPECT_EQ(lire_indice(d.table), "l'affaire");
  EXPECT_EQ(lire_correspondance_copies(d.table, "clé de l'affaire"),
            (std::vector<FichierNumerote>{{1, "contrat.docx"}}));
  EXPECT_EQ(lire_paires_de_retour(d.table, "clé de l'affaire"),
            (std::vector<PaireRetour>{{"Inès Roy", "Léa Dupont", "P1"}}));
}

}  // namespace
}  // namespace pseudonymisation::paquet
