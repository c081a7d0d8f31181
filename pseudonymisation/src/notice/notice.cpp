/*
 * Builds the licence notice for the embedded French dictionary once and keeps it for the rest of
 * the process. construire adds fixed lines, then each line of the embedded dictionary notice
 * indented by two spaces, each ended by a line feed. It closes with a rule of 76 box-drawing
 * dashes.
 */
#include "notice/notice.hpp"

#include <string_view>

#include "unicode/lignes.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

std::string repeter(std::string_view motif, std::size_t fois) {
  std::string sortie;
  for (std::size_t i = 0; i < fois; ++i) sortie += motif;
  return sortie;
}

std::string construire() {
  const std::string regle = repeter("─", 76);
  std::string n;
  auto ligne = [&](std::string_view texte) {
    n += texte;
    n += '\n';
  };
  ligne("");
  ligne("── LICENCES DES DONNÉES EMBARQUÉES DANS CE BINAIRE " + repeter("─", 25));
  ligne("");
  ligne("");
  ligne("ci-dessous sont des œuvres tierces incluses dans l'exécutable ; leurs");
  ligne("licences propres s'appliquent à elles, et à elles seules.");
  ligne("");
  ligne("═══ 1. Dictionnaire orthographique français ═══");
  ligne("");
  ligne("  Fichier embarqué : lexique-fr-formes.txt.gz");
  ligne("  Rôle             : lexique de DIAGNOSTIC (il informe, il ne décide pas)");
  ligne("  Licence          : MPL-2.0 (Mozilla Public License 2.0)");
  ligne("  Texte complet    : https://mozilla.org/MPL/2.0/");
  ligne("  Forme SOURCE     : https://grammalecte.net/");
  ligne("  Vos droits       : le MPL-2.0 vous donne sur CE FICHIER le droit de");
  // Twenty-one spaces equal the width of "  Vos droits       : " (2 + 10 + 7 + 1 + 1), so the
  // continuation lines sit under the text after the colon.
  const std::string suite(21, ' ');
  ligne(suite + "l'obtenir, de le modifier et de le redistribuer");
  ligne(suite + "sous MPL-2.0. Ce droit porte sur le FICHIER, pas");
  ligne(suite + "sur le reste du produit (MPL § 3.3).");
  ligne("");
  ligne("  ── Notice d'origine, reproduite intégralement ──");
  ligne("");
  for (std::string_view l : lignes_du_texte(donnees_notice_notice_dictionnaire_fr)) {
    ligne("  " + std::string(l));
  }
  ligne("");
  ligne(regle);
  return n;
}

}  // namespace

const std::string& texte_licences_donnees() {
  // Function-local static: built on the first call, with initialisation that C++ makes
  // thread-safe, and the same reference returned after that.
  static const std::string notice = construire();
  return notice;
}

}  // namespace pseudonymisation
