// Random French-looking text with planted identifiers: every planted
// identifier must come back with its kind and exact character bounds, and
// nothing else may be found (the filler words hold no digit, "@" or dotted name).
// The same text with the substitutes in their place holds only the program's own.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>
#include <string>
#include <vector>

#include "reference_motifs.hpp"
#include "regex_fr/controles.hpp"
#include "regex_fr/domaines.hpp"
#include "regex_fr/fiction.hpp"
#include "regex_fr/motifs.hpp"
#include "regex_fr/substituts.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

// Seeded with mt19937_64, so each seed rebuilds the same text on every run, and a failure can be
// replayed from the seed it prints.
class Generateur {
 public:
  explicit Generateur(std::uint64_t graine) : hasard_(graine) {}

  std::size_t entre(std::size_t min, std::size_t max) {
    return std::uniform_int_distribution<std::size_t>(min, max)(hasard_);
  }
  template <class Liste>
  auto un_de(const Liste& liste) {
    // Both bounds of entre are included, and the list must hold at least one element.
    return liste[entre(0, std::size(liste) - 1)];
  }
  std::string chiffres(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + entre(0, 9)));
    return s;
  }
  std::string lettres(std::size_t min, std::size_t max) {
    // Letters only, some of them two-byte UTF-8, so filler words and e-mail or site names hold no
    // digit, '@' or '.'. Lengths count letters, not bytes.
    static const std::vector<std::string> alphabet = {"a", "b", "c", "d", "e", "l", "m", "n", "o", "r", "s",
                                                      "t", "u", "v", "é", "è", "ç", "ô", "A", "M", "P"};
    std::string s;
    const std::size_t n = entre(min, max);
    for (std::size_t i = 0; i < n; ++i) s += un_de(alphabet);
    return s;
  }

  // Joins groups with one separator (none when `sep` is empty).
  static std::string joindre(const std::vector<std::string>& groupes, std::string_view sep) {
    std::string s;
    for (std::size_t i = 0; i < groupes.size(); ++i) s += (i ? std::string(sep) : "") + groupes[i];
    return s;
  }
  // Cuts s into consecutive pieces of the given lengths: "0612345678" with {2,2,2,2,2} gives 06,
  // 12, 34, 56, 78.
  static std::vector<std::string> couper(const std::string& s, const std::vector<std::size_t>& longueurs) {
    std::vector<std::string> groupes;
    std::size_t debut = 0;
    for (const std::size_t l : longueurs) {
      groupes.push_back(s.substr(debut, l));
      debut += l;
    }
    return groupes;
  }
  static std::string luhn_complete(const std::string& corps) {
    // Tries each final digit in turn and returns the first that makes the whole number pass the
    // Luhn test.
    for (char c = '0'; c <= '9'; ++c) {
      if (luhn_valide(corps + c)) return corps + c;
    }
    return corps;
  }

  std::string telephone() {
    // The national number is ten digits starting 0 then 1 to 9. With an international prefix the
    // leading 0 is dropped and the rest grouped 1-2-2-2-2, so prefix 1 with a space gives '+33 6
    // 12 34 56 78'.
    const std::string national = "0" + std::to_string(entre(1, 9)) + chiffres(8);
    const std::string sep = un_de(std::vector<std::string>{" ", ".", "-", ""});
    const std::size_t prefixe = entre(0, 4);
    if (prefixe == 0) return joindre(couper(national, {2, 2, 2, 2, 2}), sep);
    const std::string reste = joindre(couper(national.substr(1), {1, 2, 2, 2, 2}), sep);
    const char* prefixes[] = {"", "+33 ", "+33 (0)", "0033 ", "00 33 "};
    return prefixes[prefixe] + reste;
  }
  std::string courriel() {
    std::string local = lettres(1, 6);
    if (entre(0, 1)) local += un_de(std::vector<std::string>{".", "_", "-", "+"}) + lettres(1, 6);
    std::string domaine = lettres(2, 8);
    if (entre(0, 1)) domaine += "." + lettres(2, 6);
    // Only known TLDs are drawn, since an address on a sites-only TLD is not detected.
    return local + "@" + domaine + "." + std::string(un_de(TLD_CONNUS));
  }
  std::string site() {
    std::string hote = entre(0, 1) ? "www." : "";
    hote += lettres(2, 8);
    if (entre(0, 2) == 0) hote += "-" + lettres(1, 4);
    if (entre(0, 1)) hote += "." + lettres(2, 6);
    const std::string_view tld = entre(0, 1) ? un_de(TLD_CONNUS) : un_de(TLD_SITES_SEULS);
    // One time in four, fr is written FR to exercise case-insensitive TLDs; other TLDs are written
    // as drawn.
    return hote + "." + (entre(0, 3) == 0 ? fmt::format("{}", tld == "fr" ? "FR" : tld) : std::string(tld));
  }
  std::string ipv4() {
    return fmt::format("{}.{}.{}.{}", entre(0, 255), entre(0, 255), entre(0, 255), entre(0, 255));
  }
  std::string iban() {
    const std::string bban = chiffres(23);
    // The check digits are 98 minus cle_iban_mod97 of the IBAN written with key 00, padded to two
    // digits. The 4 + 23 characters make the 27 of a French IBAN, grouped as six fours and a
    // three.
    const std::string compact = fmt::format("FR{:02}{}", 98 - cle_iban_mod97("FR00" + bban), bban);
    return joindre(couper(compact, {4, 4, 4, 4, 4, 4, 3}), un_de(std::vector<std::string>{" ", "-", ""}));
  }
  std::string siren() {
    return joindre(couper(luhn_complete(chiffres(8)), {3, 3, 3}),
                   un_de(std::vector<std::string>{" ", ".", ""}));
  }
  std::string tva_avant_siren() {
    const std::string espace = entre(0, 1) ? " " : "";
    // One key in four is the letters XA. The same optional space follows both FR and the key.
    const std::string cle = entre(0, 3) == 0 ? "XA" : chiffres(2);
    return "FR" + espace + cle + espace;
  }
  std::string siret() {
    // Grouped 3-3-3-5, any digits pass; written as one run, only a Luhn-valid one.
    if (entre(0, 1))
      return joindre(couper(chiffres(14), {3, 3, 3, 5}), un_de(std::vector<std::string>{" ", "-"}));
    // Thirteen random digits plus the Luhn digit make fourteen.
    return luhn_complete(chiffres(13));
  }
  std::string nir() {
    const std::string sexe = un_de(std::vector<std::string>{"1", "2", "3", "4", "7", "8"});
    const std::string departement = un_de(std::vector<std::string>{"75", "2A", "2B", "13", "97"});
    const std::string corps =
        sexe + chiffres(2) + fmt::format("{:02}", entre(1, 12)) + departement + chiffres(6);
    std::string valeur = corps;
    // The key is computed with 2A read as 19 and 2B as 18, at offset 5, just after the first
    // digit, the year and the month.
    if (departement == "2A") valeur.replace(5, 2, "19");
    if (departement == "2B") valeur.replace(5, 2, "18");
    // The key is 97 minus the value modulo 97, in two digits. That makes 15 characters, grouped
    // 1-2-2-2-3-3-2.
    const std::string compact = corps + fmt::format("{:02}", 97 - std::stoull(valeur) % 97);
    return joindre(couper(compact, {1, 2, 2, 2, 3, 3, 2}),
                   un_de(std::vector<std::string>{" ", ".", "-", ""}));
  }

 private:
  std::mt19937_64 hasard_;
};

