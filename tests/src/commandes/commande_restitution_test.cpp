// Restitution through the dispatcher: the package of the copies folder opened
// with the key, each readable file restored beside itself under the name of
// its source, the package and the hint passed over, and nothing on disk ever
// written over, neither the user's documents nor what an earlier restitution
// wrote. The whole way: copies written by the engine's pipeline from French
// documents in three formats come back to their sources' text.
#include "commandes/commande_restitution.hpp"

#include <gtest/gtest.h>

#include <set>

#include "correspondance/attestation.hpp"
#include "enveloppe/rendu_document.hpp"
#include "enveloppe/sortie_locale.hpp"
#include "envoi/envoi.hpp"
#include "ingestion/lecture_source.hpp"
#include "modele/format_source.hpp"
#include "outils/dossier_francais.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "session_de_test.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

// Used as the key phrase and as its confirmation when attesting, and to write and read the files
// of the package.
constexpr std::string_view cle_de_restitution = "clé du dossier";

// Restitution runs on a session whose list was confirmed; the helpers attest a list, restore a
// path, and read back the results and the restored text.
class Restitution : public SessionDeTest {
 protected:
  // The list confirmed for `chemin`: its package lies in the copies folder.
  VueTable confirmer(const fs::path& chemin, std::string_view liste = liste_exemple) {
    // The list is prepared and then attested for `chemin` with the key, its confirmation and the
    // hint "chat", which later shows up in indice.txt.
    vue("pseudo_preparer", liste);
    return vue("pseudo_attester",
               fmt::format(R"({{"chemin":{},"phrase":{},"confirmation":{},"indice":"chat"}})",
                           json(chemin.string()), json(cle_de_restitution), json(cle_de_restitution)));
  }

  std::string rendre(const fs::path& chemin, std::string_view phrase = cle_de_restitution) {
    // The key is the right one unless the caller passes another, as the refusal cases do.
    return appeler("pseudo_rendre",
                   fmt::format(R"({{"chemin":{},"phrase":{}}})", json(chemin.string()), json(phrase)));
  }

  // On a refusal or unreadable reply the failure is recorded and an empty report comes back, so
  // the test carries on with no files.
  BilanRestitution bilan(const fs::path& chemin) {
    const std::string recu = rendre(chemin);
    auto lu = lire_json<BilanRestitution>(recu);
    EXPECT_TRUE(lu.has_value()) << recu;
    return lu ? *lu : BilanRestitution{};
  }

  TableAttestee attestee() {
    // Takes a copy of the attested table in the session; `confirmer` must have run first.
    return aiguilleur->session()->avec([](EtatHote& e) { return *e.table_attestee; });
  }

  // A copy of `texte` as the copy run renders it, substitutes in red.
  static void ecrire_copie(const fs::path& chemin, std::string_view texte) {
    // The format comes from the extension without its dot, so "1.docx" is rendered as Word.
    auto octets = rendre_document(texte, format_depuis_extension(chemin.extension().string().substr(1)), {});
    ASSERT_TRUE(octets) << octets.error().message();
    ecrire_fichier(chemin, *octets);
  }

  // The text of a restored document, without its banner and counts (the
  // separator after them is a thematic break, which Markdown reads as nothing).
  static std::string texte_rendu(const fs::path& chemin) {
    auto lu = lire_source(chemin);
    EXPECT_TRUE(lu) << chemin << " : " << (lu ? "" : lu.error().message());
    if (!lu) return {};
    // The restored document opens with a banner and counts ending on this phrase; the text proper
    // follows it.
    constexpr std::string_view fin_des_comptes = "jamais réécrit ici).";
    const std::size_t fin = lu->texte.find(fin_des_comptes);
    EXPECT_NE(fin, std::string::npos) << lu->texte;
    if (fin == std::string::npos) return lu->texte;
    std::string_view reste = rogner(std::string_view(lu->texte).substr(fin + fin_des_comptes.size()));
    // For example, "… jamais réécrit ici).\n---\nLa copie." gives "La copie.".
    if (reste.starts_with("---")) reste = rogner(reste.substr(3));
    return std::string(reste);
  }

