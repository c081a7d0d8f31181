// The inventory's judge: the local assistant is asked, once per group of
// spellings, whether the group names a person, an organisation or nothing to
// protect. Its free-form answer is read into a verdict; an answer that cannot
// be trusted (no readable verdict, verdicts that disagree, a verdict copied
// from the extracts it was shown) leaves the group to the operator with the
// reason why. Groups are judged on up to sixteen workers.
//
// The prompts carry real forms of the documents, in clear, to the endpoint
// that the user saved in the assistant's settings and to no other: the client
// warns once when that endpoint is off the loopback.
//
// Concurrency: a judge is built, given its effort and budget, then only read
// by the workers of juger_lots. The reporter is called from every worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "client_local/client_local.hpp"
#include "inventaire/graphies.hpp"
#include "inventaire/proposition.hpp"
#include "inventaire/verdict.hpp"
#include "modele/rapport.hpp"

namespace pseudonymisation::inventaire {

inline constexpr std::uint32_t budget_par_defaut = 512;
inline constexpr std::uint32_t appels_par_defaut = 8;
inline constexpr std::uint32_t appels_max = 16;

inline constexpr std::string_view arret_demande = "traitement arrêté.";

inline constexpr std::string_view raison_echec_appel = "échec de l'appel au juge";
inline constexpr std::string_view raison_contradictoires =
    "plusieurs objets JSON aux verdicts contradictoires";
inline constexpr std::string_view raison_recopie =
    "le verdict recopie un objet présent dans un extrait soumis — recopie suspectée, tranchage humain";
inline constexpr std::string_view raison_ambigu = "le juge s'est déclaré incapable de trancher";
inline constexpr std::string_view raison_sans_categorie = "identité rendue sans catégorie lisible";

struct JugeInventaire {
  std::unique_ptr<client_local::ClientLocal> client;
  std::string modele;  // trimmed, sent with every call
  std::uint32_t max_jetons = budget_par_defaut;
};

// `endpoint` and `modele` trimmed by the caller; the refusal is the client's, unchanged.
tl::expected<JugeInventaire, std::string> nouveau_juge_inventaire(std::string_view endpoint,
                                                                  std::string_view modele,
                                                                  std::shared_ptr<RapportAvancement> rapport,
                                                                  client_local::AccesReseau acces = {});

// A blank effort changes nothing.
void poser_effort_inventaire(JugeInventaire& juge, std::string_view effort);

struct CompteursInventaire {
  std::uint64_t groupes = 0;           // counted when the call starts
  std::uint64_t identites_jugees = 0;  // final verdict Identite
  std::uint64_t mots_courants = 0;     // final verdict MotCourant
  std::uint64_t indecis = 0;           // final verdict AVerifier, whatever the reason
  std::uint64_t echecs_appel = 0;
  std::uint64_t illisibles = 0;     // no readable verdict in the answer
  std::uint64_t coupes_budget = 0;  // among those, the answers cut with finish reason "length"
  std::uint64_t recopies = 0;
  std::uint64_t contradictoires = 0;

  CompteursInventaire& operator+=(const CompteursInventaire& autres);
  friend bool operator==(const CompteursInventaire&, const CompteursInventaire&) = default;
};

// Whether the user asked the run to stop; absent, the run is never stopped.
// Called from every worker.
using DemandeArret = std::function<bool()>;

struct JugementInventaire {
  std::vector<GroupeJuge> groupes;  // in the order of the groups given
  CompteursInventaire compteurs;
};

// Reports "groupe {fait}/{total} : {label}" after each group, in finishing
// order. A stop seen before a group ends the judging with arret_demande and
// no result, even when some groups were judged.
tl::expected<JugementInventaire, std::string> juger_lots(const JugeInventaire& juge,
                                                         std::vector<GroupeGraphies> groupes,
                                                         std::uint32_t appels_simultanes,
                                                         const DemandeArret& stop,
                                                         RapportAvancement& rapport);

// One call for one group; never fails: every failure is an AVerifier.
VerdictInventaire juger_lot_inventaire(const JugeInventaire& juge, const GroupeGraphies& groupe,
                                       CompteursInventaire& compteurs);

// The sixteen lines sent for one group.
std::string prompt_inventaire(const GroupeGraphies& groupe);

// The balanced {…} spans of an answer, in order, braces inside JSON strings
// left alone; an object that never closes ends the scan.
std::vector<std::string_view> objets_json(std::string_view texte);

// One object of the answer read as a verdict; nothing when it is not one.
std::optional<VerdictInventaire> lire_verdict_inventaire(std::string_view objet);

// The reason of an undecided answer cut or garbled: its finish reason in it.
std::string raison_illisible(std::string_view finish_reason);

// The row the interface shows for an undecided group; nothing for the others.
std::optional<EntreeAVerifier> expliquer_indecision(const GroupeJuge& groupe);

}  // namespace pseudonymisation::inventaire
