// The records that the commands answer, as the interface reads them: one
// compact JSON object each, every key written in the order declared here, an
// absent value as null and an empty list as []. Paths travel as their text.
// What each value holds is computed by the command or run that answers it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "json/json.hpp"
#include "modele/table.hpp"
#include "modele/table_json.hpp"

namespace pseudonymisation::commandes {

// A command's value, or the French sentence of its refusal or failure.
template <class T>
using Issue = tl::expected<T, std::string>;

// The value of a command that answers nothing: written null.
struct Nul {
  friend bool operator==(Nul, Nul) = default;
};

// The answer of pseudo_etat: which screen the interface shows, and the session's paths.
struct VueEtat {
  std::string ecran;  // "corpus", "relecture" or "residus"
  bool attestee = false;
  std::optional<std::string> chemin_source;
  bool phrase_prete = false;
  std::optional<std::string> indice;
  std::optional<std::string> chemin_copies;
  friend bool operator==(const VueEtat&, const VueEtat&) = default;
};

struct EntreeVue {
  std::string code;
  Categorie categorie = Categorie::Personne;
  Genre genre = Genre::Inconnu;
  std::vector<std::string> formes;
  std::optional<std::string> substitut;  // the fake name or token as the copies show it
};

struct VueTable {
  std::string dossier;
  std::vector<EntreeVue> entrees;  // in the table's order
  std::vector<std::pair<std::string, std::string>> alertes_proches;
  std::vector<std::vector<std::string>> conflits;  // for each contested real form, its codes
  bool attestee = false;
  std::optional<std::string> chemin_source;
  bool phrase_prete = false;
  std::optional<std::string> indice;
  std::optional<std::string> chemin_copies;
};

// One file written by a copy run: a Word copy and its Markdown twin are two.
struct CopieEcrite {
  std::string source;
  std::string destination;
  bool fuite_assumee = false;
  friend bool operator==(const CopieEcrite&, const CopieEcrite&) = default;
};

// One answer offered for a residual finding.
struct EspeceProposee {
  std::string mot;
  std::string promesse;
};

struct ResiduATrancher {
  std::uint64_t index = 0;   // sent back as the index of the user's verdict
  std::string code;          // the finding's codes joined by "+"
  std::string type_constat;  // the kind's label: "forme complète", "site (regex)"…
  std::string surface;
  std::string contexte;
  std::string empreinte_contexte;
  std::optional<std::string> variante;  // the variant's label
  std::optional<std::string> raison_non_arbitrable;
  std::vector<EspeceProposee> especes;  // empty when nothing can be answered here
};

struct HoteATrancher {
  std::string hote;
  std::vector<std::string> extraits;
};

// The answer of the copy runs.
struct BilanCopies {
  std::vector<CopieEcrite> ecrits;  // in writing order
  std::vector<std::string> ignores;
  std::vector<std::string> hors_langue;
  std::optional<std::string> en_cours;  // the document whose findings wait
  std::uint64_t restants = 0;
  std::vector<ResiduATrancher> residus;
  std::vector<HoteATrancher> hotes;
  std::optional<std::string> message;
  bool termine = false;
};

struct FichierRendu {
  std::string source;
  std::string destination;
  std::uint64_t rendues = 0;
};

// The answer of a restitution.
struct BilanRestitution {
  std::vector<FichierRendu> fichiers;  // in processing order
  std::vector<std::string> ignores;
  std::uint64_t rendues = 0;
};

}  // namespace pseudonymisation::commandes

namespace pseudonymisation {

template <>
struct EnregistrementJson<commandes::VueEtat> {
  using V = commandes::VueEtat;
  static constexpr std::string_view nom = "VueEtat";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("ecran", &V::ecran),
      requis("attestee", &V::attestee),
      requis("chemin_source", &V::chemin_source),
      requis("phrase_prete", &V::phrase_prete),
      requis("indice", &V::indice),
      requis("chemin_copies", &V::chemin_copies),
  };
};

template <>
struct EnregistrementJson<commandes::EntreeVue> {
  using E = commandes::EntreeVue;
  static constexpr std::string_view nom = "EntreeVue";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("code", &E::code),     requis("categorie", &E::categorie), requis("genre", &E::genre),
      requis("formes", &E::formes), requis("substitut", &E::substitut),
  };
};

template <>
struct EnregistrementJson<commandes::VueTable> {
  using V = commandes::VueTable;
  static constexpr std::string_view nom = "VueTable";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("dossier", &V::dossier),
      requis("entrees", &V::entrees),
      requis("alertes_proches", &V::alertes_proches),
      requis("conflits", &V::conflits),
      requis("attestee", &V::attestee),
      requis("chemin_source", &V::chemin_source),
      requis("phrase_prete", &V::phrase_prete),
      requis("indice", &V::indice),
      requis("chemin_copies", &V::chemin_copies),
  };
};

template <>
struct EnregistrementJson<commandes::CopieEcrite> {
  using C = commandes::CopieEcrite;
  static constexpr std::string_view nom = "CopieEcrite";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs =
      std::tuple{requis("source", &C::source), requis("destination", &C::destination),
                 requis("fuite_assumee", &C::fuite_assumee)};
};

template <>
struct EnregistrementJson<commandes::EspeceProposee> {
  using E = commandes::EspeceProposee;
  static constexpr std::string_view nom = "EspeceProposee";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("mot", &E::mot), requis("promesse", &E::promesse)};
};

template <>
struct EnregistrementJson<commandes::ResiduATrancher> {
  using R = commandes::ResiduATrancher;
  static constexpr std::string_view nom = "ResiduATrancher";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("index", &R::index),
      requis("code", &R::code),
      requis("type_constat", &R::type_constat),
      requis("surface", &R::surface),
      requis("contexte", &R::contexte),
      requis("empreinte_contexte", &R::empreinte_contexte),
      requis("variante", &R::variante),
      requis("raison_non_arbitrable", &R::raison_non_arbitrable),
      requis("especes", &R::especes),
  };
};

template <>
struct EnregistrementJson<commandes::HoteATrancher> {
  using H = commandes::HoteATrancher;
  static constexpr std::string_view nom = "HoteATrancher";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("hote", &H::hote), requis("extraits", &H::extraits)};
};

template <>
struct EnregistrementJson<commandes::BilanCopies> {
  using B = commandes::BilanCopies;
  static constexpr std::string_view nom = "BilanCopies";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("ecrits", &B::ecrits),
      requis("ignores", &B::ignores),
      requis("hors_langue", &B::hors_langue),
      requis("en_cours", &B::en_cours),
      requis("restants", &B::restants),
      requis("residus", &B::residus),
      requis("hotes", &B::hotes),
      requis("message", &B::message),
      requis("termine", &B::termine),
  };
};

template <>
struct EnregistrementJson<commandes::FichierRendu> {
  using F = commandes::FichierRendu;
  static constexpr std::string_view nom = "FichierRendu";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      requis("source", &F::source), requis("destination", &F::destination), requis("rendues", &F::rendues)};
};

template <>
struct EnregistrementJson<commandes::BilanRestitution> {
  using B = commandes::BilanRestitution;
  static constexpr std::string_view nom = "BilanRestitution";
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{requis("fichiers", &B::fichiers), requis("ignores", &B::ignores),
                                            requis("rendues", &B::rendues)};
};

}  // namespace pseudonymisation