  static std::vector<std::string> destinations(const BilanRestitution& b) {
    std::vector<std::string> noms;
    // Only file names are kept, in the order of the report.
    for (const FichierRendu& f : b.fichiers) noms.push_back(fs::path(f.destination).filename().string());
    return noms;
  }

  // The copies folder is the folder that holds the package's table.
  fs::path copies() const { return table_paquet().parent_path(); }
};

TEST_F(Restitution, LeDossierDesCopiesRevientSousLesNomsDeSesSourcesSansLePaquetNiLIndice) {
  const VueTable v = confirmer(source);
  // The fake name given to the first entry of the example list; the restored text shows it as "Léa
  // Dupont".
  const std::string faux_nom = *v.entrees[0].substitut;
  // Copy numbers 1 and 2 stand for "rapport.docx" and "note.pdf"; a copy keeps its own extension,
  // so 2.docx comes back as note.docx.
  ASSERT_TRUE(paquet::ecrire_correspondance_copies(table_paquet(), {{1, "rapport.docx"}, {2, "note.pdf"}},
                                                   cle_de_restitution));
  ASSERT_TRUE(paquet::ecrire_paires_de_retour(table_paquet(), {}, cle_de_restitution));
  ecrire_copie(copies() / "1.docx", faux_nom + " a signé le contrat. " + faux_nom + " le confirme.");
  ecrire_copie(copies() / "1.md", faux_nom + " a signé le contrat.");
  ecrire_copie(copies() / "2.docx", "Rien de personnel ici.");
  ecrire_copie(copies() / "2.md", "Rien de personnel ici.");
  // A file in an unread format is listed as passed over, while the hidden file is not listed at
  // all.
  ecrire_fichier(copies() / "image.png", "\x89PNG");
  ecrire_fichier(copies() / ".cache.txt", "caché");

  const BilanRestitution b = bilan(copies());
  EXPECT_EQ(destinations(b),
            (std::vector<std::string>{"rapport.docx", "rapport.md", "note.docx", "note.md"}));
  ASSERT_EQ(b.fichiers.size(), 4u);
  EXPECT_EQ(b.fichiers[0].source, (copies() / "1.docx").string());
  EXPECT_EQ(b.fichiers[0].destination, (copies() / "rapport.docx").string());
  EXPECT_EQ(b.fichiers[0].rendues, 2u);
  EXPECT_EQ(b.fichiers[1].rendues, 1u);
  EXPECT_EQ(b.fichiers[2].rendues, 0u);  // still written
  // Three substitutes in all: two from 1.docx, one from 1.md, none from the two copies of note.
  EXPECT_EQ(b.rendues, 3u);
  EXPECT_EQ(b.ignores, std::vector<std::string>{"image.png"});
  EXPECT_EQ(texte_rendu(copies() / "rapport.docx"), "Léa Dupont a signé le contrat. Léa Dupont le confirme.");
  EXPECT_EQ(texte_rendu(copies() / "note.md"), "Rien de personnel ici.");
  // The restored document says what it is, and the hint and package are untouched.
  EXPECT_TRUE(lire_source(copies() / "rapport.docx")->texte.starts_with("⚠⚠ **DOCUMENT EN CLAIR"));
  EXPECT_EQ(lire_fichier(copies() / "indice.txt"), "chat");
}

