// Display rows of residual findings, for the screen that shows what is left
// after a sending: the surface, its sentence and why it cannot go to the judge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/constat.hpp"

namespace pseudonymisation {

// What a pattern finding explains: identifiers are never put to the judge.
inline constexpr std::string_view EXPLICATION_MOTIF =
    "C'est un numéro, une adresse e-mail, un site, un IBAN, un SIRET/SIREN ou un numéro de sécu encore en "
    "clair. Les sites se tranchent avant d'écrire les copies (garder / remplacer), pas ici.";

struct LigneConstat {
  std::optional<std::uint64_t> nb_caracteres;
  std::string code;  // the finding's codes joined by "+"
  std::string surface;
  std::string contexte;
  std::string empreinte_contexte;  // 16 lower-case hexadecimal digits
  std::optional<std::string> raison_non_arbitrable;
  std::optional<VarianteConstat> variante;
  TypeConstat type_constat = TypeConstat::FormeComplete;

  friend bool operator==(const LigneConstat&, const LigneConstat&) = default;
};

// A finding's codes joined by "+", as rows and verdicts name them: P1, P1+O2.
std::string codes_joints(const std::vector<std::string>& codes);

// The surface (clipped to the text) and the sentence around the finding.
std::pair<std::string, std::string> contexte_du_constat(std::u32string_view caracteres,
                                                        const Constat& constat);

LigneConstat ligne_de_constat(const Constat& constat, std::u32string_view caracteres);

// One row per finding, in the same order.
std::vector<LigneConstat> lignes_de_constats(const std::vector<Constat>& constats, std::string_view texte);

}  // namespace pseudonymisation
