// The table's rows for the chart, the scan and the month list: their openings (the chart
// at 高速表示, at 超速表示 over a year file of totals, and at 標準表示 which writes them), 記憶 in
// both indicator settings panels, 記憶 of the signal settings, and the named patterns of
// the chart and of the scan.
#include "FaultTable.h"

#include "Grid.h"
#include "GridReadBack.h"
#include "HttpTestServer.h"
#include "NativePath.h"
#include "TestSupport.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "download/FormHttpGrph.h"
#include "download/GrphDownCode.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "scan/FormSort.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/YearTotals.h"
#include "window/FormGrph.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace zano::test {

namespace {

namespace fs = std::filesystem;

const int kDays[] = {20250224, 20250225, 20250226, 20250227, 20250228, sample::kDate};

// The sample store with the shipped period and chart-settings files, two named patterns
// with their conditions, and a week of prices of 東京金's six months.
void ChartStore(FaultRun& run) {
  run.store().writeSampleStore();
  const fs::path shipped = fs::path(ZANO_DATA_DIR) / "DATA";
  for (const char* f : {"GRPH0000.DEF", "DAYS-000.DEF", "LINE-000.DBF", "LINE-001.DEF", "LINE-002.DEF", "LINE-003.DEF",
                        "SIGN-002.DEF", "SIGN-003.DEF"})
    run.store().write(std::string("DATA\\") + f, readFile(shipped / f));
  CodeTableLoad(false);
  // What the frame's load reads before any chart opens.
  IndexListRead(ZanoFrame());
  Palette32Build();
  Palette16Build();
  for (int d = 0; d < 6; ++d)
    for (int k = 1; k <= 6; ++k)
      run.store().writeDay("PP11", kDays[d], k, 12000.0f + 10.0f * static_cast<float>(d * 7 + k), 100 * k + d,
                           1000 * k + d);
  // The writes above leave PP11's DATE.DBF open in the month-list cache: an opening must
  // meet it as the program's first look at it does.
  TukiCacheInvalidate();
}

// The same store with the frame at 標準表示: a chart reads every month and keeps each
// day's totals in the year file.
void StandardStore(FaultRun& run) {
  ChartStore(run);
  ZanoFrame().HostMode = 1;
}

// The same store with each day's totals in 東京金's year file, as a conversion leaves them,
// and the frame at 超速表示: a chart draws the standard continuation from the year file.
void YearStore(FaultRun& run) {
  ChartStore(run);
  YearTotals totals;
  for (int d : kDays) {
    std::string rec;
    TukiArrays months;
    const int listed = TukiList(rec, sample::kGold, d, months);
    totals.Note("PP11", d, months, listed);
  }
  PriceWriter writer;
  totals.Store(writer, 0, [](const std::string& code, int date, PriceWriteStatus) {
    ADD_FAILURE() << "the year slot of " << code << " " << date << " was not stored";
  });
  EXPECT_TRUE(writer.close());
  TukiCacheInvalidate();
  ZanoFrame().HostMode = -1;
}

// The year file's record of `date` with its close moved by `by`, as a day corrected in the
// folder since the service packed it.
void CloseMoved(FaultRun& run, int date, float by) {
  const std::string file = Env().HostDir + "PP11\\" + YearTotalsName(DateYear(date));
  std::string bytes = run.store().read(file);
  const std::size_t at = static_cast<std::size_t>(PriceRecordNumber(date, DateYear(date) * 10000 + 101) - 1) *
                         pricerec::Length;
  ASSERT_LE(at + pricerec::Length, bytes.size());
  PriceRec rec = PriceRecRead(std::string_view(bytes).substr(at, pricerec::Length));
  rec.Price[4] += by;
  bytes.replace(at, pricerec::Length, PriceRecBytes(rec));
  run.store().write(file, bytes);
}

// The year-file store at 超速表示 with the service's archive of 東京金's folder as it stood
// then; since, the folder's working day came in and its first day was set right.
void RefreshStore(FaultRun& run) {
  YearStore(run);
  HttpTestServer& server = FaultServer();
  fs::create_directories(run.root() / "CONV");
  // Packed once: an archive holds its files' times, which each run's files would change.
  static const std::string archive = [] {
    const fs::path folder = nativePath(Env().HostDir + "PP11");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return lhaPackedOnce(folder, names);
  }();
  const std::string path = "/area/host/" + std::string("2000PP11.LZH");
  // Sent without its length, ended by the server's close, as some servers send it: the
  // download then reads the archive back whole before it is taken.
  server.answer(path, HttpTestServer::Raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + archive));
  server.answer("/~zano/cgi-bin/" + GrphCounterName(server.base() + "area/", 2000, "PP11"),
                HttpTestServer::Answer{302, "", server.base() + path.substr(1)});
  CloseMoved(run, kDays[0], 5);
  CloseMoved(run, sample::kDate, 7);
}

