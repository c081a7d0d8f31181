#include "commandes/commandes_assistant.hpp"

#include <fmt/format.h>

#include "json/json.hpp"
#include "notice/notice.hpp"
#include "reglages/sonde.hpp"
#include "sources/sources.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::commandes {

namespace {

namespace fs = std::filesystem;

const std::string reponse_nulle = "null";

std::string introuvable(const fs::path& chemin) { return fmt::format("introuvable : {}", chemin.string()); }

// The path, trimmed, taken as it is given (not made absolute), when its
// metadata can be read.
tl::expected<fs::path, std::string> chemin_existant(const std::string& chemin) {
  const fs::path donne(std::string(rogner(chemin)));
  std::error_code erreur;
  const auto etat = fs::status(donne, erreur);
  if (erreur || !fs::exists(etat)) return tl::unexpected(introuvable(donne));
  return donne;
}

// What a path finally designates, when the application may hand it to the
// desktop: a folder, or a regular file of a format it reads or writes (the
// formats written are among those read). A link is judged by its target, so
// that "rapport.pdf" pointing at a program is refused.
tl::expected<fs::path, std::string> cible_autorisee(const fs::path& chemin) {
  std::error_code erreur;
  const fs::path cible = fs::canonical(chemin, erreur);
  if (erreur) return tl::unexpected(erreur.message());
  const auto etat = fs::status(cible, erreur);
  if (erreur) return tl::unexpected(erreur.message());
  if (fs::is_directory(etat)) return cible;
  if (fs::is_regular_file(etat) && sources::est_format_lu(cible)) return cible;
  return tl::unexpected(
      std::string("l'application n'ouvre que les dossiers et les documents qu'elle lit ou écrit"));
}

tl::expected<std::string, std::string> en_json(const tl::expected<reglages::JugeLocal, std::string>& juge) {
  if (!juge) return tl::unexpected(juge.error());
  return ecrire_json(*juge);
}

tl::expected<std::string, std::string> sauver(const reglages::DossierDonnees& dossier,
                                              const reglages::JugeLocal& juge, Fichiers& fichiers) {
  if (auto ecrit = reglages::enregistrer_reglage_juge(dossier, juge, fichiers); !ecrit) {
    return tl::unexpected(ecrit.error());
  }
  return ecrire_json(juge);
}

}  // namespace

const Limites& limites_de_l_application() {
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

tl::expected<std::string, std::string> pseudo_ouvrir(const std::string& chemin, Ouvreur& ouvreur) {
  auto existant = chemin_existant(chemin);
  if (!existant) return tl::unexpected(existant.error());
  auto cible = cible_autorisee(*existant);
  if (!cible) {
    // The path may also have vanished in the meantime: the same sentence.
    return tl::unexpected(std::string("impossible d’ouvrir ce fichier."));
  }
  if (!ouvreur.ouvrir(*cible)) return tl::unexpected(std::string("impossible d’ouvrir ce fichier."));
  return reponse_nulle;
}

tl::expected<std::string, std::string> pseudo_reveler(const std::string& chemin, Ouvreur& ouvreur) {
  auto existant = chemin_existant(chemin);
  if (!existant) return tl::unexpected(existant.error());
  auto cible = cible_autorisee(*existant);
  if (!cible) return tl::unexpected(fmt::format("ouverture de l'explorateur : {}", cible.error()));
  if (auto montre = ouvreur.reveler(*cible); !montre) {
    return tl::unexpected(fmt::format("ouverture de l'explorateur : {}", montre.error().cause));
  }
  return reponse_nulle;
}

tl::expected<std::string, std::string> pseudo_ouvrir_dans_editeur(const std::string& chemin,
                                                                  Programmes& programmes, Ouvreur& ouvreur) {
  auto existant = chemin_existant(chemin);
  if (!existant) return tl::unexpected(existant.error());
  std::error_code erreur;
  // Absolute, so that the editor can never take the path for one of its options.
  const fs::path absolu = fs::absolute(*existant, erreur);
  const fs::path fichier = erreur ? *existant : absolu;
  constexpr std::string_view editeur = "Marbrevelle";
  if (auto voisin = programmes.programme_voisin(editeur);
      voisin && programmes.lancer(*voisin, {fichier.string()})) {
    return reponse_nulle;
  }
  if (ouvreur.ouvrir_avec(fichier, editeur)) return reponse_nulle;
  return tl::unexpected(std::string("Marbrevelle n’est pas installé sur cet ordinateur."));
}

tl::expected<std::string, std::string> pseudo_juge(const reglages::DossierDonnees& dossier,
                                                   Fichiers& fichiers) {
  return en_json(reglages::lire_reglage_juge(dossier, fichiers));
}

tl::expected<std::string, std::string> pseudo_juge_brouillon(const reglages::DossierDonnees& dossier,
                                                             reglages::JugeLocal juge, Fichiers& fichiers) {
  auto valide = reglages::valider_reglage_juge(std::move(juge));
  if (!valide) return tl::unexpected(valide.error());
  return sauver(dossier, *valide, fichiers);
}

tl::expected<std::string, std::string> pseudo_juge_enregistrer(const reglages::DossierDonnees& dossier,
                                                               reglages::JugeLocal juge, Fichiers& fichiers) {
  auto valide = reglages::valider_reglage_juge(std::move(juge));
  if (!valide) return tl::unexpected(valide.error());
  if (valide->modele.empty()) {
    return tl::unexpected(std::string("indiquez le nom de l'assistant, comme il s'affiche chez vous."));
  }
  return sauver(dossier, *valide, fichiers);
}

std::string pseudo_notice() { return ecrire_json(texte_licences_donnees()); }

std::string pseudo_limites() { return ecrire_json(limites_de_l_application()); }

std::string pseudo_juge_sonder(const std::string& endpoint, const client_local::AccesReseau& acces) {
  reglages::ResultatSonde resultat;
  try {
    resultat = reglages::sonder(endpoint, acces);
  } catch (...) {
    resultat = {false, {}, "la vérification de l'assistant a été interrompue."};
  }
  return ecrire_json(resultat);
}

std::string pseudo_juge_autodetect(const client_local::AccesReseau& acces) {
  reglages::DetectionAssistants detection;
  try {
    detection = reglages::autodetection_assistant(acces);
  } catch (...) {
    detection = {};
  }
  return ecrire_json(detection);
}

}  // namespace pseudonymisation::commandes
