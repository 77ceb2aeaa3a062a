// The open-position window's commands over a small broker folder: the keys of both
// sets, stepping values, moving the date, saving and reopening, output and closing.
#include "open/ProcGOOD.h"

#include "open/FormGood.h"
#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"

#include "ChildFrame.h"
#include "WindowReach.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "master/DateCost.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "brokers/BrokerFiles.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <set>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <filesystem>
#include <fstream>


using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kDate = 20070305;  // a Monday
constexpr std::int32_t kMonth = 20070800;

Trade T(int kind, const char* code, std::int32_t open, double price, std::int64_t units = 1) {
  Trade t;
  t.kind = kind;
  t.code = code;
  t.month = kMonth;
  t.units = units;
  t.open = open;
  t.openPrice = price;
  t.display = "   ####0";
  return t;
}

class ProcGOODTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      fs::copy_file(fs::path(ZANO_DATA_DIR) / f, fx.root() / f, fs::copy_options::overwrite_existing);
    fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02")}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    for (const char* code : {"PP11", "GR02"}) fx.writeMonths(code, {MonthEntry{kMonth, 20060801, 20070828}});
    std::string list;
    for (int n = 1; n <= 5; ++n) {
      DataRec rec = DataRecParse(DataRecBlank());
      rec.code = "A" + std::to_string(n);
      rec.name = "口座"_sj + std::to_string(n);
      rec.level = n == 5 ? "3" : "0";
      list += DataRecBytes(rec);
    }
    fx.write(folder + "DATA0000.DEF", list);
    fx.write("GOOD.PRN", "\r\n\r\n\r\n\r\n\r\n&1   &2     &3  \r\n\r\n");
    Store(1, {T(kSoldOpen, "PP11", 20070201, 1000, 2), T(kBoughtOpen, "GR02", 20070202, 500)});
    Store(2, {T(kBoughtOpen, "PP11", 20070203, 1010)});
  }

  void Store(int n, const std::vector<Trade>& trades) {
    std::string hist, give;
    for (const Trade& t : trades) {
      std::string h = EmptyHist(), g = EmptyGive();
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", n, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", n, ".DAT"), give);
  }

  ProcGOOD Open(std::vector<std::int16_t> accounts, int level = 2) {
    ProcGOOD p(folder, level, std::move(accounts), 2, kDate);
    p.page = 10;
    p.Got();
    return p;
  }

  // The list as "code units@open price/current price".
  static std::vector<std::string> List(const ProcGOOD& p) {
    std::vector<std::string> out;
    for (int i : p.rows) {
      const GoodEntry& e = p.table.entries[static_cast<std::size_t>(i)];
      out.push_back(e.trade().code + " " + std::to_string(e.trade().units) + "@" +
                    std::to_string(static_cast<int>(e.trade().openPrice)) + "/" +
                    std::to_string(static_cast<int>(e.price)));
    }
    return out;
  }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
};

TEST_F(ProcGOODTest, StepsStopAtTheirLimitsAndTheCurrentPriceMovesEveryEntryOfItsMonth) {
  ProcGOOD p = Open({2, 1, 2});
  ASSERT_EQ(List(p), (std::vector<std::string>{"PP11 2@1000/1000", "GR02 1@500/500", "PP11 1@1010/1000"}));
  ASSERT_EQ(p.cursor, 1);

  // The current price (column 0): both PP11 entries, across the accounts, without 保存.
  p.Key('3');
  p.Key('-');
  EXPECT_EQ(List(p)[0], "PP11 2@1000/900");
  EXPECT_EQ(List(p)[2], "PP11 1@1010/900");
  EXPECT_FALSE(p.saveEnabled);
  p.Key('4');  // a step of 1,000 would reach 0
  p.Key(KeyCodes.Left);
  EXPECT_EQ(List(p)[0], "PP11 2@1000/900");

  // Units (column 1 in layout 2): never below 1 nor above 9999.
  p.Key(KeyCodes.Home);
  p.Key(KeyCodes.Home);
  ASSERT_EQ(p.column, 1);
  p.Key('-');
  p.Key('-');
  EXPECT_EQ(List(p)[0].substr(0, 6), "PP11 1");
  EXPECT_TRUE(p.saveEnabled);
  p.Key('4');
  for (int i = 0; i < 10; ++i) p.Key('+');
  EXPECT_EQ(List(p)[0].substr(0, 9), "PP11 9001");
  p.Key('+');
  EXPECT_EQ(List(p)[0].substr(0, 9), "PP11 9001");
}

TEST_F(ProcGOODTest, KeySetsTheDateButtonsAndTheFilter) {
  ProcGOOD p = Open({1, 1});
  EXPECT_EQ(p.filter, 3);
  EXPECT_EQ(p.KeySet(), 1);
  p.SetShift(1);
  EXPECT_EQ(p.KeySet(), 2);
  p.SetShift(0);
  p.Key(KeyCodes.F10);
  EXPECT_EQ(p.KeySet(), 2);

  // Set 2: PageDown is the day before, PageUp the day after even at the base date,
  // where 次日 is disabled.
  p.Key(KeyCodes.PageDown);
  EXPECT_EQ(p.date, 20070302);
  EXPECT_TRUE(p.nextEnabled);
  p.Key(KeyCodes.PageUp);
  EXPECT_EQ(p.date, kDate);
  EXPECT_FALSE(p.nextEnabled);
  p.Key(KeyCodes.PageUp);
  EXPECT_EQ(p.date, 20070306);

  // F9: 3 → 1 → 2 → 3.
  p.Key(KeyCodes.F9);
  EXPECT_EQ(p.filter, 1);
  EXPECT_EQ(p.rows.size(), 1u);
  p.Key(KeyCodes.F9);
  EXPECT_EQ(p.filter, 2);
  p.Key(KeyCodes.F9);
  EXPECT_EQ(p.filter, 3);

  // The filter follows the date across 1996-10-01.
  p.SetBase(19960930);
  EXPECT_EQ(p.filter, 0);
  p.Next();
  EXPECT_EQ(p.filter, 3);
}

