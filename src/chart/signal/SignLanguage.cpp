// The condition language of the signal test: operand and selector reading, the check and
// compilation of a condition list, the evaluator, and the editor's building and splitting
// of a line.
#include "signal/SignLanguage.h"

#include "Cp932.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

namespace zano {

using namespace literals;

namespace {

// ---- Texts --------------------------------------------------------------------------------

constexpr std::size_t kHeadBytes = 13;
// Where the parts after the head and the opening begin (byte 18, counted from 1).
constexpr std::size_t kBodyAt = 17;

struct Texts {
  std::vector<std::string> operators{
      "が(=)"_sj,
      "次の数値を超える(>)"_sj,
      "次の数値以上(>=)"_sj,
      "次の数値以下(<=)"_sj,
      "次の数値未満(<)"_sj,
      "次の数値を含む(like)"_sj,
      "次の数値を含まない(not like)"_sj,
      "値がない(= null)"_sj,
      "値がある(<> null)"_sj,
  };
  // Operator texts as lines may hold them, with their numbers: the editor's nine, and the
  // forms with a leading "が" that the threshold test's boxes offer and saved lists keep.
  std::vector<std::pair<std::string, int>> operatorForms;
  std::vector<std::string> openings{"   *", "   =", "   (", "  ((", " (((", "(((("};
  std::vector<std::string> closings;
  std::string comment = "   *", value = "   =";
  std::string total = "計"_sj;
  struct Prefix {
    std::string text;
    int code;
  };
  std::vector<Prefix> codes{{"始値"_sj, -4}, {"高値"_sj, -3}, {"安値"_sj, -2}, {"終値"_sj, -1},
                            {"ＲSI"_sj, 1},  {"移動"_sj, 2},  {"乖離"_sj, 8},  {"ＳTO"_sj, 11},
                            {"ＲCI"_sj, 12}, {"ＶＲ"_sj, 29}};

