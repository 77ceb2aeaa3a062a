#pragma once
// The files of a broker folder: DataDir + "$$13\" .. "$$18\" for the trade kinds 0 .. 5
// (商品先物, 商品現物, 証券先物, 証券現物, 証券信用, 金融先物).
//
//   DATA0000.DEF    the accounts, 208-byte records, record n = account n
//   ADDR0000.DEF    their addresses, 212-byte records with the same numbers
//   MEMO<nnnn>.DEF  an account's memo, text lines; there only while the memo is not empty
//   CODE<nnnn>.DEF  an account's product list (CODE0000.DEF: the folder's initial list)
//   DISC<nnnn>.DAT  an account's commission discount steps, 64-byte text records
//
// <nnnn> is the account number in four digits. Every file is CP932 text.
//
// A record file that is not a whole number of records (cut short or added to) is damaged:
// every read of it gives Failed as for a file that cannot be read, and no write or delete
// goes on over it, so its bytes stay as they are until the user has the file back whole.
//
// The record files live in the folder beside the account files (AccountCommit.h), so a
// change of one account (its settings saved, a take-over, a delete) goes in as one commit
// of the folder together with those files: a crash or a failure leaves the account wholly
// old or wholly new, never a record of one and the files of the other. Every write takes
// the folder's lock, and every read first finishes a commit that a crash left standing.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zano {

class FolderSave;

// Ordered: a status at or above Failed means the operation went wrong.
enum class BrokerStatus {
  Ok,
  Missing,  // the file or record does not exist; a read gives blank fields or nothing
  Failed,   // the file could not be read or written; a failed write leaves the old file
};

// DataDir + "$$13\" .. "$$18\" for trade kinds 0 .. 5; empty for any other kind.
std::string BrokerFolder(int kind);
// The highest account number the four-digit file names can tell apart. Writers refuse
// (Failed) accounts outside 1 .. kAccountMax: "0000" names the folder's own files, and a
// record far past the end would have the file grow by the gap.
inline constexpr int kAccountMax = 9999;

// ---- DATA0000.DEF ------------------------------------------------------------------------

// One account. The fields hold the record's text without the blanks that pad it. A field
// left as it was read is written back byte for byte; any other text left-aligned,
// blank-padded and cut before a double-byte character that would not fit.
//
// The login password: `loginPassword` is for reading only, and only a record written
// before passwords moved out of this file holds one. Its home is the secret store
// (SecretStore.h); DataRecWrite first moves any clear password of the file there and
// writes the field blank, never the caller's text.
struct DataRec {
  std::string level;  // rights digit "0" .. "5"
  std::string code;   // 10
  std::string name;   // 30
  std::string staff;  // 12
  // Each line field (4: "通常" or a carrier prefix) and the number dialled with it (12).
  std::string telLine1, tel1, telLine2, tel2;
  std::string faxLine1, fax1, faxLine2, fax2;
  std::string pagerLine, pager, mobileLine, mobile;
  std::string fiscalStart;  // 4: MMDD
  std::string orderLink;    // 2: blanks http to OrderAddress, "0" telephone, "1".. host record
  std::string loginId;      // 12
  std::string loginPassword;  // 12, read only (see above)
  std::string prevMargin;   // 10: "#########0" yen
  std::string spare;        // 17
  std::string raw;          // the 208 bytes read; the line end and the password come from here
};

// The record a new account starts from: Level "0", every line field "通常", the rest blank.
// It is also the free record: a deleted account's, and the place a new one is registered.
std::string DataRecBlank();
// The account record field by field as DataRecBytes lays it out: a rights digit, texts
// padded with blanks, the fiscal start as four digits or blanks, the order link a number
// of up to two digits or blanks, the previous margin a right-aligned amount, blank spare
// bytes and CR LF. A record it refuses (NULs, a rights level that is no digit, ...) is
// damage: the list says so at its opening, no account is shown or opened from it, and no
// registration, save or delete goes on over it.
const RecordKind& DataRecKind();
// The address record as AddrRecBytes lays it out.
const RecordKind& AddrRecKind();
// The discount record as DiscWrite lays it out: a step's start date (a day of 1950 ..
// 2049, as the dialog's two-digit years give) and a percent of 0 .. 100, or the free
// record "99999999" with "  0.0".
const RecordKind& DiscRecKind();
// A shorter text is taken as padded with a blank record.
DataRec DataRecParse(std::string_view bytes);
std::string DataRecBytes(const DataRec& rec);

