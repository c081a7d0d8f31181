#include "ingestion/arbre_html.hpp"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "unicode/ascii.hpp"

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

}  // namespace

// Every block gumbo allocates is chained behind a small header, so that the
// whole tree is freed by walking the chain. gumbo_destroy_output frees the tree
// recursively, one call level per nesting level: a deeply nested document
// would overflow the call stack on the way out. (A named namespace: the
// document's state holds a chain.)
namespace memoire_gumbo {

struct alignas(std::max_align_t) Bloc {
  Bloc* precedent;
  Bloc* suivant;
};

struct Chaine {
  Bloc tete{&tete, &tete};
};

}  // namespace memoire_gumbo

namespace {

using memoire_gumbo::Bloc;
using memoire_gumbo::Chaine;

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

constexpr std::string_view elements_vides[] = {
    "area",  "base", "basefont", "bgsound", "br",   "col",  "command", "embed",  "frame", "hr",
    "image", "img",  "input",    "keygen",  "link", "meta", "param",   "source", "track", "wbr"};
// Their content is text up to their end tag; plaintext runs to the end.
constexpr std::string_view elements_texte_brut[] = {"iframe", "noembed",  "noframes", "plaintext", "script",
                                                    "style",  "textarea", "title",    "xmp"};
// Opening one closes the open element of the same name.
constexpr std::string_view elements_freres[] = {"dd", "dt", "li", "option", "p", "td", "th", "tr"};
// The parser keeps one of each, whatever the tags say.
constexpr std::string_view elements_uniques[] = {"body", "head", "html"};

bool est_blanc_html(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The estimate's stack: names interned once, the count of open elements per name.
class PileBalises {
 public:
  std::size_t profondeur() const { return pile_.size(); }
  bool dans_etranger() const { return etrangers_ > 0; }

  void ouvrir(const std::string& nom) {
    const std::size_t id = interner(nom);
    pile_.push_back(id);
    ++ouverts_[id];
    if (nom == "svg" || nom == "math") ++etrangers_;
  }
  // Closes back to the last open element named `nom`; nothing when none is open.
  void fermer(const std::string& nom) {
    const auto trouve = ids_.find(nom);
    if (trouve == ids_.end() || ouverts_[trouve->second] == 0) return;
    for (;;) {
      const std::size_t id = pile_.back();
      pile_.pop_back();
      --ouverts_[id];
      if (noms_[id] == "svg" || noms_[id] == "math") --etrangers_;
      if (id == trouve->second) return;
    }
  }

 private:
  std::size_t interner(const std::string& nom) {
    const auto [place, nouveau] = ids_.try_emplace(nom, noms_.size());
    if (nouveau) {
      noms_.push_back(nom);
      ouverts_.push_back(0);
    }
    return place->second;
  }

  std::unordered_map<std::string, std::size_t> ids_;
  std::vector<std::string> noms_;
  std::vector<std::size_t> ouverts_;
  std::vector<std::size_t> pile_;
  std::size_t etrangers_ = 0;
};

// The position after the first `fin` at or after `i`, or the end.
std::size_t apres(std::string_view texte, std::size_t i, std::string_view fin) {
  const std::size_t trouve = texte.find(fin, i);
  return trouve == std::string_view::npos ? texte.size() : trouve + fin.size();
}

// Where the raw text of `nom` that starts at `i` ends: at its end tag "</nom"
// in any case, followed by a blank, "/" or ">".
std::size_t fin_texte_brut(std::string_view texte, std::size_t i, std::string_view nom) {
  for (;;) {
    const std::size_t ouvrant = texte.find("</", i);
    if (ouvrant == std::string_view::npos) return texte.size();
    std::size_t j = ouvrant + 2;
    std::size_t k = 0;
    while (k < nom.size() && j < texte.size() && minuscule_ascii(texte[j]) == nom[k]) ++j, ++k;
    if (k == nom.size() &&
        (j == texte.size() || est_blanc_html(texte[j]) || texte[j] == '/' || texte[j] == '>'))
      return ouvrant;
    i = ouvrant + 2;
  }
}

}  // namespace

std::size_t profondeur_des_balises(std::string_view texte, std::size_t plafond) {
  PileBalises pile;
  std::string nom;
  std::size_t i = 0;
  while (pile.profondeur() <= plafond) {
    i = texte.find('<', i);
    if (i == std::string_view::npos || i + 1 >= texte.size()) break;
    ++i;
    if (texte.substr(i, 3) == "!--") {
      i = apres(texte, i + 3, "-->");
      continue;
    }
    if (texte[i] == '!' || texte[i] == '?') {
      i = apres(texte, i, ">");
      continue;
    }
    const bool fin = texte[i] == '/';
    if (fin) ++i;
    if (i >= texte.size() || !est_lettre_ascii(texte[i])) continue;  // a "<" of the text
    nom.clear();
    while (i < texte.size() && !est_blanc_html(texte[i]) && texte[i] != '/' && texte[i] != '>') {
      nom += minuscule_ascii(texte[i++]);
    }
    // The attributes, up to the ">" that is not inside a quoted value.
    bool auto_fermant = false;
    bool apres_egal = false;
    while (i < texte.size() && texte[i] != '>') {
      const char c = texte[i];
      if ((c == '"' || c == '\'') && apres_egal) {
        const std::size_t guillemet = texte.find(c, i + 1);
        i = guillemet == std::string_view::npos ? texte.size() : guillemet + 1;
        apres_egal = false;
        continue;
      }
      if (!est_blanc_html(c)) apres_egal = c == '=';
      auto_fermant = c == '/';
      ++i;
    }
    if (i < texte.size()) ++i;
    if (fin) {
      pile.fermer(nom);
      continue;
    }
    if (nom_parmi(nom, elements_vides) || nom_parmi(nom, elements_uniques)) continue;
    if (auto_fermant && pile.dans_etranger()) continue;
    if (nom_parmi(nom, elements_texte_brut)) {
      if (nom == "plaintext") break;
      i = fin_texte_brut(texte, i, nom);
      continue;
    }
    if (nom_parmi(nom, elements_freres)) pile.fermer(nom);
    pile.ouvrir(nom);
  }
  return pile.profondeur();
}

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
