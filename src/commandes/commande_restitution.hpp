// pseudo_rendre: the real identities put back into one pseudonymised file or
// into every readable file of the first level of a folder (as a rule the
// copies folder, where the numbered copies lie beside the documents the
// assistant wrote from them). The package of the copies folder that serves
// the path is opened with the restitution key: its attested table, its
// return pairs merged with those the store gives for its documents, and its
// list of copied files, which names each numbered copy after its source.
//
// Each restored document is written beside the file it comes from, under the
// name of the source document it stands for (3.docx of rapport.pdf gives
// rapport.docx, rapport_pseudo.docx gives rapport.docx too), and never over
// anything that stands on disk: the file itself, a document the user keeps
// under that name (the source beside its "_pseudo" copy), a document that an
// earlier restitution wrote, or one written earlier in the same run. Such a
// name is passed for its "_retabli" variants; the document is rendered under
// a hidden name and moved to its own in one step that never replaces a file,
// so one that appears meanwhile keeps its name. The restitution reads nothing
// of the session but the store, and changes nothing of it; the package files
// are only read.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commandes/corps.hpp"
#include "correspondance/table_attestee.hpp"
#include "modele/documents.hpp"
#include "modele/envois.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::commandes {

// Runs with the host state held, for the store's replacement maps.
Issue<BilanRestitution> pseudo_rendre(EtatHote& etat, const std::string& chemin, std::string& phrase,
                                      Fichiers& fichiers);

// `chemin` trimmed; relative to the current folder unless absolute. Any
// failure ends the run: the documents already written stay on disk.
Issue<BilanRestitution> restituer_chemin(const TableAttestee& attestee, const std::filesystem::path& chemin,
                                         const std::vector<PaireRetour>& paires,
                                         const std::vector<FichierNumerote>& copies, Fichiers& fichiers);

// The stem of the source that a file of stem `tige` stands for: a copy number
// listed in `copies` gives its source's stem (the number itself when that is
// not a plain file name), a stem ending with "_pseudo" loses that ending, any
// other stem is kept. The answer is always a bare name, or empty.
std::string nom_d_origine(std::string_view tige, const std::vector<FichierNumerote>& copies);

}  // namespace pseudonymisation::commandes
