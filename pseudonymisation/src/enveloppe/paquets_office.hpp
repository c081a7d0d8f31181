// The Word, spreadsheet and presentation renderings of an output document:
// minimal Office Open XML packages built in memory from fixed parts and the
// lines of the text, written by one ZIP routine. Only the Word package carries
// colour: the spans between highlight markers become red runs. Every writer is
// a pure function of the text, so equal texts give identical packages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "ingestion/archive_zip.hpp"

namespace pseudonymisation {

// Opens and closes a highlighted span in a text given to rendre_docx; neither
// is ever written into a document.
inline constexpr char32_t marqueur_ouvrant = U'\uE000';
inline constexpr char32_t marqueur_fermant = U'\uE001';
inline constexpr std::string_view marqueur_ouvrant_utf8 = "\xEE\x80\x80";
inline constexpr std::string_view marqueur_fermant_utf8 = "\xEE\x80\x81";

// Text made safe for XML character data and for HTML: the three markup signs
// and the double quotation mark as entities; TAB, LF and CR kept; the other
// control characters, U+007F, U+FFFE and U+FFFF dropped (XML 1.0 forbids them,
// and one of them would make the part unreadable); a byte that is not UTF-8
// becomes U+FFFD. Everything else, the apostrophe included, is copied.
std::string echapper_xml(std::string_view texte);

// Failures of the ZIP writer: LectureSource "archive livrable : {}".
Resultat<std::string> archive_livrable(const std::vector<MembreArchive>& membres);

// One paragraph per line; the spans between U+E000 and the next U+E001 are red runs.
Resultat<std::string> rendre_docx(std::string_view texte);
// One row per line in column A of a single sheet, under the header "texte".
Resultat<std::string> rendre_xlsx(std::string_view texte);
// Twenty lines per slide, each slide one text box.
Resultat<std::string> rendre_pptx(std::string_view texte);

}  // namespace pseudonymisation
