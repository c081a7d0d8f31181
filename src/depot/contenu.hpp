// Everything the store keeps, and the JSON form of its file etat.json.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "json/json.hpp"
#include "modele/documents.hpp"
#include "modele/documents_json.hpp"
#include "modele/envois.hpp"
#include "modele/envois_json.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation::depot {

// One document's part of the content, never changed once made: copies of
// the content share it, so that the copy each change starts from costs a
// pointer per document, and a copy handed out keeps what it saw. A change
// puts a new part in place of the one it touches (remplacer).
template <class T>
class Partage {
 public:
  Partage() : valeur_(std::make_shared<const T>()) {}
  // Implicit: a part is made from its value wherever one is stored.
  Partage(T valeur) : valeur_(std::make_shared<const T>(std::move(valeur))) {}

  const T& operator*() const { return *valeur_; }
  const T* operator->() const { return valeur_.get(); }
  // Changes a copy of the value, puts it in place of the shared one, and
  // answers what `changement` answers.
  template <class F>
  auto remplacer(F&& changement) {
    auto copie = std::make_shared<T>(*valeur_);
    if constexpr (std::is_void_v<decltype(changement(*copie))>) {
      changement(*copie);
      valeur_ = std::move(copie);
    } else {
      auto resultat = changement(*copie);
      valeur_ = std::move(copie);
      return resultat;
    }
  }

  friend bool operator==(const Partage& a, const Partage& b) {
    return a.valeur_ == b.valeur_ || *a.valeur_ == *b.valeur_;
  }

 private:
  std::shared_ptr<const T> valeur_;
};

struct Contenu {
  std::vector<Partage<DocumentIngere>> documents;                       // in ingestion order
  std::map<std::string, Partage<std::string>> textes;                   // document id -> full text
  std::map<std::string, Partage<std::vector<SegmentSource>>> segments;  // sorted by ordre
  std::vector<Pseudonymisation> pseudonymisations;                      // oldest first
  std::map<std::string, Partage<std::vector<Remplacement>>> cartes;     // latest map of each document
  std::vector<EntreeEnvoi> envois;                                      // the sending journal, oldest first
  friend bool operator==(const Contenu&, const Contenu&) = default;
};

// The store file's bytes: pretty-printed with a two-space indent, no line break at the end.
std::string contenu_en_json(const Contenu& contenu);
// The same bytes, handed to `ecrire` piece by piece as they are written.
void ecrire_contenu(const Contenu& contenu, const EcrireMorceau& ecrire);

// The whole file as one Contenu, or "lecture du dépôt : {}" / "dépôt illisible : {}".
tl::expected<Contenu, std::string> lire_contenu(Fichiers& fichiers, const std::filesystem::path& chemin);

}  // namespace pseudonymisation::depot

namespace pseudonymisation {

// A shared part is read and written as its value.
template <class T>
struct TraitJson<depot::Partage<T>> {
  static Lecture lire(const ValeurJson& v, depot::Partage<T>& sortie, const Chemin& ou) {
    T valeur{};
    if (auto r = TraitJson<T>::lire(v, valeur, ou); !r) return r;
    sortie = depot::Partage<T>(std::move(valeur));
    return {};
  }
  static void ecrire(const depot::Partage<T>& partage, EcrivainJson& e) { TraitJson<T>::ecrire(*partage, e); }
};

template <>
struct EnregistrementJson<depot::Contenu> {
  using C = depot::Contenu;
  static constexpr std::string_view nom = "Contenu";
  static constexpr auto champs = std::tuple{
      requis("documents", &C::documents), requis("textes", &C::textes),
      requis("segments", &C::segments),   requis("pseudonymisations", &C::pseudonymisations),
      requis("cartes", &C::cartes),       requis("envois", &C::envois),
  };
};

}  // namespace pseudonymisation
