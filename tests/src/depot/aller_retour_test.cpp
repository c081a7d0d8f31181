// The whole way and back: generated French documents in every source format
// are read, ingested in the real store and sent through the pipeline; each
// copy is rendered as Word, read back, and restored with the table and the
// return pairs that the store gives for all the folder's documents. Every
// substitute comes back to the real form it replaced, or stays as it is where
// the report counts it as left; nothing else of the text changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "correspondance/attribution.hpp"
#include "depot/depot.hpp"
#include "depot/paires.hpp"
#include "depseudonymisation/restitution.hpp"
#include "enveloppe/rendu_document.hpp"
#include "enveloppe/sortie_locale.hpp"
#include "envoi/envoi.hpp"
#include "envoi/positions.hpp"
#include "ingestion/lecture_source.hpp"
#include "outils/documents.hpp"
#include "outils/dossier_temporaire.hpp"
#include "outils/entrees.hpp"
#include "outils/envois.hpp"
#include "regex_fr/controles.hpp"
#include "unicode/positions.hpp"
#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

namespace fs = std::filesystem;

// A person's first and last name; the table's person entries and the generated sentences both take
// their names from this array, so every full name written in a document is one of the table's
// forms.
struct Personne {
  const char* prenom;
  const char* nom;
};
// Array order fixes the codes: the first person becomes P1, the second P2, and so on.
constexpr Personne personnes[] = {
    {"Hélène", "Lefèvre"}, {"Jean-Marc", "Dubois"}, {"Agnès", "Moreau"}, {"Benoît", "Girard"}};
constexpr const char* organisations[] = {"Société Ravenel", "Cabinet Vauclair"};

// Builds a table with one person entry per element of `personnes` and one organisation entry per
// element of `organisations`, under a fixed graine and the given mode. It then draws the
// pseudonyms and passes the table through outils_test::attestee.
TableCorrespondance table_du_dossier(ModeTable mode) {
  TableCorrespondance t;
  t.dossier = "dossier-aller-retour";
  t.graine = 2024;
  t.mode = mode;
  // Codes come from the position: for i = 0 the entry is "P1", with the single form "Hélène
  // Lefèvre".
  for (std::size_t i = 0; i < std::size(personnes); ++i) {
    t.entrees.push_back(outils_test::personne(fmt::format("P{}", i + 1),
                                              {fmt::format("{} {}", personnes[i].prenom, personnes[i].nom)}));
  }
  for (std::size_t i = 0; i < std::size(organisations); ++i) {
    t.entrees.push_back(outils_test::entree(fmt::format("O{}", i + 1), Categorie::Organisation,
                                            Genre::Inconnu, {organisations[i]}));
  }
  // EXPECT rather than ASSERT, because the helper must return a value: a failed draw is recorded
  // and the table is still returned.
  EXPECT_TRUE(tirer_pseudonymes(t));
  return outils_test::attestee(std::move(t));
}

// Paragraphs of plain French sentences naming the table's identities and
// identifiers of every kind; the sites are the ones the user replaces.
struct Redaction {
  // Paragraphs of the document, each made of one to three generated sentences.
  std::vector<std::string> paragraphes;
  // Only `remplaces` is filled: with each host name that the sentences of case 6 write.
  DecisionsHotes decisions;
};

