// The expressions that make a segment sensitive while a document is read:
// sensitive themes, and the words that open and close an off-the-record passage.
#pragma once

#include <string>
#include <vector>

namespace pseudonymisation {

struct ThemeSensible {
  std::string nom;
  std::vector<std::string> expressions;  // comparison forms framed by one space
};

struct LexiqueHorsCadre {
  std::vector<ThemeSensible> themes;    // santé, rémunération, tarification, confidentialité
  std::vector<std::string> ouvertures;  // framed comparison forms
  std::vector<std::string> fermetures;  // framed comparison forms
};

// Built on first use, once per process (concurrent first callers wait), then only read.
const LexiqueHorsCadre& lexique_hors_cadre();

}  // namespace pseudonymisation
