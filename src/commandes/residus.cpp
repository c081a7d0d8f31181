/*
 * Turns the waiting findings of a paused copy run into rows with their offered answers, checks
 * each answer against a fixed list of four, and resumes the run. corps_trancher does its fallible
 * lookups first: the run settings and the session table path. Then trancher_bloquant holds the
 * session, appends each checked verdict to verdicts_retenus, calls ajouter_ecriture, and only then
 * calls creer_copies. ajouter_ecriture edits a copy of the attested table and snapshots both table
 * files before writing. Any later failure puts the files back through remettre.
 * etat.table_attestee is replaced only when every write succeeded.
 */
#include "commandes/residus.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/phrase_de_passe.hpp"
#include "commandes/commande_copies.hpp"
#include "commandes/commandes_table.hpp"
#include "correspondance/attestation.hpp"
#include "correspondance/reprise.hpp"
#include "modele/horodatage.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "plateforme/horloge.hpp"
#include "unicode/ascii.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

// The four answers, in the order they are offered.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> especes = {{
    {espece_bruit, "coïncidence de lettres, ICI seulement"},
    {espece_bruit_partout, "n'identifie personne, PARTOUT"},
    {espece_identite, "vraie mention (on remplace ; écriture ajoutée s'il n'y a qu'une carte)"},
    {espece_fuite_assumee, "part en clair, et je l'assume"},
}};

// A whole real form may be a common word only where it is a lone token of a
// person's name; a token or a raw substring always may.
bool peut_ne_designer_personne(const LigneConstat& ligne) {
  // For example, a FormeComplete finding whose variante is anything but JetonDePersonneIsole gets
  // false here, so it is never offered bruit-partout.
  return ligne.type_constat == TypeConstat::JetonContenant ||
         ligne.type_constat == TypeConstat::SousChaineBrute ||
         ligne.variante == VarianteConstat::JetonDePersonneIsole;
}

// Builds both refusals of verdict_manuel. The bruit-partout refusal always passes the
// FormeComplete label, whatever the finding's own kind.
std::string ne_s_applique_pas(std::string_view espece, TypeConstat type) {
  return fmt::format("« {} » ne s'applique pas à un constat « {} »", espece, libelle_type_constat(type));
}

// Trimmed, equal but for the case of A to Z.
bool meme_ecriture(std::string_view a, std::string_view b) {
  // Both sides are trimmed first, so " Marie " matches "MARIE". The four-iterator std::equal
  // returns false when the trimmed lengths differ.
  a = rogner(a);
  b = rogner(b);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return minuscule_ascii(x) == minuscule_ascii(y); });
}

// True when any form has the same trimmed, case-folded writing; false for an empty list.
bool parmi(const std::vector<std::string>& formes, std::string_view surface) {
  return std::any_of(formes.begin(), formes.end(),
                     [&](const std::string& f) { return meme_ecriture(f, surface); });
}

// The table with every confirmed spelling on its card; whether one was added.
Issue<bool> ajouter_aux_cartes(TableCorrespondance& table, const std::vector<VerdictManuel>& verdicts) {
  // Stays false when every identite verdict is skipped or already on its card; the caller then
  // writes nothing.
  bool ajoutee = false;
  for (const VerdictManuel& verdict : verdicts) {
    const auto* identite = std::get_if<verdict::Identite>(&verdict);
    if (identite == nullptr) continue;
    const std::string surface(rogner(identite->surface));
    const std::string& code = identite->code;
    // A joined code such as "A+B" names more than one card, so its spelling joins no card. A
    // surface that is blank after trimming is skipped too.
    if (surface.empty() || code.find('+') != std::string::npos) continue;
    for (const EntreeCorrespondance& autre : table.entrees) {
      // The first clash ends the loop with a refusal. Spellings pushed earlier went only to the
      // caller's copy of the table, which is then dropped.
      if (autre.code != code && parmi(autre.formes_reelles, surface)) {
        return tl::unexpected(fmt::format(
            "« {} » est déjà une écriture de {} — départagez dans la liste, pas ici.", surface, autre.code));
      }
    }
    const auto carte = std::find_if(table.entrees.begin(), table.entrees.end(),
                                    [&](const EntreeCorrespondance& e) { return e.code == code; });
    // A card no longer in the table refuses the whole batch the same way.
    if (carte == table.entrees.end()) {
      return tl::unexpected(
          fmt::format("l'entrée {} n'est plus dans la liste — cette écriture n'a pas été ajoutée.", code));
    }
    // Already on the card: nothing is pushed, so two verdicts with the same spelling add it once.
    if (parmi(carte->formes_reelles, surface)) continue;
    carte->formes_reelles.push_back(surface);
    ajoutee = true;
  }
  return ajoutee;
}

