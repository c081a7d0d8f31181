// Look-ups of the runs of consecutive words of one text. A scan looks up every
// run of up to a few words around each word that may name someone, so each
// word would be normalised and keyed again for every run that holds it: here
// each word's pieces are computed once, and a run's are put together from them.
// Most runs name nobody: what each piece allows is known in advance, and the
// whole candidate is built only for a run that some step could still match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gazetteer/appariement.hpp"
#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/formes_du_texte.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/mots.hpp"

namespace pseudonymisation {

class RechercheDeGroupes {
 public:
  // `texte`, `mots` (its words, as `mots_du_texte` gives them) and `formes`
  // (theirs) must outlive the object.
  RechercheDeGroupes(const Gazetteer& gazetteer, std::string_view texte, const std::vector<MotDuTexte>& mots,
                     const FormesDuTexte& formes);

  // The answer of `chercher_forme` for the text running from the start of
  // word `premier` to the end of word `premier + nombre - 1` (nombre >= 1).
  std::optional<Appariement> chercher(std::size_t premier, std::size_t nombre);

 private:
  // One word of a text word's comparison form, with what the steps after the
  // normalised look-up ask of it.
  struct Morceau {
    std::string texte;
    std::string cle;  // `cle_phonetique`
    std::uint64_t caracteres = 0;
    bool particule = false;
    bool courant = false;      // in the gazetteer's common words
    bool grammatical = false;  // in its grammatical words
    bool signe = false;        // its key is a key of some phonetic signature
    bool couvrable = false;    // its key is one edit or less from a key of a word of the table
  };
  // Between text words stand only characters that the comparison form drops,
  // so the form of a run is the non-empty forms of its words joined by a space.
  // One per distinct form: the pieces of a word said again are not recomputed.
  struct MotPrepare {
    std::size_t premier_morceau = 0;  // into `morceaux_`
    std::size_t nombre_de_morceaux = 0;
    bool pret = false;
  };
  // Word `i` of the text, with its form.
  const MotPrepare& prepare(std::size_t i);
  // `chercher` past the exact look-up.
  std::optional<Appariement> chercher_par_la_forme(std::size_t premier, std::size_t nombre);
  const Morceau& morceau(std::size_t k) const { return morceaux_[groupe_[k]]; }
  bool filtree_par_les_mots() const;
  bool approche_possible();
  void construire_candidat();

  const Gazetteer& g_;
  std::string_view texte_;
  const std::vector<MotDuTexte>& mots_;
  const FormesDuTexte& formes_;
  std::vector<MotPrepare> prepares_;
  std::vector<Morceau> morceaux_;
  // The run being looked up: its pieces in order (into `morceaux_`, which
  // grows as words are prepared), and reused buffers.
  std::vector<std::size_t> groupe_;
  FormeIndexee candidat_;
  std::string signature_;
  std::string collee_;
  std::string sans_particules_;
  std::string cle_collee_;
  std::string cle_sans_particules_;
  // The answers past the exact look-up of the runs of one or two words, by
  // the numbers of their words' forms.
  std::unordered_map<std::uint64_t, std::optional<Appariement>> courtes_;
  // The answers of the runs that passed the word and key tests, by form.
  std::unordered_map<std::string, std::optional<Appariement>, HachageTexte, std::equal_to<>> reponses_;
};

}  // namespace pseudonymisation
