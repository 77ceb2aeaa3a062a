#pragma once
// The data-server download window "データの更新(ザノサーバー)": the download shell (FormHttp),
// with a run of its own (it shows the dates the run moved on), adding the kinds of the contract section (約定値段, 商品市況) and of the public section (約定値段,
// オプション, 商品設定, お知らせ, 取引員からのお知らせ, フリーボード), the D boxes of both
// ticked by default, and 自動チェック, which switches on the frame's automatic check for
// new data. Its dates roll with Saturdays counted.
//
// Settings beyond the family's: "HttpDataUPDATE" the automatic check. The saved boxes and
// dates come back only once that key has been written; each last date is then the later
// of its first date and the working date.
#include "download/DownData.h"
#include "download/FormHttp.h"

namespace zano {

class FormHttpData : public FormHttp {
  Q_OBJECT

 public:
  explicit FormHttpData(QWidget* parent = nullptr);

  // What the start button would fetch now.
  DataRequest Request() const;

 protected:
  void SettingsRead() override;
  void SettingsWrite() override;
  void Run() override;

 private:
  std::array<QCheckBox*, kContractKindCount> Check1{};
  std::array<QCheckBox*, kPublicKindCount> Check2{};
};

// The frame's command: the one data-server window, opened or brought forward; message 14
// at rights level 0.
void HttpDataShow();

}  // namespace zano
