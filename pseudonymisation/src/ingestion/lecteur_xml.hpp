// A pull reader of XML events over bytes in memory, with namespace resolution.
//
// It only ever cuts the input into events: a document type is delivered as raw
// text and never interpreted, and a reference ("&nom;", "&#233;") is an event of
// its own that the caller resolves. Nothing is expanded, declared entities are
// never looked up and nothing outside the bytes is ever fetched, so entity bombs
// and external entities cannot act on it.
//
// Well-formedness is checked where the readers rely on it: tags and attributes
// are closed, end tags match their start tags, comments, CDATA sections,
// processing instructions and references are terminated. Several root elements
// and text outside the root are accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <tl/expected.hpp>

namespace pseudonymisation {

enum class TypeEvenementXml : std::uint8_t {
  Debut,         // <nom ...>
  Fin,           // </nom>
  Vide,          // <nom .../>
  Texte,         // character data up to the next markup or reference, as written
  Cdata,         // the content of <![CDATA[...]]>
  Reference,     // &...; : `contenu` is what stands between "&" and ";"
  Commentaire,   // the content of <!--...-->
  Declaration,   // <?xml ...?>: what stands between "<?" and "?>"
  Instruction,   // <?cible ...?>: what stands between "<?" and "?>"
  TypeDocument,  // <!DOCTYPE ...>: what stands between "<!DOCTYPE" and the final ">"
  FinDocument,
};

struct EvenementXml {
  TypeEvenementXml type = TypeEvenementXml::FinDocument;
  // The qualified name for tags, otherwise the content described above.
  std::string_view contenu;
  // Tags only: the part of the name after its last colon.
  std::string_view nom_local;
  // Tags only: the namespace name bound to the element's prefix (or the default
  // namespace); absent when the element is bound to none.
  std::optional<std::string_view> espace;
};

// One attribute of a start or empty tag, as written.
struct AttributXml {
  std::string_view nom;        // qualified name
  std::string_view nom_local;  // after the last colon
  std::string_view valeur;     // between the quotes, references not resolved
};

// Messages are French sentences ending with the byte offset of the fault.
using ResultatXml = tl::expected<EvenementXml, std::string>;

class LecteurXml {
 public:
  // `octets` must outlive the reader; the views of an event stay valid until the
  // next call. A UTF-8 byte-order mark at the start is skipped.
  explicit LecteurXml(std::string_view octets);

  ResultatXml suivant();

  // The attributes of the tag of the last Debut or Vide event, namespace
  // declarations included; valid until the next call.
  const std::vector<AttributXml>& attributs() const { return attributs_; }

  // Right after a Debut event: reads everything up to and including the matching
  // end tag, with the same checks as suivant().
  tl::expected<void, std::string> sauter_element();

 private:
  struct Ouvert {
    std::size_t debut_nom;
    std::size_t longueur_nom;
    std::size_t liaisons_avant;  // size of `declares_` before this element's own bindings
  };

  ResultatXml balise_ouvrante();
  ResultatXml balise_fermante();
  ResultatXml balise_speciale();
  ResultatXml instruction();
  ResultatXml texte_ou_reference();
  tl::expected<void, std::string> attributs(std::size_t& i, bool& vide);
  tl::expected<std::string, std::string> valeur_d_espace(std::string_view brute, std::size_t debut) const;
  void lier(std::string_view prefixe, std::string valeur);
  std::optional<std::string_view> resoudre(std::string_view nom) const;
  void defaire_liaisons(std::size_t jusqu_a);
  tl::unexpected<std::string> faute(std::string_view quoi, std::size_t octet) const;

  std::string_view octets_;
  std::size_t position_ = 0;
  std::vector<Ouvert> ouverts_;
  // Namespace bindings in scope: for each prefix ("" for the default namespace),
  // the stack of its values, the innermost last; `declares_` lists the prefixes
  // in declaration order so that an element's bindings can be undone.
  std::unordered_map<std::string_view, std::vector<std::string>> liaisons_;
  std::vector<std::string_view> declares_;
  // An end tag's bindings are undone at the next call, once its event is used.
  std::optional<std::size_t> a_defaire_;
  std::vector<AttributXml> attributs_;
};

}  // namespace pseudonymisation
