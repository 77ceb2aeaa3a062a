// The "＊追加／修正" pages of a host log: the additions area of the commodity master kept
// most recent first, with the chart-settings rows and signal-test bytes staying with their
// products.
#include "HostLogFixture.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "TestSupport.h"
#include "master/CodeRec.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/SaveList.h"

#include <filesystem>
#include <random>
#include <set>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// A section naming product `name` of market group `group`.
ConvSection Section(const char* name, const char* group = "通産商品") {
  return {"", "", Cols({{3, name}, {29, "前１"}, {35, "前２"}, {41, "前３"}, {47, "後１"}, {53, "後２"}, {59, "後３"}}),
          "", "", Cols({{3, group}, {13, "CN07"}})};
}

class HostLogAdditions : public HostLogTest {
 protected:
  // The master of the fixture with `additions` products A001 .. behind its block, and a
  // chart-settings file whose row of each record names the record's code.
  void WithAdditions(int additions) {
    std::vector<CodeEntry> master(400);
    master[0] = CodeEntry::Product("1", "PP11", "東京金"_sj);
    for (int i = 1; i <= additions; ++i) {
      const std::string code = "A" + std::to_string(1000 + i).substr(1);
      master.push_back(CodeEntry::Product("1", code, code));
    }
    fx.writeMaster(master);
    ASSERT_EQ(CodeTableLoad(false), 400 + additions);
    std::string rows;
    for (int r = 1; r <= 400 + additions; ++r) rows += LineRow(CodeKeyOf(r).substr(4, 4));
    fx.write("DATA\\LINE-000.DBF", rows);
  }
  static std::string LineRow(const std::string& code) {
    std::string row(kLineRecLen, '\0');
    field::putI16(row, 0, 129);
    row.replace(2, 4, code);
    return row;
  }
  std::string Row(int record) const {
    return fx.read("DATA\\LINE-000.DBF").substr(static_cast<std::size_t>(record - 1) * kLineRecLen, kLineRecLen);
  }
  CodeRec Rec(int record) const {
    CodeRec r;
    CodeRecRead(record, r);
    return r;
  }
};

TEST_F(HostLogAdditions, TheFirstAdditionOpensTheArea) {
  WithAdditions(0);
  Run({"(NEW1)", "", "＊追加／修正"_sj, "", "", Section("新商品")[2], "", "", Section("新商品", "大蔵商品")[5], "*"});
  EXPECT_EQ(Codes().CodeCount, 401);
  const CodeRec r = Rec(401);
  EXPECT_EQ(r.key(), "NEW1NEW1");
  EXPECT_EQ(RightTrim(r.name), "新商品"_sj);
  EXPECT_EQ(r.kind, "A");
  EXPECT_EQ(r.sessions[0], "前１"_sj);
  EXPECT_EQ(r.sessions[5], "後３"_sj);
  EXPECT_EQ(RightTrim(r.news), "CN07");
  EXPECT_EQ(Row(401), LineRow(std::string(4, '\0')));  // a fresh row
  EXPECT_EQ(CodeIndex("NEW1"), 401);
}

// A name running past its 24 bytes with a double-byte character across byte 26: the
// field keeps the whole characters only, never a lone lead byte.
TEST_F(HostLogAdditions, ANameIsCutOnACharacterBoundary) {
  WithAdditions(0);
  const char* name = "Aあいうえおかきくけこさし";  // 1 + 12 x 2 bytes: byte 26 leads "し"
  Run({"(NEW1)", "", "＊追加／修正"_sj, "", "", Section(name)[2], "", "", Section(name)[5], "*"});
  const CodeRec r = Rec(401);
  EXPECT_EQ(RightTrim(r.name), "Aあいうえおかきくけこさ"_sj);
  EXPECT_EQ(r.name.size(), 24u);
  EXPECT_EQ(r.name.back(), ' ');
  EXPECT_EQ(r.sessions[0], "前１"_sj);
}

TEST_F(HostLogAdditions, AMarketGroupNameGivesTheKind) {
  WithAdditions(0);
  const std::pair<const char*, const char*> cases[] = {{"農水商品", "2"}, {"海外市況", "9"}, {"なにか", "0"}};
  for (const auto& [group, kind] : cases) {
    ConvEdit("NEW1", Section("新商品", group));
    EXPECT_EQ(Rec(401).kind, kind) << group;
  }
  EXPECT_EQ(Codes().CodeCount, 401);  // the same product each time
}

TEST_F(HostLogAdditions, AChangedProductMovesToTheHeadWithItsRows) {
  WithAdditions(3);
  CodeRec third = Rec(403);
  third.signalRatio = "  1.5";
  third.profitRate = "  10";
  ASSERT_EQ(CodeRecWrite(403, third), IoStatus::Ok);
  ConvEdit("A003", Section("変更後"));
  EXPECT_EQ(Codes().CodeCount, 403);
  const char* order[] = {"A003", "A001", "A002"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(CodeKeyOf(401 + i).substr(4, 4), order[i]);
    EXPECT_EQ(Row(401 + i).substr(2, 4), order[i]);
  }
  EXPECT_EQ(RightTrim(Rec(401).name), "変更後"_sj);
  EXPECT_EQ(Rec(401).signalRatio, "  1.5");
  EXPECT_EQ(Rec(401).profitRate, "  10");
  EXPECT_EQ(Row(1).substr(2, 4), "PP11");  // the menu area does not move
}

