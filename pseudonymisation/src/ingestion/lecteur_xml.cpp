/*
 * Implements the pull reader: suivant looks at the byte at position_ and hands over to one scanner
 * per construct, each returning views into the input and moving position_ past what it read. Open
 * elements sit on ouverts_ as name offsets, so each end tag is checked against the innermost one.
 * Namespace bindings are stacked per prefix in liaisons_, and declares_ records their order; each
 * element remembers the size of declares_ before its own attributes. The undo of an element's
 * bindings waits in a_defaire_ until the next call, so the event just returned resolves with them.
 * Every error names a byte offset counted from the file's first byte.
 */
#include "ingestion/lecteur_xml.hpp"

#include <cstring>

#include <fmt/format.h>

#include "ingestion/reference_xml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// The reserved prefix "xml" resolves to this name without any declaration.
constexpr std::string_view espace_xml = "http://www.w3.org/XML/1998/namespace";

constexpr bool est_blanc(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes that end a tag or attribute name.
constexpr bool termine_un_nom(char c) { return est_blanc(c) || c == '/' || c == '>' || c == '='; }

// These bytes inside a name are an error rather than its end.
constexpr bool interdit_dans_un_nom(char c) { return c == '<' || c == '&' || c == '"' || c == '\''; }

// The local name follows the last colon: "a:b:c" gives "c", whereas resoudre takes the prefix
// before the first colon.
std::string_view nom_local_de(std::string_view nom) {
  const std::size_t deux_points = nom.rfind(':');
  return deux_points == std::string_view::npos ? nom : nom.substr(deux_points + 1);
}

EvenementXml evenement(TypeEvenementXml type, std::string_view contenu) {
  EvenementXml e;
  e.type = type;
  e.contenu = contenu;
  return e;
}

}  // namespace

LecteurXml::LecteurXml(std::string_view octets) : octets_(octets) {
  // Skipped, not cut off: the offsets in messages count from the file's first byte.
  if (octets_.starts_with(marque_d_ordre_utf8)) position_ = marque_d_ordre_utf8.size();
}

tl::unexpected<std::string> LecteurXml::faute(std::string_view quoi, std::size_t octet) const {
  return tl::unexpected<std::string>(fmt::format("{} (octet {})", quoi, octet));
}

ResultatXml LecteurXml::suivant() {
  // Pops the bindings of the element closed or emptied by the previous event, which its caller has
  // now used.
  if (a_defaire_) {
    defaire_liaisons(*a_defaire_);
    a_defaire_.reset();
  }
  // Once the input is used up, this and every later call return FinDocument.
  if (position_ >= octets_.size()) return evenement(TypeEvenementXml::FinDocument, {});
  if (octets_[position_] != '<') return texte_ou_reference();
  // A "<" as the very last byte cannot start any markup.
  if (position_ + 1 >= octets_.size()) return faute("« < » isolé en fin de document", position_);
  switch (octets_[position_ + 1]) {
    case '/': return balise_fermante();
    case '!': return balise_speciale();
    case '?': return instruction();
    default: return balise_ouvrante();
  }
}

// Depth starts at 1 for the element just opened; Debut adds one, Fin removes one and Vide leaves
// it unchanged. Reaching FinDocument returns without error.
tl::expected<void, std::string> LecteurXml::sauter_element() {
  std::size_t profondeur = 1;
  while (profondeur > 0) {
    auto e = suivant();
    if (!e) return tl::unexpected<std::string>(std::move(e.error()));
    switch (e->type) {
      case TypeEvenementXml::Debut: ++profondeur; break;
      case TypeEvenementXml::Fin: --profondeur; break;
      case TypeEvenementXml::FinDocument: return {};
      default: break;
    }
  }
  return {};
}

