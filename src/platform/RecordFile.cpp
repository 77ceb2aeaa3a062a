/*
 * Gives access to files of fixed-length records, numbered from 1, either one at a time through an
 * open descriptor or all at once in memory. RecordFile turns a record number into a byte offset
 * and passes it to readAt or writeAt, while ReadRecords loads the file and RecordsOf checks it;
 * both ways split a size into records with RecordSpanOf. RecordFiles open on the same file in this
 * process share one counter, which writeAt raises. The field functions work on the bytes of a
 * record already read, and LineReader separately reads text files line by line.
 */
#include "RecordFile.h"

#include "Cp932.h"
#include "ReadFile.h"
#include "SysFile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zano {

static_assert(std::endian::native == std::endian::little,
              "record fields are stored little-endian; add byte swaps for this target");

// Lifts the soft limit to the hard one, which needs no privilege. A failure is ignored: the
// process goes on with the limit it had.
void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

// The limit type is wider than int, so an unlimited or larger value is clamped to INT_MAX; 256 is
// assumed when the limit cannot be read.
int OpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > INT_MAX ? INT_MAX : static_cast<int>(limit.rlim_cur);
}

namespace {

// The change counts of the files open in the process, by device and inode; an entry
// lives while a RecordFile holds its file open.
struct OpenFiles {
  // Guards `counts`, and also the moment when a count's last holder lets go.
  std::mutex mutex;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<std::atomic<std::uint64_t>>> counts;
};

// Never destroyed: files held by objects that live to the program's end (the code
// table, the month lists' cache) are closed during exit, after a static made at first
// use would already be gone.
OpenFiles& Open() {
  static OpenFiles& files = *new OpenFiles;
  return files;
}

// Keyed by device and inode rather than path, so two names of one file get the same counter. The
// map holds only a weak pointer; when no holder is left, a new counter starts at 0.
std::shared_ptr<std::atomic<std::uint64_t>> ChangeCount(std::uint64_t device, std::uint64_t inode) {
  OpenFiles& o = Open();
  std::lock_guard lock(o.mutex);
  std::weak_ptr<std::atomic<std::uint64_t>>& entry = o.counts[{device, inode}];
  std::shared_ptr<std::atomic<std::uint64_t>> count = entry.lock();
  if (!count) {
    count = std::make_shared<std::atomic<std::uint64_t>>(0);
    entry = count;
  }
  return count;
}

// The reset happens under the lock, so no ChangeCount can pick up the counter between the expiry
// check and the erase. The entry stays while another RecordFile holds it. `count` is null
// afterwards, which makes a second call harmless.
void DropChangeCount(std::shared_ptr<std::atomic<std::uint64_t>>& count, std::uint64_t device, std::uint64_t inode) {
  if (!count) return;
  OpenFiles& o = Open();
  std::lock_guard lock(o.mutex);
  count.reset();
  const auto it = o.counts.find({device, inode});
  if (it != o.counts.end() && it->second.expired()) o.counts.erase(it);
}

}  // namespace

RecordFile::~RecordFile() { close(); }

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_),
      length_(other.length_),
      sizeAtOpen_(other.sizeAtOpen_),
      path_(std::move(other.path_)),
      changes_(std::move(other.changes_)),
      device_(other.device_),
      inode_(other.inode_) {
  // Without this both objects would close the same descriptor. The moved-from counter pointer is
  // already null, so the other's close() leaves the map alone.
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // Releases this object's own file and counter while device_ and inode_ still name them; the
    // self-assignment check above keeps that from closing the file being moved.
    close();
    fd_ = other.fd_;
    length_ = other.length_;
    sizeAtOpen_ = other.sizeAtOpen_;
    path_ = std::move(other.path_);
    changes_ = std::move(other.changes_);
    device_ = other.device_;
    inode_ = other.inode_;
    other.fd_ = -1;
  }
  return *this;
}

bool RecordFile::open(const std::filesystem::path& path, Mode mode, int recordLength) {
  return open(path.c_str(), mode, recordLength);
}

