#pragma once
// Reading a whole file with a status that keeps "not there" apart from "could not be
// read", and the seam through which tests make a read fail or come back short.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zano {

enum class ReadStatus {
  Ok,
  Missing,  // no such file (or a folder of its path is missing): `bytes` is empty
  Failed,   // the file is there but could not be opened or read whole
};

// The most a whole-file read takes into memory when its caller names no less: far above
// any text or table the program reads whole (an exchange's CSV, a page, a settings file),
// far below what would exhaust the memory of the machine.
inline constexpr std::int64_t kReadMostBytes = std::int64_t{256} << 20;

// Reads the whole file into `bytes`. A file that yields fewer bytes than it held when
// it was opened is Failed, never a shorter file; on any status but Ok `bytes` is empty.
// A name that is no regular file (a folder, a FIFO, a device: opened without waiting and
// refused by the seam's look), and a file longer than `mostBytes`, are Failed unread.
ReadStatus ReadFileWhole(const std::filesystem::path& path, std::string& bytes,
                         std::int64_t mostBytes = kReadMostBytes);

// What the seam makes of one read.
enum class ReadFault {
  None,
  Error,  // the read fails as with EIO
  Short,  // the read stops halfway, as if the file ended there
};
// Asked once for every ReadFileWhole; nullptr (the default) for real reads. Returns the
// hook it replaces.
using ReadFaultHook = std::function<ReadFault(const std::filesystem::path&)>;
ReadFaultHook SetReadFault(ReadFaultHook hook);

}  // namespace zano
