/*
 * These tests check the checksum and normalising helpers the French detectors rely on: the IBAN
 * mod 97 remainder, Luhn, the NIR value and key with Corsican departments, removal of separators,
 * the national phone form, host normalisation and the TLD lists.
 */
#include <gtest/gtest.h>

#include "regex_fr/controles.hpp"
#include "regex_fr/domaines.hpp"

namespace pseudonymisation {
namespace {

TEST(Controles, CleIbanEtLuhn) {
  EXPECT_EQ(cle_iban_mod97("FR7630006000011234567890189"), 1u);
  // A valid IBAN leaves remainder 1. Changing its last digit from 9 to 8 gives 71.
  EXPECT_EQ(cle_iban_mod97("FR7630006000011234567890188"), 71u);
  EXPECT_EQ(cle_iban_mod97("GB82WEST12345698765432"), 1u);
  EXPECT_TRUE(luhn_valide("732829320"));
  EXPECT_TRUE(luhn_valide("73282932000074"));
  EXPECT_FALSE(luhn_valide("732829321"));
  EXPECT_FALSE(luhn_valide(""));
  // Only bare digits pass: an empty string or one with spaces fails.
  EXPECT_FALSE(luhn_valide("732 829 320"));
}

TEST(Controles, ValeurNirCorse) {
  EXPECT_EQ(valeur_nir("185057800608491"), 1850578006084u);
  // The value is the first 13 characters read as a number, with 2A read as 19 and 2B as 18. A
  // wrong length, or a letter anywhere else, gives no value.
  EXPECT_EQ(valeur_nir("185022A12345682"), 1850219123456u);
  EXPECT_EQ(valeur_nir("185022B12345612"), 1850218123456u);
  EXPECT_EQ(valeur_nir("18505780060849"), std::nullopt);
  EXPECT_EQ(valeur_nir("1850A7800608491"), std::nullopt);
  EXPECT_TRUE(cle_nir_valide("185022A12345682"));
  EXPECT_FALSE(cle_nir_valide("185022A12345612"));
}

TEST(Controles, Compactions) {
  EXPECT_EQ(compacter_nir("2 a 75 056 123 456 78"), "2A7505612345678");
  EXPECT_EQ(compacter_iban("fr76 3000-6000 ç"), "FR7630006000");
}

TEST(Controles, TelephoneNational) {
  for (const char* surface : {"06 12 34 56 78", "+33 6 12 34 56 78", "+33 (0)6 12 34 56 78",
                              "0033 6 12 34 56 78", "00 33 (0)6 12 34 56 78", "+330612345678"}) {
    EXPECT_EQ(telephone_national(surface), "0612345678") << surface;
  }
  // Without + or 00 in front, 33 is kept as ordinary digits, and a single digit comes back
  // unchanged.
  EXPECT_EQ(telephone_national("33 6 12 34 56 78"), "33612345678");
  EXPECT_EQ(telephone_national("7"), "7");
}

TEST(Domaines, NormaliserHote) {
  EXPECT_EQ(normaliser_hote("WWW.Exemple.FR"), "exemple.fr");
  EXPECT_EQ(normaliser_hote("www.www.exemple.fr"), "www.exemple.fr");
  EXPECT_EQ(normaliser_hote("ÉCOLE.fr"), "école.fr");
}

TEST(Domaines, TldConnu) {
  EXPECT_TRUE(domaine_a_tld_connu("exemple.FR"));
  EXPECT_TRUE(domaine_a_tld_connu("exemple.dev"));
  EXPECT_FALSE(domaine_a_tld_connu("exemple.zz"));
  EXPECT_FALSE(domaine_a_tld_connu("exemple"));
  EXPECT_FALSE(domaine_a_tld_connu(".fr"));
  EXPECT_FALSE(domaine_a_tld_connu("exemple."));
  EXPECT_TRUE(est_tld_connu("mc"));
  EXPECT_FALSE(est_tld_connu("xyz"));
  // xyz is not a known TLD, but it is accepted as a TLD for sites.
  EXPECT_TRUE(est_tld_de_site("xyz"));
}

TEST(Domaines, SiteDansTexte) {
  EXPECT_TRUE(site_dans_texte("exemple", ".fr"));
  // The text after the name must start with a known TLD that is not followed by a letter. A name
  // that already ends in one is accepted whatever follows.
  EXPECT_TRUE(site_dans_texte("exemple", ".FR, voir"));
  EXPECT_TRUE(site_dans_texte("exemple", ".io/chemin"));
  EXPECT_FALSE(site_dans_texte("exemple", ".fré"));
  EXPECT_FALSE(site_dans_texte("exemple", ".zz"));
  EXPECT_FALSE(site_dans_texte("exemple", " suite"));
  EXPECT_TRUE(site_dans_texte("exemple.fr", ""));
  EXPECT_TRUE(site_dans_texte("exemple.fr", ".fr2"));
}

}  // namespace
}  // namespace pseudonymisation
