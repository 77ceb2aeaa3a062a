// The frame's automatic checks against a loopback data server: which archives the data
// check asks for, when it stops, when it speaks, and what the version check compares.
#include "FrameFixture.h"
#include "HttpTestServer.h"
#include "UpdateSign.h"
#include "download/DownTest.h"
#include "http/Inet.h"
#include "main/UpdateChecks.h"

using namespace zano;
using namespace zano::test;

namespace {

using Answer = HttpTestServer::Answer;

// The frame's hidden controls, as plain values.
class FakeFrame : public UpdateView {
 public:
  Inet& Inet1() override { return inet; }
  bool GoOn() const override { return goOn; }
  void SetGoOn(bool enabled) override { goOn = enabled; }
  bool Group(int i) const override { return groups[i]; }
  void SetGroup(int i, bool checked) override { groups[i] = checked; }
  void SetInfo(const std::string& text) override { info = text; }
  void EnableSearch() override { search = true; }
  void OpenDataWindow() override { opened.push_back("data"); }
  void OpenUpdateWindow() override { opened.push_back("update"); }

  Inet inet;
  bool goOn = false;
  bool groups[2] = {false, false};
  bool search = false;
  std::string info;
  std::vector<std::string> opened;
};

class Checks : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    ASSERT_TRUE(server.listening());
    Keep("HttpHostZano", server.base());
    server.serve("/~zano/path", server.base() + "area/\r\nk7/\r\n");
    // TradeDate is Monday 10 June 2024.
    Keep("HttpDataUPDATE", "True");
  }

  static void Keep(const std::string& key, const std::string& value) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
  // Group 1 is the contract data, group 2 the public data.
  static void Group(int n, const std::string& top, bool on = true) {
    const std::string key = "HttpData" + std::to_string(n);
    Keep(key, on ? "1" : "0");
    Keep(key + "Top", top);
    Keep(key + "-0", "True");
  }
  // The archives `run` asks for, in order (the session's "path" left out).
  std::vector<std::string> Asked(const std::function<void()>& run) const {
    const std::size_t before = server.targets().size();
    run();
    std::vector<std::string> out;
    for (std::size_t i = before; i < server.targets().size(); ++i)
      if (server.targets()[i] != "/~zano/path") out.push_back(server.targets()[i]);
    return out;
  }
  std::vector<std::string> Data() {
    return Asked([this] { UpdateDATA(frame); });
  }
  static std::string Public(const char* day) { return std::string("/area/data/d/D") + day + ".LZH"; }
  static std::string Contract(const char* day) { return std::string("/area/data/k7/d/D") + day + ".LZH"; }

  HttpTestServer server;
  FakeFrame frame;
};

}  // namespace

TEST_F(Checks, DataWalkAsksForSaturdaysButNotSundays) {
  Group(2, "20240607");
  Group(1, "20240610");
  // Nothing of an account reaches the server or the store.
  Keep("HttpDataID", "user7");
  Keep("HttpDataPASS", "secret9");
  const auto keys = Reg().RegAllGet();
  ScriptedMessages box;
  EXPECT_EQ(Data(), (std::vector<std::string>{Public("240607"), Public("240608"), Public("240610"),
                                                  Contract("240610")}));
  EXPECT_TRUE(box.shown.empty());
  EXPECT_TRUE(frame.goOn);
  EXPECT_TRUE(frame.search);
  EXPECT_TRUE(frame.groups[0] && frame.groups[1]);
  EXPECT_EQ(frame.info, " ダイヤルアップ接続中"_sj);
  for (const std::string& t : server.targets()) {
    EXPECT_EQ(t.find("user7"), std::string::npos) << t;
    EXPECT_EQ(t.find("secret9"), std::string::npos) << t;
  }
  EXPECT_EQ(Reg().RegAllGet(), keys);
  // A miss stores nothing in the conversion folder.
  EXPECT_FALSE(std::filesystem::exists(store->root() / "CONV" / "D240610.LZH"));
}

