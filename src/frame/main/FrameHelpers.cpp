/*
 * Supplies the frame with captions, themes, product lists, measurements and guide text, and hands
 * work to companion programs. The caption and layout routines work from their arguments alone, so
 * they need no window. The companion routines share the instance key: CompanionRun writes the
 * program's folders to a file named after it and then starts the program, while PostToCompanion
 * leaves a command in the settings under keys made from its digits. Several texts are CP932 cut by
 * byte position, so those slices depend on fixed widths.
 */
#include "main/FrameHelpers.h"

#include "convert/ProcCONV.h"
#include "master/FormSeek.h"

#include "main/FrameCommands.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "program/ProgramState.h"
#include "screen/CellScreen.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/Outside.h"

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

}  // namespace

// Resets stores that belong to the process rather than to a frame, so a new frame would otherwise
// start with what the last one left in them.
void ResetFrameProgramState() {
  ResetProgramState();
  ResetConvSlots();
  ResetSeek();
  ResetGroups();
  // The chart line colours belong to a layer core cannot see: back to before any load.
  GrphColors() = LineColors();
}

// ---- Host environments ---------------------------------------------------------------------

std::string HostMenuCaption(int index) {
  // The position in the table is the host index, so the dashed entries must stay to keep the later
  // captions at their numbers.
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
  // Only -1 and 1 are tested; 0 and any stray value share the last caption.
  if (hostMode == -1) return "接続"_sj;
  if (hostMode == 1) return "標準"_sj;
  return "高速"_sj;
}

std::string MainModeCaption(int mainMode) {
  // Each caption takes four CP932 bytes, as four half-width kana or two kanji. Mode 3 starts at
  // byte 8 and gives "入力"; a caption of another length would shift those after it.
  const std::string all = "ﾁｬｰﾄ帳票入力設定市況指数"_sj;
  if (mainMode < 1 || mainMode > 6) mainMode = 1;
  return all.substr(static_cast<std::size_t>(mainMode - 1) * 4, 4);
}

std::string BarSpanCaption(int barSpan) {
  // Here each character is two bytes: span 1 starts at byte 2 and gives "週足". A span out of range
  // is shown as the daily one.
  const std::string all = "日週月年"_sj;
  if (barSpan < 0 || barSpan > 3) barSpan = 0;
  return all.substr(static_cast<std::size_t>(barSpan) * 2, 2) + "足"_sj;
}

// ---- Themes --------------------------------------------------------------------------------------

