// The chart settings records and the named-pattern files, over real files in a fresh
// program folder.
#include "settings/ChartSettings.h"

#include "Cp932.h"
#include "ProgramFixture.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "RecordDamage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace zano {

void PrintTo(const LineRec& r, std::ostream* os) {
  *os << "{Display " << r.Display << ", step " << r.ScaleStep << ", high " << r.ScaleHigh << ", low " << r.ScaleLow
      << ", words";
  for (std::size_t w = 0; w < r.LineWords.size(); ++w)
    if (r.LineWords[w]) *os << " [" << w << "]=0x" << std::hex << r.LineWords[w] << std::dec;
  *os << "}";
}

namespace {

using namespace literals;

namespace fs = std::filesystem;

constexpr int kProducts = 12;

class ChartSettingsTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    test::ProgramFixture::SetUp();
    fs::create_directories(home() / "DATA");
  }

 public:
  // Used by the table's cases as well.
  fs::path data(const std::string& name) const { return home() / "DATA" / name; }

  // LINE-00p.DBF with kProducts records, record r holding `changed[r]` or a fresh record.
  void writeLines(int period, const std::map<int, LineRec>& changed = {}) const {
    std::string bytes;
    for (int r = 1; r <= kProducts; ++r) bytes += LineRecEncode(changed.count(r) ? changed.at(r) : LineRec{});
    test::writeFile(data("LINE-00" + std::to_string(period) + ".DBF"), bytes);
  }
  std::vector<LineRec> readLines(int period) const {
    const std::string bytes = test::readFile(data("LINE-00" + std::to_string(period) + ".DBF"));
    std::vector<LineRec> recs(bytes.size() / linerec::kLength);
    for (std::size_t r = 0; r < recs.size(); ++r)
      EXPECT_TRUE(LineRecDecode(std::string_view(bytes).substr(r * linerec::kLength, linerec::kLength), recs[r]));
    return recs;
  }
  // Text lines ending in CR LF.
  void writeText(const std::string& name, const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    test::writeFile(data(name), bytes);
  }
  // A DaysRec from its 16 period texts (each padded to 6) and the tail after them.
  static std::string DaysRecord(const std::vector<std::string>& periods,
                                const std::string& tail = " 31200000 #1  #2  .#1  #1-9:30  70  ") {
    std::string rec;
    for (std::size_t k = 0; k < 16; ++k) {
      std::string p = k < periods.size() ? periods[k] : "";
      p.resize(6, ' ');
      rec += p;
    }
    return rec + tail + "\r\n";
  }
  // Marks products as the multi-product selection.
  static void select(const std::vector<int>& products) {
    CodeTable& codes = Codes();
    codes.CodeBlocks = 1;
    codes.CodeMarks.assign(2 * kCodeBlock, 0);
    for (std::size_t i = 0; i < products.size(); ++i)
      codes.CodeMarks[static_cast<std::size_t>(products[i])] = static_cast<std::int16_t>(i + 1);
    codes.CodeMarks[0] = static_cast<std::int16_t>(products.size());
  }
};

