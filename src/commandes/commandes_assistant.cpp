/*
 * Commands around the assistant's settings and the desktop: the limits shown to the user, opening
 * or revealing a path, opening a file in an editor, reading, validating and saving the settings,
 * and the licence notice. Opening and revealing both pass chemin_existant, which requires the
 * trimmed path to exist, then cible_autorisee, which resolves it and lets through only folders and
 * files of a read format, before handing the resolved target to the Ouvreur. A draft and a saved
 * setting are both validated; only the saved one must name a model.
 */
#include "commandes/commandes_assistant.hpp"

#include <fmt/format.h>

#include "notice/notice.hpp"
#include "sources/sources.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

namespace {

namespace fs = std::filesystem;

std::string introuvable(const fs::path& chemin) { return fmt::format("introuvable : {}", chemin.string()); }

// The path, trimmed, taken as it is given (not made absolute), when what it
// designates can be described.
tl::expected<fs::path, std::string> chemin_existant(const std::string& chemin, Fichiers& fichiers) {
  const fs::path donne(std::string(rogner(chemin)));
  const auto nature = fichiers.nature(donne);
  // A path whose nature cannot be read is reported as not found.
  if (!nature || *nature == NatureChemin::Absent) return tl::unexpected(introuvable(donne));
  return donne;
}

// What a path finally designates, when the application may hand it to the
// desktop: a folder, or a regular file of a format it reads or writes (the
// formats written are among those read). A link is judged by its target, so
// that "rapport.pdf" pointing at a program is refused.
tl::expected<fs::path, std::string> cible_autorisee(const fs::path& chemin, Fichiers& fichiers) {
  auto cible = fichiers.canonique(chemin);
  if (!cible) return tl::unexpected(std::move(cible.error().cause));
  auto nature = fichiers.nature(*cible);
  if (!nature) return tl::unexpected(std::move(nature.error().cause));
  if (*nature == NatureChemin::Dossier) return std::move(*cible);
  // Any other kind of target, or a file of another format, is refused.
  if (*nature == NatureChemin::Fichier && sources::est_format_lu(*cible)) return std::move(*cible);
  return tl::unexpected(
      std::string("l'application n'ouvre que les dossiers et les documents qu'elle lit ou écrit"));
}

Issue<reglages::JugeLocal> sauver(DonneesApplication& application, const reglages::JugeLocal& juge,
                                  Fichiers& fichiers) {
  if (auto ecrit = reglages::enregistrer_reglage_juge(application, juge, fichiers); !ecrit) {
    return tl::unexpected(std::move(ecrit.error()));
  }
  // The answer is the validated setting as saved, not the one received.
  return juge;
}

}  // namespace

const Limites& pseudo_limites() {
  // Built once, on the first call, and returned by reference for the rest of the program.
  static const Limites limites{
      .f1 =
          "Un nom qui n'est pas dans votre liste restera visible dans les copies. L'app en propose trop "
          "plutôt que "
          "trop peu : retirer est facile, rattraper une oubli ne l'est pas.",
      .corpus =
          "Pour l'instant, l'app ne lit que le français. Un document dans une autre langue est refusé : les "
          "noms "
          "n'y seraient pas bien trouvés.",
      .os = "Fonctionne sur Mac, Windows et Linux.",
      .coffre =
          "La clé des vrais noms vit dans le dossier des copies, ouverte par une clé de restitution. Nouveau "
          "traitement vide la liste dans l'app, pas ce dossier. Fermer avant d'avoir confirmé les faux noms "
          "abandonne la liste — l'app le dit.",
      .lecture =
          "Word : le corps seulement. PowerPoint : les diapositives, pas les notes. PDF : la couche texte — "
          "un "
          "PDF scanné (photo de pages) est refusé. Pas les commentaires, en-têtes, ni propriétés cachées.",
      .juge =
          "L'app envoie le texte à l'assistant que VOUS avez choisi — pas chez nous. Cet ordinateur, le "
          "réseau "
          "local, un tunnel SSH ou WireGuard : c'est possible, et c'est vous qui en êtes responsable. Sans "
          "assistant allumé, la recherche ne part pas.",
      .responsable =
          "Cette application est une aide à la pseudonymisation, au sens du RGPD. Elle ne remplace pas une "
          "relecture attentive. Vous êtes responsable des données, de ce que vous en faites, et de leurs "
          "sauvegardes. Nous ne voyons pas vos fichiers. Le logiciel ne choisit pas votre base légale.",
      .conservation =
          "Les listes restent tant que vous les gardez. Rien n'est effacé tout seul à l'expiration.",
  };
  return limites;
}

