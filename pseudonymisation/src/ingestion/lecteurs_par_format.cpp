#include "ingestion/lecteurs_par_format.hpp"

#include "ingestion/decodage.hpp"
#include "ingestion/tables_csv.hpp"
#include "ingestion/texte_pdf.hpp"

namespace pseudonymisation {

namespace {

template <class T>
Resultat<TexteOuTables> en_lecture(Resultat<T> lu) {
  if (!lu) return tl::unexpected(std::move(lu.error()));
  return TexteOuTables(std::move(*lu));
}

Resultat<TexteOuTables> lire_txt(std::string_view octets) { return en_lecture(decoder_texte(octets)); }

Resultat<TexteOuTables> lire_pdf(std::string_view octets) { return en_lecture(texte_pdf(octets)); }

Resultat<TexteOuTables> lire_csv(std::string_view octets) {
  auto table = tables_csv(octets);
  if (!table) return tl::unexpected(std::move(table.error()));
  return TexteOuTables(std::vector<TableSource>{std::move(*table)});
}

constexpr LecteurDeFormat lecteurs[] = {
    {FormatSource::Txt, lire_txt, false},
    {FormatSource::Csv, lire_csv, false},
    {FormatSource::Pdf, lire_pdf, true},
};

}  // namespace

const LecteurDeFormat* lecteur_du_format(FormatSource format) {
  for (const LecteurDeFormat& lecteur : lecteurs) {
    if (lecteur.format == format) return &lecteur;
  }
  return nullptr;
}

}  // namespace pseudonymisation
