// A small folder of French documents in three formats, in which each of four
// persons is written three ways: the full name, the surname alone after a
// civility, and the full name with one typing error.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace outils_test {

struct PersonneDuDossier {
  std::string nom_complet;
  std::string nom_seul;  // written after a civility
  std::string faute;
  bool feminin;
};

inline const std::vector<PersonneDuDossier>& personnes_du_dossier() {
  static const std::vector<PersonneDuDossier> personnes = {
      {"Clémence Vautrin", "Vautrin", "Clémence Vautrain", true},
      {"Gérald Fontanel", "Fontanel", "Gérald Fontanal", false},
      {"Aurélien Berthomieu", "Berthomieu", "Aurélien Bertomieu", false},
      {"Solène Marchetti", "Marchetti", "Solène Marcheti", true},
  };
  return personnes;
}

// Writes courrier.txt, compte_rendu.md and note.docx (through pandoc) into
// `dossier`, which must exist; false when pandoc could not write the docx.
inline bool ecrire_dossier_francais(const std::filesystem::path& dossier) {
  std::ofstream(dossier / "courrier.txt")
      << "Objet : demande de Clémence Vautrin\n\n"
         "Madame, Monsieur,\n\n"
         "Nous avons bien reçu le courrier de madame Vautrin daté du 3 mars. Son dossier a été confié à "
         "Gérald Fontanel, qui la recevra la semaine prochaine. Nous vous prions d'agréer nos salutations "
         "distinguées.\n";
  std::ofstream(dossier / "compte_rendu.md")
      << "# Compte rendu de la réunion du 12 avril\n\n"
         "Étaient présents : Aurélien Berthomieu, Solène Marchetti et M. Fontanel.\n\n"
         "Le point sur le budget a été présenté par monsieur Berthomieu. Solène Marcheti a rappelé que la "
         "demande de Clémence Vautrain restait en attente.\n";
  std::ofstream(dossier / "note.md") << "# Note interne\n\n"
                                        "Gérald Fontanal a relu le contrat. Selon madame Marchetti, le "
                                        "calendrier doit être revu avec Aurélien Bertomieu avant la fin du "
                                        "mois.\n";
  const std::string commande = "pandoc -s '" + (dossier / "note.md").string() + "' -o '" +
                               (dossier / "note.docx").string() + "' 2>/dev/null";
  const bool ecrit = std::system(commande.c_str()) == 0 && std::filesystem::exists(dossier / "note.docx");
  std::filesystem::remove(dossier / "note.md");
  return ecrit;
}

}  // namespace outils_test
