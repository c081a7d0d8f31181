// RTF's \uN escape is followed by fallback characters for readers without
// Unicode; a Unicode-aware reader skips them. This is the scanner that does it.
#pragma once

#include <cstddef>
#include <string_view>

namespace pseudonymisation {

// Byte position reached after skipping `nombre` fallback characters of `source`
// from `position` (stopping at the end): a \'hh escape, a control word with its
// numeric parameter and one space, a control symbol, or one byte each.
std::size_t sauter_repli_rtf(std::string_view source, std::size_t position, std::size_t nombre);

}  // namespace pseudonymisation
