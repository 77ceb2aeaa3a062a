#pragma once
// The condition language of the signal test: the lines of a condition list, how an
// operand reads a price or an indicator line at a bar, and the evaluator that decides at
// one bar whether the list gives a sell signal, a buy signal or none.
//
// A list is compiled once per run (SignCompile) and evaluated at every bar (SignEval): the
// texts are cut and looked up once, not at each bar. All texts are CP932 bytes; positions
// count bytes.
//
// A condition line: bytes 1-13 the head, 14-17 the opening part ("   (" .. "((((" open one
// to four levels; "   *" a comment, "   =" a value line), then " '", operand 1, "' ", the
// operator, " '", operand 2, "' " and the closing part (")" .. "))))" followed by
// "が(= 売)", "が(= 買)", "かつ(and)" or "または(or)"). The last line of a list is the end
// marker "*".
#include "load/BarSet.h"
#include "panels/PassContext.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// The nesting levels and the terms per level the evaluator holds; a list that needs more
// is refused (SignFaults) and stops its evaluation there.
inline constexpr int kSignLevels = 100;
inline constexpr int kSignTerms = 100;
// Value slots 0 .. 9 that value lines ("%1" .. "%9") fill at a bar.
using SignSlots = std::array<float, 10>;

// The nine operator texts in the editor's order; the index is the operator number.
const std::vector<std::string>& SignOperators();
// The six opening parts and the sixteen closing parts in the editor's order.
const std::vector<std::string>& SignOpenings();
const std::vector<std::string>& SignClosings();

// What an operand reads: the chart's bars and the indicator values of the last pass.
// Bars before firstData or after lastData read 0.
struct SignSource {
  const BarSet* bars = nullptr;
  const IndexValueTable* values = nullptr;
  int firstData = 0;
  int lastData = -1;
};

// Operand code from how the text begins: "始値" -4, "高値" -3, "安値" -2, "終値" -1,
// "ＲSI" 1, "移動" 2, "乖離" 8, "ＳTO" 11, "ＲCI" 12, "ＶＲ" 29, else 0 (a number).
int SignCode(std::string_view text);
// 0 when the text begins with a blank, "+", "-" or a digit (a plain number), else 1.
int SignKeta(std::string_view text);
// 1 when operator `op` (0 "=", 1 ">", 2 ">=", 3 "<=", 4 "<") holds for a and b, else 0;
// operators 5 .. 8 and unknown numbers never hold. Compared as singles.
int SignCase(int op, float a, float b);
// The value of the selector (the text between an operand's brackets) for operand code
// `code` at `bar`: see the selector table in SignLanguage.cpp.
float SignData(int code, const SignSource& source, int bar, std::string_view selector);
// One operand text at a bar: status 0 and its value, or status -1 when the text has a
// "(" with no ")" after it.
int GrphSignData(const SignSource& source, int bar, std::string_view text, float& value);

// A fault of a list, found before any bar is evaluated: the 0-based line and a message
// (CP932, Japanese) that names the line and the fault.
struct SignFault {
  int line = 0;
  std::string message;
};
// Every fault of a list (the end marker and what follows it are not read).
std::vector<SignFault> SignFaults(const std::vector<std::string>& lines);

// A compiled list. A faulty line is kept as a step that ends the evaluation with its
// error text ("CODE ERR( 3)", "DATA ERR( 3)", "CASE ERR( 3)") or with the fault that
// SignFaults names, so the lines before it still decide at every bar.
struct SignProgram {
  struct Operand {
    int code = 0;          // SignCode; 0 a constant
    float constant = 0;    // code 0, or a selector that is a plain number
    bool fromSeries = false;
    int line = 1;          // indicator line 0 .. 3 (outside reads 0)
    int offset = 0;        // bars from the evaluated bar
  };
  struct Step {
    enum Kind : std::uint8_t { Comment, Value, Condition, Error, End } kind = Comment;
    int lineIndex = 0;
    int slot = 0;          // Value: slot 0 .. 9
    Operand a, b;          // Value uses a
    int op = 0;            // operator number
    int opens = 0;         // "(" of the opening part, 1 .. 4
    int closes = 0;        // ")" of the closing part, 1 .. 4
    int link = 0;          // 0 none, 1 and, 2 or
    int rule = 0;          // 0 none, 1 売, 2 買
    std::string error;     // Error: the text the evaluation ends with
  };
  std::vector<Step> steps;
  // Value lines "%1" .. "%9": the expression texts by slot (empty where none), and the
  // highest slot that a value line names (0 for none).
  std::array<std::string, 10> slotExpressions;
  int slotCount = 0;
};
SignProgram SignCompile(const std::vector<std::string>& lines);

// GrphSignLine: the signal of the list at `bar`: 0 none, 1 sell, 2 buy (swapped when
// `reverse`). `error` is emptied, and set when the evaluation stopped at a faulty line.
// Value lines write `slotValues` (`slots` is a Qt keyword).
int SignEval(const SignProgram& program, const SignSource& source, int bar, bool reverse, SignSlots& slotValues,
             std::string& error);

// A condition line as the editor builds it from its boxes (the head cut or padded to 13
// bytes; a cut never splits a double-byte character, a blank takes its place). For the
// openings "   *" and "   =" the line is head + opening + " " + text.
std::string SignLineBuild(std::string_view head, std::string_view opening, std::string_view operand1,
                          std::string_view op, std::string_view operand2, std::string_view closing,
                          std::string_view text);
// The editor's boxes from a line: head (the first 12 bytes, right-trimmed, less a
// double-byte character cut in two), opening (bytes 14-17), and either the four pieces of
// a condition line (cut at the first four apostrophes from byte 18 on; all empty when
// there are fewer) or the text of a comment or value line (the line without its first 18
// bytes).
struct SignLineParts {
  std::string head, opening, operand1, op, operand2, closing, text;
  bool condition = false;
};
SignLineParts SignLineSplit(std::string_view line);

}  // namespace zano
