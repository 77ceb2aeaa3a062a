#pragma once
// The program-update window "ザノの更新": the download shell (FormHttp) without sections and
// dates, with a run of its own (it keeps how the run ended), adding the choice of a delta and full set (最新β版からの更新) or the delta alone (最新差分
// からの更新), and the frame's automatic version check (CheckUPDATE, "HttpTestUPDATE").
#include "download/DownTest.h"
#include "download/FormHttp.h"

class QRadioButton;

namespace zano {

class FormHttpTest : public FormHttp {
  Q_OBJECT

 public:
  explicit FormHttpTest(QWidget* parent = nullptr);

  // What the start button would do now.
  TestRequest Request() const;
  // How the last run ended.
  TestEnd LastEnd() const { return end_; }

 protected:
  void SettingsRead() override;
  void SettingsWrite() override;
  void Shown() override;
  void Run() override;

 private:
  std::array<QRadioButton*, 2> Option2{};
  TestEnd end_ = TestEnd::Nothing;
};

// The frame's command: the one update window, opened or brought forward; message 14 at
// rights level 0.
void HttpTestShow();

}  // namespace zano
