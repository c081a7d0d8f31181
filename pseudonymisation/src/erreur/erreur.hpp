// The one error type of the engine. Every engine operation that can fail
// returns Resultat<T>; the application's commands show message() to the user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace pseudonymisation {

// Declaration order is the numeric tag (0 to 10).
enum class VarianteErreur : std::uint8_t {
  DonneeInvalide,
  SensibiliteVerrouillee,
  FormatNonSupporte,
  LectureSource,
  SegmentIntrouvable,
  TirageImpossible,
  PseudonymeManquant,
  Chiffrement,
  Trousseau,
  EnvoiBloque,
  DecisionInvalide,
};

class ErreurPseudonymisation {
 public:
  ErreurPseudonymisation(VarianteErreur variante, std::string texte)
      : variante_(variante), texte_(std::move(texte)) {}

  VarianteErreur variante() const { return variante_; }
  const std::string& texte() const { return texte_; }

  // The French sentence the user reads: the variant's fixed message with the
  // text inserted verbatim where "{}" stands.
  std::string message() const;

  // Variant name, then the text as a quoted literal: Trousseau("coffre non installé").
  std::string diagnostic() const;

  friend bool operator==(const ErreurPseudonymisation&, const ErreurPseudonymisation&) = default;

 private:
  VarianteErreur variante_;
  std::string texte_;
};

std::string_view nom_de_variante(VarianteErreur variante);

template <class T>
using Resultat = tl::expected<T, ErreurPseudonymisation>;

inline tl::unexpected<ErreurPseudonymisation> echec(VarianteErreur variante, std::string texte) {
  return tl::unexpected<ErreurPseudonymisation>(ErreurPseudonymisation(variante, std::move(texte)));
}

}  // namespace pseudonymisation
