// The entries of a ZIP archive as its headers state them, byte for byte, so a
// test can check every field that the writer is expected to fix, and the
// deflate streams as they were written.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pseudonymisation::essai {

// Fields through commentaire come from the central-directory record; extra_central and commentaire
// hold the lengths of those fields, not their bytes.
struct EntreeBrute {
  std::string nom;
  std::uint16_t version_auteur = 0;
  std::uint16_t drapeaux = 0;
  std::uint16_t methode = 0;
  std::uint16_t heure_dos = 0;
  std::uint16_t date_dos = 0;
  // Uncompressed size; the compressed size only serves to cut donnees out of the archive.
  std::uint32_t taille = 0;
  std::uint32_t attributs_externes = 0;
  std::uint16_t extra_central = 0;
  std::uint16_t commentaire = 0;
  // From the local header, which must repeat the central directory.
  std::uint16_t extra_local = 0;
  // Local flags, time and date are kept beside their central copies so the two can be compared.
  std::uint16_t drapeaux_locaux = 0;
  std::uint16_t heure_locale = 0;
  std::uint16_t date_locale = 0;
  std::string donnees;  // as stored
};

struct ArchiveBrute {
  std::vector<EntreeBrute> entrees;
  std::uint16_t commentaire = 0;
};

// Reads n bytes from offset i as an unsigned little-endian value, so n is at most 4; throws when
// the bytes run past the end of o.
inline std::uint32_t lire_le(std::string_view o, std::size_t i, int n) {
  if (i + static_cast<std::size_t>(n) > o.size()) throw std::runtime_error("archive tronquée");
  std::uint32_t v = 0;
  // Goes from the last byte down, so each earlier byte lands lower: bytes 50 4B 01 02 give
  // 0x02014B50.
  for (int k = n - 1; k >= 0; --k)
    v = (v << 8) | static_cast<unsigned char>(o[i + static_cast<std::size_t>(k)]);
  return v;
}

// Finds the end record, then walks the central directory record after record, jumping from each to
// its local header; a missing signature or a read past the end throws.
inline ArchiveBrute lire_archive_brute(std::string_view o) {
  const std::size_t fin = o.rfind(std::string_view("PK\x05\x06", 4));
  if (fin == std::string_view::npos) throw std::runtime_error("pas de fin de répertoire central");
  ArchiveBrute archive;
  // Offsets 10, 16 and 20 of the end record hold the total entry count, the central directory's
  // start and the comment length.
  const std::uint32_t nombre = lire_le(o, fin + 10, 2);
  std::size_t p = lire_le(o, fin + 16, 4);
  archive.commentaire = static_cast<std::uint16_t>(lire_le(o, fin + 20, 2));
  for (std::uint32_t k = 0; k < nombre; ++k) {
    if (lire_le(o, p, 4) != 0x02014b50) throw std::runtime_error("entrée centrale attendue");
    EntreeBrute e;
    e.version_auteur = static_cast<std::uint16_t>(lire_le(o, p + 4, 2));
    e.drapeaux = static_cast<std::uint16_t>(lire_le(o, p + 8, 2));
    e.methode = static_cast<std::uint16_t>(lire_le(o, p + 10, 2));
    e.heure_dos = static_cast<std::uint16_t>(lire_le(o, p + 12, 2));
    e.date_dos = static_cast<std::uint16_t>(lire_le(o, p + 14, 2));
    const std::uint32_t compresse = lire_le(o, p + 20, 4);
    e.taille = lire_le(o, p + 24, 4);
    const std::uint32_t longueur_nom = lire_le(o, p + 28, 2);
    e.extra_central = static_cast<std::uint16_t>(lire_le(o, p + 30, 2));
    e.commentaire = static_cast<std::uint16_t>(lire_le(o, p + 32, 2));
    e.attributs_externes = lire_le(o, p + 38, 4);
    const std::uint32_t local = lire_le(o, p + 42, 4);
    e.nom = std::string(o.substr(p + 46, longueur_nom));
    // Skips the 46 fixed bytes and the three variable fields: a 9-byte name with no extra and no
    // comment moves p by 55.
    p += 46 + longueur_nom + e.extra_central + e.commentaire;

    if (lire_le(o, local, 4) != 0x04034b50) throw std::runtime_error("en-tête local attendu");
    e.drapeaux_locaux = static_cast<std::uint16_t>(lire_le(o, local + 6, 2));
    e.heure_locale = static_cast<std::uint16_t>(lire_le(o, local + 10, 2));
    e.date_locale = static_cast<std::uint16_t>(lire_le(o, local + 12, 2));
    const std::uint32_t nom_local = lire_le(o, local + 26, 2);
    e.extra_local = static_cast<std::uint16_t>(lire_le(o, local + 28, 2));
    // Data starts after the 30 fixed local bytes plus the local name and extra lengths, which need
    // not equal the central ones.
    e.donnees = std::string(o.substr(local + 30 + nom_local + e.extra_local, compresse));
    archive.entrees.push_back(std::move(e));
  }
  return archive;
}

// Raw deflate (no zlib header) at `niveau`, as zlib gives it with `memoire`.
inline std::string deflate_brut(std::string_view entree, int niveau, int memoire) {
  z_stream flux{};
  // Negative window bits give a raw stream with no zlib header or checksum; memoire is zlib's
  // memLevel, which can change the bytes produced at one level.
  if (deflateInit2(&flux, niveau, Z_DEFLATED, -MAX_WBITS, memoire, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound plus slack lets a single Z_FINISH call complete; if it does not, r is not
  // Z_STREAM_END and the call throws.
  std::string sortie(deflateBound(&flux, static_cast<uLong>(entree.size())) + 16, '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entree.data()));
  flux.avail_in = static_cast<uInt>(entree.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int r = deflate(&flux, Z_FINISH);
  // Ends the stream before testing r, so its state is freed on the throwing path too.
  deflateEnd(&flux);
  if (r != Z_STREAM_END) throw std::runtime_error("deflate");
  sortie.resize(flux.total_out);
  return sortie;
}

// Inflates a raw stream into exactly taille bytes, such as EntreeBrute::taille; output needing
// more room never reaches Z_STREAM_END, so it throws.
inline std::string inflate_brut(std::string_view entree, std::size_t taille) {
  z_stream flux{};
  if (inflateInit2(&flux, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  std::string sortie(taille, '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entree.data()));
  flux.avail_in = static_cast<uInt>(entree.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int r = inflate(&flux, Z_FINISH);
  inflateEnd(&flux);
  if (r != Z_STREAM_END) throw std::runtime_error("inflate");
  return sortie;
}

}  // namespace pseudonymisation::essai
