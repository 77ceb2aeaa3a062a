// The number boxes' rows of the figure table: every window the frame opens with boxes that
// take a number (and the frame's own bar), opened as the program opens it at the frame's
// first size, at the size it opens at and maximised. Each box holds the largest value it takes whole, in its font,
// and no two boxes' figures cover each other.
#include "FigureTable.h"

#include "../FrameFixture.h"
#include "ChildFrame.h"
#include "main/MDIZano.h"
#include "scan/SortPanel.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace zano::test {
namespace {

// The frame's program folder with the real frame, its boxes answered OK.
class BoxPlace : public FrameFixture {
 public:
  BoxPlace() { SetUp(); }
  ~BoxPlace() override { TearDown(); }
  void TestBody() override {}

  void SetUp() override {
    FrameFixture::SetUp();
    FirstSizeFrame(false);
    previousAnswer = setMessageHandler([](const MessageRequest&) { return AnsOk; });
  }
  void TearDown() override {
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previousAnswer);
    ResetForms();
    Zano().ScreenFont.clear();
    FrameFixture::TearDown();
  }

  // The frame of the first size, its grids' figures in `font`'s screen font (the row holds
  // the application font's scope).
  void FrameShow(const SweepFont& font) {
    Zano().ScreenFont = font.screenFont;
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
  }
  void FrameEnd() {
    frame.reset();
    ChildFrame::Settle();
  }

  using FrameFixture::store;
  std::unique_ptr<MDIZano> frame;
  MessageHandler previousAnswer;
};

// The frame's own boxes (the date and the product code of its bar), in the frame of the
// first size.
FigureRow FrameRow(const char* name) {
  return {name, [name](const SweepFont& font) {
            BoxPlace program;
            const AppFontScope scope(font.family);
            program.FrameShow(font);
            // The bar shows its date when the product menu is closed.
            program.frame->mdiArea()->closeAllSubWindows();
            ChildFrame::Settle();
            std::vector<FigureField> out{{name, NumberBoxes(*program.frame), {}}};
            program.FrameEnd();
            return out;
          }};
}

// A row of one window: `open` run in a new frame of the first size, the window it opened
// read at the size it opens at and maximised.
FigureRow Row(const char* name, std::function<void(BoxPlace&)> open, std::function<void(QWidget*)> then = {}) {
  return {name, [name, open, then](const SweepFont& font) {
            std::vector<FigureField> out;
            BoxPlace program;
            const AppFontScope scope(font.family);
            program.FrameShow(font);
            const QList<QMdiSubWindow*> before = program.frame->mdiArea()->subWindowList();
            open(program);
            const auto opened = [&]() -> QMdiSubWindow* {
              for (QMdiSubWindow* s : program.frame->mdiArea()->subWindowList())
                if (!before.contains(s) && s->isVisible() && s->widget()) return s;
              return nullptr;
            };
            ChildFrame::RunUntil([&] { return opened() && !QApplication::activeModalWidget(); });
            QPointer<QMdiSubWindow> sub = opened();
            if (!sub) {
              ADD_FAILURE() << name << " did not open";
              return out;
            }
            if (then) then(sub->widget());
            for (const bool maximised : {false, true}) {
              if (maximised) sub->showMaximized();
              ChildFrame::Settle();
              out.push_back(FigureField{std::string(name) + (maximised ? ", maximised" : ", first size"),
                                        NumberBoxes(*sub->widget()), {}});
            }
            program.FrameEnd();
            return out;
          }};
}

// A dialog the program runs modally: `run` opens it the program's way; while it waits for
// the user, every page of it is read, then it is cancelled.
FigureRow DialogRow(const char* name, std::function<void(BoxPlace&)> run) {
  return {name, [name, run](const SweepFont& font) {
            std::vector<FigureField> out;
            BoxPlace program;
            const AppFontScope scope(font.family);
            program.FrameShow(font);
            bool read = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
              auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
              if (!dialog || read) return;
              read = true;
              // Each page of a tabbed dialog in turn, as the user turns to it.
              const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
              const int pages = tabs.isEmpty() ? 1 : tabs.front()->count();
              for (int page = 0; page < pages; ++page) {
                if (!tabs.isEmpty()) tabs.front()->setCurrentIndex(page);
                QCoreApplication::processEvents();
                out.push_back(FigureField{std::string(name) + ", page " + std::to_string(page + 1),
                                          NumberBoxes(*dialog), {}});
              }
              dialog->reject();
            });
            poll.start(20);
            run(program);
            poll.stop();
            if (!read) ADD_FAILURE() << name << " did not open";
            std::size_t boxes = 0;
            for (const FigureField& f : out) boxes += f.texts.size();
            if (read && boxes == 0) ADD_FAILURE() << name << " showed no number box";
            program.FrameEnd();
            return out;
          }};
}

}  // namespace

std::vector<FigureRow> BoxFigureRows() {
  // The boxes' rows judge the room a box leaves the largest value it takes, not a drawing.
  std::vector<FigureRow> rows = {
      Row("MasterEditorBoxes", [](BoxPlace&) { Openers().MarketData.RateShow("", kGold, kTradeDate); }),
      Row("BrokerSettingsBoxes",
          [](BoxPlace&) { Openers().Trading.CalcModeShow(Env().DataDir + "$$13\\", 5, 1, kTradeDate); }),
      // The scan's settings panel of RSI with its analysis strip.
      Row("ScanSettingsBoxes",
          [](BoxPlace&) { Openers().ChartData.SortShow(1, 0, "", kGold, kTradeDate, 3, -1, PositionNone); },
          [](QWidget* w) {
            if (auto* panel = w->findChild<SortPanel*>(QStringLiteral("PictureMenu"))) {
              panel->raise();
              panel->Show(1, 0);
              ChildFrame::Settle();
              // The user ticks the analysis box where it is not ticked.
              auto* calc = panel->findChild<QWidget*>(QStringLiteral("PictureCalc"));
              auto* tick = panel->findChild<QAbstractButton*>(QStringLiteral("Check1_1"));
              if (calc && calc->isHidden() && tick) tick->click();
            }
            ChildFrame::Settle();
          }),
      Row("DownloadBoxes", [](BoxPlace&) { Openers().Comms.HttpDataShow(); }),
      FrameRow("FrameBoxes"),
      // 環境設定, opened as its menu item opens it.
      DialogRow("SettingsDialogBoxes", [](BoxPlace&) { InitDialog(); }),
      // The conversion's file and date dialog, from its menu item.
      DialogRow("ConversionDialogBoxes",
                [](BoxPlace& p) { p.frame->Item(QStringLiteral("MenuFileConvFile"))->trigger(); }),
  };
  for (FigureRow& r : rows) r.drawn = false;
  return rows;
}

}  // namespace zano::test
