/*
 * Writes the inventory's proposal from judged groups. rediger_proposition sends each verdict to
 * one method of a Redaction, which builds the semicolon-separated table lines, a record of the
 * entries it meant to write, and the lines of each report section, all at the same time. terminer
 * joins the table, parses it back with lire_saisie and compares it entry by entry through relire.
 * If the reader would read the table differently, the first difference is stored in
 * erreur_relecture, and refus_de_relecture turns it into the message shown instead of the list.
 */
#include "inventaire/redaction.hpp"

#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "modele/table_json.hpp"
#include "saisie/saisie.hpp"
#include "unicode/citation.hpp"

namespace pseudonymisation::inventaire {

namespace {

// One entry as it was meant, to compare with what the parser reads back.
struct EntreePoussee {
  std::string code;
  Categorie categorie = Categorie::Personne;
  std::vector<std::string> formes;     // every spelling, without its mark, in table order
  std::vector<std::string> douteuses;  // the marked ones
};

std::string joindre(const std::vector<std::string>& textes, std::string_view separateur) {
  return fmt::format("{}", fmt::join(textes, separateur));
}

// Unknown gender gives an empty letter: the table's last column stays empty and the report leaves
// out the gender.
std::string_view lettre_de_genre(Genre genre) {
  switch (genre) {
    case Genre::Feminin: return "f";
    case Genre::Masculin: return "m";
    case Genre::Inconnu: return "";
  }
  return "";
}

std::string liste_citee(const std::vector<std::string>& graphies) {
  std::vector<std::string> citees;
  citees.reserve(graphies.size());
  // Each spelling goes through citer, so a divergence message shows the exact spellings.
  for (const std::string& g : graphies) citees.push_back(citer(g));
  return "[" + joindre(citees, ", ") + "]";
}

bool meme_ensemble(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Order and repeats are ignored; only which spellings are present counts.
  return std::set<std::string>(a.begin(), a.end()) == std::set<std::string>(b.begin(), b.end());
}

// The first difference between the entries meant and the table read back.
std::optional<std::string> relire(const std::string& texte_table,
                                  const std::vector<EntreePoussee>& poussees) {
  const auto relues = lire_saisie(texte_table);
  // A parse failure returns the parser's own message unchanged.
  if (!relues) return relues.error();
  if (relues->size() != poussees.size()) {
    return fmt::format("compte divergent : {} entrée(s) relue(s) pour {} poussée(s) par l'assemblage",
                       relues->size(), poussees.size());
  }
  // Entries are compared by position, so the reader must keep the table's order.
  for (std::size_t k = 0; k < poussees.size(); ++k) {
    const EntreePoussee& p = poussees[k];
    const LigneSaisie& r = (*relues)[k];
    if (r.code != p.code) return fmt::format("code divergent : poussé {}, relu {}", p.code, r.code);
    if (r.categorie != p.categorie) {
      return fmt::format("catégorie divergente pour {} : poussée {}, relue {}", p.code,
                         orthographe(p.categorie), orthographe(r.categorie));
    }
    // The bare spellings pushed are compared with what the reader keeps as real spellings, marks
    // removed.
    if (!meme_ensemble(p.formes, r.formes_reelles)) {
      return fmt::format("graphies divergentes pour {} : poussées {}, relues {}", p.code,
                         liste_citee(p.formes), liste_citee(r.formes_reelles));
    }
    if (!meme_ensemble(p.douteuses, r.formes_douteuses)) {
      return fmt::format("graphies DOUTEUSES divergentes pour {} : poussées {}, relues {}", p.code,
                         liste_citee(p.douteuses), liste_citee(r.formes_douteuses));
    }
  }
  return std::nullopt;
}

// The lines of one report section, or "(aucune)".
std::string lignes_ou_aucune(const std::vector<std::string>& lignes) {
  return lignes.empty() ? std::string("(aucune)") : joindre(lignes, "\n");
}

std::string ligne_ecartee(const SurfaceCandidate& surface) {
  std::vector<std::string> extraits;
  for (const std::string& e : surface.extraits) extraits.push_back("    - " + e);
  return fmt::format("- **{}** ({} occ.)\n{}", surface.surface, surface.occurrences, joindre(extraits, "\n"));
}

class Redaction {
 public:
  void mot_courant(const GroupeGraphies& groupe) {
    ++mots_communs_;
    mots_courants_.push_back(
        fmt::format("- {} ({} occ.)", joindre(groupe.variantes, " / "), groupe.occurrences));
  }

  void a_verifier(const GroupeGraphies& groupe, std::string_view raison) {
    a_trancher_.push_back(ligne_a_trancher(groupe, raison));
  }

