/*
 * Turns a source file, or bytes already in memory, into one DocumentExtrait holding a fingerprint,
 * canonical text, segments and, for tables, columns. lire_source chooses the format from the
 * extension and refuses an over-large file. It then reads the file under the same cap and hands
 * the bytes to extraire_texte. That function finds the format's reader. Running text is normalised
 * and then segmented, while tables give text, segments and columns ready-made. Both paths end with
 * debrief_hors_cadre over the final text and segments.
 */
#include "ingestion/lecture_source.hpp"

#include <fmt/format.h>

#include "ingestion/lecteurs_par_format.hpp"
#include "ingestion/normalisation_texte.hpp"
#include "ingestion/segmentation.hpp"
#include "ingestion/texte_tabulaire.hpp"
#include "modele/empreinte.hpp"
#include "plateforme/source.hpp"
#include "scan/debrief.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

Resultat<DocumentExtrait> trop_volumineuse(std::uint64_t taille) {
  return echec(VarianteErreur::LectureSource,
               fmt::format("source trop volumineuse : {} octets, plafond {} octets (128 Mio)", taille,
                           taille_source_max));
}

// Visits every character rather than stopping at the first match; an empty text gives false.
bool a_un_alphanumerique(std::string_view texte) {
  bool trouve = false;
  pour_chaque_caractere(
      texte, [&](char32_t c, std::size_t, std::size_t) { trouve = trouve || est_alphanumerique(c); });
  return trouve;
}

}  // namespace

// Example: "Rapport.v2.DOCX" gives "docx", and "notes." gives an empty extension.
std::string extension_du_fichier(const std::filesystem::path& chemin) {
  const std::string nom = chemin.filename().string();
  const std::size_t point = nom.rfind('.');
  if (point == std::string::npos || point == 0) return {};
  const std::string_view extension = std::string_view(nom).substr(point + 1);
  if (!est_utf8_valide(extension)) return {};
  return en_minuscules(extension);
}

Resultat<DocumentExtrait> extraire_texte(std::string_view octets, FormatSource format) {
  if (octets.size() > taille_source_max) return trop_volumineuse(octets.size());
  const LecteurDeFormat* lecteur = lecteur_du_format(format);
  if (lecteur == nullptr) {
    return echec(VarianteErreur::FormatNonSupporte,
                 fmt::format("aucun lecteur pour le code de format {}", static_cast<unsigned>(format)));
  }

  DocumentExtrait document;
  document.format = format;
  // The fingerprint is taken from the raw source bytes, not from the extracted text.
  document.empreinte_source = empreinte_hex(octets);
  auto lu = lecteur->lire(octets);
  if (!lu) return tl::unexpected(std::move(lu.error()));

  if (auto* texte = std::get_if<std::string>(&*lu)) {
    // Checked on the text as the reader gave it, before normalisation; a reader with
    // exige_du_texte off accepts a text without any letter or digit.
    if (lecteur->exige_du_texte && !a_un_alphanumerique(*texte)) {
      return echec(
          VarianteErreur::LectureSource,
          fmt::format("aucun texte extractible de ce document {} — document sans couche texte (images, "
                      "numérisation) ou format inattendu",
                      nom_du_format(format)));
    }
    document.texte = normaliser_texte(*texte);
    // Segmented only after normalisation, so segment positions count characters of the canonical
    // text.
    document.segments = segmenter_texte(document.texte);
  } else {
    TexteTabulaire tabulaire = texte_tabulaire(std::get<std::vector<TableSource>>(*lu));
    document.texte = std::move(tabulaire.texte);
    document.segments = std::move(tabulaire.segments);
    document.colonnes = std::move(tabulaire.colonnes);
  }
  // Sensitive themes and off-the-record passages raise their segments.
  debrief_hors_cadre(document.texte, document.segments);
  return document;
}

Resultat<DocumentExtrait> lire_source(const std::filesystem::path& chemin) {
  const std::string extension = extension_du_fichier(chemin);
  const FormatSource format = format_depuis_extension(extension);
  if (format == FormatSource::Aucun) {
    return echec(VarianteErreur::FormatNonSupporte,
                 fmt::format("extension « {} » ({})", extension, chemin.string()));
  }
  // When the size cannot be read, this check is skipped; the capped read below and
  // extraire_texte's own size check still hold the limit.
  if (const auto taille = taille_du_fichier(chemin); taille && *taille > taille_source_max) {
    return trop_volumineuse(*taille);
  }
  auto octets = lire_source_bornee(chemin, taille_source_max);
  if (!octets) {
    return echec(VarianteErreur::LectureSource,
                 fmt::format("{} : {}", chemin.string(), octets.error().cause));
  }
  return extraire_texte(*octets, format);
}

}  // namespace pseudonymisation
