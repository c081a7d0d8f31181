// The chat completion as the assistant sees it: the JSON body of the request,
// and the answer text read out of its reply (the channels where models put
// their text, reasoning blocks set aside).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "client_local/reponse_http.hpp"

namespace pseudonymisation::client_local {

struct ReponseModele {
  std::string texte;
  std::string finish_reason;  // "inconnu" when the assistant gives none
  // The message's "content" alone, read the same way; empty when it holds
  // no text. A model may think aloud in the other channels, and what it
  // weighs there is not its answer.
  std::string contenu;
  friend bool operator==(const ReponseModele&, const ReponseModele&) = default;
};

// Compact JSON, keys in ascending byte order; "reasoning_effort" only when an effort is set.
std::string corps_completion(std::string_view modele, std::string_view prompt,
                             const std::optional<std::string>& effort, std::uint32_t max_tokens,
                             double temperature);

// The answer text of a status 200 body, or the error text (which never
// quotes the body, nor the text sent). A message without any text that
// stopped on the token budget ("length") is an answer, with an empty text:
// the model spent its budget before writing, the call did not fail.
tl::expected<ReponseModele, std::string> lire_completion(std::string_view corps,
                                                         const TextesEnvoyes& envoyes);

// The text without its "<think>…</think>" then "<reasoning>…</reasoning>"
// blocks, each replaced by one line feed; an opening tag never closed cuts
// the text there.
std::string sans_raisonnement(std::string texte);

}  // namespace pseudonymisation::client_local
