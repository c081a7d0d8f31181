// A member of an archive as a byte stream that decompresses while it is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include <tl/expected.hpp>

namespace pseudonymisation {

class FluxMembre {
 public:
  virtual ~FluxMembre() = default;
  // Fills the start of `tampon`; 0 bytes means the member's end. The error is
  // the archive reader's description (corrupt stream, checksum mismatch).
  virtual tl::expected<std::size_t, std::string> lire(std::span<char> tampon) = 0;
};

}  // namespace pseudonymisation
