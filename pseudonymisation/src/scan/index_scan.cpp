/*
 * Builds the scan index of a correspondence table. For each real form it gathers spellings: the
 * variants from variantes_de_forme, the welded forms without particles and, for a person, each
 * word kept alone. Each spelling is filed under its first word; a spelling with no space is also
 * filed as a token if long enough, and as a folded alphanumeric key. When several entries give the
 * same spelling, their codes are united and the record stays arbitrable only if every contributor
 * is. Pseudonym texts are also stored glued, so the scan can tell its own output from a residual
 * identity.
 */
#include "scan/index_scan.hpp"

#include <algorithm>
#include <utility>

#include "gazetteer/forme.hpp"
#include "gazetteer/gazetteer.hpp"
#include "gazetteer/particules.hpp"
#include "modele/pseudonymes.hpp"
#include "unicode/ascii.hpp"
#include "unicode/plis.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// A spelling paired with the variant that tells how it was derived from the real form.
struct Graphie {
  std::string texte;
  VarianteConstat variante;
};

// Splits on single spaces and always returns at least one word: "" gives {""}, and "a  b" (two
// spaces) gives {"a", "", "b"}.
std::vector<std::string> mots_separes(std::string_view texte) {
  std::vector<std::string> mots;
  std::size_t debut = 0;
  while (true) {
    const std::size_t espace = texte.find(' ', debut);
    mots.emplace_back(texte.substr(debut, espace == std::string_view::npos ? texte.npos : espace - debut));
    if (espace == std::string_view::npos) break;
    debut = espace + 1;
  }
  return mots;
}

bool contient(const std::vector<Graphie>& graphies, std::string_view texte) {
  return std::any_of(graphies.begin(), graphies.end(), [&](const Graphie& g) { return g.texte == texte; });
}

// An empty word does not count as digits, so an empty piece never makes a form numeric.
bool est_chiffres_ascii(std::string_view mot) {
  return !mot.empty() && std::all_of(mot.begin(), mot.end(), [](char c) { return est_chiffre(c); });
}

// A pseudonym that is shorter than 2 characters once its spaces are removed is not stored.
void ajouter_pseudonyme_colle(IndexScan& index, std::string_view texte) {
  std::string colle = normaliser_forme(texte);
  std::erase(colle, ' ');
  if (nombre_de_caracteres(colle) >= 2) index.pseudonymes_colles.insert(std::move(colle));
}

void indexer_graphie(IndexScan& index, const Graphie& graphie, const std::vector<std::string>& codes,
                     bool arbitrable) {
  const std::string& s = graphie.texte;
  const std::uint64_t n = nombre_de_caracteres(s);
  std::vector<std::string> mots = mots_separes(s);
  // mots_separes never returns an empty list, so front() is valid; the remaining words become the
  // form's suite.
  const std::string premier = std::move(mots.front());
  mots.erase(mots.begin());

  std::vector<EntreeForme>& formes = index.formes_par_premier_mot[premier];
  auto forme =
      std::find_if(formes.begin(), formes.end(), [&](const EntreeForme& e) { return e.suite == mots; });
  if (forme != formes.end()) {
    forme->codes.insert(codes.begin(), codes.end());
    // The variant that compares lower replaces the stored one, together with its length, so
    // nb_caracteres always describes the kept variant.
    if (graphie.variante < forme->variante) {
      forme->variante = graphie.variante;
      forme->nb_caracteres = n;
    }
    // Once a non-arbitrable spelling joins a record, the record stays non-arbitrable.
    forme->arbitrable = forme->arbitrable && arbitrable;
  } else {
    formes.push_back({std::move(mots), {codes.begin(), codes.end()}, n, arbitrable, graphie.variante});
  }

  // A multi-word spelling is filed only as a form; only single words go on to the token and key
  // lists.
  if (s.find(' ') != std::string::npos) return;
  if (n >= index.longueur_min_jeton) {
    // The rank is the list's size before the push, so a new word's rank is the index its record is
    // about to take.
    const auto [rang, nouveau] = index.rang_des_jetons.try_emplace(s, index.jetons.size());
    if (nouveau) {
      index.jetons.push_back({s, n, {codes.begin(), codes.end()}, arbitrable});
    } else {
      EntreeJeton& jeton = index.jetons[rang->second];
      jeton.codes.insert(codes.begin(), codes.end());
      jeton.arbitrable = jeton.arbitrable && arbitrable;
    }
  }
  std::string cle = alphanumeriques_plies(s);
  // With the default minimum of 5, a key of 4 folded characters is not filed.
  if (nombre_de_caracteres(cle) < index.longueur_min_cle_brute) return;
  const auto [rang, nouveau] = index.rang_des_cles.try_emplace(cle, index.cles_brutes.size());
  if (nouveau) {
    index.cles_brutes.push_back({std::move(cle), {codes.begin(), codes.end()}, arbitrable});
  } else {
    EntreeCleBrute& entree = index.cles_brutes[rang->second];
    entree.codes.insert(codes.begin(), codes.end());
    entree.arbitrable = entree.arbitrable && arbitrable;
  }
}

}  // namespace