  Texts() {
    const std::string ga = "が"_sj;
    for (int i = 0; i < 9; ++i) operatorForms.emplace_back(operators[static_cast<std::size_t>(i)], i);
    for (int i = 1; i < 9; ++i) operatorForms.emplace_back(ga + operators[static_cast<std::size_t>(i)], i);
    // Closing parts by kind (売, 買, and, or), each with one to four ")".
    for (const std::string& ending : {"が(= 売)"_sj, "が(= 買)"_sj, "かつ(and)"_sj, "または(or)"_sj}) {
      for (int n = 1; n <= 4; ++n) closings.push_back(std::string(static_cast<std::size_t>(n), ')') + " " + ending);
    }
  }
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool ValidCp932(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (isCp932Single(b)) continue;
    if (!isCp932Lead(b) || i + 1 >= text.size() || !isCp932Pair(b, static_cast<unsigned char>(text[i + 1])))
      return false;
    ++i;
  }
  return true;
}

// The first `bytes` bytes of a text, less a double-byte character that the cut would split.
std::string_view WholeCharacters(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = CharEnd(text, end);
    if (next > bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

// ---- Numbers --------------------------------------------------------------------------------

// The leading number of a text as Val reads it: blanks skipped, then a sign, digits and
// one decimal point, up to the first character that does not fit. ValSingle would drop
// the characters in between instead and read "1+9" as 19.
std::string_view LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
    } else if (text[i] < '0' || text[i] > '9') {
      break;
    }
  }
  return text.substr(start, i - start);
}

// A number too large for a single-precision value (39 digits and more) is no number: it
// would read as 0 and turn "終値 < 999...9" into "終値 < 0". *tooLarge says so.
float NumberOf(std::string_view text, bool* tooLarge) {
  int status = ValOk;
  const float v = ValSingle(LeadingNumber(text), &status);
  if (status != ValOk && tooLarge) *tooLarge = true;
  return v;
}

// Far enough past any bar table that a bar this far off reads 0, near enough that adding
// a bar index cannot overflow.
constexpr int kFar = 1 << 30;

// A line, bar count or slot taken from a number: the nearest whole number, halves to the
// even one as an index of the original takes it; a number too large for an index is
// kept far out of every range.
int WholeOf(std::string_view text) {
  int status = ValOk;
  const double v = ValDouble(LeadingNumber(text), &status);
  if (status != ValOk) return StartsWith(LeadingNumber(text), "-") ? -kFar : kFar;
  if (v >= kFar) return kFar;
  if (v <= -kFar) return -kFar;
  return static_cast<int>(std::nearbyint(v));
}

// ---- Operands -------------------------------------------------------------------------------

// What a selector picks:
//   "" or " ..."        the price, or line 1, at the bar
//   "#d"                line d at the bar;  "#d-k", "#d+k" (sign the third character) at bar -/+ k
//   "+k", "-k"          the price, or line 1, at bar + k or bar - k
//   "計", "計#n"        line n (1 without "#") at the bar
//   "%D", "%K", "SD"    line 1, 2, 3; other selectors beginning with "%" or "S" line 0; a
//                       sign as the third character and a number after it move the bar
//   anything else       its numeric value (a constant)
// Prices have a single line: for them the line a selector names is ignored and only its
// bar counts, so "終値(#1-1)" is the close before.
void ResolveSelector(std::string_view sel, SignProgram::Operand& o, bool* tooLarge = nullptr) {
  o.fromSeries = true;
  o.line = 1;
  o.offset = 0;
  o.constant = 0;
  auto signedOffset = [&](std::size_t at) {
    if (sel.size() > at && (sel[at] == '+' || sel[at] == '-')) {
      const int k = WholeOf(sel.substr(at + 1));
      o.offset = sel[at] == '+' ? k : -k;
    }
  };
  if (sel.empty() || sel[0] == ' ') return;
  if (sel[0] == '#') {
    o.line = WholeOf(sel.substr(1));
    signedOffset(2);
  } else if (sel[0] == '+' || sel[0] == '-') {
    const int k = WholeOf(sel.substr(1));
    o.offset = sel[0] == '+' ? k : -k;
  } else if (StartsWith(sel, T().total)) {
    const std::string_view rest = sel.substr(T().total.size());
    if (!rest.empty() && rest[0] == '#') o.line = WholeOf(rest.substr(1));
  } else if (sel[0] == '%' || sel[0] == 'S') {
    const std::string_view two = sel.substr(0, 2);
    o.line = two == "%D" ? 1 : two == "%K" ? 2 : two == "SD" ? 3 : 0;
    signedOffset(2);
  } else {
    o.fromSeries = false;
    o.constant = NumberOf(sel, tooLarge);
  }
}

enum class OperandFault { None, NoClose, TooLarge };

// Operand text to operand, with what makes it unusable: a "(" without a ")" after it, or a
// number too large for a value.
OperandFault CompileOperand(std::string_view text, SignProgram::Operand& o) {
  o = {};
  o.code = SignCode(text);
  const std::size_t open = text.find('(');
  std::size_t close = std::string_view::npos;
  if (open != std::string_view::npos) {
    close = text.find(')', open + 1);
    if (close == std::string_view::npos) return OperandFault::NoClose;
  }
  bool tooLarge = false;
  if (o.code == 0) {
    o.constant = NumberOf(text, &tooLarge);
  } else {
    ResolveSelector(open == std::string_view::npos ? std::string_view() : text.substr(open + 1, close - open - 1), o,
                    &tooLarge);
  }
  return tooLarge ? OperandFault::TooLarge : OperandFault::None;
}

float ReadSeries(int code, const SignSource& s, long long bar, int line) {
  if (bar < s.firstData || bar > s.lastData) return 0;
  const auto i = static_cast<std::size_t>(bar);
  if (code < 0) {
    if (s.bars == nullptr) return 0;
    const std::vector<float>* prices = code == -4   ? &s.bars->BarOpen
                                       : code == -3 ? &s.bars->BarHigh
                                       : code == -2 ? &s.bars->BarLow
                                       : code == -1 ? &s.bars->BarClose
                                                    : nullptr;
    return prices != nullptr && i < prices->size() ? (*prices)[i] : 0.0f;
  }
  if (s.values == nullptr) return 0;
  return s.values->At(static_cast<int>(bar), line, code);
}

float Read(const SignProgram::Operand& o, const SignSource& s, int bar) {
  if (!o.fromSeries) return o.constant;
  return ReadSeries(o.code, s, static_cast<long long>(bar) + o.offset, o.line);
}

// ---- Lines --------------------------------------------------------------------------------

// The four parts of a condition line between and after its first four apostrophes,
// counted from byte 18 so that an apostrophe typed into the head does not shift them.
struct Cut {
  bool complete = false;  // four apostrophes found
  std::string_view operand1, op, operand2, closing;
};

Cut CutLine(std::string_view line) {
  Cut c;
  std::size_t at[4];
  std::size_t from = kBodyAt;
  for (int n = 0; n < 4; ++n) {
    const std::size_t p = from < line.size() ? line.find('\'', from) : std::string_view::npos;
    if (p == std::string_view::npos) return c;
    at[n] = p;
    from = p + 1;
  }
  c.complete = true;
  auto piece = [&](std::size_t begin, std::size_t end) {
    return begin < end && begin < line.size() ? line.substr(begin, end - begin) : std::string_view();
  };
  c.operand1 = piece(at[0] + 1, at[1]);
  // The operator stands between "' " and " '".
  c.op = piece(at[1] + 2, at[2] - 1);
  c.operand2 = piece(at[2] + 1, at[3]);
  c.closing = piece(at[3] + 2, line.size());
  return c;
}

std::string ErrText(const char* what, int line) {
  // The line number as Str$ writes it: a blank in front of a number that is not negative.
  return std::string(what) + "(" + (line >= 0 ? " " : "") + std::to_string(line) + ")";
}

// The nesting state of one evaluation: the depth, and per level its term count, the link
// pending for the level above and the truth of each term.
//
// A level other than 0 and 1 is cleared whenever the depth reaches the level below it,
// which happens before anything reads it; so only levels 0 and 1 need clearing at the
// start for the state to be as fresh as a whole cleared table, and a bar costs no more
// than the levels the list uses.
class Nesting {
 public:
  void Start() {
    depth_ = 0;
    for (int level = 0; level < 2; ++level) Clear(level);
  }
  int depth() const { return depth_; }