TEST_F(Restitution, ChaqueFichierPrendUnNomLibreSansJamaisEcrireSurCeQuiExiste) {
  confirmer(source);
  ASSERT_TRUE(paquet::ecrire_correspondance_copies(table_paquet(), {{1, "rapport.docx"}, {2, "rapport.pdf"}},
                                                   cle_de_restitution));
  // Traced in file-name order: 03 is no listed number and 7 has no entry, so both keep their name
  // and, as that name is taken by the file itself, get "_retabli"; 1 takes rapport.docx; 2 and
  // rapport_pseudo also map to "rapport" and get "rapport_retabli" and then "rapport_retabli_2".
  for (const char* nom : {"1.docx", "2.docx", "rapport_pseudo.docx", "03.docx", "7.docx", "reponse.docx"}) {
    ecrire_copie(copies() / nom, "Un texte.");
  }
  const BilanRestitution premier = bilan(copies());
  EXPECT_EQ(destinations(premier),
            (std::vector<std::string>{"03_retabli.docx", "rapport.docx", "rapport_retabli.docx",
                                      "7_retabli.docx", "rapport_retabli_2.docx", "reponse_retabli.docx"}));

  // A second restitution takes the first one's documents as inputs too, and
  // writes over none of them.
  const auto avant = photographier(copies());
  const BilanRestitution second = bilan(copies());
  // Twelve inputs now: the six copies and the six documents the first run restored.
  EXPECT_EQ(second.fichiers.size(), 12u);
  for (const FichierRendu& f : second.fichiers) {
    EXPECT_FALSE(avant.contains(f.destination)) << f.destination;
  }
  // Every file that was there before keeps its bytes, so nothing was written over.
  for (const auto& [chemin, octets] : avant) EXPECT_EQ(lire_fichier(chemin), octets) << chemin;
  const std::vector<std::string> noms = destinations(second);
  const std::set<std::string> uniques(noms.begin(), noms.end());
  EXPECT_EQ(uniques.size(), second.fichiers.size());

  // A file given alone is restored whatever its name, when it is readable.
  ecrire_fichier(copies() / "indice.txt", "chat");
  // Given alone, indice.txt is restored; in the folder it was passed over.
  EXPECT_EQ(destinations(bilan(copies() / "indice.txt")), std::vector<std::string>{"indice_retabli.txt"});
}

TEST_F(Restitution, LaSourceDontLaCopieReprendraitLeNomResteIntacte) {
  confirmer(source);
  // The user put the source beside its copy in the copies folder.
  ecrire_copie(copies() / "rapport.docx", "Léa Dupont, le document d'origine.");
  ecrire_copie(copies() / "rapport_pseudo.docx", "La copie.");
  const std::string original = lire_fichier(copies() / "rapport.docx");

  EXPECT_EQ(destinations(bilan(copies() / "rapport_pseudo.docx")),
            std::vector<std::string>{"rapport_retabli.docx"});
  EXPECT_EQ(lire_fichier(copies() / "rapport.docx"), original);
  EXPECT_EQ(texte_rendu(copies() / "rapport_retabli.docx"), "La copie.");
}

// Another program writes the chosen name while the document is restored.
class FichiersDUnTiers : public outils_test::FichiersDefaillants {
 public:
  ResultatSysteme<bool> renommer_sans_remplacer(const fs::path& de, const fs::path& vers) override {
    if (!ecrit_par_le_tiers) {
      ecrire_fichier(vers, "du tiers");
      ecrit_par_le_tiers = vers;
    }
    return FichiersDefaillants::renommer_sans_remplacer(de, vers);
  }
  std::optional<fs::path> ecrit_par_le_tiers;
};

TEST_F(Restitution, UnFichierApparuPendantLaRestitutionGardeSonNom) {
  confirmer(source);
  ecrire_copie(copies() / "rapport_pseudo.docx", "La copie.");
  FichiersDUnTiers tiers;
  // Called directly with the attested table so that this file layer can be swapped in.
  auto b = restituer_chemin(attestee(), copies(), {}, {}, tiers);
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(destinations(*b), std::vector<std::string>{"rapport_retabli.docx"});
  EXPECT_EQ(tiers.ecrit_par_le_tiers, copies() / "rapport.docx");
  // The file that appeared stays as it was written, and the document goes under the next free
  // name.
  EXPECT_EQ(lire_fichier(copies() / "rapport.docx"), "du tiers");
  EXPECT_EQ(texte_rendu(copies() / "rapport_retabli.docx"), "La copie.");
  // The temporary document used before the rename is gone once the restitution ends.
  EXPECT_FALSE(fs::exists(copies() / ".restitution-en-cours.docx"));
}

