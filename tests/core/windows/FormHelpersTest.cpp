#include "Cp932.h"
#include "Seams.h"
#include "TestSupport.h"
#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"
#include "SysFile.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

struct FormHelpers : ::testing::Test {
  void SetUp() override {
    ResetFrame();
    ResetForms();
    ResetPrinter();
  }
  void TearDown() override {
    ResetFrame();
    ResetForms();
    ResetPrinter();
  }
};

}  // namespace

TEST_F(FormHelpers, TextSetShowsPlainNumbersAllSelected) {
  QLineEdit box;
  struct Case {
    std::function<void()> set;
    const char* shown;
  } cases[] = {
      {[&] { TextSetInt(&box, -5); }, "-5"},
      {[&] { TextSetInt(&box, 0); }, "0"},
      {[&] { TextSetLong(&box, 20070301); }, "20070301"},
      {[&] { TextSetSingle(&box, 0.1f); }, "0.1"},
      {[&] { TextSetSingle(&box, -2.5f); }, "-2.5"},
      {[&] { TextSetSingle(&box, 1234567.0f); }, "1234567"},
      {[&] { TextSetSingle(&box, 2.0f / 3.0f); }, "0.6666667"},
      {[&] { TextSetStr(&box, "ポート３"_sj); }, "ポート３"},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_EQ(box.text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(box.selectedText(), box.text());
  }
}

TEST_F(FormHelpers, ComboSetTextSelectsTheEqualItemOrShowsTheText) {
  for (bool editable : {true, false}) {
    SCOPED_TRACE(editable);
    QComboBox box;
    box.setEditable(editable);
    box.addItems({QStringLiteral("しない"), QStringLiteral("0W,"), QStringLiteral("0,")});

    ComboSetText(&box, "0W,     ");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(ComboText(&box), "0W,");

    ComboSetText(&box, "9W,");
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(ComboText(&box), "9W,");
    if (editable) {
      EXPECT_EQ(box.currentText(), QStringLiteral("9W,"));
    }

    ComboSetText(&box, "しない"_sj);
    EXPECT_EQ(box.currentIndex(), 0);
  }
}

TEST_F(FormHelpers, FormTooSmallAtTheLimitsAndStretchesLineFun) {
  struct Case {
    int width, height;
    bool small;
  } cases[] = {{300, 32, true}, {257, 33, false}, {256, 100, true}, {600, 400, false}};
  for (const Case& c : cases) {
    QWidget form;
    auto* line = new QFrame(&form);
    line->setObjectName("LineFun");
    line->setGeometry(0, 20, 10, 2);
    form.resize(c.width, c.height);
    EXPECT_EQ(FormTooSmall(&form), c.small) << c.width << " x " << c.height;
    EXPECT_EQ(line->geometry().right() + 1, c.width);
  }
  EXPECT_TRUE(FormTooSmall(nullptr));
}

TEST_F(FormHelpers, CommandEscPlaceLinesTheButtonsUpBottomRight) {
  QWidget form;
  form.resize(400, 300);
  QPushButton* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new QPushButton(&form);
    b[i]->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b[i]->resize(60 + 10 * i, 24);
  }
  CommandEscPlace(&form, false);
  EXPECT_EQ(b[0]->pos(), QPoint(260, 261));
  EXPECT_EQ(b[1]->pos(), QPoint(330, 261));

  CommandEscPlace(&form, true);
  EXPECT_EQ(b[1]->pos(), QPoint(260, 261));
  EXPECT_EQ(b[2]->pos(), QPoint(330, 261));
  EXPECT_EQ(b[0]->pos(), QPoint(400 - 65 - 75 - 85, 261));
}

