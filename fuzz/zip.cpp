// Arbitrary bytes as a ZIP archive: opening and reading every member under
// the archive's decompression budget never fails other than by a refusal,
// and what was read, zipped again, reads back to the same names and bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ingestion/archive_zip.hpp"
#include "ingestion/lire_membre.hpp"

namespace {

using namespace pseudonymisation;

std::vector<MembreArchive> lire_tout(std::string_view octets) {
  std::vector<MembreArchive> membres;
  auto archive = ArchiveZip::ouvrir(octets);
  if (!archive) return membres;
  BudgetDecompression budget;
  for (std::size_t i = 0; i < archive->nombre_de_membres(); ++i) {
    auto nom = archive->nom_du_membre(i);
    if (!nom) continue;
    auto membre = archive->ouvrir_membre(i);
    if (!membre) continue;
    auto contenu = lire_membre(*membre, *nom, budget);
    if (!contenu) continue;
    if (contenu->size() > plafond_membre) std::abort();
    membres.push_back({std::string(*nom), std::move(*contenu)});
  }
  return membres;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  const std::string_view octets(reinterpret_cast<const char*>(donnees), taille);
  const std::vector<MembreArchive> membres = lire_tout(octets);
  if (membres.empty()) return 0;
  // An archive may repeat a name, which ours refuses to write.
  auto reecrite = ecrire_archive_zip(membres);
  if (!reecrite) return 0;
  const std::vector<MembreArchive> relus = lire_tout(*reecrite);
  if (relus.size() != membres.size()) std::abort();
  for (std::size_t i = 0; i < relus.size(); ++i) {
    if (relus[i].nom != membres[i].nom || relus[i].contenu != membres[i].contenu) std::abort();
  }
  return 0;
}