// The first variant is the base for the welded forms and for the numeric test; with no variant at
// all nothing is filed.
void indexer_formes_reelles(IndexScan& index, std::string_view forme, const std::vector<std::string>& codes,
                            bool personne, bool douteuse) {
  std::vector<Graphie> graphies;
  for (std::string& variante : variantes_de_forme(forme)) {
    graphies.push_back({std::move(variante), VarianteConstat::FormeEntiere});
  }
  if (graphies.empty()) return;

  FormesSansParticules soudees = mots_sans_particules(graphies.front().texte);
  for (std::string* soudee : {&soudees.forme_collee, &soudees.forme_sans_particules}) {
    // Empty welded forms, and those equal to a spelling already held, are skipped.
    if (!soudee->empty() && !contient(graphies, *soudee)) {
      graphies.push_back({std::move(*soudee), VarianteConstat::Soudure});
    }
  }

  const std::vector<std::string> mots_premiere = mots_separes(graphies.front().texte);
  // True only when every word of the first variant is ASCII digits.
  const bool numerique = std::all_of(mots_premiere.begin(), mots_premiere.end(), est_chiffres_ascii);

  if (personne) {
    std::vector<std::string> mots_gardes;
    for (const Graphie& graphie : graphies) {
      for (std::string& mot : mots_separes(graphie.texte)) {
        // A person's word is kept alone unless it is shorter than the minimum, is a particle, or
        // is all digits inside an all-digit form: in "12 34" neither word is kept.
        if (nombre_de_caracteres(mot) < index.longueur_min_mot_de_personne) continue;
        if (!n_est_pas_particule(mot)) continue;
        if (numerique && est_chiffres_ascii(mot)) continue;
        mots_gardes.push_back(std::move(mot));
      }
    }
    // Words are gathered first and added afterwards, so added words are not split again; contient
    // also skips a word already added from an earlier spelling.
    for (std::string& mot : mots_gardes) {
      if (!contient(graphies, mot))
        graphies.push_back({std::move(mot), VarianteConstat::JetonDePersonneIsole});
    }
  }

  for (const Graphie& graphie : graphies) {
    // An isolated word of a person is never arbitrable, even for a doubtful form.
    const bool arbitrable = douteuse && graphie.variante != VarianteConstat::JetonDePersonneIsole;
    indexer_graphie(index, graphie, codes, arbitrable);
  }
}

// Entries without a pseudonym add nothing to the glued pseudonyms but are still indexed by the
// second loop.
IndexScan construire_index_scan(const TableCorrespondance& table) {
  IndexScan index;
  for (const EntreeCorrespondance& entree : table.entrees) {
    if (!entree.pseudonyme) continue;
    ajouter_pseudonyme_colle(index, texte_pseudonyme(*entree.pseudonyme));
    if (const auto* organisation = std::get_if<PseudoOrganisation>(&*entree.pseudonyme)) {
      ajouter_pseudonyme_colle(index, organisation->racine);
    }
  }
  for (const EntreeCorrespondance& entree : table.entrees) {
    const std::vector<std::string> codes = {entree.code};
    const bool personne = entree.categorie == Categorie::Personne;
    for (const std::string& forme : entree.formes_reelles) {
      // Whether a form is doubtful is decided per form by compare_superieur over the entry's real
      // and doubtful form lists.
      const bool douteuse = compte_superieur(entree.formes_reelles, entree.formes_douteuses, forme);
      indexer_formes_reelles(index, forme, codes, personne, douteuse);
    }
  }
  // Contested forms are indexed as persons and not doubtful, so all their records are
  // non-arbitrable and make any record they merge into non-arbitrable.
  for (const FormeContestee& contestee : table.formes_contestees) {
    indexer_formes_reelles(index, contestee.forme, contestee.codes, true, false);
  }
  return index;
}

}  // namespace pseudonymisation