TEST_F(Checks, WhichDatesAndGroupsAreWalked) {
  struct Case {
    const char* what;
    std::string publicTop, contractTop;  // empty: the group is off
    std::vector<std::string> archives;
  };
  const Case cases[] = {
      {"a first date after TradeDate walks that date only", "20240612", "", {Public("240612")}},
      {"a Sunday first date is passed over", "20240609", "", {Public("240610")}},
      {"the contract group alone", "", "20240607", {Contract("240607"), Contract("240608"), Contract("240610")}},
      {"a first date that is no date", "2024061", "202406xx", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group(2, c.publicTop, !c.publicTop.empty());
    Group(1, c.contractTop, !c.contractTop.empty());
    EXPECT_EQ(Data(), c.archives);
  }
}

TEST_F(Checks, ThreeFailuresStopTheCheckUntilTheNextOne) {
  Group(2, "20240607");
  Group(1, "20240610");
  server.answer(Public("240607"), Answer(500, "fault"));
  ScriptedMessages box;
  EXPECT_EQ(Data(), std::vector<std::string>(3, Public("240607")));
  EXPECT_FALSE(frame.goOn);
  EXPECT_TRUE(box.shown.empty());
  // The next check arms the go-on flag again.
  server.answer(Public("240607"), Answer(404));
  EXPECT_EQ(Data().size(), 4u);
  EXPECT_TRUE(frame.goOn);
}

TEST_F(Checks, AStoredArchiveAsksToOpenTheDataWindow) {
  const std::string archive = "-lh5-" + std::string(300, 'x');
  struct Case {
    int answer;
    std::vector<std::string> opened;
  };
  for (const Case& c : {Case{AnsNo, {}}, Case{AnsYes, {"data"}}}) {
    SCOPED_TRACE(c.answer);
    frame.opened.clear();
    Group(2, "20240607");
    Group(1, "20240607");
    server.serve(Public("240608"), archive);
    ScriptedMessages box({c.answer});
    // The walk ends at the first archive found: neither Monday nor the contract group.
    EXPECT_EQ(Data(), (std::vector<std::string>{Public("240607"), Public("240608")}));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, MessageText(110));
    EXPECT_EQ(box.shown[0].defaultButton, 2);
    EXPECT_EQ(frame.opened, c.opened);
    EXPECT_EQ(readFile(store->root() / "CONV" / "D240608.LZH"), archive);
  }
  // An error page in place of the archive is no new data.
  std::filesystem::remove(store->root() / "CONV" / "D240608.LZH");
  server.serve(Public("240608"), "<HTML>Not Found</HTML>");
  ScriptedMessages box;
  EXPECT_EQ(Data().size(), 6u);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(Checks, SwitchesOffSendNothing) {
  Group(2, "20240607");
  Group(1, "20240607");
  Keep("HttpDataREGS", "1");
  Keep("HttpTestREGS", "1");
  server.serve("/~zano/name", "ZANO3.LZH\r\nZANO399V.LZH\r\n");
  for (const char* off : {"0", "False", ""}) {
    SCOPED_TRACE(off);
    Keep("HttpDataUPDATE", off);
    Keep("HttpTestUPDATE", off);
    ScriptedMessages box;
    UpdateDATA(frame);
    UpdateTEST(frame);
    EXPECT_TRUE(server.targets().empty());
    EXPECT_TRUE(box.shown.empty());
    EXPECT_FALSE(frame.goOn);
  }
}

TEST_F(Checks, VersionCheckComparesTheNewestName) {
  Keep("HttpTestUPDATE", "1");
  EXPECT_EQ(UpdateDeltaName(), "ZANO366V.LZH");
  struct Case {
    const char* what;
    std::string name;  // empty: the server has no "name" file
    int answer;
    bool asked;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"this build", "ZANO3.LZH\r\nZANO366V.LZH\r\n", AnsYes, false, {}},
      {"an older build", "ZANO3.LZH\r\nZANO365V.LZH\r\n", AnsYes, false, {}},
      {"a newer build, declined", "ZANO3.LZH\r\nZANO367V.LZH\r\n", AnsNo, true, {}},
      {"a newer build, taken", "ZANO3.LZH\r\nZANO367V.LZH", AnsYes, true, {"update"}},
      {"one line only", "ZANO367V.LZH", AnsYes, false, {}},
      {"no name file", "", AnsYes, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.opened.clear();
    if (c.name.empty())
      server.answer("/~zano/name", Answer(404));
    else
      server.serve("/~zano/name", c.name);
    ScriptedMessages box({c.answer});
    EXPECT_EQ(Asked([this] { UpdateTEST(frame); }), std::vector<std::string>{"/~zano/name"});
    ASSERT_EQ(box.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(box.shown[0].text, MessageText(112));
      EXPECT_EQ(box.shown[0].defaultButton, 2);
    }
    EXPECT_EQ(frame.opened, c.opened);
  }
  // Without the "path" file the name is not asked for.
  server.answer("/~zano/path", Answer(404));
  EXPECT_TRUE(Asked([this] { UpdateTEST(frame); }).empty());
}

// Release numbers, not texts: "ZANO37V" sorts after "ZANO366V" and "ZANO3100V" before it.
// Every release the signing tool can sign is told apart; what is no delta name of a
// release is never announced.
TEST_F(Checks, VersionCheckComparesReleaseNumbers) {
  Keep("HttpTestUPDATE", "1");
  const auto name = [](int release) { return "ZANO3" + std::to_string(release) + "V.LZH"; };
  struct Case {
    std::string delta;
    bool announced;
  };
  const Case cases[] = {
      {name(7), false},
      {name(9), false},
      {name(kBuildRelease), false},
      {name(67), true},
      {name(99), true},
      {name(100), true},
      {name(101), true},
      {name(1000), true},
      {name(kUpdateReleaseMax), true},
      {name(kUpdateReleaseMax + 1), false},
      {"ZANO3067V.LZH", false},  // no release is written with a leading zero
      {"ZANO3V.LZH", false},
      {"ZANO3ABCV.LZH", false},
      {"ZANO3100.LZH", false},
      {"XANO3100V.LZH", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    frame.opened.clear();
    server.serve("/~zano/name", "ZANO3.LZH\r\n" + c.delta + "\r\n");
    ScriptedMessages box({AnsYes});
    UpdateTEST(frame);
    ASSERT_EQ(box.shown.size(), c.announced ? 1u : 0u);
    EXPECT_EQ(frame.opened, c.announced ? std::vector<std::string>{"update"} : std::vector<std::string>{});
  }
}