// One placeholder, filled with the cause of the failure.
constexpr std::string_view non_enregistree = "cette écriture n'a pas pu être enregistrée : {}";

// A file as it stood before the tables were written, to put it back.
struct Instantane {
  fs::path chemin;
  std::optional<std::string> octets;  // nothing: there was no file
};

// Called before anything is written. Failing to check presence or to read refuses with
// non_enregistree, and no file has changed yet.
Issue<Instantane> prendre_instantane(const fs::path& chemin, Fichiers& fichiers) {
  auto present = fichiers.presence(chemin);
  if (!present) return tl::unexpected(fmt::format(non_enregistree, present.error().cause));
  // An absent file is recorded with no bytes, so remettre deletes whatever was written there
  // later.
  if (!*present) return Instantane{chemin, std::nullopt};
  auto octets = fichiers.lire(chemin);
  if (!octets) return tl::unexpected(fmt::format(non_enregistree, octets.error().cause));
  return Instantane{chemin, std::move(*octets)};
}

// Puts the files back, then answers `refus`, which says why they were.
tl::unexpected<std::string> remettre(const std::vector<Instantane>& instantanes, std::string refus,
                                     Fichiers& fichiers) {
  for (const Instantane& avant : instantanes) {
    ResultatSysteme<void> remis;
    if (avant.octets) {
      // The current bytes already equal the snapshot, so the file was left as it was and is not
      // written again.
      if (auto actuel = fichiers.lire(avant.chemin); actuel && *actuel == *avant.octets) continue;
      auto pose = poser_fichier_chiffre(fichiers, avant.chemin, *avant.octets, NatureFichier::Table);
      if (!pose) remis = tl::unexpected(ErreurSysteme{pose.error().message()});
    } else if (fichiers.presence(avant.chemin).value_or(true)) {
      remis = fichiers.supprimer(avant.chemin);
    }
    // remis starts as success, so only a failed rewrite or deletion adds a clause. Each failing
    // file appends its own clause to refus.
    if (!remis) {
      refus += fmt::format(" (et « {} » n'a pas pu être remis comme avant : {})",
                           avant.chemin.filename().string(), remis.error().cause);
    }
  }
  return tl::unexpected(std::move(refus));
}

}  // namespace

std::vector<EspeceProposee> especes_proposees(const LigneConstat& ligne) {
  std::vector<EspeceProposee> offertes;
  // A pattern finding gets an empty list, so its row offers no answer.
  if (est_constat_de_motif(ligne.type_constat)) return offertes;
  for (const auto& [mot, promesse] : especes) {
    // The offered answers keep the order of the especes array.
    if (mot == espece_bruit_partout && !peut_ne_designer_personne(ligne)) continue;
    offertes.push_back({std::string(mot), std::string(promesse)});
  }
  return offertes;
}

ResiduATrancher residu_vers_vue(const LigneConstat& ligne, std::uint64_t index) {
  ResiduATrancher vue;
  vue.index = index;
  vue.code = ligne.code;
  vue.type_constat = std::string(libelle_type_constat(ligne.type_constat));
  vue.surface = ligne.surface;
  vue.contexte = ligne.contexte;
  vue.empreinte_contexte = ligne.empreinte_contexte;
  if (ligne.variante) vue.variante = std::string(libelle_variante(ligne.variante));
  vue.raison_non_arbitrable = ligne.raison_non_arbitrable;
  // A finding with a raison_non_arbitrable keeps an empty especes list: the row shows the reason
  // and offers no answer.
  if (!ligne.raison_non_arbitrable) vue.especes = especes_proposees(ligne);
  return vue;
}

