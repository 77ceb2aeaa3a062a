// The exchange and stock-site download windows driven through their controls: what they
// show at load, what they keep in the settings, a close during a run, the rights gate,
// and one download end to end through the real conversion window into the price store.
#include "Cp932.h"
#include "DownFixture.h"
#include "StoreFixture.h"
#include "convert/FormConv.h"
#include "download/FormHttpCorp.h"
#include "download/FormHttpPage.h"
#include "program/Openers.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "store/PriceStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;

// The lookup needs both the object name and the type T. A miss is only recorded as a failure and
// null comes back, so a caller that goes on to use the result would dereference null.
template <typename T>
T* Control(QWidget* form, const QString& name) {
  T* child = form->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

class DownWindows : public DownFixture {
 protected:
  // The base fixture goes first, then the date and the rights are set. Level 1 is enough for both
  // windows to open, while level 0 is refused.
  void SetUp() override {
    DownFixture::SetUp();
    Zano().TradeDate = 20070315;
    Zano().RightsLevel = 1;
  }
  void TearDown() override {
    // The windows are found through the application, so a test that stops at a failed ASSERT still
    // gets its windows removed. They go before the base fixture is torn down.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName().startsWith("FormHttp") || w->objectName() == "FormConv") delete w;
    DownFixture::TearDown();
  }
  // The open window of that name, null when there is none.
  static QWidget* Open(const char* name) {
    // A window closed with a deferred delete stays in the widget list until that event is
    // delivered, so these events are flushed before looking.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) found = w;
    return found;
  }
  // Pumps events for at most ten seconds and returns what the condition says at the end. Deferred
  // deletes are sent by hand because processEvents alone does not deliver them here, and a wait
  // for a window to vanish would run out.
  static bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
};

}  // namespace

TEST_F(DownWindows, ExchangeWindowAtLoad) {
  // The settings have to be in place before HttpPageShow, since the window takes them over while
  // it loads.
  keep("HttpPage2", "1");
  keep("HttpPage2-2", "1");  // a stale tick of an exchange that is never fetched
  keep("HttpPage2-7", "0");
  keep("HttpPage1Top", "20010101");
  keep("HttpHost04", "");
  HttpPageShow();
  QWidget* w = Open("FormHttpPage");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("データの更新(取引所サーバー)"));
  struct Box {
    int index;
    bool checked, enabled;
  };
  // Ticked and enabled are separate states: 3 keeps its tick though it is disabled, and 7 is
  // enabled but unticked by its kept "0". The kept tick of 2 is dropped.
  const Box boxes[] = {{0, true, true},  {1, true, true},   {2, false, false}, {3, true, false},
                       {4, false, false}, {5, true, true},  {6, false, false}, {7, false, true}};
  for (const Box& b : boxes) {
    auto* box = Control<QCheckBox>(w, QStringLiteral("Check2_%1").arg(b.index));
    EXPECT_EQ(box->isChecked(), b.checked) << b.index;
    EXPECT_EQ(box->isEnabled(), b.enabled) << b.index;
  }
  EXPECT_FALSE(Control<QCheckBox>(w, "CheckUPDATE")->isEnabled());
  // The saved dates give way to the working date, a Thursday.
  for (const char* name : {"TextDate1_0", "TextDate2_0", "TextDate1_1", "TextDate2_1"})
    EXPECT_EQ(Control<QLineEdit>(w, name)->text(), "20070315") << name;
  EXPECT_EQ(Control<QLabel>(w, "LabelDate1_1")->text(), QStringLiteral("木"));
  // Unticking the section disables its boxes; ticking it again leaves 3, 5 and 7 off.
  Control<QCheckBox>(w, "Check4_1")->click();
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_0")->isEnabled());
  Control<QCheckBox>(w, "Check4_1")->click();
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_0")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_2")->isEnabled());
  // A second command brings the same window forward.
  HttpPageShow();
  int open = 0;
  // Hidden windows count too, so a second instance that was created but not shown would also be
  // caught.
  for (QWidget* t : QApplication::topLevelWidgets()) open += t->objectName() == "FormHttpPage";
  EXPECT_EQ(open, 1);
  // With no run going, Command2 closes the window, and the close writes the settings. The stale
  // "1" of box 2 is thereby replaced by "0".
  Control<QPushButton>(w, "Command2")->click();
  EXPECT_EQ(Open("FormHttpPage"), nullptr);
  EXPECT_EQ(Reg().RegGet("HttpPage2-2"), "0");
  EXPECT_EQ(Reg().RegGet("HttpPage2-0"), "1");
  EXPECT_EQ(Reg().RegGet("HttpPage1Top"), "20070315");
}