TEST_F(ChartSettingsTest, RecordCodecRoundTripsAtItsOffsets) {
  LineRec r;
  r.Display = 0x0523;
  r.ScaleStep = 50.0f;
  r.ScaleHigh = 2400.5f;
  r.ScaleLow = -1.0f;
  r.LineWords[0] = 3;
  r.LineWords[35] = 0x381;
  r.LineWords[120] = -2;
  const std::string bytes = LineRecEncode(r);
  ASSERT_EQ(bytes.size(), 498u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x23\x05", 2));
  EXPECT_EQ(bytes.substr(14, 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(bytes.substr(14 + 35 * 4, 4), std::string("\x81\x03\0\0", 4));
  EXPECT_EQ(bytes.substr(494, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  LineRec back;
  back.Display = 0;
  ASSERT_TRUE(LineRecDecode(bytes, back));
  EXPECT_EQ(back, r);
  EXPECT_FALSE(LineRecDecode(bytes.substr(1), back));
  EXPECT_EQ(LineFileName(2), "DATA\\LINE-002.DBF");
  EXPECT_EQ(DaysFileName(3), "DATA\\DAYS-003.DEF");
  EXPECT_EQ(PatternFileName(1), "DATA\\LINE-001.DEF");
  EXPECT_EQ(SignFileName(12), "DATA\\SIGN-012.DEF");
}

// The settings records' edge cases, each a setup, an action and what it must leave.
TEST_F(ChartSettingsTest, SettingsEdgeCases) {
  ZanoFrame().IndexValue1.fill(1);
  for (int osc : {1, 8, 11, 12, 15, 17, 27}) ZanoFrame().IndexValue1[static_cast<std::size_t>(osc)] = 2;
  struct Case {
    const char* name;
    std::function<void(ChartSettingsTest&)> run;
  };
  const Case cases[] = {
      {"a fresh record reads 標準 bars, layout 標準, everything automatic, 当限, nothing shown",
       [](ChartSettingsTest& t) {
         t.writeLines(0);
         LineView v;
         v.Zoom = 9;
         v.Layout = 7;
         v.Words.fill(0x181);
         LineRec work;
         work.LineWords[0] = 9;
         LineRead(1, 0, 4, 0, v, work);
         EXPECT_EQ(work, LineRec{});
         EXPECT_EQ(v.Zoom, 2);
         EXPECT_EQ(v.Layout, 1);
         EXPECT_EQ(v.ScaleLines, 0);
         EXPECT_EQ(v.ScaleHigh, 0);
         EXPECT_EQ(v.ScaleLow, 0);
         EXPECT_EQ(v.ScaleStep, 0);
         EXPECT_EQ(v.Words[0], 0x181) << "word 0 is left alone";
         for (std::size_t i = 1; i <= 35; ++i) EXPECT_EQ(v.Words[i], 0) << i;
       }},
      {"shown without a line reads hidden; tiny prices and the fresh record's layout above 7 read as defaults",
       [](ChartSettingsTest& t) {
         LineRec r;
         r.Display = 0x0362;  // 縮小, layout bits 6 -> 7, 3 scale lines
         r.ScaleHigh = 0.00005f;
         r.ScaleLow = 1200.0f;
         r.ScaleStep = 0.00009f;
         r.LineWords[5] = 0x81;
         r.LineWords[6] = 0x181;
         r.LineWords[7] = 0xFF;
         LineRec odd;
         odd.Display = 0x0080;  // layout bits 8 -> 9, above 7
         t.writeLines(0, {{2, r}, {3, odd}});
         LineView v;
         LineRec work;
         LineRead(1, 0, 2, 0, v, work);
         EXPECT_EQ(v.Zoom, 3);
         EXPECT_EQ(v.Layout, 7);
         EXPECT_EQ(v.ScaleLines, 3);
         EXPECT_EQ(v.ScaleHigh, 0);
         EXPECT_EQ(v.ScaleLow, 1200.0f);
         EXPECT_EQ(v.ScaleStep, 0);
         EXPECT_EQ(v.Words[5], 0x01);
         EXPECT_EQ(v.Words[6], 0x181);
         EXPECT_EQ(v.Words[7], 0x7F);
         LineRead(1, 0, 3, 0, v, work);
         EXPECT_EQ(v.Layout, 1);
         EXPECT_EQ(v.Zoom, 1);
       }},
      {"a third period text blank gives two lines, whatever follows",
       [](ChartSettingsTest& t) {
         std::string days;
         for (int i = 1; i <= 2; ++i)
           days += i == 2 ? DaysRecord({"  5日 "_sj, " 25日 "_sj, "", " 75日 "_sj, " 表示 "_sj})
                          : DaysRecord({"  0日 "_sj, "999本 "_sj, "ABC日 "_sj, " 表示 "_sj, "1 2％ "_sj});
         test::writeFile(t.data("DAYS-000.DEF"), days);
         DaysTables d;
         DaysRead(0, d);
         EXPECT_EQ(d.Text[0][0], "当限"_sj);
         EXPECT_EQ(d.Text[1][2], "  5日 "_sj);
         EXPECT_EQ(d.Number[1][2], 5);
         EXPECT_EQ(d.Number[2][2], 25);
         for (std::size_t k = 3; k <= 16; ++k) {
           EXPECT_EQ(d.Number[k][2], 0) << k;
           EXPECT_EQ(d.Text[k][2], "      ") << k;
         }
         EXPECT_EQ(d.Text[17][2], "      ");
         // The period numbers: "  1" .. "999" only; on/off texts have none.
         const int want[] = {0, 0, 999, 0, 0, 12, 0};
         for (std::size_t k = 1; k <= 6; ++k) EXPECT_EQ(d.Number[k][1], want[k]) << k;
         EXPECT_EQ(d.Text[4][1], " 表示 "_sj);
         EXPECT_EQ(d.Case[0][2], 3);
         EXPECT_EQ(d.Case[1][2], 1);
         EXPECT_EQ(d.Case[2][2], 2);
         EXPECT_EQ(d.Case[4][2], 0);
         const std::string texts[] = {"#1", "#2", "#1", "#1-9", "30", "70", "30", "70"};
         for (std::size_t c = 0; c < 8; ++c) EXPECT_EQ(d.CaseText[c][2], texts[c]) << c;
         for (std::size_t i = 3; i <= 35; ++i) EXPECT_EQ(d.Text[1][i], "      ") << "missing record " << i;
       }},
      {"the price-scale panel's \" 5本\" is stored in bits 8-15 and read back; 自動 stores 0",
       [](ChartSettingsTest& t) {
         t.writeLines(1);
         LineRec work;
         ASSERT_TRUE(LineWriteScale(1, 4, 0, 3, 5, 10.0f, 2500.0f, 2000.0f, work));
         LineView v;
         LineRead(1, 1, 4, 0, v, work);
         EXPECT_EQ(t.readLines(1)[3].Display, 0 + 32 * 3 + 256 * 5);
         EXPECT_EQ(v.ScaleLines, 5);
         EXPECT_EQ(v.Zoom, 1);
         EXPECT_EQ(v.Layout, 7);
         EXPECT_EQ(v.ScaleStep, 10.0f);
         EXPECT_EQ(v.ScaleHigh, 2500.0f);
         EXPECT_EQ(v.ScaleLow, 2000.0f);
         ASSERT_TRUE(LineWriteScale(1, 4, 1, 0, 0, 0, 0, 0, work));
         LineRec plain;
         plain.Display = 1;
         EXPECT_EQ(t.readLines(1)[3], plain) << "標準, 標準, 自動";
       }},
      {"the indicator panel's save under a selection of three changes exactly those three records",
       [](ChartSettingsTest& t) {
         std::map<int, LineRec> before;
         for (int r = 1; r <= kProducts; ++r) {
           LineRec rec;
           rec.LineWords[12] = 0x281;  // RCI first in the oscillator group
           rec.LineWords[2] = 0x181;   // an average in the price group
           before[r] = rec;
         }
         t.writeLines(0, before);
         t.select({9, 2, 5});
         LineRec work;
         ASSERT_TRUE(LineWriteIndicator(0, 1, false, 1, true, 0x3, 0, work));
         const std::vector<LineRec> after = t.readLines(0);
         ASSERT_EQ(after.size(), std::size_t{kProducts});
         for (int r = 1; r <= kProducts; ++r) {
           LineRec want = before[r];
           if (r == 2 || r == 5 || r == 9) {
             want.LineWords[1] = 0x381;
             want.LineWords[12] = 0x282;
           }
           EXPECT_EQ(after[static_cast<std::size_t>(r - 1)], want) << "record " << r;
         }
         EXPECT_EQ(work, after[8]) << "the working copy ends with the last product's record";
       }},
      {"in overlay mode the indicator panel's save changes words 60..95 only",
       [](ChartSettingsTest& t) {
         LineRec r;
         // Every indicator word set; the month choices and the unused words are 0.
         for (std::size_t w = 0; w < 121; ++w)
           if ((w >= 1 && w <= 35) || (w >= 61 && w <= 95)) r.LineWords[w] = static_cast<std::int32_t>(0x100 * w);
         r.LineWords[71] = 0x102;  // indicator 11 shown 2nd in the second chart, line 1
         t.writeLines(0, {{3, r}});
         LineRec work;
         ASSERT_TRUE(LineWriteIndicator(0, 3, true, 11, false, 0x4, 0, work));
         ASSERT_TRUE(LineWriteIndicator(0, 3, true, 0, false, 0, 2, work));
         const LineRec after = t.readLines(0)[2];
         for (std::size_t w = 0; w < 121; ++w) {
           std::int32_t want = r.LineWords[w];
           if (w == 71) want = 0x400;  // hidden: order left without a gap, lines as ticked
           if (w == 60) want = 2;
           EXPECT_EQ(after.LineWords[w], want) << "word " << w;
         }
         LineView v;
         v.Layout = 16 + 3;
         LineRead(0, 0, 3, 0, v, work);
         EXPECT_EQ(v.Layout, 19) << "the second pass keeps its layout flags";
         EXPECT_EQ(v.Words[11], 0x400);
         EXPECT_EQ(v.Words[12], 0x4800);
       }},
      // A shown bit without a place in the panel's order would be read back as shown and
      // not drawn: the tick stores the group re-ordered, its lines kept.
      {"the menus' tick stores the shown bit with the group's order",
       [](ChartSettingsTest& t) {
         LineRec r;
         r.LineWords[5] = 0x302;
         t.writeLines(2, {{1, r}});
         LineRec work;
         ASSERT_TRUE(LineWriteShown(2, 1, false, 5, true, 0, work));
         EXPECT_EQ(t.readLines(2)[0].LineWords[5], 0x381);
         ASSERT_TRUE(LineWriteShown(2, 1, false, 5, false, 0, work));
         EXPECT_EQ(t.readLines(2)[0].LineWords[5], 0x300);
         ASSERT_TRUE(LineWriteShown(2, 1, false, 0, false, 4, work));
         EXPECT_EQ(t.readLines(2)[0].LineWords[0], 4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetCodeTable();
    c.run(*this);
  }
}

TEST_F(ChartSettingsTest, DaysWriteRewritesOneRecordFromTheTables) {
  std::string days;
  for (int i = 1; i <= 35; ++i) days += DaysRecord({"  9日 "_sj, " 14日 "_sj}, "|12013102|#1  #2  |#1  #2  |30  70  ");
  test::writeFile(data("DAYS-003.DEF"), days);
  DaysTables d;
  DaysRead(3, d);
  d.Text[2][4] = " 21年 "_sj;
  d.Text[3][4] = "  5本 "_sj;
  d.Case[0][4] = 8;
  d.Case[3][4] = 1;
  d.CaseText[4][4] = "80";
  ASSERT_TRUE(DaysWrite(3, 4, d));
  EXPECT_EQ(d.Case[3][4], 0);
  const std::string after = test::readFile(data("DAYS-003.DEF"));
  ASSERT_EQ(after.size(), days.size());
  EXPECT_EQ(after.substr(3 * 134, 134),
            DaysRecord({"  9日 "_sj, " 21年 "_sj, "  5本 "_sj}, "|82003100|#1  #2  |#1  #2  |80  70  "));
  EXPECT_EQ(after.substr(0, 3 * 134), days.substr(0, 3 * 134));
  EXPECT_EQ(after.substr(4 * 134), days.substr(4 * 134));
  EXPECT_FALSE(DaysWrite(2, 4, d)) << "no DAYS-002.DEF";
}

TEST_F(ChartSettingsTest, PatternHalvesAndShortFiles) {
  writeLines(0);
  writeText("LINE-001.DEF", {"なし"_sj});
  std::vector<std::string> pattern = {"移動平均＋ＲＳＩ"_sj};
  for (int i = 1; i <= 35; ++i) pattern.push_back(i == 3 ? "00000181000000A0" : "0000000000000000");
  writeText("LINE-002.DEF", pattern);
  writeText("SIGN-002.DEF", {"移動平均＋ＲＳＩ"_sj, "RSI 14 > 70"});
  writeText("LINE-003.DEF", {"短い"_sj, "00000381000003A0", "0000008100000000"});
  writeText("SIGN-003.DEF", {"短い"_sj});

  struct Case {
    int half, pattern, word;
    std::int32_t want;
    std::vector<std::string> conditions;
  };
  const Case cases[] = {
      {1, 1, 3, 0x181, {"RSI 14 > 70", "*"}},
      {0, 1, 3, 0x20, {"RSI 14 > 70", "*"}},
      {1, 2, 1, 0x381, {"*"}},
      {0, 2, 1, 0x3A0, {"*"}},
      {1, 2, 2, 0x01, {"*"}},
      {1, 2, 3, 0, {"*"}},
      {0, 2, 35, 0, {"*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "half " << c.half << " pattern " << c.pattern << " word " << c.word);
    LineView v;
    v.Words.fill(77);
    LineRec work;
    std::vector<std::string> conditions = {"old", "*"};
    LineRead(c.half, 0, 1, c.pattern, v, work, &conditions);
    EXPECT_EQ(v.Words[static_cast<std::size_t>(c.word)], c.want);
    EXPECT_EQ(conditions, c.conditions);
  }
  // No pattern leaves the condition list to the window.
  std::vector<std::string> conditions = {"kept"};
  LineView v;
  LineRec work;
  LineRead(1, 0, 1, 0, v, work, &conditions);
  EXPECT_EQ(conditions, std::vector<std::string>{"kept"});
}

// A gap in the numbers (a delete stopped half-way) hides no pattern: the list read
// closes it, the later files moving down.
TEST_F(ChartSettingsTest, PatternListClosesAGapInTheNumbers) {
  writeText("LINE-001.DEF", {"なし  "_sj, "0000000000000000"});
  writeText("LINE-002.DEF", {"一目均衡表＋出来高 "_sj});
  writeText("LINE-004.DEF", {"四"_sj});
  EXPECT_EQ(PatternNames(), (std::vector<std::string>{"なし"_sj, "一目均衡表＋出来高"_sj, "四"_sj}));
  EXPECT_TRUE(fs::exists(data("LINE-003.DEF")));
  EXPECT_FALSE(fs::exists(data("LINE-004.DEF")));
}

TEST_F(ChartSettingsTest, RecordsPastTheEndAndDamagedFiles) {
  LineRec r;
  r.LineWords[0] = 5;
  writeLines(0, {{2, r}});
  LineRec rec;
  rec.Display = 7;
  ASSERT_TRUE(LineRecRead(0, kProducts + 3, rec));
  EXPECT_EQ(rec, LineRec{}) << "a record past the end reads fresh";

  // A writer for a record past the end adds it behind fresh records.
  LineRec work;
  ASSERT_TRUE(LineWriteShown(0, kProducts + 2, false, 0, false, 3, work));
  std::vector<LineRec> recs = readLines(0);
  ASSERT_EQ(recs.size(), std::size_t{kProducts + 2});
  EXPECT_EQ(recs[kProducts], LineRec{});
  EXPECT_EQ(recs[kProducts + 1].LineWords[0], 3);

  // The file cut inside record 2 is damaged as a whole: no record of it is read, and no
  // selection, with record 2 or without it, is stored into it.
  const std::string whole = test::readFile(data("LINE-000.DBF"));
  const std::string cut = whole.substr(0, 498 + 200);
  test::writeFile(data("LINE-000.DBF"), cut);
  test::ScriptedMessages messages;
  rec.Display = 7;
  EXPECT_FALSE(LineRecRead(0, 2, rec));
  EXPECT_EQ(rec.Display, 7);
  for (const std::vector<int>& products : {std::vector<int>{1, 2}, std::vector<int>{1}}) {
    select(products);
    EXPECT_FALSE(LineWriteShown(0, 1, false, 0, false, 9, work));
    EXPECT_EQ(test::readFile(data("LINE-000.DBF")), cut);
  }
  select({});

  // Without the file nothing is read, written or created.
  fs::remove(data("LINE-001.DBF"));
  EXPECT_FALSE(LineRecRead(1, 1, rec));
  EXPECT_FALSE(LineWriteScale(1, 1, 1, 0, 0, 0, 0, 0, work));
  EXPECT_FALSE(fs::exists(data("LINE-001.DBF")));
}

// The chart settings records found damaged: the chart's reading tells it once and takes
// no record of the file, and every writer the windows call refuses, keeping each byte.
TEST_F(ChartSettingsTest, DamagedSettingsFilesAreToldOnceAndNeverSavedOver) {
  struct Kind {
    const char* file;
    int length;
    bool parses;
    std::string whole;
    std::function<bool()> readsNothing;
    std::vector<std::function<bool()>> saves;
  };
  writeLines(0);
  LineRec rec, work;
  const std::vector<Kind> kinds = {
      {"LINE-000.DBF", linerec::kLength, false, test::readFile(data("LINE-000.DBF")),
       [&] { return !LineRecRead(0, 1, rec); },
       {[&] { return LineWriteScale(0, 1, 1, 0, 0, 0, 0, 0, work); },
        [&] { return LineWriteShown(0, 1, false, 1, true, 0, work); },
        [&] { return LineWriteIndicator(0, 1, false, 1, true, 1, 0, work); }}},
      {"DAYS-000.DEF", daysrec::kLength, true, test::readFile(fs::path(ZANO_DATA_DIR) / "DATA" / "DAYS-000.DEF"),
       [] {
         DaysTables t;
         DaysRead(0, t);
         // The last record is where every damage of the table lies.
         return t.Unread[daysrec::kIndicators];
       },
       {[] {
          DaysTables t;
          return DaysWrite(0, daysrec::kIndicators, t);
        },
        [&] {
          DaysTables t;
          return IndicatorSettingsSave(0, 1, false, daysrec::kIndicators, true, 1, 0, work, &t) == SaveListStatus::Ok;
        }}},
  };
  for (const Kind& kind : kinds) {
    for (const test::RecordDamage& damage : test::RecordDamages(kind.whole, kind.length, kind.parses)) {
      SCOPED_TRACE(std::string(kind.file) + ": " + damage.name);
      Zano().DamagedFiles.clear();  // told once a session: each case is one
      test::writeFile(data(kind.file), damage.bytes);
      test::ScriptedMessages messages;
      EXPECT_TRUE(kind.readsNothing());
      EXPECT_TRUE(kind.readsNothing());
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(kind.file) + QStringLiteral(" は壊れている")));
      for (const auto& save : kind.saves) EXPECT_FALSE(save());
      EXPECT_EQ(test::readFile(data(kind.file)), damage.bytes);
    }
    test::writeFile(data(kind.file), kind.whole);
    test::ScriptedMessages messages;
    EXPECT_FALSE(kind.readsNothing()) << kind.file;
    EXPECT_TRUE(messages.shown.empty()) << kind.file;
  }
}

// The indicator periods and patterns shipped in the seed folder read as the chart needs them.
TEST_F(ChartSettingsTest, ShippedSettingsRead) {
  const fs::path seed = fs::path(ZANO_DATA_DIR) / "DATA";
  for (const auto& e : fs::directory_iterator(seed)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("DAYS-", 0) == 0 || name.rfind("LINE-", 0) == 0 || name.rfind("SIGN-", 0) == 0)
      test::writeFile(data(name), test::readFile(e.path()));
  }
  for (int period = 0; period < 4; ++period) {
    SCOPED_TRACE(period);
    EXPECT_EQ(fs::file_size(data("DAYS-00" + std::to_string(period) + ".DEF")), 35u * 134u);
    EXPECT_EQ(test::readFile(data("DAYS-00" + std::to_string(period) + ".DEF")),
              test::readFile(seed / "INIT" / ("DAYS-00" + std::to_string(period) + ".DEF")));
  }
  DaysTables d;
  DaysRead(0, d);
  const std::map<int, std::vector<int>> periods = {
      {1, {0, 9, 14}}, {27, {0, 12, 26, 9}}, {11, {0, 3, 9, 3}}, {9, {0, 26}}, {14, {}}, {17, {0, 12, 24}}};
  for (const auto& [indicator, want] : periods) {
    const auto i = static_cast<std::size_t>(indicator);
    for (std::size_t k = 1; k <= 16; ++k)
      EXPECT_EQ(d.Number[k][i], k <= want.size() ? want[k - 1] : 0) << indicator << " line " << k;
  }
  EXPECT_EQ(d.Text[2][2], "  5日 "_sj);
  EXPECT_EQ(d.Number[13][2], 3);
  EXPECT_EQ(d.Text[13][2], "  3％ "_sj);
  EXPECT_EQ(d.Text[10][4], "はらみ"_sj);
  DaysRead(3, d);
  EXPECT_EQ(d.Text[2][2], "  3年 "_sj);

  const std::vector<std::string> names = PatternNames();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "なし"_sj);
  EXPECT_EQ(names[1], "移動平均＋ＲＳＩ"_sj);
  writeLines(0);
  LineView v;
  LineRec work;
  std::vector<std::string> conditions;
  LineRead(1, 0, 1, 1, v, work, &conditions);
  EXPECT_EQ(v.Words[1], 0x681);
  // The shipped pattern's four crossing rules, then the end marker.
  ASSERT_EQ(conditions.size(), 5u);
  EXPECT_EQ(conditions[0].substr(0, 6), "上抜け"_sj);
  EXPECT_EQ(conditions.back(), "*");
  LineRead(1, 0, 1, 0, v, work, &conditions);
  EXPECT_EQ(v.Words[1], 0);
}

// Every record the chart settings writers store is one the parse accepts, for the values
// the windows hand them at their limits; so is the fresh record the start-up fill adds.
TEST_F(ChartSettingsTest, RecordsTheWritersStoreParse) {
  const RecordKind& line = LineRecKind();
  EXPECT_TRUE(RecordParses(line, LineRecEncode(LineRec{})));
  std::string fresh(linerec::kLength, '\0');
  field::putI16(fresh, 0, 129);
  EXPECT_EQ(LineRecEncode(LineRec{}), fresh) << "the start-up fill's record";

  ZanoFrame().IndexValue1.fill(1);
  writeLines(0);
  const float top = std::nextafter(static_cast<float>(pricerec::PriceCeiling), 0.0f);
  const struct {
    int zoom, layout, lines;
    float step, high, low;
  } scales[] = {
      {0, 0, 0, 0, 0, 0},
      {2, 3, 10, top, top, 0},
      {1, 1, 2, 0.0001f, top, std::nextafter(top, 0.0f)},
      {0, 2, 0, 0, 0, top},
      {2, 0, 10, 1, 0.00005f, top},
  };
  LineRec work;
  const auto allParse = [&](const char* after) {
    const std::string bytes = test::readFile(data("LINE-000.DBF"));
    for (std::size_t at = 0; at + linerec::kLength <= bytes.size(); at += linerec::kLength)
      EXPECT_TRUE(RecordParses(line, std::string_view(bytes).substr(at, linerec::kLength)))
          << after << ", record " << at / linerec::kLength + 1;
  };
  for (const auto& c : scales) {
    ASSERT_TRUE(LineWriteScale(0, 1, c.zoom, c.layout, c.lines, c.step, c.high, c.low, work));
    allParse("the price-scale panel's save");
  }
  for (bool overlay : {false, true}) {
    for (int i = 1; i <= 35; ++i) {
      ASSERT_TRUE(LineWriteIndicator(0, 2, overlay, i, true, 0xFFFF, 0, work));
      ASSERT_TRUE(LineWriteShown(0, 3, overlay, i, i % 2 == 0, 0, work));
    }
    for (int month : {0, 17}) {
      ASSERT_TRUE(LineWriteIndicator(0, 2, overlay, 0, false, 0, month, work));
      ASSERT_TRUE(LineWriteShown(0, 3, overlay, 0, false, month, work));
    }
    allParse("the indicator panel's and the menus' saves");
  }

  // The periods' records, from tables holding what the panels can put there at its ends.
  std::string days;
  for (int i = 1; i <= 35; ++i) days += DaysRecord({"  9日 "_sj});
  test::writeFile(data("DAYS-000.DEF"), days);
  DaysTables t;
  DaysRead(0, t);
  const std::string texts[] = {"999本 "_sj, "  1日 "_sj, " 表示 "_sj, "はらみ"_sj, "表示表"_sj, ""};
  const std::string conditions[] = {"#1-9", "表示"_sj, "", "30", "-999"};
  for (int i = 1; i <= 35; ++i) {
    const auto n = static_cast<std::size_t>(i);
    for (std::size_t k = 1; k <= 16; ++k) t.Text[k][n] = texts[(k + n) % std::size(texts)];
    for (std::size_t k = 0; k < 8; ++k) t.Case[k][n] = (i + static_cast<int>(k)) % 3 == 0 ? 8 : (i % 4 == 0 ? 9 : -1);
    t.Case[2][n] = 3;
    for (std::size_t c = 0; c < 8; ++c) t.CaseText[c][n] = conditions[(c + n) % std::size(conditions)];
    t.Gap[0][n] = '\0';
    ASSERT_TRUE(DaysWrite(0, i, t)) << i;
  }
  const std::string written = test::readFile(data("DAYS-000.DEF"));
  ASSERT_EQ(written.size(), days.size());
  for (int i = 1; i <= 35; ++i)
    EXPECT_TRUE(RecordParses(DaysRecKind(), std::string_view(written).substr((i - 1) * 134u, 134u))) << i;

  // A save into a shorter file fills it up with records of no lines before its own.
  test::writeFile(data("DAYS-000.DEF"), written.substr(0, 3 * 134u));
  DaysTables shorter;
  DaysRead(0, shorter);
  ASSERT_EQ(IndicatorSettingsSave(0, 1, false, 35, true, 1, 0, work, &t), SaveListStatus::Ok);
  const std::string filled = test::readFile(data("DAYS-000.DEF"));
  ASSERT_EQ(filled.size(), 35u * 134u);
  for (int i = 1; i <= 35; ++i)
    EXPECT_TRUE(RecordParses(DaysRecKind(), std::string_view(filled).substr((i - 1) * 134u, 134u))) << "filled " << i;
}

// A chart settings record out of the ranges its writers keep (a scale price that is no
// finite price or below the bottom, a bar width past 縮小, more than ten scale lines, a
// layout no panel offers, a word past its bits) is not drawn as it stands: the chart takes
// a fresh record's settings, the file is told once, and no writer stores over the record.
// The rows: the damages users met, then every field of the record damaged every way.
TEST_F(ChartSettingsTest, ASettingsRecordOutOfRangeIsTakenFreshAndToldOnce) {
  ZanoFrame().IndexValue1.fill(1);
  LineRec set;
  set.Display = 0 + 32 * 3 + 256 * 5;
  set.ScaleStep = 10;
  set.ScaleHigh = 2500;
  set.ScaleLow = 2000;
  set.LineWords[1] = 0x181;
  set.LineWords[0] = 2;
  const std::string good = LineRecEncode(set);
  ASSERT_TRUE(RecordParses(LineRecKind(), good));
  const auto with = [&](std::int16_t display, float high, float low) {
    LineRec r = set;
    r.Display = display;
    r.ScaleHigh = high;
    r.ScaleLow = low;
    return LineRecEncode(r);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Row {
    std::string what;
    std::string rec;
  };
  std::vector<Row> rows = {
      {"scale high NaN", with(set.Display, nan, 2000)},
      {"scale high +Inf", with(set.Display, inf, 2000)},
      {"bar width 16", with(0x000F, 0, 0)},
      {"255 scale lines", with(static_cast<std::int16_t>(0xFF01), 0, 0)},
      {"scale bounds +-3e38", with(set.Display, 3e38f, -3e38f)},
      {"an odd layout nibble", with(0x0011, 0, 0)},
      {"a layout past the fresh record's", with(0x00A1, 0, 0)},
      {"one scale line", with(0x0101, 0, 0)},
      {"the top below the bottom", with(set.Display, 2000, 2500)},
  };
  const RecordKind& kind = LineRecKind();
  for (const RecordField& f : kind.fields)
    for (const test::RecordDamage& d : test::FieldDamages(f))
      rows.push_back({std::string(f.name) + ": " + d.name, test::WithField(good, f, d.bytes)});
  ASSERT_GT(rows.size(), 9u + kind.fields.size());

  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetCodeTable();
    Zano().DamagedFiles.clear();
    writeLines(0, {{1, set}});
    std::string file = test::readFile(data("LINE-000.DBF"));
    file.replace(linerec::kLength, linerec::kLength, row.rec);
    test::writeFile(data("LINE-000.DBF"), file);
    test::ScriptedMessages messages;
    for (int pass = 0; pass < 2; ++pass) {
      LineView v;
      v.Zoom = 9;
      v.ScaleLines = 7;
      LineRec work = set;
      LineRead(1, 0, 2, 0, v, work);
      EXPECT_EQ(work, LineRec{});
      EXPECT_EQ(v.Zoom, 2);
      EXPECT_EQ(v.Layout, 1);
      EXPECT_EQ(v.ScaleLines, 0);
      EXPECT_EQ(v.ScaleHigh, 0);
      EXPECT_EQ(v.ScaleLow, 0);
      EXPECT_EQ(v.ScaleStep, 0);
    }
    ASSERT_EQ(messages.shown.size(), 1u) << "told once";
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("LINE-000.DBF は壊れている")));
    // The product beside it reads as it was stored.
    LineRec first;
    EXPECT_TRUE(LineRecRead(0, 1, first));
    EXPECT_EQ(first, set);
    LineRec work;
    EXPECT_FALSE(LineWriteScale(0, 2, 1, 0, 0, 0, 0, 0, work));
    EXPECT_FALSE(LineWriteShown(0, 2, false, 1, true, 0, work));
    EXPECT_FALSE(LineWriteIndicator(0, 2, false, 1, true, 1, 0, work));
    select({1, 2});
    EXPECT_FALSE(LineWriteShown(0, 1, false, 0, false, 3, work)) << "a selection holding it";
    select({});
    EXPECT_EQ(test::readFile(data("LINE-000.DBF")), file);
  }
}

// A periods record that is none its writer makes (NULs or control bytes in a text, a
// selector that is no digit or past its list, no CR LF) is skipped as a cut one: told once,
// its indicator without lines, and the 記憶 of its indicator refused with every byte kept.
TEST_F(ChartSettingsTest, ADamagedPeriodsFieldIsToldAndNeverSavedOver) {
  const std::string shipped = test::readFile(fs::path(ZANO_DATA_DIR) / "DATA" / "DAYS-000.DEF");
  ASSERT_EQ(shipped.size(), 35u * daysrec::kLength);
  const std::size_t last = 34u * daysrec::kLength;
  const std::string_view good = std::string_view(shipped).substr(last);
  ASSERT_TRUE(RecordParses(DaysRecKind(), good));
  writeLines(0);
  int rows = 0;
  for (const RecordField& f : DaysRecKind().fields) {
    for (const test::RecordDamage& d : test::FieldDamages(f)) {
      SCOPED_TRACE(std::string(f.name) + ": " + d.name);
      ++rows;
      Zano().DamagedFiles.clear();
      const std::string file = shipped.substr(0, last) + test::WithField(std::string(good), f, d.bytes);
      test::writeFile(data("DAYS-000.DEF"), file);
      test::ScriptedMessages messages;
      DaysTables t;
      EXPECT_FALSE(DaysRead(0, t));
      EXPECT_TRUE(t.Unread[35]);
      EXPECT_EQ(t.Number[1][35], 0);
      EXPECT_FALSE(t.Unread[34]);
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("DAYS-000.DEF は壊れている")));
      LineRec work;
      EXPECT_FALSE(DaysWrite(0, 35, t));
      EXPECT_NE(IndicatorSettingsSave(0, 1, false, 35, true, 1, 0, work, &t), SaveListStatus::Ok);
      EXPECT_EQ(test::readFile(data("DAYS-000.DEF")), file);
    }
  }
  EXPECT_GT(rows, 40);
}

// No writer stores a negative month choice: such a record is damage, read as a fresh one
// (当限 in both sets) and told.
TEST_F(ChartSettingsTest, NegativeMonthChoiceIsDamage) {
  LineRec r;
  r.LineWords[0] = -1;
  r.LineWords[60] = -4;
  r.LineWords[3] = 0x181;
  writeLines(0, {{1, r}});
  test::ScriptedMessages messages;
  LineView v;
  LineRec work;
  LineRead(1, 0, 1, 0, v, work);
  EXPECT_EQ(work, LineRec{});
  EXPECT_EQ(v.Words[3], 0);
  EXPECT_EQ(messages.shown.size(), 1u);
}

}  // namespace
}  // namespace zano