TEST_F(ProcGOODTest, RightsAtEveryEntry) {
  ScriptedMessages boxes({AnsOk, AnsOk});
  EXPECT_TRUE(GoodAccountsAllowed(folder, 0, {1, 1}));
  EXPECT_FALSE(GoodAccountsAllowed(folder, 2, {2, 1, 5}));  // account 5 needs level 3
  ProcGOOD p = Open({1, 1}, 0);
  p.Output();
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(cp932ToUtf8(GoodWindowText(folder, 1)), "建玉(口座1) #CalcGood 1");
}

TEST_F(ProcGOODTest, SaveAndReopen) {
  ProcGOOD p = Open({1, 1});
  p.Key(KeyCodes.Home);
  p.Key(KeyCodes.Home);  // layout 2: units
  p.Key('+');
  p.Key(KeyCodes.Home);  // layout 0: current price; then the opening price is column 2
  p.column = 2;
  p.Key('2');
  p.Key('+');
  ASSERT_TRUE(p.saveEnabled);
  {
    ScriptedMessages boxes({AnsYes});
    EXPECT_TRUE(p.Save());
  }
  EXPECT_FALSE(p.saveEnabled);
  ProcGOOD again = Open({1, 1});
  EXPECT_EQ(List(again), (std::vector<std::string>{"PP11 3@1010/1010", "GR02 1@500/500"}));
}

TEST_F(ProcGOODTest, ASecondWindowsSaveIsRefused) {
  ProcGOOD first = Open({1, 1});
  ProcGOOD second = Open({1, 1});
  first.column = 2;
  first.Key('+');
  second.column = 2;
  second.Key('-');
  {
    ScriptedMessages boxes({AnsYes, AnsYes, AnsOk});
    EXPECT_TRUE(first.Save());
    EXPECT_FALSE(second.Save());
  }
  EXPECT_TRUE(second.saveEnabled);
  EXPECT_EQ(List(Open({1, 1}))[0], "PP11 2@1001/1001");
}

TEST_F(ProcGOODTest, AFailedSaveKeepsTheButton) {
  ProcGOOD third = Open({1, 1});
  third.column = 2;
  third.Key('+');
  // The temporary the save writes first cannot be made: a folder, not empty, stands in
  // its place (a read-only folder is not read-only to every user that runs the tests).
  const fs::path blocked = fx.path(AccountFile(folder, "DATA", 1, ".DAT")).string() + ".NEW";
  fs::create_directories(blocked / "x");
  {
    ScriptedMessages boxes({AnsYes, AnsOk});
    EXPECT_FALSE(third.Save());
    EXPECT_EQ(boxes.shown.size(), 2u);
  }
  EXPECT_TRUE(third.saveEnabled);
}

TEST_F(ProcGOODTest, ClosingAsksWhenThereAreChanges) {
  ProcGOOD p = Open({1, 1});
  EXPECT_TRUE(p.CanClose());
  p.column = 2;
  p.Key('+');
  ScriptedMessages boxes({AnsCancel, AnsNo});
  EXPECT_FALSE(p.CanClose());
  EXPECT_TRUE(p.saveEnabled);
  EXPECT_TRUE(p.CanClose());
}

// The closing question is the only one: its answer 1 saves without asking 106 again.
TEST_F(ProcGOODTest, ClosingWithChangesAsksOnceAndItsYesSaves) {
  ProcGOOD p = Open({1, 1});
  const std::string before = fx.read(AccountFile(folder, "HIST", 1, ".DAT"));
  p.column = 2;
  p.Key('+');
  ASSERT_TRUE(p.saveEnabled);
  ScriptedMessages boxes({AnsYes, AnsYes});
  EXPECT_TRUE(p.CanClose());
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(p.saveEnabled);
  EXPECT_NE(fx.read(AccountFile(folder, "HIST", 1, ".DAT")), before);
}

// A spot account buys: the new-position panel's first button says so.
TEST_F(ProcGOODTest, TheSpotAccountsNewPositionButtonBuys) {
  for (const char* kind : {"$$13", "$$14"}) {
    SCOPED_TRACE(kind);
    const std::string f = Env().DataDir + kind + "\\";
    if (!fs::exists(fx.path(f + "DATA0000.DEF"))) fx.write(f + "DATA0000.DEF", fx.read(folder + "DATA0000.DEF"));
    ProcGOOD p(f, 2, {1, 1}, 2, kDate);
    p.Got();
    p.ShinkiOpen();
    EXPECT_EQ(p.panel.caption[0], std::string(kind) == "$$14" ? "購入(&0)"_sj : "建玉(&0)"_sj);
  }
}

