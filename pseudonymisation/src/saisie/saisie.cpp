/*
 * Parses a table of entities typed by a person. Each line gives a code, a category and forms
 * separated by '/', optionally followed by a gender and a sector. Cells are split on '|', ';' or
 * ','. Blank lines, '#' comments, a header whose first cell is "code", and Markdown rule lines are
 * skipped. A line with fewer than three cells or an empty code is counted and skipped, while a bad
 * category, form or gender stops parsing with a message naming the code. A table with no entry
 * read is itself an error.
 */
#include "saisie/saisie.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "unicode/ascii.hpp"
#include "unicode/citation.hpp"
#include "unicode/lignes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Strips every leading and trailing c, not just one: "**x**" gives "x".
std::string_view sans_bords(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a//b" gives "a", "", "b", and an
// empty string gives one empty piece.
std::vector<std::string_view> decouper(std::string_view s, char separateur) {
  std::vector<std::string_view> morceaux;
  std::size_t debut = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separateur) {
      morceaux.push_back(s.substr(debut, i - debut));
      debut = i + 1;
    }
  }
  return morceaux;
}

bool est_egal_sans_casse_ascii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return minuscule_ascii(x) == minuscule_ascii(y);
         });
}

// Matches a line made only of spaces, dashes, colons and bars, such as a Markdown table's
// "---|:--:" separator row.
bool est_ligne_de_regle(std::string_view s) {
  return !s.empty() && s.find_first_not_of(" -:|") == std::string_view::npos;
}

// Trims, removes the bold asterisks, then trims again, so " **Jean** " yields "Jean".
std::string_view cellule(std::string_view brute) { return rogner(sans_bords(rogner(brute), '*')); }

// Expects lower-case text; the caller folds the cell before calling.
std::optional<Categorie> categorie_de(const std::string& texte) {
  if (texte == "p" || texte == "personne") return Categorie::Personne;
  if (texte == "o" || texte == "org" || texte == "organisation") return Categorie::Organisation;
  return std::nullopt;
}

std::optional<Genre> genre_de(std::string_view texte) {
  // An empty cell, "?" or "inconnu" means the gender is unknown, not an error.
  if (texte.empty() || texte == "?" || texte == "inconnu") return Genre::Inconnu;
  if (texte == "f" || texte == "femme" || texte == "feminin" || texte == "féminin") return Genre::Feminin;
  if (texte == "m" || texte == "homme" || texte == "masculin") return Genre::Masculin;
  return std::nullopt;
}

// Reads the forms cell into `ligne`; answers the sentence of the first fault.
std::optional<std::string> lire_formes(std::string_view cellule_formes, LigneSaisie& ligne) {
  // `vues` catches a spelling repeated with a "?" mark. A repeated certain spelling is accepted
  // and stored twice.
  const std::string code = citer(ligne.code);
  std::vector<std::string> vues;  // every spelling taken so far, certain or doubtful
  for (std::string_view morceau : decouper(cellule_formes, '/')) {
    morceau = rogner(morceau);
    if (morceau.empty()) continue;
    // A trailing "?" marks a doubtful spelling. It is stored in both lists, so every doubtful form
    // is also a real form.
    if (morceau.back() == '?') {
      const std::string graphie(rogner(morceau.substr(0, morceau.size() - 1)));
      if (graphie.empty()) {
        return fmt::format(
            "forme vide (« ? » sans graphie) pour le code {} — retirer la part ou écrire la graphie devant "
            "la marque",
            code);
      }
      // This refuses a doubtful spelling seen earlier in any form, a repeated doubtful spelling
      // included. The certain branch catches the reverse order through `formes_douteuses`.
      if (std::find(vues.begin(), vues.end(), graphie) != vues.end()) {
        return fmt::format(
            "la graphie {} du code {} est déclarée à la fois certaine et douteuse (« ? ») — choisir l'un des "
            "deux",
            citer(graphie), code);
      }
      ligne.formes_douteuses.push_back(graphie);
      ligne.formes_reelles.push_back(graphie);
      vues.push_back(graphie);
    } else {
      const std::string graphie(morceau);
      if (std::find(ligne.formes_douteuses.begin(), ligne.formes_douteuses.end(), graphie) !=
          ligne.formes_douteuses.end()) {
        return fmt::format(
            "la graphie {} du code {} est déclarée à la fois certaine et douteuse (« ? ») — choisir l'un des "
            "deux",
            citer(graphie), code);
      }
      ligne.formes_reelles.push_back(graphie);
      vues.push_back(graphie);
    }
  }
  if (ligne.formes_reelles.empty()) return fmt::format("aucune forme pour le code {}", code);
  const std::set<std::string> distinctes(ligne.formes_reelles.begin(), ligne.formes_reelles.end());
  const std::set<std::string> douteuses(ligne.formes_douteuses.begin(), ligne.formes_douteuses.end());
  // Sets are compared so that repeats do not distort the counts. Because doubtful forms are also
  // in `formes_reelles`, equal sizes mean there is no certain form: "A? / B?" gives {A,B} twice
  // and is refused.
  if (distinctes.size() == douteuses.size()) {
    return fmt::format(
        "toutes les formes du code {} sont marquées douteuses (« ? ») — il en faut au moins une certaine",
        code);
  }
  for (const std::string& forme : ligne.formes_reelles) {
    // Length is counted in characters, not bytes, so a single accented letter is still too short.
    const std::size_t longueur = nombre_de_caracteres(forme);
    if (longueur < 2) {
      return fmt::format(
          "forme trop courte ({} caractère) pour le code {} — une forme d'un seul caractère ne peut pas être "
          "appariée sans bruit ; la retirer ou l'allonger",
          longueur, code);
    }
  }
  return std::nullopt;
}

}  // namespace

