// ZIP archives held in memory (libzip). Reading: members are opened as
// streams that decompress while they are read; read them with lire_membre,
// which caps what one member may inflate to. Writing: one deterministic layout
// for the packages this system produces.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "ingestion/flux_membre.hpp"

namespace pseudonymisation {

class MembreZip final : public FluxMembre {
 public:
  tl::expected<std::size_t, std::string> lire(std::span<char> tampon) override;

 private:
  friend class ArchiveZip;
  struct Fermeture {
    void operator()(void* fichier) const;
  };
  explicit MembreZip(void* fichier) : fichier_(fichier) {}
  std::unique_ptr<void, Fermeture> fichier_;
};

class ArchiveZip {
 public:
  // `octets` must outlive the archive and its members. Errors are French
  // sentences ("ce n'est pas une archive ZIP").
  static tl::expected<ArchiveZip, std::string> ouvrir(std::string_view octets);

  // Members in archive order, by index.
  std::size_t nombre_de_membres() const;
  tl::expected<std::string_view, std::string> nom_du_membre(std::size_t indice) const;
  tl::expected<MembreZip, std::string> ouvrir_membre(std::size_t indice) const;
  // The member named exactly `nom` (case-sensitive); an error when none is.
  tl::expected<MembreZip, std::string> ouvrir_membre(std::string_view nom) const;

 private:
  struct Fermeture {
    void operator()(void* archive) const;
  };
  explicit ArchiveZip(void* archive) : archive_(archive) {}
  std::unique_ptr<void, Fermeture> archive_;
};

struct MembreArchive {
  std::string nom;
  std::string contenu;
};

// One file entry per member, in the given order, under exactly its name:
// deflated at level 6, dated 1980-01-01 00:00:00 whatever the clock says,
// a regular file of mode 0644, no extra field, no directory entry, no comment
// and no encryption, so that equal members give identical bytes. The error is
// a French sentence (two members of one name, memory exhausted).
tl::expected<std::string, std::string> ecrire_archive_zip(const std::vector<MembreArchive>& membres);

}  // namespace pseudonymisation