// Output depends only on `graine`, through mt19937_64. It writes 3 to 6 paragraphs, each of 1 to 3
// sentences, each sentence taken from 8 templates by a draw of 0 to 7.
Redaction rediger(std::uint64_t graine) {
  std::mt19937_64 hasard(graine);
  // Uniform draw from 0 to `max`, both ends included, so entre(9) gives a single decimal digit.
  const auto entre = [&](std::size_t max) {
    return std::uniform_int_distribution<std::size_t>(0, max)(hasard);
  };
  // A string of `n` random decimal digits.
  const auto chiffres = [&](std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + entre(9)));
    return s;
  };
  Redaction r;
  // entre(3) is 0 to 3, so n runs from 3 to 6. In the inner loop, m = 1 + entre(2) runs from 1 to
  // 3.
  for (std::size_t p = 0, n = 3 + entre(3); p < n; ++p) {
    std::string paragraphe;
    for (std::size_t s = 0, m = 1 + entre(2); s < m; ++s) {
      const Personne& qui = personnes[entre(std::size(personnes) - 1)];
      const std::string nom_complet = fmt::format("{} {}", qui.prenom, qui.nom);
      const char* organisation = organisations[entre(std::size(organisations) - 1)];
      std::string phrase;
      // The draw is 0 to 7. Cases 0 to 6 are explicit; 7 falls to the default.
      switch (entre(7)) {
        case 0:
          phrase = fmt::format("{} a présenté le budget du projet lors de la réunion.", nom_complet);
          break;
        case 1:
          phrase = fmt::format("Le contrat avec {} a été signé par {}.", organisation, nom_complet);
          break;
        case 2:
          // A ten-digit phone number: "0", then a digit from 1 to 9 (1 + entre(8)), then four
          // pairs of digits, for example "03 41 27 90 15".
          phrase = fmt::format("On peut joindre {} au 0{} {} {} {} {}.", nom_complet, 1 + entre(8),
                               chiffres(2), chiffres(2), chiffres(2), chiffres(2));
          break;
        case 3:
          phrase = fmt::format("Écrire à contact{}@exemple.fr pour le compte rendu.", chiffres(3));
          break;
        case 4: {
          // The two key digits are 98 minus what cle_iban_mod97 returns for the number with "00"
          // in the key place. {:02} pads the key, so a return of 90 gives "FR08".
          const std::string bban = chiffres(23);
          phrase =
              fmt::format("Le virement part du compte FR{:02}{}.", 98 - cle_iban_mod97("FR00" + bban), bban);
          break;
        }
        case 5: {
          // Eight random digits, then the first last digit from '0' to '9' that luhn_valide
          // accepts on all nine digits.
          std::string siren = chiffres(8);
          for (char c = '0'; c <= '9'; ++c) {
            if (luhn_valide(siren + c)) {
              siren += c;
              break;
            }
          }
          phrase = fmt::format("Le SIREN de {} est le {}.", organisation, siren);
          break;
        }
        case 6: {
          const std::string hote = fmt::format("atelier{}.fr", chiffres(3));
          r.decisions.remplaces.insert(hote);
          phrase = fmt::format("Le site www.{} présente l'équipe.", hote);
          break;
        }
        // Case 7: only the last name after "M.", a shorter form than the full names the table
        // holds.
        default: phrase = fmt::format("M. {} a validé le calendrier.", qui.nom);
      }
      // Sentences are joined by one space, with none before the first.
      paragraphe += (paragraphe.empty() ? "" : " ") + phrase;
    }
    r.paragraphes.push_back(std::move(paragraphe));
  }
  return r;
}

// Escapes only &, < and >, which is enough for text placed inside element content.
std::string echapper_xml(std::string_view texte) {
  std::string sortie;
  for (const char c : texte) {
    switch (c) {
      case '&': sortie += "&amp;"; break;
      case '<': sortie += "&lt;"; break;
      case '>': sortie += "&gt;"; break;
      default: sortie += c;
    }
  }
  return sortie;
}

// Puts `entre` between the pieces. Because the test is on `tout` being empty, an empty first piece
// is followed by no separator.
std::string joindre(const std::vector<std::string>& morceaux, std::string_view entre) {
  std::string tout;
  for (const std::string& m : morceaux) tout += (tout.empty() ? "" : std::string(entre)) + m;
  return tout;
}

