// Printing as the user meets it on a system without a printer: F6 of the market data
// sheet and the chart's hard copy are refused with a message each time, ﾌｧｲﾙ → プリンタの設定
// then chooses a PDF file, and the next F6 prints into it.
#include "ChildFrame.h"
#include "Cp932.h"
#include "ProgramFixture.h"
#include "SampleStore.h"
#include "Seams.h"
#include "calendar/TukiList.h"
#include "main/MDIZano.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace zano;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

constexpr int kGold = 1;  // PP11 東京金 of the shipped master
constexpr int kDate = 20250627;

bool RefusedMessage(const MessageRequest& m) {
  return m.text.contains(QStringLiteral("印刷を開始できませんでした")) && m.text.contains(QStringLiteral("プリンタの設定"));
}

class Printing : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    if (!QPrinterInfo::availablePrinters().isEmpty())
      GTEST_SKIP() << "this machine has a printer: the reports would go to it";
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    EnvRead();
    CodeTableLoad(true);
    sample::Options o;
    o.from = 20250101;
    o.to = 20250630;
    o.codes = {"PP11"};
    sample::Generate(o);
    Zano().TradeDate = kDate;
    Zano().RightsLevel = 5;
    ZanoFrame().HostMode = 1;
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
  }
  void TearDown() override {
    setDialogHandler(nullptr);
    frame.reset();
    ProgramFixture::TearDown();
  }

  // ﾌｧｲﾙ → プリンタの設定, where the user chooses printing into `pdf`.
  void ChoosePdf(const fs::path& pdf) {
    setDialogHandler([pdf](QDialog& d) {
      auto* dialog = qobject_cast<QPrintDialog*>(&d);
      if (!dialog) return static_cast<int>(QDialog::Rejected);
      dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
      return static_cast<int>(QDialog::Accepted);
    });
    frame->Item(QStringLiteral("MenuFilePrinter"))->trigger();
    setDialogHandler(nullptr);
  }

  // The product's months at the date, as the product menu counts them for the openers.
  static int Months() {
    std::string rec;
    TukiArrays months;
    return TukiList(rec, kGold, kDate, months);
  }

  QString StatusLine() const { return frame->statusBar()->currentMessage(); }

  // The sheet of PP11 opened through the frame's opener: its first grid, which has the keys.
  QWidget* SheetGrid() const {
    QWidget* sheet = Openers().Sheets.ListShow(5, "", kGold, kDate, Months());
    ChildFrame::Settle();
    return sheet ? sheet->findChild<QWidget*>(QStringLiteral("Grid1_0")) : nullptr;
  }

  // F6 twice with no printer: each is told, and no document is left open.
  void RefusedTwice(const std::function<void()>& f6, const ScriptedMessages& messages) const {
    for (std::size_t refused = 1; refused <= 2; ++refused) {
      f6();
      ASSERT_EQ(messages.shown.size(), refused);
      EXPECT_TRUE(RefusedMessage(messages.shown.back())) << messages.shown.back().text.toStdString();
      EXPECT_TRUE(StatusLine().isEmpty());
    }
  }

  std::unique_ptr<MDIZano> frame;
};

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &release);
}

// The text of a PDF file as poppler reads it, blanks dropped.
std::string PdfText(const fs::path& pdf) {
  QProcess run;
  run.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.string()), QStringLiteral("-")});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return "(pdftotext of poppler-utils failed)";
  QString text = QString::fromUtf8(run.readAllStandardOutput());
  text.remove(QLatin1Char(' '));
  return text.toStdString();
}

}  // namespace

// The sheet's F6 (the trading-breakdown report of its second page) leaves its document
// open for more reports until ﾌｧｲﾙ → 排出, and the frame's status line says so.
TEST_F(Printing, TheSheetPrintsIntoThePdfChosenAfterARefusal) {
  QWidget* grid = SheetGrid();
  ASSERT_TRUE(grid);
  const auto f6 = [&] { Key(grid, Qt::Key_F6, Qt::ShiftModifier); };
  ScriptedMessages messages;
  RefusedTwice(f6, messages);

  const fs::path pdf = dir / "sheet.pdf";
  ChoosePdf(pdf);
  f6();
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(StatusLine().contains(QStringLiteral("ﾌｧｲﾙ → 排出"))) << StatusLine().toStdString();
  QStatusTipEvent menuPassedOver{QString()};
  QApplication::sendEvent(frame.get(), &menuPassedOver);
  EXPECT_TRUE(StatusLine().contains(QStringLiteral("ﾌｧｲﾙ → 排出"))) << StatusLine().toStdString();
  frame->Item(QStringLiteral("MenuFileEject"))->trigger();
  EXPECT_TRUE(StatusLine().isEmpty());
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("(PP11)東京金"), std::string::npos) << text;
  EXPECT_NE(text.find("250627合計"), std::string::npos) << text;  // the day's totals row
}

// A document still open when the program ends is written out, not lost.
TEST_F(Printing, ClosingTheProgramWritesTheOpenDocument) {
  const fs::path pdf = dir / "sheet.pdf";
  ChoosePdf(pdf);
  QWidget* grid = SheetGrid();
  ASSERT_TRUE(grid);
  Key(grid, Qt::Key_F6, Qt::ShiftModifier);
  ASSERT_TRUE(StatusLine().contains(QStringLiteral("排出")));
  EXPECT_TRUE(frame->close());
  EXPECT_NE(PdfText(pdf).find("(PP11)東京金"), std::string::npos);
}

// The chart's hard copy (F6 of its second page) ends its document itself: the PDF is
// whole as soon as the key has done its work.
TEST_F(Printing, TheChartsHardCopyPrintsIntoThePdfChosenAfterARefusal) {
  QWidget* chart = Openers().ChartData.GrphShow(5, 0, "", 1, kGold, kDate, Months(), -1, PositionNone);
  ASSERT_TRUE(chart);
  ChildFrame::Settle();
  Key(chart, Qt::Key_F10, Qt::NoModifier);  // page 2
  const auto f6 = [&] { Key(chart, Qt::Key_F6, Qt::NoModifier); };

  ScriptedMessages messages;
  RefusedTwice(f6, messages);

  const fs::path pdf = dir / "chart.pdf";
  ChoosePdf(pdf);
  f6();
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(StatusLine().isEmpty());
  ASSERT_TRUE(fs::exists(pdf));
  const std::string bytes = readFile(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
  EXPECT_NE(bytes.rfind("%%EOF"), std::string::npos);
}
