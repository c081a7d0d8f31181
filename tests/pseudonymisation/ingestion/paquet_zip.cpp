/*
 * Builds ZIP archives in memory for tests with libzip. ouvrir makes an empty buffer source and
 * opens an archive on it. ajouter adds each member compressed with deflate at a chosen level.
 * fermer writes the archive into the buffer with zip_close and copies the buffer's bytes into a
 * string. The calls must come in that order on one Ecriture. Members of zeros come from the
 * callback produire_zeros, which makes bytes on demand, so a huge member never exists uncompressed
 * in memory.
 */
#include "paquet_zip.hpp"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pseudonymisation::essai {

namespace {

// The buffer must outlive the archive, since fermer reads it after zip_close.
struct Ecriture {
  zip_source_t* tampon = nullptr;
  zip_t* archive = nullptr;
};

Ecriture ouvrir() {
  zip_error_t erreur;
  zip_error_init(&erreur);
  Ecriture e;
  e.tampon = zip_source_buffer_create(nullptr, 0, 0, &erreur);
  if (e.tampon == nullptr) throw std::runtime_error("zip_source_buffer_create");
  // An extra reference, so zip_close does not free the buffer; fermer frees it after reading.
  zip_source_keep(e.tampon);
  // ZIP_TRUNCATE starts from an empty archive, whatever the buffer held.
  e.archive = zip_open_from_source(e.tampon, ZIP_TRUNCATE, &erreur);
  zip_error_fini(&erreur);
  if (e.archive == nullptr) throw std::runtime_error("zip_open_from_source");
  return e;
}

// niveau is the deflate level given to zip_set_file_compression.
void ajouter(Ecriture& e, const std::string& nom, zip_source_t* source, int niveau) {
  if (source == nullptr) throw std::runtime_error("source zip");
  const zip_int64_t indice = zip_file_add(e.archive, nom.c_str(), source, ZIP_FL_ENC_UTF_8);
  // libzip leaves a source it failed to add with the caller, so it is freed here before throwing.
  if (indice < 0) {
    zip_source_free(source);
    throw std::runtime_error(zip_strerror(e.archive));
  }
  zip_set_file_compression(e.archive, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE,
                           static_cast<zip_uint32_t>(niveau));
}

std::string fermer(Ecriture& e) {
  // zip_close is where member sources are actually read and compressed, so their data must live
  // until here.
  if (zip_close(e.archive) != 0) throw std::runtime_error(zip_strerror(e.archive));
  zip_stat_t stat;
  // The buffer's stat gives the finished archive's size.
  zip_source_stat(e.tampon, &stat);
  std::string octets(stat.size, '\0');
  zip_source_open(e.tampon);
  zip_source_read(e.tampon, octets.data(), octets.size());
  zip_source_close(e.tampon);
  zip_source_free(e.tampon);
  return octets;
}

// taille is the total to produce; produits counts bytes delivered since the last open.
struct Zeros {
  std::uint64_t taille;
  std::uint64_t produits = 0;
};

zip_int64_t produire_zeros(void* donnees, void* tampon, zip_uint64_t longueur, zip_source_cmd_t commande) {
  auto* z = static_cast<Zeros*>(donnees);
  switch (commande) {
    // Resetting on open lets libzip read the source again from the start.
    case ZIP_SOURCE_OPEN: z->produits = 0; return 0;
    case ZIP_SOURCE_READ: {
      // Each read gives at most what is left; returning 0 ends the data.
      const std::uint64_t n = std::min<std::uint64_t>(longueur, z->taille - z->produits);
      std::memset(tampon, 0, n);
      z->produits += n;
      return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    // Reports the size, so libzip knows the uncompressed length.
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(tampon);
      zip_stat_init(stat);
      stat->size = z->taille;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    // Fills the two ints libzip requests with zero.
    case ZIP_SOURCE_ERROR: std::memset(tampon, 0, 2 * sizeof(int)); return 2 * sizeof(int);
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      // Declares the commands handled above; any other gets -1.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

}  // namespace

std::string creer_zip(const std::vector<MembreEssai>& membres) {
  Ecriture e = ouvrir();
  for (const MembreEssai& m : membres) {
    // With freep 0 libzip does not own the bytes. It reads them during fermer, while membres is
    // still alive.
    ajouter(e, m.nom, zip_source_buffer(e.archive, m.contenu.data(), m.contenu.size(), 0), 6);
  }
  return fermer(e);
}

std::string creer_zip_de_zeros(const std::string& nom, std::uint64_t taille) {
  Ecriture e = ouvrir();
  Zeros zeros{taille};
  // Level 1 keeps a gigabyte fast to compress. zeros lives on the stack until fermer has read it.
  ajouter(e, nom, zip_source_function(e.archive, produire_zeros, &zeros), 1);
  return fermer(e);
}

std::string creer_zip(const std::vector<MembreEssai>& membres, const std::vector<MembreDeZeros>& zeros) {
  Ecriture e = ouvrir();
  for (const MembreEssai& m : membres) {
    ajouter(e, m.nom, zip_source_buffer(e.archive, m.contenu.data(), m.contenu.size(), 0), 6);
  }
  std::vector<Zeros> sources;
  sources.reserve(zeros.size());  // libzip keeps their addresses until the archive is closed
  for (const MembreDeZeros& z : zeros) {
    sources.push_back(Zeros{z.taille});
    ajouter(e, z.nom, zip_source_function(e.archive, produire_zeros, &sources.back()), 1);
  }
  return fermer(e);
}

}  // namespace pseudonymisation::essai
