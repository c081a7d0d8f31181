/*
 * Tests LecteurXml, a pull reader that yields one event per call to suivant until FinDocument or
 * an error. evenements drains a reader into one line per event, adding the resolved namespace and
 * local name for tags, so whole documents can be compared with expected lists. An error line ends
 * the list. The tests cover event order, namespace scoping, an uninterpreted DOCTYPE, a skipped
 * leading mark, errors with their byte offsets, several roots, and sauter_element, which consumes
 * the rest of the element just opened.
 */
#include "ingestion/lecteur_xml.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace pseudonymisation {
namespace {

using T = TypeEvenementXml;

// One line per event: kind, content, and for tags "{namespace}local".
std::vector<std::string> evenements(std::string_view xml) {
  LecteurXml lecteur(xml);
  std::vector<std::string> lignes;
  for (;;) {
    auto e = lecteur.suivant();
    // An error ends the walk, and its message becomes the last line.
    if (!e) {
      lignes.push_back("erreur " + e.error());
      return lignes;
    }
    // This table is indexed by the numeric value of the event type, so its order must follow the
    // order of the enumeration.
    static constexpr const char* noms[] = {"debut",       "fin",     "vide",        "texte",
                                           "cdata",       "ref",     "commentaire", "declaration",
                                           "instruction", "doctype", "eof"};
    std::string ligne = fmt::format("{} {}", noms[static_cast<int>(e->type)], e->contenu);
    if (e->type == T::Debut || e->type == T::Fin || e->type == T::Vide) {
      // The doubled braces print literal braces, and a dash marks a tag with no namespace.
      ligne += fmt::format(" {{{}}}{}", e->espace.value_or("-"), e->nom_local);
    }
    lignes.push_back(ligne);
    // FinDocument is always the last event, so the walk stops after recording it.
    if (e->type == T::FinDocument) return lignes;
  }
}

TEST(LecteurXml, EvenementsDansL_Ordre) {
  // Text is split at each reference with its spaces kept, and references come through unexpanded
  // as their name or numeric form. CDATA content is raw, and the quoted attribute value containing
  // > does not end the tag.
  const std::vector<std::string> attendu = {"declaration xml version=\"1.0\"",
                                            "commentaire  c ",
                                            "debut a {-}a",
                                            "texte x ",
                                            "ref amp",
                                            "ref #233",
                                            "texte  y",
                                            "cdata <z>&w;",
                                            "instruction pi données",
                                            "vide b {-}b",
                                            "fin a {-}a",
                                            "debut c {-}c",
                                            "fin c {-}c",
                                            "eof "};
  EXPECT_EQ(evenements("<?xml version=\"1.0\"?><!-- c --><a>x &amp;&#233; y<![CDATA[<z>&w;]]><?pi données?>"
                       "<b attr = 'v>'/></a><c></c>"),
            attendu);
}

TEST(LecteurXml, EspacesDeNomsResolusEtPortee) {
  // The default namespace set on p reaches its children, and xmlns='' clears it for q. A prefix
  // rebound inside q reverts when q closes, an undeclared prefix gives no namespace, and xml has
  // its fixed URI. References in a declaration value are resolved, as urn:autre& shows.
  const std::vector<std::string> attendu = {"debut w:doc {urn:w}doc",
                                            "debut p {urn:defaut}p",
                                            "vide w:t {urn:w}t",
                                            "vide x:y {-}y",
                                            "debut q {-}q",
                                            "vide w:t {urn:autre&}t",
                                            "fin q {-}q",
                                            "fin p {urn:defaut}p",
                                            "vide xml:lang {http://www.w3.org/XML/1998/namespace}lang",
                                            "fin w:doc {urn:w}doc",
                                            "vide p {-}p",
                                            "eof "};
  EXPECT_EQ(evenements("<w:doc xmlns:w='urn:w'><p xmlns=\"urn:defaut\"><w:t/><x:y/>"
                       "<q xmlns='' xmlns:w='urn:autre&amp;'><w:t/></q></p><xml:lang/></w:doc><p/>"),
            attendu);
}

TEST(LecteurXml, TypeDeDocumentLuSansEtreInterprete) {
  const std::string_view xml =
      "<!DOCTYPE r [<!ENTITY a \"]>\"> <!-- ]> --> <?pi ]> ?> <!ENTITY e SYSTEM "
      "'file:///etc/passwd'>]><r>&e;</r>";
  // Brackets and > inside the quoted value, the comment and the processing instruction do not end
  // the DOCTYPE. The declared entities are never expanded, so &e; stays a reference event.
  const std::vector<std::string> attendu = {
      "doctype  r [<!ENTITY a \"]>\"> <!-- ]> --> <?pi ]> ?> <!ENTITY e SYSTEM 'file:///etc/passwd'>]",
      "debut r {-}r", "ref e", "fin r {-}r", "eof "};
  EXPECT_EQ(evenements(xml), attendu);
}

TEST(LecteurXml, MarqueD_OrdreUtf8Sautee) {
  // The leading mark produces no event.
  EXPECT_EQ(evenements("\xEF\xBB\xBF<a/>"), (std::vector<std::string>{"vide a {-}a", "eof "}));
}

TEST(LecteurXml, FautesRefuseesAvecLeurPosition) {
  // Unclosed constructs report where they began, while reference errors report their ampersand.
  // For example, <a xmlns:p=' is 12 bytes long, so the entity is at offset 12.
  const std::pair<std::string_view, std::string_view> cas[] = {
      {"<a></b>", "erreur balise fermante « </b> » au lieu de « </a> » (octet 3)"},
      {"</a>", "erreur balise fermante « </a> » sans balise ouvrante (octet 0)"},
      {"<a>x &amp y</a>", "erreur référence non terminée par « ; » (octet 5)"},
      {"<a>&;</a>", "erreur référence vide « &; » (octet 3)"},
      {"<a b='1", "erreur valeur d'attribut non fermée (octet 5)"},
      {"<a b=1>", "erreur valeur d'attribut attendue entre guillemets (octet 5)"},
      {"<a b>", "erreur « = » attendu après un nom d'attribut (octet 4)"},
      {"<a b='<'>", "erreur « < » interdit dans une valeur d'attribut (octet 6)"},
      {"<a", "erreur balise non fermée en fin de document (octet 2)"},
      {"<a/ >", "erreur « > » attendu après « / » (octet 2)"},
      {"< a>", "erreur nom de balise attendu après « < » (octet 0)"},
      {"<!-- x", "erreur commentaire non fermé (octet 0)"},
      {"<![CDATA[x", "erreur section CDATA non fermée (octet 0)"},
      {"<!DOCTYPE r [ <!ENTITY x 'y'> ", "erreur type de document non fermé (octet 0)"},
      {"<!ELEMENT r>", "erreur déclaration « <! » inconnue (octet 0)"},
      {"<?pi", "erreur instruction de traitement non fermée (octet 0)"},
      {"x<", "erreur « < » isolé en fin de document (octet 1)"},
      {"<a xmlns:p='&nbsp;'/>", "erreur entité non résolue dans un nom d'espace de noms (octet 12)"},
  };
  // Only the last line is compared, so events before the error are not checked.
  for (const auto& [xml, erreur] : cas) EXPECT_EQ(evenements(xml).back(), erreur) << xml;
}

TEST(LecteurXml, PlusieursRacinesEtTexteHorsRacine) {
  // Text outside any element and several top-level elements are accepted.
  EXPECT_EQ(evenements("a<x/>b<y/>"),
            (std::vector<std::string>{"texte a", "vide x {-}x", "texte b", "vide y {-}y", "eof "}));
}

TEST(LecteurXml, SauterUnElementJusqu_ASaFin) {
  LecteurXml lecteur("<r><f><f>a</f><g/></f>b</r>");
  ASSERT_EQ(lecteur.suivant()->contenu, "r");
  ASSERT_EQ(lecteur.suivant()->contenu, "f");
  // Called right after the opening f, this consumes the nested f, its text and g up to the
  // matching end tag, so the next event is the text b.
  ASSERT_TRUE(lecteur.sauter_element().has_value());
  EXPECT_EQ(lecteur.suivant()->contenu, "b");
  EXPECT_EQ(lecteur.suivant()->type, T::Fin);
  EXPECT_EQ(lecteur.suivant()->type, T::FinDocument);

  LecteurXml mal_forme("<f><g></f>");
  ASSERT_TRUE(mal_forme.suivant().has_value());
  // A mismatched end tag inside the skipped part is reported just as in normal reading, with its
  // offset.
  EXPECT_EQ(mal_forme.sauter_element().error(), "balise fermante « </f> » au lieu de « </g> » (octet 6)");
}

}  // namespace
}  // namespace pseudonymisation
