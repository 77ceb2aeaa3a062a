/*
 * Checks how the environment definition files are read, switched and rewritten, and how a port
 * record is picked from INIT0000.DEF, using real files in a temporary current directory. Each test
 * writes its input as CP932 bytes, calls the settings functions and compares three things: the
 * return value, the process-wide Env() and the bytes left on disk. Since Env() outlives a single
 * call, tests reset it between cases and again before reading back, so that a value can only have
 * come from the file. Expected defaults such as "DATA\" and 200 are those in force after
 * ResetEnvironment().
 */
#include "Cp932.h"
#include "RecordFile.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// The settings functions are given bare file names or folders relative to the current directory,
// so each test must run inside its own folder. The environment is reset on both sides because it
// is shared by all tests of the process.
struct EnvironmentFolder : ::testing::Test {
  test::TempDir dir;
  // Must stay below dir: members are constructed in order of declaration, and this one takes its
  // path from dir. Destruction runs in reverse, so it ends while the folder still exists.
  test::ScopedCurrentDir here{dir.path()};
  void SetUp() override { ResetEnvironment(); }
  void TearDown() override { ResetEnvironment(); }
};

// UTF-8 lines as the CP932 text of a file, each ended by CR LF.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += utf8ToCp932(l) + "\r\n";
  return out;
}

// Lists one level only, subfolders included. A set makes the comparison independent of directory
// order and also exposes files that should not be there.
std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

using EnvironmentFile = EnvironmentFolder;

// The first line of a file is its title, so "T" stands there in most cases and "DATA=T\" as a
// first line sets nothing. Keys count only under their own section, *D for folders and *F for
// limits. A start puts defaults in for whatever the file leaves out; a switch does so for the
// folders but leaves AutoDir and both limits as they were.
TEST_F(EnvironmentFile, ReadingRules) {
  struct Case {
    const char* what;
    bool viaSwitch;
    std::vector<std::string> lines;  // empty: no file at all
    std::string data, host, autoDir;
    int maxGood, maxList;
  };
  // Before each case: AutoDir "OLD\", DataDir "OLDDATA\", MaxGood 5, MaxList 7.
  const Case cases[] = {
      {"blank before ';' kept", false, {"T", "*D", "DATA=D:\\PRICES\\ ;comment"}, "D:\\PRICES\\ ", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"TAB ends the value", false, {"T", "*D", "HOST=H\\\t\t;c"}, "DATA\\", "H\\", "AUTO\\", 200, 800},
      {"limit", false, {"T", "*F", "MaxGOOD=300", "MaxLIST=900\t;x"}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 300, 900},
      {"limit from column 9", false, {"T", "*F", "MaxGOOD= 300\t\t;建玉"}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 300, 800},
      {"four characters only", false, {"T", "*F", "MaxGOOD=12345"}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 1234, 800},
      {"keys of the other section", false, {"T", "*F", "DATA=X\\", "*D", "MaxLIST=5"}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"blank before '='", false, {"T", "*D", "DATA = X"}, " X", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"key is a prefix", false, {"T", "*D", "DATAX=Y\\"}, "Y\\", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"lines outside a section", false, {"DATA=T\\", "HOST=U\\", "*D"}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"items, quotes, trimmed section", false, {"T", " * D ", "\"DATA=Q\\\" , HOST=B\\ "}, "Q\\", "B\\", "AUTO\\", 200, 800},
      {"start without AUTO", false, {"T", "*D", "HOST=H\\"}, "DATA\\", "H\\", "AUTO\\", 200, 800},
      {"switch without AUTO", true, {"T", "*D", "HOST=H\\"}, "DATA\\", "H\\", "OLD\\", 5, 7},
      {"switch reads no AUTO, no limits", true, {"T", "*D", "AUTO=A\\", "DATA=N\\", "*F", "MaxGOOD=300"}, "N\\", "HOST\\DATA\\", "OLD\\", 5, 7},
      {"start, missing file", false, {}, "DATA\\", "HOST\\DATA\\", "AUTO\\", 200, 800},
      {"switch, missing file", true, {}, "DATA\\", "HOST\\DATA\\", "OLD\\", 5, 7},
  };
  // One folder serves all cases, so both the memory and the file of the previous case have to go
  // first. Without the removal, a "missing file" case would read its predecessor's lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEnvironment();
    fs::remove(dir / "ZANO-WIN.DEF");
    if (!c.lines.empty()) test::writeFile(dir / "ZANO-WIN.DEF", Lines(c.lines));
    Environment& e = Env();
    // None of these four is a default, so the result shows whether a field was kept, defaulted or
    // read. For "switch without AUTO", AutoDir stays "OLD\" while DataDir goes from "OLDDATA\" to
    // "DATA\".
    e.AutoDir = "OLD\\";
    e.DataDir = "OLDDATA\\";
    e.MaxGood = 5;
    e.MaxList = 7;
    const int status = c.viaSwitch ? EnvSwitch("ZANO-WIN.DEF") : EnvRead();
    // A missing file is reported as 1, yet the defaults are still applied, which is why the checks
    // below run for those cases too.
    EXPECT_EQ(status, c.lines.empty() ? 1 : 0);
    EXPECT_EQ(e.DataDir, utf8ToCp932(c.data));
    EXPECT_EQ(e.HostDir, c.host);
    EXPECT_EQ(e.AutoDir, c.autoDir);
    EXPECT_EQ(e.MaxGood, c.maxGood);
    EXPECT_EQ(e.MaxList, c.maxList);
  }
}

