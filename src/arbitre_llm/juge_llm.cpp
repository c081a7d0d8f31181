/*
 * Asks a language model, through client_local, whether a surface in a sentence names a person,
 * organisation or place, and reads a "VERDICT: nom" or "VERDICT: contenu" line from its answer.
 * portee_ chooses between two prompts: residual findings in already pseudonymised text, or
 * mentions in the source text. nouveau_juge refuses a blank model name. poser_paralleles and
 * poser_zone are set before juger_lot, which shares a batch's questions among worker threads,
 * reports progress in order, and summarises failed calls and unreadable answers once all threads
 * are joined.
 */
#include "arbitre_llm/juge_llm.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "unicode/ascii.hpp"
#include "unicode/lignes.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::arbitre_llm {

namespace {

// Formatted with {0} as the surface and {1} as the sentence when portee_ is set; it tells the
// model to answer nom when in doubt.
constexpr std::string_view consigne_constats =
    "Tu contrôles un texte qui a DÉJÀ été pseudonymisé : les identités réelles y ont été remplacées par des "
    "pseudonymes inventés. Beaucoup de noms propres que tu vas lire sont donc fictifs — ce n'est PAS ce "
    "qu'on te demande de juger.\n"
    "\n"
    "Un contrôle automatique a repéré la suite de lettres « {0} » parce qu'elle ressemble à une identité "
    "réelle qui aurait dû être remplacée. Il faut savoir si c'est une vraie occurrence oubliée, ou une "
    "simple coïncidence de lettres.\n"
    "\n"
    "Le texte vient d'une transcription de parole (erreurs de transcription possibles).\n"
    "\n"
    "Phrase : « {1} »\n"
    "\n"
    "Dans cette phrase, « {0} » DÉSIGNE-T-IL une personne, une organisation ou un lieu précis — ou n'est-ce "
    "qu'une suite de lettres qui se trouve à l'intérieur d'un mot ordinaire, d'un verbe, d'un adjectif ou "
    "d'un nom commun, sans désigner personne ?\n"
    "\n"
    "IMPORTANT : dans le doute, réponds « nom ». Se tromper en disant « nom » ne coûte qu'une vérification "
    "manuelle ; se tromper en disant « contenu » laisse une identité réelle en clair dans un document "
    "envoyé.\n"
    "\n"
    "Raisonne intérieurement si besoin, puis réponds par une SEULE ligne, EXACTEMENT de la forme, SANS "
    "aucune explication ni autre texte :\n"
    "VERDICT: nom   (cette occurrence désigne bien quelqu'un ou quelque chose de précis)\n"
    "VERDICT: contenu   (simple coïncidence de lettres, ne désigne personne)";

// The prompt used when portee_ is not set. It asks for the same answer line as consigne_constats,
// so one reader serves both.
constexpr std::string_view consigne_mentions =
    "Tu participes à une pseudonymisation qui doit PRÉSERVER la matière analytique : on remplace les NOMS "
    "PROPRES (personnes, organisations, lieux — des identifiants) mais on PRÉSERVE les mots communs (rôles, "
    "fonctions, liens, connecteurs). Le texte vient d'une transcription de parole (erreurs de transcription "
    "possibles).\n"
    "\n"
    "Dans la phrase suivante, le mot « {0} » est-il employé comme NOM PROPRE d'une personne, organisation ou "
    "lieu précis, ou comme MOT COMMUN de la langue ?\n"
    "\n"
    "Phrase : « {1} »\n"
    "\n"
    "Raisonne intérieurement si besoin, puis réponds par une SEULE ligne, EXACTEMENT de la forme, SANS "
    "aucune explication ni autre texte :\n"
    "VERDICT: nom   (si c'est un nom propre à pseudonymiser)\n"
    "VERDICT: contenu   (si c'est un mot commun à préserver)";

// Passed to client_local::completer with each call, matching the prompt in use.
constexpr std::string_view finalite_constats =
    "arbitrage d'un constat résiduel dans le texte DÉJÀ pseudonymisé — le juge doit voir la surface pour "
    "décider si elle constitue une fuite";
constexpr std::string_view finalite_mentions =
    "arbitrage d'une mention du texte SOURCE — le juge doit voir la surface réelle pour décider si elle "
    "identifie quelqu'un";

// The verdict of one line already lower-cased, if it gives one: the first
// run of letters after the first "verdict".
std::optional<std::uint8_t> verdict_de_ligne(std::string_view ligne) {
  constexpr std::string_view mot = "verdict";
  const std::size_t position = ligne.find(mot);
  if (position == std::string_view::npos) return std::nullopt;
  // The rest is decoded to code points so that est_alphabetique judges accented letters rather
  // than bytes. E.g. ": nom   (cette" skips ": " and reads nom; "nominal" is read whole and
  // matches neither word.
  const std::u32string reste = en_points(ligne.substr(position + mot.size()));
  std::size_t debut = 0;
  while (debut < reste.size() && !est_alphabetique(reste[debut])) ++debut;
  std::size_t fin = debut;
  while (fin < reste.size() && est_alphabetique(reste[fin])) ++fin;
  const std::u32string_view lu = std::u32string_view(reste).substr(debut, fin - debut);
  if (lu == U"nom") return verdict_nom;
  if (lu == U"contenu") return verdict_contenu;
  return std::nullopt;
}

// The content is read first: a thinking model may weigh both words in its
// other channels before it answers, and a word it weighed is no verdict. An
// answer cut on the budget without a verdict in its content was cut before
// its answer, whatever its reasoning held.
VerdictArbitrage verdict_de_reponse(const client_local::ReponseModele& reponse) {
  // The answer stopped on the token budget when finish_reason is "length".
  const bool coupe = reponse.finish_reason == "length";
  auto verdict = lire_verdict(reponse.contenu);
  // The wider text is read only when the content held no verdict and the answer was not cut.
  if (!verdict && !coupe) verdict = lire_verdict(reponse.texte);
  if (verdict) return VerdictArbitrage{.verdict = *verdict};
  // verdict keeps its default; the flags tell the batch summary why.
  return VerdictArbitrage{.sans_verdict_lisible = true, .coupe_budget = coupe};
}

}  // namespace

