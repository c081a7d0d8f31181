// Property test over many random tables: whatever the real names and the seed,
// no fake name is a real spelling of the table or sounds like one of its words.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "correspondance/attribution.hpp"
#include "correspondance/familles.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/phonetique.hpp"
#include "modele/pseudonymes.hpp"

namespace pseudonymisation {
namespace {

// Reproducible generator of French-looking words and names from a seeded std::mt19937_64. Every
// random choice goes through tirer, so one seed fixes the whole sequence of tables.
class GenerateurDeNoms {
 public:
  explicit GenerateurDeNoms(std::uint64_t graine) : alea_(graine) {}

  // Builds one to three syllables, each an onset and a vowel, then an optional ending, and
  // upper-cases the first byte. An empty onset lets a word start with a vowel.
  std::string mot() {
    static const std::vector<std::string> attaques = {"b",  "c",  "d",  "f", "g", "j", "l",  "m",
                                                      "n",  "p",  "r",  "s", "t", "v", "ch", "br",
                                                      "tr", "gr", "qu", "",  "h", "v"};
    static const std::vector<std::string> voyelles = {"a", "e",  "i",  "o",  "u",  "é",
                                                      "è", "ou", "an", "on", "ei", "au"};
    static const std::vector<std::string> finales = {"",  "",  "t",  "n",   "l",  "r",
                                                     "x", "s", "ne", "lle", "au", "ard"};
    std::string mot;
    const int syllabes = tirer(1, 3);
    for (int i = 0; i < syllabes; ++i) mot += choisir(attaques) + choisir(voyelles);
    mot += choisir(finales);
    if (mot.empty()) mot = "ba";
    mot[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mot[0])));
    return mot;
  }

  // A first name, hyphenated one time in six, cut to its initial and a period one time in five,
  // followed by a particle one time in four, then a family word.
  std::string forme_de_personne() {
    std::string prenom = mot();
    if (tirer(0, 5) == 0) prenom += "-" + mot();
    std::string forme = tirer(0, 4) == 0 ? prenom.substr(0, 1) + "." : prenom;
    if (tirer(0, 3) == 0) forme += choisir(std::vector<std::string>{" de", " de la", " d'", " Le", " du"});
    return forme + " " + mot();
  }

  // One word, a second word half the time, and a leading «Cabinet», «Société» or «Maison» one time
  // in four.
  std::string forme_d_organisation() {
    std::string forme = mot();
    if (tirer(0, 1) == 0) forme += " " + mot();
    if (tirer(0, 3) == 0)
      forme = choisir(std::vector<std::string>{"Cabinet ", "Société ", "Maison "}) + forme;
    return forme;
  }

  // Both bounds are inclusive, so tirer(0, 5) == 0 holds one time in six.
  int tirer(int bas, int haut) { return std::uniform_int_distribution<int>(bas, haut)(alea_); }
  // Raw 64-bit output, used as a table seed.
  std::uint64_t graine() { return alea_(); }

 private:
  // Uniform pick by index; the list must not be empty.
  template <class T>
  const T& choisir(const std::vector<T>& liste) {
    return liste[static_cast<std::size_t>(tirer(0, static_cast<int>(liste.size()) - 1))];
  }

  std::mt19937_64 alea_;
};

// Random table of one to fourteen entries, about a quarter of them organisations, each with one to
// three real forms.
TableCorrespondance table_au_hasard(GenerateurDeNoms& generateur) {
  TableCorrespondance table;
  table.graine = generateur.graine();
  const int entrees = generateur.tirer(1, 14);
  std::vector<std::string> familles;
  for (int i = 0; i < entrees; ++i) {
    EntreeCorrespondance entree;
    entree.code = "E" + std::to_string(i);
    entree.categorie = generateur.tirer(0, 3) == 0 ? Categorie::Organisation : Categorie::Personne;
    // Casts a draw from 0 to 2 to Genre.
    entree.genre = static_cast<Genre>(generateur.tirer(0, 2));
    const int formes = generateur.tirer(1, 3);
    for (int f = 0; f < formes; ++f) {
      if (entree.categorie == Categorie::Organisation) {
        entree.formes_reelles.push_back(generateur.forme_d_organisation());
      } else if (!familles.empty() && generateur.tirer(0, 3) == 0) {
        // Another member of a family already in the table.
        entree.formes_reelles.push_back(generateur.mot() + " " + familles[0]);
      } else {
        entree.formes_reelles.push_back(generateur.forme_de_personne());
        // Each fresh first person form adds a new word ending in «and», but only familles[0] is
        // reused above. That makes several entries share one family word.
        if (f == 0) familles.push_back(generateur.mot() + "and");
      }
    }
    // One time in six, the first real form is also marked doubtful.
    if (generateur.tirer(0, 5) == 0) entree.formes_douteuses.push_back(entree.formes_reelles.front());
    // One time in seven, a draw count of 1 to 4 is set, which changes that entry's draw seed.
    if (generateur.tirer(0, 6) == 0) entree.tirages = static_cast<std::uint32_t>(generateur.tirer(1, 4));
    table.entrees.push_back(std::move(entree));
  }
  // One time in four, a random word is contested under E0.
  if (generateur.tirer(0, 3) == 0) table.formes_contestees.push_back({generateur.mot(), {"E0"}});
  return table;
}

