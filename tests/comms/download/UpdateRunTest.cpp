// The program-update run against a loopback server laid out as the maker's update area,
// with a signing key made for the test: which pairs are staged and under which names,
// the questions about this build's own delta and a delta already fetched, and everything
// that must stage nothing (a signature that does not hold, a missing ".SIG", names that
// are not plain names, an error page); and the window wired to it.
#include "../DownFixture.h"
#include "Cp932.h"
#include "UpdateSign.h"
#include "download/DownTest.h"
#include "download/FormHttpTest.h"
#include "settings/Registry.h"
#include "settings/ProcZANO.h"
#include "startup/ProcOPEN.h"
#include "text/SaveList.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;

const std::string kFull = "ZANO3INI.LZH";
const std::string kDelta = "ZANO367V.LZH";

std::string Bytes(const std::string& name) { return "-lh5- archive " + name + std::string(64, 'x'); }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class UpdateRunTest : public DownFixture {
 protected:
  void SetUp() override {
    DownFixture::SetUp();
    ASSERT_TRUE(UpdateKeyPair(pub, sec));
    Names(kFull, kDelta);
    for (const std::string& name : {kFull, kDelta}) Publish(name, Bytes(name));
  }
  void Names(const std::string& full, const std::string& delta) {
    server.serve("/~zano/name", full + "\r\n" + delta + "\r\n");
  }
  // An archive as the maker's tool signs it, for the release it brings.
  void Publish(const std::string& name, const std::string& bytes, int release = 67) {
    server.serve("/area/test/" + name, bytes);
    server.serve("/area/test/" + UpdateSigName(name), UpdateSign(name, release, bytes, sec));
  }
  TestEnd Run(bool full = true) { return HttpTestRun(window, TestRequest{full, pub}); }
  bool Staged(const char* stem) const {
    return fs::exists(home() / (std::string(stem) + ".LZH")) &&
           UpdateVerifyStaged(home() / (std::string(stem) + ".LZH"), home() / (std::string(stem) + ".SIG"), pub);
  }
  std::vector<std::string> Fetched() const { return Asked("/area/test/"); }
  // The staged files, "ZANO-INI" then "ZANO-NEW", each ".SIG" and ".LZH"; "-" for a missing one.
  using Set = std::array<std::string, 4>;
  Set StagedSet() const {
    Set set;
    std::size_t i = 0;
    for (const char* name : {"ZANO-INI.SIG", "ZANO-INI.LZH", "ZANO-NEW.SIG", "ZANO-NEW.LZH"})
      set[i++] = fs::exists(home() / name) ? ReadAll(home() / name) : "-";
    return set;
  }
  void Stage(const Set& set) const {
    std::size_t i = 0;
    for (const char* name : {"ZANO-INI.SIG", "ZANO-INI.LZH", "ZANO-NEW.SIG", "ZANO-NEW.LZH"}) {
      fs::remove(home() / name);
      if (set[i] != "-") std::ofstream(home() / name, std::ios::binary) << set[i];
      ++i;
    }
  }
  // An archive fetched into ConvDir with its ".SIG" for `release`.
  void Fetch(const std::string& name, int release) const {
    std::ofstream(home() / "CONV" / name, std::ios::binary) << Bytes(name);
    std::ofstream(home() / "CONV" / UpdateSigName(name), std::ios::binary) << UpdateSign(name, release, Bytes(name), sec);
  }

  std::string pub, sec;
};

const QString kDone = QStringLiteral("ダウンロードが完了しました。ザノを再起動してください。");

}  // namespace

