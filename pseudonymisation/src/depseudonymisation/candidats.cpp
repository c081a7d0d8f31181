/*
 * Turns a table into the folded surfaces its pseudonyms and codes make, each paired with how it is
 * to be restored. An Identites view first resolves each code through alias links to one identity
 * code, and it notes duplicated codes, aliases to missing codes and a fallback real form per
 * identity. Each entry with a pseudonym then claims its full fake name, its parts and its code for
 * its identity. A surface claimed by several identities is ambiguous; otherwise its rendering is
 * chosen in a fixed order, and the surfaces come out longest first.
 */
#include "depseudonymisation/candidats.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "modele/pseudonymes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

// Splits at the first digit when everything from there parses as an unsigned 64-bit number: "P12"
// gives {"P", 12, "P12"}. A trailing letter, an overflow or a missing digit gives the whole code
// with the largest number: "P12b" gives {"P12b", max, "P12b"}.
CleDeCode separer_numero(std::string_view code) {
  const std::size_t chiffre = code.find_first_of("0123456789");
  if (chiffre != std::string_view::npos) {
    const std::string_view reste = code.substr(chiffre);
    std::uint64_t numero = 0;
    const auto [fin, erreur] = std::from_chars(reste.data(), reste.data() + reste.size(), numero);
    if (erreur == std::errc() && fin == reste.data() + reste.size())
      return {std::string(code.substr(0, chiffre)), numero, std::string(code)};
  }
  return {std::string(code), std::numeric_limits<std::uint64_t>::max(), std::string(code)};
}

// Each code point folds to exactly one code point, the first of its lowercase mapping, so `plier`
// can fill a result of the input's length.
char32_t plier_caractere(char32_t c) {
  if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
  const std::u32string minuscule = minuscules(c);
  return minuscule.empty() ? c : minuscule.front();
}

std::u32string plier(std::u32string_view texte) {
  std::u32string plie(texte.size(), U'\0');
  std::transform(texte.begin(), texte.end(), plie.begin(), plier_caractere);
  return plie;
}

namespace {

// Words lie between runs of whitespace; an empty or all-blank text gives no words.
std::vector<std::u32string> mots_du_pli(std::u32string_view pli) {
  std::vector<std::u32string> mots;
  std::size_t i = 0;
  while (i < pli.size()) {
    while (i < pli.size() && est_espace_blanc(pli[i])) ++i;
    const std::size_t debut = i;
    while (i < pli.size() && !est_espace_blanc(pli[i])) ++i;
    if (i > debut) mots.emplace_back(pli.substr(debut, i - debut));
  }
  return mots;
}

// Counts characters plus one space between words: {"ab","cde"} gives 2 + 3 + 1 = 6, and no words
// gives 0.
std::size_t longueur_des_mots(const std::vector<std::u32string>& mots) {
  std::size_t longueur = mots.empty() ? 0 : mots.size() - 1;
  for (const auto& mot : mots) longueur += mot.size();
  return longueur;
}

bool avant(std::string_view a, std::string_view b) { return separer_numero(a) < separer_numero(b); }

// The table's entries seen as identities: who bears which code, where the
// alias links lead, and which identities a duplicated code confounds.
class Identites {
 public:
  // Holds a reference to the table's entries, so the table must outlive this view.
  explicit Identites(const TableCorrespondance& table) : entrees_(table.entrees) {
    std::unordered_map<std::string, std::uint64_t> porteurs;
    for (std::size_t i = 0; i < entrees_.size(); ++i) {
      entree_du_code_[entrees_[i].code] = i;  // the last one bearing it
      ++porteurs[entrees_[i].code];
    }
    for (const auto& [code, nombre] : porteurs) {
      if (nombre > 1) dupliques_.insert(code);
    }
    for (const EntreeCorrespondance& e : entrees_) {
      // Only an alias naming a code that no entry bears counts as dangling, and each such entry
      // counts once.
      if (!e.alias_de || entree_du_code_.contains(*e.alias_de)) continue;
      ++alias_pendants_;
      // The smallest code naming the missing one; the first of equal keys stays.
      auto [place, nouveau] = representants_.try_emplace(*e.alias_de, e.code);
      if (!nouveau && avant(e.code, place->second)) place->second = e.code;
    }
    for (const EntreeCorrespondance& e : entrees_) {
      // The identity is computed once per code; with a duplicated code the chain starts from the
      // last entry bearing it.
      if (!identite_.contains(e.code)) identite_.emplace(e.code, suivre_les_alias(e.code));
    }
    // Marking the resolved identity as well makes every surface claimed by that identity render as
    // duplicated.
    for (const std::string& code : dupliques_) {
      touchees_.insert(code);
      touchees_.insert(identite_.at(code));
    }
    // Among the entries that have a real form, the one of smallest code per identity gives the
    // fallback; when keys are equal the first entry stays.
    for (const EntreeCorrespondance& e : entrees_) {
      if (e.formes_reelles.empty()) continue;
      const std::string& r = identite_.at(e.code);
      auto [place, nouveau] = repli_.try_emplace(r, &e);
      if (!nouveau && avant(e.code, place->second->code)) place->second = &e;
    }
  }

