// The chart service's bulk download window on the download shell with its kind's run
// (FormHttpOf): its decade and group boxes in place of the dates, their settings and its request.
#include "download/FormHttpGrph.h"

#include "Cp932.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QLabel>

namespace zano {

namespace {

const FormHttp::Kind kGrph = {"FormHttpGrph", "チャートサービス(一括ダウンロード)", "チャートサービス #HttpGrph",
                              "HttpGrph", false};

// Index d here goes with kGrphDecades[d] in the settings keys and with decade d of the request, so
// the orders must agree.
const char* const kDecadeCaptions[3] = {"198x年", "199x年", "200x年"};
const char* const kContractGroups[10] = {"通産商品", "農水商品", "海外商品", "大蔵商品", "海外株式",
                                         "国内株式", "海外外為", "東京外為", "海外指数", "国内指数"};
// The public order differs from the contract one: index 2 is 大蔵商品 here but 海外商品 there. Each grey
// table and each section's keys follow their own list, so an index must not be carried from one
// section to the other.
const char* const kPublicGroups[10] = {"通産商品", "農水商品", "大蔵商品", "海外商品", "国内株式",
                                       "海外株式", "東京外為", "海外外為", "国内指数", "海外指数"};
// Groups the service does not carry: shown greyed.
constexpr bool kContractGrey[10] = {false, false, false, false, true, true, false, false, false, false};
// By the public list's order this greys 大蔵商品 at 2 and 海外外為, 国内指数 and 海外指数 at 7 to 9.
constexpr bool kPublicGrey[10] = {false, false, true, false, false, false, false, true, true, true};

// The partly checked state is the only mark of a greyed box. Calling setChecked on one would erase
// the mark, and SectionItems would then enable it like the others.
bool Grey(const QCheckBox* box) { return box->checkState() == Qt::PartiallyChecked; }

// Gives three values, with 2 for a greyed box; SettingsRead skips those boxes, so the 2 is written
// but not restored.
std::string Value(const QCheckBox* box) {
  return box->checkState() == Qt::Checked ? "1" : box->checkState() == Qt::PartiallyChecked ? "2" : "0";
}

}  // namespace

// The boxes, their default ticks and their grey marks must all be in place before Load, because
// the overrides of SectionItems and SettingsRead work on them. No box is handed to SetItemBoxes,
// so this class stores and enables them itself.
FormHttpGrph::FormHttpGrph(QWidget* parent) : FormHttpOf(kGrph, parent) {
  resize(width(), 400);
  HideDates();
  const auto decades = [this](std::array<QCheckBox*, 3>& boxes, const char* stem, int y) {
    for (int i = 0; i < 3; ++i) {
      auto* box = new QCheckBox(QString::fromUtf8(kDecadeCaptions[i]), this);
      box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i));
      box->setGeometry(30 + i * 90, y, 86, 22);
      boxes[static_cast<std::size_t>(i)] = box;
    }
    // The latest decade starts ticked and stays so unless a stored value says otherwise.
    boxes[2]->setChecked(true);
  };
  decades(Check5, "Check5", 34);
  decades(Check6, "Check6", 92);
  // Lays ten boxes out five to a row: i = 7 gives column 2, row 1, so x is 202 and y is 22 below
  // the first row.
  const auto groups = [this](std::array<QCheckBox*, 10>& boxes, const char* stem, const char* const* captions,
                             const bool* grey, int y) {
    for (int i = 0; i < 10; ++i) {
      auto* box = new QCheckBox(QString::fromUtf8(captions[i]), this);
      box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i));
      box->setGeometry(30 + (i % 5) * 86, y + (i / 5) * 22, 84, 22);
      if (grey[i]) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
      }
      boxes[static_cast<std::size_t>(i)] = box;
    }
  };
  const int top = ItemTop();
  auto* contract = new QLabel(QStringLiteral("契約者用"), this);
  contract->setGeometry(12, top, 100, 20);
  groups(Check1, "Check1", kContractGroups, kContractGrey, top + 20);
  auto* publicLabel = new QLabel(QStringLiteral("一般公開"), this);
  publicLabel->setGeometry(12, top + 72, 100, 20);
  groups(Check2, "Check2", kPublicGroups, kPublicGrey, top + 92);
  CheckUPDATE->hide();
  Load();
}

