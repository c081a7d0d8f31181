#include "ingestion/arbre_html.hpp"

#include <gumbo.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace pseudonymisation {

namespace {

const GumboNode* gumbo_de(const void* noeud) { return static_cast<const GumboNode*>(noeud); }

const GumboVector* enfants_de(const GumboNode* n) {
  switch (n->type) {
    case GUMBO_NODE_DOCUMENT: return &n->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: return &n->v.element.children;
    default: return nullptr;
  }
}

// Every block gumbo allocates is chained behind a small header, so that the
// whole tree is freed by walking the chain. gumbo_destroy_output frees the tree
// recursively, one call level per nesting level: a deeply nested document
// would overflow the call stack on the way out.
struct alignas(std::max_align_t) Bloc {
  Bloc* precedent;
  Bloc* suivant;
};

struct Chaine {
  Bloc tete{&tete, &tete};
};

void* allouer(void* donnees, std::size_t taille) {
  auto* chaine = static_cast<Chaine*>(donnees);
  void* memoire = std::malloc(sizeof(Bloc) + taille);
  // gumbo does not check its allocations: stop here rather than let it write through null.
  if (memoire == nullptr) std::abort();
  auto* bloc = static_cast<Bloc*>(memoire);
  bloc->precedent = &chaine->tete;
  bloc->suivant = chaine->tete.suivant;
  chaine->tete.suivant->precedent = bloc;
  chaine->tete.suivant = bloc;
  return bloc + 1;
}

void liberer(void* /*donnees*/, void* pointeur) {
  if (pointeur == nullptr) return;
  Bloc* bloc = static_cast<Bloc*>(pointeur) - 1;
  bloc->precedent->suivant = bloc->suivant;
  bloc->suivant->precedent = bloc->precedent;
  std::free(bloc);
}

}  // namespace

struct DocumentHtml::Etat {
  Chaine chaine;
  GumboOutput* sortie = nullptr;

  ~Etat() {
    Bloc* bloc = chaine.tete.suivant;
    while (bloc != &chaine.tete) {
      Bloc* suivant = bloc->suivant;
      std::free(bloc);
      bloc = suivant;
    }
  }
};

DocumentHtml::DocumentHtml(std::unique_ptr<Etat> etat) : etat_(std::move(etat)) {}
DocumentHtml::DocumentHtml(DocumentHtml&&) noexcept = default;
DocumentHtml& DocumentHtml::operator=(DocumentHtml&&) noexcept = default;
DocumentHtml::~DocumentHtml() = default;

tl::expected<DocumentHtml, std::string> DocumentHtml::analyser(std::string_view texte) {
  auto etat = std::make_unique<Etat>();
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = allouer;
  options.deallocator = liberer;
  options.userdata = &etat->chaine;
  // Each recorded parse error copies the stack of open elements: unbounded, a
  // few thousand unclosed elements cost gigabytes and minutes. The tree does
  // not depend on the errors, which nobody reads here.
  options.max_errors = 0;
  etat->sortie = gumbo_parse_with_options(&options, texte.data(), texte.size());
  if (etat->sortie == nullptr || etat->sortie->document == nullptr) {
    return tl::unexpected(std::string("l'analyseur HTML5 n'a produit aucun arbre"));
  }
  return DocumentHtml(std::move(etat));
}

NoeudHtml DocumentHtml::racine() const { return NoeudHtml(etat_->sortie->document); }

GenreNoeudHtml NoeudHtml::genre() const {
  switch (gumbo_de(noeud_)->type) {
    case GUMBO_NODE_DOCUMENT: return GenreNoeudHtml::Document;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: return GenreNoeudHtml::Element;
    case GUMBO_NODE_COMMENT: return GenreNoeudHtml::Commentaire;
    default: return GenreNoeudHtml::Texte;  // text, white space, CDATA
  }
}

std::string_view NoeudHtml::nom_local() const {
  const GumboNode* n = gumbo_de(noeud_);
  if (n->type != GUMBO_NODE_ELEMENT && n->type != GUMBO_NODE_TEMPLATE) return {};
  const GumboElement& e = n->v.element;
  if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
  GumboStringPiece nom = e.original_tag;
  gumbo_tag_from_original_text(&nom);
  return nom.data == nullptr ? std::string_view{} : std::string_view(nom.data, nom.length);
}

std::string_view NoeudHtml::texte() const {
  const GumboNode* n = gumbo_de(noeud_);
  if (genre() != GenreNoeudHtml::Texte || n->v.text.text == nullptr) return {};
  return n->v.text.text;
}

std::size_t NoeudHtml::nombre_d_enfants() const {
  const GumboVector* enfants = enfants_de(gumbo_de(noeud_));
  return enfants == nullptr ? 0 : enfants->length;
}

NoeudHtml NoeudHtml::enfant(std::size_t indice) const {
  return NoeudHtml(enfants_de(gumbo_de(noeud_))->data[indice]);
}

}  // namespace pseudonymisation
