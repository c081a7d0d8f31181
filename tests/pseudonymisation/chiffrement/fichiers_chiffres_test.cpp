/*
 * Tests the encrypted correspondence-table file and the passphrase files: round trips, byte
 * layouts, the order in which short, truncated, altered or unreadable input is refused, and that a
 * failed write or rename leaves the target as it was. `FichiersDefaillants` makes one file step
 * fail while the rest goes to the real disk, `dossier_neuf` gives each test its own directory, and
 * `texte_d_erreur` turns a result into the sentence compared. The expected error sentences are
 * compared character for character, so any change to a library message must be matched here.
 */
#include "chiffrement/fichiers_chiffres.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "chiffrement/aead.hpp"
#include "modele/table_json.hpp"
#include "outils/cles.hpp"
#include "outils/dossiers.hpp"
#include "outils/fichiers_defaillants.hpp"
#include "outils/resultats.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;
using outils_test::cle_fixe;
using outils_test::dossier_neuf;
using outils_test::FichiersDefaillants;
using outils_test::texte_d_erreur;

// Expected for a wrong key, for any changed byte past the magic, and for a blob that stops right
// after its header.
constexpr std::string_view refus_dechiffrement = "déchiffrement refusé (mauvaise clé ou fichier altéré)";

// One person entry, so the table's JSON is short. `nom` lets two writes to the same file carry
// different content that a test can tell apart.
TableCorrespondance table_exemple(std::string nom = "Claire Martin") {
  TableCorrespondance t;
  t.dossier = "dossier-local";
  t.graine = 7;
  t.entrees.push_back(
      {.code = "P1", .formes_reelles = {nom}, .pseudonyme = PseudoPersonne{"Agathe", "Aubriot"}});
  return t;
}

// `.value()` throws on a read failure, which fails the calling test.
std::string lire(const fs::path& chemin) { return fichiers_du_systeme().lire(chemin).value(); }

// `ASSERT_TRUE` in a void helper returns only from this helper; the calling test goes on after a
// failed write.
void ecrire(const fs::path& chemin, std::string_view octets) {
  ASSERT_TRUE(fichiers_du_systeme().ecrire_durable(chemin, octets));
}

TEST(TableChiffree, LeBlobFaitLeJsonPlus48OctetsEtSeRelit) {
  const TableCorrespondance t = table_exemple();
  const Cle cle = cle_fixe(1);
  const auto blob = chiffrer_table(t, cle);
  ASSERT_TRUE(blob);
  // The 48 bytes are the 8-byte magic, 24 further header bytes (the shortest length that is not
  // reported as truncated below) and 16 more bytes.
  EXPECT_EQ(blob->size(), table_en_json(t).size() + 48);
  EXPECT_EQ(blob->substr(0, 8), "KQTABLE1");
  // The real name must not appear anywhere in the encrypted bytes.
  EXPECT_EQ(blob->find("Claire"), std::string::npos);
  const auto relue = dechiffrer_table(*blob, cle);
  ASSERT_TRUE(relue) << relue.error().message();
  EXPECT_EQ(*relue, t);

  // A fresh nonce per write: the same table never gives the same bytes twice.
  const auto autre = chiffrer_table(t, cle);
  ASSERT_TRUE(autre);
  EXPECT_NE(*autre, *blob);
  EXPECT_EQ(dechiffrer_table(*autre, cle).value(), t);
}