TEST_F(Restitution, LesRefusNeTouchentAucunFichier) {
  confirmer(source);
  ecrire_fichier(copies() / "image.png", "\x89PNG");
  // A package table with no attestation, in another folder, for the last refusal.
  TableCorrespondance sans_attestation;
  sans_attestation.dossier = "dossier-local";
  const fs::path autre = dossier / "autre_fichiers_pseudo";
  ASSERT_TRUE(paquet::ecrire_table_du_paquet(autre / "table.chiffree", sans_attestation, cle_de_restitution));
  ecrire_copie(autre / "1.docx", "Un texte.");
  const std::string absent = (dossier / "absent").string();
  const std::string extensions = "txt, docx, csv, xlsx, pptx, pdf, xml, rtf, html, md, htm, markdown";

  // Every refusal below must leave this snapshot of the whole folder unchanged.
  const auto avant = photographier(dossier);
  // In order: blank path, missing path, blank key, wrong key, unread extension, a folder with
  // nothing to restore (only the image is readable by name), and a package without attestation.
  const std::pair<std::string, std::string> cas[] = {
      {rendre(" \t"), "indiquez le fichier ou le dossier à restituer."},
      {rendre(absent), "chemin introuvable : " + absent},
      {rendre(copies(), "  "), "indiquez la clé de restitution."},
      {rendre(copies(), "autre clé"), "déchiffrement refusé (mauvaise clé ou fichier altéré)"},
      {rendre(copies() / "image.png"), fmt::format("extension non lue : « {} ». Extensions reconnues : {}.",
                                                   (copies() / "image.png").string(), extensions)},
      {rendre(copies()),
       fmt::format("aucun fichier à restituer dans « {} » (premier niveau, extensions : {}).",
                   copies().string(), extensions)},
      {rendre(autre), exiger_relecture_attestee(sans_attestation).error().message()},
  };
  for (const auto& [recu, attendu] : cas) EXPECT_EQ(recu, "ERREUR " + attendu);
  EXPECT_EQ(photographier(dossier), avant);

  // A document that cannot be put in place leaves nothing behind.
  fichiers.echec_renommage = "disque plein";
  ecrire_copie(copies() / "1.docx", "Un texte.");
  const auto avec_la_copie = photographier(dossier);
  EXPECT_EQ(rendre(copies() / "1.docx"), "ERREUR écriture du document restitué : disque plein");
  // The copy added before the call is the only change: no restored or temporary file is left.
  EXPECT_EQ(photographier(dossier), avec_la_copie);
}

TEST(NomDOrigine, UnNumeroListeDonneSaSourceUnPseudoPerdSaMarqueRienNeSortDuDossier) {
  // Number 3 is listed twice, 4 has no name, 5 and 6 have names with no usable file name, and 7
  // has a nested path.
  const std::vector<FichierNumerote> copies = {
      {3, "rapport.pdf"}, {3, "second.pdf"}, {4, ""}, {5, "../.."}, {6, "/"}, {7, "dossier/sous/note.docx"}};
  // A number outside the list, one written with a leading zero or sign, or one past 4294967296
  // stays as given; only the lowercase "_pseudo" suffix is dropped.
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"3", "rapport"},  // the first entry with the number
      {"4", "4"},
      {"5", "5"},
      {"6", "6"},
      {"7", "note"},
      {"03", "03"},
      {"+3", "+3"},
      {"0", "0"},
      {"8", "8"},
      {"rapport_pseudo", "rapport"},
      {"_pseudo", ""},
      {"rapport_PSEUDO", "rapport_PSEUDO"},
      {"4294967296", "4294967296"},
  };
  for (const auto& [tige, attendu] : cas) EXPECT_EQ(nom_d_origine(tige, copies), attendu) << tige;
}

