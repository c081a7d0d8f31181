/*
 * Implements the session commands over the host state: attesting the reviewed façade into a
 * package table in the copies folder, loading an attested package back, holding the key, recording
 * the source and its package, and resetting the session. Each key arrives as a string that the
 * body wipes on exit through coffre::EffaceEnSortant, and is kept only as a trimmed
 * coffre::PhraseSecrete in etat.phrase. The commands that change the table, the source or the
 * package path then call poser_lien_depuis_etat so that the session link follows the state.
 * pseudo_attester and pseudo_charger_paquet answer their rows through vue_table, and every refusal
 * is answered with its display sentence.
 */
#include "commandes/commandes_session.hpp"

#include <fmt/format.h>

#include <utility>

#include "chiffrement/phrase_de_passe.hpp"
#include "coffre/phrase_secrete.hpp"
#include "commandes/commandes_table.hpp"
#include "correspondance/attestation.hpp"
#include "depot/chemin_existant.hpp"
#include "depot/lien_session.hpp"
#include "modele/horodatage.hpp"
#include "paquet/dossier_copies.hpp"
#include "paquet/fichiers_du_paquet.hpp"
#include "plateforme/horloge.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

namespace fs = std::filesystem;

namespace {

// The refusal given when the copies list at the target is not empty or cannot be read with the
// key.
constexpr std::string_view copies_deja_faites =
    "des copies ont déjà été écrites avec la table de ce dossier : une nouvelle liste leur donnerait "
    "d’autres faux noms. À l’étape 1, ouvrez-les avec la clé de restitution, ou Restituer.";

// The key as the session keeps it: the trimmed phrase, in locked memory.
Issue<coffre::PhraseSecrete> retenir_phrase(std::string_view phrase) {
  coffre::PhraseSecrete retenue;
  // The retained key is the trimmed text, so later uses of etat.phrase see no surrounding blanks.
  // A refusal from poser is answered with its message.
  if (auto posee = retenue.poser(rogner(phrase)); !posee) return tl::unexpected(posee.error().message());
  return retenue;
}

// Turns an absent path into a sentence that names it. Whether the path counts as present is
// decided by depot::chemin_existant.
Issue<void> introuvable_si_absent(const std::string& chemin, Fichiers& fichiers) {
  if (depot::chemin_existant(fs::path(chemin), fichiers)) return {};
  return tl::unexpected(fmt::format("chemin introuvable : {}", chemin));
}

// Whether the attestation may write its table at `cible`. A package table
// that the session did not record is another list's: it is never replaced.
// Nor is one that copies were made with, even the session's own: each new
// table draws its own seed, so it would give other fake names than the
// copies already written, and restitution would no longer match them.
Issue<void> cible_remplacable(const EtatHote& etat, const fs::path& cible, std::string_view cle,
                              Fichiers& fichiers) {
  // The session recorded this table when its package path is the same place as the target. The
  // test uses paquet::meme_emplacement rather than comparing the two paths as written.
  const bool enregistree =
      etat.chemin_table_paquet && paquet::meme_emplacement(*etat.chemin_table_paquet, cible, fichiers);
  if (!enregistree && depot::chemin_existant(cible, fichiers)) {
    // The foreign table is opened first, so a key that does not open it, or an unreadable table,
    // is reported as that error. Only a table that opens gets the "copies exist" sentence. Either
    // way the target is refused.
    auto table = paquet::ouvrir_table_du_paquet(cible, cle, fichiers);
    if (!table) return tl::unexpected(std::move(table.error()));
    return tl::unexpected(std::string(
        "des copies existent déjà dans ce dossier. À l’étape 1, ouvrez-les avec la clé de restitution, ou "
        "Restituer."));
  }
  // A list that this key does not open counts as one that holds copies.
  auto copies = paquet::lire_correspondance_copies(cible, cle, fichiers);
  // For example, an empty list passes, while a list with one entry, or a read error, refuses.
  if (!copies || !copies->empty()) return tl::unexpected(std::string(copies_deja_faites));
  return {};
}

}  // namespace

// Finds the table that serves the path, opens it with the key, then requires the attestation. The
// first step that fails ends the call with its own error.
Issue<PaquetAtteste> ouvrir_paquet_atteste(const fs::path& chemin, std::string_view phrase,
                                           Fichiers& fichiers) {
  auto chemin_table = paquet::trouver_table_du_paquet(chemin, fichiers);
  if (!chemin_table) return tl::unexpected(std::move(chemin_table.error()));
  auto table = paquet::ouvrir_table_du_paquet(*chemin_table, phrase, fichiers);
  if (!table) return tl::unexpected(std::move(table.error()));
  auto attestee = exiger_relecture_attestee(std::move(*table));
  if (!attestee) return tl::unexpected(attestee.error().message());
  return PaquetAtteste{std::move(*chemin_table), std::move(*attestee)};
}

