#pragma once
// The program-update download of "ザノの更新": the server's "name" file names the newest
// full set (line 1) and delta (line 2); the window fetches them with their ".SIG" files
// into ConvDir and stages the pairs whose signatures hold in the program folder as
// "ZANO-NEW.LZH"/"ZANO-NEW.SIG" (the delta) and "ZANO-INI.LZH"/"ZANO-INI.SIG" (the full
// set), one set at a time, where the next start-up offers them. An update is staged only signed, and only
// forward: a download over plain HTTP says nothing about who made it, and a signed older
// release (kBuildRelease or below, whatever its name) would take the program back.
//
// Names from the server must be plain update names (UpdateNamePlain) before anything is
// asked for them.
#include "UpdateSign.h"
#include "download/ProcHTTP.h"

#include <string>
#include <string_view>

namespace zano {

// This build's own delta archive: "ZANO3", the release (kBuildRelease), "V.LZH" (read
// back by UpdateDeltaRelease).
std::string UpdateDeltaName();

// Numbered messages: the server's delta is this build's own; the delta is already fetched.
inline constexpr int kMsgUpdateSame = 111;
inline constexpr int kMsgUpdateHave = 113;

// The ".SIG" name beside an archive name: ".LZH" replaced.
std::string UpdateSigName(const std::string& archive);

// One run of the update window as its controls stand.
struct TestRequest {
  bool full = true;       // Option2(0): delta and full set; else Option2(1), the delta only
  std::string publicKey;  // the signing key; empty for the one built in
};

// How a run ended.
enum class TestEnd {
  Failed,     // a connection, the "name" file or a fetch failed: its box was shown
  Cancelled,  // the user stopped it or declined: "ダウンロードをキャンセルしました。"
  Refused,    // a signature did not hold, its release is not newer, the delta is older
              // than the full set, or an archive was named for a role it was not signed
              // for (UpdateStageFits): nothing staged, an "エラー" box said so
  Nothing,    // nothing to stage: a box said no update was stored
  Staged,     // "ダウンロードが完了しました。ザノを再起動してください。"
};

// The start button of the update window.
TestEnd HttpTestRun(DownWindow& window, const TestRequest& request);

// The end of a run, once the archives are fetched: the pairs of ConvDir (the full set
// `full`, none when empty, and the delta `delta`, each with its ".SIG") that are there
// are staged when every signature holds for a release above this build's and the
// delta's is not below the full set's. They are staged as one set in one commit
// (kUpdateStageList), which also deletes a staged half this set has not got.
TestEnd HttpTestStage(const std::string& full, const std::string& delta, std::string_view publicKey);

}  // namespace zano
