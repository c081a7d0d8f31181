// Feeds arbitrary bytes to the reader of the assistant's HTTP answers: the
// answer read whole, one byte at a time, or in pieces of a size taken from
// the input must be the same; a 200 body then goes to the reader of the
// completion, whose error texts must never carry the parser's excerpt of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client_local/completion.hpp"
#include "client_local/reponse_http.hpp"

namespace {

using pseudonymisation::client_local::LectureReponseHttp;

std::string lire(std::string_view octets, std::size_t pas) {
  LectureReponseHttp lecture(1 << 16);
  for (std::size_t i = 0; i < octets.size(); i += pas) {
    auto complet = lecture.recevoir(octets.substr(i, pas));
    if (!complet) return "erreur " + complet.error();
    if (*complet) break;
  }
  auto reponse = lecture.terminer();
  if (!reponse) return "erreur " + reponse.error();
  return reponse->ligne_etat + '\0' + std::to_string(reponse->statut) + '\0' + reponse->corps + '\0' +
         reponse->troncature.value_or("-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  if (taille == 0) return 0;
  const std::size_t pas = 1 + donnees[0] % 64;
  const std::string_view octets(reinterpret_cast<const char*>(donnees) + 1, taille - 1);
  const std::string entier = lire(octets, octets.size() + 1);
  if (lire(octets, 1) != entier || lire(octets, pas) != entier) std::abort();

  LectureReponseHttp lecture;
  if (!lecture.recevoir(octets)) return 0;
  auto reponse = lecture.terminer();
  if (!reponse || reponse->statut != 200) return 0;
  auto completion = pseudonymisation::client_local::lire_completion(reponse->corps, {});
  if (!completion && completion.error().find("last read") != std::string::npos) std::abort();
  return 0;
}
