// The table's rows for the market-data store: the master editor, the host-log additions
// and settings pages, CSV conversion, a page quoted at a time, entry, maintenance; the sheet (of a product and of a
// stock) and the option board that read it; the conversion's folder list; the market news and the update staged from a download.
#include "FaultTable.h"

#include "Cp932.h"
#include "GridReadBack.h"
#include "HttpTestServer.h"
#include "NativePath.h"
#include "Picture.h"
#include "UpdateSign.h"
#include "download/DownTest.h"
#include "download/FormHttpCorp.h"
#include "download/FormHttpTest.h"
#include "main/FrameCommands.h"
#include "export/FormData.h"
#include "maintenance/FormFile.h"
#include "master/ProcRATE.h"
#include "news/FormInfo.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "windows/ProcDIALOG.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace zano::test {

using namespace zano::literals;

namespace {

// The sample store with the message files and the output templates the master editor
// writes through.
void MasterStore(FaultRun& run) {
  run.store().writeSampleStore();
  std::string take;
  for (int i = 1; i <= 8; ++i) {
    const std::string t = "%CONV%RATE" + std::to_string(i) + ".TXT";
    take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
  }
  run.store().write("DATA\\TAKE0000.DEF", take);
  std::filesystem::create_directories(run.root() / "CONV");
  CodeTableLoad(false);
}

struct RateEditor {
  Picture fun{560, 14}, msg{560, 14};
  CellScreen funCells{fun}, msgCells{msg};
  ProcRATE model{funCells, msgCells};
};

// The sample store with two days of 東京金 in its price files, Friday 28 February and the
// sample Monday, as the sheets' own tests have them.
void PriceStore(FaultRun& run) {
  MasterStore(run);
  for (int k = 1; k <= 6; ++k) run.store().writeDay("PP11", 20250228, k, 7000.0f + 10.0f * k, 100 * k, 1000 * k);
  for (int k = 1; k <= 5; ++k)
    run.store().writeDay("PP11", sample::kDate, k, k == 2 ? 7020.0f : 7005.0f + 10.0f * k, 110 * k, 1100 * k);
}

// What a window shows as text: its grids read back, then its lists, boxes and labels by
// name.
std::string WindowText(const QWidget* w) {
  if (!w) return "(no window)";
  std::string out;
  for (const std::string& line : ReadGrids(*w)) out += line + "\n";
  for (const QWidget* c : w->findChildren<QWidget*>()) {
    if (c->objectName().isEmpty() || !c->isVisibleTo(w)) continue;
    QString text;
    if (const auto* l = qobject_cast<const QListWidget*>(c)) {
      for (int i = 0; i < l->count(); ++i) text += l->item(i)->text() + "\n";
    } else if (const auto* b = qobject_cast<const QComboBox*>(c)) {
      text = b->currentText();
    } else if (qobject_cast<const QLabel*>(c) || qobject_cast<const QLineEdit*>(c)) {
      text = FaultRun::TextOf(c);
    } else {
      continue;
    }
    out += c->objectName().toStdString() + ": " + text.toStdString() + "\n";
  }
  return out;
}

// ---- The conversion window ----------------------------------------------------------------------

// Lets the run of the conversion window just opened end. What the run could not store
// it tells in its log and CONV.ERR together; a file it could not read or write, in its
// log; an article it could not store, in its log alone when CONV.ERR cannot be written
// either.
void ConvertEnd(FaultRun& run) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  QPushButton* again = nullptr;
  while (std::chrono::steady_clock::now() < end) {
    QApplication::processEvents();
    if (QWidget* w = run.window())
      if ((again = w->findChild<QPushButton*>(QStringLiteral("ConvStop_0"))) && again->text() == "再変換") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const bool errs = std::filesystem::exists(run.root() / "CONV.ERR");
  bool unreadable = false;
  if (QWidget* w = run.window())
    if (auto* log = w->findChild<QListWidget*>(QStringLiteral("List1")))
      for (int i = 0; i < log->count(); ++i)
        if (const QString t = log->item(i)->text(); t == QStringLiteral("ファイルを読めません。") ||
                                                     t.startsWith(QStringLiteral("ページを開けません: ")) ||
                                                     t.startsWith(QStringLiteral("報告ファイルを書けません: ")) ||
                                                     t.contains(QStringLiteral("保存できません：")))
          unreadable = true;
  run.toldElsewhere += (errs || unreadable) ? 1 : 0;
}

// Opens the conversion window on `files` as the date dialog's OK does, and lets its run
// end.
void Convert(FaultRun& run, const std::string& files) {
  Openers().MarketData.ConvShow(files, sample::kDate, sample::kDate, 20250101, 0);
  ConvertEnd(run);
}

// A host log: a code line, a skipped line, the heading, the section, "*".
void HostLog(FaultRun& run, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  run.store().write("CONV\\HOST.LOG", bytes);
}

// A CP932 line holding each text (UTF-8) at its byte column (from 1), blanks between.
std::string Cols(std::initializer_list<std::pair<int, const char*>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    const std::string t = utf8ToCp932(text);
    if (static_cast<int>(line.size()) < column - 1) line.resize(static_cast<std::size_t>(column - 1), ' ');
    line.replace(static_cast<std::size_t>(column - 1), std::min(line.size() - (column - 1), t.size()), t);
  }
  return line;
}
std::pair<int, const char*> Right(int end, const char* text) {
  return {end - static_cast<int>(std::char_traits<char>::length(text)) + 1, text};
}

