#include "sources/sources.hpp"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

#include "ingestion/langue.hpp"
#include "ingestion/lecture_source.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation::sources {

namespace {

bool finit_par(std::string_view texte, std::string_view fin) {
  return texte.size() >= fin.size() && texte.substr(texte.size() - fin.size()) == fin;
}

}  // namespace

bool est_dans_dossier_copies(const std::filesystem::path& chemin) {
  const std::filesystem::path parent = chemin.parent_path();
  if (parent.empty()) return false;
  const std::string nom = parent.filename().string();
  if (!est_utf8_valide(nom)) return false;
  return nom == "fichiers_pseudo" || finit_par(nom, "_fichiers_pseudo");
}

bool est_copie(const std::filesystem::path& chemin) {
  if (est_dans_dossier_copies(chemin)) return true;
  const std::string tige = chemin.stem().string();
  return est_utf8_valide(tige) && finit_par(tige, "_pseudo");
}

bool est_numero_copie(std::string_view texte) {
  if (texte.empty() || texte.front() == '0') return false;
  std::uint32_t valeur = 0;
  const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
  // from_chars takes no sign, so only digits reach the end.
  return erreur == std::errc() && fin == texte.data() + texte.size();
}

std::string nom_affiche(const std::filesystem::path& chemin) {
  const std::filesystem::path nom = chemin.filename();
  if (nom.empty() || nom == "." || nom == "..") return reparer_utf8(chemin.string());
  return reparer_utf8(nom.string());
}

tl::expected<DocumentLu, std::string> lire_document_francais(const std::filesystem::path& chemin) {
  auto document = lire_source(chemin);
  if (!document) return tl::unexpected(document.error().message());
  if (const auto langue = detecter_langue(document->texte)) return LangueEtrangere{std::string(*langue)};
  return DocumentLu(std::move(*document));
}

std::string message_aucun_francais(const std::vector<std::string>& noms) {
  std::vector<std::string> cites;
  cites.reserve(noms.size());
  for (const std::string& nom : noms) cites.push_back(fmt::format("« {} »", nom));
  return fmt::format(
      "Aucun de ces documents n'est en français : {}.\n\nPour l'instant, l'app ne lit que le français. Dans "
      "une autre langue, les noms ne seraient pas bien trouvés — rien n'a été lu.\n\nChoisissez des fichiers "
      "en français, ou écrivez la liste vous-même.",
      fmt::join(cites, ", "));
}

}  // namespace pseudonymisation::sources