TEST_F(FormHelpers, FormCenterDisablesTheFrameWhileTheDialogIsOpen) {
  QWidget frame;
  frame.setGeometry(100, 100, 800, 600);
  SetMainFrame(&frame);

  auto* field = new QLineEdit(&frame);
  frame.show();
  frame.activateWindow();
  field->setFocus();
  {
    QDialog dialog;
    dialog.resize(200, 100);
    FormCenter(&dialog);
    EXPECT_FALSE(frame.isEnabled());
    EXPECT_EQ(dialog.frameGeometry().center(), frame.frameGeometry().center());
    dialog.reject();  // finishing gives the frame back at once, with its focus
    EXPECT_TRUE(frame.isEnabled());
    EXPECT_EQ(frame.focusWidget(), field);
  }
  {
    auto* dialog = new QDialog;
    dialog->resize(200, 100);
    FormCenter(dialog);
    EXPECT_FALSE(frame.isEnabled());
    delete dialog;  // so does going away without finishing
    EXPECT_TRUE(frame.isEnabled());
  }
  {
    // A dialog opened from a dialog: the frame stays disabled until the outer one ends.
    QDialog outer, inner;
    FormCenter(&outer);
    FormCenter(&inner);
    inner.accept();
    EXPECT_FALSE(frame.isEnabled());
    outer.accept();
    EXPECT_TRUE(frame.isEnabled());
  }
  {
    // Larger than the frame: centred on the screen instead.
    QDialog dialog;
    dialog.resize(900, 100);
    FormCenter(&dialog);
    EXPECT_NE(dialog.frameGeometry().center(), frame.frameGeometry().center());
  }
  EXPECT_TRUE(frame.isEnabled());
}

TEST_F(FormHelpers, FindGothicFontTakesTheListsOrder) {
  const std::vector<std::string> installed = {"DejaVu Sans", "IPAGothic", "ＭＳ ゴシック"_sj, "VL Gothic"};
  int index = -1;
  FindGothicFont(index, installed);
  EXPECT_EQ(index, 2);  // the Windows name comes first in the list

  FindGothicFont(index, {"DejaVu Sans", "VL Gothic", "IPAGothic"});
  EXPECT_EQ(index, 2);  // IPAGothic before VL Gothic

  FindGothicFont(index, {"DejaVu Sans", "Liberation Mono"});
  EXPECT_EQ(index, 3);  // none: one beyond the end
}

TEST_F(FormHelpers, InitFontChoosesTheScreenFont) {
  InitFont("自動"_sj, {"DejaVu Sans", "Liberation Mono"});
  EXPECT_EQ(Forms().ScreenFont, "");

  InitFont("Liberation Mono", {"DejaVu Sans"});
  EXPECT_EQ(Forms().ScreenFont, "Liberation Mono");
  EXPECT_EQ(Forms().FormAddWidth, Forms().FrameBorder * 30);
  EXPECT_EQ(Forms().FormAddHeight, Forms().CaptionHeight * 15 + Forms().FrameBorder * 30);
}

TEST_F(FormHelpers, InstalledGothicFontFitsTheTextCells) {
  const std::vector<std::string> installed = InstalledFonts();
  if (std::find(installed.begin(), installed.end(), "IPAGothic") == installed.end())
    GTEST_SKIP() << "IPAGothic (fonts-ipafont-gothic) is not installed";
  InitFont("自動"_sj);
  EXPECT_EQ(Forms().ScreenFont, "IPAGothic");
  // The whole-line drawing of the text cells needs a blank one cell wide and a
  // full-width character two.
  const QFontMetrics metrics(CellFont(Forms().ScreenFont));
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char(' ')), CellWidth);
  EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("亜")), 2 * CellWidth);
}

