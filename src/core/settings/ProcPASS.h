#pragma once
// The user-rights passwords: PASS0000.DEF in DataDir, one 120-byte record of six
// 20-byte slots. Slot k (1 .. 5) is the password of rights level k, slot 0 a second
// password of level 5. A slot never holds the password itself, only a salted slow
// hash of it (see PassHash.h); 20 blanks are an empty slot, which no password opens.
//
// A login can be remembered for the next start without keeping the password: the
// settings key "Open.Code" then holds a random token tied to the slot it was made
// from, so that any new password for that slot (or a reset of the file) voids it.
#include "RecordLayout.h"
#include <array>
#include <string>
#include <string_view>

namespace zano {

inline constexpr int kPassRecLength = 120;
inline constexpr int kPassSlotCount = 6;
// The password record: six slots, each 20 blanks (no password) or a salt and the digest of
// a password, any bytes the digest gives. What no writer makes is a slot of NULs alone
// (a zeroed file): the slots are not fields of a byte set, so the record's rule says it.
const RecordKind& PassRecKind();
using PassSlots = std::array<std::string, kPassSlotCount>;

// The six slots of DataDir + "PASS0000.DEF", each exactly 20 bytes; a missing or short
// file gives empty slots.
PassSlots PassRead();
// The same, telling the two apart: a missing file is one without passwords (empty
// slots, true), while a file that is there but cannot be read whole (not readable, a
// read error, shorter than its record, no plain file) gives false and empty slots. A file
// that holds more than its one record is damaged too: false, with the slots of its first.
bool PassReadWhole(PassSlots& stored);
// Writes the six slots (blank-padded to 20 bytes) as the whole file, replacing it in
// one step, readable by its owner alone. False when it could not be written.
bool PassWrite(const PassSlots& stored);

// Makes every file of DataDir and of its INIT folder that holds a password hash or a
// secret (HoldsSecret) readable by its owner alone where group or others may read or
// write it (a folder seeded by an older build, a set-up archive, a copy), each with a line
// in the log. Run at every start; returns the number of files mended.
int PassFilesMend();

// The typed text as the password routines take it: leading blanks removed.
std::string PassTrim(std::string_view typed);

// The slot bytes of a password (mode 0 is the only mode). 0, or 1 when the hash
// could not be computed (`encoded` is then empty).
int PassEncode(int mode, const std::string& text, std::string& encoded);

// The first slot, in the order 0, 1 .. 5, that `text` opens; -1 when none does.
int PassMatch(const PassSlots& stored, const std::string& text);
// The rights level a slot gives: 5 for slot 0, else the slot number.
int PassSlotLevel(int slot);

// Stores a new password for rights level `level` (slot `level`) and forgets a
// remembered login. Level 0 has no password of its own and is refused. A password
// file that is there but cannot be read whole is not written (PassNotSaved): the
// other slots would be lost.
enum PassChangeStatus { PassChanged = 0, PassNoLevel = 1, PassNotSaved = 2 };
int PassChange(int level, const std::string& text);

// The password dialog's OK, as statuses for the window to act on; every refusal has
// shown its message (title "ザノ") before it returns.
enum PassSubmitStatus {
  PassSubmitOk = 0,
  PassSubmitMismatch = 1,  // change: the confirmation differs (focus sEXIT)
  PassSubmitEmpty = 2,     // change: no new password (focus sPASS)
  PassSubmitWrong = 3,     // enter: no slot opens (focus sPASS)
  PassSubmitFailed = 4,    // change: the file could not be written
  PassSubmitNoLevel = 5,   // change: the lowest level has no password to change
};
// Mode 0 (enter): `level` receives the level the password gives (0 for an empty box).
// Mode 1 (change): the password of `current` is replaced; `level` stays `current`.
int PassSubmit(int mode, const std::string& pass, const std::string& confirm, int current,
               int& level);

// ---- Remembered login ------------------------------------------------------------------
// A token is keyed with the slot's bytes and with a random secret kept beside the
// settings store ("remember.key", the user's alone), so neither the data folder nor the
// settings store alone can make one. Without a settings store nothing is remembered.
// The secret itself: 32 bytes of text, made on first use when `make` is set; empty when
// there is no store or it cannot be read or made. Other secrets of the user are keyed
// from it too, each with a context of its own.
std::string RememberSecret(bool make);
// A token for slot `slot` of `stored`; empty for an empty slot.
std::string RememberMake(const PassSlots& stored, int slot);
// The rights level a token gives with these slots; -1 when it is no valid token.
int RememberLevel(const PassSlots& stored, const std::string& token);

}  // namespace zano
