// Text positions are counted in code points everywhere in the engine; this is
// the one place that converts them to and from UTF-8 byte offsets.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pseudonymisation {

// Byte offset of character position `caractere` (the text's size when the
// position is at or past the end). Linear in the position.
std::size_t octet_du_caractere(std::string_view texte, std::size_t caractere);

// Character position of byte offset `octet` (an offset inside a sequence
// counts as that sequence's character). Linear in the offset.
std::size_t caractere_de_l_octet(std::string_view texte, std::size_t octet);

// The characters [debut, fin) of a text, as a view into it.
std::string_view sous_texte(std::string_view texte, std::size_t debut, std::size_t fin);

// Repeated conversions over one large text: keeps a byte offset every
// `pas` characters, so each conversion scans at most `pas` characters.
class IndexPositions {
 public:
  explicit IndexPositions(std::string_view texte);

  std::size_t octet(std::size_t caractere) const;
  std::size_t caractere(std::size_t octet) const;
  std::size_t nombre_de_caracteres() const { return nombre_; }
  std::string_view extrait(std::size_t debut, std::size_t fin) const;

 private:
  // Whether each character of block `bloc` (from one landmark to the next)
  // is one byte: then positions inside it are found without reading it.
  bool bloc_d_un_octet_par_caractere(std::size_t bloc) const;

  static constexpr std::size_t pas = 64;
  std::string_view texte_;
  std::vector<std::size_t> reperes_;  // byte offset of characters 0, pas, 2*pas...
  std::size_t nombre_ = 0;
};

// Conversions of positions that mostly come in increasing order (the
// segments of a document): each walks forward from the last one, so a pass
// over the text costs one reading of it. A position behind the last one is
// found through an IndexPositions, built the first time one comes.
class CurseurPositions {
 public:
  explicit CurseurPositions(std::string_view texte) : texte_(texte) {}

  std::size_t octet(std::size_t caractere);
  std::string_view extrait(std::size_t debut, std::size_t fin);

 private:
  std::string_view texte_;
  std::size_t caractere_ = 0;
  std::size_t octet_ = 0;
  std::optional<IndexPositions> index_;
};

}  // namespace pseudonymisation
