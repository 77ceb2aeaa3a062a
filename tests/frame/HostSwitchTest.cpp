// Host environments of the frame: the switch from the host menu and the host dialog,
// 専用メニュー and tool-bar button 10, and a real companion program started by the frame.
#include "FrameFixture.h"
#include "main/MDIZano.h"

#include "Seams.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

using namespace zano;
using namespace zano::test;

namespace {

class HostFrame : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Store("CTRL0003.$$$", "1");
    // Two dedicated environments, each with its own data folder and host list; the
    // standard one keeps the defaults (no environment file).
    for (const auto& [name, data, host] : {std::tuple{"ZANO-QRV", "QRV\\", "ホストＱ"},
                                           std::tuple{"ZANO-WYM", "WYM\\", "ホストＷ"}}) {
      store->write(std::string(name) + ".DEF", utf8ToCp932(std::string(name) + "の環境\r\n*D\r\nDATA=") + data +
                                                   "\r\nMENU=DATA\\\r\n");
      store->write(std::string(data) + "CONV0000.DEF", HostRecord('0', utf8ToCp932(host), "0311112222", ""));
      store->write(std::string(name) + ".EXE", "#!/bin/sh\n");
    }
  }
  void TearDown() override {
    frame.reset();
    FrameFixture::TearDown();
  }

  // The frame in environment `host`, as a start-up with its environment file leaves it.
  MDIZano& Open(int host) {
    if (host != 0) EnvSwitch(Zano().HostNames[static_cast<std::size_t>(host)] + ".DEF");
    frame = Make<MDIZano>();
    return *frame;
  }
  static void Store(const std::string& key, const std::string& value) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
  static std::string Get(const std::string& key) { return Reg().RegGet(key); }
  QAction* Item(const char* name) const { return frame->Item(name); }
  QToolButton* Button10() const { return frame->findChild<QToolButton*>("Toolbar1_10"); }
  bool GuideShown() const { return frame->findChild<QWidget*>("PictureLead")->isVisibleTo(frame.get()); }
  // The name of host record 1 as the frame's open host list reads it (UTF-8).
  static std::string Host1() { return cp932ToUtf8(ConvRecParse(ConvRecRead(ZanoFrame(), 1)).name); }

  std::unique_ptr<MDIZano> frame;
};

// Records the programs the frame starts instead of starting them.
struct Started {
  std::vector<ProcessRequest> requests;
  ProcessStarter previous = setProcessStarter([this](const ProcessRequest& r) {
    requests.push_back(r);
    return true;
  });
  ~Started() { setProcessStarter(previous); }
};

struct SwitchCase {
  const char* what;
  int from;
  std::vector<std::pair<std::string, std::string>> stored;
  int to;
  // Afterwards:
  std::string envFile;
  bool switched;   // the environment file was switched to (INFO-WIN.DEF written)
  bool menuKeys;   // "MENU0003.$$$" holds the instance key
  bool standard;   // 標準メニュー ticked, the product menu open
  bool companion;  // 専用メニュー ticked
  bool dedicated;  // 専用メニュー and button 10 usable
  bool guide;
  const char* started;  // the companion started, empty for none
  std::string host1;
  bool homeEntry;  // the first home-trade entry names an account
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.what; }

class SwitchHostTable : public HostFrame, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchHostTable, Steps) {
  const SwitchCase& c = GetParam();
  for (const auto& [key, value] : c.stored) Store(key, value);
  Started started;
  MDIZano& f = Open(c.from);
  started.requests.clear();
  Store("MENU0003.$$$", "CTRL0003.$$$");
  Store("HOME0003.$$$", "AUTO\\QRV\\PEOPLE\\");
  std::filesystem::remove(store->path("INFO-WIN.DEF"));

  Item(QString("MenuWindow_%1").arg(c.to).toUtf8().constData())->trigger();

