#include "startup/ProcOPEN.h"

#include "Archive.h"
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "SysFile.h"
#include "UpdateSign.h"
#include "Volumes.h"
#include "calendar/Calendar.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/EnvRead.h"
#include "settings/ProcINIT.h"
#include "settings/ProcPASS.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/SaveLeftovers.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"
#include "windows/Outside.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano {
using namespace zano::literals;

namespace {

struct StartSeams {
  FrameOpener frame;
  VolumeLister volumes;
};

StartSeams& seams() {
  static StartSeams s;
  return s;
}

void say(const StartHooks& hooks, const std::string& text) {
  if (hooks.status) hooks.status(text);
}

// "CTRLnnnn.$$$" in any letter case, as the store matches its keys.
bool isInstanceKey(const std::string& key) {
  if (key.size() != 12 || key.compare(8, 4, ".$$$") != 0) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(key[i])) != "CTRL"[i]) return false;
  for (std::size_t i = 4; i < 8; ++i)
    if (key[i] < '0' || key[i] > '9') return false;
  return true;
}

void refuse(const std::string& first, const std::string& second) {
  tellUser(QStringLiteral("ザノ"), cp932ToQString(first + "\n" + second), MbCritical);
}

}  // namespace

// ---- The process --------------------------------------------------------------------------

void AppDirSet() {
  const std::string& dir = Zano().ProgramDir;
  if (dir.empty()) return;
  std::error_code ec;
  fs::current_path(dir, ec);
}

FrameOpener SetFrameOpener(FrameOpener opener) {
  return std::exchange(seams().frame, std::move(opener));
}

bool FrameOpen() {
  if (!seams().frame) return false;
  seams().frame();
  return true;
}

// ---- Load -----------------------------------------------------------------------------------

std::string CommandEnvName(std::string_view cmd, int& companion) {
  const std::size_t slash = cmd.find('/');
  if (slash == std::string_view::npos) return {};
  std::string_view text = cmd.substr(slash + 1);
  text = text.substr(0, text.find_first_of(" ."));
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    companion = 1;
  }
  // The name becomes a file name in the program folder and nothing else.
  return IsPlainFileName(text) ? std::string(text) : std::string();
}

std::string ChooseEnvFile(std::string_view cmd, int& companion) {
  const std::string name = CommandEnvName(cmd, companion);
  if (!name.empty()) return name + ".DEF";
  // INFO-WIN.DEF is a file anybody may have written: like the command line's name, it
  // may only name a file of the program folder.
  const std::string last = InfoWinRead();
  std::error_code ec;
  if (!IsPlainFileName(last) || !fs::is_regular_file(nativePath(last), ec)) return "ZANO-WIN.DEF";
  return last;
}

std::string ChooseInstanceKey(std::string_view cmd) {
  const std::size_t hash = cmd.find('#');
  if (hash != std::string_view::npos) {
    std::string_view text = cmd.substr(hash + 1);
    text = text.substr(0, text.find(' '));
    bool digits = text.size() == 4;
    for (char ch : text) digits = digits && ch >= '0' && ch <= '9';
    if (digits && text >= "0001") return "CTRL" + std::string(text) + ".$$$";
  }
  Registry& reg = Reg();
  for (int n = 1; n <= 9999; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "CTRL%04d.$$$", n);
    // A store that cannot be read claims nothing: the number may be another running
    // instance's, and the next read would wait as long again. The reader has told why.
    std::string holder;
    if (!reg.RegRead(key, holder)) return {};
    if (holder.empty()) return key;
  }
  return {};
}

std::string ScreenFontRead(bool* unread) {
  LineReader reader;
  std::string line;
  const bool got = reader.open(nativePath("INIT.DEF")) && reader.next(line);
  if (unread) *unread = reader.unread();
  if (got && !reader.unread()) return line;
  return "自動"_sj;
}

int StartLoad(std::string_view cmd) {
  ZanoState& z = Zano();
  AppDirSet();
  int companion = 0;
  Env().EnvFile = ChooseEnvFile(cmd, companion);
  z.CompanionStart = companion;
  const std::string key = ChooseInstanceKey(cmd);
  if (key.empty()) return 1;
  z.InstanceKey = key;
  z.ScreenFont = ScreenFontRead();
  z.PublicDataNames = {"約定値段"_sj, "オプション"_sj, "商品設定"_sj, "お知らせ"_sj,
                       "取引員からのお知らせ"_sj, "フリーボード"_sj};
  z.MemberDataNames = {"約定値段"_sj, "商品市況"_sj};
  return 0;
}