  // The limits: levels 0 .. kSignLevels - 1 and terms 0 .. kSignTerms - 1 exist, and an
  // opening clears the level above the one it enters.
  bool CanOpen(int n) const { return depth_ + n + 1 < kSignLevels; }
  bool CanJoin() const { return depth_ >= 1 && (links_[Up(-1)] != 2 || terms_[Up(0)] + 1 < kSignTerms); }
  bool CanClose(int n) const { return n <= depth_; }

  void Open(int n) {
    for (int i = 0; i < n; ++i) {
      ++depth_;
      Clear(depth_ + 1);
    }
  }
  // The condition joins its level under the link pending at the level below.
  void Join(bool d) {
    const std::size_t level = Up(0);
    switch (links_[Up(-1)]) {
      case 1:
        truths_[level][Term(level)] = truths_[level][Term(level)] && d;
        break;
      case 2:
        ++terms_[level];
        truths_[level][Term(level)] = d;
        break;
      default:
        truths_[level][Term(level)] = d;
        break;
    }
  }
  // Every ")" after the first folds the level the previous one closed into the level
  // below: any true term of it makes the current term there true.
  void Close(int n) {
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        const std::size_t closed = Up(1), level = Up(0);
        const auto& terms = truths_[closed];
        for (int t = 0; t <= terms_[closed]; ++t) {
          if (terms[static_cast<std::size_t>(t)]) {
            truths_[level][Term(level)] = true;
            break;
          }
        }
      }
      links_[Up(0)] = 0;
      --depth_;
    }
  }
  void Link(int link) { links_[Up(0)] = static_cast<std::uint8_t>(link); }
  // A rule tests the current term of the level the last ")" closed.
  bool Tested() const {
    const std::size_t closed = Up(1);
    return truths_[closed][Term(closed)];
  }

 private:
  std::size_t Up(int by) const { return static_cast<std::size_t>(depth_ + by); }
  std::size_t Term(std::size_t level) const { return static_cast<std::size_t>(terms_[level]); }
  void Clear(int level) {
    const auto l = static_cast<std::size_t>(level);
    terms_[l] = 0;
    links_[l] = 0;
    truths_[l][0] = false;
  }

  int depth_ = 0;
  std::array<int, kSignLevels> terms_;
  std::array<std::uint8_t, kSignLevels> links_;
  std::array<std::array<bool, kSignTerms>, kSignLevels> truths_;
};

// The faults of one line: the messages for the user, and the text the evaluation ends
// with at the first of them.
struct LineFaults {
  int line = 0;
  std::vector<std::string> messages;
  std::string error;
  void Add(std::string_view message, std::string errText = {}) {
    if (messages.empty()) error = errText.empty() ? Message(message) : std::move(errText);
    messages.push_back(Message(message));
  }
  std::string Message(std::string_view message) const {
    return std::to_string(line + 1) + "行目: "_sj + std::string(message);
  }
};

