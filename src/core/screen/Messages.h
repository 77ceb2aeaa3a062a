#pragma once
// The numbered message files and the numbered message box.
//
// The texts of the program's questions and warnings, of its function-key lines and of its
// message lines are not in the code: they are records of three files in the program folder,
// addressed by number (record n = number n, counted from 1), so that they can be reworded
// without touching a window:
//   "CHK.DEF"  message boxes: byte 0 button set, byte 1 flags, bytes 2-77 the text
//   "MSG.DEF"  message-line texts: bytes 2-77
//   "FUN.DEF"  function-key-line texts: bytes 2-77
// Every record is 80 bytes: the 76-byte CP932 text is blank-padded and the record ends in
// CR LF. The files are compiled from the readable tables under tools/messages by `msgc`.
#include "RecordLayout.h"

#include <string>

namespace zano {

inline constexpr int kMessageRecordLength = 80;
inline constexpr int kMessageTextOffset = 2;
inline constexpr int kMessageTextLength = 76;

// A message record as the message compiler writes it: the button digit and the flag digit
// each a hexadecimal digit or blank, the text without a control byte, CR LF.
const RecordKind& MessageRecKind();

// Record n of a message file of the program folder (the current folder), all 80 bytes as
// stored; empty when the file is missing, n is below 1 or the file has no whole record n.
// A record the disk would not give is the one read before, if any; else empty, and the
// user is told once, unless `unread` is given: it is then set, and the caller tells.
std::string MessageRecord(const char* file, int n, bool* unread = nullptr);

// Shows message n of "CHK.DEF" in a modal message box titled "ザノ" and returns the answer:
// 1 for OK or Yes, 2 for No, 3 for Cancel, 0 for anything else.
//
// The button digit B and the flag digit F of the record are hexadecimal (any other character
// counts as 0). Buttons and the button that starts focused, by B (`defaultButton` is the
// caller's wish):
//   3      Yes, No           No when defaultButton is 2, else Yes
//   5      Yes, No           No when defaultButton is 2 or 3, else Yes
//   7      Yes, No, Cancel   No for 2, Cancel for 3, else Yes
//   C      OK, Cancel        OK
//   other  OK                OK
// F: bit 0 set = the text goes on with the text of record n + 1 as a second line (that
// record's own digits are not looked at); (F and 12) = 4 question icon, 8 exclamation icon.
// Trailing blanks of each line are dropped. A message that is not in the file (no file, a
// number beyond its end, a number below 1) shows an empty text with an OK button.
int ChkMsgBox(int n, int defaultButton);

}  // namespace zano