// ---- Activation ---------------------------------------------------------------------------

int SetupArchives(const StartHooks& hooks) {
  const char* pattern = "ZANO_???.LZH";
  if (FileMatch(pattern).empty()) return StartContinue;
  if (hooks.caption) hooks.caption("ザノｾｯﾄｱｯﾌﾟ"_sj);
  std::set<std::string> done;
  for (std::string name; !(name = FileMatch(pattern)).empty();) {
    say(hooks, "ザノの最終セットアップで、 "_sj + name + "を解凍中です。"_sj);
    std::error_code ec;
    const fs::path file = nativePath(name);
    // An archive that comes back (it could not be deleted, or unpacked itself again)
    // would be unpacked for ever.
    const QString archive = cp932ToQString(name);
    std::string problem;
    QString why;
    if (!done.insert(name).second) {
      why = QStringLiteral("%1 を削除できません。").arg(archive);
    } else {
      switch (archiveExtract(file, fs::current_path(ec), &problem)) {
        case ArchiveOk:
          if (!sys::remove(file, ec)) why = QStringLiteral("%1 を削除できません。").arg(archive);
          break;
        case ArchiveRefused:
          why = QStringLiteral("%1 にはプログラムフォルダの外を指す項目があるため、展開しませんでした。").arg(archive);
          break;
        case ArchiveUnreadable:
          why = QStringLiteral("%1 を読めません（壊れているか、LZH 形式ではありません）。").arg(archive);
          break;
        default:
          // What the set-up has always said of a write that failed.
          why = QStringLiteral("ディスクの容量が足りません。空きを確保し再起動してください。");
          break;
      }
    }
    if (!why.isEmpty()) {
      if (!problem.empty()) why += QStringLiteral("\n") + QString::fromStdString(problem);
      tellUser(QStringLiteral("エラー"), why, MbCritical);
      return StartFailed;
    }
  }
  return StartContinue;
}

fs::path UpdaterPath() {
  std::error_code ec;
  const fs::path p = fs::absolute(nativePath("ZANO-NEW"), ec);
  if (ec || !fs::is_regular_file(p, ec) || ::access(p.c_str(), X_OK) != 0) return {};
  return p;
}

bool UpdateStagedSigned(std::string_view publicKey) {
  // What a crash left of a staging: a list that was written is finished (the new set
  // stands); temporaries without one are no staged files (the old set stands) and go with
  // every save's leftovers. A list that cannot be finished may have left halves of two
  // sets: nothing is offered.
  // One set aside (it named a file outside the program folder, or is none of this
  // program's) says that whatever put it there may have put the archives there too.
  bool setAside = false;
  if (!SaveListRecover(nativePath(kUpdateStageList), {}, &setAside) || setAside) return false;
  const std::vector<DirEntry> staged = DirList(0, "ZANO-???.LZH");
  if (staged.empty()) return false;
  // The updater installs every staged archive: one without a signature that holds (an
  // unfinished download, a file put there by someone else) keeps them all from being
  // offered, and so does a delta older than the full set beside it.
  int full = 0, delta = 0;
  for (const DirEntry& entry : staged) {
    std::string stem = entry.name.substr(0, entry.name.size() - 4);
    std::string name;
    const int release = UpdateStagedRelease(nativePath(entry.name), nativePath(stem + ".SIG"), publicKey, &name);
    if (release <= kBuildRelease) return false;
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each half holds only what was signed for its role: a delta staged as the full set,
    // or under a release it was not signed for, is no set the updater may install.
    const bool role = stem == kUpdateFullStage || stem == kUpdateDeltaStage;
    if (role && !UpdateStageFits(stem, name, release)) return false;
    if (stem == kUpdateFullStage) full = release;
    if (stem == kUpdateDeltaStage) delta = release;
  }
  return UpdateSetFits(full, delta);
}

