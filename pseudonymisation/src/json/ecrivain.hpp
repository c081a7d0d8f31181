// Writes JSON text byte for byte as the stored formats require: keys in the
// order given, only the quotation mark, the backslash and characters below
// 0x20 escaped, non-ASCII written as it stands; compact, or pretty with a
// two-space indent ("[]" and "{}" for empty containers).
//
// The text is kept whole (texte(), prendre()), or streamed: handed to a
// destination in pieces as it grows, so that a file of any size is written
// without ever being held in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/valeur.hpp"

namespace pseudonymisation {

enum class Forme : std::uint8_t { Compacte, Indentee };

// Receives a streamed text piece by piece, in order.
using DestinationJson = std::function<void(std::string_view morceau)>;

class EcrivainJson {
 public:
  explicit EcrivainJson(Forme forme = Forme::Compacte) : forme_(forme) {}
  // Streams to `destination`: whenever the text held reaches about
  // `taille_morceau` bytes, between two values, it is handed over and
  // dropped. terminer() hands over the rest.
  EcrivainJson(Forme forme, DestinationJson destination)
      : forme_(forme), destination_(std::move(destination)) {}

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
  void terminer();

  static constexpr std::size_t taille_morceau = 1 << 20;

 private:
  void avant_valeur();
  void nouvelle_ligne();
  void fermer(char c);

  struct Niveau {
    bool objet;
    bool vide = true;
  };
  Forme forme_;
  DestinationJson destination_;
  std::string sortie_;
  std::vector<Niveau> niveaux_;
  bool apres_cle_ = false;
};

// A JSON string literal of `s`, with the escapes above.
void ecrire_chaine(std::string& sortie, std::string_view s);

}  // namespace pseudonymisation
