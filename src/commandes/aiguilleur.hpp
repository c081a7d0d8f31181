// The one entry point of the commands, without any window: the shell (or a
// test, or any later front end) calls a command by its name with its JSON
// arguments and receives the JSON answer or one French sentence, while the
// progress events go to the sink given at start-up.
//
// Where each command runs (see corps.hpp): the commands that do not touch the
// session answer on the caller's thread before aiguiller_commande returns;
// those that take the session are queued on one serial worker, so that the
// caller never waits while a copy run holds the session; the long commands
// run their heavy part in a task of their own. "Arrêter" (pseudo_interrompre)
// takes no lock and is always answered at once.
//
// Arguments are read in the order of the command table; the first one that
// cannot be read ends the call with "invalid args `{key}` for command
// `{name}`: {cause}" and the body does not run. The cause names the field,
// never its value: arguments carry the restitution key and real names, so
// neither they nor the answers are ever written to a log or an error text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "commandes/corps.hpp"

namespace pseudonymisation::commandes {

// The answer to one call: the JSON text of the command's value, or the French
// sentence of its refusal or failure (the shell hands it to the page as a
// JSON string).
using IssueCommande = tl::expected<std::string, std::string>;

// Called exactly once per handled call, from whichever thread finished it;
// must not throw.
using Reponse = std::function<void(IssueCommande)>;

class Aiguilleur {
 public:
  // The host state built on the store that start-up opened; the sink and the
  // port outlive the dispatcher.
  Aiguilleur(EtatHote etat, RecepteurEvenements& evenements, Coquille& coquille,
             CorpsDesCommandes corps = corps_de_l_application());
  // Asks the runs in progress to stop, then waits until every open call has
  // been answered.
  ~Aiguilleur();
  Aiguilleur(const Aiguilleur&) = delete;
  Aiguilleur& operator=(const Aiguilleur&) = delete;

  // `arguments`: a JSON object (anything else counts as one without keys).
  // False when no command has this name exactly: `reponse` is not called,
  // and the shell rejects the call with commande_introuvable(nom).
  bool aiguiller_commande(std::string_view nom, std::string_view arguments, Reponse reponse);

  // The session, for start-up and tests.
  std::shared_ptr<Session> session() const;

  struct Interne;

 private:
  std::unique_ptr<Interne> interne_;
};

// "Command {} not found".
std::string commande_introuvable(std::string_view nom);

// The thirty names, in the order of the command table.
std::vector<std::string_view> noms_des_commandes();

}  // namespace pseudonymisation::commandes
