/*
 * Implements the output guard. verifier makes destination and source absolute and normalised and
 * refuses a destination that is the source; verifier_jumeau derives the Markdown twin's guard,
 * which also protects the copy. Writers go through ecrire_octets_sortie, which reads the protected
 * files' identities again at write time and has the file system write only if the opened file is
 * none of them. ecrire_sortie and ecrire_en_clair pick the format from the extension, render the
 * text with rendre_document and write it; ecrire_sortie then writes the twin.
 */
#include "enveloppe/sortie_locale.hpp"

#include <fmt/format.h>

#include "enveloppe/rendu_document.hpp"
#include "ingestion/lecture_source.hpp"
#include "regex_fr/motifs.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view refus_original = "REFUS : la copie protégée ne peut pas remplacer l'original.";
constexpr std::string_view refus_non_verifiee =
    "REFUS : destination non vérifiée ; obtenez-la de SortieLocale::verifier avant d'écrire.";

tl::unexpected<std::string> refus(std::string_view phrase) { return tl::unexpected(std::string(phrase)); }

std::string impossible(const ErreurSysteme& erreur) {
  return fmt::format("écriture de la sortie locale impossible : {}", erreur.cause);
}

// The longest leading part of the path that exists, in its canonical form,
// followed by the parts that do not exist yet. These hold no link, so a ".."
// among them is undone by name; what it leads back to may exist and is
// normalised again. A path of which nothing resolves stays as it is, its
// "." and ".." undone.
fs::path normaliser_chemin(FichiersDeSortie& systeme, const fs::path& absolu) {
  // Example: for /a/b/../c where only /a exists and resolves to /x/a, prefixes are dropped from
  // the end until /a resolves, and b is appended. On "..", the walk goes back to /x/a, appends c
  // and normalises /x/a/c again, which may now resolve further.
  const std::vector<fs::path> parties(absolu.begin(), absolu.end());
  // The longest prefix is tried first, so the canonical form covers as much of the path as exists.
  for (std::size_t garde = parties.size(); garde > 0; --garde) {
    fs::path tete;
    for (std::size_t i = 0; i < garde; ++i) tete /= parties[i];
    auto canonique = systeme.chemin_canonique(tete);
    if (!canonique) continue;
    fs::path resultat = std::move(*canonique);
    for (std::size_t i = garde; i < parties.size(); ++i) {
      const fs::path& partie = parties[i];
      if (partie.empty() || partie == ".") continue;
      if (partie == "..") {
        resultat = resultat.parent_path();
        for (std::size_t j = i + 1; j < parties.size(); ++j) resultat /= parties[j];
        return normaliser_chemin(systeme, resultat);
      }
      resultat /= partie;
    }
    return resultat;
  }
  return absolu.lexically_normal();
}

// The refusal when `destination` is one of `proteges`, by path or by identity.
// A failure to read an identity refuses nothing here: the writer looks again
// at the file it opens.
std::optional<std::string_view> refus_contre(FichiersDeSortie& systeme, const fs::path& destination,
                                             const std::vector<fs::path>& proteges) {
  // The destination's identity is read once; when the file does not exist yet, only paths are
  // compared.
  const auto identite = systeme.identite(destination);
  for (const fs::path& protege : proteges) {
    if (destination == protege) return refus_original;
    if (identite && *identite) {
      const auto autre = systeme.identite(protege);
      if (autre && *autre && **autre == **identite) return refus_original;
    }
  }
  return std::nullopt;
}

}  // namespace

tl::expected<SortieLocale, std::string> SortieLocale::verifier(const fs::path& destination,
                                                               const fs::path& source) {
  return verifier(fichiers_de_sortie_du_systeme(), destination, source);
}

tl::expected<SortieLocale, std::string> SortieLocale::verifier(FichiersDeSortie& systeme,
                                                               const fs::path& destination,
                                                               const fs::path& source) {
  fs::path courant;
  // The current directory is read only when a path needs it, so two absolute paths never depend on
  // it being readable.
  if (destination.is_relative() || source.is_relative()) {
    auto lu = systeme.repertoire_courant();
    if (!lu) return tl::unexpected(fmt::format("répertoire courant illisible : {}", lu.error().cause));
    courant = std::move(*lu);
  }
  const auto absolu = [&](const fs::path& p) { return p.is_relative() ? courant / p : p; };

  SortieLocale sortie;
  sortie.chemin_ = normaliser_chemin(systeme, absolu(destination));
  sortie.proteges_ = {normaliser_chemin(systeme, absolu(source))};
  if (const auto phrase = refus_contre(systeme, sortie.chemin_, sortie.proteges_)) return refus(*phrase);
  sortie.systeme_ = &systeme;
  sortie.verifiee_ = true;
  return sortie;
}

