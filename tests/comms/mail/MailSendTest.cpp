// The outgoing mail: built with GMime and read back, and submitted to an SMTP sink on
// loopback: what arrives, and how refusals and failures come back.
#include "Cp932.h"
#include "MailFixture.h"
#include "SmtpSink.h"
#include "mail/MailSend.h"
#include "mail/MailStore.h"

#include <gtest/gtest.h>

#include <QTcpServer>

#include <algorithm>

namespace zano::test {
namespace {

using namespace zano::literals;

// Each test makes a draft, sends it through MailSend to a sink on loopback or only builds it with
// MailBuild, and then checks the bytes or the result that comes back. Parse turns those bytes into
// UTF-8 fields, while drafts and error texts are CP932, so one subject is compared with the _sj
// suffix before sending and without it after. The server address is the one setting that changes
// from test to test; the sink's switches must be set before MailSend runs, because the sink
// answers during that call.
MailSettings Settings(const std::string& smtp) {
  MailSettings s;
  s.smtp = smtp;
  s.support = kSupport;
  s.from = kUser;
  return s;
}

TEST(MailSendTest, NewMailIsDeliveredToTheSupportOnly) {
  // A fixed second makes the Date header comparable as a plain number after the round trip.
  const auto sent = std::chrono::system_clock::from_time_t(1700000000);
  const Clock old = setClock([sent] { return sent; });
  SmtpSink sink;
  MailDraft draft = MailNewDraft("起動しません"_sj);
  EXPECT_EQ(draft.subject, "ザノ: 起動しません"_sj);
  EXPECT_EQ(draft.text, "\r\n" + std::string(48, '-') + "\r\n");
  // In SMTP a line holding a single dot ends the data, and a receiver strips one leading dot from
  // longer lines. Without stuffing, this body would stop after its first line or arrive with one
  // dot missing.
  draft.text = "こんにちは。\r\n.\r\n..二つ\r\n"_sj + draft.text;
  const SmtpResult r = MailSend(Settings(sink.address()), draft);
  ASSERT_TRUE(r.ok) << r.number << " " << r.text;
  ASSERT_EQ(sink.sessions.size(), 1u);
  const SmtpSink::Session& s = sink.sessions[0];
  EXPECT_TRUE(s.delivered);
  EXPECT_EQ(s.mailFrom, kUser);
  EXPECT_EQ(s.rcptTo, std::vector<std::string>{kSupport});
  // The bracket means that the client introduces itself with an address literal and not with a
  // host name.
  EXPECT_TRUE(s.commands.front().starts_with("EHLO ["));
  EXPECT_EQ(s.commands.back(), "QUIT");
  const ReadBack mail = Parse(s.data);
  EXPECT_EQ(mail.to, kSupport);
  // The test gives no display name, so this one is supplied by the mail code; its half-width
  // katakana must survive the change to UTF-8.
  EXPECT_EQ(mail.toName, "ザノｻﾎﾟｰﾄ");
  EXPECT_EQ(mail.subject, "ザノ: 起動しません");
  EXPECT_EQ(mail.contentType, "text/plain");
  // Lines of dots survive the dot-stuffing both ways.
  EXPECT_TRUE(mail.text.starts_with("こんにちは。\r\n.\r\n..二つ\r\n\r\n------")) << mail.text;
  EXPECT_TRUE(mail.inReplyTo.empty());
  EXPECT_EQ(mail.date, 1700000000);
  setClock(old);
  // Nothing but 7-bit text goes on the wire.
  for (unsigned char c : s.data) ASSERT_LT(c, 0x80);
}

TEST(MailSendTest, ReplyQuotesAndThreads) {
  const MailScan scan = MailRead(kMaildir);
  const std::vector<const MailItem*> rows = MailRows(scan, kSupport);
  ASSERT_FALSE(rows.empty());
  // The list is newest first, so row 0 is the mail m3, which itself refers to m1 and m2. MailSend
  // receives nothing but the settings and the draft, so the draft has to carry the ids for
  // threading.
  const MailDraft draft = MailReplyDraft(*rows[0]);
  EXPECT_EQ(draft.subject, "Re: ザノ 1.2 の更新について"_sj);
  EXPECT_EQ(draft.text, "\r\n> 新しい版を公開しました。\r\n> .ドットで始まる行\r\n> よろしくお願いします。\r\n"_sj);
  SmtpSink sink;
  const SmtpResult r = MailSend(Settings(sink.address()), draft);
  ASSERT_TRUE(r.ok) << r.number << " " << r.text;
  const ReadBack mail = Parse(sink.sessions.at(0).data);
  EXPECT_EQ(mail.to, kSupport);
  EXPECT_EQ(mail.subject, "Re: ザノ 1.2 の更新について");
  EXPECT_TRUE(mail.text.starts_with("\r\n> 新しい版を公開しました。\r\n")) << mail.text;
  EXPECT_EQ(mail.inReplyTo, "<m3.20231114@zano.example>");
  // A long header is folded; the ids and their order are what counts.
  std::string references = mail.references;
  std::replace(references.begin(), references.end(), '\t', ' ');
  // The references of the answered mail come first and its own id last: m1 and m2, then m3. The
  // ids are kept without angle brackets in a MailItem and get them in the header.
  EXPECT_EQ(references, "<m1.20230722@zano.example> <m2.20230918@zano.example> <m3.20231114@zano.example>");
}

TEST(MailSendTest, SubjectCannotAddHeaders) {
  MailDraft draft;
  draft.subject = "hello\r\nBcc: victim@example.org\r\nX-Evil: 1";
  draft.text = "x";
  const std::string message = MailBuild(Settings("localhost:25"), draft);
  ASSERT_FALSE(message.empty());
  // The cut keeps the line end of the last header. The searches below start with a line end
  // because the words Bcc: and X-Evil: do stay in the message, as part of the subject's value.
  const std::string head = message.substr(0, message.find("\r\n\r\n") + 2);
  EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos) << head;
  EXPECT_EQ(head.find("\r\nX-Evil:"), std::string::npos) << head;
  EXPECT_EQ(Parse(message).subject, "helloBcc: victim@example.orgX-Evil: 1");
  // An address that would end the SMTP command is no address.
  MailSettings bad = Settings("localhost:25");
  bad.from = "user@example.jp>\r\nRCPT TO:<other@example.org";
  std::string error;
  // A refused address gives an empty message and a CP932 text that names the setting to correct.
  // The error pointer may be left out, as in the call above.
  EXPECT_TRUE(MailBuild(bad, draft, &error).empty());
  EXPECT_EQ(cp932ToUtf8(error), "「自分のアドレス」が正しくありません。ｵﾌﾟｼｮﾝの「接続先の設定」で設定してください。");
}

TEST(MailSendTest, RefusalsAndFailuresComeBackWithTheirNumbers) {
  struct Case {
    const char* what;
    bool refuseRcpt, refuseData, startTls;
    // A value of -1 means that the number is not compared; the case then checks only that sending
    // failed with some text.
    int number;
  };
  const Case cases[] = {
      {"recipient refused", true, false, false, 550},
      {"data refused", false, true, false, 550},
      // STARTTLS offered and the handshake failing: the mail is not sent in the clear.
      {"TLS handshake fails", false, false, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmtpSink sink;
    sink.refuseRcpt = c.refuseRcpt;
    sink.refuseData = c.refuseData;
    sink.offerStartTls = c.startTls;
    const SmtpResult r = MailSend(Settings(sink.address()), MailNewDraft("x"));
    EXPECT_FALSE(r.ok);
    if (c.number > 0) {
      EXPECT_EQ(r.number, c.number);
      // The failure text is the number, a line break and the server's own words, which here begin
      // with a status code of class 5.
      EXPECT_TRUE(SmtpFailureText(r).starts_with("550\n5."));
    }
    EXPECT_FALSE(r.text.empty());
    ASSERT_EQ(sink.sessions.size(), 1u);
    EXPECT_FALSE(sink.sessions[0].delivered);
    if (c.startTls) {
      // With no sender recorded, the client gave up before MAIL FROM, so not even the envelope
      // went out unencrypted.
      EXPECT_TRUE(sink.sessions[0].mailFrom.empty());
    }
  }
}

TEST(MailSendTest, RefusedConnectionAndBadServer) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const std::string address = "127.0.0.1:" + std::to_string(closed.serverPort());
  // Listening first and closing again yields a port number where nothing answers, so the
  // connection is refused at once.
  closed.close();
  const SmtpResult refused = MailSend(Settings(address), MailNewDraft("x"));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.number, static_cast<int>(QAbstractSocket::ConnectionRefusedError));
  EXPECT_FALSE(refused.text.empty());
  // In turn: nothing at all, no host, a port that is not a number, a port above 65535, and one
  // colon too many.
  for (const char* server : {"", ":25", "host:port", "host:70000", "a:1:2"}) {
    SCOPED_TRACE(server);
    const SmtpResult r = MailSend(Settings(server), MailNewDraft("x"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(cp932ToUtf8(r.text).find("「送信サーバー（SMTP）」"), std::string::npos) << cp932ToUtf8(r.text);
    // The user must see the setting's label from the options window, not this internal name.
    EXPECT_EQ(r.text.find("MailSmtp"), std::string::npos);
  }
}

}  // namespace
}  // namespace zano::test