PortThemes ThemesFromPort(std::string_view portRecord) {
  // A record too short for the position, or a character outside '0' .. '0' + max, yields the
  // fallback. With max 2 and fallback 1, '2' gives 2 while '3' and a blank give 1.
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

StockMenuTable StockMenuCodes() {
  // The first index is the part and the second the category, which is the menu item less 3. Every
  // code must be exactly four bytes, since GroupCategory cuts the joined text at every fourth
  // byte.
  StockMenuTable c;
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
  return c;
}

std::string StockGroup(const StockMenuTable& table, int category) {
  // The parts are joined in order without a separator, so category 6 starts "GR01GR04GR02". A
  // category outside 0 .. 11 gives empty text, for which GroupCategory opens nothing.
  std::string out;
  if (category < 0 || category >= 12) return out;
  for (int sub = 0; sub < 5; ++sub) out += table[sub][category];
  return out;
}

// ---- Companion hand-over ---------------------------------------------------------------------------

std::string InstanceDigits(const std::string& instanceKey) { return ByteMid(instanceKey, 5, 4); }

std::string InstanceTail(const std::string& instanceKey) { return ByteRight(instanceKey, 8); }

bool WriteHandOver(const std::string& name) {
  const Environment& env = Env();
  // The lines carry no names, so their order is the format: the instance key first, then the
  // environment file and the folders. A reader depends on each position.
  const std::string lines[] = {Zano().InstanceKey, env.EnvFile, env.AutoDir, env.DataDir, env.HostDir,
                               env.ConvDir,        env.TermDir, env.CorpDir, env.InfoDir, env.MenuDir};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // The settings entry is saved only after the file is in place, so it does not announce a file
  // that could not be written. The entry's key is the file's name.
  if (!replaceFile(nativePath(name), text)) return false;
  yieldToEvents();
  Registry& reg = Reg();
  reg.Key = name;
  reg.RegSave(Zano().InstanceKey);
  return true;
}

bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments) {
  // Only a program of the program folder itself: no folder part, no way out of it.
  if (program.empty() || program.find_first_of("\\/:") != std::string::npos || program == "." ||
      program == "..")
    return false;
  std::error_code ec;
  const std::filesystem::path folder =
      Zano().ProgramDir.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(Zano().ProgramDir);
  // Checked at once because the next call reuses ec and would overwrite the failure. With no
  // program folder set, the current directory takes its place.
  if (ec) return false;
  const std::filesystem::path path = std::filesystem::absolute(folder / nativePath(program), ec);
  // A missing file or a folder of that name ends here with false, before StartOrSay is asked to
  // start anything.
  if (ec || !std::filesystem::is_regular_file(path, ec)) return false;
  ProcessRequest r;
  r.program = QString::fromStdString(path.string());
  for (const std::string& a : arguments) r.arguments << cp932ToQString(a);
  r.workingDirectory = QString::fromStdString(folder.string());
  return StartOrSay(r, QStringLiteral("連携プログラム %1").arg(QString::fromStdString(program)));
}

bool CompanionRun(int hostIndex) {
  if (hostIndex < 0 || hostIndex > HostLast) return false;
  const ZanoState& z = Zano();
  // Written before the start, so that the file is there when the program comes up. The program
  // gets only "#" and the instance digits as its argument.
  WriteHandOver("MENU" + InstanceTail(z.InstanceKey));
  return StartCompanion(z.HostNames[static_cast<std::size_t>(hostIndex)] + ".EXE",
                        {"#" + InstanceDigits(z.InstanceKey)});
}

// Cuts at the first dot, so "A.B.C" gives "A". Without a dot find returns npos, and substr then
// keeps the whole name.
std::string EnvName(const std::string& envFile) { return envFile.substr(0, envFile.find('.')); }

std::string CompanionKey(const std::string& envFile) { return EnvName(envFile) + ".$$$"; }

bool PostToCompanion(const std::string& command) {
  const std::string name = EnvName(Env().EnvFile);
  const std::string digits = InstanceDigits(Zano().InstanceKey);
  // Nothing is posted under the name ZANO-WIN or without digits to tell the instances apart,
  // because the keys below are built from those digits.
  if (name == "ZANO-WIN" || digits.empty()) return false;
  Registry& reg = Reg();
  reg.Key = "CallFlag" + digits;
  // The environment name goes in first; if it cannot be saved, the command is not stored either.
  if (!reg.RegSave(name)) return false;
  reg.Key = "CallMenu" + digits;
  return reg.RegSave(command);
}

std::string MenuLineKey(int item, int hostIndex) {
  // The host index is padded to two digits, so item 1 with host 3 gives "Zano.MenuLineMenu103".
  return "Zano.MenuLineMenu" + std::to_string(item) + FormatInt("00", static_cast<std::int16_t>(hostIndex));
}

bool MenuLineStored(int item, int hostIndex) {
  const bool standard = hostIndex == 0;
  // The second argument is the default: item 0 starts on for host 0 only, and the other items
  // start on for every host except 0.
  return SettingBool(Reg().RegGet(MenuLineKey(item, hostIndex)), item == 0 ? standard : !standard);
}

// ---- Caption, placement and layout -------------------------------------------------------------