// The ＊委託証拠金 page of PP11 as the host's margin listing writes it.
std::vector<std::string> MarginPage() {
  std::vector<std::string> lines = {"(PP11)", "", "＊委託証拠金"_sj, ""};
  lines.push_back("  商品区分  取引区分  ﾌﾟｯﾄコｰﾙ  入力ﾌｫｰﾑ  表示ﾌｫｰﾑ  単位  倍率  重量"_sj);
  lines.push_back(Cols(
      {{3, "1"}, {13, "1"}, {33, "####0"}, {43, "####0"}, {51, "円"}, Right(62, "10"), Right(66, "100"), {67, "kg"}}));
  lines.push_back("");
  lines.push_back("  　                証拠金                手数料１          手数料２"_sj);
  const char* bands[4][5] = {{"3000", "以上", "90000", "3000", "8000"},
                             {"2500", "未満", "75000", "2500", "7000"},
                             {"2000", "未満", "60000", "2000", "6000"},
                             {"1500", "未満", "45000", "1500", "5000"}};
  for (int r = 0; r < 4; ++r) {
    const auto& b = bands[r];
    std::string l = Cols({Right(8, b[0]), {11, b[1]}, Right(24, b[2]), Right(34, b[3]), {37, b[1]}, Right(48, b[4]),
                          Right(66, "")});
    if (r == 0) l = l.substr(0, 56) + "新規"_sj + l.substr(60);
    if (r == 1) l = l.substr(0, 56) + "仕切"_sj + l.substr(60);
    l.resize(68, ' ');
    if (r == 2) l = l.substr(0, 52) + Cols({{3, "ヶ月毎"}}) + l.substr(60);
    lines.push_back(l);
  }
  lines.push_back(Cols({{11, "自動"}, {37, "自動"}, {57, "×"}, {59, "日計り取引"}}));
  lines.push_back("");
  lines.push_back("  限月  発会日  納会日　臨時増証拠金  定時増証拠金"_sj);
  lines.push_back(Cols({{3, "2504"}, {9, "240426"}, {17, "250425"}, {25, "×"}, Right(34, "30000")}));
  lines.push_back(Cols({{1, "＊"}, {3, "2606"}, {9, "250627"}, {17, "260625"}}));
  lines.push_back("*");
  return lines;
}

// ---- The update staged from a download ----------------------------------------------------------

struct SigningKeys {
  std::string pub, sec;
};
const SigningKeys& Keys() {
  static const SigningKeys keys = [] {
    SigningKeys k;
    UpdateKeyPair(k.pub, k.sec);
    return k;
  }();
  return keys;
}

// ---- Data maintenance ---------------------------------------------------------------------------