TEST_F(UpdateRunTest, ASignedSetIsStagedUnderTheFixedNames) {
  ScriptedMessages box;
  EXPECT_EQ(Run(), TestEnd::Staged);
  EXPECT_TRUE(Staged("ZANO-NEW"));
  EXPECT_TRUE(Staged("ZANO-INI"));
  EXPECT_EQ(ReadAll(home() / "ZANO-NEW.LZH"), Bytes(kDelta));
  EXPECT_EQ(ReadAll(home() / "ZANO-INI.LZH"), Bytes(kFull));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, kDone);
  // Both counters were told, in order, with their names.
  const std::vector<std::string> counters = Asked("/~zano/cgi-bin/lc-test.cgi");
  EXPECT_EQ(counters.size(), 2u);
}

TEST_F(UpdateRunTest, TheDeltaAloneStagesOnlyZanoNew) {
  ScriptedMessages box;
  EXPECT_EQ(Run(false), TestEnd::Staged);
  EXPECT_TRUE(Staged("ZANO-NEW"));
  EXPECT_FALSE(fs::exists(home() / "ZANO-INI.LZH"));
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"/area/test/" + kDelta, "/area/test/" + UpdateSigName(kDelta)}));
}

TEST_F(UpdateRunTest, ThisBuildsOwnDeltaAsksFirst) {
  Names(kFull, UpdateDeltaName());
  ScriptedMessages box({AnsNo});
  EXPECT_EQ(Run(), TestEnd::Cancelled);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("最新")));
  EXPECT_EQ(box.shown[1].text, QStringLiteral("ダウンロードをキャンセルしました。"));
  EXPECT_TRUE(Fetched().empty());
}

TEST_F(UpdateRunTest, ADeclinedRefetchWithTheFullSetPresentFetchesNothing) {
  for (const std::string& name : {kFull, kDelta}) {
    std::ofstream(home() / "CONV" / name, std::ios::binary) << Bytes(name);
    std::ofstream(home() / "CONV" / UpdateSigName(name), std::ios::binary) << UpdateSign(name, 67, Bytes(name), sec);
  }
  ScriptedMessages box({AnsNo});
  EXPECT_EQ(Run(), TestEnd::Staged);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("取得済み")));
  EXPECT_TRUE(Fetched().empty());
  EXPECT_TRUE(Asked("/~zano/cgi-bin/").empty());
  EXPECT_TRUE(Staged("ZANO-NEW"));
  EXPECT_TRUE(Staged("ZANO-INI"));
  EXPECT_EQ(box.shown.back().text, kDone);
}

