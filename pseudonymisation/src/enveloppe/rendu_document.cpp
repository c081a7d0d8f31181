#include "enveloppe/rendu_document.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "enveloppe/paquets_office.hpp"
#include "enveloppe/rendu_pdf.hpp"
#include "ingestion/lecture_source.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

std::string dans_un_cadre(std::string_view avant, std::string_view texte, std::string_view apres) {
  std::string sortie(avant);
  sortie += echapper_xml(texte);
  sortie += apres;
  return sortie;
}

void unite_rtf(std::string& rtf, char16_t unite) {
  // RTF reads the number as a signed 16-bit value.
  fmt::format_to(std::back_inserter(rtf), "\\u{}?", static_cast<int>(static_cast<std::int16_t>(unite)));
}

std::string rendre_rtf(std::string_view texte) {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg65001\\deff0\\nouicompat\n"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}}\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs24\\lang1036\n";
  rtf.reserve(rtf.size() + texte.size() + texte.size() / 4 + 1);
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    switch (c) {
      case U'\\': rtf += "\\\\"; break;
      case U'{': rtf += "\\{"; break;
      case U'}': rtf += "\\}"; break;
      case U'\t': rtf += "\\tab "; break;
      case U'\n': rtf += "\\par\n"; break;
      case U'\r': break;
      default:
        if (c < 0x80) {
          rtf += static_cast<char>(c);
        } else if (c < 0x10000) {
          unite_rtf(rtf, static_cast<char16_t>(c));
        } else {
          const char32_t v = c - 0x10000;
          unite_rtf(rtf, static_cast<char16_t>(0xD800 + (v >> 10)));
          unite_rtf(rtf, static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        }
    }
  });
  rtf += '}';
  return rtf;
}

// Markers left by a highlighting, whoever wrote them.
void retirer_marqueurs(std::string& texte) {
  std::size_t ecrit = 0;
  std::size_t lu = 0;
  while (lu < texte.size()) {
    if (texte.compare(lu, marqueur_ouvrant_utf8.size(), marqueur_ouvrant_utf8) == 0 ||
        texte.compare(lu, marqueur_fermant_utf8.size(), marqueur_fermant_utf8) == 0) {
      lu += marqueur_ouvrant_utf8.size();
    } else {
      texte[ecrit++] = texte[lu++];
    }
  }
  texte.resize(ecrit);
}

// One opening tag at a time, from the start: nested spans leave their inner
// text; an opening tag never closed ends the pass and stays.
void defaire_spans_rouges(std::string& texte) {
  constexpr std::string_view ouvrant = "<span style=\"color:#b91c1c\">";
  constexpr std::string_view fermant = "</span>";
  std::size_t depuis = 0;
  while (true) {
    const std::size_t debut = texte.find(ouvrant, depuis);
    if (debut == std::string::npos) return;
    const std::size_t fin = texte.find(fermant, debut + ouvrant.size());
    if (fin == std::string::npos) return;
    texte.erase(fin, fermant.size());
    texte.erase(debut, ouvrant.size());
    // Before `debut` there was no opening tag; the joined text may form one
    // that starts at most one tag's length earlier.
    depuis = debut >= ouvrant.size() ? debut - (ouvrant.size() - 1) : 0;
  }
}

}  // namespace

Resultat<std::string> rendre_document(std::string_view texte, FormatSource format,
                                      const std::vector<std::string>& substituts) {
  switch (format) {
    case FormatSource::Docx:
      return substituts.empty() ? rendre_docx(texte) : rendre_docx(marquer_substituts(texte, substituts));
    case FormatSource::Xlsx: return rendre_xlsx(texte);
    case FormatSource::Pptx: return rendre_pptx(texte);
    case FormatSource::Pdf: return rendre_pdf(texte);
    case FormatSource::Xml:
      return dans_un_cadre(R"(<?xml version="1.0" encoding="UTF-8"?><document>)", texte, "</document>\n");
    case FormatSource::Html:
      return dans_un_cadre(R"(<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"></head><body><pre>)",
                           texte, "</pre></body></html>\n");
    case FormatSource::Rtf: return rendre_rtf(texte);
    case FormatSource::Txt:
    case FormatSource::Csv:
    case FormatSource::Md:
    case FormatSource::Aucun: break;
  }
  return std::string(texte);
}

std::string marquer_substituts(std::string_view texte, const std::vector<std::string>& substituts) {
  std::vector<const std::string*> ordre;
  for (const std::string& s : substituts) {
    if (nombre_de_caracteres(s) >= 2) ordre.push_back(&s);
  }
  if (ordre.empty()) return std::string(texte);
  std::stable_sort(ordre.begin(), ordre.end(), [](const std::string* a, const std::string* b) {
    return nombre_de_caracteres(*a) > nombre_de_caracteres(*b);
  });
  ordre.erase(std::unique(ordre.begin(), ordre.end(),
                          [](const std::string* a, const std::string* b) { return *a == *b; }),
              ordre.end());

  // Only the substitutes that start with the byte at hand are compared, in
  // the same order, so the first match is the one the full walk would find.
  std::array<std::vector<const std::string*>, 256> par_premier_octet;
  for (const std::string* s : ordre) par_premier_octet[static_cast<unsigned char>((*s)[0])].push_back(s);

  std::string marque;
  marque.reserve(texte.size() + texte.size() / 8);
  std::size_t copie = 0;  // start of the bytes not yet copied
  std::size_t octet = 0;
  while (octet < texte.size()) {
    const std::string* trouve = nullptr;
    for (const std::string* s : par_premier_octet[static_cast<unsigned char>(texte[octet])]) {
      if (texte.compare(octet, s->size(), *s) == 0) {
        trouve = s;
        break;
      }
    }
    if (trouve == nullptr) {
      if (static_cast<unsigned char>(texte[octet]) < 0x80) {
        ++octet;
      } else {
        lire_caractere(texte, octet);
      }
      continue;
    }
    marque.append(texte.substr(copie, octet - copie));
    marque += marqueur_ouvrant_utf8;
    marque += *trouve;
    marque += marqueur_fermant_utf8;
    octet += trouve->size();
    copie = octet;
  }
  marque.append(texte.substr(copie));
  return marque;
}

Resultat<std::string> texte_de_sortie(std::string_view octets, FormatSource format) {
  std::string texte;
  auto extrait = extraire_texte(octets, format);
  if (extrait) {
    texte = std::move(extrait->texte);
  } else {
    // A package or a PDF that does not read is broken, not text.
    const bool binaire =
        octets.starts_with("%PDF") || octets.starts_with("PK") || octets.starts_with("{\\rtf");
    if (binaire || !est_utf8_valide(octets)) return tl::unexpected(std::move(extrait.error()));
    texte.assign(octets);
  }
  retirer_marqueurs(texte);
  defaire_spans_rouges(texte);
  return texte;
}

}  // namespace pseudonymisation
