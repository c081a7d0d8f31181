/*
 * Extracts the running text of Office archives. texte_docx opens the ZIP, reads only
 * word/document.xml and hands it to texte_ooxml with the Word whitespace rule. texte_pptx visits
 * every member, keeps those whose names numero_de_diapositive accepts, and reads them under one
 * shared BudgetDecompression. It then sorts them by slide number and joins their texts, each
 * followed by a blank line. Archive, member and XML failures end the call with their error.
 */
#include "ingestion/textes_office.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ingestion/archive_zip.hpp"
#include "ingestion/lire_membre.hpp"
#include "ingestion/texte_ooxml.hpp"
#include "unicode/ascii.hpp"

namespace pseudonymisation {

namespace {

constexpr std::string_view partie_docx = "word/document.xml";

// "ppt/slides/slide12.xml" is slide 12: between the prefix and ".xml", an
// optional "+" and digits only, fitting 32 bits.
std::optional<std::uint32_t> numero_de_diapositive(std::string_view nom) {
  constexpr std::string_view prefixe = "ppt/slides/slide";
  constexpr std::string_view suffixe = ".xml";
  if (nom.size() < prefixe.size() + suffixe.size() || !nom.starts_with(prefixe) || !nom.ends_with(suffixe)) {
    return std::nullopt;
  }
  // E.g. "ppt/slides/slide12.xml" leaves "12"; "ppt/slides/slide.xml" leaves an empty string,
  // refused below.
  std::string_view chiffres = nom.substr(prefixe.size(), nom.size() - prefixe.size() - suffixe.size());
  // The plus is dropped here because from_chars does not accept a leading sign: "slide+3.xml" is
  // slide 3.
  if (chiffres.starts_with('+')) chiffres.remove_prefix(1);
  if (chiffres.empty() ||
      !std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return est_chiffre(c); })) {
    return std::nullopt;
  }
  std::uint32_t numero = 0;
  const auto [fin, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), numero);
  // Digits too many for 32 bits give result_out_of_range, so "slide4294967296.xml" is not a slide.
  if (erreur != std::errc() || fin != chiffres.data() + chiffres.size()) return std::nullopt;
  return numero;
}

}  // namespace

Resultat<std::string> texte_docx(std::string_view octets) {
  auto archive = ArchiveZip::ouvrir(octets);
  if (!archive)
    return echec(VarianteErreur::LectureSource, fmt::format("archive docx : {}", archive.error()));
  auto membre = archive->ouvrir_membre(partie_docx);
  if (!membre) {
    return echec(VarianteErreur::LectureSource, fmt::format("{} absent : {}", partie_docx, membre.error()));
  }
  auto xml = lire_membre(*membre, partie_docx);
  // The error from lire_membre is passed on unchanged, already carrying its own message.
  if (!xml) return tl::unexpected(std::move(xml.error()));
  return texte_ooxml(*xml, est_espace_wordprocessingml, "docx");
}

Resultat<std::string> texte_pptx(std::string_view octets) {
  auto archive = ArchiveZip::ouvrir(octets);
  if (!archive)
    return echec(VarianteErreur::LectureSource, fmt::format("archive pptx : {}", archive.error()));
  // One budget for all slides, so their combined decompressed size is bounded, not each one's
  // alone.
  BudgetDecompression budget;
  std::vector<std::pair<std::uint32_t, std::string>> diapositives;
  for (std::size_t i = 0; i < archive->nombre_de_membres(); ++i) {
    auto nom = archive->nom_du_membre(i);
    if (!nom) return echec(VarianteErreur::LectureSource, fmt::format("archive pptx : {}", nom.error()));
    // Every member is opened before its name is tested, so a member that cannot be opened refuses
    // the whole presentation even when it is not a slide.
    auto membre = archive->ouvrir_membre(i);
    if (!membre)
      return echec(VarianteErreur::LectureSource, fmt::format("archive pptx : {}", membre.error()));
    const auto numero = numero_de_diapositive(*nom);
    if (!numero) continue;
    auto xml = lire_membre(*membre, *nom, budget);
    if (!xml) return tl::unexpected(std::move(xml.error()));
    diapositives.emplace_back(*numero, std::move(*xml));
  }
  if (diapositives.empty()) {
    return echec(VarianteErreur::LectureSource,
                 "aucune diapositive (ppt/slides/slideN.xml) dans cette archive pptx");
  }
  // The stable sort keeps archive order among equal numbers, as "slide3.xml" and "slide03.xml"
  // both give 3.
  std::stable_sort(diapositives.begin(), diapositives.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string texte;
  for (const auto& [numero, xml] : diapositives) {
    auto morceau = texte_ooxml(xml, est_espace_drawingml, "pptx");
    if (!morceau) return tl::unexpected(std::move(morceau.error()));
    texte += *morceau;
    // The blank line follows every slide, the last one included.
    texte += "\n\n";
  }
  return texte;
}

}  // namespace pseudonymisation
