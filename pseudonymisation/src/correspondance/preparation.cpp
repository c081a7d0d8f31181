/*
 * Builds a new correspondence table for a folder and stores it. preparer_table seeds the table,
 * copies the typed lines into entries and takes out spellings shared by unrelated entries. It then
 * draws and checks the pseudonyms, encrypts the table and puts it at its path without overwriting
 * any existing file. A facade is returned only once the file is in place.
 */
#include "correspondance/preparation.hpp"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/resolution_cle.hpp"
#include "correspondance/alertes_proches.hpp"
#include "correspondance/attribution.hpp"
#include "correspondance/diagnostic_tirage.hpp"
#include "correspondance/familles.hpp"
#include "gazetteer/forme.hpp"
#include "plateforme/alea.hpp"
#include "plateforme/fichiers.hpp"

namespace pseudonymisation {

std::int64_t decalage_de_dates(std::uint64_t graine) {
  // The shift lies between 30 and 165 days, its sign taken from bit 7: seed 200 gives 30 + 64 =
  // 94, positive since bit 7 is set; seed 5 gives −35.
  const auto jours = static_cast<std::int64_t>(30 + graine % 136);
  return (graine & 0x80) != 0 ? jours : -jours;
}

std::vector<std::vector<std::string>> retirer_formes_contestees(TableCorrespondance& table) {
  std::map<std::string, std::vector<std::size_t>> par_forme;  // ascending byte order
  for (std::size_t i = 0; i < table.entrees.size(); ++i) {
    for (const auto& forme : table.entrees[i].formes_reelles) {
      std::string n = normaliser_forme(forme);
      if (n.empty()) continue;
      auto& porteurs = par_forme[std::move(n)];
      // Indices only grow, so an entry listing one normalised spelling twice is counted once.
      if (porteurs.empty() || porteurs.back() != i) porteurs.push_back(i);
    }
  }
  std::vector<std::vector<std::string>> groupes;
  // Named references, not a structured binding: clang 14 cannot capture a binding in a lambda.
  for (const auto& paire : par_forme) {
    const std::string& n = paire.first;
    const std::vector<std::size_t>& porteurs = paire.second;
    // A spelling with a single bearer is not contested.
    if (porteurs.size() < 2) continue;
    // Persons known by their shared family name all keep it. The keys are
    // taken on the entries as they stand now, after earlier removals.
    const bool famille = std::all_of(porteurs.begin(), porteurs.end(), [&](std::size_t i) {
      const auto cle = cle_de_famille(table.entrees[i]);
      return cle && *cle == n;
    });
    // When every bearer's family key is this very spelling, as for persons sharing a surname, all
    // of them keep it.
    if (famille) continue;

    FormeContestee contestee;
    for (std::size_t i : porteurs) {
      EntreeCorrespondance& entree = table.entrees[i];
      contestee.codes.push_back(entree.code);
      auto retirer = [&](std::vector<std::string>& formes, bool garder_la_premiere) {
        std::erase_if(formes, [&](const std::string& f) {
          if (normaliser_forme(f) != n) return false;
          if (garder_la_premiere && contestee.forme.empty()) contestee.forme = f;
          return true;
        });
      };
      // Every bearer loses each real and doubtful spelling that normalises to n. The first real
      // spelling removed becomes the recorded form, and the codes follow index order.
      retirer(entree.formes_reelles, true);
      retirer(entree.formes_douteuses, false);
    }
    // The caller gets a copy of each group's codes, in ascending byte order of the spelling.
    groupes.push_back(contestee.codes);
    table.formes_contestees.push_back(std::move(contestee));
  }
  return groupes;
}

namespace {

// An entry whose sure spellings were all taken away keeps its doubtful ones as sure.
void rendre_sures_les_formes_toutes_douteuses(TableCorrespondance& table) {
  for (auto& entree : table.entrees) {
    if (entree.formes_reelles.empty() || entree.formes_douteuses.empty()) continue;
    const bool toutes =
        std::all_of(entree.formes_reelles.begin(), entree.formes_reelles.end(), [&](const auto& f) {
          return std::find(entree.formes_douteuses.begin(), entree.formes_douteuses.end(), f) !=
                 entree.formes_douteuses.end();
        });
    // The comparison is exact, not normalised; entries with either list empty were skipped above.
    if (toutes) entree.formes_douteuses.clear();
  }
}

}  // namespace

Resultat<FacadeCorrespondance> preparer_table(std::string_view dossier,
                                              const std::vector<LigneSaisie>& lignes, ModeTable mode,
                                              const std::filesystem::path& chemin, RapportAvancement& rapport,
                                              std::optional<std::uint64_t> graine_imposee,
                                              Fichiers& fichiers) {
  TableCorrespondance table;
  table.version = 1;
  table.dossier = std::string(dossier);
  // A forced seed makes the draw and the date shift repeatable.
  table.graine = graine_imposee ? *graine_imposee : alea_64();
  table.mode = mode;
  table.decalage_dates_jours = decalage_de_dates(table.graine);
  for (const LigneSaisie& ligne : lignes) {
    table.entrees.push_back({.code = ligne.code,
                             .categorie = ligne.categorie,
                             .genre = ligne.genre,
                             .secteur = ligne.secteur,
                             .formes_reelles = ligne.formes_reelles,
                             .formes_douteuses = ligne.formes_douteuses});
  }

  auto groupes = retirer_formes_contestees(table);
  rendre_sures_les_formes_toutes_douteuses(table);

  // A failed draw or an unsound diagnosis refuses before the disk is touched.
  if (auto tirage = tirer_pseudonymes(table); !tirage) return tl::unexpected(tirage.error());
  if (const DiagnosticTirage d = diagnostiquer_tirage(table); !d.sain()) {
    return tl::unexpected(refuser_tirage(d, false));
  }

  const auto table_existante = [&] {
    return echec(
        VarianteErreur::Chiffrement,
        fmt::format("une table existe déjà en « {} » : la refabriquer remapperait les identités et rendrait "
                    "illisibles les documents déjà traités. Charger la table existante (`charger_table`) et "
                    "la reprendre par la relecture, ou choisir un autre chemin.",
                    chemin.string()));
  };
  // An existing table is refused before any key is resolved or anything encrypted.
  if (fichiers.existe(chemin)) return table_existante();
  auto cle = resoudre_cle(dossier, rapport);
  if (!cle) return tl::unexpected(cle.error());
  auto blob = chiffrer_table(table, *cle);
  if (!blob) return tl::unexpected(blob.error());
  // Put without replacing: a table that appears after the look above is kept
  // all the same, and refused the same way.
  auto pose = remplacer_fichier(fichiers, chemin, chemin_temporaire(chemin), *blob, ModePose::SansRemplacer);
  // A table that appeared meanwhile gets the same refusal; any other failed step becomes a
  // table-placement error.
  if (!pose && pose.error().etape == EtapeRemplacement::CibleOccupee) return table_existante();
  if (!pose) return tl::unexpected(erreur_de_pose(pose.error(), NatureFichier::Table));

  FacadeCorrespondance facade;
  // Computed before the move below, which would leave table moved-from.
  facade.alertes_proches = calculer_alertes_proches(table.entrees);
  facade.table = std::move(table);
  facade.groupes = std::move(groupes);
  facade.dossier = std::string(dossier);
  facade.chemin = chemin;
  // derogations starts empty.
  return facade;
}

}  // namespace pseudonymisation
