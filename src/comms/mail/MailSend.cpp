// The outgoing mail to the support: built with GMime, submitted over SMTP.
#include "mail/MailSend.h"

#include "Cp932.h"
#include "Seams.h"
#include "mail/MailStore.h"
#include "settings/Registry.h"

// GLib names a member "signals", which Qt keeps as a macro.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <chrono>
#include <functional>
#include <mutex>

namespace zano {

using namespace std::chrono;

// May be called before each use of GMime: MailboxOf, MailBuild and the parser options of the
// Maildir reader all do so. The once flag makes repeated calls cheap, and a second thread waits
// until the first has finished.
void MailLibraryInit() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// Hands the values on unchecked and still in CP932. MailBuild tests the two addresses and
// SmtpSession::ServerOf the server when a mail is sent.
MailSettings MailSettingsRead() {
  Registry& reg = Reg();
  MailSettings s;
  s.folder = reg.RegGet(kMailFolderKey);
  s.smtp = reg.RegGet(kMailSmtpKey);
  s.support = reg.RegGet(kMailSupportKey);
  s.from = reg.RegGet(kMailFromKey);
  return s;
}

namespace {

// UTF-8 like the captions, so it has to be joined to them before the one conversion to CP932.
constexpr const char* kWhereSet = "ｵﾌﾟｼｮﾝの「接続先の設定」で設定してください。";

}  // namespace

// All pieces are joined as UTF-8 and converted once at the end. Captions A and B give one sentence
// naming 「A」「B」.
std::string MailMissingText(const std::vector<std::string>& captions) {
  if (captions.empty()) return {};
  std::string names;
  for (const std::string& c : captions) names += "「" + c + "」";
  return utf8ToCp932("メールの設定" + names + "がありません。" + kWhereSet);
}

// The text is already CP932 and the digits are ASCII, so the two join without a conversion.
std::string SmtpFailureText(const SmtpResult& result) { return std::to_string(result.number) + "\n" + result.text; }

namespace {

// An address fit for the envelope and the headers: something@something, nothing that
// could end an SMTP command or a header.
bool AddressValid(const std::string& address) {
  // Something must stand on both sides of the first "@": "a@b" passes, "@b", "a@" and the empty
  // string do not.
  const auto at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
  // Control characters, spaces and bytes outside ASCII are refused along with the listed marks.
  // SmtpSession::Run relies on this when it writes the address between angle brackets on a command
  // line.
  for (unsigned char c : address)
    if (c <= ' ' || c >= 0x7F || c == '<' || c == '>' || c == '"' || c == '(' || c == ')' || c == ',' || c == ';')
      return false;
  return true;
}

// The mailbox of a setting that may be written "Name <addr>" or as the bare address.
bool MailboxOf(const std::string& setting, std::string& name, std::string& address) {
  MailLibraryInit();
  // GMime parses UTF-8 while the setting is CP932, so a Japanese display name has to be converted
  // first.
  const std::string utf8 = cp932ToUtf8(setting);
  name.clear();
  address.clear();
  InternetAddressList* list = internet_address_list_parse(nullptr, utf8.c_str());
  if (!list) return false;
  // Exactly one mailbox counts. With two addresses or a group, `address` stays empty, and
  // AddressValid then turns it down because it has no "@".
  if (internet_address_list_length(list) == 1) {
    InternetAddress* a = internet_address_list_get_address(list, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
      if (const char* n = internet_address_get_name(a)) name = n;
      if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))) address = addr;
    }
  }
  // The entry, its name and its address belong to the list, so they are copied into the strings
  // before it is released.
  g_object_unref(list);
  return AddressValid(address);
}

// A message id fit to be written back between angle brackets.
std::string IdClean(const std::string& id) {
  // Unfit characters are dropped rather than the id refused: "<a b@c>" becomes "ab@c". An id with
  // nothing left comes back empty, and MailBuild leaves it out.
  std::string out;
  for (unsigned char c : id)
    if (c > ' ' && c < 0x7F && c != '<' && c != '>') out += static_cast<char>(c);
  return out;
}

