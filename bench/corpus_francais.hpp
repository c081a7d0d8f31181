// The French text and the table of a thousand persons and organisations that
// the benchmarks of the mention scan and of the substitution share: ordinary
// prose with a name now and then, exact, misspelled, reversed or alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gazetteer/gazetteer.hpp"
#include "modele/table.hpp"
#include "regex_fr/motifs.hpp"
#include "unicode/utf8.hpp"

namespace corpus_francais {

using namespace pseudonymisation;

constexpr std::array<std::string_view, 40> prenoms = {
    "Jean",     "Marie",    "Pierre",  "Sophie",   "Luc",       "Claire",   "Michel",  "Anne",
    "Philippe", "Isabelle", "Nicolas", "Camille",  "François",  "Hélène",   "Julien",  "Élodie",
    "Thomas",   "Nathalie", "Antoine", "Céline",   "Olivier",   "Sandrine", "Laurent", "Valérie",
    "Mathieu",  "Aurélie",  "Vincent", "Caroline", "Sébastien", "Émilie",   "Benoît",  "Agnès",
    "Gilles",   "Martine",  "Hugo",    "Léa",      "Bernard",   "Josiane",  "Thierry", "Brigitte"};

constexpr std::array<std::string_view, 50> noms = {
    "Martin",  "Bernard",  "Dubois",   "Thomas",    "Robert",  "Richard", "Petit",    "Durand",   "Leroy",
    "Moreau",  "Simon",    "Laurent",  "Lefebvre",  "Michel",  "Garcia",  "David",    "Bertrand", "Roux",
    "Vincent", "Fournier", "Morel",    "Girard",    "André",   "Lefèvre", "Mercier",  "Dupont",   "Lambert",
    "Bonnet",  "François", "Martinez", "Legrand",   "Garnier", "Faure",   "Rousseau", "Blanc",    "Guérin",
    "Muller",  "Henry",    "Roussel",  "Nicolas",   "Perrin",  "Morin",   "Mathieu",  "Clément",  "Gauthier",
    "Dumont",  "Lopez",    "Fontaine", "Chevalier", "Robin"};

constexpr std::array<std::string_view, 10> racines = {"Ravenel",  "Aubépine", "Valmont", "Cortese",
                                                      "Ombrelle", "Solvane",  "Kerlan",  "Vauclair",
                                                      "Brissac",  "Altéa"};
constexpr std::array<std::string_view, 10> genres_d_organisation = {
    "Banque",    "Cabinet", "Groupe",    "Société",  "Atelier",
    "Fondation", "Agence",  "Compagnie", "Institut", "Maison"};

// 900 persons (with a few particles) and 100 organisations.
inline std::vector<EntreeGazetteer> table_de_mille() {
  std::vector<EntreeGazetteer> entrees;
  for (std::size_t i = 0; i < 900; ++i) {
    std::string forme = std::string(prenoms[i % prenoms.size()]) + " ";
    if (i % 17 == 0) forme += "de ";
    forme += noms[(i / prenoms.size() + i * 7) % noms.size()];
    if (i % 5 == 0) forme += "-" + std::string(noms[(i * 3) % noms.size()]);
    entrees.push_back({"P" + std::to_string(i + 1), {forme}, {}, Categorie::Personne});
  }
  for (std::size_t i = 0; i < 100; ++i) {
    const std::string forme = std::string(genres_d_organisation[i % 10]) + " " +
                              std::string(racines[i / 10]) + (i % 3 == 0 ? " du Nord" : "");
    entrees.push_back({"O" + std::to_string(i + 1), {forme}, {}, Categorie::Organisation});
  }
  return entrees;
}

// The thousand entries as a correspondence table. Mode codes: the mentions
// the table does not resolve take INCONNU labels. In mode realistes the pool
// runs out of fictitious identities on this text (each one given forbids the
// sound of its family name to the next), and the draw cannot find a thousand
// names sounding like none of these real ones either: the fake names are
// typed, as persons and organisations, so that the matching of names is
// measured.
inline TableCorrespondance table_de_correspondance() {
  TableCorrespondance table;
  table.graine = 0x5EED;
  table.mode = ModeTable::Codes;
  for (const EntreeGazetteer& e : table_de_mille()) {
    const std::string n = std::to_string(table.entrees.size() + 1);
    const Pseudonyme faux = e.categorie == Categorie::Personne
                                ? Pseudonyme(PseudoPersonne{"Prénom" + n, "Nom" + n})
                                : Pseudonyme(PseudoOrganisation{"Racine" + n, "SA"});
    table.entrees.push_back(
        {.code = e.code, .categorie = e.categorie, .formes_reelles = e.formes_reelles, .pseudonyme = faux});
  }
  return table;
}

constexpr std::array<std::string_view, 120> vocabulaire = {
    "le",         "la",         "les",       "un",          "une",        "des",          "du",
    "de",         "et",         "ou",        "mais",        "donc",       "pour",         "avec",
    "sans",       "dans",       "sur",       "sous",        "entre",      "après",        "avant",
    "pendant",    "nous",       "vous",      "ils",         "elle",       "il",           "on",
    "a",          "est",        "sont",      "ont",         "fait",       "dit",          "peut",
    "doit",       "va",         "était",     "réunion",     "projet",     "équipe",       "direction",
    "budget",     "client",     "contrat",   "dossier",     "semaine",    "mois",         "année",
    "question",   "réponse",    "décision",  "proposition", "calendrier", "livrable",     "rapport",
    "compte",     "rendu",      "service",   "entreprise",  "salariés",   "organisation", "formation",
    "objectifs",  "résultats",  "qualité",   "processus",   "démarche",   "avancement",   "difficulté",
    "solution",   "besoin",     "attente",   "retour",      "échange",    "point",        "sujet",
    "ordre",      "jour",       "prochain",  "dernier",     "important",  "nécessaire",   "possible",
    "rapidement", "ensemble",   "toujours",  "souvent",     "vraiment",   "beaucoup",     "plusieurs",
    "certains",   "chaque",     "aussi",     "encore",      "déjà",       "présenté",     "validé",
    "discuté",    "proposé",    "accepté",   "refusé",      "envoyé",     "reçu",         "préparé",
    "organisé",   "confirmé",   "annoncé",   "clarifier",   "préciser",   "reprendre",    "avancer",
    "travailler", "comprendre", "expliquer", "partager",    "construire", "améliorer",    "suivre",
    "mesurer"};

// The same fixed sequence on every run (xorshift64), so that figures compare.
class TirageFixe {
 public:
  std::uint64_t operator()() {
    etat_ ^= etat_ << 13;
    etat_ ^= etat_ >> 7;
    etat_ ^= etat_ << 17;
    return etat_;
  }

