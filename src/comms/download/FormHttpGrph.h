#pragma once
// The chart service's bulk download window "チャートサービス(一括ダウンロード)": the download
// shell with its kind's run (FormHttpOf, FormHttp.h), adding decade boxes in place of the dates and the product-group boxes of either
// section. The group boxes are kept in the settings but a run fetches every product of
// the code tables for each ticked decade; the greyed ones (groups the service does not
// carry) are never enabled nor restored.
//
// Settings keys beyond the family's placement and section boxes: "HttpGrph1-" and
// "HttpGrph2-" followed by 1980, 1990 or 2000 (decade boxes) or by the group index 0 .. 9
// (group boxes), restored only when "HttpGrph1" exists; there are no date keys.
#include "download/FormHttp.h"
#include "download/GrphDownCode.h"

namespace zano {

class FormHttpGrph : public FormHttpOf<GrphRequest, HttpGrphRun> {
  Q_OBJECT

 public:
  explicit FormHttpGrph(QWidget* parent = nullptr);

  // The sections and their decades.
  GrphRequest Request() const override;

 protected:
  void SectionItems(int section, bool enabled) override;
  void SettingsRead() override;
  void SettingsWrite() override;

 private:
  // Check5 the contract section's decades, Check6 the public one's.
  std::array<QCheckBox*, 3> Check5{}, Check6{};
  // Check1 the contract section's groups, Check2 the public one's.
  std::array<QCheckBox*, 10> Check1{}, Check2{};
};

// The frame's command: the one bulk window, opened or brought forward; message 14 at
// rights level 0.
void HttpGrphShow();

}  // namespace zano