// Checks and compiles the lines up to the end marker. Every line gets a step; a faulty
// line an Error step. The nesting is followed as far as each line allows, so that a fault
// does not make the lines after it look faulty too.
SignProgram Analyse(const std::vector<std::string>& lines, std::vector<SignFault>* faults) {
  SignProgram program;
  const Texts& t = T();
  auto nesting = std::make_unique<Nesting>();
  nesting->Start();
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    SignProgram::Step step;
    step.lineIndex = static_cast<int>(index);
    if (line == "*") {
      step.kind = SignProgram::Step::End;
      program.steps.push_back(std::move(step));
      break;
    }
    LineFaults f;
    f.line = step.lineIndex;
    if (!ValidCp932(line)) f.Add("使えない文字（Shift-JIS でないバイト）があります。"_sj);
    const std::string_view opening = line.substr(std::min(line.size(), kHeadBytes), 4);
    if (opening == t.comment) {
      step.kind = SignProgram::Step::Comment;
    } else if (opening == t.value) {
      step.kind = SignProgram::Step::Value;
      const std::string_view expression = line.substr(std::min(line.size(), kBodyAt + 1));
      const OperandFault fault = CompileOperand(expression, step.a);
      if (fault == OperandFault::NoClose)
        f.Add("値の式の「(」に対応する「)」がありません。"_sj, ErrText("DATA ERR", step.lineIndex));
      else if (fault == OperandFault::TooLarge)
        f.Add("値の式の数値が大きすぎます。"_sj, ErrText("DATA ERR", step.lineIndex));
      const std::string_view head = line.substr(0, kHeadBytes);
      step.slot = WholeOf(head.substr(std::min<std::size_t>(1, head.size())));
      if (step.slot < 0 || step.slot > 9) {
        f.Add("値の番号は 0 ～ 9 です（見出しの2文字目から）。"_sj);
      } else {
        // The test run shows slots 1 .. 9 of heads "%1" .. "%9" as columns.
        const std::string key = (std::string(head) + "   ").substr(0, 3);
        if (key >= "%1 " && key <= "%9 " && step.slot >= 1) {
          program.slotExpressions[static_cast<std::size_t>(step.slot)] = std::string(expression);
          program.slotCount = std::max(program.slotCount, step.slot);
        }
      }
    } else {
      int opens = 0;
      for (std::size_t i = 2; i < t.openings.size(); ++i) {
        if (opening == t.openings[i]) opens = static_cast<int>(i) - 1;
      }
      if (opens == 0) {
        f.Add("行の種類（14～17バイト目）が正しくありません。"_sj);
      } else {
        step.kind = SignProgram::Step::Condition;
        step.opens = opens;
        if (nesting->CanOpen(opens)) {
          nesting->Open(opens);
        } else {
          f.Add("「(」の入れ子が深すぎます（"_sj + std::to_string(kSignLevels - 2) + "段まで）。"_sj);
        }
        const Cut cut = CutLine(line);
        if (!cut.complete) {
          f.Add("項目を区切る「'」が4つありません。"_sj);
        } else {
          const OperandFault fault1 = CompileOperand(cut.operand1, step.a);
          if (fault1 == OperandFault::NoClose)
            f.Add("項目1の「(」に対応する「)」がありません。"_sj, ErrText("CODE ERR", step.lineIndex));
          else if (fault1 == OperandFault::TooLarge)
            f.Add("項目1の数値が大きすぎます。"_sj, ErrText("CODE ERR", step.lineIndex));
          const OperandFault fault2 = CompileOperand(cut.operand2, step.b);
          if (fault2 == OperandFault::NoClose)
            f.Add("項目2の「(」に対応する「)」がありません。"_sj, ErrText("DATA ERR", step.lineIndex));
          else if (fault2 == OperandFault::TooLarge)
            f.Add("項目2の数値が大きすぎます。"_sj, ErrText("DATA ERR", step.lineIndex));
          step.op = -1;
          for (const auto& [text, number] : t.operatorForms) {
            if (cut.op == text) step.op = number;
          }
          if (step.op < 0)
            f.Add("比較「"_sj + std::string(cut.op) + "」が正しくありません。"_sj, ErrText("CASE ERR", step.lineIndex));
          if (nesting->CanJoin()) {
            nesting->Join(false);
          } else {
            f.Add("「または(or)」でつなぐ条件が多すぎます（1段に"_sj + std::to_string(kSignTerms) + "個まで）。"_sj);
          }
          // A saved line may carry blanks after its closing part.
          const std::string closing = RightTrim(cut.closing);
          int found = -1;
          for (std::size_t i = 0; i < t.closings.size(); ++i) {
            if (closing == t.closings[i]) found = static_cast<int>(i);
          }
          if (found < 0) {
            f.Add("終わりの「"_sj + closing + "」が正しくありません。"_sj);
          } else {
            step.closes = found % 4 + 1;
            const int kind = found / 4;
            step.rule = kind < 2 ? kind + 1 : 0;
            step.link = kind >= 2 ? kind - 1 : 0;
            if (nesting->CanClose(step.closes)) {
              nesting->Close(step.closes);
              if (step.link != 0) nesting->Link(step.link);
            } else {
              f.Add("「)」が開いている「(」より多くあります。"_sj);
            }
          }
        }
      }
    }
    if (!f.messages.empty()) {
      step.kind = SignProgram::Step::Error;
      step.error = f.error;
      if (faults != nullptr) {
        for (std::string& m : f.messages) faults->push_back({f.line, std::move(m)});
      }
    }
    program.steps.push_back(std::move(step));
  }
  return program;
}

}  // namespace

