// Restitution of a pseudonymised text: the return pairs first, the table's
// surfaces over the rest, the report of what was left and why.
#include "depseudonymisation/restitution.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

using outils_test::personne;

constexpr std::string_view separateur = "\n\n---\n\n";

std::string restitue(const TexteRestitue& r) {
  const std::size_t place = r.texte.find(separateur);
  EXPECT_NE(place, std::string::npos);
  return place == std::string::npos ? r.texte : r.texte.substr(place + separateur.size());
}

EntreeCorrespondance organisation(std::string code, std::string forme, PseudoOrganisation pseudo) {
  auto e = personne(std::move(code), {std::move(forme)}, std::move(pseudo));
  e.categorie = Categorie::Organisation;
  return e;
}

TableCorrespondance table_du_dossier();

// A text and what it must be restored to.
struct Cas {
  const char* texte;
  const char* attendu;
};

void verifier_les_cas(std::initializer_list<Cas> cas, const std::vector<PaireRetour>& paires) {
  for (const auto& [texte, attendu] : cas)
    EXPECT_EQ(restitue(depseudonymiser(texte, table_du_dossier(), paires)), attendu) << texte;
}

TableCorrespondance table_du_dossier() {
  TableCorrespondance t;
  t.dossier = "dossier-A";
  t.decalage_dates_jours = -12;
  t.entrees = {personne("P1", {"Jean Dupont"}, PseudoPersonne{"Paul", "Morel"}),
               personne("P2", {"Marie Lefèvre"}, PseudoPersonne{"Inès", "Roy"}),
               organisation("O1", "Société Ravenel", {"Vauclair", "Conseil"})};
  return t;
}

TEST(Depseudonymiser, TexteVideBandeauRapportEtSeparateur) {
  TableCorrespondance t = table_du_dossier();
  t.formes_contestees = {{"Martin", {"P1", "P2"}}};
  const TexteRestitue r = depseudonymiser("", t, {});
  EXPECT_EQ(
      r.texte,
      "⚠⚠ **DOCUMENT EN CLAIR — identités réelles rendues.** Ce document ne se ré-ingère JAMAIS dans "
      "une chaîne LLM, ne se committe JAMAIS, ne quitte JAMAIS le poste (la frontière de confidentialité "
      "est le poste — ADR-018).\n\nDossier : « dossier-A ». 0 occurrence(s) rendue(s), couvrant 0 "
      "identité(s) sur 3 à pseudonyme, dont 0 par REPLI de forme (racine sans forme réelle : une forme "
      "de la même identité sert). ⚠ 0 occurrence(s) de CODE de table (« P1 », « O1 ») rencontrée(s) et "
      "LAISSÉES TELLES QUELLES : la chaîne n'insère jamais un code dans un texte, donc celui-ci vient du "
      "document dérivé — où il peut désigner une priorité d'incident, un lot ou une case de "
      "questionnaire aussi bien qu'une identité. À RELIRE toi-même : rien n'est deviné ici. 0 "
      "occurrence(s) de surface AMBIGUË (revendiquée par plusieurs identités) laissée(s) telles "
      "quelles (jamais devinées), sur 0 surface(s) ambiguë(s) que porte la table ; 0 entrée(s) sans "
      "pseudonyme ; 0 identité(s) sans AUCUNE forme réelle — 0 surface(s) NON AMBIGUËS laissée(s) en "
      "pseudonyme faute de forme, 0 occurrence(s) dans ce document ; 0 alias pendant(s) (chaîne "
      "d'alias cassée, identité possiblement fragmentée — table à réconcilier) ; 0 code(s) DUPLIQUÉ(S) "
      "— plusieurs identités CONFONDUES sous un même code, 0 surface(s) laissée(s) en pseudonyme pour "
      "ce motif et 0 occurrence(s) dans ce document : rien n'est rendu pour elles, car leur forme "
      "réelle pourrait appartenir à QUELQU'UN D'AUTRE — table à corriger AVANT toute lecture. ⚠ POOL "
      "« INCONNUS » : 1 forme(s) contestée(s) au moment du rendu — leurs mentions sont parties au pool "
      "à l'aller, et leurs pseudonymes (personnes FICTIVES, jamais persistées) sont INDISCERNABLES des "
      "identités réelles de ce document ; 0 étiquette(s) [INCONNU_n] (mode jetons) laissée(s) telle(s) "
      "quelle(s). ⚠ Les DATES restent décalées de -12 jour(s) (décalage du dossier — corriger à la "
      "lecture, jamais réécrit ici).\n\n---\n\n");
  EXPECT_TRUE(r.rendues_par_code.empty());
  EXPECT_EQ(r.nb_formes_contestees, 1u);

  // Nothing at all: still a report, and every count at zero.
  const TexteRestitue rien = depseudonymiser("", TableCorrespondance{}, {});
  EXPECT_NE(rien.texte.find("Dossier : «  ». 0 occurrence(s) rendue(s), couvrant 0 identité(s) sur 0 à "),
            std::string::npos);
  EXPECT_TRUE(
      rien.texte.ends_with("décalées de 0 jour(s) (décalage du dossier — corriger à la lecture, "
                           "jamais réécrit ici).\n\n---\n\n"));
}

