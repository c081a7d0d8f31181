/*
 * Builds the JSON body of a chat completion and reads the server's answer into a ReponseModele.
 * The request structs mirror the body field for field through their EnregistrementJson
 * registrations. lire_completion walks choices[0].message with look-ups that pass null along,
 * joins the text channels it knows, strips reasoning blocks with sans_raisonnement, and turns an
 * unusable reply into a French error text that shows none of the answer's body.
 */
#include "client_local/completion.hpp"

#include <vector>

#include <fmt/format.h>

#include "json/json.hpp"
#include "unicode/proprietes.hpp"

namespace pseudonymisation::client_local {

namespace {

// Sent as chat_template_kwargs, so every request carries enable_thinking set to false.
struct OptionsGabarit {
  bool enable_thinking = false;
};

struct MessageDemande {
  std::string content;
  std::string role;
};

// stream stays false, so the server is asked for one whole answer.
struct CorpsCompletion {
  OptionsGabarit chat_template_kwargs;
  std::uint32_t max_tokens = 0;
  std::vector<MessageDemande> messages;
  std::string model;
  std::optional<std::string> reasoning_effort;
  bool stream = false;
  double temperature = 0;
};

}  // namespace

}  // namespace pseudonymisation::client_local

namespace pseudonymisation {

template <>
struct EnregistrementJson<client_local::OptionsGabarit> {
  static constexpr std::string_view nom = "OptionsGabarit";
  static constexpr auto champs =
      std::tuple{requis("enable_thinking", &client_local::OptionsGabarit::enable_thinking)};
};

template <>
struct EnregistrementJson<client_local::MessageDemande> {
  static constexpr std::string_view nom = "MessageDemande";
  static constexpr auto champs = std::tuple{requis("content", &client_local::MessageDemande::content),
                                            requis("role", &client_local::MessageDemande::role)};
};

template <>
struct EnregistrementJson<client_local::CorpsCompletion> {
  using C = client_local::CorpsCompletion;
  static constexpr std::string_view nom = "CorpsCompletion";
  // Every field is required except reasoning_effort, the one registered as optional.
  static constexpr auto champs =
      std::tuple{requis("chat_template_kwargs", &C::chat_template_kwargs),
                 requis("max_tokens", &C::max_tokens),
                 requis("messages", &C::messages),
                 requis("model", &C::model),
                 facultatif("reasoning_effort", &C::reasoning_effort, Ecriture::SaufAbsent),
                 requis("stream", &C::stream),
                 requis("temperature", &C::temperature)};
};

}  // namespace pseudonymisation