std::optional<std::uint8_t> lire_verdict(std::string_view texte) {
  const std::vector<std::string_view> lignes = lignes_du_texte(texte);
  // Last line first, so the final answer wins over an earlier line that also names a verdict;
  // lower-casing lets "VERDICT: NOM" read as nom.
  for (auto ligne = lignes.rbegin(); ligne != lignes.rend(); ++ligne) {
    if (const auto verdict = verdict_de_ligne(en_minuscules(*ligne))) return verdict;
  }
  return std::nullopt;
}

std::uint32_t budget_de_l_environnement() {
  const char* valeur = std::getenv("LLM_MAX_JETONS");
  // A missing or non-UTF-8 value, one that entier_decimal_32 does not read after trimming, or zero
  // all give budget_par_defaut.
  if (valeur == nullptr || !est_utf8_valide(valeur)) return budget_par_defaut;
  const auto budget = entier_decimal_32(rogner(valeur));
  return budget && *budget != 0 ? *budget : budget_par_defaut;
}

tl::expected<std::unique_ptr<JugeLlm>, std::string> nouveau_juge(std::optional<std::string_view> endpoint,
                                                                 std::optional<std::string_view> modele,
                                                                 std::shared_ptr<RapportAvancement> rapport,
                                                                 client_local::AccesReseau acces) {
  // A blank name is refused before any client is built; the name is stored trimmed.
  if (!modele || rogner(*modele).empty()) {
    return tl::unexpected(std::string(
        "REFUS (fail-closed) : aucun modèle de juge déclaré. Nomme-le explicitement — un arbitrage rendu par "
        "un modèle inconnu n'est pas un arbitrage."));
  }
  auto client = client_local::nouveau_client(endpoint, rapport, acces);
  // The client's error text is passed on unchanged.
  if (!client) return tl::unexpected(std::move(client.error()));
  return std::unique_ptr<JugeLlm>(
      new JugeLlm(std::move(*client), std::string(rogner(*modele)), std::move(rapport)));
}

JugeLlm::JugeLlm(std::unique_ptr<client_local::ClientLocal> client, std::string modele,
                 std::shared_ptr<RapportAvancement> rapport)
    : client_(std::move(client)), modele_(std::move(modele)), rapport_(std::move(rapport)) {
  // A null report becomes a RapportMuet, so the calls on rapport_ below need no check.
  if (!rapport_) rapport_ = std::make_shared<RapportMuet>();
}

void JugeLlm::poser_paralleles(std::uint32_t paralleles) {
  // A value outside 1..paralleles_max falls back to 1, not to the nearest bound.
  paralleles_ = paralleles >= 1 && paralleles <= paralleles_max ? paralleles : 1;
}

std::string JugeLlm::consigne(std::string_view surface, std::string_view contexte) const {
  return portee_ ? fmt::format(consigne_constats, surface, contexte)
                 : fmt::format(consigne_mentions, surface, contexte);
}

// Without max_jetons_, the environment is read again on every call.
std::uint32_t JugeLlm::budget() const { return max_jetons_ ? *max_jetons_ : budget_de_l_environnement(); }

VerdictArbitrage JugeLlm::juger_surface(std::string_view surface, std::string_view contexte) const {
  auto reponse = client_local::completer(*client_, modele_, consigne(surface, contexte),
                                         portee_ ? finalite_constats : finalite_mentions, budget(), 0.0);
  // The error text is dropped: the batch reports how many calls failed.
  if (!reponse) return VerdictArbitrage{.appel_echoue = true};
  return verdict_de_reponse(*reponse);
}

std::uint8_t JugeLlm::juger(std::string_view surface, std::string_view contexte) {
  // Only the verdict is kept; a failed call and an unreadable answer are not told apart here.
  return juger_surface(surface, contexte).verdict;
}