TEST(DetecterMotifsPropriete, IdentifiantsPlantesRetrouvesAvecLeursBornes) {
  const std::vector<std::string> mots = {"le",    "dossier", "été",   "réunion", "à",           "Madame",
                                         "ça",    "créé",    "œuvre", "déjà",    "société",     "hôpital",
                                         "élève", "garçon",  "Noël",  "naïf",    "rendez-vous", "l'équipe"};
  const std::vector<std::string> avant = {" ", " (", " « ", " \u00a0", "\n"};
  const std::vector<std::string> apres = {" ", ", ", ". ", " ; ", ") ", " » ", "\u00a0: ", ".\n"};
  // 400 seeds, each building a text of 1 to 12 identifiers set between French words.
  for (std::uint64_t graine = 1; graine <= 400; ++graine) {
    Generateur g(graine);
    std::string texte;
    // The length is kept in characters, not bytes, because the detector's bounds count characters.
    std::size_t longueur = 0;
    std::vector<MotifTrouve> plantes;
    // The same text with every planted identifier replaced by its substitute.
    std::string substitue;
    // Substitutes already handed out, one record per family. SIRET and SIREN share one record.
    SubstitutsAttribues deja_tel, deja_nir, deja_iban, deja_siret;
    const auto ajouter = [&](const std::string& s) {
      texte += s;
      substitue += s;
      longueur += nombre_de_caracteres(s);
    };
    const std::size_t nombre = g.entre(1, 12);
    for (std::size_t i = 0; i < nombre; ++i) {
      // The first word of a text gets no leading space.
      for (std::size_t m = g.entre(1, 4); m > 0; --m) ajouter((texte.empty() ? "" : " ") + g.un_de(mots));
      ajouter(g.un_de(avant));
      // 7 % 7 folds back to 0, so phone numbers come up twice as often as any other kind.
      const auto type = static_cast<TypeMotif>(g.entre(0, 7) % 7);
      std::string surface;
      std::string tete, queue;
      TypeMotif attendu = type;
      switch (type) {
        case TypeMotif::Telephone: surface = g.telephone(); break;
        case TypeMotif::Courriel: surface = g.courriel(); break;
        case TypeMotif::Site:
          // One site in four is an IPv4 address, which never gets a scheme or a path.
          if (g.entre(0, 3) == 0) {
            surface = g.ipv4();
          } else {
            surface = g.site();
            if (g.entre(0, 2) == 0) tete = "https://";
            if (g.entre(0, 2) == 0) queue = "/chemin/page";
          }
          break;
        case TypeMotif::Iban: surface = g.iban(); break;
        case TypeMotif::Siret: surface = g.siret(); break;
        case TypeMotif::Siren:
          surface = g.siren();
          // Inside a VAT number: "FR" and its key stay, the SIREN is the hit.
          if (g.entre(0, 2) == 0) tete = g.tva_avant_siren();
          break;
        case TypeMotif::Nir: surface = g.nir(); break;
      }
      ajouter(tete);
      const std::size_t debut = longueur;
      // The surface goes into texte only; substitue gets the substitute below.
      texte += surface;
      longueur += nombre_de_caracteres(surface);
      plantes.push_back({debut, longueur, attendu});
      Resultat<std::string> substitut = std::string();
      switch (type) {
        case TypeMotif::Telephone: substitut = substitut_telephone(surface, graine, deja_tel); break;
        case TypeMotif::Courriel: substitut = substitut_courriel("nom fictif"); break;
        case TypeMotif::Site: substitut = substitut_site("nom fictif", surface); break;
        case TypeMotif::Iban: substitut = substitut_iban(surface, graine, deja_iban); break;
        case TypeMotif::Siret:
        case TypeMotif::Siren: substitut = substitut_siret_siren(surface, graine, deja_siret); break;
        case TypeMotif::Nir: substitut = substitut_nir(surface, graine, deja_nir); break;
      }
      ASSERT_TRUE(substitut) << surface;
      if (type != TypeMotif::Courriel && type != TypeMotif::Site) {
        // Numeric substitutes keep the surface's exact byte length. E-mail and site substitutes
        // are built from a fictional name and may differ.
        ASSERT_EQ(substitut->size(), surface.size()) << surface << " -> " << *substitut;
      }
      substitue += *substitut;
      ajouter(queue);
      ajouter(g.un_de(apres));
      ajouter(g.un_de(mots));
    }
    const MotifsTrouves trouves = detecter_motifs(texte);
    // The hits must equal the planted list exactly, in order and with the same bounds.
    EXPECT_EQ(trouves.motifs, plantes) << "graine " << graine << " : " << texte;
    // Substitutes are found again only as the program's own, never as a NIR.
    const std::u32string caracteres = en_points(substitue);
    for (const MotifTrouve& m : detecter_motifs(substitue).motifs) {
      const std::string surface = en_utf8(std::u32string_view(caracteres).substr(m.debut, m.fin - m.debut));
      EXPECT_NE(m.type, TypeMotif::Nir) << surface;
      EXPECT_TRUE(est_substitut_fictif(surface, m.type)) << surface << " dans " << substitue;
    }
  }
}