 private:
  std::uint64_t etat_ = 0x9E3779B97F4A7C15ULL;
};

// Ordinary prose with a name now and then: exact, misspelled, reversed or alone.
inline std::string texte_francais(std::size_t taille) {
  TirageFixe suivant;
  std::string texte;
  texte.reserve(taille + 200);
  std::size_t mots_de_la_phrase = 0;
  while (texte.size() < taille) {
    const std::uint64_t tirage = suivant();
    if (tirage % 61 == 0) {
      const std::size_t i = (tirage >> 8) % 900;
      const std::string_view prenom = prenoms[i % prenoms.size()];
      const std::string_view nom = noms[(i / prenoms.size() + i * 7) % noms.size()];
      switch ((tirage >> 20) % 4) {
        case 0: texte += std::string(prenom) + " " + std::string(nom); break;
        case 1: texte += "M. " + std::string(nom); break;
        case 2: texte += std::string(nom) + ", " + std::string(prenom); break;
        default: texte += std::string(prenom) + " " + std::string(nom) + "e"; break;
      }
    } else if (tirage % 97 == 0) {
      texte += std::string(genres_d_organisation[(tirage >> 8) % 10]) + " " +
               std::string(racines[(tirage >> 16) % 10]);
    } else {
      std::string_view mot = vocabulaire[(tirage >> 8) % vocabulaire.size()];
      if (mots_de_la_phrase == 0) {
        texte += static_cast<char>(mot[0] >= 'a' && mot[0] <= 'z' ? mot[0] - 'a' + 'A' : mot[0]);
        mot.remove_prefix(1);
      }
      texte += mot;
    }
    if (++mots_de_la_phrase > 8 + (tirage >> 40) % 12) {
      texte += (tirage >> 32) % 7 == 0 ? ".\n" : ". ";
      mots_de_la_phrase = 0;
    } else {
      texte += (tirage >> 36) % 11 == 0 ? ", " : " ";
    }
  }
  return texte;
}

// One segment per line, as the reading cuts paragraphs.
inline std::vector<Bornes> lignes(std::string_view texte) {
  std::vector<Bornes> segments;
  std::uint64_t debut = 0;
  std::uint64_t position = 0;
  pour_chaque_caractere(texte, [&](char32_t c, std::size_t, std::size_t) {
    if (c == U'\n') {
      segments.emplace_back(debut, position);
      debut = position + 1;
    }
    ++position;
  });
  segments.emplace_back(debut, position);
  return segments;
}

}  // namespace corpus_francais
