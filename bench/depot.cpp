// The store rewrites its whole file on every change. Two measures: the
// ingestion of 1,000 documents of 100 KiB each, and the cost of one save
// (a journal entry) in a store that already holds N such documents, with the
// disk's flush and without it (what the store itself costs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "depot/depot.hpp"
#include "modele/empreinte.hpp"
#include "unicode/utf8.hpp"

namespace {

namespace fs = std::filesystem;
using namespace pseudonymisation;

// Each document aims at 100 KiB of bytes, so with 50 paragraphs each paragraph is capped at 102400
// / 50 = 2048 bytes.
constexpr std::size_t taille_document = 100 * 1024;
constexpr std::size_t paragraphes_par_document = 50;

// The directory name carries the process id so that parallel runs do not collide, and any leftover
// from an earlier run is removed. The directory itself is not created here.
fs::path dossier_neuf(const std::string& nom) {
  const fs::path d = fs::temp_directory_path() / fmt::format("pseudo-bench-{}-{}", nom, ::getpid());
  fs::remove_all(d);
  return d;
}

// About 100 KiB of French prose in 50 paragraphs, different for each number.
struct DocumentEssai {
  std::string texte;
  std::vector<DescripteurSegment> segments;
};

// Only the header line differs from one number to the next. Segment bounds count characters, while
// the paragraph cap counts bytes. The phrase holds multi-byte letters, so the two measures differ.
DocumentEssai document_numero(std::size_t numero) {
  const std::string phrase = "Le dossier de Mme Hélène Dubois-Lefèvre, suivi par « l'équipe » du cabinet, ";
  DocumentEssai d;
  d.texte = fmt::format("Document n° {}\n\n", numero);
  const std::size_t par_paragraphe = taille_document / paragraphes_par_document;
  // The first segment starts after the header and its blank line, counted in characters.
  std::uint64_t debut = nombre_de_caracteres(d.texte);
  for (std::size_t p = 0; p < paragraphes_par_document; ++p) {
    std::string paragraphe;
    while (paragraphe.size() + phrase.size() < par_paragraphe) paragraphe += phrase;
    // The paragraph is the phrase repeated while one more copy still fits under 2048 bytes. Its
    // length is taken in characters to match the segment bounds.
    const std::uint64_t n = nombre_de_caracteres(paragraphe);
    d.segments.push_back({.ordre = p, .debut = debut, .fin = debut + n});
    d.texte += paragraphe;
    d.texte += "\n\n";
    // The 2 skips the "\n\n" that separates paragraphs, so the next segment starts on its first
    // character.
    debut += n + 2;
  }
  return d;
}

// The system's files, except that a durable write is not flushed to the disk.
class FichiersSansVidange final : public Fichiers {
 public:
  ResultatSysteme<std::string> lire(const fs::path& c) override { return systeme().lire(c); }
  bool existe(const fs::path& c) override { return systeme().existe(c); }
  ResultatSysteme<bool> presence(const fs::path& c) override { return systeme().presence(c); }
  // The target is unlinked first because O_EXCL makes open fail on an existing file. The loop
  // resumes short writes. A zero or negative write stops it, and the byte count mismatch then
  // reports the error.
  ResultatSysteme<void> ecrire_durable(const fs::path& c, std::string_view octets) override {
    ::unlink(c.c_str());
    const int fd = ::open(c.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return tl::unexpected(ErreurSysteme{"création"});
    std::size_t ecrits = 0;
    while (ecrits < octets.size()) {
      const ssize_t n = ::write(fd, octets.data() + ecrits, octets.size() - ecrits);
      if (n <= 0) break;
      ecrits += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (ecrits != octets.size()) return tl::unexpected(ErreurSysteme{"écriture"});
    return {};
  }
  ResultatSysteme<void> renommer(const fs::path& de, const fs::path& vers) override {
    return systeme().renommer(de, vers);
  }
  ResultatSysteme<void> supprimer(const fs::path& c) override { return systeme().supprimer(c); }
  // The directory flush is skipped as well, so neither the file nor its rename is forced to the
  // disk.
  ResultatSysteme<void> synchroniser_dossier(const fs::path&) override { return {}; }

 private:
  static Fichiers& systeme() { return fichiers_du_systeme(); }
};

// A failed open throws, which ends the benchmark instead of measuring an empty store.
std::unique_ptr<depot::Depot> ouvrir(const fs::path& dossier, Fichiers& fichiers = fichiers_du_systeme()) {
  auto ouvert = depot::ouvrir_depot(dossier, fichiers);
  if (!ouvert) throw std::runtime_error(ouvert.error());
  return std::move(*ouvert);
}

void ingerer(depot::Depot& d, std::size_t numero) {
  const DocumentEssai doc = document_numero(numero);
  const std::string empreinte = empreinte_hex(doc.texte);
  auto r = d.ingerer_document(fmt::format("/source/{}.docx", numero), std::nullopt,
                              {doc.texte, empreinte, FormatSource::Docx, doc.segments});
  if (!r) throw std::runtime_error(r.error().message());
}

// One iteration of 1,000 ingestions. The file size is read and the directory removed with the
// timer paused, so only the ingestions are timed.
void BM_Ingestion(benchmark::State& etat) {
  const auto nombre = static_cast<std::size_t>(etat.range(0));
  for (auto _ : etat) {
    const fs::path dossier = dossier_neuf("ingestion");
    auto d = ouvrir(dossier);
    for (std::size_t i = 0; i < nombre; ++i) ingerer(*d, i);
    etat.PauseTiming();
    etat.counters["octets_du_fichier"] = static_cast<double>(fs::file_size(d->chemin()));
    fs::remove_all(dossier);
    etat.ResumeTiming();
  }
  etat.counters["documents"] = static_cast<double>(nombre);
}
BENCHMARK(BM_Ingestion)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

// One save in a store of N documents: the store is filled once, then each
// iteration consigns one journal entry, which rewrites the whole file.
// Second argument 0: the write is not flushed to the disk.
void BM_UneSauvegarde(benchmark::State& etat) {
  const auto nombre = static_cast<std::size_t>(etat.range(0));
  FichiersSansVidange sans_vidange;
  // A second argument of 0 selects the writer without flush. Any other value uses the system's
  // files.
  Fichiers& fichiers = etat.range(1) != 0 ? fichiers_du_systeme() : sans_vidange;
  const fs::path dossier = dossier_neuf(fmt::format("sauvegarde-{}", nombre));
  {
    // The starting store is built as content and written as JSON in one go, instead of ingesting N
    // documents. The block frees its texts before the timed loop.
    depot::Contenu plein;
    for (std::size_t i = 0; i < nombre; ++i) {
      DocumentEssai doc = document_numero(i);
      const std::string id = identifiant_document(i + 1);
      plein.documents.push_back({.id = id,
                                 .format = FormatSource::Docx,
                                 .empreinte_source = empreinte_hex(doc.texte),
                                 .nb_caracteres = nombre_de_caracteres(doc.texte)});
      std::vector<SegmentSource> segments;
      segments_du_document(id, doc.segments, segments);
      plein.segments.emplace(id, std::move(segments));
      plein.textes.emplace(id, std::move(doc.texte));
    }
    fs::create_directories(dossier);
    // The starting file is always written with the system's files, whatever the second argument.
    if (!fichiers_du_systeme().ecrire_durable(dossier / "etat.json", depot::contenu_en_json(plein))) {
      throw std::runtime_error("écriture du dépôt de départ");
    }
  }
  auto d = ouvrir(dossier, fichiers);
  std::size_t numero = 0;
  for (auto _ : etat) {
    // Each iteration gives a new id (u0, u1, …), so the entries never repeat.
    auto r = d->consigner_envoi(EntreeEnvoi{.id = fmt::format("u{}", numero++), .document_id = "D001"});
    if (!r) throw std::runtime_error(r.error().message());
  }
  const auto octets = fs::file_size(d->chemin());
  etat.counters["octets_du_fichier"] = static_cast<double>(octets);
  // Each save rewrites the whole file, so iterations times the final size approximates the bytes
  // written. The journal entries grow the file slightly as the run goes on.
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets));
  fs::remove_all(dossier);
}
// Seven store sizes are measured with flush, then 1,000 documents once more without it.
BENCHMARK(BM_UneSauvegarde)
    ->ArgNames({"documents", "vidange"})
    ->ArgsProduct({{1, 10, 100, 200, 300, 500, 1000}, {1}})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
