/*
 * Finds the gazetteer's mentions in one text through fixed passes over its words, all reading and
 * updating one EtatMot per word. Candidate groups of consecutive words are looked up, ranked
 * surest first and taken greedily, so each word belongs to at most one mention. The hyphen and
 * single-word passes then fill only what is left. Mentions are only appended or overwritten until
 * the final sort by start, and only after that sort are uncertain ones sent to the optional judge.
 */
#include "gazetteer/mentions.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <tuple>

#include "contexte/phrase.hpp"
#include "gazetteer/filtre_mots.hpp"
#include "gazetteer/forme.hpp"
#include "gazetteer/mots.hpp"
#include "gazetteer/recherche.hpp"
#include "gazetteer/recherche_groupes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// A looked-up group made of nombre_de_mots consecutive words starting at premier_mot, with the
// answer that the group search gave.
struct Candidat {
  std::size_t premier_mot = 0;
  std::size_t nombre_de_mots = 0;
  Appariement appariement;
};

// Per-word state shared by the passes: mention_seule is the index in mentions of a one-word
// mention from the group pass, which the single-word pass may overwrite.
struct EtatMot {
  bool occupe = false;
  std::uint64_t longueur = 0;  // words of the group mention that covers it; 0 when free
  std::optional<std::size_t> mention_seule;
};

bool est_incertaine(MethodeAppariement m) {
  return m == MethodeAppariement::Phonetique || m == MethodeAppariement::Approchee;
}

// 0 for a sure match, 1 for a doubtful one, 2 for a phonetic or approximate one; the lowest rank
// is taken first.
int rang(const Appariement& a) {
  if (est_incertaine(a.methode)) return 2;
  return a.douteuse ? 1 : 0;
}

// Surest first, then the longer group, the better score, the earlier start.
bool passe_avant(const Candidat& a, const Candidat& b) {
  // Each tuple carries the other side's word count and score, so more words and a higher score
  // compare smaller. Example: exact candidates of 3 and 2 words compare (0, m, 2, ...) with (0, m,
  // 3, ...), so the three-word one passes first.
  return std::make_tuple(rang(a.appariement), a.appariement.methode, b.nombre_de_mots, b.appariement.score,
                         a.premier_mot) < std::make_tuple(rang(b.appariement), b.appariement.methode,
                                                          a.nombre_de_mots, a.appariement.score,
                                                          b.premier_mot);
}

std::string_view texte_du_mot(std::string_view texte, const MotDuTexte& mot) {
  return texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
}

std::vector<Candidat> groupes_candidats(const Gazetteer& g, std::string_view texte,
                                        const std::vector<MotDuTexte>& mots, const FormesDuTexte& formes,
                                        const std::vector<bool>& proches) {
  const std::size_t longueur_max = static_cast<std::size_t>(g.mots_max + g.reglages.mots_fenetre);
  // prochain[i]: the first word at or after i that passes the filter.
  std::vector<std::size_t> prochain(mots.size() + 1, mots.size());
  // Filled from the end; proches {false, false, true} gives prochain {2, 2, 2, 3}.
  for (std::size_t i = mots.size(); i-- > 0;) prochain[i] = proches[i] ? i : prochain[i + 1];

  RechercheDeGroupes recherche(g, texte, mots, formes);
  std::vector<Candidat> candidats;
  for (std::size_t i = 0; i < mots.size(); ++i) {
    const std::size_t n_max = std::min(longueur_max, mots.size() - i);
    // n starts where the group first reaches a flagged word, so each group searched holds one.
    // Example: i = 0 with prochain[0] = 2 starts at n = 3. When no flagged word remains, the start
    // exceeds n_max and nothing is tried.
    for (std::size_t n = std::max<std::size_t>(1, prochain[i] - i + 1); n <= n_max; ++n) {
      if (auto a = recherche.chercher(i, n)) candidats.push_back({i, n, std::move(*a)});
    }
  }
  return candidats;
}

// A piece of a hyphenated word: exact or normalised spelling, then single word;
// never the loose ways, which a piece is too short for.
std::optional<Appariement> chercher_morceau(const Gazetteer& g, std::string_view morceau) {
  if (auto a = chercher_forme_exacte(g, morceau)) return a;
  if (auto a = chercher_forme_normalisee(g, normaliser_forme(morceau))) return a;
  return chercher_mot_seul(g, morceau);
}

