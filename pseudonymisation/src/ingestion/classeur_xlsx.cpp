/*
 * Opens an xlsx package from its ZIP bytes and turns its worksheets into positioned, typed cells.
 * ouvrir follows the package relationships to the workbook part and reads that part's own
 * relationships. It records each sheet's name and worksheet member in two parallel vectors and
 * loads the shared-string table once. cellules then streams one worksheet's XML, builds each <c>
 * element into a CelluleLue and converts it in terminer, resolving shared-string indices against
 * the table ouvrir loaded. Every member read goes through lire, which passes the same budget_ to
 * lire_membre.
 */
#include "ingestion/classeur_xlsx.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "ingestion/attribut_xml.hpp"
#include "ingestion/faute_utf8.hpp"
#include "ingestion/lecteur_xml.hpp"
#include "ingestion/reference_xml.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

using Echec = tl::unexpected<std::string>;

constexpr std::uint32_t colonnes_max = 16384;  // A to XFD
// Both bounds are checked inside the parsing loops of lire_reference, so the accumulators stop
// growing as soon as a reference goes past the sheet's size.
constexpr std::uint32_t lignes_max = 1048576;

// Requires a '/' just before the suffix, so ".../relationships/worksheet" matches while a type
// that only ends in the same letters, or equals the suffix alone, does not. The size test keeps
// the index in range.
bool type_se_termine_par(std::string_view type, std::string_view fin) {
  return type.size() > fin.size() && type.ends_with(fin) && type[type.size() - fin.size() - 1] == '/';
}

// "/xl/a.xml" from the root; "a.xml" and "../a.xml" from the folder of the
// part that holds the relationship.
std::string resoudre_cible(std::string_view dossier, std::string_view cible) {
  // Holds path segments as views into dossier and cible; ".." pops one segment and is dropped at
  // the root rather than climbing out. Example: folder "xl/worksheets" with target
  // "../media/a.png" gives "xl/media/a.png".
  std::vector<std::string_view> morceaux;
  const auto empiler = [&](std::string_view chemin) {
    while (!chemin.empty()) {
      const std::size_t barre = chemin.find('/');
      const std::string_view morceau = chemin.substr(0, barre);
      chemin = barre == std::string_view::npos ? std::string_view{} : chemin.substr(barre + 1);
      if (morceau.empty() || morceau == ".") continue;
      if (morceau == "..") {
        if (!morceaux.empty()) morceaux.pop_back();
      } else {
        morceaux.push_back(morceau);
      }
    }
  };
  // An absolute target ignores the folder; its leading '/' only yields an empty segment, which is
  // skipped.
  if (!cible.starts_with('/')) empiler(dossier);
  empiler(cible);
  std::string chemin;
  for (const std::string_view morceau : morceaux) {
    if (!chemin.empty()) chemin += '/';
    chemin += morceau;
  }
  return chemin;
}

// "xl/workbook.xml" gives "xl"; a name without '/' lies at the root, so its folder is empty.
std::string_view dossier_de(std::string_view partie) {
  const std::size_t barre = partie.rfind('/');
  return barre == std::string_view::npos ? std::string_view{} : partie.substr(0, barre);
}

// The relationships member sits in a _rels folder beside the part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels", and "a.xml" gives "_rels/a.xml.rels".
std::string relations_de(std::string_view partie) {
  const std::size_t barre = partie.rfind('/');
  const std::string_view dossier =
      barre == std::string_view::npos ? std::string_view{} : partie.substr(0, barre + 1);
  const std::string_view fichier = barre == std::string_view::npos ? partie : partie.substr(barre + 1);
  return fmt::format("{}_rels/{}.rels", dossier, fichier);
}

struct Relation {
  std::string type;
  std::string cible;  // resolved to a member name
  bool externe = false;
};

