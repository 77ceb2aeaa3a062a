// LHA archives through libarchive: listing, checking and unpacking in two passes, the
// first refusing the whole archive before the second writes a byte.
#include "Archive.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "FolderTree.h"
#include "NativePath.h"
#include "SysFile.h"
#include "SystemError.h"

#include <archive.h>
#include <archive_entry.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <clocale>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace zano {
namespace {

// The largest archive the program opens: far above a set-up archive or a decade of a
// product's price files, far below what would hold the program up for long.
constexpr std::int64_t kArchiveMostBytes = std::int64_t{256} << 20;

struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;

void tellProblem(std::string* problem, const std::string& text) {
  if (problem) *problem = text;
}

// Why libarchive failed, in the user's words: its own texts are English. A system
// error (the file is missing or cannot be read) is said as the system's; the archive's
// faults by what they mean for the file.
std::string archiveFault(archive* a) {
  const int error = archive_errno(a);
  const char* said = archive_error_string(a);
  const std::string text = said ? said : "";
  auto says = [&](const char* words) { return text.find(words) != std::string::npos; };
  // libarchive marks a fault of the file's format with EILSEQ, its other own faults with -1.
  if (error > 0 && error != EILSEQ) return systemErrorText(error);
  if (says("Unrecognized archive format")) return "LZH 形式の書庫ではありません";
  if (says("Truncated")) return "書庫が途中で切れています";
  if (says("CRC")) return "書庫のデータが壊れています（CRC が合いません）";
  return "書庫が壊れています";
}

// The maker's archives are made on Windows, where names are CP932. libarchive turns
// them into the text of the thread's locale, which is made UTF-8 while an archive is
// read, whatever the process runs with.
class Utf8Locale {
 public:
  Utf8Locale() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
    if (utf8_) old_ = ::uselocale(utf8_);
  }
  ~Utf8Locale() {
    if (!utf8_) return;
    ::uselocale(old_);
    ::freelocale(utf8_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t utf8_;
  locale_t old_ = LC_GLOBAL_LOCALE;
};

// The archive's bytes, read through the program's file seam: opened as every file is
// (never waiting, a regular file of a size an archive can have, or refused), and read
// with the faults the seam makes.
struct Source {
  int fd = -1;
  char buffer[64 * 1024];
};

la_ssize_t sourceRead(archive* a, void* data, const void** block) {
  auto* s = static_cast<Source*>(data);
  ssize_t n;
  do n = sys::read(s->fd, s->buffer, sizeof s->buffer);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    archive_set_error(a, errno, "%s", std::strerror(errno));
    return -1;
  }
  *block = s->buffer;
  return n;
}

int sourceClose(archive*, void* data) {
  auto* s = static_cast<Source*>(data);
  sys::close(s->fd);
  delete s;
  return ARCHIVE_OK;
}

Reader openReader(const fs::path& file, std::string* problem) {
  Reader a(archive_read_new());
  archive_read_support_format_lha(a.get());
  archive_read_set_format_option(a.get(), "lha", "hdrcharset", "CP932");
  const int fd = sys::openSized(file.c_str(), O_RDONLY | O_CLOEXEC, kArchiveMostBytes);
  if (fd < 0) {
    tellProblem(problem, file.string() + ": " + systemErrorText(errno));
    return nullptr;
  }
  // The reader closes the source (and frees it) however the open ends.
  if (archive_read_open(a.get(), new Source{fd, {}}, nullptr, sourceRead, sourceClose) != ARCHIVE_OK) {
    tellProblem(problem, file.string() + ": " + archiveFault(a.get()));
    return nullptr;
  }
  return a;
}

std::string entryName(archive_entry* e) {
  const char* name = archive_entry_pathname_utf8(e);
  if (!name) name = archive_entry_pathname(e);
  return name ? std::string(name) : std::string();
}

// The parts of a safe name, "." parts dropped.
std::vector<std::string> nameParts(std::string_view name) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != ".") parts.push_back(part);
    part.clear();
  };
  for (char ch : name) {
    if (ch == '/' || ch == '\\') flush();
    else part += ch;
  }
  flush();
  return parts;
}

// Reads the next header; 1 when there is one, 0 at the end, -1 on a damaged archive.
int nextHeader(archive* a, archive_entry*& e, std::string* problem) {
  const int r = archive_read_next_header(a, &e);
  if (r == ARCHIVE_EOF) return 0;
  if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return 1;
  tellProblem(problem, archiveFault(a));
  return -1;
}

