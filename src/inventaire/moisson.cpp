/*
 * Turns one text into candidate name surfaces in three passes. lire_mots splits the text into
 * words with their character spans and records whether a sentence end or a break comes before
 * each. moissonner then marks name words and particles, walks runs of name words that no break
 * separates, and hands each run to a Recolte that tallies it by surface. Each tallied surface
 * becomes a SurfaceCandidate with its extracts and is either retained or set aside. The word sets
 * from mots_minuscules and capitalises_hors_ponctuation, built before the walk, decide both how a
 * sentence opening is split and what is set aside.
 */
#include "inventaire/moisson.hpp"

#include <algorithm>
#include <array>
#include <map>

#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::inventaire {

namespace {

// Only this many occurrences of a surface keep a span for an extract; the later ones are only
// counted.
constexpr std::size_t occurrences_citees = 3;
// Measured in characters, not bytes, on each side of an occurrence.
constexpr std::size_t contexte_d_extrait = 60;

bool est_lettre(char32_t c) {
  // ASCII takes a fast path; any other code point goes to the Unicode property test. The three
  // helpers below work the same way.
  if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return est_alphabetique(c);
}

bool est_numerique(char32_t c) {
  if (c < 0x80) return c >= U'0' && c <= U'9';
  // The qualified name reaches the outer Unicode test; unqualified, it would name this same
  // function and recurse. The same holds for est_minuscule.
  return pseudonymisation::est_numerique(c);
}

bool est_capitale(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return est_majuscule(c);
}

bool est_minuscule(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return pseudonymisation::est_minuscule(c);
}

bool est_caractere_de_mot(char32_t c) { return est_lettre(c) || est_numerique(c); }

// What a character outside a word says about the next word.
enum class Ponctuation { Rien, Coupure, FinDePhrase };

// Spaces, apostrophes and any character not listed here give Rien. So «l'État» splits into two
// words with no break between them.
Ponctuation ponctuation(char32_t c) {
  switch (c) {
    case U'\n':
    case U'!':
    case U'.':
    case U'?': return Ponctuation::FinDePhrase;
    case U'\t':
    case U'\r':
    case U'"':
    case U'(':
    case U')':
    case U',':
    case U'-':
    case U'/':
    case U':':
    case U';':
    case U'[':
    case U']':
    case U'|':
    case U'\u00AB':
    case U'\u00BB':
    case U'\u2013':
    case U'\u2014':
    case U'\u201C':
    case U'\u201D':
    case U'\u2026': return Ponctuation::Coupure;
    default: return Ponctuation::Rien;
  }
}

// Never empty for a word from lire_mots: a word starts on a letter or a digit, and only its
// trailing hyphens are dropped.
char32_t premier_caractere(std::string_view mot) {
  std::size_t octet = 0;
  return lire_caractere(mot, octet);
}

// Example: an occurrence at characters [10, 16) of a 100-character text gives characters [0, 76),
// clamped at the start. Line feeds become spaces so that an extract stays on one report line.
std::string extrait_de(const IndexPositions& index, std::size_t debut, std::size_t fin) {
  const std::size_t a = debut > contexte_d_extrait ? debut - contexte_d_extrait : 0;
  const std::size_t b = std::min(index.nombre_de_caracteres(), fin + contexte_d_extrait);
  std::string texte(index.extrait(a, b));
  std::replace(texte.begin(), texte.end(), '\n', ' ');
  return "…" + texte + "…";
}

// What the harvest keeps of one surface while it reads the runs.
struct Decompte {
  // Character spans, filled in the order compter is called, which is text order.
  std::array<std::pair<std::size_t, std::size_t>, occurrences_citees> positions{};
  std::size_t positions_gardees = 0;
  std::uint64_t occurrences = 0;
  std::uint64_t hors_tete = 0;  // occurrences whose first word does not open a sentence
  std::uint64_t via_tete = 0;   // occurrences that were a whole split sentence opening
  // The words of one surface never contain a space, so every occurrence has the same count and
  // overwriting it is harmless.
  std::size_t mots = 0;
};

class Recolte {
 public:
  // Holds a reference, so the word vector must outlive the Recolte.
  explicit Recolte(const std::vector<MotLu>& mots) : mots_(mots) {}