TEST_F(DownWindows, TheCommandsRefuseTheLowestRights) {
  Zano().RightsLevel = 0;
  // Must exist before the two commands, so that it receives one refusal from each.
  ScriptedMessages box;
  HttpPageShow();
  HttpCorpShow();
  EXPECT_EQ(Open("FormHttpPage"), nullptr);
  EXPECT_EQ(Open("FormHttpCorp"), nullptr);
  ASSERT_EQ(box.shown.size(), 2u);
  EXPECT_EQ(box.shown[0].text, QStringLiteral("この機能を使う権限がありません。"));
}

TEST_F(DownWindows, StockWindowSettingsRoundTrip) {
  HttpCorpShow();
  QWidget* w = Open("FormHttpCorp");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070315");
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_0")->isEnabled());
  // The order of clicks matters: click() does nothing on a disabled button. Check4_1 has to enable
  // the Check2 boxes first, and Option1_1 has to enable Check3_29 before that one can be ticked.
  Control<QCheckBox>(w, "Check4_1")->click();
  Control<QCheckBox>(w, "Check2_3")->click();
  EXPECT_FALSE(Control<QCheckBox>(w, "Check3_29")->isEnabled());
  Control<QRadioButton>(w, "Option1_1")->click();
  EXPECT_TRUE(Control<QCheckBox>(w, "Check3_29")->isEnabled());
  Control<QCheckBox>(w, "Check3_29")->click();
  Control<QLineEdit>(w, "TextDate1_1")->setText("20070301");
  Control<QLineEdit>(w, "TextDate2_1")->setText("20070302");
  // The upper arrow of the first date's bar: the next trading day, then back at rest.
  auto* roll = Control<QScrollBar>(w, "RollDate1_1");
  // The bar rests at 1 and 0 means one step up. It must return to 1 by itself, or the second
  // setValue(0) would change nothing and send no signal. The steps go from Thursday 20070301 to
  // Friday 0302, then over the weekend to Monday 0305, which also pulls the last date up from
  // 0302.
  roll->setValue(0);
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070302");
  EXPECT_EQ(roll->value(), 1);
  roll->setValue(0);
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070305");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_1")->text(), "20070305");
  w->close();
  EXPECT_EQ(Reg().RegGet("HttpCorp2-Mode"), "True");
  EXPECT_EQ(Reg().RegGet("HttpCorp2-Type29"), "1");
  EXPECT_EQ(Reg().RegGet("HttpCorp2-3"), "1");
  EXPECT_EQ(Reg().RegGet("HttpCorp2Top"), "20070305");

  HttpCorpShow();
  // The window is looked up anew, as the pointer from before the close must not be used again.
  w = Open("FormHttpCorp");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Control<QCheckBox>(w, "Check4_1")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_3")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_2")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(w, "Option1_1")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check3_29")->isChecked());
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070305");
  // The last date is never before the working date.
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_1")->text(), "20070315");
}

