/*
 * Cuts a normalised text into segment descriptors whose bounds count characters, not bytes.
 * segmenter_texte splits the text at each "\n\n" and hands every paragraph, with its starting
 * character position, to decouper_paragraphe. A paragraph within taille_max_paragraphe becomes one
 * Paragraphe segment, trimmed of surrounding white space. A longer one is split at its line feeds
 * and each line is handled the same way; a line that is still too long is cut into FenetreAsr
 * windows. One ordre counter, passed by reference through every call, numbers the segments in text
 * order.
 */
#include "ingestion/segmentation.hpp"

#include "unicode/proprietes.hpp"
#include "unicode/utf8.hpp"

namespace pseudonymisation {

namespace {

// A place in a paragraph, as a byte offset and as a character position.
struct Curseur {
  std::size_t octet = 0;
  std::uint64_t car = 0;
};

class Paragraphe {
 public:
  explicit Paragraphe(std::string_view texte) : texte_(texte) {}

  // Reads the character at c.octet, so c must lie before the end of the text.
  bool blanc_apres(Curseur c) const {
    std::size_t o = c.octet;
    return est_espace_blanc(lire_caractere(texte_, o));
  }

  bool blanc_avant(Curseur c) const { return blanc_apres(reculer(c)); }

  Curseur avancer(Curseur c) const {
    lire_caractere(texte_, c.octet);
    ++c.car;
    return c;
  }

  // Steps back over UTF-8 continuation bytes to the previous lead byte; c must lie after the
  // start, which callers ensure by comparing against a bound first.
  Curseur reculer(Curseur c) const {
    do {
      --c.octet;
    } while (c.octet > 0 && (static_cast<unsigned char>(texte_[c.octet]) & 0xC0) == 0x80);
    --c.car;
    return c;
  }

  Curseur avancer_de(Curseur c, std::uint64_t n) const {
    for (std::uint64_t k = 0; k < n && c.octet < texte_.size(); ++k) c = avancer(c);
    return c;
  }

  // First non-white character at or after `c` (the end when there is none).
  Curseur premier_non_blanc(Curseur c) const {
    while (c.octet < texte_.size() && blanc_apres(c)) c = avancer(c);
    return c;
  }

  // Just after the last non-white character before `c`, not going below `borne`.
  Curseur apres_dernier_non_blanc(Curseur c, Curseur borne) const {
    while (c.octet > borne.octet && blanc_avant(c)) c = reculer(c);
    return c;
  }

  Curseur fin(std::uint64_t longueur) const { return {texte_.size(), longueur}; }

 private:
  std::string_view texte_;
};

// ordre is incremented once per segment, so numbering runs on across paragraphs and recursive
// calls.
DescripteurSegment segment(std::uint64_t debut, std::uint64_t fin, TypeSegment type, std::uint64_t& ordre) {
  DescripteurSegment s;
  s.ordre = ordre++;
  s.debut = debut;
  s.fin = fin;
  s.type_segment = type;
  return s;
}

// One line longer than a segment may be: windows of at most taille_fenetre
// characters, cut after white space when the window holds some.
void fenetres(const Paragraphe& p, std::uint64_t longueur, std::uint64_t debut, std::uint64_t& ordre,
              std::vector<DescripteurSegment>& segments) {
  Curseur i = p.premier_non_blanc({});
  const Curseur e = p.apres_dernier_non_blanc(p.fin(longueur), i);
  while (i.car < e.car) {
    Curseur coupe = e;
    if (i.car + taille_fenetre < e.car) {
      const Curseur visee = p.avancer_de(i, taille_fenetre);
      coupe = visee;
      // Walks back from the aim for a position just after white space, so that a window ends
      // between words; when none is found, the cut stays at exactly taille_fenetre characters.
      for (Curseur k = visee; k.car > i.car + 1; k = p.reculer(k)) {
        if (p.blanc_avant(k)) {
          coupe = k;
          break;
        }
      }
    }
    const Curseur fin = p.apres_dernier_non_blanc(coupe, i);
    segments.push_back(segment(debut + i.car, debut + fin.car, TypeSegment::FenetreAsr, ordre));
    // White space between two windows belongs to neither, and each step moves past the cut, so the
    // loop always ends.
    i = p.premier_non_blanc(coupe);
  }
}

}  // namespace

void decouper_paragraphe(std::string_view paragraphe, std::uint64_t debut, std::uint64_t& ordre,
                         std::vector<DescripteurSegment>& segments) {
  const std::uint64_t longueur = nombre_de_caracteres_valides(paragraphe);
  const Paragraphe p(paragraphe);
  if (longueur <= taille_max_paragraphe) {
    const Curseur premier = p.premier_non_blanc({});
    // An all-white paragraph gives no segment, though the caller still counts its characters.
    if (premier.octet == paragraphe.size()) return;
    const Curseur fin = p.apres_dernier_non_blanc(p.fin(longueur), premier);
    segments.push_back(segment(debut + premier.car, debut + fin.car, TypeSegment::Paragraphe, ordre));
    return;
  }
  if (paragraphe.find('\n') == std::string_view::npos) {
    fenetres(p, longueur, debut, ordre, segments);
    return;
  }
  std::size_t octet = 0;
  std::uint64_t position = debut;
  while (true) {
    const std::size_t lf = paragraphe.find('\n', octet);
    const std::string_view ligne = paragraphe.substr(octet, lf == std::string_view::npos ? lf : lf - octet);
    decouper_paragraphe(ligne, position, ordre, segments);
    if (lf == std::string_view::npos) break;
    // One more for the line feed: with lines "ab" and "cd" and debut 10, the second line starts at
    // 13.
    position += nombre_de_caracteres_valides(ligne) + 1;
    octet = lf + 1;
  }
}

std::vector<DescripteurSegment> segmenter_texte(std::string_view texte) {
  std::vector<DescripteurSegment> segments;
  if (texte.empty()) return segments;
  std::uint64_t ordre = 0;
  std::uint64_t position = 0;
  std::size_t octet = 0;
  while (true) {
    const std::size_t separateur = texte.find("\n\n", octet);
    const std::size_t fin = separateur == std::string_view::npos ? texte.size() : separateur;
    const std::string_view piece = texte.substr(octet, fin - octet);
    decouper_paragraphe(piece, position, ordre, segments);
    if (separateur == std::string_view::npos) break;
    // Two more for the separator: in "Bonjour\n\nSalut", the second paragraph starts at 7 + 2 = 9.
    position += nombre_de_caracteres_valides(piece) + 2;
    octet = separateur + 2;
  }
  return segments;
}

}  // namespace pseudonymisation
