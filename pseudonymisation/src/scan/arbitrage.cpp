/*
 * Decides which residual findings the judge may remove as noise. arbitrer_constats counts the
 * findings kept out of arbitration, then hands every finding back untouched unless a judge is
 * given, passes the sending gate and is set to judge findings. Only then does it send the
 * submissible ones in one batch, each with its context, and drop those answered "contenu".
 * verifier_juge_constats later turns the bilan's flags and counts into the French sentence
 * explaining why arbitration did not take place.
 */
#include "scan/arbitrage.hpp"

#include <fmt/format.h>
#include <utility>

#include "conformite/conformite.hpp"
#include "scan/lignes_constats.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// Findings on tokens and raw substrings always go to the judge; full forms go only when
// arbitrable; pattern findings never do.
bool soumissible(const Constat& constat) {
  switch (constat.type_constat) {
    case TypeConstat::JetonContenant:
    case TypeConstat::SousChaineBrute: return true;
    case TypeConstat::FormeComplete: return constat.arbitrable;
    default: return false;
  }
}

}  // namespace

BilanArbitrage arbitrer_constats(std::string_view texte, std::vector<Constat> constats,
                                 ArbitreContextuel* juge) {
  BilanArbitrage bilan;
  // Counted before any early return, so the figure is reported even when no judge runs.
  for (const Constat& constat : constats) {
    if (est_constat_de_motif(constat.type_constat) ||
        (constat.type_constat == TypeConstat::FormeComplete && !constat.arbitrable)) {
      ++bilan.hors_arbitrage;
    }
  }
  // Hands back every finding in its original order; it moves `constats`, so it is only used on a
  // return path.
  const auto tels_quels = [&]() {
    bilan.constats = std::move(constats);
    return std::move(bilan);
  };
  if (juge == nullptr) return tels_quels();
  // Whatever the gate's reason, the refusal shown later says the destination
  // was not declared; its own text may name the endpoint.
  if (!verifier_prerequis_envoi("constats", *juge)) {
    bilan.destination_non_declaree = true;
    return tels_quels();
  }
  if (!juge->juge_les_constats()) {
    bilan.juge_pour_mentions = true;
    return tels_quels();
  }

  std::vector<std::size_t> choisis;
  for (std::size_t i = 0; i < constats.size(); ++i) {
    if (soumissible(constats[i])) choisis.push_back(i);
  }
  if (choisis.empty()) return tels_quels();

  const std::u32string caracteres = en_points(texte);
  std::vector<ElementArbitrage> elements;
  elements.reserve(choisis.size());
  for (std::size_t i : choisis) {
    auto [surface, contexte] = contexte_du_constat(caracteres, constats[i]);
    elements.push_back({std::move(surface), std::move(contexte)});
  }
  juge->poser_zone(1, 1);
  const std::vector<std::uint8_t> verdicts = juge->juger_lot(elements);

  bilan.soumis = elements.size();
  // Verdicts that cannot be paired one to one with the elements remove nothing: with 5 submitted
  // and 3 verdicts, retenus and sans_verdict both become 5.
  if (verdicts.size() != elements.size()) {
    bilan.retenus = bilan.soumis;
    bilan.sans_verdict = bilan.soumis;
    return tels_quels();
  }
  std::vector<bool> retires(constats.size(), false);
  for (std::size_t k = 0; k < choisis.size(); ++k) {
    // Only "contenu" removes a finding; any value other than "nom" is kept and also counted as
    // without verdict.
    if (verdicts[k] == verdict_contenu) {
      ++bilan.bruit;
      retires[choisis[k]] = true;
    } else {
      ++bilan.retenus;
      if (verdicts[k] != verdict_nom) ++bilan.sans_verdict;
    }
  }
  // Rebuilds the kept list in its original order from the flags.
  for (std::size_t i = 0; i < constats.size(); ++i) {
    if (!retires[i]) bilan.constats.push_back(std::move(constats[i]));
  }
  return bilan;
}

std::optional<std::string> verifier_juge_constats(const BilanArbitrage& bilan) {
  if (bilan.destination_non_declaree) {
    return "le juge fourni pour les constats ne déclare pas la destination des surfaces réelles qu'il reçoit "
           "(poste local ou endpoint déclaré par l'opérateur) — aucun constat n'a été soumis";
  }
  if (bilan.juge_pour_mentions) {
    return "le juge fourni pour les constats est configuré pour les MENTIONS (texte source), pas pour les "
           "constats du scan (texte déjà pseudonymisé) — aucun constat n'a été soumis";
  }
  // Speaks only when every submitted finding came back unreadable; with nothing submitted there is
  // no sentence.
  if (bilan.soumis != 0 && bilan.soumis == bilan.sans_verdict) {
    return fmt::format(
        "les {} constat(s) soumis sont tous revenus sans verdict lisible (juge injoignable, réponse "
        "illisible, ou budget de jetons épuisé)",
        bilan.soumis);
  }
  return std::nullopt;
}

void ajouter_segment_exclu(std::vector<SegmentExclu>& exclus, SegmentExclu segment) {
  exclus.push_back(std::move(segment));
}

}  // namespace pseudonymisation
