#pragma once
// Start-up: everything between the start of the process and the main frame. The
// start-up window FormOpen shows it happening; the work itself is here, so that it
// runs the same with or without a window.
//
//   StartLoad      command line, environment file, instance number, screen font
//   StartActivate  working date, set-up archives, update offer, data CD, folders and
//                  limits, initial copies, broker back-up, port record
//   LoginRun       the password: rights level, store clearing, file-family resets,
//                  the instance key, the product-code table
//
// Texts handed to the hooks and stored in settings are CP932.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// ---- The process ------------------------------------------------------------------------

// Makes the program folder (Zano().ProgramDir) the current folder. There are no
// development folders to redirect.
void AppDirSet();

// The main frame is a higher layer: the process registers how to open it, and the
// start-up window calls through it once the login has succeeded.
using FrameOpener = std::function<void()>;
FrameOpener SetFrameOpener(FrameOpener opener);
// Opens the main frame; false when no opener is registered.
bool FrameOpen();

// ---- Load --------------------------------------------------------------------------------

// The environment name of the command line: the text after its first "/" up to the
// first blank or "." (a leading "$" is dropped and sets `companion` to 1). Only a plain
// file name counts: a name holding "\", "/", ":" or a control character gives the
// empty text, as if none was given.
std::string CommandEnvName(std::string_view commandLine, int& companion);

// The environment file to use: the command line's name + ".DEF"; else the first line
// of INFO-WIN.DEF when a file of that name exists; else "ZANO-WIN.DEF".
std::string ChooseEnvFile(std::string_view commandLine, int& companion);

// The instance key: "CTRLnnnn.$$$" for a "#nnnn" on the command line (exactly four
// digits, 0001 .. 9999, taken even when another instance uses it); otherwise the first
// number whose settings key is empty. Empty when all 9999 are in use.
std::string ChooseInstanceKey(std::string_view commandLine);

// The screen font: the first line of INIT.DEF, or "自動" without the file. `unread`, when
// given, is set when the file is there but its line could not be read ("自動" then too).
std::string ScreenFontRead(bool* unread = nullptr);

// The load of the start-up window: current folder, EnvFile, CompanionStart,
// InstanceKey, ScreenFont (which the window hands to InitFont) and the data-set names.
// 0, or 1 when no instance number is free (the program then ends at once). Nothing is
// written.
int StartLoad(std::string_view commandLine);

// ---- Activation --------------------------------------------------------------------------

enum StartStateValue { StartContinue = 0, StartUpdate = 1, StartFailed = -1 };

struct StartHooks {
  std::function<void(const std::string& text)> status;   // the status line; lets events run
  std::function<void(const std::string& text)> caption;  // the window's caption
  std::string updateKey;  // the key update archives are signed with; empty for the built-in one
};

// Unpacks every set-up archive "ZANO_???.LZH" of the program folder into it and
// deletes it. StartFailed (after the message box) when one cannot be unpacked or
// deleted; archives unpacked before it stay deleted.
int SetupArchives(const StartHooks& hooks);

// The updater in the program folder ("ZANO-NEW", an executable file), or an empty
// path when there is none.
std::filesystem::path UpdaterPath();

// True when the program folder holds staged updates "ZANO-???.LZH" and each has its
// ".SIG" beside it with a signature under `publicKey` (empty: the built-in key) that holds
// for a release above this build's (an update only ever goes forward), each of the halves
// "ZANO-NEW" (delta) and "ZANO-INI" (full set) is signed for its role (UpdateStageFits),
// and the delta is not of an older release than the full set. A staging a crash
// stopped (kUpdateStageList) is finished first; one that cannot be finished, or that was
// set aside (it named a file outside the program folder), offers nothing.
bool UpdateStagedSigned(std::string_view publicKey = {});

// Offers a downloaded update "ZANO-???.LZH" whose signatures hold. StartUpdate when the user accepts and the
// updater exists (the instance key is then kept under "ZANO-NEW.$$$"); otherwise the
// key "ZANO-NEW.$$$" is deleted and StartContinue returned.
int UpdateOffer(const StartHooks& hooks);

// Starts the updater with the argument "/ZANO-WIN.EXE" in the program folder.
bool UpdaterStart();

