// The chart settings records LINE-<p>.DBF and DAYS-<p>.DEF, their reader and writers,
// and the named-pattern files LINE-nnn.DEF / SIGN-nnn.DEF as the chart reads them.
#include "settings/ChartSettings.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/PatternFiles.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"
#include "style/LineStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>

namespace zano {

namespace {

using namespace literals;

// "000" of a number 0 .. 999.
std::string Three(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// An indicator word with no line on (255 or less) counts as hidden.
std::int32_t ShownOnlyWithLines(std::int32_t w) { return w > 255 ? w : (w & ~static_cast<std::int32_t>(kLineShown)); }

// The leading hex digits of a pattern half as a 32-bit word (8 digits wrap to negative
// as they did in the 32-bit field); no digit gives 0.
std::int32_t HexWord(std::string_view digits) {
  std::uint32_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else break;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  return static_cast<std::int32_t>(v);
}

bool Exists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(nativePath(name), ec);
}

// ---- The record kinds ----------------------------------------------------------------------

// The chart settings record keeps no price the price store could not hold.
static_assert(linerec::kScaleCeiling == pricerec::PriceCeiling);

std::vector<RecordField> DaysRecFields() {
  static std::array<std::string, daysrec::kLines> periods;
  std::vector<RecordField> fields;
  for (int k = 0; k < daysrec::kLines; ++k) {
    periods[static_cast<std::size_t>(k)] = "Periods" + std::to_string(k + 1);
    fields.push_back({.name = periods[static_cast<std::size_t>(k)].c_str(),
                      .offset = daysrec::Periods + static_cast<std::size_t>(k) * daysrec::kPeriodLen,
                      .width = daysrec::kPeriodLen, .type = FieldType::Text});
  }
  const auto text = [](const char* name, std::size_t offset, std::size_t width) {
    return RecordField{.name = name, .offset = offset, .width = width, .type = FieldType::Text};
  };
  const auto digit = [](const char* name, std::size_t offset, double high) {
    return RecordField{.name = name, .offset = offset, .width = 1, .type = FieldType::Digits, .low = 0, .high = high};
  };
  // The fourth digits are written 0 and never read; a file that came with other digits
  // there is still one the program shipped.
  const std::vector<RecordField> rest = {
      text("Gap1", daysrec::Gap1, 1),
      digit("SellCase0", daysrec::SellCase, 8),
      digit("SellCase1", daysrec::SellCase + 1, 8),
      digit("SellCase2", daysrec::SellCase + 2, 3),
      digit("SellCase3", daysrec::SellCase + 3, 9),
      digit("BuyCase0", daysrec::BuyCase, 8),
      digit("BuyCase1", daysrec::BuyCase + 1, 8),
      digit("BuyCase2", daysrec::BuyCase + 2, 3),
      digit("BuyCase3", daysrec::BuyCase + 3, 9),
      text("Gap2", daysrec::Gap2, 1),
      text("SellData0", daysrec::SellData, daysrec::DataLen),
      text("SellData1", daysrec::SellData + daysrec::DataLen, daysrec::DataLen),
      text("Gap3", daysrec::Gap3, 1),
      text("BuyData0", daysrec::BuyData, daysrec::DataLen),
      text("BuyData1", daysrec::BuyData + daysrec::DataLen, daysrec::DataLen),
      text("Gap4", daysrec::Gap4, 1),
      text("SellTest0", daysrec::SellTest, daysrec::DataLen),
      text("SellTest1", daysrec::SellTest + daysrec::DataLen, daysrec::DataLen),
      {.name = "LineEnd", .offset = daysrec::LineEnd, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"},
  };
  fields.insert(fields.end(), rest.begin(), rest.end());
  return fields;
}

// The record of no lines a save puts in front of its own when the file is shorter: blanks
// and CR LF, which reads as a missing one.
bool DaysRecFree(std::string_view rec) {
  return rec.substr(daysrec::LineEnd) == "\r\n" &&
         rec.substr(0, daysrec::LineEnd).find_first_not_of(' ') == std::string_view::npos;
}

const RecordKind kDaysRec{
    .name = "indicator periods",
    .length = daysrec::kLength,
    .fields = DaysRecFields(),
    .freeRecord = DaysRecFree,
    .rule = {},
    .files = {"DATA/DAYS-###.DEF"},
};
const RecordKindRegistrar kDaysRecRegistered(kDaysRec);

// The highest value of condition selector k (0 .. 7) a writer stores: operators 0 .. 8,
// links 0 .. 3 (the fourth selectors are set to 0 before).
int CaseHighest(std::size_t k) { return k % 4 == 3 ? 0 : k % 4 == 2 ? 3 : 8; }

// Reads record `product` whole. Past the end of the file: a fresh record and Ok, with
// `pastEnd` set. A record cut by the end of the file (a damaged file) is Failed; one that
// does not parse is NotRead, `rec` left as it was.
IoStatus ReadWhole(const RecordFile& file, int product, LineRec& rec, bool& pastEnd) {
  pastEnd = false;
  if (product < 1) return IoStatus::Failed;
  const std::int64_t start = static_cast<std::int64_t>(product - 1) * linerec::kLength;
  const std::int64_t size = file.size();
  if (size < 0) return IoStatus::Failed;
  if (start >= size) {
    rec = LineRec{};
    pastEnd = true;
    return IoStatus::Ok;
  }
  std::string bytes;
  if (file.read(product, bytes) != IoStatus::Ok) return IoStatus::Failed;
  LineRec read;
  if (!LineRecDecode(bytes, read)) return IoStatus::Failed;
  // Settings no writer stores (a scale that is no price, a bar width past 縮小) would be
  // drawn as they stand: the record is damage.
  if (!RecordParses(LineRecKind(), bytes)) return IoStatus::NotRead;
  rec = read;
  return IoStatus::Ok;
}

}  // namespace

std::vector<int> SelectionTargets(int product) {
  const CodeTable& codes = Codes();
  std::vector<int> targets;
  if (!codes.CodeMarks.empty() && codes.CodeMarks[0] > 0) {
    const int last = std::min<int>(codes.CodeBlocks * kCodeBlock, static_cast<int>(codes.CodeMarks.size()) - 1);
    for (int r = 1; r <= last; ++r)
      if (codes.CodeMarks[static_cast<std::size_t>(r)] >= 1) targets.push_back(r);
  } else {
    targets.push_back(product);
  }
  return targets;
}

namespace {

// Reads every target into `working`, lets `change` alter it, and plans the file with
// every target changed into `save`: the selection is stored as one, never some products
// and not others. A target past the end is appended after fresh records that fill the
// gap. False, planning nothing, when the file or a target cannot be read whole.
template <typename Change>
bool PlanTargets(SaveList& save, int period, int product, LineRec& working, Change change) {
  const std::filesystem::path path = nativePath(LineFileName(period));
  std::string bytes;
  if (ReadFileWhole(path, bytes) != ReadStatus::Ok) return false;
  // A file cut short or added to is damaged: no record of it is written over.
  if (!RecordSpanOf(static_cast<std::int64_t>(bytes.size()), linerec::kLength).whole) return false;
  const auto length = static_cast<std::size_t>(linerec::kLength);
  for (int target : SelectionTargets(product)) {
    if (target < 1) return false;
    const std::size_t at = static_cast<std::size_t>(target - 1) * length;
    const bool pastEnd = at >= bytes.size();
    LineRec rec;
    if (pastEnd)
      rec = LineRec{};
    else if (!LineRecDecode(std::string_view(bytes).substr(at, length), rec) ||
             !RecordParses(LineRecKind(), std::string_view(bytes).substr(at, length)))
      return false;  // a damaged record is never written over
    change(rec);
    working = rec;
    if (pastEnd) {
      const std::string fresh = LineRecEncode(LineRec{});
      while (bytes.size() < at) bytes += fresh;
      bytes += LineRecEncode(rec);
    } else {
      bytes.replace(at, length, LineRecEncode(rec));
    }
  }
  save.replace(path, std::move(bytes));
  return true;
}

// The commit of a chart-settings save that is told only as done or not. A list that stands
// after a rename failed is the next reader's to finish, and with it the save: it is
// finished now, so that what the user is told is what that reader will find.
SaveListStatus Commit(SaveList& save) {
  const SaveListStatus status = save.commit();
  return status == SaveListStatus::Incomplete && MasterSaveFinish() ? SaveListStatus::Ok : status;
}

template <typename Change>
bool WriteTargets(int period, int product, LineRec& working, Change change) {
  if (!MasterSaveFinish()) return false;
  SaveList save(nativePath(MenuSaveList()));
  return PlanTargets(save, period, product, working, change) && Commit(save) == SaveListStatus::Ok;
}

// The record of `indicator` in DAYS-<p>.DEF from the tables; selectors 3 and 7 (the
// unused fourth digits) are set to 0 first.
std::string DaysRecord(int indicator, DaysTables& t) {
  const auto i = static_cast<std::size_t>(indicator);
  t.Case[3][i] = 0;
  t.Case[7][i] = 0;
  std::string rec(daysrec::kLength, ' ');
  for (std::size_t k = 1; k <= daysrec::kLines; ++k)
    field::putField(rec, daysrec::Periods + (k - 1) * daysrec::kPeriodLen, daysrec::kPeriodLen, t.Text[k][i]);
  // A selector outside its list is stored as 0, the list's first entry.
  auto digit = [](int v, std::size_t k) { return v >= 0 && v <= CaseHighest(k) ? static_cast<char>('0' + v) : '0'; };
  for (std::size_t k = 0; k < 4; ++k) {
    rec[daysrec::SellCase + k] = digit(t.Case[k][i], k);
    rec[daysrec::BuyCase + k] = digit(t.Case[k + 4][i], k + 4);
  }
  for (std::size_t c = 0; c < 2; ++c) {
    field::putText(rec, daysrec::SellData + c * daysrec::DataLen, daysrec::DataLen, t.CaseText[c][i]);
    field::putText(rec, daysrec::BuyData + c * daysrec::DataLen, daysrec::DataLen, t.CaseText[c + 2][i]);
    field::putText(rec, daysrec::SellTest + c * daysrec::DataLen, daysrec::DataLen, t.CaseText[c + 4][i]);
  }
  // Separators never read (a table not filled from the file) go out as blanks.
  auto gap = [](char g) { return static_cast<unsigned char>(g) < 0x20 || g == '\x7F' ? ' ' : g; };
  rec[daysrec::Gap1] = gap(t.Gap[0][i]);
  rec[daysrec::Gap2] = gap(t.Gap[1][i]);
  rec[daysrec::Gap3] = gap(t.Gap[2][i]);
  rec[daysrec::Gap4] = gap(t.Gap[3][i]);
  rec[daysrec::LineEnd] = '\r';
  rec[daysrec::LineEnd + 1] = '\n';
  return rec;
}

// Whether the bytes of DAYS-<p>.DEF may take a new record for `indicator`: not when the
// file is cut short or added to, nor over a record that is no CR LF line (one the reader
// skips, whose bytes stay).
bool DaysWritable(const std::string& bytes, int indicator) {
  if (!RecordSpanOf(static_cast<std::int64_t>(bytes.size()), daysrec::kLength).whole) return false;
  const Records file = RecordsOf(bytes, daysrec::kLength);
  return indicator > file.count || RecordParses(kDaysRec, file.record(indicator));
}

}  // namespace

// ---- LineRec -----------------------------------------------------------------------------


std::string LineRecEncode(const LineRec& rec) {
  std::string bytes(linerec::kLength, '\0');
  field::putI16(bytes, linerec::kDisplay, rec.Display);
  field::putF32(bytes, linerec::kScaleStep, rec.ScaleStep);
  field::putF32(bytes, linerec::kScaleHigh, rec.ScaleHigh);
  field::putF32(bytes, linerec::kScaleLow, rec.ScaleLow);
  for (int w = 0; w < linerec::kWordCount; ++w)
    field::putI32(bytes, static_cast<std::size_t>(linerec::kWords + 4 * w), rec.LineWords[static_cast<std::size_t>(w)]);
  return bytes;
}

bool LineRecDecode(std::string_view bytes, LineRec& rec) {
  if (bytes.size() != static_cast<std::size_t>(linerec::kLength)) return false;
  rec.Display = field::getI16(bytes, linerec::kDisplay);
  rec.ScaleStep = field::getF32(bytes, linerec::kScaleStep);
  rec.ScaleHigh = field::getF32(bytes, linerec::kScaleHigh);
  rec.ScaleLow = field::getF32(bytes, linerec::kScaleLow);
  for (int w = 0; w < linerec::kWordCount; ++w)
    rec.LineWords[static_cast<std::size_t>(w)] = field::getI32(bytes, static_cast<std::size_t>(linerec::kWords + 4 * w));
  return true;
}

std::string LineFileName(int period) { return Env().MenuDir + "LINE-" + Three(period) + ".DBF"; }

bool LineRecRead(int period, int product, LineRec& rec) {
  MasterSaveFinish();
  RecordFile file;
  const bool opened = file.open(nativePath(LineFileName(period)), RecordFile::Mode::Read, linerec::kLength);
  if (!opened && !NameTaken(LineFileName(period))) return false;
  // One look at the size per read: a file cut short or added to, or a name taken by what
  // is no file, is told, and no record of it taken as the product's settings.
  if (!opened || !file.whole()) {
    ReportDamagedFile(LineFileName(period));
    return false;
  }
  bool pastEnd = false;
  const IoStatus status = ReadWhole(file, product, rec, pastEnd);
  if (status == IoStatus::NotRead) {
    // Told once; the chart is drawn with a fresh record's settings, and no save of the
    // settings writes over the record.
    ReportDamagedFile(LineFileName(period), kLineRecDamagedSay);
    rec = LineRec{};
  }
  return status == IoStatus::Ok;
}

// ---- DaysRec -----------------------------------------------------------------------------

const RecordKind& DaysRecKind() { return kDaysRec; }

std::string DaysFileName(int period) { return Env().MenuDir + "DAYS-" + Three(period) + ".DEF"; }

bool DaysRead(int period, DaysTables& t) {
  const std::string blank(daysrec::kPeriodLen, ' ');
  t.Text[0][0] = "当限"_sj;
  MasterSaveFinish();
  std::string bytes;
  ReadStatus status = ReadFileWhole(nativePath(DaysFileName(period)), bytes);
  // A file cut short or added to is damaged as a whole: told, and none of its records
  // taken (nor saved over) as an indicator's settings.
  if (status == ReadStatus::Ok && !RecordSpanOf(static_cast<std::int64_t>(bytes.size()), daysrec::kLength).whole) {
    ReportDamagedFile(DaysFileName(period));
    status = ReadStatus::Failed;
    bytes.clear();
  }
  const auto length = static_cast<std::size_t>(daysrec::kLength);
  bool whole = true;
  for (std::size_t i = 1; i <= daysrec::kIndicators; ++i) {
    const std::size_t at = (i - 1) * length;
    const bool there = status == ReadStatus::Failed || (status == ReadStatus::Ok && at < bytes.size());
    const std::string_view rec = there && at + length <= bytes.size() ? std::string_view(bytes).substr(at, length)
                                                                       : std::string_view();
    // A record no writer makes (slipped records, a NUL in a text, a selector past its
    // list) is skipped like a cut one.
    const bool read = !rec.empty() && RecordParses(kDaysRec, rec);
    t.Unread[i] = there && !read;
    // A record that is no CR LF line is skipped (its indicator keeps no settings to save
    // over it), and the file is told as damaged.
    if (t.Unread[i] && status == ReadStatus::Ok) ReportDamagedFile(DaysFileName(period));
    whole = whole && !t.Unread[i];
    if (read) {
      for (std::size_t k = 0; k < 4; ++k) {
        const char sell = rec[daysrec::SellCase + k], buy = rec[daysrec::BuyCase + k];
        t.Case[k][i] = sell >= '0' && sell <= '9' ? sell - '0' : 0;
        t.Case[k + 4][i] = buy >= '0' && buy <= '9' ? buy - '0' : 0;
      }
      for (std::size_t c = 0; c < 2; ++c) {
        t.CaseText[c][i] = field::getTrimmed(rec, daysrec::SellData + c * daysrec::DataLen, daysrec::DataLen);
        t.CaseText[c + 2][i] = field::getTrimmed(rec, daysrec::BuyData + c * daysrec::DataLen, daysrec::DataLen);
        t.CaseText[c + 4][i] = field::getTrimmed(rec, daysrec::SellTest + c * daysrec::DataLen, daysrec::DataLen);
        // The record keeps no buy thresholds: the panel starts them from the sell ones.
        t.CaseText[c + 6][i] = t.CaseText[c + 4][i];
      }
      t.Gap[0][i] = rec[daysrec::Gap1];
      t.Gap[1][i] = rec[daysrec::Gap2];
      t.Gap[2][i] = rec[daysrec::Gap3];
      t.Gap[3][i] = rec[daysrec::Gap4];
    }
    bool ended = false;
    for (std::size_t k = 1; k <= daysrec::kLines + 1; ++k) {
      if (k <= daysrec::kLines && !ended) {
        const std::string text =
            read ? field::getText(rec, daysrec::Periods + (k - 1) * daysrec::kPeriodLen, daysrec::kPeriodLen) : blank;
        if (text != blank) {
          t.Text[k][i] = text;
          const std::string digits = text.substr(0, 3);
          int n = 0;
          if (digits >= "  1" && digits <= "999") {
            for (char c : digits) {
              if (c == ' ') continue;
              if (c < '0' || c > '9') break;
              n = n * 10 + (c - '0');
            }
          }
          t.Number[k][i] = n;
          continue;
        }
        ended = true;
      }
      t.Text[k][i] = blank;
      if (k <= daysrec::kLines) t.Number[k][i] = 0;
    }
  }
  return whole;
}

bool DaysWrite(int period, int indicator, DaysTables& t) {
  if (indicator < 1 || indicator > daysrec::kIndicators) return false;
  const std::string rec = DaysRecord(indicator, t);
  if (!MasterSaveFinish()) return false;
  std::string bytes;
  if (ReadFileWhole(nativePath(DaysFileName(period)), bytes) != ReadStatus::Ok || !DaysWritable(bytes, indicator))
    return false;
  RecordFile file;
  if (!file.open(nativePath(DaysFileName(period)), RecordFile::Mode::ReadWrite, daysrec::kLength) || !file.whole())
    return false;
  const bool written = file.write(indicator, rec) == IoStatus::Ok;
  return file.close() && written;
}

// ---- Reading a chart's settings and patterns ---------------------------------------------

std::string PatternFileName(int number) { return Env().MenuDir + "LINE-" + Three(number) + ".DEF"; }
std::string SignFileName(int number) { return Env().MenuDir + "SIGN-" + Three(number) + ".DEF"; }

void LineRead(int half, int period, int product, int pattern, LineView& view, LineRec& working,
              std::vector<std::string>* conditions) {
  // A file or record that cannot be read leaves the working copy as it was, and the
  // chart is decoded from that.
  LineRecRead(period, product, working);
  const bool secondPass = (view.Layout & 16) != 0;
  const int display = static_cast<std::uint16_t>(working.Display);
  if (!secondPass) {
    view.Layout = ((display >> 4) & 0xF) + 1;
    if (view.Layout > 7) view.Layout = 1;
  }
  view.Zoom = (display & 0xF) + 1;
  view.ScaleLines = display >> 8;
  auto price = [](float v) { return v < linerec::kScaleFloor ? 0.0f : v; };
  view.ScaleHigh = price(working.ScaleHigh);
  view.ScaleLow = price(working.ScaleLow);
  view.ScaleStep = price(working.ScaleStep);
  if (working.LineWords[0] < 0) working.LineWords[0] = 0;

  if (pattern <= 0) {
    const std::size_t offset = secondPass ? linerec::kOverlaySet : 0;
    for (std::size_t i = 1; i <= kLineIndicators; ++i) view.Words[i] = ShownOnlyWithLines(working.LineWords[i + offset]);
    return;
  }

  // The pair is read only as one save left it; a save that cannot be finished leaves the
  // pattern unread, as a file that cannot be opened.
  const bool finished = PatternSaveFinish();
  LineReader lines;
  const bool open = finished && lines.open(nativePath(PatternFileName(pattern + 1)));
  std::string line;
  if (open) lines.next(line);  // the name
  for (std::size_t i = 1; i <= kLineIndicators; ++i) {
    if (!open || !lines.next(line)) {
      view.Words[i] = 0;
      continue;
    }
    const std::string_view digits = std::string_view(line).substr(half == 1 ? 0 : std::min<std::size_t>(8, line.size()));
    view.Words[i] = ShownOnlyWithLines(HexWord(digits.substr(0, std::min<std::size_t>(8, digits.size()))));
  }
  lines.close();

  if (conditions) {
    conditions->clear();
    LineReader sign;
    if (finished && sign.open(nativePath(SignFileName(pattern + 1)))) {
      if (sign.next(line))
        while (sign.next(line)) conditions->push_back(line);
      sign.close();
    }
    conditions->push_back("*");
  }
}

std::vector<std::string> PatternNames() {
  std::vector<std::string> names;
  PatternNamesRead(names);
  return names;
}

bool PatternNamesRead(std::vector<std::string>& names) {
  names.clear();
  const bool closed = PatternGapsClose();
  for (int n = 1; n <= 999; ++n) {
    if (!Exists(PatternFileName(n))) return closed;
    LineReader file;
    if (!file.open(nativePath(PatternFileName(n)))) return false;
    std::string name;
    if (!file.next(name) && file.failed()) return false;
    names.push_back(RightTrim(name));
  }
  return closed;
}

// ---- The writers -------------------------------------------------------------------------

bool LineWriteScale(int period, int product, int zoomIndex, int layoutIndex, int scaleLines, float step,
                    float high, float low, LineRec& working) {
  const int display = zoomIndex + 32 * layoutIndex + 256 * scaleLines;
  return WriteTargets(period, product, working, [&](LineRec& rec) {
    rec.Display = static_cast<std::int16_t>(display);
    rec.ScaleStep = step;
    rec.ScaleHigh = high;
    rec.ScaleLow = low;
  });
}

bool LineWriteIndicator(int period, int product, bool overlay, int indicator, bool shown, std::uint32_t lineBits,
                        int monthIndex, LineRec& working) {
  return IndicatorSettingsSave(period, product, overlay, indicator, shown, lineBits, monthIndex, working, nullptr) ==
         SaveListStatus::Ok;
}

SaveListStatus IndicatorSettingsSave(int period, int product, bool overlay, int indicator, bool shown,
                                     std::uint32_t lineBits, int monthIndex, LineRec& working, DaysTables* days) {
  if (indicator < 0 || indicator > kLineIndicators) return SaveListStatus::Failed;
  if (!MasterSaveFinish()) return SaveListStatus::Failed;
  // Tables that could not read the record would store defaults over what the file holds.
  if (days && indicator > 0 && days->Unread[static_cast<std::size_t>(indicator)]) return SaveListStatus::Failed;
  SaveList save(nativePath(MenuSaveList()));
  if (days && indicator > 0) {
    const std::filesystem::path path = nativePath(DaysFileName(period));
    std::string bytes;
    if (ReadFileWhole(path, bytes) == ReadStatus::Failed || !DaysWritable(bytes, indicator))
      return SaveListStatus::Failed;
    const auto length = static_cast<std::size_t>(daysrec::kLength);
    const std::size_t at = static_cast<std::size_t>(indicator - 1) * length;
    if (bytes.size() < at + length) {
      // A short file is filled up with records of no lines, which read as missing ones.
      const std::string none = std::string(length - 2, ' ') + "\r\n";
      while (bytes.size() < at + length) bytes += none;
    }
    bytes.replace(at, length, DaysRecord(indicator, *days));
    save.replace(path, std::move(bytes));
  }
  const std::size_t offset = overlay ? linerec::kOverlaySet : 0;
  const auto word = offset + static_cast<std::size_t>(indicator);
  const std::span<const int> groups(ZanoFrame().IndexValue1);
  const bool planned = PlanTargets(save, period, product, working, [&](LineRec& rec) {
    if (indicator == 0) {
      rec.LineWords[word] = monthIndex;
      return;
    }
    const auto lines = static_cast<std::int32_t>((lineBits & 0xFFFFu) << 8);
    rec.LineWords[word] = (rec.LineWords[word] & 0x7F) | (shown ? static_cast<std::int32_t>(kLineShown) : 0) | lines;
    LineOrderSet(1, overlay ? 1 : 0, indicator, rec.LineWords, groups);
  });
  if (!planned) return SaveListStatus::Failed;
  // Incomplete is told apart by the panels: the list stands and is finished later.
  return save.commit();
}

bool LineWriteShown(int period, int product, bool overlay, int indicator, bool shown, int monthIndex,
                    LineRec& working) {
  if (indicator < 0 || indicator > kLineIndicators) return false;
  const std::size_t word = (overlay ? linerec::kOverlaySet : 0) + static_cast<std::size_t>(indicator);
  const std::span<const int> groups(ZanoFrame().IndexValue1);
  return WriteTargets(period, product, working, [&](LineRec& rec) {
    if (indicator == 0) {
      rec.LineWords[word] = monthIndex;
      return;
    }
    const auto bit = static_cast<std::int32_t>(kLineShown);
    rec.LineWords[word] = (rec.LineWords[word] & ~bit) | (shown ? bit : 0);
    // A shown indicator without a place in its panel's order is not drawn: the group is
    // re-ordered with the switch, as the settings panel's writer does.
    LineOrderSet(1, overlay ? 1 : 0, indicator, rec.LineWords, groups);
  });
}

}  // namespace zano