  void identite(const GroupeGraphies& groupe, const Identite& verdict) {
    const std::vector<std::string>& variantes = groupe.variantes;
    std::vector<bool> marquee = marques_douteuses(groupe, verdict.douteuses);
    if (!variantes.empty() && std::all_of(marquee.begin(), marquee.end(), [](bool m) { return m; })) {
      if (variantes.size() == 1) {
        // The group goes to the operator line list. It counts in basculees and also among the
        // ambiguous groups that terminer counts.
        a_verifier(
            groupe,
            "l'unique graphie est marquée douteuse par le juge — écartée de la table : cette identité NE "
            "SERA PAS pseudonymisée sans reprise manuelle");
        ++basculees_;
        return;
      }
      // An identity must keep one certain spelling to enter the table.
      marquee[0] = false;
      gardees_certaines_.push_back(fmt::format(
          "- **{}** ({} occ.) — le juge a marqué TOUTES les graphies douteuses ; la plus occurrente est "
          "gardée CERTAINE pour que l'identité entre en table. À relire : si elle est vraiment un mot "
          "courant, retirer l'entrée.",
          joindre(variantes, " / "), groupe.occurrences));
    }

    const bool personne = verdict.categorie == Categorie::Personne;
    EntreePoussee entree{
        .code = fmt::format("{}{}", personne ? 'P' : 'O', personne ? ++personnes_ : ++organisations_),
        .categorie = verdict.categorie};
    std::vector<std::string> graphies;
    for (std::size_t v = 0; v < variantes.size(); ++v) {
      // Example: variants «Dupont» and «Dupond» with «Dupond» doubtful give the cell
      // «Dupont/Dupond?». formes keeps both bare spellings and douteuses holds «Dupond».
      graphies.push_back(marquee[v] ? variantes[v] + "?" : variantes[v]);
      entree.formes.push_back(variantes[v]);
      if (marquee[v]) entree.douteuses.push_back(variantes[v]);
    }
    const std::string_view categorie = orthographe(verdict.categorie);
    const std::string_view genre = lettre_de_genre(verdict.genre);
    // Columns match the header that terminer writes: code, category, spellings joined by «/»,
    // gender letter.
    lignes_table_.push_back(
        fmt::format("{};{};{};{}", entree.code, categorie, joindre(graphies, "/"), genre));
    std::string alertes;
    for (const std::string& alerte : groupe.alertes) alertes += "\n  ⚠ " + alerte;
    proposees_.push_back(fmt::format("- **{}** ({}{}) : {} — {} occurrence(s){}", entree.code, categorie,
                                     genre.empty() ? std::string() : fmt::format(", {}", genre),
                                     joindre(graphies, " / "), groupe.occurrences, alertes));
    poussees_.push_back(std::move(entree));
  }

  // Rvalue-qualified: called once, through std::move, after every group is written.
  PropositionRedigee terminer(const std::vector<SurfaceCandidate>& ecartees) && {
    PropositionRedigee proposition;
    proposition.texte_table = "code;catégorie;formes;genre\n";
    for (const std::string& ligne : lignes_table_) proposition.texte_table += ligne + "\n";
    // An empty table is not read back; the report flags it as empty instead.
    if (!poussees_.empty()) proposition.erreur_relecture = relire(proposition.texte_table, poussees_);
    proposition.identites = poussees_.size();
    // Counts every line to decide, including single-spelling identities moved there by identite.
    proposition.ambigues = a_trancher_.size();
    proposition.mots_communs = mots_communs_;
    proposition.basculees = basculees_;
    proposition.rapport = rapport(ecartees);
    return proposition;
  }

 private:
  // Marks the variants that the assistant's doubtful spellings name, exactly
  // or else by key, and lists those that name none.
  std::vector<bool> marques_douteuses(const GroupeGraphies& groupe,
                                      const std::vector<std::string>& douteuses) {
    // First pass: exact matches. Second pass: doubtful spellings still unmatched are matched by
    // key, so one of them can mark several variants that share its key. Either pass can mark the
    // same variant twice without harm.
    const std::vector<std::string>& variantes = groupe.variantes;
    std::vector<bool> marquee(variantes.size(), false);
    std::vector<bool> appariee(douteuses.size(), false);
    for (std::size_t v = 0; v < variantes.size(); ++v) {
      for (std::size_t d = 0; d < douteuses.size(); ++d) {
        if (douteuses[d] == variantes[v]) marquee[v] = appariee[d] = true;
      }
    }
    std::vector<std::string> cles_variantes;
    for (const std::string& v : variantes) cles_variantes.push_back(cle_graphie_rendue(v));
    for (std::size_t d = 0; d < douteuses.size(); ++d) {
      if (appariee[d]) continue;
      const std::string cle = cle_graphie_rendue(douteuses[d]);
      // A doubtful spelling whose key is empty is skipped and not listed as an orphan.
      if (cle.empty()) continue;
      for (std::size_t v = 0; v < variantes.size(); ++v) {
        if (cles_variantes[v] == cle) marquee[v] = appariee[d] = true;
      }
      if (!appariee[d]) {
        // Only this report section records orphans; the table is not touched by them.
        orphelines_.push_back(fmt::format("- « {} » (rendue par le juge, n'apparie aucune graphie de « {} »)",
                                          douteuses[d], joindre(variantes, " / ")));
      }
    }
    return marquee;
  }