std::vector<ResiduATrancher> residus_vers_vue(const std::vector<LigneConstat>& lignes) {
  std::vector<ResiduATrancher> vues;
  vues.reserve(lignes.size());
  // Each row's index is its position in the waiting list, and trancher_bloquant uses it to find
  // the finding again.
  for (std::size_t i = 0; i < lignes.size(); ++i) vues.push_back(residu_vers_vue(lignes[i], i));
  return vues;
}

Issue<VerdictManuel> verdict_manuel(const LigneConstat& ligne, std::string_view espece,
                                    const std::optional<std::string>& motif) {
  // Exact comparison with the four words: "Bruit" or " bruit" counts as unknown.
  const bool connue =
      std::any_of(especes.begin(), especes.end(), [&](const auto& e) { return e.first == espece; });
  if (!connue) return tl::unexpected(fmt::format("verdict inconnu : « {} »", espece));
  // The next two checks mirror the two conditions of especes_proposees.
  if (est_constat_de_motif(ligne.type_constat))
    return tl::unexpected(ne_s_applique_pas(espece, ligne.type_constat));
  if (espece == espece_bruit_partout && !peut_ne_designer_personne(ligne)) {
    return tl::unexpected(ne_s_applique_pas(espece, TypeConstat::FormeComplete));
  }
  VerdictManuel verdict;
  if (espece == espece_bruit) {
    verdict = verdict::Bruit{ligne.code, ligne.surface, ligne.empreinte_contexte};
  } else if (espece == espece_bruit_partout) {
    verdict = verdict::BruitPartout{ligne.code, ligne.surface};
  } else if (espece == espece_identite) {
    verdict = verdict::Identite{ligne.code, ligne.surface, ligne.empreinte_contexte};
  } else {
    verdict = verdict::FuiteAssumee{ligne.code, ligne.surface, ligne.empreinte_contexte,
                                    std::string(rogner(motif.value_or("")))};
  }
  // valider_verdict answers an optional refusal sentence; present means the verdict is refused.
  if (auto refus = valider_verdict(verdict)) return tl::unexpected(std::move(*refus));
  return verdict;
}

Issue<void> ajouter_ecriture(EtatHote& etat, const fs::path& chemin_table_session, Fichiers& fichiers) {
  const auto identite = [](const VerdictManuel& v) {
    const auto* i = std::get_if<verdict::Identite>(&v);
    return i != nullptr && !rogner(i->surface).empty();
  };
  // Ends with success, and no state or file touched, when no kept verdict is an identite with a
  // non-blank surface.
  if (std::none_of(etat.verdicts_retenus.begin(), etat.verdicts_retenus.end(), identite)) return {};
  if (!etat.table_attestee)
    return tl::unexpected(std::string("confirmez les faux noms avant d'ajouter une écriture."));
  // Works on a copy, so a refused batch leaves etat.table_attestee as it was.
  TableCorrespondance table = etat.table_attestee->table;
  auto ajoutee = ajouter_aux_cartes(table, etat.verdicts_retenus);
  if (!ajoutee) return tl::unexpected(std::move(ajoutee.error()));
  if (!*ajoutee) return {};

  // Checked before anything is written: the copies folder's table must take
  // the spelling whenever the session's does.
  const std::optional<fs::path>& chemin_paquet = etat.chemin_table_paquet;
  // With a linked copies folder, the key must be typed and not empty. The check runs before the
  // snapshots, so a refusal reads and writes nothing.
  if (chemin_paquet && (!etat.phrase.presente() || phrase_vide(etat.phrase.texte()))) {
    return tl::unexpected(std::string(
        "retapez la clé de restitution pour enregistrer cette écriture dans le dossier des copies."));
  }
  std::vector<Instantane> avant;
  // Snapshots the session table, then the copies folder's table when one is linked. A failed
  // snapshot stops before any write.
  for (const fs::path* chemin : {&chemin_table_session, chemin_paquet ? &*chemin_paquet : nullptr}) {
    if (chemin == nullptr) continue;
    auto instantane = prendre_instantane(*chemin, fichiers);
    if (!instantane) return tl::unexpected(std::move(instantane.error()));
    avant.push_back(std::move(*instantane));
  }

  // A failure here answers directly, without calling remettre.
  auto facade = reprendre_table(std::move(table), dossier_local, chemin_table_session);
  if (!facade) {
    return tl::unexpected(
        fmt::format("cette écriture n'a pas pu rejoindre la liste : {}", facade.error().message()));
  }
  RapportMuet muet;
  auto attestee = attester_relecture(std::move(*facade),
                                     horodatage_rfc3339(horloge_du_systeme().maintenant()), muet, fichiers);
  if (!attestee) {
    return remettre(avant, fmt::format(non_enregistree, attestee.error().erreur.message()), fichiers);
  }
  // The copies folder's table is written first, then the store's pairs are merged into the folder.
  // Either failure restores every snapshot.
  if (chemin_paquet) {
    const std::string_view cle = etat.phrase.texte();
    if (auto ecrite = paquet::ecrire_table_du_paquet(*chemin_paquet, attestee->table, cle, fichiers);
        !ecrite) {
      return remettre(avant, std::move(ecrite.error()), fichiers);
    }
    if (auto paires =
            paquet::fusionner_paires_du_depot(*chemin_paquet, cle, *etat.depot, attestee->table, fichiers);
        !paires) {
      return remettre(avant, std::move(paires.error()), fichiers);
    }
  }
  // Reached only after every write succeeded; only now is the session's attested table replaced.
  etat.table_attestee = std::move(*attestee);
  return {};
}

