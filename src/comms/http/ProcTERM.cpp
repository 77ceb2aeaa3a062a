#include "http/ProcTERM.h"

#include "Archive.h"
#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "SysFile.h"
#include "screen/Messages.h"
#include "settings/Registry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace zano {

using namespace literals;

namespace {

// A text answer is a page or a small file; anything near this size is not one.
constexpr std::size_t kTextLimit = std::size_t(16) << 20;
// The part of an answer looked at for a server's error page.
constexpr std::size_t kHeadLength = 128;

// The address of base + name. Bytes that cannot stand in an address as they are travel
// percent-encoded, so the CP932 text reaches the server byte for byte.
QUrl FetchUrl(const std::string& address) {
  static const char hex[] = "0123456789ABCDEF";
  QByteArray encoded;
  for (unsigned char c : address) {
    if (c > 0x20 && c < 0x7F && !std::strchr("\"<>\\^`{|}", c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

// Every site address in the settings store.
QList<QUrl> SiteAddresses() {
  QList<QUrl> sites;
  const std::size_t prefix = std::strlen(kHostKeyPrefix);
  for (const auto& [key, value] : Reg().RegAllGet()) {
    if (key.size() < prefix || strncasecmp(key.c_str(), kHostKeyPrefix, prefix) != 0) continue;
    const QUrl url(cp932ToQString(value), QUrl::StrictMode);
    if (WebAddress(url)) sites << url;
  }
  return sites;
}

// Only a whole answer is the text or file asked for: a 206 is a piece of it, and the
// other 2xx answers carry none of it.
bool Success(int status) { return status == 200; }

bool IsCounterName(const std::string& local) { return local.size() >= 3 && local.ends_with("$$$"); }

// Names under which a page is what was asked for, whatever it says.
bool IsPageName(const std::string& local) {
  if (local.size() < 3) return false;
  const std::string end = local.substr(local.size() - 3);
  for (const char* page : {"HTM", "Htm", "htm", "TML", "tml"})
    if (end == page) return true;
  return false;
}

// Names of the archives the program fetches (".LZH" in any case).
bool IsArchiveName(const std::string& local) {
  return local.size() >= 4 && ::strncasecmp(local.c_str() + local.size() - 4, ".LZH", 4) == 0;
}

enum class WaitEnd { Done, Stopped, Gone };

// Yields to the event loop until the transfer ends or the cancel button is disabled; a
// cancel ends the transfer too. The control may go with its window meanwhile.
WaitEnd Await(Inet& control, const CancelButton& cancel, int& state) {
  QPointer<Inet> guard(&control);
  // Wakes the loop now and then, so a disabled button is seen while the network is quiet.
  QTimer tick;
  tick.start(20);
  for (;;) {
    if (!guard) return WaitEnd::Gone;
    if (!cancel.Enabled()) {
      control.Cancel();
      state = control.State();
      return WaitEnd::Stopped;
    }
    state = control.State();
    if (!control.Busy()) return WaitEnd::Done;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// The local name followed by "$", which holds the answer while it arrives. It is removed
// unless it took the local name.
class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile() { Discard(); }

  bool Open(const std::string& local) {
    final_ = nativePath(local);
    temp_ = final_;
    temp_ += "$";
    std::error_code ec;
    sys::remove(temp_, ec);
    fd_ = sys::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) temp_.clear();
    return fd_ >= 0;
  }
  bool Write(const char* data, qint64 size) {
    while (size > 0) {
      const ssize_t n = sys::write(fd_, data, static_cast<std::size_t>(size));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= n;
    }
    return true;
  }
  // Flushed before it is renamed, so a crash cannot leave an empty file under the name.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    const bool synced = sys::fsync(fd) == 0;
    return sys::close(fd) == 0 && synced;
  }
  const std::filesystem::path& Temp() const { return temp_; }
  bool Commit() {
    std::error_code ec;
    sys::rename(temp_, final_, ec);
    if (ec) return false;
    temp_.clear();
    return true;
  }
  // Whether nothing of the answer is left beside the local name.
  bool Discard() {
    if (fd_ >= 0) sys::close(fd_);
    fd_ = -1;
    if (temp_.empty()) return true;
    std::error_code ec;
    sys::remove(temp_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return false;
    temp_.clear();
    return true;
  }

 private:
  std::filesystem::path final_;
  std::filesystem::path temp_;
  int fd_ = -1;
};

bool PlainSubPath(const std::string& sub) {
  std::size_t start = 0;
  while (start < sub.size()) {
    const std::size_t slash = sub.find('/', start);
    const std::string segment = sub.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    for (unsigned char c : segment)
      if (!std::isalnum(c) && !std::strchr("-_.~", c)) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::string ServerBase() {
  const QUrl root(cp932ToQString(Reg().RegGet(kWebRootKey)), QUrl::StrictMode);
  if (!WebAddress(root) || root.hasQuery() || root.hasFragment()) return {};
  std::string base = root.toEncoded().toStdString();
  if (base.back() != '/') base += '/';
  return base + "~zano/";
}

std::string ScriptBase() {
  const std::string server = ServerBase();
  return server.empty() ? server : server + "cgi-bin/";
}

std::string CounterName(const std::string& script, const std::string& url, const std::string& name) {
  const auto encode = [](const std::string& value) {
    // Byte-wise: the text is CP932, and the QString overload would read it as UTF-8.
    return QByteArray(value.data(), static_cast<qsizetype>(value.size())).toPercentEncoding().toStdString();
  };
  return script + "?url=" + encode(url) + "&name=" + encode(name);
}

int HttpOpenUrl(const std::string& base, const std::string& name, std::string& text, Inet& control,
                const CancelButton& cancel, int& state) {
  cancel.Show();
  yieldToEvents();
  state = icNone;
  text.clear();
  std::string body;
  control.RedirectSites = SiteAddresses();
  const bool started = control.Execute(FetchUrl(base + name), [&body](const char* data, qint64 size) {
    if (body.size() + static_cast<std::size_t>(size) > kTextLimit) return false;
    body.append(data, static_cast<std::size_t>(size));
    return true;
  });
  if (!started) {
    state = icError;
    return -1;
  }
  switch (Await(control, cancel, state)) {
    case WaitEnd::Gone: return -1;
    case WaitEnd::Stopped: return 0;
    case WaitEnd::Done: break;
  }
  if (state != icResponseCompleted || !Success(control.Status())) return -1;
  text = std::move(body);
  return text.empty() ? -1 : 0;
}

int HttpGetFile(const std::string& base, const std::string& name, const std::string& local, Inet& control,
                const CancelButton& cancel, int& state, int& stored) {
  state = icNone;
  const bool counter = IsCounterName(local);
  PartFile file;
  if (!counter && !file.Open(local)) return -1;
  std::string head;
  Inet::Sink sink = [](const char*, qint64) { return true; };
  if (!counter) {
    sink = [&file, &head](const char* data, qint64 size) {
      if (head.size() < kHeadLength)
        head.append(data, std::min<std::size_t>(kHeadLength - head.size(), static_cast<std::size_t>(size)));
      return file.Write(data, size);
    };
  }
  control.RedirectSites = SiteAddresses();
  if (!control.Execute(FetchUrl(base + name), std::move(sink))) {
    state = icError;
    return -1;
  }
  cancel.Show();
  switch (Await(control, cancel, state)) {
    case WaitEnd::Gone: return -1;
    case WaitEnd::Stopped: return 0;
    case WaitEnd::Done: break;
  }
  if (state != icResponseCompleted) return -1;
  if (counter) return 0;
  const int status = control.Status();
  // A name the server does not have is no failure, but its answer must not stay behind
  // under the scratch name: a download that cannot clear it away has failed.
  if (status == 404 || status == 410) {
    if (!file.Discard()) return -1;
    stored = 0;
    return 0;
  }
  if (!Success(status) || !file.Close()) return -1;
  if (!IsPageName(local)) {
    if (head.find("HTML") != std::string::npos) {
      if (!file.Discard()) return -1;
      stored = 0;
      return 0;
    }
    if (head.empty() || head[0] == '\0') return -1;
  }
  // An answer not held to a length ends where its framing or the server's close says,
  // and a close cuts an answer as well as it ends one: an archive is read back whole,
  // every entry with its check sum and the archive's end mark, before it is stored.
  if (!control.LengthHeld() && IsArchiveName(local) && archiveCheck(file.Temp()) != ArchiveOk) return -1;
  if (!file.Commit()) return -1;
  stored = 1;
  return 0;
}

bool PathFileRead(const std::string& text, std::string& base, std::string& sub) {
  base.clear();
  sub.clear();
  const std::string first = text.substr(0, text.find_first_of("\r\n"));
  std::string second;
  const std::size_t lf = text.find('\n');
  if (lf != std::string::npos) {
    second = text.substr(lf + 1);
    second = second.substr(0, second.find_first_of("\r\n"));
  }
  for (unsigned char c : first)
    if (c <= 0x20 || c >= 0x7F) return false;
  const QUrl area = QUrl::fromEncoded(QByteArray::fromStdString(first), QUrl::StrictMode);
  const QUrl server(QString::fromStdString(ServerBase()));
  // Every address of the area is this base followed directly by a name: without its
  // closing "/" the name would run into the host ("www.example.comdata/..."). Every
  // download and update goes below it, so it may not lead where a redirect from the web
  // root could not: plain http under an https root, or another port.
  if (first.empty() || first.back() != '/' || !WebAddress(area) || area.hasQuery() || area.hasFragment() ||
      !WebAddress(server) || area.host() != server.host() || !RedirectKeepsConnection(server, area) ||
      !PlainSubPath(second))
    return false;
  base = first;
  sub = second;
  return true;
}

int HttpSession(std::string& base, std::string& sub, Inet& control, const CancelButton& cancel,
                const std::function<void(const std::string&)>& info) {
  base.clear();
  sub.clear();
  if (info) info(" ダイヤルアップ接続中"_sj);
  const std::string server = ServerBase();
  std::string text;
  int state = icNone;
  if (server.empty() || HttpOpenUrl(server, "path", text, control, cancel, state) == -1) {
    ChkMsgBox(115, 3);
    return -1;
  }
  if (!cancel.Enabled()) {
    ChkMsgBox(116, 3);
    return -1;
  }
  if (!PathFileRead(text, base, sub)) {
    ChkMsgBox(115, 3);
    return -1;
  }
  return 0;
}

}  // namespace zano
