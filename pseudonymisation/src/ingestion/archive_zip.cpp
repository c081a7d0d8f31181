/*
 * Wraps libzip for archives held in memory and turns its errors into French sentences. Reading
 * opens a read-only archive over the caller's bytes without copying them. Members are then reached
 * by index or by exact name and read as streams. Writing builds a fresh archive in a growable
 * buffer source, adds every member with fixed compression, date and mode, closes it, and reads the
 * finished bytes back out of that buffer. The unique_ptr deleters in the header close members with
 * zip_fclose and drop archives with zip_discard.
 */
#include "ingestion/archive_zip.hpp"

#include <zip.h>

#include <memory>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

zip_t* archive_de(void* p) { return static_cast<zip_t*>(p); }

// libzip's own texts are English; the user reads French. Codes without a
// translation keep libzip's wording.
std::string decrire(zip_error_t* erreur) {
  // Only the libzip error code is examined; any other code falls through to libzip's own wording.
  switch (zip_error_code_zip(erreur)) {
    case ZIP_ER_NOZIP: return "ce n'est pas une archive ZIP";
    case ZIP_ER_INCONS: return "archive ZIP incohérente";
    case ZIP_ER_CRC: return "somme de contrôle CRC incorrecte";
    case ZIP_ER_COMPNOTSUPP: return "méthode de compression non prise en charge";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return "membre chiffré, non pris en charge";
    case ZIP_ER_ZLIB: return "flux compressé corrompu";
    case ZIP_ER_NOENT: return "membre introuvable dans l'archive";
    case ZIP_ER_EOF: return "fin d'archive prématurée";
    case ZIP_ER_MEMORY: return "mémoire insuffisante";
    case ZIP_ER_INVAL: return "argument invalide";
    case ZIP_ER_READ: return "erreur de lecture dans l'archive";
    case ZIP_ER_EXISTS: return "membre déjà présent dans l'archive";
    default: return zip_error_strerror(erreur);
  }
}

// Builds a temporary error from a bare code so that decrire's translations also serve errors
// raised here, and releases it before returning.
std::string decrire_code(int code) {
  zip_error_t erreur;
  zip_error_init_with_code(&erreur, code);
  std::string texte = decrire(&erreur);
  zip_error_fini(&erreur);
  return texte;
}

}  // namespace

void MembreZip::Fermeture::operator()(void* fichier) const { zip_fclose(static_cast<zip_file_t*>(fichier)); }

void ArchiveZip::Fermeture::operator()(void* archive) const {
  // Read-only over a buffer: nothing to write back, so discard rather than close.
  zip_discard(archive_de(archive));
}

// zip_fread gives the number of bytes read, 0 at the end of the member and -1 on failure.
tl::expected<std::size_t, std::string> MembreZip::lire(std::span<char> tampon) {
  auto* fichier = static_cast<zip_file_t*>(fichier_.get());
  const zip_int64_t n = zip_fread(fichier, tampon.data(), tampon.size());
  if (n < 0) return tl::unexpected(decrire(zip_file_get_error(fichier)));
  return static_cast<std::size_t>(n);
}

tl::expected<ArchiveZip, std::string> ArchiveZip::ouvrir(std::string_view octets) {
  // libzip takes no bytes at all for an archive still to be written, and opens it
  // empty; as a document, it is no archive.
  if (octets.empty()) return tl::unexpected(decrire_code(ZIP_ER_NOZIP));
  zip_error_t erreur;
  zip_error_init(&erreur);
  // A last argument of 0 means libzip neither copies nor frees `octets`, which is why they must
  // outlive the archive.
  zip_source_t* source = zip_source_buffer_create(octets.data(), octets.size(), 0, &erreur);
  if (source == nullptr) {
    std::string texte = decrire(&erreur);
    zip_error_fini(&erreur);
    return tl::unexpected(std::move(texte));
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &erreur);
  // A source that zip_open_from_source refused still belongs to the caller, so it is freed here.
  if (archive == nullptr) {
    zip_source_free(source);
    std::string texte = decrire(&erreur);
    zip_error_fini(&erreur);
    return tl::unexpected(std::move(texte));
  }
  zip_error_fini(&erreur);
  return ArchiveZip(archive);
}

