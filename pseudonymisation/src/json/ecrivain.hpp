// Writes JSON text byte for byte as the stored formats require: keys in the
// order given, only the quotation mark, the backslash and characters below
// 0x20 escaped, non-ASCII written as it stands; compact, or pretty with a
// two-space indent ("[]" and "{}" for empty containers).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/valeur.hpp"

namespace pseudonymisation {

enum class Forme : std::uint8_t { Compacte, Indentee };

class EcrivainJson {
 public:
  explicit EcrivainJson(Forme forme = Forme::Compacte) : forme_(forme) {}

  void null();
  void booleen(bool b);
  void entier(std::int64_t n);
  void non_signe(std::uint64_t n);
  void flottant(double x);
  void chaine(std::string_view s);
  void valeur(const ValeurJson& v);

  void debut_objet();
  void cle(std::string_view cle);
  void fin_objet();
  void debut_tableau();
  void fin_tableau();

  const std::string& texte() const { return sortie_; }
  std::string prendre() { return std::move(sortie_); }

 private:
  void avant_valeur();
  void nouvelle_ligne();
  void fermer(char c);

  struct Niveau {
    bool objet;
    bool vide = true;
  };
  Forme forme_;
  std::string sortie_;
  std::vector<Niveau> niveaux_;
  bool apres_cle_ = false;
};

// A JSON string literal of `s`, with the escapes above.
void ecrire_chaine(std::string& sortie, std::string_view s);

}  // namespace pseudonymisation
