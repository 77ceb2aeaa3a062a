#pragma once
// Writing to the support: the mail settings, the outgoing message built with GMime, and
// its submission over SMTP.
//
// The program keeps no mail password, so it never logs in: it submits to a server that
// takes the user's mail without one (a local MTA such as msmtp or postfix relays it
// onwards with the user's credentials). STARTTLS is used whenever the server offers it,
// with the certificate checked as usual. The conversation runs on the GUI thread: every
// wait runs the event loop until the socket has something or the time is up.
#include <string>
#include <vector>

namespace zano {

struct MailItem;

// The settings keys of the mail window, as the "接続先の設定" dialog keeps them.
inline constexpr const char* kMailFolderKey = "MailFolder";
inline constexpr const char* kMailSmtpKey = "MailSmtp";
inline constexpr const char* kMailSupportKey = "MailSupport";
inline constexpr const char* kMailFromKey = "MailFrom";

// The captions the same dialog shows beside them (UTF-8): what the user is told to fill in.
inline constexpr const char* kMailFolderCaption = "メールフォルダ（Maildir）";
inline constexpr const char* kMailSmtpCaption = "送信サーバー（SMTP）";
inline constexpr const char* kMailSupportCaption = "サポートのアドレス";
inline constexpr const char* kMailFromCaption = "自分のアドレス";

// The values of those keys (CP932 as stored; the addresses are ASCII in practice).
struct MailSettings {
  std::string folder, smtp, support, from;
};
MailSettings MailSettingsRead();

// The message for settings that are not set: names them by their captions (UTF-8) and
// says where they are set. Empty when `captions` is empty.
std::string MailMissingText(const std::vector<std::string>& captions);

// The support recipient's display name (UTF-8, as the header and the dialog take it).
inline constexpr const char* kMailSupportName = "ザノｻﾎﾟｰﾄ";

// What the user wrote (CP932). A reply carries the ids of the mail it answers.
struct MailDraft {
  std::string subject;
  std::string text;
  std::string inReplyTo;                // message id without brackets; empty for a new mail
  std::vector<std::string> references;  // ids without brackets, oldest first
};

// A new mail: the subject "ザノ: " + the window's subject box, the text CR LF, a line of
// 48 "-" and CR LF.
MailDraft MailNewDraft(const std::string& subjectBox);
// A reply to a listed mail: "Re: " + its subject, its text quoted line by line ("> ")
// below an empty first line, In-Reply-To its Message-ID and References its References
// followed by its Message-ID. Only the wording comes from the mail: the reply goes to the
// support address like any other.
MailDraft MailReplyDraft(const MailItem& mail);

// The whole message (headers and body), CR LF line ends, 7-bit clean: From the user's
// address, To the support, the subject (CR and LF removed, encoded words where needed),
// Date from the program's clock, a new Message-ID, In-Reply-To and References for a
// reply, and the text as text/plain UTF-8 in the transfer encoding GMime finds best.
// Empty when an address is not one: `error` then says which.
std::string MailBuild(const MailSettings& settings, const MailDraft& draft, std::string* error = nullptr);

// How a submission ended. A failure carries the server's reply number and text, or the
// socket's error number and text (CP932).
struct SmtpResult {
  bool ok = false;
  int number = 0;
  std::string text;
};

// The warning box text of a failure: the number, a line break and the text.
std::string SmtpFailureText(const SmtpResult& result);

// Submits `message` (CR LF line ends) to `server` ("host:port"; port 587 when left out)
// from `from` to the one address `to`. Each wait for the server gives up after
// `timeoutMs`.
SmtpResult MailSubmit(const std::string& server, const std::string& from, const std::string& to,
                      const std::string& message, int timeoutMs = 30000);

// MailBuild and MailSubmit with the settings: the envelope goes from the user's address
// to the support address only.
SmtpResult MailSend(const MailSettings& settings, const MailDraft& draft, int timeoutMs = 30000);

// GMime's start, once in a run.
void MailLibraryInit();

}  // namespace zano
