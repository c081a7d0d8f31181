#include "ingestion/archive_zip.hpp"

#include <zip.h>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

zip_t* archive_de(void* p) { return static_cast<zip_t*>(p); }

// libzip's own texts are English; the user reads French. Codes without a
// translation keep libzip's wording.
std::string decrire(zip_error_t* erreur) {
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
    default: return zip_error_strerror(erreur);
  }
}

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
  zip_source_t* source = zip_source_buffer_create(octets.data(), octets.size(), 0, &erreur);
  if (source == nullptr) {
    std::string texte = decrire(&erreur);
    zip_error_fini(&erreur);
    return tl::unexpected(std::move(texte));
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &erreur);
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
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

tl::expected<std::string_view, std::string> ArchiveZip::nom_du_membre(std::size_t indice) const {
  zip_t* archive = archive_de(archive_.get());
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
  if (nom_c.find('\0') != std::string::npos) return tl::unexpected(decrire_code(ZIP_ER_NOENT));
  const zip_int64_t indice = zip_name_locate(archive, nom_c.c_str(), 0);
  if (indice < 0) return tl::unexpected(decrire(zip_get_error(archive)));
  return ouvrir_membre(static_cast<std::size_t>(indice));
}

}  // namespace pseudonymisation
