#include "enveloppe/rendu_document.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "enveloppe/rendu_pdf.hpp"
#include "ingestion/normalisation_texte.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "ingestion/windows_1252.hpp"
#include "rendu_essai.hpp"
#include "unicode/lignes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

using essai::rendu;

const std::string O = "\xEE\x80\x80";
const std::string F = "\xEE\x80\x81";

const std::string entete_rtf =
    "{\\rtf1\\ansi\\ansicpg65001\\deff0\\nouicompat\n{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}}\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs24\\lang1036\n";
const std::string cadre_xml = R"(<?xml version="1.0" encoding="UTF-8"?><document>)";
const std::string cadre_html =
    R"(<!DOCTYPE html><html lang="fr"><head><meta charset="utf-8"></head><body><pre>)";

TEST(RendreDocument, FormatsTextuelsExacts) {
  struct Cas {
    FormatSource format;
    std::string texte;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {FormatSource::Txt, "", ""},
      {FormatSource::Csv, "", ""},
      {FormatSource::Md, "", ""},
      {FormatSource::Xml, "", cadre_xml + "</document>\n"},
      {FormatSource::Html, "", cadre_html + "</pre></body></html>\n"},
      {FormatSource::Rtf, "", entete_rtf + "}"},
      {FormatSource::Txt, "a;b,\"c\"\r\n", "a;b,\"c\"\r\n"},
      {FormatSource::Csv, "nom;ville\nA;B", "nom;ville\nA;B"},
      {FormatSource::Xml, std::string("a < b & c\f l'acte\0!", 19),
       cadre_xml + "a &lt; b &amp; c l'acte!</document>\n"},
      {FormatSource::Html, "<i>\"l'acte\"</i>\n",
       cadre_html + "&lt;i&gt;&quot;l'acte&quot;&lt;/i&gt;\n</pre></body></html>\n"},
      {FormatSource::Rtf, "C:\\dossier\\{a}\nfin", entete_rtf + "C:\\\\dossier\\\\\\{a\\}\\par\nfin}"},
      {FormatSource::Rtf, "\ta\r\n\x01", entete_rtf + "\\tab a\\par\n\x01}"},
      {FormatSource::Rtf, "é 10 € " + O + " 😀",
       entete_rtf + "\\u233? 10 \\u8364? \\u-8192? \\u-10179?\\u-8704?}"},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(rendu(c.texte, c.format), c.attendu) << nom_du_format(c.format) << " : " << c.texte;
  }
}

TEST(RendreDocument, SeulWordSurligneLesSubstituts) {
  const std::string texte = "Jean Dupont signe.";
  for (std::uint8_t code = 0; code <= 9; ++code) {
    const auto format = static_cast<FormatSource>(code);
    if (format == FormatSource::Docx) continue;
    EXPECT_EQ(rendu(texte, format, {"Jean Dupont"}), rendu(texte, format)) << nom_du_format(format);
  }
  EXPECT_NE(rendu(texte, FormatSource::Docx, {"Jean Dupont"}), rendu(texte, FormatSource::Docx));
}

