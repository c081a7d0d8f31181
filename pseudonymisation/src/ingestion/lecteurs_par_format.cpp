/*
 * Maps each source format to a reader that turns its bytes into a TexteOuTables. Plain readers
 * wrap one format function through en_lecture, which forwards the error or converts the value.
 * decoder_puis serves the formats read from decoded text: it decodes the bytes first, then passes
 * the text to its reader, which may return a plain string or a result that can fail.
 * lecteur_du_format searches the constant table for the entry of the requested format.
 */
#include "ingestion/lecteurs_par_format.hpp"

#include <type_traits>

#include "ingestion/decodage.hpp"
#include "ingestion/tables_csv.hpp"
#include "ingestion/tables_xlsx.hpp"
#include "ingestion/texte_html.hpp"
#include "ingestion/texte_markdown.hpp"
#include "ingestion/texte_pdf.hpp"
#include "ingestion/texte_rtf.hpp"
#include "ingestion/texte_xml.hpp"
#include "ingestion/textes_office.hpp"

namespace pseudonymisation {

namespace {

// Works for any T from which TexteOuTables can be built: a decoded text, a text read from a
// document or a list of tables.
template <class T>
Resultat<TexteOuTables> en_lecture(Resultat<T> lu) {
  if (!lu) return tl::unexpected(std::move(lu.error()));
  return TexteOuTables(std::move(*lu));
}

// A text source decoded first, then read by `lire`.
template <auto lire>
Resultat<TexteOuTables> decoder_puis(std::string_view octets) {
  auto texte = decoder_texte(octets);
  if (!texte) return tl::unexpected(std::move(texte.error()));
  // A reader returning a plain string cannot fail, so its text is wrapped directly; any other
  // return type goes through en_lecture.
  if constexpr (std::is_same_v<decltype(lire(*texte)), std::string>) {
    return TexteOuTables(lire(*texte));
  } else {
    return en_lecture(lire(*texte));
  }
}

Resultat<TexteOuTables> lire_txt(std::string_view octets) { return en_lecture(decoder_texte(octets)); }
Resultat<TexteOuTables> lire_docx(std::string_view octets) { return en_lecture(texte_docx(octets)); }
Resultat<TexteOuTables> lire_pptx(std::string_view octets) { return en_lecture(texte_pptx(octets)); }
Resultat<TexteOuTables> lire_pdf(std::string_view octets) { return en_lecture(texte_pdf(octets)); }
Resultat<TexteOuTables> lire_rtf(std::string_view octets) { return en_lecture(texte_rtf(octets)); }
Resultat<TexteOuTables> lire_xlsx(std::string_view octets) { return en_lecture(tables_xlsx(octets)); }

// The CSV reader gives one table, carried as a vector of one element.
Resultat<TexteOuTables> lire_csv(std::string_view octets) {
  auto table = tables_csv(octets);
  if (!table) return tl::unexpected(std::move(table.error()));
  return TexteOuTables(std::vector<TableSource>{std::move(*table)});
}

// Each format has at most one entry; lookups return the first match, so order only matters for
// duplicates.
constexpr LecteurDeFormat lecteurs[] = {
    {FormatSource::Txt, lire_txt, false},
    {FormatSource::Docx, lire_docx, true},
    {FormatSource::Csv, lire_csv, false},
    {FormatSource::Xlsx, lire_xlsx, false},
    {FormatSource::Pptx, lire_pptx, true},
    {FormatSource::Pdf, lire_pdf, true},
    {FormatSource::Xml, decoder_puis<texte_xml>, true},
    {FormatSource::Rtf, lire_rtf, true},
    {FormatSource::Html, decoder_puis<texte_html>, true},
    {FormatSource::Md, decoder_puis<texte_markdown>, true},
};

}  // namespace

// A linear search over the table; a format without an entry gives nullptr, which callers must
// check.
const LecteurDeFormat* lecteur_du_format(FormatSource format) {
  for (const LecteurDeFormat& lecteur : lecteurs) {
    if (lecteur.format == format) return &lecteur;
  }
  return nullptr;
}

}  // namespace pseudonymisation
