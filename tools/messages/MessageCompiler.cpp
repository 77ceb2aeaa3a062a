/*
 * Turns the UTF-8 source of a message table into a file of fixed-size records whose position is
 * the message number. Each source line is parsed into a record of cells, checked against the rules
 * of its table kind, and indexed by number. Once the whole source is read, continuation flags are
 * checked, because they may point to later lines. Errors are collected with their line numbers
 * while reading goes on, and bytes are assembled only if there are none, so a caller gets a
 * complete table or a list of errors.
 */
#include "MessageCompiler.h"

#include "Cp932.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace zano::msgc {
namespace {

// Text bytes per record. With the button and flag bytes in front and CR LF behind, a record takes
// 2 + 76 + 2 = 80 bytes.
constexpr int kTextBytes = 76;
constexpr int kMaxNumber = 9999;  // a typo of a few digits must not make a file of megabytes
// Subtracted from a cap's glyph code to get the two bytes stored in the file: {F1} is 0xF054 -
// 0x4A1 = 0xEBB3. The 0xEB/0xEC check in encode depends on this value.
constexpr unsigned kCapShift = 0x4A1;
constexpr unsigned kCapF1 = 0xF054;

struct CapName {
  const char* name;
  unsigned glyph;
};

// Names are compared exactly, so {pgup} is unknown. F1 to F20 are computed in glyphOfToken
// instead.
constexpr CapName kCapNames[] = {
    {"PGDN", 0xF068}, {"PGUP", 0xF069}, {"INS", 0xF06A},   {"DEL", 0xF06B},  {"UP", 0xF06C},
    {"LEFT", 0xF06D}, {"RIGHT", 0xF06E}, {"DOWN", 0xF06F}, {"END", 0xF071},  {"HOME", 0xF072},
    {"BS", 0xF073},   {"TAB", 0xF074},   {"CR", 0xF075},   {"ESC", 0xF076},  {"MENU", 0xF040},
};

// One character of a line's text: a key cap, or a CP932 character (one or two bytes).
struct Cell {
  bool cap = false;
  // Set only for a cap, whose bytes stay empty; a text cell leaves it at 0.
  unsigned glyph = 0;
  std::string bytes;
};

// button and flags stay blank except in a CHK table, so the other tables begin each record with
// two spaces. line is kept for errors found after parsing.
struct Record {
  int number = 0;
  int line = 0;
  char button = ' ';
  char flags = ' ';
  std::vector<Cell> cells;
};

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The glyph a token names, or 0.
unsigned glyphOfToken(const std::string& token) {
  // The size limit keeps stoi to two digits. F12 gives 0xF054 + 11 = 0xF05F; F0 and F21 are well
  // formed but yield 0, which the caller reports as unknown.
  if (token.size() >= 2 && token.size() <= 3 && token[0] == 'F' &&
      std::all_of(token.begin() + 1, token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const int k = std::stoi(token.substr(1));
    return k >= 1 && k <= 20 ? kCapF1 + static_cast<unsigned>(k - 1) : 0;
  }
  // A cap given by its code, G and four hex digits: {GF054} is the same cap as {F1}.
  if (token.size() == 5 && token[0] == 'G' && std::all_of(token.begin() + 1, token.end(), isHex)) {
    const unsigned g = static_cast<unsigned>(std::stoul(token.substr(1), nullptr, 16));
    // The glyph bitmap holds 0xF040..0xF09D and 0xF0E1..0xF0FB; nothing lies between.
    return (g >= 0xF040 && g <= 0xF09D) || (g >= 0xF0E1 && g <= 0xF0FB) ? g : 0;
  }
  for (const CapName& c : kCapNames)
    if (token == c.name) return c.glyph;
  return 0;
}

// Whether the line decoder of a file turns the stored code of `glyph` back into it.
bool capFits(TableKind kind, unsigned glyph) {
  switch (kind) {
    case TableKind::Fun: return glyph >= 0xF040 && glyph <= 0xF06A;
    case TableKind::Msg: return (glyph >= 0xF040 && glyph <= 0xF09D) || (glyph >= 0xF0E1 && glyph <= 0xF0FB);
    case TableKind::Chk: return false;
  }
  return false;
}

const char* fileNameOf(TableKind kind) {
  switch (kind) {
    case TableKind::Chk: return "CHK.DEF";
    case TableKind::Msg: return "MSG.DEF";
    case TableKind::Fun: return "FUN.DEF";
  }
  return "";
}

class Compiler {
 public:
  Compiler(TableKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

  CompileResult run(std::string_view source) {
    int lineNo = 0;
    std::size_t start = 0;
    // The <= lets an empty source, or the empty piece after a final newline, pass through as a
    // blank line. The break below ends the loop when no newline is left.
    while (start <= source.size()) {
      std::size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      std::string_view line = source.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++lineNo;
      parseLine(line, lineNo);
      if (end == source.size()) break;
      start = end + 1;
    }
    checkSecondLines();

    CompileResult result;
    if (!errors_.empty()) {
      result.error = errors_;
      return result;
    }
    result.ok = true;
    result.bytes = assemble();
    return result;
  }

 private:
  // Appends and returns, so the caller has to stop working on the line itself. Parsing then
  // resumes with the next line, and one run reports the faults of many lines.
  void fail(int line, const std::string& what) {
    errors_ += name_ + ":" + std::to_string(line) + ": " + what + "\n";
  }

  void parseLine(std::string_view line, int lineNo) {
    std::size_t i = 0;
    auto skipSpace = [&] {
      while (i < line.size() && isSpace(line[i])) ++i;
    };
    skipSpace();
    if (i == line.size() || line[i] == '#') return;

    Record rec;
    rec.line = lineNo;
    // At most six digits are taken, so stoi cannot overflow. A seventh digit is left over, is not
    // a blank, and fails the check below.
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i - digits < 6) ++i;
    if (i == digits || (i < line.size() && !isSpace(line[i]))) {
      fail(lineNo, "a line starts with the message number");
      return;
    }
    rec.number = std::stoi(std::string(line.substr(digits, i - digits)));
    if (rec.number < 1 || rec.number > kMaxNumber) {
      fail(lineNo, "message number " + std::to_string(rec.number) + " is outside 1 .. " +
                       std::to_string(kMaxNumber));
      return;
    }

    // A CHK line looks like 12 1 0 "text". Each digit needs a blank after it, so 12 10 "text" is
    // refused. Hex letters are stored in upper case.
    if (kind_ == TableKind::Chk) {
      for (char* digit : {&rec.button, &rec.flags}) {
        skipSpace();
        if (i + 1 >= line.size() || !isHex(line[i]) || !isSpace(line[i + 1])) {
          fail(lineNo, "the number is followed by the button digit and the flag digit, one "
                       "hexadecimal character each");
          return;
        }
        *digit = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
        ++i;
      }
    }

    skipSpace();
    if (i == line.size() || line[i] != '"') {
      fail(lineNo, "the text is written in double quotes");
      return;
    }
    ++i;
    std::string text;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\') {
        if (i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          text += line[i++];
          continue;
        }
        fail(lineNo, "in the text a backslash is written \\\\ and a quote \\\"");
        return;
      }
      text += c;
    }
    if (!closed) {
      fail(lineNo, "the text has no closing quote");
      return;
    }
    skipSpace();
    if (i < line.size() && line[i] != '#') {
      fail(lineNo, "only a comment starting with # may follow the text");
      return;
    }

    // The record is registered only after its text has passed, so numbers_ and records_ hold valid
    // records alone. Of two lines with the same number the first is kept and the second reported.
    if (!encode(text, rec, lineNo)) return;
    if (const auto seen = numbers_.find(rec.number); seen != numbers_.end()) {
      fail(lineNo, "message number " + std::to_string(rec.number) + " is already on line " +
                       std::to_string(records_[seen->second].line));
      return;
    }
    // Must come before the push_back: the current size is the index the new record is about to
    // get.
    numbers_[rec.number] = records_.size();
    records_.push_back(std::move(rec));
  }

