// The copy run through the dispatcher: the numbered copies and twins of a
// folder, the progress before each source, the documents not in French set
// aside, the pause on web sites and its answer, the pause on residual
// findings and its resumption, the stop, and the mends: sources that do not
// belong to the session's copies folder are refused, numbers are never
// handed out twice, and pairs that cannot be kept are said in the answer.
#include "commandes/commande_copies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "commandes/avancement.hpp"
#include "commandes/commande_hotes.hpp"
#include "enveloppe/rendu_document.hpp"
#include "outils/envois.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "session_de_test.hpp"

namespace pseudonymisation::commandes::essai {
namespace {

// Drives the copy command through the dispatcher helpers of SessionDeTest. A few runs go through
// creer_copies directly inside session()->avec. Each test writes sources under sources/Affaire,
// attests a list with this key, then calls pseudo_traiter. Checks read the BilanCopies answer,
// progress events parsed back from the recording receiver, the numbering table decrypted with the
// same key, and the files left in the copies folder. Some tests inject failures into the fichiers
// double or swap in a receiver that stops the run part way.
constexpr std::string_view cle_des_copies = "clé du dossier";

constexpr std::string_view courrier =
    "Madame Léa Dupont a rencontré l'équipe de l'Atelier Brossard le 3 mars. Nous avons bien reçu le "
    "courrier de madame Dupont et nous vous prions d'agréer nos salutations distinguées.\n";
// An English text, expected in hors_langue and never copied.
constexpr std::string_view lettre =
    "Dear Sir, we have received your letter and we thank you for the work that you have done with the team "
    "over the last months. We will answer your questions next week.\n";

class CopiesDeTest : public SessionDeTest {
 protected:
  CopiesDeTest() {
    source = dossier / "sources" / "Affaire";
    fs::create_directories(source);
  }

  // Preparing must come before attesting; the refusals test shows that pseudo_traiter refuses
  // until both are done.
  void attester(std::string_view liste = liste_exemple) {
    vue("pseudo_preparer", liste);
    vue("pseudo_attester", arguments_attester(cle_des_copies));
  }

  // The phrase is null here. A given phrase is checked against the key, as the refusals test shows
  // with a wrong one.
  std::string traiter_brut(const fs::path& chemin) {
    return appeler("pseudo_traiter", fmt::format(R"({{"chemin":{},"phrase":null}})", json(chemin.string())));
  }
  // On a parse failure it records a failure and returns an empty summary, so the following checks
  // fail instead of reading an empty optional.
  BilanCopies lire_bilan(const std::string& recu) {
    auto lu = lire_json<BilanCopies>(recu);
    EXPECT_TRUE(lu) << recu;
    return lu ? *lu : BilanCopies{};
  }
  BilanCopies traiter() { return lire_bilan(traiter_brut(source)); }

