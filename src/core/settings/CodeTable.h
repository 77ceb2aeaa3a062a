#pragma once
// The product-code table: the 8-character key of every record of the commodity
// master, kept in memory so that a product is found by its code without reading the
// file, and the small product lookups and price-format helpers built on it.
//
// A product's index is its record number in the commodity master MenuDir +
// "CODE0000.DEF" (128-byte records, numbered from 1). A key is 8 CP932 bytes: bytes
// 1-4 the label the product menu shows and the user may type, bytes 5-8 the product
// code that names the product's data files.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

constexpr int kCodeRecLen = 128;
// The master grows in blocks of 400 records, one menu of 20 pages of 20 items each.
constexpr int kCodeBlock = 400;
// A product index is a 16-bit number: a master with more records is damaged, and only
// the records an index can reach are read.
constexpr int kCodeMaxRecords = 32767;

// Byte offsets of the commodity master record fields.
namespace coderec {
constexpr std::size_t Kind = 0;       // 1: product kind "0".."9", "A"
constexpr std::size_t Trade = 1;      // 1: trade kind
constexpr std::size_t Key = 2;        // 8: label (4) + code (4)
constexpr std::size_t Label = 2;      // 4
constexpr std::size_t Code = 6;       // 4
constexpr std::size_t Name = 10;      // 24
constexpr std::size_t Input = 34;     // 8: input picture template
constexpr std::size_t Display = 42;   // 8: display picture template
constexpr std::size_t Unit = 50;      // 2: price unit
constexpr std::size_t Sessions = 52;  // 6 x 4: session source of each price slot
constexpr std::size_t Volume = 76;        // 4: 出来高 "なし" / "あり"
constexpr std::size_t OpenInterest = 80;  // 4: 取組高 "なし" / "あり"
constexpr std::size_t News = 84;          // 16: up to four related market-news codes
constexpr std::size_t Spare = 100;        // 3: blank
constexpr std::size_t SignalRatio = 103;  // 5: signal test ratio, right-aligned
constexpr std::size_t PutCall = 108;      // 8: two 4-character halves of an option pair
constexpr std::size_t ProfitRate = 116;   // 4: signal test profit-take rate, right-aligned
constexpr std::size_t LossRate = 120;     // 4: signal test loss-cut rate, right-aligned
constexpr std::size_t SignalFlags = 124;  // 1: "0".."3"
constexpr std::size_t SignalReverse = 125;  // 1: "1" reversed signals, else "0"
constexpr std::size_t LineEnd = 126;      // 2: CR LF
constexpr std::size_t KeyLen = 8;
constexpr std::size_t NameLen = 24;
constexpr std::size_t FormatLen = 8;
constexpr std::size_t SessionLen = 4;
constexpr std::size_t SessionsLen = 24;
constexpr std::size_t FlagLen = 4;
constexpr std::size_t NewsLen = 16;
constexpr std::size_t SpareLen = 3;
constexpr std::size_t SignalRatioLen = 5;
constexpr std::size_t PutCallLen = 8;
constexpr std::size_t RateLen = 4;
}  // namespace coderec

// The program's one product-code table and its open commodity master.
struct CodeTable {
  // Entry r: the key of record r, 8 bytes; index 0 .. CodeBlocks * 400 + 399, so that
  // the additions area behind the last whole block has room. Entry 0 is no product;
  // callers may use it as a scratch key.
  std::vector<std::string> CodeKeys;
  // Entry r: the place 1..n of product r in the multi-product selection, 0 when not
  // selected; entry 0 holds n (0 = no selection). Same bounds as CodeKeys.
  std::vector<std::int16_t> CodeMarks;
  int CodeCount = 0;   // whole records of the master
  int CodeBlocks = 0;  // whole blocks of 400 records
  // The master, open for the whole run; every reader and writer of a master record
  // goes through it. Closed when the master is missing.
  RecordFile CodeFile;
  // The master as CodeFileOpen found it. Damaged (not a whole number of records, or a
  // record that does not parse) or Unreadable: the table holds what could be read, and no
  // writer writes the file.
  RecordsState CodeState = RecordsState::Missing;
};

CodeTable& Codes();
// An empty table and a closed master (a new start, or a test's fresh program folder).
void ResetCodeTable();

// (Re)opens MenuDir + "CODE0000.DEF" as the open commodity master `CodeFile`
// (read-write, or read-only when the file cannot be written). A missing file leaves
// it closed and is not created. True when it is open.
bool CodeFileOpen();

