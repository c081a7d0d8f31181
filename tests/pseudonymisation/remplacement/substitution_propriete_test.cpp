// Generated French documents and tables: whatever the mix of names, family
// names, organisations and identifiers, the substituted text holds no real
// spelling of the table and no real identifier, and every record points at
// its substitute.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "correspondance/attribution.hpp"
#include "gazetteer/forme.hpp"
#include "outils/remplacements.hpp"
#include "regex_fr/controles.hpp"
#include "regex_fr/fiction.hpp"
#include "regex_fr/motifs.hpp"
#include "remplacement/substitution.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

// First names and family names, some with accents, are paired at random to make the full person
// forms of a generated table.
const std::vector<std::string> prenoms = {"Jean", "Marie", "Pierre", "Sophie", "Luc",    "Claire",
                                          "Hugo", "Léa",   "Agnès",  "Benoît", "Élodie", "François"};
const std::vector<std::string> noms = {"Dubois",   "Lefebvre", "Moreau",     "Girard",   "Fournier",
                                       "Mercier",  "Lambert",  "Bonnet",     "Rousseau", "Chevalier",
                                       "Gauthier", "Perrin",   "Barthélémy", "Lefèvre"};
// table_generee takes these in order, from the first, so at most the first three of the five are
// ever used.
const std::vector<std::string> organisations = {"Société Ravenel", "Cabinet Vauclair", "Groupe Kerlan",
                                                "Atelier Brissac", "Fondation Solvane"};
// Filler words, including elided and hyphenated ones, are placed before each name or identifier.
const std::vector<std::string> mots = {"le",       "dossier", "été",     "réunion",  "à",      "la",
                                       "équipe",   "budget",  "contrat", "avec",     "pour",   "rendez-vous",
                                       "l'accord", "déjà",    "validé",  "prochain", "compte", "rendu"};

// Seeded random source: one seed always reproduces the same table and document, because every draw
// goes through entre in a fixed order.
class Generateur {
 public:
  explicit Generateur(std::uint64_t graine) : hasard_(graine) {}
  // Both bounds are inclusive. un_de relies on a non-empty list, since it draws up to size() - 1.
  std::size_t entre(std::size_t min, std::size_t max) {
    return std::uniform_int_distribution<std::size_t>(min, max)(hasard_);
  }
  const std::string& un_de(const std::vector<std::string>& liste) {
    return liste[entre(0, liste.size() - 1)];
  }
  // Digits are drawn independently, so leading zeros can occur.
  std::string chiffres(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + entre(0, 9)));
    return s;
  }
  // Appends the first check digit from '0' to '9' that makes the nine digits pass luhn_valide.
  std::string siren() {
    const std::string corps = chiffres(8);
    for (char c = '0'; c <= '9'; ++c) {
      if (luhn_valide(corps + c)) return corps + c;
    }
    return corps;
  }

  // An identifier as written, and the text that stands before it.
  std::pair<std::string, std::string> identifiant(const std::string& nom) {
    // Seven kinds, 0 to 6, with the default branch covering 6. Only the value in the second slot
    // is recorded as an identifier that must not survive.
    switch (entre(0, 6)) {
      case 0:
        return {"", fmt::format("0{} {} {} {} {}", entre(1, 9), chiffres(2), chiffres(2), chiffres(2),
                                chiffres(2))};
      case 1:
        return {"", fmt::format("+33 {} {} {} {} {}", entre(1, 9), chiffres(2), chiffres(2), chiffres(2),
                                chiffres(2))};
      // Takes the first three bytes of the normalised name for the local part of the address.
      case 2: return {"", normaliser_forme(nom).substr(0, 3) + "." + chiffres(2) + "@exemple.fr"};
      case 3: {
        const std::string bban = chiffres(23);
        // Computes the IBAN check key by the usual rule: 98 minus the mod-97 remainder with "00"
        // in the key slot. For example, a remainder of 1 gives key 97, so the value starts "FR97".
        // The key is padded to two digits.
        return {"IBAN ", fmt::format("FR{:02}{}", 98 - cle_iban_mod97("FR00" + bban), bban)};
      }
      case 4: {
        const std::string s = siren();
        // The VAT prefix comes with or without a space, and the SIREN comes either grouped 3-3-3
        // or in one block. Only the SIREN is the identifier.
        return {entre(0, 1) ? "TVA FR 40 " : "TVA FR40",
                entre(0, 1) ? s : s.substr(0, 3) + " " + s.substr(3, 3) + " " + s.substr(6)};
      }
      case 5: return {"SIREN ", siren()};
      default: return {"", fmt::format("www.site{}.fr", chiffres(3))};
    }
  }

 private:
  std::mt19937_64 hasard_;
};

// Segment bounds are counted in characters, not bytes. identifiants holds the real values that
// must not appear in the output. decisions lists site hosts to be replaced.
struct Document {
  std::string texte;
  std::vector<Bornes> segments;
  std::vector<std::string> identifiants;
  DecisionsHotes decisions;
};

