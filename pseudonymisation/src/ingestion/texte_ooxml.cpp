/*
 * Extracts the visible text of an Office Open XML part in one pass of LecteurXml events. Elements
 * count only when des_notres accepts their namespace. Text, CDATA and character references are
 * kept only between the start and end of a "t" element; paragraph ends add a blank line, and empty
 * tab and br elements add a space and a line feed. Markup-compatibility Fallback elements are
 * skipped whole. Any reader error, invalid UTF-8 or unresolved reference refuses the whole part,
 * naming libelle.
 */
#include "ingestion/texte_ooxml.hpp"

#include <fmt/format.h>

#include "ingestion/faute_utf8.hpp"
#include "ingestion/lecteur_xml.hpp"
#include "ingestion/reference_xml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

Resultat<std::string> texte_ooxml(std::string_view octets, TestEspace des_notres, std::string_view libelle) {
  const auto refus = [](std::string texte) { return echec(VarianteErreur::LectureSource, std::move(texte)); };
  LecteurXml lecteur(octets);
  std::string texte;
  bool dans_texte = false;
  for (;;) {
    // Each call yields the next event; the loop ends only at FinDocument or on a refusal.
    auto e = lecteur.suivant();
    if (!e) return refus(fmt::format("xml {} : {}", libelle, e.error()));
    const bool notre = des_notres(e->espace);
    switch (e->type) {
      case TypeEvenementXml::Debut:
        if (est_espace_compatibilite(e->espace) && e->nom_local == "Fallback") {
          // The fallback repeats the choice's content for older readers: read it
          // and its text would come out twice.
          if (auto saut = lecteur.sauter_element(); !saut) {
            return refus(fmt::format("xml {} : {}", libelle, saut.error()));
          }
        } else if (notre && e->nom_local == "t") {
          // dans_texte is a flag, not a depth: the first matching end of a "t" element clears it.
          dans_texte = true;
        }
        break;
      case TypeEvenementXml::Fin:
        if (notre && e->nom_local == "p") texte += "\n\n";
        if (notre && e->nom_local == "t") dans_texte = false;
        break;
      case TypeEvenementXml::Vide:
        // Only self-closing tab and br elements count here; a start and end pair with those names
        // falls into the Debut and Fin cases.
        if (notre && e->nom_local == "tab") texte += ' ';
        if (notre && e->nom_local == "br") texte += '\n';
        break;
      case TypeEvenementXml::Texte:
        if (!dans_texte) break;
        if (auto faute = faute_utf8(e->contenu))
          return refus(fmt::format("xml {} (texte) : {}", libelle, *faute));
        texte += e->contenu;
        break;
      case TypeEvenementXml::Cdata:
        if (!dans_texte) break;
        if (auto faute = faute_utf8(e->contenu)) return refus(fmt::format("cdata {} : {}", libelle, *faute));
        texte += e->contenu;
        break;
      case TypeEvenementXml::Reference: {
        if (!dans_texte) break;
        // The reference is resolved to one character, which is appended as UTF-8; each kind of
        // failure gives its own refusal message.
        const auto c = resoudre_reference(e->contenu);
        if (c) {
          ajouter_utf8(texte, *c);
          break;
        }
        switch (c.error().genre) {
          case FauteReference::Genre::Malformee:
            return refus(fmt::format("xml {} : {}", libelle, c.error().description));
          case FauteReference::Genre::Controle:
            return refus(fmt::format("xml {} : caractère de contrôle interdit (&#{};)", libelle,
                                     static_cast<std::uint32_t>(c.error().code)));
          case FauteReference::Genre::NomNonUtf8:
            return refus(fmt::format("xml {} (ref) : {}", libelle, c.error().description));
          case FauteReference::Genre::NonResolue:
            return refus(fmt::format("xml {} : entité non résolue « &{}; »", libelle, e->contenu));
        }
        break;
      }
      case TypeEvenementXml::FinDocument: return texte;
      case TypeEvenementXml::Commentaire:
      case TypeEvenementXml::Declaration:
      case TypeEvenementXml::Instruction:
      case TypeEvenementXml::TypeDocument: break;
    }
  }
}

// Comparing an empty optional with a string gives false, so an element bound to no namespace never
// passes.
bool est_espace_wordprocessingml(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
         espace == "http://purl.oclc.org/ooxml/wordprocessingml/main";
}

bool est_espace_drawingml(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/drawingml/2006/main" ||
         espace == "http://purl.oclc.org/ooxml/drawingml/main";
}

bool est_espace_compatibilite(std::optional<std::string_view> espace) {
  return espace == "http://schemas.openxmlformats.org/markup-compatibility/2006";
}

}  // namespace pseudonymisation