TEST_F(FormHelpers, KeyShiftState) {
  EXPECT_EQ(KeyShiftState(Qt::NoModifier), 0);
  EXPECT_EQ(KeyShiftState(Qt::ShiftModifier), 1);
  EXPECT_EQ(KeyShiftState(Qt::ControlModifier), 16);
  EXPECT_EQ(KeyShiftState(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 17);
  // A key event says how things stand after it, whatever the system reported as held.
  const struct {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers reported;
    int state;
  } events[] = {
      {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 0},
      {QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 1},
      {QEvent::KeyRelease, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier, 1},
      {QEvent::KeyPress, Qt::Key_P, Qt::ShiftModifier, 1},
      {QEvent::KeyRelease, Qt::Key_P, Qt::NoModifier, 0},
  };
  for (const auto& e : events) {
    const QKeyEvent event(e.type, e.key, e.reported);
    EXPECT_EQ(KeyShiftState(event), e.state) << e.key << " " << e.type;
  }
}

// Printed reports line their columns up by bytes: the printer font gives every
// half-width character one width and a full-width one twice that.
TEST_F(FormHelpers, ThePrinterFontSetsColumnsByBytes) {
  PrinterState& p = Printer();
  p.PrintFontArmed = true;
  PrintFont();
  const QFontMetricsF m(p.Font);
  const double half = m.horizontalAdvance(QLatin1Char('W'));
  EXPECT_GT(half, 0);
  for (const QString& text : {QStringLiteral("i"), QStringLiteral("1"), QStringLiteral(" "), QStringLiteral("ｱ")})
    EXPECT_NEAR(m.horizontalAdvance(text), half, 0.01) << text.toStdString() << " in " << p.Font.family().toStdString();
  for (const QString& text : {QStringLiteral("売"), QStringLiteral("あ"), QStringLiteral("Ａ")})
    EXPECT_NEAR(m.horizontalAdvance(text), 2 * half, 0.01) << text.toStdString() << " in " << p.Font.family().toStdString();
}

// A printer that cannot start is told once for the whole report, and printing ends there.
TEST_F(FormHelpers, APrinterThatCannotStartIsToldOnce) {
  test::TempDir dir;
  Printer().OutputFile = (dir / "no-such-folder" / "print.pdf").string();
  test::ScriptedMessages messages({AnsOk});
  EXPECT_FALSE(PrintLine(nullptr, "一行目"_sj, 1));
  EXPECT_FALSE(PrintLine(nullptr, "二行目"_sj, 1));
  EXPECT_FALSE(PrintImage(QImage(20, 10, QImage::Format_RGB32)));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("印刷を開始できませんでした"))) << messages.shown[0].text.toStdString();
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("プリンタの設定")));
  PrintEject();
  // The next report tries again: now into a folder that exists.
  Printer().OutputFile = (dir / "print.pdf").string();
  EXPECT_TRUE(PrintLine(nullptr, "三行目"_sj, 1));
  PrintEject();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "print.pdf"));
}

// A PDF file that cannot be written is told, and left as it was: one that is no file
// (a device that fails every write) before the document begins, one whose writes fail (a
// disk that fills) when the document ends; the next report prints again.
TEST_F(FormHelpers, APdfFileThatCannotBeWrittenIsToldAndLeftAsItWas) {
  test::TempDir dir;
  test::ScriptedMessages messages;
  Printer().OutputFile = "/dev/full";
  EXPECT_FALSE(PrintLine(nullptr, "一行目"_sj, 1));
  PrintEject();
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("/dev/full に書き込めません"))) << messages.shown[0].text.toStdString();

  const fs::path pdf = dir / "print.pdf";
  test::writeFile(pdf, "the earlier print");
  Printer().OutputFile = pdf.string();
  EXPECT_TRUE(PrintLine(nullptr, "一行目"_sj, 1));
  ArmFileFault(dir.path(), 1, FileFault::Enospc);
  PrintEject();
  EXPECT_TRUE(DisarmFileFault().fired);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_TRUE(messages.shown[1].text.contains(QString::fromStdString(pdf.string()) + QStringLiteral(" に書き込めませんでした")))
      << messages.shown[1].text.toStdString();
  EXPECT_EQ(test::readFile(pdf), "the earlier print");

  EXPECT_TRUE(PrintLine(nullptr, "二行目"_sj, 1));
  PrintEject();
  EXPECT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(test::readFile(pdf).rfind("%PDF", 0), 0u);
}

