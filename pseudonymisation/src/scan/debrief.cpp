#include "scan/debrief.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gazetteer/forme.hpp"
#include "scan/lexique_hors_cadre.hpp"
#include "unicode/ascii.hpp"
#include "unicode/positions.hpp"

namespace pseudonymisation {

namespace {

// An ASCII byte other than a letter, a digit or the apostrophe belongs to no
// word of the comparison form: the form of a text is the forms of its runs
// between such bytes, joined by single spaces. A run of ASCII letters and
// digits is one word, whose form is its lower case; any other run is folded
// by normaliser_forme. The classes are flags, so that those of a run's bytes
// OR-ed together tell its kind.
constexpr std::uint8_t separateur = 0;
constexpr std::uint8_t lettre_ou_chiffre = 1;
constexpr std::uint8_t a_plier = 2;

constexpr std::array<std::uint8_t, 256> classes = [] {
  std::array<std::uint8_t, 256> t{};
  for (char32_t c = 0; c < 256; ++c) {
    if (c >= 0x80 || c == U'\'') {
      t[c] = a_plier;
    } else if (est_lettre_ascii(c) || est_chiffre(c)) {
      t[c] = lettre_ou_chiffre;
    }
  }
  return t;
}();

struct Suite {
  std::size_t debut = 0;
  std::size_t fin = 0;
  bool brute = false;  // ASCII letters and digits only
};

// The run that starts at or after `octet`; false when none is left.
bool prochaine_suite(std::string_view extrait, std::size_t octet, Suite& suite) {
  const char* const octets = extrait.data();
  const std::size_t taille = extrait.size();
  while (octet < taille && classes[static_cast<unsigned char>(octets[octet])] == separateur) ++octet;
  if (octet == taille) return false;
  suite.debut = octet;
  std::uint8_t vues = 0;
  std::uint8_t classe = 0;
  while (octet < taille && (classe = classes[static_cast<unsigned char>(octets[octet])]) != separateur) {
    vues |= classe;
    ++octet;
  }
  suite.fin = octet;
  suite.brute = vues == lettre_ou_chiffre;
  return true;
}

// The form of a run without apostrophes whose letters outside ASCII all
// fold alone into something, written into `forme` as normaliser_forme writes
// it, without its general machinery; false for any other run (`forme` then
// unspecified). No word of it folds to nothing, so none is dropped.
bool plier_sans_icu(std::string_view suite, std::string& forme) {
  forme.clear();
  bool dans_mot = false;
  const auto commencer = [&] {
    if (!dans_mot && !forme.empty()) forme += ' ';
    dans_mot = true;
  };
  for (std::size_t i = 0; i < suite.size();) {
    const char c = suite[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      // Inside a run, an ASCII byte is a letter, a digit or an apostrophe.
      if (c == '\'') return false;
      commencer();
      forme += minuscule_ascii(c);
      ++i;
      continue;
    }
    const PliLatin* pli = pli_latin(suite, i);
    if (pli == nullptr || (pli->de_forme && (!pli->rapide || pli->longueur == 0))) return false;
    if (pli->de_forme) {
      commencer();
      forme.append(pli->octets, pli->longueur);
    } else {
      dans_mot = false;
    }
    i += 2;
  }
  return true;
}

// A word of a segment's comparison form: a run of ASCII letters and digits
// as the segment writes it (its form is its lower case), or a word of the
// form of a folded run.
struct Mot {
  std::string_view texte;
  bool brut;
};

bool egal(const Mot& mot, std::string_view forme) {
  if (mot.texte.size() != forme.size()) return false;
  if (!mot.brut) return mot.texte == forme;
  for (std::size_t k = 0; k < forme.size(); ++k) {
    if (minuscule_ascii(mot.texte[k]) != forme[k]) return false;
  }
  return true;
}

// The first word of `forme` (a comparison form, or what is left of one), and
// what follows it, without its separating space.
std::string_view premier_mot(std::string_view forme, std::string_view& reste) {
  const std::size_t espace = forme.find(' ');
  if (espace == std::string_view::npos) {
    reste = {};
    return forme;
  }
  reste = forme.substr(espace + 1);
  return forme.substr(0, espace);
}

// The words of a segment's form that follow a given one: what is left of the
// form of its run, then the words of the runs after it.
class MotsSuivants {
 public:
  MotsSuivants(std::string_view extrait, std::size_t octet, std::string_view reste_du_pli)
      : extrait_(extrait), octet_(octet), forme_(reste_du_pli), en_attente_(!reste_du_pli.empty()) {
    reste_ = forme_;
  }

  std::optional<Mot> suivant() {
    while (!en_attente_) {
      Suite suite;
      if (!prochaine_suite(extrait_, octet_, suite)) return std::nullopt;
      octet_ = suite.fin;
      const std::string_view texte = extrait_.substr(suite.debut, suite.fin - suite.debut);
      if (suite.brute) return Mot{texte, true};
      if (!plier_sans_icu(texte, forme_)) normaliser_forme(texte, forme_);
      reste_ = forme_;
      en_attente_ = !forme_.empty();
    }
    const std::string_view mot = premier_mot(reste_, reste_);
    en_attente_ = !reste_.empty();
    return Mot{mot, false};
  }

