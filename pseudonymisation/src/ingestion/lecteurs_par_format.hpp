// Which reader turns the bytes of each format into running text or tables.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "erreur/erreur.hpp"
#include "ingestion/table_source.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

// Running text (not yet normalised), or the tables of a csv or xlsx source.
using TexteOuTables = std::variant<std::string, std::vector<TableSource>>;

struct LecteurDeFormat {
  FormatSource format;
  Resultat<TexteOuTables> (*lire)(std::string_view octets);
  // The running text must hold a letter or a digit (every text format but txt).
  bool exige_du_texte;
};

// Nothing for FormatSource::Aucun.
const LecteurDeFormat* lecteur_du_format(FormatSource format);

}  // namespace pseudonymisation