TEST_F(UpdateRunTest, WhatDoesNotHoldStagesNothing) {
  std::string flipped = Bytes(kDelta);
  flipped[20] ^= 1;
  struct Case {
    const char* what;
    std::string bytes, sig;  // the delta as served; an empty signature is a 404
  };
  const Case cases[] = {
      {"a flipped byte", flipped, UpdateSign(kDelta, 67, Bytes(kDelta), sec)},
      {"the other archive's signature", Bytes(kDelta), UpdateSign(kFull, 67, Bytes(kFull), sec)},
      {"no .SIG", Bytes(kDelta), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.serve("/area/test/" + kDelta, c.bytes);
    if (c.sig.empty())
      server.answer("/area/test/" + UpdateSigName(kDelta), Answer{404});
    else
      server.serve("/area/test/" + UpdateSigName(kDelta), c.sig);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    ScriptedMessages box;
    EXPECT_EQ(Run(), TestEnd::Refused);
    EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
    EXPECT_FALSE(fs::exists(home() / "ZANO-INI.LZH"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].title, QStringLiteral("エラー"));
  }
}

// Whoever answers for the server (plain http is allowed) has every older signed release
// at hand: none of them is staged, under its own name or a newer one; only a newer
// release is.
TEST_F(UpdateRunTest, OnlyANewerReleaseIsStaged) {
  const std::string older = "ZANO365V.LZH", newer = "ZANO368V.LZH";
  const std::string olderSig = UpdateSign(older, 65, Bytes(older), sec);
  std::string renamedSig = olderSig;
  renamedSig.replace(0, older.size(), newer);
  std::string raisedSig = renamedSig;
  raisedSig.replace(newer.size() + 1, 2, "68");
  struct Case {
    const char* what;
    std::string delta, bytes, sig;  // as the server offers them
    int fullRelease;
    std::vector<int> answers;  // to the questions asked
    TestEnd end;
  };
  const Case cases[] = {
      {"an older release, signed with the right key", older, Bytes(older), olderSig, 67, {}, TestEnd::Refused},
      {"this build's release again", UpdateDeltaName(), Bytes(UpdateDeltaName()),
       UpdateSign(UpdateDeltaName(), kBuildRelease, Bytes(UpdateDeltaName()), sec), 67, {AnsYes}, TestEnd::Refused},
      {"an older archive renamed, with its signature", newer, Bytes(older), olderSig, 67, {}, TestEnd::Refused},
      {"the same with its name line changed", newer, Bytes(older), renamedSig, 67, {}, TestEnd::Refused},
      {"the same with its release line raised too", newer, Bytes(older), raisedSig, 67, {}, TestEnd::Refused},
      {"a full set of this build's release beside a newer delta", newer, Bytes(newer),
       UpdateSign(newer, 68, Bytes(newer), sec), kBuildRelease, {}, TestEnd::Refused},
      {"a newer release", newer, Bytes(newer), UpdateSign(newer, 68, Bytes(newer), sec), 68, {}, TestEnd::Staged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    for (const char* staged : {"ZANO-NEW.LZH", "ZANO-NEW.SIG", "ZANO-INI.LZH", "ZANO-INI.SIG"})
      fs::remove(home() / staged);
    Names(kFull, c.delta);
    Publish(kFull, Bytes(kFull), c.fullRelease);
    server.serve("/area/test/" + c.delta, c.bytes);
    server.serve("/area/test/" + UpdateSigName(c.delta), c.sig);
    ScriptedMessages box(c.answers);
    EXPECT_EQ(Run(), c.end);
    const bool staged = c.end == TestEnd::Staged;
    EXPECT_EQ(Staged("ZANO-NEW"), staged);
    EXPECT_EQ(Staged("ZANO-INI"), staged);
    EXPECT_EQ(fs::exists(home() / "ZANO-NEW.LZH"), staged);
    EXPECT_EQ(fs::exists(home() / "ZANO-INI.LZH"), staged);
    ASSERT_FALSE(box.shown.empty());
    EXPECT_EQ(box.shown.back().text == kDone, staged) << box.shown.back().text.toStdString();
    if (!staged) {
      EXPECT_EQ(box.shown.back().title, QStringLiteral("エラー"));
    }
  }
}

// The names would run into the base ("http://host:port/areatest/..."), or into the host
// itself: nothing is asked for below it.
TEST_F(UpdateRunTest, APathFileWhoseBaseLacksItsClosingSlashFetchesNothing) {
  const std::string bare = server.base().substr(0, server.base().size() - 1);
  for (const std::string& base : {server.base() + "area", bare}) {
    SCOPED_TRACE(base);
    server.serve("/~zano/path", base + "\r\n\r\n");
    ScriptedMessages box;
    EXPECT_EQ(Run(), TestEnd::Failed);
    EXPECT_TRUE(Fetched().empty());
    EXPECT_TRUE(Asked("/~zano/cgi-bin/").empty());
    EXPECT_TRUE(fs::is_empty(home() / "CONV"));
    EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("インターネットへの接続に失敗しました。"));
  }
}

// A piece of the archive (206) is no download of it: nothing is kept, and the run says
// the download failed.
TEST_F(UpdateRunTest, APartialAnswerIsNoDownload) {
  server.answer("/area/test/" + kDelta, Answer{206, Bytes(kDelta).substr(0, 40)});
  ScriptedMessages box;
  EXPECT_EQ(Run(false), TestEnd::Failed);
  EXPECT_FALSE(fs::exists(home() / "CONV" / kDelta));
  EXPECT_FALSE(fs::exists(home() / "CONV" / (kDelta + "$")));
  EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, QStringLiteral("ダウンロードに失敗しました。"));
}

