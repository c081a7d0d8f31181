// An HTML5 document tree (parsed by gumbo), read-only: document, element, text
// and comment nodes, children in document order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace pseudonymisation {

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
