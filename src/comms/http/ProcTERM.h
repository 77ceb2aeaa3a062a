#pragma once
// The fetch routines every download goes through, and the connection to the maker's data
// server. A caller hands over its own HTTP control, its cancel button and its state
// variable; the routines yield to the event loop while they wait, so windows and timers
// run meanwhile, and a cancel ends the transfer itself.
//
// The address fetched is always the base followed directly by the name (CP932 text; its
// bytes outside printable ASCII travel percent-encoded). A redirect may lead to the
// request's own host or to a host the settings store names under a key beginning with
// "HttpHost" (the maker's web root, the exchanges' and the stock site's addresses), and
// never to a weaker connection: not from https to http, nor to another port (Inet.h).
// Only a 200 answer is the text or file asked for.
//
// Files are fetched into the local name followed by "$", the whole answer streamed, and
// take the local name only when complete: a failed, cut or cancelled fetch leaves neither
// that file nor the "$" file, and an old file under the local name stays as it was.
#include "http/Inet.h"

#include <functional>
#include <string>

namespace zano {

// The settings key of the maker's web root (an http or https address).
inline constexpr const char* kWebRootKey = "HttpHostZano";
// Settings keys that begin with this name an outside site's address.
inline constexpr const char* kHostKeyPrefix = "HttpHost";

// The maker's data server: the web root, closed by "/", followed by "~zano/"; empty when
// the store holds no http or https address there (or one with a user or password in it).
std::string ServerBase();
// ServerBase followed by "cgi-bin/", the maker's counter scripts; empty with it.
std::string ScriptBase();

// The name of a counter request: `script` + "?url=" + `url` + "&name=" + `name`, both
// values percent-encoded from their CP932 bytes.
std::string CounterName(const std::string& script, const std::string& url, const std::string& name);

// The calling window's cancel button as the routines see it: the work goes on while it is
// enabled, and the routines make it visible while they work. Empty members: a button that
// is always enabled and shows nothing.
struct CancelButton {
  std::function<bool()> enabled;
  std::function<void()> show;
  bool Enabled() const { return !enabled || enabled(); }
  void Show() const {
    if (show) show();
  }
};

// Fetches a small text (a "path" or "name" file, a quote page) into `text`, as the bytes
// the server sent. -1 when the fetch failed, the server answered anything but the text
// (an error status) or the text is empty; 0 otherwise. Once the cancel button has been
// disabled the result is 0 and `text` empty, so a caller that gets 0 tests its button
// before it uses the text.
int HttpOpenUrl(const std::string& base, const std::string& name, std::string& text, Inet& control,
                const CancelButton& cancel, int& state);

// Fetches one file into `local` (a system name). `stored` becomes 1 when the file was
// written under its final name and 0 when the server had no such file: it answered 404 or
// 410, or a page with "HTML" (upper case) in its first 128 bytes where the local name does
// not end in "htm" or "html" (a server error page in place of an archive). -1 when the
// fetch failed (a cut answer, a chunk framing that breaks off), the file could not be
// written, or an archive (".LZH") whose answer was not held to a length (chunked, or
// ended by the server's close) does not read back whole (archiveCheck); what the name
// held then stays as it was. 0 otherwise. A cancel returns 0 with `stored` untouched; so
// does a local name ending in "$$$", a counter request whose answer is not kept, once the
// answer is complete.
int HttpGetFile(const std::string& base, const std::string& name, const std::string& local, Inet& control,
                const CancelButton& cancel, int& state, int& stored);

// Reads the data server's "path" file: line 1 the base address of the current data area,
// line 2 the sub-path of the contract area, each closed by CR LF (a missing last CR LF
// loses nothing). False, with both outs empty, unless the base is an http or https address
// closed by "/" on the data server's configured host (no user, password, query or
// fragment), as safe a connection as the web root's (RedirectKeepsConnection: not http
// under an https root, not another port), and the sub-path is empty or plain segments
// ("abc/" or "abc/def/": letters, digits, "-", "_", ".", "~", never "." or "..").
bool PathFileRead(const std::string& text, std::string& base, std::string& sub);

// Connects to the maker's data server: fetches its "path" file and yields the data area's
// base address and the contract sub-path. 0 when connected; -1 when it failed, after
// numbered message 115 (not reached, or an answer that is no "path" file) or 116
// (cancelled). `info` shows the progress line.
int HttpSession(std::string& base, std::string& sub, Inet& control, const CancelButton& cancel,
                const std::function<void(const std::string&)>& info);

}  // namespace zano