TEST_F(UpdateRunTest, NamesThatAreNotPlainAreNeverAskedFor) {
  for (const std::string& bad : {std::string("../x.LZH"), std::string("a/b.LZH"), std::string("x.EXE")}) {
    SCOPED_TRACE(bad);
    Names(kFull, bad);
    ScriptedMessages box;
    EXPECT_EQ(Run(), TestEnd::Failed);
    EXPECT_TRUE(Fetched().empty());
    EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_NE(box.shown[0].text, kDone);
  }
}

TEST_F(UpdateRunTest, AnErrorPageIsNoCompletedDownload) {
  server.serve("/area/test/" + kDelta, "<HTML><BODY>Not Found</BODY></HTML>");
  ScriptedMessages box;
  EXPECT_EQ(Run(false), TestEnd::Nothing);
  EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_NE(box.shown[0].text, kDone);
}

TEST_F(UpdateRunTest, TheWindowChecksAgainstTheBuiltInKey) {
  Zano().RightsLevel = 1;
  keep("HttpTestUPDATE", "1");
  auto* form = new FormHttpTest;
  EXPECT_TRUE(form->findChild<QRadioButton*>("Option2_0")->isChecked());
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckUPDATE")->isChecked());
  EXPECT_EQ(form->findChild<QCheckBox*>("CheckUPDATE")->text(),
            QStringLiteral("自動チェック(最新版の有無を報告します)"));
  form->findChild<QRadioButton*>("Option2_1")->click();
  ScriptedMessages box;
  form->findChild<QPushButton*>("Command1")->click();
  // Signed with the test's key, not the maker's: nothing is staged.
  EXPECT_EQ(form->LastEnd(), TestEnd::Refused);
  EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"/area/test/" + kDelta, "/area/test/" + UpdateSigName(kDelta)}));
  form->findChild<QCheckBox*>("CheckUPDATE")->setChecked(false);
  form->close();
  EXPECT_EQ(Reg().RegGet("HttpTestUPDATE"), "0");
}

// The delta is built on the full set: one of an older release than the full set beside it
// would take back part of what the set brings. Equal or newer is a set.
TEST_F(UpdateRunTest, ADeltaOlderThanItsFullSetIsNeverStaged) {
  struct Case {
    int full, delta;
    TestEnd end;
  };
  const Case cases[] = {
      {68, 67, TestEnd::Refused},
      {kUpdateReleaseMax, 68, TestEnd::Refused},
      {68, 68, TestEnd::Staged},
      {67, 68, TestEnd::Staged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.full) + " / " + std::to_string(c.delta));
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    Stage({"-", "-", "-", "-"});
    const std::string delta = "ZANO3" + std::to_string(c.delta) + "V.LZH";
    Names(kFull, delta);
    Publish(kFull, Bytes(kFull), c.full);
    Publish(delta, Bytes(delta), c.delta);
    ScriptedMessages box;
    EXPECT_EQ(Run(), c.end);
    const bool staged = c.end == TestEnd::Staged;
    EXPECT_EQ(Staged("ZANO-NEW"), staged);
    EXPECT_EQ(Staged("ZANO-INI"), staged);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text == kDone, staged);
    if (!staged) {
      EXPECT_EQ(box.shown[0].title, QStringLiteral("エラー"));
      EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("より古い版"))) << box.shown[0].text.toStdString();
    }
  }
}