  std::string rapport(const std::vector<SurfaceCandidate>& ecartees) const {
    std::string r = "# Inventaire des identités — TABLE PROPOSÉE, tranchage humain requis\n\n";
    // Warns at the top whenever no identity entered the table, since every group then waits for
    // the operator.
    if (poussees_.empty()) {
      r += "> ⚠⚠ **TABLE VIDE** : aucune identité n'a été retenue en table — tout est au tranchage humain "
           "ci-dessous. Ne pas donner ce fichier au pseudonymiseur en l'état (son lecteur refuse une table "
           "sans "
           "entrée).\n\n";
    }
    r += "> ⚠ Ce document est produit par l'ORGANE D'INVENTAIRE (ADR-076) : il PROPOSE, l'opérateur DISPOSE. "
         "La "
         "table jointe ne se donne au pseudonymiseur qu'après relecture humaine — et la limite de l'outil "
         "reste "
         "entière : un nom que ni la moisson ni le juge n'ont attrapé passera EN CLAIR. Relire la sortie "
         "pseudonymisée avant tout usage.\n\n";
    r +=
        fmt::format("## Identités proposées ({})\n\n{}\n\n", proposees_.size(), lignes_ou_aucune(proposees_));
    r += fmt::format("## À TRANCHER PAR L'OPÉRATEUR — ambiguës ({})\n\n{}\n\n", a_trancher_.size(),
                     lignes_ou_aucune(a_trancher_));
    // These sections appear only when non-empty. The identity, to-decide and common-word sections
    // always appear, showing «(aucune)» when empty.
    if (!gardees_certaines_.empty()) {
      r += fmt::format("## Graphies GARDÉES CERTAINES malgré le juge ({}) — à relire\n\n{}\n\n",
                       gardees_certaines_.size(), joindre(gardees_certaines_, "\n"));
    }
    if (!orphelines_.empty()) {
      r += fmt::format("## Douteuses ORPHELINES rendues par le juge ({}) — à examiner\n\n{}\n\n",
                       orphelines_.size(), joindre(orphelines_, "\n"));
    }
    if (!ecartees.empty()) {
      std::vector<std::string> lignes;
      for (const SurfaceCandidate& s : ecartees) lignes.push_back(ligne_ecartee(s));
      r += fmt::format(
          "## Écartées À LA MOISSON — heuristique « mot courant capitalisé par la ponctuation » ({}) — à "
          "relire : un prénom homographe d'un mot courant peut s'y cacher\n\n{}\n\n",
          ecartees.size(), joindre(lignes, "\n"));
    }
    r += fmt::format("## Écartées comme mots courants par le juge ({}) — à relire en diagonale\n\n{}\n",
                     mots_courants_.size(), lignes_ou_aucune(mots_courants_));
    return r;
  }

  std::vector<std::string> lignes_table_;
  std::vector<EntreePoussee> poussees_;
  std::vector<std::string> proposees_;
  std::vector<std::string> a_trancher_;
  std::vector<std::string> gardees_certaines_;
  std::vector<std::string> orphelines_;
  std::vector<std::string> mots_courants_;
  std::uint64_t personnes_ = 0;
  std::uint64_t organisations_ = 0;
  std::uint64_t mots_communs_ = 0;
  std::uint64_t basculees_ = 0;
};

}  // namespace

std::string ligne_a_trancher(const GroupeGraphies& groupe, std::string_view raison) {
  std::string alertes;
  for (const std::string& alerte : groupe.alertes) alertes += "    ⚠ " + alerte + "\n";
  std::vector<std::string> extraits;
  for (const std::string& e : groupe.extraits) extraits.push_back("    - " + e);
  // Alerts come first, one per line, then the indented extracts. With neither, the entry ends on
  // the line feed after the reason.
  return fmt::format("- **{}** ({} occ.) — {}\n{}{}", joindre(groupe.variantes, " / "), groupe.occurrences,
                     raison, alertes, joindre(extraits, "\n"));
}

PropositionRedigee rediger_proposition(const std::vector<GroupeJuge>& groupes,
                                       const std::vector<SurfaceCandidate>& ecartees) {
  Redaction redaction;
  // Groups are written in the order given, so the P and O codes follow that order.
  for (const GroupeJuge& juge : groupes) {
    std::visit(
        [&](const auto& verdict) {
          using V = std::decay_t<decltype(verdict)>;
          if constexpr (std::is_same_v<V, Identite>) {
            redaction.identite(juge.groupe, verdict);
          } else if constexpr (std::is_same_v<V, MotCourant>) {
            redaction.mot_courant(juge.groupe);
          } else {
            // Any other verdict carries a raison, shown as the reason to decide.
            redaction.a_verifier(juge.groupe, verdict.raison);
          }
        },
        juge.verdict);
  }
  return std::move(redaction).terminer(ecartees);
}

std::optional<std::string> refus_de_relecture(const PropositionRedigee& proposition) {
  // Nothing when the table read back as meant, or when it was empty and never read back.
  if (!proposition.erreur_relecture) return std::nullopt;
  return fmt::format("la liste proposée n'a pas pu être relue : {} — rien n'est affiché",
                     *proposition.erreur_relecture);
}

}  // namespace pseudonymisation::inventaire
