// The program-update run: the "name" file, the fetches, the signature checks and the staging.
#include "download/DownTest.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "SysFile.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "UpdateSign.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zano {

using namespace literals;

namespace {

void Box(const QString& text, int icon, const QString& title = QStringLiteral("ザノ")) {
  MessageRequest box;
  box.title = title;
  box.text = text;
  box.buttons = MbOk;
  box.icon = icon;
  showMessage(box);
}

void CancelledBox(int icon = MbNoIcon) { Box(QStringLiteral("ダウンロードをキャンセルしました。"), icon); }

// Line 1 of the "name" file (up to its CR) and line 2 (after the first LF up to the next
// CR); a missing CR ends the line at a LF or at the end.
void NameLines(const std::string& text, std::string& full, std::string& delta) {
  const auto line = [&text](std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  };
  full = line(0);
  const std::size_t lf = text.find('\n');
  delta = lf == std::string::npos ? std::string() : line(lf + 1);
}

// The whole of a plain file; false when it is none or any read fails.
bool ReadWhole(const std::string& name, std::string& bytes) {
  return ReadFileWhole(nativePath(name), bytes) == ReadStatus::Ok;
}

void Remove(const std::string& name) {
  std::error_code ec;
  sys::remove(nativePath(name), ec);
}

enum class Fetched { Done, Failed, Cancelled };

// One archive with its ".SIG": the counter request, then the pair, one try each. `stored`
// tells whether the archive came.
Fetched FetchPair(DownWindow& window, const CancelButton& cancel, const std::string& folder, const std::string& name,
                  const std::string& counterFile, const std::string& counterText, bool& stored) {
  const std::string conv = Env().ConvDir;
  int state = 0, flag = 0;
  HttpGetFile(ScriptBase(), CounterName("lc-test.cgi", ServerBase() + "counter/user/" + counterFile, counterText),
              conv + "TEST" + counterFile.substr(4, 2) + ".$$$", window.Inet1(), cancel, state, flag);
  // A ".SIG" of an earlier download must never stand beside a new archive.
  Remove(conv + UpdateSigName(name));
  int archiveStored = 0;
  int result = HttpGetFile(folder, name, conv + name, window.Inet1(), cancel, state, archiveStored);
  if (result == 0 && window.GoOn() && archiveStored == 1) {
    int sigStored = 0;
    result =
        HttpGetFile(folder, UpdateSigName(name), conv + UpdateSigName(name), window.Inet1(), cancel, state, sigStored);
  }
  if (result == -1 && window.GoOn()) {
    Box(QStringLiteral("ダウンロードに失敗しました。"), MbNoIcon);
    return Fetched::Failed;
  }
  if (!window.GoOn()) {
    CancelledBox();
    return Fetched::Cancelled;
  }
  stored = archiveStored == 1;
  return Fetched::Done;
}

// A fetched pair of ConvDir that holds, to be staged under `stage` (".LZH" and ".SIG").
struct Pair {
  std::string name, stage, archive, sig;
  int release;  // signed
};

void Refused(const QString& text) {
  Box(text + QStringLiteral("更新ファイルは保存していません。"), MbCritical, QStringLiteral("エラー"));
}

// The roles the unsigned "name" file gives: a delta that bears no delta name, or a full
// set that bears one (the delta's own name among them), can never be staged, so nothing
// is fetched for them.
bool RolesNamed(const std::string& full, const std::string& delta) {
  const bool deltaNamed = UpdateDeltaRelease(delta) > 0;
  if (deltaNamed && (full.empty() || UpdateStageFits(kUpdateFullStage, full, 1))) return true;
  Refused(QStringLiteral("サーバーが示す更新ファイルの名前（一式 %1、差分 %2）が一式と差分の名前の形になっていません。")
              .arg(cp932ToQString(full), cp932ToQString(delta)));
  return false;
}

}  // namespace

std::string UpdateDeltaName() { return "ZANO3" + std::to_string(kBuildRelease) + "V.LZH"; }

std::string UpdateSigName(const std::string& archive) {
  return archive.size() >= 4 ? archive.substr(0, archive.size() - 4) + ".SIG" : archive + ".SIG";
}

TestEnd HttpTestRun(DownWindow& window, const TestRequest& request) {
  const CancelButton cancel{[&window] { return window.GoOn(); }, [&window] { window.ShowCancel(); }};
  const std::string conv = Env().ConvDir;
  int state = 0;

  window.ShowInfo(" ダイヤルアップ接続中"_sj);
  std::string text, area, sub;
  if (HttpOpenUrl(ServerBase(), "path", text, window.Inet1(), cancel, state) == -1 ||
      (window.GoOn() && !PathFileRead(text, area, sub))) {
    Box(QStringLiteral("インターネットへの接続に失敗しました。"), MbCritical);
    return TestEnd::Failed;
  }
  if (!window.GoOn()) {
    CancelledBox();
    return TestEnd::Cancelled;
  }

  std::string full, delta;
  const bool got = HttpOpenUrl(ServerBase(), "name", text, window.Inet1(), cancel, state) == 0;
  if (got && !window.GoOn()) {
    CancelledBox();
    return TestEnd::Cancelled;
  }
  if (got) NameLines(text, full, delta);
  // Names from the server become local file names and URLs: anything but a plain update
  // name is refused before it is asked for.
  if (!got || !UpdateNamePlain(delta) || (request.full && !UpdateNamePlain(full))) {
    Box(QStringLiteral("最新版の取得にに失敗しました。"), MbCritical);
    return TestEnd::Failed;
  }

  if (!RolesNamed(request.full ? full : std::string(), delta)) return TestEnd::Refused;

  if (delta == UpdateDeltaName() && ChkMsgBox(kMsgUpdateSame, 2) != 1) {
    CancelledBox(MbExclamation);
    return TestEnd::Cancelled;
  }

  const std::string folder = area + "test/" + sub;
  window.ShowInfo(" ダウンロード："_sj + conv + delta);
  bool deltaStored = false;
  if (!FileExists(conv + delta) || ChkMsgBox(kMsgUpdateHave, 2) == 1) {
    const Fetched f = FetchPair(window, cancel, folder, delta, "test11.dat", "差分"_sj, deltaStored);
    if (f == Fetched::Failed) return TestEnd::Failed;
    if (f == Fetched::Cancelled) return TestEnd::Cancelled;
  }

  if (request.full) {
    window.ShowInfo(" ダウンロード："_sj + conv + full);
    if (deltaStored || !FileExists(conv + full)) {
      bool stored = false;
      const Fetched f = FetchPair(window, cancel, folder, full, "test12.dat", "一式"_sj, stored);
      if (f == Fetched::Failed) return TestEnd::Failed;
      if (f == Fetched::Cancelled) return TestEnd::Cancelled;
    }
  }
  return HttpTestStage(request.full ? full : std::string(), delta, request.publicKey);
}

