// The bodies of the thirty commands, as the dispatcher calls them once their
// arguments are read. A body answers its value or one French sentence; it
// never writes an argument or an answer to a log or into a sentence, since
// they carry the restitution key and real names.
//
// Three kinds of body, by what they touch:
// - Immediat: neither the session nor the disk for long; runs on the thread
//   that delivered the call (the window's event loop), which never waits.
// - DeSession: reads or changes the session; runs on the session's serial
//   worker with the session held, in the order of the calls, so that the
//   window never waits while a copy run holds the session.
// - DeFond: a long command. Its body is a short preparation (it may hold the
//   session briefly through `session`) that answers either at once or with
//   its heavy part, which the dispatcher then runs in a task of its own with
//   a stop token taken at that moment. The four runs of the session prepare
//   on the serial worker, in call order with the session commands; the two
//   probes prepare in their task. A body that ends abnormally is answered by
//   the command's fallback ("traitement interrompu : …").
//
// A member left empty is a command not built yet: it answers that it is not
// available, after its arguments have been read.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "client_local/client_local.hpp"
#include "commandes/arguments.hpp"
#include "commandes/arret.hpp"
#include "commandes/avancement.hpp"
#include "commandes/commandes_assistant.hpp"
#include "commandes/coquille.hpp"
#include "commandes/etat_hote.hpp"
#include "commandes/reponses.hpp"
#include "inventaire/proposition.hpp"
#include "plateforme/fichiers.hpp"
#include "plateforme/ouvreur.hpp"
#include "plateforme/programmes.hpp"
#include "reglages/juge_local.hpp"

namespace pseudonymisation::commandes {

// What every body may use of the shell and of the process.
struct Contexte {
  Coquille& coquille;
  RecepteurEvenements& evenements;
  DrapeauArret& stop;
};

// What a long command's preparation may use: the session is shared, so that
// the heavy part of a copy run can keep it and hold it for the whole run.
// The value itself ends with the preparation: a heavy part captures copies
// of its members (the references outlive every call), never the value.
struct ContexteFond {
  Coquille& coquille;
  RecepteurEvenements& evenements;
  std::shared_ptr<Session> session;
};

template <class T>
using PartieLourde = std::function<Issue<T>(const JetonArret& stop)>;

template <class T, class... A>
using Immediat = std::function<Issue<T>(Contexte&, A...)>;
template <class T, class... A>
using DeSession = std::function<Issue<T>(Contexte&, EtatHote&, A...)>;
template <class T, class... A>
using DeFond = std::function<Issue<PartieLourde<T>>(ContexteFond&, A...)>;

using inventaire::PropositionInventaire;
using inventaire::SaisieEntree;
using reglages::DetectionAssistants;
using reglages::JugeLocal;
using reglages::ResultatSonde;

// One member per command, its JSON arguments in the order they are read.
struct CorpsDesCommandes {
  DeSession<VueEtat> etat;
  Immediat<Nul> interrompre;
  Immediat<Nul, std::string> ouvrir;               // chemin
  Immediat<Nul, std::string> reveler;              // chemin
  Immediat<Nul, std::string> ouvrir_dans_editeur;  // chemin
  Immediat<JugeLocal> juge;
  Immediat<JugeLocal, JugeLocal> juge_brouillon;    // juge
  Immediat<JugeLocal, JugeLocal> juge_enregistrer;  // juge
  Immediat<std::string> notice;
  Immediat<Limites> limites;
  DeFond<BilanCopies, std::string, std::optional<std::string>> traiter;  // chemin, phrase
  DeFond<BilanCopies, std::vector<DecisionHoteSaisie>> trancher_hotes;   // decisions
  DeFond<BilanCopies, std::vector<VerdictSaisi>> trancher;               // verdicts
  DeSession<BilanRestitution, std::string, std::string> rendre;          // chemin, phrase
  DeSession<VueTable, std::vector<SaisieEntree>> preparer;               // entrees
  DeSession<VueTable, std::string> retirer;                              // code
  DeSession<VueTable, std::string, std::string> imposer_substitut;       // code, substitut
  DeSession<std::optional<VueTable>> reprendre;
  // chemin, phrase, confirmation, indice
  DeSession<VueTable, std::string, std::string, std::string, std::optional<std::string>> attester;
  DeSession<Nul, std::string> poser_phrase;                       // phrase
  DeSession<VueTable, std::string, std::string> charger_paquet;   // chemin, phrase
  Immediat<std::optional<std::string>, std::string> lire_indice;  // chemin
  Immediat<bool, std::string> source_a_une_table;                 // chemin
  DeSession<bool> lier_paquet_du_dossier;
  DeSession<std::string, std::string> poser_source;  // chemin
  DeSession<Nul> recommencer;
  DeFond<PropositionInventaire, std::string> inventorier;  // chemin
  DeFond<ResultatSonde, std::string> juge_sonder;          // endpoint
  DeFond<DetectionAssistants> juge_autodetect;
  Immediat<Nul, EtatMenu> menu_etat;  // the fourteen flags
};

// The operating system as the bodies reach it: the process's own by default;
// tests give a failing file system, a desktop and programs that record, a
// network that sends the usual ports elsewhere. Everything named here
// outlives the bodies.
struct Plateforme {
  Fichiers& fichiers = fichiers_du_systeme();
  Ouvreur& ouvreur = ouvreur_du_systeme();
  Programmes& programmes = programmes_du_systeme();
  client_local::AccesReseau reseau;
};

// The application's bodies: those built so far, the others left empty.
CorpsDesCommandes corps_de_l_application(const Plateforme& plateforme = {});

}  // namespace pseudonymisation::commandes
