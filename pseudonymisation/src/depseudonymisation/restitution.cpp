#include "depseudonymisation/restitution.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "enveloppe/sortie_locale.hpp"
#include "gazetteer/forme.hpp"
#include "modele/pseudonymes.hpp"
#include "regex_fr/motifs.hpp"
#include "regex_fr/reconnaisseurs.hpp"
#include "remplacement/pool_inconnus.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// A text as the two passes read it: the plain characters, copied out, and
// their folds, compared.
struct Texte {
  std::u32string plain;
  std::u32string plie;

  explicit Texte(std::u32string caracteres) : plain(std::move(caracteres)), plie(plier(plain)) {}

  std::size_t taille() const { return plain.size(); }
  bool debut_de_mot(std::size_t i) const { return i == 0 || !est_alphanumerique(plain[i - 1]); }
  bool fin_de_mot(std::size_t e) const { return e >= plain.size() || !est_alphanumerique(plain[e]); }
  bool porte(std::size_t i, std::u32string_view mot, std::size_t limite) const {
    return i + mot.size() <= limite && std::u32string_view(plie).substr(i, mot.size()) == mot;
  }
};

// One substitute of the pairs: the first pair of its folded key, and whether
// another pair binds that key to a different real value.
struct EntreeRetour {
  std::u32string cle;
  std::u32string forme;
  std::string code;
  bool equivoque = false;
};

// The real value a pair stands for, by which two pairs of one substitute
// agree or not: the identity of a table code (its alias links followed), the
// value behind an identifier (one number written two ways is one value), else
// the code with the normalised real form (the key of the unresolved-mention pool).
std::string valeur_reelle(const PaireRetour& paire, const CandidatsDeRestitution& candidats) {
  if (motif_du_code(paire.code))
    return fmt::format("motif\x1F{}\x1F{}", paire.code, valeur_de_motif(paire.code, paire.forme_reelle));
  if (const auto identite = candidats.identites.find(paire.code); identite != candidats.identites.end())
    return fmt::format("identite\x1F{}", identite->second);
  return fmt::format("forme\x1F{}\x1F{}", paire.code, normaliser_forme(paire.forme_reelle));
}

std::vector<EntreeRetour> entrees_de_retour(const std::vector<PaireRetour>& paires,
                                            const CandidatsDeRestitution& candidats) {
  std::vector<EntreeRetour> entrees;
  std::vector<std::string> valeurs;  // of each entry's first pair
  std::unordered_map<std::u32string, std::size_t> par_cle;
  for (const PaireRetour& paire : paires) {
    if (paire.substitut.empty() || paire.substitut == paire.forme_reelle) continue;
    std::u32string cle = plier(en_points(paire.substitut));
    std::string valeur = valeur_reelle(paire, candidats);
    if (const auto deja = par_cle.find(cle); deja != par_cle.end()) {
      if (valeur != valeurs[deja->second]) entrees[deja->second].equivoque = true;
      continue;
    }
    par_cle.emplace(cle, entrees.size());
    entrees.push_back({std::move(cle), en_points(paire.forme_reelle), paire.code});
    valeurs.push_back(std::move(valeur));
  }
  std::stable_sort(entrees.begin(), entrees.end(),
                   [](const EntreeRetour& a, const EntreeRetour& b) { return a.cle.size() > b.cle.size(); });
  return entrees;
}

// The indices of what starts with each folded character, in their order: at
// a place only those can match.
template <class T, class Premier>
std::unordered_map<char32_t, std::vector<std::size_t>> par_premier_caractere(const std::vector<T>& liste,
                                                                             Premier premier) {
  std::unordered_map<char32_t, std::vector<std::size_t>> index;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    if (const std::optional<char32_t> c = premier(liste[i])) index[*c].push_back(i);
  }
  return index;
}

const std::vector<std::size_t>& a_essayer(const std::unordered_map<char32_t, std::vector<std::size_t>>& index,
                                          char32_t c) {
  static const std::vector<std::size_t> aucun;
  const auto i = index.find(c);
  return i == index.end() ? aucun : i->second;
}

// The first pass's output, and the spans it wrote or left on purpose: the
// second pass never rewrites those (a restored real form may well spell
// another identity's fake name, and a substitute left as equivocal must stay).
struct PremierePasse {
  std::u32string sortie;
  std::vector<std::pair<std::size_t, std::size_t>> faites;  // in order, disjoint
};

