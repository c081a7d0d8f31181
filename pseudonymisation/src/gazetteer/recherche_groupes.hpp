// Look-ups of the runs of consecutive words of one text. A scan looks up every
// run of up to a few words around each word that may name someone, so each
// word would be normalised and keyed again for every run that holds it: here
// each word's pieces are computed once, and a run's are put together from them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/appariement.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mots.hpp"

namespace pseudonymisation {

class RechercheDeGroupes {
 public:
  // `texte` and `mots` (its words, as `mots_du_texte` gives them) must outlive the object.
  RechercheDeGroupes(const Gazetteer& gazetteer, std::string_view texte, const std::vector<MotDuTexte>& mots);

  // The answer of `chercher_forme` for the text running from the start of
  // word `premier` to the end of word `premier + nombre - 1` (nombre >= 1).
  std::optional<Appariement> chercher(std::size_t premier, std::size_t nombre);

 private:
  // Between text words stand only characters that the comparison form drops,
  // so the form of a run is the non-empty forms of its words joined by a space.
  struct MotPrepare {
    std::string forme;
    std::size_t premier_morceau = 0;  // into `morceaux_` and `cles_`
    std::size_t nombre_de_morceaux = 0;
    bool pret = false;
  };
  const MotPrepare& prepare(std::size_t i);

  const Gazetteer& g_;
  std::string_view texte_;
  const std::vector<MotDuTexte>& mots_;
  std::vector<MotPrepare> prepares_;
  std::vector<std::string> morceaux_;  // the words of each prepared text word's form
  std::vector<std::string> cles_;      // `cle_phonetique` of each
  FormeIndexee candidat_;
  std::string signature_;
};

}  // namespace pseudonymisation
