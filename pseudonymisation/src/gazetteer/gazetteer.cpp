/*
 * Builds the gazetteer in a fixed order. Each entity's trimmed real forms go into `par_forme`;
 * each spelling variant of a form becomes a record that feeds the normalised, run-together,
 * phonetic-signature and single-word maps, while the keys reached only through doubtful forms are
 * noted per entity. Once every entity is done, the records give the sorted word and key lists,
 * which the key neighbourhood and both stop lists depend on, then the approximate index. The maps
 * are finished next, and only after that are the bit filters filled from their hashes.
 */
#include "gazetteer/gazetteer.hpp"

#include <algorithm>

#include "gazetteer/forme.hpp"
#include "gazetteer/particules.hpp"
#include "unicode/lignes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

#include "donnees_embarquees.hpp"

namespace pseudonymisation {

namespace {

// Exact comparison of each trimmed element with `t`, which the caller has already trimmed.
std::size_t occurrences(const std::vector<std::string>& liste, std::string_view t) {
  return static_cast<std::size_t>(
      std::count_if(liste.begin(), liste.end(), [&](const std::string& s) { return rogner(s) == t; }));
}

// Whether a key was reached through a real form, a doubtful one, or both.
struct Marques {
  std::string cle;
  bool reelle = false;
  bool douteuse = false;
};
// One entity's keys, a handful: searched in turn.
using TableMarques = std::vector<Marques>;

// A linear search, which suits the handful of keys of one entity; a key marked twice keeps a
// single entry, and can end up both real and doubtful.
void marquer(TableMarques& table, std::string_view cle, bool douteuse) {
  auto m = std::find_if(table.begin(), table.end(), [&](const Marques& x) { return x.cle == cle; });
  if (m == table.end()) m = table.insert(table.end(), Marques{std::string(cle)});
  (douteuse ? m->douteuse : m->reelle) = true;
}

// A key reached through a doubtful form and also through a real one is not reported.
void reporter_douteuses(const TableMarques& table, std::size_t entite, EnsembleParTexte& douteuses) {
  for (const Marques& m : table) {
    if (m.douteuse && !m.reelle) douteuses[m.cle].insert(entite);
  }
}

// Moves the strings into the set; duplicates collapse into one.
std::set<std::string, std::less<>> en_ensemble(std::vector<std::string> mots) {
  return std::set<std::string, std::less<>>(std::make_move_iterator(mots.begin()),
                                            std::make_move_iterator(mots.end()));
}

// A text to sort as a view, which moves far faster than a string. Its first
// eight bytes, read as one number with zeros past the end, order texts as
// their bytes do wherever they differ, and settle most comparisons.
struct TexteATrier {
  // The first eight bytes, the first one highest: "ab" gives 0x6162000000000000.
  explicit TexteATrier(std::string_view t) : texte(t) {
    for (std::size_t i = 0; i < 8; ++i)
      debut = (debut << 8) | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0U);
  }
  friend bool operator<(const TexteATrier& a, const TexteATrier& b) {
    // The first eight bytes are equal here, so only the rest of each text is compared.
    if (a.debut != b.debut) return a.debut < b.debut;
    // Past their first eight bytes (nothing for shorter ones).
    return a.texte.substr(std::min<std::size_t>(8, a.texte.size())) <
           b.texte.substr(std::min<std::size_t>(8, b.texte.size()));
  }