ArchiveEntryInfo describe(archive_entry* e) {
  ArchiveEntryInfo info;
  info.name = entryName(e);
  info.size = archive_entry_size(e);
  const auto type = archive_entry_filetype(e);
  info.folder = type == AE_IFDIR;
  info.link = type == AE_IFLNK || archive_entry_hardlink(e) != nullptr ||
              archive_entry_symlink(e) != nullptr;
  return info;
}

// Whether the entry may be unpacked; `why` says why not.
bool entryAcceptable(archive_entry* e, const ArchiveEntryInfo& info, std::string& why) {
  const auto type = archive_entry_filetype(e);
  if (info.link) {
    why = info.name + ": リンクは展開できません";
    return false;
  }
  if (type != AE_IFREG && type != AE_IFDIR) {
    why = info.name + ": 通常のファイルではありません";
    return false;
  }
  if (!archiveNameSafe(info.name)) {
    why = info.name + ": フォルダの外を指す名前です";
    return false;
  }
  return true;
}

// Reads the archive's entries in order, refusing the first that may not be unpacked.
// `each` handles an accepted entry and answers ArchiveOk to go on, else the status to
// stop with.
int eachAcceptedEntry(const fs::path& file, std::string* problem,
                      const std::function<int(archive*, archive_entry*, const ArchiveEntryInfo&)>& each) {
  Reader a = openReader(file, problem);
  if (!a) return ArchiveUnreadable;
  archive_entry* e = nullptr;
  for (int r; (r = nextHeader(a.get(), e, problem)) != 0;) {
    if (r < 0) return ArchiveUnreadable;
    const ArchiveEntryInfo info = describe(e);
    std::string why;
    if (!entryAcceptable(e, info, why)) {
      tellProblem(problem, why);
      return ArchiveRefused;
    }
    if (const int status = each(a.get(), e, info); status != ArchiveOk) return status;
  }
  return ArchiveOk;
}

// Opens (and with `create` makes) the chain of folders below `base`, never following
// a link. Returns the descriptor of the last one, or -1.
int openFolders(int base, const std::vector<std::string>& parts, std::size_t count, bool create) {
  Fd dir(::fcntl(base, F_DUPFD_CLOEXEC, 0));
  for (std::size_t i = 0; i < count && dir.get() >= 0; ++i) {
    int next = sys::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(dir.get(), parts[i].c_str(), 0777) != 0 && errno != EEXIST) return -1;
      next = sys::openat(dir.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (next < 0) return -1;
    dir = Fd(next);
  }
  return dir.release();
}

// The parts of the entry's place below `folder`, spelt as existing folders and files
// are spelt on disk. Empty when the name cannot be placed.
std::vector<std::string> placedParts(const fs::path& folder, const std::string& utf8Name) {
  const std::vector<std::string> parts = nameParts(utf8Name);
  std::string systemRel;
  for (const std::string& p : parts) {
    bool ok = true;
    const std::string cp = utf8ToCp932(p, &ok);
    if (!ok) return {};
    if (!systemRel.empty()) systemRel += '\\';
    systemRel += cp;
  }
  const fs::path resolved = nativePath(folder, systemRel);
  std::vector<std::string> placed;
  for (const fs::path& p : resolved.lexically_relative(folder)) {
    const std::string s = p.string();
    if (s.empty() || s == ".") continue;
    if (s == "..") return {};
    placed.push_back(s);
  }
  if (placed.size() != parts.size()) return {};
  return placed;
}

int writeFile(archive* a, archive_entry* e, int dir, const std::string& name, std::string* problem) {
  // Written like every other whole file, so that a crash in the middle leaves no
  // temporary behind, or one that the next start removes.
  PendingFile out;
  if (!out.open(dir, name, 0666)) {
    tellProblem(problem, name + ": " + systemErrorText(errno));
    return ArchiveWriteFailed;
  }
  char buffer[64 * 1024];
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      tellProblem(problem, name + ": " + archiveFault(a));
      return ArchiveUnreadable;
    }
    if (!out.write(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      tellProblem(problem, name + ": " + systemErrorText(errno));
      return ArchiveWriteFailed;
    }
  }
  // The file keeps the time it carries in the archive, as unpacking always did.
  if (archive_entry_mtime_is_set(e)) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = archive_entry_mtime(e);
    times[1].tv_nsec = archive_entry_mtime_nsec(e);
    ::futimens(out.fd(), times);
  }
  if (!out.commit()) {
    tellProblem(problem, name + ": " + systemErrorText(errno));
    return ArchiveWriteFailed;
  }
  return ArchiveOk;
}

}  // namespace

