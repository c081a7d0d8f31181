// The one way a document enters the system: bytes in, one DocumentExtrait or
// one error out. Reading never modifies the source and never writes anything.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "erreur/erreur.hpp"
#include "ingestion/document_extrait.hpp"
#include "modele/format_source.hpp"

namespace pseudonymisation {

// The largest source read (128 MiB), on disk and in memory alike.
inline constexpr std::uint64_t taille_source_max = 134217728;

// After the last dot of the file name, lower-cased; empty when there is no dot,
// when the only one opens the name (".profile"), or when it is not valid Unicode.
std::string extension_du_fichier(const std::filesystem::path& chemin);

// The format comes from the extension alone: an extension no reader takes is
// refused (FormatNonSupporte) before the file is touched, even when it does not exist.
Resultat<DocumentExtrait> lire_source(const std::filesystem::path& chemin);

// For bytes already in memory (a document this system wrote, read back); also
// the worker behind lire_source. `format` is one of the ten readable formats.
Resultat<DocumentExtrait> extraire_texte(std::string_view octets, FormatSource format);

}  // namespace pseudonymisation
