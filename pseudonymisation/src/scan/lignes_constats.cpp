/*
 * Turns scan findings into display rows. Each row joins the finding's codes and cuts its surface
 * from the text decoded into code points. It also takes the sentence around the finding and that
 * sentence's fingerprint, and it gives pattern findings the fixed explanation. The text is decoded
 * once for a whole list.
 */
#include "scan/lignes_constats.hpp"

#include <algorithm>
#include <cassert>

#include "contexte/phrase.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

// An empty list gives an empty string; {"P1", "O2"} gives "P1+O2".
std::string codes_joints(const std::vector<std::string>& codes) {
  std::string joints;
  for (const std::string& code : codes) {
    if (!joints.empty()) joints += '+';
    joints += code;
  }
  return joints;
}

std::pair<std::string, std::string> contexte_du_constat(std::u32string_view caracteres,
                                                        const Constat& constat) {
  const std::uint64_t n = caracteres.size();
  // Both bounds are clipped to the text: with 10 characters, a finding from 8 to 14 gives the
  // surface of characters 8 and 9.
  const std::uint64_t debut = std::min(constat.debut, n);
  const std::uint64_t fin = std::min(constat.fin, n);
  assert(fin >= debut && "un constat du scan ne finit jamais avant son début");
  // The length is forced to 0 when fin < debut, so the cut stays in range even with assertions
  // off.
  std::string surface = en_utf8(caracteres.substr(debut, fin >= debut ? fin - debut : 0));
  // The sentence is looked up with the finding's unclipped bounds.
  return {std::move(surface), phrase_de_contexte(caracteres, constat.debut, constat.fin)};
}

LigneConstat ligne_de_constat(const Constat& constat, std::u32string_view caracteres) {
  LigneConstat ligne;
  ligne.nb_caracteres = constat.nb_caracteres;
  ligne.code = codes_joints(constat.codes);
  std::tie(ligne.surface, ligne.contexte) = contexte_du_constat(caracteres, constat);
  ligne.empreinte_contexte = empreinte_contexte(ligne.contexte);
  // Only pattern findings carry a reason; the others leave it empty.
  if (est_constat_de_motif(constat.type_constat))
    ligne.raison_non_arbitrable = std::string(EXPLICATION_MOTIF);
  ligne.variante = constat.variante;
  ligne.type_constat = constat.type_constat;
  return ligne;
}

std::vector<LigneConstat> lignes_de_constats(const std::vector<Constat>& constats, std::string_view texte) {
  const std::u32string caracteres = en_points(texte);
  std::vector<LigneConstat> lignes;
  lignes.reserve(constats.size());
  for (const Constat& constat : constats) lignes.push_back(ligne_de_constat(constat, caracteres));
  return lignes;
}

}  // namespace pseudonymisation