namespace pseudonymisation::client_local {

namespace {

// Lets the look-ups of a reply chain through what is missing.
const ValeurJson* membre(const ValeurJson* v, std::string_view cle) {
  return v == nullptr ? nullptr : chercher_membre(*v, cle);
}

// Null unless the value is a non-empty array, so a reply without choices goes on as one without a
// message.
const ValeurJson* premier_element(const ValeurJson* v) {
  if (v == nullptr || !v->est(ValeurJson::Type::Tableau) || v->elements().empty()) return nullptr;
  return &v->elements().front();
}

// The parser's message without the stretch of input it last read: that
// stretch would be the answer's own text.
std::string sans_extrait(std::string message) {
  // The message is cut at the first "; last read:"; a message without that marker is kept whole.
  if (const std::size_t i = message.find("; last read:"); i != std::string::npos) message.resize(i);
  return message;
}

// A server that answers 200 with only an error object means the call failed.
std::string erreur_signalee(const ValeurJson& erreur, const TextesEnvoyes& envoyes) {
  // The error may be a bare string, an object with a string "message", or anything else, which is
  // written back as JSON; extrait_d_erreur then filters it against the sent texts.
  std::string texte;
  if (erreur.est(ValeurJson::Type::Chaine)) {
    texte = erreur.texte();
  } else if (const ValeurJson* message = membre(&erreur, "message");
             message != nullptr && message->est(ValeurJson::Type::Chaine)) {
    texte = message->texte();
  } else {
    texte = ecrire_json(erreur);
  }
  const std::string extrait = extrait_d_erreur(texte, envoyes);
  if (extrait.empty()) return "le modèle local a renvoyé une erreur (sans message)";
  return fmt::format("le modèle local a renvoyé une erreur : {}", extrait);
}

// An answer given only inside a reasoning block is still an answer.
std::string texte_de_reponse(std::string texte) {
  // "<think>x</think>" alone strips to a blank, so the whole text is kept, tags included.
  std::string sans_blocs = sans_raisonnement(texte);
  return rogner(sans_blocs).empty() ? texte : sans_blocs;
}

}  // namespace

std::string corps_completion(std::string_view modele, std::string_view prompt,
                             const std::optional<std::string>& effort, std::uint32_t max_tokens,
                             double temperature) {
  CorpsCompletion corps;
  corps.max_tokens = max_tokens;
  corps.messages.push_back({std::string(prompt), "user"});
  corps.model = std::string(modele);
  corps.reasoning_effort = effort;
  corps.temperature = temperature;
  return ecrire_json(corps);
}

// Every <think> block goes before any <reasoning> block; each closed block becomes one line break,
// and an opening tag never closed cuts the text from there to the end: "a<think>x</think>b" gives
// "a\nb", "a<think>x" gives "a".
std::string sans_raisonnement(std::string texte) {
  static constexpr std::pair<std::string_view, std::string_view> paires[] = {{"<think>", "</think>"},
                                                                             {"<reasoning>", "</reasoning>"}};
  for (const auto& [ouvrante, fermante] : paires) {
    for (;;) {
      const std::size_t debut = texte.find(ouvrante);
      if (debut == std::string::npos) break;
      const std::size_t fin = texte.find(fermante, debut + ouvrante.size());
      if (fin == std::string::npos) {
        texte.resize(debut);
        break;
      }
      texte.replace(debut, fin + fermante.size() - debut, "\n");
    }
  }
  return texte;
}

tl::expected<ReponseModele, std::string> lire_completion(std::string_view corps,
                                                         const TextesEnvoyes& envoyes) {
  auto valeur = analyser_json(corps);
  if (!valeur) {
    return tl::unexpected(
        fmt::format("réponse du modèle illisible : {}", sans_extrait(valeur.error().message)));
  }
  const ValeurJson* choix = premier_element(membre(&*valeur, "choices"));
  ReponseModele reponse;
  const ValeurJson* raison = membre(choix, "finish_reason");
  // A missing finish reason, or one that is not a string, reads as "inconnu".
  reponse.finish_reason =
      raison != nullptr && raison->est(ValeurJson::Type::Chaine) ? raison->texte() : std::string("inconnu");

  const ValeurJson* message = membre(choix, "message");
  if (message == nullptr) {
    // The error object is looked at only when no message was found; a reply with both is read from
    // its message.
    if (const ValeurJson* erreur = membre(&*valeur, "error"); erreur != nullptr) {
      return tl::unexpected(erreur_signalee(*erreur, envoyes));
    }
    return tl::unexpected(
        fmt::format("réponse du modèle sans /choices/0/message (finish_reason={}) — endpoint sans /v1 ? "
                    "(aucun corps affiché : "
                    "formes réelles)",
                    reponse.finish_reason));
  }
  std::string joint;
  bool vide = true;
  // Channels are read in this order and joined by a line break, skipping any absent, non-string or
  // blank one: content "VERDICT: nom" with reasoning_content "r" gives texte "VERDICT: nom\nr",
  // while contenu holds only the content channel.
  for (const std::string_view canal : {"content", "reasoning_content", "reasoning", "thinking"}) {
    const ValeurJson* texte = membre(message, canal);
    if (texte == nullptr || !texte->est(ValeurJson::Type::Chaine) || rogner(texte->texte()).empty()) {
      continue;
    }
    if (canal == "content") reponse.contenu = texte_de_reponse(texte->texte());
    if (!vide) joint += '\n';
    joint += texte->texte();
    vide = false;
  }
  if (vide) {
    // A message object with no text that stopped on "length" returns without text instead of
    // failing, so the caller can tell a cut on the budget from a failed call.
    if (message->est(ValeurJson::Type::Objet) && reponse.finish_reason == "length") return reponse;
    return tl::unexpected(fmt::format(
        "réponse du modèle sans texte exploitable (finish_reason={}) — endpoint sans /v1, ou sortie "
        "rangée hors des canaux lus ? (aucun corps affiché : formes réelles)",
        reponse.finish_reason));
  }
  // Blocks are stripped from the joined text as a whole, so one opened in a channel and closed in
  // the next is removed too.
  reponse.texte = texte_de_reponse(std::move(joint));
  return reponse;
}

}  // namespace pseudonymisation::client_local
