#pragma once
// Compiles the readable message tables (UTF-8) into the program's message files
// CHK.DEF, MSG.DEF and FUN.DEF (80-byte CP932 records, record n = number n).
//
// A table line is
//     number  [button flags]  "text"   # comment
// where the button and flag digits (one hexadecimal character each) appear only in the
// CHK table. Blank lines and lines starting with "#" are ignored. In the text, \" is a
// quote and \\ a backslash; {{ is a literal "{"; key caps are written as tokens:
//     {F1} .. {F20} {PGDN} {PGUP} {INS} {DEL} {UP} {LEFT} {RIGHT} {DOWN} {END} {HOME}
//     {BS} {TAB} {CR} {ESC} {MENU}    and {Gxxxx} for any glyph code 0xF040..0xF0FB
// A cap is stored 0x4A1 below its glyph code (the F1 cap 0xF054 as 0xEBB3), in the area of
// Shift-JIS that holds no characters, where the line decoders look for it. The numbers
// missing from a table become blank records.
#include <filesystem>
#include <string>
#include <string_view>

namespace zano::msgc {

enum class TableKind { Chk, Msg, Fun };

// The kind a table stands for, from the stem of its file name: CHK, MSG or FUN in any
// letter case. False for any other name.
bool tableKindOf(const std::filesystem::path& table, TableKind& kind);

struct CompileResult {
  bool ok = false;
  std::string bytes;  // the whole message file when ok
  std::string error;  // one "name:line: what" line per fault, when not ok
};

// Compiles the UTF-8 `source` of a table. `sourceName` names the table in the errors.
CompileResult compileTable(TableKind kind, std::string_view source, const std::string& sourceName);

}  // namespace zano::msgc
