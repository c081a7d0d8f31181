/*
 * Tests the debrief that raises segments to high sensitivity when their normalised text touches a
 * sensitive theme or lies inside an off-the-record passage. `document` builds a text from pieces
 * joined by line feeds, with one descriptor per piece whose bounds count characters. `signales`
 * runs `debrief_hors_cadre` on such a document and reports which segments ended Haute. The tests
 * pin the lexicon, whole-word theme matches, how openers and closers interact across segments,
 * respect for earlier classifications and bounds outside the text. The last test compares the
 * engine with `reference::debrief_hors_cadre` on 10000 random documents.
 */
#include "scan/debrief.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "reference_debrief.hpp"
#include "scan/lexique_hors_cadre.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {
namespace {

// Text and its descriptors, built together so that every descriptor's bounds are character offsets
// into `texte`.
struct Document {
  std::string texte;
  std::vector<DescripteurSegment> segments;
};

// One segment per piece, separated by a line feed.
Document document(const std::vector<std::string>& morceaux) {
  Document d;
  for (const std::string& m : morceaux) {
    DescripteurSegment s;
    s.ordre = d.segments.size();
    // Bounds count characters, not bytes: for pieces "ab" and "é" the text is "ab\né\n" and the
    // segments are [0,2) and [3,4).
    s.debut = nombre_de_caracteres(d.texte);
    d.texte += m;
    s.fin = nombre_de_caracteres(d.texte);
    // The line feed is appended after `fin` is read, so it lies outside every segment.
    d.texte += "\n";
    d.segments.push_back(s);
  }
  return d;
}

// Descriptors start with their default sensitivity and origin, so any segment left Haute was
// raised by the debrief, and it must then carry origin Regle.
std::vector<bool> signales(const std::vector<std::string>& morceaux) {
  Document d = document(morceaux);
  debrief_hors_cadre(d.texte, d.segments);
  std::vector<bool> sortie;
  for (const DescripteurSegment& s : d.segments) {
    sortie.push_back(s.sensibilite == Sensibilite::Haute);
    if (s.sensibilite == Sensibilite::Haute) {
      EXPECT_EQ(s.origine_sensibilite, OrigineSensibilite::Regle);
    }
  }
  return sortie;
}

// The lexicon is one shared instance, with the same address on each call, holding four themes in a
// fixed order. Stored expressions are lower case, without accents and padded with a space at each
// end, which matches whole words only in text padded the same way.
TEST(LexiqueHorsCadre, ExpressionsNormaliseesEtEncadrees) {
  const LexiqueHorsCadre& l = lexique_hors_cadre();
  EXPECT_EQ(&l, &lexique_hors_cadre());
  ASSERT_EQ(l.themes.size(), 4u);
  EXPECT_EQ(l.themes[0].nom, "santé");
  EXPECT_EQ(l.themes[1].nom, "rémunération");
  EXPECT_EQ(l.themes[2].nom, "tarification");
  EXPECT_EQ(l.themes[3].nom, "confidentialité");
  std::vector<std::size_t> tailles;
  for (const ThemeSensible& t : l.themes) tailles.push_back(t.expressions.size());
  EXPECT_EQ(tailles, (std::vector<std::size_t>{19, 10, 10, 6}));
  ASSERT_EQ(l.ouvertures.size(), 7u);
  ASSERT_EQ(l.fermetures.size(), 6u);
  EXPECT_EQ(l.themes[0].expressions[0], " arret maladie ");
  EXPECT_EQ(l.themes[0].expressions[5], " burn out ");
  // The cedilla of "ça" is stored as "s", as `cedille_en_s` folds it, and the elided article of
  // "fin de l'aparté" is gone from the stored closer.
  EXPECT_EQ(l.ouvertures[4], " sa reste entre nous ");
  EXPECT_EQ(l.fermetures[1], " fin de aparte ");
  EXPECT_EQ(l.themes[3].expressions[5], " sous reserve de confidentialite ");
}

// Case, accents and hyphens do not matter ("Arrêt-maladie", "SALAIRE", "TJM"), but a word on its
// own or longer than a listed one ("tarifaire", "cancers") is not raised, and the empty piece
// never is.
TEST(DebriefHorsCadre, ThemesEnMotsEntiers) {
  EXPECT_EQ(signales({"Les tarifs montent.", "Une grille tarifaire.", "Le tarifaire seul.", "Rien ici."}),
            (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(signales({"Il est en Arrêt-maladie depuis mars.", "Son SALAIRE a baissé.", "TJM : 600."}),
            (std::vector<bool>{true, true, true}));
  EXPECT_EQ(signales({"Document confidentiel", "Pas de cancers ici", ""}),
            (std::vector<bool>{true, false, false}));
}

TEST(DebriefHorsCadre, PassagesHorsCadre) {
  // Passage state carries across segments: the segment with the opener, each segment after it and
  // the one holding the closer are raised, and the segment after the closer is not.
  EXPECT_EQ(signales({"en off, je vous dis…", "rien", "Fin du off.", "suite"}),
            (std::vector<bool>{true, true, true, false}));
  // Closer then opener: the passage stays open.
  EXPECT_EQ(signales({"fin du off puis en off", "rien", "suite"}), (std::vector<bool>{true, true, true}));
  // Opener then closer in one segment: that segment only.
  EXPECT_EQ(signales({"en off puis fin du off", "rien"}), (std::vector<bool>{true, false}));
  // A closer with no passage open does nothing.
  EXPECT_EQ(signales({"On peut reprendre.", "rien"}), (std::vector<bool>{false, false}));
  // Another opener and closer pair gives the same pattern, whatever the case and cedilla.
  EXPECT_EQ(signales({"Ça reste entre nous :", "détails", "Je referme la parenthèse.", "suite"}),
            (std::vector<bool>{true, true, true, false}));
}

// A matched segment with origin Validation keeps its values, a segment already Haute keeps its
// origin, and any other matched segment becomes Haute with origin Regle.
TEST(DebriefHorsCadre, ClassementsRespectes) {
  Document d = document({"Le salaire.", "Le salaire.", "Le salaire.", "Rien."});
  d.segments[0].sensibilite = Sensibilite::Basse;
  d.segments[0].origine_sensibilite = OrigineSensibilite::Validation;
  d.segments[1].sensibilite = Sensibilite::Haute;
  d.segments[1].origine_sensibilite = OrigineSensibilite::Defaut;
  d.segments[2].sensibilite = Sensibilite::Moyenne;
  d.segments[2].origine_sensibilite = OrigineSensibilite::Regle;
  d.segments[3].sensibilite = Sensibilite::Moyenne;
  debrief_hors_cadre(d.texte, d.segments);
  EXPECT_EQ(d.segments[0].sensibilite, Sensibilite::Basse);
  EXPECT_EQ(d.segments[0].origine_sensibilite, OrigineSensibilite::Validation);
  EXPECT_EQ(d.segments[1].sensibilite, Sensibilite::Haute);
  EXPECT_EQ(d.segments[1].origine_sensibilite, OrigineSensibilite::Defaut);
  EXPECT_EQ(d.segments[2].sensibilite, Sensibilite::Haute);
  EXPECT_EQ(d.segments[2].origine_sensibilite, OrigineSensibilite::Regle);
  EXPECT_EQ(d.segments[3].sensibilite, Sensibilite::Moyenne);
  // Segment 3 matches nothing, so it keeps Moyenne and the descriptor's default origin Defaut.
  EXPECT_EQ(d.segments[3].origine_sensibilite, OrigineSensibilite::Defaut);
}

TEST(DebriefHorsCadre, BornesHorsDuTexte) {
  Document d = document({"en off"});
  // Neither bad range escapes the open passage: "en off" leaves it open, so both extra segments
  // are raised whatever text they cover.
  DescripteurSegment vide;
  vide.debut = 5;
  vide.fin = 2;  // empty segment: still inside the passage
  DescripteurSegment au_dela;
  // A range wholly beyond the text must not fail the debrief.
  au_dela.debut = 1000;
  au_dela.fin = 2000;
  d.segments.push_back(vide);
  d.segments.push_back(au_dela);
  debrief_hors_cadre(d.texte, d.segments);
  for (const DescripteurSegment& s : d.segments) EXPECT_EQ(s.sensibilite, Sensibilite::Haute);
}

// Documents glued from whole expressions in every spelling, their pieces,
// look-alikes, filler and any Latin character, with segments of every
// sensitivity, some empty or past the text.
TEST(DebriefHorsCadre, MemesSegmentsQueLaPremiereVersion) {
  constexpr std::string_view morceaux[] = {
      // Expressions and their pieces, in upper case, with accents or without.
      "arrêt maladie", "Arrêt-maladie", "ARRÊT MALADIE", "arret", "arrêt", "maladie", "arrêté", "burn-out",
      "burn‑out", "burnout", "Hospitalisée", "HOSPITALISÉE", "hospitalise", "médecin du travail", "Médecin",
      "travail", "rémunération", "RÉMUNÉRATIONS", "salaire", "salaires", "tarifaire", "TJM",
      "prix de journée", "Prix", "journee", "confidentiel", "Confidentialité", "ne pas diffuser", "en off",
      "En OFF", "off", "en", "hors compte rendu", "hors compte-rendu", "Hors\u00A0compte\u00A0rendu",
      "ça reste entre nous", "ÇA reste entre NOUS", "Ça", "çA", "reste", "entre nous", "fin du off",
      "Fin de l’aparté", "FIN DE L'APARTÉ", "fin de l'aparté", "on peut reprendre", "retour au compte rendu",
      "je referme la parenthèse", "PARENTHÈSE", "la", "de", "du",
      // Elisions and apostrophes.
      "l’arrêt maladie", "d'arrêt", "qu'en off", "jusqu’en", "L’", "l'", "l'l'", "'", "’", "''",
      // Letters that fold in other ways, or that the table does not fold.
      "œ", "Œuvre", "ﬁn", "ß", "İ", "\u212A", "e\u0301", "ΟΣ", "2024", "rien", "é",
      // Bytes that begin no character, or whose sequence is cut.
      "\xC5", "\xC3", "\x80", "\xE2\x80",
      // Separators: spaces of every width, line breaks, punctuation.
      " ", "  ", ", ", ". ", "\n", "\r\n", "\t", "\u00A0", "\u202F", "\u2009", "«", "»", "-"};
  // The fixed seed makes the 10000 documents the same on every run, so a failure can be replayed.
  std::mt19937 alea(4242);
  std::uniform_int_distribution<std::size_t> morceau(0, std::size(morceaux) - 1);
  std::uniform_int_distribution<int> petit(0, 9);
  // About one piece in ten is a random code point from U+0080 to U+036F, spanning accented Latin
  // letters, spacing modifiers and combining marks.
  std::uniform_int_distribution<char32_t> latin(0x80, 0x36F);
  std::size_t releves = 0;
  for (int cas = 0; cas < 10000; ++cas) {
    Document d;
    std::uint64_t position = 0;
    // Each document has 1 to 10 segments, since `s` counts down from 0..9 to 0, and each segment 0
    // to 9 pieces, so empty segments occur.
    for (int s = petit(alea); s >= 0; --s) {
      std::string segment;
      for (int m = petit(alea); m > 0; --m) {
        if (petit(alea) == 0) {
          ajouter_utf8(segment, latin(alea));
        } else {
          segment += morceaux[morceau(alea)];
        }
      }
      DescripteurSegment descripteur;
      descripteur.ordre = d.segments.size();
      descripteur.debut = position;
      descripteur.fin = position + nombre_de_caracteres(segment);
      // About one descriptor in ten gets reversed bounds and, independently, one in ten gets an
      // end 1000 characters further, reaching past the text.
      if (petit(alea) == 0) std::swap(descripteur.debut, descripteur.fin);
      if (petit(alea) == 0) descripteur.fin += 1000;
      // Values 0 to 2 from `petit % 3` over 0..9: 0 comes four times in ten, 1 and 2 three times
      // each.
      descripteur.sensibilite = static_cast<Sensibilite>(petit(alea) % 3);
      descripteur.origine_sensibilite = static_cast<OrigineSensibilite>(petit(alea) % 3);
      d.texte += segment + "\n";
      // Plus one for the line feed, keeping the same layout as `document`.
      position += nombre_de_caracteres(segment) + 1;
      d.segments.push_back(descripteur);
    }
    // The reference runs on a copy first; `releves` counts the segments it changed, so the final
    // check proves the documents really exercise raising.
    std::vector<DescripteurSegment> attendus = d.segments;
    reference::debrief_hors_cadre(d.texte, attendus);
    for (std::size_t i = 0; i < attendus.size(); ++i) releves += attendus[i] != d.segments[i];
    debrief_hors_cadre(d.texte, d.segments);
    // On a mismatch the document text is printed so the case can be rebuilt.
    ASSERT_EQ(d.segments, attendus) << d.texte;
  }
  // The documents raise segments often enough for the comparison to tell.
  EXPECT_GT(releves, 1000u);
}

}  // namespace
}  // namespace pseudonymisation
