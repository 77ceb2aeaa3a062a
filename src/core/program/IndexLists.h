#pragma once
// The lines of the two indicator list files the frame's load reads (IndexListRead and
// IndexTableRead, FrameState.h), as the program ships them. A line that is none of these
// is damage: the reader leaves it out, keeps the lines that read and tells the file as
// damaged once; a GRPH0004.DEF of other than 30 lines is told the same way.
#include <string>

namespace zano {

// A line of GRPH0000.DEF: "n,g,v1,v2,caption", comma-separated, each field may stand in
// blanks or double quotes. n the indicator number 0 .. 35, g the group 0 .. 9 (the digit
// before "#" in the caption entry), v1 the display-order group 0 .. 9, v2 the redraw mask
// 0 .. 7, each digits only; the caption the rest of the line. No control byte anywhere.
struct IndexListLine {
  int number = 0, group = 0, value1 = 0, value2 = 0;
  std::string caption;
};
bool IndexListLineParses(const std::string& line, IndexListLine& out);

// A line of GRPH0004.DEF: "key,text,note", comma-separated, the key not empty (its first
// four characters are kept; "----" an unused line), the note the rest of the line; no
// control byte. The file holds 30 lines, ten for each colour class.
struct IndexTableLine {
  std::string key, text, note;
};
inline constexpr int kIndexTableLines = 30;
bool IndexTableLineParses(const std::string& line, IndexTableLine& out);

}  // namespace zano
