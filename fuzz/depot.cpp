// Arbitrary bytes as the store's file etat.json, read as the store opens it:
// a content that reads writes back, laid out as the store saves it, to a
// text that reads again and writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "depot/contenu.hpp"

namespace {

using namespace pseudonymisation;

// Every path holds the input; nothing is ever written.
class FichierUnique final : public Fichiers {
 public:
  explicit FichierUnique(std::string_view octets) : octets_(octets) {}
  ResultatSysteme<std::string> lire(const std::filesystem::path&) override { return std::string(octets_); }
  bool existe(const std::filesystem::path&) override { return true; }
  ResultatSysteme<void> ecrire_durable(const std::filesystem::path&, std::string_view) override {
    std::abort();
  }
  ResultatSysteme<void> renommer(const std::filesystem::path&, const std::filesystem::path&) override {
    std::abort();
  }
  ResultatSysteme<void> supprimer(const std::filesystem::path&) override { std::abort(); }
  ResultatSysteme<void> synchroniser_dossier(const std::filesystem::path&) override { std::abort(); }

 private:
  std::string_view octets_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  FichierUnique fichier(std::string_view(reinterpret_cast<const char*>(donnees), taille));
  auto contenu = depot::lire_contenu(fichier, "etat.json");
  if (!contenu) {
    if (contenu.error().rfind("dépôt illisible : ", 0) != 0) std::abort();
    return 0;
  }
  const std::string ecrit = depot::contenu_en_json(*contenu);
  auto relu = lire_json<depot::Contenu>(ecrit);
  if (!relu || depot::contenu_en_json(*relu) != ecrit) std::abort();
  return 0;
}
