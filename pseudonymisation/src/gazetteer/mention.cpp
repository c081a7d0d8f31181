/*
 * Builds a Mention by putting a look-up's answer on a character span, moving the code and
 * candidate codes out of the Appariement.
 */
#include "gazetteer/mention.hpp"

namespace pseudonymisation {

Mention mention_de(std::uint64_t debut, std::uint64_t fin, Appariement appariement) {
  Mention m;
  m.debut = debut;
  m.fin = fin;
  m.code = std::move(appariement.code);
  m.codes_candidats = std::move(appariement.codes_candidats);
  m.score = appariement.score;
  m.ambigu = appariement.ambigu;
  m.douteuse = appariement.douteuse;
  m.methode = appariement.methode;
  m.regle = appariement.regle;
  return m;
}

}  // namespace pseudonymisation