  EXPECT_EQ(Env().EnvFile, c.envFile);
  EXPECT_EQ(std::filesystem::exists(store->path("INFO-WIN.DEF")), c.switched);
  for (int i = 0; i <= HostLast; ++i)
    EXPECT_EQ(Item(QString("MenuWindow_%1").arg(i).toUtf8().constData())->isChecked(), i == c.to) << i;
  EXPECT_EQ(ZanoFrame().HostIndex, c.to);
  EXPECT_EQ(Get("MENU0003.$$$"), c.menuKeys ? "CTRL0003.$$$" : "");
  EXPECT_EQ(Get("HOME0003.$$$").empty(), c.switched);
  EXPECT_EQ(Item("MenuLineMenu_0")->isChecked(), c.standard);
  EXPECT_EQ(f.ProductMenu() != nullptr, c.standard);
  EXPECT_EQ(Item("MenuLineMenu_1")->isChecked(), c.companion);
  EXPECT_EQ(Item("MenuLineMenu_1")->isEnabled(), c.dedicated);
  EXPECT_EQ(Button10()->isEnabled(), c.dedicated);
  EXPECT_EQ(GuideShown(), c.guide);
  if (*c.started) {
    ASSERT_EQ(started.requests.size(), 1u);
    EXPECT_TRUE(started.requests[0].program.endsWith(c.started));
    EXPECT_TRUE(QFileInfo(started.requests[0].program).isAbsolute());
    EXPECT_EQ(started.requests[0].arguments, QStringList{"#0003"});
  } else {
    EXPECT_TRUE(started.requests.empty());
  }
  EXPECT_EQ(Host1(), c.host1);
  QAction* entry = Item("MenuTermHomeGet_0");
  EXPECT_TRUE(entry->isVisible());
  EXPECT_EQ(!entry->text().isEmpty(), c.homeEntry);
  EXPECT_EQ(entry->isEnabled(), c.homeEntry);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, SwitchHostTable,
    ::testing::Values(
        SwitchCase{"the same environment does nothing", 0, {}, 0, "ZANO-WIN.DEF", false, true, true, false, false,
                   false, "", "ホスト一", true},
        SwitchCase{"six to the standard one", 6, {}, 0, "ZANO-WIN.DEF", true, false, true, false, false, false, "",
                   "ホスト一", true},
        SwitchCase{"zero to one with its companion stored on", 0, {{"Zano.MenuLineMenu101", "True"}}, 1,
                   "ZANO-QRV.DEF", true, true, false, true, true, true, "ZANO-QRV.EXE", "ホストＱ", false},
        SwitchCase{"the companion setting of one does not carry to six", 0,
                   {{"Zano.MenuLineMenu101", "True"}, {"Zano.MenuLineMenu106", "False"}}, 6, "ZANO-WYM.DEF", true,
                   false, false, false, true, true, "", "ホストＷ", false}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return "Case" + std::to_string(info.index); });

// The hand-over file of a companion started by a switch: the instance and the new
// environment's file and folders, one a line.
TEST_F(HostFrame, HandOverAfterASwitch) {
  Store("Zano.MenuLineMenu101", "False");
  Open(0);
  Started started;
  Item("MenuWindow_1")->trigger();
  Item("MenuLineMenu_1")->trigger();  // 専用メニュー on: stored, and the companion started
  EXPECT_EQ(Get("Zano.MenuLineMenu101"), "True");
  ASSERT_EQ(started.requests.size(), 1u);
  const Environment& e = Env();
  std::string expected;
  for (const std::string& line : {std::string("CTRL0003.$$$"), std::string("ZANO-QRV.DEF"), e.AutoDir,
                                  std::string("QRV\\"), e.HostDir, e.ConvDir, e.TermDir, e.CorpDir, e.InfoDir,
                                  std::string("DATA\\")})
    expected += line + "\r\n";
  EXPECT_EQ(readFile(store->path("MENU0003.$$$")), expected);
  EXPECT_EQ(Get("MENU0003.$$$"), "CTRL0003.$$$");
}

TEST_F(HostFrame, CompanionMenuAndButtonTen) {
  Store("Zano.MenuLineMenu106", "False");
  Started started;
  Open(6);
  ASSERT_FALSE(Item("MenuLineMenu_1")->isChecked());
  // Button 10 with the menu off: on for this run only, the companion started.
  Button10()->click();
  EXPECT_TRUE(Item("MenuLineMenu_1")->isChecked());
  EXPECT_EQ(Get("Zano.MenuLineMenu106"), "False");
  ASSERT_EQ(started.requests.size(), 1u);
  EXPECT_EQ(Get("MENU0003.$$$"), "CTRL0003.$$$");
  // With the menu on it asks the running companion to show itself.
  Button10()->click();
  EXPECT_EQ(Get("CallFlag0003"), "ZANO-WYM");
  EXPECT_EQ(Get("CallMenu0003"), "Show");
  EXPECT_EQ(started.requests.size(), 1u);
  // The menu item off: stored, and the companion's keys go.
  Store("HOME0003.$$$", "AUTO\\QRV\\PEOPLE\\");
  Item("MenuLineMenu_1")->trigger();
  EXPECT_FALSE(Item("MenuLineMenu_1")->isChecked());
  EXPECT_EQ(Get("Zano.MenuLineMenu106"), "False");
  EXPECT_EQ(Get("MENU0003.$$$"), "");
  EXPECT_EQ(Get("HOME0003.$$$"), "");
  Item("MenuLineMenu_1")->trigger();
  EXPECT_EQ(Get("Zano.MenuLineMenu106"), "True");
  EXPECT_EQ(started.requests.size(), 2u);
}

