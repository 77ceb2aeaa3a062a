/*
 * Keeps the one shared frame state and does the work around it: filling its indicator and stock
 * tables, holding record files open, handing the folders to a companion program, and working out
 * captions, sizes and guide texts. ZanoFrame gives the state; the table readers clear their part
 * first, so they can be run again. FrameFilesOpen has to come before ConvRecRead, which otherwise
 * answers with blanks, whereas DataRecRead can open its file itself. The layout functions work on
 * their arguments alone.
 */
#include "FrameState.h"

#include "AtomicFile.h"
#include "CodeTable.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ProcINIT.h"
#include "ProcZANO.h"
#include "Registry.h"
#include "Seams.h"
#include "Ylt32.h"
#include "YltWIN.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace zano {

using namespace zano::literals;

namespace {

// The program's title and release, as the caption and the update check name them.
constexpr const char* kTitle = "ザノ";
constexpr const char* kRelease = "3.66";

// Cuts a line into at most `count` comma-separated fields, the last taking the rest;
// each field loses its surrounding blanks and one pair of surrounding double quotes.
std::vector<std::string> SplitFields(const std::string& line, std::size_t count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Stops one field short of `count`, so the last field keeps its commas: with a count of 3,
  // a,b,c,d gives "a", "b" and "c,d".
  while (out.size() + 1 < count) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  out.push_back(line.substr(std::min(start, line.size())));
  for (std::string& f : out) {
    const std::size_t a = f.find_first_not_of(" \t");
    const std::size_t b = f.find_last_not_of(" \t");
    f = a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
    // The length test keeps a lone quote as it is instead of taking it for a pair.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
  }
  // Short lines are filled up with empty fields, so callers may index up to count - 1 without a
  // check.
  out.resize(count);
  return out;
}

// Opens a record file that stays open for the run, making it when missing; read-only
// when it cannot be written.
void OpenKept(RecordFile& file, const std::string& systemName, int length) {
  const std::filesystem::path path = nativePath(systemName);
  // The outcome is not reported; ReadRecord tests isOpen() before it reads.
  if (!file.open(path, RecordFile::Mode::Create, length)) file.open(path, RecordFile::Mode::Read, length);
}

std::string ReadRecord(const RecordFile& file, int number, int length) {
  // A record of blanks is what the caller gets for a number below 1 or a file that is not open.
  std::string rec(static_cast<std::size_t>(length), ' ');
  if (number >= 1 && file.isOpen()) file.read(number, rec);
  return rec;
}

}  // namespace

// ---- Host environments ---------------------------------------------------------------------

std::string HostMenuCaption(int index) {
  static const char* const captions[HostLast + 1] = {
      "ザノ標準(&F)",   "ミルダ商会専用(&I)", "----------",       "----------",
      "----------",     "----------",         "ロデン産業専用",   "サヴォ興業専用",
      "----------",     "----------",         "ソラン取引所専用", "ヴェルタ取引所専用",
      "----------"};
  if (index < 0 || index > HostLast) return std::string();
  return utf8ToCp932(captions[index]);
}

// ---- Captions ----------------------------------------------------------------------------------

std::string HostModeCaption(int hostMode) {
  if (hostMode == -1) return "接続"_sj;
  // Any value other than -1 and 1, 0 included, ends as 高速.
  if (hostMode == 1) return "標準"_sj;
  return "高速"_sj;
}

std::string MainModeCaption(int mainMode) {
  // In CP932 a half-width kana takes one byte and a kanji two, so each caption is exactly four
  // bytes: mode 3 starts at byte 8 and gives 入力. A changed caption must keep that width.
  const std::string all = "ﾁｬｰﾄ帳票入力設定市況指数"_sj;
  if (mainMode < 1 || mainMode > 6) mainMode = 1;
  return all.substr(static_cast<std::size_t>(mainMode - 1) * 4, 4);
}

std::string BarSpanCaption(int barSpan) {
  // One kanji is two bytes: span 2 starts at byte 4 and gives 月足.
  const std::string all = "日週月年"_sj;
  if (barSpan < 0 || barSpan > 3) barSpan = 0;
  return all.substr(static_cast<std::size_t>(barSpan) * 2, 2) + "足"_sj;
}

// ---- State ---------------------------------------------------------------------------------------

FrameState& ZanoFrame() {
  static FrameState state;
  return state;
}

void ResetZanoFrame() {
  // Closing comes first because the code file belongs to Codes(), not to the state, and replacing
  // the state alone would not close it.
  FrameFilesClose(ZanoFrame());
  ZanoFrame() = FrameState();
}