  // One occurrence of the words [premier, fin).
  void compter(std::size_t premier, std::size_t fin, bool tete_scindee) {
    std::string surface = mots_[premier].texte;
    for (std::size_t k = premier + 1; k < fin; ++k) {
      surface += ' ';
      surface += mots_[k].texte;
    }
    Decompte& d = decomptes_[std::move(surface)];
    ++d.occurrences;
    // Looks only at the run's first word. In the split case, the second call starts mid-sentence,
    // so that occurrence counts as hors_tete.
    if (!mots_[premier].ouvre_phrase) ++d.hors_tete;
    if (tete_scindee) ++d.via_tete;
    d.mots = fin - premier;
    if (d.positions_gardees < occurrences_citees) {
      d.positions[d.positions_gardees++] = {mots_[premier].debut, mots_[fin - 1].fin};
    }
  }

  const std::map<std::string, Decompte>& decomptes() const { return decomptes_; }

 private:
  const std::vector<MotLu>& mots_;
  std::map<std::string, Decompte> decomptes_;
};

}  // namespace

std::vector<MotLu> lire_mots(std::string_view texte) {
  std::vector<MotLu> mots;
  // Starts true so the text's first word opens a sentence; coupure starts false, so that word is
  // not after a break.
  bool debut_de_phrase = true;
  bool coupure = false;
  bool dans_mot = false;
  std::size_t position = 0;
  std::size_t debut_octet = 0;
  MotLu courant;
  // Clears both flags, so a mark only applies to the word right after it. Trailing hyphens leave
  // the text but stay inside [debut, fin).
  auto fermer = [&](std::size_t fin, std::size_t fin_octet) {
    std::string_view ecrit = texte.substr(debut_octet, fin_octet - debut_octet);
    while (!ecrit.empty() && ecrit.back() == '-') ecrit.remove_suffix(1);
    courant.texte = std::string(ecrit);
    courant.fin = fin;
    mots.push_back(std::move(courant));
    courant = MotLu{};
    dans_mot = false;
    debut_de_phrase = false;
    coupure = false;
  };
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t debut, std::size_t) {
    // A hyphen extends a word but never starts one: «-Paul» starts at «P».
    if (est_caractere_de_mot(c) || (dans_mot && c == U'-')) {
      if (!dans_mot) {
        dans_mot = true;
        debut_octet = debut;
        courant.debut = position;
        courant.ouvre_phrase = debut_de_phrase;
        courant.apres_coupure = coupure;
      }
    } else {
      if (dans_mot) fermer(position, debut);
      switch (ponctuation(c)) {
        // A sentence end is also a break, so apart from the text's first word, ouvre_phrase
        // implies apres_coupure.
        case Ponctuation::FinDePhrase: debut_de_phrase = coupure = true; break;
        case Ponctuation::Coupure: coupure = true; break;
        case Ponctuation::Rien: break;
      }
    }
    ++position;
  });
  if (dans_mot) fermer(position, texte.size());
  return mots;
}

bool est_capitalise(std::string_view mot) {
  if (mot.empty()) return false;
  const std::u32string points = en_points(mot);
  if (est_capitale(points.front())) {
    return std::none_of(points.begin(), points.end(), est_numerique);
  }
  std::size_t chiffres = 0;
  // Counts the leading digits; a character that is both a digit and a letter stops the count.
  while (chiffres < points.size() && est_numerique(points[chiffres]) && !est_lettre(points[chiffres])) {
    ++chiffres;
  }
  // Example: «2A» is one digit, then a capital, then letters, so it passes. «123A» (three digits)
  // and «42» (nothing after the digits) fail.
  if (chiffres == 0 || chiffres > 2 || chiffres == points.size()) return false;
  return est_capitale(points[chiffres]) && std::all_of(points.begin() + chiffres, points.end(), est_lettre);
}

bool est_particule(std::string_view mot) {
  static constexpr std::array<std::string_view, 8> particules = {"de",  "du",  "le",  "la",
                                                                 "des", "les", "van", "von"};
  // No particle has more than three letters of at most four bytes: most words
  // need no lower-casing.
  if (mot.size() > 12) return false;
  const std::string bas = en_minuscules(mot);
  return std::find(particules.begin(), particules.end(), bas) != particules.end();
}

std::set<std::string> mots_minuscules(const std::vector<MotLu>& mots) {
  std::set<std::string> minuscules;
  for (const MotLu& mot : mots) {
    if (est_minuscule(premier_caractere(mot.texte))) minuscules.insert(en_minuscules(mot.texte));
  }
  return minuscules;
}

