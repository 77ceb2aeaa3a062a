#pragma once
// What the user sends to a file (出力): added at the end of the file the user named, or a
// new file made, whole or not at all. A write, flush or close that fails leaves the file
// as it was (cut back to its old length, or removed when this output made it), so that a
// failed output is told and never leaves part of its lines behind the old ones.
#include <cstdio>
#include <filesystem>

namespace zano {

class OutputFile {
 public:
  // Opens the file (a native path: nativePath of a system name) for adding at its end;
  // file() is nullptr when it cannot.
  explicit OutputFile(std::filesystem::path path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  std::FILE* file() const { return file_; }
  // Closes the file: true when every byte written went in; otherwise the file is put back
  // as it was. Called at the latest by the destructor, whose result nobody hears.
  bool finish();

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  bool made_ = false;
  long long before_ = 0;
};

}  // namespace zano