int UpdateOffer(const StartHooks& hooks) {
  Registry& reg = Reg();
  const std::string key = "ZANO-NEW.$$$";
  if (UpdateStagedSigned(hooks.updateKey)) {
    say(hooks, "");
    MessageRequest ask;
    ask.title = QStringLiteral("ザノの更新");
    ask.text = QStringLiteral("ザノの最新版がダウンロードされています。最新版に更新しますか?");
    ask.buttons = MbOkCancel;
    ask.icon = MbQuestion;
    if (showMessage(ask) == AnsOk) {
      if (!UpdaterPath().empty()) {
        reg.Key = key;
        reg.RegSave(Zano().InstanceKey);
        return StartUpdate;
      }
      MessageRequest none;
      none.title = QStringLiteral("ザノの更新");
      none.text = QStringLiteral("更新プログラム（ZANO-NEW）がプログラムフォルダにありません。\n"
                                 "更新せずに起動します。");
      none.icon = MbExclamation;
      showMessage(none);
    }
  }
  if (!reg.RegGet(key).empty()) reg.RegDel();
  return StartContinue;
}

bool UpdaterStart() {
  const fs::path updater = UpdaterPath();
  if (updater.empty()) return false;
  ProcessRequest r;
  r.program = QString::fromStdString(updater.string());
  r.arguments = {QStringLiteral("/ZANO-WIN.EXE")};
  r.workingDirectory = QString::fromStdString(updater.parent_path().string());
  return StartOrSay(r, QStringLiteral("更新プログラム"));
}

std::string DataCdFind(const std::vector<fs::path>& volumes) {
  for (const fs::path& root : volumes) {
    // A volume that no name the program can spell reaches cannot be its data CD.
    std::string rootName;
    if (!reachableName(root, rootName)) continue;
    if (rootName.empty() || rootName.back() != '\\') rootName += '\\';
    LineReader reader;
    if (!reader.open(nativePath(rootName + "VERSION.INF"))) continue;
    std::string line, last;
    for (int i = 0; i < 3 && reader.next(line); ++i) last = line;
    if (last == "00001") return rootName;
  }
  return {};
}

VolumeLister SetVolumeLister(VolumeLister lister) {
  return std::exchange(seams().volumes, std::move(lister));
}

std::vector<fs::path> DataCdVolumes() {
  return seams().volumes ? seams().volumes() : opticalVolumeRoots();
}

int InitCopiesRestore() {
  const Environment& e = Env();
  std::vector<std::string> failed;
  int copied = RestoreInitCopies(e.DataDir, &failed) + RestoreInitCopies(e.MenuDir, &failed);
  for (int kind = 13; kind <= 18; ++kind)
    copied += RestoreInitCopies(e.DataDir + "$$" + std::to_string(kind) + "\\", &failed);
  // MenuDir is DataDir unless the environment names its own: a copy that failed in the
  // first pass may have been made in the second.
  std::erase_if(failed, [](const std::string& name) { return FileExists(name); });
  std::sort(failed.begin(), failed.end());
  failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
  if (!failed.empty()) {
    // The start goes on without them; what reads them later says so again.
    QString names;
    for (const std::string& name : failed) names += QStringLiteral("\n") + cp932ToQString(name);
    tellUser(QStringLiteral("ザノ"),
             QStringLiteral("次の設定ファイルがないため INIT フォルダの初期ファイルを写そうとしましたが、"
                            "写せませんでした。") +
                 names,
             MbExclamation);
  }
  return copied;
}

bool BrokerBackup() {
  const std::string broker = Env().DataDir + "$$13\\";
  std::error_code ec;
  const fs::path folder = nativePath(broker + "BAKVB61.66");
  if (!fs::is_directory(nativePath(broker), ec) || fs::exists(fs::symlink_status(folder, ec))) return false;
  // The copies are made under a name of their own, and the folder takes its name only once
  // every copy is whole: a back-up that failed or was cut short is never taken for a done
  // one, and the next start makes it again from the start.
  const fs::path temp = nativePath(broker + "BAKVB61.66.$$$");
  fs::remove_all(temp, ec);
  bool made = !ec && fs::create_directory(temp, ec);
  // A folder that could not be listed whole is no folder without broker files.
  bool unlisted = false;
  if (made)
    for (const DirEntry& entry : DirList(0, broker + "????????.DAT", unlisted))
      made = made && copyFile(nativePath(broker + entry.name), nativePath(broker + "BAKVB61.66.$$$\\" + entry.name), false);
  made = made && !unlisted;
  if (made) {
    sys::rename(temp, folder, ec);
    made = !ec;
  }
  if (made) return true;
  fs::remove_all(temp, ec);
  tellUser(QStringLiteral("ザノ"),
           QStringLiteral("取引先ファイルの控え ") + cp932ToQString(broker) +
               QStringLiteral("BAKVB61.66 を作れませんでした。次の起動でもう一度作ります。"),
           MbExclamation);
  return false;
}