TEST_F(HostFrame, HostDialogSwitchesToANameOfTheTable) {
  Open(0);
  Started started;
  std::string answer;
  Openers().Comms.HostShow = [&answer] { return answer; };
  struct Row {
    std::string answer;
    int result;
    int host;
  };
  const Row rows[] = {{"", 0, 0},                // cancelled
                      {"ZANO-ABC.DEF", 0, 0},    // no environment of the table
                      {"ZANO-WYM.DEF", 1, 6},    // 標準メニュー is off there
                      {"ZANO-WIN.DEF", 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.answer);
    answer = r.answer;
    EXPECT_EQ(Openers().Parts.HostDialog(), r.result);
    EXPECT_EQ(ZanoFrame().HostIndex, r.host);
    EXPECT_EQ(Env().EnvFile, Zano().HostNames[static_cast<std::size_t>(r.host)] + ".DEF");
  }
}

// ---- A real companion ----------------------------------------------------------------------

// Polls `done` (letting the frame's events and timers run) until it holds or 20 seconds
// have passed.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(HostFrame, ARealCompanion) {
  const std::filesystem::path exe = store->path("ZANO-WYM.EXE");
  std::filesystem::copy_file(ZANO_FAKE_COMPANION, exe, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
  // The companion finds the store through the environment it inherits.
  struct CompanionEnvironment {
    CompanionEnvironment() {
      qputenv("ZANO_COMPANION_STORE", QByteArray::fromStdString(Reg().StoreFile().string()));
      qputenv("ZANO_COMPANION_APP", QByteArray::fromStdString(Reg().Appname));
      qputenv("ZANO_COMPANION_SECTION", QByteArray::fromStdString(Reg().Section));
    }
    ~CompanionEnvironment() {
      for (const char* name : {"ZANO_COMPANION_STORE", "ZANO_COMPANION_APP", "ZANO_COMPANION_SECTION"})
        qunsetenv(name);
    }
  } environment;
  MDIZano& f = Open(0);
  f.show();
  calls.clear();

  Item("MenuWindow_6")->trigger();  // 専用メニュー is on there without a stored choice
  ASSERT_TRUE(Item("MenuLineMenu_1")->isChecked());
  ASSERT_TRUE(Eventually([] { return Get("ZANO-WYM.$$$") == "1" || !Get("CompanionExit0003").empty(); }))
      << "the companion never wrote its presence key";
  ASSERT_EQ(Get("CompanionExit0003"), "");
  f.Timer1Tick();  // the frame has seen it running
  // It read the hand-over file line by line.
  const Environment& e = Env();
  std::string lines = "CTRL0003.$$$|ZANO-WYM.DEF";
  for (const std::string* dir : {&e.AutoDir, &e.DataDir, &e.HostDir, &e.ConvDir, &e.TermDir, &e.CorpDir, &e.InfoDir,
                                 &e.MenuDir})
    lines += "|" + *dir;
  EXPECT_EQ(Get("CompanionLines0003"), lines);

  // Its "#Calc" for this program is consumed and run at a Timer2 tick.
  ASSERT_TRUE(Eventually([&] {
    f.Timer2Tick();
    return std::find(calls.begin(), calls.end(), "CalcShow 0 1 20240610") != calls.end();
  }));
  EXPECT_EQ(Get("CallFlag0003"), "");

  // Button 10 posts "Show"; the companion takes it and ends, removing its key.
  Button10()->click();
  ASSERT_TRUE(Eventually([] { return !Get("CompanionExit0003").empty(); }));
  EXPECT_EQ(Get("CompanionExit0003"), "0");
  EXPECT_EQ(Get("ZANO-WYM.$$$"), "");
  EXPECT_EQ(Get("CallFlag0003"), "");
  f.Timer1Tick();
  EXPECT_FALSE(Item("MenuLineMenu_1")->isChecked());
  EXPECT_EQ(Get("Zano.MenuLineMenu106"), "");  // not saved
}

}  // namespace