PremierePasse appliquer_les_paires(const Texte& t, const std::vector<EntreeRetour>& entrees,
                                   TexteRestitue& r) {
  const auto index = par_premier_caractere(entrees, [](const EntreeRetour& e) { return e.cle.front(); });
  PremierePasse passe;
  passe.sortie.reserve(t.taille());
  std::size_t i = 0;
  while (i < t.taille()) {
    const EntreeRetour* trouvee = nullptr;
    if (t.debut_de_mot(i)) {
      for (const std::size_t k : a_essayer(index, t.plie[i])) {
        const EntreeRetour& e = entrees[k];
        if (t.porte(i, e.cle, t.taille()) && t.fin_de_mot(i + e.cle.size())) {
          trouvee = &e;
          break;
        }
      }
    }
    if (trouvee == nullptr) {
      passe.sortie.push_back(t.plain[i++]);
      continue;
    }
    const std::size_t debut = passe.sortie.size();
    if (trouvee->equivoque) {
      passe.sortie.append(t.plain, i, trouvee->cle.size());
      ++r.nb_occurrences_equivoques;
    } else {
      passe.sortie += trouvee->forme;
      ++r.rendues_par_code[trouvee->code];
    }
    passe.faites.emplace_back(debut, passe.sortie.size());
    i += trouvee->cle.size();
  }
  return passe;
}

// The end of the candidate's match at i, its words separated in the text by
// runs of white space, short of `limite`; none when it does not match there.
std::optional<std::size_t> correspondance(const Texte& t, const SurfaceRetour& candidat, std::size_t i,
                                          std::size_t limite) {
  std::size_t j = i;
  for (std::size_t k = 0; k < candidat.mots.size(); ++k) {
    if (k > 0) {
      const std::size_t blancs = j;
      while (j < limite && est_espace_blanc(t.plain[j])) ++j;
      if (j == blancs) return std::nullopt;
    }
    if (!t.porte(j, candidat.mots[k], limite)) return std::nullopt;
    j += candidat.mots[k].size();
  }
  if (!t.fin_de_mot(j)) return std::nullopt;
  // The whole token around the match: an e-mail address is never touched.
  std::size_t gauche = i;
  while (gauche > 0 && !est_espace_blanc(t.plain[gauche - 1])) --gauche;
  std::size_t droite = j;
  while (droite < t.taille() && !est_espace_blanc(t.plain[droite])) ++droite;
  if (std::u32string_view(t.plain).substr(gauche, droite - gauche).find(U'@') != std::u32string_view::npos)
    return std::nullopt;
  return j;
}

std::u32string appliquer_les_surfaces(const PremierePasse& passe, const std::vector<SurfaceRetour>& candidats,
                                      TexteRestitue& r) {
  const Texte t(passe.sortie);
  const auto index = par_premier_caractere(candidats, [](const SurfaceRetour& s) -> std::optional<char32_t> {
    if (s.mots.empty()) return std::nullopt;  // never matches
    return s.mots.front().front();
  });
  std::u32string sortie;
  sortie.reserve(t.taille());
  std::size_t faite = 0;  // the next span of the first pass
  std::size_t i = 0;
  while (i < t.taille()) {
    if (faite < passe.faites.size() && passe.faites[faite].first == i) {
      sortie.append(t.plain, i, passe.faites[faite].second - i);
      i = passe.faites[faite++].second;
      continue;
    }
    const std::size_t limite = faite < passe.faites.size() ? passe.faites[faite].first : t.taille();
    const SurfaceRetour* trouve = nullptr;
    std::size_t e = i;
    if (t.debut_de_mot(i)) {
      for (const std::size_t k : a_essayer(index, t.plie[i])) {
        if (const auto fin = correspondance(t, candidats[k], i, limite)) {
          trouve = &candidats[k];
          e = *fin;
          break;
        }
      }
    }
    if (trouve == nullptr) {
      sortie.push_back(t.plain[i++]);
      continue;
    }
    const auto laisser = [&](std::uint64_t& compte) {
      sortie.append(t.plain, i, e - i);
      ++compte;
    };
    if (const auto* reelle = std::get_if<rendu::FormeReelle>(&trouve->rendu)) {
      sortie += en_points(reelle->forme);
      ++r.rendues_par_code[reelle->code];
      if (reelle->repli) ++r.nb_repli;
    } else if (std::holds_alternative<rendu::CodeDeTable>(trouve->rendu)) {
      laisser(r.nb_codes_laisses);
    } else if (const auto* ambigue = std::get_if<rendu::Ambigue>(&trouve->rendu)) {
      laisser(r.ambigues_par_marqueur[ambigue->marqueur]);
    } else if (std::holds_alternative<rendu::SansForme>(trouve->rendu)) {
      laisser(r.nb_occurrences_sans_forme);
    } else {
      laisser(r.nb_occurrences_dupliquees);
    }
    i = e;
  }
  return sortie;
}

std::uint64_t etiquettes_inconnu(std::string_view texte) {
  std::uint64_t nombre = 0;
  for (std::size_t crochet = texte.find('['); crochet != std::string_view::npos;
       crochet = texte.find('[', crochet + 1)) {
    if (numero_de_jeton("INCONNU", texte.substr(crochet))) ++nombre;
  }
  return nombre;
}

