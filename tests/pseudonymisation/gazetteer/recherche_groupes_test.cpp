// Runs of words looked up from each word's precomputed pieces must give exactly
// what `chercher_forme` gives for the same stretch of text: the scan relies on
// it for every mention it reports.
#include "gazetteer/recherche_groupes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "appariements_compares.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/recherche.hpp"

namespace pseudonymisation {
namespace {

constexpr std::array<std::string_view, 12> prenoms_des_groupes = {"Jean",   "Marie", "François", "Hélène",
                                                                  "Élodie", "Luc",   "Agnès",    "Benoît",
                                                                  "Ève",    "Noël",  "Zoé",      "Çédric"};
constexpr std::array<std::string_view, 12> noms_des_groupes = {
    "Dupont", "Lefèvre", "Garçon", "de la Roche", "d'Artagnan",   "Aubépine",
    "Müller", "Guérin",  "Martin", "Le Goff",     "Dumas-Lebrun", "Quentin"};
// Ordinary words, elisions, stray apostrophes and hyphens, digits, marks.
constexpr std::array<std::string_view, 24> prose = {
    "le",  "rapport", "de", "l'équipe", "d’accord", "qu'il", "a",   "reçu",
    "et",  "chez",    "du", "la",       "2024",     "-",     "'",   "e\u0301te\u0301",
    "au-", "-delà",   "l'", "’",        "ça",       "Œuvre", "aux", "ﬁn"};
constexpr std::array<std::string_view, 8> separateurs = {" ", ", ", ". ", " (", ") ", " « ", " » ", "\n"};

std::vector<EntreeGazetteer> table() {
  std::vector<EntreeGazetteer> entrees;
  for (std::size_t i = 0; i < 60; ++i) {
    std::string forme = std::string(prenoms_des_groupes[i % prenoms_des_groupes.size()]) + " " +
                        std::string(noms_des_groupes[(i * 5) % noms_des_groupes.size()]);
    if (i % 7 == 0) forme += "-" + std::string(noms_des_groupes[(i * 3) % noms_des_groupes.size()]);
    entrees.push_back({"P" + std::to_string(i), {forme}, {}, Categorie::Personne});
  }
  entrees.push_back({"O1", {"Banque de l’Aubépine du Nord"}, {}, Categorie::Organisation});
  entrees.push_back({"O2", {"Atelier Garçon & Fils"}, {}, Categorie::Organisation});
  return entrees;
}

// Prose with names in every shape the scan meets: exact, reversed, misspelled,
// cut short, hyphenated, preceded by an elision.
std::string texte_genere(std::size_t mots) {
  std::uint64_t etat = 0x2545F4914F6CDD1DULL;
  const auto suivant = [&etat] {
    etat ^= etat << 13;
    etat ^= etat >> 7;
    etat ^= etat << 17;
    return etat;
  };
  std::string texte;
  for (std::size_t k = 0; k < mots; ++k) {
    const std::uint64_t t = suivant();
    const std::string prenom(prenoms_des_groupes[(t >> 8) % prenoms_des_groupes.size()]);
    const std::string nom(noms_des_groupes[(t >> 16) % noms_des_groupes.size()]);
    switch (t % 9) {
      case 0: texte += prenom + " " + nom; break;
      case 1: texte += nom + ", " + prenom; break;
      case 2: texte += prenom + " " + nom + "e"; break;
      case 3: texte += "d'" + nom; break;
      case 4: texte += prenom + "-" + nom.substr(0, nom.size() / 2 + 1); break;
      default: texte += prose[(t >> 24) % prose.size()]; break;
    }
    texte += separateurs[(t >> 32) % separateurs.size()];
  }
  return texte;
}

TEST(RechercheDeGroupes, DonneCeQueDonneChercherFormeSurChaqueSuiteDeMots) {
  ReglagesAppariement sans_longueur_min;
  sans_longueur_min.longueur_min_non_exacte = 0;
  ReglagesAppariement mots_courants;
  mots_courants.filtre_mots_courants = true;
  mots_courants.longueur_min_cle = 3;
  const std::string texte = texte_genere(400);
  const std::vector<MotDuTexte> mots = mots_du_texte(texte);
  std::size_t trouvees = 0;
  for (const ReglagesAppariement& reglages : {ReglagesAppariement{}, sans_longueur_min, mots_courants}) {
    const Gazetteer g = construire_gazetteer(table(), reglages, {"P3"});
    const FormesDuTexte formes(texte, mots);
    RechercheDeGroupes recherche(g, texte, mots, formes);
    // From the end backwards, so that runs meet words prepared by others in both directions.
    for (std::size_t i = mots.size(); i-- > 0;) {
      for (std::size_t n = 1; n <= 6 && i + n <= mots.size(); ++n) {
        const std::size_t debut = mots[i].debut_octet;
        const std::string_view groupe =
            std::string_view(texte).substr(debut, mots[i + n - 1].fin_octet - debut);
        const std::optional<Appariement> attendu = chercher_forme(g, groupe);
        const std::optional<Appariement> obtenu = recherche.chercher(i, n);
        ASSERT_EQ(decrire(attendu), decrire(obtenu)) << "«" << groupe << "»";
        if (attendu) ++trouvees;
      }
    }
  }
  // The text must exercise the matching, not only its negative answers.
  EXPECT_GT(trouvees, 300U);
}

}  // namespace
}  // namespace pseudonymisation