  fs::path copies() const { return source / "Affaire_fichiers_pseudo"; }
  std::vector<FichierNumerote> numerotes() {
    // The table is decrypted with the key used to attest; a failed read records a failure and
    // gives an empty list.
    auto lus = paquet::lire_correspondance_copies(copies() / "table.chiffree", cle_des_copies);
    EXPECT_TRUE(lus);
    return lus ? *lus : std::vector<FichierNumerote>{};
  }
  // The (fichier, fichiers) of each event that announces a source.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> annonces() {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> vus;
    for (const auto& [nom, charge] : recepteur.evenements()) {
      auto a = lire_json<Avancement>(charge);
      if (nom == EVENEMENT_AVANCEMENT && a && a->fichier) vus.emplace_back(*a->fichier, *a->fichiers);
    }
    return vus;
  }
  std::vector<std::string> numerotes_sur_le_disque() {
    std::vector<std::string> noms;
    if (!fs::exists(copies())) return noms;
    for (const auto& e : fs::directory_iterator(copies())) {
      const std::string nom = e.path().filename();
      // Encrypted files and indice.txt are left out, leaving only copies and twins. The sort is
      // needed because directory_iterator order is unspecified.
      if (!nom.ends_with(".chiffree") && nom != "indice.txt") noms.push_back(nom);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

TEST_F(CopiesDeTest, UnDossierDonneSesCopiesNumeroteesEtUnSecondPassageNumeroteApres) {
  ecrire_fichier(source / "courrier.txt", courrier);
  ecrire_fichier(source / "note.md", "# Note\n\n" + std::string(courrier));
  ecrire_fichier(source / "photo.png", "png");
  attester();
  const auto avant = photographier(source);

  const BilanCopies b = traiter();
  EXPECT_TRUE(b.termine);
  EXPECT_EQ(b.message, std::nullopt);
  EXPECT_EQ(b.ignores, std::vector<std::string>{"photo.png"});
  ASSERT_EQ(b.ecrits.size(), 4u);
  // Each source gives a docx copy, then a Markdown twin with the same number, in name order:
  // courrier 1, note 2. The PNG is neither numbered nor announced.
  EXPECT_EQ(b.ecrits[0],
            (CopieEcrite{(source / "courrier.txt").string(), (copies() / "1.docx").string(), false}));
  EXPECT_EQ(b.ecrits[1].destination, (copies() / "1.md").string());
  EXPECT_EQ(b.ecrits[3].destination, (copies() / "2.md").string());
  // One announcement per written source, giving its rank and the number of sources to write; the
  // PNG is not counted.
  EXPECT_EQ(annonces(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}, {2, 2}}));
  const auto texte = texte_de_sortie(lire_fichier(copies() / "1.docx"), FormatSource::Docx);
  ASSERT_TRUE(texte);
  EXPECT_EQ(texte->find("Dupont"), std::string::npos) << *texte;
  EXPECT_EQ(texte->find("Brossard"), std::string::npos) << *texte;
  const std::string copie_1 = lire_fichier(copies() / "1.docx");

  // Again: no copy is written over the first ones, the numbers go on, and
  // nothing is ingested twice.
  const BilanCopies encore = traiter();
  EXPECT_TRUE(encore.termine);
  EXPECT_EQ(encore.ecrits[0].destination, (copies() / "3.docx").string());
  EXPECT_EQ(encore.ecrits[2].destination, (copies() / "4.docx").string());
  EXPECT_EQ(lire_fichier(copies() / "1.docx"), copie_1);
  // The table gathers every number handed out, with the source each one came from.
  EXPECT_EQ(numerotes(), (std::vector<FichierNumerote>{
                             {1, "courrier.txt"}, {2, "note.md"}, {3, "courrier.txt"}, {4, "note.md"}}));
  // The store still holds two documents, so the second pass did not ingest the sources again.
  EXPECT_EQ(aiguilleur->session()->avec([](EtatHote& e) { return e.depot->documents().size(); }), 2u);
  for (const auto& [chemin, octets] : avant) EXPECT_EQ(lire_fichier(chemin), octets) << chemin;
}

TEST_F(CopiesDeTest, UnDocumentEtrangerEstMisDeCoteUneFoisEtGardeSonNumero) {
  ecrire_fichier(source / "a_letter.txt", lettre);
  ecrire_fichier(source / "b_courrier.txt", courrier);
  attester();
  const BilanCopies b = traiter();
  EXPECT_TRUE(b.termine);
  EXPECT_EQ(b.hors_langue, std::vector<std::string>{"a_letter.txt"});
  // The letter is announced as 1 of 2, set aside, and then the courrier is announced as 1 of 1.
  // The letter keeps number 1, so only number 2 is on disk.
  EXPECT_EQ(annonces(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 2}, {1, 1}}));
  EXPECT_EQ(numerotes_sur_le_disque(), (std::vector<std::string>{"2.docx", "2.md"}));

  // With only the foreign letter left, the run is refused, and the table shows that the letter was
  // not numbered a second time.
  fs::remove(source / "b_courrier.txt");
  EXPECT_EQ(traiter_brut(source), "ERREUR " + sources::message_aucun_francais({"a_letter.txt"}));
  EXPECT_EQ(numerotes(), (std::vector<FichierNumerote>{{1, "a_letter.txt"}, {2, "b_courrier.txt"}}));
}