// The document in the format of `extension`, written in `dossier`.
fs::path ecrire_source(const fs::path& dossier, const std::string& extension, const Redaction& r) {
  // The file is named source.<extension>; pandoc infers the output format from this extension.
  const fs::path chemin = dossier / ("source." + extension);
  // Paragraphs are separated by one blank line and end with a newline. This text is written as is
  // for txt and md, and fed to pandoc for the other formats.
  const std::string markdown = joindre(r.paragraphes, "\n\n") + "\n";
  std::vector<std::string> balises;
  if (extension == "txt" || extension == "md") {
    outils_test::ecrire_fichier(chemin, markdown);
  } else if (extension == "html" || extension == "xml") {
    // One <p> element per paragraph, with its text escaped.
    for (const auto& p : r.paragraphes) balises.push_back("<p>" + echapper_xml(p) + "</p>");
    outils_test::ecrire_fichier(
        chemin, extension == "html"
                    ? "<!DOCTYPE html><html lang=\"fr\"><body>" + joindre(balises, "\n") + "</body></html>"
                    : "<?xml version=\"1.0\" encoding=\"UTF-8\"?><compte_rendu>" + joindre(balises, "\n") +
                          "</compte_rendu>");
  } else if (extension == "csv") {
    // A header "note", then one quoted paragraph per line. None of the sentence templates contain
    // a double quote, so no quote needs doubling.
    for (const auto& p : r.paragraphes) balises.push_back("\"" + p + "\"");
    outils_test::ecrire_fichier(chemin, "note\n" + joindre(balises, "\n") + "\n");
  } else if (extension == "xlsx") {
    std::string lignes;
    for (std::size_t i = 0; i < r.paragraphes.size(); ++i)
      lignes += fmt::format("<row r=\"{0}\"><c r=\"A{0}\" t=\"s\"><v>{1}</v></c></row>", i + 1, i);
    std::vector<std::string> partages;
    // The shared strings follow paragraph order, which matches the indices given in the rows.
    for (const auto& p : r.paragraphes) partages.push_back(echapper_xml(p));
    outils_test::ecrire_fichier(chemin, outils_test::classeur_xlsx({{"Notes", lignes}}, partages));
  } else if (extension == "pdf") {
    std::vector<std::u32string> lignes;
    for (const auto& p : r.paragraphes) {
      // One sentence a line, a blank line between paragraphs.
      std::size_t debut = 0;
      // Cuts at each ". ", keeping the period on the line, and resumes after the space. "A b. C
      // d." gives the lines "A b." and "C d.".
      for (std::size_t point = p.find(". "); point != std::string::npos; point = p.find(". ", debut)) {
        lignes.push_back(en_points(p.substr(debut, point + 1 - debut)));
        debut = point + 2;
      }
      // The rest after the last cut, or the whole paragraph if it has none, followed by an empty
      // line.
      lignes.push_back(en_points(p.substr(debut)));
      lignes.emplace_back();
    }
    outils_test::ecrire_fichier(chemin, outils_test::pdf_minimal({lignes}));
  } else {
    // docx, pptx and rtf go through pandoc from the markdown. The command must exit with 0, so
    // pandoc must be on the PATH.
    const fs::path md = dossier / "source-pandoc.md";
    outils_test::ecrire_fichier(md, markdown);
    const std::string commande =
        fmt::format("pandoc -s '{}' -o '{}' 2>/dev/null", md.string(), chemin.string());
    EXPECT_EQ(std::system(commande.c_str()), 0) << "pandoc (scripts/installer-dependances.sh)";
  }
  return chemin;
}

// The replacements of a sent document, placed in its outgoing text: every
// segment is sent, joined by one blank line.
struct Place {
  // Compared with indices into the code-point form of the outgoing text, which assumes
  // debut_pseudo counts code points.
  std::uint64_t debut = 0;  // in the outgoing text
  std::string substitut;
  // The exact source text the substitute replaced.
  std::string reelle;
  // The code of the replacement, checked against the table's codes to allow other spellings.
  std::string code;
};

// Recomputes where each replacement lands in the outgoing text, which is every segment's
// pseudonymised text joined by "\n\n". This relies on no segment being excluded.
std::vector<Place> places_dans_l_envoi(const std::string& source, const std::vector<SegmentSource>& segments,
                                       const std::vector<Remplacement>& carte) {
  // Sorted replacements, which both decaler_par_remplacements and the in-order places rely on.
  const std::vector<Remplacement> tries = trier_remplacements(carte);
  const IndexPositions positions(source);
  std::vector<Place> places;
  std::uint64_t longueur = 0;
  for (const SegmentSource& segment : segments) {
    // Adds 2 for the "\n\n" before every segment but the first. The first is found by address, so
    // equal segments do not matter.
    if (&segment != &segments.front()) longueur += 2;
    // d and f are the segment's bounds once mapped into the pseudonymised text.
    const auto [d, f] = decaler_par_remplacements(tries, segment.debut, segment.fin);
    for (const Remplacement& r : tries) {
      // Only replacements lying wholly inside the segment are placed.
      if (r.debut_source < segment.debut || r.fin_source > segment.fin) continue;
      // Example: after a first segment 40 long, longueur is 42; a replacement at pseudo offset 50
      // in a segment starting at d = 45 lands at 47.
      places.push_back({longueur + (r.debut_pseudo - d), r.substitut,
                        std::string(positions.extrait(r.debut_source, r.fin_source)), r.code});
    }
    // The segment's pseudonymised length, not its source length, is what the outgoing text holds.
    longueur += f - d;
  }
  return places;
}

struct Copie {
  // Used as the reference when the restored text is walked.
  std::string envoye;  // the outgoing text
  // The text that restitution runs on, since it is what comes back from the Word copy.
  std::string texte;   // read back from its Word copy
  std::vector<Place> places;
};

