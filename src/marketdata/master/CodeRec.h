#pragma once
// The commodity master MenuDir + "CODE0000.DEF": one 128-byte record per product,
// numbered from 1, the record number being the product index used everywhere.
//
// Records 1 .. CodeBlocks x 400 are the menu area (block b holds records
// (b - 1) x 400 + 1 .. b x 400, a record's place in its block is its place in the
// product menu); the records after the last whole block are the additions area, at
// most 399 records. No record is ever removed: an emptied record keeps its place with
// a blank key. Every read and write goes through the open master `CodeFile`
// (CodeTable.h), and every write keeps the key mirror `CodeKeys` in step.
#include "RecordFile.h"
#include "settings/CodeTable.h"
#include "text/SaveList.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// One master record. Every byte of the record belongs to one field, so a record read
// and written back is the same bytes, whatever they are. Texts are CP932; a field
// holding exactly its width is stored as it stands, any other text left-aligned and
// blank-padded (cut at a character boundary when too long).
struct CodeRec {
  std::string kind;          // 商品区分: "0" .. "9", "A"
  std::string trade;         // 取引区分: "0" .. "4"; "2" an option product
  std::string label;         // 4: what the menu shows and the user may type
  std::string code;          // 4: names the product's data folder and files
  std::string name;          // 24
  std::string input;         // 8: input picture template
  std::string display;       // 8: display picture template
  std::string unit;          // 2: "円", "￠", "＄", ...
  std::array<std::string, 6> sessions;  // 4 each: 節１ .. 節６, "始値" .. "引後" or blank
  std::string volume;        // 4: 出来高 "なし" / "あり"
  std::string openInterest;  // 4: 取組高 "なし" / "あり"
  std::string news;          // 16: up to four related market-news codes
  std::string spare;         // 3
  std::string signalRatio;   // 5: written by the chart's signal test
  std::string putCall;       // 8: first half / second half of an option pair
  std::string profitRate;    // 4: signal test
  std::string lossRate;      // 4: signal test
  std::string signalFlags;   // 1: signal test
  std::string signalReverse; // 1: signal test
  std::string lineEnd = "\r\n";

  // Bytes 2-9: label and code, each blank-padded to 4.
  std::string key() const;
  // Eight blanks in the key: a free place that no lookup finds.
  bool empty() const;
  // Class "1" 通産商品 or "2" 農水商品: the products with margin schedules, position lines
  // and a trading breakdown, and 先限 as their standard continuation.
  bool DomesticFutures() const { return !kind.empty() && (kind[0] == '1' || kind[0] == '2'); }
};

// The record from its bytes; a text that ends before byte 126 is taken as blank-padded
// and ended by CR LF.
CodeRec CodeRecFrom(std::string_view bytes);
// The record's 128 bytes.
std::string CodeRecBytes(const CodeRec& rec);

// Empties a record the way deleting a product does: kind "0", bytes 2-83 blank;
// the trade kind and bytes 84-127 (related news, signal-test bytes, option pair, CR LF)
// are kept.
void CodeRecErase(CodeRec& rec);

// The additions area of the open master: from the record after the last whole block
// up to 399 records further; the menu area is records 1 .. CodeAdditionsFirst() - 1.
int CodeAdditionsFirst();
int CodeAdditionsLast();

// Reads record `record` of the open master. The record is left unchanged unless Ok; a
// record no writer makes (CodeRecParses) gives Failed: it is no product to show or save.
IoStatus CodeRecRead(int record, CodeRec& rec);

// Writes record `record` of the open master and sets entry `record` of CodeKeys to the
// record's key. A record may be written over an existing one or appended directly
// after the last (CodeCount then grows by one); any other number, one beyond the
// additions area, a damaged master (CodeFileWritable), a record its readers would take
// for damage (CodeRecParses) or a failed write gives Failed and changes neither the file
// nor the table.
IoStatus CodeRecWrite(int record, const CodeRec& rec);

// Moves the chart-settings rows of a product whose master record moved from record
// `from` to record `to`: in each of MenuDir + "LINE-000.DBF" .. "LINE-003.DBF" (498-byte
// rows) and, when MenuDir + "LINE0000.DBF" exists, "LINE0000.DBF" .. "LINE0003.DBF"
// (256-byte rows) row `from` is written as row `to`. A file that is missing is passed
// over. A source row past the end of its file moves as a fresh row (display word 129,
// zeros elsewhere), and a file too short for row `to` is first padded with fresh rows,
// so no row is ever left as a gap of zero bytes. A file with a partial row at its end is
// damaged: it is reported and not written. Ok when every present file was written.
IoStatus LineRowsMove(int from, int to);

// Plans into `save` rows first .. first + n - 1 of every chart-settings file present (as
// LineRowsMove names them) as that file's rows sources[0] .. sources[n - 1] stand now; a
// source 0, or one past the end of the file, gives a fresh row. A file too short for row
// first - 1 is padded with fresh rows in the same patch, so no row is ever a gap of zero
// bytes. False, with `failed` naming the file, when a present file cannot be read or has a
// partial row at its end: the plan must not be committed then.
bool LineRowsPlan(SaveList& save, int first, const std::vector<int>& sources, std::string* failed = nullptr);

// The patcher for a commit (SaveList::commit) that patches the open master: its records
// go in through CodeRecWrite one by one in ascending order, so that the keys and
// CodeCount follow (a patch may append directly after the last record), and are
// flushed; a patch of any other file is left to the commit, which writes it through the
// list's folder.
SaveList::Patcher CodePatcher();

// Writes master record `from` also as record `to` (CodeRecWrite) and moves its
// chart-settings rows with it (LineRowsMove). Record `from` itself is left as it is. When
// a chart row or the master record cannot be written, whatever was written is put back:
// the master and the chart files never disagree on record `to`.
IoStatus CodeRecMove(int from, int to);

}  // namespace zano