// Claims each still-free hyphenated word for its first piece found and stops there. Positions
// advance by the piece's character count plus one for the hyphen. For example, «Jean-Pierre» at 10
// gives «Jean» at 10..14, then «Pierre» at 15..21.
void passe_traits_d_union(const Gazetteer& g, std::string_view texte, const std::vector<MotDuTexte>& mots,
                          std::vector<EtatMot>& etats, std::vector<Mention>& mentions) {
  for (std::size_t i = 0; i < mots.size(); ++i) {
    const std::string_view mot = texte_du_mot(texte, mots[i]);
    if (etats[i].occupe || mot.find('-') == std::string_view::npos) continue;
    std::uint64_t debut = mots[i].debut;
    std::size_t reste = 0;
    while (!etats[i].occupe && reste <= mot.size()) {
      const std::size_t tiret = std::min(mot.find('-', reste), mot.size());
      const std::string_view morceau = mot.substr(reste, tiret - reste);
      const std::uint64_t longueur = nombre_de_caracteres(morceau);
      // Empty pieces from leading, trailing or doubled hyphens are skipped but still move debut
      // past their hyphen.
      if (!morceau.empty()) {
        if (auto a = chercher_morceau(g, morceau)) {
          mentions.push_back(mention_de(debut, debut + longueur, std::move(*a)));
          etats[i].occupe = true;
          // Set without mention_seule, so the single-word pass neither replaces nor repeats this
          // mention.
          etats[i].longueur = 1;
        }
      }
      debut += longueur + 1;
      reste = tiret + 1;
    }
  }
}

void passe_mots_seuls(const Gazetteer& g, const std::vector<MotDuTexte>& mots, const FormesDuTexte& formes,
                      std::vector<EtatMot>& etats, std::vector<Mention>& mentions) {
  for (std::size_t i = 0; i < mots.size(); ++i) {
    EtatMot& etat = etats[i];
    if (etat.longueur > 1) continue;
    std::optional<Appariement> a = chercher_mot_seul_de_forme(g, formes.forme_du_mot(i));
    if (!a) continue;
    // A loose one-word mention gives way to the word's own entry; an exact
    // or normalised one is never replaced.
    if (etat.mention_seule && est_incertaine(mentions[*etat.mention_seule].methode)) {
      // Overwritten in place, so the mention keeps its index and the word stays occupied.
      mentions[*etat.mention_seule] = mention_de(mots[i].debut, mots[i].fin, std::move(*a));
    } else if (!etat.occupe) {
      mentions.push_back(mention_de(mots[i].debut, mots[i].fin, std::move(*a)));
      etat.occupe = true;
    }
  }
}

bool a_soumettre(const Mention& m) { return est_incertaine(m.methode) || m.douteuse; }

// One batch per text; an answer of the wrong length is no verdict at all.
void soumettre_au_juge(ArbitreContextuel& juge, std::string_view texte, std::vector<Mention>& mentions) {
  // Nothing uncertain, so there is no conversion and no call.
  if (std::none_of(mentions.begin(), mentions.end(), a_soumettre)) return;
  const std::u32string caracteres = en_points(texte);
  const std::uint64_t n = caracteres.size();
  std::vector<ElementArbitrage> elements;
  for (const Mention& m : mentions) {
    if (!a_soumettre(m)) continue;
    // Clamped so that fin never exceeds the text and debut never exceeds fin, keeping substr in
    // range.
    const std::uint64_t fin = std::min(m.fin, n);
    const std::uint64_t debut = std::min(m.debut, fin);
    elements.push_back({en_utf8(std::u32string_view(caracteres).substr(debut, fin - debut)),
                        phrase_de_contexte(caracteres, m.debut, m.fin)});
  }
  const std::vector<std::uint8_t> verdicts = juge.juger_lot(elements);
  // A batch answer of another size keeps every mention.
  if (verdicts.size() != elements.size()) return;
  std::vector<Mention> gardees;
  gardees.reserve(mentions.size());
  std::size_t k = 0;
  for (Mention& m : mentions) {
    // k moves only on submitted mentions, in the order the elements were built, so verdicts[k]
    // belongs to this mention.
    if (a_soumettre(m) && verdicts[k++] == verdict_contenu) continue;
    gardees.push_back(std::move(m));
  }
  mentions = std::move(gardees);
}

}  // namespace

