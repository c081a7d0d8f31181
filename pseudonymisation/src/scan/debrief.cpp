#include "scan/debrief.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gazetteer/forme.hpp"
#include "scan/lexique_hors_cadre.hpp"
#include "unicode/ascii.hpp"
#include "unicode/positions.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// An ASCII byte other than a letter, a digit or the apostrophe belongs to no
// word of the comparison form: the form of a text is the forms of its runs
// between such bytes, joined by single spaces. A run of ASCII letters and
// digits is one word, whose form is its lower case; any other run (holding an
// apostrophe or a byte outside ASCII) is folded.
struct SuiteLue {
  std::size_t debut = 0;
  std::size_t fin = 0;
  bool brute = false;  // ASCII letters and digits only
};

constexpr std::uint64_t hauts_de_huit = 0x8080808080808080ULL;
constexpr std::uint64_t bas_de_huit = 0x7F7F7F7F7F7F7F7FULL;

constexpr std::uint64_t chaque_octet(unsigned char b) { return 0x0101010101010101ULL * b; }

// For eight bytes below 0x80 each (`x`), the high bit of each byte that lies
// between `premier` and `dernier`: no sum carries into the next byte.
constexpr std::uint64_t octets_entre(std::uint64_t x, unsigned char premier, unsigned char dernier) {
  return (x + chaque_octet(0x80 - premier)) & ~(x + chaque_octet(0x7F - dernier)) & hauts_de_huit;
}

// For eight bytes, the high bit of each one that belongs to a run, and of
// each one of those that makes the run's form need folding.
struct Classes8 {
  std::uint64_t de_suite;
  std::uint64_t a_plier;
};

constexpr Classes8 classer_huit(std::uint64_t huit) {
  const std::uint64_t hors_ascii = huit & hauts_de_huit;
  const std::uint64_t x = huit & bas_de_huit;
  const std::uint64_t apostrophes = octets_entre(x, '\'', '\'') & ~hors_ascii;
  const std::uint64_t lettres = octets_entre(x | chaque_octet(0x20), 'a', 'z');
  const std::uint64_t chiffres = octets_entre(x, '0', '9');
  const std::uint64_t a_plier = hors_ascii | apostrophes;
  return {a_plier | lettres | chiffres, a_plier};
}

// The high bits of eight bytes (bit 7 of each) gathered into one byte, the
// first byte's in the lowest bit: the products land on distinct bits.
constexpr std::uint64_t tasser(std::uint64_t bits_hauts) {
  return ((bits_hauts >> 7) * 0x0102040810204080ULL) >> 56;
}

// The maps' bits for the `n` bytes at `octets` (64 at most; the bytes past
// them read as zeros, which are separators), of which `lisibles` may be read.
void classer64(const char* octets, std::size_t n, std::size_t lisibles, std::uint64_t& de_suite,
               std::uint64_t& a_plier) {
  de_suite = 0;
  a_plier = 0;
#if defined(__SSE2__)
  // Sixteen bytes at once where the machine has it (every x86-64), reading on
  // into the text after the segment; the end of the text goes the way of
  // eight bytes, so that both ways are exercised.
  if (lisibles >= 64) {
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(octets + 16 * k));
      // A byte lies in [c, c + d] when its distance above c, wrapped, is at most d.
      const auto dans = [&](__m128i x, char c, char d) {
        return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(x, _mm_set1_epi8(c)), _mm_set1_epi8(d)), zero);
      };
      const __m128i lettres = dans(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z' - 'a');
      const __m128i chiffres = dans(v, '0', '9' - '0');
      const __m128i apostrophes = _mm_cmpeq_epi8(v, _mm_set1_epi8('\''));
      const auto plier = static_cast<std::uint32_t>(_mm_movemask_epi8(v) | _mm_movemask_epi8(apostrophes));
      const auto dedans =
          plier | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(lettres, chiffres)));
      de_suite |= std::uint64_t{dedans} << (16 * k);
      a_plier |= std::uint64_t{plier} << (16 * k);
    }
    if (n < 64) {
      de_suite &= (std::uint64_t{1} << n) - 1;
      a_plier &= (std::uint64_t{1} << n) - 1;
    }
    return;
  }
#endif
  const std::string_view reste(octets, std::min<std::size_t>(n, 64));
  for (std::size_t huit = 0; huit * 8 < reste.size(); ++huit) {
    const Classes8 c = classer_huit(huit_octets(reste, huit * 8));
    de_suite |= tasser(c.de_suite) << (huit * 8);
    a_plier |= tasser(c.a_plier) << (huit * 8);
  }
}

