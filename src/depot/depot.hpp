// The local store: one Contenu in memory behind one mutex, saved whole to
// etat.json on every change. Every change is made on a copy, saved, and put
// in place only once the save succeeded, so a refusal or a failed save
// leaves memory and file exactly as they were. The copy shares every
// document's parts with the content (Partage) but those the change replaces,
// and the save streams the records into the file without ever holding its
// text whole.
//
// Concurrency: every operation takes the mutex for its whole duration, the
// file write included; callers hold the host state's lock first.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "depot/contenu.hpp"
#include "modele/stockage.hpp"
#include "plateforme/fichiers.hpp"
#include "plateforme/horloge.hpp"

namespace pseudonymisation::depot {

class Depot;

// Opens the store in `dossier` (created with its parents): reads etat.json,
// or adopts etat.json.tmp left by an interrupted save, or starts empty
// without writing anything. The failure is one French sentence.
tl::expected<std::unique_ptr<Depot>, std::string> ouvrir_depot(const std::filesystem::path& dossier,
                                                               Fichiers& fichiers = fichiers_du_systeme(),
                                                               Horloge& horloge = horloge_du_systeme());

class Depot final : public Stockage {
 public:
  Depot(const Depot&) = delete;
  Depot& operator=(const Depot&) = delete;

  const std::filesystem::path& chemin() const { return chemin_; }
  // A copy of everything the store holds, sharing its documents' parts.
  Contenu contenu() const;

  std::vector<SegmentSource> lire_segments(std::string_view document_id) override;
  Resultat<std::string> lire_texte(std::string_view document_id) override;
  Resultat<SegmentSource> reclasser_segment(std::string_view segment_id, Sensibilite sensibilite,
                                            OrigineSensibilite origine) override;
  Resultat<Pseudonymisation> enregistrer_pseudonymisation(
      std::string_view document_id, const SubstitutionAEnregistrer& substitution) override;
  Resultat<void> consigner_envoi(const EntreeEnvoi& entree) override;
  Resultat<DocumentEtSegments> ingerer_document(std::optional<std::string> chemin_original,
                                                std::optional<ValeurJson> meta,
                                                const DocumentAIngerer& document) override;
  Resultat<EntreeEnvoi> marquer_envoye(const BordereauEnvoi& bordereau) override;
  std::vector<Remplacement> lire_carte(std::string_view document_id) override;

  // Empties memory at once, then saves the empty content: a failed save
  // leaves the store empty in memory and the previous file in place.
  Resultat<void> vider_depot();
  // The first stored document whose source fingerprint is exactly `empreinte`.
  std::optional<std::string> document_par_empreinte(std::string_view empreinte) const;
  // Copies of (text, replacement map) for every map whose document has its
  // text, so that return pairs are computed without the lock.
  std::vector<std::pair<std::string, std::vector<Remplacement>>> cartes_et_textes() const;
  // The same, for the documents of those ids only.
  std::vector<std::pair<std::string, std::vector<Remplacement>>> cartes_et_textes(
      const std::set<std::string>& documents) const;
  // The stored documents in ingestion order, without their texts.
  std::vector<DocumentIngere> documents() const;

 private:
  friend tl::expected<std::unique_ptr<Depot>, std::string> ouvrir_depot(const std::filesystem::path&,
                                                                        Fichiers&, Horloge&);
  Depot(std::filesystem::path chemin, Contenu contenu, Fichiers& fichiers, Horloge& horloge);

  // A failed save's sentence, and whether the new file is in place all the
  // same (its folder could not be synced after the rename): memory then
  // follows the file, so that the two never disagree.
  struct EchecSauvegarde {
    std::string message;
    bool en_place = false;
  };
  tl::expected<void, EchecSauvegarde> persister_contenu(const Contenu& contenu);
  std::string maintenant();

  // Copy, change, save, swap. `changement` answers a Resultat; a refusal
  // drops the copy, a failed save becomes DonneeInvalide with its sentence.
  template <class F>
  auto modifier_contenu(F&& changement) -> decltype(changement(std::declval<Contenu&>()));

  std::filesystem::path chemin_;
  std::filesystem::path temporaire_;
  Fichiers& fichiers_;
  Horloge& horloge_;
  mutable std::mutex mutex_;
  Contenu contenu_;
};

}  // namespace pseudonymisation::depot
