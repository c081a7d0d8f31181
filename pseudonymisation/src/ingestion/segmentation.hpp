// Cutting a prose text into segments: paragraphs, their lines when a paragraph is
// too long, and windows when a single line is.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "modele/documents.hpp"

namespace pseudonymisation {

inline constexpr std::uint64_t taille_max_paragraphe = 3000;  // characters
inline constexpr std::uint64_t taille_fenetre = 1500;         // characters

// `texte` is in the canonical form of normaliser_texte (paragraphs split by one
// blank line). Segments come in text order, numbered from 0, never overlap, and
// start and end on a non-white character.
std::vector<DescripteurSegment> segmenter_texte(std::string_view texte);

// Appends the segments of one paragraph starting at character `debut` of the
// whole text, numbering them from `ordre` (which it advances).
void decouper_paragraphe(std::string_view paragraphe, std::uint64_t debut, std::uint64_t& ordre,
                         std::vector<DescripteurSegment>& segments);

}  // namespace pseudonymisation
