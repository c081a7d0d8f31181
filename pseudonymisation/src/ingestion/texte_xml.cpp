/*
 * Pulls events from LecteurXml one at a time and builds the running text. Each start, end or empty
 * tag adds one space, text and CDATA are appended after a UTF-8 check, and references are resolved
 * and appended as UTF-8. Comments, declarations, processing instructions and the doctype add
 * nothing. Any reader error, bad UTF-8 or unresolvable reference ends the whole call with a
 * LectureSource refusal; reaching FinDocument returns what was built.
 */
#include "ingestion/texte_xml.hpp"

#include <fmt/format.h>

#include "ingestion/faute_utf8.hpp"
#include "ingestion/lecteur_xml.hpp"
#include "ingestion/reference_xml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

Resultat<std::string> texte_xml(std::string_view texte) {
  const auto refus = [](std::string t) { return echec(VarianteErreur::LectureSource, std::move(t)); };
  LecteurXml lecteur(texte);
  std::string sortie;
  for (;;) {
    auto e = lecteur.suivant();
    if (!e) return refus(fmt::format("xml : {}", e.error()));
    switch (e->type) {
      case TypeEvenementXml::Debut:
      case TypeEvenementXml::Fin:
      // The space keeps words of neighbouring elements apart: "<a>x</a><b>y</b>" gives " x  y ".
      case TypeEvenementXml::Vide: sortie += ' '; break;
      case TypeEvenementXml::Texte:
        if (auto faute = faute_utf8(e->contenu)) return refus(fmt::format("xml (texte) : {}", *faute));
        sortie += e->contenu;
        break;
      case TypeEvenementXml::Cdata:
        if (auto faute = faute_utf8(e->contenu)) return refus(fmt::format("cdata xml : {}", *faute));
        sortie += e->contenu;
        break;
      case TypeEvenementXml::Reference: {
        const auto c = resoudre_reference(e->contenu);
        if (c) {
          ajouter_utf8(sortie, *c);
          break;
        }
        // Each kind of failed reference gets its own message; none of them is skipped.
        switch (c.error().genre) {
          case FauteReference::Genre::Malformee: return refus(fmt::format("xml : {}", c.error().description));
          case FauteReference::Genre::Controle:
            return refus(fmt::format("xml : caractère de contrôle interdit (&#{};)",
                                     static_cast<std::uint32_t>(c.error().code)));
          case FauteReference::Genre::NomNonUtf8:
            return refus(fmt::format("xml (ref) : {}", c.error().description));
          case FauteReference::Genre::NonResolue:
            // A name that resolves to no character is refused rather than dropped from the text.
            return refus(fmt::format("xml : entité non résolue « &{}; »", e->contenu));
        }
        break;
      }
      case TypeEvenementXml::FinDocument: return sortie;
      case TypeEvenementXml::Commentaire:
      case TypeEvenementXml::Declaration:
      case TypeEvenementXml::Instruction:
      case TypeEvenementXml::TypeDocument: break;
    }
  }
}

}  // namespace pseudonymisation