// Every report that a printer refuses is told, not only the first: the user who presses
// F6 again after the message must not meet silence.
TEST_F(FormHelpers, EveryReportARefusingPrinterMeetsIsTold) {
  test::TempDir dir;
  Printer().OutputFile = (dir / "no-such-folder" / "print.pdf").string();
  test::ScriptedMessages messages;
  for (std::size_t report = 1; report <= 3; ++report) {
    EXPECT_EQ(PrintStart(10, 0, 0, 0, 0), 0);
    EXPECT_FALSE(PrintLine(nullptr, "一行目"_sj, 1));
    EXPECT_FALSE(PrintLine(nullptr, "二行目"_sj, 1));
    EXPECT_EQ(messages.shown.size(), report);
  }
}

// A printer whose document could not begin (a PDF output without a file, as on a system
// without printers) is left busy by the system; the next choice in the printer dialog
// must still take.
TEST_F(FormHelpers, ARefusedPrinterTakesTheNextChoice) {
  test::TempDir dir;
  std::unique_ptr<QPrinter> none = PrinterToChoose();
  none->setOutputFileName(QString());
  none->setOutputFormat(QPrinter::PdfFormat);
  PrinterChosen(std::move(none));
  test::ScriptedMessages messages;
  PrintStart(10, 0, 0, 0, 0);
  EXPECT_FALSE(PrintLine(nullptr, "一行目"_sj, 1));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("プリンタが見つからない"))) << messages.shown[0].text.toStdString();
  EXPECT_NE(Printer().Device->printerState(), QPrinter::Active);

  const QString pdf = QString::fromStdString((dir / "print.pdf").string());
  std::unique_ptr<QPrinter> chosen = PrinterToChoose();
  EXPECT_EQ(chosen->outputFormat(), QPrinter::PdfFormat);
  chosen->setOutputFileName(pdf);
  ASSERT_EQ(chosen->outputFileName(), pdf);
  PrinterChosen(std::move(chosen));
  PrintStart(10, 0, 0, 0, 0);
  EXPECT_TRUE(PrintLine(nullptr, "二行目"_sj, 1));
  PrintEject();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(test::readFile(dir / "print.pdf").substr(0, 5), "%PDF-");
}

// The printer dialog starts from the choices in use; what it chose ends a document still
// open (its pages go where they were begun), and the next report begins on the new choice
// in the printer font chosen again. The frame hears when a document opens and ends.
TEST_F(FormHelpers, ANewChoiceEndsTheOpenDocument) {
  test::TempDir dir;
  std::vector<bool> told;
  Frame().PrintOpen = [&told](bool open) { told.push_back(open); };
  const fs::path first = dir / "first.pdf", second = dir / "second.pdf";
  std::unique_ptr<QPrinter> device = PrinterToChoose();
  device->setOutputFileName(QString::fromStdString(first.string()));
  device->setPageOrientation(QPageLayout::Landscape);
  PrinterChosen(std::move(device));
  EXPECT_EQ(Printer().Orientation, QPageLayout::Landscape);
  PrintFont();
  PrintStart(10, 0, 0, 0, 0);
  ASSERT_TRUE(PrintLine(nullptr, "一枚目"_sj, 1));
  ASSERT_TRUE(PrintLine(nullptr, "続き"_sj, 1));
  EXPECT_EQ(told, std::vector<bool>({true}));

  device = PrinterToChoose();
  EXPECT_EQ(device->outputFileName(), QString::fromStdString(first.string()));
  EXPECT_EQ(device->pageLayout().orientation(), QPageLayout::Landscape);
  device->setOutputFileName(QString::fromStdString(second.string()));
  device->setPageOrientation(QPageLayout::Portrait);
  EXPECT_FALSE(Printer().PrintFontArmed);
  PrinterChosen(std::move(device));
  EXPECT_EQ(told, std::vector<bool>({true, false}));
  EXPECT_TRUE(Printer().PrintFontArmed);
  EXPECT_EQ(Printer().Orientation, QPageLayout::Portrait);
  const std::string whole = test::readFile(first);
  EXPECT_EQ(whole.substr(0, 5), "%PDF-");
  EXPECT_NE(whole.rfind("%%EOF"), std::string::npos);

  PrintStart(10, 0, 0, 0, 0);
  ASSERT_TRUE(PrintLine(nullptr, "二枚目"_sj, 1));
  PrintEject();
  EXPECT_EQ(told, std::vector<bool>({true, false, true, false}));
  EXPECT_NE(test::readFile(second).rfind("%%EOF"), std::string::npos);
}

