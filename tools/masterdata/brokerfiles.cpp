// The broker files the program is shipped with: the order-note template GOOD.PRN in the
// program folder, and in each broker folder DATA\$$13\ .. DATA\$$18\ the initial product
// list CODE0000.DEF with no accounts yet (empty DATA0000.DEF and ADDR0000.DEF), each also
// as its initial copy in the folder's INIT\.
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "settings/ProcINIT.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace zano;

namespace {

bool WriteFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = nativePath(name);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return replaceFile(p, bytes);
}

// The columns of the order note's field line: the printer puts field n where "&n" stands,
// in the width the field needs.
struct NoteColumn {
  const char* caption;
  int width;
};
const NoteColumn kNoteColumns[] = {{"商品", 4}, {"限月", 6}, {"売買", 4}, {"売日", 6}, {"枚数", 4},
                                   {"売値", 6}, {"買日", 6}, {"枚数", 4}, {"買値", 6}, {"損益", 12}};

std::string OrderNote() {
  std::string captions, marks;
  for (std::size_t i = 0; i < std::size(kNoteColumns); ++i) {
    const NoteColumn& c = kNoteColumns[i];
    std::string caption = utf8ToCp932(c.caption);
    std::string mark = "&" + std::to_string(i + 1);
    caption.resize(static_cast<std::size_t>(c.width), ' ');
    mark.resize(static_cast<std::size_t>(c.width), ' ');
    const char* gap = i + 1 < std::size(kNoteColumns) ? " " : "";
    captions += caption + gap;
    marks += mark + gap;
  }
  const char* const lines[] = {
      "━━━━━━━━━━━━━━ 注文伝票 ━━━━━━━━━━━━━━",
      "お取引先：　　　　　　　　　　　　　　　　ご担当：",
      "ご注文日：　　　　年　　月　　日",
      "下記のとおり注文いたします。",
  };
  std::string note;
  for (const char* line : lines) note += utf8ToCp932(line) + "\r\n";
  while (captions.ends_with(' ')) captions.pop_back();
  while (marks.ends_with(' ')) marks.pop_back();
  note += captions + "\r\n" + marks + "\r\n";
  note += utf8ToCp932("─────────────────────────────────") + "\r\n";
  return note;
}

}  // namespace

// Returns the number of files that could not be written.
int WriteBrokerFiles(const std::array<std::vector<std::string>, 6>& codesByKind) {
  int failures = 0;
  if (!WriteFile("GOOD.PRN", OrderNote())) ++failures;
  for (std::size_t kind = 0; kind < codesByKind.size(); ++kind) {
    std::string list;
    for (std::string code : codesByKind[kind]) {
      code.resize(4, ' ');
      list += code + "\r\n";
    }
    const std::string folder = Env().DataDir + "$$1" + std::to_string(3 + kind) + "\\";
    for (const std::string& dir : {folder, folder + "INIT\\"}) {
      if (!WriteFile(dir + "CODE0000.DEF", list)) ++failures;
      if (!WriteFile(dir + "DATA0000.DEF", "")) ++failures;
      if (!WriteFile(dir + "ADDR0000.DEF", "")) ++failures;
    }
  }
  return failures;
}