// Text runs up to the first "<" or "&". The "&" search is bounded by the "<" found first: on
// "ab&c<" the chevron is at 4, the ampersand at 2, so the text is "ab" and position_ stops on the
// "&".
ResultatXml LecteurXml::texte_ou_reference() {
  const std::size_t debut = position_;
  if (octets_[debut] != '&') {
    // Two vectorised searches rather than a byte-by-byte one for either byte.
    const char* const depart = octets_.data() + debut;
    const std::size_t reste = octets_.size() - debut;
    const void* chevron = std::memchr(depart, '<', reste);
    const std::size_t avant_chevron =
        chevron == nullptr ? reste : static_cast<std::size_t>(static_cast<const char*>(chevron) - depart);
    const void* esperluette = std::memchr(depart, '&', avant_chevron);
    const std::size_t fin =
        debut + (esperluette == nullptr
                     ? avant_chevron
                     : static_cast<std::size_t>(static_cast<const char*>(esperluette) - depart));
    position_ = fin;
    return evenement(TypeEvenementXml::Texte, octets_.substr(debut, fin - debut));
  }
  // A reference must reach ";" before any blank, "<", "&" or the end: "&amp;" gives "amp", while
  // "&amp x" fails at the "&". Its content is not checked here.
  std::size_t i = debut + 1;
  while (i < octets_.size() && octets_[i] != ';' && !est_blanc(octets_[i]) && octets_[i] != '<' &&
         octets_[i] != '&')
    ++i;
  if (i >= octets_.size() || octets_[i] != ';') return faute("référence non terminée par « ; »", debut);
  if (i == debut + 1) return faute("référence vide « &; »", debut);
  position_ = i + 1;
  return evenement(TypeEvenementXml::Reference, octets_.substr(debut + 1, i - debut - 1));
}

ResultatXml LecteurXml::balise_ouvrante() {
  const std::size_t debut = position_;
  std::size_t i = debut + 1;
  while (i < octets_.size() && !termine_un_nom(octets_[i])) {
    if (interdit_dans_un_nom(octets_[i])) return faute("caractère interdit dans un nom de balise", i);
    ++i;
  }
  if (i == debut + 1) return faute("nom de balise attendu après « < »", debut);
  const std::string_view nom = octets_.substr(debut + 1, i - debut - 1);
  // Taken before attributs() adds this tag's own xmlns bindings, so that they can be undone later.
  const std::size_t liaisons_avant = declares_.size();
  attributs_.clear();
  bool vide = false;
  if (auto ok = attributs(i, vide); !ok) return tl::unexpected<std::string>(std::move(ok.error()));
  position_ = i;

  EvenementXml e = evenement(vide ? TypeEvenementXml::Vide : TypeEvenementXml::Debut, nom);
  e.nom_local = nom_local_de(nom);
  // Resolved after the attributes so that a declaration on the element itself applies to its own
  // name.
  e.espace = resoudre(nom);
  if (vide) {
    // An empty element has no end tag: its bindings are undone at the next call.
    a_defaire_ = liaisons_avant;
  } else {
    ouverts_.push_back({debut + 1, nom.size(), liaisons_avant});
  }
  return e;
}

// Advances the caller's `i` past the closing ">" or "/>"; `vide` becomes true for "/>". Each xmlns
// attribute is bound as it is read.
tl::expected<void, std::string> LecteurXml::attributs(std::size_t& i, bool& vide) {
  const std::size_t n = octets_.size();
  for (;;) {
    while (i < n && est_blanc(octets_[i])) ++i;
    if (i >= n) return faute("balise non fermée en fin de document", i);
    if (octets_[i] == '>') {
      ++i;
      return {};
    }
    if (octets_[i] == '/') {
      if (i + 1 >= n || octets_[i + 1] != '>') return faute("« > » attendu après « / »", i);
      i += 2;
      vide = true;
      return {};
    }
    const std::size_t debut_nom = i;
    while (i < n && !termine_un_nom(octets_[i])) {
      if (interdit_dans_un_nom(octets_[i])) return faute("caractère interdit dans un nom d'attribut", i);
      ++i;
    }
    if (i == debut_nom) return faute("nom d'attribut attendu", i);
    const std::string_view nom = octets_.substr(debut_nom, i - debut_nom);
    while (i < n && est_blanc(octets_[i])) ++i;
    if (i >= n || octets_[i] != '=') return faute("« = » attendu après un nom d'attribut", i);
    ++i;
    while (i < n && est_blanc(octets_[i])) ++i;
    if (i >= n || (octets_[i] != '"' && octets_[i] != '\'')) {
      return faute("valeur d'attribut attendue entre guillemets", i);
    }
    const char guillemet = octets_[i];
    const std::size_t debut_valeur = i + 1;
    // The value ends at the next quote of the same kind; the other kind may appear inside.
    const std::size_t fin_valeur = octets_.find(guillemet, debut_valeur);
    if (fin_valeur == std::string_view::npos) return faute("valeur d'attribut non fermée", i);
    const std::string_view valeur = octets_.substr(debut_valeur, fin_valeur - debut_valeur);
    if (const std::size_t chevron = valeur.find('<'); chevron != std::string_view::npos) {
      return faute("« < » interdit dans une valeur d'attribut", debut_valeur + chevron);
    }
    i = fin_valeur + 1;
    attributs_.push_back({nom, nom_local_de(nom), valeur});

    // "xmlns" binds the default namespace under the empty prefix, "xmlns:p" binds "p". The prefix
    // is a view into octets_, so the keys of liaisons_ live as long as the input.
    if (nom == "xmlns" || nom.starts_with("xmlns:")) {
      const std::string_view prefixe = nom == "xmlns" ? std::string_view{} : nom.substr(6);
      if (nom != "xmlns" && prefixe.empty()) return faute("préfixe d'espace de noms vide", debut_nom);
      auto espace = valeur_d_espace(valeur, debut_valeur);
      if (!espace) return tl::unexpected<std::string>(std::move(espace.error()));
      lier(prefixe, std::move(*espace));
    }
  }
}

