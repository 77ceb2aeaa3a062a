/*
 * Carries the start-up from the splash to the main frame. Load prepares the instance and places
 * the window, showing it queues Activate, and Activate either closes the window or moves on to the
 * password stage, where Command1Click runs the login. Both outcomes end in closeEvent, which
 * decides from startState_ and loggedIn_ what comes next and emits finished once. Progress texts
 * let events in while the steps or the login still run, so the flags busy_, closed_ and
 * closePending_ keep a click or a close in between from doing harm.
 */
#include "startup/FormOpen.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace zano {
namespace {

// 3870 twips at 15 twips to the pixel.
constexpr int kHeight = 258;
constexpr int kWidth = 400;
// What the password box shows for a remembered login: only its length is seen.
const QString kRememberedMark = QStringLiteral("********");

}  // namespace

FormOpen::FormOpen(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  setObjectName("FormOpen");
  setWindowTitle(QStringLiteral("ザノ"));
  setFixedSize(kWidth, kHeight);

  Label1 = new QLabel(QStringLiteral("商品先物取引管理システム"), this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(20, 24, kWidth - 40, 28);
  QFont title = Label1->font();
  title.setPointSizeF(10.5);
  Label1->setFont(title);
  Label1->hide();

  Label3 = new QLabel(QStringLiteral("ザノ"), this);
  Label3->setObjectName("Label3");
  Label3->setGeometry(20, 64, kWidth - 40, 20);

  Label4 = new QLabel(QStringLiteral("Initialize"), this);
  Label4->setObjectName("Label4");
  Label4->setGeometry(20, 150, kWidth - 40, 20);

  // Lies over the same area as Label4, so the two take turns: whoever shows one must hide the
  // other.
  Picture1 = new QFrame(this);
  Picture1->setObjectName("Picture1");
  Picture1->setGeometry(10, 140, kWidth - 20, 64);
  Label6 = new QLabel(QStringLiteral("Passward : "), Picture1);
  Label6->setObjectName("Label6");
  Label6->setGeometry(10, 8, 80, 22);
  Text1 = new QLineEdit(Picture1);
  Text1->setObjectName("Text1");
  Text1->setEchoMode(QLineEdit::Password);
  Text1->setGeometry(92, 6, 180, 24);
  Command1 = new QPushButton(QStringLiteral("OK"), Picture1);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  Command1->setGeometry(284, 5, 76, 26);
  Check2 = new QCheckBox(QStringLiteral("ﾊﾟｽﾜｰﾄﾞを記憶"), Picture1);
  Check2->setObjectName("Check2");
  Check2->setGeometry(92, 36, 180, 22);
  Picture1->hide();

  Check1 = new QCheckBox(QStringLiteral("ﾚｼﾞｽﾄﾘをｸﾘｱ"), this);
  Check1->setObjectName("Check1");
  Check1->setGeometry(20, 222, 200, 22);
  Check1->hide();

  // Placed just below the window's bottom edge; Check1Click makes the window taller to bring it
  // into view.
  Picture2 = new QFrame(this);
  Picture2->setObjectName("Picture2");
  Picture2->setGeometry(10, kHeight, kWidth - 20, 56);
  // The order is the family number that LoginRun and FamilyReset go by: Check3[2] stands for
  // family 2, the broker folder. Moving a caption alone would reset other files than the box says.
  const char* families[4] = {"ﾒﾆｭｰ初期化", "ﾁｬｰﾄ初期化", "取引先初期化", "その他初期化"};
  for (int i = 0; i < 4; ++i) {
    Check3[i] = new QCheckBox(QString::fromUtf8(families[i]), Picture2);
    Check3[i]->setObjectName(QStringLiteral("Check3_%1").arg(i));
    // Two columns, two rows: box 3 lands at x = 10 + 180 and y = 4 + 24.
    Check3[i]->setGeometry(10 + (i % 2) * 180, 4 + (i / 2) * 24, 170, 22);
  }
  Picture2->hide();

  connect(Command1, &QPushButton::clicked, this, &FormOpen::Command1Click);
  // A default button answers Return only inside a QDialog. This is a plain QWidget, so the box
  // passes Return on itself.
  connect(Text1, &QLineEdit::returnPressed, this, &FormOpen::Command1Click);
  // textEdited comes from the user's typing and not from setText, so putting the mark into the box
  // leaves remembered_ set.
  connect(Text1, &QLineEdit::textEdited, this, [this] { remembered_ = false; });
  connect(Check1, &QCheckBox::clicked, this, &FormOpen::Check1Click);
  SelectAllOnLeave(Text1);
}

int FormOpen::Load(const std::string& commandLine) {
  if (StartLoad(commandLine) != 0) return 1;
  InitFont(Zano().ScreenFont);
  // Centres by the two midpoints: on a free area of 1920 x 1080 at the origin, (959, 539) less
  // (199, 128) puts the corner at (760, 411).
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  return 0;
}

void FormOpen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The steps run once the splash is on the screen, so the user sees them happen.
  if (!activated_) QTimer::singleShot(0, this, &FormOpen::Activate);
}