// Finishes a commit of the folder that a crash or a failed rename left standing, for a
// reader that goes to the files itself (the reads below do it); false when one stands
// that cannot be finished.
[[nodiscard]] bool BrokerFolderReady(const std::string& folder);
// Number of records of folder + "DATA0000.DEF"; 0 when missing, -1 when it cannot be
// read or is damaged.
int DataRecCount(const std::string& folder);
// Reads account n. A record past the end (or a missing file) gives Missing and a record
// whose every field is blank; so does Failed, which a caller must never write back.
BrokerStatus DataRecRead(const std::string& folder, int n, DataRec& rec);
// A record that holds no account: what a delete leaves (the period and the previous margin
// may stay, as an older delete kept them), or nothing at all.
bool DataRecFree(const DataRec& rec);
// The accounts of a list whose element 0 is their count.
std::vector<int> AccountList(const std::vector<std::int16_t>& accounts);
// True when every account of `list` is within rights level `level`. An access check
// fails closed: an account whose record is there but could not be read (or is damaged)
// is within no level, and sets `unread` when given.
bool AccountsWithin(const std::string& folder, int level, const std::vector<int>& list, bool* unread = nullptr);
// Replaces the whole file with record n set to `rec` (records up to n are added as
// DataRecBlank() when the file is shorter); the password field is written blank (see
// above). The frame's open handle on the file is then reopened on the new file.
BrokerStatus DataRecWrite(const std::string& folder, int n, const DataRec& rec);
// Deletes account n in one commit: its record becomes DataRecBlank() (a broker registered
// there later inherits no period or margin call), its address record blank, and its
// MEMO/DATA/HIST/GIVE/BOOK/DISC/CODE files go; then its stored password. Failed leaves the
// account as it was.
BrokerStatus DataRecDelete(const std::string& folder, int n);
// The account files of n, each named without the folder: MEMO, DATA, HIST, GIVE, BOOK,
// DISC and CODE.
std::vector<std::string> AccountFileNames(int n);
// Moves every clear password of the folder's DATA0000.DEF into the secret store, blanking
// it in the file: the first reader of a file written before passwords moved does this.
BrokerStatus LoginPasswordsMove(const std::string& folder);
// The home-trade password of account n for its login ID, from the secret store (after
// moving any clear one there); empty when none is stored.
std::string LoginPassword(const std::string& folder, int n, const std::string& loginId);

// ---- ADDR0000.DEF ------------------------------------------------------------------------

// One account's addresses. A postcode is up to 8 characters kept in two places (the first
// 6 and an extension of 2); `post1` and `post2` are the joined texts, right-trimmed.
struct AddrRec {
  std::string dmTarget;  // "0" mail to the broker address, "1" to the contact address
  std::string post1, addr1a, addr1b;  // 8, 30, 30
  std::string post2, addr2a, addr2b;  // 8, 30, 30
  std::string orderAddress;           // 59
  std::string raw;                    // the 212 bytes read; spare bytes come from here
};

// DmTarget "0", the rest blank, CR LF.
std::string AddrRecBlank();
AddrRec AddrRecParse(std::string_view bytes);
std::string AddrRecBytes(const AddrRec& rec);

// As DataRecCount, of ADDR0000.DEF.
int AddrRecCount(const std::string& folder);
// A record past the end gives Missing and AddrRecBlank().
BrokerStatus AddrRecRead(const std::string& folder, int n, AddrRec& rec);
// Whole-file replacement; a shorter file is first filled up with AddrRecBlank().
BrokerStatus AddrRecWrite(const std::string& folder, int n, const AddrRec& rec);

// The two address lines of a two-line text box: text before the first CR, and the text
// after the LF that follows it up to the next CR. Each cut to 30 bytes.
std::pair<std::string, std::string> AddressLines(std::string_view text);
// The text box's text of two address lines.
std::string AddressText(std::string_view line1, std::string_view line2);

// ---- One commit of records and files ----------------------------------------------------------

// The caller holds the folder's FolderLock and has recovered the folder. Each stage reads
// its file whole (Failed when it cannot) and adds the whole new file to `save`.
BrokerStatus DataRecStage(FolderSave& save, const std::string& folder, int n, const DataRec& rec);
BrokerStatus AddrRecStage(FolderSave& save, const std::string& folder, int n, const AddrRec& rec);
// A text replaces the memo (followed by one CR LF); an empty text removes the file.
void MemoStage(FolderSave& save, int n, std::string_view text);
// Puts what `save` holds in place: Ok also when the list stands and only a rename failed
// (the next reader finishes it); Failed leaves every file as it was.
BrokerStatus BrokerCommit(const std::string& folder, FolderSave& save);

// ---- MEMO<nnnn>.DEF -------------------------------------------------------------------------