void JugeLlm::poser_zone(std::uint64_t rang, std::uint64_t total) {
  // Locked because juger_lot copies zone_ under the same mutex. A batch takes its copy at the
  // start, so a change made during a batch shows only in the next one.
  const std::lock_guard verrou(mutex_zone_);
  zone_ = std::pair(rang, total);
}

std::vector<std::uint8_t> JugeLlm::juger_lot(const std::vector<ElementArbitrage>& elements) {
  const std::size_t n = elements.size();
  if (n == 0) return {};
  std::optional<std::pair<std::uint64_t, std::uint64_t>> zone;
  {
    const std::lock_guard verrou(mutex_zone_);
    zone = zone_;
  }
  rapport_->montrer_apercu(
      zone ? fmt::format("  arbitrage : zone {}/{} — {} occurrence(s) floue(s), {} en parallèle", zone->first,
                         zone->second, n, paralleles_)
           : fmt::format("  arbitrage : {} occurrence(s) floue(s), {} en parallèle (nombre total de lots NON "
                         "DÉCLARÉ par l'appelant)",
                         n, paralleles_),
      false);

  // Each slot is written by the one worker that took its question, and read
  // after every worker has been joined.
  std::vector<VerdictArbitrage> issues(n);
  // fetch_add hands each index to exactly one worker; an index at or past n ends that worker.
  std::atomic<std::size_t> suivante{0};
  // Counted and told under one lock, so that the "done" figures of the
  // progress events arrive in increasing order whichever worker ends first.
  std::mutex verrou_avancement;
  std::size_t faites = 0;
  const auto travailleur = [&] {
    for (;;) {
      // Stop is checked before each question, so a call already in flight finishes; slots never
      // reached keep a default VerdictArbitrage.
      if (arret_demande()) {
        arret_constate_ = true;
        return;
      }
      const std::size_t i = suivante.fetch_add(1);
      if (i >= n) return;
      issues[i] = juger_surface(elements[i].surface, elements[i].contexte);
      const std::lock_guard verrou(verrou_avancement);
      const std::size_t fait = ++faites;
      rapport_->avancer(
          fait, n,
          zone ? fmt::format("  arbitrage : zone {}/{} · {}/{} de ce lot", zone->first, zone->second, fait, n)
               : fmt::format("  arbitrage : {}/{} de ce lot (nombre total de lots NON DÉCLARÉ "
                             "par l'appelant — cette progression ne dit rien de l'avancement "
                             "de la campagne)",
                             fait, n),
          false);
    }
  };
  // If a stop was already asked, no thread starts and every slot stays at its default.
  if (arret_demande()) {
    arret_constate_ = true;
  } else {
    std::vector<std::jthread> travailleurs;
    // No more threads than questions: paralleles_ 8 and n 3 start 3 threads.
    const std::size_t nombre = std::min<std::size_t>(paralleles_, n);
    try {
      // The jthreads join when travailleurs leaves this block, before issues is read below. If
      // creation fails partway, the threads already started keep drawing indices alongside this
      // one.
      for (std::size_t k = 0; k < nombre; ++k) travailleurs.emplace_back(travailleur);
    } catch (const std::system_error&) {
      // The system gave fewer threads: this one takes its share of the questions.
      travailleur();
    }
  }

  std::size_t echoues = 0;
  std::size_t sans_verdict = 0;
  std::size_t coupes = 0;
  std::vector<std::uint8_t> verdicts;
  verdicts.reserve(n);
  // Results are tallied in input order, so verdicts[i] answers elements[i].
  for (const VerdictArbitrage& issue : issues) {
    echoues += issue.appel_echoue ? 1 : 0;
    sans_verdict += issue.sans_verdict_lisible ? 1 : 0;
    coupes += issue.coupe_budget ? 1 : 0;
    verdicts.push_back(issue.verdict);
  }
  // Failed calls are reported apart from answers without a verdict, since the remedies differ: the
  // endpoint for the first, the model or the budget for the second.
  if (echoues != 0) {
    rapport_->montrer_apercu(
        fmt::format(
            "  ⚠ arbitrage : {}/{} appel(s) N'ONT RENDU AUCUN VERDICT (juge injoignable, chemin erroné, "
            "ou réponse inexploitable) — ce ne sont pas des hésitations du juge. Vérifier l'endpoint (il "
            "doit inclure le chemin de base, p. ex. « /v1 »).",
            echoues, n),
        false);
  }
  if (sans_verdict != 0) {
    // The budget hint is given only when at least one unreadable answer was cut on the budget.
    const std::string detail =
        coupes != 0 ? fmt::format(
                          "{} coupée(s) sur le BUDGET DE JETONS : relancer avec LLM_MAX_JETONS plus "
                          "grand (défaut {}).",
                          coupes, budget_par_defaut)
                    : std::string("Vérifier que le modèle sait rendre le format demandé.");
    rapport_->montrer_apercu(
        fmt::format("  ⚠ arbitrage : {}/{} réponse(s) reçues SANS VERDICT LISIBLE — le juge répond sans "
                    "trancher. {} Ce ne sont pas des hésitations.",
                    sans_verdict, n, detail),
        false);
  }
  return verdicts;
}

}  // namespace pseudonymisation::arbitre_llm