// Maps each relationship Id to its type, resolved target and external flag; nom only labels the
// errors. The map is ordered by Id rather than by document order, and emplace keeps the first of
// two duplicate Ids.
tl::expected<std::map<std::string, Relation>, std::string> lire_relations(std::string_view xml,
                                                                          std::string_view dossier,
                                                                          std::string_view nom) {
  std::map<std::string, Relation> relations;
  LecteurXml lecteur(xml);
  for (;;) {
    auto e = lecteur.suivant();
    if (!e) return Echec(fmt::format("{} : {}", nom, e.error()));
    if (e->type == TypeEvenementXml::FinDocument) return relations;
    if ((e->type != TypeEvenementXml::Debut && e->type != TypeEvenementXml::Vide) ||
        e->nom_local != "Relationship")
      continue;
    auto id = attribut(lecteur, "Id");
    auto type = attribut(lecteur, "Type");
    auto cible = attribut(lecteur, "Target");
    auto mode = attribut(lecteur, "TargetMode");
    // An attribute that could not be read aborts the whole file, while one that is merely absent
    // is handled below.
    for (const auto* a : {&id, &type, &cible, &mode}) {
      if (!*a) return Echec(fmt::format("{} : {}", nom, a->error()));
    }
    // An entry without an Id or Target can be neither looked up nor followed, so it is skipped; a
    // missing Type becomes empty and matches no type test.
    if (!*id || !*cible) continue;
    Relation relation;
    relation.type = type->value_or("");
    relation.externe = mode->value_or("") == "External";
    relation.cible = resoudre_cible(dossier, **cible);
    relations.emplace(std::move(**id), std::move(relation));
  }
}

// The text of a string item (<si>, <is>): its <t> elements, phonetic runs left out.
class TexteDeChaine {
 public:
  void debut(std::string_view nom_local) {
    if (nom_local == "rPh") ++phonetique_;
    if (nom_local == "t") dans_t_ = true;
  }
  void fin(std::string_view nom_local) {
    // The guard keeps an unmatched </rPh> from driving the depth negative.
    if (nom_local == "rPh" && phonetique_ > 0) --phonetique_;
    if (nom_local == "t") dans_t_ = false;
  }
  bool prend_le_texte() const { return dans_t_ && phonetique_ == 0; }

 private:
  bool dans_t_ = false;
  // Depth of open <rPh> elements, so nested phonetic runs still close correctly; text counts only
  // at depth zero.
  int phonetique_ = 0;
};

// Appends what a text, CDATA or reference event brings to a string.
tl::expected<void, std::string> ajouter_texte(std::string& texte, const EvenementXml& e) {
  // A reference event carries the reference's name; it is resolved to one code point and encoded,
  // and an unknown one fails instead of being dropped.
  if (e.type == TypeEvenementXml::Reference) {
    const auto c = resoudre_reference(e.contenu);
    if (!c) return Echec(fmt::format("référence « &{}; » non résolue", e.contenu));
    ajouter_utf8(texte, *c);
    return {};
  }
  // Literal text is checked as UTF-8 before it is joined, so a string never receives invalid
  // bytes.
  if (auto faute = faute_utf8(e.contenu)) return Echec(*faute);
  texte += e.contenu;
  return {};
}

bool est_texte(TypeEvenementXml type) {
  return type == TypeEvenementXml::Texte || type == TypeEvenementXml::Cdata ||
         type == TypeEvenementXml::Reference;
}

// Builds the shared-string table in order, one entry per <si>, so the index a cell stores is its
// position in this vector.
tl::expected<std::vector<std::string>, std::string> lire_chaines_partagees(std::string_view xml) {
  std::vector<std::string> chaines;
  LecteurXml lecteur(xml);
  TexteDeChaine etat;
  bool dans_si = false;
  for (;;) {
    auto e = lecteur.suivant();
    if (!e) return Echec(e.error());
    switch (e->type) {
      case TypeEvenementXml::FinDocument: return chaines;
      case TypeEvenementXml::Debut:
        if (e->nom_local == "si") {
          dans_si = true;
          chaines.emplace_back();
        } else if (dans_si) {
          etat.debut(e->nom_local);
        }
        break;
      case TypeEvenementXml::Vide:
        // An empty <si/> still takes a slot; without it every later index would shift by one.
        if (e->nom_local == "si") chaines.emplace_back();
        break;
      case TypeEvenementXml::Fin:
        if (e->nom_local == "si") dans_si = false;
        // Called for every end tag, even outside <si>; it only reacts to t and rPh.
        etat.fin(e->nom_local);
        break;
      default:
        // chaines.back() exists here because dans_si is only set after an entry was pushed.
        if (dans_si && etat.prend_le_texte() && est_texte(e->type)) {
          if (auto ok = ajouter_texte(chaines.back(), *e); !ok) return Echec(ok.error());
        }
        break;
    }
  }
}

