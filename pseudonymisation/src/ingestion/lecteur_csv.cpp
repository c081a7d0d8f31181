/*
 * Reads CSV text byte by byte through a five-state machine. Bytes gather in `champ`, finished
 * fields in `courant`, finished records in `enregistrements`; finir_champ and finir_enregistrement
 * move each level up. A line counter follows every line end, inside quotes too, so that an
 * unclosed quote can be reported with its physical line. The state left at the end of the text
 * decides whether a last record without a line end is kept or the whole read fails.
 */
#include "ingestion/lecteur_csv.hpp"

#include <cstddef>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

// DebutEnregistrement: nothing read for this record yet; DebutChamp: right after a delimiter;
// DansChamp: inside an unquoted field; EntreGuillemets: inside quotes; GuillemetDansGuillemets: a
// quote seen inside quotes, which either doubles or closes.
enum class Etat { DebutEnregistrement, DebutChamp, DansChamp, EntreGuillemets, GuillemetDansGuillemets };

}  // namespace

tl::expected<std::vector<EnregistrementCsv>, std::string> lire_csv(std::string_view texte, char delimiteur) {
  std::vector<EnregistrementCsv> enregistrements;
  EnregistrementCsv courant;
  std::string champ;
  Etat etat = Etat::DebutEnregistrement;
  // Counted before the switch, so a quote opened right after a line end is placed on the new line.
  std::size_t ligne = 1;
  std::size_t ligne_du_guillemet = 1;

  const auto finir_champ = [&] {
    // A moved-from string is only valid, not known to be empty, hence the clear().
    courant.push_back(std::move(champ));
    champ.clear();
  };
  const auto finir_enregistrement = [&] {
    finir_champ();
    enregistrements.push_back(std::move(courant));
    courant.clear();
  };

  for (std::size_t i = 0; i < texte.size(); ++i) {
    const char c = texte[i];
    const bool fin_de_ligne = c == '\n' || c == '\r';
    // CRLF is one line end: the LF after a CR neither counts nor ends anything.
    const bool lf_apres_cr = c == '\n' && i > 0 && texte[i - 1] == '\r';
    if (fin_de_ligne && !lf_apres_cr) ++ligne;
    switch (etat) {
      case Etat::DebutEnregistrement:
        // An empty line, or the LF of a CRLF, opens no record.
        if (fin_de_ligne) break;  // empty line
        [[fallthrough]];
      case Etat::DebutChamp:
        if (c == '"') {
          etat = Etat::EntreGuillemets;
          ligne_du_guillemet = ligne;
        } else if (c == delimiteur) {
          finir_champ();
          etat = Etat::DebutChamp;
        } else if (fin_de_ligne) {
          // A line end right after a delimiter ends the record with an empty last field: "a,\n"
          // gives ["a", ""].
          if (!lf_apres_cr) finir_enregistrement();
          etat = Etat::DebutEnregistrement;
        } else {
          champ += c;
          etat = Etat::DansChamp;
        }
        break;
      case Etat::DansChamp:
        if (c == delimiteur) {
          finir_champ();
          etat = Etat::DebutChamp;
        } else if (fin_de_ligne) {
          finir_enregistrement();
          etat = Etat::DebutEnregistrement;
        } else {
          champ += c;  // a quote inside an unquoted field is an ordinary character
        }
        break;
      case Etat::EntreGuillemets:
        if (c == '"') {
          etat = Etat::GuillemetDansGuillemets;
        } else {
          // Delimiters and line ends inside quotes stay in the field.
          champ += c;
        }
        break;
      case Etat::GuillemetDansGuillemets:
        if (c == '"') {
          // A doubled quote gives one quote and stays inside the quoted field.
          champ += '"';
          etat = Etat::EntreGuillemets;
        } else if (c == delimiteur) {
          finir_champ();
          etat = Etat::DebutChamp;
        } else if (fin_de_ligne) {
          finir_enregistrement();
          etat = Etat::DebutEnregistrement;
        } else {
          champ += c;  // text after the closing quote joins the field, as written
          etat = Etat::DansChamp;
        }
        break;
    }
  }

  switch (etat) {
    case Etat::DebutEnregistrement: break;
    case Etat::EntreGuillemets:
      return tl::unexpected(
          fmt::format("champ entre guillemets jamais refermé (enregistrement {}, guillemet ouvert ligne {})",
                      enregistrements.size() + 1, ligne_du_guillemet));
    default: finir_enregistrement(); break;
  }
  return enregistrements;
}

}  // namespace pseudonymisation