TEST_F(CopiesDeTest, LesSitesSontTranchesAvantToutEcrit) {
  ecrire_fichier(source / "courrier.txt",
                 std::string(courrier) +
                     "Son agence présente ses travaux sur www.Agence-Lumiere.fr et sur "
                     "atelier-voisin.fr, que nous vous invitons à consulter.\n");
  attester();
  EXPECT_EQ(appeler("pseudo_trancher_hotes", R"({"decisions":[]})"),
            "ERREUR aucun site à trancher — lancez d’abord la création des copies.");
  const BilanCopies b = traiter();
  EXPECT_FALSE(b.termine);
  EXPECT_EQ(b.restants, 1u);
  EXPECT_EQ(b.message, "Gardez ou remplacez chaque site avant d’écrire les copies.");
  ASSERT_EQ(b.hotes.size(), 2u);
  EXPECT_EQ(b.hotes[0].hote, "agence-lumiere.fr");
  EXPECT_EQ(b.hotes[1].hote, "atelier-voisin.fr");
  EXPECT_EQ(b.hotes[0].extraits.size(), 1u);
  // The pause comes before any copy and before the table is written.
  EXPECT_TRUE(numerotes_sur_le_disque().empty());
  EXPECT_FALSE(fs::exists(copies() / "fichiers.chiffree"));

  const std::string refus = "ERREUR répondez oui ou non pour chaque site, sans en omettre.";
  // In order: a site left out, a site answered twice with different choices, and a name with a
  // leading space that matches no site. Each gets the same refusal, and nothing is written.
  for (const std::string decisions : {
           R"([{"hote":"agence-lumiere.fr","garder":true}])",
           R"([{"hote":"agence-lumiere.fr","garder":true},{"hote":"agence-lumiere.fr","garder":false}])",
           R"([{"hote":"agence-lumiere.fr","garder":true},{"hote":" atelier-voisin.fr","garder":true}])",
       }) {
    EXPECT_EQ(appeler("pseudo_trancher_hotes", fmt::format(R"({{"decisions":{}}})", decisions)), refus);
  }
  EXPECT_TRUE(numerotes_sur_le_disque().empty());
  const BilanCopies fini = lire_bilan(appeler(
      "pseudo_trancher_hotes",
      R"({"decisions":[{"hote":"WWW.agence-lumiere.fr","garder":false},{"hote":"Atelier-Voisin.fr","garder":true}]})"));
  EXPECT_TRUE(fini.termine);
  const auto texte = texte_de_sortie(lire_fichier(copies() / "1.md"), FormatSource::Md);
  ASSERT_TRUE(texte);
  EXPECT_EQ(texte->find("Lumiere"), std::string::npos) << *texte;
  EXPECT_NE(texte->find("atelier-voisin.fr"), std::string::npos) << *texte;
}