void SaveListsSetAsideTell() {
  const std::vector<fs::path> lists = SaveListsSetAside();
  if (lists.empty()) return;
  QString names;
  for (const fs::path& list : lists) names += QStringLiteral("\n") + cp932ToQString(systemName(list));
  tellUser(QStringLiteral("ザノ"),
           QStringLiteral("次の保存記録は、普通のファイルでないか、保存が書く大きさを超えているか、そのフォルダの外の"
                          "ファイルを指しているか、このプログラムが書かない行か実行できない手順を含むため、実行を"
                          "止めました（名前の末尾に「.BAD」を付けて残しています）。"
                          "そのフォルダの外のファイルは変更していません。") +
               names,
           MbExclamation);
}

int StartActivate(const StartHooks& hooks) {
  Zano().TradeDate = WorkingDate();
  if (SetupArchives(hooks) == StartFailed) return StartFailed;
  if (UpdateOffer(hooks) == StartUpdate) {
    SaveListsSetAsideTell();
    return StartUpdate;
  }
  Env().CdRoot = DataCdFind(DataCdVolumes());
  // An environment file that is there but cannot be read names folders the start does not
  // know: the defaults would be some other program folder's layout, so the start stops.
  std::vector<std::string> refused;
  const int env = EnvReadChecked(&refused);
  if (const std::string told = EnvProblemsText(Env().EnvFile, env, refused); !told.empty()) {
    tellUser(QStringLiteral("ザノ"),
             cp932ToQString(told) + (env == 2 ? QStringLiteral("\nフォルダの設定が分からないため、起動を止めます。") : QString()),
             MbExclamation);
    if (env == 2) return StartFailed;
  }
  // Only now are the environment's folders known, and nothing has read them yet.
  SaveLeftoversRemove();
  // Every list the set-up archives could have brought has been looked at: one message.
  SaveListsSetAsideTell();
  // Before any copy is made of them: a copy takes its source's mode.
  PassFilesMend();
  say(hooks, "Making InitFiles");
  InitCopiesRestore();
  BrokerBackup();
  say(hooks, "Loading InitFiles");
  PortSelect();
  return StartContinue;
}

// ---- Password stage and login -------------------------------------------------------------

OpenSettings OpenSettingsRead() {
  Registry& reg = Reg();
  OpenSettings s;
  s.remember = RegFlag("Open.Flag");
  const std::string code = reg.RegGet("Open.Code");
  if (code.empty()) return s;
  if (s.remember && RememberLevel(PassRead(), code) >= 0) s.token = code;
  else reg.RegDel();
  return s;
}

void OpenSettingsSave(bool remember, bool clearStore, const std::string& token) {
  Registry& reg = Reg();
  reg.Key = "Open.Flag";
  reg.RegSave(remember ? "1" : "0");
  reg.Key = "Open.Code";
  if (remember && !token.empty()) reg.RegSave(token);
  else reg.RegDel();
  reg.Key = "Open.Regs";
  reg.RegSave(clearStore ? "1" : "0");
}

void HostNamesInit() {
  Zano().HostNames = {"ZANO-WIN", "ZANO-QRV", "ZANO-WBL", "ZANO-HZP", "ZANO-JDW",
                      "ZANO-XVR", "ZANO-WYM", "ZANO-VNJ", "ZANO-GMX", "ZANO-M09",
                      "ZANO-SRN", "ZANO-M11", "ZANO-ZHV"};
}

std::string FamilyFolder(int family) {
  const Environment& e = Env();
  switch (family) {
    case 0:
    case 1: return e.MenuDir;
    case 2: return e.DataDir + "$$13\\";
    case 3: return e.DataDir;
    default: return {};
  }
}

std::vector<std::string> FamilyPatterns(int family) {
  switch (family) {
    case 0: return {"MENU????.DEF", "CODE????.DEF", "MEMO????.DEF"};
    case 1: return {"LINE????.DBF", "DAYS????.DEF", "GRPH????.DEF"};
    case 2: return {"CODE????.DEF", "DATA????.DEF", "ADDR????.DEF"};
    case 3:
      return {"CONV????.DEF", "FILE????.DEF", "INIT????.DEF", "PASS????.DEF",
              "PATH????.DEF", "TAKE????.DEF", "WORD????.DEF"};
    default: return {};
  }
}

