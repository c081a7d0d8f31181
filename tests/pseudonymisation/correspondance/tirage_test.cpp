/*
 * Tests for pseudonym drawing: the fixed lexicons and syllable lists, the initial-letter class of
 * a word, and the lexicon-or-composed name draw. They also cover the full per-entry draw against
 * forbidden sets and a scan index, the family-name helpers, and building the forbidden sets from a
 * table. Draws advance a 64-bit state passed by reference. pas_consommes turns the state's change
 * back into a step count, so tests can check how many generator steps each path spends. They can
 * also replay a single pick with tirage_suivant on a copy of the seed. With the same entry, state,
 * forbidden sets and index, a draw gives the same pseudonym and the same final state.
 */
#include "correspondance/tirage.hpp"

#include <gtest/gtest.h>

#include <set>

#include "correspondance/nom_de_famille.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/graine.hpp"
#include "modele/pseudonymes.hpp"
#include "scan/scanner.hpp"

#include "outils/entrees.hpp"

namespace pseudonymisation {
namespace {

constexpr std::uint64_t nombre_d_or = 0x9E3779B97F4A7C15ULL;

// Every generator step adds the golden-ratio increment: the steps spent are
// the state's advance divided by it (it is odd, so it has an inverse mod 2^64).
std::uint64_t pas_consommes(std::uint64_t avant, std::uint64_t apres) {
  // Newton's iteration x = x(2 - ax) doubles the number of correct low bits each round. Starting
  // from a itself is already right to 3 bits, since an odd square is 1 mod 8. Six rounds reach 3 *
  // 2^6 = 192 bits, more than 64. Example: an advance of 2a maps back to 2.
  std::uint64_t inverse = nombre_d_or;
  for (int i = 0; i < 6; ++i) inverse *= 2 - nombre_d_or * inverse;
  // Unsigned arithmetic wraps mod 2^64, so the difference is right even when the state has wrapped
  // past zero.
  return (apres - avant) * inverse;
}

using outils_test::entree;

// Built from an empty table on first use and shared by the tests that need no real forms to scan
// for.
const IndexScan& index_vide() {
  static const IndexScan index = construire_index_scan({});
  return index;
}

TEST(Lexiques, ListesDansLeurOrdre) {
  const LexiquesDeTirage& lexiques = lexiques_de_tirage();
  const ListesDeTirage& listes = listes_de_tirage();
  // These sizes fix the moduli used below when picks are replayed (% 44 for family names, % 24 for
  // organisation names).
  ASSERT_EQ(lexiques.prenoms_feminins.size(), 40u);
  ASSERT_EQ(lexiques.prenoms_masculins.size(), 36u);
  ASSERT_EQ(lexiques.noms_de_famille.size(), 44u);
  ASSERT_EQ(lexiques.noms_d_organisation.size(), 24u);
  ASSERT_EQ(listes.syllabes_de_nom.size(), 28u);
  ASSERT_EQ(listes.finales_de_nom.size(), 14u);
  ASSERT_EQ(listes.syllabes_d_organisation.size(), 20u);
  ASSERT_EQ(listes.finales_d_organisation.size(), 10u);
  ASSERT_EQ(listes.mots_d_organisation.size(), 10u);
  EXPECT_EQ(lexiques.prenoms_feminins.front().forme, "Agathe");
  EXPECT_EQ(lexiques.prenoms_feminins.back().forme, "Valentine");
  EXPECT_EQ(lexiques.prenoms_masculins.back().forme, "Gontran");
  // The accented capital normalises to plain "ebrard" and counts as a vowel initial.
  EXPECT_EQ(lexiques.noms_de_famille[7].forme, "Ébrard");
  EXPECT_EQ(lexiques.noms_de_famille[7].forme_normalisee, "ebrard");
  EXPECT_EQ(lexiques.noms_de_famille[7].initiale, Initiale::Voyelle);
  EXPECT_EQ(lexiques.noms_de_famille.back().forme, "Sarzeau");
  EXPECT_EQ(lexiques.noms_d_organisation.back().forme, "Ombreval");
  EXPECT_EQ(listes.syllabes_de_nom.back().forme, "Ill");
  EXPECT_EQ(listes.finales_de_nom.back(), "ureau");
  EXPECT_EQ(listes.syllabes_d_organisation.back().forme, "Zel");
  EXPECT_EQ(listes.finales_d_organisation.back(), "yria");
  EXPECT_EQ(listes.mots_d_organisation[4], "Ingénierie");
  EXPECT_EQ(&lexiques, &lexiques_de_tirage());

  // The feminine first names of class Voyelle: the first sixteen and Hortense.
  std::vector<std::string> voyelles;
  for (const EntreeLexique& prenom : lexiques.prenoms_feminins) {
    if (prenom.initiale == Initiale::Voyelle) voyelles.push_back(prenom.forme);
  }
  // Hortense joins the sixteen because an initial h is classed as a vowel, as the Initiales test
  // shows with "hugo".
  ASSERT_EQ(voyelles.size(), 17u);
  EXPECT_EQ(voyelles[15], "Ondine");
  EXPECT_EQ(voyelles[16], "Hortense");
}

TEST(Lexiques, Initiales) {
  // h counts as a vowel; y, a digit and œ count as consonants; only the empty string is
  // Indifferente.
  EXPECT_EQ(initiale_de("hugo"), Initiale::Voyelle);
  EXPECT_EQ(initiale_de("yves"), Initiale::Consonne);
  EXPECT_EQ(initiale_de("2cv"), Initiale::Consonne);
  EXPECT_EQ(initiale_de("œuvre"), Initiale::Consonne);
  EXPECT_EQ(initiale_de(""), Initiale::Indifferente);
}

// No draw can give the two excluded full names: every full name is a first
// name or root, one space and a family name or organisation word, all made of
// letters only, while each excluded name holds two spaces and a digit.
TEST(Tirage, NomsExclusHorsDAtteinte) {
  EXPECT_EQ(NOM_EXCLU_SEIZE.size(), 16u);
  EXPECT_EQ(NOM_EXCLU_QUINZE.size(), 15u);
  // The excluded names are already in normalised form, so they can be compared directly with
  // normalised candidates.
  EXPECT_EQ(normaliser_forme(NOM_EXCLU_SEIZE), NOM_EXCLU_SEIZE);
  EXPECT_EQ(normaliser_forme(NOM_EXCLU_QUINZE), NOM_EXCLU_QUINZE);

  const LexiquesDeTirage& lexiques = lexiques_de_tirage();
  const ListesDeTirage& listes = listes_de_tirage();
  // Lists every word that one side could yield: each lexicon entry, plus every syllable joined to
  // every ending, all normalised.
  const auto composes = [](const Lexique& lexique, const Lexique& syllabes,
                           const std::vector<std::string_view>& finales) {
    std::vector<std::string> noms;
    for (const EntreeLexique& mot : lexique) noms.push_back(mot.forme_normalisee);
    for (const EntreeLexique& syllabe : syllabes) {
      for (const std::string_view finale : finales)
        noms.push_back(normaliser_forme(syllabe.forme + std::string(finale)));
    }
    return noms;
  };
  std::vector<std::string> premiers, seconds;
  for (const Lexique* lexique : {&lexiques.prenoms_feminins, &lexiques.prenoms_masculins}) {
    for (const EntreeLexique& prenom : *lexique) premiers.push_back(prenom.forme_normalisee);
  }
  for (const std::string& nom :
       composes(lexiques.noms_de_famille, listes.syllabes_de_nom, listes.finales_de_nom)) {
    seconds.push_back(nom);
  }
  for (const std::string& racine : composes(lexiques.noms_d_organisation, listes.syllabes_d_organisation,
                                            listes.finales_d_organisation)) {
    premiers.push_back(racine);
  }
  for (const std::string_view mot : listes.mots_d_organisation) seconds.push_back(normaliser_forme(mot));
  for (const auto* liste : {&premiers, &seconds}) {
    for (const std::string& mot : *liste) {
      ASSERT_FALSE(mot.empty());
      for (const char c : mot) ASSERT_TRUE(c != ' ' && !(c >= '0' && c <= '9')) << mot;
    }
  }
  // Checks every pair of first parts and second parts, joined by one space, against both excluded
  // names.
  for (const std::string& premier : premiers) {
    for (const std::string& second : seconds) {
      const std::string complet = premier + ' ' + second;
      ASSERT_NE(complet, NOM_EXCLU_SEIZE);
      ASSERT_NE(complet, NOM_EXCLU_QUINZE);
    }
  }
}

TEST(Tirage, NomOuRacine) {
  const LexiquesDeTirage& lexiques = lexiques_de_tirage();
  const ListesDeTirage& listes = listes_de_tirage();
  for (std::uint64_t graine = 0; graine < 50; ++graine) {
    // From attempt 96 on, only composed: a syllable of the wanted class, an ending.
    std::uint64_t etat = graine;
    const NomTire compose = tirer_nom_ou_racine(etat, lexiques.noms_de_famille, listes.syllabes_de_nom,
                                                listes.finales_de_nom, Initiale::Voyelle, 96);
    // The composed path spends exactly two steps for every one of the fifty seeds, and its key and
    // normalised form agree with the shown name.
    EXPECT_EQ(pas_consommes(graine, etat), 2u);
    EXPECT_EQ(initiale_de(compose.forme_normalisee), Initiale::Voyelle);
    EXPECT_EQ(compose.forme_normalisee, normaliser_forme(compose.affichage));
    EXPECT_EQ(compose.cle, cle_phonetique(compose.forme_normalisee));

    // Below 96 a lexicon pick of the wrong class is discarded, its step spent.
    etat = graine;
    const NomTire nom = tirer_nom_ou_racine(etat, lexiques.noms_de_famille, listes.syllabes_de_nom,
                                            listes.finales_de_nom, Initiale::Consonne, 0);
    // Replays the draw's first pick on a copy of the seed, to find out which lexicon entry it saw.
    std::uint64_t copie = graine;
    const EntreeLexique& pioche = lexiques.noms_de_famille[tirage_suivant(copie) % 44];
    if (pioche.initiale == Initiale::Consonne) {
      EXPECT_EQ(nom.affichage, pioche.forme);
      EXPECT_EQ(pas_consommes(graine, etat), 1u);
    } else {
      // A discarded pick (1 step) followed by a composed name (2 steps) makes 3.
      EXPECT_EQ(pas_consommes(graine, etat), 3u);
      EXPECT_EQ(initiale_de(nom.forme_normalisee), Initiale::Consonne);
    }
  }
  // «Aub» then «andier».
  std::uint64_t etat = 0;
  std::uint64_t essai = 0;
  // Searches seeds for one that composes this name; the attempt number 200 is past the point where
  // only composed names are drawn.
  for (; essai < 100000; ++essai) {
    std::uint64_t e = essai;
    const NomTire nom = tirer_nom_ou_racine(e, lexiques.noms_de_famille, listes.syllabes_de_nom,
                                            listes.finales_de_nom, Initiale::Indifferente, 200);
    if (nom.affichage == "Aubandier") break;
  }
  ASSERT_LT(essai, 100000u);
  // Re-running from the found seed checks that the normalised form is the lowercase, joined
  // spelling.
  etat = essai;
  EXPECT_EQ(tirer_nom_ou_racine(etat, lexiques.noms_de_famille, listes.syllabes_de_nom, listes.finales_de_nom,
                                Initiale::Indifferente, 200)
                .forme_normalisee,
            "aubandier");
}

TEST(Tirage, MemeEtatMemeResultat) {
  const EntreeCorrespondance e = entree("P1", Categorie::Personne, Genre::Feminin, {"Isabelle Martin"});
  Interdits interdits;
  ajouter_forme_interdite(interdits, "Isabelle Martin");
  for (std::uint64_t graine : {0ULL, 1ULL, 0xDEADBEEFULL}) {
    // Two states start equal; the results and the final states must match, and the state must have
    // moved.
    std::uint64_t a = graine, b = graine;
    const auto premier = tirer_pseudonyme(e, a, interdits, index_vide());
    const auto second = tirer_pseudonyme(e, b, interdits, index_vide());
    ASSERT_TRUE(premier && second);
    EXPECT_EQ(*premier, *second);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, graine);
  }
}

// Each part takes the class of the matching real word. "Isabelle" gives a vowel first name and
// "Martin" a consonant family name. The lone "Dupont" gives consonants for both parts, and
// "Orange" a vowel root.
TEST(Tirage, InitialesDesFormesReelles) {
  const EntreeCorrespondance isabelle =
      entree("P1", Categorie::Personne, Genre::Feminin, {"Isabelle Martin"});
  const EntreeCorrespondance dupont = entree("P2", Categorie::Personne, Genre::Masculin, {"Dupont"});
  const EntreeCorrespondance orga = entree("O1", Categorie::Organisation, Genre::Inconnu, {"Orange SA"});
  for (std::uint64_t graine = 0; graine < 200; ++graine) {
    std::uint64_t etat = graine;
    const auto p = std::get<PseudoPersonne>(*tirer_pseudonyme(isabelle, etat, {}, index_vide()));
    EXPECT_EQ(initiale_de(normaliser_forme(p.prenom)), Initiale::Voyelle) << p.prenom;
    EXPECT_EQ(initiale_de(normaliser_forme(p.nom)), Initiale::Consonne) << p.nom;
    etat = graine;
    const auto d = std::get<PseudoPersonne>(*tirer_pseudonyme(dupont, etat, {}, index_vide()));
    EXPECT_EQ(initiale_de(normaliser_forme(d.prenom)), Initiale::Consonne) << d.prenom;
    EXPECT_EQ(initiale_de(normaliser_forme(d.nom)), Initiale::Consonne) << d.nom;
    etat = graine;
    const auto o = std::get<PseudoOrganisation>(*tirer_pseudonyme(orga, etat, {}, index_vide()));
    EXPECT_EQ(initiale_de(normaliser_forme(o.racine)), Initiale::Voyelle) << o.racine;
  }
}

TEST(Tirage, GenreInconnuPuiseDansLesDeuxListes) {
  const EntreeCorrespondance e = entree("P1", Categorie::Personne, Genre::Inconnu, {});
  std::set<std::string> prenoms;
  for (std::uint64_t graine = 0; graine < 3000; ++graine) {
    std::uint64_t etat = graine;
    prenoms.insert(std::get<PseudoPersonne>(*tirer_pseudonyme(e, etat, {}, index_vide())).prenom);
  }
  // Over 3000 seeds, an unknown gender reaches all 76 first names, that is, 40 feminine and 36
  // masculine, so the two lists share no entry.
  EXPECT_EQ(prenoms.size(), 76u);
}

TEST(Tirage, EviteLesClesReellesEtLesPseudonymes) {
  Interdits interdits;
  ajouter_forme_interdite(interdits, "Emma Bellanger");
  ajouter_pseudonyme_interdit(interdits, PseudoPersonne{"Adèle", "Ravenel"});
  // The keys cover both words of the real form and the forbidden pseudonym's family name. For
  // organisations, only the root is checked, and only against that last key.
  const std::string cles[] = {cle_phonetique("emma"), cle_phonetique("bellanger"), cle_phonetique("ravenel")};
  const EntreeCorrespondance e = entree("P1", Categorie::Personne, Genre::Feminin, {});
  const EntreeCorrespondance o = entree("O1", Categorie::Organisation, Genre::Inconnu, {});
  for (std::uint64_t graine = 0; graine < 2000; ++graine) {
    std::uint64_t etat = graine;
    const auto p = std::get<PseudoPersonne>(*tirer_pseudonyme(e, etat, interdits, index_vide()));
    for (const std::string& cle : cles) {
      EXPECT_NE(cle_phonetique(normaliser_forme(p.prenom)), cle) << p.prenom;
      EXPECT_NE(cle_phonetique(normaliser_forme(p.nom)), cle) << p.nom;
    }
    EXPECT_NE(normaliser_forme(texte_pseudonyme(p)), "adele ravenel");
    etat = graine;
    const auto r = std::get<PseudoOrganisation>(*tirer_pseudonyme(o, etat, interdits, index_vide()));
    EXPECT_NE(cle_phonetique(normaliser_forme(r.racine)), cles[2]);
  }
}

TEST(Tirage, LeScanRefuseUnNomQuiContientUneFormeReelle) {
  TableCorrespondance table;
  table.entrees = {entree("P9", Categorie::Personne, Genre::Inconnu, {"Rose"})};
  // The index holds the real form "Rose"; no drawn pseudonym's text may contain something the
  // scanner would report.
  const IndexScan index = construire_index_scan(table);
  const EntreeCorrespondance e = entree("P1", Categorie::Personne, Genre::Inconnu, {});
  for (std::uint64_t graine = 0; graine < 500; ++graine) {
    std::uint64_t etat = graine;
    const Pseudonyme p = *tirer_pseudonyme(e, etat, {}, index);
    EXPECT_TRUE(scanner_texte(index, texte_pseudonyme(p)).empty()) << texte_pseudonyme(p);
  }
}

TEST(Tirage, MotDuSecteur) {
  // Collects the suffixes seen over 300 seeds for a given sector.
  const auto suffixes = [](std::optional<std::string> secteur) {
    EntreeCorrespondance e = entree("O1", Categorie::Organisation, Genre::Inconnu, {"Bati Ouest"});
    e.secteur = std::move(secteur);
    std::set<std::string> vus;
    for (std::uint64_t graine = 0; graine < 300; ++graine) {
      std::uint64_t etat = graine;
      vus.insert(std::get<PseudoOrganisation>(*tirer_pseudonyme(e, etat, {}, index_vide())).suffixe);
    }
    return vus;
  };
  // A sector that matches a word, whatever its case or as an abbreviation, fixes the suffix. "BTP"
  // and "Boulangerie" match none, so all ten words appear.
  EXPECT_EQ(suffixes("Services informatiques"), std::set<std::string>{"Services"});
  EXPECT_EQ(suffixes("Conseil juridique"), std::set<std::string>{"Conseil"});
  EXPECT_EQ(suffixes("Tech"), std::set<std::string>{"Technologies"});
  EXPECT_EQ(suffixes("INGÉNIERIE"), std::set<std::string>{"Ingénierie"});
  EXPECT_EQ(suffixes("BTP").size(), 10u);
  EXPECT_EQ(suffixes("Boulangerie").size(), 10u);

  // With the word fixed, an attempt whose root comes straight from the lexicon spends one step.
  EntreeCorrespondance fixe = entree("O1", Categorie::Organisation, Genre::Inconnu, {});
  fixe.secteur = "Services";
  std::uint64_t etat = 7;
  const auto o = std::get<PseudoOrganisation>(*tirer_pseudonyme(fixe, etat, {}, index_vide()));
  EXPECT_EQ(pas_consommes(7, etat), 1u);
  std::uint64_t copie = 7;
  // The root is the organisation lexicon entry at the first step's value mod 24.
  EXPECT_EQ(o.racine, lexiques_de_tirage().noms_d_organisation[tirage_suivant(copie) % 24].forme);
}

TEST(Tirage, EchecApresLesDeuxPasses) {
  Interdits interdits;
  // Every masculine first-name key is forbidden, so no attempt of either pass can succeed.
  for (const EntreeLexique& prenom : lexiques_de_tirage().prenoms_masculins)
    interdits.cles.insert(prenom.cle);
  const EntreeCorrespondance e = entree("P7", Categorie::Personne, Genre::Masculin, {"Jean Dupont"});
  std::uint64_t etat = 11;
  const auto resultat = tirer_pseudonyme(e, etat, interdits, index_vide());
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.error().variante(), VarianteErreur::TirageImpossible);
  // The error's text is just the entry code, while message() wraps it in a full sentence.
  EXPECT_EQ(resultat.error().texte(), "P7");
  EXPECT_EQ(resultat.error().message(),
            "tirage de pseudonyme impossible pour l'entrée P7 (lexiques épuisés sous contraintes)");
  // Every attempt of both passes picked one first name, and only that.
  EXPECT_EQ(pas_consommes(11, etat), 512u);
}

