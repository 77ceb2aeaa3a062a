// The exchange-site download window on the download shell with its kind's run
// (FormHttpOf): its exchange boxes, their rules and its request.
#include "download/FormHttpPage.h"

#include "Cp932.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>

namespace zano {

namespace {

const FormHttp::Kind kPage = {"FormHttpPage", "データの更新(取引所サーバー)", "データの更新(取引所サーバー) #HttpPage",
                              "HttpPage", false};

// Never fetched, whatever a stored setting says.
bool Closed(int box) { return box == 2 || box == 4 || box == 6; }

}  // namespace

FormHttpPage::FormHttpPage(QWidget* parent) : FormHttpOf(kPage, parent) {
  for (int i = 0; i < kPageBoxes; ++i) {
    auto* box = new QCheckBox(cp932ToQString(PageCaption(i)), this);
    box->setObjectName(QStringLiteral("Check2_%1").arg(i));
    box->setGeometry(30, ItemTop() + i * 24, 420, 22);
    // These ticks are defaults set before Load, which may replace them with stored ones; 2, 4 and
    // 6, the closed boxes, start clear.
    box->setChecked(i == 0 || i == 1 || i == 3 || i == 5 || i == 7);
    Check2[static_cast<std::size_t>(i)] = box;
  }
  SetItemBoxes(1, {Check2.begin(), Check2.end()});
  CheckUPDATE->setEnabled(false);
  Load();
}

// Leaves out the family's version, which would enable the item boxes without these rules. The
// closed boxes are unticked here because a stored setting may have ticked them.
void FormHttpPage::SectionItems(int section, bool enabled) {
  if (section == 0) return;
  for (int i = 0; i < kPageBoxes; ++i) {
    QCheckBox* box = Check2[static_cast<std::size_t>(i)];
    if (Closed(i)) box->setChecked(false);
    box->setEnabled(enabled && !Closed(i) && PageBoxUsable(i));
  }
}

// Puts the working date in the date boxes after the window is shown, so dates restored from the
// settings do not last past that point.
void FormHttpPage::Shown() { SetDates(Zano().TradeDate); }

PageRequest FormHttpPage::Request() const {
  PageRequest request{PublicSection()};
  // A disabled box can keep its tick, for instance when PageBoxUsable refuses it, so the tick
  // alone does not put it in the request.
  for (std::size_t i = 0; i < Check2.size(); ++i) request.boxes[i] = Check2[i]->isChecked() && Check2[i]->isEnabled();
  return request;
}

void HttpPageShow() { DownShow<FormHttpPage>(); }

}  // namespace zano