TEST_F(FormHelpers, PrintLineToAFileEndsLinesAsAsked) {
  test::TempDir dir;
  const fs::path file = dir / "report.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(PrintLine(f, "A ", 0));
  EXPECT_TRUE(PrintLine(f, "売買"_sj, 2));
  EXPECT_TRUE(PrintLine(f, "", 1));
  std::fclose(f);
  EXPECT_EQ(test::readFile(file), "A " + "売買"_sj + "\r\n\r\n\r\n");
}

// A report wider than the page is set in a smaller font until its widest line fits, each
// report in its own; one too wide for the smallest step wraps at a blank, never inside a
// figure; a report that fits keeps the printer font. Every line stays inside the page.
TEST_F(FormHelpers, EveryPrintedLineStaysOnThePage) {
  test::TempDir dir;
  PrinterState& p = Printer();
  p.OutputFile = (dir / "fit.pdf").string();
  p.PrintFontArmed = true;
  PrintFont();
  const double points = p.Font.pointSizeF();
  // A row of the trading breakdown: 19 ten-place figures.
  std::string wide = "250416";
  for (int i = 0; i < 19; ++i) wide += "  " + std::to_string(10196000 + i);
  struct Report {
    const char* name;
    std::vector<std::string> lines;
    bool smaller, wraps;
  };
  const std::vector<Report> reports = {
      {"narrow", {"年月日 出来高"_sj, "250416    10196"}, false, false},
      {"breakdown", {"年月日"_sj + std::string(180, ' ') + "買店"_sj, wide, wide}, true, false},
      {"past the smallest step", {std::string(60, ' ') + wide + wide}, true, true},
  };
  struct Set {
    QRectF box, printable;
    QString text;
    double points;
  };
  std::vector<Set> set;
  p.OnText = [&](int, const QRectF& box, const QString& text, const QRectF& printable, const QFont& font) {
    set.push_back({box, printable, text, font.pointSizeF()});
  };
  std::vector<std::size_t> starts;
  for (const Report& r : reports) {
    PrintStart(10, 0, 0, 0, 0);
    for (const std::string& line : r.lines) ASSERT_TRUE(PrintLine(nullptr, line, 1));
    PrintEject();
    starts.push_back(set.size());
  }
  p.OnText = nullptr;
  std::size_t from = 0;
  for (std::size_t k = 0; k < reports.size(); ++k) {
    SCOPED_TRACE(reports[k].name);
    QString all;
    for (std::size_t i = from; i < starts[k]; ++i) {
      EXPECT_TRUE(set[i].printable.contains(set[i].box)) << set[i].text.toStdString();
      EXPECT_EQ(set[i].points < points, reports[k].smaller) << set[i].points;
      all += set[i].text + u'|';
    }
    EXPECT_EQ(starts[k] - from > reports[k].lines.size(), reports[k].wraps);
    // Every figure of the breakdown stands whole on one line.
    if (k > 0)
      for (int i = 0; i < 19; ++i) EXPECT_TRUE(all.contains(QString::number(10196000 + i))) << all.toStdString();
    from = starts[k];
  }
}