Issue<Nul> pseudo_ouvrir(const std::string& chemin, Ouvreur& ouvreur, Fichiers& fichiers) {
  auto existant = chemin_existant(chemin, fichiers);
  if (!existant) return tl::unexpected(existant.error());
  auto cible = cible_autorisee(*existant, fichiers);
  if (!cible) {
    // The path may also have vanished in the meantime: the same sentence.
    return tl::unexpected(std::string("impossible d’ouvrir ce fichier."));
  }
  // The reason refused by cible_autorisee is dropped here, unlike in pseudo_reveler, and both
  // failures give the user the same sentence.
  if (!ouvreur.ouvrir(*cible)) return tl::unexpected(std::string("impossible d’ouvrir ce fichier."));
  return Nul{};
}

Issue<Nul> pseudo_reveler(const std::string& chemin, Ouvreur& ouvreur, Fichiers& fichiers) {
  auto existant = chemin_existant(chemin, fichiers);
  if (!existant) return tl::unexpected(existant.error());
  auto cible = cible_autorisee(*existant, fichiers);
  if (!cible) return tl::unexpected(fmt::format("ouverture de l'explorateur : {}", cible.error()));
  if (auto montre = ouvreur.reveler(*cible); !montre) {
    return tl::unexpected(fmt::format("ouverture de l'explorateur : {}", montre.error().cause));
  }
  return Nul{};
}

Issue<Nul> pseudo_ouvrir_dans_editeur(const std::string& chemin, Programmes& programmes, Ouvreur& ouvreur,
                                      Fichiers& fichiers) {
  auto existant = chemin_existant(chemin, fichiers);
  if (!existant) return tl::unexpected(existant.error());
  // Absolute, so that the editor can never take the path for one of its options.
  fs::path fichier = *existant;
  // When the current folder cannot be read, the path stays relative.
  if (fichier.is_relative()) {
    if (auto courant = fichiers.repertoire_courant()) fichier = *courant / fichier;
  }
  constexpr std::string_view editeur = "Marbrevelle";
  // The program beside the application is tried first; if it is not found or fails to start, the
  // desktop is asked to open the file with it. Both failing gives the "not installed" sentence,
  // whatever the cause.
  if (auto voisin = programmes.programme_voisin(editeur);
      voisin && programmes.lancer(*voisin, {fichier.string()})) {
    return Nul{};
  }
  if (ouvreur.ouvrir_avec(fichier, editeur)) return Nul{};
  return tl::unexpected(std::string("Marbrevelle n’est pas installé sur cet ordinateur."));
}

Issue<reglages::JugeLocal> pseudo_juge(DonneesApplication& application, Fichiers& fichiers) {
  return reglages::lire_reglage_juge(application, fichiers);
}

Issue<reglages::JugeLocal> pseudo_juge_brouillon(DonneesApplication& application, reglages::JugeLocal juge,
                                                 Fichiers& fichiers) {
  auto valide = reglages::valider_reglage_juge(std::move(juge));
  if (!valide) return tl::unexpected(std::move(valide.error()));
  return sauver(application, *valide, fichiers);
}

Issue<reglages::JugeLocal> pseudo_juge_enregistrer(DonneesApplication& application, reglages::JugeLocal juge,
                                                   Fichiers& fichiers) {
  auto valide = reglages::valider_reglage_juge(std::move(juge));
  if (!valide) return tl::unexpected(std::move(valide.error()));
  // Unlike the draft, a saved setting must name a model; this check runs on the validated value.
  if (valide->modele.empty()) {
    return tl::unexpected(std::string("indiquez le nom de l'assistant, comme il s'affiche chez vous."));
  }
  return sauver(application, *valide, fichiers);
}

std::string pseudo_notice() { return texte_licences_donnees(); }

}  // namespace pseudonymisation::commandes
