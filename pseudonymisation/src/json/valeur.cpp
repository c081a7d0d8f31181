/*
 * Builds ValeurJson trees and parses JSON text into them. Each factory sets the type tag and the
 * field that type reads. analyser_json refuses a leading UTF-8 byte order mark and drives
 * nlohmann's SAX parser through Constructeur, which puts each value into the container on top of
 * its stack of open containers. It then refuses a NUL byte found after the value.
 */
#include "json/valeur.hpp"

#include <algorithm>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "unicode/utf8.hpp"

namespace pseudonymisation {

ValeurJson ValeurJson::booleen(bool b) {
  ValeurJson v;
  v.type_ = Type::Booleen;
  v.booleen_ = b;
  return v;
}

ValeurJson ValeurJson::entier(std::int64_t n) {
  ValeurJson v;
  v.type_ = Type::Entier;
  v.entier_ = n;
  return v;
}

ValeurJson ValeurJson::non_signe(std::uint64_t n) {
  ValeurJson v;
  v.type_ = Type::NonSigne;
  v.non_signe_ = n;
  return v;
}

ValeurJson ValeurJson::flottant(double x, std::string lexeme) {
  ValeurJson v;
  v.type_ = Type::Flottant;
  v.flottant_ = x;
  v.texte_ = std::move(lexeme);
  return v;
}

ValeurJson ValeurJson::chaine(std::string s) {
  ValeurJson v;
  v.type_ = Type::Chaine;
  v.texte_ = std::move(s);
  return v;
}

ValeurJson ValeurJson::tableau() {
  ValeurJson v;
  v.type_ = Type::Tableau;
  return v;
}

ValeurJson ValeurJson::objet() {
  ValeurJson v;
  v.type_ = Type::Objet;
  return v;
}

namespace {

// Builds the tree from nlohmann's SAX events. Unlike its DOM parser, this
// keeps a repeated key instead of silently keeping the last one.
class Constructeur : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return placer(ValeurJson()); }
  bool boolean(bool b) override { return placer(ValeurJson::booleen(b)); }
  bool number_integer(number_integer_t n) override { return placer(ValeurJson::entier(n)); }
  bool number_unsigned(number_unsigned_t n) override { return placer(ValeurJson::non_signe(n)); }
  bool number_float(number_float_t x, const string_t& lexeme) override {
    return placer(ValeurJson::flottant(x, lexeme));
  }
  bool string(string_t& s) override { return placer(ValeurJson::chaine(std::move(s))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return ouvrir(ValeurJson::objet()); }
  // The key waits here until the next value event, which inserer moves into the object's member
  // list.
  bool key(string_t& cle) override {
    cle_ = std::move(cle);
    return true;
  }
  bool end_object() override {
    pile_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return ouvrir(ValeurJson::tableau()); }
  bool end_array() override {
    pile_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string_view message = ex.what();
    // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
    if (const auto fin = message.find("] ");
        !message.empty() && message.front() == '[' && fin != message.npos) {
      message.remove_prefix(fin + 2);
    }
    erreur_ = std::string(message);
    return false;
  }

  ValeurJson& racine() { return racine_; }
  const std::string& erreur() const { return erreur_; }

 private:
  ValeurJson* inserer(ValeurJson v) {
    if (pile_.empty()) {
      racine_ = std::move(v);
      return &racine_;
    }
    ValeurJson* parent = pile_.back();
    if (parent->est(ValeurJson::Type::Tableau)) {
      parent->elements().push_back(std::move(v));
      return &parent->elements().back();
    }
    // Any parent that is not an array is an object, so the pending key is moved in; members keep
    // the order of the text, repeated keys included.
    parent->membres().emplace_back(std::move(cle_), std::move(v));
    return &parent->membres().back().second;
  }

  bool placer(ValeurJson v) {
    inserer(std::move(v));
    return true;
  }

  bool ouvrir(ValeurJson v) {
    // The check comes before insertion: with 128 containers open, opening a 129th fails, and
    // nothing of it is placed.
    if (pile_.size() >= profondeur_maximale_json) {
      erreur_ = fmt::format("recursion limit exceeded ({} levels)", profondeur_maximale_json);
      return false;
    }
    // Containers below the top of the stack never grow while a child is open,
    // so the pointers kept here stay valid.
    pile_.push_back(inserer(std::move(v)));
    return true;
  }

  ValeurJson racine_;
  std::vector<ValeurJson*> pile_;
  std::string cle_;
  std::string erreur_;
};

}  // namespace

const ValeurJson* chercher_membre(const ValeurJson& v, std::string_view cle) {
  if (!v.est(ValeurJson::Type::Objet)) return nullptr;
  const ValeurJson* trouve = nullptr;
  for (const auto& membre : v.membres()) {
    // No early return: the scan goes on to the end, so the last member with that key wins.
    if (membre.first == cle) trouve = &membre.second;
  }
  return trouve;
}

tl::expected<ValeurJson, ErreurJson> analyser_json(std::string_view texte) {
  // A byte order mark is refused as if no value began at column 1.
  if (texte.starts_with(marque_d_ordre_utf8)) {
    return tl::unexpected(ErreurJson{"expected value at line 1 column 1"});
  }
  Constructeur constructeur;
  // strict (true) refuses anything after the value; ignore_comments (false) makes a comment a
  // syntax error.
  const bool ok = nlohmann::json::sax_parse(texte.begin(), texte.end(), &constructeur,
                                            nlohmann::json::input_format_t::json, true, false);
  if (!ok) {
    // A handler can return false without setting erreur_, and a generic message covers that case.
    return tl::unexpected(ErreurJson{constructeur.erreur().empty() ? "invalid JSON" : constructeur.erreur()});
  }
  // nlohmann's lexer takes a NUL byte for the end of the input, so whatever
  // follows one would pass unread. Inside a string it is refused already; a
  // parse that succeeded met it after the value.
  if (const std::size_t nul = texte.find('\0'); nul != std::string_view::npos) {
    const std::size_t debut_ligne = texte.rfind('\n', nul);
    const std::size_t ligne =
        1 + static_cast<std::size_t>(std::count(texte.begin(), texte.begin() + nul, '\n'));
    // Columns count from 1: a NUL at offset 4 of the first line gives column 5; after a newline at
    // offset 10, a NUL at offset 13 gives column 3.
    const std::size_t colonne = debut_ligne == std::string_view::npos ? nul + 1 : nul - debut_ligne;
    return tl::unexpected(ErreurJson{fmt::format(
        "parse error at line {}, column {}: syntax error while parsing value - invalid literal; last read: "
        "'<U+0000>'; expected end of input",
        ligne, colonne)});
  }
  return std::move(constructeur.racine());
}

}  // namespace pseudonymisation