DeFond<BilanCopies, std::vector<VerdictSaisi>> corps_trancher(Fichiers& fichiers,
                                                              client_local::AccesReseau reseau) {
  return [&fichiers, reseau](ContexteFond& contexte,
                             std::vector<VerdictSaisi> verdicts) -> Issue<PartieLourde<BilanCopies>> {
    // Both lookups run before the heavy part is returned, so their failures answer without the
    // session being taken.
    auto reglage = reglage_des_runs(contexte.coquille, fichiers);
    if (!reglage) return tl::unexpected(std::move(reglage.error()));
    auto chemin_session = chemin_table_session(contexte.coquille, fichiers);
    if (!chemin_session) return tl::unexpected(std::move(chemin_session.error()));
    RecepteurEvenements& evenements = contexte.evenements;
    // contexte.session is captured by value and the verdicts are moved in. evenements and fichiers
    // are captured by reference, so they must outlive the heavy part.
    return
        [&evenements, &fichiers, reseau, session = contexte.session, verdicts = std::move(verdicts),
         chemin_session = std::move(*chemin_session), reglage = std::move(*reglage)](const JetonArret& stop) {
          return trancher_bloquant(evenements, verdicts, chemin_session, reglage, *session, stop, fichiers,
                                   reseau);
        };
  };
}

Issue<BilanCopies> trancher_bloquant(RecepteurEvenements& evenements,
                                     const std::vector<VerdictSaisi>& verdicts,
                                     const fs::path& chemin_table_session,
                                     const std::optional<reglages::JugeLocal>& reglage, Session& session,
                                     const JetonArret& stop, Fichiers& fichiers,
                                     const client_local::AccesReseau& reseau) {
  return session.avec([&](EtatHote& etat) -> Issue<BilanCopies> {
    // An empty waiting list means there is no paused run to resume.
    if (etat.residus_en_attente.empty()) {
      return tl::unexpected(std::string("aucun résidu à trancher — lancez d'abord un traitement."));
    }
    for (const VerdictSaisi& saisi : verdicts) {
      // Each index is checked in turn. For example, with three waiting findings (0 to 2), an index
      // of 3 is refused here.
      if (saisi.index >= etat.residus_en_attente.size()) {
        return tl::unexpected(fmt::format("ligne de résidu inconnue : {}", saisi.index));
      }
      auto verdict = verdict_manuel(etat.residus_en_attente[saisi.index], saisi.espece, saisi.motif);
      if (!verdict) return tl::unexpected(std::move(verdict.error()));
      etat.verdicts_retenus.push_back(std::move(*verdict));
    }
    // Runs once all verdicts are kept and before the run resumes. Its refusal ends the call
    // without calling creer_copies.
    if (auto ajoutee = ajouter_ecriture(etat, chemin_table_session, fichiers); !ajoutee) {
      return tl::unexpected(std::move(ajoutee.error()));
    }
    // Called with the host state still held, so the session stays taken until the resumed run
    // answers.
    return creer_copies(etat, reglage, stop, evenements, fichiers, reseau);
  });
}

}  // namespace pseudonymisation::commandes
