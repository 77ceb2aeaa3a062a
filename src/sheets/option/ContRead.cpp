// The option price board's loaders: the underlying months and the option lines.
#include "option/ContRead.h"

#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "text/FileUtils.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cstdlib>

namespace zano {

namespace {

// Strips spaces only, at both ends: "    1200" gives "1200", and an all-blank text gives the empty
// string, because find_first_not_of then finds nothing.
std::string Trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A name right-aligned in the entry width.
std::string Entry(const std::string& name) {
  const auto w = static_cast<std::size_t>(kStrikeWidth);
  // A longer name keeps its last eight characters, so two long names with the same ending become
  // one entry; ContRead2 skips such folders before they get here.
  if (name.size() >= w) return name.substr(name.size() - w);
  return std::string(w - name.size(), ' ') + name;
}

// Adds an entry at its place in the ascending order.
void StrikeAdd(std::vector<std::string>& strikes, const std::string& entry) {
  // Does not look for duplicates: an equal entry goes in behind the first, so callers check with
  // StrikeFind where one can occur. The padding makes text order follow size: "     950" comes
  // before "    1200" because a space sorts below a digit.
  strikes.insert(std::upper_bound(strikes.begin(), strikes.end(), entry), entry);
}

template <typename T>
const T& At(const std::vector<T>& v, int i) {
  static const T none{};
  if (v.empty()) return none;
  return v[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(v.size()) - 1))];
}

}  // namespace

bool StrikeFileOpen(RecordFile& file, std::int64_t& records, const std::string& local, const std::string& cd,
                    const std::string& strike, const std::string& name) {
  records = 0;
  // Without a month name, or with a strike that is no plain file name, there is nothing to open:
  // this counts as "no file" (true, 0 records), not as a failure.
  if (name.empty() || !IsPlainFileName(strike)) return true;
  const std::string here = local + strike + "\\" + name;
  if (!file.open(nativePath(here), RecordFile::Mode::Read, pricerec::Length)) {
    // A local file that is there but does not open ends the search; the CD's copy is not used in
    // its place.
    if (NameTaken(here)) return false;
    if (cd.empty()) return true;
    const std::string there = cd + strike + "\\" + name;
    if (!file.open(nativePath(there), RecordFile::Mode::Read, pricerec::Length)) return !NameTaken(there);
  }
  if (PriceFileCount(file, records)) return true;
  // The file opened but its count failed. It is closed and the count put back to 0, so a caller
  // that tests `records` does not read on from it.
  file.close();
  records = 0;
  return false;
}

std::string OptionCountText(std::int64_t count) { return LeftTrim(ScreenLong("########0", count)); }

float StrikeValue(const std::string& entry) {
  const std::string t = Trimmed(entry);
  if (t.empty()) return 0;
  char* end = nullptr;
  const float v = std::strtof(t.c_str(), &end);
  // The number must take up the whole text: "1200.0" gives 1200, while "1200A" stops at the "A"
  // and gives 0.
  return end && *end == '\0' ? v : 0;
}

int StrikeFind(const std::vector<std::string>& strikes, const std::string& text) {
  // Compares the padded text exactly, so `text` must have gone through Entry: "1200" does not find
  // "    1200".
  const auto it = std::find(strikes.begin(), strikes.end(), text);
  return it == strikes.end() ? 0 : static_cast<int>(it - strikes.begin()) + 1;
}

int StrikeFindValue(const std::vector<std::string>& strikes, float value) {
  for (std::size_t j = 0; j < strikes.size(); ++j)
    if (StrikeValue(strikes[j]) == value && !Trimmed(strikes[j]).empty()) return static_cast<int>(j) + 1;
  return 0;
}

int ContUnderlying(int record, bool* unread) {
  const std::string key = CodeKeyOf(record);
  if (key.empty()) return 0;
  std::string master;
  TukiArrays months;
  // Called for the master record it fills in and for the Unread flag; the months themselves are
  // not used here.
  TukiList(master, record, 0, months);
  // The flag is only ever set, not cleared, so one variable can collect the failures of several
  // reads.
  if (unread && months.Unread) *unread = true;
  if (field::getText(master, coderec::Trade, 1) != "2") return record;
  const std::string code = Trimmed(field::getText(master, coderec::PutCall, 8));
  return code.empty() ? 0 : CodeIndex(code);
}

int ContBoard::UnderLine(int i) const {
  const std::int32_t key = EntryAt(months.TukiMonth, i);
  // EntryAt gives 0 for a month that is not listed; without this test such a month could match an
  // empty key of the underlying.
  if (i < 1 || key == 0) return 0;
  // The search stops at the rows f3DT really has, so a result of 1 or more is a valid row of it.
  const int lines = static_cast<int>(f3DT.size()) - 1;
  for (int j = 1; j <= lines; ++j)
    if (EntryAt(underMonths.TukiMonth, j) == key) return j;
  return 0;
}

