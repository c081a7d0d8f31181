/*
 * Scans a text for residual identities against a scan index. There are four passes: whole forms
 * over the normalised words, tokens inside the compact words, raw keys over the folded character
 * stream, and patterns when the text holds a ".", an "@" or a digit. They all write into one set
 * of spans keyed by start and end. The pass that creates a span sets its kind, and later passes
 * only add codes and can only clear arbitrable. Each span then becomes a finding. When host
 * decisions are given, findings inside a kept site are dropped.
 */
#include "scan/scanner.hpp"

#include <algorithm>

#include "gazetteer/forme.hpp"
#include "gazetteer/mots.hpp"
#include "hotes/decisions.hpp"
#include "regex_fr/domaines.hpp"
#include "regex_fr/fiction.hpp"
#include "unicode/ascii.hpp"
#include "unicode/plis.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// One word of a text word's normalised form. Every piece of a text word carries the bounds of the
// whole text word.
struct JetonDuTexte {
  std::string texte;
  std::uint64_t debut;
  std::uint64_t fin;
};

// A text word with apostrophes and spaces removed, its character count, and its bounds.
struct MotCompact {
  std::string texte;
  std::uint64_t nb_caracteres;
  std::uint64_t debut;
  std::uint64_t fin;
};

// The value of a span, created with the kind of the pass that finds it first.
Releve& releve_de(Releves& releves, std::uint64_t debut, std::uint64_t fin, TypeConstat type) {
  // A span that already exists keeps its type, so the first pass to reach it decides its kind.
  auto [position, nouveau] = releves.try_emplace({debut, fin});
  if (nouveau) position->second.type = type;
  return position->second;
}

// Both the straight and the curly apostrophe are removed, so an elided article stays glued to its
// word in the compact form.
std::string sans_apostrophes(std::string_view mot) {
  std::string sortie;
  sortie.reserve(mot.size());
  pour_chaque_caractere(mot, [&](char32_t c, std::size_t debut, std::size_t fin) {
    if (c != U'\'' && c != U'\u2019') sortie.append(mot.substr(debut, fin - debut));
  });
  return sortie;
}

void preparer_mots(std::string_view texte, std::vector<JetonDuTexte>& jetons,
                   std::vector<MotCompact>& compacts) {
  for (const MotDuTexte& mot : mots_du_texte(texte)) {
    const std::string_view surface = texte.substr(mot.debut_octet, mot.fin_octet - mot.debut_octet);
    const std::string forme = normaliser_forme(surface);
    std::size_t debut = 0;
    // The "<=" bound takes the piece after the last space, and "espace > debut" skips the empty
    // pieces between doubled spaces.
    while (debut <= forme.size()) {
      std::size_t espace = forme.find(' ', debut);
      if (espace == std::string::npos) espace = forme.size();
      if (espace > debut) jetons.push_back({forme.substr(debut, espace - debut), mot.debut, mot.fin});
      debut = espace + 1;
    }
    std::string compact = normaliser_forme(sans_apostrophes(surface));
    std::erase(compact, ' ');
    if (!compact.empty()) {
      const std::uint64_t n = nombre_de_caracteres(compact);
      compacts.push_back({std::move(compact), n, mot.debut, mot.fin});
    }
  }
}

// Each token is looked up as a first word, and then the following tokens must equal the form's
// suite word for word.
void passe_formes_entieres(const IndexScan& index, const std::vector<JetonDuTexte>& jetons,
                           Releves& releves) {
  for (std::size_t i = 0; i < jetons.size(); ++i) {
    const std::string& texte = jetons[i].texte;
    // A word of at least 3 characters ending in "s" or "x" is tried a second time without its last
    // byte: "durands" is tried as "durand". Only single-word forms match that second try.
    const bool raccourci =
        (texte.ends_with('s') || texte.ends_with('x')) && nombre_de_caracteres(texte) - 1 >= 2;
    for (int essai = 0; essai < (raccourci ? 2 : 1); ++essai) {
      const std::string candidat = essai == 0 ? texte : texte.substr(0, texte.size() - 1);
      const auto trouve = index.formes_par_premier_mot.find(candidat);
      if (trouve == index.formes_par_premier_mot.end()) continue;
      for (const EntreeForme& forme : trouve->second) {
        std::uint64_t fin = jetons[i].fin;
        if (essai == 0) {
          // The form is skipped when fewer tokens are left than its suite needs.
          if (jetons.size() - i - 1 < forme.suite.size()) continue;
          bool egaux = true;
          for (std::size_t k = 0; k < forme.suite.size() && egaux; ++k)
            egaux = jetons[i + 1 + k].texte == forme.suite[k];
          if (!egaux) continue;
          // The span ends where the text word of the last matched token ends.
          fin = jetons[i + forme.suite.size()].fin;
        } else if (!forme.suite.empty()) {
          continue;
        }
        Releve& releve = releve_de(releves, jetons[i].debut, fin, TypeConstat::FormeComplete);
        releve.codes.insert(forme.codes.begin(), forme.codes.end());
        // The span keeps the lowest variant with that variant's length.
        if (!releve.variante || *releve.variante > forme.variante) {
          releve.variante = forme.variante;
          releve.longueur = forme.nb_caracteres;
        }
        releve.arbitrable = releve.arbitrable && forme.arbitrable;
      }
    }
  }
}

