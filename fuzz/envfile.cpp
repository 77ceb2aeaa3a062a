// The environment file ZANO-WIN.DEF as any bytes: read at start-up, rewritten by the
// environment settings window with the values in use and read again; and the templates
// built on the folders it sets.
#include "FuzzSupport.h"
#include "RecordFile.h"
#include "settings/ProcINIT.h"

using namespace zano;
using zano::fuzz::Bytes;

namespace {

// What a file can set: a folder is the value of one item of one line, so it holds no
// line end, ";" or TAB (a comma only inside quotes); a limit is read from four
// characters.
void CheckEnvironment() {
  const EnvSettings v = EnvSettingsNow();
  for (const std::string* folder : {&v.DataDir, &v.MenuDir, &v.HostDir, &v.ConvDir, &v.TermDir, &v.CorpDir,
                                    &v.InfoDir, &v.AutoDir})
    FUZZ_CHECK(folder->find_first_of("\r\n;\t") == std::string::npos);
  for (const int limit : {v.MaxGood, v.MaxHist, v.MaxBook, v.MaxInfo, v.MaxList})
    FUZZ_CHECK(limit >= -999 && limit <= kRowLimitTop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in = Bytes(data, size);
  fuzz::ProgramFolder here;
  ResetEnvironment();
  here.write("ZANO-WIN.DEF", in);

  FUZZ_CHECK(EnvRead() == 0);
  CheckEnvironment();

  // Every line as a key line, and as a file-name template over these folders.
  LineReader reader;
  FUZZ_CHECK(reader.open("ZANO-WIN.DEF"));
  std::string line;
  while (reader.next(line)) {
    int start = 0;
    const std::string value = DefValue(start, line);
    FUZZ_CHECK(start >= 1 && static_cast<std::size_t>(start) <= line.size() + 1);
    FUZZ_CHECK(value.size() < static_cast<std::size_t>(start));
    FUZZ_CHECK(line.compare(static_cast<std::size_t>(start) - 1 - value.size(), value.size(), value) == 0);
    PathExpand(20240131, line);
  }
  reader.close();

  FUZZ_CHECK(EnvRewrite(EnvSettingsNow()) == EnvRewriteOk);
  CheckEnvironment();
  FUZZ_CHECK(EnvRead() == 0);
  CheckEnvironment();
  return 0;
}