TestEnd HttpTestStage(const std::string& full, const std::string& delta, std::string_view publicKey) {
  const std::string conv = Env().ConvDir;
  std::vector<Pair> pairs;
  if (!full.empty() && FileExists(conv + full)) pairs.push_back({full, kUpdateFullStage, {}, {}, 0});
  if (FileExists(conv + delta)) pairs.push_back({delta, kUpdateDeltaStage, {}, {}, 0});

  // Every pair is checked before any is staged: a start-up must never find half of a
  // set it would install. An update only ever goes forward: a release that is not
  // above this build's, however well signed, would take the user back to an older
  // program (and its old faults), whatever name it was offered under.
  for (Pair& p : pairs) {
    std::string sigText;
    const bool read = ReadWhole(conv + p.name, p.archive) && ReadWhole(conv + UpdateSigName(p.name), sigText);
    p.release = read ? UpdateSignedRelease(p.name, p.archive, sigText, publicKey) : 0;
    if (p.release == 0) {
      Box(QStringLiteral("%1 の署名を確認できませんでした。更新ファイルは保存していません。")
              .arg(cp932ToQString(p.name)),
          MbCritical, QStringLiteral("エラー"));
      return TestEnd::Refused;
    }
    if (p.release <= kBuildRelease) {
      Box(QStringLiteral("%1 はこのザノ（リリース %2）より新しい版ではありません（リリース %3）。"
                         "更新ファイルは保存していません。")
              .arg(cp932ToQString(p.name))
              .arg(kBuildRelease)
              .arg(p.release),
          MbCritical, QStringLiteral("エラー"));
      return TestEnd::Refused;
    }
    // The name says which role the archive takes; what was signed says which it may.
    if (!UpdateStageFits(p.stage, p.name, p.release)) {
      Refused(p.stage == kUpdateDeltaStage
                  ? QStringLiteral("差分 %1 の署名はリリース %2 のもので、名前の示すリリース（%3）と違います。")
                        .arg(cp932ToQString(p.name))
                        .arg(p.release)
                        .arg(UpdateDeltaRelease(p.name))
                  : QStringLiteral("一式 %1 は差分の名前をもっています。").arg(cp932ToQString(p.name)));
      return TestEnd::Refused;
    }
    p.sig = sigText;
  }
  if (pairs.size() == 2 && !UpdateSetFits(pairs[0].release, pairs[1].release)) {
    Box(QStringLiteral("差分 %1（リリース %2）は一式 %3（リリース %4）より古い版です。更新ファイルは保存していません。")
            .arg(cp932ToQString(pairs[1].name))
            .arg(pairs[1].release)
            .arg(cp932ToQString(pairs[0].name))
            .arg(pairs[0].release),
        MbCritical, QStringLiteral("エラー"));
    return TestEnd::Refused;
  }
  if (pairs.empty()) {
    Box(QStringLiteral("更新ファイルは保存されませんでした。"), MbExclamation);
    return TestEnd::Nothing;
  }

  // The four staged files are one set, written by one commit: a half of an earlier set
  // left beside this one would be installed with it, so what this set lacks goes.
  SaveList stage(nativePath(kUpdateStageList));
  for (const char* stem : {kUpdateFullStage, kUpdateDeltaStage}) {
    const std::string name(stem);
    const auto p = std::find_if(pairs.begin(), pairs.end(), [&name](const Pair& q) { return q.stage == name; });
    if (p == pairs.end()) {
      stage.remove(nativePath(name + ".SIG"));
      stage.remove(nativePath(name + ".LZH"));
    } else {
      stage.replace(nativePath(name + ".SIG"), p->sig);
      stage.replace(nativePath(name + ".LZH"), p->archive);
    }
  }
  // A list that was written stands for the set: one that could not be finished now is
  // finished by the next start, or keeps anything from being offered.
  const SaveListStatus status = stage.commit();
  if (status == SaveListStatus::Failed ||
      (status == SaveListStatus::Incomplete && !SaveListRecover(nativePath(kUpdateStageList)))) {
    Box(QStringLiteral("更新ファイルは保存されませんでした。"), MbExclamation);
    return TestEnd::Nothing;
  }
  Box(QStringLiteral("ダウンロードが完了しました。ザノを再起動してください。"), MbExclamation);
  return TestEnd::Staged;
}

}  // namespace zano
