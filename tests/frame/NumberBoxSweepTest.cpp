// The figure sweep's number boxes: every window the frame opens with boxes that take a
// number, opened as the program opens
// it at the frame's first size, at the size it opens at and maximised, in both fonts the
// program meets. Each box holds the largest value it takes whole, in its font, and no two
// boxes' figures cover each other. A window with number boxes joins the table.
#include "ChildFrame.h"
#include "FigureSweep.h"
#include "FrameFixture.h"
#include "main/MDIZano.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

using namespace zano;
using namespace zano::test;

namespace {

class NumberBoxSweep : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Reg().Key = "CTRL0003.$$$";
    Reg().RegSave("1");
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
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

  std::unique_ptr<MDIZano> frame;
  MessageHandler previousAnswer;
};

TEST_F(NumberBoxSweep, EveryNumberBoxHoldsTheLargestValueItTakes) {
  const int date = kTradeDate;
  const std::string folder = Env().DataDir + "$$13\\";
  struct Row {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Row> rows = {
      {"the master editor", [&] { Openers().MarketData.RateShow("", kGold, date); }},
      {"the broker settings", [&] { Openers().Trading.CalcModeShow(folder, 5, 1, date); }},
  };
  for (const SweepFont& font : SweepFonts()) {
    const AppFontScope scope(font.family);
    Zano().ScreenFont = font.screenFont;
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(font.what) + ", " + row.name);
      frame = std::make_unique<MDIZano>();
      frame->show();
      ChildFrame::Settle();
      const QList<QMdiSubWindow*> before = frame->mdiArea()->subWindowList();
      row.open();
      const auto opened = [&]() -> QMdiSubWindow* {
        for (QMdiSubWindow* s : frame->mdiArea()->subWindowList())
          if (!before.contains(s) && s->isVisible() && s->widget()) return s;
        return nullptr;
      };
      ChildFrame::RunUntil([&] { return opened() && !QApplication::activeModalWidget(); });
      QPointer<QMdiSubWindow> sub = opened();
      ASSERT_TRUE(sub);
      for (const bool maximised : {false, true}) {
        if (maximised) sub->showMaximized();
        ChildFrame::Settle();
        const QWidget& window = *sub->widget();
        const std::string where = std::string(row.name) + (maximised ? ", maximised" : ", first size");
        const std::vector<ShownText> boxes = NumberBoxes(window);
        EXPECT_FALSE(boxes.empty()) << where;
        for (const std::string& f : SweepFailures(where, boxes)) ADD_FAILURE() << f;
      }
      frame.reset();
      ChildFrame::Settle();
    }
  }
}

}  // namespace
