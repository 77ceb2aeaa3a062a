#pragma once
// The environment: the data folders every part of the program builds its file names
// from, and the routines that turn a product code or a template into such a name.
//
// Folder values are system names (CP932, "\" separators, a trailing "\"); relative
// ones are relative to the program folder, which is the current folder while the
// program runs.
#include "RecordLayout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zano {

class RecordFile;

// A table of number pairs indexed like (row, i): t[0][i] and t[1][i].
using PairTable = std::array<std::vector<std::int32_t>, 2>;

struct Environment {
  // The environment file in use (a file name in the program folder) and its title, the
  // first item of the file as last read; empty when the file was missing.
  std::string EnvFile = "ZANO-WIN.DEF";
  std::string Title;

  std::string AutoDir = "AUTO\\";
  std::string DataDir = "DATA\\";
  std::string HostDir = "HOST\\DATA\\";
  std::string ConvDir = "CONV\\";
  std::string TermDir = "TERM\\";
  std::string CorpDir = "HOST\\CORP\\";
  std::string InfoDir = "HOST\\INFO\\";
  std::string MenuDir = "DATA\\";
  std::string CdRoot;  // the data CD's root with a trailing "\", or empty without one

  // Row limits of the list windows.
  int MaxGood = 200;
  int MaxHist = 800;
  int MaxBook = 400;
  int MaxInfo = 400;
  int MaxList = 800;

  // The port record in use (an InitRec of INIT0000.DEF).
  std::string PortRecord = std::string(276, ' ') + "\r\n";

  // Outside stock-data sources.
  std::string GpxDir;       // folder of the GPX archives; empty when not in use
  std::string CorpMulFile;  // "CORP_GPK.DAT" or "CORP_GPO.DAT": the multiplier table in use
  // (0, i) stock code and (1, i) its price multiplier for i = 1 .. (1, 0).
  PairTable CorpScale{std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0}};
  std::string NetDeProgram;  // the chart program's executable
  std::string NetDeDir;      // its folder, with the trailing "\"
  // The chart program's day index: (0, i) date yyyymmdd and (1, i) the record holding
  // it, in date order for i = 1 .. (1, 0); (0, 0) the newest date.
  PairTable NetDeDates{std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0}};
  // The record that holds the newest date; the chart program writes its next day into
  // the record after it (record 1 after record 200).
  std::int32_t NetDeLast = 0;
};

// The program's one environment.
Environment& Env();
// Back to the defaults (a new start, or a test's fresh program folder).
void ResetEnvironment();

// ---- The environment file ------------------------------------------------------------
// A CP932 text file in the program folder: line 1 the title, then sections started by
// "*" lines. Section "D" sets the folders ("DATA=DATA\    ;comment"), section "F" the
// row limits ("MaxGOOD= 200"). It is read as comma-separated items, so a value cannot
// hold a comma.

// The value of a key line: from after its first "=" (from its first character when it
// has none) up to the first ";" or TAB or the end; blanks are kept. `start` receives
// the byte position (from 1) where the scan stopped, one past the end when it ran out.
std::string DefValue(int& start, std::string_view line);

// Start-up: the eight folders and five limits to their defaults, then the environment
// file EnvFile when it exists. Returns 0 when the file was read, 1 when it is missing.
int EnvRead();

// Switches to the environment file `name`: records it in INFO-WIN.DEF and EnvFile,
// re-reads the folders (not AUTO, not the limits), restores missing initial copies of
// MenuDir, reloads the product-code table and reads port record 1. The title for the
// frame's status bar is left in Env().Title. Returns 0, or 1 when the file is missing
// (the folders are then the defaults and the title is empty).
int EnvSwitch(const std::string& name);

// The environment last switched to: the first line of INFO-WIN.DEF without trailing
// blanks; empty when the file is missing.
std::string InfoWinRead();

// Copies every file of folder + "INIT\" that is missing from `folder` into it; files
// present are never overwritten, and a file is never half a copy. Returns the number of
// files copied; `failed`, when given, gets the names of those that could not be.
int RestoreInitCopies(const std::string& folder, std::vector<std::string>* failed = nullptr);

// What the environment settings window edits.
struct EnvSettings {
  std::string DataDir, MenuDir, HostDir, ConvDir, TermDir, CorpDir, InfoDir, AutoDir;
  int MaxGood = 0, MaxHist = 0, MaxBook = 0, MaxInfo = 0, MaxList = 0;
};
// A row limit is written as at most four digits; EnvRewrite keeps a limit within them, so
// what the environment holds is what the file says.
inline constexpr int kRowLimitTop = 9999;
// The values in use.
EnvSettings EnvSettingsNow();

