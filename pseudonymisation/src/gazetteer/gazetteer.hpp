// The matching index of one correspondence table: every spelling under which
// its persons and organisations may appear, built once and then only read
// (safe to read from several threads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/raccourcis/index_approche.hpp"
#include "gazetteer/raccourcis/listes_par_texte.hpp"
#include "gazetteer/raccourcis/table_de_bits.hpp"
#include "gazetteer/raccourcis/voisinage.hpp"
#include "gazetteer/reglages_appariement.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// One entity as the gazetteer sees it, copied from a table entry.
struct EntreeGazetteer {
  std::string code;
  std::vector<std::string> formes_reelles;  // doubtful ones included, in table order
  std::vector<std::string> formes_douteuses;
  Categorie categorie = Categorie::Personne;
};

// Entities are designated by their index in `entrees`; every list of indices
// is increasing and holds no index twice.
using IndicesEntites = std::vector<std::size_t>;

// The look-up maps are only ever searched: hashed, so that a hit costs the
// same in a table of ten entries or of ten thousand. The large ones are laid
// out flat, the entities of each key increasing.
using IndexParTexte = ListesParTexte<std::size_t>;
struct HachageTexte {
  using is_transparent = void;
  std::size_t operator()(std::string_view texte) const noexcept {
    return std::hash<std::string_view>{}(texte);
  }
};
using EnsembleParTexte =
    std::unordered_map<std::string, std::set<std::size_t>, HachageTexte, std::equal_to<>>;

struct Gazetteer {
  ReglagesAppariement reglages;
  std::vector<EntreeGazetteer> entrees;
  // Parallel to `entrees`: the records of each entity, in the order of its
  // real forms and, within a form, of its spelling variants.
  std::vector<std::vector<FormeIndexee>> formes_indexees;
  IndexParTexte par_forme;             // trimmed real form
  IndexParTexte par_forme_normalisee;  // normalised spelling, run-together spellings
  IndexParTexte par_cle_phonetique;    // phonetic signature
  // The hashes of the keys of the first two maps: most runs of words of a
  // text are in neither, and the maps are large.
  TableDeBits filtre_par_forme;
  TableDeBits filtre_par_forme_normalisee;
  // The word keys that make up those signatures, each holding the one value
  // 1: a run holding a word with any other key has none of them.
  ListesParTexte<std::uint8_t> cles_des_signatures;
  IndexParTexte par_mot;                            // single words of persons' names
  EnsembleParTexte douteuses_par_forme;             // forms doubtful only, for these entities
  EnsembleParTexte douteuses_par_forme_normalisee;  // same, by normalised key
  std::vector<std::string> mots_index;              // sorted, distinct
  std::vector<std::string> cles_index;              // sorted, distinct
  VoisinageCles voisinage_cles;                     // over `cles_index`, for the scan's word filter
  std::uint64_t mots_max = 1;
  // The fixed stop words that are not words of the table's own forms.
  std::set<std::string, std::less<>> mots_courants;
  std::set<std::string, std::less<>> mots_grammaticaux;
  // Entities skipped by the phonetic and approximate look-ups.
  std::set<std::string, std::less<>> codes_exclus;
  // The spellings of the approximate matching filed by rule, entities of
  // `codes_exclus` and records without `cle_suffisante` left out.
  IndexApproche index_approche;
};

// One per entry, in table order: code, real forms, doubtful forms, category.
std::vector<EntreeGazetteer> entrees_gazetteer(const std::vector<EntreeCorrespondance>& entrees);

Gazetteer construire_gazetteer(std::vector<EntreeGazetteer> entrees, ReglagesAppariement reglages,
                               std::set<std::string, std::less<>> codes_exclus);

// List helpers of the construction. Whether `forme` (trimmed) occurs in B at least once and at least as often
// as in A (each element trimmed, exact comparison); true when A is empty and B holds it.
bool compte_superieur(const std::vector<std::string>& a, const std::vector<std::string>& b,
                      std::string_view forme);

// The words of `liste_fixe`, in their order, that `liste_triee` (sorted in byte
// order) does not hold; exact comparison, by bisection.
std::vector<std::string> mots_hors_liste(const std::vector<std::string_view>& liste_fixe,
                                         const std::vector<std::string>& liste_triee);

// The two fixed French word lists that keep ordinary words out of the loose
// (phonetic and approximate) matching. Lower case without accents, like the
// words of a comparison form. Loaded once from the module's data files.
// 412 common words of working documents («projet», «reunion», «societe»...).
const std::vector<std::string_view>& MOTS_COURANTS();

// 305 grammatical words (articles, pronouns, prepositions, adverbs...).
const std::vector<std::string_view>& MOTS_GRAMMATICAUX();

}  // namespace pseudonymisation