// A segment's runs, found on two maps of one bit a byte (which bytes belong
// to a run, which of those need folding) drawn many bytes at a time: no step
// waits for the run before it.
class SuitesDuSegment {
 public:
  // `extrait` lies in a text that goes on for `lisibles` bytes from its start.
  void lire(std::string_view extrait, std::size_t lisibles) {
    extrait_ = extrait;
    // One word more, left empty, ends every search.
    const std::size_t mots = extrait.size() / 64 + 2;
    if (de_suite_.size() < mots) {
      de_suite_.resize(mots);
      a_plier_.resize(mots);
    }
    de_suite_[(extrait.size() + 63) / 64] = 0;
    for (std::size_t mot = 0; mot * 64 < extrait.size(); ++mot) {
      classer64(extrait.data() + mot * 64, extrait.size() - mot * 64, lisibles - mot * 64, de_suite_[mot],
                a_plier_[mot]);
    }
  }

  std::string_view extrait() const { return extrait_; }

  // The run that starts at or after `octet`; false when none is left.
  bool suivante(std::size_t octet, SuiteLue& suite) const {
    if (octet >= extrait_.size()) return false;
    std::size_t mot = octet / 64;
    std::uint64_t bits = de_suite_[mot] & (~std::uint64_t{0} << (octet % 64));
    while (bits == 0) {
      if (++mot * 64 >= extrait_.size()) return false;
      bits = de_suite_[mot];
    }
    suite.debut = mot * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    suite.fin = fin(suite.debut);
    suite.brute = !a_plier_entre(suite.debut, suite.fin);
    return true;
  }

  // The bits of the bytes where a run starts, in word `mot` of the maps.
  std::uint64_t debuts(std::size_t mot) const {
    const std::uint64_t dedans = de_suite_[mot];
    const std::uint64_t avant = mot == 0 ? 0 : de_suite_[mot - 1] >> 63;
    return dedans & ~((dedans << 1) | avant);
  }

  // Where the run that holds byte `debut` ends. The bytes past the end are
  // no run's: the search stops there.
  std::size_t fin(std::size_t debut) const {
    std::size_t mot = debut / 64;
    std::uint64_t bits = ~de_suite_[mot] & (~std::uint64_t{0} << (debut % 64));
    while (bits == 0) bits = ~de_suite_[++mot];
    return mot * 64 + static_cast<std::size_t>(std::countr_zero(bits));
  }

  bool a_plier_entre(std::size_t debut, std::size_t fin) const {
    // Most runs lie in one word of the map.
    if (debut % 64 + (fin - debut) < 64) {
      return ((a_plier_[debut / 64] >> (debut % 64)) & ((std::uint64_t{1} << (fin - debut)) - 1)) != 0;
    }
    for (std::size_t mot = debut / 64; mot * 64 < fin; ++mot) {
      std::uint64_t bits = a_plier_[mot];
      if (mot == debut / 64) bits &= ~std::uint64_t{0} << (debut % 64);
      if (mot == fin / 64) bits &= (std::uint64_t{1} << (fin % 64)) - 1;
      if (bits != 0) return true;
    }
    return false;
  }

 private:
  std::string_view extrait_;
  std::vector<std::uint64_t> de_suite_;
  std::vector<std::uint64_t> a_plier_;
};

// The comparison form of one run that is not only ASCII letters and digits,
// in buffers kept from run to run.
class PlieurDeSuites {
 public:
  // The form of `suite` as normaliser_forme writes it; `un_mot` tells when
  // it is one word, which spares looking for its spaces.
  std::string_view plier(std::string_view suite, bool& un_mot) {
    if (const auto forme = plier_sans_icu(suite, un_mot)) return *forme;
    normaliser_forme(suite, forme_);
    un_mot = false;
    return forme_;
  }

