/*
 * Turns the lines of CONV.DEF into parallel tables of product codes and titles. Each line is first
 * cut into CP932 characters, because the format counts columns in characters and not bytes. The
 * class set by a "* " line stays in force for the entries below it until another replaces it, so
 * the order of lines matters.
 */
#include "master/ConvDef.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "settings/ProcINIT.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace zano {

namespace {

// The line cut into its characters, each as its bytes.
std::vector<std::string_view> Characters(std::string_view line) {
  // The pieces are views into `line`, which must outlive them. A lead byte that ends the line
  // counts as a character of its own.
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = isCp932Lead(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

// Characters `first` .. `last` (1-based, inclusive) as far as the line holds them.
std::string Columns(const std::vector<std::string_view>& chars, int first, int last) {
  std::string s;
  for (int c = first; c <= last && c <= static_cast<int>(chars.size()); ++c)
    if (c >= 1) s += chars[static_cast<std::size_t>(c - 1)];
  return s;
}

std::string Column(const std::vector<std::string_view>& chars, int c) { return Columns(chars, c, c); }

// The title as its table keeps it: its first 46 characters, blank-padded to 46.
std::string TitleField(const std::string& title) {
  const std::vector<std::string_view> chars = Characters(title);
  std::string s = Columns(chars, 1, kConvDefTitleChars);
  const int have = static_cast<int>(std::min<std::size_t>(chars.size(), kConvDefTitleChars));
  // The padding counts characters, so the byte length varies: ten double-byte characters get 36
  // blanks, 56 bytes in all.
  s.append(static_cast<std::size_t>(kConvDefTitleChars - have), ' ');
  return s;
}

}  // namespace

int ConvDefRead(ConvDefTables& t, int capacity) {
  t.count = 0;
  t.codes.assign(1, std::string());
  t.titles.assign(1, std::string());
  t.classes.assign(1, std::string());
  t.kinds.assign(1, std::string());

  LineReader in;
  if (!in.open(nativePath("CONV.DEF"))) {
    std::error_code ec;
    // Only a file known to be absent gives 0; when even its existence cannot be determined, the
    // result is -1.
    return std::filesystem::exists(nativePath("CONV.DEF"), ec) || ec ? -1 : 0;
  }

  std::string cls;
  std::string line;
  while (in.next(line)) {
    const std::vector<std::string_view> chars = Characters(line);
    const int len = static_cast<int>(chars.size());
    if (len > 2 && line.compare(0, 2, "* ") == 0) cls = line.substr(2);
    if (len < 6 || chars[4] != "=") continue;

    const std::string code = Columns(chars, 1, 4);
    if (!IsPlainCode(code)) continue;
    if (t.count >= capacity) break;

    std::string title, kind;
    if (cls == "G" || cls == "I" || cls == "h") {
      // For "ABCD=XYZ 1" (10 characters) the title is columns 6 to 8, "XYZ", and the kind "1";
      // column 9 is dropped.
      title = Columns(chars, 6, len - 2);
      kind = Column(chars, len);
    } else if (cls == "c" || cls == "f" || cls == "g" || cls == "k") {
      title = Columns(chars, 6, 9);
      kind = Column(chars, 11);
    } else {
      title = Columns(chars, 6, len);
      kind = "*";
    }
    ++t.count;
    t.codes.push_back(code);
    t.titles.push_back(TitleField(title));
    // The cut above compares the whole class, so "Gx" is cut as an unlisted class but stored as
    // "G".
    t.classes.push_back(cls.empty() ? std::string() : std::string(Characters(cls).front()));
    t.kinds.push_back(kind);
  }
  // A file read only in part would convert the products it lacks as unknown, silently.
  const bool failed = in.failed();
  in.close();
  if (failed) {
    t = ConvDefTables{};
    t.codes.assign(1, std::string());
    t.titles.assign(1, std::string());
    t.classes.assign(1, std::string());
    t.kinds.assign(1, std::string());
    return -1;
  }
  return t.count;
}

}  // namespace zano