// The checks run in a fixed order: magic first, even on blobs shorter than 8 bytes, then length,
// then authentication. With the 8-byte magic, 8+23 = 31 bytes gives "tronqué" and 8+24 = 32 bytes
// already reaches the cipher.
TEST(TableChiffree, RefusParMagiePuisLongueurPuisAuthentification) {
  const struct {
    std::string blob;
    std::string_view texte;
  } cas[] = {
      {"", "fichier de table inconnu (magie)"},
      {"KQTABLE", "fichier de table inconnu (magie)"},
      {"KQTABLE2" + std::string(60, 'x'), "fichier de table inconnu (magie)"},
      {"KQTABLE1" + std::string(23, 'x'), "fichier de table tronqué"},
      // Header only: no tag to check, so the cipher refuses it.
      {"KQTABLE1" + std::string(24, 'x'), refus_dechiffrement},
      {"KQTABLE1" + std::string(24 + 15, 'x'), refus_dechiffrement},
      {"KQTABLE1" + std::string(24 + 40, 'x'), refus_dechiffrement},
  };
  for (const auto& c : cas) {
    const auto r = dechiffrer_table(c.blob, cle_fixe(1));
    ASSERT_FALSE(r) << c.blob.size();
    // Every refusal, whatever its stage, carries the `Chiffrement` variant.
    EXPECT_EQ(r.error().variante(), VarianteErreur::Chiffrement);
    EXPECT_EQ(r.error().texte(), c.texte) << c.blob.size();
  }
  // `message()` adds the context "chiffrement de la table de correspondance : " in front of
  // `texte()`.
  EXPECT_EQ(dechiffrer_table("KQTABLE", cle_fixe(1)).error().message(),
            "chiffrement de la table de correspondance : fichier de table inconnu (magie)");
}

TEST(TableChiffree, UneAutreCleOuUnOctetChangeSontRefuses) {
  const auto blob = chiffrer_table(table_exemple(), cle_fixe(1)).value();
  EXPECT_EQ(texte_d_erreur(dechiffrer_table(blob, cle_fixe(2))), refus_dechiffrement);
  // Bit 0 of each byte is flipped in turn. Bytes 0 to 7 break the magic; every later byte must
  // fail authentication, so no byte of the blob goes unchecked.
  for (std::size_t i = 0; i < blob.size(); ++i) {
    std::string altere = blob;
    altere[i] = static_cast<char>(altere[i] ^ 0x01);
    EXPECT_EQ(texte_d_erreur(dechiffrer_table(altere, cle_fixe(1))),
              i < 8 ? "fichier de table inconnu (magie)" : refus_dechiffrement)
        << "octet " << i;
  }
}

// Encrypts arbitrary plaintext under a valid magic, so decryption succeeds and only the JSON
// schema check can refuse. Surrounding whitespace is accepted; an empty object, trailing content,
// a cut-off document or an unknown mode is refused.
TEST(TableChiffree, UnClairQuiNEstPasUneTableEstIllisible) {
  const std::string json = table_en_json(table_exemple());
  const struct {
    std::string clair;
    bool lisible;
  } cas[] = {
      {json, true},
      {" \n" + json + "\t ", true},
      {"", false},
      {"{}", false},
      {json + " {}", false},
      {json.substr(0, json.size() - 1), false},
      {R"({"version":1,"dossier":"d","graine":1,"mode":"autre","decalage_dates_jours":0,"entrees":[]})",
       false},
  };
  for (const auto& c : cas) {
    // `sceller` receives the blob already holding the magic and completes it from the plaintext
    // and the key.
    std::string blob = "KQTABLE1";
    ASSERT_TRUE(sceller(c.clair, cle_fixe(3), blob));
    const auto r = dechiffrer_table(blob, cle_fixe(3));
    if (c.lisible) {
      EXPECT_TRUE(r) << c.clair;
    } else {
      EXPECT_EQ(texte_d_erreur(r), "table déchiffrée illisible (schéma incompatible — versions à vérifier)")
          << c.clair;
    }
  }
}

TEST(TableChiffree, EcritureDurableEnModeProprietaire) {
  const fs::path d = dossier_neuf("ecriture");
  const fs::path cible = d / "table.chiffree";
  // The second write replaces the first, and the `.en-cours` temporary must be gone once the write
  // has succeeded.
  ASSERT_TRUE(ecrire_table_chiffree(cible, table_exemple("Ancien"), cle_fixe(4)));
  ASSERT_TRUE(ecrire_table_chiffree(cible, table_exemple("Nouveau"), cle_fixe(4)));
  EXPECT_EQ(dechiffrer_table(lire(cible), cle_fixe(4)).value(), table_exemple("Nouveau"));
  EXPECT_FALSE(fs::exists(d / "table.chiffree.en-cours"));
  struct stat s {};
  ASSERT_EQ(::stat(cible.c_str(), &s), 0);
  // The `0777` mask keeps the permission bits only: read and write for the owner, nothing for
  // anyone else.
  EXPECT_EQ(s.st_mode & 0777, 0600u);
}

