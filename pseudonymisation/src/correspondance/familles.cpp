/*
 * Groups person entries into real families by the last word of their fullest real form, and gives
 * the drawn members of each family one shared fake family name. harmoniser_noms_de_famille keys
 * every entry with cle_de_famille. For each family of two or more, it asks nom_choisi for the most
 * common fake name among the members it may change, and it turns down any candidate whose full
 * names would clash. nom_de_famille_commun handles a one-word mention claimed by several codes,
 * and falls back on nom_commun_des_noms_seuls when they do not share both one fake name and one
 * family key. Every helper reads the table as it stands.
 */
#include "correspondance/familles.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "correspondance/nom_de_famille.hpp"
#include "gazetteer/forme.hpp"
#include "modele/pseudonymes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Splits at single spaces and drops the empty pieces left by doubled, leading or trailing spaces;
// an empty text gives none. Running while debut <= size lets the last piece, ended by the text's
// end, be taken: "ab c" yields "ab", then "c", and the loop stops at debut 5.
std::vector<std::string_view> pieces_non_vides(std::string_view texte) {
  std::vector<std::string_view> pieces;
  std::size_t debut = 0;
  while (debut <= texte.size()) {
    std::size_t espace = texte.find(' ', debut);
    if (espace == std::string_view::npos) espace = texte.size();
    if (espace > debut) pieces.push_back(texte.substr(debut, espace - debut));
    debut = espace + 1;
  }
  return pieces;
}

// First entry with the code wins; nullptr for an unknown code, which every caller turns into no
// common name.
const EntreeCorrespondance* entree_du_code(const std::vector<EntreeCorrespondance>& entrees,
                                           std::string_view code) {
  const auto trouvee = std::find_if(entrees.begin(), entrees.end(),
                                    [&](const EntreeCorrespondance& e) { return e.code == code; });
  return trouvee == entrees.end() ? nullptr : &*trouvee;
}

// Null both for an entry not yet drawn and for one whose pseudonym is not a person.
const PseudoPersonne* personne_de(const EntreeCorrespondance& entree) {
  return entree.pseudonyme ? std::get_if<PseudoPersonne>(&*entree.pseudonyme) : nullptr;
}

struct Porteurs {
  std::string nom;  // as its first bearer writes it
  std::size_t nombre = 0;
};

// The common name of one family, or none when every candidate makes a full
// name already taken (or two members' full names equal).
std::optional<std::string> nom_choisi(const TableCorrespondance& table,
                                      const std::vector<std::size_t>& membres,
                                      const std::set<std::size_t>& saisis,
                                      const std::vector<std::size_t>& modifiables,
                                      const std::unordered_set<std::string>& formes_reelles) {
  std::vector<Porteurs> decompte;
  std::map<std::string, std::size_t> rang_par_forme;
  for (const std::size_t i : modifiables) {
    // Dereferenced unchecked: harmoniser_noms_de_famille only puts person entries in modifiables.
    const std::string& nom = personne_de(table.entrees[i])->nom;
    // Spellings with one normalised form share one slot, counted under the first spelling met.
    const auto [rang, nouveau] = rang_par_forme.try_emplace(normaliser_forme(nom), decompte.size());
    if (nouveau) decompte.push_back({nom, 0});
    ++decompte[rang->second].nombre;
  }
  // Most-borne name first, equal counts in ascending byte order of the kept spelling: with Martin
  // borne twice and Durand once, Martin is tried first.
  std::stable_sort(decompte.begin(), decompte.end(), [](const Porteurs& a, const Porteurs& b) {
    return a.nombre != b.nombre ? a.nombre > b.nombre : a.nom < b.nom;
  });

  // Kept pseudonyms are those of entries outside the family and of its typed members; the
  // modifiable members' current names are left out, as they are about to change.
  std::unordered_set<std::string> gardes;
  formes_normalisees_des_entrees(table.entrees, membres, saisis, gardes);
  const std::vector<std::string> prenoms = prenoms_des_pseudonymes(table.entrees, modifiables, {});

  for (const Porteurs& candidat : decompte) {
    std::unordered_set<std::string> deja;
    bool convient = true;
    for (const std::string& prenom : prenoms) {
      const std::string complet = normaliser_forme(prenom + ' ' + candidat.nom);
      // A full name may not be a kept pseudonym, a real or contested spelling, or another
      // member's: two members with one fake first name make every candidate fail, so the family
      // keeps its names.
      if (gardes.contains(complet) || formes_reelles.contains(complet) || !deja.insert(complet).second) {
        convient = false;
        break;
      }
    }
    if (convient) return candidat.nom;
  }
  return std::nullopt;
}

}  // namespace

