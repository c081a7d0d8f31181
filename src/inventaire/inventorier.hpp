// The inventory run: one source file, or the first level of one folder,
// becomes the proposed list of the persons and organisations to protect.
// Documents are read and kept when French, their capitalised names harvested
// and grouped, each group judged by the local assistant, and the proposed
// list written, read back and answered with the groups left to the operator.
//
// The blocking body of the inventory command; it writes nothing, holds no
// lock of the session and changes nothing in it: the proposition lives only
// in the answer. Every failure ends the run with one French sentence and no
// partial answer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "client_local/client_local.hpp"
#include "inventaire/juge_inventaire.hpp"
#include "inventaire/proposition.hpp"
#include "modele/rapport.hpp"
#include "plateforme/fichiers.hpp"
#include "reglages/juge_local.hpp"
#include "saisie/saisie.hpp"

namespace pseudonymisation::inventaire {

// Above this many distinct surfaces the run warns of the cost and goes on.
inline constexpr std::size_t seuil_cout_surfaces = 1000;

// Of the settings, only the endpoint, the model, the budget, the effort and
// the number of calls at once play a part. `rapport` gets the run's steps
// and lines, and is the assistant client's warning sink.
tl::expected<PropositionInventaire, std::string> inventorier_chemin(
    const std::filesystem::path& chemin, const reglages::JugeLocal& reglage, const DemandeArret& stop,
    std::shared_ptr<RapportAvancement> rapport, client_local::AccesReseau acces = {});

// The proposed table read with the typed-list parser into the rows the
// interface edits, in table order; the failure is the parser's text.
tl::expected<std::vector<SaisieEntree>, std::string> lire_entrees_table(std::string_view texte_table);

// The sector of the line is dropped.
SaisieEntree entite_vers_saisie(const LigneSaisie& ligne);

}  // namespace pseudonymisation::inventaire
