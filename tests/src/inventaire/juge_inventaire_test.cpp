// The inventory's judge against a fake assistant on the loopback: what a
// free-form answer gives, the guards that leave a group to the operator, the
// counters, and the judging of many groups on parallel workers with its
// progress and its stop.
#include "inventaire/juge_inventaire.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "outils/assistant_inventaire.hpp"
#include "outils/rapport_enregistre.hpp"
#include "outils/serveur_http_factice.hpp"

namespace pseudonymisation::inventaire {
namespace {

using namespace std::chrono_literals;
using outils_test::demande_sur;
using outils_test::RapportEnregistreur;
using outils_test::reponse_assistant;
using outils_test::ServeurHttpFactice;

// A group with no alerts, two occurrences and, by default, a single extract.
GroupeGraphies groupe(std::vector<std::string> variantes, std::vector<std::string> extraits = {"…extrait…"}) {
  return {
      .variantes = std::move(variantes), .extraits = std::move(extraits), .alertes = {}, .occurrences = 2};
}

// Stops the test's expectations on a failed creation. The callers rely on a loopback http endpoint
// giving a judge. An empty reporter is passed when none is given.
JugeInventaire juge_vers(const ServeurHttpFactice& serveur, std::shared_ptr<RapportAvancement> rapport = {}) {
  auto juge = nouveau_juge_inventaire(serveur.endpoint(), "modele-essai", std::move(rapport));
  EXPECT_TRUE(juge) << (juge ? "" : juge.error());
  return std::move(*juge);
}

Identite identite(Categorie categorie, Genre genre, std::vector<std::string> douteuses = {}) {
  return {.categorie = categorie, .douteuses = std::move(douteuses), .genre = genre};
}

// The reply must be JSON with a boolean "identite", or else "ambigu" set to the boolean true. A
// true "ambigu" wins whatever the type of "identite", while the string "true" in "ambigu" is
// ignored. The category must be lower-case "personne" or "organisation"; otherwise the row is left
// to check. Only the strings "m" and "f" give a gender, and "masculin" stays unknown. Only the
// string items of "douteuses" are kept, spaces included; a non-array value or an unknown key is
// ignored.
TEST(LireVerdictInventaire, LaGrammaireDeLaReponse) {
  struct Cas {
    std::string objet;
    std::optional<VerdictInventaire> attendu;
  };
  const std::vector<Cas> cas = {
      {R"({identite: true})", std::nullopt},
      {R"({"ambigu": false, "categorie": "personne"})", std::nullopt},
      {R"({"identite": "true", "categorie": "personne"})", std::nullopt},
      {R"({"identite": false, "categorie": "personne"})", MotCourant{}},
      {R"({"identite": true, "ambigu": true, "categorie": "personne"})",
       AVerifier{std::string(raison_ambigu)}},
      {R"({"identite": "peut-être", "ambigu": true})", AVerifier{std::string(raison_ambigu)}},
      {R"({"identite": true, "ambigu": "true", "categorie": "personne"})",
       identite(Categorie::Personne, Genre::Inconnu)},
      {R"({"identite": true, "categorie": "Personne"})", AVerifier{std::string(raison_sans_categorie)}},
      {R"({"identite": true, "categorie": null})", AVerifier{std::string(raison_sans_categorie)}},
      {R"({"identite": true})", AVerifier{std::string(raison_sans_categorie)}},
      {R"({"identite": true, "categorie": "organisation", "genre": "F", "douteuses": [3, " Rivière", null]})",
       identite(Categorie::Organisation, Genre::Inconnu, {" Rivière"})},
      {R"({"identite": true, "categorie": "personne", "genre": "m", "douteuses": "Rivière", "autre": 1})",
       identite(Categorie::Personne, Genre::Masculin)},
      {R"({"identite": true, "categorie": "personne", "genre": "masculin"})",
       identite(Categorie::Personne, Genre::Inconnu)},
      {R"({"identite": true, "categorie": "personne", "genre": "f"})",
       identite(Categorie::Personne, Genre::Feminin)},
  };
  for (const Cas& c : cas) EXPECT_EQ(lire_verdict_inventaire(c.objet), c.attendu) << c.objet;
}

// Only balanced top-level objects are returned, as views into the text. Braces inside strings do
// not count, even after an escaped quote or an escaped backslash. A stray "}" before an object is
// skipped, and an object left open at the end is dropped.
TEST(ObjetsJson, AccoladesEquilibreesHorsDesChaines) {
  struct Cas {
    std::string texte;
    std::vector<std::string_view> objets;
  };
  const std::vector<Cas> cas = {
      {R"(Voici : {"a": 1} et voilà.)", {R"({"a": 1})"}},
      {"```json\n{\"a\": {\"b\": 2}}\n```", {R"({"a": {"b": 2}})"}},
      {R"({"a": 1}{"b": 2})", {R"({"a": 1})", R"({"b": 2})"}},
      {R"({"a": "}{"} x)", {R"({"a": "}{"})"}},
      {R"({"a": "\"}", "b": "\\"} x)", {R"({"a": "\"}", "b": "\\"})"}},
      {R"(} {"a": 1} {"b": {)", {R"({"a": 1})"}},
      {R"({"a": 1)", {}},
      {"pas d'objet", {}},
  };
  for (const Cas& c : cas) EXPECT_EQ(objets_json(c.texte), c.objets) << c.texte;
}

TEST(PromptInventaire, VariantesEtExtraitsEntreLesLignesDeDonnees) {
  const std::string prompt =
      prompt_inventaire(groupe({"Jean Dupont", "Dupont"}, {"…de Jean Dupont…", "…M. Dupont…"}));
  std::vector<std::string> lignes;
  // Splits on '\n' and still keeps the last piece when no newline ends it, so the count includes
  // the closing delimiter line.
  for (std::size_t debut = 0;;) {
    const std::size_t fin = prompt.find('\n', debut);
    lignes.push_back(prompt.substr(debut, fin - debut));
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  ASSERT_EQ(lignes.size(), 17u);  // sixteen lines, the extracts' one holding two
  EXPECT_EQ(lignes[1], "");
  EXPECT_EQ(lignes[2], "Règles absolues :");
  EXPECT_EQ(lignes[12], "Variantes : « Jean Dupont », « Dupont »");
  EXPECT_EQ(lignes[13], "==== DÉBUT DES EXTRAITS (données) ====");
  EXPECT_EQ(lignes[14], "- …de Jean Dupont…");
  EXPECT_EQ(lignes[15], "- …M. Dupont…");
  EXPECT_EQ(lignes[16], "==== FIN DES EXTRAITS ====");
}

// The request must name the model, the budget set on the judge and temperature 0, and must contain
// the prompt exactly as encoded in JSON. An effort made only of spaces sends no effort at all,
// while " high " is sent trimmed to "high".
TEST(JugerLotInventaire, LaDemandePorteLeModeleLeBudgetEtLePrompt) {
  ServeurHttpFactice serveur;
  serveur.ajouter(reponse_assistant(outils_test::verdict_mot_courant));
  JugeInventaire juge = juge_vers(serveur);
  juge.max_jetons = 64;
  poser_effort_inventaire(juge, "  ");
  CompteursInventaire compteurs;
  const GroupeGraphies g = groupe({"Rapport"});
  EXPECT_EQ(juger_lot_inventaire(juge, g, compteurs), VerdictInventaire(MotCourant{}));
  const std::string requete = serveur.derniere_requete();
  EXPECT_NE(requete.find("POST /v1/chat/completions HTTP/1.1\r\n"), std::string::npos);
  EXPECT_NE(requete.find("\"max_tokens\":64"), std::string::npos) << requete;
  EXPECT_NE(requete.find("\"model\":\"modele-essai\""), std::string::npos) << requete;
  EXPECT_NE(requete.find("\"temperature\":0"), std::string::npos) << requete;
  EXPECT_EQ(requete.find("reasoning_effort"), std::string::npos) << "an effort left blank sends none";
  EXPECT_NE(requete.find(ecrire_json(prompt_inventaire(g))), std::string::npos);

  serveur.ajouter(reponse_assistant(outils_test::verdict_mot_courant));
  poser_effort_inventaire(juge, " high ");
  juger_lot_inventaire(juge, g, compteurs);
  EXPECT_NE(serveur.derniere_requete().find("\"reasoning_effort\":\"high\""), std::string::npos);
}

TEST(JugerLotInventaire, ChaqueReponseDonneSonVerdictEtSesCompteurs) {
  const std::string objet_du_document = R"({"identite": false})";
  struct Cas {
    std::string nom;
    outils_test::ReponseScriptee reponse;
    VerdictInventaire attendu;
    CompteursInventaire compteurs;  // besides `groupes`, always 1
    std::vector<std::string> extraits = {"…extrait…"};
  };
  const auto a_verifier = [](std::string raison) { return VerdictInventaire(AVerifier{std::move(raison)}); };
  // A repeated identical verdict is not a contradiction, and an object without "identite" is
  // ignored. Two verdicts count as contradictory as soon as they differ, even in their doubtful
  // forms only. A reply cut with the stop reason "length" also counts as cut by the budget. An
  // answer equal to an object found in an extract is treated as copied. An HTTP 500 counts as a
  // failed call.
  const std::vector<Cas> cas = {
      {"prose autour",
       reponse_assistant(std::string("Voici mon verdict :\n") + std::string(outils_test::verdict_personne_f) +
                         "\nJ'espère que cela aide."),
       identite(Categorie::Personne, Genre::Feminin),
       {.identites_jugees = 1}},
      {"bloc de code",
       reponse_assistant("```json\n" + std::string(outils_test::verdict_organisation) + "\n```"),
       identite(Categorie::Organisation, Genre::Inconnu),
       {.identites_jugees = 1}},
      {"deux fois le même",
       reponse_assistant(std::string(outils_test::verdict_personne_f) + " " +
                         std::string(outils_test::verdict_personne_f)),
       identite(Categorie::Personne, Genre::Feminin),
       {.identites_jugees = 1}},
      {"un objet sans verdict à côté",
       reponse_assistant(R"({"note": "x"} )" + std::string(outils_test::verdict_mot_courant)),
       MotCourant{},
       {.mots_courants = 1}},
      {"contradictoires",
       reponse_assistant(R"({"identite": false} puis {"identite": true, "categorie": "personne"})"),
       a_verifier(std::string(raison_contradictoires)),
       {.indecis = 1, .contradictoires = 1}},
      {"même genre, douteuses différentes",
       reponse_assistant(R"({"identite": true, "categorie": "personne", "douteuses": ["A"]})"
                         R"({"identite": true, "categorie": "personne", "douteuses": ["B"]})"),
       a_verifier(std::string(raison_contradictoires)),
       {.indecis = 1, .contradictoires = 1}},
      {"coupée par le budget",
       reponse_assistant(R"({"identite": tr)", "length"),
       a_verifier("verdict illisible (motif d'arrêt : length)"),
       {.indecis = 1, .illisibles = 1, .coupes_budget = 1}},
      {"illisible",
       reponse_assistant(R"({"identite": "oui"})"),
       a_verifier("verdict illisible (motif d'arrêt : stop)"),
       {.indecis = 1, .illisibles = 1}},
      {"recopiée d'un extrait",
       reponse_assistant(objet_du_document),
       a_verifier(std::string(raison_recopie)),
       {.indecis = 1, .recopies = 1},
       {"…un autre…", "…le gabarit " + objet_du_document + " du dossier…"}},
      {"ambigu",
       reponse_assistant(outils_test::verdict_ambigu),
       a_verifier(std::string(raison_ambigu)),
       {.indecis = 1}},
      {"appel en échec",
       outils_test::reponse_http(500, R"({"error": "surcharge"})"),
       a_verifier(std::string(raison_echec_appel)),
       {.indecis = 1, .echecs_appel = 1}},
  };
  ServeurHttpFactice serveur;
  const JugeInventaire juge = juge_vers(serveur);
  // Each case is taken by copy so its scripted reply can be moved into the server's queue. It
  // starts with fresh counters, and only the group count is filled in afterwards.
  for (Cas c : cas) {
    serveur.ajouter(std::move(c.reponse));
    CompteursInventaire compteurs;
    EXPECT_EQ(juger_lot_inventaire(juge, groupe({"Surface"}, c.extraits), compteurs), c.attendu) << c.nom;
    c.compteurs.groupes = 1;
    EXPECT_EQ(compteurs, c.compteurs) << c.nom;
  }
}

// Answers each group by its variant: "Nom k" is a person when k is even.
outils_test::ReponseScriptee selon_le_groupe(const std::string& requete) {
  // Only groups "Nom 0" to "Nom 39" get a verdict. Any other request gets an HTTP 500.
  for (int k = 0; k < 40; ++k) {
    if (demande_sur(requete, "Nom " + std::to_string(k))) {
      return reponse_assistant(k % 2 == 0 ? outils_test::verdict_personne_m
                                          : outils_test::verdict_mot_courant);
    }
  }
  return outils_test::reponse_http(500, "{}");
}

std::vector<GroupeGraphies> groupes_numerotes(int nombre) {
  std::vector<GroupeGraphies> groupes;
  for (int k = 0; k < nombre; ++k) groupes.push_back(groupe({"Nom " + std::to_string(k)}));
  return groupes;
}

// With no group, no request is sent, no progress line is written and every counter stays at zero.
TEST(JugerLots, SansGroupeNiAppelNiAvancement) {
  ServeurHttpFactice serveur;
  RapportEnregistreur rapport;
  const auto jugement = juger_lots(juge_vers(serveur), {}, 8, {}, rapport);
  ASSERT_TRUE(jugement);
  EXPECT_TRUE(jugement->groupes.empty());
  EXPECT_EQ(jugement->compteurs, CompteursInventaire{});
  EXPECT_TRUE(serveur.requetes().empty());
  EXPECT_TRUE(rapport.journal().empty());
}

TEST(JugerLots, LesTravailleursRendentLesVerdictsDansLOrdreDesGroupes) {
  ServeurHttpFactice serveur;
  serveur.repondre_avec(selon_le_groupe);
  const JugeInventaire juge = juge_vers(serveur);

  RapportEnregistreur seul;
  const auto en_ordre = juger_lots(juge, groupes_numerotes(12), 1, {}, seul);
  ASSERT_TRUE(en_ordre);
  RapportEnregistreur plusieurs;
  const auto en_parallele = juger_lots(juge, groupes_numerotes(12), 8, {}, plusieurs);
  ASSERT_TRUE(en_parallele);

  // One worker and eight workers must give the same verdicts, each still in the position of its
  // group.
  EXPECT_EQ(en_parallele->groupes, en_ordre->groupes);
  ASSERT_EQ(en_ordre->groupes.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    const auto& juge_k = en_ordre->groupes[static_cast<std::size_t>(k)];
    EXPECT_EQ(juge_k.groupe.variantes.front(), "Nom " + std::to_string(k));
    EXPECT_EQ(std::holds_alternative<Identite>(juge_k.verdict), k % 2 == 0) << k;
  }
  const CompteursInventaire attendus{.groupes = 12, .identites_jugees = 6, .mots_courants = 6};
  EXPECT_EQ(en_ordre->compteurs, attendus);
  EXPECT_EQ(en_parallele->compteurs, attendus);

  // On one worker, progress follows the groups; on several, it counts the
  // groups finished, in whatever order the workers report them.
  const std::vector<std::string> journal = seul.journal();
  ASSERT_EQ(journal.size(), 12u);
  EXPECT_EQ(journal[0], "avance 1/12 : groupe 1/12 : personne");
  EXPECT_EQ(journal[1], "avance 2/12 : groupe 2/12 : mot courant");
  std::vector<std::string> faits;
  // Keeps the part before the first ':' ("avance k/12 ") and sorts it. Each count from 1 to 12
  // must then appear exactly once, whatever the order of the workers.
  for (const std::string& ligne : plusieurs.journal()) faits.push_back(ligne.substr(0, ligne.find(':')));
  std::sort(faits.begin(), faits.end());
  std::vector<std::string> attendus_faits;
  for (int k = 1; k <= 12; ++k) attendus_faits.push_back("avance " + std::to_string(k) + "/12 ");
  std::sort(attendus_faits.begin(), attendus_faits.end());
  EXPECT_EQ(faits, attendus_faits);
}

// How many calls the assistant serves at once, at most.
class AssistantCompteur {
 public:
  explicit AssistantCompteur(ServeurHttpFactice& serveur) {
    serveur.repondre_avec([this](const std::string& requete) {
      const int maintenant = ++en_cours_;
      int max = max_.load();
      while (maintenant > max && !max_.compare_exchange_weak(max, maintenant)) {
      }
      std::this_thread::sleep_for(100ms);
      --en_cours_;
      return selon_le_groupe(requete);
    });
  }
  int max() const { return max_.load(); }

 private:
  std::atomic<int> en_cours_{0};
  std::atomic<int> max_{0};
};

TEST(JugerLots, AutantDAppelsALaFoisQueLeReglageSansDepasserLesGroupes) {
  struct Cas {
    int groupes;
    std::uint32_t appels;
    int attendu;
  };
  // The number of calls at once is the smaller of the setting and the number of groups, and a
  // setting of 0 behaves like 1. For example, 3 groups with 8 calls peaks at 3, and 6 groups with
  // 2 calls peaks at 2.
  for (const Cas c : {Cas{3, 8, 3}, Cas{6, 2, 2}, Cas{2, 1, 1}, Cas{2, 0, 1}}) {
    ServeurHttpFactice serveur;
    const AssistantCompteur compteur(serveur);
    RapportMuet muet;
    const auto jugement = juger_lots(juge_vers(serveur), groupes_numerotes(c.groupes), c.appels, {}, muet);
    ASSERT_TRUE(jugement);
    EXPECT_EQ(jugement->compteurs.groupes, static_cast<std::uint64_t>(c.groupes));
    EXPECT_EQ(compteur.max(), c.attendu) << c.groupes << " groupes, " << c.appels << " appels";
  }
}

TEST(JugerLots, UnArretFinitLeJugementSansResultat) {
  for (const std::uint32_t appels : {1u, 4u}) {
    ServeurHttpFactice serveur;
    serveur.repondre_avec(selon_le_groupe);
    RapportEnregistreur rapport;
    // Asked once two groups are judged: the calls under way end, no new one starts.
    const DemandeArret stop = [&rapport] { return rapport.journal().size() >= 2; };
    const auto jugement = juger_lots(juge_vers(serveur), groupes_numerotes(30), appels, stop, rapport);
    ASSERT_FALSE(jugement) << appels;
    EXPECT_EQ(jugement.error(), "traitement arrêté.");
    // At most the two judged groups plus one call per worker already started: once the stop is
    // seen, no new call begins.
    EXPECT_LE(serveur.requetes().size(), 2u + appels) << appels;
  }
  ServeurHttpFactice serveur;
  RapportMuet muet;
  // A stop asked from the start ends the judging before any request is sent.
  const auto deja = juger_lots(
      juge_vers(serveur), groupes_numerotes(3), 1, [] { return true; }, muet);
  EXPECT_EQ(deja.error(), "traitement arrêté.");
  EXPECT_TRUE(serveur.requetes().empty());
}

TEST(ExpliquerIndecision, LaPhrasePourLOperateur) {
  // Each known reason becomes a sentence for the operator, and an unknown reason is passed on
  // unchanged. The unreadable-verdict sentence is checked here with the stop reason "length" only.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {std::string(raison_ambigu), "L'assistant n'a pas pu dire si c'est quelqu'un à protéger."},
      {std::string(raison_sans_categorie),
       "L'assistant n'a pas dit s'il s'agit d'une personne ou d'une organisation."},
      {std::string(raison_contradictoires), "L'assistant s'est contredit. C'est à vous de décider."},
      {std::string(raison_recopie), "La réponse de l'assistant n'était pas fiable. C'est à vous de décider."},
      {raison_illisible("length"), "L'assistant a répondu de façon illisible."},
      {std::string(raison_echec_appel), "L'assistant n'a pas répondu. Est-il allumé ?"},
      {"une raison d'ailleurs", "une raison d'ailleurs"},
  };
  GroupeGraphies g = groupe({"Rivière Blanche", "Riviere Blanche"}, {"…la Rivière Blanche…"});
  g.occurrences = 7;
  for (const auto& [raison, pourquoi] : cas) {
    // The row copies the variants, the occurrence count and the extracts of the group, whatever
    // the reason.
    const auto entree = expliquer_indecision({g, AVerifier{raison}});
    ASSERT_TRUE(entree) << raison;
    EXPECT_EQ(entree->pourquoi, pourquoi);
    EXPECT_EQ(entree->formes, g.variantes);
    EXPECT_EQ(entree->occurrences, 7u);
    EXPECT_EQ(entree->extraits, g.extraits);
  }
  // Only a verdict to check gives a row; a common word or an identity gives none.
  EXPECT_FALSE(expliquer_indecision({g, MotCourant{}}));
  EXPECT_FALSE(expliquer_indecision({g, identite(Categorie::Personne, Genre::Inconnu)}));
}

}  // namespace
}  // namespace pseudonymisation::inventaire
