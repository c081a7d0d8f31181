/*
 * Settles the non-pattern findings of one text against the user's verdicts. Each finding becomes
 * an Occurrence (joined codes, surface, sentence fingerprint), and the first verdict that
 * correspond accepts settles it, counted by kind and marked used. Pattern findings and unsettled
 * findings stay in bilan.constats in their incoming order. Identity findings go to identites in
 * the first pass and back to the list in reappliquer_verdicts_manuels.
 */
#include "verdicts_manuels/application.hpp"

#include <string>
#include <utility>

#include "contexte/phrase.hpp"
#include "scan/lignes_constats.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

struct Occurrence {
  std::string code;
  std::string surface;
  std::string empreinte;
  // A reference: the Occurrence lives only within the loop iteration whose finding it names.
  const Constat& constat;
};

bool correspond(const VerdictManuel& verdict, const Occurrence& o) {
  return std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if (v.code != o.code || v.surface != o.surface) return false;
        // An everywhere verdict ignores the sentence but settles only the finding kinds named
        // here; every other verdict must match the context fingerprint.
        if constexpr (std::is_same_v<V, verdict::BruitPartout>) {
          return o.constat.type_constat == TypeConstat::JetonContenant ||
                 o.constat.type_constat == TypeConstat::SousChaineBrute ||
                 o.constat.variante == VarianteConstat::JetonDePersonneIsole;
        } else {
          return v.empreinte_contexte == o.empreinte;
        }
      },
      verdict);
}

}  // namespace

PasseVerdicts appliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                         const std::vector<VerdictManuel>& verdicts) {
  PasseVerdicts bilan;
  // identites is engaged even when nothing is settled, which marks a first pass; utilises stays
  // empty when there are no verdicts.
  bilan.identites.emplace();
  if (verdicts.empty()) {
    bilan.constats = std::move(constats);
    return bilan;
  }
  bilan.utilises.assign(verdicts.size(), false);
  if (constats.empty()) return bilan;

  // Decoded once for the whole text, since contexte_du_constat works on code points.
  const std::u32string caracteres = en_points(texte);
  for (Constat& constat : constats) {
    if (est_constat_de_motif(constat.type_constat)) {
      bilan.constats.push_back(std::move(constat));
      continue;
    }
    auto [surface, phrase] = contexte_du_constat(caracteres, constat);
    const Occurrence occurrence{codes_joints(constat.codes), std::move(surface), empreinte_contexte(phrase),
                                constat};
    std::size_t k = 0;
    while (k < verdicts.size() && !correspond(verdicts[k], occurrence)) ++k;
    if (k == verdicts.size()) {
      bilan.constats.push_back(std::move(constat));
      continue;
    }
    bilan.utilises[k] = true;
    // The cases follow the order of VerdictManuel's alternatives: Bruit, BruitPartout, Identite,
    // FuiteAssumee.
    switch (verdicts[k].index()) {
      case 0: ++bilan.bruit; break;
      case 1: ++bilan.bruit_partout; break;
      case 2:
        ++bilan.identite;
        // Copied here and left out of bilan.constats.
        bilan.identites->push_back(constat);
        break;
      default: ++bilan.fuite_assumee; break;
    }
  }
  return bilan;
}

PasseVerdicts reappliquer_verdicts_manuels(std::string_view texte, std::vector<Constat> constats,
                                           const std::vector<VerdictManuel>& verdicts) {
  PasseVerdicts bilan = appliquer_verdicts_manuels(texte, std::move(constats), verdicts);
  // Identity findings go back at the end of the list, and identites becomes nullopt, which marks a
  // second pass.
  for (Constat& constat : *bilan.identites) bilan.constats.push_back(std::move(constat));
  bilan.identites.reset();
  return bilan;
}

void ajouter_seconde_passe(BilanVerdicts& premiere, const BilanVerdicts& seconde) {
  // identite is not added, so the identities stay those of the first pass. E.g. utilises {1,0} and
  // {0,1} give {1,1}.
  premiere.bruit += seconde.bruit;
  premiere.bruit_partout += seconde.bruit_partout;
  premiere.fuite_assumee += seconde.fuite_assumee;
  if (premiere.utilises.size() < seconde.utilises.size()) premiere.utilises.resize(seconde.utilises.size());
  for (std::size_t k = 0; k < seconde.utilises.size(); ++k) {
    if (seconde.utilises[k]) premiere.utilises[k] = true;
  }
}

}  // namespace pseudonymisation