void passe_jetons_contenus(const IndexScan& index, const std::vector<MotCompact>& compacts,
                           Releves& releves) {
  for (const MotCompact& mot : compacts) {
    if (mot.nb_caracteres < index.longueur_min_jeton) continue;
    for (const EntreeJeton& jeton : index.jetons) {
      if (jeton.nb_caracteres > mot.nb_caracteres) continue;
      // A token shorter than longueur_min_jeton_interne matches only as a prefix or suffix: "li"
      // matches in "lisa" but not in "alibi". Longer tokens match anywhere in the word.
      const bool trouve = jeton.nb_caracteres < index.longueur_min_jeton_interne
                              ? mot.texte.starts_with(jeton.mot) || mot.texte.ends_with(jeton.mot)
                              : mot.texte.find(jeton.mot) != std::string::npos;
      if (!trouve) continue;
      // The span is the whole text word, not just the part that matched.
      Releve& releve = releve_de(releves, mot.debut, mot.fin, TypeConstat::JetonContenant);
      releve.codes.insert(jeton.codes.begin(), jeton.codes.end());
      releve.arbitrable = releve.arbitrable && jeton.arbitrable;
    }
  }
}

void passe_sous_chaines(const IndexScan& index, std::string_view texte, Releves& releves) {
  if (index.cles_brutes.empty()) return;
  std::u32string compact;
  std::vector<std::uint64_t> origines;
  std::u32string plies;
  std::uint64_t position = 0;
  // Each source character is folded into as many code points as plier_caractere yields, and
  // origines maps each of those code points back to the character's position.
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    plies.clear();
    plier_caractere(c, plies);
    compact += plies;
    origines.insert(origines.end(), plies.size(), position);
    ++position;
  });
  for (const EntreeCleBrute& entree : index.cles_brutes) {
    const std::u32string cle = en_points(entree.cle);
    std::size_t depart = 0;
    while (true) {
      // Matches do not overlap, because the next search starts after the match's end: in "abcabc"
      // the key "abc" is found at 0 and at 3.
      const std::size_t a = compact.find(cle, depart);
      if (a == std::u32string::npos) break;
      const std::size_t b = a + cle.size() - 1;
      // The span runs from the character of the first matched code point to one past the character
      // of the last.
      Releve& releve = releve_de(releves, origines[a], origines[b] + 1, TypeConstat::SousChaineBrute);
      releve.codes.insert(entree.codes.begin(), entree.codes.end());
      releve.arbitrable = releve.arbitrable && entree.arbitrable;
      depart = b + 1;
    }
  }
}

// A cheap filter: a text with no ".", "@" or digit skips pattern detection entirely.
bool peut_contenir_un_motif(std::string_view texte) {
  return std::any_of(texte.begin(), texte.end(),
                     [](char c) { return c == '.' || c == '@' || est_chiffre(c); });
}

void passe_motifs(const IndexScan& index, std::string_view texte, const std::vector<MotifTrouve>& motifs,
                  const DecisionsHotes* decisions, Releves& releves) {
  const IndexPositions positions(texte);
  for (const MotifTrouve& motif : motifs) {
    const std::string_view surface = positions.extrait(motif.debut, motif.fin);
    // Fictitious substitutes are skipped, and so are sites that the decisions keep.
    if (est_substitut_fictif(surface, motif.type)) continue;
    if (motif.type == TypeMotif::Site) {
      if (decisions != nullptr && est_hote_garde(*decisions, surface)) continue;
      std::string hote = normaliser_hote(surface);
      const std::size_t point = hote.rfind('.');
      // The last label is cut from the host, so a host "atlas.fr" is compared as "atlas" with the
      // glued pseudonyms.
      if (point != std::string::npos) hote.resize(point);
      if (index.pseudonymes_colles.contains(hote)) continue;
    }
    Releve& releve = releve_de(releves, motif.debut, motif.fin, type_constat_du_motif(motif.type));
    releve.codes.merge(etiquette_de_motif(code_motif(motif.type)));
    // Pattern findings are never arbitrable, whatever an earlier pass set on the same span.
    releve.arbitrable = false;
  }
}

}  // namespace

std::vector<Constat> scanner_texte(const IndexScan& index, std::string_view texte,
                                   const DecisionsHotes* decisions) {
  Releves releves;
  std::vector<JetonDuTexte> jetons;
  std::vector<MotCompact> compacts;
  preparer_mots(texte, jetons, compacts);

  passe_formes_entieres(index, jetons, releves);
  passe_jetons_contenus(index, compacts, releves);
  passe_sous_chaines(index, texte, releves);
  std::vector<MotifTrouve> motifs;
  if (peut_contenir_un_motif(texte)) {
    motifs = detecter_motifs(texte).motifs;
    passe_motifs(index, texte, motifs, decisions, releves);
  }

  std::vector<Constat> constats;
  constats.reserve(releves.size());
  for (const auto& releve : releves) constats.push_back(constat_du_releve(releve));

  if (decisions != nullptr) {
    // A text without ".", "@" or digit holds no site: nothing to keep then.
    const std::vector<Bornes> gardes = bornes_des_sites_gardes(motifs, texte, decisions);
    std::erase_if(constats, [&](const Constat& constat) {
      return std::any_of(gardes.begin(), gardes.end(), [&](const Bornes& site) {
        // A finding is dropped only when it lies wholly inside a kept site; one that crosses a
        // site's edge stays.
        return site.first <= constat.debut && constat.fin <= site.second;
      });
    });
  }
  return constats;
}

}  // namespace pseudonymisation