 private:
  std::string_view extrait_;
  std::size_t octet_;
  std::string forme_;
  std::string_view reste_;
  bool en_attente_;
};

// What a segment holds of the lexicon.
struct Trouvailles {
  bool theme = false;
  // The rank of the word where the last occurrence of any opening (closing)
  // expression starts, the furthest one winning; nothing when none occurs.
  std::optional<std::size_t> ouverture;
  std::optional<std::size_t> fermeture;
};

// One pass over the words of a segment's form: an occurrence starts at a word
// that is the expression's first word. Ranks grow, so the last hit is the
// furthest. The buffers live as long as the debrief.
class ChercheurDuLexique {
 public:
  explicit ChercheurDuLexique(const LexiqueHorsCadre& lexique) : lexique_(lexique) {}

  Trouvailles chercher(std::string_view extrait) {
    Trouvailles trouvailles;
    std::size_t rang = 0;
    Suite suite;
    for (std::size_t octet = 0; prochaine_suite(extrait, octet, suite); octet = suite.fin) {
      const std::string_view texte = extrait.substr(suite.debut, suite.fin - suite.debut);
      if (suite.brute) {
        examiner({texte, true}, rang++, extrait, suite.fin, {}, trouvailles);
        continue;
      }
      if (!plier_sans_icu(texte, forme_)) normaliser_forme(texte, forme_);
      std::string_view reste = forme_;
      while (!reste.empty()) {
        const std::string_view mot = premier_mot(reste, reste);
        examiner({mot, false}, rang++, extrait, suite.fin, reste, trouvailles);
      }
    }
    return trouvailles;
  }

 private:
  // Word `mot` of rank `rang`, followed by `reste_du_pli` and then by the
  // runs from byte `apres` on.
  void examiner(const Mot& mot, std::size_t rang, std::string_view extrait, std::size_t apres,
                std::string_view reste_du_pli, Trouvailles& trouvailles) {
    const std::string_view t = mot.texte;
    if (t.empty()) return;
    const auto plier = [&](char c) { return mot.brut ? minuscule_ascii(c) : c; };
    if (!lexique_.peut_ouvrir(plier(t[0]), t.size() < 2 ? '\0' : plier(t[1]), t.size())) return;
    cle_.assign(t);
    if (mot.brut) {
      for (char& c : cle_) c = minuscule_ascii(c);
    }
    const auto candidates = lexique_.par_premier_mot.find(cle_);
    if (candidates == lexique_.par_premier_mot.end()) return;
    for (const ExpressionDuLexique& e : candidates->second) {
      if (!suivie_de(e.mots, extrait, apres, reste_du_pli)) continue;
      switch (e.role) {
        case RoleExpression::Theme: trouvailles.theme = true; break;
        case RoleExpression::Ouverture: trouvailles.ouverture = rang; break;
        case RoleExpression::Fermeture: trouvailles.fermeture = rang; break;
      }
    }
  }

  static bool suivie_de(const std::vector<std::string>& expression, std::string_view extrait,
                        std::size_t apres, std::string_view reste_du_pli) {
    MotsSuivants suivants(extrait, apres, reste_du_pli);
    for (std::size_t k = 1; k < expression.size(); ++k) {
      const std::optional<Mot> mot = suivants.suivant();
      if (!mot || !egal(*mot, expression[k])) return false;
    }
    return true;
  }

  const LexiqueHorsCadre& lexique_;
  std::string forme_;  // the form of the run being read
  std::string cle_;    // the word looked up
};

}  // namespace

void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments) {
  ChercheurDuLexique chercheur(lexique_hors_cadre());
  CurseurPositions positions(texte);
  bool dans_le_off = false;

  for (DescripteurSegment& segment : segments) {
    const std::string_view extrait =
        segment.fin > segment.debut ? positions.extrait(segment.debut, segment.fin) : std::string_view{};
    const Trouvailles trouvailles = chercheur.chercher(extrait);
    const bool signale = dans_le_off || trouvailles.ouverture.has_value() || trouvailles.theme;

    if (trouvailles.ouverture) {
      dans_le_off = !trouvailles.fermeture || *trouvailles.ouverture > *trouvailles.fermeture;
    } else {
      dans_le_off = dans_le_off && !trouvailles.fermeture;
    }

    if (signale && segment.origine_sensibilite != OrigineSensibilite::Validation &&
        segment.sensibilite != Sensibilite::Haute) {
      segment.sensibilite = Sensibilite::Haute;
      segment.origine_sensibilite = OrigineSensibilite::Regle;
    }
  }
}

}  // namespace pseudonymisation
