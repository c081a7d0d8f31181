/*
 * Resolves a folder's key from either a host-installed provider or a forced test key, and refuses
 * a non-blank KQ_CLE_DEV variable on both paths. The progress line goes out first, before any
 * check. Without a provider, a forced key is used when there is one. With a provider, a forced key
 * is an error, so the two sources are never silently weighed against each other.
 */
#include "chiffrement/resolution_cle.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>

#include "chiffrement/cles_forcees.hpp"
#include "chiffrement/fournisseur_de_cle.hpp"
#include "plateforme/environnement.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

Resultat<void> verifier_cle_dev() {
  constexpr std::string_view variable = "KQ_CLE_DEV";
  const std::optional<std::string> valeur = variable_d_environnement(variable);
  if (!valeur) return {};
  const std::string_view texte(*valeur);
  // A value that is not valid UTF-8, or that is only white space, counts as unset and passes; only
  // a readable, non-blank value is refused.
  if (!est_utf8_valide(texte) || rogner(texte).empty()) return {};
  return echec(
      VarianteErreur::Trousseau,
      fmt::format("{0} est définie dans un binaire de PRODUCTION : la clé de développement n'y a aucun "
                  "effet. Retirer la variable (`unset {0}`) avant de relancer.",
                  variable));
}

Resultat<Cle> resoudre_cle(std::string_view dossier, RapportAvancement& rapport) {
  rapport.montrer_apercu(
      fmt::format("→ accès au trousseau du système pour la clé du dossier {} — si une "
                  "autorisation est demandée à l'écran, l'accorder (« Toujours autoriser » "
                  "évite qu'elle revienne à chaque recompilation de l'outil)",
                  dossier),
      true);
  const FournisseurDeCle* fournisseur = fournisseur_installe();
  auto forcee = cle_forcee(dossier);
  if (fournisseur == nullptr) {
    // The forced key is returned before KQ_CLE_DEV is looked at, so with no provider a set
    // variable never blocks a forced key.
    if (forcee) return std::move(*forcee);
    if (auto dev = verifier_cle_dev(); !dev) return tl::unexpected(std::move(dev.error()));
    return echec(
        VarianteErreur::Trousseau,
        fmt::format("aucune clé disponible pour le dossier « {} » : le trousseau du système n'est pas "
                    "compilé dans cette version, et l'hôte n'a pas installé de fournisseur de clé "
                    "(`correspondance::installer_fournisseur_de_cle`)",
                    dossier));
  }
  if (forcee) {
    return echec(
        VarianteErreur::Trousseau,
        fmt::format("clé FORCÉE de test active pour « {} » alors qu'un fournisseur de clé d'hôte est "
                    "installé : les deux ne s'arbitrent pas en silence — retirer le forçage, le coffre de "
                    "l'hôte fait foi",
                    dossier));
  }
  if (auto dev = verifier_cle_dev(); !dev) return tl::unexpected(std::move(dev.error()));
  return fournisseur->cle_du_dossier(dossier);
}

}  // namespace pseudonymisation