TEST_F(ProcGOODTest, TheOutputFileAndThePrevMargin) {
  ProcGOOD p = Open({1, 1});
  p.outputPath = "GOOD.TXT";
  p.Key(KeyCodes.F10);
  p.Key(KeyCodes.F7);
  std::ifstream in(fx.path("GOOD.TXT"), std::ios::binary);
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // Compared with the file kept in the tree (CP932, CR LF).
  const fs::path golden = fs::path(ZANO_FIXTURES_DIR) / "open/output.txt";
  if (std::getenv("ZANO_GOLDEN_WRITE")) std::ofstream(golden, std::ios::binary) << text;
  std::ifstream expected(golden, std::ios::binary);
  ASSERT_TRUE(expected) << golden;
  EXPECT_EQ(text, std::string((std::istreambuf_iterator<char>(expected)), {}));

  p.PrevCallEdit(1, "-12,345");
  EXPECT_EQ(p.PrevCallText(1), "12,345");
  ASSERT_TRUE(p.PrevCallWrite(1));
  DataRec rec;
  ASSERT_EQ(DataRecRead(folder, 1, rec), BrokerStatus::Ok);
  EXPECT_EQ(rec.prevMargin, "     12345");  // right-aligned, "#########0"
}

}  // namespace

namespace {

// The window over the same folder: reached through the opener, its list read back as
// text cells, and its print going to a PDF file.
class FormGoodTest : public ProcGOODTest {};

// Where each word of a heading label is inked, in text cells from the label's left edge:
// (first cell, last cell) per word.
std::vector<std::pair<int, int>> InkedWords(QLabel& label) {
  const QImage image = label.grab().toImage();
  const QColor back = image.pixelColor(image.width() - 1, image.height() - 1);
  std::vector<bool> ink(static_cast<std::size_t>(image.width()), false);
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) != back) ink[static_cast<std::size_t>(x)] = true;
  // Words are a cell or more apart; a gap of less than a cell lies inside a word.
  std::vector<std::pair<int, int>> words;
  int start = -1, last = -1;
  for (int x = 0; x <= image.width(); ++x) {
    const bool on = x < image.width() && ink[static_cast<std::size_t>(x)];
    if (on) {
      if (start < 0 || x - last > CellWidth) {
        if (start >= 0) words.emplace_back(start / CellWidth, last / CellWidth);
        start = x;
      }
      last = x;
    }
  }
  if (start >= 0) words.emplace_back(start / CellWidth, last / CellWidth);
  return words;
}

// The same for the text the label holds, as the list lays it out in cells.
std::vector<std::pair<int, int>> TextWords(const std::string& cp932) {
  // A full-width blank (0x81 0x40) is two blank cells.
  std::string cells = cp932;
  for (std::size_t at = cells.find("\x81\x40"); at != std::string::npos; at = cells.find("\x81\x40", at))
    cells.replace(at, 2, "  ");
  std::vector<std::pair<int, int>> words;
  int start = -1;
  for (int i = 0; i <= static_cast<int>(cells.size()); ++i) {
    const bool on = i < static_cast<int>(cells.size()) && cells[static_cast<std::size_t>(i)] != ' ';
    if (on && start < 0) start = i;
    if (!on && start >= 0) {
      words.emplace_back(start, i - 1);
      start = -1;
    }
  }
  return words;
}

// The column headings stand over their columns in every layout: each word's ink begins
// and ends in the cells the list gives its column (short units under 売, not 買).
TEST_F(FormGoodTest, TheHeadingsStandOverTheirColumns) {
  GoodShow(folder, 2, {2, 1, 2}, 2, kDate);
  FormGood* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormGood*>(w)) form = f;
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  auto* head = form->findChild<QLabel*>("LabelHead_10");
  auto* legs = form->findChild<QLabel*>("LabelHead_11");
  auto* roll = form->findChild<QWidget*>("ROLL");
  ASSERT_TRUE(head && legs && roll);
  EXPECT_EQ(head->x(), roll->x());
  for (int layout = 0; layout < 3; ++layout) {
    SCOPED_TRACE(layout);
    form->model().layout = layout;
    form->model().redrawHead = true;
    form->Refresh();
    QApplication::processEvents();
    const std::string text = utf8ToCp932(head->text().toStdString());
    // What lies past the label's right edge is cut off, as the list's cells are.
    auto expected = TextWords(text);
    std::erase_if(expected, [&](const auto& w) { return (w.second + 1) * CellWidth > head->width(); });
    auto inked = InkedWords(*head);
    inked.resize(std::min(inked.size(), expected.size()));
    ASSERT_EQ(inked.size(), expected.size());
    ASSERT_GE(expected.size(), 8u);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // A glyph may stop a pixel short of its cell's edge or reach a pixel past it.
      EXPECT_NEAR(inked[i].first, expected[i].first, 0) << i;
      EXPECT_NEAR(inked[i].second, expected[i].second, 1) << i;
    }
    if (layout != 1) continue;
    // The legs' band over the legs: 売付 over the first 成立日 .. 成立値, 買付 over the second.
    const int bandCell = (legs->x() - roll->x()) / CellWidth;
    const auto band = InkedWords(*legs);
    ASSERT_EQ(band.size(), 2u);
    EXPECT_GE(bandCell + band[0].first, static_cast<int>(text.find("成立日"_sj)));
    EXPECT_LE(bandCell + band[0].second, static_cast<int>(text.find("成立値"_sj)) + 5);
    const std::size_t second = text.find("成立日"_sj, text.find("成立値"_sj));
    EXPECT_GE(bandCell + band[1].first, static_cast<int>(second));
    EXPECT_LE(bandCell + band[1].second, static_cast<int>(text.find("成立値"_sj, second)) + 5);
  }
  form->model().saveEnabled = false;
  form->close();
}

