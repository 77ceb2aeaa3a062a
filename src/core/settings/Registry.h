#pragma once
// The program's only way into the per-user settings store. There is one instance for
// the whole run; start-up opens it and names its application and section before
// anything reads a setting.
//
// The calling pattern is shared state on purpose: set `Key`, then `RegSave` or
// `RegDel`; `RegGet` sets `Key` too and leaves what it found in `Setting`.
#include "SettingsDb.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zano {

class Registry {
 public:
  std::string Appname = "ZANO";
  std::string Section = "Testing";
  std::string Key;
  std::string Setting;

  // Opens the store behind the instance; see SettingsDb::open for a damaged file.
  bool Open(const std::filesystem::path& file);
  void Close();
  // The file of the open store; empty without one.
  std::filesystem::path StoreFile() const { return db_.isOpen() ? db_.file() : std::filesystem::path(); }
  // What the store last had to say to the user (UTF-8), empty when all was well.
  const std::string& Notice() const { return db_.notice(); }

  // The value of `key` (the empty text when absent), also kept in `Setting`. A store that
  // cannot be read gives the empty text too, and the user is told (once in a run).
  std::string RegGet(const std::string& key);
  // The same, for a caller that must not take a store it cannot read for an absent key
  // (the instance keys): false, and `value` empty, when the store could not be read.
  bool RegRead(const std::string& key, std::string& value);
  // Stores `value` under the current `Key`; `Setting` is not changed. False when the
  // value is not in the store. The user is told of the first of a run of failed writes
  // (not when there is no store at all: start-up has told that). A caller that tells the
  // user itself what its save did and did not keep passes `tell` false: one box, not two.
  bool RegSave(const std::string& value, bool tell = true);
  // Deletes the current `Key`; deleting an absent key changes nothing. False, and told,
  // as for RegSave.
  bool RegDel(bool tell = true);
  // Every key of the section with its value, in the store's own order (the order in
  // which the keys were first written); empty when the section holds no key.
  std::vector<std::pair<std::string, std::string>> RegAllGet() const;

 private:
  bool Wrote(bool ok);
  bool Read(bool ok);
  SettingsDb db_;
  bool told_ = false;
  bool toldRead_ = false;
};

// The program's one settings store.
Registry& Reg();

// How every on/off switch of the store is read, whichever window wrote it: "True"
// (any case), "-1" or "1" is on, "False" or "0" off, anything else (an absent key) the
// default. Windows that read a switch their own way would show it off while another
// part of the program acts on it.
bool SettingBool(const std::string& value, bool defaultValue);
std::string BoolText(bool value);
// The switch stored under `key`.
bool RegFlag(const std::string& key, bool defaultValue = false);

}  // namespace zano