TEST(TableChiffree, UnRenommageRateLaisseLAncienneTableIntacte) {
  const fs::path d = dossier_neuf("renommage");
  const fs::path cible = d / "table.chiffree";
  FichiersDefaillants fichiers;
  // No failure is set yet, so this first write goes straight to the real disk. Setting
  // `echec_renommage` afterwards makes the next write fail at the rename onto the target.
  ASSERT_TRUE(ecrire_table_chiffree(cible, table_exemple("Ancien"), cle_fixe(5), fichiers));
  const std::string avant = lire(cible);
  fichiers.echec_renommage = "disque plein";
  EXPECT_EQ(texte_d_erreur(ecrire_table_chiffree(cible, table_exemple("Nouveau"), cle_fixe(5), fichiers)),
            "remplacement de la table : disque plein — l'ancienne table est INTACTE");
  // The old bytes survive, and the temporary written before the rename has been removed.
  EXPECT_EQ(lire(cible), avant);
  EXPECT_FALSE(fs::exists(d / "table.chiffree.en-cours"));
}

TEST(TableChiffree, UneEcritureRateeNeTouchePasLaCible) {
  const fs::path d = dossier_neuf("ecriture-ratee");
  FichiersDefaillants fichiers;
  // A failed write creates no target file, and its cause follows the prefix "écriture de la table
  // : ".
  fichiers.echec_ecriture = "permission refusée";
  EXPECT_EQ(
      texte_d_erreur(ecrire_table_chiffree(d / "table.chiffree", table_exemple(), cle_fixe(5), fichiers)),
      "écriture de la table : permission refusée");
  EXPECT_FALSE(fs::exists(d / "table.chiffree"));
  // Here the failure comes from the real system (missing parent directory). Only the prefix is
  // checked, because the system's wording can vary.
  const auto absent = ecrire_table_chiffree(d / "absent" / "table.chiffree", table_exemple(), cle_fixe(5));
  EXPECT_TRUE(texte_d_erreur(absent).starts_with("écriture de la table : ")) << texte_d_erreur(absent);
}

// ".chiffree.en-cours" replaces the extension of the file name (".json" becomes
// ".chiffree.en-cours") or is appended when the name has none. A dot in a directory name is not
// taken as an extension.
TEST(CheminTemporaire, RemplaceLExtensionDuNom) {
  const struct {
    fs::path cible;
    fs::path temporaire;
  } cas[] = {
      {"/a/table.chiffree", "/a/table.chiffree.en-cours"},
      {"/a/paires.chiffree", "/a/paires.chiffree.en-cours"},
      {"/a/fichiers.json", "/a/fichiers.chiffree.en-cours"},
      {"/a.b/sans-point", "/a.b/sans-point.chiffree.en-cours"},
      {"table", "table.chiffree.en-cours"},
  };
  for (const auto& c : cas) EXPECT_EQ(chemin_temporaire(c.cible), c.temporaire) << c.cible;
}

// Each test below pays one Argon2id derivation per opening or writing.

TEST(TableAPhrase, DispositionEtAllerRetour) {
  const fs::path d = dossier_neuf("table-phrase");
  const fs::path cible = d / "table.chiffree";
  const TableCorrespondance t = table_exemple();
  ASSERT_TRUE(ecrire_table_a_phrase(cible, t, " clé de restitution "));
  const std::string fichier = lire(cible);
  // An outer 24-byte header starting with `VZTABLE2`, followed by a complete `KQTABLE1` blob,
  // hence 24 + JSON + 48 bytes.
  EXPECT_EQ(fichier.substr(0, 8), "VZTABLE2");
  EXPECT_EQ(fichier.size(), 24 + table_en_json(t).size() + 48);
  EXPECT_EQ(fichier.substr(24, 8), "KQTABLE1");
  EXPECT_FALSE(fs::exists(d / "table.chiffree.en-cours"));

  const auto relue = ouvrir_table_a_phrase(cible, " clé de restitution ");
  ASSERT_TRUE(relue) << relue.error().message();
  EXPECT_EQ(*relue, t);
  // The phrase is taken as given: without its surrounding spaces it is another key.
  EXPECT_EQ(texte_d_erreur(ouvrir_table_a_phrase(cible, "clé de restitution")), refus_dechiffrement);
}