TEST(Depseudonymiser, LesPairesDAbordTellesQuEcrites) {
  // The pairs' real forms differ from the table's, to show which pass acted.
  const std::vector<PaireRetour> paires = {
      {"Paul", "Jean", "P1"},
      {"Paul Morel", "Jean DUPONT", "P1"},
      {"INÈS ROY", "Marie LEFÈVRE", "P2"},
      {"inès roy", "Mme Lefèvre", "P2"},  // the same key: the first pair wins
      {"[TELEPHONE_1]", "06 12 34 56 78", "tel"},
      {"Vauclair", "Vauclair", "O1"},  // its own real form: nothing to do
      {"", "Société Ravenel", "O1"},
  };
  verifier_les_cas(
      {
          // The longer substitute wins where both apply.
          {"Paul Morel, puis Paul.", "Jean DUPONT, puis Jean."},
          {"inès roy et Inès Roy", "Marie LEFÈVRE et Marie LEFÈVRE"},
          // A letter or a digit on either side: not this substitute (the table's
          // surfaces are held to the same rule).
          {"Paul Morelle, 2Paul", "Jean Morelle, 2Paul"},
          // Brackets are not alphanumeric: a label is restored in any punctuation.
          {"(tél.[TELEPHONE_1]), [TELEPHONE_12], x[TELEPHONE_1]",
           "(tél.06 12 34 56 78), [TELEPHONE_12], x[TELEPHONE_1]"},
          // Not recorded by the pairs: the table's surfaces take over.
          {"Vauclair Conseil", "Société Ravenel"},
      },
      paires);

  const TexteRestitue r =
      depseudonymiser("Paul Morel, Paul, [TELEPHONE_1] et Vauclair", table_du_dossier(), paires);
  EXPECT_EQ(r.rendues_par_code, (std::map<std::string, std::uint64_t>{{"O1", 1}, {"P1", 2}, {"tel", 1}}));
  EXPECT_NE(r.texte.find(" 4 occurrence(s) rendue(s), couvrant 2 identité(s) sur 3 à pseudonyme"),
            std::string::npos);
}

TEST(Depseudonymiser, LesSurfacesDeLaTableDansToutesLeursGraphies) {
  verifier_les_cas(
      {
          {"PAUL MOREL, paul morel, PaUl MoReL", "Jean Dupont, Jean Dupont, Jean Dupont"},
          // Words apart by any white space; the break goes with the surface.
          {"Paul\n  Morel\tsigne.", "Jean Dupont\tsigne."},
          {"Morel Paul", "Jean Dupont Jean Dupont"},
          {"l'équipe de Vauclair, chez Vauclair Conseil",
           "l'équipe de Société Ravenel, chez Société Ravenel"},
          // Nothing of an address is touched, nor of a token holding «@».
          {"paul.morel@exemple.fr, <Morel@x.fr>, @Morel, Morel@",
           "paul.morel@exemple.fr, <Morel@x.fr>, @Morel, Morel@"},
          {"Morel.", "Jean Dupont."},
      },
      {});
}