// Bare CR and LF made CR LF.
std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40 + 2);
  // A CR LF pair counts as one break, so text already in CR LF form comes out unchanged and may
  // pass through here more than once, as a built mail does. "a\nb\r\n" becomes "a\r\nb\r\n".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// The reverse of CrLf: "a\r\nb\rc" becomes "a\nb\nc". MailBuild gives GMime this form because the
// format options add the CR when the message is written.
std::string Lf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Sets the part's content from unencoded bytes, replacing what it had, so MailBuild can call it
// twice on one part. The part keeps its own reference to the wrapper, and the wrapper one to the
// stream, so both are released here.
void PartContent(GMimePart* part, const std::string& text) {
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(text.data(), text.size());
  GMimeDataWrapper* wrapper = g_mime_data_wrapper_new_with_stream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  g_mime_part_set_content(part, wrapper);
  g_object_unref(wrapper);
  g_object_unref(stream);
}

}  // namespace

// Only the prefix is converted; `subjectBox` is appended as it is and must already be CP932.
MailDraft MailNewDraft(const std::string& subjectBox) {
  MailDraft d;
  d.subject = utf8ToCp932("ザノ: ") + subjectBox;
  d.text = "\r\n" + std::string(48, '-') + "\r\n";
  return d;
}

MailDraft MailReplyDraft(const MailItem& mail) {
  MailDraft d;
  // Put in front whatever the subject begins with, so a reply to "Re: x" is headed "Re: Re: x".
  d.subject = "Re: " + mail.subject;
  d.text = "\r\n";
  // Line breaks at the end are cut off first, or each would be quoted as an empty "> " line.
  std::string text = mail.text;
  while (text.ends_with("\r\n")) text.resize(text.size() - 2);
  // "A\r\nB" is quoted as "> A" and, from offset 3, as "> B", where no further break is found and
  // the loop ends. An empty text skips the loop and leaves just the first empty line.
  for (std::size_t from = 0; from <= text.size() && !text.empty();) {
    const auto end = text.find("\r\n", from);
    d.text += "> " + text.substr(from, end == std::string::npos ? std::string::npos : end - from) + "\r\n";
    if (end == std::string::npos) break;
    from = end + 2;
  }
  // A mail without an id leaves this empty, and MailBuild then writes no In-Reply-To; the older
  // references are still carried on.
  d.inReplyTo = mail.messageId;
  d.references = mail.references;
  if (!mail.messageId.empty()) d.references.push_back(mail.messageId);
  return d;
}