TEST(NomDeFamille, MotsSignificatifs) {
  // The connecting words "des", "et" and the pair "de la" are dropped, and a double space yields
  // no empty word.
  EXPECT_EQ(mots_significatifs("maison des arts et metiers"),
            (std::vector<std::string_view>{"maison", "arts", "metiers"}));
  EXPECT_TRUE(mots_significatifs("de la").empty());
  EXPECT_EQ(mots_significatifs("jean  dupont"), (std::vector<std::string_view>{"jean", "dupont"}));
  EXPECT_EQ(nom_de_famille(
                entree("P1", Categorie::Personne, Genre::Inconnu, {"Louis de La Morinière", "H. Morinière"})),
            (std::vector<std::string>{"h", "moriniere"}));
  // An entry whose only form is particles yields no family-name words, and both initials come out
  // Indifferente.
  const EntreeCorrespondance particules = entree("P1", Categorie::Personne, Genre::Inconnu, {"de la"});
  EXPECT_TRUE(nom_de_famille(particules).empty());
  EXPECT_EQ(initiales_du_nom(particules), std::make_pair(Initiale::Indifferente, Initiale::Indifferente));
  EXPECT_TRUE(nom_de_famille(entree("P1", Categorie::Personne, Genre::Inconnu, {})).empty());
  // The first name's class comes from "Anne" and the family name's from "Dupont"; the single-word
  // "Hélène" leaves both unchanged.
  EXPECT_EQ(initiales_du_nom(entree("P1", Categorie::Personne, Genre::Inconnu, {"Anne Dupont", "Hélène"})),
            std::make_pair(Initiale::Voyelle, Initiale::Consonne));
}