tl::expected<SortieLocale, std::string> SortieLocale::verifier_jumeau() const {
  if (!verifiee_) return refus(refus_non_verifiee);
  fs::path jumeau = chemin_;
  // replace_extension swaps only the last extension: out/rapport.docx gives out/rapport.md, and a
  // name without an extension gains .md.
  jumeau.replace_extension(".md");
  SortieLocale sortie;
  sortie.chemin_ = normaliser_chemin(*systeme_, jumeau);
  sortie.proteges_ = proteges_;
  // The copy itself joins the protected paths, so the twin can never overwrite the copy it
  // accompanies.
  sortie.proteges_.push_back(chemin_);
  if (const auto phrase = refus_contre(*systeme_, sortie.chemin_, sortie.proteges_)) return refus(*phrase);
  sortie.systeme_ = systeme_;
  sortie.verifiee_ = true;
  return sortie;
}

FormatSource format_de_sortie(const SortieLocale& sortie) {
  return format_depuis_extension(extension_du_fichier(sortie.chemin()));
}

tl::expected<void, std::string> ecrire_octets_sortie(const SortieLocale& sortie, std::string_view octets) {
  if (!sortie.verifiee_) return refus(refus_non_verifiee);
  // Identities are read again here because the files may have changed since verification. A
  // protected file that does not exist adds nothing, and an identity that cannot be read stops the
  // write.
  std::vector<IdentiteFichier> intouchables;
  for (const fs::path& protege : sortie.proteges_) {
    auto identite = sortie.systeme_->identite(protege);
    if (!identite) return tl::unexpected(impossible(identite.error()));
    if (*identite) intouchables.push_back(**identite);
  }
  auto ecrit = sortie.systeme_->ecrire_sauf(sortie.chemin_, octets, intouchables);
  if (!ecrit) return tl::unexpected(impossible(ecrit.error()));
  // ecrire_sauf answering false means the file it opened turned out to be one of the protected
  // ones.
  if (!*ecrit) return refus(refus_original);
  return {};
}

Resultat<void> ecrire_sortie(std::string_view texte, const SortieLocale& sortie,
                             const std::vector<std::string>& substituts) {
  if (!sortie.verifiee()) return echec(VarianteErreur::LectureSource, std::string(refus_non_verifiee));
  FormatSource format = format_de_sortie(sortie);
  // A destination with no known extension is written as plain text.
  if (format == FormatSource::Aucun) format = FormatSource::Txt;
  auto copie = rendre_document(texte, format, substituts);
  if (!copie) return tl::unexpected(std::move(copie.error()));
  // Write errors are reported as LectureSource, prefixed with which of the two files failed.
  if (auto ecrit = ecrire_octets_sortie(sortie, *copie); !ecrit) {
    return echec(VarianteErreur::LectureSource, fmt::format("écriture du texte sortant : {}", ecrit.error()));
  }
  // Only a Markdown path keeps its own name with the extension md.
  if (format == FormatSource::Md) return {};

  auto jumeau = sortie.verifier_jumeau();
  if (!jumeau) return echec(VarianteErreur::LectureSource, std::move(jumeau.error()));
  // The twin gets no substitutes, so it never carries highlighting.
  auto markdown = rendre_document(texte, FormatSource::Md, {});
  if (!markdown) return tl::unexpected(std::move(markdown.error()));
  if (auto ecrit = ecrire_octets_sortie(*jumeau, *markdown); !ecrit) {
    return echec(VarianteErreur::LectureSource,
                 fmt::format("écriture du jumeau markdown : {}", ecrit.error()));
  }
  return {};
}

tl::expected<void, std::string> ecrire_en_clair(std::string_view texte, const SortieLocale& sortie) {
  if (!sortie.verifiee()) return refus(refus_non_verifiee);
  FormatSource format = format_de_sortie(sortie);
  if (format == FormatSource::Aucun) format = FormatSource::Txt;
  auto document = rendre_document(texte, format, {});
  // A rendering error is passed on as its message only, since this function's error type is a
  // plain string.
  if (!document) return tl::unexpected(document.error().message());
  return ecrire_octets_sortie(sortie, *document);
}

std::string chemin_en_texte(const SortieLocale& sortie) {
  const std::string octets = sortie.chemin().string();
  if (est_utf8_valide(octets)) return octets;
  std::string texte;
  // Decoding and re-encoding character by character turns each byte that is not UTF-8 into U+FFFD.
  pour_chaque_caractere(octets, [&](char32_t c, std::size_t, std::size_t) { ajouter_utf8(texte, c); });
  return texte;
}

std::uint64_t somme_des_comptes(const std::map<std::string, std::uint64_t>& comptes) {
  std::uint64_t somme = 0;
  for (const auto& [cle, compte] : comptes) somme += compte;
  return somme;
}

std::uint64_t somme_des_occurrences(const std::map<std::string, std::uint64_t>& occurrences) {
  std::uint64_t identites = 0;
  for (const auto& [code, compte] : occurrences) {
    // The stored counts are not added: each key without a pattern adds exactly one.
    if (!motif_du_code(code)) ++identites;
  }
  return identites;
}

}  // namespace pseudonymisation