// Answers the maintenance window as the user fills it in: group 0 over March and April
// of the sample year, with `mode` (restored from, or deleted in, the backup folder BK\
// where the mode names one); the progress window runs.
DialogHandler MaintenanceAnswer(int mode) {
  return [mode](QDialog& d) {
    if (auto* line = dynamic_cast<FormFileLine*>(&d)) {
      line->Run();
      return d.result();
    }
    if (auto* form = dynamic_cast<FormFile*>(&d)) {
      form->findChild<QComboBox*>(QStringLiteral("ComboMode"))->setCurrentIndex(mode);
      if (auto* other = form->findChild<QLineEdit*>(QStringLiteral("Text3")); other && other->isEnabled())
        other->setText(QStringLiteral("BK\\"));
      form->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(true);
      for (const char* roll : {"RollY1_0", "RollY2_0"}) form->findChild<QScrollBar*>(QLatin1String(roll))->setValue(2025);
      form->findChild<QScrollBar*>(QStringLiteral("RollM1_0"))->setValue(3);
      form->findChild<QScrollBar*>(QStringLiteral("RollM2_0"))->setValue(4);
      form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    }
    return d.result();
  };
}

// ---- Market news --------------------------------------------------------------------------------

void NewsStore(FaultRun& run) {
  MasterStore(run);
  const auto text = [&](const char* key, const char* head) {
    run.store().write("HOST\\INFO\\CN07\\" + std::string(key), utf8ToCp932(head) + "\r\n" + "本文"_sj + "\r\n");
  };
  text("20250301.001", "三月一日の一");
  text("20250301.002", "三月一日の二");
  text("20250215.001", "二月");
}

// The news list of CN07 on the sample day with its first two items chosen.
void NewsOpen(FaultRun& run) {
  InfoShow(1, "CN07", sample::kDate);
  ChildFrame::Settle();
  QWidget* w = run.window();
  ASSERT_NE(w, nullptr);
  auto* info1 = w->findChild<QListWidget*>(QStringLiteral("Info1"));
  ASSERT_NE(info1, nullptr);
  ASSERT_GE(info1->count(), 2);
  info1->clearSelection();
  for (int r : {0, 1}) info1->item(r)->setSelected(true);
}

// A host log's news page of CN07 for 1 March, a day that holds two articles already: the
// second of them again, with a new text, which goes over it.
std::vector<std::string> NewsPage() { return {"(CN07)250301", "ID", "三月一日の二"_sj, "新しい本文"_sj, "*"}; }

// ---- The stock-site download --------------------------------------------------------------------

// What the stock-site window handed to the conversion, as the conversion window's opener
// was given it.
struct Handed {
  std::string files;
  std::vector<int> dates;
};

// The site's index names the sample Monday's archive, which the site holds.
void CorpSite(FaultRun& run) {
  MasterStore(run);
  HttpTestServer& server = FaultServer();
  server.serve("/corp/kabu/index.htm", "<HTML>\r\n<A HREF=\"kabudata/20250228.lzh\">\r\n"
                                       "<A HREF=\"kabudata/20250303.lzh\">\r\n</HTML>\r\n");
  server.serve("/corp/kabu/kabudata/20250303.lzh", "-lh5- stock prices of the day" + std::string(200, 's'));
}

// The window's public section ticked for the sample Monday, its start pressed; the
// conversion it hands the archives to is recorded, not run.
void CorpDownload(FaultRun& run) {
  auto handed = std::make_shared<Handed>();
  run.held = handed;
  const auto convShow = Openers().MarketData.ConvShow;
  Openers().MarketData.ConvShow = [handed](const std::string& files, int date, int top, int end, int) {
    handed->files = files;
    handed->dates = {date, top, end};
    return 0;
  };
  const BrowserOpener browser = setBrowserOpener([](const QUrl&) { return true; });
  HttpCorpShow();
  ChildFrame::Settle();
  if (QWidget* w = run.window()) {
    if (auto* section = w->findChild<QCheckBox*>(QStringLiteral("Check4_1"))) section->setChecked(true);
    for (const char* box : {"TextDate1_1", "TextDate2_1"})
      if (auto* date = w->findChild<QLineEdit*>(QLatin1String(box))) date->setText(QStringLiteral("20250303"));
    if (auto* start = w->findChild<QPushButton*>(QStringLiteral("Command1"))) start->click();
  }
  ChildFrame::Settle();
  setBrowserOpener(browser);
  Openers().MarketData.ConvShow = convShow;
}

std::string CorpShows(FaultRun& run) {
  const auto* handed = static_cast<const Handed*>(run.held.get());
  std::string out = "handed: " + (handed ? handed->files : std::string("(nothing)"));
  for (char& c : out)
    if (c == '\0') c = '|';
  if (handed)
    for (int d : handed->dates) out += " " + std::to_string(d);
  return out + "\n" + WindowText(run.window());
}

