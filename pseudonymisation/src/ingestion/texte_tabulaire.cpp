/*
 * Turns rows of cells into the document's text and its segment list. entete_tableau takes the
 * first row as column names only when est_ligne_d_entete finds no blank or numeric cell in it.
 * texte_tabulaire then walks each TableSource, names every column from its header or as colonne_N,
 * and records each column in colonnes. It then writes one "name : value" line per non-empty
 * normalised cell, with a segment for each. Segment offsets count characters, not bytes, so a
 * running character total is kept beside the byte string.
 */
#include "ingestion/texte_tabulaire.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ingestion/colonne_identite.hpp"
#include "ingestion/normalisation_texte.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// The lengths must match too, so "infinity" does not equal "inf"; only `a` is lowered, so the
// second argument must already be lowercase ASCII.
bool egal_sans_casse(std::string_view a, std::string_view ascii_minuscule) {
  return std::equal(a.begin(), a.end(), ascii_minuscule.begin(), ascii_minuscule.end(),
                    [](char x, char y) { return minuscule_ascii(x) == y; });
}

// The usual decimal floating-point grammar, a comma counting as the decimal point:
// sign, digits with an optional point (at least one digit), optional exponent;
// or inf, infinity, nan in any case.
bool est_nombre(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::string_view reste = s.substr(i);
  // The words are tested on what follows an optional sign, so "-Inf" and "+NaN" count as numbers.
  if (egal_sans_casse(reste, "inf") || egal_sans_casse(reste, "infinity") || egal_sans_casse(reste, "nan")) {
    return true;
  }
  std::size_t chiffres = 0;
  while (i < s.size() && est_chiffre(s[i])) ++i, ++chiffres;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    while (i < s.size() && est_chiffre(s[i])) ++i, ++chiffres;
  }
  // A lone point, comma or sign has no digit, so "." and "-," are refused while "5." and ",5"
  // pass.
  if (chiffres == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exposant = 0;
    while (i < s.size() && est_chiffre(s[i])) ++i, ++exposant;
    // An exponent marker needs at least one digit: "1e" and "1e+" are not numbers.
    if (exposant == 0) return false;
  }
  return i == s.size();
}

bool est_ligne_d_entete(const std::vector<std::string>& ligne) {
  if (ligne.empty()) return false;
  return std::all_of(ligne.begin(), ligne.end(), [](const std::string& cellule) {
    const std::string_view rognee = rogner(cellule);
    // A single blank or numeric cell keeps the whole row as data: ("Nom", "Âge") is a header,
    // ("Nom", "42") is not.
    return !rognee.empty() && !est_nombre(rognee);
  });
}

}  // namespace

TableSource entete_tableau(std::vector<std::vector<std::string>> lignes) {
  TableSource table;
  if (!lignes.empty() && est_ligne_d_entete(lignes.front())) {
    for (const std::string& cellule : lignes.front()) {
      std::string nom = normaliser_texte(cellule);
      // Names become one-line labels, so line breaks kept by normalisation turn into spaces.
      std::replace(nom.begin(), nom.end(), '\n', ' ');
      table.entetes.push_back(std::move(nom));
    }
    lignes.erase(lignes.begin());
  }
  table.lignes = std::move(lignes);
  return table;
}

TexteTabulaire texte_tabulaire(const std::vector<TableSource>& tables) {
  TexteTabulaire resultat;
  std::uint64_t ordre = 0;
  std::uint64_t caracteres = 0;  // length of resultat.texte in characters
  bool ligne_ecrite = false;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const TableSource& table = tables[t];
    // A table is sparse when positions is non-empty: positions[r][k] is the column of cell k of
    // row r, and its last entry is taken as the row's widest column.
    const bool eparse = !table.positions.empty();
    // The column count is the largest of the header count, largeur and the widest row; e.g. 2
    // headers, largeur 0 and a sparse row ending at position 4 give 5 columns.
    std::size_t nombre_colonnes = std::max<std::size_t>(table.entetes.size(), table.largeur);
    for (std::size_t r = 0; r < table.lignes.size(); ++r) {
      const std::size_t fin = !eparse                      ? table.lignes[r].size()
                              : table.positions[r].empty() ? 0
                                                           : std::size_t{table.positions[r].back()} + 1;
      nombre_colonnes = std::max(nombre_colonnes, fin);
    }
    std::vector<std::string> noms;
    noms.reserve(nombre_colonnes);
    for (std::size_t c = 0; c < nombre_colonnes; ++c) {
      const bool nomme = c < table.entetes.size() && !table.entetes[c].empty();
      // Missing or empty headers get 1-based names: an unnamed third column is "colonne_3".
      noms.push_back(nomme ? table.entetes[c] : fmt::format("colonne_{}", c + 1));
      // Every column is listed, even one that never receives a non-empty cell.
      resultat.colonnes.push_back({noms.back(), t, c, est_colonne_identite(noms.back())});
    }
    for (std::size_t r = 0; r < table.lignes.size(); ++r) {
      const auto& ligne = table.lignes[r];
      bool cellule_ecrite = false;
      for (std::size_t k = 0; k < ligne.size(); ++k) {
        const std::size_t c = eparse ? table.positions[r][k] : k;
        const std::string valeur = normaliser_texte(ligne[k]);
        if (valeur.empty()) continue;
        // The first written cell of a row follows earlier output with a blank line, later cells of
        // that row with one line break. A row whose cells all normalise to empty writes nothing
        // and leaves ligne_ecrite unchanged.
        const std::string_view separateur = cellule_ecrite ? "\n" : ligne_ecrite ? "\n\n" : "";
        resultat.texte += separateur;
        // The separators are ASCII, so their byte size is their character count.
        caracteres += separateur.size();
        const std::size_t debut_octet = resultat.texte.size();
        resultat.texte += noms[c];
        resultat.texte += " : ";
        resultat.texte += valeur;
        // Only the text just appended is counted, in characters; e.g. "nom : Zoé" is 9 characters
        // but 10 bytes, so debut and fin stay character offsets.
        const std::uint64_t longueur =
            nombre_de_caracteres_valides(std::string_view(resultat.texte).substr(debut_octet));
        DescripteurSegment segment;
        segment.libelle = noms[c];
        // ordre runs across all tables, not per table.
        segment.ordre = ordre++;
        segment.debut = caracteres;
        segment.fin = caracteres + longueur;
        segment.type_segment = TypeSegment::Champ;
        resultat.segments.push_back(std::move(segment));
        caracteres += longueur;
        cellule_ecrite = true;
      }
      ligne_ecrite = ligne_ecrite || cellule_ecrite;
    }
  }
  return resultat;
}

}  // namespace pseudonymisation
