#pragma once
// The mails of the support as the mail window lists them: a local Maildir (its `new` and
// `cur` folders) read through GMime. The user's own mail system delivers into the folder;
// this side only reads it and never moves, renames or flags a file.
//
// Texts handed out are CP932 (the window's), converted from whatever charset and transfer
// encoding the mail used.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zano {

// One mail of the folder.
struct MailItem {
  std::filesystem::path file;
  std::string sender;      // the sender's mail address of the From header, as written (ASCII)
  std::string senderName;  // the From display name (CP932); shown nowhere, never trusted
  std::int64_t date = 0;   // seconds since the epoch: the Date header, else the file's time
  std::string subject;     // CP932
  std::string messageId;   // without the angle brackets; empty when the mail has none
  std::vector<std::string> references;  // the References ids, oldest first, no brackets
  std::string text;        // the first text/plain part, CP932 with CR LF line ends
};

struct MailScan {
  std::vector<MailItem> mails;  // oldest first
  // Set when the folder itself could not be read: an errno-style number and its text.
  int error = 0;
  std::string errorText;  // CP932
};

// Reads every mail file of `folder`/new and `folder`/cur, oldest first by date (then by
// file name). A missing sub-folder is no mail; dot files and files GMime cannot make a
// message of are passed over.
MailScan MailRead(const std::filesystem::path& folder);

// Parses one mail file; false when it holds no message.
bool MailParse(const std::filesystem::path& file, MailItem& item);

// True when the mail's From is exactly the support address (compared without regard to
// case). A display name proves nothing: anyone can write "K.Morvane" in front of any
// address.
bool MailFromSupport(const MailItem& mail, const std::string& support);

// The mails the window lists, newest first: element 0 is row No. 1.
std::vector<const MailItem*> MailRows(const MailScan& scan, const std::string& support);

// The received date as the list shows it, in local time: "yyyy/mm/dd hh:mm".
std::string MailDateText(std::int64_t date);

// Text converted to CP932 with CR LF line ends (bare CR or LF become CR LF).
std::string MailTextCp932(const std::string& utf8);

}  // namespace zano