// White space apart, `a` and `b` are the same text.
std::string sans_blancs_multiples(std::string_view texte) {
  // Any run of white space becomes one space, and none is kept at either end: "  a \n b " gives "a
  // b".
  std::string sortie;
  bool blanc = false;
  for (const char32_t c : en_points(texte)) {
    if (est_espace_blanc(c)) {
      // Set only after some text, so leading white space is dropped; a trailing run adds nothing,
      // as the space is written only before the next character.
      blanc = !sortie.empty();
      continue;
    }
    if (blanc) sortie += ' ';
    blanc = false;
    ajouter_utf8(sortie, c);
  }
  return sortie;
}

std::string remplacer_tout(std::string texte, std::string_view de, std::string_view par, std::size_t& n) {
  // The search resumes after the inserted text, so a replacement that contains `de` is not
  // replaced again; `n` counts each replacement.
  for (std::size_t p = texte.find(de); p != std::string::npos; p = texte.find(de, p + par.size())) {
    texte.replace(p, de.size(), par);
    ++n;
  }
  return texte;
}

// Every spelling of a person as the person's code: the copy shows one fake
// name for all of them, which comes back as one of the person's spellings.
std::string une_ecriture_par_personne(std::string texte) {
  std::size_t n = 0;
  // Full names and misspellings are replaced in a first pass and lone surnames in a second, so a
  // surname inside a full name does not split it.
  for (const bool entieres : {true, false}) {
    for (std::size_t i = 0; i < outils_test::personnes_du_dossier().size(); ++i) {
      const auto& p = outils_test::personnes_du_dossier()[i];
      // Codes follow the order of the persons, the same order in which the confirmed list numbers
      // its rows.
      const std::string code = fmt::format("<P{}>", i + 1);
      if (entieres) {
        texte = remplacer_tout(remplacer_tout(std::move(texte), p.nom_complet, code, n), p.faute, code, n);
      } else {
        texte = remplacer_tout(std::move(texte), p.nom_seul, code, n);
      }
    }
  }
  return texte;
}

