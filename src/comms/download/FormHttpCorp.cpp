// The stock-site download window on the download shell with its kind's run (FormHttpOf):
// its market, choice and industry boxes, their settings and its request.
#include "download/FormHttpCorp.h"

#include "Cp932.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QRadioButton>

#include <cstdio>

namespace zano {

namespace {

// The prefix leads the family's keys for this window, such as HttpCorp1 and HttpCorp2; the last
// value keeps Saturdays out of the date rolls.
const FormHttp::Kind kCorp = {"FormHttpCorp", "データの更新(その他サーバー)", "データの更新(その他サーバー) #HttpCorp",
                              "HttpCorp", false};

// Pads the index to two digits, so 3 gives HttpCorp2-Type03; saved ticks are found again only
// under this same form.
std::string TypeKey(int i) {
  char tail[8];
  std::snprintf(tail, sizeof tail, "%02d", i);
  return std::string("HttpCorp2-Type") + tail;
}

}  // namespace

// Load comes last because the overrides of SectionItems and SettingsRead use the box pointers
// unchecked. It is called from this constructor's body, where virtual calls already reach this
// class.
FormHttpCorp::FormHttpCorp(QWidget* parent) : FormHttpOf(kCorp, parent) {
  resize(width(), 520);
  const int top = ItemTop();
  for (int i = 0; i < kCorpMarkets; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kCorpMarketCaptions[i]), this);
    // Three boxes to a row: i = 4 gives column 1, row 1, so x is 170 and y is top + 22.
    box->setObjectName(QStringLiteral("Check2_%1").arg(i));
    box->setGeometry(30 + (i % 3) * 140, top + (i / 3) * 22, 136, 22);
    Check2[static_cast<std::size_t>(i)] = box;
  }
  const char* options[2] = {"全ての銘柄", "指定の銘柄"};
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(options[i]), this);
    option->setObjectName(QStringLiteral("Option1_%1").arg(i));
    option->setGeometry(30 + i * 140, top + 50, 136, 22);
    // The clicked signal comes from the user's click and not from setChecked, so setting a choice
    // in code does not refresh the industry boxes by itself.
    connect(option, &QRadioButton::clicked, this, [this] { Types(); });
    Option1[static_cast<std::size_t>(i)] = option;
  }
  Option1[0]->setChecked(true);
  for (int i = 0; i < kCorpTypes; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(kCorpTypeCaptions[i]), this);
    box->setObjectName(QStringLiteral("Check3_%1").arg(i));
    box->setGeometry(30 + (i % 3) * 140, top + 78 + (i / 3) * 22, 136, 22);
    Check3[static_cast<std::size_t>(i)] = box;
  }
  // Only the market boxes go to the family, which keys them by index; the industry boxes have keys
  // of their own and are read and written below.
  SetItemBoxes(1, {Check2.begin(), Check2.end()});
  CheckUPDATE->hide();
  Load();
}

void FormHttpCorp::SectionItems(int section, bool enabled) {
  FormHttp::SectionItems(section, enabled);
  if (section == 0) return;
  for (QRadioButton* option : Option1) option->setEnabled(enabled);
  Types();
}

// The industry boxes need both the public section's tick and the second choice. Disabling leaves
// their ticks alone, so they are still saved and come back when the choice returns.
void FormHttpCorp::Types() {
  const bool on = Check4[1]->isChecked() && Option1[1]->isChecked();
  for (QCheckBox* box : Check3) box->setEnabled(on);
}

void FormHttpCorp::SettingsRead() {
  // Until HttpCorp1 has been written, the constructor's first choice and the unticked industry
  // boxes stand.
  if (!DatedSettingsRead("HttpCorp1")) return;
  const bool chosen = RegFlag("HttpCorp2-Mode");
  Option1[chosen ? 1 : 0]->setChecked(true);
  for (int i = 0; i < kCorpTypes; ++i) Check3[static_cast<std::size_t>(i)]->setChecked(RegFlag(TypeKey(i)));
}

void FormHttpCorp::SettingsWrite() {
  FormHttp::SettingsWrite();
  KeyStore("HttpCorp2-Mode", Option1[1]->isChecked() ? "True" : "False");
  for (int i = 0; i < kCorpTypes; ++i)
    KeyStore(TypeKey(i), Check3[static_cast<std::size_t>(i)]->isChecked() ? "1" : "0");
}

CorpRequest FormHttpCorp::Request() const { return PublicSection(); }

void HttpCorpShow() { DownShow<FormHttpCorp>(); }

}  // namespace zano