QWidget* OpenChart() {
  QWidget* w = Openers().ChartData.GrphShow(5, 0, "", 1, sample::kGold, sample::kDate, 6, -1, PositionRecord{});
  if (auto* g = dynamic_cast<FormGrph*>(w)) ChildFrame::RunUntil([g] { return g->state().HasData(); }, 200);
  ChildFrame::Settle();
  return w;
}

QWidget* OpenScan() {
  QWidget* w = Openers().ChartData.SortShow(5, 0, "", sample::kGold, sample::kDate, 6, -1, PositionRecord{});
  // One worker: the loads run in turn on this thread, so a run makes the same file
  // operations in the same order each time.
  if (auto* f = dynamic_cast<FormSort*>(w)) f->state().SortThreads = 1;
  ChildFrame::Settle();
  return w;
}

QWidget* OpenMonthList() {
  QWidget* w = Openers().Sheets.ListLineShow(5, "", sample::kGold, sample::kDate, 6, 0, 1);
  ChildFrame::Settle();
  return w;
}

// What the window shows: its picture, and the text of its grids.
std::string Shown(FaultRun& run) {
  QWidget* w = run.window();
  if (!w) return "no window";
  std::string out;
  for (const std::string& line : ReadGrids(*w)) out += line + "\n";
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  w->grab().toImage().save(&buffer, "PNG");
  return out + QCryptographicHash::hash(png, QCryptographicHash::Sha1).toHex().toStdString();
}

template <typename T = QWidget>
T* Find(FaultRun& run, const char* name) {
  QWidget* w = run.window();
  return w ? w->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

void Click(FaultRun& run, const char* name) {
  auto* b = Find<QPushButton>(run, name);
  if (b) b->click();
  ChildFrame::Settle();
}

// The window's indicator settings panel opened on its first indicator, 表示 of its first
// line changed.
void PanelEdited(FaultRun& run, Qt::Key key) {
  QWidget* w = run.window();
  if (!w) return;
  QTest::keyClick(w, key);
  ChildFrame::Settle();
  QWidget* panel = Find(run, "PictureMenu");
  if (auto* shown = panel ? panel->findChild<QCheckBox*>(QStringLiteral("Check1_0")) : nullptr) shown->click();
}

}  // namespace

