// What a surface of the source (a mention as written) names of a table entry,
// and the part of the entry's pseudonym that replaces it: a person's first
// name alone, family name alone or whole name; an organisation's root or whole
// name; an elided article («d’», «l'») kept in front. The substitution of a
// text and the identities the user confirms in outgoing text share these rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "erreur/erreur.hpp"
#include "modele/table.hpp"

namespace pseudonymisation {

// Fewer than two words of a normalised form (cut at each space) are neither
// empty nor particles.
bool au_plus_un_mot_significatif(std::string_view forme);

// Whether a word of `mots` sounds like `cible` (same phonetic key) or else is
// close to it (Jaro-Winkler similarity of 0.8 or more).
bool nom_proche(const std::vector<std::string_view>& mots, std::string_view cible);

enum class PartieNommee : std::uint8_t { NomComplet, Prenom, NomDeFamille };

// Which part of a person's name the surface names, from the significant words
// of the entry's fullest real form: the first word alone is the first name,
// the last alone the family name; both, neither, or a name of fewer than two
// significant words is the whole name.
PartieNommee apparier_nom_de_famille(const EntreeCorrespondance& entree, std::string_view surface);
// The same with those words already computed (`nom_de_famille` of the entry).
PartieNommee apparier_nom_de_famille(const std::vector<std::string>& mots_du_nom, std::string_view surface);

// The part of a fake person that stands for that part of the real one.
std::string partie_du_pseudonyme(const PseudoPersonne& pseudonyme, PartieNommee partie);

// The elided article that begins the surface, exactly as written («d’» keeps
// its typographic apostrophe); empty when the surface starts with a capital or
// is nothing but the article: «L'Oréal» is replaced whole.
std::string_view retirer_elision(std::string_view surface);

// The substitute in host-name form (normalised, spaces removed) when the
// surface is the name part of a web address (`suite` is the source text after
// it); otherwise unchanged.
std::string substitut_site_dans_texte(std::string_view substitut, std::string_view surface,
                                      std::string_view suite);

// The substitute of a confirmed surface of `entree`, its elided article in
// front; never in host-name form. PseudonymeManquant (the entry's code) when
// the entry has no pseudonym.
Resultat<std::string> apparier_surface(const EntreeCorrespondance& entree, std::string_view surface);

}  // namespace pseudonymisation