TEST_F(FormHelpers, PrintLinesGoToOnePdfPage) {
  test::TempDir dir;
  const fs::path pdf = dir / "print.pdf";
  PrinterState& p = Printer();
  p.OutputFile = pdf.string();

  p.Font = QFont(QStringLiteral("DejaVu Sans"), 12);
  PrintFont();  // not armed: nothing
  EXPECT_EQ(p.Font.pointSizeF(), 12.0);
  p.PrintFontArmed = true;
  PrintFont();
  EXPECT_FALSE(p.PrintFontArmed);
  EXPECT_EQ(p.Font.pointSizeF(), 9.0);

  struct Set {
    int page;
    QRectF box;
    QString text;
  };
  std::vector<Set> set;
  p.OnText = [&](int page, const QRectF& box, const QString& text, const QRectF&, const QFont& font) {
    set.push_back({page, box, text});
    EXPECT_EQ(font.pointSizeF(), 9.0);
  };
  ASSERT_TRUE(PrintLine(nullptr, "一行目"_sj, 0));
  ASSERT_TRUE(PrintLine(nullptr, " continued", 1));
  ASSERT_TRUE(PrintLine(nullptr, "二行目"_sj, 1));

  p.Orientation = QPageLayout::Landscape;
  PrintEject();
  // A line continued by the next call is one line; the next stands a line below it.
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[0].text, QStringLiteral("一行目 continued"));
  EXPECT_EQ(set[1].text, QStringLiteral("二行目"));
  EXPECT_EQ(set[0].page, 0);
  EXPECT_EQ(set[1].page, 0);
  EXPECT_EQ(set[0].box.top(), 0);
  EXPECT_GT(set[1].box.top(), set[0].box.top());
  p.OnText = nullptr;
  const std::string bytes = test::readFile(pdf);
  ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
  int pages = 0;
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 1);
  // The lines are in the printer font.
  if (p.Font.family() == QStringLiteral("IPAGothic")) {
    EXPECT_NE(bytes.find("IPAGothic"), std::string::npos);
  }
  EXPECT_EQ(p.CurrentY, 0);
  EXPECT_EQ(p.Device->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(FormHelpers, DropFrameHooksLetsTheFramesOwnHooksGoAndKeepsTheRest) {
  QWidget frame;
  FrameLink& link = Frame();
  link.MainFrame = &frame;
  link.MenuInit = link.MenuConvGpx = link.MenuConvNetDe = true;
  int kept = 0;
  link.InitGrphDialog = [&](int, int) { ++kept; };
  link.ChartMenuChanged = [&] { ++kept; };
  link.PauseTimers = [&](bool) { ++kept; };
  link.MenusChanged = [] {};
  link.MenuListSet = [](int) {};
  link.MenuPop = [] {};
  link.GrphPop = [] {};
  link.AddChild = [](QWidget*) {};
  link.PrintOpen = [](bool) {};
  link.TukiMenuSet = [](const TukiMenuState&) {};
  link.GrphMenuShow = [](bool) {};
  link.MenuTick = [](const std::string&) { return false; };
  link.SetMenuTick = [](const std::string&, bool) {};

  DropFrameHooks();
  EXPECT_EQ(MainFrame(), &frame);
  EXPECT_TRUE(link.MenuInit && link.MenuConvGpx && link.MenuConvNetDe);
  ASSERT_TRUE(link.InitGrphDialog && link.ChartMenuChanged && link.PauseTimers);
  link.InitGrphDialog(0, 0);
  link.ChartMenuChanged();
  link.PauseTimers(true);
  EXPECT_EQ(kept, 3);
  EXPECT_FALSE(link.MenusChanged || link.MenuListSet || link.MenuPop || link.GrphPop || link.AddChild ||
               link.PrintOpen || link.TukiMenuSet || link.GrphMenuShow || link.MenuTick || link.SetMenuTick);
}
