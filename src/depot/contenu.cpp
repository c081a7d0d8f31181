/*
 * Converts the store content to and from the indented JSON form of its file. The content can come
 * out as one string or be streamed in pieces. Reading goes through the Fichiers interface and
 * wraps each failure in a French sentence.
 */
#include "depot/contenu.hpp"

#include <fmt/format.h>

namespace pseudonymisation::depot {

std::string contenu_en_json(const Contenu& contenu) { return ecrire_json(contenu, Forme::Indentee); }

void ecrire_contenu(const Contenu& contenu, const EcrireMorceau& ecrire) {
  ecrire_json_en_flux(contenu, Forme::Indentee, ecrire);
}

tl::expected<Contenu, std::string> lire_contenu(Fichiers& fichiers, const std::filesystem::path& chemin) {
  auto octets = fichiers.lire(chemin);
  if (!octets) return tl::unexpected(fmt::format("lecture du dépôt : {}", octets.error().cause));
  auto contenu = lire_json<Contenu>(*octets);
  if (!contenu) return tl::unexpected(fmt::format("dépôt illisible : {}", contenu.error().message));
  return std::move(*contenu);
}

}  // namespace pseudonymisation::depot
