// An HTML5 document tree (parsed by gumbo), read-only: document, element, text
// and comment nodes, children in document order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace pseudonymisation {

// Whether an element's name is one of a list of names.
template <std::size_t N>
bool nom_parmi(std::string_view nom, const std::string_view (&liste)[N]) {
  return std::find(std::begin(liste), std::end(liste), nom) != std::end(liste);
}

enum class GenreNoeudHtml { Document, Element, Texte, Commentaire };

class NoeudHtml {
 public:
  GenreNoeudHtml genre() const;
  // Elements: the local name, lower case for the elements HTML defines (the
  // others as written). Empty for other nodes.
  std::string_view nom_local() const;
  // Text nodes: the text as the parser holds it (references decoded, white
  // space kept). Empty for other nodes.
  std::string_view texte() const;
  std::size_t nombre_d_enfants() const;
  NoeudHtml enfant(std::size_t indice) const;

 private:
  friend class DocumentHtml;
  explicit NoeudHtml(const void* noeud) : noeud_(noeud) {}
  const void* noeud_;
};

// How deep the elements of `texte` nest as its tags alone tell, without
// building a tree: the parser's stack of open elements, estimated in one pass
// and in linear time, so that a hostile nesting is refused before the parser,
// whose cost grows with the square of that depth, ever sees it. Void elements
// never open; a raw-text element (script, style, textarea...) runs to its end
// tag; a comment or declaration holds no tag; an end tag closes back to the
// last open element of its name and is ignored when none is open; a p, li,
// dt, dd, option, tr, td or th closes the open one of its name; inside svg or
// math, "/>" closes at once. The count stops as soon as it passes `plafond`.
std::size_t profondeur_des_balises(std::string_view texte, std::size_t plafond);

class DocumentHtml {
 public:
  // `texte` (UTF-8) must outlive the document. Parsed with the parser's default
  // options, except that parse errors are not recorded (see the .cpp).
  static tl::expected<DocumentHtml, std::string> analyser(std::string_view texte);

  NoeudHtml racine() const;

  DocumentHtml(DocumentHtml&&) noexcept;
  DocumentHtml& operator=(DocumentHtml&&) noexcept;
  ~DocumentHtml();

 private:
  struct Etat;
  explicit DocumentHtml(std::unique_ptr<Etat> etat);
  std::unique_ptr<Etat> etat_;
};

}  // namespace pseudonymisation
