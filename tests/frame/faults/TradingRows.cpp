// The table's rows for the broker and account windows: the settings window's saves
// (take-over, delete, settings), the open-position window's saves (a new position, a
// settlement), the saves of the book and of the closed positions (保存(&A), and those
// 閉じる and 前期 ask for), the print and 出力 of 建玉一覧, 帳簿 and 落玉一覧, the openings
// of the four windows that read an account's files, and the settings window's hosts from
// the host list the start opens.
#include "FaultTable.h"

#include "Cp932.h"
#include "book/BookFile.h"
#include "book/FormBook.h"
#include "brokers/BrokerFiles.h"
#include "brokers/FormCalc.h"
#include "brokers/FormCalcMode.h"
#include "closed/FormHist.h"
#include "files/PositionSave.h"
#include "files/TradeFiles.h"
#include "open/FormGood.h"
#include "period/AccountPeriodWindow.h"
#include "program/ConvRec.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "Picture.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "windows/FormHelpers.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zano::test {

using namespace zano::literals;

namespace {

const std::string& Folder() {
  static const std::string folder = BrokerFolder(0);
  return folder;
}

Trade Position(int kind, std::int32_t month, std::int32_t open, double price, std::int64_t units) {
  Trade t;
  t.kind = kind;
  t.code = "PP11";
  t.month = month;
  t.units = units;
  t.open = open;
  t.openPrice = price;
  t.display = "   ####0";
  return t;
}

void Trades(FaultRun& run, int account, const std::vector<Trade>& trades) {
  std::string hist, give;
  for (const Trade& t : trades) {
    std::string h = EmptyHist(), g = EmptyGive();
    ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
    hist += h;
    give += g;
  }
  run.store().write(AccountFile(Folder(), "HIST", account, ".DAT"), hist);
  run.store().write(AccountFile(Folder(), "GIVE", account, ".DAT"), give);
}

// The sample store with a commodity-futures broker folder of two accounts (period from
// April): account 1 with two open positions of PP11, a closed one, its book and sums and
// a previous day's call and a commission discount;
// account 2 with one open position.
void Accounts(FaultRun& run) {
  run.store().writeSampleStore();
  ASSERT_GT(CodeTableLoad(false), 0);
  run.store().writeDay("PP11", sample::kDate, 2, 13400, 500, 2000);
  run.store().writeDay("PP11", sample::kDate, 3, 13550, 300, 1500);
  run.store().write("GOOD.PRN", "\r\n\r\n\r\n\r\n\r\n&1   &2     &3  \r\n\r\n");

  std::string list;
  for (int n = 1; n <= 2; ++n) {
    DataRec r = DataRecParse(DataRecBlank());
    r.code = "A" + std::to_string(n);
    r.name = "口座"_sj + std::to_string(n);
    r.level = "0";
    r.fiscalStart = "0401";
    if (n == 1) r.prevMargin = "50000";  // the previous day's call the run starts from
    list += DataRecBytes(r);
  }
  run.store().write(Folder() + "DATA0000.DEF", list);
  std::string addresses;
  for (int n = 1; n <= 2; ++n) {
    AddrRec a = AddrRecParse(AddrRecBlank());
    a.post1 = "1000001";
    a.addr1a = "東京都千代田区"_sj + std::to_string(n);
    addresses += AddrRecBytes(a);
  }
  run.store().write(Folder() + "ADDR0000.DEF", addresses);

  Trade closed = Position(kBoughtClosed, 20250400, 20241001, 12800, 1);
  closed.close = 20250115;
  closed.closePrice = 13100;
  closed.diff = 300000;
  closed.net = 296700;
  Trades(run, 1, {Position(kSoldOpen, 20250600, 20250110, 13500, 3), closed,
                  Position(kBoughtOpen, 20250800, 20250205, 13600, 2)});
  Trades(run, 2, {Position(kBoughtOpen, 20250600, 20250120, 13300, 1)});

  std::string book;
  for (const BookEntry& e : {BookEntry{20240501, 3, 0, BookDeposit, 1000000, "in"},
                             BookEntry{20250115, 3, 3, 3, 296700, ""},
                             BookEntry{20250210, 3, 0, 2, 50000, "out"}}) {
    const auto rec = BookRecBytes(e);
    ASSERT_TRUE(rec.has_value());
    book += *rec;
  }
  run.store().write(AccountFile(Folder(), "BOOK", 1, ".DAT"), book);
  AccountSums sums;
  sums.cash = {0, 0, 0, 950000};
  sums.pl = {0, 0, 0, 296700};
  run.store().write(AccountFile(Folder(), "DATA", 1, ".DAT"), SumsText(sums));
  // Account 1's commissions are discounted from the start of 2024, so every window that
  // figures its costs reads a discount step.
  ASSERT_EQ(DiscWrite(Folder(), 1, {DiscStep{20240101, 10.0f}}), BrokerStatus::Ok);
}

template <class Form>
Form* Opened(FaultRun& run) {
  return dynamic_cast<Form*>(run.window());
}

void Click(QWidget* form, const char* button) {
  auto* b = form ? form->findChild<QPushButton*>(QString::fromLatin1(button)) : nullptr;
  ASSERT_NE(b, nullptr) << button;
  ASSERT_TRUE(b->isEnabled()) << button << " is not enabled";
  b->click();
}

// What a window shows as text: its labels (the cursor row's product name, read from the
// master, among them), boxes and list lines by object name, and its rows.
std::string Shows(FaultRun& run, bool roll) {
  QWidget* w = run.window();
  if (!w) return "(no window)";
  std::vector<std::pair<QString, QString>> parts;
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (!l->objectName().isEmpty()) parts.emplace_back(l->objectName(), l->text());
  for (const QLineEdit* e : w->findChildren<QLineEdit*>())
    if (!e->objectName().isEmpty()) parts.emplace_back(e->objectName(), e->text());
  for (const QListWidget* l : w->findChildren<QListWidget*>())
    for (int i = 0; i < l->count(); ++i) parts.emplace_back(l->objectName(), l->item(i)->text());
  std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  for (const auto& [name, text] : parts) out += name.toStdString() + ": " + text.toStdString() + "\n";
  if (const auto* shell = dynamic_cast<const ListWindowShell*>(w); shell && roll) {
    const CellScreen& cells = shell->RollCells();
    const int rows = cells.picture().height() / std::max(1, CellHeight) + 1;
    for (int r = 1; r <= rows; ++r) out += cp932ToQString(cells.RowText(r)).toStdString() + "\n";
  }
  return out;
}

// Whether the window says that something it was to show could not be read, or that a save
// failed: on its message line, or in an account's line of its account list. A box that
// said the same at the opening is the same telling, not a second one.
bool SaysUnread(FaultRun& run) {
  const auto* shell = dynamic_cast<const ListWindowShell*>(run.window());
  if (!shell) return false;
  const auto says = [](const QString& text) {
    return text.contains(QStringLiteral("読めません")) || text.contains(QStringLiteral("読み込めません")) ||
           text.contains(QStringLiteral("保存できませんでした"));
  };
  const QString line = cp932ToQString(shell->MsgLineCells().RowText(1)).trimmed();
  if (says(line))
    return std::none_of(run.shown.begin(), run.shown.end(),
                        [&](const MessageRequest& m) { return m.text.contains(line.left(12)); });
  if (const auto* list = shell->findChild<QListWidget*>(QStringLiteral("Calc1")))
    for (int i = 0; i < list->count(); ++i)
      if (says(list->item(i)->text())) return true;
  return false;
}

const std::vector<std::int16_t> kAccount1{1, 1};

FaultAction Opening(const char* name, std::function<void(FaultRun&)> act, bool roll) {
  FaultAction a{name, Accounts, {}, std::move(act)};
  a.shows = [roll](FaultRun& run) { return Shows(run, roll); };
  a.saysUnread = SaysUnread;
  return a;
}

// The settings window of an account, opened from the broker list's F5.
void SettingsOpen(FaultRun& run, int account) {
  Openers().Trading.CalcModeShow(Folder(), 5, account, sample::kDate);
  ASSERT_NE(Opened<FormCalcMode>(run), nullptr);
}

// 落玉一覧 or 帳簿 of account 1 with its first line changed in the edit panel, unsaved.
void HistEdited(FaultRun& run) {
  Openers().Trading.HistShow(Folder(), 5, kAccount1, 2, 0, sample::kDate);
  auto* form = Opened<FormHist>(run);
  ASSERT_NE(form, nullptr);
  if (SaysUnread(run)) ++run.toldElsewhere;
  form->Run(KeyCodes.F1);
  ASSERT_TRUE(form->PanelShown());
  // The panel's boxes in their order: date, units, price, net, memo.
  auto* panel = form->findChild<QWidget*>(QStringLiteral("PictureSeisan"));
  ASSERT_NE(panel, nullptr);
  const QList<QLineEdit*> boxes = panel->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(boxes.size(), 5);
  boxes[4]->setText(QStringLiteral("memo"));
  run.answers = {AnsYes};
  form->PanelCommit(10);
  ASSERT_TRUE(form->model().saveEnabled) << "the line was not changed";
}
void BookEdited(FaultRun& run) {
  Openers().Trading.BookShow(Folder(), 5, kAccount1, 2, sample::kDate);
  auto* form = Opened<FormBook>(run);
  ASSERT_NE(form, nullptr);
  // What the window says as it opens, before the keys below draw over it.
  if (SaysUnread(run)) ++run.toldElsewhere;
  form->Run(KeyCodes.F1);
  ASSERT_TRUE(form->PanelShown());
  form->SetPanelBoxes(form->PanelDate(), QStringLiteral("1200000"), QStringLiteral("deposit"));
  form->PanelClick(0);
  ASSERT_TRUE(form->model().saveEnabled) << "the line was not changed";
}

// The save the window asks for, answered はい, before it closes (閉じる) or moves to the
// previous period (前期): what the failed save is told by stays on the window's message
// line, which is judged before the run ends.
FaultAction SaveBeforeLeaving(const char* name, void (*edited)(FaultRun&), const char* button) {
  FaultAction a{name, Accounts, edited, [button](FaultRun& run) {
                  run.answers = {AnsYes};
                  Click(run.window(), button);
                }};
  a.saysUnread = SaysUnread;
  return a;
}

void GoodOpen(FaultRun& run) {
  Openers().Trading.GoodShow(Folder(), 5, kAccount1, 2, sample::kDate);
  ASSERT_NE(Opened<FormGood>(run), nullptr);
}

void BookOpen(FaultRun& run) {
  Openers().Trading.BookShow(Folder(), 5, kAccount1, 2, sample::kDate);
  ASSERT_NE(Opened<FormBook>(run), nullptr);
}

void HistOpen(FaultRun& run) {
  Openers().Trading.HistShow(Folder(), 5, kAccount1, 2, 0, sample::kDate);
  ASSERT_NE(Opened<FormHist>(run), nullptr);
}

// A key of 建玉一覧's second key set (F10 shows it).
void SecondKeySetOfGood(FaultRun& run, int key) {
  auto* form = Opened<FormGood>(run);
  ASSERT_NE(form, nullptr);
  form->Run(KeyCodes.F10);
  form->Run(key);
}

// A key of 帳簿 or 落玉一覧 with `shift` held (1: Shift, the other key page).
std::function<void(FaultRun&, int)> PeriodKey(int shift) {
  return [shift](FaultRun& run, int key) {
    auto* form = Opened<AccountPeriodWindow>(run);
    ASSERT_NE(form, nullptr);
    form->Run(key, shift);
  };
}

// Where a print row's document goes: a PDF file beside the program folder, since its
// bytes (the moment it was made among them) are no file of the program's to judge; what
// the printer set on paper is judged instead, as what the run shows.
std::filesystem::path PrintPdf(FaultRun& run) { return run.root().string() + "-print.pdf"; }
std::string& Printed() {
  static std::string text;
  return text;
}

// The list's output to the file the take-over settings name for `take`, where an earlier
// list stands and takes the new one at its end (F7), or its print (F6), after `open`;
// `press` presses the key in the window.
FaultAction ListOutput(const char* name, void (*open)(FaultRun&), int take,
                       std::function<void(FaultRun&, int)> press, bool printer) {
  FaultAction a{name,
                [take](FaultRun& run) {
                  Accounts(run);
                  OutputFilesNamed(run);
                  run.store().write("CONV\\LIST" + std::to_string(take) + ".TXT", "an earlier list\r\n");
                },
                [open, printer](FaultRun& run) {
                  open(run);
                  if (!printer) return;
                  Printed().clear();
                  Printer().OutputFile = PrintPdf(run).string();
                  Printer().OnText = [](int, const QRectF&, const QString& text, const QRectF&, const QFont&) {
                    Printed() += text.toStdString() + "\n";
                  };
                },
                [press, printer](FaultRun& run) { press(run, printer ? KeyCodes.F6 : KeyCodes.F7); }};
  if (printer)
    a.shows = [](FaultRun& run) {
      std::error_code ec;
      std::filesystem::remove(PrintPdf(run), ec);
      return Printed();
    };
  return a;
}

}  // namespace

