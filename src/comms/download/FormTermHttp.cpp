// The progress window of the maker's data server: a window of its own, not on the
// download shell (it has no sections, boxes or start button); it shares the runs' frame
// (DownRun) and the placement keys' form with the download windows.
#include "download/FormTermHttp.h"

#include "Cp932.h"
#include "download/DownData.h"
#include "settings/ProcZANO.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/WindowPosition.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zano {

using namespace literals;

namespace {

constexpr int kWidth = 420, kHeight = 150;
constexpr const char* kListText = "データ取得 #TermHttp 0";

}  // namespace

FormTermHttp::FormTermHttp(int first, int last, QWidget* parent)
    : QWidget(parent), first_(first), last_(last), inet1_(new Inet(this)) {
  setObjectName(QStringLiteral("FormTermHttp"));
  setWindowTitle(QStringLiteral("データの取得中"));
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::BusyCursor);
  resize(kWidth, kHeight);
  inet1_->setObjectName(QStringLiteral("Inet1"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(12, 12, 32, 32);
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label->setGeometry(56, 8 + i * 22, kWidth - 68, 20);
    Label1[static_cast<std::size_t>(i)] = label;
  }
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(kWidth - 100, kHeight - 36, 88, 28);
  Command2->hide();
  connect(Command2, &QPushButton::clicked, this, [this] { Stop(); });
  RecentAdd(utf8ToCp932(kListText));
  WindowAdd(utf8ToCp932(kListText), this);
  OnActivation(this, [this] { Activated(); });
}

FormTermHttp::~FormTermHttp() {
  if (!unloaded_) WindowRemove(this);
}

bool FormTermHttp::GoOn() const { return Command2->isEnabled(); }

void FormTermHttp::Stop() { DisableKeepingKeys(Command2, this); }

void FormTermHttp::ShowInfo(const std::string& text) { Label1[3]->setText(cp932ToQString(text)); }

void FormTermHttp::ShowCancel() { Command2->show(); }

void FormTermHttp::Run() {
  QPointer<FormTermHttp> self(this);
  running_ = true;
  MarkWorking(this, true);
  TermHttpRun(*this, first_, last_, Zano().TradeDate,
              [this](const std::string& address) { Label1[1]->setText(cp932ToQString(address)); });
  if (!self) return;
  running_ = false;
  MarkWorking(this, false);
  OuterWindow(this)->close();
}

void FormTermHttp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  PositionOrCentre(OuterWindow(this), "TermHttp", false);
}

void FormTermHttp::Activated() {
  WindowActivate(this, false, true, false);
  if (started_) return;
  started_ = true;
  // Out of the activation itself: the run yields to the event loop for a long time.
  QTimer::singleShot(0, this, [this] { Run(); });
}

void FormTermHttp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    OuterWindow(this)->close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormTermHttp::closeEvent(QCloseEvent* event) {
  if (running_) {
    // A close is the stop request; the run closes the window when it has ended.
    Stop();
    event->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    PositionStore(OuterWindow(this), "TermHttp", false);
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

void TermHttpShow(int first, int last) {
  ShowNew([&] { return new FormTermHttp(first, last); });
}

}  // namespace zano
