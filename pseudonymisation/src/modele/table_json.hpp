// The JSON form of the correspondence table: the only form in which a table
// is stored or fingerprinted. Compact, keys in declaration order, empty
// optional members left out. The validation fingerprint is taken of it, and
// forgetting a validation clears the two members it leaves out.
#pragma once

#include <string>
#include <string_view>

#include "erreur/erreur.hpp"
#include "json/json.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// Writes through the EnregistrementJson descriptions below. empreinte_de_validation hashes this
// very text, so any change to a field's name, order or write rule changes every table's
// fingerprint.
std::string table_en_json(const TableCorrespondance& table);
// A text the JSON reader refuses is a DonneeInvalide carrying the reader's message.
Resultat<TableCorrespondance> table_depuis_json(std::string_view texte);

// Clears validee_le and validee_empreinte. The fingerprint is taken of a copy in this state, so a
// table that already holds its fingerprint hashes the same as it did before validation.
void oublier_validation(TableCorrespondance& table);

// SHA-256 of the compact JSON of the table without its two validation members.
std::string empreinte_de_validation(const TableCorrespondance& table);

// The JSON text holds these strings, not the enum values. Renaming a string therefore changes the
// stored text and every fingerprint taken of it.
template <>
struct EnumerationJson<ModeTable> {
  static constexpr std::string_view nom = "ModeTable";
  static constexpr std::array valeurs = {std::pair{ModeTable::Realistes, std::string_view("realistes")},
                                         std::pair{ModeTable::Codes, std::string_view("codes")}};
};

template <>
struct EnumerationJson<Categorie> {
  static constexpr std::string_view nom = "Categorie";
  static constexpr std::array valeurs = {
      std::pair{Categorie::Personne, std::string_view("personne")},
      std::pair{Categorie::Organisation, std::string_view("organisation")}};
};

// Three genres, Inconnu included, so a person whose gender is not known still has a value to
// write.
template <>
struct EnumerationJson<Genre> {
  static constexpr std::string_view nom = "Genre";
  static constexpr std::array valeurs = {std::pair{Genre::Feminin, std::string_view("feminin")},
                                         std::pair{Genre::Masculin, std::string_view("masculin")},
                                         std::pair{Genre::Inconnu, std::string_view("inconnu")}};
};

template <>
struct EnregistrementJson<PseudoPersonne> {
  static constexpr std::string_view nom = "Personne";
  static constexpr auto champs =
      std::tuple{requis("prenom", &PseudoPersonne::prenom), requis("nom", &PseudoPersonne::nom)};
};

template <>
struct EnregistrementJson<PseudoOrganisation> {
  static constexpr std::string_view nom = "Organisation";
  static constexpr auto champs = std::tuple{requis("racine", &PseudoOrganisation::racine),
                                            requis("suffixe", &PseudoOrganisation::suffixe)};
};

template <>
struct EnregistrementJson<PseudoJeton> {
  static constexpr std::string_view nom = "Jeton";
  static constexpr auto champs = std::tuple{requis("etiquette", &PseudoJeton::etiquette)};
};

// The three names match, in the same order, the nom of the PseudoPersonne, PseudoOrganisation and
// PseudoJeton descriptions above.
template <>
struct VariantesJson<Pseudonyme> {
  static constexpr std::string_view nom = "Pseudonyme";
  static constexpr std::array<std::string_view, 3> noms = {"Personne", "Organisation", "Jeton"};
};

template <>
struct EnregistrementJson<FormeContestee> {
  static constexpr std::string_view nom = "FormeContestee";
  static constexpr auto champs =
      std::tuple{requis("forme", &FormeContestee::forme), requis("codes", &FormeContestee::codes)};
};

template <>
struct EnregistrementJson<DerogationSegment> {
  static constexpr std::string_view nom = "DerogationSegment";
  static constexpr auto champs = std::tuple{requis("segment_id", &DerogationSegment::segment_id),
                                            requis("motif", &DerogationSegment::motif)};
};

template <>
struct EnregistrementJson<EntreeCorrespondance> {
  using E = EntreeCorrespondance;
  static constexpr std::string_view nom = "EntreeCorrespondance";
  // Only code, categorie and formes_reelles are declared with requis; the others use defaut.
  // formes_douteuses alone carries Ecriture::SaufVide, so an entry with none writes no key for it.
  static constexpr auto champs = std::tuple{
      requis("code", &E::code),
      requis("categorie", &E::categorie),
      defaut("genre", &E::genre),
      defaut("secteur", &E::secteur),
      requis("formes_reelles", &E::formes_reelles),
      defaut("formes_douteuses", &E::formes_douteuses, Ecriture::SaufVide),
      defaut("pseudonyme", &E::pseudonyme),
      defaut("alias_de", &E::alias_de),
      defaut("tirages", &E::tirages),
  };
};

template <>
struct EnregistrementJson<TableCorrespondance> {
  using T = TableCorrespondance;
  static constexpr std::string_view nom = "TableCorrespondance";
  // The last two members are the ones oublier_validation clears before fingerprinting. The three
  // lists marked SaufVide are written only when non-empty, so a table with no contested forms,
  // derogations or entered substitutes gains no keys for them.
  static constexpr auto champs = std::tuple{
      requis("version", &T::version),
      requis("dossier", &T::dossier),
      requis("graine", &T::graine),
      requis("mode", &T::mode),
      requis("decalage_dates_jours", &T::decalage_dates_jours),
      requis("entrees", &T::entrees),
      defaut("formes_contestees", &T::formes_contestees, Ecriture::SaufVide),
      defaut("derogations", &T::derogations, Ecriture::SaufVide),
      defaut("substituts_saisis", &T::substituts_saisis, Ecriture::SaufVide),
      defaut("validee_le", &T::validee_le),
      defaut("validee_empreinte", &T::validee_empreinte),
  };
};

}  // namespace pseudonymisation
