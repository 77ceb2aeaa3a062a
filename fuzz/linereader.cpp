// The line reader every text file of the program goes through, against the rule it
// promises: a line ends at CR LF, or at a bare LF or CR, and the end is not kept in it.
#include "FuzzSupport.h"
#include "RecordFile.h"

#include <vector>

using namespace zano;
using zano::fuzz::Bytes;

namespace {

std::vector<std::string> Expected(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, end - i));
    i = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);
  fuzz::ProgramFolder here;
  here.write("LINES.TXT", in);

  LineReader reader;
  FUZZ_CHECK(reader.open("LINES.TXT") && reader.isOpen());
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line)) lines.push_back(line);
  FUZZ_CHECK(!reader.next(line) && line.empty());
  reader.close();
  FUZZ_CHECK(!reader.isOpen() && !reader.next(line));
  FUZZ_CHECK(lines == Expected(in));
  return 0;
}