std::string FrameCaption(const std::string& instanceKey) {
  std::string caption = utf8ToCp932(kTitle) + "/R." + kRelease + " vir Adozire 32-rav";
  // These are the last two of the four digits InstanceDigits takes. "02" adds "#2", while "01"
  // leaves the caption without a number.
  const std::string digits = ByteMid(instanceKey, 7, 2);
  const int n = FieldNumber(digits);
  if (n > 1) caption += "#" + std::to_string(n);
  return caption;
}

FramePlacement DefaultPlacement(double screenWidth, double screenHeight, const FrameSizes& m,
                                int toolbarHeight, int statusHeight) {
  FramePlacement p;
  p.Width = m.FormAddWidth + 9300;
  const double fixed = m.FormAddHeight + m.MenuBarHeight * 15.0 + toolbarHeight + statusHeight + 5310;
  if (screenHeight > 7200) {
    // ScreenRowsOf counts CellHeight * 15 as one row, so a tall screen gets room for four more
    // rows. At 7200 or less the window is maximized, and this size is only the one it would be
    // restored to.
    p.Height = fixed + CellHeight * 60.0;
  } else {
    p.Height = fixed;
    p.Maximized = true;
  }
  p.Left = (screenWidth - p.Width) / 2;
  p.Top = (screenHeight - p.Height) / 2 - 240;
  return p;
}

int ScreenRowsOf(double frameHeight, const FrameSizes& m) {
  // Rounded down so that a partly visible row does not count: with 4815 left and a cell height of
  // 16, 4815 / 15 / 16 is 20.06 and gives 20. A frame too low for one row gives 0, never a
  // negative count.
  const double rows = std::floor((frameHeight - m.FormAddHeight - m.MenuBarHeight * 15.0 - 60) / 15 / CellHeight);
  return rows > 0 ? static_cast<int>(rows) : 0;
}

int ScreenColumnsOf(double frameWidth, const FrameSizes& m) {
  const double cols = std::floor((frameWidth - m.FormAddWidth - 60) / 15 / CellWidth);
  return cols > 0 ? static_cast<int>(cols) : 0;
}

double StatusPanel1Width(double frameWidth, double panel2, double panel3, double panel4) {
  // The first panel takes what the other three leave. Once they fill the frame it falls back to 1,
  // so the width never reaches zero or below.
  const double w = frameWidth - 240 - panel2 - panel3 - panel4;
  return w <= 0 ? 1 : w;
}

double DateBarLeft(double frameWidth, double dateBarWidth) { return frameWidth - 240 - dateBarWidth + 405; }

double HostButtonLeft(double frameWidth, double buttonWidth, bool dateBarVisible, double dateBarLeft) {
  // With the date bar visible the button sits 30 left of it; hidden, it moves to the frame's right
  // edge. For a 9420 frame and a 900 button, a bar at 6585 gives 5655, and no bar gives 8370.
  return dateBarVisible ? dateBarLeft - buttonWidth - 30 : frameWidth - buttonWidth - 150;
}

// ---- Guide panel --------------------------------------------------------------------------------

std::string GuideTitle(int hostIndex, bool info) {
  // The flag matters for host 1 alone, which has two titles; hosts without a case get an empty
  // title.
  switch (hostIndex) {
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
  // A guide that cannot be read says so rather than stand empty, or in part.
  const std::vector<std::string> unread = {"INFO.TXT を読めません。"_sj};
  if (!in.open(nativePath(Env().MenuDir + "INFO.TXT"))) return in.unread() ? unread : lines;
  bool pastStar = false;
  std::string line;
  while (in.next(line)) {
    // The first line that is just "*" divides the file. With A, B, *, C the info text is A, B and
    // the other text is C; later "*" lines are kept as text, and without a divider the second text
    // is empty.
    if (!pastStar && line == "*") {
      if (info) break;
      pastStar = true;
      continue;
    }
    if (info || pastStar) lines.push_back(line);
  }
  // Asked again after the loop because next also ends when reading fails; the lines gathered so
  // far are then replaced by the message.
  return in.unread() ? unread : lines;
}

}  // namespace zano