Issue<VueTable> pseudo_attester(DonneesApplication& application, EtatHote& etat, std::string chemin,
                                std::string phrase, std::string confirmation,
                                std::optional<std::string> indice, Fichiers& fichiers) {
  // Both guards wipe the by-value copies of the key on every return, refusals included.
  const coffre::EffaceEnSortant efface_phrase(phrase);
  const coffre::EffaceEnSortant efface_confirmation(confirmation);
  if (auto confirmee = paquet::verifier_confirmation(phrase, confirmation); !confirmee) {
    return tl::unexpected(std::move(confirmee.error()));
  }
  const std::string donne(rogner(chemin));
  if (donne.empty()) {
    return tl::unexpected(std::string(
        "désignez le fichier ou le dossier de l’étape 1 — la clé va dans le dossier des copies."));
  }
  if (auto present = introuvable_si_absent(donne, fichiers); !present) return tl::unexpected(present.error());
  const fs::path source(donne);
  // For a given source, the target is paquet::chemin_dossier_copies(source) joined with
  // paquet::nom_table_du_paquet.
  const fs::path cible = paquet::chemin_dossier_copies(source, fichiers) / paquet::nom_table_du_paquet;
  auto retenue = retenir_phrase(phrase);
  if (!retenue) return tl::unexpected(std::move(retenue.error()));
  // cle views the retained key, so retenue must still be here while cle is used. For that reason
  // the move into etat.phrase comes only after the package is written.
  const std::string_view cle = retenue->texte();

  if (auto libre = cible_remplacable(etat, cible, cle, fichiers); !libre)
    return tl::unexpected(libre.error());
  if (!etat.facade)
    return tl::unexpected(std::string("aucune liste à confirmer — validez d'abord les faux noms."));
  // The rows are taken while the façade is still held and marked as attested. They become the
  // answer on success.
  VueTable lignes = lignes_de_facade(*etat.facade, true);
  // The attestation consumes the list under review; it is given back when
  // the package cannot be written, so that the user loses no review.
  FacadeCorrespondance sous_relecture = *etat.facade;
  FacadeCorrespondance facade = std::move(*etat.facade);
  etat.facade.reset();
  RapportMuet muet;
  // The attestation is stamped with the system clock's current time in RFC 3339 form.
  auto attestee = attester_relecture(std::move(facade), horodatage_rfc3339(horloge_du_systeme().maintenant()),
                                     muet, fichiers);
  if (!attestee) {
    etat.facade = std::move(attestee.error().facade);
    return tl::unexpected(attestee.error().erreur.message());
  }
  if (auto ecrite = paquet::ecrire_table_du_paquet(cible, attestee->table, cle, fichiers); !ecrite) {
    // etat.chemin_table_paquet is left as it was, so a table that was never written is not
    // recorded as the session's.
    etat.facade = std::move(sous_relecture);
    return tl::unexpected(std::move(ecrite.error()));
  }
  // An absent hint leaves any hint already beside the table untouched.
  if (indice) {
    if (auto posee = paquet::poser_indice(cible, *indice, fichiers); !posee) {
      etat.facade = std::move(sous_relecture);
      // The table just written is this session's own: the next attempt
      // replaces it instead of sending the user to open it.
      etat.chemin_table_paquet = cible;
      return tl::unexpected(std::move(posee.error()));
    }
  }
  // The state is committed only after the package, and the hint if one was given, are written.
  etat.table_attestee = std::move(*attestee);
  etat.chemin_source = source;
  etat.phrase = std::move(*retenue);
  etat.chemin_table_paquet = cible;
  // A failure to write the link is still answered as an error, but the package is already written
  // and the state already committed.
  if (auto lien = poser_lien_depuis_etat(etat, application, fichiers); !lien)
    return tl::unexpected(lien.error());
  return vue_table(etat, std::move(lignes));
}

Issue<VueTable> pseudo_charger_paquet(DonneesApplication& application, EtatHote& etat,
                                      const std::string& chemin, std::string& phrase, Fichiers& fichiers) {
  const coffre::EffaceEnSortant efface_phrase(phrase);
  const std::string donne(rogner(chemin));
  if (donne.empty()) return tl::unexpected(std::string("désignez le fichier ou le dossier de l’étape 1."));
  // The package is opened before the state is touched, so a wrong key or an unattested package
  // leaves etat unchanged.
  auto ouvert = ouvrir_paquet_atteste(fs::path(donne), phrase, fichiers);
  if (!ouvert) return tl::unexpected(std::move(ouvert.error()));
  auto retenue = retenir_phrase(phrase);
  if (!retenue) return tl::unexpected(std::move(retenue.error()));

  VueTable lignes = lignes_d_attestee(ouvert->attestee);
  // Any façade under review is dropped, and the loaded attested table takes its place.
  etat.facade.reset();
  etat.table_attestee = std::move(ouvert->attestee);
  // The recorded source is the path as given, trimmed, not the path of the table that was found.
  etat.chemin_source = fs::path(donne);
  etat.phrase = std::move(*retenue);
  etat.chemin_table_paquet = std::move(ouvert->chemin_table);
  vider_travail(etat);
  if (auto lien = poser_lien_depuis_etat(etat, application, fichiers); !lien)
    return tl::unexpected(lien.error());
  return vue_table(etat, std::move(lignes));
}

