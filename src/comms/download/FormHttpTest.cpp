// The program-update window on the download shell (FormHttp), without sections: its
// choice of update, the automatic check and its run.
#include "download/FormHttpTest.h"

#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace zano {

namespace {

// Builds the update window by hiding the shell's dates and section boxes and placing two radio
// buttons there instead. A run turns the buttons into a request and keeps how it ended in end_,
// while only the automatic check goes through the settings.
const FormHttp::Kind kTest = {"FormHttpTest", "ザノの更新", "ザノの更新 #HttpTest", "HttpTest", false};

constexpr const char* kUpdateKey = "HttpTestUPDATE";

}  // namespace

FormHttpTest::FormHttpTest(QWidget* parent) : FormHttp(kTest, parent) {
  resize(width(), 200);
  HideDates();
  for (QCheckBox* section : Check4) section->hide();
  const char* captions[2] = {"最新β版からの更新",
                             "最新差分からの更新　※常に最新差分に更新している場合はこちらを選択。"};
  for (int i = 0; i < 2; ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(captions[i]), this);
    option->setObjectName(QStringLiteral("Option2_%1").arg(i));
    // At least 450 wide, more when the caption needs it; the second button sits at y = 12 + 26 =
    // 38.
    option->setGeometry(12, 12 + i * 26, std::max(450, option->sizeHint().width()), 22);
    Option2[static_cast<std::size_t>(i)] = option;
  }
  Option2[0]->setChecked(true);
  CheckUPDATE->setText(QStringLiteral("自動チェック(最新版の有無を報告します)"));
  // Called from this constructor because a virtual call made during the base's would not reach the
  // overrides here.
  Load();
}

void FormHttpTest::SettingsRead() { CheckUPDATE->setChecked(RegFlag(kUpdateKey)); }

void FormHttpTest::SettingsWrite() { KeyStore(kUpdateKey, CheckUPDATE->isChecked() ? "1" : "0"); }

void FormHttpTest::Shown() { Command1->setFocus(); }

TestRequest FormHttpTest::Request() const {
  TestRequest request;
  // The two buttons share a parent and so exclude each other: false means the second is chosen.
  request.full = Option2[0]->isChecked();
  return request;
}

void FormHttpTest::Run() { end_ = HttpTestRun(*this, Request()); }

void HttpTestShow() { DownShow<FormHttpTest>(); }

}  // namespace zano
