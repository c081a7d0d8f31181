/*
 * Reads and writes the package that lies beside its table: the table, the encrypted list of
 * numbered copies, the encrypted return pairs and a clear hint file, all in the table's folder.
 * Every encrypted operation first passes the restitution phrase through cle_de_restitution, so a
 * blank phrase is refused and surrounding spaces never change the key. Both lists share one JSON
 * reader and writer, told apart by a Liste that carries the file name and messages. Writing a
 * table first proves the key on the existing lists. numeroter_fichier assigns copy numbers, and
 * the pair functions merge the store's pairs into the package's for the documents whose sources
 * lie beside the copies folder.
 */
#include "paquet/fichiers_du_paquet.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "chiffrement/fichiers_chiffres.hpp"
#include "chiffrement/phrase_de_passe.hpp"
#include "json/json.hpp"
#include "modele/documents_json.hpp"
#include "paquet/dossier_copies.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::paquet {

namespace fs = std::filesystem;

namespace {

// The hint is read without any phrase, so it is stored in clear beside the table.
constexpr std::string_view nom_indice = "indice.txt";

// What tells the two encrypted lists apart: their file and their sentences.
struct Liste {
  std::string_view fichier;
  // The refusal when the decrypted text does not read as this list.
  std::string_view illisible;
  // Names the list in the refusal for text that is not UTF-8.
  std::string_view serialisation;
};

constexpr Liste liste_des_copies{
    "fichiers.chiffree", "correspondance des copies illisible (schéma incompatible — versions à vérifier)",
    "sérialisation de la correspondance des copies"};
constexpr Liste liste_des_paires{"paires.chiffree",
                                 "paires de retour illisibles (schéma incompatible — versions à vérifier)",
                                 "sérialisation des paires de retour"};

fs::path a_cote(const fs::path& chemin_table, std::string_view nom) {
  // A table given as a bare name has an empty parent, so its package files are then looked up in
  // the current folder.
  return chemin_table.parent_path() / nom;
}

// The phrase as every operation uses it: refused when blank, else trimmed.
tl::expected<std::string_view, std::string> cle_de_restitution(std::string_view phrase) {
  // Trimming makes " secret " and "secret" open the same package; a blank phrase is refused before
  // any file is touched.
  if (phrase_vide(phrase)) return tl::unexpected(std::string("indiquez la clé de restitution."));
  return rogner(phrase);
}

tl::expected<void, std::string> creer_dossier_des_copies(const fs::path& chemin_table, Fichiers& fichiers) {
  // A bare table name has no parent, so "." is passed on instead of an empty path.
  const fs::path dossier = chemin_table.has_parent_path() ? chemin_table.parent_path() : fs::path(".");
  if (auto cree = fichiers.creer_dossiers(dossier); !cree) {
    return tl::unexpected(fmt::format("création du dossier des copies : {}", cree.error().cause));
  }
  return {};
}

template <class T>
tl::expected<std::vector<T>, std::string> lire_liste(const Liste& liste, const fs::path& chemin_table,
                                                     std::string_view phrase, Fichiers& fichiers) {
  auto cle = cle_de_restitution(phrase);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  const fs::path chemin = a_cote(chemin_table, liste.fichier);
  // Only a file that is certainly absent reads as empty; one that cannot be
  // described goes to the reader, which says why it cannot be opened.
  if (auto present = fichiers.presence(chemin); present && !*present) return std::vector<T>{};
  // Failures to open or decrypt keep the reader's own text; only a decrypted text that does not
  // parse as the list gets liste.illisible.
  auto clair = ouvrir_secret_a_phrase(chemin, *cle, fichiers);
  if (!clair) return tl::unexpected(clair.error().texte());
  auto lu = lire_json<std::vector<T>>(*clair);
  if (!lu) return tl::unexpected(std::string(liste.illisible));
  return std::move(*lu);
}

template <class T>
tl::expected<void, std::string> ecrire_liste(const Liste& liste, const fs::path& chemin_table,
                                             const std::vector<T>& elements, std::string_view phrase,
                                             Fichiers& fichiers) {
  auto cle = cle_de_restitution(phrase);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  // The folder is created before serialising, so a list refused below still leaves its copies
  // folder in place.
  if (auto cree = creer_dossier_des_copies(chemin_table, fichiers); !cree) return cree;
  const std::string clair = ecrire_json(elements);
  // The reader refuses bytes that are not UTF-8: such a list would lock every
  // later run out of its own package.
  if (!est_utf8_valide(clair)) {
    return tl::unexpected(fmt::format("{} : texte qui n’est pas de l’UTF-8", liste.serialisation));
  }
  auto pose = ecrire_secret_a_phrase(a_cote(chemin_table, liste.fichier), clair, *cle, fichiers);
  if (!pose) return tl::unexpected(pose.error().texte());
  return {};
}

// The folder that holds the copies folder, where the package's sources lie.
fs::path dossier_des_sources(const fs::path& chemin_table, Fichiers& fichiers) {
  const fs::path copies = chemin_table.has_parent_path() ? chemin_table.parent_path() : fs::path(".");
  // The canonical form resolves a "." or a link; for
  // "Affaire/Affaire_fichiers_pseudo/table.chiffree" the sources lie in "Affaire".
  if (auto canonique = fichiers.canonique(copies)) return canonique->parent_path();
  const fs::path parent = copies.parent_path();
  // A relative "table.chiffree" gives copies "." whose parent is empty, hence ".".
  return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

tl::expected<TableCorrespondance, std::string> ouvrir_table_du_paquet(const fs::path& chemin_table,
                                                                      std::string_view phrase,
                                                                      Fichiers& fichiers) {
  auto cle = cle_de_restitution(phrase);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  auto table = ouvrir_table_a_phrase(chemin_table, *cle, fichiers);
  if (!table) return tl::unexpected(table.error().texte());
  return std::move(*table);
}

tl::expected<void, std::string> ecrire_table_du_paquet(const fs::path& chemin_table,
                                                       const TableCorrespondance& table,
                                                       std::string_view phrase, Fichiers& fichiers) {
  auto cle = cle_de_restitution(phrase);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  // Opening each list proves the key: the lists are read again with the
  // table's key by every later run and restitution.
  auto copies = lire_liste<FichierNumerote>(liste_des_copies, chemin_table, *cle, fichiers);
  // The pairs are read only when the copies list opened; otherwise the default value holds an
  // empty vector and the message below takes the copies' error. An absent list reads as empty, so
  // a new folder passes.
  auto paires = copies ? lire_liste<PaireRetour>(liste_des_paires, chemin_table, *cle, fichiers)
                       : tl::expected<std::vector<PaireRetour>, std::string>{};
  if (!copies || !paires) {
    return tl::unexpected(fmt::format(
        "les copies déjà faites dans ce dossier ne s’ouvrent pas avec cette clé de restitution ({}) : "
        "reprenez la clé de ces copies, ou déplacez ce dossier des copies.",
        copies ? paires.error() : copies.error()));
  }
  // The folder and the table are written only after both lists opened with this key.
  if (auto cree = creer_dossier_des_copies(chemin_table, fichiers); !cree) return cree;
  auto pose = ecrire_table_a_phrase(chemin_table, table, *cle, fichiers);
  if (!pose) return tl::unexpected(pose.error().texte());
  return {};
}

tl::expected<void, std::string> verifier_confirmation(std::string_view phrase,
                                                      std::string_view confirmation) {
  auto cle = cle_de_restitution(phrase);
  if (!cle) return tl::unexpected(std::move(cle.error()));
  // Both sides are trimmed, so trailing spaces never cause a mismatch; a blank confirmation of a
  // non-blank phrase does.
  if (*cle != rogner(confirmation)) {
    return tl::unexpected(std::string("les deux saisies ne sont pas identiques. Retapez-les."));
  }
  return {};
}

std::optional<std::string> lire_indice(const fs::path& chemin_table, Fichiers& fichiers) {
  auto octets = fichiers.lire(a_cote(chemin_table, nom_indice));
  // A missing, unreadable or non-UTF-8 hint counts as none, and so does one of blanks only.
  if (!octets || !est_utf8_valide(*octets)) return std::nullopt;
  const std::string_view indice = rogner(*octets);
  if (indice.empty()) return std::nullopt;
  return std::string(indice);
}

tl::expected<void, std::string> poser_indice(const fs::path& chemin_table, std::string_view indice,
                                             Fichiers& fichiers) {
  const std::string_view texte = rogner(indice);
  const fs::path chemin = a_cote(chemin_table, nom_indice);
  // An empty or blank hint removes the file rather than writing an empty one.
  if (texte.empty()) {
    if (auto efface = fichiers.supprimer(chemin); !efface) {
      return tl::unexpected(fmt::format("impossible d’effacer l’indice : {}", efface.error().cause));
    }
    return {};
  }
  if (auto cree = creer_dossier_des_copies(chemin_table, fichiers); !cree) return cree;
  // The text goes through "indice.txt.tmp" beside it, as replace_extension turns "indice.txt" into
  // that name.
  auto pose = remplacer_fichier(fichiers, chemin, fs::path(chemin).replace_extension("txt.tmp"), texte);
  if (!pose) return tl::unexpected(fmt::format("écriture de l’indice : {}", pose.error().erreur.cause));
  return {};
}

tl::expected<std::vector<FichierNumerote>, std::string> lire_correspondance_copies(
    const fs::path& chemin_table, std::string_view phrase, Fichiers& fichiers) {
  return lire_liste<FichierNumerote>(liste_des_copies, chemin_table, phrase, fichiers);
}

tl::expected<void, std::string> ecrire_correspondance_copies(const fs::path& chemin_table,
                                                             const std::vector<FichierNumerote>& copies,
                                                             std::string_view phrase, Fichiers& fichiers) {
  return ecrire_liste(liste_des_copies, chemin_table, copies, phrase, fichiers);
}

tl::expected<std::vector<PaireRetour>, std::string> lire_paires_de_retour(const fs::path& chemin_table,
                                                                          std::string_view phrase,
                                                                          Fichiers& fichiers) {
  return lire_liste<PaireRetour>(liste_des_paires, chemin_table, phrase, fichiers);
}

tl::expected<void, std::string> ecrire_paires_de_retour(const fs::path& chemin_table,
                                                        const std::vector<PaireRetour>& paires,
                                                        std::string_view phrase, Fichiers& fichiers) {
  return ecrire_liste(liste_des_paires, chemin_table, paires, phrase, fichiers);
}

tl::expected<std::uint32_t, std::string> numeroter_fichier(std::vector<FichierNumerote>& copies,
                                                           std::string_view source,
                                                           const NumeroPris& numero_pris) {
  const auto pris = [&](std::uint32_t numero) -> tl::expected<bool, std::string> {
    // Without a callback only the list decides what is taken; a failing callback ends numbering
    // with its error.
    if (!numero_pris) return false;
    return numero_pris(numero);
  };
  std::uint32_t plus_haut = 0;
  std::optional<std::uint32_t> sien;
  for (const auto& copie : copies) {
    // A source listed several times keeps its largest number; plus_haut is the largest of all
    // entries.
    if (copie.source == source) sien = std::max(sien.value_or(0), copie.indice);
    plus_haut = std::max(plus_haut, copie.indice);
  }
  if (sien) {
    auto sien_pris = pris(*sien);
    if (!sien_pris) return tl::unexpected(std::move(sien_pris.error()));
    // A known source keeps its number while it is free: with {1:"a", 3:"b"}, source "b" gets 3 and
    // the list is left as it was.
    if (!*sien_pris) return *sien;
  }
  // The search goes upward from the largest number in the list, never below: with {1, 3} a new
  // source tries 4, then 5 if 4 is taken. A known source whose number is taken gets a second,
  // higher entry, which the max above picks next time.
  std::uint32_t numero = plus_haut;
  for (;;) {
    // Checked before the increment so that the number cannot wrap round to 0.
    if (numero == std::numeric_limits<std::uint32_t>::max()) {
      return tl::unexpected(fmt::format(
          "plus aucun numéro de copie libre dans ce dossier des copies : le numéro {} est déjà pris.",
          numero));
    }
    ++numero;
    auto numero_pris_la = pris(numero);
    if (!numero_pris_la) return tl::unexpected(std::move(numero_pris_la.error()));
    if (!*numero_pris_la) break;
  }
  // Only a new number changes the list; the caller must write it back to keep it.
  copies.push_back({numero, std::string(source)});
  return numero;
}

std::vector<PaireRetour> fusionner_paires(const std::vector<PaireRetour>& connues,
                                          const std::vector<PaireRetour>& nouvelles) {
  std::vector<PaireRetour> fusion = connues;
  // Known pairs keep their order and each new pair is appended once, duplicates among the new ones
  // included; duplicates already in connues stay. The set orders pairs by PaireRetour's operator<.
  std::set<PaireRetour> presentes(connues.begin(), connues.end());
  for (const auto& paire : nouvelles) {
    if (presentes.insert(paire).second) fusion.push_back(paire);
  }
  return fusion;
}

std::set<std::string> documents_du_paquet(const std::vector<DocumentIngere>& documents,
                                          const std::vector<FichierNumerote>& copies,
                                          const fs::path& chemin_table, Fichiers& fichiers) {
  // Views into copies, which outlives this function.
  std::set<std::string_view> sources;
  for (const auto& copie : copies) sources.insert(copie.source);
  const fs::path dossier = dossier_des_sources(chemin_table, fichiers);
  std::set<std::string> retenus;
  for (const auto& document : documents) {
    // A document without an original path cannot be placed and is left out.
    if (!document.chemin_original) continue;
    const fs::path chemin(*document.chemin_original);
    if (!sources.contains(nom_affiche(chemin))) continue;
    const fs::path parent = chemin.has_parent_path() ? chemin.parent_path() : fs::path(".");
    // A document belongs when its display name is a source of the package and its folder is the
    // one holding the copies folder: "/A/rapport.docx" with a copy for "rapport.docx" and table
    // "/A/rapport_fichiers_pseudo/table.chiffree". The same name in another folder is left out.
    if (meme_emplacement(parent, dossier, fichiers)) retenus.insert(document.id);
  }
  return retenus;
}

tl::expected<std::vector<PaireRetour>, std::string> paires_du_paquet_et_du_depot(
    const fs::path& chemin_table, std::string_view phrase, const depot::Depot& depot,
    const TableCorrespondance& table, Fichiers& fichiers) {
  auto connues = lire_paires_de_retour(chemin_table, phrase, fichiers);
  if (!connues) return tl::unexpected(std::move(connues.error()));
  auto copies = lire_correspondance_copies(chemin_table, phrase, fichiers);
  if (!copies) return tl::unexpected(std::move(copies.error()));
  const auto retenus = documents_du_paquet(depot.documents(), *copies, chemin_table, fichiers);
  // The package's pairs come first, then the store's pairs for the retained documents, each added
  // once.
  return fusionner_paires(*connues, depot::paires_de_retour_du_depot(depot, table, retenus));
}

tl::expected<void, std::string> fusionner_paires_du_depot(const fs::path& chemin_table,
                                                          std::string_view phrase, const depot::Depot& depot,
                                                          const TableCorrespondance& table,
                                                          Fichiers& fichiers) {
  auto paires = paires_du_paquet_et_du_depot(chemin_table, phrase, depot, table, fichiers);
  if (!paires) return tl::unexpected(std::move(paires.error()));
  // Nothing is written when either list cannot be read; otherwise paires.chiffree receives the
  // merged pairs.
  return ecrire_paires_de_retour(chemin_table, *paires, phrase, fichiers);
}

}  // namespace pseudonymisation::paquet
