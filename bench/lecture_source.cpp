// Reading a 20 MiB Word document and a 20 MiB PDF through the whole reading
// (extraction, normalisation, segments, debrief), beside what bounds it from
// below: decompressing the Word document's member alone. The debrief is also
// measured alone, over the text and segments of that document.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/outils/documents.hpp"
#include "ingestion/archive_zip.hpp"
#include "ingestion/lecture_source.hpp"
#include "ingestion/lire_membre.hpp"
#include "scan/debrief.hpp"

namespace {

constexpr std::size_t vingt_mio = 20u << 20;

const char* const phrases[] = {
    "Madame Hélène Lefèvre a reçu le dossier de la société Dupont et Fils le 3 mars.",
    "Le rendez-vous avec Maître Bernard est reporté à la semaine prochaine, à Besançon.",
    "La facture numéro 2024-118 reste impayée malgré deux relances écrites.",
    "Monsieur Martin confirme sa présence à l'assemblée générale du conseil syndical.",
};

// Word deflates its members; `stocker` leaves the member as it stands.
std::string docx_de(std::size_t taille, bool stocker) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  for (std::size_t i = 0; xml.size() < taille; ++i) {
    xml += "<w:p><w:r><w:t xml:space=\"preserve\">";
    xml += phrases[i % 4];
    xml += "</w:t></w:r><w:r><w:tab/><w:t>";
    xml += std::to_string(i);
    xml += "</w:t></w:r></w:p>";
  }
  xml += "</w:body></w:document>";
  return outils_test::archive_zip({{"word/document.xml", xml}}, stocker);
}

std::string pdf_de(std::size_t taille) {
  std::vector<std::vector<std::u32string>> pages;
  std::size_t estimation = 0;
  std::u32string phrases32[4];
  for (int i = 0; i < 4; ++i) {
    const std::string p = phrases[i];
    std::size_t octet = 0;
    while (octet < p.size()) {
      // These sentences are Latin-1: a two-byte sequence at most.
      const unsigned char b = static_cast<unsigned char>(p[octet]);
      if (b < 0x80) {
        phrases32[i] += static_cast<char32_t>(b);
        ++octet;
      } else {
        phrases32[i] +=
            static_cast<char32_t>(((b & 0x1F) << 6) | (static_cast<unsigned char>(p[octet + 1]) & 0x3F));
        octet += 2;
      }
    }
  }
  while (estimation < taille) {
    auto& page = pages.emplace_back();
    for (int ligne = 0; ligne < 50; ++ligne) {
      page.push_back(phrases32[(pages.size() + ligne) % 4]);
      estimation += page.back().size() + 8;                                  // "(", ") Tj T*\n"
      for (const char32_t c : page.back()) estimation += c >= 0x80 ? 3 : 0;  // octal escape
    }
    estimation += 200;
  }
  return outils_test::pdf_minimal(pages);
}

void lire(benchmark::State& etat, pseudonymisation::FormatSource format, const std::string& octets) {
  for (auto _ : etat) {
    auto lu = pseudonymisation::extraire_texte(octets, format);
    if (!lu) {
      etat.SkipWithError(lu.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(lu->texte.data());
  }
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets.size()));
  etat.counters["Mio"] = static_cast<double>(octets.size()) / (1 << 20);
}

const std::string& docx_20_mio(bool stocker) {
  static const std::string comprime = docx_de(vingt_mio, false);
  static const std::string stocke = docx_de(vingt_mio, true);
  return stocker ? stocke : comprime;
}

// Argument 1: the member is stored rather than deflated.
void BM_LireDocx20Mio(benchmark::State& etat) {
  lire(etat, pseudonymisation::FormatSource::Docx, docx_20_mio(etat.range(0) != 0));
}
BENCHMARK(BM_LireDocx20Mio)->Arg(0)->Arg(1)->ArgName("stocke")->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DecompresserDocx20Mio(benchmark::State& etat) {
  using namespace pseudonymisation;
  const std::string& octets = docx_20_mio(etat.range(0) != 0);
  for (auto _ : etat) {
    auto archive = ArchiveZip::ouvrir(octets);
    if (!archive) {
      etat.SkipWithError(archive.error().c_str());
      break;
    }
    auto membre = archive->ouvrir_membre(std::string_view("word/document.xml"));
    if (!membre) {
      etat.SkipWithError(membre.error().c_str());
      break;
    }
    auto xml = lire_membre(*membre, "word/document.xml");
    if (!xml) {
      etat.SkipWithError(xml.error().message().c_str());
      break;
    }
    benchmark::DoNotOptimize(xml->data());
  }
  etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * octets.size()));
}
BENCHMARK(BM_DecompresserDocx20Mio)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("stocke")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// The debrief over the segments that the reading of the Word document cut.
void BM_DebriefDocx20Mio(benchmark::State& etat) {
  using namespace pseudonymisation;
  static const auto lu = extraire_texte(docx_20_mio(false), FormatSource::Docx);
  if (!lu) {
    etat.SkipWithError(lu.error().message().c_str());
    return;
  }
  std::vector<DescripteurSegment> segments = lu->segments;
  for (auto _ : etat) {
    // Back to what the reading cut, so that each pass raises the same segments.
    for (auto& s : segments) {
      s.sensibilite = Sensibilite::Basse;
      s.origine_sensibilite = OrigineSensibilite::Defaut;
    }
    debrief_hors_cadre(lu->texte, segments);
    benchmark::DoNotOptimize(segments.data());
  }
  etat.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_DebriefDocx20Mio)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LirePdf20Mio(benchmark::State& etat) {
  static const std::string octets = pdf_de(vingt_mio);
  lire(etat, pseudonymisation::FormatSource::Pdf, octets);
}
BENCHMARK(BM_LirePdf20Mio)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