// Pieces are counted with particles. A form whose last piece has fewer than 4 characters, such as
// Jean Roy, is ignored. Among the rest, the most pieces win (Jean de la Fontaine beats Fontaine),
// then the longer last piece, then the earlier form. An entry without such a form belongs to no
// family.
std::optional<std::string> cle_de_famille(const EntreeCorrespondance& entree) {
  if (entree.categorie == Categorie::Organisation) return std::nullopt;
  std::optional<std::string> cle;
  std::size_t meilleur_nombre = 0;
  std::size_t meilleure_longueur = 0;
  for (const std::string& forme : entree.formes_reelles) {
    const std::string normalisee = normaliser_forme(forme);
    const std::vector<std::string_view> pieces = pieces_non_vides(normalisee);
    if (pieces.empty()) continue;
    const std::size_t longueur = nombre_de_caracteres(pieces.back());
    if (longueur < 4) continue;
    if (!cle || pieces.size() > meilleur_nombre ||
        (pieces.size() == meilleur_nombre && longueur > meilleure_longueur)) {
      cle = std::string(pieces.back());
      meilleur_nombre = pieces.size();
      meilleure_longueur = longueur;
    }
  }
  return cle;
}

// Duplicate indices are not merged, so {3, 3} passes when entry 3 has a key.
bool meme_famille(const std::vector<EntreeCorrespondance>& entrees, const std::vector<std::size_t>& indices) {
  if (indices.size() < 2) return false;
  std::optional<std::string> commune;
  for (const std::size_t i : indices) {
    if (i >= entrees.size()) return false;
    std::optional<std::string> cle = cle_de_famille(entrees[i]);
    if (!cle) return false;
    if (commune && *commune != *cle) return false;
    commune = std::move(cle);
  }
  return true;
}

// Only entries whose fullest form has exactly one significant word count; such an entry not yet
// drawn, or an unknown code, gives none at once. Those holding persons must agree on the
// normalised fake name, and the first one's spelling is returned; none when no entry qualifies.
std::optional<std::string> nom_commun_des_noms_seuls(const std::vector<EntreeCorrespondance>& entrees,
                                                     const std::vector<std::string>& codes) {
  std::optional<std::string> candidat;
  std::string candidat_normalise;
  for (const std::string& code : codes) {
    const EntreeCorrespondance* entree = entree_du_code(entrees, code);
    if (entree == nullptr) return std::nullopt;
    if (nom_de_famille(*entree).size() != 1) continue;
    if (!entree->pseudonyme) return std::nullopt;
    const PseudoPersonne* personne = personne_de(*entree);
    if (personne == nullptr) continue;
    if (!candidat) {
      candidat = personne->nom;
      candidat_normalise = normaliser_forme(personne->nom);
    } else if (normaliser_forme(personne->nom) != candidat_normalise) {
      return std::nullopt;
    }
  }
  return candidat;
}