std::string ContBoard::UnderDisplay(int i) const {
  const int j = UnderLine(i);
  // Without a futures month of its own, an option month takes the template of the underlying's
  // entry 1; if that is absent too, the result is empty.
  return EntryAt(underMonths.TukiDisplay, j >= 1 ? j : 1);
}

ListValues ContBoard::UnderByMonth(TukiArrays& shown) const {
  shown = underMonths;
  const int n = std::max(iTUKI, 0);
  ListValues lines(static_cast<std::size_t>(n) + 1, ListRow{});
  if (!f3DT.empty()) lines[0] = f3DT[0];
  shown.TukiMonth.assign(static_cast<std::size_t>(n) + 1, 0);
  shown.TukiDisplay.assign(static_cast<std::size_t>(n) + 1, std::string());
  // If the futures start one month before the options, option row 1 receives futures row 2, and so
  // on. A month without a futures line keeps an empty row but still gets a template.
  for (int i = 1; i <= n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    shown.TukiMonth[ii] = EntryAt(months.TukiMonth, i);
    shown.TukiDisplay[ii] = UnderDisplay(i);
    if (const int j = UnderLine(i); j >= 1) lines[ii] = f3DT[static_cast<std::size_t>(j)];
  }
  return lines;
}

void ContRead(int iCODE, int lDATE, int choice, ContBoard& board) {
  bool unread = false;
  board.underlying = ContUnderlying(iCODE, &unread);
  // Row 0 exists even without an underlying; UnderLine then finds no lines and each month's price
  // is 0.
  board.f3DT.assign(1, ListRow{});
  board.underMonths = TukiArrays{};
  if (board.underlying >= 1) {
    int count = 0, selected = 0;
    ListRead(board.underlying, lDATE, count, board.f3DT, board.labelWidth, selected, &unread);
    // Holds the underlying's month count only for now: ContRead2 replaces it with the option
    // product's count unless it returns early.
    board.iTUKI = count;
    std::string master;
    TukiList(master, board.underlying, lDATE, board.underMonths);
    unread = unread || board.underMonths.Unread;
  }
  // The empty list is what makes ContRead2 look through the strike folders again; calling
  // ContRead2 alone keeps the strikes and only adds to them.
  board.strikes.clear();
  ContRead2(iCODE, lDATE, choice, board);
  // ContRead2 begins by clearing board.unread, so failures met before it are kept aside and merged
  // in afterwards.
  board.unread = board.unread || unread;
}

