// The output guard: every file written from a document (a pseudonymised copy
// with its Markdown twin, a restored document) goes through a SortieLocale,
// obtained only by checking the destination against the document it comes
// from, so that a source document is never replaced. The processing runs call
// verifier before each copy and each restitution.
//
// The guard holds where it will write and what it must never write over; the
// writers check again, on the file they open, that it is none of those. A
// guard keeps the file system it was verified with, which must outlive it.
// No state of its own: the operations may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "erreur/erreur.hpp"
#include "modele/format_source.hpp"
#include "plateforme/fichiers_de_sortie.hpp"

namespace pseudonymisation {

class SortieLocale {
 public:
  // An unverified guard, which every writer refuses.
  SortieLocale() = default;

  // Both paths made absolute and normalised (links resolved as far as the
  // path exists, ".." undone); refused when the destination is the source,
  // by its path or, when it exists, by its identity (a hard link). The answer
  // otherwise is a verified guard whose chemin is the normalised destination.
  static tl::expected<SortieLocale, std::string> verifier(const std::filesystem::path& destination,
                                                          const std::filesystem::path& source);
  static tl::expected<SortieLocale, std::string> verifier(FichiersDeSortie& systeme,
                                                          const std::filesystem::path& destination,
                                                          const std::filesystem::path& source);

  // The guard of this copy's Markdown twin (its path with the extension md),
  // checked against the copy and against the copy's source alike.
  tl::expected<SortieLocale, std::string> verifier_jumeau() const;

  const std::filesystem::path& chemin() const { return chemin_; }
  bool verifiee() const { return verifiee_; }

 private:
  friend tl::expected<void, std::string> ecrire_octets_sortie(const SortieLocale&, std::string_view);

  std::filesystem::path chemin_;
  bool verifiee_ = false;
  std::vector<std::filesystem::path> proteges_;  // normalised, never written over
  FichiersDeSortie* systeme_ = nullptr;
};

// The format of the extension of chemin (lower-cased; htm and markdown
// included); Aucun when there is none or it names no format.
FormatSource format_de_sortie(const SortieLocale& sortie);

// The copy rendered in its format with the substitutes highlighted, then,
// unless it is Markdown, its twin rendered as Markdown without highlighting.
// The copy is written first: when the twin fails, the copy stays.
Resultat<void> ecrire_sortie(std::string_view texte, const SortieLocale& sortie,
                             const std::vector<std::string>& substituts);

// A restored document: no highlighting, no twin.
tl::expected<void, std::string> ecrire_en_clair(std::string_view texte, const SortieLocale& sortie);

// Creates or truncates chemin and writes the bytes; "écriture de la sortie
// locale impossible : {}" with the system's description of a failure.
tl::expected<void, std::string> ecrire_octets_sortie(const SortieLocale& sortie, std::string_view octets);

// chemin for display, a byte that is not UTF-8 shown as U+FFFD.
std::string chemin_en_texte(const SortieLocale& sortie);

std::uint64_t somme_des_comptes(const std::map<std::string, std::uint64_t>& comptes);

// How many keys are table identities, that is not one of the seven pattern codes.
std::uint64_t somme_des_occurrences(const std::map<std::string, std::uint64_t>& occurrences);

}  // namespace pseudonymisation