const std::vector<std::string>& SignOperators() { return T().operators; }
const std::vector<std::string>& SignOpenings() { return T().openings; }
const std::vector<std::string>& SignClosings() { return T().closings; }

int SignCode(std::string_view text) {
  for (const Texts::Prefix& p : T().codes) {
    if (StartsWith(text, p.text)) return p.code;
  }
  return 0;
}

int SignKeta(std::string_view text) {
  if (text.empty()) return 1;
  const char c = text[0];
  return c == ' ' || c == '+' || c == '-' || (c >= '0' && c <= '9') ? 0 : 1;
}

int SignCase(int op, float a, float b) {
  switch (op) {
    case 0: return a == b ? 1 : 0;
    case 1: return a > b ? 1 : 0;
    case 2: return a >= b ? 1 : 0;
    case 3: return a <= b ? 1 : 0;
    case 4: return a < b ? 1 : 0;
    default: return 0;
  }
}

float SignData(int code, const SignSource& source, int bar, std::string_view selector) {
  SignProgram::Operand o;
  o.code = code;
  ResolveSelector(selector, o);
  return Read(o, source, bar);
}

int GrphSignData(const SignSource& source, int bar, std::string_view text, float& value) {
  SignProgram::Operand o;
  if (CompileOperand(text, o) != OperandFault::None) return -1;
  value = Read(o, source, bar);
  return 0;
}

std::vector<SignFault> SignFaults(const std::vector<std::string>& lines) {
  std::vector<SignFault> faults;
  Analyse(lines, &faults);
  return faults;
}

SignProgram SignCompile(const std::vector<std::string>& lines) { return Analyse(lines, nullptr); }

int SignEval(const SignProgram& program, const SignSource& source, int bar, bool reverse, SignSlots& slotValues,
             std::string& error) {
  error.clear();
  // Left uncleared but for what Start clears: see Nesting.
  Nesting nesting;
  nesting.Start();
  for (const SignProgram::Step& step : program.steps) {
    switch (step.kind) {
      case SignProgram::Step::Comment:
        break;
      case SignProgram::Step::End:
        return 0;
      case SignProgram::Step::Error:
        error = step.error;
        return 0;
      case SignProgram::Step::Value:
        slotValues[static_cast<std::size_t>(step.slot)] = Read(step.a, source, bar);
        break;
      case SignProgram::Step::Condition: {
        // The compilation checked every limit on the way to this step.
        nesting.Open(step.opens);
        nesting.Join(SignCase(step.op, Read(step.a, source, bar), Read(step.b, source, bar)) != 0);
        nesting.Close(step.closes);
        if (step.link != 0) {
          nesting.Link(step.link);
        } else if (nesting.Tested()) {
          return (step.rule == 1) != reverse ? 1 : 2;
        }
        break;
      }
    }
  }
  return 0;
}

std::string SignLineBuild(std::string_view head, std::string_view opening, std::string_view operand1,
                          std::string_view op, std::string_view operand2, std::string_view closing,
                          std::string_view text) {
  std::string line(WholeCharacters(head, kHeadBytes));
  line.resize(kHeadBytes, ' ');
  line += opening;
  if (opening == T().comment || opening == T().value) {
    line += ' ';
    line += text;
    return line;
  }
  line += " '";
  line += operand1;
  line += "' ";
  line += op;
  line += " '";
  line += operand2;
  line += "' ";
  line += closing;
  return line;
}

SignLineParts SignLineSplit(std::string_view line) {
  SignLineParts p;
  p.head = RightTrim(WholeCharacters(line, kHeadBytes - 1));
  p.opening = std::string(line.substr(std::min(line.size(), kHeadBytes), 4));
  if (p.opening == T().comment || p.opening == T().value) {
    p.text = std::string(line.substr(std::min(line.size(), kBodyAt + 1)));
    return p;
  }
  p.condition = true;
  const Cut cut = CutLine(line);
  p.operand1 = cut.operand1;
  p.op = cut.op;
  p.operand2 = cut.operand2;
  p.closing = cut.closing;
  return p;
}

}  // namespace zano
