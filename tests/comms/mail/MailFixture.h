#pragma once
// The Maildir kept in the tree (tests/fixtures/maildir) and what the mail tests share:
// the support and user addresses, and a GMime read-back of a delivered message.
#include "Cp932.h"
#include "TestSupport.h"

// GLib names a member "signals", which Qt keeps as a macro.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <filesystem>
#include <string>

namespace zano::test {

inline const std::filesystem::path kMaildir = std::filesystem::path(ZANO_FIXTURES_DIR) / "maildir";
inline constexpr const char* kSupport = "support@zano.example";
inline constexpr const char* kUser = "user@example.jp";

// A delivered message as a reader sees it (UTF-8 texts).
struct ReadBack {
  std::string to, toName, subject, text, inReplyTo, references, contentType;
  long long date = 0;  // seconds since the epoch
};

inline ReadBack Parse(const std::string& data) {
  g_mime_init();
  ReadBack r;
  GMimeStream* stream = g_mime_stream_mem_new_with_buffer(data.data(), data.size());
  GMimeParser* parser = g_mime_parser_new_with_stream(stream);
  GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
  g_object_unref(parser);
  g_object_unref(stream);
  if (!message) return r;
  InternetAddressList* to = g_mime_message_get_to(message);
  if (internet_address_list_length(to) == 1) {
    InternetAddress* a = internet_address_list_get_address(to, 0);
    r.to = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a));
    if (const char* n = internet_address_get_name(a)) r.toName = n;
  }
  if (const char* s = g_mime_message_get_subject(message)) r.subject = s;
  if (GDateTime* d = g_mime_message_get_date(message)) r.date = g_date_time_to_unix(d);
  if (const char* h = g_mime_object_get_header(GMIME_OBJECT(message), "In-Reply-To")) r.inReplyTo = h;
  if (const char* h = g_mime_object_get_header(GMIME_OBJECT(message), "References")) r.references = h;
  GMimeObject* body = g_mime_message_get_mime_part(message);
  if (body && GMIME_IS_TEXT_PART(body)) {
    char* ct = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(body));
    r.contentType = ct;
    g_free(ct);
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(body));
    r.text = text;
    g_free(text);
  }
  g_object_unref(message);
  return r;
}

}  // namespace zano::test
