/*
 * Tests turning scanner findings into report lines. `lignes_de_constats` yields one line per
 * finding with its code, surface, context sentence, a short hash of that context, and, for pattern
 * findings, the reason they cannot be arbitrated. Other tests cover `contexte_du_constat` on
 * bounds past the text and the labels of finding types, variants and patterns.
 */
#include "scan/lignes_constats.hpp"

#include <gtest/gtest.h>

#include "modele/empreinte.hpp"
#include "scan/scanner.hpp"

namespace pseudonymisation {
namespace {

// Both entries share the form "Jean Morel", so its finding carries both codes, shown joined as
// "P1+P2".
TEST(LignesConstats, TelephoneEtFormeComplete) {
  TableCorrespondance table;
  EntreeCorrespondance p1;
  p1.code = "P1";
  p1.formes_reelles = {"Jean Morel"};
  EntreeCorrespondance p2 = p1;
  p2.code = "P2";
  table.entrees = {p1, p2};
  const std::string texte = "Bonjour. Jean Morel appelle au 06 12 34 56 78 ! Merci";
  const std::vector<Constat> constats = scanner_texte(construire_index_scan(table), texte);
  const std::vector<LigneConstat> lignes = lignes_de_constats(constats, texte);
  ASSERT_EQ(lignes.size(), constats.size());
  ASSERT_EQ(lignes.size(), 4u);

  // Index 1 is the whole-form finding and index 3 the phone pattern among the four findings.
  const LigneConstat& complete = lignes[1];
  EXPECT_EQ(complete.code, "P1+P2");
  EXPECT_EQ(complete.surface, "Jean Morel");
  // The context is the sentence around the finding, cut after "Bonjour." and at "!", without the
  // spaces around it.
  EXPECT_EQ(complete.contexte, "Jean Morel appelle au 06 12 34 56 78 !");
  // The hash is the first 16 hex digits of `empreinte_hex` of the context text.
  EXPECT_EQ(complete.empreinte_contexte, empreinte_hex(complete.contexte).substr(0, 16));
  EXPECT_EQ(complete.nb_caracteres, 10u);
  EXPECT_EQ(complete.variante, VarianteConstat::FormeEntiere);
  EXPECT_EQ(complete.type_constat, TypeConstat::FormeComplete);
  EXPECT_FALSE(complete.raison_non_arbitrable);

  const LigneConstat& telephone = lignes[3];
  EXPECT_EQ(telephone.code, "tel");
  EXPECT_EQ(telephone.surface, "06 12 34 56 78");
  EXPECT_EQ(telephone.type_constat, TypeConstat::TelephoneRegex);
  // Pattern findings carry neither a character count nor a variant.
  EXPECT_FALSE(telephone.nb_caracteres);
  EXPECT_FALSE(telephone.variante);
  EXPECT_EQ(
      telephone.raison_non_arbitrable,
      "C'est un numéro, une adresse e-mail, un site, un IBAN, un SIRET/SIREN ou un numéro de sécu encore "
      "en clair. Les sites se tranchent avant d'écrire les copies (garder / remplacer), pas ici.");
  EXPECT_EQ(EXPLICATION_MOTIF.size(), 191u);
}

// The end 40 is past the 7-character text, so the surface runs from 3 to the end ("mot.") and the
// context is the whole sentence.
TEST(LignesConstats, SurfaceCoupeeEnFinDeTexte) {
  const std::u32string caracteres = U"Un mot.";
  Constat hors;
  hors.debut = 3;
  hors.fin = 40;
  const auto [surface, contexte] = contexte_du_constat(caracteres, hors);
  EXPECT_EQ(surface, "mot.");
  EXPECT_EQ(contexte, "Un mot.");
}

TEST(LignesConstats, Libelles) {
  EXPECT_EQ(libelle_type_constat(TypeConstat::FormeComplete), "forme complète");
  EXPECT_EQ(libelle_type_constat(TypeConstat::SousChaineBrute), "sous-chaîne brute");
  EXPECT_EQ(libelle_type_constat(TypeConstat::CourrielRegex), "e-mail (regex)");
  EXPECT_EQ(libelle_type_constat(TypeConstat::NirRegex), "NIR (regex)");
  // For these patterns, the label of the finding type is the pattern's own label.
  for (auto motif : {TypeMotif::Telephone, TypeMotif::Site, TypeMotif::Nir}) {
    EXPECT_EQ(libelle_type_constat(type_constat_du_motif(motif)), libelle_motif(motif));
  }
  EXPECT_EQ(libelle_variante(std::nullopt), "variante non renseignée");
  EXPECT_EQ(libelle_variante(VarianteConstat::JetonDePersonneIsole), "jeton de personne isolé");
  // A pattern code gives a one-element label set; no code gives an empty set.
  EXPECT_EQ(etiquette_de_motif("tel"), std::set<std::string>{"tel"});
  EXPECT_TRUE(etiquette_de_motif(std::nullopt).empty());
}

}  // namespace
}  // namespace pseudonymisation