// The open window the opener made, at the size it opened at.
FormGood* ShownForm() {
  FormGood* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormGood*>(w); f && f->isVisible()) form = f;
  return form;
}

// The totals under the list: each figure in the cells that end where its heading's word
// ends, and apart from its neighbours, whatever its width (4 to 12 digits). A figure
// that does not fit its column shows the overflow mark, never a number it is not.
TEST_F(FormGoodTest, TheTotalsSitInTheCellsOfTheirHeadingsAndReadAsTheirValues) {
  GoodShow(folder, 2, {2, 1, 2}, 2, kDate);
  FormGood* form = ShownForm();
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  auto* head = form->findChild<QLabel*>("LabelHead_10");
  auto* roll = form->findChild<QWidget*>("ROLL");
  QLabel* lines[2] = {form->findChild<QLabel*>("LabelLINE_0"), form->findChild<QLabel*>("LabelLINE_1")};
  ASSERT_TRUE(head && roll && lines[0] && lines[1]);
  const struct {
    int layout;
    std::vector<const char*> units, totals;  // the heading's words over the figures
  } layouts[] = {
      {0, {"売", "買"}, {"差損益金", "差引損益金"}},
      {1, {"枚数"}, {"利率", "差引損益金"}},
      {2, {"枚数"}, {"差損益金", "委託手数料", "消費税", "その他", "差引損益金"}},
  };
  for (int digits : {4, 6, 8, 12}) {
    const std::int64_t v = std::stoll(std::string("123456789012").substr(0, static_cast<std::size_t>(digits)));
    for (const auto& l : layouts) {
      SCOPED_TRACE(std::to_string(digits) + " digits, layout " + std::to_string(l.layout));
      ProcGOOD& m = form->model();
      m.layout = l.layout;
      m.redrawHead = true;
      m.run.shortUnits = v;
      m.run.longUnits = v / 10;
      CostTotals& t = m.run.totals;
      t.diff = v;
      t.net = -v;
      // The cost columns leave a zero blank: each cost is given a digit.
      t.commission = v;
      t.consTax = v / 10 + 1;
      t.transTax = v / 100 + 1;
      t.margin = 1000;
      form->Refresh();
      QApplication::processEvents();
      const double rate = static_cast<double>(t.net) / static_cast<double>(t.margin) * 100;
      const std::vector<double> values[2] = {
          l.layout == 0 ? std::vector<double>{double(v), double(v / 10)} : std::vector<double>{double(v + v / 10)},
          l.layout == 0   ? std::vector<double>{double(t.diff), double(t.net)}
          : l.layout == 1 ? std::vector<double>{rate, double(t.net)}
                          : std::vector<double>{double(t.diff), double(-t.commission), double(-t.consTax),
                                                double(-t.transTax), double(t.net)}};
      const std::string heading = utf8ToCp932(head->text().toStdString());
      for (int k = 0; k < 2; ++k) {
        QLabel& label = *lines[k];
        EXPECT_EQ(label.font(), head->font());
        const int offset = (label.x() - roll->x()) / CellWidth;
        EXPECT_EQ(label.x(), roll->x() + offset * CellWidth) << "off the cell grid";
        const std::string text = utf8ToCp932(label.text().toStdString());
        auto words = TextWords(text);
        if (k == 0) words.erase(words.begin());  // 小計
        const std::vector<const char*>& over = k == 0 ? l.units : l.totals;
        ASSERT_EQ(words.size(), over.size()) << text;
        for (std::size_t i = 0; i < words.size(); ++i) {
          const std::string figure = text.substr(static_cast<std::size_t>(words[i].first),
                                                 static_cast<std::size_t>(words[i].second - words[i].first + 1));
          // It reads as its value, or as the overflow mark.
          if (figure.find_first_not_of('*') != std::string::npos) {
            std::string digits = figure;
            std::erase(digits, ',');
            EXPECT_NEAR(std::stod(digits), values[k][i], 0.05) << figure;
          }
          // It ends in the last cell of its heading's word.
          const std::string word = utf8ToCp932(over[i]);
          const std::size_t at = heading.find(word);
          ASSERT_NE(at, std::string::npos) << over[i];
          EXPECT_EQ(offset + words[i].second, static_cast<int>(at + word.size()) - 1) << over[i] << ": " << figure;
        }
        // Read back as cells: the ink of each word begins in its first cell and ends in its
        // last; two figures that touched would read as one word.
        auto inked = InkedWords(label);
        auto expected = TextWords(text);
        ASSERT_EQ(inked.size(), expected.size()) << text;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          EXPECT_EQ(inked[i].first, expected[i].first) << i << ": " << text;
          EXPECT_NEAR(inked[i].second, expected[i].second, 1) << i << ": " << text;
        }
      }
    }
  }
  form->close();
}

