/*
 * Checks the generic JSON layer on small types. A record is described by an EnregistrementJson
 * specialization that lists its fields in order, an enumeration by EnumerationJson and a variant
 * by VariantesJson. lire_json reads an object with keys in any order, or an array in field order,
 * and its messages give the fault and the path of the value. ecrire_json writes fields in declared
 * order, compact or indented, and ecrire_json_en_flux gives the same bytes in pieces.
 */
#include "json/json.hpp"

#include <gtest/gtest.h>

namespace pseudonymisation {

// A record exercising each kind of field, shaped like the stored records.
struct Essai {
  std::string id;
  std::uint32_t n = 0;
  std::optional<std::string> date;  // optional, but its position is required in an array
  std::uint64_t total = 0;
  std::vector<std::string> liste;
  std::optional<std::string> note;
  // Holds any JSON value as written, so 1.50 comes back as 1.50.
  std::optional<ValeurJson> meta;
  friend bool operator==(const Essai&, const Essai&) = default;
};

enum class Statut { Prepare, Envoye };

struct Unite {
  // The unite flag makes this alternative a unit variant, written as its bare name.
  static constexpr bool unite = true;
  friend bool operator==(const Unite&, const Unite&) = default;
};
struct Enveloppe {
  // A newtype variant: its single value is written under the variant's name, as in
  // {"Avec":"prepare"}.
  Statut valeur = Statut::Prepare;
  friend bool operator==(const Enveloppe&, const Enveloppe&) = default;
};
using Choix = std::variant<Unite, Enveloppe>;

template <>
struct EnregistrementJson<Essai> {
  static constexpr std::string_view nom = "Essai";
  // requis fields must be present; a facultatif field may be missing and is then not written;
  // defaut fields take their default when missing. SaufVide leaves out an empty list, NullSiAbsent
  // writes null for a missing note, and meta, with no mode, is left out when missing. This order
  // is both the order of written keys and the order of positions in the array form.
  static constexpr auto champs = std::tuple{
      requis("id", &Essai::id),
      requis("n", &Essai::n),
      facultatif("date", &Essai::date),
      requis("total", &Essai::total),
      defaut("liste", &Essai::liste, Ecriture::SaufVide),
      defaut("note", &Essai::note, Ecriture::NullSiAbsent),
      defaut("meta", &Essai::meta),
  };
};

// The same fields as an answer declares them: every key written.
struct Reponse {
  std::optional<std::string> note;
  std::vector<std::string> liste;
  std::vector<std::pair<std::string, std::string>> paires;
};

template <>
struct EnregistrementJson<Reponse> {
  static constexpr std::string_view nom = "Reponse";
  // Makes every key written, even the empty list marked SaufVide.
  static constexpr bool toutes_les_cles = true;
  static constexpr auto champs = std::tuple{
      defaut("note", &Reponse::note),
      defaut("liste", &Reponse::liste, Ecriture::SaufVide),
      defaut("paires", &Reponse::paires),
  };
};

template <>
struct EnumerationJson<Statut> {
  static constexpr std::string_view nom = "Statut";
  // The spellings used for both reading and writing. A value can also be read as a one-key object
  // holding null.
  static constexpr std::array valeurs = {std::pair{Statut::Prepare, std::string_view("prepare")},
                                         std::pair{Statut::Envoye, std::string_view("envoye")}};
};

template <>
struct VariantesJson<Choix> {
  static constexpr std::string_view nom = "Choix";
  // The names follow the order of Choix's alternatives: Simple for Unite, Avec for Enveloppe.
  static constexpr std::array<std::string_view, 2> noms = {"Simple", "Avec"};
};

namespace {

// Expects a failure and returns its message, or an empty string when the text was read.
std::string erreur_de(std::string_view texte) {
  auto r = lire_json<Essai>(texte);
  EXPECT_FALSE(r.has_value()) << texte;
  return r ? std::string() : r.error().message;
}

TEST(LectureJson, MembresDansToutOrdreEtClesInconnuesIgnorees) {
  // The unknown key and its nested value are skipped. date is missing and stays empty, and writing
  // puts the keys back in declared order.
  auto r = lire_json<Essai>(R"( {"total":7,"inconnu":{"x":[1,{"y":null}]},"n":3,"id":"a"} )");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->id, "a");
  EXPECT_EQ(r->n, 3u);
  EXPECT_EQ(r->total, 7u);
  EXPECT_FALSE(r->date);
  EXPECT_EQ(ecrire_json(*r), R"({"id":"a","n":3,"total":7,"note":null})");
}

TEST(LectureJson, RefusAvecLesMessagesDuLecteur) {
  struct Cas {
    const char* texte;
    const char* message;
  };
  // When several keys are missing, the first in declared order is named. Out-of-range integers are
  // invalid values, while a decimal point, an exponent or a value past 2^64 count as floating
  // point, a wrong type. Two array values are too few and eight are too many; the message for too
  // few names all seven.
  const Cas cas[] = {
      {R"({"id":"a","id":"a","n":1,"total":1})", "duplicate field `id`"},
      {R"({"n":1,"total":1})", "missing field `id`"},
      {R"({"total":1})", "missing field `id`"},
      {R"({"id":"a","total":1})", "missing field `n`"},
      {R"({"id":null,"n":1,"total":1})", "invalid type: null, expected a string at id"},
      {R"({"id":"a","n":-1,"total":1})", "invalid value: integer `-1`, expected u32 at n"},
      {R"({"id":"a","n":4294967296,"total":1})", "invalid value: integer `4294967296`, expected u32 at n"},
      {R"({"id":"a","n":1.0,"total":1})", "invalid type: floating point `1.0`, expected u32 at n"},
      {R"({"id":"a","n":1,"total":1e2})", "invalid type: floating point `1e2`, expected u64 at total"},
      {R"({"id":"a","n":"3","total":1})", "invalid type: string \"3\", expected u32 at n"},
      {R"({"id":"a","n":1,"total":18446744073709551616})",
       "invalid type: floating point `18446744073709551616`, expected u64 at total"},
      {R"({"id":"a","n":1,"total":1,"liste":null})", "invalid type: null, expected a sequence at liste"},
      {R"({"id":"a","n":1,"total":1,"liste":["x",2]})",
       "invalid type: integer `2`, expected a string at liste[1]"},
      {R"("texte")", "invalid type: string \"texte\", expected struct Essai"},
      {R"(["a",1])", "invalid length 2, expected struct Essai with 7 elements"},
      {R"(["a",1,null,2,[],null,null,0])", "invalid length 8, expected fewer elements in array"},
  };
  for (const auto& c : cas) EXPECT_EQ(erreur_de(c.texte), c.message) << c.texte;
}

TEST(LectureJson, SansValeursLesMessagesNeCitentQueLeGenreDeLaValeur) {
  struct Cas {
    const char* texte;
    const char* message;
  };
  const Cas cas[] = {
      {R"({"id":"a","n":"Léa Dupont","total":1})", "invalid type: string, expected u32 at n"},
      {R"({"id":"a","n":-7,"total":1})", "invalid value: integer, expected u32 at n"},
      {R"({"id":"a","n":1.5,"total":1})", "invalid type: floating point, expected u32 at n"},
      {R"({"id":true,"n":1,"total":1})", "invalid type: boolean, expected a string at id"},
      {R"({"id":"a","n":1,"total":1,"liste":["x",12345]})",
       "invalid type: integer, expected a string at liste[1]"},
      {R"("secret")", "invalid type: string, expected struct Essai"},
  };
  for (const auto& c : cas) {
    // With Citation::SansValeurs the message keeps the kind of value but never the value itself,
    // so neither "Léa Dupont" nor "secret" appears.
    auto r = lire_json<Essai>(c.texte, Citation::SansValeurs);
    ASSERT_FALSE(r) << c.texte;
    EXPECT_EQ(r.error().message, c.message) << c.texte;
  }
  EXPECT_EQ(lire_json<Statut>(R"("secret")", Citation::SansValeurs).error().message,
            "unknown variant, expected `prepare` or `envoye`");
  EXPECT_EQ(lire_json<Choix>(R"({"secret":1})", Citation::SansValeurs).error().message,
            "unknown variant, expected `Simple` or `Avec`");
}

TEST(LectureJson, EntierAuxBornes) {
  // The maxima of u32 and u64 are read. For a signed 64-bit integer the minimum is read and one
  // past the maximum is refused.
  auto r = lire_json<Essai>(R"({"id":"a","n":4294967295,"total":18446744073709551615})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->n, 4294967295u);
  EXPECT_EQ(r->total, 18446744073709551615u);
  EXPECT_EQ(lire_json<std::int64_t>("-9223372036854775808").value(), INT64_MIN);
  EXPECT_FALSE(lire_json<std::int64_t>("9223372036854775808"));
}

TEST(LectureJson, FormeTableauPositionnelle) {
  // Four values fill id, n, date (null here) and total, and the other fields take their defaults.
  // A full array fills every field, and meta keeps 1.50 as written.
  auto r = lire_json<Essai>(R"(["a",1,null,2])");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->total, 2u);
  auto complet = lire_json<Essai>(R"(["a",1,"d",2,["x"],"n",{"k":[1.50]}])");
  ASSERT_TRUE(complet) << complet.error().message;
  EXPECT_EQ(complet->date, "d");
  EXPECT_EQ(ecrire_json(*complet),
            R"({"id":"a","n":1,"date":"d","total":2,"liste":["x"],"note":"n","meta":{"k":[1.50]}})");
}

TEST(LectureJson, TexteMalFormeOuTropProfond) {
  // Trailing content, a trailing comma, a byte-order mark, a byte that is not UTF-8, a lone
  // surrogate escape and a thousand nested arrays are all refused. Surrounding whitespace is
  // accepted.
  EXPECT_FALSE(analyser_json(R"({"a":1} x)"));
  EXPECT_FALSE(analyser_json(R"({"a":1,})"));
  EXPECT_FALSE(analyser_json("\xEF\xBB\xBF{}"));
  EXPECT_FALSE(analyser_json("\"\xFF\""));
  EXPECT_FALSE(analyser_json(R"("\ud800")"));
  EXPECT_FALSE(analyser_json(std::string(1000, '[') + std::string(1000, ']')));
  EXPECT_TRUE(analyser_json(" \t\r\n{} \n"));
  // A NUL byte ends nothing: what follows it is trailing input, refused as such.
  const auto apres_nul = analyser_json(std::string("{\"a\":1}\n \0{\"b\":2}", 17));
  ASSERT_FALSE(apres_nul);
  EXPECT_EQ(apres_nul.error().message,
            "parse error at line 2, column 2: syntax error while parsing value - invalid literal; last read: "
            "'<U+0000>'; expected end of input");
  EXPECT_FALSE(analyser_json(std::string("{}\0", 3)));
}

TEST(LectureJson, EnumerationsEtVariantes) {
  // An enumeration reads from its spelling or from {"name":null}. An extra key, a non-null value
  // or an accented spelling is refused.
  EXPECT_EQ(lire_json<Statut>(R"("envoye")").value(), Statut::Envoye);
  EXPECT_EQ(lire_json<Statut>(R"({"prepare":null})").value(), Statut::Prepare);
  EXPECT_EQ(lire_json<Statut>(R"("envoyé")").error().message,
            "unknown variant `envoyé`, expected `prepare` or `envoye`");
  EXPECT_FALSE(lire_json<Statut>(R"({"prepare":null,"x":1})"));
  EXPECT_FALSE(lire_json<Statut>(R"({"prepare":1})"));

  // A unit variant reads from its name or from {name:null}. A newtype variant needs a value, so
  // "Avec" alone and {"Avec":null} are refused, and its value may take either enum form.
  EXPECT_EQ(lire_json<Choix>(R"("Simple")").value(), Choix(Unite{}));
  EXPECT_EQ(lire_json<Choix>(R"({"Simple":null})").value(), Choix(Unite{}));
  EXPECT_EQ(lire_json<Choix>(R"({"Avec":"envoye"})").value(), Choix(Enveloppe{Statut::Envoye}));
  EXPECT_EQ(lire_json<Choix>(R"({"Avec":{"envoye":null}})").value(), Choix(Enveloppe{Statut::Envoye}));
  EXPECT_EQ(lire_json<Choix>(R"("Avec")").error().message,
            "invalid type: unit variant, expected newtype variant");
  EXPECT_FALSE(lire_json<Choix>(R"({"Avec":null})"));
  EXPECT_EQ(ecrire_json(Choix(Unite{})), R"("Simple")");
  EXPECT_EQ(ecrire_json(Choix(Enveloppe{Statut::Envoye})), R"({"Avec":"envoye"})");
}

TEST(EcritureJson, EchappementsMinimaux) {
  const std::string s = "\"\\\n\x01\x7f/é\b\f\r\t";
  EXPECT_EQ(ecrire_json(s), "\"\\\"\\\\\\n\\u0001\x7f/é\\b\\f\\r\\t\"");
  EXPECT_EQ(lire_json<std::string>(ecrire_json(s)).value(), s);
}

TEST(EcritureJson, EnFluxLesMemesOctetsEnMorceauxBornes) {
  // Texts of 300 KiB with an escape at each end, so that pieces cut between
  // values of every kind.
  std::map<std::string, std::vector<std::string>> grand;
  // Each 300 KiB text starts with a quote and ends with a newline, both of which are escaped.
  // Every map value also holds an empty string and a short number, so cuts can fall between values
  // of several kinds.
  const std::string texte = "\"" + std::string(300 * 1024, 'e') + "\n";
  for (int i = 0; i < 12; ++i) grand[std::to_string(i)] = {texte, "", std::to_string(i)};
  std::vector<std::string> morceaux;
  ecrire_json_en_flux(grand, Forme::Indentee, [&](std::string_view m) { morceaux.emplace_back(m); });
  std::string ensemble;
  for (const auto& m : morceaux) {
    // No piece may exceed taille_morceau plus twice a text, which bounds how far a piece can run
    // past its cut point. Joined together, the pieces must equal the one-shot writing.
    EXPECT_LT(m.size(), EcrivainJson::taille_morceau + 2 * texte.size());
    ensemble += m;
  }
  EXPECT_GE(morceaux.size(), 3u);
  EXPECT_EQ(ensemble, ecrire_json(grand, Forme::Indentee));

  morceaux.clear();
  ecrire_json_en_flux(std::map<std::string, int>{}, Forme::Indentee,
                      [&](std::string_view m) { morceaux.emplace_back(m); });
  // An empty map still gives exactly one piece.
  EXPECT_EQ(morceaux, std::vector<std::string>{"{}"});
}

TEST(EcritureJson, FormeIndenteeADeuxEspaces) {
  Essai e{"a", 1, std::nullopt, 2, {"x", "y"}, std::nullopt, std::nullopt};
  // Indentation is two spaces per level. The missing date and meta are left out, and the missing
  // note is written as null.
  EXPECT_EQ(ecrire_json(e, Forme::Indentee),
            "{\n  \"id\": \"a\",\n  \"n\": 1,\n  \"total\": 2,\n  \"liste\": [\n    \"x\",\n    \"y\"\n  ],\n"
            "  \"note\": null\n}");
  std::map<std::string, std::vector<int>> vide{{"k", {}}};
  // Empty containers stay on one line.
  EXPECT_EQ(ecrire_json(vide, Forme::Indentee), "{\n  \"k\": []\n}");
  EXPECT_EQ(ecrire_json(std::map<std::string, int>{}, Forme::Indentee), "{}");
  EXPECT_EQ(ecrire_json(Choix(Enveloppe{}), Forme::Indentee), "{\n  \"Avec\": \"prepare\"\n}");
}

TEST(EcritureJson, UneReponseEcritToutesSesClesEtSesPairesEnTableaux) {
  // toutes_les_cles writes the missing note as null and the empty list as []. Pairs are written as
  // two-element arrays, and only an array of exactly two reads back as a pair.
  EXPECT_EQ(ecrire_json(Reponse{}), R"({"note":null,"liste":[],"paires":[]})");
  EXPECT_EQ(ecrire_json(Reponse{"n", {"x"}, {{"P1", "P2"}}}),
            R"({"note":"n","liste":["x"],"paires":[["P1","P2"]]})");
  using Paire = std::pair<std::string, std::string>;
  EXPECT_EQ(lire_json<Paire>(R"(["a","b"])").value(), Paire("a", "b"));
  EXPECT_EQ(lire_json<Paire>(R"(["a"])").error().message, "invalid length 1, expected a tuple of size 2");
  EXPECT_EQ(lire_json<Paire>(R"(["a",1])").error().message,
            "invalid type: integer `1`, expected a string at [1]");
}

TEST(LectureJson, DictionnaireGardeLaDerniereValeur) {
  // A record refuses a duplicate key, but a map keeps the last value.
  auto r = lire_json<std::map<std::string, int>>(R"({"a":1,"a":2})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->at("a"), 2);
}

}  // namespace
}  // namespace pseudonymisation