std::size_t ArchiveZip::nombre_de_membres() const {
  const zip_int64_t n = zip_get_num_entries(archive_de(archive_.get()), 0);
  // A failure of zip_get_num_entries is reported as an empty archive.
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

tl::expected<std::string_view, std::string> ArchiveZip::nom_du_membre(std::size_t indice) const {
  zip_t* archive = archive_de(archive_.get());
  // The returned name is owned by the archive, so the view stays valid only while the archive
  // does.
  const char* nom = zip_get_name(archive, indice, 0);
  if (nom == nullptr) return tl::unexpected(decrire(zip_get_error(archive)));
  return std::string_view(nom);
}

tl::expected<MembreZip, std::string> ArchiveZip::ouvrir_membre(std::size_t indice) const {
  zip_t* archive = archive_de(archive_.get());
  zip_file_t* fichier = zip_fopen_index(archive, indice, 0);
  if (fichier == nullptr) return tl::unexpected(decrire(zip_get_error(archive)));
  return MembreZip(fichier);
}

tl::expected<MembreZip, std::string> ArchiveZip::ouvrir_membre(std::string_view nom) const {
  zip_t* archive = archive_de(archive_.get());
  const std::string nom_c(nom);
  // c_str would stop at an embedded NUL and could then locate another member, so such a name is
  // reported as not found.
  if (nom_c.find('\0') != std::string::npos) return tl::unexpected(decrire_code(ZIP_ER_NOENT));
  const zip_int64_t indice = zip_name_locate(archive, nom_c.c_str(), 0);
  if (indice < 0) return tl::unexpected(decrire(zip_get_error(archive)));
  return ouvrir_membre(static_cast<std::size_t>(indice));
}

namespace {

// DOS date of 1980-01-01 (day 1, month 1, year 0 counted from 1980), midnight.
constexpr zip_uint16_t date_dos_1980 = (1u << 5) | 1u;
constexpr zip_uint16_t heure_dos_minuit = 0;
// A regular-file type with permissions 0644, placed in the upper 16 bits where Unix ZIP tools read
// the mode.
constexpr zip_uint32_t mode_fichier_0644 = 0100644u << 16;

// The error is read before zip_discard frees the archive that holds it.
tl::expected<std::string, std::string> abandonner(zip_t* archive) {
  std::string texte = decrire(zip_get_error(archive));
  zip_discard(archive);
  return tl::unexpected(std::move(texte));
}

}  // namespace

tl::expected<std::string, std::string> ecrire_archive_zip(const std::vector<MembreArchive>& membres) {
  // libzip writes nothing at all for an archive without entries.
  if (membres.empty()) return tl::unexpected(std::string("archive sans membre"));
  zip_error_t erreur;
  zip_error_init(&erreur);
  // An empty, writable buffer source that zip_close will fill.
  zip_source_t* tampon = zip_source_buffer_create(nullptr, 0, 0, &erreur);
  // When the source could not be created, the open is skipped and `erreur` keeps the creation
  // failure.
  zip_t* archive = tampon != nullptr ? zip_open_from_source(tampon, ZIP_TRUNCATE, &erreur) : nullptr;
  if (archive == nullptr) {
    if (tampon != nullptr) zip_source_free(tampon);
    std::string texte = decrire(&erreur);
    zip_error_fini(&erreur);
    return tl::unexpected(std::move(texte));
  }
  zip_error_fini(&erreur);
  // The buffer must outlive zip_close, which writes into it and lets go of it.
  zip_source_keep(tampon);
  // Releases the extra reference on every return path, including after the bytes have been copied
  // out.
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> garde(tampon, &zip_source_free);

  for (const MembreArchive& membre : membres) {
    // The content is not copied; it is read at zip_close, and `membres` outlives that call.
    zip_source_t* source = zip_source_buffer(archive, membre.contenu.data(), membre.contenu.size(), 0);
    if (source == nullptr) return abandonner(archive);
    // Without an overwrite flag, a name already added makes this fail, which reports two members
    // with one name.
    const zip_int64_t indice = zip_file_add(archive, membre.nom.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(source);
      // A source not taken by zip_file_add still belongs to the caller.
      return abandonner(archive);
    }
    const auto i = static_cast<zip_uint64_t>(indice);
    // Fixed level, date and mode make equal member lists give identical bytes.
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 6) != 0 ||
        zip_file_set_dostime(archive, i, heure_dos_minuit, date_dos_1980, 0) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, mode_fichier_0644) != 0) {
      return abandonner(archive);
    }
  }
  // The archive is freed only when zip_close succeeds; on failure it is still open and is
  // discarded.
  if (zip_close(archive) != 0) return abandonner(archive);

  std::string octets;
  if (zip_source_open(tampon) != 0) return tl::unexpected(decrire(zip_source_error(tampon)));
  zip_int64_t lus = 0;
  // The size is learned by seeking to the end and telling, then the whole buffer is read from its
  // start in one call.
  if (zip_source_seek(tampon, 0, SEEK_END) == 0) {
    const zip_int64_t taille = zip_source_tell(tampon);
    if (taille >= 0 && zip_source_seek(tampon, 0, SEEK_SET) == 0) {
      octets.resize(static_cast<std::size_t>(taille));
      lus = zip_source_read(tampon, octets.data(), octets.size());
    }
  }
  // A failed seek or tell leaves `lus` at 0 against an empty string; a short read also ends here
  // as an error.
  if (lus < 0 || static_cast<std::size_t>(lus) != octets.size()) {
    std::string texte = decrire(zip_source_error(tampon));
    zip_source_close(tampon);
    return tl::unexpected(std::move(texte));
  }
  zip_source_close(tampon);
  return octets;
}

}  // namespace pseudonymisation
