#pragma once
// The broker settings of one account as the settings window FormCalcMode edits them: the
// controls' contents, reading an account into them, saving them into the window's own
// record, the take-over of another account's data by code, and the delete. Plain data
// and routines, so tests drive them without the window.
//
// The home-trade password never lives in DATA0000.DEF: the box shows a fixed mask while
// one is stored (for the shown login ID) and only a typed text replaces it; an emptied box
// removes it. A take-over copies the source account's files once, at the first save.
//
// A save (a take-over's files included) and a delete are each one commit of the folder
// with the account's records, so a crash or a failure leaves the account wholly old or
// wholly new. What the window could not read it never writes back: an account whose
// record, address or memo did not read refuses every save. A new account in a free record
// starts empty, whatever files a crash of an older delete left behind.
//
// Texts are CP932; dates yyyymmdd.
#include "brokers/BrokerFiles.h"
#include "files/AccountCommit.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zano {

// The six numbers in the window's order, each with its line: 連絡先１, ＦＡＸ１, 連絡先２,
// ＦＡＸ２, ポケベル, 携帯電話.
inline constexpr int kCalcModeNumbers = 6;

struct CalcModeFields {
  std::string code, name, staff;
  int level = 0;             // 表示区分 0 .. 5
  std::string post1, addr1;  // the address box: line 1, CR LF, line 2
  std::array<std::string, kCalcModeNumbers> numbers;
  std::array<std::string, kCalcModeNumbers> lines;
  int dm = 0;  // ＤＭ発行 0 取引先へ, 1 連絡先へ
  std::string post2, addr2;
  std::string startMonth, startDay;  // 会計期間 boxes
  std::string endMonth, endDay;      // the computed end
  int order = 0;                     // ネットｺｰﾄﾞ item: 0 http, 1 telephone, 1 + h host record h
  std::string orderAddress;
  std::string loginId;
  std::string password;  // the box; kSecretMask while a stored one is untouched
  std::string memo;
};

// What the password box shows while a password is stored.
inline constexpr const char* kSecretMask = "********";

class ProcCALCMODE {
 public:
  ProcCALCMODE(std::string folder, int level, int account, int date);

  // The host items (code, two blanks, name) and account n shown; the user is told when it
  // could not be read.
  void Load();
  // Shows account k (n, or the source of a take-over); Failed when its record, address or
  // memo could not be read (the fields are then blank).
  BrokerStatus Read(int k);
  // Saves into record n: addresses, account, memo, password; the first save after a
  // take-over copies the source's files. All of it or, Failed, nothing.
  BrokerStatus Write();
  // Blanks account n and removes its files and its password, or, Failed, nothing.
  BrokerStatus Delete();
  // F1 take-over, F3 delete (true: the window closes), F5 discounts, F6 product list.
  bool Key(int code);
  // The end of the period after a change of the start boxes.
  void PeriodUpdate();
  // The password box was typed in.
  void PasswordEdited(const std::string& text);

  // The ネットｺｰﾄﾞ items after "httpで注文" and "電話で注文".
  std::vector<std::string> hosts;
  CalcModeFields f;
  std::string folder;
  int RightsLevel = 0;
  int n = 0;  // the record the window edits
  int s = 0;  // the record whose data it shows
  int date = 0;
  bool dirty = false;  // 保存(&A) enabled
  bool passwordStored = false;
  bool passwordEdited = false;
  bool readable = true;  // account n was read whole at load: only then may it be saved

  // The two modal dialogs of F5 and F6.
  std::function<void()> DiscDialog, CodeDialog;

 private:
  BrokerStatus StageCopies(FolderSave& save) const;
  void StageLeftovers(FolderSave& save) const;
  std::string shownLoginId_;
  // Record n held no account at load: what files it still had then, as they were.
  bool free_ = false;
  std::vector<std::pair<std::string, FileIdentity>> leftovers_;
};

// Whether the account may be shown at the level; message 14 when not.
bool CalcModeAllowed(const std::string& folder, int level, int account);
// Opens the settings window of an account, unless it is above the level (message 14).
void CalcModeShow(const std::string& folder, int level, int account, int date);

}  // namespace zano