std::string rapport(const TableCorrespondance& table, const TexteRestitue& r, std::string_view restitue) {
  std::string equivoques;
  if (r.nb_substituts_equivoques > 0) {
    equivoques = fmt::format(
        "{} occurrence(s) de SUBSTITUT lié à plusieurs valeurs réelles dans les paires du dossier (les "
        "étiquettes et les inconnus sont numérotés document par document : un même « [TELEPHONE_1] » peut "
        "désigner deux numéros) laissée(s) telle(s) quelle(s) (jamais devinées), sur {} substitut(s) de ce "
        "genre ; ",
        r.nb_occurrences_equivoques, r.nb_substituts_equivoques);
  }
  return fmt::format(
      "⚠⚠ **DOCUMENT EN CLAIR — identités réelles rendues.** Ce document ne se ré-ingère JAMAIS dans une "
      "chaîne LLM, ne se committe JAMAIS, ne quitte JAMAIS le poste (la frontière de confidentialité est le "
      "poste — ADR-018).\n\nDossier : « {} ». {} occurrence(s) rendue(s), couvrant {} identité(s) sur {} à "
      "pseudonyme, dont {} par REPLI de forme (racine sans forme réelle : une forme de la même identité "
      "sert). ⚠ {} occurrence(s) de CODE de table (« P1 », « O1 ») rencontrée(s) et LAISSÉES TELLES "
      "QUELLES : la chaîne n'insère jamais un code dans un texte, donc celui-ci vient du document dérivé — "
      "où il peut désigner une priorité d'incident, un lot ou une case de questionnaire aussi bien qu'une "
      "identité. À RELIRE toi-même : rien n'est deviné ici. {} occurrence(s) de surface AMBIGUË "
      "(revendiquée par plusieurs identités) laissée(s) telles quelles (jamais devinées), sur {} surface(s) "
      "ambiguë(s) que porte la table ; {}{} entrée(s) sans pseudonyme ; {} identité(s) sans AUCUNE forme "
      "réelle — {} surface(s) NON AMBIGUËS laissée(s) en pseudonyme faute de forme, {} occurrence(s) dans "
      "ce document ; {} alias pendant(s) (chaîne d'alias cassée, identité possiblement fragmentée — table à "
      "réconcilier) ; {} code(s) DUPLIQUÉ(S) — plusieurs identités CONFONDUES sous un même code, {} "
      "surface(s) laissée(s) en pseudonyme pour ce motif et {} occurrence(s) dans ce document : rien n'est "
      "rendu pour elles, car leur forme réelle pourrait appartenir à QUELQU'UN D'AUTRE — table à corriger "
      "AVANT toute lecture. ⚠ POOL « INCONNUS » : {} forme(s) contestée(s) au moment du rendu — leurs "
      "mentions sont parties au pool à l'aller, et leurs pseudonymes (personnes FICTIVES, jamais "
      "persistées) sont INDISCERNABLES des identités réelles de ce document ; {} étiquette(s) [INCONNU_n] "
      "(mode jetons) laissée(s) telle(s) quelle(s). ⚠ Les DATES restent décalées de {} jour(s) (décalage "
      "du dossier — corriger à la lecture, jamais réécrit ici).\n\n---\n\n{}",
      table.dossier, somme_des_comptes(r.rendues_par_code), somme_des_occurrences(r.rendues_par_code),
      r.nb_identites_a_pseudonyme, r.nb_repli, r.nb_codes_laisses, somme_des_comptes(r.ambigues_par_marqueur),
      r.nb_surfaces_ambigues, equivoques, r.nb_entrees_sans_pseudonyme, r.nb_identites_sans_forme,
      r.nb_surfaces_sans_forme, r.nb_occurrences_sans_forme, r.nb_alias_pendants, r.nb_codes_dupliques,
      r.nb_surfaces_dupliquees, r.nb_occurrences_dupliquees, r.nb_formes_contestees, r.nb_etiquettes_inconnu,
      table.decalage_dates_jours, restitue);
}

}  // namespace

TexteRestitue depseudonymiser(std::string_view texte, const TableCorrespondance& table,
                              const std::vector<PaireRetour>& paires) {
  const CandidatsDeRestitution candidats = candidats_de_restitution(table);
  TexteRestitue r;
  static_cast<StatistiquesTable&>(r) = candidats.statistiques;
  const std::vector<EntreeRetour> entrees = entrees_de_retour(paires, candidats);
  r.nb_substituts_equivoques = static_cast<std::uint64_t>(
      std::count_if(entrees.begin(), entrees.end(), [](const EntreeRetour& e) { return e.equivoque; }));

  const PremierePasse premiere = appliquer_les_paires(Texte(en_points(texte)), entrees, r);
  const std::string restitue = en_utf8(appliquer_les_surfaces(premiere, candidats.surfaces, r));
  r.nb_formes_contestees = table.formes_contestees.size();
  r.nb_etiquettes_inconnu = etiquettes_inconnu(restitue);
  r.texte = rapport(table, r, restitue);
  return r;
}

}  // namespace pseudonymisation