// Splits on single spaces and skips empty pieces. The loop runs while debut <= size, so the last
// word is kept. For example, «jean  dupont» gives jean and dupont.
std::vector<std::string> mots_de(std::string_view normalisee) {
  std::vector<std::string> mots;
  std::size_t debut = 0;
  while (debut <= normalisee.size()) {
    std::size_t espace = normalisee.find(' ', debut);
    if (espace == std::string_view::npos) espace = normalisee.size();
    if (espace > debut) mots.emplace_back(normalisee.substr(debut, espace - debut));
    debut = espace + 1;
  }
  return mots;
}

TEST(ProprieteTirage, AucunFauxNomNEstOuNeSonneCommeUnNomReel) {
  // A fixed seed makes every failing table reproducible by its index.
  GenerateurDeNoms generateur(20240611);
  int tables = 0;
  int familles_verifiees = 0;
  for (; tables < 1000; ++tables) {
    TableCorrespondance table = table_au_hasard(generateur);
    const TableCorrespondance copie = table;
    std::unordered_set<std::string> formes;
    std::unordered_set<std::string> cles;
    // Records each real spelling in normalised form, and the phonetic key of each word of two
    // letters or more.
    const auto retenir = [&](const std::string& forme) {
      const std::string normalisee = normaliser_forme(forme);
      formes.insert(normalisee);
      for (const std::string& mot : mots_de(normalisee)) {
        if (mot.size() >= 2) cles.insert(cle_phonetique(mot));
      }
    };
    for (const EntreeCorrespondance& entree : table.entrees) {
      for (const std::string& forme : entree.formes_reelles) retenir(forme);
    }
    // Contested forms are real spellings too, so they are recorded like the entries' forms.
    for (const FormeContestee& contestee : table.formes_contestees) retenir(contestee.forme);

    const Resultat<void> resultat = tirer_pseudonymes(table);
    ASSERT_TRUE(resultat) << resultat.error().message();

    // Deterministic: the same table and seed give the same pseudonyms.
    TableCorrespondance encore = copie;
    // A second draw on an untouched copy must match, seed and draw counts included.
    ASSERT_TRUE(tirer_pseudonymes(encore));
    ASSERT_EQ(encore, table);

    std::unordered_set<std::string> textes;
    for (const EntreeCorrespondance& entree : table.entrees) {
      ASSERT_TRUE(entree.pseudonyme);
      const std::string texte = normaliser_forme(texte_pseudonyme(*entree.pseudonyme));
      EXPECT_FALSE(formes.contains(texte)) << texte;
      // Each normalised pseudonym text may appear only once in a table.
      EXPECT_TRUE(textes.insert(texte).second) << "pseudonyme donné deux fois : " << texte;
      std::vector<std::string> parties;
      // Persons are checked by first and family name, organisations by their root only.
      if (const auto* p = std::get_if<PseudoPersonne>(&*entree.pseudonyme)) {
        parties = {p->prenom, p->nom};
      } else {
        parties = {std::get<PseudoOrganisation>(*entree.pseudonyme).racine};
      }
      for (const std::string& partie : parties) {
        // No fake part may share a phonetic key with any recorded real word.
        EXPECT_FALSE(cles.contains(cle_phonetique(normaliser_forme(partie))))
            << partie << " sonne comme un mot réel (table " << tables << ")";
      }
    }

    // Members of one family share their fake family name, unless no common
    // name fits (same fake first name).
    std::map<std::string, std::vector<std::size_t>> par_cle;
    for (std::size_t i = 0; i < table.entrees.size(); ++i) {
      // Groups entries by family key; entries without a key are left out.
      if (const auto cle = cle_de_famille(table.entrees[i])) par_cle[*cle].push_back(i);
    }
    for (const auto& [cle, membres] : par_cle) {
      if (membres.size() < 2) continue;
      std::unordered_set<std::string> noms, prenoms;
      for (const std::size_t i : membres) {
        const auto& p = std::get<PseudoPersonne>(*table.entrees[i].pseudonyme);
        noms.insert(normaliser_forme(p.nom));
        prenoms.insert(normaliser_forme(p.prenom));
      }
      // Only families whose fake first names all differ are held to a single family name, since
      // equal first names are left as drawn.
      if (prenoms.size() == membres.size()) {
        EXPECT_EQ(noms.size(), 1u) << "famille " << cle;
        ++familles_verifiees;
      }
    }
  }
  // Requires that the random families reached the family check often enough for it to mean
  // something.
  EXPECT_GT(familles_verifiees, 20);
}

}  // namespace
}  // namespace pseudonymisation