TEST_F(Restitution, LesCopiesDuPipelineRendentLeTexteDeLeursSourcesSaufCeQueLeRapportCompte) {
  const fs::path sources = dossier / "francais";
  fs::create_directories(sources);
  ASSERT_TRUE(outils_test::ecrire_dossier_francais(sources)) << "pandoc (scripts/installer-dependances.sh)";
  // Appended to courrier.txt to give one substitute that the test later binds to two values.
  const std::string telephone = "01 42 68 53 07";
  ecrire_fichier(sources / "courrier.txt",
                 lire_fichier(sources / "courrier.txt") + "\nSon numéro : " + telephone + ".\n");
  std::vector<std::string> lignes;
  for (std::size_t i = 0; i < outils_test::personnes_du_dossier().size(); ++i) {
    const auto& p = outils_test::personnes_du_dossier()[i];
    // One row per person, carrying its three spellings and its gender.
    lignes.push_back(fmt::format(
        R"({{"code":"P{}","categorie":"personne","genre":"{}","formes":[{},{},{}]}})", i + 1,
        p.feminin ? "feminin" : "masculin", json(p.nom_complet), json(p.nom_seul), json(p.faute)));
  }
  confirmer(sources, fmt::format(R"({{"entrees":[{}]}})", fmt::join(lignes, ",")));
  // The package's table lies in the copies folder of the sources.
  const fs::path table = paquet::chemin_dossier_copies(sources) / "table.chiffree";
  ASSERT_TRUE(fs::exists(table));

  // The copies, as the copy run writes them: numbered, Word with its Markdown twin.
  const TableAttestee confirmee = attestee();
  std::vector<FichierNumerote> numeros;
  const std::vector<std::string> noms = {"compte_rendu.md", "courrier.txt", "note.docx"};
  aiguilleur->session()->avec([&](EtatHote& e) {
    for (const std::string& nom : noms) {
      auto lu = lire_source(sources / nom);
      ASSERT_TRUE(lu) << nom << " : " << lu.error().message();
      // Each document is ingested from its own text, sent through the attested table, numbered,
      // and its substitutes are written into a Word copy beside the table.
      auto ingere = e.depot->ingerer_document((sources / nom).string(), std::nullopt,
                                              {lu->texte, lu->empreinte_source, lu->format, lu->segments});
      ASSERT_TRUE(ingere) << ingere.error().message();
      RapportMuet muet;
      auto envoi = preparer_envoi(*e.depot, confirmee, ingere->document.id, "poste-local", {}, muet);
      ASSERT_TRUE(envoi) << nom << " : " << envoi.error().cause.message();
      // The number recorded here names both the copy and its entry in the mapping written after
      // the loop.
      const std::uint32_t numero = paquet::numeroter_fichier(numeros, nom).value();
      std::vector<std::string> substituts;
      for (const Remplacement& r : e.depot->lire_carte(ingere->document.id))
        substituts.push_back(r.substitut);
      auto sortie =
          SortieLocale::verifier(table.parent_path() / fmt::format("{}.docx", numero), sources / nom);
      ASSERT_TRUE(sortie) << sortie.error();
      ASSERT_TRUE(ecrire_sortie(envoi->texte, *sortie, substituts));
    }
    ASSERT_TRUE(paquet::ecrire_correspondance_copies(table, numeros, cle_de_restitution));
    // Copies and their real values, taken from the store, become the package's return pairs.
    ASSERT_TRUE(paquet::fusionner_paires_du_depot(table, cle_de_restitution, *e.depot, confirmee.table));
  });
  // A pair from elsewhere binds the telephone's substitute to another number:
  // that substitute can no longer be told back, and stays where it is.
  auto paires = paquet::lire_paires_de_retour(table, cle_de_restitution).value();
  const auto du_telephone = std::find_if(paires.begin(), paires.end(),
                                         [&](const PaireRetour& p) { return p.forme_reelle == telephone; });
  ASSERT_NE(du_telephone, paires.end());
  const std::string substitut_telephone = du_telephone->substitut;
  // A second pair for the telephone's substitute with another real value, under the same code.
  paires.push_back({substitut_telephone, "01 99 88 77 66", du_telephone->code});
  ASSERT_TRUE(paquet::ecrire_paires_de_retour(table, paires, cle_de_restitution));

  const BilanRestitution b = bilan(table.parent_path());
  // Each copy comes back as a Word document and its Markdown twin.
  ASSERT_EQ(b.fichiers.size(), 2 * noms.size());
  for (std::size_t n = 0; n < noms.size(); ++n) {
    const fs::path origine = sources / noms[n];
    const std::string tige = origine.stem().string();
    std::size_t laissees = 0;
    // What each source should give back: its text, white space normalised, with the telephone left
    // as its substitute (counted in `laissees`) and each person's spellings as its code.
    const std::string attendu = une_ecriture_par_personne(remplacer_tout(
        sans_blancs_multiples(lire_source(origine)->texte), telephone, substitut_telephone, laissees));
    for (const std::string extension : {".docx", ".md"}) {
      const fs::path rendu = table.parent_path() / (tige + extension);
      // The restored text goes through the same normalisation, since each substitute comes back as
      // one of the person's spellings.
      EXPECT_EQ(une_ecriture_par_personne(sans_blancs_multiples(texte_rendu(rendu))), attendu) << rendu;
      const std::string rapport = lire_source(rendu)->texte;
      // Where a substitute was left, the report in the document gives the count.
      if (laissees > 0) {
        EXPECT_NE(
            rapport.find(fmt::format("{} occurrence(s) de SUBSTITUT lié à plusieurs valeurs", laissees)),
            std::string::npos)
            << rapport;
      }
    }
    // Only courrier.txt has the telephone, and only once.
    EXPECT_EQ(laissees, noms[n] == "courrier.txt" ? 1u : 0u);
  }
  // More than twenty substitutes are restored across the six documents.
  EXPECT_GT(b.rendues, 20u);
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