  std::uint64_t debut = 0;
  std::string_view texte;
};

// Sorted, each text once, copied into strings at their final place.
std::vector<std::string> triee_sans_doublons(std::vector<TexteATrier> textes) {
  // Sorting first makes equal texts adjacent, so `unique` with byte equality leaves each text
  // once.
  std::sort(textes.begin(), textes.end());
  textes.erase(std::unique(textes.begin(), textes.end(),
                           [](const TexteATrier& a, const TexteATrier& b) { return a.texte == b.texte; }),
               textes.end());
  std::vector<std::string> triee;
  triee.reserve(textes.size());
  // Strings are made only after duplicates are gone, each once; the views must still point into
  // live storage, here the records of `formes_indexees`.
  for (const TexteATrier& t : textes) triee.emplace_back(t.texte);
  return triee;
}

// The words, run-together forms and their keys that the scan's word filter
// looks for.
void indexer_les_mots(Gazetteer& g) {
  // An upper bound: the words of each record plus its two run-together forms, so neither vector
  // grows.
  std::size_t nombre = 0;
  for (const std::vector<FormeIndexee>& records : g.formes_indexees) {
    for (const FormeIndexee& record : records) nombre += record.mots.size() + 2;
  }
  std::vector<TexteATrier> mots;
  std::vector<TexteATrier> cles;
  mots.reserve(nombre);
  cles.reserve(nombre);
  for (const std::vector<FormeIndexee>& records : g.formes_indexees) {
    for (const FormeIndexee& record : records) {
      for (std::size_t k = 0; k < record.mots.size(); ++k) {
        // Particles are skipped, word and key together, so both lists stay in step.
        if (!n_est_pas_particule(record.mots[k])) continue;
        mots.emplace_back(record.mots[k]);
        cles.emplace_back(record.cles_des_mots[k]);
      }
      // Most names have no particle: both forms, and both keys, are one.
      mots.emplace_back(record.forme_collee);
      if (record.forme_sans_particules != record.forme_collee)
        mots.emplace_back(record.forme_sans_particules);
      cles.emplace_back(record.cle_collee);
      if (record.cle_sans_particules != record.cle_collee) cles.emplace_back(record.cle_sans_particules);
    }
  }
  // Both lists come out sorted, which `mots_hors_liste` and `construire_voisinage` further on
  // require.
  g.mots_index = triee_sans_doublons(std::move(mots));
  g.cles_index = triee_sans_doublons(std::move(cles));
}

}  // namespace

Gazetteer construire_gazetteer(std::vector<EntreeGazetteer> entrees, ReglagesAppariement reglages,
                               std::set<std::string, std::less<>> codes_exclus) {
  Gazetteer g;
  g.reglages = std::move(reglages);
  g.entrees = std::move(entrees);
  g.codes_exclus = std::move(codes_exclus);
  g.formes_indexees.reserve(g.entrees.size());
  // About one real form, one or two normalised ones, one signature and one
  // word of its own per entry: no growth on the way.
  for (auto* index : {&g.par_forme, &g.par_cle_phonetique, &g.par_mot}) index->reserver(g.entrees.size());
  g.par_forme_normalisee.reserver(2 * g.entrees.size());
  g.cles_des_signatures.reserver(g.entrees.size());
  const ReglagesAppariement& r = g.reglages;
  std::string signature;
  // Emptied for each entity, their room kept.
  TableMarques marques_formes;
  TableMarques marques_cles;

  for (std::size_t i = 0; i < g.entrees.size(); ++i) {
    const EntreeGazetteer& entree = g.entrees[i];
    marques_formes.clear();
    marques_cles.clear();
    std::vector<FormeIndexee> records;

    for (const std::string& f : entree.formes_reelles) {
      const std::string_view t = rogner(f);
      if (t.empty()) continue;
      // A form listed once among the doubtful forms and once among the real ones is doubtful;
      // listed twice as real and once as doubtful, it is not.
      const bool douteuse = compte_superieur(entree.formes_reelles, entree.formes_douteuses, f);
      marquer(marques_formes, t, douteuse);
      // Keyed on the trimmed text as written, before any normalisation.
      g.par_forme.ajouter(t, i);

      for (std::string& v : variantes_de_forme(f)) {
        FormeIndexee record = indexer_forme(std::move(v), r);
        // The largest number of words in any normalised spelling of the table.
        g.mots_max = std::max<std::uint64_t>(g.mots_max, record.mots.size());
        marquer(marques_cles, record.forme, douteuse);
        g.par_forme_normalisee.ajouter(record.forme, i);

        // Run-together spellings only for names of two words or more, of at least six characters
        // and not equal to one of the words: "le roy" gives "leroy", five characters, which is not
        // indexed, while "jean dupont" gives "jeandupont", which is.
        if (record.mots.size() >= 2) {
          for (const std::string* c : {&record.forme_collee, &record.forme_sans_particules}) {
            const bool est_un_mot =
                std::find(record.mots.begin(), record.mots.end(), *c) != record.mots.end();
            if (nombre_de_caracteres(*c) >= 6 && !est_un_mot) {
              marquer(marques_cles, *c, douteuse);
              g.par_forme_normalisee.ajouter(*c, i);
            }
          }
        }

        // Records whose shorter key falls below `longueur_min_cle` get no phonetic signature, and
        // their word keys are not counted either.
        if (record.cle_suffisante) {
          ecrire_signature_phonetique(record, signature);
          g.par_cle_phonetique.ajouter(signature, i);
          for (const std::string& cle : record.cles_des_mots) g.cles_des_signatures.ajouter(cle, 1);
        }

        for (const std::string& w : record.mots) {
          if (!n_est_pas_particule(w)) continue;
          // Organisations never enter the single-word index: one word of a
          // company name is too often an ordinary word.
          if (r.passe_mots_seuls && entree.categorie == Categorie::Personne &&
              nombre_de_caracteres(w) >= r.longueur_min_mot_indexe) {
            g.par_mot.ajouter(w, i);
          }
        }
        records.push_back(std::move(record));
      }
    }

    // Runs once every form of the entity has been marked, so a key is reported only if no real
    // form reached it.
    reporter_douteuses(marques_formes, i, g.douteuses_par_forme);
    reporter_douteuses(marques_cles, i, g.douteuses_par_forme_normalisee);
    g.formes_indexees.push_back(std::move(records));
  }

  indexer_les_mots(g);
  g.voisinage_cles = construire_voisinage(g.cles_index);
  // A word of the table's own forms is never a stop word.
  g.mots_courants = en_ensemble(mots_hors_liste(MOTS_COURANTS(), g.mots_index));
  g.mots_grammaticaux = en_ensemble(mots_hors_liste(MOTS_GRAMMATICAUX(), g.mots_index));
  std::vector<bool> exclues(g.entrees.size());
  // One flag per entity, in table order, for the approximate index to leave excluded codes out.
  for (std::size_t i = 0; i < g.entrees.size(); ++i) exclues[i] = g.codes_exclus.contains(g.entrees[i].code);
  g.index_approche = construire_index_approche(g.formes_indexees, exclues, g.reglages);
  // Every map is finished before any filter reads its hashes below.
  for (IndexParTexte* index : {&g.par_forme, &g.par_forme_normalisee, &g.par_cle_phonetique, &g.par_mot})
    index->terminer();
  g.cles_des_signatures.terminer();
  for (const auto& [index, filtre] : {std::pair{&g.par_forme, &g.filtre_par_forme},
                                      std::pair{&g.par_forme_normalisee, &g.filtre_par_forme_normalisee}}) {
    // Each filter is sized on its map's number of keys, then takes one hash per key.
    filtre->preparer(index->size());
    for (std::size_t k = 0; k < index->size(); ++k) filtre->ajouter(index->empreinte_de(k));
  }
  return g;
}