// ---- Indicator lists -------------------------------------------------------------------------

int IndexListRead(FrameState& state) {
  state.IndexNames.clear();
  state.IndexOrder.clear();
  state.IndexGroup.fill(0);
  state.IndexValue1.fill(0);
  state.IndexValue2.fill(0);
  LineReader in;
  if (!in.open(nativePath(Env().DataDir + "GRPH0000.DEF"))) return 0;
  std::string line;
  while (in.next(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::vector<std::string> f = SplitFields(line, 5);
    const int n = FieldNumber(f[0]);
    // An indicator number outside the tables would index past them: such a line is
    // damaged and left out.
    if (n < 0 || n > kIndexMax) continue;
    int group = FieldNumber(f[1]);
    // These numbers have a fixed group that overrides the one in the file.
    if ((n >= 21 && n <= 23) || (n >= 26 && n <= 32)) group = 2;
    if (n == 35) group = 3;
    // A number listed twice keeps the group and values of its later line, while both lines stay in
    // the lists.
    state.IndexGroup[n] = group;
    state.IndexValue1[n] = FieldNumber(f[2]);
    state.IndexValue2[n] = FieldNumber(f[3]);
    // The blanks are added before the cut, so that short names are padded to the caption width.
    // The name is the last field and may hold commas.
    state.IndexNames.push_back(ByteLeft(std::to_string(group) + "#" + f[4] + std::string(kIndexCaption, ' '),
                                        kIndexCaption));
    // Names and order grow together: entry k of one belongs to entry k of the other.
    state.IndexOrder.push_back(n);
  }
  return static_cast<int>(state.IndexNames.size());
}

int IndexTableRead(FrameState& state) {
  // Row 0 is cleared too, though the reading below fills only rows 1 to 10.
  for (int j = 0; j <= 10; ++j)
    for (int g = 0; g < 3; ++g) {
      state.IndexTableKey[j][g].clear();
      state.IndexTableText[j][g].clear();
      state.IndexTableNote[j][g].clear();
    }
  LineReader in;
  if (!in.open(nativePath(Env().DataDir + "GRPH0004.DEF"))) return 0;
  int stored = 0;
  std::string line;
  // A line's place in the file decides where it goes: ten lines for each g, so the twelfth lands
  // in j = 2, g = 1. Blank lines are not skipped, since each one holds a place.
  for (int g = 0; g < 3; ++g) {
    for (int j = 1; j <= 10; ++j) {
      // A short file leaves the remaining entries empty, and the count tells how far it went.
      if (!in.next(line)) return stored;
      const std::vector<std::string> f = SplitFields(line, 3);
      state.IndexTableKey[j][g] = ByteLeft(f[0], 4);
      state.IndexTableText[j][g] = f[1];
      state.IndexTableNote[j][g] = f[2];
      ++stored;
    }
  }
  return stored;
}

// ---- Themes --------------------------------------------------------------------------------------

PortThemes ThemesFromPort(std::string_view portRecord) {
  // Reads a single digit from 0 to `max`; a record too short or any other character gives
  // `otherwise`. For a list theme, '2' gives 2 while '3' or a blank gives 1.
  auto digit = [&](std::size_t at, int max, int otherwise) {
    if (at >= portRecord.size()) return otherwise;
    const char c = portRecord[at];
    if (c < '0' || c > '0' + max) return otherwise;
    return c - '0';
  };
  PortThemes t;
  t.List = digit(initrec::kListTheme, 2, 1);
  t.Grph = digit(initrec::kGrphTheme, 2, 1);
  t.Print = digit(initrec::kPrintColor, 1, 0);
  return t;
}

// ---- Stock menus ---------------------------------------------------------------------------------

void StockMenuFill(FrameState& state) {
  // Rows not assigned below stay empty, which StockGroup relies on when it joins them.
  for (auto& row : state.StockCodes) row.fill(std::string());
  auto& c = state.StockCodes;
  // First index the sub-group, second the category. Codes are four characters each, run together
  // without separators, so a code of another length would shift those after it.
  c[0][0] = "PP11PP12PP13PP14PP15PP16PP18PP19GM61GM63GM64GM65MT87";
  c[2][1] = "OA07OA01OA03OA02OA05GM90GM95OA92";
  c[0][2] = "FR02FR04FR61";
  c[1][2] = "FR21FR22FR23FR65FR86";
  c[2][2] = "GB58TC01TC03TC05";
  c[0][3] = "FR11FR12FR13FR88";
  c[0][4] = "TX61";
  c[0][5] = "TX12";
  c[0][6] = "GR01GR04";
  c[1][6] = "GR02GR05GB51GR08GR13GR66";
  c[2][6] = "GR03GR12GR19GR63";
  c[0][7] = "XX02XX03XX04XX05XX62XX63XX64XX65";
  c[0][8] = "XX10XX13";
  c[0][9] = "XX20XX21";
  c[0][10] = "SI01SI10SI15SI11SI12SI14SI61";
  c[1][10] = "2914540157136501670169138315902094329501";
  c[2][10] = "874287448746874787488740";
  c[0][11] = "SI31SI32SI89SI86SI87SI88";
}

std::string StockGroup(const FrameState& state, int category) {
  std::string out;
  if (category < 0 || category >= 12) return out;
  for (int sub = 0; sub < 5; ++sub) out += state.StockCodes[sub][category];
  return out;
}

// ---- Files kept open ------------------------------------------------------------------------------

void FrameFilesOpen(FrameState& state) {
  CodeFileOpen();
  OpenKept(state.ConvFile, Env().DataDir + "CONV0000.DEF", convrec::Length);
  // Must be set before the next line, which builds the file's path from it.
  state.BrokerDir = Env().DataDir + "$$13\\";
  OpenKept(state.BrokerFile, state.BrokerDir + "DATA0000.DEF", datarec::Length);
}

void FrameFilesClose(FrameState& state) {
  // This file is shared through Codes(), so it closes whichever state is passed.
  Codes().CodeFile.close();
  state.ConvFile.close();
  state.BrokerFile.close();
}

std::string ConvRecRead(const FrameState& state, int host) {
  return ReadRecord(state.ConvFile, host, convrec::Length);
}

std::string DataRecRead(const FrameState& state, const std::string& folder, int account) {
  const std::filesystem::path path = nativePath(folder + "DATA0000.DEF");
  // The broker file already held open is reused; any other folder's file is opened for this one
  // read and goes with the local object.
  if (state.BrokerFile.isOpen() && state.BrokerFile.path() == path)
    return ReadRecord(state.BrokerFile, account, datarec::Length);
  RecordFile file;
  file.open(path, RecordFile::Mode::Read, datarec::Length);
  return ReadRecord(file, account, datarec::Length);
}

int FieldNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    // Tested before the multiplication, so the value stays below about a thousand million and fits
    // an int; further digits are dropped: "12345678901" gives 123456789. A sign is no digit, so
    // "-5" gives 0.
    if (value > 100000000) break;  // far beyond any record number or digit field
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// ---- Companion hand-over ---------------------------------------------------------------------------

std::string InstanceDigits(const std::string& instanceKey) { return ByteMid(instanceKey, 5, 4); }

std::string InstanceTail(const std::string& instanceKey) { return ByteRight(instanceKey, 8); }

bool WriteHandOver(const std::string& name) {
  const Environment& env = Env();
  // The lines carry no names, so their order is the format: the instance key first, then the
  // environment file and the folders.
  const std::string lines[] = {Zano().InstanceKey, env.EnvFile, env.AutoDir, env.DataDir, env.HostDir,
                               env.ConvDir,        env.TermDir, env.CorpDir, env.InfoDir, env.MenuDir};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // On failure the registry is left untouched, so it never names a file that was not written.
  if (!replaceFile(nativePath(name), text)) return false;
  yieldToEvents();
  Registry& reg = Reg();
  reg.Key = name;
  reg.RegSave(Zano().InstanceKey);
  return true;
}

bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(nativePath(program), ec);
  // A missing file or a folder is refused here, before any process is requested.
  if (ec || !std::filesystem::is_regular_file(path, ec)) return false;
  ProcessRequest r;
  r.program = QString::fromStdString(path.string());
  for (const std::string& a : arguments) r.arguments << cp932ToQString(a);
  // The companion starts in the current folder, so relative paths mean the same there as here.
  r.workingDirectory = QDir::currentPath();
  return startProcess(r);
}