Issue<Nul> pseudo_poser_phrase(EtatHote& etat, std::string& phrase, Fichiers& fichiers) {
  const coffre::EffaceEnSortant efface_phrase(phrase);
  // A blank key is refused before any file is read.
  if (phrase_vide(phrase)) return tl::unexpected(std::string("indiquez la clé de restitution."));
  if (etat.chemin_table_paquet) {
    // When a package is known, the key must open it, or else etat.phrase keeps its old key. When
    // no package is known, any key that is not blank is held.
    auto table = paquet::ouvrir_table_du_paquet(*etat.chemin_table_paquet, phrase, fichiers);
    if (!table) return tl::unexpected(std::move(table.error()));
  }
  auto retenue = retenir_phrase(phrase);
  if (!retenue) return tl::unexpected(std::move(retenue.error()));
  etat.phrase = std::move(*retenue);
  return Nul{};
}

Issue<std::string> pseudo_poser_source(DonneesApplication& application, EtatHote& etat,
                                       const std::string& chemin, Fichiers& fichiers) {
  const std::string donne(rogner(chemin));
  if (donne.empty()) return tl::unexpected(std::string("désignez le fichier ou le dossier."));
  if (auto present = introuvable_si_absent(donne, fichiers); !present) return tl::unexpected(present.error());
  const fs::path source(donne);
  // One document chosen inside a confirmed session (to restore it, say) is
  // not the session's source.
  const bool document_de_la_session =
      etat.table_attestee && etat.chemin_source &&
      fichiers.nature(source).value_or(NatureChemin::Absent) == NatureChemin::Fichier;
  if (!document_de_la_session) etat.chemin_source = source;
  // The link is rewritten even when the source is kept.
  if (auto lien = poser_lien_depuis_etat(etat, application, fichiers); !lien)
    return tl::unexpected(lien.error());
  return donne;
}

Issue<bool> pseudo_lier_paquet_du_dossier(EtatHote& etat, Fichiers& fichiers) {
  // No recorded source is answered with false, not with an error.
  if (!etat.chemin_source) return false;
  auto table = paquet::table_du_paquet_si_presente(*etat.chemin_source, fichiers);
  if (!table) return tl::unexpected(std::move(table.error()));
  if (!*table) return false;
  // A package found here replaces any package path already recorded.
  etat.chemin_table_paquet = std::move(**table);
  return true;
}

Issue<bool> pseudo_source_a_une_table(const std::string& chemin, Fichiers& fichiers) {
  const std::string_view donne = rogner(chemin);
  // A blank path answers false rather than a refusal.
  if (donne.empty()) return false;
  auto table = paquet::table_du_paquet_si_presente(fs::path(donne), fichiers);
  if (!table) return tl::unexpected(std::move(table.error()));
  return table->has_value();
}

Issue<std::optional<std::string>> pseudo_lire_indice(const std::string& chemin, Fichiers& fichiers) {
  const std::string_view donne = rogner(chemin);
  if (donne.empty()) return std::nullopt;
  auto table = paquet::table_du_paquet_si_presente(fs::path(donne), fichiers);
  if (!table) return tl::unexpected(std::move(table.error()));
  if (!*table) return std::nullopt;
  // The hint is looked up from the path of the package table that was found.
  return paquet::lire_indice(**table, fichiers);
}

Issue<Nul> pseudo_recommencer(DonneesApplication& application, EtatHote& etat, Fichiers& fichiers) {
  // The steps run in order and stop at the first failure. Steps already done stay done: for
  // example, a store that cannot be emptied leaves the session table already removed and the state
  // untouched.
  auto chemin = chemin_table_session(application, fichiers);
  if (!chemin) return tl::unexpected(std::move(chemin.error()));
  if (auto efface = effacer_table_session(*chemin, fichiers); !efface) return tl::unexpected(efface.error());
  if (auto vide = etat.depot->vider_depot(); !vide) return tl::unexpected(vide.error().texte());
  etat.facade.reset();
  etat.table_attestee.reset();
  etat.chemin_source.reset();
  // The key is wiped through effacer rather than simply dropped.
  etat.phrase.effacer();
  etat.chemin_table_paquet.reset();
  vider_travail(etat);
  if (auto lien = depot::effacer_lien_session(application, fichiers); !lien) {
    return tl::unexpected(std::move(lien.error()));
  }
  return Nul{};
}

}  // namespace pseudonymisation::commandes