  const std::map<std::string, std::string, std::less<>>& codes() const { return identite_; }
  const std::string& de(const std::string& code) const { return identite_.at(code); }
  std::uint64_t nb_codes_dupliques() const { return dupliques_.size(); }
  std::uint64_t nb_alias_pendants() const { return alias_pendants_; }
  bool touchee(const std::string& identite) const { return touchees_.contains(identite); }

  const EntreeCorrespondance* entree(const std::string& code) const {
    const auto i = entree_du_code_.find(code);
    return i == entree_du_code_.end() ? nullptr : &entrees_[i->second];
  }

  // The first real form of the identity's entry of smallest code among those that have one.
  std::optional<std::string> forme_de_repli(const std::string& identite) const {
    const auto i = repli_.find(identite);
    if (i == repli_.end()) return std::nullopt;
    return i->second->formes_reelles.front();
  }

 private:
  // An entry without an alias ends the chain, and an alias to a missing code ends at that code's
  // representative. Meeting a code already seen ends at the smallest code of the cycle: with A→B,
  // B→C and C→B, the walk sees A, B, C, meets B again and returns the smaller of B and C.
  std::string suivre_les_alias(const std::string& depart) const {
    std::vector<std::string> vus = {depart};
    while (true) {
      const EntreeCorrespondance* e = entree(vus.back());
      if (e == nullptr || !e->alias_de) return vus.back();
      const std::string& alias = *e->alias_de;
      if (!entree_du_code_.contains(alias)) return representants_.at(alias);
      if (const auto cycle = std::find(vus.begin(), vus.end(), alias); cycle != vus.end())
        return *std::min_element(cycle, vus.end(), [](const auto& a, const auto& b) { return avant(a, b); });
      vus.push_back(alias);
    }
  }

  const std::vector<EntreeCorrespondance>& entrees_;
  std::unordered_map<std::string, std::size_t> entree_du_code_;
  std::set<std::string> dupliques_;
  std::uint64_t alias_pendants_ = 0;
  std::unordered_map<std::string, std::string> representants_;  // missing code -> representative
  std::map<std::string, std::string, std::less<>> identite_;    // code -> identity code
  std::set<std::string> touchees_;
  std::unordered_map<std::string, const EntreeCorrespondance*> repli_;
};

// Who claims one folded surface, and as what.
struct Revendication {
  std::set<std::string> identites;
  bool comme_code = false;
  bool comme_nom = false;
};

std::string pli_utf8(std::string_view texte) { return en_utf8(plier(en_points(texte))); }

}  // namespace