// The value runs from after the first "=" to the first TAB or ";", or to the end of the line. The
// stop is a byte position counted from 1: in "DATA=X\;c" the ";" is the eighth byte.
TEST_F(EnvironmentFile, DefValue) {
  struct Case {
    std::string line, value;
    // Counted in CP932 bytes, not characters: "ソ=表;c" has two bytes, "=", then two more, which
    // puts ";" at 6. Both of its double-byte characters end in the byte of a backslash, which must
    // not be taken for one.
    int stop;
  };
  const Case cases[] = {
      {"DATA=X\\;c", "X\\", 8},
      {"DATA=X\\\t\t;c", "X\\", 8},
      {"DATA=X\\ ", "X\\ ", 9},  // one past the end
      {"A=B=C", "B=C", 6},
      {"DATA=", "", 6},
      {"NOKEY;c", "NOKEY", 6},  // no "=": from the first character
      {"ソ=表;c"_sj, "表"_sj, 6},
  };
  for (const Case& c : cases) {
    // 99 is no expected stop, so a call that leaves start unset fails the check.
    int start = 99;
    EXPECT_EQ(DefValue(start, c.line), c.value) << c.line;
    EXPECT_EQ(start, c.stop) << c.line;
  }
}

// A line is replaced only where the key is directly followed by "=". "DATA = X" is therefore kept
// as it stands, although EnvRead would take a value from it; the later "DATA=" line wins when the
// file is read back.
TEST_F(EnvironmentFile, RewriteKeepsTheFileAndReplacesOnlyKeyLines) {
  const std::string host40 = "HOST\\" + std::string(34, 'H') + "\\";  // 40 bytes: below one TAB
  const std::string corp30 = "CORP\\" + std::string(24, 'C') + "\\";  // 30 bytes: 0 TABs -> 1
  // The TAB counts expected below depend on these lengths, so a miscounted literal stops the test
  // here.
  ASSERT_EQ(host40.size(), 40u);
  ASSERT_EQ(corp30.size(), 30u);
  const std::string original = Lines({
      "ザノ標準",
      "; data folders",
      "*D",
      "DATA = X",
      "DATA=OLD\\\t\t;old comment",
      "MENU=M\\",
      "HOST=HOST\\DATA\\",
      "CORP=C\\",
      "UNKNOWN=1",
      "\tindented",
      "*F",
      "MaxGOOD= 200\t\t\t\t\t;建玉",
      "MaxLIST=800",
  });
  test::writeFile(dir / "ZANO-WIN.DEF", original);
  // A second name for the same file. Writing in place would change what both names show, whereas
  // replacing the file leaves this name with the old bytes.
  fs::create_hard_link(dir / "ZANO-WIN.DEF", dir / "OLD.LNK");

  EnvSettings v = EnvSettingsNow();
  // Three ASCII bytes, five double-byte characters and the final backslash make 14. The UTF-8 form
  // would be 19 bytes, so the padding has to be worked out on CP932 text.
  v.DataDir = "D:\\株価データ\\"_sj;  // 14 bytes: 4 TABs
  v.MenuDir = "DATA\\";               // 6 TABs
  v.HostDir = host40;
  v.CorpDir = corp30;
  v.ConvDir = "NEWCONV\\";  // no line: neither written nor taken
  v.AutoDir = "NEWAUTO\\";
  v.MaxGood = 300;
  v.MaxList = 12;
  v.MaxHist = 999;
  ASSERT_EQ(EnvRewrite(v), EnvRewriteOk);

  // Limits are right-aligned in four columns, 12 becoming "  12", which matches the four
  // characters the reader takes. Comments on replaced lines come out as fixed texts, so ";old
  // comment" is lost.
  const std::string expected = Lines({
      "ザノ標準",
      "; data folders",
      "*D",
      "DATA = X",
      "DATA=D:\\株価データ\\\t\t\t\t;個人ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ",
      "MENU=DATA\\\t\t\t\t\t\t;専用ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ",
      "HOST=" + host40 + "\t;共通ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ",
      "CORP=" + corp30 + "\t;株価ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ",
      "UNKNOWN=1",
      "\tindented",
      "*F",
      "MaxGOOD= 300\t\t\t\t\t;建玉",
      "MaxLIST=  12\t\t\t\t\t;帳票",
  });
  EXPECT_EQ(test::readFile(dir / "ZANO-WIN.DEF"), expected);
  // The new text went to a new file: the old one is untouched, and nothing is left over.
  EXPECT_EQ(test::readFile(dir / "OLD.LNK"), original);
  EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{"ZANO-WIN.DEF", "OLD.LNK"}));

  // Memory follows the file, not the request: ConvDir, AutoDir and MaxHist have no line to hold
  // them, so they keep their defaults and memory agrees with what the next start would read.
  const Environment& e = Env();
  EXPECT_EQ(e.DataDir, v.DataDir);
  EXPECT_EQ(e.MenuDir, "DATA\\");
  EXPECT_EQ(e.HostDir, host40);
  EXPECT_EQ(e.CorpDir, corp30);
  EXPECT_EQ(e.ConvDir, "CONV\\");
  EXPECT_EQ(e.AutoDir, "AUTO\\");
  EXPECT_EQ(e.MaxGood, 300);
  EXPECT_EQ(e.MaxList, 12);
  EXPECT_EQ(e.MaxHist, 800);

  // What was written reads back.
  ResetEnvironment();
  ASSERT_EQ(EnvRead(), 0);
  EXPECT_EQ(Env().Title, "ザノ標準"_sj);
  EXPECT_EQ(Env().DataDir, v.DataDir);
  EXPECT_EQ(Env().HostDir, host40);
  EXPECT_EQ(Env().CorpDir, corp30);
  EXPECT_EQ(Env().MaxGood, 300);
  EXPECT_EQ(Env().MaxList, 12);
}