tl::expected<std::vector<LigneSaisie>, std::string> lire_saisie(std::string_view texte) {
  // Some editors open a saved list with a byte-order mark: left in, it would
  // stick to the first code.
  texte = sans_marque_d_ordre(texte);
  std::vector<LigneSaisie> lignes;
  std::size_t non_conformes = 0;

  for (std::string_view brute : lignes_du_texte(texte)) {
    const std::string_view rognee = rogner(brute);
    // A line whose first character after trimming is '#' is a comment.
    if (rognee.empty() || rognee.front() == '#') continue;
    const std::string_view interieur = sans_bords(rognee, '|');
    if (est_ligne_de_regle(interieur)) continue;

    // The separator is chosen per line, in order of precedence: a bar anywhere wins, then a
    // semicolon, else a comma. "| a, b | p | X |" therefore keeps "a, b" as one cell.
    const char separateur = rognee.find('|') != std::string_view::npos   ? '|'
                            : rognee.find(';') != std::string_view::npos ? ';'
                                                                         : ',';
    std::vector<std::string_view> cellules;
    for (std::string_view c : decouper(interieur, separateur)) cellules.push_back(cellule(c));

    // A line with fewer than the three needed cells (code, category, forms) is counted and
    // skipped, not fatal.
    if (cellules.size() < 3) {
      ++non_conformes;
      continue;
    }
    // A header row whose first cell reads "code" in any ASCII case is skipped.
    if (est_egal_sans_casse_ascii(cellules[0], "code")) continue;
    if (cellules[0].empty()) {
      ++non_conformes;
      continue;
    }

    LigneSaisie ligne;
    ligne.code = std::string(cellules[0]);
    // The category is folded to lower case, so "Personne" or "O" are accepted.
    const std::string categorie = en_minuscules(cellules[1]);
    const auto cat = categorie_de(categorie);
    if (!cat) {
      return tl::unexpected(
          fmt::format("catégorie inconnue {} pour le code {} — attendu « personne » ou « organisation »",
                      citer(categorie), citer(ligne.code)));
    }
    ligne.categorie = *cat;

    if (auto faute = lire_formes(cellules[2], ligne)) return tl::unexpected(std::move(*faute));

    // The gender cell is optional; without it the gender is left at its default.
    if (cellules.size() >= 4) {
      const std::string minuscule = en_minuscules(cellules[3]);
      const std::string_view genre = rogner(minuscule);
      const auto g = genre_de(genre);
      if (!g) {
        return tl::unexpected(fmt::format("genre inconnu {} pour le code {} — attendu « f », « m » ou vide",
                                          citer(genre), citer(ligne.code)));
      }
      ligne.genre = *g;
    }
    // An empty sector cell leaves the field unset.
    if (cellules.size() >= 5 && !cellules[4].empty()) ligne.secteur = std::string(cellules[4]);
    lignes.push_back(std::move(ligne));
  }

  // The error reports how many lines were skipped as non-conforming, to help locate a format
  // mismatch.
  if (lignes.empty()) {
    return tl::unexpected(
        fmt::format("aucune entrée reconnue dans la table ({} ligne(s) non conforme(s)) — format attendu : "
                    "code ; catégorie ; "
                    "formes séparées par /",
                    non_conformes));
  }
  return lignes;
}

}  // namespace pseudonymisation