// The namespace name is stored resolved: text is copied, character references and the predefined
// entities are replaced, and any other entity is an error. `debut` is the value's offset, so
// messages point at the faulty "&".
tl::expected<std::string, std::string> LecteurXml::valeur_d_espace(std::string_view brute,
                                                                   std::size_t debut) const {
  std::string valeur;
  std::size_t i = 0;
  while (i < brute.size()) {
    if (brute[i] != '&') {
      valeur += brute[i++];
      continue;
    }
    const std::size_t fin = brute.find(';', i);
    if (fin == std::string_view::npos) return faute("référence non terminée par « ; »", debut + i);
    const std::string_view contenu = brute.substr(i + 1, fin - i - 1);
    if (contenu.starts_with('#')) {
      const auto c = caractere_de_reference(contenu);
      if (!c) return faute("référence de caractère invalide", debut + i);
      ajouter_utf8(valeur, *c);
    } else if (const auto c = entite_predefinie(contenu)) {
      valeur += *c;
    } else {
      return faute("entité non résolue dans un nom d'espace de noms", debut + i);
    }
    i = fin + 1;
  }
  return valeur;
}

// The name ends at a blank or ">" and must equal the innermost open name byte for byte. The
// namespace is resolved before a_defaire_ is set, so the end event still sees the element's
// bindings.
ResultatXml LecteurXml::balise_fermante() {
  const std::size_t debut = position_;
  std::size_t i = debut + 2;
  while (i < octets_.size() && !est_blanc(octets_[i]) && octets_[i] != '>') ++i;
  const std::string_view nom = octets_.substr(debut + 2, i - debut - 2);
  while (i < octets_.size() && est_blanc(octets_[i])) ++i;
  if (i >= octets_.size() || octets_[i] != '>') return faute("balise fermante non terminée par « > »", debut);
  if (ouverts_.empty()) {
    return faute(fmt::format("balise fermante « </{}> » sans balise ouvrante", nom), debut);
  }
  const Ouvert ouvert = ouverts_.back();
  const std::string_view attendu = octets_.substr(ouvert.debut_nom, ouvert.longueur_nom);
  if (nom != attendu) {
    return faute(fmt::format("balise fermante « </{}> » au lieu de « </{}> »", nom, attendu), debut);
  }
  position_ = i + 1;
  ouverts_.pop_back();

  EvenementXml e = evenement(TypeEvenementXml::Fin, nom);
  e.nom_local = nom_local_de(nom);
  e.espace = resoudre(nom);
  a_defaire_ = ouvert.liaisons_avant;
  return e;
}

