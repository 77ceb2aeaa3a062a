#pragma once
// A commodity-futures broker folder with one account (fiscal start 0401) whose book holds
// a line of each kind around the period 2006-04-01 .. 2007-03-31 seen on 2007-03-15: the
// opening deposits and a transfer before the period, a deposit, a loss, a transfer, a
// profit and a withdrawal inside it, and a deposit after the window date.
#include "../brokers/CalcFixture.h"
#include "TestSupport.h"
#include "book/BookFile.h"
#include "files/TradeFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zano::test {

class BookFixture : public CalcFixture {
 protected:
  static constexpr std::int32_t kDate = 20070315;

  void SetUp() override {
    CalcFixture::SetUp();
    DataRec r = Account("A1", "1");
    r.fiscalStart = "0401";
    Put(1, r);
    WriteBook(1, {{20060301, 1, 0, 1, 20000, ""},
                  {20060310, 3, 0, 1, 100000, "open"},
                  {20060320, 1, 3, 2, 5000, ""},
                  {20060320, 3, 1, 1, 5000, ""},
                  {20060501, 3, 0, 1, 50000, "in"},
                  {20060601, 3, 3, 4, 20000, ""},
                  {20060701, 1, 3, 2, 3000, ""},
                  {20060701, 3, 1, 1, 3000, ""},
                  {20060801, 3, 3, 3, 8000, ""},
                  {20061001, 3, 0, 2, 10000, "out"},
                  {20070320, 3, 0, 1, 7000, "late"}});
    // The balances after every line: slot 1 cash 12,000; slot 3 cash 143,000 and a
    // settlement balance of 12,000.
    AccountSums s;
    s.cash = {0, 12000, 0, 143000};
    s.pl = {0, 0, 0, 12000};
    WriteSums(1, s);
  }

  void WriteBook(int account, const std::vector<BookEntry>& lines) {
    std::string bytes;
    for (const BookEntry& e : lines) {
      const auto rec = BookRecBytes(e);
      ASSERT_TRUE(rec.has_value());
      bytes += *rec;
    }
    writeFile(nativePath(AccountFile(folder, "BOOK", account, ".DAT")), bytes);
  }
  void WriteSums(int account, const AccountSums& s) {
    writeFile(nativePath(AccountFile(folder, "DATA", account, ".DAT")), SumsText(s));
  }
  std::vector<BookEntry> ReadBook(int account) const {
    const std::string bytes = readFile(nativePath(AccountFile(folder, "BOOK", account, ".DAT")));
    std::vector<BookEntry> out;
    for (std::size_t at = 0; at + bookrec::Length <= bytes.size(); at += bookrec::Length)
      out.push_back(BookEntryParse(std::string_view(bytes).substr(at, bookrec::Length)));
    return out;
  }
  AccountSums ReadSums(int account) const {
    return SumsParse(readFile(nativePath(AccountFile(folder, "DATA", account, ".DAT"))));
  }
};

}  // namespace zano::test
