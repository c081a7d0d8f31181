// The user's answer to one residual finding, kept for the rest of a run and
// applied to the findings of later texts. The occurrence verdicts carry the
// fingerprint of the finding's sentence, so that they settle that place only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pseudonymisation {

namespace verdict {
// A coincidence of letters at this one place.
struct Bruit {
  std::string code;  // the finding's codes joined by "+"
  std::string surface;
  std::string empreinte_contexte;
  friend bool operator==(const Bruit&, const Bruit&) = default;
};
// The surface identifies nobody, wherever it stands.
struct BruitPartout {
  std::string code;
  std::string surface;
  friend bool operator==(const BruitPartout&, const BruitPartout&) = default;
};
// A true mention: the surface is to be replaced.
struct Identite {
  std::string code;
  std::string surface;
  std::string empreinte_contexte;
  friend bool operator==(const Identite&, const Identite&) = default;
};
// The identity leaves in clear, on the user's written reason.
struct FuiteAssumee {
  std::string code;
  std::string surface;
  std::string empreinte_contexte;
  std::string motif;  // trimmed by the caller
  friend bool operator==(const FuiteAssumee&, const FuiteAssumee&) = default;
};
}  // namespace verdict

using VerdictManuel =
    std::variant<verdict::Bruit, verdict::BruitPartout, verdict::Identite, verdict::FuiteAssumee>;

// "bruit", "bruit-partout", "identite", "fuite-assumee".
std::string_view code_du_verdict(const VerdictManuel& verdict);

// The refusal sentence of a verdict that cannot be kept; nothing when it can.
std::optional<std::string> valider_verdict(const VerdictManuel& verdict);

}  // namespace pseudonymisation