ResultatXml LecteurXml::balise_speciale() {
  const std::size_t debut = position_;
  const std::string_view reste = octets_.substr(debut);
  if (reste.starts_with("<!--")) {
    const std::size_t fin = octets_.find("-->", debut + 4);
    if (fin == std::string_view::npos) return faute("commentaire non fermé", debut);
    position_ = fin + 3;
    return evenement(TypeEvenementXml::Commentaire, octets_.substr(debut + 4, fin - debut - 4));
  }
  if (reste.starts_with("<![CDATA[")) {
    const std::size_t fin = octets_.find("]]>", debut + 9);
    if (fin == std::string_view::npos) return faute("section CDATA non fermée", debut);
    position_ = fin + 3;
    return evenement(TypeEvenementXml::Cdata, octets_.substr(debut + 9, fin - debut - 9));
  }
  if (!reste.starts_with("<!DOCTYPE")) return faute("déclaration « <! » inconnue", debut);

  // The document type is only measured, never interpreted: quoted literals,
  // the internal subset in brackets and its comments and processing
  // instructions may hold a ">" that does not end it.
  std::size_t i = debut + 9;
  // `crochets` counts open brackets of the internal subset; `guillemet` holds the quote that
  // opened the current literal, or 0.
  std::size_t crochets = 0;
  char guillemet = 0;
  while (i < octets_.size()) {
    const char c = octets_[i];
    if (guillemet != 0) {
      if (c == guillemet) guillemet = 0;
    } else if (c == '"' || c == '\'') {
      guillemet = c;
    } else if (c == '[') {
      ++crochets;
    } else if (c == ']') {
      // A "]" without a matching "[" is ignored.
      if (crochets > 0) --crochets;
    } else if (c == '>' && crochets == 0) {
      position_ = i + 1;
      return evenement(TypeEvenementXml::TypeDocument, octets_.substr(debut + 9, i - debut - 9));
    } else if (crochets > 0 && c == '<') {
      const std::string_view ici = octets_.substr(i);
      const std::string_view fermeture = ici.starts_with("<!--") ? "-->" : ici.starts_with("<?") ? "?>" : "";
      if (!fermeture.empty()) {
        const std::size_t fin = octets_.find(fermeture, i + 2);
        if (fin == std::string_view::npos) break;
        i = fin + fermeture.size();
        continue;
      }
    }
    ++i;
  }
  return faute("type de document non fermé", debut);
}

ResultatXml LecteurXml::instruction() {
  const std::size_t debut = position_;
  const std::size_t fin = octets_.find("?>", debut + 2);
  if (fin == std::string_view::npos) return faute("instruction de traitement non fermée", debut);
  position_ = fin + 2;
  const std::string_view contenu = octets_.substr(debut + 2, fin - debut - 2);
  // Only "xml" followed by the end or a blank is the declaration: "<?xml-stylesheet ...?>" is an
  // ordinary instruction.
  const bool declaration = contenu.starts_with("xml") && (contenu.size() == 3 || est_blanc(contenu[3]));
  return evenement(declaration ? TypeEvenementXml::Declaration : TypeEvenementXml::Instruction, contenu);
}

// Recording the prefix in declares_ lets defaire_liaisons pop the bindings in reverse order of
// declaration.
void LecteurXml::lier(std::string_view prefixe, std::string valeur) {
  liaisons_[prefixe].push_back(std::move(valeur));
  declares_.push_back(prefixe);
}

void LecteurXml::defaire_liaisons(std::size_t jusqu_a) {
  while (declares_.size() > jusqu_a) {
    liaisons_[declares_.back()].pop_back();
    declares_.pop_back();
  }
}

// A name without a colon looks up the empty prefix, that is the default namespace. "xmlns" as a
// prefix never resolves.
std::optional<std::string_view> LecteurXml::resoudre(std::string_view nom) const {
  const std::size_t deux_points = nom.find(':');
  const std::string_view prefixe =
      deux_points == std::string_view::npos ? std::string_view{} : nom.substr(0, deux_points);
  if (prefixe == "xml") return espace_xml;
  if (prefixe == "xmlns") return std::nullopt;
  const auto trouve = liaisons_.find(prefixe);
  // An empty innermost value, as from xmlns="", counts as no binding at all.
  if (trouve == liaisons_.end() || trouve->second.empty() || trouve->second.back().empty())
    return std::nullopt;
  return std::string_view(trouve->second.back());
}

}  // namespace pseudonymisation