TEST_F(DownWindows, ACloseDuringARunStopsItAndClosesAfter) {
  // The large body sent with Drip keeps the transfer going long enough for the timer below to
  // close the window in the middle of it.
  server.answer("/x06/public_html/cce-01.htm", Answer{200, std::string(400000, 'x'), "", HttpTestServer::Body::Drip});
  keep("HttpPage2", "1");
  HttpPageShow();
  // QPointer turns null when the window is destroyed, which both the timer and the final wait rely
  // on.
  QPointer<QWidget> w = Open("FormHttpPage");
  ASSERT_NE(w, nullptr);
  // Leaves box 5 as the one to fetch. setChecked also works on a disabled box, where click() would
  // not.
  for (int i : {0, 1, 3, 7}) Control<QCheckBox>(w, QStringLiteral("Check2_%1").arg(i))->setChecked(false);
  auto* start = Control<QPushButton>(w, "Command1");
  auto* cancel = Control<QPushButton>(w, "Command2");
  bool wasRunning = false;
  QTimer poll;
  // Fires from the event loop that runs inside start->click(). It waits until the server has seen
  // the request, then stops itself so that the window is closed just once.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (server.requests("/x06/public_html/cce-01.htm") == 0 || !w) return;
    poll.stop();
    wasRunning = !start->isEnabled() && cancel->isEnabled();
    w->close();
  });
  poll.start(5);
  ScriptedMessages box({AnsOk});
  start->click();
  EXPECT_TRUE(wasRunning);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("中止")));
  // The stopped run still reaches the conversion step once.
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV");
  // The window outlives the close until the run has ended, so its destruction is waited for.
  EXPECT_TRUE(Until([&w] { return !w; }));
  EXPECT_TRUE(Folder().empty());
}

TEST_F(DownWindows, ExchangeCsvEndToEndIntoThePriceStore) {
  StoreFixture fx;  // the program folder from here on
  fx.writeMaster({CodeEntry::Product("A", "SI10", "SI10")}, 400);
  fx.writeMonths("SI10", {{20050600, 20050104, 20050624}});
  fx.writeConvDef({"* I", "SI10=11,,0"});
  ASSERT_EQ(CodeTableLoad(false), 400);
  fs::create_directories(fx.root() / "CONV");
  // Year 17 of the Heisei era is 2005, so this row belongs to the contract month 200506. The
  // letters are filler in columns whose values are not checked.
  const std::string csv = "\"日経２２５先物取引\"\r\n\r\nx\r\n"_sj + "17年06月"_sj +
                          ",a,b,c,11500,11600,11400,11550,d,e,900,f,8000\r\n";
  server.serve("/x08/20050315/csv/t_10_01.csv", csv);
  // Puts the real conversion window behind the opener, so the download feeds the price store.
  Openers().MarketData.ConvShow = [](const std::string& files, int date, int top, int end, int exitFlag) {
    return ConvShow(files, date, top, end, exitFlag);
  };
  // The store's folder is a fresh program: the settings store and the rights come back.
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", fx.root() / "CHK.DEF");
  Zano().TradeDate = 20050315;
  Zano().RightsLevel = 1;
  keep("HttpPage2", "1");
  ScriptedMessages box;
  HttpPageShow();
  QWidget* w = Open("FormHttpPage");
  ASSERT_NE(w, nullptr);
  // Leaves box 7, whose file is the one served above.
  for (int i : {0, 1, 3, 5}) Control<QCheckBox>(w, QStringLiteral("Check2_%1").arg(i))->setChecked(false);
  ASSERT_TRUE(Control<QCheckBox>(w, "Check2_7")->isChecked());
  Control<QPushButton>(w, "Command1")->click();
  EXPECT_EQ(fx.read("CONV\\PAGE0801-050315.CSV"), csv);
  const std::string file = "HOST\\DATA\\SI10\\200506.DBF";
  // The conversion may go on after the click returns, so the file is polled until it holds at
  // least two records.
  ASSERT_TRUE(Until([&] { return fx.read(file).size() >= 2 * pricerec::Length; })) << "nothing converted";
  EXPECT_TRUE(box.shown.empty());
  EXPECT_NE(Open("FormConv"), nullptr);
  // Record numbers count from 1: record r starts at (r - 1) * Length and ends at r * Length.
  // Record 3, for example, needs a file of three lengths, so the size is checked before the cut.
  const auto r = static_cast<std::size_t>(PriceRecordNumber(20050315, 20050104));
  const std::string bytes = fx.read(file);
  ASSERT_GE(bytes.size(), r * pricerec::Length);
  const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  EXPECT_EQ(rec.Price[1], 11500);
  EXPECT_EQ(rec.Price[4], 11550);
  EXPECT_EQ(rec.Dekidaka, 900);
  EXPECT_EQ(rec.Torikumi, 8000);
}
