// One store used from several threads at once, as the commands of a run and
// the window's reads do: every change lands once, under a document id of
// its own, readers only ever see whole states, and the file ends as the
// memory. Run under ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "depot/depot.hpp"
#include "outils.hpp"

namespace pseudonymisation::depot {
namespace {

using namespace essai;

TEST(DepotEnPlusieursFils, ChaqueChangementUneFoisEtLesLecturesToujoursEntieres) {
  const fs::path dossier = chemin_neuf("fils");
  HorlogeFixe h;
  auto ouvert = ouvrir_depot(dossier, fichiers_du_systeme(), h);
  ASSERT_TRUE(ouvert) << ouvert.error();
  Depot& depot = **ouvert;
  constexpr int ecrivains = 3;
  constexpr int par_ecrivain = 8;
  const std::vector<DescripteurSegment> segments = {{.ordre = 0, .fin = 5}};

  std::atomic<bool> fini = false;
  std::atomic<int> incoherences = 0;
  std::vector<std::thread> fils;
  for (int e = 0; e < ecrivains; ++e) {
    fils.emplace_back([&, e] {
      for (int i = 0; i < par_ecrivain; ++i) {
        const std::string texte = fmt::format("texte {} {}", e, i);
        auto ingere =
            depot.ingerer_document(std::nullopt, std::nullopt, {texte, texte, FormatSource::Txt, segments});
        if (!ingere || depot.lire_texte(ingere->document.id).value_or("") != texte) ++incoherences;
        if (!ingere) continue;
        const std::string& id = ingere->document.id;
        const std::vector<Remplacement> carte = {{.code = texte}};
        if (!depot.enregistrer_pseudonymisation(id, {carte, texte, 0, 0})) ++incoherences;
        if (!depot.reclasser_segment(id + "-S0000", Sensibilite::Haute, OrigineSensibilite::Regle))
          ++incoherences;
        if (!depot.consigner_envoi(EntreeEnvoi{.id = texte, .document_id = id})) ++incoherences;
      }
    });
  }
  std::thread lecteur([&] {
    while (!fini) {
      // A document is stored with its text and segments in one change.
      const Contenu vu = depot.contenu();
      for (const auto& document : vu.documents) {
        if (!vu.textes.contains(document->id) || !vu.segments.contains(document->id)) ++incoherences;
      }
      for (const auto& [texte, carte] : depot.cartes_et_textes()) {
        if (carte.size() != 1 || carte[0].code != texte) ++incoherences;
      }
      (void)depot.documents();
      (void)depot.document_par_empreinte("texte 0 0");
    }
  });
  for (auto& f : fils) f.join();
  fini = true;
  lecteur.join();

  EXPECT_EQ(incoherences, 0);
  const Contenu fin = depot.contenu();
  ASSERT_EQ(fin.documents.size(), std::size_t{ecrivains * par_ecrivain});
  std::set<std::string> ids;
  for (const auto& document : fin.documents) ids.insert(document->id);
  EXPECT_EQ(ids.size(), fin.documents.size());
  EXPECT_EQ(fin.envois.size(), fin.documents.size());
  for (const auto& [id, liste] : fin.segments) EXPECT_EQ(liste->at(0).sensibilite, Sensibilite::Haute);
  EXPECT_EQ(lire_fichier(depot.chemin()), contenu_en_json(fin));
}

}  // namespace
}  // namespace pseudonymisation::depot
