#include "enveloppe/paquets_office.hpp"

#include <fmt/format.h>

#include "enveloppe/parties_ooxml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::string echapper_xml(std::string_view texte) {
  std::string sortie;
  sortie.reserve(texte.size() + texte.size() / 16);
  std::size_t octet = 0;
  while (octet < texte.size()) {
    const auto c = static_cast<unsigned char>(texte[octet]);
    if (c < 0x80) {
      ++octet;
      switch (c) {
        case '"': sortie += "&quot;"; break;
        case '&': sortie += "&amp;"; break;
        case '<': sortie += "&lt;"; break;
        case '>': sortie += "&gt;"; break;
        case '\t':
        case '\n':
        case '\r': sortie += static_cast<char>(c); break;
        default:
          if (c >= 0x20 && c != 0x7F) sortie += static_cast<char>(c);
      }
      continue;
    }
    const std::size_t debut = octet;
    const char32_t point = lire_caractere(texte, octet);
    if (point == U'\uFFFE' || point == U'\uFFFF') continue;
    if (point == remplacement) {
      // Either a U+FFFD of the text or a stray byte: both come out as U+FFFD.
      ajouter_utf8(sortie, point);
    } else {
      sortie.append(texte.substr(debut, octet - debut));
    }
  }
  return sortie;
}

Resultat<std::string> archive_livrable(const std::vector<MembreArchive>& membres) {
  auto archive = ecrire_archive_zip(membres);
  if (!archive)
    return echec(VarianteErreur::LectureSource, fmt::format("archive livrable : {}", archive.error()));
  return std::move(*archive);
}

namespace ooxml {

std::string relations(const std::vector<Relation>& liste) {
  std::string xml = fmt::format("{}<Relationships xmlns=\"{}\"", declaration, ns_relations);
  if (liste.empty()) return xml + "/>";
  xml += '>';
  for (const Relation& r : liste) {
    xml += fmt::format(R"(<Relationship Id="{}" Type="{}/{}" Target="{}"/>)", r.id, ns_r, r.type, r.cible);
  }
  return xml + "</Relationships>";
}

std::string types_de_contenu(const std::vector<std::pair<std::string, std::string_view>>& surcharges) {
  std::string xml = fmt::format(
      "{}<Types xmlns=\"{}\"><Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/>",
      declaration, ns_types);
  for (const auto& [partie, type] : surcharges) {
    xml += fmt::format(R"(<Override PartName="{}" ContentType="{}"/>)", partie, type);
  }
  return xml + "</Types>";
}

}  // namespace ooxml

}  // namespace pseudonymisation
