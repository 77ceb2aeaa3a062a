// Reading the support's mails from a local Maildir with GMime.
#include "mail/MailStore.h"

#include "Cp932.h"
#include "SystemError.h"
#include "mail/MailSend.h"

// GLib names a member "signals", which Qt keeps as a macro.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <system_error>

namespace zano {

namespace fs = std::filesystem;

namespace {

// Headers written as raw 8-bit text (no encoded words) are mostly one of these in
// Japanese mail; GMime tries them in order.
GMimeParserOptions* ParserOptions() {
  // Built at the first call and kept for the rest of the run, so callers must not free it.
  static GMimeParserOptions* options = [] {
    MailLibraryInit();
    GMimeParserOptions* o = g_mime_parser_options_new();
    // UTF-8 comes first because its bytes often also pass as CP932 and would then be read as wrong
    // characters. The null ends the list.
    const char* charsets[] = {"UTF-8", "CP932", "ISO-2022-JP", nullptr};
    g_mime_parser_options_set_fallback_charsets(o, charsets);
    return o;
  }();
  return options;
}

std::string Utf8(const char* text) { return text ? std::string(text) : std::string(); }

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The first text/plain part, in document order; attached messages are not looked into.
GMimeTextPart* FirstPlainPart(GMimeObject* object) {
  if (!object) return nullptr;
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multi = GMIME_MULTIPART(object);
    // Goes depth first and stops at the first hit. The part returned belongs to the message and is
    // valid only as long as the message is.
    for (int i = 0; i < g_mime_multipart_get_count(multi); ++i)
      if (GMimeTextPart* found = FirstPlainPart(g_mime_multipart_get_part(multi, i))) return found;
    return nullptr;
  }
  if (GMIME_IS_TEXT_PART(object) &&
      g_mime_content_type_is_type(g_mime_object_get_content_type(object), "text", "plain"))
    return GMIME_TEXT_PART(object);
  return nullptr;
}

std::int64_t FileTime(const fs::path& file) {
  std::error_code ec;
  const auto t = fs::last_write_time(file, ec);
  if (ec) return 0;
  // The file clock need not count from 1970, so the time is moved to the system clock before the
  // seconds are taken. An unreadable time gives 0, which sorts the mail first.
  const auto system = std::chrono::file_clock::to_sys(t);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

}  // namespace

// The breaks are unified in UTF-8 and the whole is converted once: "a\nb\rc" becomes a, b and c
// parted by CR LF.
std::string MailTextCp932(const std::string& utf8) {
  std::string lines;
  lines.reserve(utf8.size() + utf8.size() / 32);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\r') {
      lines += "\r\n";
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      lines += "\r\n";
    } else {
      lines += c;
    }
  }
  return utf8ToCp932(lines);
}