std::set<std::string> capitalises_hors_ponctuation(const std::vector<MotLu>& mots) {
  std::set<std::string> capitalises;
  for (const MotLu& mot : mots) {
    if (!mot.ouvre_phrase && est_capitalise(mot.texte)) capitalises.insert(en_minuscules(mot.texte));
  }
  return capitalises;
}

std::string extrait(std::string_view texte, std::size_t debut, std::size_t fin) {
  return extrait_de(IndexPositions(texte), debut, fin);
}

Moisson moissonner(std::string_view texte) {
  const std::vector<MotLu> mots = lire_mots(texte);
  const std::set<std::string> minuscules = mots_minuscules(mots);
  const std::set<std::string> capitalises = capitalises_hors_ponctuation(mots);

  std::vector<bool> de_nom(mots.size());
  std::vector<bool> particule(mots.size());
  for (std::size_t i = 0; i < mots.size(); ++i) {
    particule[i] = est_particule(mots[i].texte);
    // Single-character capitals such as an initial «J» are not name words, and a particle never is
    // one, even when capitalised.
    de_nom[i] = !particule[i] && est_capitalise(mots[i].texte) && nombre_de_caracteres(mots[i].texte) >= 2;
  }
  // A particle joins a run only before a name word that nothing separates from it.
  auto nom_attache = [&](std::size_t k) {
    // «de Gaulle» attaches; «de, Gaulle» and «de. Gaulle» do not.
    return k < mots.size() && de_nom[k] && !mots[k].ouvre_phrase && !mots[k].apres_coupure;
  };
  auto capitalise_hors_tete = [&](std::size_t k) {
    return capitalises.contains(en_minuscules(mots[k].texte));
  };

  Recolte recolte(mots);
  std::size_t i = 0;
  while (i < mots.size()) {
    // A particle opens a run only mid-sentence, capitalised, and before an attached name, as in
    // «Van Gogh». A lower-case «de» never starts a run.
    const bool debut_de_suite = de_nom[i] || (particule[i] && !mots[i].ouvre_phrase &&
                                              est_capitalise(mots[i].texte) && nom_attache(i + 1));
    if (!debut_de_suite) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // Example: in «Charles de Gaulle parle», «de» with «Gaulle» attached moves j by two. «parle»
    // is neither a name word nor a particle, so the run ends and the surface is «Charles de
    // Gaulle».
    while (j < mots.size() && !mots[j].ouvre_phrase && !mots[j].apres_coupure) {
      if (de_nom[j]) {
        j += 1;
      } else if (particule[j] && nom_attache(j + 1)) {
        j += 2;
      } else {
        break;
      }
    }
    // A sentence opening may be an ordinary word capitalised by the full stop
    // before it («Madame Dupont»): the name after it is counted on its own too.
    if (j - i >= 2 && mots[i].ouvre_phrase && !capitalise_hors_tete(i) && capitalise_hors_tete(i + 1)) {
      // The longer surface is marked via_tete. The shorter one starts on a word that is not a
      // sentence opening, so it counts as hors_tete and is never set aside.
      recolte.compter(i, j, true);
      recolte.compter(i + 1, j, false);
    } else {
      recolte.compter(i, j, false);
    }
    // j is at least i + 1, so the walk always moves forward, and a word inside a run never starts
    // another run.
    i = j;
  }

  const IndexPositions index(texte);
  Moisson moisson;
  // std::map orders keys by byte, which for UTF-8 is code-point order; both lists come out sorted.
  for (const auto& [surface, d] : recolte.decomptes()) {
    SurfaceCandidate candidate{.surface = surface,
                               .occurrences = d.occurrences,
                               .tete_de_phrase_douteuse = d.occurrences > 0 && d.via_tete == d.occurrences};
    for (std::size_t k = 0; k < d.positions_gardees; ++k) {
      candidate.extraits.push_back(extrait_de(index, d.positions[k].first, d.positions[k].second));
    }
    // Example: «Pourtant» seen only at sentence openings while «pourtant» appears elsewhere is set
    // aside. One capitalised occurrence mid-sentence keeps it.
    const bool ecartee = d.mots == 1 && d.hors_tete == 0 && minuscules.contains(en_minuscules(surface));
    (ecartee ? moisson.ecartees : moisson.retenues).push_back(std::move(candidate));
  }
  return moisson;
}

}  // namespace pseudonymisation::inventaire