TEST(Interdits, FormesEtPseudonymes) {
  TableCorrespondance table;
  EntreeCorrespondance e =
      entree("P1", Categorie::Personne, Genre::Inconnu, {"Paul-Henri Martin", "J. Martin"});
  e.formes_douteuses = {"Polo"};
  e.pseudonyme = PseudoPersonne{"Adèle", "Ravenel"};
  EntreeCorrespondance j = entree("P2", Categorie::Personne, Genre::Inconnu, {});
  j.pseudonyme = PseudoJeton{"[PERSONNE_1]"};
  table.entrees = {e, j};
  table.formes_contestees = {{"Le Goff", {"P1", "P2"}}};
  // Real and contested forms go in normalised, with the hyphen turned into a space and the period
  // dropped. The doubtful "Polo" is left out, and the one-letter "j" gets no key. For pseudonyms,
  // the full normalised text is stored, and the key is taken from the family name or, for a token,
  // from its whole text.
  const Interdits interdits = construire_interdits(table);
  EXPECT_EQ(interdits.formes, (std::unordered_set<std::string>{"paul henri martin", "j martin", "le goff"}));
  EXPECT_EQ(interdits.cles, (std::unordered_set<std::string>{cle_phonetique("paul"), cle_phonetique("henri"),
                                                             cle_phonetique("martin"), cle_phonetique("le"),
                                                             cle_phonetique("goff")}));
  EXPECT_EQ(interdits.pseudonymes, (std::unordered_set<std::string>{"adele ravenel", "personne 1"}));
  EXPECT_EQ(interdits.cles_pseudonymes,
            (std::unordered_set<std::string>{cle_phonetique("ravenel"), cle_phonetique("personne 1")}));
  Interdits vide;
  // A form made only of spaces and an apostrophe normalises to nothing and adds neither a form nor
  // a key.
  ajouter_forme_interdite(vide, " ’ ");
  EXPECT_TRUE(vide.formes.empty() && vide.cles.empty());
}

}  // namespace
}  // namespace pseudonymisation