// The master record's fields as its writers lay them: the product kind and trade kind
// each one of their set (the trade kind blank for a host addition), texts without a
// control byte, the signal test's ratio and rates right-aligned digits in their range or
// blank, its flags a digit of their set or blank, and CR LF. An emptied product keeps
// kind "0" and its CR LF; a place of blanks and CR LF alone is empty too. A record of NULs,
// or of blanks without its CR LF, is none a writer makes.
const RecordKind& CodeRecKind();
// Whether a record read from the master is one (CodeRecKind).
bool CodeRecParses(std::string_view rec);

// Whether the open master may be written: it was whole when opened and still is a whole
// number of records. Every writer of master records asks first and refuses otherwise.
bool CodeFileWritable();

// The record lengths of the two chart-settings families, one record per product:
// "LINE-00p.DBF" and the auxiliary "LINE000p.DBF" (p the period number).
constexpr int kLineRecLen = 498;
constexpr int kLineAuxRecLen = 256;

// The chart-settings files that follow the master record for record, with their record
// lengths: MenuDir + "LINE-000.DBF" .. "LINE-003.DBF" and, when MenuDir + "LINE0000.DBF"
// exists, "LINE0000.DBF" .. "LINE0003.DBF".
std::vector<std::pair<std::string, int>> ChartSettingsFiles();

// The commit list (text/SaveList.h) of the saves that change several files of MenuDir at
// once: a master addition with the chart-settings rows that move with its records, a chart
// setting's LINE record with its DAYS record. MenuDir + "MENU.LST".
std::string MenuSaveList();
// Finishes the save the list `list` names, if a crash or a failed step left one, so that
// the master and the files saved with it are read as one save left them; when the master
// is open, the table then re-reads its keys (marks stay). False when it could not be
// finished: the files may hold parts of two saves, and no save may write the list over it.
bool CodeSaveFinish(const std::string& list);

// (Re)opens the master (CodeFileOpen) and rebuilds the table from it, every mark 0. A
// save of the master that a crash stopped is finished first (MenuSaveList).
// At login (`login`) the chart-settings files MenuDir + "LINE-000.DBF" .. "LINE-003.DBF"
// (498-byte records) and, when MenuDir + "LINE0000.DBF" exists, "LINE0000.DBF" ..
// "LINE0003.DBF" (256-byte records) are first padded to the number of products with
// records holding 129 in their first 16-bit field and zero elsewhere; longer files stay
// as they are. `progress`, when given, is called with the record number after every
// 400 records. Returns CodeCount; a missing master gives 0. A master that is damaged is
// read as far as it is whole and the user is told once; one that is there but cannot be
// read is told too.
int CodeTableLoad(bool login, const std::function<void(int record)>& progress = nullptr);

// The 8-byte key (label and code) of record `record`; eight blanks for a record outside
// the table.
std::string CodeKeyOf(int record);

// The product index of a code, else of a label (the first 4 bytes of `code`,
// blank-padded); 0 when unknown or blank. A four-digit stock code without its own
// record but with yearly price files under CorpDir maps to its group's record
// ("1301" -> "1XXX"), whose entry then carries that stock's code as its code until
// another stock of the group is looked up.
int CodeIndex(std::string_view code);

// The product index of a typed label, else code, compared after trimming blanks
// (case-sensitive); on success `text` becomes the product's 4-byte code. 0 when
// unknown.
int CodeByName(std::string& text);

// The 24-byte name of the product whose code is exactly `code`, read through
// CodeFile; 24 blanks when unknown or unreadable.
std::string CodeName(std::string_view code);
// The same for a window that shows the name: false (with `name` 24 blanks) when the
// master could not be read, so that the window can say so rather than show no name as
// the product's.
bool CodeNameRead(std::string_view code, std::string& name);
// What such a window says then (CP932).
std::string CodeNameUnreadText();

// "1" when the code is exactly one of the stock group codes "1XXX" .. "9XXX", else "0".
std::string IsCorpGroup(std::string_view code);

// A price for display by a picture template: 0 gives "-" and blanks to the template's
// width; a template ending in "・" shows the value divided by 1000.
std::string PriceFormat(std::string_view picture, float value);

// The decimal position of the smallest unit a display template shows: 1 units,
// 2 tens, 3 hundreds ..., 0 the first decimal, -1 the second, and so on.
int FormatKeta(std::string_view picture);

// 10 to the power FormatKeta(picture) + n - 2, as a single: with n = 1 the smallest price
// step the template shows. 0 for a template that shows no digit.
float PriceUnit(std::string_view picture, int n);

}  // namespace zano
