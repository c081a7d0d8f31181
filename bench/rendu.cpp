// Rendering a pseudonymised text of 1 MiB in each output format, with the
// few tens of substitutes a copy carries (only Word uses them), and reading
// each rendering back to its text as a restitution does.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "enveloppe/rendu_document.hpp"

namespace {

// One MiB is 1,048,576 bytes; the generator stops at the first line that reaches it, so the text
// runs a little past that size.
constexpr std::size_t taille_cible = std::size_t{1} << 20;

const std::vector<std::string>& substituts() {
  // Built once, on the first call: 6 first names times 5 surnames give 30 entries, plus a
  // bracketed label and a telephone number, 32 in all.
  static const std::vector<std::string> liste = [] {
    std::vector<std::string> s;
    const char* prenoms[] = {"Marc", "Hélène", "Zoé", "Jean-Baptiste", "Léa", "Côme"};
    const char* noms[] = {"Petit", "Lefèvre", "Garnier", "Dubois-Martin", "Roux"};
    for (const char* p : prenoms) {
      for (const char* n : noms) s.push_back(std::string(p) + " " + n);
    }
    s.push_back("[PERSONNE_12]");
    s.push_back("06 12 34 56 78");
    return s;
  }();
  return liste;
}

// Lines of 40 to 120 characters in paragraphs, accents, typographic quotes,
// no-break spaces and a substitute every few lines.
const std::string& texte() {
  static const std::string t = [] {
    const char* mots[] = {
        "le",       "dossier",   "de",    "Madame",    "a",     "été",    "transmis",           "à",
        "l’équipe", "« suivi »", "après", "réception", "des",   "pièces", "12\u00A0500\u00A0€", "—",
        "(voir",    "§ 3)",      "😀",     "&",         "<note>"};
    // A fixed seed, so every run renders the same text.
    std::mt19937 alea(7);
    std::string s;
    std::size_t ligne = 0;
    while (s.size() < taille_cible) {
      // From 40 to 119 bytes per line.
      const std::size_t voulu = 40 + alea() % 80;
      std::size_t n = 0;
      while (n < voulu) {
        const std::string mot =
            alea() % 9 == 0 ? substituts()[alea() % substituts().size()] : mots[alea() % std::size(mots)];
        s += mot;
        s += ' ';
        // The count is in bytes, so accented words, the emoji and the no-break spaces fill a line
        // sooner than their character count suggests.
        n += mot.size() + 1;
      }
      // The space after the line's last word becomes its line end.
      s.back() = '\n';
      // A blank line after every sixth line cuts the text into paragraphs.
      if (++ligne % 6 == 0) s += '\n';
    }
    return s;
  }();
  return t;
}

void BM_Rendu(benchmark::State& state) {
  // Each argument from 0 to 9 (see DenseRange below) is taken as a FormatSource value and labelled
  // with its name.
  const auto format = static_cast<pseudonymisation::FormatSource>(state.range(0));
  state.SetLabel(std::string(pseudonymisation::nom_du_format(format)));
  for (auto _ : state) {
    auto octets = pseudonymisation::rendre_document(texte(), format, substituts());
    if (!octets) state.SkipWithError(octets.error().message().c_str());
    benchmark::DoNotOptimize(octets);
  }
  // Throughput is measured against the source text, not the rendered bytes, so the formats compare
  // on the same input.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texte().size()));
}
BENCHMARK(BM_Rendu)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_TexteDeSortie(benchmark::State& state) {
  const auto format = static_cast<pseudonymisation::FormatSource>(state.range(0));
  state.SetLabel(std::string(pseudonymisation::nom_du_format(format)));
  // Rendered once, outside the timed loop, so only the reading back is measured.
  const auto octets = pseudonymisation::rendre_document(texte(), format, substituts());
  for (auto _ : state) {
    auto lu = pseudonymisation::texte_de_sortie(*octets, format);
    if (!lu) state.SkipWithError(lu.error().message().c_str());
    benchmark::DoNotOptimize(lu);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texte().size()));
}
BENCHMARK(BM_TexteDeSortie)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_MarquerSubstituts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(pseudonymisation::marquer_substituts(texte(), substituts()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * texte().size()));
}
BENCHMARK(BM_MarquerSubstituts)->Unit(benchmark::kMillisecond);

}  // namespace
