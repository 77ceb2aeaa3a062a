#include "settings/Registry.h"

#include "Seams.h"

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

bool Registry::RegSave(const std::string& value) { return Wrote(db_.put(Appname, Section, Key, value)); }

bool Registry::RegDel() { return Wrote(db_.remove(Appname, Section, Key)); }

// A lost write is told the way start-up tells a store it could not open. Once until a
// write succeeds again: a full disk would otherwise bring one box per setting the
// program saves.
bool Registry::Wrote(bool ok) {
  if (ok) {
    told_ = false;
    return true;
  }
  if (db_.isOpen() && !told_) {
    told_ = true;
    tellUser(QStringLiteral("ザノ"), QString::fromStdString(db_.notice()), MbExclamation);
  }
  return false;
}

// As for writes: once until a read succeeds again.
bool Registry::Read(bool ok) {
  if (ok) {
    toldRead_ = false;
    return true;
  }
  if (db_.isOpen() && !toldRead_) {
    toldRead_ = true;
    tellUser(QStringLiteral("ザノ"),
             QStringLiteral("設定データベース %1 を読めませんでした（ほかのザノが使用中です）。").arg(QString::fromStdString(db_.file().string())),
             MbExclamation);
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> Registry::RegAllGet() const {
  return db_.all(Appname, Section);
}

Registry& Reg() {
  static Registry registry;
  return registry;
}

}  // namespace zano