 private:
  // A run without apostrophes whose letters outside ASCII all fold alone into
  // something folds as the concatenation of its characters' folds, words cut
  // at the letters of the table that separate them; none folds to nothing,
  // so none is dropped. Nothing for any other run.
  std::optional<std::string_view> plier_sans_icu(std::string_view suite, bool& un_mot) {
    // Each byte gives at most three: a letter of two bytes folds to six at
    // most, and a separator of two bytes to the space before the next word.
    if (tampon_.size() < 3 * suite.size()) tampon_.resize(3 * suite.size());
    char* const debut = tampon_.data();
    char* sortie = debut;
    bool dans_mot = false;
    std::size_t mots = 0;
    const auto commencer = [&] {
      if (dans_mot) return;
      if (sortie != debut) *sortie++ = ' ';
      dans_mot = true;
      ++mots;
    };
    for (std::size_t i = 0; i < suite.size();) {
      const char c = suite[i];
      if (static_cast<unsigned char>(c) < 0x80) {
        // Inside a run, an ASCII byte is a letter, a digit or an apostrophe.
        if (c == '\'') return std::nullopt;
        commencer();
        *sortie++ = minuscule_ascii(c);
        ++i;
        continue;
      }
      const PliLatin* pli = pli_latin(plis_, suite, i);
      if (pli == nullptr || (pli->de_forme && (!pli->rapide || pli->longueur == 0))) return std::nullopt;
      if (pli->de_forme) {
        commencer();
        // All six bytes, the bound above leaving room: a copy of fixed size is no call.
        std::memcpy(sortie, pli->octets, sizeof pli->octets);
        sortie += pli->longueur;
      } else {
        dans_mot = false;
      }
      i += 2;
    }
    un_mot = mots == 1;
    return std::string_view(debut, static_cast<std::size_t>(sortie - debut));
  }

  const PliLatin* plis_ = plis_latins();
  std::string tampon_;
  std::string forme_;
};

// A word of a segment's comparison form: a run of ASCII letters and digits
// as the segment writes it (its form is its lower case), or a word of the
// form of a folded run.
struct MotLu {
  std::string_view texte;
  bool brut;
};

bool egal_au_mot(const MotLu& mot, std::string_view forme) {
  if (mot.texte.size() != forme.size()) return false;
  if (!mot.brut) return mot.texte == forme;
  for (std::size_t k = 0; k < forme.size(); ++k) {
    if (minuscule_ascii(mot.texte[k]) != forme[k]) return false;
  }
  return true;
}

// The first word of `forme` (a comparison form, or what is left of one), and
// in `reste` what follows it, without its separating space.
std::string_view premier_mot_du_pli(std::string_view forme, std::string_view& reste) {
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
  // `plieur` is not the one whose form holds `reste_du_pli`.
  MotsSuivants(const SuitesDuSegment& suites, std::size_t octet, std::string_view reste_du_pli,
               PlieurDeSuites& plieur)
      : suites_(suites), octet_(octet), reste_(reste_du_pli), plieur_(plieur) {}

  std::optional<MotLu> suivant() {
    while (reste_.empty()) {
      SuiteLue suite;
      if (!suites_.suivante(octet_, suite)) return std::nullopt;
      octet_ = suite.fin;
      const std::string_view texte = suites_.extrait().substr(suite.debut, suite.fin - suite.debut);
      if (suite.brute) return MotLu{texte, true};
      bool un_mot = false;
      reste_ = plieur_.plier(texte, un_mot);
    }
    return MotLu{premier_mot_du_pli(reste_, reste_), false};
  }

 private:
  const SuitesDuSegment& suites_;
  std::size_t octet_;
  std::string_view reste_;  // in the caller's form of a run, then in plieur_
  PlieurDeSuites& plieur_;
};

// What a segment holds of the lexicon.
struct Trouvailles {
  // Where a word stands in the segment's form: the byte where its run starts,
  // then its rank among the words of that run's form.
  using Rang = std::pair<std::size_t, std::size_t>;

  bool theme = false;
  // The word where the last occurrence of any opening (closing) expression
  // starts, the furthest one winning; nothing when none occurs.
  std::optional<Rang> ouverture;
  std::optional<Rang> fermeture;

  static void plus_loin(std::optional<Rang>& actuel, Rang rang) {
    if (!actuel || *actuel < rang) actuel = rang;
  }
};

// The words of a segment's form that are an expression's first word: an
// occurrence starts there. The runs are first sorted out in one pass over the
// maps: those of ASCII letters and digits whose first and last bytes and
// length may begin an expression, and those to fold; only these are then
// read. The buffers live as long as the debrief.
class ChercheurDuLexique {
 public:
  explicit ChercheurDuLexique(const LexiqueHorsCadre& lexique) : lexique_(lexique) {
    premiers_mots_ascii_ = std::all_of(lexique.par_premier_mot.begin(), lexique.par_premier_mot.end(),
                                       [](const auto& entree) { return est_ascii(entree.first); });
    // The letters U+00C0 to U+00FF, led by C3, by their second byte.
    const PliLatin* const plis = plis_latins();
    for (std::size_t k = 0; k < 64; ++k) {
      const PliLatin& p = plis[0xC0 + k - 0x80];
      if (!p.de_forme || !p.rapide || p.longueur == 0) continue;
      const std::string_view pli(p.octets, p.longueur);
      if (!est_ascii(pli)) {
        latin1_hors_ascii_ |= std::uint64_t{1} << k;
      } else if (pli.size() == 1) {
        latin1_en_ascii_[k] = pli[0];
      }
    }
  }