// With no file to rewrite, the new values must not reach memory either, or the session would run
// on settings that were never stored.
TEST_F(EnvironmentFile, RewriteOfAMissingFileChangesNothing) {
  EnvSettings v = EnvSettingsNow();
  v.DataDir = "X\\";
  v.MaxGood = 1;
  EXPECT_EQ(EnvRewrite(v), EnvRewriteNoFile);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(Env().DataDir, "DATA\\");
  EXPECT_EQ(Env().MaxGood, 200);
}

// One switch reads the definition file, records its name in INFO-WIN.DEF, copies absent files from
// the INIT folder under the new MenuDir and loads the port record from the new DataDir. The title
// ends at the comma, so ",2" is not part of it.
TEST_F(EnvironmentFile, SwitchRecordsTheEnvironmentAndRestoresMenuFiles) {
  test::writeFile(dir / "ZANO-QRV.DEF", Lines({"ミルダ商会専用,2", "*D", "DATA=QD\\", "MENU=QRV\\"}));
  test::writeFile(dir / "QRV/INIT/MENU0000.DEF", "initial menu");
  test::writeFile(dir / "QRV/INIT/LINE-000.DBF", "initial chart settings");
  test::writeFile(dir / "QRV/menu0000.def", "user's menu");  // present in another letter case
  // Port records as the settings window writes them: a dialling kind "T" or "P", a print
  // mode "0" or "1".
  std::string rec1 = std::string(initrec::kLength - 2, '1') + "\r\n";
  rec1[initrec::kDialKind] = 'T';
  std::string rec2 = std::string(initrec::kLength - 2, '2') + "\r\n";
  rec2[initrec::kDialKind] = 'P';
  rec2[initrec::kPrintColor] = '0';
  test::writeFile(dir / "QD/INIT0000.DEF", rec1 + rec2);
  Env().AutoDir = "MINE\\";

  EXPECT_EQ(EnvSwitch("ZANO-QRV.DEF"), 0);
  EXPECT_EQ(test::readFile(dir / "INFO-WIN.DEF"), "ZANO-QRV.DEF\r\n");
  EXPECT_EQ(InfoWinRead(), "ZANO-QRV.DEF");
  // The reference stays valid across the later switches, so the checks further down see the new
  // values through it.
  const Environment& e = Env();
  EXPECT_EQ(e.EnvFile, "ZANO-QRV.DEF");
  EXPECT_EQ(e.Title, "ミルダ商会専用"_sj);
  EXPECT_EQ(e.DataDir, "QD\\");
  EXPECT_EQ(e.MenuDir, "QRV\\");
  EXPECT_EQ(e.AutoDir, "MINE\\");
  EXPECT_EQ(test::readFile(dir / "QRV/LINE-000.DBF"), "initial chart settings");
  EXPECT_EQ(test::readFile(dir / "QRV/menu0000.def"), "user's menu");
  // On a file system that tells letter case apart, a careless copy would add MENU0000.DEF beside
  // menu0000.def without changing the user's file; only the list of names shows that.
  EXPECT_EQ(FilesIn(dir / "QRV"), (std::set<std::string>{"INIT", "LINE-000.DBF", "menu0000.def"}));
  EXPECT_EQ(e.PortRecord, rec1);

  // Back to an environment whose file is missing: defaults, no title.
  EXPECT_EQ(EnvSwitch("ZANO-WIN.DEF"), 1);
  EXPECT_EQ(InfoWinRead(), "ZANO-WIN.DEF");
  EXPECT_EQ(e.DataDir, "DATA\\");
  EXPECT_EQ(e.MenuDir, "DATA\\");
  EXPECT_EQ(e.Title, "");

  // INFO-WIN.DEF that cannot be replaced: the switch is made, and what the next start
  // would read tells the caller that it was not remembered.
  fs::remove(dir / "INFO-WIN.DEF");
  // A folder of that name stands in the way of writing the file. EnvSwitch still returns 0, so its
  // status alone does not tell that the name went unrecorded.
  fs::create_directory(dir / "INFO-WIN.DEF");
  EXPECT_EQ(EnvSwitch("ZANO-QRV.DEF"), 0);
  EXPECT_EQ(e.DataDir, "QD\\");
  EXPECT_NE(InfoWinRead(), "ZANO-QRV.DEF");
  fs::remove(dir / "INFO-WIN.DEF");
}