// An empty result means failure. `error` may be null and is written only for a bad address; the
// user's own is tested first, so it is the one named when both are bad.
std::string MailBuild(const MailSettings& settings, const MailDraft& draft, std::string* error) {
  MailLibraryInit();
  std::string fromName, from, supportName, support;
  if (!MailboxOf(settings.from, fromName, from)) {
    if (error) *error = utf8ToCp932(std::string("「") + kMailFromCaption + "」が正しくありません。" + kWhereSet);
    return {};
  }
  if (!MailboxOf(settings.support, supportName, support)) {
    if (error) *error = utf8ToCp932(std::string("「") + kMailSupportCaption + "」が正しくありません。" + kWhereSet);
    return {};
  }

  GMimeMessage* message = g_mime_message_new(TRUE);
  // An empty name is passed as null so that the header holds the address alone.
  g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_FROM, fromName.empty() ? nullptr : fromName.c_str(),
                             from.c_str());
  // The recipient is shown under the fixed name; a display name written in the setting is parsed
  // but does not reach the header.
  g_mime_message_add_mailbox(message, GMIME_ADDRESS_TYPE_TO, kMailSupportName, support.c_str());
  std::string subject = cp932ToUtf8(draft.subject);
  // The subject is the user's one line: a line break in it must not start a header.
  std::erase_if(subject, [](char c) { return c == '\r' || c == '\n'; });
  g_mime_message_set_subject(message, subject.c_str(), "utf-8");
  const auto seconds = duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
  // Made as local time so that the Date header carries the user's offset from UTC.
  GDateTime* date = g_date_time_new_from_unix_local(seconds);
  g_mime_message_set_date(message, date);
  g_date_time_unref(date);
  // The id's domain is what follows the "@": "me@host" gives "host". MailboxOf has made sure that
  // there is an "@" with something after it.
  char* id = g_mime_utils_generate_message_id(from.substr(from.find('@') + 1).c_str());
  g_mime_message_set_message_id(message, id);
  g_free(id);
  const std::string inReplyTo = IdClean(draft.inReplyTo);
  if (!inReplyTo.empty())
    g_mime_object_set_header(GMIME_OBJECT(message), "In-Reply-To", ("<" + inReplyTo + ">").c_str(), nullptr);
  // The ids a@x and b@x become "<a@x> <b@x>". The blank depends on what has been written so far,
  // so an id that IdClean empties leaves no gap.
  std::string references;
  for (const std::string& r : draft.references) {
    const std::string clean = IdClean(r);
    if (!clean.empty()) references += (references.empty() ? "<" : " <") + clean + ">";
  }
  if (!references.empty()) g_mime_object_set_header(GMIME_OBJECT(message), "References", references.c_str(), nullptr);

  GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
  const std::string text = Lf(cp932ToUtf8(draft.text));
  PartContent(GMIME_PART(part), text);
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
  // GMime looks at the content to choose, so the content has to be set before this call. The 7-bit
  // constraint keeps raw 8-bit text from being chosen, since the server may not take it.
  const GMimeContentEncoding encoding =
      g_mime_part_get_best_content_encoding(GMIME_PART(part), GMIME_ENCODING_CONSTRAINT_7BIT);
  // Base64 carries the text's canonical CR LF form; quoted-printable and 7bit get their
  // line ends on the way out.
  if (encoding == GMIME_CONTENT_ENCODING_BASE64) PartContent(GMIME_PART(part), CrLf(text));
  g_mime_part_set_content_encoding(GMIME_PART(part), encoding);
  g_mime_message_set_mime_part(message, GMIME_OBJECT(part));
  // The message holds its own reference to the part, so this one can go before the message is
  // written out.
  g_object_unref(part);

  GMimeFormatOptions* format = g_mime_format_options_new();
  g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
  char* bytes = g_mime_object_to_string(GMIME_OBJECT(message), format);
  g_mime_format_options_free(format);
  g_object_unref(message);
  // The extra pass changes nothing in text already in CR LF form and completes lone breaks. No
  // bytes from GMime gives the empty string, which MailSend takes as a failure.
  std::string out = bytes ? CrLf(bytes) : std::string();
  g_free(bytes);
  return out;
}

// ---- SMTP --------------------------------------------------------------------------------------

namespace {

// One conversation for one mail. The socket's handlers just record what happened in in_, closed_
// or result_ and wake the loop; Run goes through the steps in order, each sleeping in Wait until
// its condition holds. failed_ is never reset, so a session serves a single Run.
class SmtpSession {
 public:
  explicit SmtpSession(int timeoutMs) : timeoutMs_(timeoutMs) {
    QObject::connect(&socket_, &QSslSocket::readyRead, [this] {
      in_ += socket_.readAll();
      Wake();
    });
    QObject::connect(&socket_, &QSslSocket::connected, [this] { Wake(); });
    QObject::connect(&socket_, &QSslSocket::encrypted, [this] { Wake(); });
    QObject::connect(&socket_, &QSslSocket::disconnected, [this] {
      closed_ = true;
      Wake();
    });
    QObject::connect(&socket_, &QSslSocket::errorOccurred, [this](QAbstractSocket::SocketError e) {
      // The first failure is kept. After sslErrors Qt also reports a general handshake error,
      // which would otherwise replace the certificate's own text.
      if (!failed_) Fail(static_cast<int>(e), socket_.errorString().toStdString());
      Wake();
    });
    QObject::connect(&socket_, &QSslSocket::sslErrors, [this](const QList<QSslError>& errors) {
      std::string text;
      for (const QSslError& e : errors) text += (text.empty() ? "" : " / ") + e.errorString().toStdString();
      // Never ignored: a server that cannot prove who it is gets no mail.
      if (!failed_) Fail(static_cast<int>(QAbstractSocket::SslHandshakeFailedError), text);
      Wake();
    });
  }

