#pragma once
// A small GIF89a writer: one image, a global colour table, LZW with variable code width.
// Qt reads GIF but does not write it, and the glyph bitmap ships as a GIF.
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

struct Rgb {
  std::uint8_t r, g, b;
};

// `pixels` holds width * height palette indices, row by row. The palette has 2 to 256
// colours (it is padded to a power of two). Returns the file's bytes.
std::string encodeGif(int width, int height, const std::vector<std::uint8_t>& pixels,
                      const std::vector<Rgb>& palette);

}  // namespace fontgen
