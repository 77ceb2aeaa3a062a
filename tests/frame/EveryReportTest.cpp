// Every report the program prints, printed to a PDF file on A4 portrait as the user prints
// it: F6 in every window of the window table, and the reports a window prints from another
// page of its own (the sheet's and 入力's trading breakdown). Every line set on paper lies
// inside the page's printable rectangle, and a report that printed says so: a window of the
// table joins the sweep as it joins the table.
#include "FrameFixture.h"
#include "EveryWindowCases.h"
#include "ChildFrame.h"
#include "main/MDIZano.h"
#include "http/Inet.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <chrono>
#include <map>
#include <memory>
#include <set>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// A line as it stands on paper.
struct Printed {
  int page;
  QRectF box, printable;
  QString text;
};

class EveryReport : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    FirstSizeFrame(true);
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().DataDir + "$$13\\CODE0000.DEF", "PP11\r\n");
    previous = setMessageHandler([](const MessageRequest& r) { return r.buttons == MbYesNoCancel ? AnsNo : AnsOk; });
    // A dialog a report asks first (its dates) is taken as it comes up.
    previousDialog = setDialogHandler([](QDialog&) { return QDialog::Accepted; });
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
  }
  void TearDown() override {
    Printer().OnText = nullptr;
    ResetPrinter();
    frame.reset();
    ChildFrame::Settle();
    setDialogHandler(previousDialog);
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }

  QWidget* Active() const {
    QMdiSubWindow* sub = frame->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

  // The printer the frame's dialog would leave: a PDF file of A4 portrait, its font chosen
  // afresh by the next report.
  void PdfPrinter(const std::string& name) {
    ResetPrinter();
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    device->setOutputFormat(QPrinter::PdfFormat);
    device->setOutputFileName(QString::fromStdString((store->root() / name).string()));
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageOrientation(QPageLayout::Portrait);
    PrinterChosen(std::move(device));
    Printer().OutputFile = (store->root() / name).string();
    Printer().OnText = [this](int page, const QRectF& box, const QString& text, const QRectF& printable, const QFont&) {
      printed.push_back({page, box, printable, text});
    };
  }

  // Opens the case's window from the menu, presses `keys` in it as the user does, and ends
  // the printer's document: what it printed.
  std::vector<Printed> Print(const WindowCase& w, const std::vector<Qt::Key>& keys) {
    printed.clear();
    PdfPrinter(std::string(w.name) + ".pdf");
    if (!frame->ProductMenu()) frame->Item(QStringLiteral("MenuLineMenu_0"))->trigger();
    ChildFrame::Settle();
    w.open();
    // A download the window starts as it opens meets the case's stalled server: it is
    // given a short idle time, so that it gives up as it would after a minute, sooner.
    if (QWidget* opened = Active())
      for (Inet* inet : opened->findChildren<Inet*>()) inet->IdleTimeout = std::chrono::seconds(2);
    for (int i = 0; i < 50; ++i) ChildFrame::Settle();
    ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
    QPointer<QWidget> form = Active();
    for (const Qt::Key key : keys) {
      if (QWidget* at = QApplication::focusWidget()) QTest::keyClick(at, key);
      ChildFrame::Settle();
      ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
    }
    PrintEject();
    for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
      if (other->widget() != frame->ProductMenu()) other->close();
    ChildFrame::Settle();
    return printed;
  }

  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  DialogHandler previousDialog;
  std::vector<Printed> printed;
};

TEST_F(EveryReport, EveryPrintedLineStaysInsideTheA4PortraitPage) {
  const std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", store->root());
  std::map<std::string, const WindowCase*> byName;
  for (const WindowCase& w : table) byName[w.name] = &w;
  // F6 prints in every window that prints; the reports of other pages are reached by the
  // keys the user presses first: the sheet's trading breakdown (F9 twice to its page, F10
  // its second half) and 入力's (F10).
  struct Row {
    std::string window;
    std::vector<Qt::Key> keys;
    bool breakdown;  // the trading breakdown, the widest report
  };
  std::vector<Row> rows;
  for (const WindowCase& w : table) rows.push_back({w.name, {Qt::Key_F6}, false});
  rows.push_back({"FormList", {Qt::Key_F9, Qt::Key_F9, Qt::Key_F10, Qt::Key_F6}, true});
  rows.push_back({"FormRegs", {Qt::Key_F10, Qt::Key_F6}, true});
  std::set<std::string> printing;
  for (const Row& row : rows) {
    std::string keys;
    for (const Qt::Key k : row.keys) keys += " F" + std::to_string(k - Qt::Key_F1 + 1);
    SCOPED_TRACE(row.window + keys);
    ASSERT_TRUE(byName.count(row.window));
    const std::vector<Printed> lines = Print(*byName[row.window], row.keys);
    if (!lines.empty()) printing.insert(row.window + keys);
    for (const Printed& p : lines)
      EXPECT_TRUE(p.printable.contains(p.box))
          << "page " << p.page + 1 << ": \"" << p.text.toStdString() << "\" at " << p.box.x() << "," << p.box.y() << " "
          << p.box.width() << "x" << p.box.height() << " past the printable " << p.printable.width() << "x"
          << p.printable.height();
    // The breakdown reaches its last column, 買店, on paper.
    if (row.breakdown) {
      bool last = false;
      for (const Printed& p : lines) last = last || p.text.contains(QStringLiteral("買店"));
      EXPECT_TRUE(last) << "the breakdown did not print its last column";
    }
  }
  std::string names;
  for (const std::string& n : printing) names += n + "; ";
  std::cout << "reports printed: " << names << "\n";
  EXPECT_FALSE(printing.empty());
}

}  // namespace