  ~SmtpSession() {
    // The socket goes last and may still signal as it closes; nothing here listens then.
    socket_.disconnect();
    socket_.abort();
  }
  // The handlers capture `this`, so a copy would leave them pointing at the wrong object.
  SmtpSession(const SmtpSession&) = delete;
  SmtpSession& operator=(const SmtpSession&) = delete;

  SmtpResult Run(const std::string& server, const std::string& from, const std::string& to,
                 const std::string& message) {
    std::string host;
    int port = 587;
    if (!ServerOf(server, host, port)) {
      Fail(0, std::string("「") + kMailSmtpCaption + "」が正しくありません (host:port): " + cp932ToUtf8(server));
      return result_;
    }
    socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    if (!Wait([this] { return socket_.state() == QAbstractSocket::ConnectedState; })) return result_;
    std::vector<std::string> lines;
    // In SMTP the server speaks first; nothing is sent before its 220 greeting.
    if (!Expect(220, lines)) return result_;
    if (!Command("EHLO " + HeloName(), 250, lines)) return result_;
    if (Offers(lines, "STARTTLS")) {
      if (!QSslSocket::supportsSsl()) {
        Fail(static_cast<int>(QAbstractSocket::SslInternalError), "TLS is not available");
        return result_;
      }
      if (!Command("STARTTLS", 220, lines)) return result_;
      // Anything the server sent before the handshake is no answer to what follows.
      in_.clear();
      // The certificate is checked against the host name from the setting, so this must be set
      // before the handshake starts.
      socket_.setPeerVerifyName(QString::fromStdString(host));
      socket_.startClientEncryption();
      if (!Wait([this] { return socket_.isEncrypted(); })) return result_;
      // The server forgets the first EHLO once TLS is up, so the greeting is repeated inside the
      // encrypted connection.
      if (!Command("EHLO " + HeloName(), 250, lines)) return result_;
    }
    if (!Command("MAIL FROM:<" + from + ">", 250, lines)) return result_;
    // 251 means the recipient is not local but the server will forward the mail, which is as good
    // as 250 here.
    if (!Command("RCPT TO:<" + to + ">", 250, lines, 251)) return result_;
    if (!Command("DATA", 354, lines)) return result_;
    const std::string data = Stuffed(message);
    // The write just queues the bytes and the event loop sends them, so the one time limit of the
    // following Expect covers both the upload and the server's answer.
    socket_.write(data.data(), static_cast<qint64>(data.size()));
    if (!Expect(250, lines)) return result_;
    // Kept apart from result_, because a failing QUIT writes its error there and must not turn a
    // mail already taken into a failure.
    SmtpResult sent{true, 250, {}};
    for (const std::string& l : lines) sent.text += (sent.text.empty() ? "" : " ") + l;
    // The mail is taken; how the server takes our leaving changes nothing.
    Command("QUIT", 221, lines);
    socket_.disconnectFromHost();
    return sent;
  }

