// The data-server download window on the download shell (FormHttp): its kind boxes,
// the automatic check, its request and its run, which shows the dates the run moved on.
#include "download/FormHttpData.h"

#include "Cp932.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QLineEdit>

namespace zano {

namespace {

const FormHttp::Kind kData = {"FormHttpData", "データの更新(ザノサーバー)", "データの更新(ザノサーバー) #HttpData",
                              "HttpData", true};

// One key does two jobs: its value is the automatic check, and its presence tells
// DatedSettingsRead that settings have been saved.
constexpr const char* kUpdateKey = "HttpDataUPDATE";

const char* const kPrices = "約定値段　　※商品先物（売買内訳あり）・外為・株式・金融・債券など";
const char* const kContractCaptions[kContractKindCount] = {kPrices, "商品市況　　※商品先物・外為などのニュース"};
// The order is fixed by use: box k fills publicKinds[k] in the request and its index numbers its
// settings key, so moving a caption alone would mislabel both.
const char* const kPublicCaptions[kPublicKindCount] = {
    kPrices,
    "オプション　※ソラン取引所のオプション",
    "商品設定　　※証拠金・手数料・発会・納会日情報など）",
    "お知らせ　　※ザノの最新情報など",
    "取引員からのお知らせ",
    "フリーボード"};

}  // namespace

// The default ticks are set before Load so that restored settings can replace them; setting them
// afterwards would overwrite what was saved.
FormHttpData::FormHttpData(QWidget* parent) : FormHttp(kData, parent) {
  resize(width(), 480);
  // One running y serves both groups: from 128 the two contract rows take 128 and 150, and after
  // the gap of 8 the public rows start at 180.
  int y = ItemTop();
  for (int i = 0; i < kContractKindCount; ++i, y += 22) {
    auto* box = new QCheckBox(QString::fromUtf8(kContractCaptions[i]), this);
    box->setObjectName(QStringLiteral("Check1_%1").arg(i));
    box->setGeometry(30, y, 430, 22);
    Check1[static_cast<std::size_t>(i)] = box;
  }
  y += 8;
  for (int i = 0; i < kPublicKindCount; ++i, y += 22) {
    auto* box = new QCheckBox(QString::fromUtf8(kPublicCaptions[i]), this);
    box->setObjectName(QStringLiteral("Check2_%1").arg(i));
    box->setGeometry(30, y, 430, 22);
    Check2[static_cast<std::size_t>(i)] = box;
  }
  Check1[0]->setChecked(true);
  Check2[0]->setChecked(true);
  SetItemBoxes(0, {Check1.begin(), Check1.end()});
  SetItemBoxes(1, {Check2.begin(), Check2.end()});
  CheckUPDATE->setText(QStringLiteral("自動チェック(未取得データを報告します)"));
  Load();
}

void FormHttpData::SettingsRead() {
  if (!DatedSettingsRead(kUpdateKey)) return;
  CheckUPDATE->setChecked(RegFlag(kUpdateKey));
}

// The key is written for a cleared box too, as 0, so a first save is enough to make the next load
// restore the boxes and dates.
void FormHttpData::SettingsWrite() {
  FormHttp::SettingsWrite();
  KeyStore(kUpdateKey, CheckUPDATE->isChecked() ? "1" : "0");
}

// Takes a snapshot of the controls. Kind boxes are copied even when their section is unticked,
// since the section flags travel separately; a date box whose text is no date gives 0.
DataRequest FormHttpData::Request() const {
  DataRequest request;
  request.contract = Check4[0]->isChecked();
  request.publicData = Check4[1]->isChecked();
  request.contractFirst = Date(TextDate1[0]);
  request.contractLast = Date(TextDate2[0]);
  request.publicFirst = Date(TextDate1[1]);
  request.publicLast = Date(TextDate2[1]);
  for (std::size_t k = 0; k < Check1.size(); ++k) request.contractKinds[k] = Check1[k]->isChecked();
  for (std::size_t k = 0; k < Check2.size(); ++k) request.publicKinds[k] = Check2[k]->isChecked();
  request.tradeDate = Zano().TradeDate;
  return request;
}

void FormHttpData::Run() {
  // A local copy the run can move the dates of; when the run returns false the copy is dropped and
  // the date boxes stay as they are.
  DataRequest request = Request();
  if (!HttpDataRun(*this, request)) return;
  // Only the archives of kind D move a section on, so the boxes change only then.
  const auto show = [this](QLineEdit* box, int date) {
    // A zero date would replace the box's text with no real date, and an equal one needs no
    // rewriting, so both leave the box alone.
    if (date != 0 && date != Date(box)) SetDate(box, date);
  };
  show(TextDate1[0], request.contractFirst);
  show(TextDate2[0], request.contractLast);
  show(TextDate1[1], request.publicFirst);
  show(TextDate2[1], request.publicLast);
}

void HttpDataShow() { DownShow<FormHttpData>(); }

}  // namespace zano