// Moves i to `fin` in `a` and j as far in `b`, the characters equal but for
// runs of white space, which match any other run.
bool avancer_ensemble(std::u32string_view a, std::size_t& i, std::size_t fin, std::u32string_view b,
                      std::size_t& j) {
  // A run of white space in `a` must meet at least one white space in `b`; then both whole runs
  // are skipped. The run in `a` stops at `fin`, while the run in `b` can go to its end. On
  // failure, i and j stay where the mismatch was found.
  while (i < fin) {
    if (est_espace_blanc(a[i])) {
      if (j >= b.size() || !est_espace_blanc(b[j])) return false;
      while (i < fin && est_espace_blanc(a[i])) ++i;
      while (j < b.size() && est_espace_blanc(b[j])) ++j;
    } else {
      // Any other character must be present in `b` and equal, one for one.
      if (j >= b.size() || b[j] != a[i]) return false;
      ++i;
      ++j;
    }
  }
  // True does not mean `b` is used up; the callers check j themselves.
  return true;
}

// Each test runs once per table mode.
class AllerRetour : public ::testing::TestWithParam<ModeTable> {};

TEST_P(AllerRetour, ChaqueFormatRevientASesFormesReellesSaufCeQueLeRapportCompte) {
  const ModeTable mode = GetParam();
  // Each mode gets its own temporary folder.
  outils_test::DossierTemporaire dossier(mode == ModeTable::Codes ? "aller-retour-codes" : "aller-retour");
  auto depot = depot::ouvrir_depot(dossier.chemin() / "depot");
  ASSERT_TRUE(depot) << depot.error();
  // The table is attested with an empty second member.
  const TableAttestee attestee{table_du_dossier(mode), {}};
  const TableCorrespondance& table = attestee.table;
  std::set<std::string> entrees_de_la_table;
  // Codes of table entries. Only these may come back in another real spelling.
  for (const EntreeCorrespondance& e : table.entrees) entrees_de_la_table.insert(e.code);

  // One document per source format. Its index n also seeds its text.
  const std::vector<std::string> formats = {"txt",  "md",  "html", "xml",  "csv",
                                            "xlsx", "pdf", "docx", "pptx", "rtf"};
  std::vector<Copie> copies;
  std::set<std::string> documents;
  for (std::size_t n = 0; n < formats.size(); ++n) {
    const std::string& extension = formats[n];
    // Seeds differ by format and by mode: pdf (n = 6) gives 102 in Realistes mode and 103 in Codes
    // mode.
    const Redaction redaction = rediger(17 * n + (mode == ModeTable::Codes ? 1 : 0));
    const fs::path source = ecrire_source(dossier.chemin(), extension, redaction);
    auto lu = lire_source(source);
    ASSERT_TRUE(lu) << extension << " : " << lu.error().message();
    // The store is given the text, fingerprint, format and segments read from the source.
    auto ingere = (*depot)->ingerer_document(source.string(), std::nullopt,
                                             {lu->texte, lu->empreinte_source, lu->format, lu->segments});
    ASSERT_TRUE(ingere) << extension << " : " << ingere.error().message();
    const std::string& id = ingere->document.id;
    // Kept so that the return pairs later cover every ingested document.
    documents.insert(id);

    RapportMuet rapport;
    // The decisions are passed by pointer; `redaction` lives to the end of this loop turn.
    const auto envoi = preparer_envoi(**depot, attestee, id, "poste-local",
                                      {.decisions_hotes = &redaction.decisions}, rapport);
    ASSERT_TRUE(envoi) << extension << " : " << envoi.error().cause.message();
    // With no segment excluded, the outgoing text is every segment, which places_dans_l_envoi
    // assumes.
    ASSERT_EQ(envoi->entree.nb_segments_exclus, 0u) << extension;

    const std::vector<Remplacement> carte = (*depot)->lire_carte(id);
    std::vector<std::string> substituts;
    for (const Remplacement& r : carte) substituts.push_back(r.substitut);
    // Every copy is rendered as Word, whatever its source format, with the carte's substitutes.
    auto octets = rendre_document(envoi->texte, FormatSource::Docx, substituts);
    ASSERT_TRUE(octets) << octets.error().message();
    auto relu = texte_de_sortie(*octets, FormatSource::Docx);
    ASSERT_TRUE(relu) << relu.error().message();
    // Compared in code points. White space may change layout, and j must reach the end so that
    // nothing is added.
    const std::u32string envoye = en_points(envoi->texte), lu_de_la_copie = en_points(*relu);
    std::size_t i = 0, j = 0;
    ASSERT_TRUE(avancer_ensemble(envoye, i, envoye.size(), lu_de_la_copie, j) && j == lu_de_la_copie.size())
        << extension << " : la copie relue n'est pas le texte envoyé\n"
        << *relu;
    // Places come from the text and segments as stored, not from the outgoing text.
    copies.push_back({envoi->texte, *relu,
                      places_dans_l_envoi(*(*depot)->lire_texte(id), (*depot)->lire_segments(id), carte)});
    // Each document must carry at least one replacement, or the walk below would prove nothing.
    ASSERT_FALSE(copies.back().places.empty()) << extension;
  }

  // Pairs for all ten documents at once, so a label reused across documents can be bound to
  // several real forms.
  const std::vector<PaireRetour> paires = depot::paires_de_retour_du_depot(**depot, table, documents);
  std::uint64_t equivoques_en_tout = 0;
  for (std::size_t n = 0; n < copies.size(); ++n) {
    const Copie& copie = copies[n];
    const TexteRestitue r = depseudonymiser(copie.texte, table, paires);
    // Keeps what follows the first "\n\n---\n\n", which is 7 characters long.
    const std::string restitue = r.texte.substr(r.texte.find("\n\n---\n\n") + 7);

    // Walk the outgoing text and the restored one together: the same text
    // between the places (a run of white space may come back as another, the
    // Word copy laying out its paragraphs its own way), and at each place its
    // real form, or the substitute itself where it is left. A name's identity
    // may come back in another of its real spellings (a token stands for them
    // all); an identifier or an unresolved mention only ever in its own.
    const std::u32string sortie = en_points(copie.envoye);
    const std::u32string rendu = en_points(restitue);
    std::size_t i = 0;  // in the outgoing text
    std::size_t j = 0;  // in the restored text
    std::uint64_t laisses = 0;
    // substr clamps at the end of `rendu`, so a tail shorter than `morceau` simply compares
    // unequal.
    const auto commence_par = [&](std::size_t k, std::u32string_view morceau) {
      return std::u32string_view(rendu).substr(k, morceau.size()) == morceau;
    };
    for (const Place& place : copie.places) {
      // Places must come in increasing order and must not overlap.
      ASSERT_LE(i, place.debut);
      ASSERT_TRUE(avancer_ensemble(sortie, i, place.debut, rendu, j))
          << formats[n] << " : texte changé avant «" << place.substitut << "» dans\n"
          << restitue;
      // The real form is always allowed. Table entries also allow every real form paired with the
      // same substitute and code.
      std::vector<std::string> admises = {place.reelle};
      if (entrees_de_la_table.contains(place.code)) {
        for (const PaireRetour& p : paires) {
          if (p.substitut == place.substitut && p.code == place.code) admises.push_back(p.forme_reelle);
        }
      }
      // Longest first, so that a longer spelling wins over one that is its prefix.
      std::sort(admises.begin(), admises.end(),
                [](const auto& a, const auto& b) { return a.size() > b.size(); });
      bool rendue = false;
      for (const std::string& forme : admises) {
        if (commence_par(j, en_points(forme))) {
          j += en_points(forme).size();
          rendue = true;
          break;
        }
      }
      // When no real form matches, the substitute must stand unchanged, and it is counted as left.
      if (!rendue) {
        ASSERT_TRUE(commence_par(j, en_points(place.substitut)))
            << formats[n] << " : «" << place.substitut << "» ni rendu («" << place.reelle
            << "») ni laissé dans\n"
            << restitue;
        j += en_points(place.substitut).size();
        ++laisses;
      }
      // i skips the substitute in the outgoing text, whatever length came out in the restored
      // text.
      i = place.debut + en_points(place.substitut).size();
    }
    // Text after the last place must match too, and the restored text must end there.
    EXPECT_TRUE(avancer_ensemble(sortie, i, sortie.size(), rendu, j) && j == rendu.size())
        << formats[n] << " : fin changée dans\n"
        << restitue;
    // Every substitute left must be accounted for by one of the report's counts.
    EXPECT_EQ(laisses, r.nb_occurrences_equivoques + r.nb_codes_laisses +
                           somme_des_comptes(r.ambigues_par_marqueur) + r.nb_occurrences_sans_forme +
                           r.nb_occurrences_dupliquees)
        << formats[n] << "\n"
        << r.texte;
    equivoques_en_tout += r.nb_occurrences_equivoques;
  }
  // Labels are numbered per document: across ten copies some are bound to two values.
  if (mode == ModeTable::Codes) {
    // Only Codes mode is required to produce equivocal occurrences.
    EXPECT_GT(equivoques_en_tout, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AllerRetour, ::testing::Values(ModeTable::Realistes, ModeTable::Codes),
                         [](const auto& parametre) {
                           // Parameter names in the suite are "Codes" and "Realistes".
                           return parametre.param == ModeTable::Codes ? "Codes" : "Realistes";
                         });

}  // namespace
}  // namespace pseudonymisation