TEST_F(CopiesDeTest, UnDocumentEnPauseSurSesResidusReprendAvecLeMemeNumero) {
  ecrire_fichier(source / "a_courrier.txt", courrier);
  ecrire_fichier(source / "b_note.txt",
                 "Jeannot a présenté le budget de l'année devant le conseil. Nous avons reçu son courrier et "
                 "nous le remercions pour ce travail de qualité.\n");
  attester();
  // P1 is also written "Jeannot", which only the residual scan knows: without
  // a judge the finding stays unsettled and the run pauses on it.
  aiguilleur->session()->avec([](EtatHote& e) {
    // The session's attested table is replaced by the one from outils_test::table_de_personnes,
    // with an empty second member.
    e.table_attestee = TableAttestee{outils_test::attestee(outils_test::table_de_personnes()), {}};
  });
  const BilanCopies pause = traiter();
  EXPECT_FALSE(pause.termine);
  // The first source is done, with its copy and twin, and the run stops on the second before
  // writing number 2.
  EXPECT_EQ(pause.en_cours, (source / "b_note.txt").string());
  EXPECT_EQ(pause.restants, 1u);
  EXPECT_EQ(pause.ecrits.size(), 2u);
  ASSERT_FALSE(pause.residus.empty());
  EXPECT_EQ(pause.residus[0].index, 0u);
  EXPECT_EQ(pause.residus[0].surface, "Jeannot");
  EXPECT_FALSE(pause.residus[0].especes.empty());
  ASSERT_TRUE(pause.message);
  EXPECT_FALSE(fs::exists(copies() / "2.docx"));
  // The paused document has an id in the session while it waits.
  const auto id = aiguilleur->session()->avec([](EtatHote& e) { return e.en_cours_id; });
  ASSERT_TRUE(id);

  // Resumed as the answer to the findings does, the finding settled as noise.
  const auto reprise = aiguilleur->session()->avec([&](EtatHote& e) {
    for (const LigneConstat& l : e.residus_en_attente) {
      e.verdicts_retenus.push_back(verdict::Bruit{l.code, l.surface, l.empreinte_contexte});
    }
    DrapeauArret drapeau;
    return creer_copies(e, std::nullopt, drapeau.jeton(), recepteur, fichiers);
  });
  ASSERT_TRUE(reprise) << reprise.error();
  EXPECT_TRUE(reprise->termine);
  // The resumed summary also lists the pair written before the pause. The paused source gets
  // number 2, the number it held at the pause.
  EXPECT_EQ(reprise->ecrits.size(), 4u);
  EXPECT_EQ(reprise->ecrits[2].destination, (copies() / "2.docx").string());
  EXPECT_EQ(numerotes(), (std::vector<FichierNumerote>{{1, "a_courrier.txt"}, {2, "b_note.txt"}}));
  // The paused document is not ingested a second time.
  EXPECT_EQ(aiguilleur->session()->avec([](EtatHote& e) { return e.depot->documents().size(); }), 2u);
  EXPECT_EQ(annonces().back(), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
}

TEST_F(CopiesDeTest, LesSitesDesSourcesGardentDeuxExtraitsEtPasCeuxDesDocumentsEtrangers) {
  std::string repete = std::string(courrier);
  for (const std::string_view avant : {"Voir", "Lire", "Écrire à", "Voir", "Passer par"}) {
    repete += fmt::format("{} agence-lumiere.fr pour la suite.\n", avant);
  }
  ecrire_fichier(source / "b_courrier.txt", repete);
  // The same place in two sources gives one extract.
  for (const std::string nom : {"c_courrier.txt", "d_courrier.txt"}) {
    ecrire_fichier(source / nom, std::string(courrier) + "Voir zeta-conseil.fr pour la suite.\n");
  }
  ecrire_fichier(source / "a_letter.txt", std::string(lettre) + "See www.english-only.co.uk for more.\n");
  // reperer_hotes is called on the paths given in no sorted order. Here the sites come out in host
  // order, the foreign letter's site is left out, and the letter is named in hors_langue.
  auto reperes = reperer_hotes({source / "c_courrier.txt", source / "a_letter.txt", source / "d_courrier.txt",
                                source / "b_courrier.txt"},
                               TableAttestee{outils_test::attestee(outils_test::table_de_personnes()), {}});
  ASSERT_TRUE(reperes) << reperes.error();
  EXPECT_EQ(reperes->hors_langue, std::vector<std::string>{"a_letter.txt"});
  ASSERT_EQ(reperes->sites.size(), 2u);
  EXPECT_EQ(reperes->sites[0].hote, "agence-lumiere.fr");
  // Five mentions in one source give two extracts, the first two in text order ("Voir", then
  // "Lire"). The same sentence in c and d gives one.
  EXPECT_EQ(reperes->sites[0].extraits.size(), 2u);
  EXPECT_NE(reperes->sites[0].extraits[0].find("Voir"), std::string::npos);
  EXPECT_NE(reperes->sites[0].extraits[1].find("Lire"), std::string::npos);
  EXPECT_EQ(reperes->sites[1].hote, "zeta-conseil.fr");
  EXPECT_EQ(reperes->sites[1].extraits.size(), 1u);
  // A missing file makes the call fail.
  EXPECT_FALSE(reperer_hotes({source / "absent.txt"}, TableAttestee{}));
}

// "Arrêter" pressed while the pipeline records the document: the stop is
// seen before the copy is written.
class RecepteurQuiArrete : public RecepteurEvenements {
 public:
  // On the first event whose payload contains "consigner", pseudo_interrompre is sent once: the
  // exchange clears the pointer before the call. Every event is still recorded.
  void emettre(std::string_view evenement, std::string_view charge) override {
    if (charge.find("consigner") != std::string_view::npos && aiguilleur != nullptr) {
      std::exchange(aiguilleur, nullptr)->aiguiller_commande("pseudo_interrompre", "{}", [](IssueCommande) {
      });
    }
    enregistreur.emettre(evenement, charge);
  }
  Aiguilleur* aiguilleur = nullptr;
  outils_test::RecepteurEnregistreur enregistreur;
};

TEST_F(CopiesDeTest, UnArretApresLePipelineNEcritPasLaCopie) {
  RecepteurQuiArrete arret;
  // The fixture's dispatcher is replaced by one that reports to this receiver. Its pointer is set
  // after construction, because the receiver must exist first.
  aiguilleur = std::make_unique<Aiguilleur>(outils_test::etat_neuf(dossier), arret, coquille,
                                            corps_de_l_application({.fichiers = fichiers}));
  arret.aiguilleur = aiguilleur.get();
  ecrire_fichier(source / "courrier.txt", courrier);
  attester();
  const BilanCopies b = traiter();
  EXPECT_FALSE(b.termine);
  EXPECT_EQ(b.message, "traitement arrêté.");
  EXPECT_EQ(b.restants, 1u);
  // Nothing is written, yet the source stays to do.
  EXPECT_TRUE(b.ecrits.empty());
  EXPECT_TRUE(numerotes_sur_le_disque().empty());
  // The pipeline had ended: its records are in the store.
  EXPECT_EQ(aiguilleur->session()->avec([](EtatHote& e) { return e.depot->contenu().envois.size(); }), 1u);
  // The stop was for that run only.
  EXPECT_TRUE(traiter().termine);
  // The dispatcher is destroyed here, because it refers to "arret", a local that is gone when the
  // test returns.
  aiguilleur.reset();
}

TEST_F(CopiesDeTest, LesSourcesDUnAutreDossierSontRefusees) {
  ecrire_fichier(source / "courrier.txt", courrier);
  attester();
  const fs::path autre = dossier / "sources" / "Autre";
  ecrire_fichier(autre / "courrier.txt", courrier);
  // A source outside the session's folder is refused before any table or copies folder is created.
  EXPECT_EQ(
      traiter_brut(autre),
      "ERREUR « courrier.txt » n'est pas dans le dossier de cette session : sa copie se mêlerait à celles "
      "d'un autre dossier. Choisissez un fichier ou le dossier de cette session, ou commencez un nouveau "
      "traitement.");
  EXPECT_FALSE(fs::exists(copies() / "fichiers.chiffree"));
  EXPECT_FALSE(fs::exists(autre / "Autre_fichiers_pseudo"));
  // One file of the session's folder, chosen alone, goes with the folder's copies.
  EXPECT_TRUE(lire_bilan(traiter_brut(source / "courrier.txt")).termine);
  EXPECT_EQ(numerotes_sur_le_disque(), (std::vector<std::string>{"1.docx", "1.md"}));

  // A session whose source is one file of the folder has its own copies
  // folder, not the one of the folder's table.
  aiguilleur->session()->avec([&](EtatHote& e) { e.chemin_source = source / "courrier.txt"; });
  // Once the session's source is the file itself, its copies folder no longer matches the open
  // table's, so the same file is refused.
  EXPECT_EQ(
      traiter_brut(source / "courrier.txt"),
      "ERREUR les copies de « courrier.txt » n'iraient pas dans le dossier des copies de la table ouverte : "
      "choisissez la source de ces copies, ou commencez un nouveau traitement.");
}

TEST_F(CopiesDeTest, DesPairesQuiNePeuventEtreGardeesSontDitesSansArreterLeTraitement) {
  ecrire_fichier(source / "courrier.txt", courrier);
  attester();
  fichiers.echec_renommage = "disque plein";
  // Only the rename of paires.chiffree fails. The run ends, the copy and twin stay, and the
  // message says the pairs were not kept.
  fichiers.seulement = [](const fs::path& c) { return c.filename() == "paires.chiffree"; };
  const BilanCopies b = traiter();
  EXPECT_TRUE(b.termine);
  EXPECT_EQ(b.ecrits.size(), 2u);
  EXPECT_EQ(
      b.message,
      "copies écrites, mais les paires de retour de « courrier.txt » n'ont pas pu être enregistrées dans le "
      "dossier des copies : la restitution des identifiants de ces documents pourrait être incomplète.");
}

TEST_F(CopiesDeTest, LesRefusDuTraitement) {
  // A blank path is refused; refusals come as "ERREUR " followed by the message.
  EXPECT_EQ(appeler("pseudo_traiter", R"({"chemin":"  ","phrase":null})"),
            "ERREUR indiquez un fichier ou un dossier.");
  ecrire_fichier(source / "courrier.txt", courrier);
  EXPECT_EQ(traiter_brut(source), "ERREUR confirmez les faux noms avant de créer les copies.");
  attester();
  EXPECT_EQ(appeler("pseudo_traiter",
                    fmt::format(R"({{"chemin":{},"phrase":"autre clé"}})", json(source.string()))),
            "ERREUR déchiffrement refusé (mauvaise clé ou fichier altéré)");

  // A copies folder that cannot be looked at gives no number.
  fichiers.echec_presence = "accès refusé";
  // Only the check for whether 1.docx exists fails; without it no number can be given, and the run
  // is refused.
  fichiers.seulement = [](const fs::path& c) { return c.filename() == "1.docx"; };
  EXPECT_EQ(traiter_brut(source), "ERREUR lecture du dossier des copies : accès refusé");
  fichiers.echec_presence.reset();

  // An attested table without the key: nothing is read, announced or written.
  auto sans_cle = aiguilleur->session()->avec([&](EtatHote& e) {
    e.phrase.effacer();
    e.restants = {source / "courrier.txt"};
    DrapeauArret drapeau;
    return creer_copies(e, std::nullopt, drapeau.jeton(), recepteur, fichiers);
  });
  EXPECT_EQ(sans_cle.error(),
            "confirmez les faux noms avec la clé de restitution avant de créer les copies.");
  EXPECT_TRUE(annonces().empty());
  EXPECT_FALSE(fs::exists(copies() / "fichiers.chiffree"));
}

}  // namespace
}  // namespace pseudonymisation::commandes::essai
