// The three encrypted file formats of the correspondence table and its
// secrets, all XChaCha20-Poly1305 with a fresh nonce per write:
//
//   key-file table   "KQTABLE1" | nonce(24) | ciphertext of the table's compact JSON | tag(16)
//   pass-phrase table "VZTABLE2" | salt(16) | a key-file table blob under the phrase's key
//   pass-phrase secret "VZSECRET" | salt(16) | nonce(24) | ciphertext | tag(16)
//
// Readers check the magic, then the length, before any key derivation, so a
// foreign or truncated file costs nothing. Every failure is a Chiffrement error.
// Writes to one target must not overlap: they share one temporary name. The
// bytes go to that temporary sibling first, so a failed write never damages
// the file it was to replace.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "chiffrement/cle.hpp"
#include "erreur/erreur.hpp"
#include "modele/table.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

// The target with its extension replaced by "chiffree.en-cours" (a name
// without a dot gets ".chiffree.en-cours"): one temporary name per target.
std::filesystem::path chemin_temporaire(const std::filesystem::path& cible);

// What the file is, in the refusal texts: the table or a secret.
enum class NatureFichier { Table, Secret };

Resultat<void> poser_fichier_chiffre(Fichiers& fichiers, const std::filesystem::path& cible,
                                     std::string_view octets, NatureFichier nature);
// The Chiffrement error of a failed replacement, step by step (a taken
// target, which only a put without replacing meets, names the target).
ErreurPseudonymisation erreur_de_pose(const EchecRemplacement& echec, NatureFichier nature);

Resultat<std::string> chiffrer_table(const TableCorrespondance& table, const Cle& cle);
Resultat<TableCorrespondance> dechiffrer_table(std::string_view blob, const Cle& cle);

Resultat<void> ecrire_table_chiffree(const std::filesystem::path& cible, const TableCorrespondance& table,
                                     const Cle& cle, Fichiers& fichiers = fichiers_du_systeme());

Resultat<TableCorrespondance> ouvrir_table_a_phrase(const std::filesystem::path& chemin,
                                                    std::string_view phrase,
                                                    Fichiers& fichiers = fichiers_du_systeme());
Resultat<void> ecrire_table_a_phrase(const std::filesystem::path& cible, const TableCorrespondance& table,
                                     std::string_view phrase, Fichiers& fichiers = fichiers_du_systeme());

// The secret is an opaque byte string.
Resultat<std::string> ouvrir_secret_a_phrase(const std::filesystem::path& chemin, std::string_view phrase,
                                             Fichiers& fichiers = fichiers_du_systeme());
Resultat<void> ecrire_secret_a_phrase(const std::filesystem::path& cible, std::string_view secret,
                                      std::string_view phrase, Fichiers& fichiers = fichiers_du_systeme());

}  // namespace pseudonymisation
