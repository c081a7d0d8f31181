/*
 * Turns a Chemin chain into text and builds the reader's error messages from it. texte walks
 * parent links upward, then writes the links root-first; erreur_a appends that place, and
 * type_invalide combines it with decrire_valeur, which gives only the kind of value when the
 * path's taire_valeurs is set.
 */
#include "json/lecture.hpp"

namespace pseudonymisation {

std::string Chemin::texte() const {
  std::vector<const Chemin*> maillons;
  // The root link has no parent and is left out, so a path at the root gives an empty text and
  // erreur_a adds no place.
  for (const Chemin* c = this; c != nullptr && c->parent != nullptr; c = c->parent) maillons.push_back(c);
  std::string sortie;
  for (auto it = maillons.rbegin(); it != maillons.rend(); ++it) {
    if ((*it)->est_indice) {
      sortie += fmt::format("[{}]", (*it)->indice);
    } else {
      // Example: member a, element 2, member b give a[2].b; no dot goes before the first key, and
      // indices never take one.
      if (!sortie.empty()) sortie += '.';
      sortie += (*it)->cle;
    }
  }
  return sortie;
}

tl::unexpected<ErreurJson> erreur_a(const Chemin& ou, std::string message) {
  const std::string lieu = ou.texte();
  if (!lieu.empty()) message += " at " + lieu;
  return tl::unexpected(ErreurJson{std::move(message)});
}

std::string decrire_valeur(const ValeurJson& v, const Chemin& ou) {
  using T = ValeurJson::Type;
  const bool taire = ou.taire_valeurs;
  switch (v.type()) {
    case T::Null: return "null";
    case T::Booleen: return taire ? "boolean" : fmt::format("boolean `{}`", v.vrai());
    case T::Entier: return taire ? "integer" : fmt::format("integer `{}`", v.entier());
    case T::NonSigne: return taire ? "integer" : fmt::format("integer `{}`", v.non_signe());
    case T::Flottant: return taire ? "floating point" : fmt::format("floating point `{}`", v.texte());
    case T::Chaine: {
      std::string s = "string";
      if (taire) return s;
      s += ' ';
      ecrire_chaine(s, v.texte());
      return s;
    }
    case T::Tableau: return "sequence";
    case T::Objet: return "map";
  }
  return "value";
}

tl::unexpected<ErreurJson> type_invalide(const Chemin& ou, const ValeurJson& v, std::string_view attendu) {
  return erreur_a(ou, fmt::format("invalid type: {}, expected {}", decrire_valeur(v, ou), attendu));
}

}  // namespace pseudonymisation
