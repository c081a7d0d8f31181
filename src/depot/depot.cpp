/*
 * Holds the Depot members that need no copy-change-save cycle: construction, snapshot reads, the
 * save itself and emptying the store. persister_contenu turns the whole content into JSON and
 * hands the bytes, the target and the temporary path to remplacer_fichier. It then maps the failed
 * step to a French sentence, and to whether the new file stands all the same. Every read method
 * takes the same mutex as the changes and returns a copy, so a caller never sees content halfway
 * through a change.
 */
#include "depot/depot.hpp"

#include <fmt/format.h>

#include "modele/horodatage.hpp"

namespace pseudonymisation::depot {

// The last extension is replaced, so etat.json gives etat.json.tmp: the same name ouvrir_depot
// adopts after an interrupted save.
Depot::Depot(std::filesystem::path chemin, Contenu contenu, Fichiers& fichiers, Horloge& horloge)
    : chemin_(std::move(chemin)),
      temporaire_(std::filesystem::path(chemin_).replace_extension("json.tmp")),
      fichiers_(fichiers),
      horloge_(horloge),
      contenu_(std::move(contenu)) {}

// Copying a Contenu copies one shared pointer per document part, so the snapshot costs little and
// is unaffected by later changes, which replace parts instead of editing them.
Contenu Depot::contenu() const {
  const std::lock_guard verrou(mutex_);
  return contenu_;
}

std::string Depot::maintenant() { return horodatage_rfc3339(horloge_.maintenant()); }

// On POSIX the rename replaces etat.json atomically, so the old file is never
// removed first and a failed rename leaves it whole (the temporary file is
// removed by remplacer_fichier).
tl::expected<void, Depot::EchecSauvegarde> Depot::persister_contenu(const Contenu& contenu) {
  const std::string octets = contenu_en_json(contenu);
  auto remplace = remplacer_fichier(fichiers_, chemin_, temporaire_, octets);
  if (remplace) return {};
  const auto& echec_systeme = remplace.error();
  switch (echec_systeme.etape) {
    case EtapeRemplacement::Ecriture:
      return tl::unexpected(
          EchecSauvegarde{fmt::format("écriture du dépôt : {}", echec_systeme.erreur.cause)});
    case EtapeRemplacement::Pose:
    case EtapeRemplacement::CibleOccupee:
      return tl::unexpected(EchecSauvegarde{fmt::format("pose du dépôt : {}", echec_systeme.erreur.cause)});
    case EtapeRemplacement::Synchronisation: break;
  }
  // Only the folder sync comes after the rename, so it alone is reported with en_place set, and
  // modifier_contenu then adopts the content that the file already holds.
  return tl::unexpected(EchecSauvegarde{fmt::format("pose du dépôt : {}", echec_systeme.erreur.cause), true});
}

Resultat<void> Depot::vider_depot() {
  const std::lock_guard verrou(mutex_);
  contenu_ = Contenu{};
  if (auto ecrit = persister_contenu(contenu_); !ecrit)
    return echec(VarianteErreur::DonneeInvalide, std::move(ecrit.error().message));
  return {};
}

std::optional<std::string> Depot::document_par_empreinte(std::string_view empreinte) const {
  const std::lock_guard verrou(mutex_);
  for (const auto& document : contenu_.documents) {
    // A linear scan in ingestion order, so if two documents shared a fingerprint the earlier id
    // would win; ingerer_document refuses such duplicates.
    if (document.empreinte_source == empreinte) return document.id;
  }
  return std::nullopt;
}

namespace {

template <class Retenu>
std::vector<std::pair<std::string, std::vector<Remplacement>>> copier_cartes(const Contenu& contenu,
                                                                             Retenu&& retenu) {
  std::vector<std::pair<std::string, std::vector<Remplacement>>> copies;
  for (const auto& [document_id, carte] : contenu.cartes) {
    if (!retenu(document_id)) continue;
    const auto texte = contenu.textes.find(document_id);
    // A map whose document has no stored text is skipped, so the result can be shorter than
    // cartes; pairs come out in the map's document id order.
    if (texte != contenu.textes.end()) copies.emplace_back(texte->second, carte);
  }
  return copies;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<Remplacement>>> Depot::cartes_et_textes() const {
  const std::lock_guard verrou(mutex_);
  return copier_cartes(contenu_, [](const std::string&) { return true; });
}

std::vector<std::pair<std::string, std::vector<Remplacement>>> Depot::cartes_et_textes(
    const std::set<std::string>& documents) const {
  const std::lock_guard verrou(mutex_);
  // Ids that name no stored map are ignored rather than reported.
  return copier_cartes(contenu_, [&](const std::string& id) { return documents.contains(id); });
}

std::vector<DocumentIngere> Depot::documents() const {
  const std::lock_guard verrou(mutex_);
  return contenu_.documents;
}

}  // namespace pseudonymisation::depot
