// The sending pipeline over one large French document stored in the real
// store, against a table of a thousand persons and organisations, with
// scripted judges: the whole run, and the time of each of its four stages
// ("consigner" is the store's two saves of its whole file).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../tests/outils/juge_scripte.hpp"
#include "corpus_francais.hpp"
#include "correspondance/attestation.hpp"
#include "depot/depot.hpp"
#include "envoi/envoi.hpp"
#include "modele/empreinte.hpp"
#include "scan/index_scan.hpp"
#include "scan/lignes_constats.hpp"
#include "scan/scanner.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pseudonymisation;

// The time spent in each stage, from one stage's start to the next one's.
class RapportChronometre final : public RapportAvancement {
 public:
  using Horloge = std::chrono::steady_clock;
  std::array<double, 4> millisecondes{};

  void ouvrir_etape(std::string_view, std::size_t) override {}
  void poser_etape(std::uint32_t rang, std::uint32_t, std::string_view, bool) override {
    clore();
    etape_ = rang;
    debut_ = Horloge::now();
  }
  void avancer(std::uint64_t, std::optional<std::uint64_t>, std::string_view, bool) override {}
  void montrer_apercu(std::string_view, bool) override {}
  void clore() {
    if (etape_ == 0) return;
    millisecondes[etape_ - 1] += std::chrono::duration<double, std::milli>(Horloge::now() - debut_).count();
    etape_ = 0;
  }

 private:
  std::uint32_t etape_ = 0;
  Horloge::time_point debut_;
};

// The document stored once, the table attested, and the user's answers to
// what the scan leaves of this text (misspelled and reversed names the
// mentions did not take): each settled once as noise, as the copy run resumes
// after the user's answers, so that the measured runs go to the end.
struct Banc {
  fs::path dossier = fs::temp_directory_path() / fmt::format("pseudo-bench-envoi-{}", ::getpid());
  std::unique_ptr<depot::Depot> stockage;
  TableCorrespondance table = corpus_francais::table_de_correspondance();
  std::string id;
  std::size_t segments = 0;
  std::vector<VerdictManuel> verdicts;
  std::string sortie;  // the outgoing text of a run that went through

  Banc() {
    fs::remove_all(dossier);
    auto ouvert = depot::ouvrir_depot(dossier);
    if (!ouvert) throw std::runtime_error(ouvert.error());
    stockage = std::move(*ouvert);
    table.dossier = "dossier-bench";
    if (auto estampille = estampiller_validation(table, "2025-03-14T09:26:53+00:00"); !estampille)
      throw std::runtime_error(estampille.error().message());
    const std::string texte = corpus_francais::texte_francais(1 << 20);
    std::vector<DescripteurSegment> descripteurs;
    for (const auto& [debut, fin] : corpus_francais::lignes(texte))
      descripteurs.push_back({.ordre = descripteurs.size(), .debut = debut, .fin = fin});
    segments = descripteurs.size();
    const std::string empreinte = empreinte_hex(texte);
    const auto ingere = stockage->ingerer_document(std::nullopt, std::nullopt,
                                                   {texte, empreinte, FormatSource::Txt, descripteurs});
    if (!ingere) throw std::runtime_error(ingere.error().message());
    id = ingere->document.id;

    RapportMuet muet;
    const auto premier = executer_envoi(*stockage, table, id, "poste-local", {}, {}, {}, muet);
    if (!premier && premier.error().bloque) {
      const ConstatsBloquants& bloque = *premier.error().bloque;
      for (const LigneConstat& l : lignes_de_constats(bloque.constats, bloque.texte))
        verdicts.push_back(verdict::Bruit{l.code, l.surface, l.empreinte_contexte});
    }
    const auto r =
        executer_envoi(*stockage, table, id, "poste-local", {}, {}, {.verdicts_manuels = verdicts}, muet);
    if (!r) throw std::runtime_error(r.error().cause.message());
    sortie = r->texte;
  }
  ~Banc() {
    stockage.reset();
    fs::remove_all(dossier);
  }
};

Banc& banc() {
  static Banc b;
  return b;
}

void BM_Envoi_1000Entrees_1Mio(benchmark::State& etat) {
  Banc& b = banc();
  RapportChronometre rapport;
  for (auto _ : etat) {
    essais::JugeScripte juge_mentions;
    essais::JugeScripte juge_constats;
    juge_constats.pour_les_constats = true;
    const auto r = executer_envoi(
        *b.stockage, b.table, b.id, "poste-local", {}, {},
        {.verdicts_manuels = b.verdicts, .juge_mentions = &juge_mentions, .juge_constats = &juge_constats},
        rapport);
    rapport.clore();
    if (!r) {
      etat.SkipWithError(r.error().cause.message().c_str());
      break;
    }
    benchmark::DoNotOptimize(r);
  }
  constexpr std::array<const char*, 4> noms = {"1_preparer_ms", "2_substituer_ms", "3_scanner_ms",
                                               "4_consigner_ms"};
  for (std::size_t k = 0; k < noms.size(); ++k)
    etat.counters[noms[k]] = benchmark::Counter(rapport.millisecondes[k], benchmark::Counter::kAvgIterations);
  etat.counters["segments"] = static_cast<double>(b.segments);
  etat.counters["verdicts"] = static_cast<double>(b.verdicts.size());
  etat.counters["octets_du_depot"] = static_cast<double>(fs::file_size(b.stockage->chemin()));
}
BENCHMARK(BM_Envoi_1000Entrees_1Mio)->Unit(benchmark::kMillisecond)->Iterations(5);

// The residual scan alone over the outgoing text: one of the scans of the "scanner" stage.
void BM_ScanDeLEnvoi_1Mio(benchmark::State& etat) {
  Banc& b = banc();
  const IndexScan index = construire_index_scan(b.table);
  for (auto _ : etat) benchmark::DoNotOptimize(scanner_texte(index, b.sortie));
}
BENCHMARK(BM_ScanDeLEnvoi_1Mio)->Unit(benchmark::kMillisecond);

}  // namespace