int FamilyLevel(int family) { return family == 3 ? 5 : 2; }

int FamilyReset(int family) {
  const std::string folder = FamilyFolder(family);
  if (folder.empty()) return 0;
  int copied = 0;
  for (const std::string& pattern : FamilyPatterns(family)) {
    for (const DirEntry& entry : DirList(0, folder + "INIT\\" + pattern)) {
      if (copyFile(nativePath(folder + "INIT\\" + entry.name), nativePath(folder + entry.name), true)) ++copied;
      yieldToEvents();
    }
  }
  return copied;
}

int StoreClear() {
  Registry& reg = Reg();
  int deleted = 0;
  for (const auto& [key, value] : reg.RegAllGet()) {
    // Deleting another instance's key would end that instance.
    if (isInstanceKey(key)) continue;
    reg.Key = key;
    reg.RegDel();
    ++deleted;
  }
  return deleted;
}

LoginResult LoginRun(const LoginRequest& in, const std::function<void(const std::string&)>& status) {
  ZanoState& z = Zano();
  LoginResult result;
  HostNamesInit();
  PassSlots stored;
  const bool passesRead = PassReadWhole(stored);

  // The level: an empty box is the lowest level without any comparison.
  int slot = -1;
  int level = 0;
  if (in.remembered) {
    level = RememberLevel(stored, in.token);
    if (level >= 0) result.token = in.token;
  } else if (!in.password.empty()) {
    slot = PassMatch(stored, PassTrim(in.password));
    level = slot < 0 ? -1 : PassSlotLevel(slot);
  }
  if (level < 0) {
    // Slots that could not be read open nothing: that is no wrong password, and the user
    // hears which file failed.
    if (!passesRead)
      refuse(Env().DataDir + "PASS0000.DEF を読めません。"_sj, "パスワードを確かめられないため、ログインできません。"_sj);
    else
      refuse("該当するパスワードはありません。"_sj, "初期パスワードについては、説明書をご覧ください。"_sj);
    return result;
  }

  // Every refusal comes before the first key is deleted or file copied.
  if (in.clearStore && level < 2) {
    refuse("本人未満のパスワードではレジストリをクリアできません。"_sj,
           "本人以上のパスワードを入力してください。"_sj);
    result.status = LoginStoreRefused;
    return result;
  }
  for (int f = 0; in.clearStore && f < kFamilyCount; ++f) {
    if (!in.families[static_cast<std::size_t>(f)] || level >= FamilyLevel(f)) continue;
    if (FamilyLevel(f) >= 5)
      refuse("代表未満のパスワードではパスワードを含むファイルを初期化できません。"_sj,
             "代表のパスワードを入力してください。"_sj);
    else
      refuse("本人未満のパスワードではファイルを初期化できません。"_sj,
             "本人以上のパスワードを入力してください。"_sj);
    result.status = LoginFamilyRefused;
    return result;
  }

  z.RightsLevel = level;
  // The text-cell metrics: the cells are the constants CellWidth and CellHeight.
  Screen().FontScale = kFontScale;
  if (in.clearStore) {
    StoreClear();
    for (int f = 0; f < kFamilyCount; ++f)
      if (in.families[static_cast<std::size_t>(f)]) FamilyReset(f);
  }

  // Claims the instance.
  Registry& reg = Reg();
  reg.Key = z.InstanceKey;
  reg.RegSave(std::to_string(level));

  CodeTableLoad(true, [&](int record) {
    if (status)
      status("Loading " + std::to_string(record / kCodeBlock) + "/" + std::to_string(Codes().CodeBlocks));
  });
  z.LoginLevel = level;
  // Made from the slots the password was checked against: a reset of the password
  // file just now voids it.
  if (in.remember && slot >= 0) {
    result.token = RememberMake(stored, slot);
    // The login goes on; the user learns that the next start asks for the password.
    if (result.token.empty())
      tellUser(QStringLiteral("ザノ"),
               QStringLiteral("パスワードを記憶できませんでした。次回の起動でもパスワードを入力してください。"),
               MbExclamation);
  }
  result.status = LoginOk;
  result.level = level;
  return result;
}

}  // namespace zano