bool RecordFile::open(const char* path, Mode mode, int recordLength) {
  close();
  // Only the last mode creates a file that is not there; none of them truncates one that is.
  int flags = mode == Mode::Read ? O_RDONLY : mode == Mode::ReadWrite ? O_RDWR : (O_RDWR | O_CREAT);
  // Non-blocking only so that a pipe put in a file's place cannot hold the open; it is then
  // refused as any name that is no regular file.
  struct stat st {};
  fd_ = sys::openSeen(path, flags | O_CLOEXEC | O_NONBLOCK, 0644, st);
  if (fd_ < 0) return false;
  if (!S_ISREG(st.st_mode)) {
    close();
    return false;
  }
  length_ = recordLength;
  sizeAtOpen_ = st.st_size;
  path_ = path;
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
  // Taken only once the file is accepted, so a refused open leaves no entry in the map.
  changes_ = ChangeCount(device_, inode_);
  return true;
}

// Can be called repeatedly, and returns true when nothing was open. The descriptor is forgotten
// even if closing it fails, since retrying could close a number that has since been reused.
bool RecordFile::close() {
  DropChangeCount(changes_, device_, inode_);
  sizeAtOpen_ = 0;
  const bool ok = fd_ < 0 || sys::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

// Asks the system each time, so growth through another descriptor is seen. A closed file or a
// failed fstat gives 0, the same as an empty file.
std::int64_t RecordFile::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

std::int64_t RecordFile::count() const { return RecordSpanOf(size(), length_).count; }

bool RecordFile::whole() const { return RecordSpanOf(size(), length_).whole; }

namespace {
// Applies to the whole process. Relaxed order is enough because the flag publishes no other data.
std::atomic<bool> tailIgnored{false};
}  // namespace

void SetRecordTailIgnored(bool ignored) { tailIgnored.store(ignored, std::memory_order_relaxed); }
bool RecordTailIgnored() { return tailIgnored.load(std::memory_order_relaxed); }

// With records of 128 bytes, a size of 1000 gives count 7 (896 bytes) and a tail of 104, so
// `whole` is false unless tails are ignored; the tail is not counted either way. With no usable
// length, only an empty file is whole.
RecordSpan RecordSpanOf(std::int64_t size, int recordLength) {
  RecordSpan span;
  if (recordLength <= 0) {
    span.whole = size <= 0;
    return span;
  }
  if (size <= 0) return span;
  span.count = size / recordLength;
  span.whole = size % recordLength == 0 || RecordTailIgnored();
  return span;
}

// Record 3 of length 128 is bytes 256 to 383. The view points into `bytes`, so it must not outlive
// this object or a change to it; a number out of range gives an empty view.
std::string_view Records::record(std::int64_t n) const {
  if (n < 1 || n > count || length <= 0) return {};
  return std::string_view(bytes).substr(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(length),
                                        static_cast<std::size_t>(length));
}

// Accepts a record ending in CR LF, or one made wholly of spaces or wholly of NULs. An empty view
// passes too; a blank mix of spaces and NULs does not.
bool LineOrEmptyRecord(std::string_view rec) {
  return (rec.size() >= 2 && rec.substr(rec.size() - 2) == "\r\n") ||
         rec.find_first_not_of(' ') == std::string_view::npos || rec.find_first_not_of('\0') == std::string_view::npos;
}

Records RecordsOf(std::string bytes, int recordLength, const std::function<bool(std::string_view)>& parses) {
  Records r;
  r.length = recordLength;
  // Measured before `bytes` is moved away below.
  const RecordSpan span = RecordSpanOf(static_cast<std::int64_t>(bytes.size()), recordLength);
  r.count = span.count;
  r.bytes = std::move(bytes);
  r.state = span.whole ? RecordsState::Whole : RecordsState::Damaged;
  if (parses)
    for (std::int64_t n = 1; n <= r.count; ++n)
      if (!parses(r.record(n))) {
        // Checking stops at the first bad record, but `count` still covers them all, so later
        // records remain reachable.
        r.state = RecordsState::Damaged;
        r.badRecord = n;
        break;
      }
  return r;
}

Records ReadRecords(const std::filesystem::path& path, int recordLength,
                    const std::function<bool(std::string_view)>& parses) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Looked at first because ReadFileWhole would report an oversized file as Failed, which becomes
  // Unreadable here instead of Damaged. An error from file_size is passed over: the read itself
  // then tells missing from unreadable.
  if (!ec && size > static_cast<std::uintmax_t>(kRecordsMostBytes)) {
    Records r;
    r.length = recordLength;
    r.state = RecordsState::Damaged;
    return r;
  }
  std::string bytes;
  switch (ReadFileWhole(path, bytes, kRecordsMostBytes)) {
    case ReadStatus::Ok: return RecordsOf(std::move(bytes), recordLength, parses);
    case ReadStatus::Missing: {
      Records r;
      r.length = recordLength;
      return r;
    }
    case ReadStatus::Failed: break;
  }
  Records r;
  r.length = recordLength;
  r.state = RecordsState::Unreadable;
  return r;
}