enum EnvRewriteStatus {
  EnvRewriteOk = 0,
  EnvRewriteNoFile = 1,     // EnvFile cannot be read: nothing changed
  EnvRewriteNotSaved = 2,   // the new file cannot be written: nothing changed
};
// Rewrites EnvFile with the window's folders and limits. Each key line present is
// replaced (folder lines "DATA=" and limit lines "MaxGOOD=" exactly at the line start)
// and its value taken into the environment; every other line is kept as it stands, and
// a key without a line is neither added nor changed. The old file is replaced in one
// step, so a failure leaves it whole.
int EnvRewrite(const EnvSettings& values);

// ---- Port records ----------------------------------------------------------------------
// INIT0000.DEF in DataDir: one 278-byte record per port, records 1 .. 5 for ports 1 .. 5.
// Record 1 also names the port in use. Offsets of the fields:
namespace initrec {
constexpr int kLength = 278;
constexpr int kIdent = 0, kIdentLen = 10;          // carried unchanged
constexpr int kSaver = 10, kSaverLen = 3;          // screen-saver delay, seconds
constexpr int kPortName = 13, kPortNameLen = 8;    // "標準ﾎﾟｰﾄ" or "ポート" + "１" .. "５"
constexpr int kReserved1 = 21, kReserved1Len = 2;  // carried unchanged
constexpr int kListTheme = 23;                     // "0" .. "2"
constexpr int kGrphTheme = 24;                     // "0" .. "2"
constexpr int kPrintColor = 25;                    // "0" black and white, "1" colour
constexpr int kSpeed = 26;                         // speed index, one digit
constexpr int kDialKind = 27;                      // "T" tone, "P" pulse
constexpr int kPrefix = 28, kPrefixLen = 8;        // outside-line prefix, "しない" for none
constexpr int kCalls = 36, kCallsLen = 3;          // call count
constexpr int kWait = 39, kWaitLen = 3;            // call wait, seconds
constexpr int kReserved2 = 42, kReserved2Len = 12;
constexpr int kModem = 54, kModemLen = 74;         // modem strings 0 .. 2 at kModem + 74 * k
}  // namespace initrec

// The port number a record's port name gives: 1 for "標準ﾎﾟｰﾄ", else the value of its
// fourth character taken as a digit (full-width digits too); 0 when that is no digit.
int PortNumber(std::string_view record);
// Reads record `port` into PortRecord; false (PortRecord unchanged) when it cannot.
// `unread`, when given, is set when INIT0000.DEF is there but could not be read or is
// damaged (not whole records, or a record that is no CR LF line); not when it is missing
// or holds fewer records.
bool PortRecordRead(int port, bool* unread = nullptr);
// Start-up: record 1, then the record of the port it names. Returns the port number.
int PortSelect();
// As PortSelect, but the port name, dialling kind, prefix, reserved 12 bytes and modem
// strings are blanked before the port's record is read, so that they read blank when
// the record is missing. Returns the port number.
int PortRead();
// The port record as the settings window writes it: identifier, reserved bytes and modem
// strings texts carried as read, the screen-saver delay, call count and call wait "###"
// (0 .. 999, or blank), the themes "0" .. "2", the print mode "0" or "1", the speed one
// digit (blank in a record first made from a blank one), the dialling kind "T" or "P",
// and CR LF. The blank lines written before a port's record are free places (record 1
// among them holding the name of the port in use).
const RecordKind& PortRecKind();

// ---- Outside stock-data sources ---------------------------------------------------------
// INIT0001.DEF in DataDir: 256-byte records of three 80-byte items, each a flag ("1" on),
// three blanks, a 74-byte path and two blanks; then 14 blanks and CR LF. Record 1 is the
// GPX data (item 1 on/off, item 2 the Gk folder, item 3 the Go folder), record 2 the
// chart program (item 1 on/off and its executable).
constexpr int kInitLinkRecLen = 256;
struct InitLinkItem {
  bool on = false;
  std::string path;  // without trailing blanks
};
struct InitLinkRec {
  std::array<InitLinkItem, 3> item;
};
// The record as InitLinkMake lays it: each item's flag "0" or "1", its three blanks, its
// path text and two blanks, then 14 blanks and CR LF.
const RecordKind& InitLinkRecKind();
// Reads a record; false (and every item off and blank) when it cannot be read. `unread`,
// when given, is set when the file is there but unreadable or damaged.
bool InitLinkRead(int record, InitLinkRec& rec, bool* unread = nullptr);
// The record's bytes.
std::string InitLinkMake(const InitLinkRec& rec);
// Writes records (number, record), creating the file when it is missing: the whole file
// is replaced at once, so either every record given is saved or none is. Returns true
// when written; a damaged or unreadable file is left as it is (false).
bool InitLinkWrite(const std::vector<std::pair<int, InitLinkRec>>& records);
inline bool InitLinkWrite(int record, const InitLinkRec& rec) { return InitLinkWrite({{record, rec}}); }