// The "name" file, which nobody signs, only says which archive to fetch for each role;
// which role an archive may take is what was signed with it. A pair that breaks that is
// refused with the window's message, and nothing is staged or offered at the next start.
TEST_F(UpdateRunTest, EachArchiveTakesOnlyTheRoleItWasSignedFor) {
  const std::string far = "ZANO3100V.LZH";
  Publish(far, Bytes(far), 67);  // a delta name of release 100, signed as 67
  Publish("zano367v.lzh", Bytes(kDelta), 67);
  struct Case {
    const char* what;
    std::string full, delta;  // as the "name" file gives them
    bool fetched;             // refused only once the signature was read
    TestEnd end;
  };
  const Case cases[] = {
      {"the proper pair", kFull, kDelta, true, TestEnd::Staged},
      {"the pair swapped", kDelta, kFull, false, TestEnd::Refused},
      {"the delta as both", kDelta, kDelta, false, TestEnd::Refused},
      {"the delta as both, in another case", "zano367v.lzh", kDelta, false, TestEnd::Refused},
      {"the full set as both", kFull, kFull, false, TestEnd::Refused},
      {"a delta signed for another release than its name", kFull, far, true, TestEnd::Refused},
  };
  StartHooks hooks;
  hooks.updateKey = pub;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    Stage({"-", "-", "-", "-"});
    Names(c.full, c.delta);
    const std::size_t asked = Fetched().size();
    ScriptedMessages box;
    EXPECT_EQ(Run(), c.end);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(Fetched().size() > asked, c.fetched);
    if (c.end == TestEnd::Staged) {
      EXPECT_EQ(box.shown[0].text, kDone);
      EXPECT_EQ(ReadAll(home() / "ZANO-INI.LZH"), Bytes(kFull));
      EXPECT_EQ(ReadAll(home() / "ZANO-NEW.LZH"), Bytes(kDelta));
      continue;
    }
    EXPECT_EQ(box.shown[0].title, QStringLiteral("エラー"));
    EXPECT_TRUE(box.shown[0].text.endsWith(QStringLiteral("更新ファイルは保存していません。")));
    EXPECT_EQ(StagedSet(), (Set{"-", "-", "-", "-"}));
    EXPECT_FALSE(fs::exists(home() / kUpdateStageList));
    ScriptedMessages next;
    EXPECT_EQ(StartActivate(hooks), StartContinue);
    EXPECT_TRUE(next.shown.empty());
  }
}

