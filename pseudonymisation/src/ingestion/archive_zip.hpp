// Reading a ZIP archive held in memory (libzip). Members are opened as streams
// that decompress while they are read; read them with lire_membre, which caps
// what one member may inflate to.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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

}  // namespace pseudonymisation