// The result is the number of files copied. The first copying run returns 1, as B.DEF exists and
// SUB is a folder; a repeat returns 0 because A.DEF is now present.
TEST_F(EnvironmentFile, RestoreInitCopiesNeverOverwrites) {
  EXPECT_EQ(RestoreInitCopies("DATA\\"), 0);  // no INIT folder
  test::writeFile(dir / "DATA/INIT/A.DEF", "initial A");
  test::writeFile(dir / "DATA/INIT/B.DEF", "initial B");
  fs::create_directories(dir / "DATA/INIT/SUB");
  test::writeFile(dir / "DATA/B.DEF", "user's B");
  EXPECT_EQ(RestoreInitCopies("DATA\\"), 1);
  EXPECT_EQ(test::readFile(dir / "DATA/A.DEF"), "initial A");
  EXPECT_EQ(test::readFile(dir / "DATA/B.DEF"), "user's B");
  EXPECT_FALSE(fs::exists(dir / "DATA/SUB"));
  EXPECT_EQ(RestoreInitCopies("DATA\\"), 0);
}

// A missing file gives an empty name. Otherwise only the first line counts, without its trailing
// blanks.
TEST_F(EnvironmentFile, InfoWinFirstLine) {
  EXPECT_EQ(InfoWinRead(), "");
  test::writeFile(dir / "INFO-WIN.DEF", "ZANO-QRV.DEF   \r\nsecond\r\n");
  EXPECT_EQ(InfoWinRead(), "ZANO-QRV.DEF");
}

using PortRecords = EnvironmentFolder;