  // Turns the text into cells: CP932 characters and key caps.
  bool encode(const std::string& text, Record& rec, int lineNo) {
    std::string plain;
    // Converts the plain text gathered so far and appends it as cells. It has to run before each
    // cap is added and once at the end, or text and caps would change order.
    auto flush = [&]() -> bool {
      if (plain.empty()) return true;
      bool ok = true;
      const std::string sj = utf8ToCp932(plain, &ok);
      plain.clear();
      if (!ok) {
        fail(lineNo, "the text holds a character that CP932 does not have");
        return false;
      }
      for (std::size_t k = 0; k < sj.size();) {
        const auto b = static_cast<unsigned char>(sj[k]);
        if (b < 0x20 || b == 0x7F) {
          fail(lineNo, "the text holds a control character");
          return false;
        }
        const std::size_t n = isCp932Lead(b) && k + 1 < sj.size() ? 2 : 1;
        // Stored caps run from 0xF040 - 0x4A1 = 0xEB9F to 0xF0FB - 0x4A1 = 0xEC5A, so text with
        // lead byte 0xEB or 0xEC could not be told from a cap in the record.
        if (n == 2 && ((b >= 0xEB && b <= 0xEC) || (b >= 0xF0 && b <= 0xF9))) {
          fail(lineNo, "the text holds a user-defined character; key caps are written as tokens "
                       "such as {F1}");
          return false;
        }
        rec.cells.push_back(Cell{false, 0, sj.substr(k, n)});
        k += n;
      }
      return true;
    };

    for (std::size_t i = 0; i < text.size();) {
      if (text[i] != '{') {
        plain += text[i++];
        continue;
      }
      // {{ yields one literal brace. A } outside a token needs no escape and goes through as plain
      // text.
      if (i + 1 < text.size() && text[i + 1] == '{') {
        plain += '{';
        i += 2;
        continue;
      }
      const std::size_t close = text.find('}', i);
      if (close == std::string::npos) {
        fail(lineNo, "a key cap token has no closing }; a literal { is written {{");
        return false;
      }
      const std::string token = text.substr(i + 1, close - i - 1);
      const unsigned glyph = glyphOfToken(token);
      if (glyph == 0) {
        fail(lineNo, "unknown key cap {" + token + "}");
        return false;
      }
      // capFits would refuse these as well; testing first gives the more exact message.
      if (kind_ == TableKind::Chk) {
        fail(lineNo, "a message box shows no key caps, so {" + token + "} has no place here");
        return false;
      }
      if (!capFits(kind_, glyph)) {
        fail(lineNo, std::string("the cap {") + token + "} cannot be stored in " + fileNameOf(kind_) +
                         (kind_ == TableKind::Fun ? " (its decoder takes the caps {MENU} .. {INS} only)"
                                                  : ""));
        return false;
      }
      if (!flush()) return false;
      rec.cells.push_back(Cell{true, glyph, {}});
      i = close + 1;
    }
    if (!flush()) return false;

    // Counts stored bytes, not characters: a cap takes two, a CP932 character one or two. assemble
    // relies on this limit when it pads.
    std::size_t bytes = 0;
    for (const Cell& c : rec.cells) bytes += c.cap ? 2 : c.bytes.size();
    if (bytes > kTextBytes) {
      fail(lineNo, "the text is " + std::to_string(bytes) + " bytes in CP932; a record holds " +
                       std::to_string(kTextBytes));
      return false;
    }
    // An empty text skips the layout check and leaves a blank record.
    if (kind_ == TableKind::Fun && !rec.cells.empty() && !funLayoutOk(rec.cells)) {
      fail(lineNo, "a function-key line is the caps {F1} to {F10} in order, each followed by its "
                   "label (no blanks, no caps) and a blank");
      return false;
    }
    if (kind_ == TableKind::Msg && !keysClosed(rec.cells)) {
      fail(lineNo, "a key opened with < has no key character or no closing >, so it could not "
                   "be clicked");
      return false;
    }
    return true;
  }

