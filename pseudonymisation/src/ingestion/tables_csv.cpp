/*
 * Reads CSV bytes as one table: the bytes are decoded to text, a delimiter is guessed from a
 * sample of the first non-blank lines, lire_csv splits the records with it and entete_tableau
 * decides on a header row. The guess scores each candidate with compter_champs over the sample and
 * keeps the one whose most common field count is shared by the most lines.
 */
#include "ingestion/tables_csv.hpp"

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ingestion/decodage.hpp"
#include "ingestion/lecteur_csv.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Stops at lignes_echantillon_csv kept lines; blank lines (after rogner) are skipped without
// counting, and a trailing CR is dropped so CRLF files count like LF ones.
std::vector<std::string_view> echantillon(std::string_view texte) {
  std::vector<std::string_view> lignes;
  while (!texte.empty() && lignes.size() < lignes_echantillon_csv) {
    const std::size_t fin = texte.find('\n');
    std::string_view ligne = texte.substr(0, fin);
    texte = fin == std::string_view::npos ? std::string_view{} : texte.substr(fin + 1);
    if (ligne.ends_with('\r')) ligne.remove_suffix(1);
    if (!rogner(ligne).empty()) lignes.push_back(ligne);
  }
  return lignes;
}

// (frequency, field count) of the most shared count of 2 or more; none when no
// line splits.
std::optional<std::pair<std::size_t, std::size_t>> score(const std::vector<std::string_view>& lignes,
                                                         char candidat) {
  std::map<std::size_t, std::size_t> frequences;
  for (const std::string_view ligne : lignes) {
    const std::size_t champs = compter_champs(ligne, static_cast<unsigned char>(candidat));
    // Lines of a single field are left out, so they cannot vote for this candidate.
    if (champs >= 2) ++frequences[champs];
  }
  std::optional<std::pair<std::size_t, std::size_t>> meilleur;
  for (const auto& [champs, frequence] : frequences) {
    // Frequency comes first in the pair, so pairs compare on it and then on the count: lines of 3,
    // 3 and 2 fields give {2:1, 3:2} and the pair (2, 3).
    const std::pair<std::size_t, std::size_t> s{frequence, champs};
    if (!meilleur || s > *meilleur) meilleur = s;
  }
  return meilleur;
}

}  // namespace

char deviner_delimiteur(std::string_view texte) {
  const std::vector<std::string_view> lignes = echantillon(texte);
  char choisi = ',';
  std::optional<std::pair<std::size_t, std::size_t>> meilleur;
  for (const char candidat : {';', '\t', ',', '|'}) {
    const auto s = score(lignes, candidat);
    if (s && (!meilleur || *s > *meilleur)) {  // strictly better: the earlier candidate keeps a tie
      meilleur = s;
      choisi = candidat;
    }
  }
  return choisi;
}

Resultat<TableSource> tables_csv(std::string_view octets) {
  auto texte = decoder_texte(octets);
  if (!texte) return tl::unexpected(std::move(texte.error()));
  auto enregistrements = lire_csv(*texte, deviner_delimiteur(*texte));
  if (!enregistrements) return echec(VarianteErreur::LectureSource, "ligne csv : " + enregistrements.error());
  return entete_tableau(std::move(*enregistrements));
}

// Works on decoded characters, so no byte inside a multibyte sequence is taken for the delimiter;
// with ';', the line a;"b;c";d gives 3.
std::size_t compter_champs(std::string_view ligne, char32_t delimiteur) {
  std::size_t champs = 1;
  bool entre_guillemets = false;
  pour_chaque_caractere(ligne, [&](char32_t c, std::size_t, std::size_t) {
    if (c == U'"') {
      entre_guillemets = !entre_guillemets;
    } else if (c == delimiteur && !entre_guillemets) {
      ++champs;
    }
  });
  return champs;
}

}  // namespace pseudonymisation