std::string_view sans_blancs(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

std::optional<double> lire_nombre(std::string_view s) {
  s = sans_blancs(s);
  // std::from_chars rejects a leading '+', so it is dropped first. The empty check then rejects
  // "", "+" and blank-only input, and the end check rejects trailing text such as "12abc".
  if (s.starts_with('+')) s.remove_prefix(1);
  double valeur = 0;
  const auto [fin, erreur] = std::from_chars(s.data(), s.data() + s.size(), valeur);
  if (erreur != std::errc() || fin != s.data() + s.size() || s.empty()) return std::nullopt;
  return valeur;
}

std::optional<std::uint64_t> lire_entier(std::string_view s) {
  s = sans_blancs(s);
  std::uint64_t valeur = 0;
  // No sign is accepted: from_chars for an unsigned type fails on "-1", and "+1" is not stripped
  // here.
  const auto [fin, erreur] = std::from_chars(s.data(), s.data() + s.size(), valeur);
  if (erreur != std::errc() || fin != s.data() + s.size() || s.empty()) return std::nullopt;
  return valeur;
}

// "B3" is column 1, row 2 (both from 0).
std::optional<std::pair<std::uint32_t, std::uint32_t>> lire_reference(std::string_view r) {
  std::uint64_t colonne = 0;
  std::size_t i = 0;
  while (i < r.size() && ((r[i] >= 'A' && r[i] <= 'Z') || (r[i] >= 'a' && r[i] <= 'z'))) {
    // Letters are read case-insensitively in bijective base 26: "AB" is 1*26+2 = 28, which becomes
    // 27 once counted from 0.
    colonne = colonne * 26 + static_cast<std::uint64_t>((r[i] | 0x20) - 'a' + 1);
    if (colonne > colonnes_max) return std::nullopt;
    ++i;
  }
  std::uint64_t ligne = 0;
  const std::size_t debut_chiffres = i;
  while (i < r.size() && r[i] >= '0' && r[i] <= '9') {
    ligne = ligne * 10 + static_cast<std::uint64_t>(r[i] - '0');
    if (ligne > lignes_max) return std::nullopt;
    ++i;
  }
  // Rejects a reference that lacks letters or digits, has trailing characters or names row 0. "B3"
  // gives {2, 1}, because the row comes first in the pair.
  if (colonne == 0 || i == debut_chiffres || i != r.size() || ligne == 0) return std::nullopt;
  return std::pair{static_cast<std::uint32_t>(ligne - 1), static_cast<std::uint32_t>(colonne - 1)};
}

// One <c> element being read.
struct CelluleLue {
  std::uint32_t ligne = 0;
  std::uint32_t colonne = 0;
  std::string type;  // attribute t, "n" when absent
  std::string reference;
  std::optional<std::string> valeur;    // <v>
  std::optional<std::string> en_ligne;  // <is>
};

}  // namespace