namespace {

// Five port records whose every field tells which record it came from.
std::vector<std::string> FivePorts(const std::string& nameOfRecord1) {
  std::vector<std::string> recs;
  for (int k = 1; k <= 5; ++k) {
    // Two bytes are left for CR LF, so the records can be joined end to end and each still starts
    // at a multiple of kLength.
    std::string r(initrec::kLength - 2, ' ');
    r += "\r\n";
    const char d = static_cast<char>('0' + k);
    field::putText(r, initrec::kIdent, initrec::kIdentLen, std::string("IDENT") + d);
    field::putText(r, initrec::kSaver, initrec::kSaverLen, std::string(" 6") + d);
    // Each full-width digit takes three bytes in UTF-8, so k = 3 cuts three bytes at offset 6,
    // "３". Record 1 gets the caller's name instead, because that name decides which record is
    // picked.
    field::putText(r, initrec::kPortName, initrec::kPortNameLen,
                   k == 1 ? nameOfRecord1 : "ポート"_sj + utf8ToCp932(std::string("１２３４５").substr((k - 1) * 3, 3)));
    field::putText(r, initrec::kReserved1, initrec::kReserved1Len, std::string("R") + d);
    // Themes "0" .. "2" and a print mode "0" or "1", told apart by the record.
    field::putText(r, initrec::kListTheme, 3,
                   std::string{static_cast<char>('0' + k % 3), static_cast<char>('0' + (k + 1) % 3),
                               static_cast<char>('0' + k % 2)});
    field::putText(r, initrec::kDialKind, 1, "T");
    field::putText(r, initrec::kPrefix, initrec::kPrefixLen, std::string("0W,") + d);
    field::putText(r, initrec::kReserved2, initrec::kReserved2Len, std::string("RESERVED") + d);
    for (int b = 0; b < 3; ++b)
      field::putText(r, initrec::kModem + b * initrec::kModemLen, initrec::kModemLen, std::string("AT&F") + d);
    recs.push_back(r);
  }
  return recs;
}

}  // namespace

// The port name in record 1 selects the record in force: "ポート３" picks the third. The digit may be
// full-width or half-width, the standard port counts as 1, and an empty name gives 0.
TEST_F(PortRecords, PortReadFollowsRecordOne) {
  struct Case {
    const char* name;  // port name of record 1, UTF-8
    int port;
  };
  const Case cases[] = {{"標準ﾎﾟｰﾄ", 1}, {"ポート１", 1}, {"ポート３", 3}, {"ポート５", 5}, {"ポート7", 7}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEnvironment();
    const std::vector<std::string> recs = FivePorts(utf8ToCp932(c.name));
    test::writeFile(dir / "DATA/INIT0000.DEF", recs[0] + recs[1] + recs[2] + recs[3] + recs[4]);
    EXPECT_EQ(PortNumber(recs[0]), c.port);

    // The number is returned even when no such record exists, as with 7 in a file of five, so it
    // must not be used as an index unchecked.
    EXPECT_EQ(PortRead(), c.port);
    const std::string& got = Env().PortRecord;
    if (c.port >= 1 && c.port <= 5) {
      EXPECT_EQ(got, recs[c.port - 1]);
    } else {
      // No such record: record 1 with the port's own fields blanked.
      std::string want = recs[0];
      const std::pair<int, int> blanked[] = {{initrec::kPortName, initrec::kPortNameLen},
                                             {initrec::kDialKind, 1},
                                             {initrec::kPrefix, initrec::kPrefixLen},
                                             {initrec::kReserved2, initrec::kReserved2Len},
                                             {initrec::kModem, 3 * initrec::kModemLen}};
      // Blanks of equal length keep every later offset in place. The identification, saver, theme
      // and first reserved fields of record 1 survive.
      for (auto [at, len] : blanked) want.replace(at, len, std::string(len, ' '));
      EXPECT_EQ(got, want);
    }

    // Start-up blanks nothing: a missing record leaves record 1 in force.
    ResetEnvironment();
    EXPECT_EQ(PortSelect(), c.port);
    EXPECT_EQ(Env().PortRecord, c.port >= 1 && c.port <= 5 ? recs[c.port - 1] : recs[0]);
  }
}

// With no file, both calls take the port number from the record in memory. PortSelect leaves that
// record whole, while PortRead blanks its port fields, so the order of the two calls here matters.
TEST_F(PortRecords, MissingFileKeepsTheRecordInMemory) {
  const std::vector<std::string> recs = FivePorts("ポート３"_sj);
  Env().PortRecord = recs[2];
  EXPECT_EQ(PortSelect(), 3);
  EXPECT_EQ(Env().PortRecord, recs[2]);

  EXPECT_EQ(PortRead(), 3);
  const std::string& got = Env().PortRecord;
  EXPECT_EQ(got.substr(initrec::kIdent, initrec::kIdentLen), recs[2].substr(initrec::kIdent, initrec::kIdentLen));
  EXPECT_EQ(got.substr(initrec::kReserved1, 5), recs[2].substr(initrec::kReserved1, 5));
  EXPECT_EQ(got.substr(initrec::kPortName, initrec::kPortNameLen), std::string(8, ' '));
  EXPECT_EQ(got.substr(initrec::kModem, 3 * initrec::kModemLen), std::string(3 * initrec::kModemLen, ' '));
  EXPECT_FALSE(fs::exists(dir / "DATA"));  // reading creates nothing
}
