// The documents a run takes: the marks that make a file a pseudonymised copy
// (so that no copy is ever read as a source again), the names that messages
// give to documents, and the reading of one source with its language check.
// Plain functions over paths; they take no lock and keep no state.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "ingestion/document_extrait.hpp"

namespace pseudonymisation::sources {

// The parent folder is named "fichiers_pseudo" or ends with "_fichiers_pseudo".
bool est_dans_dossier_copies(const std::filesystem::path& chemin);

// Lies in a copies folder, or its stem is UTF-8 ending with "_pseudo".
bool est_copie(const std::filesystem::path& chemin);

// The canonical decimal form of a whole number from 1 to 4294967295: no sign,
// no leading zero, nothing else ("1", "42"; not "0", "01", "+1", "1a").
bool est_numero_copie(std::string_view texte);

// The file name of a path (invalid UTF-8 replaced by U+FFFD), or the whole
// path when it has none (a root, a path ending with "..").
std::string nom_affiche(const std::filesystem::path& chemin);

// A document whose text is clearly in another language: its name ("anglais").
struct LangueEtrangere {
  std::string langue;
};

using DocumentLu = std::variant<DocumentExtrait, LangueEtrangere>;

// Reads the source with the engine's reader and checks its language. The
// failure is the reader's French sentence, unchanged.
tl::expected<DocumentLu, std::string> lire_document_francais(const std::filesystem::path& chemin);

// "Aucun de ces documents n'est en français : « a », « b »." and what to do.
std::string message_aucun_francais(const std::vector<std::string>& noms);

}  // namespace pseudonymisation::sources
