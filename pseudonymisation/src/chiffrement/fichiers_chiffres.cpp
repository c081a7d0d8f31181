/*
 * Builds and reads the encrypted table and secret files on top of sceller/desceller,
 * deriver_cle_phrase and remplacer_fichier. chiffrer_table serializes the table to JSON and puts
 * its magic before the sealed record; dechiffrer_table undoes this. The pass-phrase variants write
 * a fresh salt after their own magic and derive the key from it; the table variant then wraps a
 * key-file table blob, while the secret variant seals the secret directly. Every write ends in
 * poser_fichier_chiffre, which goes through a temporary sibling and turns a failed replacement
 * into a Chiffrement error naming the step.
 */
#include "chiffrement/fichiers_chiffres.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "chiffrement/aead.hpp"
#include "chiffrement/phrase_de_passe.hpp"
#include "modele/table_json.hpp"
#include "plateforme/alea.hpp"

namespace pseudonymisation {

namespace {

// All three magics are eight bytes long, matching taille_magie, which commence_par and the offsets
// below depend on.
constexpr std::string_view magie_table = "KQTABLE1";
constexpr std::string_view magie_table_phrase = "VZTABLE2";
constexpr std::string_view magie_secret = "VZSECRET";
constexpr std::size_t taille_magie = 8;

constexpr std::size_t debut_chiffre_table = taille_magie + taille_nonce;        // 32
constexpr std::size_t debut_blob_phrase = taille_magie + taille_sel;            // 24
constexpr std::size_t debut_chiffre_secret = debut_blob_phrase + taille_nonce;  // 48

constexpr std::string_view dechiffrement_refuse = "déchiffrement refusé (mauvaise clé ou fichier altéré)";

tl::unexpected<ErreurPseudonymisation> refus(std::string texte) {
  return echec(VarianteErreur::Chiffrement, std::move(texte));
}

bool commence_par(std::string_view octets, std::string_view magie) {
  return octets.size() >= taille_magie && octets.substr(0, taille_magie) == magie;
}

// The span reads the 16 bytes after the magic without a bounds check, so both callers first check
// that the file holds at least debut_blob_phrase bytes.
std::span<const std::uint8_t, taille_sel> sel_de(std::string_view fichier) {
  return std::span<const std::uint8_t, taille_sel>(
      reinterpret_cast<const std::uint8_t*>(fichier.data()) + taille_magie, taille_sel);
}

std::array<std::uint8_t, taille_sel> sel_neuf() {
  std::array<std::uint8_t, taille_sel> sel{};
  remplir_alea(sel);
  return sel;
}

std::string_view en_texte(std::span<const std::uint8_t> octets) {
  return {reinterpret_cast<const char*>(octets.data()), octets.size()};
}

}  // namespace

std::filesystem::path chemin_temporaire(const std::filesystem::path& cible) {
  std::string nom = cible.filename().string();
  // Only the last extension is replaced: "t.a.b" becomes "t.a.chiffree.en-cours", and ".t", whose
  // only dot comes first, becomes ".chiffree.en-cours".
  const auto point = nom.rfind('.');
  if (point == std::string::npos) {
    nom += '.';
  } else {
    nom.erase(point + 1);
  }
  nom += "chiffree.en-cours";
  return cible.parent_path() / nom;
}

ErreurPseudonymisation erreur_de_pose(const EchecRemplacement& echec, NatureFichier nature) {
  const bool table = nature == NatureFichier::Table;
  const std::string& cause = echec.erreur.cause;
  // Write and sync failures get their own texts, and a sync failure means the new file is already
  // in place. Pose and CibleOccupee fall through to the text saying the old file is untouched.
  switch (echec.etape) {
    case EtapeRemplacement::Ecriture:
      return {VarianteErreur::Chiffrement,
              (table ? "écriture de la table : " : "écriture du secret : ") + cause};
    case EtapeRemplacement::Synchronisation:
      return {VarianteErreur::Chiffrement,
              (table ? "synchronisation de la table : " : "synchronisation du secret : ") + cause +
                  " — le nouveau fichier est en place, sans garantie de durabilité"};
    case EtapeRemplacement::Pose:
    case EtapeRemplacement::CibleOccupee: break;
  }
  return {VarianteErreur::Chiffrement,
          table ? "remplacement de la table : " + cause + " — l'ancienne table est INTACTE"
                : "remplacement du secret : " + cause + " — l'ancien fichier est INTACT"};
}

Resultat<void> poser_fichier_chiffre(Fichiers& fichiers, const std::filesystem::path& cible,
                                     std::string_view octets, NatureFichier nature) {
  auto pose = remplacer_fichier(fichiers, cible, chemin_temporaire(cible), octets);
  if (!pose) return tl::unexpected(erreur_de_pose(pose.error(), nature));
  return {};
}

Resultat<std::string> chiffrer_table(const TableCorrespondance& table, const Cle& cle) {
  // The JSON writer cannot fail on a table: every field has a JSON form.
  const std::string json = table_en_json(table);
  std::string blob(magie_table);
  if (!sceller(json, cle, blob)) return refus("échec du chiffrement de la table");
  return blob;
}

Resultat<TableCorrespondance> dechiffrer_table(std::string_view blob, const Cle& cle) {
  if (!commence_par(blob, magie_table)) return refus("fichier de table inconnu (magie)");
  // A blob shorter than magic plus nonce cannot hold a record. A 32-byte blob with no tag still
  // reaches desceller, which refuses it.
  if (blob.size() < debut_chiffre_table) return refus("fichier de table tronqué");
  const auto json = desceller(blob.substr(taille_magie, taille_nonce), blob.substr(debut_chiffre_table), cle);
  if (!json) return refus(std::string(dechiffrement_refuse));
  auto table = table_depuis_json(*json);
  // A blob that authenticates but does not parse with this JSON schema is reported apart from a
  // wrong key.
  if (!table) return refus("table déchiffrée illisible (schéma incompatible — versions à vérifier)");
  return std::move(*table);
}

Resultat<void> ecrire_table_chiffree(const std::filesystem::path& cible, const TableCorrespondance& table,
                                     const Cle& cle, Fichiers& fichiers) {
  auto blob = chiffrer_table(table, cle);
  // Serialization or sealing errors pass through unchanged; only a replacement error is rewritten,
  // by erreur_de_pose.
  if (!blob) return tl::unexpected(std::move(blob.error()));
  return poser_fichier_chiffre(fichiers, cible, *blob, NatureFichier::Table);
}

Resultat<TableCorrespondance> ouvrir_table_a_phrase(const std::filesystem::path& chemin,
                                                    std::string_view phrase, Fichiers& fichiers) {
  auto fichier = fichiers.lire(chemin);
  if (!fichier) return refus("lecture de la table : " + fichier.error().cause);
  const std::string_view octets = *fichier;
  if (!commence_par(octets, magie_table_phrase))
    return refus("fichier de table inconnu (pas une table à phrase).");
  // Only magic and salt are needed to derive the key; the inner table blob from offset 24 on is
  // checked by dechiffrer_table.
  if (octets.size() < debut_blob_phrase) return refus("fichier de table tronqué");
  auto cle = deriver_cle_phrase(phrase, sel_de(octets));
  if (!cle) return tl::unexpected(std::move(cle.error()));
  return dechiffrer_table(octets.substr(debut_blob_phrase), *cle);
}

Resultat<void> ecrire_table_a_phrase(const std::filesystem::path& cible, const TableCorrespondance& table,
                                     std::string_view phrase, Fichiers& fichiers) {
  // A fresh salt on each write makes each write derive a new key, on top of sceller's fresh nonce.
  const auto sel = sel_neuf();
  auto cle = deriver_cle_phrase(phrase, sel);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  auto blob = chiffrer_table(table, *cle);
  if (!blob) return tl::unexpected(std::move(blob.error()));
  // Layout: the phrase magic, then the 16 raw salt bytes, then the whole key-file blob, including
  // its own magic.
  std::string fichier(magie_table_phrase);
  fichier += en_texte(sel);
  fichier += *blob;
  return poser_fichier_chiffre(fichiers, cible, fichier, NatureFichier::Table);
}

Resultat<std::string> ouvrir_secret_a_phrase(const std::filesystem::path& chemin, std::string_view phrase,
                                             Fichiers& fichiers) {
  auto fichier = fichiers.lire(chemin);
  if (!fichier) return refus("lecture du secret : " + fichier.error().cause);
  const std::string_view octets = *fichier;
  if (!commence_par(octets, magie_secret))
    return refus("fichier de secret inconnu (pas un sidecar à phrase).");
  // 48 bytes cover magic, salt and nonce; desceller then checks the tag length.
  if (octets.size() < debut_chiffre_secret) return refus("fichier de secret tronqué");
  auto cle = deriver_cle_phrase(phrase, sel_de(octets));
  if (!cle) return tl::unexpected(std::move(cle.error()));
  // Nonce and ciphertext are taken at the fixed offsets 24 and 48 of the file.
  auto secret =
      desceller(octets.substr(debut_blob_phrase, taille_nonce), octets.substr(debut_chiffre_secret), *cle);
  if (!secret) return refus(std::string(dechiffrement_refuse));
  return std::move(*secret);
}

Resultat<void> ecrire_secret_a_phrase(const std::filesystem::path& cible, std::string_view secret,
                                      std::string_view phrase, Fichiers& fichiers) {
  const auto sel = sel_neuf();
  auto cle = deriver_cle_phrase(phrase, sel);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  // Here sceller appends nonce, ciphertext and tag straight after magic and salt, with no inner
  // magic, unlike the pass-phrase table.
  std::string fichier(magie_secret);
  fichier += en_texte(sel);
  if (!sceller(secret, *cle, fichier)) return refus("échec du chiffrement du secret");
  return poser_fichier_chiffre(fichiers, cible, fichier, NatureFichier::Secret);
}

}  // namespace pseudonymisation