tl::expected<ClasseurXlsx, std::string> ClasseurXlsx::ouvrir(std::string_view octets) {
  auto archive = ArchiveZip::ouvrir(octets);
  if (!archive) return Echec(std::move(archive.error()));
  ClasseurXlsx classeur(std::move(*archive));

  // The package's relationships name the workbook part; without them, the usual place.
  std::string partie_classeur = "xl/workbook.xml";
  // An absent _rels/.rels is allowed, but one that exists and fails to read or parse is an error.
  auto racine = classeur.lire_si_present("_rels/.rels");
  if (!racine) return Echec(std::move(racine.error()));
  if (*racine) {
    auto relations = lire_relations(**racine, "", "_rels/.rels");
    if (!relations) return Echec(std::move(relations.error()));
    for (const auto& [id, relation] : *relations) {
      // The first internal officeDocument relationship in Id order wins; an external one is never
      // looked up in the archive.
      if (type_se_termine_par(relation.type, "officeDocument") && !relation.externe) {
        partie_classeur = relation.cible;
        break;
      }
    }
  }

  auto xml = classeur.lire(partie_classeur);
  if (!xml) return Echec(std::move(xml.error()));
  std::map<std::string, Relation> relations;
  const std::string nom_relations = relations_de(partie_classeur);
  auto brut = classeur.lire_si_present(nom_relations);
  if (!brut) return Echec(std::move(brut.error()));
  if (*brut) {
    // Targets are resolved against the workbook part's folder, so "worksheets/sheet1.xml" from
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
    auto lues = lire_relations(**brut, dossier_de(partie_classeur), nom_relations);
    if (!lues) return Echec(std::move(lues.error()));
    relations = std::move(*lues);
  }

  // Relationship ids kept at the same index as noms_, so the second pass can pair each sheet with
  // its member.
  std::vector<std::string> identifiants;
  LecteurXml lecteur(*xml);
  for (;;) {
    auto e = lecteur.suivant();
    if (!e) return Echec(fmt::format("{} : {}", partie_classeur, e.error()));
    if (e->type == TypeEvenementXml::FinDocument) break;
    if ((e->type != TypeEvenementXml::Debut && e->type != TypeEvenementXml::Vide) || e->nom_local != "sheet")
      continue;
    auto nom = attribut(lecteur, "name");
    auto id = attribut(lecteur, "id");
    if (!nom) return Echec(fmt::format("{} : {}", partie_classeur, nom.error()));
    if (!id) return Echec(fmt::format("{} : {}", partie_classeur, id.error()));
    // A sheet without a name is fatal. A sheet without an id is kept with an empty id and must
    // then find a relationship under that key.
    if (!*nom) return Echec(fmt::format("{} : feuille sans nom", partie_classeur));
    classeur.noms_.push_back(std::move(**nom));
    identifiants.push_back(id->value_or(""));
  }
  for (std::size_t i = 0; i < identifiants.size(); ++i) {
    const auto relation = relations.find(identifiants[i]);
    // Every sheet needs an internal relationship; a missing or external one makes the whole
    // workbook fail instead of dropping that sheet.
    if (relation == relations.end() || relation->second.externe) {
      return Echec(fmt::format("feuille « {} » sans partie dans le classeur (relation « {} » introuvable)",
                               classeur.noms_[i], identifiants[i]));
    }
    const bool feuille_de_calcul = type_se_termine_par(relation->second.type, "worksheet");
    // Any other type, such as a chart sheet, gets an empty member, for which cellules returns no
    // cells; parties_ stays aligned index by index with noms_.
    classeur.parties_.push_back(feuille_de_calcul ? relation->second.cible : std::string());
  }

  // Only the first internal sharedStrings relationship in Id order is loaded. Without one,
  // partagees_ stays empty and any "s" cell fails in cellules.
  for (const auto& [id, relation] : relations) {
    if (!type_se_termine_par(relation.type, "sharedStrings") || relation.externe) continue;
    auto partagees = classeur.lire(relation.cible);
    if (!partagees) return Echec(std::move(partagees.error()));
    auto chaines = lire_chaines_partagees(*partagees);
    if (!chaines) return Echec(fmt::format("{} : {}", relation.cible, chaines.error()));
    classeur.partagees_ = std::move(*chaines);
    break;
  }
  return classeur;
}

tl::expected<std::string, std::string> ClasseurXlsx::lire(const std::string& nom) {
  auto membre = archive_.ouvrir_membre(nom);
  // Open failures are prefixed with the member name; read failures are passed on as the text of
  // lire_membre's error.
  if (!membre) return Echec(fmt::format("{} : {}", nom, membre.error()));
  auto octets = lire_membre(*membre, nom, budget_);
  if (!octets) return Echec(octets.error().texte());
  return std::move(*octets);
}

tl::expected<std::optional<std::string>, std::string> ClasseurXlsx::lire_si_present(const std::string& nom) {
  // A member that cannot be opened counts as absent, whatever the reason; only a failure while
  // reading after a successful open is reported.
  if (!archive_.ouvrir_membre(nom)) return std::nullopt;
  auto octets = lire(nom);
  if (!octets) return Echec(std::move(octets.error()));
  return std::move(*octets);
}

