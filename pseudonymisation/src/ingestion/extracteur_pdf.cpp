/*
 * Extracts the plain text of a PDF held in memory through poppler's C++ interface, one page at a
 * time in document order. Damaged files, password-protected files and files too large for
 * poppler's int length produce a French message instead of text.
 */
#include "ingestion/extracteur_pdf.hpp"

#include <climits>
#include <memory>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

namespace pseudonymisation {

namespace {

// poppler's complaints about a damaged file are not for the user's terminal.
void taire(const std::string&, void*) {}

}  // namespace

tl::expected<std::string, std::string> extraire_texte_poppler(std::string_view octets) {
  // Silences poppler's diagnostics before loading, so a damaged file shows up only as the message
  // returned below.
  poppler::set_debug_error_function(taire, nullptr);
  // load_from_raw_data takes an int length, so larger inputs are refused before the cast.
  if (octets.size() > static_cast<std::size_t>(INT_MAX)) {
    return tl::unexpected(std::string("document trop volumineux pour l'extracteur"));
  }
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(octets.data(), static_cast<int>(octets.size())));
  if (!document) return tl::unexpected(std::string("document illisible par l'extracteur"));
  if (document->is_locked()) return tl::unexpected(std::string("document protégé par un mot de passe"));

  std::string texte;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    const std::unique_ptr<poppler::page> page(document->create_page(i));
    if (!page) continue;
    const poppler::byte_array utf8 =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    // A blank line separates pages, but only once some text has been gathered, so pages that yield
    // nothing before the first text add no leading blank lines; a page poppler cannot create is
    // skipped.
    if (!texte.empty()) texte += "\n\n";
    texte.append(utf8.data(), utf8.size());
  }
  return texte;
}

}  // namespace pseudonymisation
