/*
 * Turns a pseudonymisation error into text. One table row per variant holds its name and the fixed
 * text that goes before and after the error's own text. message() joins those three pieces for the
 * user, and diagnostic() writes the variant name with the text quoted for logs.
 */
#include "erreur/erreur.hpp"

#include <array>

#include "unicode/citation.hpp"

namespace pseudonymisation {

namespace {

struct Gabarit {
  std::string_view nom;
  std::string_view avant;
  std::string_view apres;
};

// Rows must stay in the declaration order of VarianteErreur, because a variant's numeric value is
// used directly as the index into this table.
constexpr std::array<Gabarit, 11> gabarits = {{
    {"DonneeInvalide", "donnée invalide en base : ", ""},
    {"SensibiliteVerrouillee", "sensibilité verrouillée : le segment ",
     " a été classé par une validation humaine — seule une nouvelle validation peut le reclasser"},
    {"FormatNonSupporte", "format de source non supporté : ", ""},
    {"LectureSource", "lecture de la source impossible : ", ""},
    {"SegmentIntrouvable", "segment introuvable : ", ""},
    {"TirageImpossible", "tirage de pseudonyme impossible pour l'entrée ",
     " (lexiques épuisés sous contraintes)"},
    {"PseudonymeManquant", "entrée ", " sans pseudonyme : tirer les pseudonymes avant de remplacer"},
    {"Chiffrement", "chiffrement de la table de correspondance : ", ""},
    {"Trousseau", "trousseau du système : ", ""},
    {"EnvoiBloque", "envoi bloqué : ", ""},
    {"DecisionInvalide", "décision de relecture invalide : ", ""},
}};

// The variant must be one of the eleven declared values, because there is no bounds check on the
// index.
const Gabarit& gabarit(VarianteErreur variante) { return gabarits[static_cast<std::size_t>(variante)]; }

}  // namespace

std::string_view nom_de_variante(VarianteErreur variante) { return gabarit(variante).nom; }

std::string ErreurPseudonymisation::message() const {
  const Gabarit& g = gabarit(variante_);
  std::string sortie;
  // Reserving the exact total length means the two appends below never reallocate.
  sortie.reserve(g.avant.size() + texte_.size() + g.apres.size());
  sortie.append(g.avant).append(texte_).append(g.apres);
  return sortie;
}

std::string ErreurPseudonymisation::diagnostic() const {
  std::string sortie(gabarit(variante_).nom);
  sortie += '(';
  // citer quotes the text, so an empty text still shows as a visible literal inside the
  // parentheses.
  sortie += citer(texte_);
  sortie += ')';
  return sortie;
}

}  // namespace pseudonymisation
