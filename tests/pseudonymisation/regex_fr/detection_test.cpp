/*
 * detecter_motifs scans French text for phone numbers, e-mail addresses, sites, IBANs, SIRET,
 * SIREN and NIR numbers. It returns typed hits as [debut, fin) bounds counted in characters, plus
 * the bounds of bare phone fragments. Each test lists texts with the exact hits expected, so a
 * changed rule shows up as a differing vector, and PrintTo makes those vectors readable in the
 * failure output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "regex_fr/motifs.hpp"

namespace pseudonymisation {

// Shown by GoogleTest when a comparison fails.
inline void PrintTo(const MotifTrouve& m, std::ostream* os) {
  *os << "{" << m.debut << ", " << m.fin << ", " << code_motif(m.type) << "}";
}

namespace {

using T = TypeMotif;

struct CasDeDetection {
  std::string texte;
  std::vector<MotifTrouve> attendus;
};

// The text is written into the failure message so a mismatch names its case.
void verifier(const std::vector<CasDeDetection>& cas) {
  for (const CasDeDetection& c : cas) {
    EXPECT_EQ(detecter_motifs(c.texte).motifs, c.attendus) << c.texte;
  }
}

TEST(DetecterMotifs, TexteVideSansRien) {
  const MotifsTrouves trouves = detecter_motifs("");
  EXPECT_TRUE(trouves.motifs.empty());
  EXPECT_TRUE(trouves.fragments.empty());
}

TEST(DetecterMotifs, Telephones) {
  // Bounds example: 'Appelé au ' is 10 characters, so the 14-character number ends at 24. A
  // trailing full stop stays outside the hit.
  verifier({
      // Positions are characters: "é" counts once.
      {"Appelé au 06 12 34 56 78.", {{10, 24, T::Telephone}}},
      {"tel +33 6 12 34 56 78", {{4, 21, T::Telephone}}},
      {"tel +33 (0)6 12 34 56 78", {{4, 24, T::Telephone}}},
      {"tel +33(0)612345678", {{4, 19, T::Telephone}}},
      {"tel 0033 6 12 34 56 78", {{4, 22, T::Telephone}}},
      {"tel 00 33 6 12 34 56 78", {{4, 23, T::Telephone}}},
      {"tel 06.12.34.56.78", {{4, 18, T::Telephone}}},
      {"tel 06-12-34-56-78", {{4, 18, T::Telephone}}},
      {"tel 0612345678", {{4, 14, T::Telephone}}},
      // A separator that changes stops the number.
      {"tel 06 12 34-56-78", {}},
      {"tel 06 12 34 56 78a", {}},
      {"tel a06 12 34 56 78", {}},
      {"tel 00 12 34 56 78", {}},
      // A no-break space is not a separator.
      {"tel 06\u00a012\u00a034\u00a056\u00a078", {}},
      {"+44 6 12 34 56 78", {}},
      // The nine digits after +33 pass the Luhn test: the SIREN inside loses.
      {"+33 612345678", {{0, 13, T::Telephone}}},
  });
}

// Three or four two-digit groups sharing one separator give a fragment bound. Two groups,
// three-digit groups, a trailing letter, or a +33 or 00 start give none.
TEST(DetecterMotifs, FragmentsDeTelephone) {
  const auto fragments = [](const std::string& texte) { return detecter_motifs(texte).fragments; };
  EXPECT_EQ(fragments("fin 06 12 34"), (std::vector<Bornes>{{4, 12}}));
  EXPECT_EQ(fragments("fin 06 12 34 56"), (std::vector<Bornes>{{4, 15}}));
  EXPECT_EQ(fragments("a 01.23.45 b 02-46-81"), (std::vector<Bornes>{{2, 10}, {13, 21}}));
  // A fragment is not also reported as a hit.
  EXPECT_TRUE(detecter_motifs("fin 06 12 34").motifs.empty());
  EXPECT_TRUE(fragments("+33 6 12 34").empty());
  EXPECT_TRUE(fragments("fin 061 234 56").empty());
  EXPECT_TRUE(fragments("fin 00 12 34").empty());
  EXPECT_TRUE(fragments("fin 06 12").empty());
  EXPECT_TRUE(fragments("fin 06 12 34x").empty());
}

TEST(DetecterMotifs, Courriels) {
  // 'Écrire à ' is 9 characters, and the 22-character address ends at 31, before the full stop. An
  // unknown TLD, a single label or an empty label rejects the address.
  verifier({
      {"Écrire à jean.dupont@exemple.fr.", {{9, 31, T::Courriel}}},
      {"contact: Élodie_M+1@mairie-paris.gouv.fr, merci", {{9, 40, T::Courriel}}},
      {"a@b.COM", {{0, 7, T::Courriel}}},
      {"jean@exemple.zz", {}},
      {"jean@localhost", {}},
      {"jean@.fr", {}},
      {"jean@exemple..fr", {}},
      {"@exemple.fr", {}},
      // Sites-only domain: neither an address nor a site.
      {"jean@exemple.dev", {}},
  });
}

TEST(DetecterMotifs, Sites) {
  verifier({
      {"Voir WWW.Exemple.FR pour le reste", {{5, 19, T::Site}}},
      {"https://www.service-public.fr/particuliers/vosdroits", {{8, 29, T::Site}}},
      {"www.info.fr", {{0, 11, T::Site}}},
      {"le site exemple.app.", {{8, 19, T::Site}}},
      {"mairie.été.fr", {{0, 13, T::Site}}},
      {"exemple.fr2", {}},
      {"exemple.frété", {}},
      {"-exemple.fr", {}},
      {"exemple-.fr", {}},
      {"a..fr", {}},
      {".fr", {}},
      {"fin de phrase.Puis", {}},
      // IPv4 addresses.
      {"serveur 192.168.0.255 joignable", {{8, 21, T::Site}}},
      {"adresse 10.0.0.1.", {{8, 16, T::Site}}},
      {"serveur 192.168.0.256", {}},
      {"serveur 1.2.3.4.5", {}},
      {"serveur a1.2.3.4", {}},
      {"serveur 1.2.3", {}},
      {"serveur 1.2.3.0004", {}},
  });
}

TEST(DetecterMotifs, Ibans) {
  // Only FR IBANs are taken, and only with a valid key, one single separator between groups and
  // the exact length. The spaced form spans 33 characters, from 5 to 38.
  verifier({
      {"IBAN FR76 3000 6000 0112 3456 7890 189 merci", {{5, 38, T::Iban}}},
      {"IBAN FR76-3000-6000-0112-3456-7890-189", {{5, 38, T::Iban}}},
      {"iban fr7630006000011234567890189", {{5, 32, T::Iban}}},
      {"IBAN FR76 3000 6000-0112 3456 7890 189", {}},
      {"IBAN FR76 3000 6000 0112 3456 7890 188", {}},
      {"IBAN FR76  3000 6000 0112 3456 7890 189", {}},
      {"IBAN FR76 3000 6000 0112 3456 7890 1891", {}},
      {"IBAN DE76 3000 6000 0112 3456 7890 189", {}},
  });
}

TEST(DetecterMotifs, SirenEtSiret) {
  // In 'TVA FR 40 732 829 320.' the 10 characters before the SIREN stay outside, giving 10 to 21.
  // The VAT form still needs a Luhn-valid SIREN, no letter after it and nothing glued before FR.
  verifier({
      {"SIREN 732 829 320.", {{6, 17, T::Siren}}},
      {"SIREN 732829320", {{6, 15, T::Siren}}},
      {"SIREN 732829321", {}},
      {"SIRET 732 829 320 00074", {{6, 23, T::Siret}}},
      {"SIRET 73282932000074", {{6, 20, T::Siret}}},
      // Grouped 3-3-3-5: accepted without the Luhn test; as one run, refused.
      {"SIRET 123 456 789 01234", {{6, 23, T::Siret}}},
      {"SIRET 12345678901234", {}},
      {"SIRET 732829320x", {}},
      // Inside a VAT number only the SIREN is the hit: "FR" and the key stay.
      {"TVA FR 40 732 829 320.", {{10, 21, T::Siren}}},
      {"TVA FR40732829320", {{8, 17, T::Siren}}},
      {"TVA FR 40 732 829 321.", {}},
      {"TVA FR40732829321", {}},
      {"TVA FR40732829320x", {}},
      {"TVA XFR40732829320", {}},
  });
}

TEST(DetecterMotifs, Nirs) {
  // A NIR needs an accepted first digit, the same separator throughout and the right key. 2A and
  // 2b are both read as Corsican departments.
  verifier({
      {"NIR 1 85 05 78 006 084 91", {{4, 25, T::Nir}}},
      {"NIR 185057800608491.", {{4, 19, T::Nir}}},
      {"NIR 1.85.05.78.006.084.91", {{4, 25, T::Nir}}},
      {"NIR 1 85 02 2A 123 456 82", {{4, 25, T::Nir}}},
      {"NIR 1 85 02 2b 123 456 12", {{4, 25, T::Nir}}},
      {"NIR 1 85 02 2A 123 456 12", {}},
      {"NIR 1 85 05 78 006 084 90", {}},
      {"NIR 5 85 05 78 006 084 91", {}},
      {"NIR 1 85 05 78-006 084 91", {}},
  });
}

// Hits come sorted by start and do not overlap. Each bound is a character offset into texte.
TEST(DetecterMotifs, ResultatTrieSansChevauchement) {
  const std::string texte =
      "M. X (jean.x@exemple.fr, 06 12 34 56 78) paie sur FR76 3000 6000 0112 3456 7890 189 "
      "depuis www.banque.fr ; SIREN 732 829 320.";
  const std::vector<MotifTrouve> attendus = {{6, 23, T::Courriel},
                                             {25, 39, T::Telephone},
                                             {50, 83, T::Iban},
                                             {91, 104, T::Site},
                                             {113, 124, T::Siren}};
  EXPECT_EQ(detecter_motifs(texte).motifs, attendus);
}

TEST(TypeMotif, CodesEtLibelles) {
  const std::vector<std::pair<TypeMotif, std::pair<std::string_view, std::string_view>>> cas = {
      {T::Telephone, {"tel", "téléphone (regex)"}},
      {T::Courriel, {"mail", "e-mail (regex)"}},
      {T::Site, {"site", "site (regex)"}},
      {T::Iban, {"iban", "IBAN (regex)"}},
      {T::Siret, {"siret", "SIRET (regex)"}},
      {T::Siren, {"siren", "SIREN (regex)"}},
      {T::Nir, {"nir", "NIR (regex)"}}};
  for (const auto& [type, textes] : cas) {
    EXPECT_EQ(code_motif(type), textes.first);
    EXPECT_EQ(libelle_motif(type), textes.second);
  }
  // Nir is the last kind, at 6, and the property test casts the numbers 0 to 6 to TypeMotif.
  EXPECT_EQ(static_cast<int>(T::Nir), 6);
}

}  // namespace
}  // namespace pseudonymisation
