/*
 * Checks the substitute generators: telephone substitutes keep the surface's shape, land in a
 * fiction range picked by the second digit, are deterministic per seed, move to the next number
 * when taken, and fail when real digits would remain or the range is full. The NIR, IBAN and
 * SIRET/SIREN tests cover refused lengths, exhaustion after pre-filling all 10,000 candidates,
 * shape, check keys and recognition of substitutes in text. The SubstitutsAttribues set passed by
 * reference records given substitutes; failures must leave it unchanged. E-mail and site
 * substitutes and est_substitut_fictif close the file.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <random>
#include <string>

#include "modele/graine.hpp"
#include "regex_fr/controles.hpp"
#include "regex_fr/fiction.hpp"
#include "regex_fr/motifs.hpp"
#include "regex_fr/substituts.hpp"
#include "unicode/ascii.hpp"

namespace pseudonymisation {
namespace {

// Fixed seed; EspaceEpuise rebuilds the generators' draw from it.
constexpr std::uint64_t graine = 0x5EED'1234'ABCDULL;

// A fresh SubstitutsAttribues per call means no earlier substitute is ever taken, so equal surface
// and seed compare equal.
std::string telephone(std::string_view surface, std::uint64_t g = graine) {
  SubstitutsAttribues deja;
  return substitut_telephone(surface, g, deja).value();
}

// Same length, separators where they stood, digits where digits stood.
void meme_forme(std::string_view surface, std::string_view substitut) {
  ASSERT_EQ(surface.size(), substitut.size()) << surface << " / " << substitut;
  for (std::size_t i = 0; i < surface.size(); ++i) {
    if (est_chiffre(surface[i])) {
      EXPECT_TRUE(est_chiffre(substitut[i])) << surface << " / " << substitut;
    } else if (!std::isalpha(static_cast<unsigned char>(surface[i]))) {
      EXPECT_EQ(surface[i], substitut[i]) << surface << " / " << substitut;
    }
  }
}

TEST(SubstitutTelephone, TrancheSelonLeDeuxiemeChiffre) {
  // The second digit picks a six-digit fiction range: 06 and 07 share one, 08 and 09 another.
  const std::vector<std::pair<std::string, std::string>> cas = {
      {"01 42 00 00 01", "019900"}, {"02 40 00 00 01", "026191"}, {"03 20 00 00 01", "035301"},
      {"04 91 00 00 01", "046571"}, {"05 56 00 00 01", "053649"}, {"06 12 34 56 78", "063998"},
      {"07 12 34 56 78", "063998"}, {"08 00 00 00 01", "097475"}, {"09 72 00 00 01", "097475"},
  };
  for (const auto& [surface, tranche] : cas) {
    const std::string substitut = telephone(surface);
    meme_forme(surface, substitut);
    EXPECT_TRUE(telephone_national(substitut).starts_with(tranche)) << surface << " -> " << substitut;
    EXPECT_TRUE(est_substitut_fictif(substitut, TypeMotif::Telephone)) << substitut;
  }
  // "0" alone is expected to give the mobile range, and a non-digit second character the 08/09
  // range.
  EXPECT_EQ(tranche_fiction("0"), "063998");
  EXPECT_EQ(tranche_fiction("0x12"), "097475");
}

TEST(SubstitutTelephone, FormesDuMemeNumeroEtPrefixeGarde) {
  // Every written form of 06 12 34 56 78 must map to the same national substitute.
  const std::string national = telephone_national(telephone("06 12 34 56 78"));
  for (const char* surface :
       {"+33 6 12 34 56 78", "+33 (0)6 12 34 56 78", "0033 6 12 34 56 78", "0612345678"}) {
    EXPECT_EQ(telephone_national(telephone(surface)), national) << surface;
  }
  const std::string avec_prefixe = telephone("+33 (0)6 12 34 56 78");
  meme_forme("+33 (0)6 12 34 56 78", avec_prefixe);
  // The national substitute 063998xxxx is written after the kept prefix without its leading 0,
  // hence "6 39 98".
  EXPECT_TRUE(avec_prefixe.starts_with("+33 (0)6 39 98 ")) << avec_prefixe;
  EXPECT_EQ(telephone("06 12 34 56 78"), telephone("06 12 34 56 78"));
  EXPECT_NE(telephone("06 12 34 56 78"), telephone("06 12 34 56 78", graine + 1));
}

TEST(SubstitutTelephone, CandidatPrisDonneLeSuivant) {
  SubstitutsAttribues deja;
  // deja is shared, so the second call gets the next number of the range, 9999 wrapping to 0000:
  // 0639980042, then 0639980043.
  const std::string premier = telephone_national(substitut_telephone("0612345678", graine, deja).value());
  const std::string deuxieme = telephone_national(substitut_telephone("0612345678", graine, deja).value());
  const int n = std::stoi(premier.substr(6));
  EXPECT_EQ(deuxieme, fmt::format("063998{:04}", (n + 1) % 10'000));
  EXPECT_EQ(deja.size(), 2u);
}

// Digits before the last nine stay as they are: only a prefix and zeros may.
TEST(SubstitutTelephone, ChiffresReelsGardesRefuses) {
  SubstitutsAttribues deja;
  // Twelve digits, ten digits without a leading 0, and "33" without "+" or "00" are refused.
  for (const char* surface : {"06 12 34 56 78 90", "1234567890", "33 6 12 34 56 78"}) {
    const auto resultat = substitut_telephone(surface, graine, deja);
    ASSERT_FALSE(resultat) << surface << " -> " << resultat.value_or("");
    EXPECT_EQ(resultat.error().variante(), VarianteErreur::DonneeInvalide);
  }
  EXPECT_EQ(substitut_telephone("06 12 34 56 78 90", graine, deja).error().texte(),
            "surface téléphone de 12 chiffres : des chiffres réels resteraient en clair");
  // Refused surfaces record nothing.
  EXPECT_TRUE(deja.empty());
  // A kept "(0)", a written leading 0 after the prefix and a six-digit fragment are all accepted.
  for (const char* surface : {"0033 (0)6 12 34 56 78", "+33 (0)0612345678", "+33 0612345678", "06 12 34"}) {
    EXPECT_TRUE(substitut_telephone(surface, graine, deja)) << surface;
  }
}

TEST(SubstitutTelephone, TrancheEpuisee) {
  SubstitutsAttribues deja;
  // Takes all 10,000 numbers of the range used by 06 numbers.
  for (int n = 0; n < 10'000; ++n) deja.insert(fmt::format("063998{:04}", n));
  const auto resultat = substitut_telephone("06 12 34 56 78", graine, deja);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.error(),
            ErreurPseudonymisation(VarianteErreur::TirageImpossible,
                                   "espace des substituts téléphone épuisé pour cette tranche fiction"));
  EXPECT_EQ(deja.size(), 10'000u);
}

TEST(SubstitutsNumeros, LongueursRefusees) {
  SubstitutsAttribues deja;
  // message() is expected to be texte() behind the "donnée invalide en base : " prefix.
  EXPECT_EQ(substitut_nir("1 85 05 78 006 084 9", graine, deja).error().message(),
            "donnée invalide en base : surface NIR de longueur 14, attendu 15");
  EXPECT_EQ(substitut_siret_siren("732 829 3201", graine, deja).error().message(),
            "donnée invalide en base : surface SIRET/SIREN de longueur 10, attendu 9 ou 14");
  EXPECT_EQ(substitut_siret_siren("1234567890123", graine, deja).error().texte(),
            "surface SIRET/SIREN de longueur 13, attendu 9 ou 14");
  // More characters than an IBAN: the extra real ones would stay in the copy.
  EXPECT_EQ(substitut_iban("FR76 3000 6000 0112 3456 7890 189 12", graine, deja).error().texte(),
            "surface IBAN de longueur 29, attendu 27 au plus");
  EXPECT_TRUE(deja.empty());
}

// The 10,000 candidates of one value, built from the seeded draw as the
// generators define it; once all are taken, the generator gives up.
TEST(SubstitutsNumeros, EspaceEpuise) {
  // NIR candidate: "000", ten drawn digits, then the two-digit key, 97 minus the body mod 97.
  const auto nir = [](std::uint64_t& etat) {
    std::string corps = "000";
    for (int i = 0; i < 10; ++i) corps.push_back(static_cast<char>('0' + tirage_suivant(etat) % 10));
    return fmt::format("{}{:02}", corps, 97 - std::stoull(corps) % 97);
  };
  // IBAN candidate: bank code 00000, drawn branch (5 digits), account (11) and suffix (2), with
  // key 98 minus the mod-97 of the body behind "FR00".
  const auto iban = [](std::uint64_t& etat) {
    const std::uint64_t guichet = tirage_suivant(etat) % 100'000;
    const std::uint64_t compte = tirage_suivant(etat) % 100'000'000'000ULL;
    const std::string bban =
        fmt::format("00000{:05}{:011}{:02}", guichet, compte, tirage_suivant(etat) % 100);
    return fmt::format("FR{:02}{}", 98 - cle_iban_mod97("FR00" + bban), bban);
  };
  // SIREN candidate: "000", five drawn digits, then the first key digit passing Luhn.
  const auto siren = [](std::uint64_t& etat) {
    std::string corps = "000";
    for (int i = 0; i < 5; ++i) corps.push_back(static_cast<char>('0' + tirage_suivant(etat) % 10));
    for (char cle = '0'; cle <= '9'; ++cle) {
      if (luhn_valide(corps + cle)) return corps + cle;
    }
    return std::string();
  };
  struct Cas {
    std::string surface;
    std::string compact;
    Resultat<std::string> (*generateur)(std::string_view, std::uint64_t, SubstitutsAttribues&);
    std::function<std::string(std::uint64_t&)> candidat;
    std::string message;
  };
  const std::vector<Cas> cas = {
      {"1 85 05 78 006 084 91", "185057800608491", substitut_nir, nir,
       "espace des substituts NIR épuisé pour ce dossier"},
      {"fr76 3000 6000 0112 3456 7890 189", "FR7630006000011234567890189", substitut_iban, iban,
       "espace des substituts IBAN épuisé pour ce dossier"},
      {"732 829 320", "732829320", substitut_siret_siren, siren,
       "espace des substituts SIRET/SIREN épuisé pour ce dossier"},
  };
  for (const Cas& c : cas) {
    SubstitutsAttribues deja;
    // The compact forms are given by hand, in capitals even for "fr76...".
    std::uint64_t etat = graine ^ fnv1a_64(c.compact);
    for (int i = 0; i < 10'000; ++i) deja.insert(c.candidat(etat));
    const std::size_t avant = deja.size();
    const auto r = c.generateur(c.surface, graine, deja);
    ASSERT_FALSE(r) << c.surface << " -> " << r.value_or("");
    EXPECT_EQ(r.error(), ErreurPseudonymisation(VarianteErreur::TirageImpossible, c.message));
    // A failed draw adds nothing to the set.
    EXPECT_EQ(deja.size(), avant);
  }
}

TEST(SubstitutsNumeros, FormeCleEtReconnaissance) {
  std::mt19937_64 hasard(7);
  // 200 random seeds, reproducible through the fixed generator seed 7.
  for (int tour = 0; tour < 200; ++tour) {
    const std::uint64_t g = hasard();
    SubstitutsAttribues nirs, ibans, sirets;
    const std::string nir = substitut_nir("2 85 02 2a 123 456 82", g, nirs).value();
    meme_forme("2 85 02 2a 123 456 82", nir);
    // The NIR substitute's leading fields are zeros, its key still valid.
    EXPECT_TRUE(nir.starts_with("0 00 ")) << nir;
    EXPECT_TRUE(cle_nir_valide(compacter_nir(nir))) << nir;
    EXPECT_TRUE(est_substitut_fictif(nir, TypeMotif::Nir)) << nir;

    const std::string iban = substitut_iban("fr76 3000 6000 0112 3456 7890 189", g, ibans).value();
    meme_forme("fr76 3000 6000 0112 3456 7890 189", iban);
    EXPECT_TRUE(iban.starts_with("fr")) << iban;
    EXPECT_EQ(cle_iban_mod97(compacter_iban(iban)), 1u) << iban;
    // Characters 4 to 8 of the compact IBAN, the bank code, are zeros.
    EXPECT_EQ(compacter_iban(iban).substr(4, 5), "00000") << iban;
    EXPECT_TRUE(est_substitut_fictif(iban, TypeMotif::Iban)) << iban;

    for (const char* surface : {"732 829 320", "732-829-320-00074"}) {
      const std::string siret = substitut_siret_siren(surface, g, sirets).value();
      meme_forme(surface, siret);
      std::string chiffres;
      for (const char c : siret) {
        if (est_chiffre(c)) chiffres.push_back(c);
      }
      // SIREN and SIRET digits start with "000" and keep a valid Luhn key.
      EXPECT_TRUE(chiffres.starts_with("000") && luhn_valide(chiffres)) << siret;
      EXPECT_TRUE(est_substitut_fictif(siret, TypeMotif::Siren)) << siret;
    }

    // Substitutes put back into a text are found again only as our own.
    const std::string tel = substitut_telephone("+33 6 12 34 56 78", g, nirs).value();
    const std::string texte = fmt::format("NIR {} ; IBAN {} ; tel {}.", nir, iban, tel);
    for (const MotifTrouve& m : detecter_motifs(texte).motifs) {
      // A NIR substitute starts with 0, which commence_un_nir does not accept, so no NIR may be
      // found.
      EXPECT_NE(m.type, TypeMotif::Nir) << texte;
      const std::string surface = texte.substr(m.debut, m.fin - m.debut);  // ASCII text
      EXPECT_TRUE(est_substitut_fictif(surface, m.type)) << surface;
    }
  }
}

TEST(SubstitutsNumeros, MemeValeurMemeSubstitut) {
  for (auto* generateur : {substitut_nir, substitut_iban, substitut_siret_siren}) {
    SubstitutsAttribues a, b, c;
    // Picks a surface per generator by comparing function pointers.
    const std::string surface = generateur == substitut_nir    ? "1 85 05 78 006 084 91"
                                : generateur == substitut_iban ? "FR7630006000011234567890189"
                                                               : "73282932000074";
    EXPECT_EQ(generateur(surface, graine, a).value(), generateur(surface, graine, b).value());
    // A different seed must change the substitute.
    EXPECT_NE(generateur(surface, graine, a).value(), generateur(surface, graine + 1, c).value());
  }
}

TEST(SubstitutsAdresses, CourrielEtSite) {
  // Expects trimming, inner spaces turned into dots and the example.com domain.
  EXPECT_EQ(substitut_courriel("  lucie martin "), "lucie.martin@example.com");
  // A name made only of dots and spaces falls back to "site".
  EXPECT_EQ(substitut_site(" . . ", "exemple.fr"), "site.example.org");
  EXPECT_EQ(substitut_site("Dubois et fils.", "WWW.Exemple.FR"), "www.Dubois-et-fils.example.org");
  EXPECT_EQ(substitut_site("atelier", "atelier.fr"), "atelier.example.org");
  // Recognition ignores case, but an e-mail needs example.com, and a site must be example.org or a
  // host under it.
  EXPECT_TRUE(est_substitut_fictif("Lucie.Martin@EXAMPLE.com", TypeMotif::Courriel));
  EXPECT_FALSE(est_substitut_fictif("lucie@example.org", TypeMotif::Courriel));
  EXPECT_TRUE(est_substitut_fictif("WWW.atelier.example.org", TypeMotif::Site));
  EXPECT_TRUE(est_substitut_fictif("example.org", TypeMotif::Site));
  EXPECT_FALSE(est_substitut_fictif("notexample.org", TypeMotif::Site));
}

TEST(SubstitutsFictifs, ReconnusQuelleQueSoitLeurOrigine) {
  // The fiction range 01 99 00 is recognised with or without "+33".
  EXPECT_TRUE(est_substitut_fictif("01 99 00 12 34", TypeMotif::Telephone));
  EXPECT_TRUE(est_substitut_fictif("+33 1 99 00 12 34", TypeMotif::Telephone));
  EXPECT_FALSE(est_substitut_fictif("01 99 01 12 34", TypeMotif::Telephone));
  EXPECT_FALSE(est_substitut_fictif("01 99", TypeMotif::Telephone));
  EXPECT_FALSE(est_substitut_fictif("FR76 3000 6000 0112 3456 7890 189", TypeMotif::Iban));
  EXPECT_FALSE(est_substitut_fictif("1 85 05 78 006 084 91", TypeMotif::Nir));
  // "000 000 001" is not recognised, while the all-zero SIREN, which passes Luhn, is.
  EXPECT_FALSE(est_substitut_fictif("000 000 001", TypeMotif::Siren));
  EXPECT_TRUE(est_substitut_fictif("000 000 000", TypeMotif::Siren));
}

}  // namespace
}  // namespace pseudonymisation
