/*
 * Computes one proximity flag per word of a text. The text-and-words overload builds the word
 * forms and hands them to the forms overload, which tests each distinct form once against the
 * gazetteer and then copies each form's result to every word that has it.
 */
#include "remplacement/drapeaux.hpp"

#include "gazetteer/filtre_mots.hpp"

namespace pseudonymisation {

std::vector<bool> drapeaux_approches_des_mots(std::string_view texte, const std::vector<MotDuTexte>& mots,
                                              const Gazetteer& gazetteer) {
  return drapeaux_approches_des_mots(FormesDuTexte(texte, mots), mots.size(), gazetteer);
}

std::vector<bool> drapeaux_approches_des_mots(const FormesDuTexte& formes, std::size_t nombre_de_mots,
                                              const Gazetteer& gazetteer) {
  std::vector<bool> par_forme(formes.nombre());
  for (std::size_t n = 0; n < formes.nombre(); ++n)
    par_forme[n] = mot_proche_de_l_index(gazetteer, formes.forme(n));
  std::vector<bool> drapeaux(nombre_de_mots);
  // `formes.numero(i)` is the rank of word i's form, so it must be below `formes.nombre()`.
  for (std::size_t i = 0; i < nombre_de_mots; ++i) drapeaux[i] = par_forme[formes.numero(i)];
  return drapeaux;
}

}  // namespace pseudonymisation