// The panels' headings at the window's first size: each word of a panel's heading stands
// over the box it names (成立値 over the price, not over 買), as wide as the widest value
// the box is given, and the row fits the panel.
TEST_F(FormGoodTest, ThePanelsHeadingsStandOverTheirBoxesAtTheFirstSize) {
  CodeEntry option = CodeEntry::Product("1", "OP11");
  option.trade = "2";
  option.putCall = "PP11    ";
  fx.writeMaster({CodeEntry::Product("1", "PP11"), CodeEntry::Product("2", "GR02"), option}, 400);
  ASSERT_GT(CodeTableLoad(false), 0);
  fx.writeMonths("OP11", {MonthEntry{kMonth, 20060801, 20070828}});
  GoodShow(folder, 2, {1, 1}, 2, kDate);
  FormGood* form = ShownForm();
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  const QSize first = form->size();

  // Word by word (as the heading reads) the control index of the box under it.
  const auto check = [&](const char* name, const std::vector<std::pair<const char*, int>>& heads) {
    SCOPED_TRACE(name);
    QApplication::processEvents();  // the panel lays out what it shows now
    EXPECT_EQ(form->size(), first);
    auto* panel = form->findChild<QFrame*>(name);
    ASSERT_TRUE(panel && panel->isVisible());
    int right = -1;
    for (const auto& [word, index] : heads) {
      auto* label = panel->findChild<QLabel*>(QStringLiteral("LabelHead_%1").arg(index));
      auto* box = panel->findChild<QLineEdit*>(QStringLiteral("ANS_%1").arg(index));
      ASSERT_TRUE(label && box) << word;
      EXPECT_TRUE(label->isVisible() && box->isVisible()) << word;
      EXPECT_EQ(label->text().toStdString(), word);
      EXPECT_EQ(label->x(), box->x()) << word;
      EXPECT_LE(label->geometry().bottom(), box->y()) << word;
      // Nothing of a word reaches the box before it or over the next one.
      EXPECT_GT(box->x(), right) << word;
      right = std::max(label->x() + label->fontMetrics().horizontalAdvance(label->text()), box->geometry().right());
      EXPECT_LE(box->geometry().right(), panel->contentsRect().right()) << word << " lies outside the panel";
    }
  };
  // The widest text each box is given shows whole.
  const auto holds = [](QFrame* panel, int index, const char* widest) {
    auto* box = panel->findChild<QLineEdit*>(QStringLiteral("ANS_%1").arg(index));
    ASSERT_NE(box, nullptr);
    const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4;
    EXPECT_LE(box->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)), room) << index << " " << widest;
  };

  QTest::keyClick(form, Qt::Key_F2);
  check("PictureShinki", {{"建玉日", 1}, {"商品", 2}});
  auto* entry = form->findChild<QFrame*>("PictureShinki");
  QTest::keyClicks(entry->findChild<QLineEdit*>("ANS_2"), "GR02");
  check("PictureShinki", {{"建玉日", 1}, {"商品", 2}, {"限月", 3}, {"売", 4}, {"買", 5}, {"成立値", 6}, {"備考", 7}});
  auto* code = entry->findChild<QLineEdit*>("ANS_2");
  code->selectAll();
  QTest::keyClicks(code, "OP11");
  check("PictureShinki",
        {{"建玉日", 1}, {"商品", 2}, {"限月", 3}, {"売", 4}, {"買", 5}, {"成立値", 6}, {"ﾌﾟﾚﾐｱﾑ料金", 13}, {"備考", 7}});
  for (int units : {4, 5}) holds(entry, units, "99999999");
  holds(entry, 6, "1.234568E+07");
  holds(entry, 13, "-9223372036854775808");
  QTest::keyClick(code, Qt::Key_Escape);

  QTest::keyClick(form, Qt::Key_F1);
  check("PictureSeisan", {{"落玉日", 101}, {"枚数", 102}, {"成立値", 106}, {"差引損益金", 104}, {"備考", 105}});
  auto* settle = form->findChild<QFrame*>("PictureSeisan");
  holds(settle, 102, "99999999");
  holds(settle, 106, "1.234568E+07");
  holds(settle, 104, "-9223372036854775808");
  holds(settle, 103, "-9223372036854775808");
  form->close();
}

// The buttons at the window's foot leave the check box's text clear.
TEST_F(FormGoodTest, TheOkButtonLeavesTheCheckBoxClearAtTheFirstSize) {
  GoodShow(folder, 2, {1, 1}, 2, kDate);
  FormGood* form = ShownForm();
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  auto* check = form->findChild<QCheckBox*>();
  auto* ok = form->findChild<QPushButton*>("CommandEsc_0");
  ASSERT_TRUE(check && ok);
  EXPECT_GE(check->width(), check->sizeHint().width());
  EXPECT_LT(check->geometry().right(), ok->x());
  form->close();
}

