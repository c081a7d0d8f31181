/*
 * Emits JSON text into sortie_ while a stack of open containers, niveaux_, is pushed and popped.
 * Every value goes first through avant_valeur, which writes the comma and, in indented form, the
 * new line that its place needs, except right after a key. cle does the same for a key and sets
 * apres_cle_. Calls must nest as the JSON does: cle only inside an object, each fin_ after its
 * debut_. With a destination, the text is handed over in pieces between values.
 */
#include "json/ecrivain.hpp"

#include <array>
#include <cmath>

#include <fmt/format.h>

namespace pseudonymisation {

namespace {

// Which bytes a string literal cannot hold as they stand.
constexpr auto a_echapper = [] {
  // Control bytes 0x00 to 0x1F, the quote and the backslash; bytes from 0x80 up are not marked, so
  // UTF-8 passes unchanged.
  std::array<bool, 256> table{};
  for (std::size_t o = 0; o < 0x20; ++o) table[o] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

}  // namespace

void ecrire_chaine(std::string& sortie, std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  sortie += '"';
  // Runs of bytes that need no escape are copied whole: a document's text
  // is almost all of them.
  std::size_t debut = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto o = static_cast<unsigned char>(s[i]);
    if (!a_echapper[o]) continue;
    sortie.append(s.data() + debut, i - debut);
    debut = i + 1;
    switch (s[i]) {
      case '"': sortie += "\\\""; break;
      case '\\': sortie += "\\\\"; break;
      case '\b': sortie += "\\b"; break;
      case '\t': sortie += "\\t"; break;
      case '\n': sortie += "\\n"; break;
      case '\f': sortie += "\\f"; break;
      case '\r': sortie += "\\r"; break;
      default:
        sortie += "\\u00";
        sortie += hex[o >> 4];
        sortie += hex[o & 0x0F];
    }
  }
  sortie.append(s.data() + debut, s.size() - debut);
  sortie += '"';
}

void EcrivainJson::terminer() {
  // Without a destination the text stays in sortie_ for texte() or prendre().
  if (!destination_) return;
  if (!sortie_.empty()) destination_(sortie_);
  sortie_.clear();
}

void EcrivainJson::nouvelle_ligne() {
  sortie_ += '\n';
  // Two spaces per open level; fermer pops first, so a closing bracket lines up with its opener.
  sortie_.append(2 * niveaux_.size(), ' ');
}

void EcrivainJson::avant_valeur() {
  // The size is checked only before a value, so a piece can pass taille_morceau by one value's
  // text, such as one long string.
  if (destination_ && sortie_.size() >= taille_morceau) terminer();
  // A value after a key follows the colon directly, with no comma or new line.
  if (apres_cle_) {
    apres_cle_ = false;
    return;
  }
  // A top-level value needs no separator.
  if (niveaux_.empty()) return;
  Niveau& n = niveaux_.back();
  if (!n.vide) sortie_ += ',';
  n.vide = false;
  if (forme_ == Forme::Indentee) nouvelle_ligne();
}

void EcrivainJson::cle(std::string_view cle) {
  Niveau& n = niveaux_.back();
  if (!n.vide) sortie_ += ',';
  n.vide = false;
  if (forme_ == Forme::Indentee) nouvelle_ligne();
  ecrire_chaine(sortie_, cle);
  sortie_ += forme_ == Forme::Indentee ? ": " : ":";
  apres_cle_ = true;
}

void EcrivainJson::fermer(char c) {
  // An empty container closes on the same line as its opener, giving "[]" or "{}".
  const bool vide = niveaux_.back().vide;
  niveaux_.pop_back();
  if (!vide && forme_ == Forme::Indentee) nouvelle_ligne();
  sortie_ += c;
}

void EcrivainJson::null() {
  avant_valeur();
  sortie_ += "null";
}

void EcrivainJson::booleen(bool b) {
  avant_valeur();
  sortie_ += b ? "true" : "false";
}

void EcrivainJson::entier(std::int64_t n) {
  avant_valeur();
  const fmt::format_int texte(n);
  sortie_.append(texte.data(), texte.size());
}

void EcrivainJson::non_signe(std::uint64_t n) {
  avant_valeur();
  const fmt::format_int texte(n);
  sortie_.append(texte.data(), texte.size());
}

void EcrivainJson::flottant(double x) {
  avant_valeur();
  // NaN and the infinities have no JSON form, so they are written as null.
  if (!std::isfinite(x)) {
    sortie_ += "null";
    return;
  }
  // Shortest text that reads back to the same double; always with a point or exponent.
  std::string t = fmt::format("{}", x);
  // E.g. 3.0 prints as "3" and becomes "3.0", so it reads back as a floating value.
  if (t.find_first_of(".eE") == std::string::npos) t += ".0";
  sortie_ += t;
}

void EcrivainJson::chaine(std::string_view s) {
  avant_valeur();
  ecrire_chaine(sortie_, s);
}

void EcrivainJson::debut_objet() {
  avant_valeur();
  sortie_ += '{';
  niveaux_.push_back({true});
}

void EcrivainJson::fin_objet() { fermer('}'); }

void EcrivainJson::debut_tableau() {
  avant_valeur();
  sortie_ += '[';
  niveaux_.push_back({false});
}

void EcrivainJson::fin_tableau() { fermer(']'); }

void EcrivainJson::valeur(const ValeurJson& v) {
  using T = ValeurJson::Type;
  switch (v.type()) {
    case T::Null: null(); break;
    case T::Booleen: booleen(v.vrai()); break;
    case T::Entier: entier(v.entier()); break;
    case T::NonSigne: non_signe(v.non_signe()); break;
    case T::Flottant:
      // Keep the number exactly as it was read.
      avant_valeur();
      sortie_ += v.texte();
      break;
    case T::Chaine: chaine(v.texte()); break;
    case T::Tableau:
      debut_tableau();
      for (const auto& e : v.elements()) valeur(e);
      fin_tableau();
      break;
    case T::Objet:
      debut_objet();
      // Members are written in their stored order.
      for (const auto& [k, e] : v.membres()) {
        cle(k);
        valeur(e);
      }
      fin_objet();
      break;
  }
}

}  // namespace pseudonymisation