bool archiveNameSafe(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  const unsigned char first = static_cast<unsigned char>(name.front());
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(first)) return false;
  for (const std::string& part : nameParts(name))
    if (part == "..") return false;
  return !nameParts(name).empty();
}

int archiveList(const fs::path& file, std::vector<ArchiveEntryInfo>& entries, std::string* problem) {
  entries.clear();
  const Utf8Locale utf8;
  Reader a = openReader(file, problem);
  if (!a) return ArchiveUnreadable;
  archive_entry* e = nullptr;
  for (int r; (r = nextHeader(a.get(), e, problem)) != 0;) {
    if (r < 0) return ArchiveUnreadable;
    entries.push_back(describe(e));
    archive_read_data_skip(a.get());
  }
  return ArchiveOk;
}

int archiveCheck(const fs::path& file, std::string* problem) {
  const Utf8Locale utf8;
  Reader a = openReader(file, problem);
  if (!a) return ArchiveUnreadable;
  archive_entry* e = nullptr;
  int entries = 0;
  for (int r; (r = nextHeader(a.get(), e, problem)) != 0; ++entries) {
    if (r < 0) return ArchiveUnreadable;
    // The reader compares each entry's check sum when its data ends.
    for (;;) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int d = archive_read_data_block(a.get(), &block, &size, &offset);
      if (d == ARCHIVE_EOF) break;
      if (d != ARCHIVE_OK) {
        tellProblem(problem, entryName(e) + ": " + (archive_error_string(a.get()) ? archive_error_string(a.get()) : "damaged data"));
        return ArchiveUnreadable;
      }
    }
  }
  if (entries == 0) {
    tellProblem(problem, file.string() + ": no entries");
    return ArchiveUnreadable;
  }
  // An archive closes with a zero byte where the next header would begin. The reader takes
  // the file's end for the archive's too, so a file cut just after an entry reads whole.
  const la_int64_t end = archive_read_header_position(a.get());
  Fd in(sys::openSized(file.c_str(), O_RDONLY | O_CLOEXEC, kArchiveMostBytes));
  char mark = 1;
  if (end < 0 || in.get() < 0 || sys::pread(in.get(), &mark, 1, static_cast<off_t>(end)) != 1 || mark != 0) {
    tellProblem(problem, file.string() + ": 書庫が途中で切れています");
    return ArchiveUnreadable;
  }
  return ArchiveOk;
}

int archiveExtract(const fs::path& file, const fs::path& folder, std::string* problem,
                   const std::function<bool(const ArchiveEntryInfo&)>& wanted, std::vector<std::string>* written) {
  const Utf8Locale utf8;
  std::error_code ec;
  const fs::path base = fs::absolute(folder, ec).lexically_normal();

  // First pass: every entry must be acceptable before anything is written.
  const int checked = eachAcceptedEntry(file, problem, [](archive* a, archive_entry*, const ArchiveEntryInfo& info) -> int {
    if (info.name.empty()) return ArchiveUnreadable;
    archive_read_data_skip(a);
    return ArchiveOk;
  });
  if (checked != ArchiveOk) return checked;

  Fd root(sys::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) {
    tellProblem(problem, base.string() + ": " + systemErrorText(errno));
    return ArchiveWriteFailed;
  }
  // The archive is read again, each entry checked again: it must not have changed into
  // something else.
  return eachAcceptedEntry(file, problem, [&](archive* a, archive_entry* e, const ArchiveEntryInfo& info) -> int {
    if (wanted && !wanted(info)) {
      archive_read_data_skip(a);
      return ArchiveOk;
    }
    const std::vector<std::string> parts = placedParts(base, info.name);
    if (parts.empty()) {
      tellProblem(problem, info.name + ": 名前を変換できません");
      return ArchiveUnreadable;
    }
    const std::size_t folders = info.folder ? parts.size() : parts.size() - 1;
    Fd dir(openFolders(root.get(), parts, folders, true));
    if (dir.get() < 0) {
      tellProblem(problem, info.name + ": " + systemErrorText(errno));
      return ArchiveWriteFailed;
    }
    if (info.folder) return ArchiveOk;
    const int status = writeFile(a, e, dir.get(), parts.back(), problem);
    if (status != ArchiveOk) return status;
    if (written) written->push_back(info.name);
    return ArchiveOk;
  });
}

}  // namespace zano