// The shell keeps no item boxes of this window: their keys are the decades' and the
// groups', not the family's item numbers.
void FormHttpGrph::SectionItems(int section, bool enabled) {
  for (QCheckBox* box : section == 0 ? Check5 : Check6) box->setEnabled(enabled);
  // A greyed box stays disabled even when its section is ticked, so the user cannot click its mark
  // away.
  for (QCheckBox* box : section == 0 ? Check1 : Check2) box->setEnabled(enabled && !Grey(box));
}

// Stands in for the family's restore, which would look for dates. Without a stored HttpGrph1 the
// constructor's defaults remain.
void FormHttpGrph::SettingsRead() {
  Registry& reg = Reg();
  if (reg.RegGet("HttpGrph1").empty()) return;
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    Check4[static_cast<std::size_t>(i)]->setChecked(RegFlag(Key(n)));
    const auto& decadeBoxes = i == 0 ? Check5 : Check6;
    for (std::size_t d = 0; d < decadeBoxes.size(); ++d) {
      std::string value;
      // The key ends in the decade's year, as in HttpGrph1-1990. A missing or empty value keeps
      // the box's present tick instead of clearing it, so the default for the last decade
      // survives.
      if (reg.RegRead(Key(n + "-" + std::to_string(kGrphDecades[d])), value) && !value.empty())
        decadeBoxes[d]->setChecked(SettingBool(value, false));
    }
    const auto& groupBoxes = i == 0 ? Check1 : Check2;
    for (std::size_t g = 0; g < groupBoxes.size(); ++g) {
      std::string value;
      // Restoring a greyed box through setChecked would turn its partial state into a plain tick
      // or blank and lose the mark.
      if (Grey(groupBoxes[g])) continue;
      if (reg.RegRead(Key(n + "-" + std::to_string(g)), value) && !value.empty())
        groupBoxes[g]->setChecked(SettingBool(value, false));
    }
  }
}

// Replaces the family's writing, so no date keys appear. Decades and groups share the same key
// stem without clashing, as decades end in 1980 to 2000 and groups in 0 to 9.
void FormHttpGrph::SettingsWrite() {
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i + 1);
    // For the first section this is HttpGrph1, the key SettingsRead tests; it is written ticked or
    // not, so one save makes later loads restore everything.
    KeyStore(Key(n), Check4[static_cast<std::size_t>(i)]->isChecked() ? "1" : "0");
    const auto& decadeBoxes = i == 0 ? Check5 : Check6;
    for (std::size_t d = 0; d < decadeBoxes.size(); ++d)
      KeyStore(Key(n + "-" + std::to_string(kGrphDecades[d])), Value(decadeBoxes[d]));
    const auto& groupBoxes = i == 0 ? Check1 : Check2;
    for (std::size_t g = 0; g < groupBoxes.size(); ++g)
      KeyStore(Key(n + "-" + std::to_string(g)), Value(groupBoxes[g]));
  }
}

// Decades are copied whether or not their section is ticked; the two section flags go along for
// the run to weigh. The group boxes take no part.
GrphRequest FormHttpGrph::Request() const {
  GrphRequest request;
  request.contract = Check4[0]->isChecked();
  request.publicData = Check4[1]->isChecked();
  for (std::size_t d = 0; d < 3; ++d) {
    request.contractDecades[d] = Check5[d]->isChecked();
    request.publicDecades[d] = Check6[d]->isChecked();
  }
  return request;
}

void HttpGrphShow() { DownShow<FormHttpGrph>(); }

}  // namespace zano