// All or nothing: `bytes` changes only on Ok. A file that ends before `length` bytes gives
// NotRead, kept apart from a real error.
IoStatus RecordFile::readAt(std::int64_t offset, std::size_t length, std::string& bytes) const {
  if (fd_ < 0 || offset < 0) return IoStatus::Failed;
  std::string buf(length, '\0');
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = sys::pread(fd_, buf.data() + got, length - got, offset + static_cast<std::int64_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoStatus::Failed;
    }
    if (n == 0) return IoStatus::NotRead;
    got += static_cast<std::size_t>(n);
  }
  bytes = std::move(buf);
  return IoStatus::Ok;
}

IoStatus RecordFile::writeAt(std::int64_t offset, std::string_view bytes) {
  if (fd_ < 0 || offset < 0) return IoStatus::Failed;
  // Counted before the write: even one that fails may have changed the file.
  if (changes_) changes_->fetch_add(1, std::memory_order_acq_rel);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = sys::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                         offset + static_cast<std::int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // A write that stopped part-way past the old end (a full disk) leaves no part of a
      // record behind: when the file now ends where the write stopped, it grew by this
      // write and is cut back to the last whole record the write put there. Only a failed
      // write looks at the size, so every other write costs no extra call.
      const std::int64_t reached = offset + static_cast<std::int64_t>(done);
      // With length 100, a write of 250 bytes at 500 that fails after 230 reaches 730; if the file
      // ends there, it is cut to 700, keeping two whole records. If the file goes on past 730, the
      // write stopped inside older data and nothing is cut.
      if (length_ > 0 && size() == reached) {
        [[maybe_unused]] int r =
            sys::ftruncate(fd_, offset + static_cast<std::int64_t>(done) / length_ * length_);
      }
      return IoStatus::Failed;
    }
    done += static_cast<std::size_t>(n);
  }
  return IoStatus::Ok;
}

IoStatus RecordFile::read(std::int64_t number, std::string& record) const {
  if (number < 1 || length_ <= 0) return IoStatus::Failed;
  return readAt((number - 1) * length_, static_cast<std::size_t>(length_), record);
}

IoStatus RecordFile::write(std::int64_t number, std::string_view record) {
  // An exact length is required, as a longer record would run into the next one and a shorter one
  // would leave old bytes behind. The number has no upper bound: writing past the end leaves a gap
  // that reads as NULs.
  if (number < 1 || length_ <= 0 || record.size() != static_cast<std::size_t>(length_))
    return IoStatus::Failed;
  return writeAt((number - 1) * length_, record);
}

bool RecordFile::flush() { return fd_ >= 0 && sys::fsync(fd_) == 0; }

bool RecordFile::setWriteTime(const std::timespec& when) {
  // The first entry is the access time, left as it is; the second is the write time. A later write
  // sets the time anew, so this belongs after the last one.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when.tv_sec, when.tv_nsec}};
  return fd_ >= 0 && ::futimens(fd_, times) == 0;
}