TEST(Depseudonymiser, CeQuiSeraitDevineResteEtSeCompte) {
  TableCorrespondance t = table_du_dossier();
  t.entrees.push_back(personne("P3", {"Luc Girard"}, PseudoPersonne{"Hugo", "Morel"}));
  const TexteRestitue r = depseudonymiser(
      "Morel a vu Hugo Morel et Paul Morel ; MOREL. P1, p1 et (O1) ; [INCONNU_3], [INCONNU_], "
      "[INCONNU_x], [INCONNU_18446744073709551616], [INCONNU_7]",
      t, {});
  EXPECT_EQ(restitue(r),
            "Morel a vu Luc Girard et Jean Dupont ; MOREL. P1, p1 et (O1) ; [INCONNU_3], [INCONNU_], "
            "[INCONNU_x], [INCONNU_18446744073709551616], [INCONNU_7]");
  EXPECT_EQ(r.ambigues_par_marqueur, (std::map<std::string, std::uint64_t>{{"collision-1@2-identites", 2}}));
  EXPECT_EQ(r.nb_surfaces_ambigues, 1u);
  EXPECT_EQ(r.nb_codes_laisses, 3u);
  EXPECT_EQ(r.nb_etiquettes_inconnu, 2u);
  EXPECT_NE(r.texte.find("⚠ 3 occurrence(s) de CODE de table"), std::string::npos);
  EXPECT_NE(r.texte.find("À RELIRE toi-même : rien n'est deviné ici. 2 occurrence(s) de surface AMBIGUË"),
            std::string::npos);

  // A code that is also a name of its own identity is a name.
  TableCorrespondance code_nom;
  code_nom.entrees = {personne("Roy", {"Marie Lefèvre"}, PseudoPersonne{"Inès", "Roy"})};
  EXPECT_EQ(restitue(depseudonymiser("roy", code_nom, {})), "Marie Lefèvre");

  // Without any pseudonym, only the pairs restore.
  TableCorrespondance sans;
  sans.entrees = {personne("P1", {"Jean Dupont"}), personne("P2", {"Marie Lefèvre"})};
  const TexteRestitue seul = depseudonymiser("Paul Morel et P1", sans, {{"Paul Morel", "Jean Dupont", "P1"}});
  EXPECT_EQ(restitue(seul), "Jean Dupont et P1");
  EXPECT_EQ(seul.nb_entrees_sans_pseudonyme, 2u);
  EXPECT_NE(seul.texte.find("; 2 entrée(s) sans pseudonyme ; "), std::string::npos);
}

TEST(Depseudonymiser, UnSubstitutLieAPlusieursValeursReellesNEstJamaisRendu) {
  // Two copies each numbered their own phones and unresolved mentions from 1.
  const std::vector<PaireRetour> paires = {
      {"[TELEPHONE_1]", "06 12 34 56 78", "tel"},
      {"[INCONNU_1]", "Martin", "P1|P2"},
      {"[TELEPHONE_2]", "+33 6 11 11 11 11", "tel"},
      {"[TELEPHONE_1]", "01 98 76 54 32", "tel"},
      {"[INCONNU_1]", "M. Durand", "P1|P2"},
      {"[TELEPHONE_2]", "06 11 11 11 11", "tel"},
      {"[INCONNU_2]", "martin", "P1|P2"},
      {"[INCONNU_2]", "Martin", "P1|P2"},
      // One identity under two codes joined by an alias, two spellings of it.
      {"Paul Morel", "Jean Dupont", "P1"},
      {"Paul Morel", "J. Dupont", "P4"},
  };
  TableCorrespondance t = table_du_dossier();
  auto p4 = personne("P4", {"J. Dupont"}, PseudoPersonne{"Paul", "Morel"});
  p4.alias_de = "P1";
  t.entrees.push_back(p4);
  const TexteRestitue r = depseudonymiser(
      "[TELEPHONE_1] ou [TELEPHONE_2] ; [INCONNU_1] et [INCONNU_2] ; Paul Morel ; [TELEPHONE_1]", t, paires);
  // The same phone written two ways is one value; «martin» and «Martin» one mention.
  EXPECT_EQ(restitue(r),
            "[TELEPHONE_1] ou +33 6 11 11 11 11 ; [INCONNU_1] et martin ; Jean Dupont ; [TELEPHONE_1]");
  EXPECT_EQ(r.nb_substituts_equivoques, 2u);
  EXPECT_EQ(r.nb_occurrences_equivoques, 3u);
  EXPECT_EQ(r.nb_etiquettes_inconnu, 1u);
  EXPECT_NE(r.texte.find("que porte la table ; 3 occurrence(s) de SUBSTITUT lié à plusieurs valeurs réelles "
                         "dans les paires du dossier"),
            std::string::npos);
  EXPECT_NE(r.texte.find("sur 2 substitut(s) de ce genre ; 0 entrée(s) sans pseudonyme ; "),
            std::string::npos);
  // Without such a substitute the sentence is not there.
  EXPECT_EQ(depseudonymiser("[TELEPHONE_2]", t, {paires[2], paires[5]}).texte.find("SUBSTITUT lié"),
            std::string::npos);
}

TEST(Depseudonymiser, UneFormeRenduePlusJamaisReecrite) {
  // A real form restored by a pair spells P1's fake name: it stays the real form.
  const TexteRestitue r =
      depseudonymiser("Hugo Blanc et Paul Morel", table_du_dossier(), {{"Hugo Blanc", "Paul Morel", "P5"}});
  EXPECT_EQ(restitue(r), "Paul Morel et Jean Dupont");
}

}  // namespace
}  // namespace pseudonymisation
