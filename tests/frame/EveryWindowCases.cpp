// The windows the user opens, as scripts/screens.list names them, each through its opener.
#include "EveryWindowCases.h"

#include "ChildFrame.h"
#include "FrameFixture.h"
#include "NativePath.h"
#include "files/TradeFiles.h"

#include <QApplication>
#include <QTest>

#include <fstream>

namespace zano::test {

namespace {

// A key the user presses in the window that has the keys, once the events have run.
void Press(Qt::Key key) {
  ChildFrame::Settle();
  if (QWidget* keys = QApplication::focusWidget()) QTest::keyClick(keys, key);
}

// Account 1 of the brokers' folder holds a sold PP11 position, for the position windows'
// analyses.
void Position(const std::string& folder) {
  Trade t;
  t.kind = kSoldOpen;
  t.code = "PP11";
  t.month = 20240800;
  t.units = 1;
  t.open = 20240501;
  t.openPrice = 9000;
  t.display = "   ####0";
  std::string hist = EmptyHist(), give = EmptyGive();
  if (TradeBytes(t, hist, give) != TradeFieldStatus::Ok) return;
  std::ofstream(nativePath(AccountFile(folder, "HIST", 1, ".DAT")), std::ios::binary) << hist;
  std::ofstream(nativePath(AccountFile(folder, "GIVE", 1, ".DAT")), std::ios::binary) << give;
}

}  // namespace

std::vector<WindowCase> EveryWindowCases(const std::string& folder, const std::filesystem::path& root) {
  const int d = kTradeDate;
  const std::vector<std::string> strikes{"    1200"};
  OpenerTable& t = Openers();
  return {
      {"FormList", [&t, d] { t.Sheets.ListShow(1, "", kGold, d, 3); }, "Grid1", Qt::Key_F2, true},
      {"FormListLine", [&t, d] { t.Sheets.ListLineShow(1, "", kGold, d, 3, 1, 0); }, "Grid1", Qt::Key_F2, true},
      {"FormCont", [&t, d] { t.Sheets.ContShow(1, 0, 0, kOption, d, 3, -1); }, "Grid1", Qt::Key_F2, true},
      {"FormContLine", [&t, d, strikes] { t.Sheets.ContLineShow(1, kOption, d, 3, 1, 2, strikes, 1); }, "Grid1",
       Qt::Key_F2, true},
      {"FormRegs", [&t, d] { t.MarketData.RegsShow(1, "", kGold, d, 3); }, "Grid1", Qt::Key_F2, true},
      {"FormSort", [&t, d] { t.ChartData.SortShow(1, 0, "", kGold, d, 3, -1, PositionNone); }, "Grid1", Qt::Key_F2,
       true},
      {"FormCalc", [&t, d] { t.Trading.CalcShow(0, 1, d); }, "Calc1", Qt::Key_F2, true},
      {"FormGood", [&t, d, folder] { t.Trading.GoodShow(folder, 1, {1, 1}, 2, d); }, "ROLL", Qt::Key_F2, true},
      {"FormHist", [&t, d, folder] { t.Trading.HistShow(folder, 1, {1, 1}, 2, 0, d); }, "ROLL", Qt::Key_F2, true},
      {"FormBook", [&t, d, folder] { t.Trading.BookShow(folder, 1, {1, 1}, 2, d); }, "ROLL", Qt::Key_F2, true},
      {"FormMail", [&t] { t.Comms.MailShow(); }, "ListView1", Qt::Key_F2, false},
      {"FormRate", [&t, d] { t.MarketData.RateShow("", kGold, d); }, "ComboKind", Qt::Key_F2, true},
      {"FormGrph", [&t, d] { t.ChartData.GrphShow(1, 0, "", 0, kGold, d, 3, -1, PositionNone); }, "Grph0",
       Qt::Key_F2, true},
      {"FormCalcMode", [&t, d, folder] { t.Trading.CalcModeShow(folder, 1, 1, d); }, "s2ANS_1", Qt::Key_F2, true},
      {"FormInfo", [&t, d] { t.Comms.InfoShow(1, "CN07", d); }, "Info1", Qt::Key_F2, true},
      {"FormConv", [&t, d, root] { t.MarketData.ConvShow((root / "NONE.CSV").string(), d, d, 19700101, 0); }, "",
       Qt::Key_F2, true},
      {"FormSeekCorp", [&t] { t.Core.FormSeekCorp(""); }, "List1", Qt::Key_F2, true},
      {"FormHttpTest", [&t] { t.Comms.HttpTestShow(); }, "Command1", Qt::Key_F2, true},
      {"FormHttpData", [&t] { t.Comms.HttpDataShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpPage", [&t] { t.Comms.HttpPageShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpCorp", [&t] { t.Comms.HttpCorpShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpGrph", [&t] { t.Comms.HttpGrphShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpReal", [&t] { t.Comms.HttpRealShow(); }, "ROLL", Qt::Key_F2, true},
      // From the window it belongs to, by its key.
      {"FormGoodList",
       [&t, d, folder] {
         Position(folder);
         t.Trading.GoodShow(folder, 1, {1, 1}, 2, d);
         Press(Qt::Key_Period);
       },
       "", Qt::Key_F2, true},
      {"FormGoodGrph",
       [&t, d, folder] {
         Position(folder);
         t.Trading.GoodShow(folder, 1, {1, 1}, 2, d);
         Press(Qt::Key_Comma);
       },
       "Grid1", Qt::Key_F2, true},
      {"FormGrphList",
       [&t, d] {
         t.ChartData.GrphShow(1, 0, "", 0, kGold, d, 3, -1, PositionNone);
         Press(Qt::Key_F7);
       },
       "Grid1", Qt::Key_F2, true},
  };
}

const std::set<std::string>& WindowsOutsideTheCases() {
  static const std::set<std::string> outside = {
      // The start's window and the frame itself, which the frame's tests meet elsewhere.
      "FormOpen", "MDIZano",
      // Not in the table yet: each joins it with its opener, its main control and a key.
      "FormCall", "FormInfoLine", "FormMenu", "FormTermHttp",
  };
  return outside;
}

}  // namespace zano::test
