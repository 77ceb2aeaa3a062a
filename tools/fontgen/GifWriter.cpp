#include "GifWriter.h"

#include <algorithm>
#include <array>

namespace fontgen {
namespace {

void putWord(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Packs codes of varying width, least significant bit first, into data sub-blocks of at
// most 255 bytes each.
class BitSink {
 public:
  explicit BitSink(std::string& out) : out_(out) {}
  void put(int code, int width) {
    acc_ |= static_cast<std::uint32_t>(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      byte(static_cast<std::uint8_t>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void finish() {
    if (bits_ > 0) byte(static_cast<std::uint8_t>(acc_ & 0xFF));
    acc_ = 0;
    bits_ = 0;
    flush();
    out_ += '\0';  // block terminator
  }

 private:
  void byte(std::uint8_t b) {
    block_.push_back(static_cast<char>(b));
    if (block_.size() == 255) flush();
  }
  void flush() {
    if (block_.empty()) return;
    out_ += static_cast<char>(block_.size());
    out_ += block_;
    block_.clear();
  }
  std::string& out_;
  std::string block_;
  std::uint32_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

std::string encodeGif(int width, int height, const std::vector<std::uint8_t>& pixels,
                      const std::vector<Rgb>& palette) {
  // Colour table size: 2^(depth), at least 2 entries.
  int depth = 1;
  while ((1 << depth) < static_cast<int>(palette.size()) && depth < 8) ++depth;
  const int minCode = std::max(depth, 2);  // the format's smallest LZW root size is 2

  std::string out = "GIF89a";
  putWord(out, width);
  putWord(out, height);
  out += static_cast<char>(0x80 | ((depth - 1) << 4) | (depth - 1));  // global table
  out += '\0';  // background colour index
  out += '\0';  // pixel aspect ratio: not given
  for (int i = 0; i < (1 << depth); ++i) {
    const Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{0, 0, 0};
    out += static_cast<char>(c.r);
    out += static_cast<char>(c.g);
    out += static_cast<char>(c.b);
  }
  out += ',';  // image descriptor: whole screen, no local table, not interlaced
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, width);
  putWord(out, height);
  out += '\0';
  out += static_cast<char>(minCode);

  // LZW: the dictionary is a tree of (prefix code, next index) -> code.
  const int clear = 1 << minCode, end = clear + 1;
  std::vector<std::array<std::int16_t, 256>> next(4096);
  auto reset = [&] {
    for (auto& n : next) n.fill(-1);
  };
  BitSink sink(out);
  int width_ = minCode + 1;
  int last = end;  // the last code given out
  reset();
  sink.put(clear, width_);
  int prefix = -1;
  for (std::uint8_t px : pixels) {
    if (prefix < 0) {
      prefix = px;
      continue;
    }
    if (next[prefix][px] >= 0) {
      prefix = next[prefix][px];
      continue;
    }
    sink.put(prefix, width_);
    next[prefix][px] = static_cast<std::int16_t>(++last);
    if (last >= (1 << width_) && width_ < 12) ++width_;
    if (last == 4095) {  // the table is full: start again
      sink.put(clear, width_);
      reset();
      width_ = minCode + 1;
      last = end;
    }
    prefix = px;
  }
  if (prefix >= 0) sink.put(prefix, width_);
  sink.put(end, width_);
  sink.finish();
  out += ';';  // trailer
  return out;
}

}  // namespace fontgen