// The first 10 lines of the memo, each followed by CR LF; empty (and Missing) without a
// memo, empty and Failed when it cannot be read.
BrokerStatus MemoRead(const std::string& folder, int n, std::string& text);
// A text replaces the memo (followed by one CR LF); an empty text removes the file.
BrokerStatus MemoWrite(const std::string& folder, int n, std::string_view text);

// ---- CODE<nnnn>.DEF -------------------------------------------------------------------------

// The account's product list in list order, from its own file, or from the folder's
// CODE0000.DEF when it has none (then *usedInitial is true). Codes the product-code table
// does not know are left out. n = 0 reads the initial list. `status`, when given, tells a
// list whose file is there but could not be read (Failed, no codes) from a missing one.
std::vector<std::string> CodeListRead(const std::string& folder, int n, bool* usedInitial = nullptr,
                                      BrokerStatus* status = nullptr);
// Writes the list: to CODE0000.DEF when n is 0, or when `useInitial` (the account's own
// file is then removed, once the initial list is safely written); else to CODE<nnnn>.DEF.
// Each entry is looked up by its first 4 bytes and written as the product's code; unknown
// entries are left out.
BrokerStatus CodeListWrite(const std::string& folder, int n, const std::vector<std::string>& codes,
                           bool useInitial);

// ---- DISC<nnnn>.DAT -------------------------------------------------------------------------

inline constexpr int kDiscRecLength = 64;

// One discount step: from `start` (yyyymmdd) on, commissions are cut by `percent`.
struct DiscStep {
  std::int32_t start = 0;
  float percent = 0;
};

// The steps in use, in file order (ascending start date). `status`, when given, tells a
// file that is there but could not be read (Failed, no steps) from one that is missing.
std::vector<DiscStep> DiscRead(const std::string& folder, int n, BrokerStatus* status = nullptr);
// Stores the steps in ascending start order. The file never shrinks: records beyond the
// steps become free records ("99999999", "  0.0").
BrokerStatus DiscWrite(const std::string& folder, int n, std::vector<DiscStep> steps);
// The factor commissions of a trade on `date` are multiplied by: 1 - percent / 100 of the
// step with the latest start on or before the date; 1 when none is in force. Called for
// every trade, so the parsed steps are kept per file and read again only when the file's
// size, modification time or inode changed; no file is held open, so a save is seen at once.
// A file that is there but cannot be read gives Failed in `status`: the figure is then
// that of the steps as last read (none, before a first good read), never to be trusted.
double DiscFactorAt(const std::string& folder, int n, std::int32_t date, BrokerStatus* status = nullptr);
// The discount in force on `date` in tenths of a per cent (55 for 5.5 %); 0 when none.
int DiscTenthsAt(const std::string& folder, int n, std::int32_t date, BrokerStatus* status = nullptr);
// A date typed with a two-digit year: yymmdd below 500000 is 20yymmdd, else 19yymmdd.
std::int32_t DiscFullDate(std::int32_t yymmdd);

// ---- Fiscal periods and list lines ------------------------------------------------------------

// The fiscal year holding `date` for a year starting on the month and day of `start` (its
// year does not count): start and end become its first and last day, yyyymmdd. A start
// month outside 1 .. 12 gives the year from Y0000 to (Y+1)0000; a start day that month
// does not have gives day 0 and an end of the month `end` held on entry, day 0.
void CalcPeriod(std::int32_t date, std::int32_t& start, std::int32_t& end);

// The 76-byte line of account n in the list windows, by mode 1 .. 5; blanks for any other
// mode, and 76 "-" for an account whose rights digit is above `level`. Record n is read
// into `rec` (its name and staff blanked first; a record past the end leaves the rest as
// it was). A record that is there but cannot be read gives a line that says so, and a
// blank `rec`, and sets `unread` when given.
std::string CalcLine(const RecordFile& file, DataRec& rec, int level, int n, int mode, bool* unread = nullptr);
std::string CalcLine(const std::string& folder, DataRec& rec, int level, int n, int mode, bool* unread = nullptr);
// The caption line over CalcLine's lines of a mode; empty for any other mode.
std::string CalcHead(int mode);

// The account lines of a list's print or file output: CalcLine of each of `records`.
// `unread` names the first account whose line could not be read, or whose files could
// not (`filesUnread`: that account's record, 0 when all were read): "取引先 n の
// ファイルを読めませんでした。". It stays as it was when everything was read.
std::vector<std::string> CalcLines(const std::string& folder, const std::vector<int>& records, int level, int mode,
                                   int filesUnread, std::string& unread);
// What `unread` gets when a product name of a list's output could not be read from the
// master.
std::string CodeNamesUnreadText();
// What a print or file output made of what could not be read says instead of printing or
// writing it: `unread`, then that nothing was printed or written.
std::string NotOutputText(const std::string& unread, bool printer);

}  // namespace zano