// An opening through the frame's opener, and what the window then shows. These windows
// say what they could not read in a box of their load, which the table counts as it
// counts every box.
FaultAction Opening(const char* name, std::function<void(FaultRun&)> prepare, std::function<void(FaultRun&)> open) {
  FaultAction a;
  a.name = name;
  a.prepare = std::move(prepare);
  a.act = std::move(open);
  a.shows = [](FaultRun& run) { return WindowText(run.window()); };
  return a;
}

}  // namespace

std::vector<FaultAction> StoreFaultRows() {
  std::vector<FaultAction> rows;
  rows.push_back({"MasterEditorSave", MasterStore,
                  [](FaultRun& run) {
                    auto e = std::make_shared<RateEditor>();
                    ProcRATE& m = e->model;
                    m.Load("", sample::kGold, sample::kDate);
                    m.RateGot();
                    m.form.name = "金標準"_sj;
                    m.form.margin.rows[3].amount = "310000";  // 2504 gets a row of its own
                    m.form.rows[0].end = "250424";
                    m.Edited();
                    run.held = e;
                  },
                  [](FaultRun& run) { std::static_pointer_cast<RateEditor>(run.held)->model.Save(); }});

  // A host log naming a new product: it joins the head of the master's additions area
  // with fresh chart-settings rows.
  rows.push_back({"HostLogAddition",
                  [](FaultRun& run) {
                    MasterStore(run);
                    const auto names = Cols({{3, "新商品"}, {29, "前１"}, {35, "前２"}, {41, "後１"}});
                    const auto group = Cols({{3, "大蔵商品"}, {13, "CN07"}});
                    HostLog(run, {"(NEW1)", "", "＊追加／修正"_sj, "", "", names, "", "", group, "*"});
                  },
                  {},
                  [](FaultRun& run) { Convert(run, "CONV\\HOST.LOG"); }});

  // A host log's margin page of 東京金: its months into DATE, its settings a cost row of
  // COST, both in one commit.
  rows.push_back({"HostLogSettingsPage",
                  [](FaultRun& run) {
                    MasterStore(run);
                    HostLog(run, MarginPage());
                  },
                  {},
                  [](FaultRun& run) { Convert(run, "CONV\\HOST.LOG"); }});

  // An exchange CSV of the sample Monday: two months of 東京金 and the year slot they
  // make. Each day's record is its own write: no one commit.
  {
    FaultAction csv{"CsvConversion",
                    [](FaultRun& run) {
                      MasterStore(run);
                      run.store().write(
                          "CONV\\GOLD.CSV",
                          "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,"
                          "contract_price_a1,contract_price_a2,contract_price_a3,sett_price,volume,open_int,net_position\r\n"
                          "20250303,GOLD,202504,100,101,102,103,104,105,0,10,1000,0\r\n"
                          "20250303,GOLD,202506,200,201,202,203,204,205,0,20,2000,0\r\n");
                    },
                    {},
                    [](FaultRun& run) { Convert(run, "CONV\\GOLD.CSV"); }};
    csv.oneCommit = false;
    rows.push_back(csv);
  }

  // A text price file of kind 001 (XX13, prices in thousandths): two months of the sample
  // Monday and the year slot they make. Each record is its own write.
  {
    FaultAction text{"TextPriceImport",
                     [](FaultRun& run) {
                       MasterStore(run);
                       run.store().writeMaster({CodeEntry::Product("1", "XX13", "XX13", "###0.000", "###0.000")}, 400);
                       run.store().writeMonths("XX13", {{20250400, 20241001, 20250425}, {20250600, 20241201, 20250627}});
                       run.store().writeCosts("XX13", {CostEntry{20000000, 0, "###0.000", "###0.000", 1, "kg"}});
                       CodeTableLoad(false);
                       std::string bytes = "PRICEFILE001 20250301\r\n";
                       for (const char* month : {"2504", "2506"}) {
                         std::vector<std::string> f(24, "9");
                         f[0] = "20250303";
                         f[2] = month;
                         f[3] = f[4] = "0";
                         f[15] = month[3] == '4' ? "1234567" : "2234567";
                         f[16] = month[3] == '4' ? "1240000" : "2240000";
                         f[17] = month[3] == '4' ? "1230000" : "2230000";
                         f[20] = month[3] == '4' ? "1234560" : "2234560";
                         f[19] = "20";
                         f[21] = "200";
                         std::string line;
                         for (const std::string& field : f) line += (line.empty() ? "" : " ") + field;
                         bytes += line + "\r\n";
                       }
                       run.store().write("CONV\\XX13ey0303.TXT", bytes);
                     },
                     {},
                     [](FaultRun& run) { Convert(run, "CONV\\XX13ey0303.TXT"); }};
    text.oneCommit = false;
    rows.push_back(text);
  }

  // An exchange page of 東京金 (kind 1) quoted at 15:10 on the sample Monday: two months
  // and the year slot they make, each price file stamped with the quote time as its
  // last-write time. Each record is its own write.
  {
    FaultAction page{"PageConversionQuoteTime",
                     [](FaultRun& run) {
                       MasterStore(run);
                       std::string bytes;
                       for (const char* l :
                            {"<td class=\"font12\">2025年3月3日 15:10現在</td>", "<table width=\"100%\" border=\"1\">",
                             "<tr>", "<th>限月</th>", "<th>始値</th>", "<th>高値</th>", "<th>安値</th>", "<th>現在値</th>",
                             "<th>出来高</th>", "</tr>",
                             "<tr><td>25/04</td><td>13,400</td><td>13500</td><td>13300</td><td>13450</td><td>15</td></tr>",
                             "<tr><td>25/06</td><td>13420</td><td>13510</td><td>13320</td><td>13460</td><td>25</td></tr>",
                             "</table>"})
                         bytes += utf8ToCp932(l) + "\n";
                       run.store().write("CONV\\PAGE0101.HTM", bytes);
                     },
                     {},
                     [](FaultRun& run) { Convert(run, "CONV\\PAGE0101.HTM"); },
                     // Which price files bear the quote time.
                     [](FaultRun&) {
                       const QDateTime quoted(QDate(2025, 3, 3), QTime(15, 10));
                       std::set<std::string> lines;
                       std::error_code ec;
                       for (const auto& f : std::filesystem::directory_iterator(nativePath(Env().HostDir + "PP11"), ec))
                         if (f.is_regular_file())
                           lines.insert(f.path().filename().string() +
                                        (QFileInfo(QString::fromStdString(f.path().string())).lastModified() == quoted
                                             ? " stamped"
                                             : ""));
                       std::string out;
                       for (const std::string& l : lines) out += l + "\n";
                       return out;
                     }};
    page.oneCommit = false;
    rows.push_back(page);
  }

  // The stock-site download over the sample Monday: the site's index read, the day's
  // archive fetched into CONV\ and handed to the conversion.
  {
    FaultAction corp{"StockSiteDownload", CorpSite, {}, CorpDownload, CorpShows, nullptr};
    corp.oneCommit = false;
    rows.push_back(corp);
  }

  // F5 in the news list over two items of one day: their texts change places.
  rows.push_back({"NewsSwap", NewsStore, NewsOpen, [](FaultRun& run) {
                    auto* form = dynamic_cast<FormInfo*>(run.window());
                    form->InfoKey(KeyCodes.F5, 0);
                  }});

  // F3 in the news list over the same two, confirmed: their texts go, and so do their
  // lines. Each text is deleted on its own; the list shows what is left.
  {
    FaultAction del{"NewsDelete", NewsStore, NewsOpen, [](FaultRun& run) {
                      run.answers = {AnsYes};
                      dynamic_cast<FormInfo*>(run.window())->InfoKey(KeyCodes.F3, 0);
                    }};
    del.shows = [](FaultRun& run) { return WindowText(run.window()); };
    del.oneCommit = false;
    rows.push_back(del);
  }

  // A host log's news article for a day that holds others: their titles are read to
  // find the one it is.
  rows.push_back({"HostLogNews",
                  [](FaultRun& run) {
                    NewsStore(run);
                    HostLog(run, NewsPage());
                  },
                  {},
                  [](FaultRun& run) { Convert(run, "CONV\\HOST.LOG"); }});

  // ｸﾘｯﾌﾟﾎﾞｰﾄﾞのデータ変換 over a news page copied from a grid: the clipboard's text goes to
  // the clipboard buffer, which the conversion window then converts.
  {
    FaultAction clip{"ClipboardConversion", NewsStore, {}, [](FaultRun& run) {
                       std::string text;
                       for (const std::string& l : NewsPage()) text += l + "\r\n";
                       const QString copied = cp932ToQString(text);
                       const ClipboardSeam old = setClipboardSeam({[copied] { return copied; }, {}, {}});
                       ConvClipCommand();
                       setClipboardSeam(old);
                       if (run.window()) ConvertEnd(run);
                     }};
    // The buffer and the article are two files, each whole.
    clip.oneCommit = false;
    rows.push_back(clip);
  }

  // The end of an update download: a signed delta and full set fetched into CONV\ are
  // staged as one set.
  rows.push_back({"UpdateStaging",
                  [](FaultRun& run) {
                    MasterStore(run);
                    for (const std::string name : {"ZANO3INI.LZH", "ZANO367V.LZH"}) {
                      const std::string bytes = "-lh5- archive " + name + std::string(64, 'x');
                      run.store().write("CONV\\" + name, bytes);
                      run.store().write("CONV\\" + UpdateSigName(name), UpdateSign(name, 67, bytes, Keys().sec));
                    }
                  },
                  {},
                  [](FaultRun&) { HttpTestStage("ZANO3INI.LZH", "ZANO367V.LZH", Keys().pub); }});

  // ザノの更新's download of the latest delta: the server's names read, any ".SIG" of an
  // earlier download removed, the delta and its ".SIG" fetched into CONV\. (Signed with
  // the test's key, the pair is then refused by the program's own: that staging is the
  // row above.)
  {
    FaultAction update{"UpdateDownload",
                       [](FaultRun& run) {
                         MasterStore(run);
                         HttpTestServer& server = FaultServer();
                         const std::string delta = "ZANO367V.LZH", bytes = "-lh5- archive " + delta + std::string(64, 'x');
                         server.serve("/~zano/name", "ZANO3INI.LZH\r\n" + delta + "\r\n");
                         server.serve("/area/test/" + delta, bytes);
                         server.serve("/area/test/" + UpdateSigName(delta), UpdateSign(delta, 67, bytes, Keys().sec));
                       },
                       {},
                       [](FaultRun& run) {
                         HttpTestShow();
                         ChildFrame::Settle();
                         if (QWidget* w = run.window()) {
                           if (auto* delta = w->findChild<QRadioButton*>(QStringLiteral("Option2_1"))) delta->setChecked(true);
                           if (auto* start = w->findChild<QPushButton*>(QStringLiteral("Command1"))) start->click();
                         }
                         ChildFrame::Settle();
                       }};
    update.oneCommit = false;
    rows.push_back(update);
  }

  // データの保守: 東京金's March and April restored from the backup over the live March.
  {
    FaultAction restore{"MaintenanceRestore",
                        [](FaultRun& run) {
                          MasterStore(run);
                          run.store().write("BK\\HOST\\DATA\\PP11\\202503.DBF", std::string(512, 'b'));
                          run.store().write("BK\\HOST\\DATA\\PP11\\202504.DBF", std::string(1024, 'c'));
                          run.store().write("HOST\\DATA\\PP11\\202503.DBF", std::string(256, 'l'));
                        },
                        {},
                        [](FaultRun& run) {
                          run.answers = {AnsYes};
                          const DialogHandler before = setDialogHandler(MaintenanceAnswer(FileRestore));
                          Openers().MarketData.FormFile();
                          setDialogHandler(before);
                        }};
    restore.oneCommit = false;
    rows.push_back(restore);
  }
  // データの保守's delete: 東京金's March and April deleted from the live data, each file
  // removed on its own.
  {
    FaultAction remove{"MaintenanceDelete",
                       [](FaultRun& run) {
                         MasterStore(run);
                         run.store().write("HOST\\DATA\\PP11\\202503.DBF", std::string(256, 'l'));
                         run.store().write("HOST\\DATA\\PP11\\202504.DBF", std::string(512, 'm'));
                       },
                       {},
                       [](FaultRun& run) {
                         run.answers = {AnsYes};
                         const DialogHandler before = setDialogHandler(MaintenanceAnswer(FileDeleteData));
                         Openers().MarketData.FormFile();
                         setDialogHandler(before);
                       }};
    remove.oneCommit = false;
    rows.push_back(remove);
  }

  // データ出力: 東京金's February and March as CSV, a file per contract month, into OUT\ where
  // one of them stands from an earlier export and takes the new lines at its end. Each
  // file is written on its own.
  {
    FaultAction exportRow{"DataExport",
                          [](FaultRun& run) {
                            PriceStore(run);
                            run.store().write("OUT\\PP11-2504.csv", "an earlier export\r\n");
                          },
                          {},
                          [](FaultRun&) {
                            const DialogHandler before = setDialogHandler([](QDialog& d) {
                              if (auto* line = dynamic_cast<FormDataLine*>(&d)) {
                                line->Run();
                                return d.result();
                              }
                              if (auto* form = dynamic_cast<FormData*>(&d)) {
                                form->findChild<QLineEdit*>(QStringLiteral("TextName"))->setText(QStringLiteral("OUT\\"));
                                form->findChild<QComboBox*>(QStringLiteral("ComboFile"))
                                    ->setEditText(QStringLiteral("ｺｰﾄﾞ-限月.csv"));
                                form->findChild<QCheckBox*>(QStringLiteral("Check1_0"))->setChecked(true);
                                for (const char* roll : {"RollY1_0", "RollY2_0"})
                                  form->findChild<QScrollBar*>(QLatin1String(roll))->setValue(2025);
                                form->findChild<QScrollBar*>(QStringLiteral("RollM1_0"))->setValue(4);
                                form->findChild<QScrollBar*>(QStringLiteral("RollM2_0"))->setValue(6);
                                form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                              }
                              return d.result();
                            });
                            Openers().MarketData.FormData();
                            setDialogHandler(before);
                          }};
    exportRow.oneCommit = false;
    rows.push_back(exportRow);
  }

  // ---- Openings ----
  rows.push_back(Opening("SheetOpening", PriceStore, [](FaultRun&) {
    Openers().Sheets.ListShow(1, "", sample::kGold, sample::kDate, 6);
  }));
  rows.push_back(Opening(
      "OptionBoardOpening",
      [](FaultRun& run) {
        PriceStore(run);
        for (float strike : {7000.0f, 7050.0f})
          run.store().writeDay("TA11", sample::kDate, 1, strike / 100, 5, 50, strike);
      },
      [](FaultRun&) { Openers().Sheets.ContShow(1, 0, 0, sample::kGoldCall, sample::kDate, 5, -1); }));
  // 日本たばこ産業's sheet: its year of day prices is a stock's file.
  rows.push_back(Opening(
      "StockSheetOpening",
      [](FaultRun& run) {
        MasterStore(run);
        run.store().writeDay("2914", 20250228, 1, 4100, 900, 0);
        run.store().writeDay("2914", sample::kDate, 1, 4150, 1000, 0);
      },
      [](FaultRun&) { Openers().Sheets.ListShow(1, "", sample::kStock, sample::kDate, 1); }));
  // ファイルのデータ変換: its date dialog offers the folders of PATH0000.DEF; the user
  // looks and cancels.
  {
    FaultAction folders = Opening(
        "ConversionFoldersOpening",
        [](FaultRun& run) {
          MasterStore(run);
          std::string paths;
          for (const char* folder : {"C:\\KAKAKU\\", "D:\\SOBA\\yymm\\"}) {
            std::string rec = std::string(pathrec::kLength - 2, ' ') + "\r\n";
            rec.replace(pathrec::kConv, std::char_traits<char>::length(folder), folder);
            paths += rec;
          }
          run.store().write(Env().DataDir + "PATH0000.DEF", paths);
        },
        [](FaultRun& run) { AnswerDialogs(run, [] { ConvFileCommand(); }); });
    folders.shows = [](FaultRun& run) { return run.dialogShown; };
    rows.push_back(folders);
  }
  rows.push_back(Opening("MasterEditorOpening", MasterStore, [](FaultRun&) {
    Openers().MarketData.RateShow("", sample::kGold, sample::kDate);
  }));
  rows.push_back(Opening("EntryOpening", PriceStore, [](FaultRun&) {
    Openers().MarketData.RegsShow(1, "", sample::kGold, sample::kDate, 6);
  }));
  return rows;
}

}  // namespace zano::test