void FormOpen::Activate() {
  if (activated_ || closed_) return;
  // Set before the steps, because their status texts let events in and a second call would
  // otherwise run them again.
  activated_ = true;
  StartHooks hooks;
  hooks.status = [this](const std::string& text) {
    Label4->setText(cp932ToQString(text));
    yieldToEvents();
  };
  hooks.caption = [this](const std::string& text) { setWindowTitle(cp932ToQString(text)); };
  hooks.updateKey = updateKey;
  startState_ = StartActivate(hooks);
  // The window may have been closed during the steps; closeEvent has then already emitted
  // finished.
  if (closed_) return;
  if (startState_ != StartContinue) {
    close();
    return;
  }
  EnterPasswordStage();
}

void FormOpen::EnterPasswordStage() {
  Label1->show();
  const OpenSettings open = OpenSettingsRead();
  Check2->setChecked(open.remember);
  if (open.remember && !open.token.empty()) {
    token_ = open.token;
    remembered_ = true;
    // The mark is not compared with anything: while remembered_ is set, LoginRun checks the token
    // and ignores the text. Selecting it lets the first key typed replace it whole.
    Text1->setText(kRememberedMark);
    Text1->selectAll();
  }
  setWindowTitle(QStringLiteral("ザノﾊﾟｽﾜｰﾄﾞﾁｪｯｸ"));
  Check1->show();
  Label4->hide();
  Picture1->show();
  passwordStage_ = true;
  Text1->setFocus();
}

void FormOpen::Command1Click() {
  if (!passwordStage_ || busy_ || loggedIn_) return;
  busy_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LoginRequest request;
  request.password = qStringToCp932(Text1->text());
  request.remembered = remembered_;
  request.token = token_;
  request.clearStore = Check1->isChecked();
  // The ticks are sent even while their frame is hidden; LoginRun looks at them only when
  // clearStore is set.
  for (int i = 0; i < kFamilyCount; ++i) request.families[static_cast<std::size_t>(i)] = Check3[i]->isChecked();
  request.remember = Check2->isChecked();
  // LoginRun sends its first progress text after all its refusals, so a refused login leaves the
  // password box in view.
  bool progressShown = false;
  const LoginResult result = LoginRun(request, [&](const std::string& text) {
    if (!progressShown) {
      Picture1->hide();
      Label4->show();
      progressShown = true;
    }
    Label4->setText(cp932ToQString(text));
    yieldToEvents();
  });
  QApplication::restoreOverrideCursor();
  // Must be cleared before any close() below, since closeEvent turns a close away while it is set.
  busy_ = false;
  if (closePending_) {
    // The program is being ended: no frame, and the instance is given up again.
    if (result.status == LoginOk) {
      Registry& reg = Reg();
      reg.Key = Zano().InstanceKey;
      reg.RegDel();
    }
    close();
    return;
  }
  if (result.status != LoginOk) {
    // After a refusal the token is dropped and the next OK goes by the box alone. Left empty, it
    // logs in at level 0.
    remembered_ = false;
    token_.clear();
    Text1->clear();
    Text1->setFocus();
    return;
  }
  Check1->hide();
  // Both are set before close(), which runs closeEvent at once and reads them there.
  token_ = result.token;
  loggedIn_ = true;
  close();
}

void FormOpen::Check1Click() {
  if (Check1->isChecked()) {
    Picture2->show();
    // The size is fixed, so the height has to be set anew: 258 + 56 + 1 = 315 with the families
    // shown.
    setFixedHeight(kHeight + Picture2->height() + 1);
  } else {
    Picture2->hide();
    setFixedHeight(kHeight);
  }
}

void FormOpen::closeEvent(QCloseEvent* event) {
  if (busy_) {  // the login is under way; it closes the window when it is done
    closePending_ = true;
    event->ignore();
    return;
  }
  if (closed_) {
    event->accept();
    return;
  }
  // Set first, so that a further close is merely accepted and neither starts the updater nor opens
  // the frame twice.
  closed_ = true;
  if (startState_ == StartUpdate) {
    UpdaterStart();
  } else if (startState_ == StartContinue && loggedIn_) {
    // Written after the login, whose clearing of the store would have deleted these keys too.
    OpenSettingsSave(Check2->isChecked(), Check1->isChecked(), token_);
    FrameOpen();
  }
  // Closed before a login: the program ends without the frame.
  event->accept();
  emit finished(startState_);
}

}  // namespace zano