  static bool isBlank(const Cell& c) { return !c.cap && c.bytes == " "; }

  // Walks the line once per key, F1 to F10: the expected cap, a label that may be empty, then one
  // or more blanks. A cap straight after a label fails, and so does anything left after the tenth
  // key.
  static bool funLayoutOk(const std::vector<Cell>& cells) {
    std::size_t i = 0;
    for (unsigned k = 0; k < 10; ++k) {
      if (i >= cells.size() || !cells[i].cap || cells[i].glyph != kCapF1 + k) return false;
      ++i;
      while (i < cells.size() && !cells[i].cap && !isBlank(cells[i])) ++i;
      // The padding supplies the blank after the last label.
      if (i < cells.size() && !isBlank(cells[i])) return false;
      while (i < cells.size() && isBlank(cells[i])) ++i;
    }
    return i == cells.size();
  }

  static bool keysClosed(const std::vector<Cell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].cap || cells[i].bytes != "<") continue;
      if (i + 1 >= cells.size()) return false;
      // The search starts two cells on because the cell after < is the key itself, even if it is
      // >. So <A> and <>> pass, while <> and a bare < as in "a < b" fail.
      const auto close = std::find_if(cells.begin() + static_cast<std::ptrdiff_t>(i) + 2, cells.end(),
                                      [](const Cell& c) { return !c.cap && c.bytes == ">"; });
      if (close == cells.end()) return false;
    }
    return true;
  }

  void checkSecondLines() {
    // Needed before the stoi below: only CHK parsing guarantees a hex digit in flags, and stoi
    // throws on the blank of the other kinds.
    if (kind_ != TableKind::Chk) return;
    for (const Record& r : records_) {
      const int flags = std::stoi(std::string(1, r.flags), nullptr, 16);
      // Bit 0 marks a message that continues in the next number: flag 3 requires that record, flag
      // A (10) does not.
      if ((flags & 1) && numbers_.find(r.number + 1) == numbers_.end())
        fail(r.line, "flag " + std::string(1, r.flags) + " continues message " + std::to_string(r.number) +
                         " with record " + std::to_string(r.number + 1) + ", which the table lacks");
    }
  }

  std::string assemble() const {
    int last = 0;
    for (const Record& r : records_) last = std::max(last, r.number);
    // Fills unused numbers so that record n starts at (n - 1) * 80. With only messages 1 and 3 the
    // output is 240 bytes and message 3 starts at 160.
    const std::string blankRecord = std::string(2 + kTextBytes, ' ') + "\r\n";
    std::string out;
    out.reserve(static_cast<std::size_t>(last) * blankRecord.size());
    for (int n = 1; n <= last; ++n) {
      const auto found = numbers_.find(n);
      if (found == numbers_.end()) {
        out += blankRecord;
        continue;
      }
      const Record& r = records_[found->second];
      std::string rec;
      rec += r.button;
      rec += r.flags;
      for (const Cell& c : r.cells) {
        if (!c.cap) {
          rec += c.bytes;
          continue;
        }
        const unsigned stored = c.glyph - kCapShift;
        // High byte first, as in a two-byte CP932 character: {F1} becomes 0xEB, 0xB3.
        rec += static_cast<char>(stored >> 8);
        rec += static_cast<char>(stored & 0xFF);
      }
      // Only ever pads, since encode has refused longer texts.
      rec.resize(2 + kTextBytes, ' ');
      out += rec + "\r\n";
    }
    return out;
  }

  TableKind kind_;
  std::string name_;
  std::vector<Record> records_;
  // Message number to index in records_. An index stays valid when the vector grows, where a
  // pointer would not.
  std::map<int, std::size_t> numbers_;
  std::string errors_;
};

}  // namespace

// Goes by the file name without directory and extension, in any case: src/msg.txt is a MSG table.
// For another name it returns false and leaves kind unchanged.
bool tableKindOf(const std::filesystem::path& table, TableKind& kind) {
  std::string stem = table.stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CHK") kind = TableKind::Chk;
  else if (stem == "MSG") kind = TableKind::Msg;
  else if (stem == "FUN") kind = TableKind::Fun;
  else return false;
  return true;
}

// Uses a new Compiler for each table, because run never clears the records and errors it gathers.
// sourceName serves only as the prefix of error lines.
CompileResult compileTable(TableKind kind, std::string_view source, const std::string& sourceName) {
  return Compiler(kind, sourceName).run(source);
}

}  // namespace zano::msgc
