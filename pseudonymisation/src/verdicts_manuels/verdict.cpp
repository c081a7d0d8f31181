/*
 * Names each verdict kind and checks that a verdict carries the fields its kind needs. A field
 * counts as blank when it is empty after trimming White_Space.
 */
#include "verdicts_manuels/verdict.hpp"

#include "unicode/proprietes.hpp"

namespace pseudonymisation {

namespace {

bool blanc(std::string_view texte) { return rogner(texte).empty(); }

}  // namespace

std::string_view code_du_verdict(const VerdictManuel& verdict) {
  // Indexed by the variant's alternative, so this order must follow VerdictManuel's.
  static constexpr std::string_view codes[] = {"bruit", "bruit-partout", "identite", "fuite-assumee"};
  return codes[verdict.index()];
}

std::optional<std::string> valider_verdict(const VerdictManuel& verdict) {
  return std::visit(
      [](const auto& v) -> std::optional<std::string> {
        using V = std::decay_t<decltype(v)>;
        // Checks run in order and the first failure is returned: code, then surface, then the
        // fingerprint and, for FuiteAssumee only, the written motif. BruitPartout needs neither of
        // the last two.
        if (blanc(v.code)) return "verdict sans code d'entité";
        if (blanc(v.surface)) return "verdict sans surface";
        if constexpr (std::is_same_v<V, verdict::Bruit> || std::is_same_v<V, verdict::Identite>) {
          if (blanc(v.empreinte_contexte)) return "verdict d'occurrence sans empreinte de contexte";
        } else if constexpr (std::is_same_v<V, verdict::FuiteAssumee>) {
          if (blanc(v.empreinte_contexte)) return "fuite assumée sans empreinte de contexte";
          if (blanc(v.motif)) {
            return "FUITE ASSUMÉE SANS MOTIF : une identité qui part en clair doit porter la raison écrite "
                   "de "
                   "l'opérateur";
          }
        }
        return std::nullopt;
      },
      verdict);
}

}  // namespace pseudonymisation