// The data CD: the first of `volumes` whose root holds VERSION.INF with "00001" as the
// last of its first three lines. Its root as a system name ending in "\", else empty.
std::string DataCdFind(const std::vector<std::filesystem::path>& volumes);

// Where DataCdFind looks: the mounted optical discs, unless a test gives its own list.
using VolumeLister = std::function<std::vector<std::filesystem::path>()>;
VolumeLister SetVolumeLister(VolumeLister lister);
std::vector<std::filesystem::path> DataCdVolumes();

// Restores missing settings files of DataDir, MenuDir and DataDir "$$13\" .. "$$18\"
// from their "INIT\" folders; present files are kept. Returns the number copied; the
// names of those that could not be copied are told in one box.
int InitCopiesRestore();

// The one-time copy of the broker files DataDir "$$13\????????.DAT" into the folder
// "$$13\BAKVB61.66", byte for byte: made as "BAKVB61.66.$$$" and renamed when every copy is
// whole. True when it was made now; nothing is done when the folder exists. One that could
// not be made is told in one box, and nothing of it is left for the next start to redo.
bool BrokerBackup();

// Tells the user, in one message, of the save lists set aside since the last time
// (SaveListsSetAside); nothing when there are none.
void SaveListsSetAsideTell();

// Steps of the window's first activation, in order; returns the StartStateValue. Save
// lists set aside on the way are told of once, at its end.
int StartActivate(const StartHooks& hooks);

// ---- Password stage and login ------------------------------------------------------------

// What the password stage starts with: the remember box from "Open.Flag" and, when it
// is checked, a valid remembered login from "Open.Code" (anything else found there is
// deleted: no password is ever kept in the store).
struct OpenSettings {
  bool remember = false;
  std::string token;  // empty when there is no valid remembered login
};
OpenSettings OpenSettingsRead();

// What the start-up window stores when it hands over to the main frame: "Open.Flag",
// "Open.Code" (the token when remembering, else the key is deleted) and "Open.Regs".
void OpenSettingsSave(bool remember, bool clearStore, const std::string& token);

// The host environment names "ZANO-WIN" .. "ZANO-ZHV" into Zano().HostNames.
void HostNamesInit();

// The file families the login can reset from their initial copies.
inline constexpr int kFamilyCount = 4;
// The folder of family i (a system name) and its file patterns, in order.
std::string FamilyFolder(int family);
std::vector<std::string> FamilyPatterns(int family);
// The lowest level that may reset family i: 2, and 5 for the family that holds the
// password file (a lower level could otherwise wipe the passwords above its own).
int FamilyLevel(int family);
// Copies every file of the family's "INIT\" folder that matches its patterns over the
// file of the same name. Returns the number copied.
int FamilyReset(int family);

// Deletes every key of the settings section except the instance keys "CTRLnnnn.$$$"
// of running instances. Returns the number deleted.
int StoreClear();

struct LoginRequest {
  std::string password;     // the box as typed, CP932
  bool remembered = false;  // the box still shows the remembered login `token`
  std::string token;
  bool clearStore = false;             // "ﾚｼﾞｽﾄﾘをｸﾘｱ"
  std::array<bool, kFamilyCount> families{};  // the reset boxes; they act only with clearStore
  bool remember = false;               // "ﾊﾟｽﾜｰﾄﾞを記憶"
};

enum LoginStatus {
  LoginOk = 0,
  LoginNoMatch = 1,        // no slot opens: the password stage goes on
  LoginStoreRefused = 2,   // clearing the store needs level 2
  LoginFamilyRefused = 3,  // a checked family needs a higher level
};

struct LoginResult {
  int status = LoginNoMatch;
  int level = 0;
  std::string token;  // the login to remember (empty when there is none)
};

// The login. Every refusal shows its message and happens before anything is deleted,
// copied or written. On success: RightsLevel, the cleared store and reset families,
// the instance key holding the level, the product-code table (with "Loading b/n"
// on the status hook) and LoginLevel.
LoginResult LoginRun(const LoginRequest& request,
                     const std::function<void(const std::string& text)>& status = nullptr);

}  // namespace zano
