#pragma once
// A program folder with a settings store, the message files, a commodity-futures broker
// folder and a host list, for the broker windows' tests; the openers they call record
// their arguments.
#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "brokers/BrokerFiles.h"
#include "program/FrameState.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zano::test {

class CalcFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / f, home() / f);
    std::filesystem::create_directories(nativePath(folder));
  }

  // Account n with a code and the fields a test sets.
  static DataRec Account(const std::string& code, const std::string& level = "0") {
    DataRec r = DataRecParse(DataRecBlank());
    r.code = code;
    r.name = utf8ToCp932("口座") + code;
    r.level = level;
    return r;
  }
  void Put(int n, const DataRec& r) { ASSERT_EQ(DataRecWrite(folder, n, r), BrokerStatus::Ok); }

  // Host records 1 .. n of CONV0000.DEF, opened as the frame keeps it.
  static std::string Host(const std::string& level, const std::string& phone, const std::string& logTemplate,
                          const std::string& marker = {}) {
    std::string rec(208, ' ');
    rec[convrec::Level] = level[0];
    field::putText(rec, convrec::Code, convrec::CodeLen, "HOST");
    field::putText(rec, convrec::Phone, convrec::PhoneLen, phone);
    field::putText(rec, convrec::LogTemplate, convrec::LogTemplateLen, logTemplate);
    field::putText(rec, convrec::Marker, convrec::MarkerLen, marker);
    rec[206] = '\r';
    rec[207] = '\n';
    return rec;
  }
  void Hosts(const std::vector<std::string>& records) {
    std::string file;
    for (const std::string& r : records) file += r;
    writeFile(nativePath(Env().DataDir + "CONV0000.DEF"), file);
    ASSERT_TRUE(ZanoFrame().ConvFile.open(nativePath(Env().DataDir + "CONV0000.DEF"), RecordFile::Mode::Read, 208));
  }

  // The numbered messages shown, by their texts; 0 for a text of none.
  static std::vector<int> Numbers(const std::vector<MessageRequest>& shown) {
    std::vector<int> out;
    for (const MessageRequest& r : shown) {
      int found = 0;
      for (int n = 1; n <= 120 && found == 0; ++n) {
        const QString text =
            cp932ToQString(field::getTrimmed(MessageRecord("CHK.DEF", n), kMessageTextOffset, kMessageTextLength));
        if (!text.isEmpty() && r.text.startsWith(text)) found = n;
      }
      out.push_back(found);
    }
    return out;
  }

  const std::string folder = BrokerFolder(0);
};

}  // namespace zano::test