std::vector<Mention> reperer_mentions(const Gazetteer& g, std::string_view texte, ArbitreContextuel* juge) {
  const std::vector<MotDuTexte> mots = mots_du_texte(texte);
  if (mots.empty()) return {};
  const FormesDuTexte formes(texte, mots);
  const std::vector<bool> proches = drapeaux_approches_des_mots(formes, mots.size(), g);

  std::vector<Candidat> candidats = groupes_candidats(g, texte, mots, formes, proches);
  // Surest candidates first, so the greedy claim below keeps them over any overlapping weaker
  // ones.
  std::stable_sort(candidats.begin(), candidats.end(), passe_avant);

  std::vector<EtatMot> etats(mots.size());
  std::vector<Mention> mentions;
  for (Candidat& c : candidats) {
    const auto premier = etats.begin() + static_cast<std::ptrdiff_t>(c.premier_mot);
    const auto dernier = premier + static_cast<std::ptrdiff_t>(c.nombre_de_mots);
    // A candidate sharing any word with a mention already taken is dropped whole, never trimmed.
    if (std::any_of(premier, dernier, [](const EtatMot& e) { return e.occupe; })) continue;
    for (auto e = premier; e != dernier; ++e) {
      e->occupe = true;
      e->longueur = c.nombre_de_mots;
    }
    if (c.nombre_de_mots == 1) premier->mention_seule = mentions.size();
    mentions.push_back(mention_de(mots[c.premier_mot].debut, mots[c.premier_mot + c.nombre_de_mots - 1].fin,
                                  std::move(c.appariement)));
  }

  if (g.reglages.passe_traits_d_union) passe_traits_d_union(g, texte, mots, etats, mentions);
  if (g.reglages.passe_mots_seuls) passe_mots_seuls(g, mots, formes, etats, mentions);

  // Sorted only after both passes, since mention_seule indices point into the unsorted vector; the
  // judge's verdicts then follow this order.
  std::stable_sort(mentions.begin(), mentions.end(),
                   [](const Mention& a, const Mention& b) { return a.debut < b.debut; });
  if (juge != nullptr) soumettre_au_juge(*juge, texte, mentions);
  return mentions;
}

Mention mention_de(std::uint64_t debut, std::uint64_t fin, Appariement appariement) {
  Mention m{std::move(appariement)};
  m.debut = debut;
  m.fin = fin;
  return m;
}

void retirer_mentions_chevauchantes(std::vector<Mention>& mentions, const std::vector<Empan>& empans) {
  if (empans.empty()) return;
  // Half-open overlap test: for mention [5, 10) and span [10, 12), 10 < 10 is false, so the
  // mention stays.
  std::erase_if(mentions, [&](const Mention& m) {
    return std::any_of(empans.begin(), empans.end(),
                       [&](const Empan& e) { return m.debut < e.second && e.first < m.fin; });
  });
}

std::optional<Appariement> chercher_mot_seul(const Gazetteer& g, std::string_view mot) {
  if (!g.reglages.passe_mots_seuls) return std::nullopt;
  return chercher_mot_seul_de_forme(g, normaliser_forme(mot));
}

std::optional<Appariement> chercher_mot_seul_de_forme(const Gazetteer& g, std::string_view m) {
  if (!g.reglages.passe_mots_seuls) return std::nullopt;
  // Counted in characters of the form, not bytes.
  if (nombre_de_caracteres(m) < g.reglages.longueur_min_mot_indexe) return std::nullopt;
  const std::span<const std::size_t> entites = g.par_mot.trouver(m);
  if (entites.empty()) return std::nullopt;
  Appariement a = appariement_des_entrees(g, entites, MethodeAppariement::Normalisee);
  a.ambigu = true;
  return a;
}

}  // namespace pseudonymisation