bool MailParse(const fs::path& file, MailItem& item) {
  GMimeParserOptions* options = ParserOptions();
  GError* error = nullptr;
  GMimeStream* stream = g_mime_stream_fs_open(file.c_str(), O_RDONLY, 0, &error);
  if (!stream) {
    if (error) g_error_free(error);
    return false;
  }
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  // The parser holds its own reference, so the stream stays open while the message is built.
  g_object_unref(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, options);
  g_object_unref(parser);
  if (!message) return false;

  // Reset only now that there is a message; when the function returns false, `item` is as the
  // caller left it.
  item = MailItem{};
  item.file = file;
  InternetAddressList* from = g_mime_message_get_from(message);
  // A From of several addresses names no single sender; it stays without one.
  if (from && internet_address_list_length(from) == 1) {
    InternetAddress* address = internet_address_list_get_address(from, 0);
    // A group has no address of its own. `sender` then stays empty, and MailFromSupport does not
    // accept such a mail.
    if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
      item.sender = Utf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address)));
      item.senderName = utf8ToCp932(Utf8(internet_address_get_name(address)));
    }
  }
  if (GDateTime* date = g_mime_message_get_date(message))
    item.date = g_date_time_to_unix(date);
  else
    item.date = FileTime(file);
  std::string subject = Utf8(g_mime_message_get_subject(message));
  // A folded subject keeps no line break on the one-line list.
  std::replace(subject.begin(), subject.end(), '\r', ' ');
  std::replace(subject.begin(), subject.end(), '\n', ' ');
  item.subject = utf8ToCp932(subject);
  item.messageId = Utf8(g_mime_message_get_message_id(message));
  if (const char* refs = g_mime_object_get_header(GMIME_OBJECT(message), "References")) {
    if (GMimeReferences* list = g_mime_references_parse(options, refs)) {
      for (int i = 0; i < g_mime_references_length(list); ++i)
        item.references.push_back(Utf8(g_mime_references_get_message_id(list, i)));
      g_mime_references_free(list);
    }
  }
  // A mail without a text/plain part, such as one in HTML alone, is still listed, with an empty
  // text.
  if (GMimeTextPart* part = FirstPlainPart(g_mime_message_get_mime_part(message))) {
    if (char* text = g_mime_text_part_get_text(part)) {
      item.text = MailTextCp932(text);
      g_free(text);
    }
  }
  // `item` holds copies of what was read, so nothing in it points into the message.
  g_object_unref(message);
  return true;
}

MailScan MailRead(const fs::path& folder) {
  MailScan scan;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    // A path that exists but is no directory can leave `ec` clear; ENOENT then keeps the error
    // from being 0, which would mean success.
    scan.error = ec ? ec.value() : ENOENT;
    scan.errorText = utf8ToCp932(systemErrorText(scan.error)) + " (" + utf8ToCp932(folder.string()) + ")";
    return scan;
  }
  for (const char* sub : {"new", "cur"}) {
    const fs::path dir = folder / sub;
    if (!fs::is_directory(dir, ec)) continue;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& file = it->path();
      if (file.filename().string().starts_with(".")) continue;
      // Kept apart from `ec`, which ends the loop: a file that vanishes during the scan costs just
      // that one entry.
      std::error_code kind;
      if (!it->is_regular_file(kind)) continue;
      MailItem item;
      if (MailParse(file, item)) scan.mails.push_back(std::move(item));
    }
    // A listing that breaks off keeps the mails found so far and goes on with the next sub-folder,
    // so `error` can be set while `mails` is not empty.
    if (ec) {
      scan.error = ec.value();
      scan.errorText = utf8ToCp932(systemErrorText(ec)) + " (" + utf8ToCp932(dir.string()) + ")";
      ec.clear();
    }
  }
  // Mails of the same second are ordered by file name, so the list does not depend on the order in
  // which the directory hands out its entries.
  std::stable_sort(scan.mails.begin(), scan.mails.end(), [](const MailItem& a, const MailItem& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.file.filename() < b.file.filename();
  });
  return scan;
}

// The empty tests come first because two empty strings would compare equal and let in mails
// without a sender. `support` is compared as given, so it has to be the bare address.
bool MailFromSupport(const MailItem& mail, const std::string& support) {
  return !support.empty() && !mail.sender.empty() && Lower(mail.sender) == Lower(support);
}

// The rows point into scan.mails, so `scan` must outlive them and its vector must not be changed
// meanwhile.
std::vector<const MailItem*> MailRows(const MailScan& scan, const std::string& support) {
  std::vector<const MailItem*> rows;
  for (auto it = scan.mails.rbegin(); it != scan.mails.rend(); ++it)
    if (MailFromSupport(*it, support)) rows.push_back(&*it);
  return rows;
}

std::string MailDateText(std::int64_t date) {
  const std::time_t t = static_cast<std::time_t>(date);
  std::tm local{};
  localtime_r(&t, &local);
  // The struct counts years from 1900 and months from 0: 124 and 0 are shown as 2024/01.
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return text;
}

}  // namespace zano
