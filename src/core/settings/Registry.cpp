#include "settings/Registry.h"

namespace zano {

bool Registry::Open(const std::filesystem::path& file) { return db_.open(file); }

void Registry::Close() { db_.close(); }

std::string Registry::RegGet(const std::string& key) {
  Key = key;
  Setting = db_.get(Appname, Section, Key).value_or(std::string());
  return Setting;
}

void Registry::RegSave(const std::string& value) { db_.put(Appname, Section, Key, value); }

void Registry::RegDel() { db_.remove(Appname, Section, Key); }

std::vector<std::pair<std::string, std::string>> Registry::RegAllGet() const {
  return db_.all(Appname, Section);
}

Registry& Reg() {
  static Registry registry;
  return registry;
}

}  // namespace zano