  // `extrait` lies in a text that goes on for `lisibles` bytes from its start.
  Trouvailles chercher(std::string_view extrait, std::size_t lisibles) {
    Trouvailles trouvailles;
    trier(extrait, lisibles);
    for (std::size_t i = 0; i < candidates_; ++i) {
      const SuiteLue& s = suites_triees_[i];
      examiner({extrait.substr(s.debut, s.fin - s.debut), true}, {s.debut, 0}, s.fin, {}, trouvailles);
    }
    for (std::size_t i = 0; i < a_plier_; ++i) {
      const SuiteLue& s = suites_triees_[suites_triees_.size() - 1 - i];
      if (!peut_tenir_un_premier_mot(extrait, lisibles, s)) continue;
      bool un_mot = false;
      std::string_view reste = plieur_.plier(extrait.substr(s.debut, s.fin - s.debut), un_mot);
      for (std::size_t rang = 0; !reste.empty(); ++rang) {
        const MotLu mot{un_mot ? std::exchange(reste, {}) : premier_mot_du_pli(reste, reste), false};
        if (peut_ouvrir(mot)) examiner(mot, {s.debut, rang}, s.fin, reste, trouvailles);
      }
    }
    return trouvailles;
  }

 private:
  // Whether the form of a run to fold may hold an expression's first word (no
  // false "no"), told without folding it when the run is one word of ASCII
  // letters and digits and of the Latin-1 letters led by C3 (U+00C0 to
  // U+00FF but × and ÷) that fold alone, each to one ASCII byte or to bytes
  // of which one lies outside ASCII: its form is then the concatenation of
  // those folds, and no first word holds a byte outside ASCII.
  bool peut_tenir_un_premier_mot(std::string_view extrait, std::size_t lisibles, const SuiteLue& s) const {
#if defined(__SSE2__)
    const std::size_t taille = s.fin - s.debut;
    if (!premiers_mots_ascii_ || taille > 16 || lisibles - s.debut < 16) return true;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(extrait.data() + s.debut));
    const std::uint32_t dans = (std::uint32_t{1} << taille) - 1;
    const auto bits = [&](__m128i m) { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)) & dans; };
    const std::uint32_t hors_ascii = bits(v);
    const std::uint32_t tetes = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC3))));
    // As signed bytes, continuations run from -128 to -65.
    const std::uint32_t suites = bits(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)));
    if (bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\''))) != 0 || (tetes | suites) != hors_ascii ||
        suites != (tetes << 1)) {
      return true;
    }
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(extrait[i]); };
    std::size_t lettres_latines = 0;
    for (std::uint32_t t = tetes; t != 0; t &= t - 1) {
      const std::size_t k = octet(s.debut + static_cast<std::size_t>(std::countr_zero(t)) + 1) - 0x80;
      if (((latin1_hors_ascii_ >> k) & 1) != 0) return false;
      if (latin1_en_ascii_[k] == '\0') return true;
      ++lettres_latines;
    }
    // The fold of the character at byte `i`; in such a run setting bit 5 lower-cases ASCII.
    const auto plie = [&](std::size_t i) {
      return octet(i) < 0x80 ? static_cast<char>(octet(i) | 0x20) : latin1_en_ascii_[octet(i + 1) - 0x80];
    };
    const std::size_t longueur = taille - lettres_latines;
    const std::size_t deuxieme = s.debut + (octet(s.debut) < 0x80 ? 1 : 2);
    const std::size_t dernier = s.fin - ((suites >> (taille - 1)) & 1U) - 1;
    return lexique_.peut_ouvrir(plie(s.debut), longueur < 2 ? '\0' : plie(deuxieme), plie(dernier), longueur);
#else
    (void)extrait;
    (void)lisibles;
    (void)s;
    return true;
