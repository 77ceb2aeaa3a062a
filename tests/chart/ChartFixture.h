#pragma once
// A program folder with the shipped data and a generated price store for a few products,
// the screen tables the frame's load builds, and the chart window's creator registered.
#include "ChildFrame.h"
#include "ProgramFixture.h"
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "load/ProcGRPH.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "window/FormGrph.h"
#include "windows/FormInit.h"

#include <QApplication>
#include <QSize>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace zano::test {

// Products of the shipped master.
constexpr int kGold = 1;        // PP11 東京金, class "1", six months
constexpr int kNikkei = 61;     // SI10 日経２２５先物, class "A"
constexpr int kNikkeiCall = 64; // TB41 日経２２５ｺｰﾙ, an option
constexpr int kStock = 81;      // 2914 日本たばこ産業
// The last day of the generated store and a date charts open on.
constexpr int kStoreFrom = 20240101;
constexpr int kStoreTo = 20250630;
constexpr int kChartDate = 20250627;

class ChartFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    std::error_code ec;
    std::filesystem::copy(ZANO_DATA_DIR, std::filesystem::current_path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    EnvRead();
    CodeTableLoad(true);
    zano::sample::Options o;
    o.from = kStoreFrom;
    o.to = kStoreTo;
    o.codes = {"PP11", "SI10", "TB41", "2914"};
    zano::sample::Generate(o);
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = kChartDate;
    IndexListRead(ZanoFrame());
    Palette32Build();
    Palette16Build();
    ChartWindowInstall();
  }

  // A chart window as the opener makes it, shown at a fixed size, after its first redraw.
  FormGrph* Open(int record, int span = 0, int date = kChartDate, int choice = -1, const std::string& codes = {}) {
    GrphOpenArgs a;
    a.Level = 5;
    a.Span = span;
    a.Codes = codes;
    a.Rec = record;
    a.Date = date;
    a.Choice = choice;
    auto* w = new FormGrph(a);
    w->resize(760, 520);
    w->show();
    w->Activate();
    QApplication::processEvents();
    return w;
  }

  // A chart window opened through the opener table into `frame`, as the program opens it:
  // the frame makes it active, and its activation draws it.
  FormGrph* OpenInFrame(ChildFrame& frame, int record, int span = 0) {
    (void)frame;
    GrphOpenArgs a;
    a.Level = 5;
    a.Span = span;
    a.Rec = record;
    a.Date = kChartDate;
    a.Choice = -1;
    auto* w = dynamic_cast<FormGrph*>(ChartCreators().Grph(a));
    if (w) ChildFrame::RunUntil([w] { return w->state().HasData(); });
    ChildFrame::Settle();
    return w;
  }
};

// One size a chart window is tried at, for tests that run at the frame's first size and
// maximised.
struct WindowSize {
  const char* what;
  QSize area;     // the frame's child area
  bool maximised; // the chart window maximised in it
};

inline void PrintTo(const WindowSize& w, std::ostream* os) { *os << w.what; }

}  // namespace zano::test
