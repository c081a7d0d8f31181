// The commands that bind the reviewed table to a restitution key and to a
// copies folder, and keep the paths of the session: confirm the fake names
// (attest), open the copies folder of an earlier session, hold the key, set
// and query the source and its package, and "Nouveau traitement".
//
// The key (pass phrase) is kept only in the host state's locked memory; the
// bodies wipe the strings they are handed it in (hence the references).
// It is never written, logged or put into an answer or a sentence.
//
// The bodies that take the host state run with it held; pseudo_lire_indice
// and pseudo_source_a_une_table only read the metadata of paths and the hint.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "commandes/corps.hpp"
#include "correspondance/table_attestee.hpp"
#include "plateforme/donnees_application.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::commandes {

// The package that serves `chemin` (paquet::trouver_table_du_paquet): its
// table's path, and the table opened with the key, which must carry the
// attestation of a review. The refusals of each step, unchanged.
struct PaquetAtteste {
  std::filesystem::path chemin_table;
  TableAttestee attestee;
};
Issue<PaquetAtteste> ouvrir_paquet_atteste(const std::filesystem::path& chemin, std::string_view phrase,
                                           Fichiers& fichiers);

// Attests the table under review and writes it into the copies folder of
// `chemin` under the key, with the hint beside it (left alone when `indice`
// is absent, removed when blank). A package there that the session did not
// record, or one whose copies were already written, is never replaced. When
// the package or the hint cannot be written, the list goes back under
// review so that the same call can be made again.
Issue<VueTable> pseudo_attester(DonneesApplication& application, EtatHote& etat, std::string chemin,
                                std::string phrase, std::string confirmation,
                                std::optional<std::string> indice, Fichiers& fichiers);
// Makes the attested table of the package that serves `chemin` current.
Issue<VueTable> pseudo_charger_paquet(DonneesApplication& application, EtatHote& etat,
                                      const std::string& chemin, std::string& phrase, Fichiers& fichiers);
// Holds the key, after checking it against the known package table.
Issue<Nul> pseudo_poser_phrase(EtatHote& etat, std::string& phrase, Fichiers& fichiers);
// Records the source (a single file chosen inside a confirmed session does
// not replace it) and answers the given path.
Issue<std::string> pseudo_poser_source(DonneesApplication& application, EtatHote& etat,
                                       const std::string& chemin, Fichiers& fichiers);
// Records the package of the source, when one serves it.
Issue<bool> pseudo_lier_paquet_du_dossier(EtatHote& etat, Fichiers& fichiers);
Issue<bool> pseudo_source_a_une_table(const std::string& chemin, Fichiers& fichiers);
Issue<std::optional<std::string>> pseudo_lire_indice(const std::string& chemin, Fichiers& fichiers);
// Back to the start-up state: no list, no source, no key, an empty store; the
// session table and the session link removed. Copies folders are untouched.
Issue<Nul> pseudo_recommencer(DonneesApplication& application, EtatHote& etat, Fichiers& fichiers);

}  // namespace pseudonymisation::commandes
