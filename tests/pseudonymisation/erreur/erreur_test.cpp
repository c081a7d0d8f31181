/*
 * Checks the three faces of `ErreurPseudonymisation`: the user message for each variant, the
 * escaped diagnostic form, and the variant names. Most messages are a fixed prefix followed by the
 * text. `TirageImpossible` and `PseudonymeManquant` instead put the text in the middle of a
 * sentence. The name test fixes the numeric order of `VarianteErreur`.
 */
#include "erreur/erreur.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {
namespace {

using V = VarianteErreur;

struct CasMessage {
  V variante;
  std::string texte;
  std::string message;
};

TEST(ErreurPseudonymisation, ChaqueVarianteMontreSonMessageExact) {
  // The `EnvoiBloque` case with "a {} b" requires the braces to be copied literally. The empty
  // `Chiffrement` text keeps the trailing ": ". The second `TirageImpossible` case shows the text
  // is inserted as given, even when it already reads like a message.
  const std::vector<CasMessage> cas = {
      {V::DonneeInvalide, "document inconnu : D009", "donnée invalide en base : document inconnu : D009"},
      {V::SensibiliteVerrouillee, "D002-S0010",
       "sensibilité verrouillée : le segment D002-S0010 a été classé par une validation humaine — seule une "
       "nouvelle validation peut le reclasser"},
      {V::FormatNonSupporte, "exe", "format de source non supporté : exe"},
      {V::LectureSource, "trop gros", "lecture de la source impossible : trop gros"},
      {V::SegmentIntrouvable, "D001-S0004", "segment introuvable : D001-S0004"},
      {V::TirageImpossible, "P3",
       "tirage de pseudonyme impossible pour l'entrée P3 (lexiques épuisés sous contraintes)"},
      {V::TirageImpossible, "entrée inconnue : P9",
       "tirage de pseudonyme impossible pour l'entrée entrée inconnue : P9 (lexiques épuisés sous "
       "contraintes)"},
      {V::PseudonymeManquant, "O2", "entrée O2 sans pseudonyme : tirer les pseudonymes avant de remplacer"},
      {V::Chiffrement, "", "chiffrement de la table de correspondance : "},
      {V::Trousseau, "coffre non installé", "trousseau du système : coffre non installé"},
      {V::EnvoiBloque, "a {} b", "envoi bloqué : a {} b"},
      {V::DecisionInvalide, "x", "décision de relecture invalide : x"},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(ErreurPseudonymisation(c.variante, c.texte).message(), c.message) << c.texte;
  }
}

TEST(ErreurPseudonymisation, FormeDiagnostique) {
  EXPECT_EQ(ErreurPseudonymisation(V::Trousseau, "coffre non installé").diagnostic(),
            "Trousseau(\"coffre non installé\")");
  // Quotes and the newline in the text come out as backslash escapes inside the quoted diagnostic.
  EXPECT_EQ(ErreurPseudonymisation(V::DonneeInvalide, "un \"mot\"\n").diagnostic(),
            "DonneeInvalide(\"un \\\"mot\\\"\\n\")");
  EXPECT_EQ(ErreurPseudonymisation(V::DecisionInvalide, "").diagnostic(), "DecisionInvalide(\"\")");
}

TEST(ErreurPseudonymisation, NomsDesVariantesDansLOrdreDeDeclaration) {
  const char* noms[] = {"DonneeInvalide",     "SensibiliteVerrouillee",
                        "FormatNonSupporte",  "LectureSource",
                        "SegmentIntrouvable", "TirageImpossible",
                        "PseudonymeManquant", "Chiffrement",
                        "Trousseau",          "EnvoiBloque",
                        "DecisionInvalide"};
  // Casting 0 to 10 to `V` relies on the eleven enumerators holding those values in declaration
  // order. Inserting or reordering a variant makes this test fail.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(nom_de_variante(static_cast<V>(i)), noms[i]);
}

}  // namespace
}  // namespace pseudonymisation
