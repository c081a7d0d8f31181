// The spellings that the approximate matching must examine for one candidate:
// for each rule, those that meet a condition the rule cannot hold without.
// Every other spelling is proven to give no rule, so leaving it out changes
// no answer.
#pragma once

#include <vector>

#include "gazetteer/forme_indexee.hpp"
#include "gazetteer/index_approche.hpp"
#include "gazetteer/reglages.hpp"

namespace pseudonymisation {

// Spelling numbers of `index`, increasing, without repeats.
NumerosGraphies graphies_a_examiner(const IndexApproche& index, const ReglagesAppariement& reglages,
                                    const std::vector<std::vector<FormeIndexee>>& formes_indexees,
                                    const FormeIndexee& candidat);

}  // namespace pseudonymisation