std::optional<std::string> nom_de_famille_commun(const TableCorrespondance& table,
                                                 const std::vector<std::string>& codes,
                                                 std::string_view mention) {
  // Keys are normalised, so the mention must already be; a keyless first entry never matches.
  if (pieces_non_vides(mention).size() != 1) return std::nullopt;
  if (table.entrees.empty() || codes.empty()) return std::nullopt;
  const EntreeCorrespondance* premiere = entree_du_code(table.entrees, codes.front());
  if (premiere == nullptr || cle_de_famille(*premiere) != mention) return std::nullopt;
  // One code has no family to agree with, so only the single-word rule can answer.
  if (codes.size() == 1) return nom_commun_des_noms_seuls(table.entrees, codes);

  std::optional<std::string> candidat;
  std::string candidat_normalise;
  std::vector<std::size_t> indices;
  for (const std::string& code : codes) {
    const EntreeCorrespondance* entree = entree_du_code(table.entrees, code);
    const PseudoPersonne* personne = entree == nullptr ? nullptr : personne_de(*entree);
    // Any code that is not a drawn person, or that has another fake name, hands the question to
    // the single-word rule rather than answering none.
    if (personne == nullptr) return nom_commun_des_noms_seuls(table.entrees, codes);
    if (!candidat) {
      candidat = personne->nom;
      candidat_normalise = normaliser_forme(personne->nom);
    } else if (normaliser_forme(personne->nom) != candidat_normalise) {
      return nom_commun_des_noms_seuls(table.entrees, codes);
    }
    // The index is the entry's offset into table.entrees.
    indices.push_back(static_cast<std::size_t>(entree - table.entrees.data()));
  }
  // The shared fake name needs a shared real family key too.
  if (meme_famille(table.entrees, indices)) return candidat;
  return nom_commun_des_noms_seuls(table.entrees, codes);
}

// Families are visited in ascending key order. Names written for an earlier family count as kept
// for later ones, so the order changes the result.
void harmoniser_noms_de_famille(TableCorrespondance& table) {
  if (table.mode == ModeTable::Codes) return;
  std::map<std::string, std::vector<std::size_t>> familles;
  for (std::size_t i = 0; i < table.entrees.size(); ++i) {
    if (std::optional<std::string> cle = cle_de_famille(table.entrees[i])) familles[*cle].push_back(i);
  }

  // Contested spellings were taken out of the entries but are still real, so they guard too.
  std::unordered_set<std::string> formes_reelles;
  for (const EntreeCorrespondance& entree : table.entrees) {
    for (const std::string& forme : entree.formes_reelles) formes_reelles.insert(normaliser_forme(forme));
  }
  for (const FormeContestee& contestee : table.formes_contestees) {
    formes_reelles.insert(normaliser_forme(contestee.forme));
  }

  for (const auto& [_, membres] : familles) {
    if (membres.size() < 2) continue;
    std::set<std::size_t> saisis;
    std::vector<std::size_t> modifiables;
    for (const std::size_t i : membres) {
      // Typed substitutes stay as typed but guard against clashes. Members with no pseudonym or a
      // non-person one are neither changed nor guarded.
      if (table.substituts_saisis.contains(table.entrees[i].code)) {
        saisis.insert(i);
      } else if (personne_de(table.entrees[i]) != nullptr) {
        modifiables.push_back(i);
      }
    }
    if (modifiables.empty()) continue;
    const std::optional<std::string> nom = nom_choisi(table, membres, saisis, modifiables, formes_reelles);
    if (!nom) continue;
    // Only the family name is written; the first names stay, as nom_choisi assumed.
    for (const std::size_t i : modifiables) std::get<PseudoPersonne>(*table.entrees[i].pseudonyme).nom = *nom;
  }
}

void formes_normalisees_des_entrees(const std::vector<EntreeCorrespondance>& entrees,
                                    const std::vector<std::size_t>& liste,
                                    const std::set<std::size_t>& ensemble,
                                    std::unordered_set<std::string>& cible) {
  for (std::size_t i = 0; i < entrees.size(); ++i) {
    // A linear search per entry, so the cost is entries times list length.
    const bool dans_liste = std::find(liste.begin(), liste.end(), i) != liste.end();
    if (dans_liste && !ensemble.contains(i)) continue;
    if (entrees[i].pseudonyme) cible.insert(normaliser_forme(texte_pseudonyme(*entrees[i].pseudonyme)));
  }
}

std::vector<std::string> prenoms_des_pseudonymes(const std::vector<EntreeCorrespondance>& entrees,
                                                 const std::vector<std::size_t>& liste,
                                                 const std::set<std::size_t>& ensemble) {
  std::vector<std::string> prenoms;
  // Duplicate first names are kept, which lets nom_choisi see two members sharing one.
  for (const std::size_t i : liste) {
    if (i >= entrees.size() || ensemble.contains(i) || !entrees[i].pseudonyme) continue;
    if (const auto* personne = std::get_if<PseudoPersonne>(&*entrees[i].pseudonyme)) {
      prenoms.push_back(personne->prenom);
    }
  }
  return prenoms;
}

}  // namespace pseudonymisation