// ---- Caption, placement and layout -------------------------------------------------------------

std::string FrameCaption(const std::string& instanceKey) {
  std::string caption = utf8ToCp932(kTitle) + "/R." + kRelease + " vir Adozire 32-rav";
  const std::string digits = ByteMid(instanceKey, 7, 2);
  const int n = FieldNumber(digits);
  // Only a second or later instance is numbered: "02" adds "#2", while "01" or no digits add
  // nothing.
  if (n > 1) caption += "#" + std::to_string(n);
  return caption;
}

FramePlacement DefaultPlacement(double screenWidth, double screenHeight, const FrameSizes& m,
                                int toolbarHeight, int statusHeight) {
  FramePlacement p;
  p.Width = m.FormAddWidth + 9300;
  // The sum is in twips; the menu bar's height comes in pixels, hence the 15.
  const double fixed = m.FormAddHeight + m.MenuBarHeight * 15.0 + toolbarHeight + statusHeight + 5310;
  // 7200 twips are 480 pixels; a screen no higher than that gets the window without the extra cell
  // rows, and maximised.
  if (screenHeight > 7200) {
    p.Height = fixed + CellHeight * 60.0;
  } else {
    p.Height = fixed;
    p.Maximized = true;
  }
  p.Left = (screenWidth - p.Width) / 2;
  // Centred, then raised by 240 twips, which is 16 pixels.
  p.Top = (screenHeight - p.Height) / 2 - 240;
  return p;
}