TEST_F(HostLogAdditions, AFullAreaDropsItsOldestAddition) {
  WithAdditions(399);
  ConvEdit("NEWX", Section("新商品"));
  EXPECT_EQ(Codes().CodeCount, 799);
  EXPECT_EQ(CodeKeyOf(401).substr(4, 4), "NEWX");
  EXPECT_EQ(CodeKeyOf(402).substr(4, 4), "A001");
  EXPECT_EQ(CodeKeyOf(799).substr(4, 4), "A398");
  EXPECT_EQ(Row(799).substr(2, 4), "A398");
  EXPECT_EQ(Row(401).substr(2, 4), std::string(4, '\0'));
  EXPECT_EQ(Rec(401).signalRatio, "     ");
}

// A master-editor save or an earlier addition that a fault left unfinished, under either
// list: the addition finishes it before it writes, so the next start never puts the old
// record back over the new head of the area.
TEST_F(HostLogAdditions, AnAdditionFinishesAListLeftNamingTheMasterFirst) {
  for (const std::string& list : {ProgramSaveList(), MenuSaveList()}) {
    SCOPED_TRACE(list + " left");
    WithAdditions(1);
    const fs::path master = nativePath(Env().MenuDir + "CODE0000.DEF");
    CodeRec renamed = Rec(401);
    renamed.name = "改名"_sj;
    SaveList left(nativePath(list));
    left.patch(master, std::int64_t{400} * kCodeRecLen, CodeRecBytes(renamed));
    ASSERT_EQ(left.commit([](const fs::path&, std::int64_t, const std::string&) -> std::optional<bool> { return false; }),
              SaveListStatus::Incomplete);
    EXPECT_EQ(ConvEdit("NEW1", Section("新商品")), 0);
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    EXPECT_FALSE(fs::exists(nativePath(MenuSaveList())));
    const std::string written = readFile(master);
    SaveLeftoversRemove();  // what the next start does first
    EXPECT_TRUE(readFile(master) == written) << "an old save came back";
    EXPECT_EQ(Rec(401).key(), "NEW1NEW1");
    EXPECT_EQ(RightTrim(Rec(402).name), "改名"_sj);  // the old save, finished before the addition
  }
}

TEST_F(HostLogAdditions, OnlyPlainCodesAreTaken) {
  WithAdditions(0);
  ConvEdit("..\\x", Section("新商品"));
  EXPECT_EQ(Codes().CodeCount, 400);
}

// An addition killed at every step of its commit and at 50 random moments, for a changed
// product (its record moves to the head past three others) and for a new one (the area
// grows): after what the next start does, the master and all eight chart-settings files
// are wholly as they were or wholly as the addition leaves them, every product stands
// once in the area, each row beside its product, and no list or temporary is left.
TEST_F(HostLogAdditions, AnAdditionKilledAnywhereLeavesTheMasterWhollyOldOrWhollyNew) {
  WithAdditions(6);
  std::vector<std::string> names = fx.writeChartRowsNamingKeys();
  names.insert(names.begin(), "DATA\\CODE0000.DEF");
  auto read = [&] { return fx.read(names); };
  const std::vector<std::string> old = read();
  auto restore = [&] {
    fx.write(names, old);
    ASSERT_EQ(CodeTableLoad(false), 406);
  };
  std::mt19937 random(20070110);
  const struct {
    const char* what;
    const char* code;
  } cases[] = {{"a changed product", "A004"}, {"a new product", "NEW1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto add = [&] { ConvEdit(c.code, Section("変更後")); };
    // The shortest of a few whole runs: one run slowed by a busy machine would put most
    // kills after the end.
    std::chrono::microseconds takes = std::chrono::microseconds::max();
    for (int run = 0; run < 3; ++run) {
      restore();
      takes = std::min(takes, ChildDuration(add));
    }
    SaveLeftoversRemove();
    const std::vector<std::string> saved = read();
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_NE(saved[i], old[i]) << names[i];

    // The next start's view after a run stopped (or not) as `how` says.
    auto check = [&](const std::string& how) {
      SCOPED_TRACE(how);
      SaveLeftoversRemove();  // what the next start does first
      CodeTableLoad(false);
      const std::vector<std::string> now = read();
      EXPECT_TRUE(now == old || now == saved);
      EXPECT_FALSE(std::filesystem::exists(nativePath(MenuSaveList())));
      for (const auto& e : std::filesystem::directory_iterator(fx.path("DATA")))
        EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
      std::set<std::string> codes;
      for (int r = 401; r <= Codes().CodeCount; ++r) {
        const std::string code = CodeKeyOf(r).substr(4, 4);
        EXPECT_TRUE(codes.insert(code).second) << code << " twice";
        // A new product's rows are fresh ones.
        const std::string named = code == "NEW1" ? std::string(8, '\0') : CodeKeyOf(r);
        for (std::size_t f = 1; f < names.size(); ++f) {
          const std::size_t length = names[f].find("LINE-") != std::string::npos ? kLineRecLen : kLineAuxRecLen;
          EXPECT_EQ(now[f].substr(static_cast<std::size_t>(r - 1) * length + 2, 8), named) << names[f] << " row " << r;
        }
      }
      EXPECT_EQ(codes.size(), std::string(c.code) == "NEW1" && now == saved ? 7u : 6u);
    };
    bool finished = false;
    for (int step = 0; !finished && step < 30; ++step) {
      restore();
      finished = RunStopped(add, step);
      check("stopped at step " + std::to_string(step));
    }
    int stopped = 0;
    for (int round = 0; round < 50; ++round) {
      const auto delay = std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, takes.count())(random));
      restore();
      if (!RunStopped(add, -1, delay)) ++stopped;
      check("killed after " + std::to_string(delay.count()) + " us");
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(stopped, 0);  // some random kills landed before the end
  }
}

}  // namespace
