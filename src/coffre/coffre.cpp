/*
 * Serves one key, for the folder "dossier-local". The first request draws random bytes into locked
 * memory and publishes them through an atomic pointer; every later request, from any thread, gets
 * that same region. cle_du_dossier refuses any other folder, and refuses to serve before
 * installer_coffre has set the installed flag.
 */
#include "coffre/coffre.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "coffre/memoire_secrete.hpp"
#include "plateforme/alea.hpp"

namespace pseudonymisation::coffre {

namespace {

constexpr std::string_view dossier_servi = "dossier-local";

// Set by installer_coffre before the provider is registered, so requests made through it find the
// vault installed.
std::atomic<bool> coffre_installe{false};
// Set once, then read by every caller until the process ends; never freed.
std::atomic<const std::uint8_t*> cle_du_processus{nullptr};

Resultat<const std::uint8_t*> obtenir_cle_du_processus() {
  if (const auto* cle = cle_du_processus.load(std::memory_order_acquire)) return cle;
  auto region = allouer_memoire_secrete(taille_cle);
  if (!region) return echec(VarianteErreur::Trousseau, "tirage de clé : " + region.error());
  remplir_alea(std::span<std::uint8_t>(*region, taille_cle));
  const std::uint8_t* attendu = nullptr;
  // When two threads race, compare_exchange keeps the region stored first. The loser frees its own
  // region and returns the winner's, which the failed exchange has loaded into attendu.
  if (cle_du_processus.compare_exchange_strong(attendu, *region, std::memory_order_acq_rel)) return *region;
  // Another thread stored its key first: that one stays.
  liberer_memoire_secrete(*region);
  return attendu;
}

}  // namespace

Resultat<Cle> CoffreLocal::cle_du_dossier(std::string_view dossier) const {
  if (dossier != dossier_servi) {
    return echec(
        VarianteErreur::Trousseau,
        fmt::format("dossier inconnu du coffre : « {} » — v1 n'ouvre que « {} »", dossier, dossier_servi));
  }
  if (!coffre_installe.load(std::memory_order_acquire))
    return echec(VarianteErreur::Trousseau, "coffre non installé");
  auto cle = obtenir_cle_du_processus();
  if (!cle) return tl::unexpected(std::move(cle.error()));
  return Cle(std::span<const std::uint8_t, taille_cle>(*cle, taille_cle));
}

void installer_coffre() {
  static std::atomic<bool> deja_lance{false};
  // exchange turns any second call into an immediate return, from whichever thread.
  if (deja_lance.exchange(true)) return;
  coffre_installe.store(true, std::memory_order_release);
  auto installe = installer_fournisseur_de_cle(std::make_unique<CoffreLocal>());
  if (!installe) {
    std::fprintf(stderr, "première installation du coffre: %s\n", installe.error().diagnostic().c_str());
    std::abort();
  }
}

}  // namespace pseudonymisation::coffre