int ScreenRowsOf(double frameHeight, const FrameSizes& m) {
  // Takes off all that is not cells, turns twips into pixels and drops a part row: 4800 twips left
  // are 320 pixels, or 20 rows if CellHeight were 16. A frame too small gives 0.
  const double rows = std::floor((frameHeight - m.FormAddHeight - m.MenuBarHeight * 15.0 - 60) / 15 / CellHeight);
  return rows > 0 ? static_cast<int>(rows) : 0;
}

int ScreenColumnsOf(double frameWidth, const FrameSizes& m) {
  const double cols = std::floor((frameWidth - m.FormAddWidth - 60) / 15 / CellWidth);
  return cols > 0 ? static_cast<int>(cols) : 0;
}

double StatusPanel1Width(double frameWidth, double panel2, double panel3, double panel4) {
  const double w = frameWidth - 240 - panel2 - panel3 - panel4;
  // Panels wider than the frame would leave zero or less, so the width never falls below 1.
  return w <= 0 ? 1 : w;
}

double DateBarLeft(double frameWidth, double dateBarWidth) { return frameWidth - 240 - dateBarWidth + 405; }

double HostButtonLeft(double frameWidth, double buttonWidth, bool dateBarVisible, double dateBarLeft) {
  // `dateBarLeft` counts only while the bar is visible; otherwise the button is placed from the
  // frame's right edge.
  return dateBarVisible ? dateBarLeft - buttonWidth - 30 : frameWidth - buttonWidth - 150;
}

// ---- Guide panel --------------------------------------------------------------------------------

std::string GuideTitle(int hostIndex, bool info) {
  switch (hostIndex) {
    // Host 1 alone has a separate title for `info`; numbers without a case give an empty one.
    case 1: return info ? "ノルベ物産の紹介"_sj : "ＱＲＶホームトレードについて"_sj;
    case 2: return "ＷＢＬホームトレードについて"_sj;
    case 3: return "ＨＺＰホームトレードについて"_sj;
    case 4: return "ＪＤＷホームトレードについて"_sj;
    case 5: return "ＸＶＲホームトレードについて"_sj;
    case 6: return "ＷＹＭホームトレードについて"_sj;
    case 7: return "ＶＮＪホームトレードについて"_sj;
    case 10: return "ソラン取引所について"_sj;
    case 12: return "ＺＨ－Ｖｉｅｗについて"_sj;
    default: return std::string();
  }
}

std::vector<std::string> GuideLines(bool info) {
  std::vector<std::string> lines;
  LineReader in;
  if (!in.open(nativePath(Env().MenuDir + "INFO.TXT"))) return lines;
  bool pastStar = false;
  std::string line;
  while (in.next(line)) {
    // The first line that is just "*" splits the file: `info` takes what stands before it,
    // otherwise what follows. Later "*" lines are kept as text. Without one, `info` gets the whole
    // file and the other call nothing.
    if (!pastStar && line == "*") {
      if (info) break;
      pastStar = true;
      continue;
    }
    if (info || pastStar) lines.push_back(line);
  }
  return lines;
}

bool SettingBool(const std::string& value, bool defaultValue) {
  const QString v = QString::fromStdString(value).trimmed();
  if (v.compare("True", Qt::CaseInsensitive) == 0 || v == "-1" || v == "1") return true;
  if (v.compare("False", Qt::CaseInsensitive) == 0 || v == "0") return false;
  // Anything else, an empty value included, leaves the choice to the caller's default.
  return defaultValue;
}

// Writes the words that SettingBool reads back.
std::string BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace zano
