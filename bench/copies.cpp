// The copy run over a folder of 20 French documents of 50 KiB with a table of
// 200 persons, the judges asking a fake assistant on the loopback that
// answers at once: the time per document, and per stage as the run's
// progress events mark them. A document paused on its residual findings is
// answered as noise and the run resumed, as the user would.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../tests/outils/serveur_http_factice.hpp"
#include "coffre/coffre.hpp"
#include "commandes/avancement.hpp"
#include "commandes/commande_copies.hpp"
#include "corpus_francais.hpp"
#include "correspondance/attestation.hpp"
#include "depot/depot.hpp"
#include "json/json.hpp"
#include "paquet/fichiers_du_paquet.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pseudonymisation;
using namespace pseudonymisation::commandes;

constexpr std::size_t nombre_de_documents = 20;
constexpr std::size_t taille_document = 50 * 1024;
constexpr std::string_view cle = "clé du banc";

// The progress events with the moment they arrived.
class RecepteurChronometre final : public RecepteurEvenements {
 public:
  using Horloge = std::chrono::steady_clock;
  struct Marque {
    Horloge::time_point quand;
    Avancement avancement;
  };
  void emettre(std::string_view, std::string_view charge) override {
    auto lu = lire_json<Avancement>(charge);
    if (!lu) return;
    std::lock_guard verrou(verrou_);
    marques.push_back({Horloge::now(), *lu});
  }
  std::vector<Marque> marques;

 private:
  std::mutex verrou_;
};

struct Banc {
  fs::path racine = fs::temp_directory_path() / fmt::format("pseudo-bench-copies-{}", ::getpid());
  fs::path dossier = racine / "Affaire";
  TableAttestee table;
  std::vector<fs::path> sources;
  outils_test::ServeurHttpFactice assistant;
  reglages::JugeLocal reglage;

  Banc() {
    coffre::installer_coffre();
    fs::remove_all(racine);
    fs::create_directories(dossier);
    TableCorrespondance t = corpus_francais::table_de_correspondance();
    t.entrees.resize(200);
    t.dossier = "dossier-bench";
    if (auto estampille = estampiller_validation(t, "2025-03-14T09:26:53+00:00"); !estampille)
      throw std::runtime_error(estampille.error().message());
    table = {t, {}};
    const std::string texte = corpus_francais::texte_francais(taille_document);
    for (std::size_t i = 0; i < nombre_de_documents; ++i) {
      sources.push_back(dossier / fmt::format("document_{:02}.txt", i + 1));
      if (!fichiers_du_systeme().ecrire_durable(sources.back(),
                                                fmt::format("Document {}\n\n{}", i + 1, texte)))
        throw std::runtime_error("écriture d'une source");
    }
    // Findings of the pseudonymised text are settled as content, mentions as names.
    assistant.repondre_avec([](const std::string& requete) {
      const bool constat = requete.find("PAS ce") != std::string::npos;
      return outils_test::reponse_http(
          200, outils_test::corps_completion_json(constat ? "\"VERDICT: contenu\"" : "\"VERDICT: nom\""));
    });
    reglage = {.endpoint = assistant.endpoint(), .modele = "qwen", .logiciel = "autre"};
  }
  ~Banc() { fs::remove_all(racine); }

  // A new store and a new package: the run of an iteration starts afresh.
  EtatHote etat_neuf() {
    fs::remove_all(racine / "depot");
    fs::remove_all(dossier / "Affaire_fichiers_pseudo");
    auto depot = depot::ouvrir_depot(racine / "depot");
    if (!depot) throw std::runtime_error(depot.error());
    EtatHote etat(std::move(*depot));
    etat.table_attestee = table;
    etat.chemin_source = dossier;
    etat.chemin_table_paquet = dossier / "Affaire_fichiers_pseudo" / "table.chiffree";
    if (!etat.phrase.poser(cle)) throw std::runtime_error("clé");
    if (auto ecrite = paquet::ecrire_table_du_paquet(*etat.chemin_table_paquet, table.table, cle); !ecrite)
      throw std::runtime_error(ecrite.error());
    etat.restants = sources;
    return etat;
  }
};

Banc& banc() {
  static Banc b;
  return b;
}