// An update archive is staged only from a whole answer, in whichever framing it came; one
// that broke off (a chunk size line that is no size, a close that cut an answer sent to
// the close) is a failed download: nothing kept, and the window says so.
TEST_F(UpdateRunTest, AnArchiveThatBrokeOffIsAFailedDownloadWhateverItsFraming) {
  const std::string bytes = Bytes(kDelta);
  std::vector<WireAnswer> answers = {
      {"a size line \"zz\" in the archive",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + bytes.substr(0, 16) + "\r\nzz\r\n" +
           bytes.substr(16) + "\r\n0\r\n\r\n",
       false}};
  const std::string archive = TwoEntryArchive(dir.path());
  for (WireAnswer& answer : ArchiveAnswers(archive)) answers.push_back(std::move(answer));
  for (const WireAnswer& answer : answers) {
    SCOPED_TRACE(answer.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    Stage({"-", "-", "-", "-"});
    Publish(kDelta, archive);
    server.answer("/area/test/" + kDelta, HttpTestServer::Raw(answer.raw));
    ScriptedMessages box;
    EXPECT_EQ(Run(false), answer.whole ? TestEnd::Staged : TestEnd::Failed);
    ASSERT_EQ(box.shown.size(), 1u);
    if (answer.whole) {
      EXPECT_EQ(box.shown[0].text, kDone);
      EXPECT_TRUE(Staged("ZANO-NEW"));
      EXPECT_EQ(ReadAll(home() / "ZANO-NEW.LZH"), archive);
      continue;
    }
    EXPECT_EQ(box.shown[0].text, QStringLiteral("ダウンロードに失敗しました。"));
    EXPECT_FALSE(fs::exists(home() / "CONV" / kDelta));
    EXPECT_FALSE(fs::exists(home() / "CONV" / (kDelta + "$")));
    EXPECT_FALSE(fs::exists(home() / "ZANO-NEW.LZH"));
  }
}

// Each staging stands for one set: the delta alone takes away the full set of an earlier
// download, and a refused one leaves the earlier set as it was.
TEST_F(UpdateRunTest, EachStagingIsOneWholeSet) {
  {
    ScriptedMessages box;
    ASSERT_EQ(Run(), TestEnd::Staged);
  }
  const Set first = StagedSet();
  const std::string newer = "ZANO368V.LZH";
  Names(kFull, newer);
  Publish(newer, Bytes(newer), 68);
  {
    ScriptedMessages box;
    ASSERT_EQ(Run(false), TestEnd::Staged);
  }
  const Set deltaOnly = StagedSet();
  EXPECT_EQ(deltaOnly[0], "-");
  EXPECT_EQ(deltaOnly[1], "-");
  EXPECT_EQ(deltaOnly[3], Bytes(newer));
  EXPECT_TRUE(Staged("ZANO-NEW"));

  Stage(first);
  server.serve("/area/test/" + UpdateSigName(newer), UpdateSign(newer, 68, "other bytes", sec));
  fs::remove(home() / "CONV" / newer);
  {
    ScriptedMessages box;
    EXPECT_EQ(Run(false), TestEnd::Refused);
  }
  EXPECT_EQ(StagedSet(), first);
  EXPECT_FALSE(fs::exists(home() / kUpdateStageList));
}

// A staging stopped by a crash at any step of its commit: the next start finishes it or
// throws it away, and offers one whole set, the earlier one or the new one, never the
// halves of two.
TEST_F(UpdateRunTest, AStagingKilledAtAnyStepLeavesOneWholeSet) {
  {
    ScriptedMessages box;
    ASSERT_EQ(Run(), TestEnd::Staged);
  }
  const Set earlier = StagedSet();
  const std::string full = "ZANO3I68.LZH", delta = "ZANO368V.LZH";
  Fetch(full, 68);
  Fetch(delta, 68);
  StartHooks hooks;
  hooks.updateKey = pub;
  for (const bool withFull : {true, false}) {
    SCOPED_TRACE(withFull ? "the full set and the delta" : "the delta alone");
    int finished = -1;
    for (int kill = 0; finished != 0 && kill < 12; ++kill) {
      SCOPED_TRACE("killed at step " + std::to_string(kill));
      Stage(earlier);
      ScriptedMessages box;
      const pid_t pid = ::fork();
      if (pid == 0) {
        int steps = 0;
        SetSaveListHook([&] {
          if (steps++ == kill) ::_exit(3);
        });
        ::_exit(HttpTestStage(withFull ? full : std::string(), delta, pub) == TestEnd::Staged ? 0 : 1);
      }
      int status = -1;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status));
      finished = WEXITSTATUS(status);
      ASSERT_TRUE(finished == 0 || finished == 3);

      ScriptedMessages next({AnsCancel});
      EXPECT_EQ(StartActivate(hooks), StartContinue);
      ASSERT_EQ(next.shown.size(), 1u);
      EXPECT_EQ(next.shown[0].title, QStringLiteral("ザノの更新"));
      const Set now = StagedSet();
      const Set fresh = {withFull ? UpdateSign(full, 68, Bytes(full), sec) : "-", withFull ? Bytes(full) : "-",
                         UpdateSign(delta, 68, Bytes(delta), sec), Bytes(delta)};
      EXPECT_TRUE(now == earlier || now == fresh);
      // Once the list was written, the new set is the one that stands.
      if (kill >= 1) {
        EXPECT_EQ(now, fresh);
      }
      EXPECT_FALSE(fs::exists(home() / kUpdateStageList));
      for (const auto& e : fs::directory_iterator(home()))
        EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
    }
    EXPECT_EQ(finished, 0);
  }
}