 private:
  // Splits "host:25" into host and 25, and "[a:b]:25" into a:b and 25. Without port digits, as in
  // "host" or "host:", `port` keeps the caller's default. Trailing blanks are ignored.
  static bool ServerOf(const std::string& server, std::string& host, int& port) {
    std::string rest = server;
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    std::string portText;
    if (!rest.empty() && rest.front() == '[') {
      const auto close = rest.find(']');
      if (close == std::string::npos) return false;
      host = rest.substr(1, close - 1);
      if (close + 1 < rest.size()) {
        if (rest[close + 1] != ':') return false;
        portText = rest.substr(close + 2);
      }
    } else {
      const auto colon = rest.rfind(':');
      host = rest.substr(0, colon);
      if (colon != std::string::npos) portText = rest.substr(colon + 1);
      // More than one colon without brackets is refused: in a bare IPv6 address the last group
      // could not be told from a port.
      if (colon != std::string::npos && rest.find(':') != colon) return false;
    }
    if (host.empty()) return false;
    if (!portText.empty()) {
      // Five digits at most keep std::stoi from overflowing; "99999" gets past this line and fails
      // the range check below.
      if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
      port = std::stoi(portText);
      if (port < 1 || port > 65535) return false;
    }
    return true;
  }

  // The greeting names this side by its bracketed address literal, where IPv6 needs its tag. The
  // local address is known only once the socket is connected.
  std::string HeloName() const {
    const QHostAddress a = socket_.localAddress();
    if (a.protocol() == QAbstractSocket::IPv6Protocol) return "[IPv6:" + a.toString().toStdString() + "]";
    return "[" + a.toString().toStdString() + "]";
  }

  // `keyword` must be in capitals, as only the server's lines are raised. "STARTTLS" and "STARTTLS
  // x" match, "STARTTLSX" does not.
  static bool Offers(const std::vector<std::string>& lines, const std::string& keyword) {
    for (std::string l : lines) {
      for (char& c : l)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (l == keyword || l.starts_with(keyword + " ")) return true;
    }
    return false;
  }

  // A line holding just "." ends the mail in SMTP, so a dot at a line's start is doubled: ".a"
  // goes out as "..a". The text gets a closing CR LF if it lacks one, then the ending dot line:
  // "a" becomes "a\r\n.\r\n".
  static std::string Stuffed(const std::string& message) {
    const std::string text = CrLf(message);
    std::string out;
    out.reserve(text.size() + 64);
    bool lineStart = true;
    for (char c : text) {
      if (lineStart && c == '.') out += '.';
      out += c;
      lineStart = c == '\n';
    }
    if (!out.empty() && !out.ends_with("\r\n")) out += "\r\n";
    return out + ".\r\n";
  }

  // Takes UTF-8 and stores CP932. It overwrites an earlier failure, so the socket's handlers test
  // failed_ before calling it.
  void Fail(int number, const std::string& text) {
    failed_ = true;
    result_.ok = false;
    result_.number = number;
    result_.text = utf8ToCp932(text);
  }

  // Outside a wait loop_ is null and the signal wakes nobody. Nothing is lost, since Wait asks its
  // condition before it sleeps.
  void Wake() {
    if (loop_) loop_->quit();
  }

  // Runs the event loop until `done` (asked once after each wake-up: it may take what it
  // found), a failure or the time is up.
  bool Wait(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      // Asked before failed_ so that a reply which arrived whole just before the connection broke
      // still counts.
      if (done()) return true;
      if (failed_) return false;
      // Measured from the start of the wait, so a server sending bit by bit cannot stretch the
      // limit. A timer that fires early just leads to another pass.
      const qint64 left = timeoutMs_ - clock.elapsed();
      if (left <= 0) {
        Fail(static_cast<int>(QAbstractSocket::SocketTimeoutError), "SMTP server did not answer in time");
        socket_.abort();
        return false;
      }
      QEventLoop loop;
      loop_ = &loop;
      // Bound to the loop, so a timer still pending when the loop goes out of scope goes with it.
      QTimer::singleShot(static_cast<int>(left), &loop, &QEventLoop::quit);
      loop.exec();
      loop_ = nullptr;
    }
  }

