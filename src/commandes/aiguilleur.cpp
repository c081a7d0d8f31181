/*
 * Routes each named command to its body in CorpsDesCommandes, reads its JSON arguments through
 * small descriptors and answers through the Reponse callback. A static table gives each name one
 * of three ways to run. immediat runs the body on the calling thread. de_session posts it to the
 * serial worker, where it runs with the session state. de_fond splits it into a preparation and a
 * heavy part run as a background task with a stop token. An exception escaping a body becomes that
 * command's fallback answer. Interne holds the state all of these share, and its member order
 * fixes construction and teardown.
 */
#include "commandes/aiguilleur.hpp"

#include <array>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "commandes/execution.hpp"
#include "json/json.hpp"

namespace pseudonymisation::commandes {

struct Aiguilleur::Interne {
  Interne(EtatHote etat, RecepteurEvenements& recepteur, Coquille& port, CorpsDesCommandes donnes)
      : session(std::make_shared<Session>(std::move(etat))),
        evenements(recepteur),
        coquille(port),
        corps(std::move(donnes)),
        contexte{port, recepteur, stop} {}

  // Shared, since background preparations receive the session through ContexteFond and may use it
  // after the call returns.
  std::shared_ptr<Session> session;
  DrapeauArret stop;
  RecepteurEvenements& evenements;
  Coquille& coquille;
  const CorpsDesCommandes corps;
  // Refers to stop, which is declared earlier and so already constructed when contexte is built.
  Contexte contexte;
  // Declared last, so destroyed first, while what they use is still there:
  // the serial worker first, since what it still runs may start tasks.
  TachesDeFond taches;
  FileSerie serie;
};

namespace {

using Interne = Aiguilleur::Interne;

std::string erreur_argument(std::string_view cle, std::string_view commande, std::string_view cause) {
  // Example: "invalid args `chemin` for command `pseudo_ouvrir`: …".
  return fmt::format("invalid args `{}` for command `{}`: {}", cle, commande, cause);
}

template <class T>
Issue<T> lire_cle(const ValeurJson& arguments, std::string_view commande, std::string_view cle,
                  bool absente_permise) {
  // The last of a repeated key counts.
  const ValeurJson* valeur = chercher_membre(arguments, cle);
  // A missing key is an error unless absence is allowed; the default value is then returned,
  // nullopt for TexteFacultatif.
  if (valeur == nullptr) {
    if (absente_permise) return T{};
    return tl::unexpected(
        erreur_argument(cle, commande, fmt::format("command {} missing required key {}", commande, cle)));
  }
  auto lu = lire_valeur<T>(*valeur, Citation::SansValeurs);
  // A value of the wrong kind reports the reader's message under the key and command names.
  if (!lu) return tl::unexpected(erreur_argument(cle, commande, lu.error().message));
  return std::move(*lu);
}

// The kinds of JSON argument. Each reads its key(s) from the call's object.
struct Texte {
  using Type = std::string;
  std::string_view cle;
  Issue<Type> lire(const ValeurJson& arguments, std::string_view commande) const {
    return lire_cle<Type>(arguments, commande, cle, false);
  }
};

// An absent key or null: absent.
struct TexteFacultatif {
  using Type = std::optional<std::string>;
  std::string_view cle;
  Issue<Type> lire(const ValeurJson& arguments, std::string_view commande) const {
    return lire_cle<Type>(arguments, commande, cle, true);
  }
};

// A record or a list of records, read by its declaration on the JSON layer.
template <class T>
struct Valeur {
  using Type = T;
  std::string_view cle;
  Issue<Type> lire(const ValeurJson& arguments, std::string_view commande) const {
    return lire_cle<Type>(arguments, commande, cle, false);
  }
};

// The fourteen booleans of pseudo_menu_etat, one key each, in this order.
struct DrapeauxMenu {
  using Type = EtatMenu;
  Issue<Type> lire(const ValeurJson& arguments, std::string_view commande) const {
    // All fourteen keys are required; the first one missing or not a boolean ends the reading, and
    // later flags are not read.
    static constexpr std::array<std::pair<std::string_view, bool EtatMenu::*>, 14> cles = {{
        {"liste", &EtatMenu::liste},
        {"fauxNoms", &EtatMenu::faux_noms},
        {"copies", &EtatMenu::copies},
        {"ajouter", &EtatMenu::ajouter},
        {"restituer", &EtatMenu::restituer},
        {"fermer", &EtatMenu::fermer},
        {"chercher", &EtatMenu::chercher},
        {"ecrireListe", &EtatMenu::ecrire_liste},
        {"valider", &EtatMenu::valider},
        {"confirmer", &EtatMenu::confirmer},
        {"creer", &EtatMenu::creer},
        {"continuerHotes", &EtatMenu::continuer_hotes},
        {"appliquer", &EtatMenu::appliquer},
        {"remettre", &EtatMenu::remettre},
    }};
    EtatMenu etat;
    for (const auto& [cle, membre] : cles) {
      auto lu = lire_cle<bool>(arguments, commande, cle, false);
      if (!lu) return tl::unexpected(std::move(lu.error()));
      etat.*membre = *lu;
    }
    return etat;
  }
};

// Reads every argument in order; the first that fails ends the reading.
template <class... S, std::size_t... I>
Issue<std::tuple<typename S::Type...>> lire_arguments(const ValeurJson& arguments, std::string_view commande,
                                                      std::index_sequence<I...>, const S&... descripteurs) {
  // Each argument type must be default-constructible, since the tuple is built before any reading.
  // Example: Texte{"chemin"} and TexteFacultatif{"phrase"} give tuple<string, optional<string>>; a
  // missing "chemin" stops there and "phrase" is never read.
  std::tuple<typename S::Type...> valeurs;
  std::optional<std::string> erreur;
  // Unused only when there are no descriptors and the fold below is empty. Once erreur is set,
  // later descriptors are skipped, so only the first failure is reported.
  [[maybe_unused]] auto lire_un = [&](const auto& descripteur, auto& sortie) {
    if (erreur) return;
    auto lu = descripteur.lire(arguments, commande);
    if (lu) {
      sortie = std::move(*lu);
    } else {
      erreur = std::move(lu.error());
    }
  };
  (lire_un(descripteurs, std::get<I>(valeurs)), ...);
  if (erreur) return tl::unexpected(std::move(*erreur));
  return valeurs;
}

template <class... S>
Issue<std::tuple<typename S::Type...>> lire_arguments(const ValeurJson& arguments, std::string_view commande,
                                                      const S&... descripteurs) {
  // Pairs each descriptor with the tuple index 0 to n-1 it fills.
  return lire_arguments(arguments, commande, std::index_sequence_for<S...>{}, descripteurs...);
}

template <class T>
IssueCommande en_reponse(Issue<T> issue) {
  if (!issue) return tl::unexpected(std::move(issue.error()));
  // A Nul result answers the JSON literal null; any other result is written by ecrire_json.
  if constexpr (std::is_same_v<T, Nul>) {
    return std::string("null");
  } else {
    return ecrire_json(*issue);
  }
}

std::string pas_disponible(std::string_view nom) {
  return fmt::format("« {} » n'est pas encore disponible dans cette version.", nom);
}

// What a command answers when its body cannot complete.
template <class T>
using Repli = Issue<T> (*)(const std::string& description);

template <class T>
Issue<T> traitement_interrompu(const std::string& description) {
  // Fallback for the session runs: the exception's description, prefixed to say which kind of work
  // stopped.
  return tl::unexpected("traitement interrompu : " + description);
}

template <class T>
Issue<T> inventaire_interrompu(const std::string& description) {
  return tl::unexpected("inventaire interrompu : " + description);
}

// The probes never answer a failure.
Issue<ResultatSonde> sonde_interrompue(const std::string&) {
  // The probes' fallbacks answer with a value: an unreachable assistant with no models, or an
  // empty detection, so the caller always gets something it can show.
  return ResultatSonde{
      .joignable = false, .modeles = {}, .message = "la vérification de l'assistant a été interrompue."};
}

Issue<DetectionAssistants> detection_interrompue(const std::string&) { return DetectionAssistants{}; }

template <class T, class F>
Issue<T> proteger(F&& corps, Repli<T> repli) {
  // An exception of any type is described and handed to the fallback; none reaches the caller of
  // the runner.
  try {
    return std::forward<F>(corps)();
  } catch (...) {
    return repli(decrire_echec(std::current_exception()));
  }
}

struct Ligne {
  std::string_view nom;
  // Takes the arguments by value and owns the Reponse, since session and background commands move
  // both into jobs that run later.
  std::function<void(Interne&, ValeurJson arguments, Reponse reponse)> lancer;
};

template <class T, class... A, class... S>
Ligne immediat(std::string_view nom, Immediat<T, A...> CorpsDesCommandes::*membre, S... descripteurs) {
  // One descriptor per body parameter: a body taking three arguments needs three descriptors.
  static_assert(sizeof...(A) == sizeof...(S));
  return {
      nom, [=](Interne& in, ValeurJson arguments, Reponse reponse) {
        // Arguments are read before the body's presence is checked, so bad arguments to an
        // unavailable command report the arguments.
        auto lus = lire_arguments(arguments, nom, descripteurs...);
        if (!lus) return reponse(tl::unexpected(std::move(lus.error())));
        const auto& corps = in.corps.*membre;
        if (!corps) return reponse(tl::unexpected(pas_disponible(nom)));
        // Runs on the caller's thread with the shared Contexte and no access to the session state.
        reponse(en_reponse(proteger<T>(
            [&] { return std::apply([&](auto&... a) { return corps(in.contexte, std::move(a)...); }, *lus); },
            traitement_interrompu<T>)));
      }};
}

template <class T, class... A, class... S>
Ligne de_session(std::string_view nom, DeSession<T, A...> CorpsDesCommandes::*membre, S... descripteurs) {
  static_assert(sizeof...(A) == sizeof...(S));
  return {nom, [=](Interne& in, ValeurJson arguments, Reponse reponse) {
            auto lus = lire_arguments(arguments, nom, descripteurs...);
            if (!lus) return reponse(tl::unexpected(std::move(lus.error())));
            if (!(in.corps.*membre)) return reponse(tl::unexpected(pas_disponible(nom)));
            // The job holds in by reference, which relies on serie being destroyed before the
            // other members of Interne; the read arguments and the answer move into the job.
            in.serie.poster([&in, membre, valeurs = std::move(*lus), reponse = std::move(reponse)]() mutable {
              const auto& corps = in.corps.*membre;
              reponse(en_reponse(proteger<T>(
                  [&] {
                    // The body gets the EtatHote through session->avec, in posting order with the
                    // other serial jobs.
                    return in.session->avec([&](EtatHote& etat) {
                      return std::apply([&](auto&... a) { return corps(in.contexte, etat, std::move(a)...); },
                                        valeurs);
                    });
                  },
                  traitement_interrompu<T>)));
            });
          }};
}

// Where a long command prepares. The four runs of the session prepare on the
// serial worker, in call order with the session commands: a run asked for
// after "Nouveau traitement" must find the session that command left. The
// probes prepare in their own task, so that a run holding the session never
// delays them.
enum class Preparation : std::uint8_t { EnSerie, DansSaTache };

// The heavy part to run next, or the answer to give at once.
template <class T>
using Preparee = std::variant<PartieLourde<T>, IssueCommande>;

// Reads the arguments and runs the preparation.
template <class T, class... A, class... S>
Preparee<T> preparer(Interne& in, std::string_view nom, DeFond<T, A...> CorpsDesCommandes::*membre,
                     Repli<T> repli, const ValeurJson& arguments, const S&... descripteurs) {
  // The try covers argument reading and the preparation itself; an exception from either becomes
  // the fallback answer, and an error from either becomes a direct answer with no heavy part run.
  try {
    auto lus = lire_arguments(arguments, nom, descripteurs...);
    if (!lus) return IssueCommande(tl::unexpected(std::move(lus.error())));
    const auto& corps = in.corps.*membre;
    if (!corps) return IssueCommande(tl::unexpected(pas_disponible(nom)));
    // The preparation gets the shell, the events and a shared reference to the session.
    ContexteFond contexte{in.coquille, in.evenements, in.session};
    auto lourde = std::apply([&](auto&... a) { return corps(contexte, std::move(a)...); }, *lus);
    if (!lourde) return IssueCommande(tl::unexpected(std::move(lourde.error())));
    return std::move(*lourde);
  } catch (...) {
    return en_reponse(repli(decrire_echec(std::current_exception())));
  }
}

template <class T, class... A, class... S>
Ligne de_fond(std::string_view nom, DeFond<T, A...> CorpsDesCommandes::*membre, Preparation ou,
              Repli<T> repli, S... descripteurs) {
  static_assert(sizeof...(A) == sizeof...(S));
  return {nom, [=](Interne& in, ValeurJson arguments, Reponse reponse) {
            // The heavy part's result is the answer, guarded by the same fallback as the
            // preparation.
            auto executer = [repli, reponse](const PartieLourde<T>& lourde, const JetonArret& jeton) {
              reponse(en_reponse(proteger<T>([&] { return lourde(jeton); }, repli)));
            };
            // Gives the answer when there is nothing heavy to run.
            auto repondu = [reponse](Preparee<T>& preparee) {
              auto* issue = std::get_if<IssueCommande>(&preparee);
              if (issue != nullptr) reponse(std::move(*issue));
              return issue != nullptr;
            };
            // Owns a copy of the arguments and of the descriptors, since it runs later on another
            // thread.
            auto preparation = [&in, nom, membre, repli, descripteurs..., arguments = std::move(arguments)] {
              return preparer(in, nom, membre, repli, arguments, descripteurs...);
            };
            auto refuser = [repli, reponse](const std::string& cause) { reponse(en_reponse(repli(cause))); };
            // Preparing on the serial worker orders it after earlier session commands; the heavy
            // part then runs in its own task and the serial job ends.
            if (ou == Preparation::EnSerie) {
              in.serie.poster([&in, preparation, executer, repondu, refuser] {
                Preparee<T> preparee = preparation();
                if (repondu(preparee)) return;
                // Requests made before this point were meant for other runs.
                const JetonArret jeton = in.stop.jeton();
                auto lancee =
                    in.taches.lancer([executer, lourde = std::get<PartieLourde<T>>(std::move(preparee)),
                                      jeton] { executer(lourde, jeton); });
                // When no task can start, the fallback answers with the cause.
                if (!lancee) refuser(lancee.error());
              });
            } else {
              // Preparation and heavy part run in one task; the stop token is taken after the
              // preparation here too.
              auto lancee = in.taches.lancer([&in, preparation, executer, repondu] {
                Preparee<T> preparee = preparation();
                if (!repondu(preparee)) executer(std::get<PartieLourde<T>>(preparee), in.stop.jeton());
              });
              if (!lancee) refuser(lancee.error());
            }
          }};
}

using C = CorpsDesCommandes;

const std::vector<Ligne>& table_des_commandes() {
  // Built on the first call; the language initializes a local static once even when several
  // threads call first. Lookup scans it by name and the first matching line wins.
  static const std::vector<Ligne> table = {
      de_session("pseudo_etat", &C::etat),
      immediat("pseudo_interrompre", &C::interrompre),
      immediat("pseudo_ouvrir", &C::ouvrir, Texte{"chemin"}),
      immediat("pseudo_reveler", &C::reveler, Texte{"chemin"}),
      immediat("pseudo_ouvrir_dans_editeur", &C::ouvrir_dans_editeur, Texte{"chemin"}),
      immediat("pseudo_juge", &C::juge),
      immediat("pseudo_juge_brouillon", &C::juge_brouillon, Valeur<JugeLocal>{"juge"}),
      immediat("pseudo_juge_enregistrer", &C::juge_enregistrer, Valeur<JugeLocal>{"juge"}),
      immediat("pseudo_notice", &C::notice),
      immediat("pseudo_limites", &C::limites),
      de_fond("pseudo_traiter", &C::traiter, Preparation::EnSerie, traitement_interrompu<BilanCopies>,
              Texte{"chemin"}, TexteFacultatif{"phrase"}),
      de_fond("pseudo_trancher_hotes", &C::trancher_hotes, Preparation::EnSerie,
              traitement_interrompu<BilanCopies>, Valeur<std::vector<DecisionHoteSaisie>>{"decisions"}),
      de_fond("pseudo_trancher", &C::trancher, Preparation::EnSerie, traitement_interrompu<BilanCopies>,
              Valeur<std::vector<VerdictSaisi>>{"verdicts"}),
      de_session("pseudo_rendre", &C::rendre, Texte{"chemin"}, Texte{"phrase"}),
      de_session("pseudo_preparer", &C::preparer, Valeur<std::vector<SaisieEntree>>{"entrees"}),
      de_session("pseudo_retirer", &C::retirer, Texte{"code"}),
      de_session("pseudo_imposer_substitut", &C::imposer_substitut, Texte{"code"}, Texte{"substitut"}),
      de_session("pseudo_reprendre", &C::reprendre),
      de_session("pseudo_attester", &C::attester, Texte{"chemin"}, Texte{"phrase"}, Texte{"confirmation"},
                 TexteFacultatif{"indice"}),
      de_session("pseudo_poser_phrase", &C::poser_phrase, Texte{"phrase"}),
      de_session("pseudo_charger_paquet", &C::charger_paquet, Texte{"chemin"}, Texte{"phrase"}),
      immediat("pseudo_lire_indice", &C::lire_indice, Texte{"chemin"}),
      immediat("pseudo_source_a_une_table", &C::source_a_une_table, Texte{"chemin"}),
      de_session("pseudo_lier_paquet_du_dossier", &C::lier_paquet_du_dossier),
      de_session("pseudo_poser_source", &C::poser_source, Texte{"chemin"}),
      de_session("pseudo_recommencer", &C::recommencer),
      de_fond("pseudo_inventorier", &C::inventorier, Preparation::EnSerie,
              inventaire_interrompu<PropositionInventaire>, Texte{"chemin"}),
      de_fond("pseudo_juge_sonder", &C::juge_sonder, Preparation::DansSaTache, sonde_interrompue,
              Texte{"endpoint"}),
      de_fond("pseudo_juge_autodetect", &C::juge_autodetect, Preparation::DansSaTache, detection_interrompue),
      immediat("pseudo_menu_etat", &C::menu_etat, DrapeauxMenu{}),
  };
  return table;
}

}  // namespace

Aiguilleur::Aiguilleur(EtatHote etat, RecepteurEvenements& evenements, Coquille& coquille,
                       CorpsDesCommandes corps)
    : interne_(std::make_unique<Interne>(std::move(etat), evenements, coquille, std::move(corps))) {}

Aiguilleur::~Aiguilleur() {
  // Stop is requested before Interne is destroyed, so heavy parts watching their tokens can end
  // while serie and taches are torn down.
  interne_->stop.demander();
  interne_.reset();
}

bool Aiguilleur::aiguiller_commande(std::string_view nom, std::string_view arguments, Reponse reponse) {
  for (const Ligne& ligne : table_des_commandes()) {
    if (ligne.nom != nom) continue;
    // Arguments that do not parse are passed as a default ValeurJson rather than refused here; the
    // descriptors then report the keys they cannot read.
    auto valeur = analyser_json(arguments);
    ligne.lancer(*interne_, valeur ? std::move(*valeur) : ValeurJson(), std::move(reponse));
    return true;
  }
  // False for an unknown name; commande_introuvable gives the matching error text.
  return false;
}

std::shared_ptr<Session> Aiguilleur::session() const { return interne_->session; }

std::string commande_introuvable(std::string_view nom) { return fmt::format("Command {} not found", nom); }

std::vector<std::string_view> noms_des_commandes() {
  std::vector<std::string_view> noms;
  // The names view the table's string literals, so they stay valid for the whole program.
  for (const Ligne& ligne : table_des_commandes()) noms.push_back(ligne.nom);
  return noms;
}

}  // namespace pseudonymisation::commandes
