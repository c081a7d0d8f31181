/*
 * A sentence fingerprint: its hexadecimal digest cut to the first 16 digits.
 */
#include "verdicts_manuels/empreinte_contexte.hpp"

#include "ingestion/empreinte.hpp"

namespace pseudonymisation {

std::string empreinte_contexte(std::string_view phrase) { return empreinte_hex(phrase).substr(0, 16); }

}  // namespace pseudonymisation
