// Decoding, normalising and segmenting a large French text, as the reading of a
// txt source does.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "ingestion/decodage.hpp"
#include "ingestion/normalisation_texte.hpp"
#include "ingestion/segmentation.hpp"

namespace {

// 50 MiB, that is 52,428,800 bytes.
constexpr std::size_t taille_cible = std::size_t{50} << 20;

// Paragraphs of French-looking words with accents, CRLF line ends, no-break
// spaces, trailing spaces, decomposed accents and extra blank lines.
std::string texte_francais() {
  // Among ordinary words: a decomposed accent (e followed by a combining acute), amounts with
  // no-break spaces, quotes with narrow no-break spaces, and ligatures.
  static const char* mots[] = {"le",
                               "dossier",
                               "de",
                               "Madame",
                               "Hélène",
                               "Dupré",
                               "a",
                               "été",
                               "transmis",
                               "à",
                               "l’équipe",
                               "chargée",
                               "du",
                               "suivi",
                               "après",
                               "réception",
                               "des",
                               "pièces",
                               "nécessaires",
                               "Ç",
                               "e\u0301te\u0301",
                               "12\u00A0500\u00A0€",
                               "«\u202Fcitation\u202F»",
                               "œuvre",
                               "garçon",
                               "naïf"};
  // A fixed seed, so every run reads the same bytes.
  std::mt19937 alea(12345);
  std::uniform_int_distribution<std::size_t> mot(0, std::size(mots) - 1);
  // One draw from 0 to 99 decides each shape: lines per paragraph, words per line, trailing spaces
  // and blank lines.
  std::uniform_int_distribution<int> forme(0, 99);
  std::string texte;
  texte.reserve(taille_cible + 4096);
  while (texte.size() < taille_cible) {
    // From 1 to 6 lines per paragraph.
    const int lignes = 1 + forme(alea) % 6;
    for (int l = 0; l < lignes; ++l) {
      // From 5 to 24 words, each followed by a space, so every line already ends in one trailing
      // space.
      const int n = 5 + forme(alea) % 20;
      for (int i = 0; i < n; ++i) {
        texte += mots[mot(alea)];
        texte += ' ';
      }
      // About one line in ten gets two more spaces before its CRLF.
      texte += forme(alea) < 10 ? "  \r\n" : "\r\n";
    }
    // About one paragraph in five ends in a blank line, a line holding one space and another blank
    // line; the others end in a single blank line.
    texte += forme(alea) < 20 ? "\r\n \r\n\r\n" : "\r\n";
  }
  return texte;
}

void BM_DecoderNormaliserSegmenter(benchmark::State& etat) {
  // The 50 MiB are built before timing starts and are not counted.
  const std::string octets = texte_francais();
  for (auto _ : etat) {
    auto texte = pseudonymisation::decoder_texte(octets);
    // A refused decoding stops the loop, since normalising and segmenting would then have no text.
    if (!texte) {
      etat.SkipWithError("décodage refusé");
      break;
    }
    // Each stage takes the previous stage's output, as the reading of a txt source chains them.
    const std::string normal = pseudonymisation::normaliser_texte(*texte);
    auto segments = pseudonymisation::segmenter_texte(normal);
    benchmark::DoNotOptimize(segments.data());
  }
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets.size()));
}
BENCHMARK(BM_DecoderNormaliserSegmenter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Etape(benchmark::State& etat) {
  const std::string octets = texte_francais();
  // Each stage's input is prepared once, so each argument times one stage alone on what the stage
  // before it produces.
  const std::string decode = *pseudonymisation::decoder_texte(octets);
  const std::string normal = pseudonymisation::normaliser_texte(decode);
  for (auto _ : etat) {
    // Argument 0 times decoding, 1 normalising, and any other value segmenting.
    switch (etat.range(0)) {
      case 0: benchmark::DoNotOptimize(pseudonymisation::decoder_texte(octets)); break;
      case 1: benchmark::DoNotOptimize(pseudonymisation::normaliser_texte(decode)); break;
      default: benchmark::DoNotOptimize(pseudonymisation::segmenter_texte(normal)); break;
    }
  }
  // Every stage is measured against the raw input size, even though normalising changes the text's
  // length, so the three rates compare.
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets.size()));
}
BENCHMARK(BM_Etape)->Arg(0)->Arg(1)->Arg(2)->ArgName("etape")->Unit(benchmark::kMillisecond);

}  // namespace
