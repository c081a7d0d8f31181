// The optimised look-up against the plain reference, on random tables and on
// texts built to fall near their forms: one edit away, words swapped or left
// out, prefixes, single words, ordinary words around them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "appariements_compares.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/mentions.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/recherche.hpp"
#include "gazetteer/recherche_groupes.hpp"
#include "gazetteer/similarite.hpp"
#include "reference_recherche.hpp"

namespace pseudonymisation {
namespace {

// First names of many shapes: short ("Jo"), hyphenated ("Jean-Marc"), an initial with a full stop
// ("J."), a lone accented capital ("É"), and pairs one letter apart such as "Jean"/"Jeanne" and
// "Paul"/"Paule", so that several entries can compete for the same text.
constexpr std::array<std::string_view, 26> prenoms = {
    "Jean",   "Marie", "Louis",   "Anne",     "Paul",   "Claire",    "Pierre", "Sophie", "Michel",
    "Hélène", "Luc",   "Camille", "François", "Élodie", "Jo",        "Marc",   "Léa",    "Rémi",
    "Agnès",  "Yves",  "Jeanne",  "Paule",    "Marion", "Jean-Marc", "J.",     "É"};
// Family names in near pairs ("Dupont"/"Dupond", "Lefèvre"/"Lefebvre", "Duran"/"Durand") and in
// prefix pairs ("Martin"/"Martinez", "Petit"/"Petitjean", "Roy"/"Leroy"), so that the distance and
// prefix rules have rivals to choose between.
constexpr std::array<std::string_view, 28> noms = {
    "Dupont",      "Dupond",  "Lefèvre", "Lefebvre", "Martin",    "Martinez", "Rochette",
    "Montferrand", "Moreau",  "Morel",   "Durand",   "Duran",     "Petit",    "Petitjean",
    "Bernard",     "Garnier", "Guérin",  "Fontaine", "Chevalier", "Roux",     "Leroy",
    "Roy",         "Mercier", "Faure",   "Lambert",  "Blanc",     "Tour",     "Ravenel"};
// A particle ending in an apostrophe is glued to the next word and the others are followed by a
// space, as nom_de_personne builds them.
constexpr std::array<std::string_view, 8> particules = {"de", "du", "de la", "d'", "le", "des", "la", "l'"};
constexpr std::array<std::string_view, 6> genres = {"Banque",  "Cabinet", "Groupe",
                                                    "Atelier", "Société", "Maison"};
// Ordinary words, some of them lower-case near-misses of names ("martine", "jean", "pont", "dupe",
// "tour"), so that running text can come close to a form without being one.
constexpr std::array<std::string_view, 22> ordinaires = {
    "le",   "la",      "avec", "pour",   "dans",   "projet", "réunion", "et",   "de",    "ici",    "tout",
    "pont", "martine", "jean", "marche", "client", "dupe",   "tour",    "nord", "roche", "petite", "du"};

// Every draw of a test goes through one object seeded once, so a seed fixes the whole sequence and
// the order of draws fixes what each one gives.
class Tirage {
 public:
  explicit Tirage(std::uint32_t graine) : moteur_(graine) {}
  // Uniform over 0 to n - 1; n must be at least 1, since with 0 the expression n - 1 wraps round
  // to the largest size_t.
  std::size_t sous(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(moteur_); }
  // True with probability 1/n.
  bool une_fois_sur(std::size_t n) { return sous(n) == 0; }
  template <class T, std::size_t N>
  std::string parmi(const std::array<T, N>& liste) {
    // Picks an element uniformly and copies it into a std::string, whatever the element type.
    return std::string(liste[sous(N)]);
  }