// Copies the code, both form lists and the category of each entry.
std::vector<EntreeGazetteer> entrees_gazetteer(const std::vector<EntreeCorrespondance>& entrees) {
  std::vector<EntreeGazetteer> copies;
  copies.reserve(entrees.size());
  for (const EntreeCorrespondance& entree : entrees) {
    copies.push_back({entree.code, entree.formes_reelles, entree.formes_douteuses, entree.categorie});
  }
  return copies;
}

bool compte_superieur(const std::vector<std::string>& a, const std::vector<std::string>& b,
                      std::string_view forme) {
  const std::string_view t = rogner(forme);
  const std::size_t dans_b = occurrences(b, t);
  // A form absent from B is never favoured, whatever A holds.
  if (dans_b == 0) return false;
  if (a.empty()) return true;
  return dans_b >= occurrences(a, t);
}

std::vector<std::string> mots_hors_liste(const std::vector<std::string_view>& liste_fixe,
                                         const std::vector<std::string>& liste_triee) {
  std::vector<std::string> sortie;
  for (std::string_view mot : liste_fixe) {
    // Correct only if `liste_triee` is sorted by `std::less` (byte order), as `mots_index` is.
    if (!std::binary_search(liste_triee.begin(), liste_triee.end(), mot, std::less<>{})) {
      sortie.emplace_back(mot);
    }
  }
  return sortie;
}

const std::vector<std::string_view>& MOTS_COURANTS() {
  // Built on the first call and then returned unchanged; a function-local static, so concurrent
  // first calls wait for that one initialisation.
  static const std::vector<std::string_view> mots = mots_de_liste(donnees_gazetteer_mots_courants);
  return mots;
}

const std::vector<std::string_view>& MOTS_GRAMMATICAUX() {
  static const std::vector<std::string_view> mots = mots_de_liste(donnees_gazetteer_mots_grammaticaux);
  return mots;
}

}  // namespace pseudonymisation