// Each case is settled from the file's header and the phrase alone. A `KQTABLE1` file is not a
// phrase table; 8+15 bytes is truncated; 8+16 bytes with an empty or blank phrase (tab and
// non-breaking space included) asks for the phrase.
TEST(TableAPhrase, RefusAvantLaDerivation) {
  const fs::path d = dossier_neuf("table-phrase-refus");
  ecrire(d / "courte", "VZTABLE");
  ecrire(d / "cle", chiffrer_table(table_exemple(), cle_fixe(1)).value());
  ecrire(d / "tronquee", "VZTABLE2" + std::string(15, 's'));
  ecrire(d / "entete", "VZTABLE2" + std::string(16, 's'));
  const struct {
    const char* fichier;
    std::string_view phrase;
    std::string_view texte;
  } cas[] = {
      {"courte", "phrase", "fichier de table inconnu (pas une table à phrase)."},
      {"cle", "phrase", "fichier de table inconnu (pas une table à phrase)."},
      {"tronquee", "phrase", "fichier de table tronqué"},
      {"entete", "", "indiquez la clé de restitution."},
      {"entete", " \t\u00a0", "indiquez la clé de restitution."},
  };
  for (const auto& c : cas)
    EXPECT_EQ(texte_d_erreur(ouvrir_table_a_phrase(d / c.fichier, c.phrase)), c.texte);

  // With a missing file and an empty phrase, the read error wins, so the file is read before the
  // phrase is checked.
  const auto absent = ouvrir_table_a_phrase(d / "absent", "");
  EXPECT_TRUE(texte_d_erreur(absent).starts_with("lecture de la table : ")) << texte_d_erreur(absent);
  // A valid header and nothing after it: the key is derived, then the empty payload has no magic.
  EXPECT_EQ(texte_d_erreur(ouvrir_table_a_phrase(d / "entete", "phrase")),
            "fichier de table inconnu (magie)");
}

TEST(TableAPhrase, UnRenommageRateLaisseLAncienneTableIntacte) {
  const fs::path d = dossier_neuf("table-phrase-renommage");
  const fs::path cible = d / "table.chiffree";
  // The target holds bytes that are not a table: the writer replaces it without reading it.
  ecrire(cible, "ancienne");
  FichiersDefaillants fichiers;
  fichiers.echec_renommage = "disque plein";
  EXPECT_EQ(texte_d_erreur(ecrire_table_a_phrase(cible, table_exemple(), "phrase", fichiers)),
            "remplacement de la table : disque plein — l'ancienne table est INTACTE");
  EXPECT_EQ(lire(cible), "ancienne");
  EXPECT_FALSE(fs::exists(d / "table.chiffree.en-cours"));
}

// A blank phrase is refused by both writers before any file, temporary included, is created, so
// the directory stays empty.
TEST(FichiersAPhrase, UnePhraseVideNEcritRien) {
  const fs::path d = dossier_neuf("phrase-vide");
  EXPECT_EQ(texte_d_erreur(ecrire_table_a_phrase(d / "table.chiffree", table_exemple(), "  ")),
            "indiquez la clé de restitution.");
  EXPECT_EQ(texte_d_erreur(ecrire_secret_a_phrase(d / "paires.chiffree", "[]", "")),
            "indiquez la clé de restitution.");
  EXPECT_TRUE(fs::is_empty(d));
}

