#pragma once
// Program key codes: the one code every window's key routine understands, whether the
// key was pressed, clicked on a function-key line or clicked on a message line.
//
// Codes are signed 16-bit values. The command keys have codes from 0xF040 up, which are
// at the same time the CP932 codes of their key-cap glyphs on the text-cell screen, so a
// line of text can show a key and a click on it gives the key's code. BS, TAB, CR and
// ESC keep their control codes. Printable keys arrive as their character codes.
//
// Nothing changes these tables while the program runs, so they are constants.
#include <array>
#include <cstdint>

namespace zano {

// A CP932 double-byte code (0x8140 .. 0xFCFC) or a key code written as a hexadecimal
// literal, as the signed 16-bit value that key routines compare (0xF040 gives -4032).
constexpr int SignedCode(int code) { return static_cast<std::int16_t>(code & 0xFFFF); }

// One field per key, in the order the key routines have always stored them.
struct KeyCodeRec {
  std::int16_t F1, F2, F3, F4, F5, F6, F7, F8, F9, F10;
  std::int16_t F11, F12, F13, F14, F15, F16, F17, F18, F19, F20;
  std::int16_t PageDown, PageUp, Insert, Delete, Up, Left, Right, Down;
  std::int16_t Key70;  // a cap with no key of its own
  std::int16_t End, Home;
  std::int16_t BS, TAB, CR, ESC;
  std::int16_t Key77, Key78, Key79, Key7A, Key7B, Key7C, Key7D, Key7E;
  std::int16_t Key4D, Key4E;
  std::int16_t Menu;  // the menu mark at the left of every function-key line
};

inline constexpr KeyCodeRec KeyCodes = [] {
  auto k = [](int code) { return static_cast<std::int16_t>(SignedCode(code)); };
  return KeyCodeRec{
      k(0xF054), k(0xF055), k(0xF056), k(0xF057), k(0xF058), k(0xF059), k(0xF05A),
      k(0xF05B), k(0xF05C), k(0xF05D), k(0xF05E), k(0xF05F), k(0xF060), k(0xF061),
      k(0xF062), k(0xF063), k(0xF064), k(0xF065), k(0xF066), k(0xF067),
      k(0xF068), k(0xF069), k(0xF06A), k(0xF06B), k(0xF06C), k(0xF06D), k(0xF06E), k(0xF06F),
      k(0xF070),
      k(0xF071), k(0xF072),
      8, 9, 13, 27,
      k(0xF077), k(0xF078), k(0xF079), k(0xF07A), k(0xF07B), k(0xF07C), k(0xF07D), k(0xF07E),
      k(0xF04D), k(0xF04E),
      k(0xF040)};
}();

// Windows virtual-key code (1 .. 255) to program key code; 0 for every key that is no
// command key, BS, TAB, CR and ESC included (they reach the windows as characters).
inline constexpr std::array<std::int16_t, 256> KeyCodeMap = [] {
  std::array<std::int16_t, 256> m{};
  for (int vk = 112; vk <= 126; ++vk)  // F1 .. F15
    m[vk] = static_cast<std::int16_t>(KeyCodes.F1 + (vk - 112));
  m[34] = KeyCodes.PageDown;
  m[33] = KeyCodes.PageUp;
  m[45] = KeyCodes.Insert;
  m[46] = KeyCodes.Delete;
  m[38] = KeyCodes.Up;
  m[37] = KeyCodes.Left;
  m[39] = KeyCodes.Right;
  m[40] = KeyCodes.Down;
  m[35] = KeyCodes.End;
  m[36] = KeyCodes.Home;
  return m;
}();

// The Windows virtual-key code (1 .. 255) of a Qt key, as the windows' key routines and
// KeyCodeMap take it: letters and digits as their upper-case characters, F1 .. F15,
// the moving and editing keys, Enter/Return 13, Escape 27, Tab 9, Backspace 8, blank 32,
// Shift 16, Ctrl 17, Alt 18; `keypad` gives a digit its number-pad code (96 .. 105).
// 0 for a key without one.
int VirtualKey(int qtKey, bool keypad = false);

}  // namespace zano
