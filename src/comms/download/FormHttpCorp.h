#pragma once
// The stock-site download window "データの更新(その他サーバー)": the download shell with its
// kind's run (FormHttpOf, FormHttp.h), adding the site's market boxes, the choice of all or chosen stocks and the industry boxes in
// the public section. They are kept in the settings; a run fetches every archive of the
// range whatever they say.
//
// Settings keys beyond the family's: "HttpCorp2-Mode" (whether 指定の銘柄 is chosen,
// "True" or "False") and "HttpCorp2-Type" 00 .. 29 (the industry boxes).
#include "download/DownCorp.h"
#include "download/FormHttp.h"

class QRadioButton;

namespace zano {

class FormHttpCorp : public FormHttpOf<CorpRequest, HttpCorpRun> {
  Q_OBJECT

 public:
  explicit FormHttpCorp(QWidget* parent = nullptr);

  CorpRequest Request() const override;

 protected:
  void SectionItems(int section, bool enabled) override;
  void SettingsRead() override;
  void SettingsWrite() override;

 private:
  void Types();

  std::array<QCheckBox*, kCorpMarkets> Check2{};
  std::array<QRadioButton*, 2> Option1{};
  std::array<QCheckBox*, kCorpTypes> Check3{};
};

// The frame's command: the one stock-site window, opened or brought forward; message 14
// at rights level 0.
void HttpCorpShow();

}  // namespace zano