// Opened into the frame at its first start, the window is cut to the child area: its
// buttons and check boxes stand whole inside it, apart from each other, and the list,
// wider than the window, scrolls sideways to its 備考 column and the end of a memo while
// the buttons stay where they are.
TEST_F(FormGoodTest, AtTheFirstSizeTheButtonsShowAndTheListScrollsToItsMemo) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  Trade memo = T(kBoughtOpen, "GR02", 20070202, 500);
  memo.memo = std::string(36, '-') + "END"_sj;
  Store(1, {T(kSoldOpen, "PP11", 20070201, 1000, 2), memo});
  ChildFrame frame;
  GoodShow(folder, 2, {1, 1}, 2, kDate);
  ChildFrame::Settle();
  auto* form = qobject_cast<FormGood*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  QWidget* area = frame.area()->viewport();
  EXPECT_TRUE(area->rect().contains(ChildFrame::SubOf(form)->geometry())) << "the window reaches past the area";

  std::vector<QWidget*> controls;
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    if (b->isVisible()) controls.push_back(b);
  ASSERT_GE(controls.size(), 8u);  // 前日 次日 明日, OK 閉じる 保存, 保存 of the margin, the check box
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect r = controls[i]->geometry();
    const std::string name = controls[i]->objectName().toStdString();
    EXPECT_TRUE(form->rect().contains(r)) << name << " lies outside the window";
    if (auto* check = qobject_cast<QCheckBox*>(controls[i])) {
      EXPECT_GE(r.width(), check->sizeHint().width()) << name;
    }
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(r.intersects(controls[j]->geometry())) << name << " over " << controls[j]->objectName().toStdString();
  }

  auto* view = form->findChild<QScrollArea*>("HandView");
  auto* head = form->findChild<QLabel*>("LabelHead_10");
  ASSERT_TRUE(view && head);
  const auto* closeButton = form->findChild<QPushButton*>("CommandEsc_1");
  const QRect closeAt = closeButton->geometry();
  const std::string heading = utf8ToCp932(head->text().toStdString());
  std::string row;
  for (int r = 1; r <= 2 && row.find("END") == std::string::npos; ++r) row = form->RollCells().RowText(r);
  const struct {
    const char* what;
    QWidget* on;
    int first, end;  // cells
  } reach[] = {
      {"備考", head, static_cast<int>(heading.find("備考"_sj)), static_cast<int>(heading.find("備考"_sj)) + 4},
      {"the memo", form->findChild<QWidget*>("ROLL"), static_cast<int>(row.find("END"_sj)),
       static_cast<int>(row.find("END"_sj)) + 3},
  };
  QScrollBar* bar = view->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible()) << "the list fits: nothing to scroll";
  bar->setValue(bar->maximum());
  ChildFrame::Settle();
  for (const auto& r : reach) {
    SCOPED_TRACE(r.what);
    ASSERT_GE(r.first, 0);
    const int left = r.on->mapTo(view->viewport(), QPoint(r.first * CellWidth, 0)).x();
    const int right = r.on->mapTo(view->viewport(), QPoint(r.end * CellWidth, 0)).x();
    EXPECT_GE(left, 0);
    EXPECT_LE(right, view->viewport()->width());
  }
  EXPECT_EQ(closeButton->geometry(), closeAt);
  form->close();
  ResetForms();
}

// At the first size the settlement panel covers the list's rows: it names the position it
// settles (product, contract month, side and units), so that two months of one product
// are told apart.
TEST_F(FormGoodTest, TheSettlementPanelNamesThePositionItSettles) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  Trade later = T(kBoughtOpen, "PP11", 20070202, 1010, 3);
  later.month = 20071000;
  fx.writeMonths("PP11", {MonthEntry{kMonth, 20060801, 20070828}, MonthEntry{later.month, 20061002, 20071026}});
  Store(1, {T(kSoldOpen, "PP11", 20070201, 1000, 2), later});
  const std::string name = cp932ToQString(RightTrim(CodeName("PP11"))).toStdString();
  const std::set<std::string> positions = {name + "  2007年08月限  売建  2枚", name + "  2007年10月限  買建  3枚"};
  std::set<std::string> named;
  for (int down = 0; down < 2; ++down) {
    SCOPED_TRACE(down);
    ChildFrame frame;
    GoodShow(folder, 2, {1, 1}, 2, kDate);
    ChildFrame::Settle();
    auto* form = qobject_cast<FormGood*>(frame.ActiveForm());
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < down; ++i) {
      QTest::keyClick(form, Qt::Key_Down);
      ChildFrame::Settle();
    }
    QTest::keyClick(form, Qt::Key_F1);
    ChildFrame::Settle();
    auto* panel = form->findChild<QFrame*>("PictureSeisan");
    ASSERT_TRUE(panel && panel->isVisible());
    auto* label = panel->findChild<QLabel*>("LabelPosition");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "the position is cut";
    EXPECT_TRUE(panel->rect().contains(label->geometry()));
    // Every button and box of the panel is whole and in reach, its captions read whole.
    CheckWindowReach(form);
    const std::string text = label->text().toStdString();
    EXPECT_TRUE(positions.count(text)) << text;
    named.insert(text);
    // The panel's units box proposes the units of the position it names.
    auto* units = panel->findChild<QLineEdit*>("ANS_102");
    ASSERT_NE(units, nullptr);
    EXPECT_NE(text.find(units->text().toStdString() + "枚"), std::string::npos) << text;
    QTest::keyClick(form, Qt::Key_Escape);
    form->close();
    ChildFrame::Settle();
  }
  EXPECT_EQ(named, positions);
  ResetForms();
}

