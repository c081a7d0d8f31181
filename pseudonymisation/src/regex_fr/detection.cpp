/*
 * Finds French identifiers in a text. detecter_motifs first turns each code point into one class
 * byte. It then runs the seven recognisers over those bytes in a fixed order, collecting
 * candidates that may overlap, and keeps a disjoint subset ordered by start. Kinds are also
 * converted to and from their code and label.
 */
#include <algorithm>
#include <iterator>
#include <map>
#include <memory_resource>

#include "regex_fr/motifs.hpp"
#include "regex_fr/reconnaisseurs.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

std::string_view code_motif(TypeMotif type) {
  switch (type) {
    case TypeMotif::Telephone: return "tel";
    case TypeMotif::Courriel: return "mail";
    case TypeMotif::Site: return "site";
    case TypeMotif::Iban: return "iban";
    case TypeMotif::Siret: return "siret";
    case TypeMotif::Siren: return "siren";
    case TypeMotif::Nir: return "nir";
  }
  return "";
}

std::optional<TypeMotif> motif_du_code(std::string_view code) {
  // Relies on the kinds being numbered 0 to Nir without gaps; a kind declared after Nir would
  // never be found.
  for (std::uint8_t t = 0; t <= static_cast<std::uint8_t>(TypeMotif::Nir); ++t) {
    if (code == code_motif(static_cast<TypeMotif>(t))) return static_cast<TypeMotif>(t);
  }
  return std::nullopt;
}

std::string_view libelle_motif(TypeMotif type) {
  switch (type) {
    case TypeMotif::Telephone: return "téléphone (regex)";
    case TypeMotif::Courriel: return "e-mail (regex)";
    case TypeMotif::Site: return "site (regex)";
    case TypeMotif::Iban: return "IBAN (regex)";
    case TypeMotif::Siret: return "SIRET (regex)";
    case TypeMotif::Siren: return "SIREN (regex)";
    case TypeMotif::Nir: return "NIR (regex)";
  }
  return "";
}

namespace {

char classe_non_ascii(char32_t c) {
  // Alphabetic takes precedence over numeric, matching the meaning of the class bytes.
  if (est_alphabetique(c)) return LETTRE_NON_ASCII;
  return est_numerique(c) ? NOMBRE_NON_ASCII : AUTRE_NON_ASCII;
}

// Longest candidates first; among equal spans the recognisers' order
// (telephone first, NIR last) decides, hence the stable sort.
std::vector<MotifTrouve> sans_chevauchement(std::vector<MotifTrouve> candidats) {
  // Among equal lengths the earlier start comes first; equal length and start leave the
  // recognisers' order in place.
  std::stable_sort(candidats.begin(), candidats.end(), [](const MotifTrouve& a, const MotifTrouve& b) {
    const auto la = a.fin - a.debut;
    const auto lb = b.fin - b.debut;
    return la != lb ? la > lb : a.debut < b.debut;
  });
  // Kept spans by start; being disjoint, only the neighbours of a new span
  // can overlap it. Their nodes come from one growing arena, not one
  // allocation each.
  std::pmr::monotonic_buffer_resource arene;
  std::pmr::map<std::uint64_t, MotifTrouve> gardes(&arene);
  for (const MotifTrouve& candidat : candidats) {
    // apres is the first kept span starting at or after the candidate's start and clashes if it
    // starts before the candidate ends; the span before it clashes if it ends after the candidate
    // starts, so with [5,10) kept, [8,12) is rejected.
    const auto apres = gardes.lower_bound(candidat.debut);
    if (apres != gardes.end() && apres->second.debut < candidat.fin) continue;
    if (apres != gardes.begin() && std::prev(apres)->second.fin > candidat.debut) continue;
    gardes.emplace(candidat.debut, candidat);
  }
  std::vector<MotifTrouve> motifs;
  motifs.reserve(gardes.size());
  // Walking the map yields the kept spans sorted by start.
  for (const auto& [debut, motif] : gardes) motifs.push_back(motif);
  return motifs;
}

}  // namespace

std::string classes_des_caracteres(std::string_view texte) {
  std::string classes;
  classes.reserve(texte.size());
  std::size_t octet = 0;
  while (octet < texte.size()) {
    // Runs of ASCII are their own classes.
    const std::size_t ascii = longueur_ascii(texte.substr(octet));
    classes.append(texte, octet, ascii);
    octet += ascii;
    // Each non-ASCII character adds exactly one class byte, so index i of classes stays character
    // i of the text.
    if (octet < texte.size()) classes += classe_non_ascii(lire_caractere(texte, octet));
  }
  return classes;
}

MotifsTrouves detecter_motifs(std::string_view texte) {
  const std::string classes = classes_des_caracteres(texte);
  MotifsTrouves trouves;
  std::vector<MotifTrouve> candidats;
  // Only telephones also writes pieces of numbers into the result; the order of these calls is the
  // tie order used by sans_chevauchement.
  telephones(classes, candidats, trouves.fragments);
  courriels(classes, candidats);
  noms_de_sites(classes, candidats);
  sites_ipv4(classes, candidats);
  ibans(classes, candidats);
  sirets_sirens(classes, candidats);
  nirs(classes, candidats);
  trouves.motifs = sans_chevauchement(std::move(candidats));
  return trouves;
}

}  // namespace pseudonymisation
