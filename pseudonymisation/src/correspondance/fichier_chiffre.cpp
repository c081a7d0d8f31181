/*
 * Writes an encrypted file through a temporary sibling named by chemin_temporaire, and turns the
 * failing step of the replacement into a Chiffrement refusal that tells what is left on disk.
 */
#include "correspondance/fichier_chiffre.hpp"

#include <string>

namespace pseudonymisation::correspondance {

std::filesystem::path chemin_temporaire(const std::filesystem::path& cible) {
  std::string nom = cible.filename().string();
  // The last dot is kept: table.bin gives table.chiffree.en-cours and a.b.c gives
  // a.b.chiffree.en-cours. The sibling sits in the target's directory.
  const auto point = nom.rfind('.');
  if (point == std::string::npos) {
    nom += '.';
  } else {
    nom.erase(point + 1);
  }
  nom += "chiffree.en-cours";
  return cible.parent_path() / nom;
}

Resultat<void> poser_fichier_chiffre(plateforme::Fichiers& fichiers, const std::filesystem::path& cible,
                                     std::string_view octets, NatureFichier nature) {
  const bool table = nature == NatureFichier::Table;
  auto pose = plateforme::remplacer_fichier(fichiers, cible, chemin_temporaire(cible), octets);
  if (pose) return {};
  const std::string& cause = pose.error().erreur.cause;
  if (pose.error().etape == plateforme::EtapeRemplacement::Ecriture) {
    return echec(VarianteErreur::Chiffrement,
                 (table ? "écriture de la table : " : "écriture du secret : ") + cause);
  }
  if (pose.error().etape == plateforme::EtapeRemplacement::Synchronisation) {
    return echec(VarianteErreur::Chiffrement,
                 (table ? "synchronisation de la table : " : "synchronisation du secret : ") + cause +
                     " — le nouveau fichier est en place, sans garantie de durabilité");
  }
  // Any step other than writing or syncing lands here, with a message saying the old file is
  // intact.
  return echec(VarianteErreur::Chiffrement,
               table ? "remplacement de la table : " + cause + " — l'ancienne table est INTACTE"
                     : "remplacement du secret : " + cause + " — l'ancien fichier est INTACT");
}

}  // namespace pseudonymisation::correspondance
