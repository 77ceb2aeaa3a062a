#pragma once
// What every fuzz target shares. Header-only, so that the targets build the same way
// under libFuzzer (fuzz/CMakeLists.txt) and in the replay test of the normal build
// (fuzz/replay/).
#include "Cp932.h"
#include "Seams.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace zano::fuzz {

// The input as the program holds file contents and text: bytes in a string.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// A broken promise of a reader is as much a finding as a bad read: it stops the run the
// way a crash does, so libFuzzer keeps the input and the replay test fails on it.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

#define FUZZ_CHECK(cond) ((cond) ? static_cast<void>(0) : ::zano::fuzz::Fail(#cond, __FILE__, __LINE__))

// Takes fixed-size values off the front of the input; what the input lacks reads as
// zero bytes, so every input, however short, drives the target the whole way.
class Input {
 public:
  explicit Input(std::string_view bytes) : rest_(bytes) {}

  std::string_view take(std::size_t n) {
    const std::string_view got = rest_.substr(0, n);
    rest_.remove_prefix(got.size());
    return got;
  }
  template <typename T>
  T value() {
    char raw[sizeof(T)] = {};
    const std::string_view got = take(sizeof(T));
    if (!got.empty()) std::memcpy(raw, got.data(), got.size());
    T v;
    std::memcpy(&v, raw, sizeof(T));
    return v;
  }
  std::uint8_t byte() { return value<std::uint8_t>(); }
  // A chunk whose length the input gives in two bytes, cut to what is left.
  std::string_view chunk() { return take(value<std::uint16_t>()); }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

// The readers find their files by system names relative to the program folder, which is
// the current folder while the program runs. Each process gets a program folder of its
// own under the temporary folder (TMPDIR), removed when the process ends normally; while
// a ProgramFolder lives it is the current folder, so paths libFuzzer was given stay valid
// between inputs.
class ProgramFolder {
 public:
  ProgramFolder() : old_(std::filesystem::current_path()) { std::filesystem::current_path(root()); }
  ~ProgramFolder() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  // Writes `bytes` as the file of system name `name` (plain ASCII such as
  // "HOST\DATA\FUZZDATE.DBF"), making its folders.
  static void write(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = Native(name);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail(("cannot write " + name).c_str(), __FILE__, __LINE__);
  }

  // The bytes of the file of system name `name`; empty when there is none.
  static std::string read(const std::string& name) {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string name = (std::filesystem::temp_directory_path() / "zano-fuzz-XXXXXX").string();
      if (::mkdtemp(name.data()) == nullptr) Fail("mkdtemp", __FILE__, __LINE__);
      path = name;
      // No one is at the keyboard: a reader that reports a damaged file gets its OK.
      setMessageHandler([](const MessageRequest&) { return static_cast<int>(AnsOk); });
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static std::filesystem::path Native(std::string name) {
    for (char& ch : name)
      if (ch == '\\') ch = '/';
    return name;
  }
  static const std::filesystem::path& root() {
    static const Folder folder;
    return folder.path;
  }

  std::filesystem::path old_;
};

// Characters of CP932 text the way the record readers count them: a lead byte and the
// byte after it are one character, a lead byte at the very end one by itself.
inline std::size_t Chars(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return n;
}

}  // namespace zano::fuzz