 private:
  std::mt19937 moteur_;
};

std::string nom_de_personne(Tirage& t) {
  std::string forme;
  // Cases 3 to 5 fall to the default, so half the people are "first name, family name"; each other
  // shape comes one time in six.
  switch (t.sous(6)) {
    case 0: forme = t.parmi(noms); break;  // a lone family name
    // A double-barrelled name, e.g. "Marie Dupont-Morel".
    case 1: forme = t.parmi(prenoms) + " " + t.parmi(noms) + "-" + t.parmi(noms); break;
    case 2: forme = t.parmi(noms) + " " + t.parmi(prenoms); break;
    default: forme = t.parmi(prenoms) + " " + t.parmi(noms); break;
  }
  // One time in four a particle goes after the first space: "Jean Dupont" with "de la" gives "Jean
  // de la Dupont", and with "d'" gives "Jean d'Dupont"; a lone family name has no space and is
  // left as it is.
  if (t.une_fois_sur(4)) {
    const std::size_t espace = forme.find(' ');
    const std::string particule = t.parmi(particules);
    const std::string lien = particule.back() == '\'' ? particule : particule + " ";
    if (espace != std::string::npos) forme.insert(espace + 1, lien);
  }
  return forme;
}

// A kind of business followed by a family name, e.g. "Banque Durand", one time in three followed
// by " du Nord".
std::string nom_d_organisation(Tirage& t) {
  std::string forme = t.parmi(genres) + " " + t.parmi(noms);
  if (t.une_fois_sur(3)) forme += " du Nord";
  return forme;
}

// Between 1 and 40 entries, each with 1 to 3 forms; `formes` collects every form drawn, across all
// entries and duplicates included, and is read back to reuse forms and to build texts.
std::vector<EntreeGazetteer> table_au_hasard(Tirage& t, std::vector<std::string>& formes) {
  std::vector<EntreeGazetteer> entrees;
  const std::size_t nombre = 1 + t.sous(40);
  for (std::size_t i = 0; i < nombre; ++i) {
    EntreeGazetteer e;
    // Codes "P0", "X1", "P2"…: unique by index, with two initials in turn.
    e.code = (i % 2 == 0 ? "P" : "X") + std::to_string(i);
    e.categorie = t.une_fois_sur(5) ? Categorie::Organisation : Categorie::Personne;
    const std::size_t nombre_de_formes = 1 + t.sous(3);
    for (std::size_t k = 0; k < nombre_de_formes; ++k) {
      // Sometimes a form of another entity again, so that entities compete.
      std::string f = !formes.empty() && t.une_fois_sur(8)     ? formes[t.sous(formes.size())]
                      : e.categorie == Categorie::Organisation ? nom_d_organisation(t)
                                                               : nom_de_personne(t);
      // A doubtful form is still pushed to the real forms as well.
      if (t.une_fois_sur(6)) e.formes_douteuses.push_back(f);
      e.formes_reelles.push_back(f);
      formes.push_back(std::move(f));
    }
    // A form of spaces only, one entry in fifteen; it is not added to `formes`, so texts never
    // come from it but the builder still has to accept it.
    if (t.une_fois_sur(15)) e.formes_reelles.push_back("   ");
    entrees.push_back(std::move(e));
  }
  return entrees;
}

// Half the time the defaults; otherwise a quarter of draws set per-range distance limits, a
// quarter set none, and half keep the default limits, then each setting below is changed
// independently.
ReglagesAppariement reglages_au_hasard(Tirage& t) {
  ReglagesAppariement r;
  if (t.une_fois_sur(2)) return r;  // the defaults, as both callers use them
  switch (t.sous(4)) {
    case 0: r.limites_distance = ParTranche{{0, 1, 3, 5}}; break;
    case 1: r.limites_distance = Aucune{}; break;
    default: break;
  }
  // A maximum distance from 0 to 6.
  if (t.une_fois_sur(4)) r.distance_max = t.sous(7);
  // Thresholds come from 0.60 to 0.85 in steps of 0.05: sous(6) gives 0 to 5, and 0.6 + 0.05 × 5 =
  // 0.85.
  if (t.une_fois_sur(4)) r.seuil_distance_courte = 0.6 + 0.05 * static_cast<double>(t.sous(6));
  if (t.une_fois_sur(4)) r.seuil_distance_moyenne = 0.6 + 0.05 * static_cast<double>(t.sous(6));
  if (t.une_fois_sur(4)) r.seuil_prefixe = 0.6 + 0.05 * static_cast<double>(t.sous(6));
  if (t.une_fois_sur(4)) r.seuil_couverture = 0.6 + 0.05 * static_cast<double>(t.sous(6));
  if (t.une_fois_sur(4)) r.longueur_min_prefixe = t.sous(8);
  if (t.une_fois_sur(5)) r.longueur_min_cle = t.sous(6);
  if (t.une_fois_sur(5)) r.longueur_min_non_exacte = t.sous(5);
  // Each of the five rules is switched off one time in six, independently, so at times all of them
  // are off.
  r.distance_courte = !t.une_fois_sur(6);
  r.distance_moyenne = !t.une_fois_sur(6);
  r.prefixe = !t.une_fois_sur(6);
  r.couverture = !t.une_fois_sur(6);
  r.sous_forme = !t.une_fois_sur(6);
  r.filtre_mots_courants = t.une_fois_sur(4);
  r.garde_grammaticale = !t.une_fois_sur(4);
  return r;
}

// A random table with random settings, now and then one entity excluded;
// `formes` receives its real forms.
Gazetteer gazetteer_au_hasard(Tirage& t, std::vector<std::string>& formes) {
  // The table is drawn before the exclusion and the settings; changing this order changes what
  // every seed produces.
  std::vector<EntreeGazetteer> entrees = table_au_hasard(t, formes);
  std::set<std::string, std::less<>> exclus;
  // The front entry always exists, because the table has at least one entry.
  if (t.une_fois_sur(10)) exclus.insert(entrees.front().code);
  return construire_gazetteer(std::move(entrees), reglages_au_hasard(t), std::move(exclus));
}

// Splits on single spaces only, dropping the empty words that runs of spaces would leave: "  de
// la" gives {"de", "la"} and "   " gives nothing.
std::vector<std::string> couper(const std::string& forme) {
  std::vector<std::string> mots;
  std::string mot;
  for (char c : forme) {
    if (c == ' ') {
      if (!mot.empty()) mots.push_back(mot);
      mot.clear();
    } else {
      mot += c;
    }
  }
  if (!mot.empty()) mots.push_back(mot);
  return mots;
}

// Joins words debut to fin - 1 with one space; an empty range gives "".
std::string joindre(const std::vector<std::string>& mots, std::size_t debut, std::size_t fin) {
  std::string s;
  for (std::size_t i = debut; i < fin; ++i) s += (s.empty() ? "" : " ") + mots[i];
  return s;
}

// One edit on a byte that is an ASCII letter, so that the text stays UTF-8.
std::string une_retouche(Tirage& t, std::string s) {
  // Nothing to edit in an empty string.
  if (s.empty()) return s;
  const std::size_t i = t.sous(s.size());
  // A byte of 0x80 or above belongs to a multi-byte character, and the draw then leaves the text
  // unchanged, so some calls make no edit at all.
  if (static_cast<unsigned char>(s[i]) >= 0x80) return s;
  const char lettre = static_cast<char>('a' + t.sous(26));
  // Substitution, deletion or insertion, each one time in three; a substitution by the same letter
  // also leaves the text as it was.
  switch (t.sous(3)) {
    case 0: s[i] = lettre; break;
    case 1: s.erase(i, 1); break;
    default: s.insert(i, 1, lettre); break;
  }
  return s;
}

std::string texte_au_hasard(Tirage& t, const std::vector<std::string>& formes) {
  // `formes` is never empty here, because every table has at least one entry with at least one
  // non-blank form, so sous gets a nonzero bound.
  const std::vector<std::string> mots = couper(formes[t.sous(formes.size())]);
  // "ici" is one of the ordinary words.
  if (mots.empty()) return "ici";
  switch (t.sous(10)) {
    case 0: return une_retouche(t, joindre(mots, 0, mots.size()));
    case 1: {  // words swapped, with a comma as a scanned group would have
      std::vector<std::string> inverses(mots.rbegin(), mots.rend());
      // "Jean de Dupont" becomes "Dupont, de Jean"; a single word comes back unchanged.
      return inverses.size() > 1 ? inverses[0] + ", " + joindre(inverses, 1, inverses.size()) : inverses[0];
    }
    // The first 1 to all words of the form.
    case 2: return joindre(mots, 0, 1 + t.sous(mots.size()));  // a prefix
    case 3: return mots[t.sous(mots.size())];                  // a sub-form
    case 4: return une_retouche(t, mots[t.sous(mots.size())]);
    case 5: {  // one word left out, or one word too many
      std::vector<std::string> autres = mots;
      if (autres.size() > 1 && t.une_fois_sur(2)) {
        // Only with two words or more, so that some word always remains.
        autres.erase(autres.begin() + static_cast<std::ptrdiff_t>(t.sous(autres.size())));
      } else {
        // Any of size + 1 places, both ends included.
        autres.insert(autres.begin() + static_cast<std::ptrdiff_t>(t.sous(autres.size() + 1)),
                      t.parmi(ordinaires));
      }
      return joindre(autres, 0, autres.size());
    }
    case 6: {  // ordinary words around a piece of the name, as in running text
      // E.g. "avec Marie Dupont pour": an ordinary word, a prefix of the form, and sometimes
      // another ordinary word after it.
      std::string s = t.parmi(ordinaires) + " " + joindre(mots, 0, 1 + t.sous(mots.size()));
      if (t.une_fois_sur(2)) s += " " + t.parmi(ordinaires);
      return s;
    }
    case 7: {  // pieces of two forms
      const std::vector<std::string> autres = couper(formes[t.sous(formes.size())]);
      // The first word of this form with the last word of another, possibly the same form: "Jean
      // Martin" and "Banque Durand du Nord" give "Jean Nord".
      return mots.front() + " " + (autres.empty() ? std::string("x") : autres.back());
    }
    case 8: {
      // One to three ordinary words and no name at all, so the reference is checked on texts that
      // should mostly find nothing.
      std::string s = t.parmi(ordinaires);
      for (std::size_t n = t.sous(3); n > 0; --n) s += " " + t.parmi(ordinaires);
      return s;
    }
    // Two edits in a row, each of which may leave the text unchanged.
    default: return une_retouche(t, une_retouche(t, joindre(mots, 0, mots.size())));
  }
}

// Random strings over a small alphabet, so that they share characters, with
// accents now and then and lengths on both sides of a machine word.
TEST(ProprieteApproche, MesuresIdentiquesALaReference) {
  // The alphabet holds a space, a digit, the two-byte «é» and an upper-case letter.
  constexpr std::array<std::string_view, 9> lettres = {"a", "b", "c", "d", "e", " ", "2", "é", "G"};
  Tirage t(7);
  const auto chaine = [&] {
    std::string s;
    // One string in ten has 60 to 79 draws and the others 0 to 13.
    const std::size_t longueur = t.une_fois_sur(10) ? 60 + t.sous(20) : t.sous(14);
    for (std::size_t i = 0; i < longueur; ++i)
      s += t.une_fois_sur(12) ? t.parmi(lettres) : t.parmi(lettres).substr(0, 1);
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string a = chaine();
    // One time in three b is a single edit of a, so close pairs are frequent.
    std::string b = t.une_fois_sur(3) ? une_retouche(t, a) : chaine();
    // Both measures must be equal exactly, with no tolerance.
    ASSERT_EQ(distance_levenshtein(a, b), reference::distance_levenshtein(a, b))
        << "«" << a << "» «" << b << "»";
    ASSERT_EQ(jaro_winkler(a, b), reference::jaro_winkler(a, b)) << "«" << a << "» «" << b << "»";
  }
}

TEST(ProprieteApproche, MemesReponsesQueLaReference) {
  // One counter per rule, indexed by the rule's value.
  std::array<std::size_t, 5> par_regle{};
  std::size_t cas = 0;
  for (std::uint32_t graine = 1; graine <= 150; ++graine) {
    Tirage t(graine);
    std::vector<std::string> formes;
    const Gazetteer g = gazetteer_au_hasard(t, formes);
    // 150 seeds of 200 texts each, 30 000 cases in all.
    for (int i = 0; i < 200; ++i, ++cas) {
      const std::string texte = texte_au_hasard(t, formes);
      const std::optional<Appariement> attendu = reference::chercher_forme(g, texte);
      const std::optional<Appariement> obtenu = chercher_forme(g, texte);
      if (attendu && attendu->regle) ++par_regle[static_cast<std::size_t>(*attendu->regle)];
      ASSERT_TRUE(identiques(attendu, obtenu)) << "graine " << graine << ", texte «" << texte << "»: attendu "
                                               << decrire(attendu) << ", obtenu " << decrire(obtenu);
      // Every word of the normalised text is also looked up as a lone word, against the
      // reference's own lone-word look-up.
      for (const std::string& mot : couper(normaliser_forme(texte))) {
        ASSERT_TRUE(identiques(reference::chercher_mot_seul(g, mot), chercher_mot_seul_de_forme(g, mot)))
            << "graine " << graine << ", mot «" << mot << "»";
      }
    }
  }
  // Each of the five rules must be reached often enough for the check to mean something.
  for (std::size_t regle = 0; regle < par_regle.size(); ++regle) {
    // At the end `cas` is 30 000, so each rule must have been chosen more than 150 times, i.e. in
    // more than half a percent of the texts.
    EXPECT_GT(par_regle[regle], cas / 200) << "regle " << regle << ": " << par_regle[regle];
  }
}

// The scan looks runs of words up from their words' pieces, and sets most of
// them aside before building the candidate: every run of a running text made
// of the same near-misses must still give the reference's answer.
TEST(ProprieteApproche, SuitesDeMotsCommeLaReference) {
  constexpr std::array<std::string_view, 6> separateurs = {" ", ", ", ". ", " (", "\n", " - "};
  std::size_t trouvees = 0;
  for (std::uint32_t graine = 1000; graine < 1040; ++graine) {
    Tirage t(graine);
    std::vector<std::string> formes;
    const Gazetteer g = gazetteer_au_hasard(t, formes);
    std::string texte;
    // Thirty generated texts, each followed by a drawn separator, make one running text per seed.
    for (int i = 0; i < 30; ++i) texte += texte_au_hasard(t, formes) + t.parmi(separateurs);
    const std::vector<MotDuTexte> mots = mots_du_texte(texte);
    const FormesDuTexte formes_des_mots(texte, mots);
    // One search serves every run of this text, so whatever it keeps between calls is used in the
    // order runs are asked for here.
    RechercheDeGroupes recherche(g, texte, mots, formes_des_mots);
    for (std::size_t i = 0; i < mots.size(); ++i) {
      // Runs of 1 to 6 words starting at word i, never going past the last word.
      for (std::size_t n = 1; n <= 6 && i + n <= mots.size(); ++n) {
        const std::size_t debut = mots[i].debut_octet;
        // The run is the raw text from the first word's first byte to the last word's end,
        // separators inside it included.
        const std::string_view groupe =
            std::string_view(texte).substr(debut, mots[i + n - 1].fin_octet - debut);
        const std::optional<Appariement> attendu = reference::chercher_forme(g, groupe);
        const std::optional<Appariement> obtenu = recherche.chercher(i, n);
        ASSERT_TRUE(identiques(attendu, obtenu))
            << "graine " << graine << ", groupe «" << groupe << "»: attendu " << decrire(attendu)
            << ", obtenu " << decrire(obtenu);
        if (attendu) ++trouvees;
      }
    }
  }
  // Over the 40 seeds more than 2000 runs must match, so positive answers are checked too.
  EXPECT_GT(trouvees, 2000U);
}

}  // namespace
}  // namespace pseudonymisation