TEST(MarquerSubstituts, PlusLongDAbordPartoutUneFoisParOccurrence) {
  struct Cas {
    std::string texte;
    std::vector<std::string> substituts;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {"Jean Dupont et Dupont", {"Dupont", "Jean Dupont"}, O + "Jean Dupont" + F + " et " + O + "Dupont" + F},
      {"Marc et Marcel", {"Marc"}, O + "Marc" + F + " et " + O + "Marc" + F + "el"},
      {"Dupont, Dupont", {"Dupont", "Dupont"}, O + "Dupont" + F + ", " + O + "Dupont" + F},
      // One character is never marked, counted in characters: é is two bytes.
      {"a café", {"a", "é"}, "a café"},
      {"Éloïse ou Élo", {"Él", "Éloïse"}, O + "Éloïse" + F + " ou " + O + "Él" + F + "o"},
      {"aaaa", {"aa"}, O + "aa" + F + O + "aa" + F},
      {"sans substitut", {}, "sans substitut"},
      {"", {"Jean"}, ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(marquer_substituts(c.texte, c.substituts), c.attendu) << c.texte;
}

// The walk as it reads: every position, every substitute in order.
std::string marquer_lentement(std::string_view texte, std::vector<std::string> substituts) {
  std::erase_if(substituts, [](const std::string& s) { return nombre_de_caracteres(s) < 2; });
  std::stable_sort(substituts.begin(), substituts.end(), [](const std::string& a, const std::string& b) {
    return nombre_de_caracteres(a) > nombre_de_caracteres(b);
  });
  std::string sortie;
  std::size_t octet = 0;
  while (octet < texte.size()) {
    bool trouve = false;
    for (const std::string& s : substituts) {
      if (texte.substr(octet).starts_with(s)) {
        sortie += O + s + F;
        octet += s.size();
        trouve = true;
        break;
      }
    }
    if (trouve) continue;
    const std::size_t debut = octet;
    lire_caractere(texte, octet);
    sortie += texte.substr(debut, octet - debut);
  }
  return sortie;
}

TEST(MarquerSubstituts, CommeLaMarcheSimpleSurDesTextesTires) {
  std::mt19937 alea(20);
  const std::vector<std::string> alphabet = {"a", "b", "é", "É", " ", "😀", "ab"};
  const auto tirer = [&](std::size_t longueur) {
    std::string t;
    for (std::size_t i = 0; i < longueur; ++i) t += alphabet[alea() % alphabet.size()];
    return t;
  };
  for (int essai = 0; essai < 300; ++essai) {
    const std::string texte = tirer(alea() % 60);
    std::vector<std::string> substituts;
    for (std::size_t k = alea() % 6; k > 0; --k) substituts.push_back(tirer(1 + alea() % 4));
    ASSERT_EQ(marquer_substituts(texte, substituts), marquer_lentement(texte, substituts)) << texte;
  }
}

std::string message(const Resultat<std::string>& r) { return r ? "réussite : " + *r : r.error().message(); }

TEST(TexteDeSortie, MarqueursEtSpansRougesDefaits) {
  const std::string ouvrant = R"(<span style="color:#b91c1c">)";
  struct Cas {
    std::string octets;
    FormatSource format;
    std::string attendu;
  };
  const std::vector<Cas> cas = {
      {"Signé : " + ouvrant + "Jean Dupont</span>.", FormatSource::Md, "Signé : Jean Dupont."},
      {ouvrant + "a" + ouvrant + "b</span>c</span>", FormatSource::Md, "abc"},
      {"x " + ouvrant + "jamais fermé", FormatSource::Md, "x " + ouvrant + "jamais fermé"},
      {"<span style=\"color:#b91c1c\"" + ouvrant + ">Nom</span></span>", FormatSource::Txt, "Nom"},
      {"a" + O + "Jean" + F + "b", FormatSource::Txt, "aJeanb"},
      // No reader takes these bytes, but they are text.
      {"!!!", FormatSource::Md, "!!!"},
      {"sans format", FormatSource::Aucun, "sans format"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(message(texte_de_sortie(c.octets, c.format)), "réussite : " + c.attendu) << c.octets;
}

TEST(TexteDeSortie, OctetsIllisiblesQuiNeSontPasDuTexte) {
  EXPECT_EQ(message(texte_de_sortie("PK\x03\x04 pas un paquet", FormatSource::Docx)),
            "lecture de la source impossible : archive docx : ce n'est pas une archive ZIP");
  EXPECT_EQ(
      message(texte_de_sortie("{\\rtf1 }", FormatSource::Rtf)),
      "lecture de la source impossible : aucun texte extractible de ce document rtf — document sans couche "
      "texte (images, numérisation) ou format inattendu");
  EXPECT_EQ(message(texte_de_sortie("%PDF-1.4 tronqué", FormatSource::Pdf)).substr(0, 33),
            "lecture de la source impossible :");
  EXPECT_EQ(message(texte_de_sortie("\xFF\xFE\xFD pas un PDF", FormatSource::Pdf)),
            "lecture de la source impossible : fichier qui n'est pas un PDF (en-tête %PDF- absent)");
}

// What each format holds of a text, as its reader gives it back: the
// canonical text form, a paragraph per line in the Office documents, one cell
// per line under "texte" in the workbook, the XML frame's tags as spaces, and
// in the PDF the drawn lines in WinAnsi, spaces and blank lines aside: the
// extractor sets those from its own layout analysis (a narrow gap is no
// space to it, a new block gets a blank line).
std::string lignes_sans_espaces(const std::string& texte) {
  std::string sortie;
  for (std::string_view ligne : lignes_du_texte(texte)) {
    if (ligne.empty()) continue;
    for (const char c : ligne) {
      if (c != ' ') sortie += c;
    }
    sortie += '\n';
  }
  return sortie;
}

std::string lu_en_pdf(std::string_view texte) {
  const std::vector<std::string> lignes = lignes_pdf(texte);
  std::string attendu;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    const std::string echappee = echapper_pdf(lignes[i]);
    std::string ligne;
    for (std::size_t k = 0; k < echappee.size(); ++k) {
      char32_t c = static_cast<unsigned char>(echappee[k]);
      if (c == '\\' && echappee[k + 1] >= '0' && echappee[k + 1] <= '7') {
        c = *caractere_windows_1252(
            static_cast<unsigned char>(std::stoi(echappee.substr(k + 1, 3), nullptr, 8)));
        k += 3;
      } else if (c == '\\') {
        c = static_cast<unsigned char>(echappee[++k]);
      }
      if (c != ' ' && c != 0xA0) ajouter_utf8(ligne, c);
    }
    attendu += ligne + "\n";
  }
  return lignes_sans_espaces(attendu);
}

std::string attendu_apres_lecture(const std::string& texte, FormatSource format) {
  std::string paragraphes;
  std::vector<std::vector<std::string>> lignes = {{"texte"}};
  std::size_t debut = 0;
  while (true) {
    const std::size_t lf = texte.find('\n', debut);
    const std::string ligne = texte.substr(debut, lf == std::string::npos ? lf : lf - debut);
    paragraphes += ligne + "\n\n";
    lignes.push_back({ligne});
    if (lf == std::string::npos) break;
    debut = lf + 1;
  }
  switch (format) {
    case FormatSource::Docx:
    case FormatSource::Pptx: return normaliser_texte(paragraphes);
    case FormatSource::Xlsx: return texte_tabulaire({entete_tableau(lignes)}).texte;
    case FormatSource::Xml: return normaliser_texte(" " + texte + " ");
    case FormatSource::Pdf: return lu_en_pdf(texte);
    default: return normaliser_texte(texte);
  }
}

// Where two long texts part, with a little of each around it.
::testing::AssertionResult memes_textes(const std::string& obtenu, const std::string& attendu) {
  if (obtenu == attendu) return ::testing::AssertionSuccess();
  const std::size_t i = static_cast<std::size_t>(
      std::mismatch(obtenu.begin(), obtenu.begin() + std::min(obtenu.size(), attendu.size()), attendu.begin())
          .first -
      obtenu.begin());
  const std::size_t debut = i < 40 ? 0 : i - 40;
  return ::testing::AssertionFailure() << "octet " << i << " : obtenu « " << obtenu.substr(debut, 80)
                                       << " », attendu « " << attendu.substr(debut, 80) << " »";
}

std::string texte_tire(std::mt19937& alea, std::size_t lignes, std::size_t longueur_max) {
  static const std::vector<std::string> mots = {"Réunion",
                                                "du",
                                                "conseil",
                                                "«\u00a0l’acte\u00a0»",
                                                "“cité”",
                                                "Œuvre",
                                                "déjà",
                                                "10\u202f€",
                                                "…",
                                                "—",
                                                "Chloé",
                                                "Zoë",
                                                "garçon",
                                                "😀",
                                                "👩‍⚖️",
                                                "naïve",
                                                "l'été",
                                                "Ærø",
                                                "ÿ",
                                                "(voir",
                                                "§ 3)",
                                                "a<b&c>d",
                                                "\"x\""};
  std::string texte;
  for (std::size_t i = 0; i < lignes; ++i) {
    if (i > 0) texte += '\n';
    const std::size_t voulu = alea() % 7 == 0 ? 0 : 1 + alea() % longueur_max;
    std::size_t n = 0;
    while (n < voulu) {
      const std::string& mot = mots[alea() % mots.size()];
      if (n > 0) {
        texte += alea() % 11 == 0 ? "\t" : " ";
        ++n;
      }
      texte += mot;
      n += nombre_de_caracteres(mot);
    }
  }
  return texte;
}

TEST(TexteDeSortie, AllerRetourDansChaqueFormat) {
  std::mt19937 alea(2024);
  struct Texte {
    std::string nom;
    std::string texte;
  };
  const std::vector<Texte> textes = {
      {"court", "Madame Chloé Martin-Léger, 10 € « net »\u00a0!\n\nFin 😀"},
      {"lignes de 500", texte_tire(alea, 60, 500)},
      {"10 000 lignes", texte_tire(alea, 10000, 40)},
  };
  for (const Texte& t : textes) {
    for (std::uint8_t code = 0; code <= 9; ++code) {
      const auto format = static_cast<FormatSource>(code);
      // The CSV reader's columns are not this module's concern: the bytes are the text's.
      if (format == FormatSource::Csv) continue;
      SCOPED_TRACE(t.nom + " en " + std::string(nom_du_format(format)));
      const auto lu = texte_de_sortie(rendu(t.texte, format, {"Martin-Léger", "Chloé"}), format);
      ASSERT_TRUE(lu) << lu.error().message();
      EXPECT_TRUE(memes_textes(format == FormatSource::Pdf ? lignes_sans_espaces(*lu) : *lu,
                               attendu_apres_lecture(t.texte, format)));
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
