#include "ProgramFolder.h"

#include <QStandardPaths>
#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
namespace {

// Keeps an empty folder in the repository's seed; not copied.
constexpr const char* kPlaceholder = ".keep";

bool holdsAnyFile(const fs::path& dir) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) return true;
  return false;
}

// Copies what is missing; returns false when a file could not be copied.
bool copyMissing(const fs::path& seed, const fs::path& home) {
  std::error_code ec;
  bool ok = true;
  for (fs::recursive_directory_iterator it(seed, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path target = home / fs::relative(it->path(), seed, ec);
    if (it->is_directory(ec)) {
      fs::create_directories(target, ec);
    } else if (it->path().filename() == kPlaceholder) {
      continue;
    } else if (it->is_regular_file(ec) && !fs::exists(target, ec)) {
      fs::create_directories(target.parent_path(), ec);
      if (!fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec)) ok = false;
    }
  }
  return ok && !ec;
}

}  // namespace

fs::path defaultProgramFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return fs::path(dir.toStdString()) / "zano";
}

ProgramFolderState prepareProgramFolder(const fs::path& home, const fs::path& seed) {
  ProgramFolderState st;
  std::error_code ec;
  if (!fs::is_directory(home, ec)) {
    if (fs::exists(home, ec)) {
      st.message = "プログラムフォルダ " + home.string() + " はフォルダではありません。";
      return st;
    }
    if (!fs::create_directories(home, ec)) {
      st.message = "プログラムフォルダ " + home.string() + " を作成できません: " + ec.message();
      return st;
    }
  }
  if (::access(home.c_str(), R_OK | X_OK) != 0) {
    st.message = "プログラムフォルダ " + home.string() + " を読めません。";
    return st;
  }
  if (::access(home.c_str(), W_OK) != 0) {
    st.status = ProgramFolderState::ReadOnly;
    st.message = "プログラムフォルダ " + home.string() +
                 " に書き込めません。データの表示はできますが、保存はできません。";
    return st;
  }
  st.status = ProgramFolderState::Ready;
  if (!holdsAnyFile(home) && fs::is_directory(seed, ec)) {
    st.seeded = true;
    if (!copyMissing(seed, home))
      st.message = "初期データの一部を " + home.string() + " にコピーできませんでした。";
  }
  return st;
}

}  // namespace zano
