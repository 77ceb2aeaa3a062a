#pragma once
// Fixed-length record files and the fields inside a record.
//
// Records are read and written field by field at their byte offsets, little-endian,
// never by copying padded structs. Record numbers start at 1.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zano {

// The open-file limit: RaiseOpenFileLimit lifts the process's soft limit to its hard one
// (done once at start, so that an import can keep a price file open for every file a
// day's rows touch); OpenFileLimit is the soft limit now in force.
void RaiseOpenFileLimit();
int OpenFileLimit();

// What a fixed-length record file holds, as its one reader finds it. Every reader of such
// a file asks here rather than dividing a size by a record length itself: a file that is
// not a whole number of records (a tail cut short or added to), or that holds a record
// that does not parse, is damage, which its window tells and no save writes over.
// Ordered: a state at or above Damaged means the file must not be taken as it reads.
enum class RecordsState {
  Whole,       // a whole number of records, each parsing
  Missing,     // no such file: no records
  Damaged,     // there and read, but not whole: a partial record, or one that does not parse
  Unreadable,  // there but could not be read (or is no regular file)
};

// How many whole records `size` bytes hold, and whether they are all there is.
struct RecordSpan {
  std::int64_t count = 0;
  bool whole = true;  // the size is a whole number of records
};
RecordSpan RecordSpanOf(std::int64_t size, int recordLength);

// A record file read whole. `bytes` holds every byte the file held, a damaged tail
// included, so a caller that refuses to save keeps nothing less; `count` the whole
// records, which record() hands out.
struct Records {
  RecordsState state = RecordsState::Missing;
  int length = 0;
  std::int64_t count = 0;
  std::int64_t badRecord = 0;  // the first record that did not parse, 0 for none
  std::string bytes;

  bool whole() const { return state == RecordsState::Whole; }
  // Whole or missing: what a caller may show as fact and save over.
  bool usable() const { return state < RecordsState::Damaged; }
  // Record n (from 1); empty past the last whole record.
  std::string_view record(std::int64_t n) const;
};

// Reads a record file whole. `parses`, when given, is asked of every whole record; the
// first that it refuses makes the file Damaged (its number in badRecord). A file larger
// than any record file of the program grows to (kRecordsMostBytes) is Damaged unread,
// with no bytes: it is never taken into memory.
inline constexpr std::int64_t kRecordsMostBytes = std::int64_t{1} << 30;
Records ReadRecords(const std::filesystem::path& path, int recordLength,
                    const std::function<bool(std::string_view)>& parses = {});
// The parse of a record that is a text line: it ends in CR LF, or is an empty place of
// blanks or of NULs that no writer filled.
bool LineOrEmptyRecord(std::string_view record);
// The same judgement over bytes already read whole (a commit's staged copy).
Records RecordsOf(std::string bytes, int recordLength, const std::function<bool(std::string_view)>& parses = {});

// A test switch: while set, the reader takes a partial tail as the end of the file, as a
// reader that divides the size by the record length would. The damage table turns it on
// to prove that its rows fail when the reader misses a tail.
void SetRecordTailIgnored(bool ignored);
bool RecordTailIgnored();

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
  // The same for a native name: the store's writers open a file for nearly every row, and
  // a name taken apart into a path's parts costs more than the open.
  bool open(const char* path, Mode mode, int recordLength);
  // False when the system reports that written data did not reach the file.
  bool close();
  bool isOpen() const { return fd_ >= 0; }
  int recordLength() const { return length_; }
  std::filesystem::path path() const { return path_; }

  // Number of whole records in the file.
  std::int64_t count() const;
  // Whether the file is a whole number of records: a file with a partial record at its end
  // is damaged, and its holder must not take count() as all it holds.
  bool whole() const;
  std::int64_t size() const;
  // The size the open saw: a holder that opens a file to write it at once needs no second
  // look at it.
  std::int64_t sizeAtOpen() const { return sizeAtOpen_; }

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

  // Sets the file's last-write time (its last access time stays) through the open file,
  // without looking its name up again.
  bool setWriteTime(const std::timespec& when);

  // Writes made to this file through any RecordFile of the process that holds it open.
  // A holder that notes the count after its own write knows, while it stands, that no
  // other handle has written since, so what it last read or wrote is what the file holds.
  std::uint64_t changes() const { return changes_ ? changes_->load(std::memory_order_acquire) : 0; }

 private:
  int fd_ = -1;
  int length_ = 0;
  std::int64_t sizeAtOpen_ = 0;
  std::string path_;  // native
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
