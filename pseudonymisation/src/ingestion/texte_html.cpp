#include "ingestion/texte_html.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "ingestion/arbre_html.hpp"

namespace pseudonymisation {

namespace {

constexpr std::string_view elements_sautes[] = {"head", "script", "style", "noscript", "template", "svg"};

constexpr std::string_view elements_blocs[] = {
    "p",   "br",  "li",    "tr",     "td",     "th",      "h1",      "h2",         "h3",
    "h4",  "h5",  "h6",    "ul",     "ol",     "dl",      "dt",      "dd",         "hr",
    "div", "pre", "table", "header", "footer", "section", "article", "blockquote", "figcaption"};

// An entry of the walk: a node, or (no node) the marker that ends a block.
struct Visite {
  std::optional<NoeudHtml> noeud;
  std::size_t profondeur;
};

}  // namespace

Resultat<std::string> texte_html(std::string_view texte) {
  const auto trop_profond = [] {
    return echec(VarianteErreur::LectureSource,
                 fmt::format("HTML trop profond : plus de {} niveaux — refus", profondeur_html_max));
  };
  // The parser would take minutes over such a nesting before the walk below
  // could refuse it. The document, html and body nodes stand above the first element.
  if (profondeur_des_balises(texte, profondeur_html_max) + 2 > profondeur_html_max) return trop_profond();
  auto document = DocumentHtml::analyser(texte);
  if (!document) return echec(VarianteErreur::LectureSource, fmt::format("html : {}", document.error()));

  std::string sortie;
  // An explicit stack rather than recursion: the depth of the tree is the
  // document's to choose.
  std::vector<Visite> pile{{document->racine(), 0}};
  while (!pile.empty()) {
    const Visite visite = pile.back();
    pile.pop_back();
    if (!visite.noeud) {
      sortie += '\n';
      continue;
    }
    if (visite.profondeur > profondeur_html_max) return trop_profond();
    const NoeudHtml& noeud = *visite.noeud;
    switch (noeud.genre()) {
      case GenreNoeudHtml::Texte: sortie += noeud.texte(); continue;
      case GenreNoeudHtml::Commentaire: continue;
      case GenreNoeudHtml::Element:
        if (nom_parmi(noeud.nom_local(), elements_sautes)) continue;
        if (nom_parmi(noeud.nom_local(), elements_blocs)) {
          sortie += '\n';
          pile.push_back({std::nullopt, visite.profondeur});
        }
        break;
      case GenreNoeudHtml::Document: break;
    }
    for (std::size_t i = noeud.nombre_d_enfants(); i > 0; --i) {
      pile.push_back({noeud.enfant(i - 1), visite.profondeur + 1});
    }
  }
  return sortie;
}

}  // namespace pseudonymisation