  // One whole reply (its last line "ddd text"): the number and the text of each line.
  bool ReplyComplete(int& number, std::vector<std::string>& lines) {
    // Each attempt reads in_ from its start again, because nothing is removed until the reply is
    // whole. "250-a\r\n" alone gives false; once "250 b\r\n" follows, the result is 250 with the
    // lines a and b.
    lines.clear();
    std::size_t from = 0;
    for (;;) {
      const auto end = in_.indexOf("\r\n", static_cast<qsizetype>(from));
      if (end < 0) return false;
      const std::string line = in_.mid(static_cast<qsizetype>(from), end - static_cast<qsizetype>(from)).toStdString();
      from = static_cast<std::size_t>(end) + 2;
      // For a line of digits alone the search gives npos, which is also at least 3. "250", "250
      // ok" and "250-ok" pass, while "2501" fails on its fourth character.
      const bool coded = line.size() >= 3 && line.find_first_not_of("0123456789") >= 3 &&
                         (line.size() == 3 || line[3] == ' ' || line[3] == '-');
      if (!coded) {
        // Marks a line that is no SMTP reply; Expect turns it into number 0 with that line as the
        // text.
        number = -1;
        lines = {line};
        in_.remove(0, static_cast<qsizetype>(from));
        return true;
      }
      lines.push_back(line.size() > 4 ? line.substr(4) : std::string());
      if (line.size() == 3 || line[3] == ' ') {
        number = std::stoi(line.substr(0, 3));
        // Just this reply is taken out; bytes after it stay for the next Expect.
        in_.remove(0, static_cast<qsizetype>(from));
        return true;
      }
    }
  }

  bool Expect(int wanted, std::vector<std::string>& lines, int alsoGood = 0) {
    int number = 0;
    bool got = false;
    // A closed connection ends the wait only after ReplyComplete has looked, so a last reply sent
    // just before closing is still used.
    if (!Wait([&] {
          got = ReplyComplete(number, lines);
          return got || closed_;
        }))
      return false;
    if (!got) {
      Fail(static_cast<int>(QAbstractSocket::RemoteHostClosedError), "The SMTP server closed the connection");
      return false;
    }
    if (number == wanted || (alsoGood != 0 && number == alsoGood)) return true;
    std::string text;
    for (const std::string& l : lines) text += (text.empty() ? "" : " ") + l;
    Fail(number < 0 ? 0 : number, text);
    return false;
  }

  // Sends one line and waits for its reply. `command` must hold no line break, or the server would
  // see two commands and the replies would fall out of step.
  bool Command(const std::string& command, int wanted, std::vector<std::string>& lines, int alsoGood = 0) {
    const std::string line = command + "\r\n";
    socket_.write(line.data(), static_cast<qint64>(line.size()));
    return Expect(wanted, lines, alsoGood);
  }

  // Declared first and so destroyed last, after the members that its handlers write to; the
  // destructor therefore disconnects them beforehand.
  QSslSocket socket_;
  QByteArray in_;
  QEventLoop* loop_ = nullptr;
  int timeoutMs_;
  bool failed_ = false, closed_ = false;
  SmtpResult result_;
};

}  // namespace

SmtpResult MailSubmit(const std::string& server, const std::string& from, const std::string& to,
                      const std::string& message, int timeoutMs) {
  // Tested here too, because this function can be called without MailBuild and the addresses go
  // straight into the commands.
  if (!AddressValid(from) || !AddressValid(to)) return {false, 0, utf8ToCp932("アドレスが正しくありません。")};
  SmtpSession session(timeoutMs);
  return session.Run(cp932ToUtf8(server), from, to, message);
}

SmtpResult MailSend(const MailSettings& settings, const MailDraft& draft, int timeoutMs) {
  std::string error;
  const std::string message = MailBuild(settings, draft, &error);
  if (message.empty()) return {false, 0, error};
  std::string name, from, support;
  // MailBuild has just accepted both settings, so these calls succeed and serve only to get the
  // bare addresses for the envelope.
  MailboxOf(settings.from, name, from);
  MailboxOf(settings.support, name, support);
  return MailSubmit(settings.smtp, from, support, message, timeoutMs);
}

}  // namespace zano
