/*
 * NFC and NFD through ICU's shared normalisers, working directly on UTF-8 without converting to
 * UTF-16.
 */
#include "unicode/normalisation.hpp"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

const icu::Normalizer2& instance(bool composer) {
  UErrorCode statut = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      composer ? icu::Normalizer2::getNFCInstance(statut) : icu::Normalizer2::getNFDInstance(statut);
  // ICU's own data is compiled in: failing here is a broken installation.
  if (U_FAILURE(statut) || n == nullptr) std::abort();
  return *n;
}

std::string normaliser(std::string_view texte, bool composer) {
  const icu::Normalizer2& n = instance(composer);
  const icu::StringPiece source(texte.data(), static_cast<std::int32_t>(texte.size()));
  UErrorCode statut = U_ZERO_ERROR;
  // The quick check skips normalisation when the text is already in the form, and returns a plain
  // copy.
  if (n.isNormalizedUTF8(source, statut) && U_SUCCESS(statut)) return std::string(texte);
  std::string sortie;
  // A little extra room, an eighth more, because decomposition usually lengthens accented text.
  sortie.reserve(texte.size() + texte.size() / 8);
  icu::StringByteSink<std::string> puits(&sortie);
  statut = U_ZERO_ERROR;
  n.normalizeUTF8(0, source, puits, nullptr, statut);
  // On failure the input comes back unchanged rather than partial output, so callers never see an
  // error.
  if (U_FAILURE(statut)) return std::string(texte);
  return sortie;
}

}  // namespace

std::string nfd(std::string_view texte) { return normaliser(texte, false); }

std::string nfc(std::string_view texte) { return normaliser(texte, true); }

std::u32string decomposition_canonique(char32_t c) {
  std::string un;
  ajouter_utf8(un, c);
  // "é" (U+00E9) gives U+0065 U+0301, and "a" gives itself.
  return en_points(nfd(un));
}

}  // namespace pseudonymisation