std::vector<FaultAction> TradingFaultRows() {
  std::vector<FaultAction> rows;

  // Account 2 takes over account 1's files by its code, saved with 保存(&A).
  rows.push_back({"AccountTakeOverSave", Accounts,
                  [](FaultRun& run) {
                    SettingsOpen(run, 2);
                    auto* form = Opened<FormCalcMode>(run);
                    ASSERT_NE(form, nullptr);
                    form->findChild<QLineEdit*>(QStringLiteral("s2ANS_1"))->setText(QStringLiteral("A1"));
                    run.answers = {AnsYes};
                    form->Run(KeyCodes.F1);
                    ASSERT_NE(form->model().s, form->model().n) << "the take-over was not accepted";
                  },
                  [](FaultRun& run) { Click(run.window(), "CommandEsc_2"); }});

  // F3 of the settings window deletes account 1 with its files.
  rows.push_back({"AccountDelete", Accounts, [](FaultRun& run) { SettingsOpen(run, 1); },
                  [](FaultRun& run) {
                    run.answers = {AnsYes};
                    auto* form = Opened<FormCalcMode>(run);
                    ASSERT_NE(form, nullptr);
                    form->Run(KeyCodes.F3);
                  }});

  // The name and memo of account 1 changed and saved.
  rows.push_back({"AccountSettingsSave", Accounts,
                  [](FaultRun& run) {
                    SettingsOpen(run, 1);
                    auto* form = Opened<FormCalcMode>(run);
                    ASSERT_NE(form, nullptr);
                    auto* name = form->findChild<QLineEdit*>(QStringLiteral("s2ANS_2"));
                    name->setText(QStringLiteral("口座壱"));
                    emit name->textEdited(name->text());
                  },
                  [](FaultRun& run) { Click(run.window(), "CommandEsc_2"); }});

  // A new position of PP11 registered in 建玉一覧's panel, then saved.
  rows.push_back({"PositionSave", Accounts,
                  [](FaultRun& run) {
                    GoodOpen(run);
                    auto* form = Opened<FormGood>(run);
                    ASSERT_NE(form, nullptr);
                    ProcGOOD& m = form->model();
                    form->Run(KeyCodes.F2);
                    m.PanelEdit(2, "PP11");
                    m.PanelEdit(4, "2");
                    m.PanelEdit(7, "new");
                    form->Run(KeyCodes.F10);
                    ASSERT_TRUE(m.saveEnabled) << "the position was not registered";
                    form->Refresh();
                  },
                  [](FaultRun& run) {
                    run.answers = {AnsYes};
                    Click(run.window(), "CommandEsc_2");
                  }});

  // Two of the three sold units of 2506 settled in the settlement panel, then saved.
  rows.push_back({"SettlementSave", Accounts,
                  [](FaultRun& run) {
                    GoodOpen(run);
                    auto* form = Opened<FormGood>(run);
                    ASSERT_NE(form, nullptr);
                    ProcGOOD& m = form->model();
                    for (std::size_t r = 0; r < m.rows.size(); ++r)
                      if (m.table.entries[static_cast<std::size_t>(m.rows[r])].trade().kind == kSoldOpen)
                        m.cursor = static_cast<int>(r) + 1;
                    form->Run(KeyCodes.F1);
                    m.PanelEdit(102, "2");
                    m.PanelEdit(106, "13400");
                    run.answers = {AnsYes};
                    m.PanelButton(0);
                    ASSERT_TRUE(m.saveEnabled) << "the settlement was not made";
                    form->Refresh();
                  },
                  [](FaultRun& run) {
                    run.answers = {AnsYes};
                    Click(run.window(), "CommandEsc_2");
                  }});

  // A deposit entered in 建玉一覧's cash panel: a new line of the book, with the sums, saved.
  rows.push_back({"CashBookLineSave", Accounts,
                  [](FaultRun& run) {
                    GoodOpen(run);
                    auto* form = Opened<FormGood>(run);
                    ASSERT_NE(form, nullptr);
                    ProcGOOD& m = form->model();
                    form->Run(KeyCodes.F3);
                    m.PanelEdit(202, "30000");
                    m.PanelEdit(203, "deposit");
                    run.answers = {AnsYes};
                    m.PanelButton(3);
                    ASSERT_TRUE(m.saveEnabled) << "the deposit was not entered";
                    form->Refresh();
                  },
                  [](FaultRun& run) {
                    run.answers = {AnsYes};
                    Click(run.window(), "CommandEsc_2");
                  }});

  // A line of 帳簿 changed in its edit panel, then saved with 保存(&A), or by the save
  // 閉じる and 前期 ask for; the same of 落玉一覧.
  rows.push_back(SaveBeforeLeaving("BookLineSave", BookEdited, "CommandEsc_2"));
  rows.push_back(SaveBeforeLeaving("BookSaveAtClose", BookEdited, "CommandEsc_1"));
  rows.push_back(SaveBeforeLeaving("BookSaveAtPeriodMove", BookEdited, "CommandBack"));
  rows.push_back(SaveBeforeLeaving("ClosedPositionsLineSave", HistEdited, "CommandEsc_2"));
  rows.push_back(SaveBeforeLeaving("ClosedPositionsSaveAtClose", HistEdited, "CommandEsc_1"));
  rows.push_back(SaveBeforeLeaving("ClosedPositionsSaveAtPeriodMove", HistEdited, "CommandBack"));

  // 出力 and the print of 建玉一覧, 帳簿 and 落玉一覧 of account 1.
  rows.push_back(ListOutput("OpenPositionsOutput", GoodOpen, 5, SecondKeySetOfGood, false));
  rows.push_back(ListOutput("OpenPositionsPrint", GoodOpen, 5, SecondKeySetOfGood, true));
  rows.push_back(ListOutput("BookOutput", BookOpen, 7, PeriodKey(0), false));
  rows.push_back(ListOutput("BookPrint", BookOpen, 7, PeriodKey(0), true));
  rows.push_back(ListOutput("ClosedPositionsOutput", HistOpen, 6, PeriodKey(1), false));
  rows.push_back(ListOutput("ClosedPositionsPrint", HistOpen, 6, PeriodKey(1), true));

  rows.push_back(Opening(
      "OpenPositionsOpening",
      [](FaultRun&) { Openers().Trading.GoodShow(Folder(), 5, kAccount1, 2, sample::kDate); }, true));
  rows.push_back(Opening(
      "ClosedPositionsOpening",
      [](FaultRun&) { Openers().Trading.HistShow(Folder(), 5, kAccount1, 2, 0, sample::kDate); }, true));
  rows.push_back(Opening(
      "BookOpening", [](FaultRun&) { Openers().Trading.BookShow(Folder(), 5, kAccount1, 2, sample::kDate); }, true));
  // The start opens the host list the frame keeps; 取引先の設定 of account 1 then offers its
  // hosts for the orders.
  {
    FaultAction hosts = Opening(
        "BrokerSettingsHostsAtStart",
        [](FaultRun&) {
          FrameFilesOpen(ZanoFrame());
          Openers().Trading.CalcModeShow(Folder(), 5, 1, sample::kDate);
        },
        false);
    hosts.prepare = [](FaultRun& run) {
      Accounts(run);
      std::string list;
      for (const char* name : {"第一ホスト", "第二ホスト"}) {
        ConvRec host = ConvRecParse(ConvRecBlank());
        host.level = "0";
        host.name = utf8ToCp932(name);
        host.phone = "0312345678";
        list += ConvRecBytes(host);
      }
      run.store().write(Env().DataDir + "CONV0000.DEF", list);
    };
    hosts.shows = [](FaultRun& run) {
      std::string out = Shows(run, false);
      if (const auto* combo = run.window() ? run.window()->findChild<QComboBox*>(QStringLiteral("s2FXW_38")) : nullptr)
        for (int i = 0; i < combo->count(); ++i) out += "host: " + combo->itemText(i).toStdString() + "\n";
      return out;
    };
    rows.push_back(hosts);
  }
  rows.push_back(Opening(
      "BrokerListOpening", [](FaultRun&) { Openers().Trading.CalcShow(0, 5, sample::kDate); }, false));
  return rows;
}

}  // namespace zano::test