// Multiplier tables CORP_GPK.DAT and CORP_GPO.DAT in DataDir: 12-byte lines of a
// four-character stock code, ",", a five-character right-aligned multiplier and CR LF;
// a line whose code is blank is an empty slot.
constexpr int kCorpMulRecLen = 12;
// One line per stock code (1000 .. 9999) and room for blank lines: a longer table is
// damaged and is not read.
constexpr std::int64_t kCorpMulMaxRecords = 100000;
// A line of a multiplier table as the editor writes it: the code four digits (blank in an
// empty slot), ",", the multiplier right-aligned "####0" (blank in an empty slot), CR LF.
const RecordKind& CorpMulRecKind();
// Whether a record of a multiplier table is one (CorpMulRecKind).
bool CorpMulParses(std::string_view record);

// CorpScale from DataDir + CorpMulFile (empty when the table is missing; a damaged table
// is told and left empty).
void CorpScaleLoad();
// Reads record 1 of INIT0001.DEF: GpxDir and CorpMulFile from the Gk folder, else the
// Go folder, and loads CorpScale; without a folder GpxDir is empty and CorpScale too.
void GpxInit();
// Reads record 2 of INIT0001.DEF: NetDeProgram and NetDeDir, and builds NetDeDates
// from the chart program's reference file NetDeDir + "DD\10010" (empty without it).
void NetDeInit();
// Given an open chart-program file of 36-byte records, rebuilds NetDeDates from it
// when the record after the newest one indexed holds a newer day. Returns true when
// it rebuilt the index.
bool NetDeIndex(const RecordFile& file);
// The date (yyyymmdd) of a chart-program record: its first field is the day serial
// as a single float. 0 for a value that is no date.
int NetDeDate(std::string_view record);
constexpr int kDdRecLen = 36;
// The chart program keeps a few hundred days a file; an index this long is a damaged file.
constexpr std::int64_t kNetDeMaxRecords = 1000000;

// A product code that may become part of a file name: four ASCII letters or digits
// (commodity codes such as "PP11", stock codes "1301", stock groups "1XXX"). Codes
// come from files and downloads, so every path builder below refuses anything else
// ("\", "/", ":", ".", wildcards, control bytes, double-byte text): no code can
// reach outside its data folder.
bool IsPlainCode(const std::string& code);
// A stock code ("1301") or stock group ("1XXX"): codes from "1000" to "9999" as text.
// Their prices live under CorpDir, grouped by their first digit.
bool IsStockCode(const std::string& code);

// The local and data-CD folders of a product's price files. Returns the number of
// leading date digits of its price-file names: 6 (yyyymm) for a commodity, 4 (yyyy)
// for a stock or stock group, whose "folder" ends in the code itself so that the
// year and ".DBF" are appended directly. The CD folder is empty without a data CD.
// A code that is not plain gives 0 and two empty folders.
int DataPath(const std::string& code, std::string& local, std::string& cd);

// Creates the product's local data folder when it is missing. Returns 0, or 2 when
// the code is not plain (nothing is created). A failing creation is left for the
// later file open to report.
int DataDirMake(const std::string& code);

// Expands the date tokens ("yyyy" or "yy", "mm", "dd", each its first occurrence)
// and then the folder tokens ("%DATA%", "%HOST%", "%TERM%", "%CORP%" the first,
// "%CONV%" and "%INFO%" every occurrence) of a template for date (yyyymmdd).
std::string PathExpand(int date, const std::string& templ);

// Output file-name templates, DataDir + "TAKE0000.DEF": one 78-byte record per
// window kind (1 manual entry, 2 market sheet, 3 market news, 5 open positions,
// 6 closed positions, 7 account book, 8 commodity master, 9 indicator scan,
// 11 option board), a 76-character template and CR LF.
constexpr int kTakeRecLen = 78;
constexpr int kTakeTemplateLen = 76;
// A template record: the template text and CR LF.
const RecordKind& TakeRecKind();
// The template of one window kind without trailing blanks; empty when the file or
// the record is missing.
std::string TakeRead(int kind);
// Every record's template without trailing blanks, in record order. A damaged file (not
// whole records, or a record that is no CR LF line) is told once and gives none.
std::vector<std::string> TakeAll();

// Whether a record of a settings file kept as fixed-width text lines ends in CR LF.
bool LineRecordParses(std::string_view record);

}  // namespace zano