std::vector<FaultAction> ChartFaultRows() {
  std::vector<FaultAction> rows;
  rows.push_back({"ChartOpening", ChartStore, nullptr, [](FaultRun&) { OpenChart(); }, Shown, nullptr});
  rows.push_back({"ChartOpeningStandard", StandardStore, nullptr, [](FaultRun&) { OpenChart(); }, Shown, nullptr});
  rows.push_back({"ChartOpeningYearTotals", YearStore, nullptr, [](FaultRun&) { OpenChart(); }, Shown, nullptr});
  rows.push_back({"ScanOpening", ChartStore, nullptr, [](FaultRun&) { OpenScan(); }, Shown, nullptr});
  // Each year file the walk passes is made or extended on its own: one may be whole while
  // the next could not be written.
  FaultAction monthList{"MonthListOpening", ChartStore, nullptr, [](FaultRun&) { OpenMonthList(); }, Shown, nullptr};
  monthList.oneCommit = false;
  rows.push_back(monthList);
  // 出力 of the month list (F7 of its second key set) to the file the take-over settings
  // name, where an earlier listing stands and takes the new one at its end.
  rows.push_back({"MonthListOutput",
                  [](FaultRun& run) {
                    ChartStore(run);
                    OutputFilesNamed(run);
                    run.store().write("CONV\\LIST2.TXT", "an earlier listing\r\n");
                  },
                  [](FaultRun&) { OpenMonthList(); },
                  [](FaultRun& run) {
                    if (QWidget* w = run.window()) {
                      QTest::keyClick(w, Qt::Key_F10);
                      QTest::keyClick(w, Qt::Key_F7);
                    }
                    ChildFrame::Settle();
                  }});
  // 出力 of the scan's chosen rows (F7 of its second key set), as the month list's.
  rows.push_back({"ScanOutput",
                  [](FaultRun& run) {
                    ChartStore(run);
                    OutputFilesNamed(run);
                    run.store().write("CONV\\LIST9.TXT", "an earlier scan\r\n");
                  },
                  [](FaultRun& run) {
                    OpenScan();
                    if (auto* w = dynamic_cast<FormSort*>(run.window())) {
                      if (auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"))) {
                        grid->setRow(2);
                        grid->setCol(1);
                        grid->setRowSel(std::max(2, w->table().Rows() - 1));
                        grid->setColSel(1);
                      }
                      w->SortKey(KeyCodes.F10, 0);
                    }
                  },
                  [](FaultRun& run) {
                    if (auto* w = dynamic_cast<FormSort*>(run.window())) w->SortKey(KeyCodes.F7, 0);
                    ChildFrame::Settle();
                  }});
  rows.push_back({"ChartIndicatorStore", ChartStore,
                  [](FaultRun& run) {
                    OpenChart();
                    PanelEdited(run, Qt::Key_F2);
                  },
                  [](FaultRun& run) { Click(run, "CommandMenuWrite"); }});
  rows.push_back({"ScanIndicatorStore", ChartStore,
                  [](FaultRun& run) {
                    OpenScan();
                    PanelEdited(run, Qt::Key_F6);
                  },
                  [](FaultRun& run) { Click(run, "CommandMenuWrite"); }});
  rows.push_back({"ChartScaleStore", ChartStore,
                  [](FaultRun& run) {
                    OpenChart();
                    if (QWidget* w = run.window()) QTest::keyClick(w, Qt::Key_Period);
                    ChildFrame::Settle();
                    QWidget* panel = Find(run, "PictureSize");
                    if (auto* zoom = panel ? panel->findChild<QComboBox*>(QStringLiteral("s2FXW_1")) : nullptr)
                      zoom->setCurrentIndex(zoom->findText(QStringLiteral("縮小")));
                  },
                  [](FaultRun& run) { Click(run, "CommandSizeWrite"); }});
  rows.push_back({"ChartSignalStore", ChartStore,
                  [](FaultRun& run) {
                    OpenChart();
                    Click(run, "CommandSign");
                    if (auto* e = Find<QLineEdit>(run, "TextSaeki_0")) e->setText(QStringLiteral("35"));
                    if (auto* e = Find<QLineEdit>(run, "TextSason_0")) e->setText(QStringLiteral("120"));
                    if (auto* c = Find<QCheckBox>(run, "CheckReve")) c->setChecked(true);
                  },
                  [](FaultRun& run) { Click(run, "CommandPut"); }});
  rows.push_back({"ChartPatternSave", ChartStore,
                  [](FaultRun& run) {
                    OpenChart();
                    if (auto* p = Find<QComboBox>(run, "ComboLine")) p->setEditText(QStringLiteral("私の型"));
                  },
                  [](FaultRun& run) { Click(run, "CommandDays_1"); }});
  FaultAction remove{"ChartPatternDelete", ChartStore,
                     [](FaultRun& run) {
                       OpenChart();
                       if (auto* p = Find<QComboBox>(run, "ComboLine")) {
                         p->setCurrentIndex(1);
                         emit p->activated(1);
                       }
                       ChildFrame::Settle();
                     },
                     [](FaultRun& run) {
                       run.answers = {AnsOk};
                       Click(run, "CommandDays_0");
                     }};
  rows.push_back(remove);
  // 更新 of the chart at 超速表示: the service's archive of 東京金 unpacked over its folder,
  // the working day's record of the year file put back. Each file of the archive is put in
  // place on its own.
  {
    FaultAction refresh{"ChartRefresh", RefreshStore, [](FaultRun&) { OpenChart(); },
                        [](FaultRun& run) {
                          Click(run, "CommandEsc_2");
                          if (auto* g = dynamic_cast<FormGrph*>(run.window()))
                            ChildFrame::RunUntil([g] { return g->state().HasData(); }, 200);
                        },
                        Shown, nullptr};
    refresh.oneCommit = false;
    rows.push_back(refresh);
  }
  // The bulk window's start over the public 2000s: 東京金's archive put in place as the
  // refresh puts it, every other product of the list missing on the service.
  {
    FaultAction bulk{"ChartServiceBulk", RefreshStore, {},
                     [](FaultRun& run) {
                       HttpGrphShow();
                       ChildFrame::Settle();
                       if (QWidget* w = run.window()) {
                         if (auto* section = w->findChild<QCheckBox*>(QStringLiteral("Check4_1")))
                           section->setChecked(true);
                         if (auto* start = w->findChild<QPushButton*>(QStringLiteral("Command1"))) start->click();
                       }
                       ChildFrame::Settle();
                     },
                     nullptr, nullptr};
    bulk.oneCommit = false;
    rows.push_back(bulk);
  }
  // The same two in the scan's pattern box.
  rows.push_back({"ScanPatternSave", ChartStore,
                  [](FaultRun& run) {
                    OpenScan();
                    if (auto* p = Find<QComboBox>(run, "ComboLine")) p->setEditText(QStringLiteral("私の型"));
                  },
                  [](FaultRun& run) { Click(run, "CommandDays_1"); }});
  FaultAction scanRemove = remove;
  scanRemove.name = "ScanPatternDelete";
  scanRemove.open = [](FaultRun& run) {
    OpenScan();
    if (auto* p = Find<QComboBox>(run, "ComboLine")) {
      p->setCurrentIndex(1);
      emit p->activated(1);
    }
    ChildFrame::Settle();
  };
  rows.push_back(scanRemove);
  return rows;
}

}  // namespace zano::test