// Lecture: from a document's announcement (its number recorded) to the first
// stage (read, checked, ingested, read again, judges set up); then the four
// stages; the last one runs to the next announcement: the records saved, the
// copy and its twin written, the pairs merged and the next number recorded.
constexpr std::array<const char*, 5> noms_etapes = {"lecture_ms", "1_preparer_ms", "2_substituer_ms",
                                                    "3_scanner_ms", "4_consigner_ecriture_paquet_ms"};

void cumuler(const std::vector<RecepteurChronometre::Marque>& marques,
             RecepteurChronometre::Horloge::time_point fin, std::array<double, 5>& cumul) {
  int etape = -1;
  RecepteurChronometre::Horloge::time_point debut{};
  const auto clore = [&](RecepteurChronometre::Horloge::time_point t) {
    if (etape >= 0)
      cumul[static_cast<std::size_t>(etape)] += std::chrono::duration<double, std::milli>(t - debut).count();
  };
  for (const auto& m : marques) {
    int nouvelle = -1;
    if (m.avancement.fichier) nouvelle = 0;
    if (m.avancement.rang && m.avancement.sur && *m.avancement.sur == 4)
      nouvelle = static_cast<int>(*m.avancement.rang);
    if (nouvelle < 0 || nouvelle == etape) continue;
    clore(m.quand);
    etape = nouvelle;
    debut = m.quand;
  }
  clore(fin);
}

void BM_CopiesDUnDossier_20x50Kio_200Entrees(benchmark::State& etat) {
  Banc& b = banc();
  std::array<double, 5> cumul{};
  std::uint64_t pauses = 0;
  double total_ms = 0;
  for (auto _ : etat) {
    etat.PauseTiming();
    EtatHote hote = b.etat_neuf();
    RecepteurChronometre recepteur;
    DrapeauArret drapeau;
    const JetonArret jeton = drapeau.jeton();
    etat.ResumeTiming();
    const auto debut = RecepteurChronometre::Horloge::now();
    auto bilan = creer_copies(hote, b.reglage, jeton, recepteur, fichiers_du_systeme());
    while (bilan && !bilan->termine && !hote.residus_en_attente.empty()) {
      ++pauses;
      for (const LigneConstat& l : hote.residus_en_attente)
        hote.verdicts_retenus.push_back(verdict::Bruit{l.code, l.surface, l.empreinte_contexte});
      bilan = creer_copies(hote, b.reglage, jeton, recepteur, fichiers_du_systeme());
    }
    const auto fin = RecepteurChronometre::Horloge::now();
    if (!bilan || !bilan->termine) {
      etat.SkipWithError(bilan ? bilan->message.value_or("run inachevé").c_str() : bilan.error().c_str());
      break;
    }
    total_ms += std::chrono::duration<double, std::milli>(fin - debut).count();
    cumuler(recepteur.marques, fin, cumul);
  }
  const double iterations = static_cast<double>(etat.iterations());
  const double documents = iterations * nombre_de_documents;
  etat.counters["par_document_ms"] = total_ms / documents;
  for (std::size_t k = 0; k < noms_etapes.size(); ++k) etat.counters[noms_etapes[k]] = cumul[k] / documents;
  etat.counters["pauses"] = static_cast<double>(pauses) / iterations;
  etat.counters["appels_assistant"] = static_cast<double>(b.assistant.requetes().size()) / iterations;
}
BENCHMARK(BM_CopiesDUnDossier_20x50Kio_200Entrees)->Unit(benchmark::kMillisecond)->Iterations(2);

// The package's share of each copy: the list of copies read and written
// again to record a number, and the pairs merged, each file under the key.
void BM_PaquetParCopie(benchmark::State& etat) {
  Banc& b = banc();
  EtatHote hote = b.etat_neuf();
  const fs::path table = *hote.chemin_table_paquet;
  std::uint32_t n = 0;
  for (auto _ : etat) {
    auto copies = paquet::lire_correspondance_copies(table, cle);
    if (!copies) throw std::runtime_error(copies.error());
    if (!paquet::numeroter_fichier(*copies, fmt::format("document_{}.txt", ++n)))
      throw std::runtime_error("numéro");
    if (!paquet::ecrire_correspondance_copies(table, *copies, cle)) throw std::runtime_error("liste");
    if (!fusionner_paires_du_paquet(hote, fichiers_du_systeme())) throw std::runtime_error("paires");
  }
}
BENCHMARK(BM_PaquetParCopie)->Unit(benchmark::kMillisecond);

}  // namespace