namespace field {
namespace {
template <typename T>
T load(std::string_view rec, std::size_t offset) {
  // Copied because a field may lie at an unaligned offset. A field not wholly inside the record
  // reads as zero: four bytes at offset 10 of a 12-byte record give 0.
  T v{};
  if (offset + sizeof(T) <= rec.size()) std::memcpy(&v, rec.data() + offset, sizeof(T));
  return v;
}
template <typename T>
void store(std::string& rec, std::size_t offset, T v) {
  // A short record grows, padded with spaces. One grown past the file's record length is then
  // refused by RecordFile::write.
  if (offset + sizeof(T) > rec.size()) rec.resize(offset + sizeof(T), ' ');
  std::memcpy(rec.data() + offset, &v, sizeof(T));
}
}  // namespace

std::int16_t getI16(std::string_view rec, std::size_t offset) { return load<std::int16_t>(rec, offset); }
std::int32_t getI32(std::string_view rec, std::size_t offset) { return load<std::int32_t>(rec, offset); }
float getF32(std::string_view rec, std::size_t offset) { return load<float>(rec, offset); }
void putI16(std::string& rec, std::size_t offset, std::int16_t value) { store(rec, offset, value); }
void putI32(std::string& rec, std::size_t offset, std::int32_t value) { store(rec, offset, value); }
void putF32(std::string& rec, std::size_t offset, float value) { store(rec, offset, value); }

// A field running past the record's end is clipped, so the result can be shorter than `width`.
std::string getText(std::string_view rec, std::size_t offset, std::size_t width) {
  if (offset >= rec.size()) return {};
  return std::string(rec.substr(offset, width));
}

// Trimming by bytes cannot split a double-byte character, since a CP932 trail byte is never a
// space or NUL.
std::string getTrimmed(std::string_view rec, std::size_t offset, std::size_t width) {
  std::string s = getText(rec, offset, width);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// Cuts only between characters: three double-byte characters in a width of 5 store two of them and
// one space. A lead byte with no partner at the end of the text is dropped too.
void putText(std::string& rec, std::size_t offset, std::size_t width, std::string_view text) {
  if (offset + width > rec.size()) rec.resize(offset + width, ' ');
  std::size_t n = 0;
  while (n < text.size()) {
    std::size_t step = isCp932Lead(static_cast<unsigned char>(text[n])) ? 2 : 1;
    if (n + step > width || n + step > text.size()) break;
    n += step;
  }
  std::memcpy(rec.data() + offset, text.data(), n);
  std::memset(rec.data() + offset + n, ' ', width - n);
}

// Text of exactly the field's width is copied byte for byte, even if it ends in half a character,
// so a full-width field taken with getText goes back unchanged.
void putField(std::string& rec, std::size_t offset, std::size_t width, std::string_view text) {
  if (text.size() != width) return putText(rec, offset, width, text);
  if (offset + width > rec.size()) rec.resize(offset + width, ' ');
  std::memcpy(rec.data() + offset, text.data(), width);
}

}  // namespace field

bool LineReader::open(const std::filesystem::path& path) {
  close();
  // Through the seam's look: a name that is no regular file, or a file longer than a text
  // the program reads, is refused without waiting (unread() tells it).
  file_ = sys::fopen(path.c_str(), "rb", kReadMostBytes);
  // errno must be read straight after the open. A missing file is not counted as a failed open.
  openFailed_ = !file_ && errno != ENOENT && errno != ENOTDIR;
  return file_ != nullptr;
}

// Ends a line at LF, CR LF or a lone CR. An empty line returns true, as does a last line with no
// ending; false means nothing was left or the read failed, which failed() tells apart.
bool LineReader::next(std::string& line) {
  line.clear();
  if (!file_) return false;
  int ch = std::fgetc(file_);
  if (ch == EOF) return false;
  while (ch != EOF) {
    if (ch == '\n') break;
    if (ch == '\r') {
      int after = std::fgetc(file_);
      // The byte after a lone CR belongs to the next line, so it is put back.
      if (after != '\n' && after != EOF) std::ungetc(after, file_);
      break;
    }
    line.push_back(static_cast<char>(ch));
    ch = std::fgetc(file_);
  }
  return true;
}

// Has to be asked before close(), which drops the stream and its error state.
bool LineReader::failed() const { return file_ && std::ferror(file_) != 0; }

void LineReader::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

LineReader::~LineReader() { close(); }

}  // namespace zano
