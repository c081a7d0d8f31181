// Arbitrary text through the output writers. The input is cut at its first
// NUL byte: what stands before is the text, what follows the substitutes, one
// per line. Checked: the XML escaping leaves nothing XML 1.0 forbids and no
// bare markup sign; marking adds markers and nothing else; the PDF lines keep
// to their width and the file to ASCII; the Word package is written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "enveloppe/paquets_office.hpp"
#include "enveloppe/rendu_document.hpp"
#include "enveloppe/rendu_pdf.hpp"
#include "unicode/utf8.hpp"

namespace {

using namespace pseudonymisation;

void exiger(bool condition) {
  if (!condition) std::abort();
}

bool interdit_en_xml(char32_t c) {
  return (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || c == 0x7F || c == 0xFFFE || c == 0xFFFF;
}

void verifier_xml(std::string_view texte) {
  const std::string echappe = echapper_xml(texte);
  exiger(est_utf8_valide(echappe));
  exiger(echappe.find('<') == std::string::npos && echappe.find('>') == std::string::npos &&
         echappe.find('"') == std::string::npos);
  pour_chaque_caractere(echappe, [](char32_t c, std::size_t, std::size_t) { exiger(!interdit_en_xml(c)); });
  for (std::size_t a = echappe.find('&'); a != std::string::npos; a = echappe.find('&', a + 1)) {
    const std::string_view reste = std::string_view(echappe).substr(a);
    exiger(reste.starts_with("&amp;") || reste.starts_with("&lt;") || reste.starts_with("&gt;") ||
           reste.starts_with("&quot;"));
  }
}

void verifier_marquage(const std::string& texte, const std::vector<std::string>& substituts) {
  const std::string marque = marquer_substituts(texte, substituts);
  std::string sans;
  for (std::size_t i = 0; i < marque.size();) {
    const std::string_view reste = std::string_view(marque).substr(i);
    if (reste.starts_with(marqueur_ouvrant_utf8) || reste.starts_with(marqueur_fermant_utf8)) {
      i += marqueur_ouvrant_utf8.size();
    } else {
      sans += marque[i++];
    }
  }
  exiger(sans == texte);
}

void verifier_pdf(const std::string& texte) {
  for (const std::string& ligne : lignes_pdf(texte)) {
    exiger(nombre_de_caracteres(ligne) <= largeur_ligne_pdf || ligne.find(' ') == std::string::npos);
    for (const char c : echapper_pdf(ligne)) exiger(static_cast<unsigned char>(c) >= 0x20 && c < 0x7F);
  }
  const std::string pdf = rendre_pdf(texte);
  for (std::size_t i = 15; i < pdf.size(); ++i) exiger(static_cast<unsigned char>(pdf[i]) < 0x80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view entree(reinterpret_cast<const char*>(donnees), taille);
  const std::size_t nul = entree.find('\0');
  // Engine texts are valid UTF-8: stray bytes become U+FFFD, as where text enters.
  const std::string texte = en_utf8(en_points(entree.substr(0, nul)));
  std::vector<std::string> substituts;
  if (nul != std::string_view::npos) {
    std::string_view reste = entree.substr(nul + 1);
    while (!reste.empty()) {
      const std::size_t lf = reste.find('\n');
      substituts.push_back(en_utf8(en_points(reste.substr(0, lf))));
      reste = lf == std::string_view::npos ? std::string_view() : reste.substr(lf + 1);
    }
  }

  verifier_xml(entree);
  if (texte.find(marqueur_ouvrant_utf8) == std::string::npos &&
      texte.find(marqueur_fermant_utf8) == std::string::npos)
    verifier_marquage(texte, substituts);
  verifier_pdf(texte);
  exiger(rendre_document(texte, FormatSource::Docx, substituts).has_value());
  return 0;
}
