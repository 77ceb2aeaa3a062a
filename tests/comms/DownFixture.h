#pragma once
// A program folder wired to a loopback server for the download runs: the maker's web root
// answering its "path" file, the exchanges and the stock site as folders of the same
// server ("/x01" for exchange 1, "/x08" for exchange 8's CSV server, "/corp" for the stock
// site), the message file, and the conversion window's opener recording what it is
// handed.
#include "HttpTestServer.h"
#include "ProgramFixture.h"
#include "download/ProcHTTP.h"

#include <functional>
#include <string>
#include <vector>

namespace zano::test {

// A window of the family as a run sees it. `stopWhen` presses ｷｬﾝｾﾙ the first time it
// holds.
class FakeDownWindow : public DownWindow {
 public:
  Inet& Inet1() override { return control; }
  bool GoOn() const override {
    if (goOn && stopWhen && stopWhen()) goOn = false;
    return goOn;
  }
  void Stop() override { goOn = false; }
  void ShowInfo(const std::string& text) override { info.push_back(text); }
  void MoveDates(int first, int last) override { moves.push_back({first, last}); }

  Inet control;
  mutable bool goOn = true;
  std::function<bool()> stopWhen;
  std::vector<std::string> info;
  std::vector<std::pair<int, int>> moves;
};

struct ConvCall {
  std::string files;
  int date, top, end, exitFlag;
};

class DownFixture : public ProgramFixture {
 protected:
  void SetUp() override;

  // The request paths (queries left off) that begin with `prefix`, in order.
  std::vector<std::string> Asked(const std::string& prefix) const;
  // The names in the download folder, sorted.
  std::vector<std::string> Folder() const;

  HttpTestServer server;
  FakeDownWindow window;
  std::vector<ConvCall> converted;
};

}  // namespace zano::test