TableCorrespondance table_generee(Generateur& g, ModeTable mode, std::uint64_t graine) {
  TableCorrespondance t;
  t.graine = graine;
  t.mode = mode;
  std::set<std::string> vus;
  // Draws 2 to 8 distinct person forms and skips duplicates through the set. Codes are numbered by
  // the set size, so they run P1, P2, … without gaps. The loop index is not used.
  const std::size_t personnes = g.entre(2, 8);
  for (std::size_t i = 0; vus.size() < personnes; ++i) {
    const std::string forme = g.un_de(prenoms) + " " + g.un_de(noms);
    if (!vus.insert(forme).second) continue;
    EntreeCorrespondance e;
    e.code = fmt::format("P{}", vus.size());
    e.formes_reelles = {forme};
    t.entrees.push_back(std::move(e));
  }
  for (std::size_t i = 0, n = g.entre(0, 3); i < n; ++i) {
    EntreeCorrespondance e;
    e.code = fmt::format("O{}", i + 1);
    e.categorie = Categorie::Organisation;
    e.formes_reelles = {organisations[i]};
    t.entrees.push_back(std::move(e));
  }
  // Pseudonyms are drawn for every entry. A failed draw fails the test but still returns the
  // table.
  EXPECT_TRUE(tirer_pseudonymes(t));
  return t;
}

Document document_genere(Generateur& g, const TableCorrespondance& t) {
  Document d;
  std::size_t longueur = 0;
  // The length is counted with nombre_de_caracteres because segments are in characters: "été "
  // adds 4 to the count but 6 bytes to the text.
  const auto ajouter = [&](const std::string& s) {
    d.texte += s;
    longueur += nombre_de_caracteres(s);
  };
  // Generates 1 to 12 paragraphs. Each one becomes a segment from its first character up to, but
  // not including, its newline, so the newlines lie outside every segment.
  for (std::size_t paragraphe = 0, n = g.entre(1, 12); paragraphe < n; ++paragraphe) {
    const std::size_t debut = longueur;
    for (std::size_t phrase = 0, p = g.entre(1, 4); phrase < p; ++phrase) {
      for (std::size_t m = g.entre(1, 5); m > 0; --m) ajouter(g.un_de(mots) + " ");
      const EntreeCorrespondance& e = t.entrees[g.entre(0, t.entrees.size() - 1)];
      const std::string& forme = e.formes_reelles.front();
      // Draws 0 to 4: 0 writes a title and family name for a person, 1 or 2 write the full form,
      // and 3 or 4 write an identifier.
      switch (g.entre(0, 4)) {
        case 0:
          // The family name alone, after a title.
          if (e.categorie == Categorie::Personne) {
            // The family name is everything after the first space of the form.
            ajouter(std::string(g.entre(0, 1) ? "M. " : "Mme ") + forme.substr(forme.find(' ') + 1));
            break;
          }
          // An organisation has no title form, so case 0 falls through and writes its full name.
          [[fallthrough]];
        case 1:
        case 2: ajouter(forme); break;
        default: {
          const auto [avant, identifiant] = g.identifiant(forme);
          ajouter(avant + identifiant);
          d.identifiants.push_back(identifiant);
          // The host of a generated site is recorded as "to replace", so that substituer replaces
          // the site rather than leaving it undecided.
          if (identifiant.starts_with("www.")) d.decisions.remplaces.insert(identifiant.substr(4));
        }
      }
      ajouter(g.entre(0, 1) ? ". " : ", puis ");
    }
    d.segments.emplace_back(debut, longueur);
    ajouter("\n");
  }
  return d;
}

TEST(SubstitutionPropriete, NiFormeReelleNiIdentifiantReelDansLeTexteSubstitue) {
  // Runs 150 seeds. Every third seed uses label mode, and the rest use realistic mode.
  for (std::uint64_t graine = 1; graine <= 150; ++graine) {
    Generateur g(graine);
    const TableCorrespondance t =
        table_generee(g, graine % 3 == 0 ? ModeTable::Codes : ModeTable::Realistes, graine);
    const Document d = document_genere(g, t);
    const IndexScan index = construire_index_scan(t);
    auto r = substituer(d.texte, d.segments, t, {}, index, {}, nullptr, &d.decisions);
    ASSERT_TRUE(r) << "graine " << graine << " : " << r.error().message();
    EXPECT_TRUE(outils_test::remplacements_coherents(d.texte, *r)) << "graine " << graine;
    // Each identifier lies inside one paragraph, so none should be reported as crossing a segment
    // boundary.
    EXPECT_TRUE(r->motifs_a_cheval.empty());

    // Whole words of the normalised text: a real form, or a person's family name.
    const std::string mots_sortie = " " + normaliser_forme(r->texte) + " ";
    for (const EntreeCorrespondance& e : t.entrees) {
      std::vector<std::string> reels = {normaliser_forme(e.formes_reelles.front())};
      if (e.categorie == Categorie::Personne)
        reels.push_back(reels.front().substr(reels.front().rfind(' ') + 1));
      for (const std::string& reel : reels) {
        EXPECT_EQ(mots_sortie.find(" " + reel + " "), std::string::npos)
            << "graine " << graine << " : «" << reel << "» dans " << r->texte;
      }
    }
    for (const std::string& identifiant : d.identifiants) {
      // The raw identifiers are searched as bytes in the output, whatever form their substitutes
      // take.
      EXPECT_EQ(r->texte.find(identifiant), std::string::npos) << "graine " << graine << " : " << identifiant;
    }
    // detecter_motifs reports character positions, so the output is converted to code points
    // before slicing. Each slice is converted back to UTF-8 before checking that every pattern
    // left in the output is a fictitious substitute.
    const std::u32string caracteres = en_points(r->texte);
    for (const MotifTrouve& m : detecter_motifs(r->texte).motifs) {
      const std::string surface = en_utf8(std::u32string_view(caracteres).substr(m.debut, m.fin - m.debut));
      EXPECT_TRUE(est_substitut_fictif(surface, m.type)) << "graine " << graine << " : " << surface;
    }
  }
}

}  // namespace
}  // namespace pseudonymisation