// The settlement panel over a list longer than the window shows, in the first frame and
// maximised in a taller one: the rows left in view above it are whole, none of another
// position shows cut by its top, and the panel stays clear of the buttons.
TEST_F(FormGoodTest, TheSettlementPanelLeavesWholeRowsAboveIt) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  std::vector<Trade> trades;
  for (int i = 0; i < 24; ++i) trades.push_back(T(i % 2 ? kBoughtOpen : kSoldOpen, "PP11", 20070201 + i, 1000 + i));
  Store(1, trades);
  const struct {
    const char* what;
    QSize area;
    bool maximised;
  } cases[] = {{"first size", ChildFrame::kFirstArea, false},
               {"maximised in a taller frame", QSize(700, 610), true},
               {"maximised in a frame a row taller", QSize(700, 618), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildFrame frame(c.area);
    GoodShow(folder, 2, {1, 1}, 2, kDate);
    ChildFrame::Settle();
    auto* form = qobject_cast<FormGood*>(frame.ActiveForm());
    ASSERT_NE(form, nullptr);
    if (c.maximised) ChildFrame::SubOf(form)->showMaximized();
    ChildFrame::Settle();
    QTest::keyClick(form, Qt::Key_F1);
    ChildFrame::Settle();
    auto* panel = form->findChild<QFrame*>("PictureSeisan");
    auto* roll = form->findChild<QWidget*>("ROLL");
    ASSERT_TRUE(panel && roll);
    ASSERT_TRUE(panel->isVisible());
    const int rollTop = roll->mapTo(form, QPoint(0, 0)).y();
    if (c.maximised) EXPECT_GT(panel->y(), rollTop + CellHeight) << "no row of the list shows above the panel";
    if (panel->y() > rollTop) EXPECT_EQ((panel->y() - rollTop) % CellHeight, 0) << "a row is cut by the panel's top";
    EXPECT_LE(panel->geometry().bottom(), form->findChild<QWidget*>("CommandEsc_0")->y());
    EXPECT_EQ(ChildFrame::Overlaps(form), "");
    QTest::keyClick(form, Qt::Key_Escape);
    form->close();
    ChildFrame::Settle();
  }
  ResetForms();
}

TEST_F(FormGoodTest, TheListOnItsCellsAndThePrintAsAPdf) {
  GoodShow(folder, 2, {2, 1, 2}, 2, kDate);
  FormGood* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<FormGood*>(w)) form = f;
  ASSERT_NE(form, nullptr);
  form->resize(700, 480);
  QApplication::processEvents();
  form->Refresh();
  EXPECT_EQ(form->RollCells().RowText(1).substr(0, 24), "PP11  070201  0708     2");
  EXPECT_EQ(form->RollCells().RowText(3).substr(0, 18), "PP11  070203  0708");
  EXPECT_EQ(form->findChild<QPushButton*>("CommandNext")->isEnabled(), false);

  const fs::path pdf = fx.root() / "good.pdf";
  Printer().OutputFile = pdf.string();
  form->model().Print();
  std::ifstream in(pdf, std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  int pages = 0;
  for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
    if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
  EXPECT_EQ(pages, 1);
  form->close();
  ResetPrinter();
}

}  // namespace

namespace {

TEST_F(ProcGOODTest, TheCursorEntryOpensItsChartAndMonthListAndClicksPickAColumn) {
  std::vector<std::string> calls;
  PositionRecord shown;
  Openers().ChartData.GrphShow = [&](int, int, const std::string&, int, int rec, int date, int tuki, int choice,
                                     const PositionRecord& p) -> QWidget* {
    calls.push_back("GrphShow " + std::to_string(rec) + " " + std::to_string(date) + " " + std::to_string(tuki) +
                    " " + std::to_string(choice));
    shown = p;
    return nullptr;
  };
  Openers().Sheets.ListLineShow = [&](int, const std::string& code, int, int, int tuki, int m, int mode) -> QWidget* {
    calls.push_back("ListLineShow " + code + " " + std::to_string(tuki) + " " + std::to_string(m) + " " +
                    std::to_string(mode));
    return nullptr;
  };
  ProcGOOD p = Open({2, 1, 2});
  p.Key(KeyCodes.F6);
  p.Key(KeyCodes.Down);
  p.Key(KeyCodes.F7);
  EXPECT_EQ(calls, (std::vector<std::string>{"GrphShow 1 20070305 1 -1", "ListLineShow GR02 1 1 2"}));
  EXPECT_EQ(shown.code, "PP11");
  EXPECT_EQ(shown.kind, 1);
  EXPECT_EQ(shown.units, 2);
  EXPECT_EQ(shown.account, 1);

  // Clicks: another row moves the cursor; on the cursor row a column is chosen.
  const struct {
    int row, c;
    int key, column, cursor;
  } clicks[] = {
      {1, 10, 0, 0, 1},           // another row: the cursor moves there
      {1, 26, '1', 1, 1},         // sell units, last digit
      {1, 23, '4', 1, 1},         // sell units, fourth digit
      {1, 34, '+', 1, 1},         // "+" on the units
      {1, 43, '-', 2, 1},         // "-" on the opening price
      {1, 53, '-', 0, 1},         // "-" on the current price
      {1, 60, KeyCodes.CR, 0, 1},  // anywhere else: Enter
      {5, 1, KeyCodes.Down, 0, 3},  // below the rows: the last row, then Down
  };
  for (const auto& c : clicks) {
    EXPECT_EQ(p.Click(c.row, c.c), c.key) << c.row << "," << c.c;
    EXPECT_EQ(p.column, c.column) << c.row << "," << c.c;
    EXPECT_EQ(p.cursor, c.cursor) << c.row << "," << c.c;
  }
}

}  // namespace

