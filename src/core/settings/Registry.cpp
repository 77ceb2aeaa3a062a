#include "settings/Registry.h"

#include "Seams.h"

#include <algorithm>
#include <cctype>

namespace zano {

bool Registry::Open(const std::filesystem::path& file) {
  told_ = false;
  return db_.open(file);
}

void Registry::Close() { db_.close(); }

std::string Registry::RegGet(const std::string& key) {
  RegRead(key, Setting);
  return Setting;
}

bool Registry::RegRead(const std::string& key, std::string& value) {
  Key = key;
  // Without any store (start-up has told why) every key is absent, as in a new store.
  if (!db_.isOpen()) {
    value.clear();
    return true;
  }
  bool failed = false;
  value = db_.get(Appname, Section, Key, &failed).value_or(std::string());
  return Read(!failed);
}

bool Registry::RegSave(const std::string& value, bool tell) {
  const bool ok = db_.put(Appname, Section, Key, value);
  return tell ? Wrote(ok) : ok;
}

bool Registry::RegDel(bool tell) {
  const bool ok = db_.remove(Appname, Section, Key);
  return tell ? Wrote(ok) : ok;
}

namespace {

// A failure is told the way start-up tells a store it could not open, once until the
// same kind of call succeeds again: a full disk or a store held by another instance
// would otherwise bring one box per setting.
bool Told(bool ok, bool& told, const QString& text) {
  if (ok) {
    told = false;
    return true;
  }
  if (!told) {
    told = true;
    tellUser(QStringLiteral("ザノ"), text, MbExclamation);
  }
  return false;
}

}  // namespace

bool Registry::Wrote(bool ok) {
  // Without any store, start-up has told why.
  if (!db_.isOpen()) return ok;
  return Told(ok, told_, QString::fromStdString(db_.notice()));
}

bool Registry::Read(bool ok) {
  if (!db_.isOpen()) return ok;
  return Told(ok, toldRead_,
              QStringLiteral("設定データベース %1 を読めませんでした（ほかのザノが使用中です）。")
                  .arg(QString::fromStdString(db_.file().string())));
}

std::vector<std::pair<std::string, std::string>> Registry::RegAllGet() const {
  return db_.all(Appname, Section);
}

Registry& Reg() {
  static Registry registry;
  return registry;
}

bool SettingBool(const std::string& value, bool defaultValue) {
  std::size_t first = 0, last = value.size();
  while (first < last && std::isspace(static_cast<unsigned char>(value[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(value[last - 1]))) --last;
  const std::string_view v(value.data() + first, last - first);
  const auto is = [v](std::string_view word) {
    return v.size() == word.size() && std::equal(v.begin(), v.end(), word.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  if (is("true") || v == "-1" || v == "1") return true;
  if (is("false") || v == "0") return false;
  return defaultValue;
}

std::string BoolText(bool value) { return value ? "True" : "False"; }

bool RegFlag(const std::string& key, bool defaultValue) { return SettingBool(Reg().RegGet(key), defaultValue); }

}  // namespace zano
