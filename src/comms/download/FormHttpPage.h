#pragma once
// The exchange-site download window "データの更新(取引所サーバー)": the download shell with
// its kind's run (FormHttpOf, FormHttp.h), adding one box per exchange in the public section. Exchanges 3, 5 and 7 are never
// fetched, and an exchange whose address is not set cannot be ticked; the dates start at
// the working date whatever was saved.
#include "download/DownPage.h"
#include "download/FormHttp.h"

namespace zano {

class FormHttpPage : public FormHttpOf<PageRequest, HttpPageRun> {
  Q_OBJECT

 public:
  explicit FormHttpPage(QWidget* parent = nullptr);

  // The exchanges ticked and usable.
  PageRequest Request() const override;

 protected:
  void SectionItems(int section, bool enabled) override;
  void Shown() override;

 private:
  std::array<QCheckBox*, kPageBoxes> Check2{};
};

// The frame's command: the one exchange window, opened or brought forward; message 14
// at rights level 0.
void HttpPageShow();

}  // namespace zano
