// The condition language of the signal test over any list of lines (the input split at
// line ends): its check, its compilation and its evaluation at bars inside and outside a
// small fixed chart, and the editor's splitting and building of each line. A list the
// check passes must evaluate without an error; a refused list must stop at its first
// faulty line with that line's error.
#include "FuzzSupport.h"
#include "signal/SignLanguage.h"

#include <string>
#include <vector>

using namespace zano;
using zano::fuzz::Bytes;

namespace {

struct Chart {
  BarSet bars;
  IndexValueTable values;
  SignSource source;
  Chart() {
    bars.Dimension(80);  // bars up to 25
    source.lastData = bars.BarLast;
    source.firstData = bars.BarLast - 11;
    values.Reset(bars.GrphBars);
    for (int bar = source.firstData; bar <= source.lastData; ++bar) {
      const auto i = static_cast<std::size_t>(bar);
      const float close = static_cast<float>(100 + (bar * 7) % 5);
      bars.BarOpen[i] = close - 1;
      bars.BarHigh[i] = close + 2;
      bars.BarLow[i] = close - 2;
      bars.BarClose[i] = close;
      for (int ind = 0; ind <= 35; ++ind) {
        for (int line = 0; line <= 3; ++line) values.Set(bar, line, ind, static_cast<float>((bar + ind + line) % 9 * 10));
      }
    }
    source.bars = &bars;
    source.values = &values;
  }
};

bool ErrText(const std::string& e) {
  return e.rfind("CODE ERR(", 0) == 0 || e.rfind("DATA ERR(", 0) == 0 || e.rfind("CASE ERR(", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Chart chart;
  const std::string_view text = Bytes(data, size);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }

  const std::vector<SignFault> faults = SignFaults(lines);
  const SignProgram program = SignCompile(lines);
  FUZZ_CHECK(program.steps.size() <= lines.size());
  const SignProgram::Step* firstError = nullptr;
  for (const SignProgram::Step& step : program.steps) {
    if (step.kind == SignProgram::Step::Error && firstError == nullptr) firstError = &step;
  }
  FUZZ_CHECK(faults.empty() == (firstError == nullptr));
  for (const SignFault& f : faults) {
    FUZZ_CHECK(f.line >= 0 && static_cast<std::size_t>(f.line) < lines.size());
    FUZZ_CHECK(f.message.rfind(std::to_string(f.line + 1), 0) == 0);
  }
  if (firstError != nullptr) {
    FUZZ_CHECK(faults[0].line == firstError->lineIndex);
    FUZZ_CHECK(firstError->error == faults[0].message || ErrText(firstError->error));
  }
  FUZZ_CHECK(program.slotCount >= 0 && program.slotCount <= 9);

  const SignSource& s = chart.source;
  for (const int bar : {s.firstData - 1, s.firstData, s.firstData + 5, s.lastData, s.lastData + 1}) {
    SignSlots slotValues{};
    std::string error;
    const int r = SignEval(program, s, bar, false, slotValues, error);
    FUZZ_CHECK(r >= 0 && r <= 2);
    FUZZ_CHECK(error.empty() || r == 0);
    if (faults.empty()) FUZZ_CHECK(error.empty());
    if (!error.empty()) FUZZ_CHECK(error == firstError->error);
    std::string reversedError;
    const int reversed = SignEval(program, s, bar, true, slotValues, reversedError);
    FUZZ_CHECK(reversed == (r == 0 ? 0 : 3 - r) && reversedError == error);
    for (const std::string& line : lines) {
      float v = 0;
      const int status = GrphSignData(s, bar, line, v);
      FUZZ_CHECK(status == 0 || status == -1);
    }
  }

  // Splitting a line of CP932 text and building it again gives a line that splits the same.
  for (const std::string& line : lines) {
    bool valid = false;
    cp932ToUtf8(line, &valid);
    if (!valid) continue;
    const SignLineParts p = SignLineSplit(line);
    bool known = false;
    for (const std::string& o : SignOpenings()) known = known || p.opening == o;
    if (!known) continue;
    const SignLineParts q =
        SignLineSplit(SignLineBuild(p.head, p.opening, p.operand1, p.op, p.operand2, p.closing, p.text));
    FUZZ_CHECK(q.head == p.head && q.opening == p.opening && q.condition == p.condition);
    FUZZ_CHECK(q.operand1 == p.operand1 && q.op == p.op && q.operand2 == p.operand2 && q.closing == p.closing);
    FUZZ_CHECK(q.text == p.text);
  }
  return 0;
}
