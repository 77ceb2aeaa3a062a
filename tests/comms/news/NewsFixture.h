#pragma once
// A program folder with market news: a master holding the news codes CN07 and CN13 and a
// product (PP11) whose related news they are, monthly databases built in the test (SQLite,
// UTF-8) and text files as the host-log converter writes them (CP932, CR LF).
#include "Cp932.h"
#include "StoreFixture.h"
#include "news/InfoStore.h"
#include "program/ProgramState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zano::test {

using namespace zano::literals;

struct NewsRow {
  std::string code, date, head, data;  // date "YYYY-MM-DD HH:MM:SS"; texts UTF-8
};

class NewsFixture : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry gold = CodeEntry::Product("1", "PP11", "東京金"_sj);
    gold.news = "CN07CN13";
    CodeEntry metals = CodeEntry::Product("8", "CN07", "貴金属市況"_sj);
    metals.news = "CN13";
    CodeEntry grains = CodeEntry::Product("8", "CN13", "穀物市況"_sj);
    store.writeMaster({gold, metals, grains}, 10);
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
    const std::string t = "%CONV%INFOyymmdd.TXT";
    std::string take;
    for (int i = 0; i < 3; ++i) take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
    store.write("DATA\\TAKE0000.DEF", take);
    std::filesystem::create_directories(store.root() / "CONV");
    ASSERT_GT(CodeTableLoad(false), 0);
    Zano().RightsLevel = 5;
    InfoStoreInstall();
  }
  void TearDown() override {
    InfoDatabaseClose();
    ResetProgramState();
    ResetZano();
  }

  // A monthly database (system name) holding the rows.
  void Database(const std::string& name, const std::vector<NewsRow>& rows) const {
    const std::filesystem::path p = store.path(name);
    std::filesystem::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.string().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE INFO (sCODE TEXT, sDATE TEXT, sHEAD TEXT, sDATA TEXT)", nullptr, nullptr, nullptr);
    for (const NewsRow& r : rows) {
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO INFO VALUES (?, ?, ?, ?)", -1, &st, nullptr);
      sqlite3_bind_text(st, 1, r.code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, r.date.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, r.head.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 4, r.data.c_str(), -1, SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
  }
  // A news text file: the headline, then the lines (CP932).
  void Text(const std::string& code, const std::string& key, const std::string& head,
            const std::vector<std::string>& lines = {}) const {
    std::string bytes = head + "\r\n";
    for (const std::string& l : lines) bytes += l + "\r\n";
    store.write("HOST\\INFO\\" + code + "\\" + key, bytes);
  }

  StoreFixture store;
};

}  // namespace zano::test
