/*
 * Builds the Word copy. Each line of the text becomes one paragraph, and its runs alternate
 * between plain and red; the red runs are the spans framed by the highlight markers. rendre_docx
 * walks the lines, runs_docx_surlignes cuts each line at the markers, and run writes one escaped
 * run, stripping any stray marker left inside it. The finished body is packaged with its content
 * types and relations by archive_livrable, whose failure is the only error returned.
 */
#include <fmt/format.h>

#include "enveloppe/lignes.hpp"
#include "enveloppe/paquets_office.hpp"
#include "enveloppe/parties_ooxml.hpp"

namespace pseudonymisation {

namespace {

// Hex RGB value written into w:color for every substitute run.
constexpr std::string_view couleur_substitut = "B91C1C";

// A marker that the text itself held, unpaired, must not reach the document either.
std::string sans_marqueurs(std::string_view texte) {
  std::string propre;
  propre.reserve(texte.size());
  for (std::size_t i = 0; i < texte.size();) {
    const std::string_view reste = texte.substr(i);
    if (reste.starts_with(marqueur_ouvrant_utf8) || reste.starts_with(marqueur_fermant_utf8)) {
      // U+E000 and U+E001 both take three bytes in UTF-8, so the opener's size skips either
      // marker.
      i += marqueur_ouvrant_utf8.size();
    } else {
      propre += texte[i++];
    }
  }
  return propre;
}

void run(std::string& xml, std::string_view texte, bool rouge) {
  xml += "<w:r>";
  if (rouge) xml += fmt::format(R"(<w:rPr><w:color w:val="{}"/></w:rPr>)", couleur_substitut);
  xml += R"(<w:t xml:space="preserve">)";
  // The scan-and-copy pass is paid only when a marker is present; a run without markers is escaped
  // straight from the view.
  const bool marque = texte.find(marqueur_ouvrant_utf8) != std::string_view::npos ||
                      texte.find(marqueur_fermant_utf8) != std::string_view::npos;
  xml += echapper_xml(marque ? sans_marqueurs(texte) : std::string(texte));
  xml += "</w:t></w:r>";
}

// A marked span gives a red run even when empty; a line with no run at all
// gets one plain run with empty text.
void runs_docx_surlignes(std::string& xml, std::string_view ligne) {
  bool un_run = false;
  std::size_t curseur = 0;
  while (curseur < ligne.size()) {
    const std::size_t ouvrant = ligne.find(marqueur_ouvrant_utf8, curseur);
    if (ouvrant == std::string_view::npos) {
      run(xml, ligne.substr(curseur), false);
      un_run = true;
      break;
    }
    if (ouvrant > curseur) {
      run(xml, ligne.substr(curseur, ouvrant - curseur), false);
      un_run = true;
    }
    const std::size_t debut = ouvrant + marqueur_ouvrant_utf8.size();
    const std::size_t fermant = ligne.find(marqueur_fermant_utf8, debut);
    if (fermant == std::string_view::npos) {
      // A marker of the text itself, never closed: the rest of the line stays plain.
      if (debut < ligne.size()) {
        run(xml, ligne.substr(debut), false);
        un_run = true;
      }
      break;
    }
    run(xml, ligne.substr(debut, fermant - debut), true);
    un_run = true;
    curseur = fermant + marqueur_fermant_utf8.size();
  }
  if (!un_run) run(xml, {}, false);
}

}  // namespace

Resultat<std::string> rendre_docx(std::string_view texte) {
  std::string document =
      fmt::format("{}<w:document xmlns:w=\"{}\"><w:body>", ooxml::declaration, ooxml::ns_w);
  // Room for about twice the text, since escaping and run tags make it grow.
  document.reserve(texte.size() * 2 + 256);
  for (std::string_view ligne : lignes_du_document(texte)) {
    document += "<w:p>";
    runs_docx_surlignes(document, ligne);
    document += "</w:p>";
  }
  document += "<w:sectPr/></w:body></w:document>";

  return archive_livrable({
      {"[Content_Types].xml",
       ooxml::types_de_contenu(
           {{"/word/document.xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"}})},
      {"_rels/.rels", ooxml::relations({{"rId1", "officeDocument", "word/document.xml"}})},
      {"word/_rels/document.xml.rels", ooxml::relations({})},
      {"word/document.xml", std::move(document)},
  });
}

}  // namespace pseudonymisation