void ContRead2(int iCODE, int lDATE, int choice, ContBoard& board) {
  board.unread = false;
  board.f3DT2.assign(1, ListRow{});
  board.i2LINE.assign(1, 0);
  board.iCONT3 = 0;
  board.iZP = -1;
  board.lineTotals = ListCounts{};

  const std::string key = CodeKeyOf(iCODE);
  if (key.size() < 8) return;
  const std::string code = key.substr(4, 4);
  std::string local, cd;
  // An early return leaves the option lines empty, as reset above, but the months and iTUKI stay
  // as they were.
  if (DataPath(code, local, cd) == 0 || DataDirMake(code) == 2) return;
  std::string master;
  board.iTUKI = TukiList(master, iCODE, lDATE, board.months);
  bool& unread = board.unread;
  unread = board.months.Unread;
  const std::array<int, 7> sessionSlot = ListSessionSlots(master);
  std::vector<CostRec> costs;
  // A failed cost read does not stop the load: the board is still built, marked as unread.
  if (CostLoad(code, costs) == StoreStatus::Failed) unread = true;

  int from = 1, to = board.iTUKI;
  // With 6 months, choice 2 reads month 2 alone; 0, -1 or 7 reads months 1 to 6.
  if (choice >= 1 && choice <= board.iTUKI) from = to = choice;
  bool firstRead = true, marked = false;
  for (int i = from; i <= to; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    board.lastRead = i;
    // The underlying's price of the same month: the futures line i may be another month.
    const int under = board.UnderLine(i);
    // Without a futures line the price is 0, and the month then adds no strikes around an
    // at-the-money strike.
    const auto P = static_cast<float>(under >= 1 ? board.f3DT[static_cast<std::size_t>(under)][19] : 0.0);
    const std::string name = PriceFileName(board.months.TukiMonth[ii], 6);

    // Tried again for each month while the list is empty. Once it has entries, folders that hold
    // only later months' files are not looked for.
    if (board.strikes.empty()) {
      // Names the store could not have written, or too long to be told apart in the
      // list, would read another folder's files.
      // A product folder that cannot be listed leaves strikes out of the board: said as
      // any file the board could not read.
      bool unlisted = false;
      const std::vector<DirEntry> listed = DirList(AttrFolder, local + "*", unlisted);
      if (unlisted && NameTaken(local)) unread = true;
      for (const DirEntry& d : listed) {
        if (d.name == "." || d.name == ".." || !(d.attrs & AttrFolder)) continue;
        if (d.name.size() > static_cast<std::size_t>(kStrikeWidth) || !IsPlainFileName(d.name)) continue;
        if (!name.empty() && FileExists(local + d.name + "\\" + name)) StrikeAdd(board.strikes, Entry(d.name));
      }
    }

    // The at-the-money strike.
    int row = CostInForce(costs, board.months.TukiMonth[ii]);
    // Rows count from 1. When none is in force for the month, the first cost row supplies the
    // step.
    if (row == 0 && !costs.empty()) row = 1;
    const float step = row >= 1 ? costs[static_cast<std::size_t>(row - 1)].strikeStep : 0.0f;
    float A = P;
    StrikeRound(step, A);
    const std::string format = board.UnderDisplay(i);
    if (A > 0) {
      // With A 1200 and step 50 this gives 1050 to 1350; with A 100 the values -50 and 0 are left
      // out. With step 0 all seven are the same, and StrikeFind lets in only one.
      for (int k = -3; k <= 3; ++k) {
        const float v = A + static_cast<float>(k) * step;
        if (v <= 0) continue;
        const std::string e = Entry(Trimmed(FormatSingle(format, v)));
        if (!StrikeFind(board.strikes, e)) StrikeAdd(board.strikes, e);
      }
    }
    // Only the first month read can set the centre. If it has no price, the centre of the previous
    // load stays.
    if (firstRead) {
      firstRead = false;
      if (A > 0) {
        const int c = StrikeFind(board.strikes, Entry(Trimmed(FormatSingle(format, A))));
        if (c > 0) board.centre = c;
      }
    }

    // A centre kept from another product or day may lie past the list's end.
    const int n = static_cast<int>(board.strikes.size());
    if (board.centre <= 0 || n == 0) continue;
    const int c = std::min(board.centre, n);
    // With 20 strikes, centre 10 gives 7 to 13, and centre 2 gives 1 to 5.
    int lo = std::max(1, c - 3), hi = std::min(n, c + 3);

    std::vector<ListRow> lines(static_cast<std::size_t>(n) + 1, ListRow{});
    // Every strike is read, not just the window, because a strike outside it may widen it and the
    // totals count them all.
    for (int j = 1; j <= n; ++j) {
      const std::string& entry = board.strikes[static_cast<std::size_t>(j - 1)];
      ListRow& line = lines[static_cast<std::size_t>(j)];
      RecordFile file;
      std::int64_t records = 0;
      if (!StrikeFileOpen(file, records, local, cd, Trimmed(entry), name)) unread = true;
      const int firstDay = board.months.TukiTop[ii];
      const PriceRec rec = ListDayRead(file, PriceRecordNumber(lDATE, firstDay), records, &unread);
      ListRowFill(rec, sessionSlot, line);
      for (std::size_t col : {13u, 14u, 16u, 17u, 18u}) line[col] = 0;
      line[0] = StrikeValue(entry);
      // Open interest (column 8) or a price in columns 1 to 6 counts; volume alone does not widen
      // the window.
      bool priced = line[8] != 0;
      for (std::size_t s = 1; s <= 6; ++s) priced = priced || line[s] > 0;
      if (priced) {
        // The range stays unbroken: if strike 3 has open interest and the window was 7 to 13,
        // strikes 3 to 13 are shown, including blank ones between.
        lo = std::min(lo, j);
        hi = std::max(hi, j);
      }
      board.lineTotals[7] += rec.Dekidaka;
      board.lineTotals[8] += rec.Torikumi;
      line[19] = records > 0 ? ListPrevPrice(file, records, lDATE, firstDay, sessionSlot, {}, &unread) : 0.0f;
    }
    // The line, its month index and iZP grow together: i2LINE[k] belongs to f3DT2[k], and five
    // lines end with iZP at 4.
    for (int j = lo; j <= hi; ++j) {
      board.f3DT2.push_back(lines[static_cast<std::size_t>(j)]);
      board.i2LINE.push_back(i);
      ++board.iZP;
    }
    if (!marked) {
      marked = true;
      board.iCONT3 = c - lo;
    }
  }
}

}  // namespace zano