#endif
  }

  // Fills suites_triees_ with the candidate runs from the front and the runs
  // to fold from the back.
  void trier(std::string_view extrait, std::size_t lisibles) {
    suites_.lire(extrait, lisibles);
    candidates_ = 0;
    a_plier_ = 0;
    // A run takes two bytes at least with its separator: this many cannot overflow.
    const std::size_t plus = extrait.size() / 2 + 2;
    if (suites_triees_.size() < plus) suites_triees_.resize(plus);
    const std::size_t fond = suites_triees_.size() - 1;
    for (std::size_t mot = 0; mot * 64 < extrait.size(); ++mot) {
      std::uint64_t debuts = suites_.debuts(mot);
      while (debuts != 0) {
        SuiteLue s;
        s.debut = mot * 64 + static_cast<std::size_t>(std::countr_zero(debuts));
        debuts &= debuts - 1;
        s.fin = suites_.fin(s.debut);
        s.brute = !suites_.a_plier_entre(s.debut, s.fin);
        const std::size_t taille = s.fin - s.debut;
        // In a run of ASCII letters and digits, setting bit 5 lower-cases.
        const auto premier = static_cast<char>(extrait[s.debut] | 0x20);
        const auto second = static_cast<char>(extrait[std::min(s.debut + 1, extrait.size() - 1)] | 0x20);
        const auto dernier = static_cast<char>(extrait[s.fin - 1] | 0x20);
        const bool candidate = s.brute && lexique_.peut_ouvrir(premier, second, dernier, taille);
        if (candidate) suites_triees_[candidates_++] = s;
        if (!s.brute) suites_triees_[fond - a_plier_++] = s;
      }
    }
  }

  bool peut_ouvrir(const MotLu& mot) const {
    const std::string_view t = mot.texte;
    if (t.empty()) return false;
    const auto plier = [&](char c) { return mot.brut ? minuscule_ascii(c) : c; };
    return lexique_.peut_ouvrir(plier(t[0]), t.size() < 2 ? '\0' : plier(t[1]), plier(t.back()), t.size());
  }

  // Word `mot` of rank `rang`, followed by `reste_du_pli` and then by the
  // runs from byte `apres` on.
  void examiner(const MotLu& mot, Trouvailles::Rang rang, std::size_t apres, std::string_view reste_du_pli,
                Trouvailles& trouvailles) {
    cle_.assign(mot.texte);
    if (mot.brut) {
      for (char& c : cle_) c = minuscule_ascii(c);
    }
    const auto candidates = lexique_.par_premier_mot.find(cle_);
    if (candidates == lexique_.par_premier_mot.end()) return;
    for (const ExpressionDuLexique& e : candidates->second) {
      if (!suivie_de(e.mots, apres, reste_du_pli)) continue;
      switch (e.role) {
        case RoleExpression::Theme: trouvailles.theme = true; break;
        case RoleExpression::Ouverture: Trouvailles::plus_loin(trouvailles.ouverture, rang); break;
        case RoleExpression::Fermeture: Trouvailles::plus_loin(trouvailles.fermeture, rang); break;
      }
    }
  }

  bool suivie_de(const std::vector<std::string>& expression, std::size_t apres,
                 std::string_view reste_du_pli) {
    MotsSuivants suivants(suites_, apres, reste_du_pli, plieur_des_suivants_);
    for (std::size_t k = 1; k < expression.size(); ++k) {
      const std::optional<MotLu> mot = suivants.suivant();
      if (!mot || !egal_au_mot(*mot, expression[k])) return false;
    }
    return true;
  }

  const LexiqueHorsCadre& lexique_;
  SuitesDuSegment suites_;
  std::vector<SuiteLue> suites_triees_;
  std::size_t candidates_ = 0;
  std::size_t a_plier_ = 0;
  PlieurDeSuites plieur_;
  PlieurDeSuites plieur_des_suivants_;
  std::string cle_;  // the word looked up
  bool premiers_mots_ascii_ = false;
  std::array<char, 64> latin1_en_ascii_{};  // the one ASCII byte of the fold, or none
  std::uint64_t latin1_hors_ascii_ = 0;     // the folds that hold a byte outside ASCII
};

}  // namespace

void debrief_hors_cadre(std::string_view texte, std::vector<DescripteurSegment>& segments) {
  ChercheurDuLexique chercheur(lexique_hors_cadre());
  CurseurPositions positions(texte);
  bool dans_le_off = false;

  for (DescripteurSegment& segment : segments) {
    const std::string_view extrait =
        segment.fin > segment.debut ? positions.extrait(segment.debut, segment.fin) : std::string_view{};
    // The extract is a view into the text: the bytes after it may be read.
    const std::size_t lisibles =
        extrait.empty() ? 0 : static_cast<std::size_t>(texte.data() + texte.size() - extrait.data());
    const Trouvailles trouvailles = chercheur.chercher(extrait, lisibles);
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
