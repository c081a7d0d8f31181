// Asking a server for its models: the probe behind the settings' "Tester"
// and the autodetection of the two usual local servers (LM Studio on port
// 1234, Ollama on port 11434). Neither ever fails: every failure becomes the
// sentence of the answer. Each probe builds its own client and reporter and
// keeps nothing; several may run at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "client_local/client_local.hpp"
#include "modele/rapport.hpp"
#include "reglages/juge_local.hpp"

namespace pseudonymisation::reglages {

// The list of models at `endpoint`. The client's diagnostic lines go to
// `rapport`, by default a new console reporter (the standard error stream).
ResultatSonde sonder(std::string_view endpoint, const client_local::AccesReseau& acces = {},
                     std::shared_ptr<RapportAvancement> rapport = nullptr);

// The sentence the user reads for an error text of the client.
std::string message_connexion(std::string_view erreur);

// Both default addresses probed at once, on two threads; a probe that cannot
// answer counts as no server.
DetectionAssistants autodetection_assistant(const client_local::AccesReseau& acces = {});

}  // namespace pseudonymisation::reglages