CandidatsDeRestitution candidats_de_restitution(const TableCorrespondance& table) {
  const Identites identites(table);
  CandidatsDeRestitution resultat;
  StatistiquesTable& stats = resultat.statistiques;
  stats.nb_codes_dupliques = identites.nb_codes_dupliques();
  stats.nb_alias_pendants = identites.nb_alias_pendants();

  // Ordered by the folded text's bytes: the order of classification and of the markers.
  std::map<std::string, Revendication> surfaces;
  std::set<std::string> a_pseudonyme;
  for (const EntreeCorrespondance& e : table.entrees) {
    // An entry without a pseudonym claims no surface, not even its code.
    if (!e.pseudonyme) {
      ++stats.nb_entrees_sans_pseudonyme;
      continue;
    }
    const std::string& r = identites.de(e.code);
    a_pseudonyme.insert(r);
    const auto revendiquer = [&](std::string_view surface, bool code) {
      Revendication& rev = surfaces[pli_utf8(surface)];
      rev.identites.insert(r);
      (code ? rev.comme_code : rev.comme_nom) = true;
    };
    // The full name and its parts are claimed as names and the code as a code; a surface claimed
    // both ways is treated as a name.
    revendiquer(texte_pseudonyme(*e.pseudonyme), false);
    if (const auto* personne = std::get_if<PseudoPersonne>(&*e.pseudonyme)) {
      revendiquer(personne->nom, false);
      revendiquer(personne->prenom, false);
    } else if (const auto* organisation = std::get_if<PseudoOrganisation>(&*e.pseudonyme)) {
      revendiquer(organisation->racine, false);
    } else {
      revendiquer(std::get<PseudoJeton>(*e.pseudonyme).etiquette, false);
    }
    revendiquer(e.code, true);
  }
  stats.nb_identites_a_pseudonyme = a_pseudonyme.size();
  // An identity counts as formless when no entry resolving to it has a real form.
  for (const std::string& r : a_pseudonyme) {
    if (!identites.forme_de_repli(r)) ++stats.nb_identites_sans_forme;
  }

  for (const auto& [pli, rev] : surfaces) {
    SurfaceRetour candidat{mots_du_pli(en_points(pli)), rendu::SansForme{}};
    // Ambiguous surfaces are numbered in the byte order of their folded text: the third one,
    // shared by two identities, is labelled "collision-3@2-identites".
    if (rev.identites.size() > 1) {
      ++stats.nb_surfaces_ambigues;
      candidat.rendu = rendu::Ambigue{
          fmt::format("collision-{}@{}-identites", stats.nb_surfaces_ambigues, rev.identites.size())};
    } else {
      const std::string& r = *rev.identites.begin();
      const EntreeCorrespondance* e = identites.entree(r);
      // Without ambiguity the order is: a duplicated identity, then a code only, then the identity
      // entry's own first real form, then a fallback form flagged true, and finally no form.
      if (identites.touchee(r)) {
        ++stats.nb_surfaces_dupliquees;
        candidat.rendu = rendu::CodeDuplique{};
      } else if (rev.comme_code && !rev.comme_nom) {
        candidat.rendu = rendu::CodeDeTable{};
      } else if (e != nullptr && !e->formes_reelles.empty()) {
        candidat.rendu = rendu::FormeReelle{r, e->formes_reelles.front(), false};
      } else if (auto repli = identites.forme_de_repli(r)) {
        candidat.rendu = rendu::FormeReelle{r, std::move(*repli), true};
      } else {
        ++stats.nb_surfaces_sans_forme;
      }
    }
    resultat.surfaces.push_back(std::move(candidat));
  }
  // The sort is stable, so surfaces of equal length keep the byte order of their folded text.
  std::stable_sort(resultat.surfaces.begin(), resultat.surfaces.end(), [](const auto& a, const auto& b) {
    return longueur_des_mots(a.mots) > longueur_des_mots(b.mots);
  });
  // The code-to-identity map is copied into the result, which outlives the view it came from.
  resultat.identites = identites.codes();
  return resultat;
}

}  // namespace pseudonymisation
