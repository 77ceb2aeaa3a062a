// The windows the user opens, as scripts/screens.list names them, each through its opener.
#include "EveryWindowCases.h"

#include "ChildFrame.h"
#include "DialPort.h"
#include "FrameFixture.h"
#include "HttpTestServer.h"
#include "NativePath.h"
#include "PtyModem.h"
#include "files/TradeFiles.h"
#include "main/MDIZano.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "redraw/GrphDraw.h"
#include "screen/CellScreen.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWindowShell.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

namespace zano::test {

namespace {

// A key the user presses in the window that has the keys, once the events have run.
void Press(Qt::Key key) {
  ChildFrame::Settle();
  if (QWidget* keys = QApplication::focusWidget()) QTest::keyClick(keys, key);
}


// A frame menu item the user picks.
void Pick(const char* item) {
  if (auto* frame = dynamic_cast<MDIZano*>(MainFrame()))
    if (QAction* a = frame->Item(QString::fromLatin1(item))) a->trigger();
}

// The newest item of the metals news, on the working day before.
void NewsItem() {
  const std::filesystem::path file = nativePath(Env().InfoDir + "CN07\\20240607.001");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "金価格続伸"_sj << "\r\n" << "本文"_sj << "\r\n";
}

// A modem that connects every call, on a pseudo-terminal named as port 1, and the port
// record that dials through it; made at the first call, it goes with the table.
void Modem(std::unique_ptr<PtyModem>& modem) {
  if (!modem) {
    modem = std::make_unique<PtyModem>();
    modem->Answer("ATD", {"CONNECT 9600"});
    modem->Answer("AT", {"OK"});
    modem->Start();
  }
  Reg().Key = "RscPort1";
  Reg().RegSave(modem->SlaveName());
  std::ofstream(nativePath(Env().DataDir + "INIT0000.DEF"), std::ios::binary) << PortRecordOf(PortEntry{});
}

// The maker's data server, whose path file never finishes coming: a download from it
// runs until the user stops it.
void Server(std::unique_ptr<HttpTestServer>& server) {
  if (!server) {
    server = std::make_unique<HttpTestServer>();
    server->answer("/~zano/path", HttpTestServer::Answer{200, std::string(256, 'x'), "", HttpTestServer::Body::Stalled});
  }
  Reg().Key = "HttpHostZano";
  Reg().RegSave(server->base());
}

}  // namespace

std::vector<WindowCase> EveryWindowCases(const std::string& folder, const std::filesystem::path& root) {
  const int d = kTradeDate;
  const std::vector<std::string> strikes{"    1200"};
  OpenerTable& t = Openers();
  const auto modem = std::make_shared<std::unique_ptr<PtyModem>>();
  const auto server = std::make_shared<std::unique_ptr<HttpTestServer>>();
  return {
      // The menu the driver put in front, closed and opened again from 表示 → 標準メニュー.
      {"FormMenu",
       [] {
         Pick("MenuLineMenu_0");
         Pick("MenuLineMenu_0");
       },
       "", Qt::Key_F10, true},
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
         WriteSoldPosition(folder, 1);
         t.Trading.GoodShow(folder, 1, {1, 1}, 2, d);
         Press(Qt::Key_Period);
       },
       "", Qt::Key_F2, true},
      {"FormGoodGrph",
       [&t, d, folder] {
         WriteSoldPosition(folder, 1);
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
      {"FormInfoLine",
       [&t, d] {
         NewsItem();
         t.Comms.InfoShow(1, "CN07", d);
         Press(Qt::Key_Return);
       },
       "Info2", Qt::Key_F2, true},
      // 接続 → ﾎｰﾑﾄﾚｰﾄﾞ → the first account, which orders through host 3: its call connects.
      {"FormCall",
       [modem] {
         Modem(*modem);
         Pick("MenuTermHomeGet_0");
       },
       "", Qt::Key_F2, false},
      // ﾌｧｲﾙ → データ取得 → INTERNET → 前日分から: the window stands while its download runs.
      {"FormTermHttp",
       [server] {
         Server(*server);
         Pick("MenuFileTermIntGet_2");
       },
       "", Qt::Key_F2, false},
  };
}

const std::set<std::string>& WindowsOutsideTheCases() {
  static const std::set<std::string> outside = {
      // The start's window and the frame itself, which the frame's tests meet elsewhere.
      "FormOpen", "MDIZano",
  };
  return outside;
}

bool OpenAndLook(const WindowCase& w, QMdiArea& area, const std::function<void()>& look) {
  w.open();
  bool looked = false;
  int rounds = 0;
  std::function<void()> next = [&] {
    const QMdiSubWindow* sub = area.activeSubWindow();
    const QWidget* active = sub ? sub->widget() : nullptr;
    if (++rounds < 50 || (active && Working(active) && rounds < 200)) {
      QTimer::singleShot(0, &area, next);
      return;
    }
    look();
    looked = true;
  };
  QTimer::singleShot(0, &area, next);
  return ChildFrame::RunUntil([&] { return looked; }, 2000);
}

std::string FunLineTag(QWidget* form) {
  if (auto* shell = dynamic_cast<ListWindowShell*>(form)) return shell->FunLineCells().Tag;
  if (auto* chart = dynamic_cast<ChartHost*>(form))
    if (const CellScreen* line = chart->FunLine()) return line->Tag;
  return {};
}

std::map<int, std::string> KeyLabels(const std::string& tag) {
  std::map<int, std::string> keys;
  int cap = 0;
  bool label = false;
  for (std::size_t i = 0; i < tag.size();) {
    const auto b = static_cast<unsigned char>(tag[i]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    const std::size_t at = i;
    if (lead && i + 1 < tag.size()) {
      const int code = b << 8 | static_cast<unsigned char>(tag[i + 1]);
      i += 2;
      if (code >= 0xF054 && code <= 0xF05D) {
        cap = code - 0xF054 + 1;
        label = false;
        continue;
      }
    } else {
      ++i;
      if (b == ' ') {
        if (label) cap = 0;
        continue;
      }
    }
    if (cap > 0) {
      keys[cap] += tag.substr(at, i - at);
      label = true;
    }
  }
  return keys;
}

std::set<int> LabelledKeys(const std::string& tag) {
  std::set<int> keys;
  for (const auto& [key, label] : KeyLabels(tag)) keys.insert(key);
  return keys;
}

}  // namespace zano::test
