// The stored JSON form of the sending records and of the return pairs. The
// three enumerations are spelled in three letter cases: "prepare", "Exacte",
// "distance-courte".
#pragma once

#include "json/json.hpp"
#include "modele/envois.hpp"
#include "modele/table_json.hpp"

namespace pseudonymisation {

// Two states in sending order: an entry is written as "prepare" and later as "envoye".
template <>
struct EnumerationJson<StatutEnvoi> {
  static constexpr std::string_view nom = "StatutEnvoi";
  static constexpr std::array valeurs = {std::pair{StatutEnvoi::Prepare, std::string_view("prepare")},
                                         std::pair{StatutEnvoi::Envoye, std::string_view("envoye")}};
};

// Each of the five match rules has a lower-case, hyphenated spelling, e.g. Approche::SousForme is
// "sous-forme".
template <>
struct EnumerationJson<Approche> {
  static constexpr std::string_view nom = "Approche";
  static constexpr std::array valeurs = {
      std::pair{Approche::DistanceCourte, std::string_view("distance-courte")},
      std::pair{Approche::DistanceMoyenne, std::string_view("distance-moyenne")},
      std::pair{Approche::Prefixe, std::string_view("prefixe")},
      std::pair{Approche::Couverture, std::string_view("couverture")},
      std::pair{Approche::SousForme, std::string_view("sous-forme")}};
};

// The five names follow the order of OrigineRemplacement's alternatives, Exacte first and Motif
// last, and are spelled exactly as the alternative types are named.
template <>
struct VariantesJson<OrigineRemplacement> {
  static constexpr std::string_view nom = "OrigineRemplacement";
  static constexpr std::array<std::string_view, 5> noms = {"Exacte", "Normalisee", "Phonetique", "Approchee",
                                                           "Motif"};
};

// All six members use requis, the three counters included, so a zero count is still written.
template <>
struct EnregistrementJson<Pseudonymisation> {
  using P = Pseudonymisation;
  static constexpr std::string_view nom = "Pseudonymisation";
  static constexpr auto champs = std::tuple{
      requis("document_id", &P::document_id),
      requis("empreinte_pseudo", &P::empreinte_pseudo),
      requis("date", &P::date),
      requis("nb_remplacements", &P::nb_remplacements),
      requis("nb_ambigus", &P::nb_ambigus),
      requis("nb_non_resolus", &P::nb_non_resolus),
  };
};

// Nine members use requis; substitut, whose empty string means the record does not know it, is the
// only one declared with defaut.
template <>
struct EnregistrementJson<Remplacement> {
  using R = Remplacement;
  static constexpr std::string_view nom = "Remplacement";
  static constexpr auto champs = std::tuple{
      requis("ordre", &R::ordre),           requis("debut_source", &R::debut_source),
      requis("fin_source", &R::fin_source), requis("debut_pseudo", &R::debut_pseudo),
      requis("fin_pseudo", &R::fin_pseudo), requis("code", &R::code),
      requis("ambigu", &R::ambigu),         requis("non_resolu", &R::non_resolu),
      requis("origine", &R::origine),       defaut("substitut", &R::substitut),  // written also when empty
  };
};

// An array of exactly three strings, in the order of the triple.
template <>
struct UpletJson<PaireRetour> {
  using P = PaireRetour;
  // The member pointers follow PaireRetour's declaration order, which is also the order
  // operator<=> compares in, so the array's positions read substitut, forme_reelle, code.
  static constexpr auto membres = std::tuple{&P::substitut, &P::forme_reelle, &P::code};
};

// The optional date_envoi uses facultatif while the optional adr_aipd and adr_charte use defaut;
// derogations alone passes Ecriture::SaufVide.
template <>
struct EnregistrementJson<EntreeEnvoi> {
  using E = EntreeEnvoi;
  static constexpr std::string_view nom = "EntreeEnvoi";
  static constexpr auto champs = std::tuple{
      requis("id", &E::id),
      requis("document_id", &E::document_id),
      requis("dossier", &E::dossier),
      requis("fournisseur", &E::fournisseur),
      requis("empreinte_texte", &E::empreinte_texte),
      requis("date_preparation", &E::date_preparation),
      requis("statut", &E::statut),
      facultatif("date_envoi", &E::date_envoi),
      requis("nb_segments_inclus", &E::nb_segments_inclus),
      requis("nb_segments_exclus", &E::nb_segments_exclus),
      defaut("derogations", &E::derogations, Ecriture::SaufVide),
      defaut("adr_aipd", &E::adr_aipd),
      defaut("adr_charte", &E::adr_charte),
  };
};

}  // namespace pseudonymisation