namespace {

// The window's own parts: the account list's rows by the number of accounts, and a
// panel over the list driven by keys and typing, with the list areas waiting meanwhile.
TEST_F(FormGoodTest, AccountRowsAndAPanelDrivenByKeys) {
  auto open = [&](std::vector<std::int16_t> accounts) {
    GoodShow(folder, 3, accounts, 2, kDate);
    FormGood* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = qobject_cast<FormGood*>(w); f && f->isVisible()) form = f;
    form->resize(760, 520);
    QApplication::processEvents();
    return form;
  };
  FormGood* one = open({1, 1});
  auto* calc1 = one->findChild<QListWidget*>("Calc1");
  EXPECT_EQ(calc1->height(), 18);
  one->close();
  FormGood* five = open({5, 1, 2, 3, 4, 5});
  calc1 = five->findChild<QListWidget*>("Calc1");
  EXPECT_EQ(calc1->height(), 14 * 3 + 18);  // four rows; the list scrolls for the fifth
  EXPECT_EQ(calc1->count(), 5);
  five->close();

  FormGood* form = open({1, 1});
  auto* panel = form->findChild<QFrame*>("PictureShinki");
  ASSERT_NE(panel, nullptr);
  form->activateWindow();
  QTest::keyClick(form, Qt::Key_F2);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(form->findChild<QListWidget*>("Calc1")->isEnabled());
  auto* code = panel->findChild<QLineEdit*>("ANS_2");
  auto* month = panel->findChild<QLineEdit*>("ANS_3");
  EXPECT_FALSE(month->isVisible());
  EXPECT_TRUE(panel->findChild<QPushButton*>("CommandCode")->isVisible());
  QTest::keyClicks(code, "GR02");
  EXPECT_TRUE(month->isVisible());
  EXPECT_EQ(month->text(), "0708");
  EXPECT_FALSE(panel->findChild<QPushButton*>("CommandCode")->isVisible());
  // Left stays with the box; Escape cancels the panel.
  QTest::keyClick(code, Qt::Key_Left);
  EXPECT_TRUE(panel->isVisible());
  QTest::keyClick(code, Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(form->findChild<QListWidget*>("Calc1")->isEnabled());
  EXPECT_TRUE(form->isVisible());
  form->close();
}

}  // namespace

namespace {

// A schedule or discount file that is there but cannot be read, and a damaged band row:
// the window opened by its opener names it, and the settlement panel refuses to book the
// net it computed without it, staying open with the table and the account as they were.
TEST_F(FormGoodTest, ASettlementOfANetComputedWithoutItsFileIsRefused) {
  ASSERT_EQ(DiscWrite(folder, 1, {{20000101, 10.0f}}), BrokerStatus::Ok);
  const std::string cost = CostFileName("PP11"), disc = AccountFile(folder, "DISC", 1, ".DAT");
  const struct {
    const char* what;
    std::string unreadable;
    float commStep;  // a band step no count comes from: a row the reader takes but the rules flag
    std::string named;
  } cases[] = {
      {"COST.DBF unreadable", cost, 0, cost},
      {"DISC file unreadable", disc, 0, disc},
      {"band step 1e-30", "", 1e-30f, "PP11 の証拠金・手数料表 (COST.DBF) が壊れています"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CostRec row;
    row.from = 19950100;
    row.multiplier = 10;
    row.commBase = 1000;
    if (c.commStep != 0) {
      row.commLow = 1000;
      row.commStep = c.commStep;
      row.commRise = 500;
    }
    ASSERT_EQ(CostSave("PP11", {row}), StoreStatus::Ok);
    const fs::path path = c.unreadable.empty() ? fs::path() : nativePath(c.unreadable);
    const ReadFaultHook old = SetReadFault(
        [&](const fs::path& p) { return !path.empty() && p == path ? ReadFault::Error : ReadFault::None; });
    ScriptedMessages boxes({AnsYes, AnsYes});
    ChildFrame frame;
    GoodShow(folder, 2, {1, 1}, 2, kDate);
    ChildFrame::Settle();
    auto* form = qobject_cast<FormGood*>(frame.ActiveForm());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(cp932ToQString(c.named))) << boxes.shown[0].text.toStdString();

    ProcGOOD& p = form->model();
    ASSERT_EQ(p.table.entries[static_cast<std::size_t>(p.rows[0])].trade().code, "PP11");
    const std::size_t entries = p.table.entries.size();
    const std::int64_t pl = p.table.accounts[0].sums.pl[3];
    QTest::keyClick(form, Qt::Key_F1);
    auto* panel = form->findChild<QFrame*>("PictureSeisan");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(panel->findChild<QLineEdit*>("ANS_102"), Qt::Key_F10);  // 買戻
    ASSERT_EQ(boxes.shown.size(), 2u);  // the refusal, never the confirmation
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("精算できません"))) << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(p.table.entries.size(), entries);
    EXPECT_EQ(p.table.accounts[0].sums.pl[3], pl);
    EXPECT_FALSE(p.saveEnabled);
    SetReadFault(old);
    form->close();
    ChildFrame::Settle();
  }
}

}  // namespace