// Texts glued from identifiers, their pieces cut anywhere, and the
// characters the scan reads as classes (letters and numbers of other
// scripts, marks, stray bytes) beside digits, dots, "@" and separators: the
// one-byte scan must find what the scan over code points finds.
TEST(DetecterMotifsPropriete, MemesMotifsQueLaPremiereVersion) {
  // Pieces to sit beside identifiers: digits, signs, separators, and letters and marks from
  // several scripts, single-byte and multi-byte.
  const std::vector<std::string> morceaux = {
      "0",   "6",       "33", "+",  "(0)", " ",  "  ", ".",  "-",    "@",  "_",   "%",    "é",  "Ç",  "ß",
      "٣",   "Ⅻ",       "²",  "€",  " ",   "́",   "Ã",  "ÿ",  "â", "😀",  "a",   "Z",    "fr", "FR", "com",
      "www", "http://", "-x", "x-", "..",  "2A", "2b", "12", "34",   "56", "999", "0033", "\n"};
  for (std::uint64_t graine = 1; graine <= 3000; ++graine) {
    Generateur g(graine);
    std::string texte;
    // From 0 to 16 pieces, so the empty text is among the cases.
    for (std::size_t n = g.entre(0, 16); n > 0; --n) {
      // Values 0 to 4 add a whole identifier, 5 adds a cut one, and 6 to 9 add a single piece from
      // morceaux.
      switch (g.entre(0, 9)) {
        case 0: texte += g.telephone(); break;
        case 1: texte += g.courriel(); break;
        case 2: texte += g.entre(0, 1) ? g.site() : g.ipv4(); break;
        case 3: texte += g.iban(); break;
        case 4: texte += g.entre(0, 1) ? g.siret() : g.tva_avant_siren() + g.siren(); break;
        case 5: {
          // A piece of an identifier, cut at both ends.
          const std::string entier = g.entre(0, 1) ? g.nir() : g.telephone();
          // debut may reach the end and the length may be 0, so a cut can be empty. nir() and
          // telephone() produce only ASCII, so a byte cut never splits a character.
          const std::size_t debut = g.entre(0, entier.size());
          texte += entier.substr(debut, g.entre(0, entier.size() - debut));
          break;
        }
        default: texte += g.un_de(morceaux);
      }
    }
    const MotifsTrouves attendus = reference::detecter_motifs(texte);
    const MotifsTrouves trouves = detecter_motifs(texte);
    // ASSERT stops at the first seed that differs, and both the hits and the fragments must match.
    ASSERT_EQ(trouves.motifs, attendus.motifs) << "graine " << graine << " : " << texte;
    ASSERT_EQ(trouves.fragments, attendus.fragments) << "graine " << graine << " : " << texte;
  }
}

}  // namespace
}  // namespace pseudonymisation