tl::expected<std::vector<CelluleXlsx>, std::string> ClasseurXlsx::cellules(std::size_t feuille) {
  std::vector<CelluleXlsx> cellules;
  // An index out of range and a sheet without a worksheet member both give an empty list rather
  // than an error.
  if (feuille >= parties_.size() || parties_[feuille].empty()) return cellules;
  const std::string& partie = parties_[feuille];
  auto xml = lire(partie);
  if (!xml) return Echec(std::move(xml.error()));

  const auto faute = [&](std::string_view quoi) { return Echec(fmt::format("{} : {}", partie, quoi)); };
  LecteurXml lecteur(*xml);
  std::int64_t ligne = -1;    // the current row
  std::int64_t colonne = -1;  // the column of the previous cell of the row
  // Holds the <c> being assembled. It is set on the start tag and emptied by terminer, so <v>,
  // <is> and text events are taken only while it is set.
  std::optional<CelluleLue> cellule;
  TexteDeChaine etat;
  bool dans_v = false;
  bool dans_is = false;

  // Turns the pending cell into a CelluleXlsx and appends it, or drops it when it carries no
  // value. Resetting cellule first closes the cell, so text events that come before the next <c>
  // are ignored.
  const auto terminer = [&]() -> tl::expected<void, std::string> {
    CelluleLue lue = std::move(*cellule);
    cellule.reset();
    CelluleXlsx c;
    c.ligne = lue.ligne;
    c.colonne = lue.colonne;
    if (lue.type == "inlineStr") {
      // An inline string ignores any <v>; without <is> the cell is dropped.
      if (!lue.en_ligne) return {};
      c.texte = std::move(*lue.en_ligne);
    } else if (!lue.valeur) {
      return {};  // formatting only, no value
    } else if (lue.type == "s") {
      // For "s" the value indexes the table from ouvrir: "3" takes partagees_[3], and an index
      // past the end or non-numeric text fails the whole sheet.
      const auto indice = lire_entier(*lue.valeur);
      if (!indice || *indice >= partagees_.size()) {
        return faute(
            fmt::format("chaîne partagée « {} » inexistante (cellule {})", *lue.valeur, lue.reference));
      }
      c.texte = partagees_[*indice];
    } else if (lue.type == "str") {
      c.texte = std::move(*lue.valeur);
    } else if (lue.type == "b") {
      c.type = TypeCellule::Booleen;
      // Only "1" or "true", after trimming, give 1; any other value, "0" included, gives 0.
      c.nombre = sans_blancs(*lue.valeur) == "1" || sans_blancs(*lue.valeur) == "true" ? 1 : 0;
    } else if (lue.type == "e") {
      c.type = TypeCellule::Erreur;
      c.texte = std::move(*lue.valeur);
    } else if (lue.type == "d") {
      c.type = TypeCellule::Date;
      c.texte = std::move(*lue.valeur);
    } else if (lue.type == "n") {
      const auto nombre = lire_nombre(*lue.valeur);
      // An empty <v/> reaches this point as an empty string and fails as unreadable, since
      // lire_nombre rejects empty input.
      if (!nombre)
        return faute(fmt::format("nombre illisible « {} » (cellule {})", *lue.valeur, lue.reference));
      c.type = TypeCellule::Nombre;
      c.nombre = *nombre;
    } else {
      return faute(fmt::format("type de cellule inconnu « {} » (cellule {})", lue.type, lue.reference));
    }
    cellules.push_back(std::move(c));
    return {};
  };

  for (;;) {
    auto e = lecteur.suivant();
    if (!e) return faute(e.error());
    const bool ouvrante = e->type == TypeEvenementXml::Debut || e->type == TypeEvenementXml::Vide;
    if (e->type == TypeEvenementXml::FinDocument) break;
    // A row with r jumps to that row ("5" gives index 4); without r it follows the previous row,
    // starting at 0 because ligne begins at -1. Each row restarts the column count.
    if (ouvrante && e->nom_local == "row") {
      auto r = attribut(lecteur, "r");
      if (!r) return faute(r.error());
      if (*r) {
        const auto numero = lire_entier(**r);
        if (!numero || *numero == 0 || *numero > lignes_max) {
          return faute(fmt::format("numéro de ligne invalide « {} »", **r));
        }
        ligne = static_cast<std::int64_t>(*numero) - 1;
      } else {
        ++ligne;
      }
      colonne = -1;
    } else if (ouvrante && e->nom_local == "c") {
      auto r = attribut(lecteur, "r");
      auto t = attribut(lecteur, "t");
      if (!r) return faute(r.error());
      if (!t) return faute(t.error());
      CelluleLue lue;
      if (*r) {
        const auto position = lire_reference(**r);
        if (!position) return faute(fmt::format("référence de cellule invalide « {} »", **r));
        std::tie(lue.ligne, lue.colonne) = *position;
        lue.reference = std::move(**r);
        // An explicit reference also moves the current row, so a later cell without r continues
        // from it.
        ligne = lue.ligne;
      } else {
        // A cell found outside any <row> is placed on the first row.
        if (ligne < 0) ligne = 0;
        // The next implicit column would lie past the last one; this check comes before the
        // narrowing cast.
        if (colonne + 1 >= colonnes_max) return faute("cellule au-delà de la dernière colonne");
        lue.ligne = static_cast<std::uint32_t>(ligne);
        lue.colonne = static_cast<std::uint32_t>(colonne + 1);
        // Implicit cells get a label used only in error messages, for example row 0 and column 2
        // give "L1C3".
        lue.reference = fmt::format("L{}C{}", lue.ligne + 1, lue.colonne + 1);
      }
      colonne = lue.colonne;
      lue.type = t->value_or("n");
      cellule = std::move(lue);
      // A self-closed <c/> gets no </c>, so it is finished at once; it has no value and is
      // therefore dropped.
      if (e->type == TypeEvenementXml::Vide) {
        if (auto ok = terminer(); !ok) return Echec(ok.error());
      }
    } else if (cellule && e->type == TypeEvenementXml::Debut) {
      if (e->nom_local == "v") {
        dans_v = true;
        // emplace marks the value as present even if no text follows, which tells <v></v> apart
        // from no <v> at all.
        cellule->valeur.emplace();
      } else if (e->nom_local == "is") {
        dans_is = true;
        cellule->en_ligne.emplace();
      } else if (e->nom_local == "f") {
        // The formula and its end tag are consumed whole, so only the cached <v> result is kept.
        if (auto saut = lecteur.sauter_element(); !saut) return faute(saut.error());
      } else if (dans_is) {
        etat.debut(e->nom_local);
      }
    } else if (cellule && e->type == TypeEvenementXml::Vide && e->nom_local == "v") {
      cellule->valeur.emplace();
    } else if (cellule && e->type == TypeEvenementXml::Fin) {
      if (e->nom_local == "c") {
        if (auto ok = terminer(); !ok) return Echec(ok.error());
        // Clears both flags in case a <v> or <is> was left unclosed inside the cell.
        dans_v = dans_is = false;
      } else if (e->nom_local == "v") {
        dans_v = false;
      } else if (e->nom_local == "is") {
        dans_is = false;
      } else if (dans_is) {
        etat.fin(e->nom_local);
      }
    } else if (cellule && est_texte(e->type)) {
      // Text goes to the value inside <v>, or to the inline string inside <is> outside phonetic
      // runs. Anything else, such as whitespace between elements, is ignored.
      std::string* cible = dans_v                             ? &*cellule->valeur
                           : dans_is && etat.prend_le_texte() ? &*cellule->en_ligne
                                                              : nullptr;
      if (cible != nullptr) {
        if (auto ok = ajouter_texte(*cible, *e); !ok) return faute(ok.error());
      }
    }
  }

  // stable_sort keeps document order among cells at the same position, so the pass below keeps the
  // one written last.
  std::stable_sort(cellules.begin(), cellules.end(), [](const CelluleXlsx& a, const CelluleXlsx& b) {
    return std::pair(a.ligne, a.colonne) < std::pair(b.ligne, b.colonne);
  });
  // A position given twice keeps its last value.
  std::vector<CelluleXlsx> uniques;
  uniques.reserve(cellules.size());
  for (CelluleXlsx& c : cellules) {
    if (!uniques.empty() && uniques.back().ligne == c.ligne && uniques.back().colonne == c.colonne) {
      uniques.back() = std::move(c);
    } else {
      uniques.push_back(std::move(c));
    }
  }
  return uniques;
}

std::string texte_de_cellule(const CelluleXlsx& cellule) {
  switch (cellule.type) {
    case TypeCellule::Nombre: return fmt::format("{}", cellule.nombre);
    case TypeCellule::Booleen: return cellule.nombre != 0 ? "VRAI" : "FAUX";
    case TypeCellule::Texte:
    case TypeCellule::Erreur:
    case TypeCellule::Date: return cellule.texte;
  }
  // Reached only for a type value outside the enumerators.
  return cellule.texte;
}

std::vector<std::string> textes_des_cellules(std::span<const CelluleXlsx> ligne) {
  std::vector<std::string> textes;
  textes.reserve(ligne.size());
  for (const CelluleXlsx& cellule : ligne) textes.push_back(texte_de_cellule(cellule));
  return textes;
}

}  // namespace pseudonymisation