TEST(SecretAPhrase, SecretVideDe64OctetsEtMauvaisePhrase) {
  const fs::path d = dossier_neuf("secret");
  const fs::path cible = d / "paires.chiffree";
  ASSERT_TRUE(ecrire_secret_a_phrase(cible, "", "phrase"));
  const std::string fichier = lire(cible);
  // With an empty secret, all 64 bytes are overhead: the 48-byte header plus 16 more, matching 48
  // + size + 16 below.
  EXPECT_EQ(fichier.size(), 64u);
  EXPECT_EQ(fichier.substr(0, 8), "VZSECRET");
  EXPECT_EQ(ouvrir_secret_a_phrase(cible, "phrase").value(), "");
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(cible, "autre phrase")), refus_dechiffrement);
}

TEST(SecretAPhrase, AllerRetourEtOctetsChanges) {
  const fs::path d = dossier_neuf("secret-altere");
  const fs::path cible = d / "fichiers.chiffree";
  const std::string secret = R"([{"indice":1,"source":"Dossier Martin.docx"}])";
  ASSERT_TRUE(ecrire_secret_a_phrase(cible, secret, "phrase"));
  const std::string fichier = lire(cible);
  EXPECT_EQ(fichier.size(), 48 + secret.size() + 16);
  EXPECT_EQ(fichier.find("Martin"), std::string::npos);
  EXPECT_EQ(ouvrir_secret_a_phrase(cible, "phrase").value(), secret);
  // One byte of the salt, one of the nonce, one of the ciphertext.
  for (std::size_t i : {std::size_t{10}, std::size_t{30}, fichier.size() - 20}) {
    std::string altere = fichier;
    // Flipping the top bit of a salt or nonce byte changes the key or the nonce, so authentication
    // fails just as it does for a ciphertext byte.
    altere[i] = static_cast<char>(altere[i] ^ 0x80);
    ecrire(d / "altere", altere);
    EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "altere", "phrase")), refus_dechiffrement) << i;
  }
}

// The order is the magic (`VZSECRET`; a `VZTABLE2` file is refused), then the length (8+39 = 47
// bytes is truncated, 48 is accepted), then a blank phrase, then authentication. A missing file
// fails at the read, before all of these.
TEST(SecretAPhrase, RefusDansLOrdre) {
  const fs::path d = dossier_neuf("secret-refus");
  ecrire(d / "courte", "VZSECRE");
  ecrire(d / "table", "VZTABLE2" + std::string(60, 's'));
  ecrire(d / "tronque", "VZSECRET" + std::string(39, 's'));
  ecrire(d / "sans-etiquette", "VZSECRET" + std::string(40, 's'));
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "courte", "p")),
            "fichier de secret inconnu (pas un sidecar à phrase).");
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "table", "p")),
            "fichier de secret inconnu (pas un sidecar à phrase).");
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "tronque", "p")), "fichier de secret tronqué");
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "sans-etiquette", " ")),
            "indiquez la clé de restitution.");
  EXPECT_EQ(texte_d_erreur(ouvrir_secret_a_phrase(d / "sans-etiquette", "p")), refus_dechiffrement);
  const auto absent = ouvrir_secret_a_phrase(d / "absent", "p");
  EXPECT_TRUE(texte_d_erreur(absent).starts_with("lecture du secret : ")) << texte_d_erreur(absent);
}

TEST(SecretAPhrase, UnRenommageRateLaisseLAncienFichierIntact) {
  const fs::path d = dossier_neuf("secret-renommage");
  const fs::path cible = d / "paires.chiffree";
  ecrire(cible, "ancien");
  FichiersDefaillants fichiers;
  fichiers.echec_renommage = "disque plein";
  // Same guarantee as for the table, with its own wording, "l'ancien fichier est INTACT".
  EXPECT_EQ(texte_d_erreur(ecrire_secret_a_phrase(cible, "[]", "phrase", fichiers)),
            "remplacement du secret : disque plein — l'ancien fichier est INTACT");
  EXPECT_EQ(lire(cible), "ancien");
  EXPECT_FALSE(fs::exists(d / "paires.chiffree.en-cours"));
}

}  // namespace
}  // namespace pseudonymisation
