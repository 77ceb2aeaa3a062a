#pragma once
// Fixed-length record files and the fields inside a record.
//
// Records are read and written field by field at their byte offsets, little-endian,
// never by copying padded structs. Record numbers start at 1.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace zano {

// The open-file limit: RaiseOpenFileLimit lifts the process's soft limit to its hard one
// (done once at start, so that an import can keep a price file open for every file a
// day's rows touch); OpenFileLimit is the soft limit now in force.
void RaiseOpenFileLimit();
int OpenFileLimit();

enum class IoStatus {
  Ok,
  NotRead,  // the record lies (partly) past the end of the file; nothing was changed
  Failed,   // the file could not be opened, read or written
};

class RecordFile {
 public:
  enum class Mode { Read, ReadWrite, Create };  // Create: read-write, made when missing

  RecordFile() = default;
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  bool open(const std::filesystem::path& path, Mode mode, int recordLength);
  // False when the system reports that written data did not reach the file.
  bool close();
  bool isOpen() const { return fd_ >= 0; }
  int recordLength() const { return length_; }
  const std::filesystem::path& path() const { return path_; }

  // Number of whole records in the file.
  std::int64_t count() const;
  std::int64_t size() const;

  // Reads record `number` into `record` (resized to the record length). A record that
  // lies past the end gives NotRead and leaves `record` as it was.
  IoStatus read(std::int64_t number, std::string& record) const;
  // Writes `record` (exactly one record length) as record `number`; writing past the
  // end makes the file longer.
  IoStatus write(std::int64_t number, std::string_view record);

  // Byte-level access at an offset from 0, for files with a header or mixed layouts.
  IoStatus readAt(std::int64_t offset, std::size_t length, std::string& bytes) const;
  IoStatus writeAt(std::int64_t offset, std::string_view bytes);

  bool flush();

  // Writes made to this file through any RecordFile of the process that holds it open.
  // A holder that notes the count after its own write knows, while it stands, that no
  // other handle has written since, so what it last read or wrote is what the file holds.
  std::uint64_t changes() const { return changes_ ? changes_->load(std::memory_order_acquire) : 0; }

 private:
  int fd_ = -1;
  int length_ = 0;
  std::filesystem::path path_;
  // Shared by every RecordFile open on the same file (device and inode).
  std::shared_ptr<std::atomic<std::uint64_t>> changes_;
  std::uint64_t device_ = 0, inode_ = 0;
};

// Field access inside one record held as bytes. Offsets count from 0.
namespace field {

std::int16_t getI16(std::string_view rec, std::size_t offset);
std::int32_t getI32(std::string_view rec, std::size_t offset);
float getF32(std::string_view rec, std::size_t offset);
void putI16(std::string& rec, std::size_t offset, std::int16_t value);
void putI32(std::string& rec, std::size_t offset, std::int32_t value);
void putF32(std::string& rec, std::size_t offset, float value);

// The raw bytes of a text field.
std::string getText(std::string_view rec, std::size_t offset, std::size_t width);
// The text without the blanks (and NULs) that pad it on the right.
std::string getTrimmed(std::string_view rec, std::size_t offset, std::size_t width);
// Stores CP932 text left-aligned and blank-padded; text longer than the field is cut
// at a character boundary so no half of a double-byte character is left behind.
void putText(std::string& rec, std::size_t offset, std::size_t width, std::string_view text);
// Stores a field an editor read and hands back: text of exactly the field's width goes in
// byte for byte (even a double-byte character cut at the field's end, so an untouched
// record is written back as it was read); any other text as putText.
void putField(std::string& rec, std::size_t offset, std::size_t width, std::string_view text);

}  // namespace field

// Reads a text file line by line; lines end in CR LF (a bare LF or CR is also taken
// as an end), and the end is not part of the line.
class LineReader {
 public:
  bool open(const std::filesystem::path& path);
  bool isOpen() const { return file_ != nullptr; }
  // False at the end of the file, and when a read failed: failed() tells them apart.
  bool next(std::string& line);
  // Whether a read of the file failed, so that what next() gave is not the whole file.
  bool failed() const;
  // Whether the file is there but was not read whole: open() failed for another reason
  // than a missing file, or a read failed. A missing file is no unread one.
  bool unread() const { return openFailed_ || failed(); }
  void close();
  ~LineReader();

 private:
  std::FILE* file_ = nullptr;
  bool openFailed_ = false;
};

}  // namespace zano
