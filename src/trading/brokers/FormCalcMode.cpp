// The broker settings window.
#include "brokers/FormCalcMode.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "brokers/OrderRoute.h"
#include "brokers/FormCodeInit.h"
#include "brokers/FormDisc.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWidgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

// The step from one row to the next in pixels. Boxes are two pixels lower than this, which leaves
// the gap between rows.
constexpr int kRow = 24;
constexpr int kLabelWidth = 72;
// The inner size: the whole of the lower section fits without scrolling.
constexpr int kInnerWidth = 8400;
// In twips like the width. At the 15 twips a pixel that closeEvent uses, the window is 560 by 510
// pixels.
constexpr int kInnerHeight = 7650;

// The position in this list is the stored level, 0 to 5, so the order must not change.
const char* const kLevels[] = {"お客以上", "部下以上", "本人以上", "上役以上", "役員以上", "代表以上"};
// Suggestions for the line combos, which also accept typed text.
const char* const kLines[] = {"通常", "0070", "0077", "0088"};

QLabel* Caption(const char* text, int x, int y, int w, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(x, y, w, kRow - 2);
  return label;
}

// The box's text as the window saves it: the memo and address boxes' line ends are CR LF.
std::string BoxText(const QPlainTextEdit* box) {
  // Qt parts lines with a lone LF, so "A", LF, "B" becomes "A", CR, LF, "B". Going byte by byte is
  // sound because the second byte of a CP932 character is never CR or LF.
  std::string text = S(box->toPlainText());
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}

// The way back from BoxText: the CR is dropped and the LF left for the box.
QString FromLines(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return Q(out);
}

}  // namespace

void CalcModeShow(const std::string& folder, int level, int account, int date) {
  // The account and the right to see it are checked before the frame is shown, so a refused call
  // leaves the screen as it was.
  if (account < 1 || account > kAccountMax || !CalcModeAllowed(folder, level, account)) return;
  ShowFrame();
  auto* form = ShowNew([&] { return new FormCalcMode(folder, level, account, date); });
  QWidget* outer = OuterWindow(form);
  // A maximised window keeps its place; moving it to a stored position would make no sense.
  if (outer->windowState() & Qt::WindowMaximized) return;
  // A stored top stands for a stored position. Without one the window is placed by the shared rule
  // or centred.
  const std::string top = Reg().RegGet("CalcMode.Top");
  if (top.empty()) {
    PlaceOrCentre(outer, "CalcMode", false);
  } else {
    outer->move(TwipsToPixels(ValLong(Reg().RegGet("CalcMode.Left"))), TwipsToPixels(ValLong(top)));
  }
}

FormCalcMode::FormCalcMode(const std::string& folder, int level, int account, int date, QWidget* parent)
    : ListWindowShell(parent, "FormCalcMode", "取引先設定", Chars::Printable, false),
      model_(folder, level, account, date) {

  // Left edge of the second column of captions.
  const int x2 = 290;
  // The fields scroll when the window is smaller than they are; the lines and buttons stay.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Fields"));
  scroll_->setFrameShape(QFrame::NoFrame);
  // The area takes no keys itself: Tab, and a button turned off (保存 once saved), hand
  // them on to a field, never to the area where nothing is typed.
  scroll_->setFocusPolicy(Qt::NoFocus);
  // Made without a parent because setWidget hands the ownership to the scroll area.
  fields_ = new QWidget;
  scroll_->setWidget(fields_);
  int y = 4;
  Caption("取引先ｺｰﾄﾞ", 6, y, kLabelWidth, fields_);
  code_ = Box(1, 6 + kLabelWidth, y, 90, 10, fields_);
  Caption("表示区分", x2, y, kLabelWidth, fields_);
  level_ = new QComboBox(fields_);
  level_->setObjectName(QStringLiteral("s2FXW_10"));
  for (const char* t : kLevels) level_->addItem(QString::fromUtf8(t));
  level_->setGeometry(x2 + kLabelWidth, y, 100, kRow - 2);
  y += kRow;
  Caption("取引先名", 6, y, kLabelWidth, fields_);
  // The name's box ends short of the 担当 caption's column.
  name_ = Box(2, 6 + kLabelWidth, y, x2 - 6 - (6 + kLabelWidth), 30, fields_);
  Caption("担当", x2, y, kLabelWidth, fields_);
  staff_ = Box(3, x2 + kLabelWidth, y, 110, 12, fields_);
  y += kRow;
  Caption("〒", 6, y, kLabelWidth, fields_);
  post1_ = Box(17, 6 + kLabelWidth, y, 80, 8, fields_);
  y += kRow;
  Caption("取引先住所", 6, y, kLabelWidth, fields_);
  addr1_ = new QPlainTextEdit(fields_);
  addr1_->setObjectName(QStringLiteral("s2ANS_18"));
  addr1_->setGeometry(6 + kLabelWidth, y, 440, 2 * kRow - 4);
  y += 2 * kRow;
  const char* numberCaptions[] = {"連絡先１", "ＦＡＸ１", "連絡先２", "ＦＡＸ２", "ポケベル", "携帯電話"};
  // The first two numbers belong to the upper part, which stays visible at each rights level; the
  // others go into picture1_.
  for (int i = 0; i < 2; ++i) {
    const int x = i == 0 ? 6 : x2;
    Caption(numberCaptions[i], x, y, kLabelWidth, fields_);
    // Number i gets the object name s2ANS_(4 + i) and its line combo s2FXW_(11 + i), so i = 1
    // gives s2ANS_5 and s2FXW_12.
    numbers_[static_cast<std::size_t>(i)] = Box(4 + i, x + kLabelWidth, y, 110, 12, fields_);
    lines_[static_cast<std::size_t>(i)] = LineCombo(11 + i, x + kLabelWidth + 114, y, fields_);
  }
  y += kRow + 4;

  picture1_ = new QWidget(fields_);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  picture1_->setGeometry(0, y, 560, 9 * kRow + 4);
  // Where the lower section begins; Show cuts the fields to this height when that section is
  // hidden.
  upperHeight_ = y;
  int py = 0;
  for (int i = 2; i < kCalcModeNumbers; ++i) {
    const int x = i % 2 == 0 ? 6 : x2;
    Caption(numberCaptions[i], x, py, kLabelWidth, picture1_);
    numbers_[static_cast<std::size_t>(i)] = Box(4 + i, x + kLabelWidth, py, 110, 12, picture1_);
    lines_[static_cast<std::size_t>(i)] = LineCombo(11 + i, x + kLabelWidth + 114, py, picture1_);
    // Even numbers stand left and odd ones right, so the row ends after an odd one.
    if (i % 2 == 1) py += kRow;
  }
  Caption("ＤＭ発行", 6, py, kLabelWidth, picture1_);
  dm_ = new QComboBox(picture1_);
  dm_->setObjectName(QStringLiteral("s2FXW_30"));
  dm_->addItem(QStringLiteral("取引先へ"));
  dm_->addItem(QStringLiteral("連絡先へ"));
  dm_->setGeometry(6 + kLabelWidth, py, 100, kRow - 2);
  Caption("〒", x2, py, kLabelWidth, picture1_);
  post2_ = Box(31, x2 + kLabelWidth, py, 80, 8, picture1_);
  py += kRow;
  Caption("連絡先住所", 6, py, kLabelWidth, picture1_);
  addr2_ = new QPlainTextEdit(picture1_);
  addr2_->setObjectName(QStringLiteral("s2ANS_32"));
  addr2_->setGeometry(6 + kLabelWidth, py, 440, 2 * kRow - 4);
  py += 2 * kRow;
  Caption("会計期間", 6, py, kLabelWidth, picture1_);
  startMonth_ = new QLineEdit(picture1_);
  startMonth_->setObjectName(QStringLiteral("i2ANS_34"));
  startMonth_->setGeometry(6 + kLabelWidth, py, 30, kRow - 2);
  startMonth_->setMaxLength(2);
  Caption("月", 6 + kLabelWidth + 32, py, 16, picture1_);
  startDay_ = new QLineEdit(picture1_);
  startDay_->setObjectName(QStringLiteral("i2ANS_35"));
  startDay_->setGeometry(6 + kLabelWidth + 50, py, 30, kRow - 2);
  startDay_->setMaxLength(2);
  Caption("日～", 6 + kLabelWidth + 82, py, 30, picture1_);
  // The period's end is a label, not a box: it is worked out from the start by PeriodUpdate.
  endMonth_ = new QLabel(picture1_);
  endMonth_->setObjectName(QStringLiteral("LabelFore_4"));
  endMonth_->setGeometry(6 + kLabelWidth + 114, py, 20, kRow - 2);
  endMonth_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption("月", 6 + kLabelWidth + 136, py, 16, picture1_);
  endDay_ = new QLabel(picture1_);
  endDay_->setObjectName(QStringLiteral("LabelFore_5"));
  endDay_->setGeometry(6 + kLabelWidth + 152, py, 20, kRow - 2);
  endDay_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption("日", 6 + kLabelWidth + 174, py, 16, picture1_);
  Caption("ネットｺｰﾄﾞ", x2, py, kLabelWidth, picture1_);
  order_ = new QComboBox(picture1_);
  order_->setObjectName(QStringLiteral("s2FXW_38"));
  order_->setGeometry(x2 + kLabelWidth, py, 190, kRow - 2);
  py += kRow;
  orderLabel_ = Caption("ネットｺｰﾄﾞ　アドレス", 6, py, 140, picture1_);
  orderAddress_ = Box(51, 150, py, 400, 59, picture1_);
  py += kRow;
  Caption("ホームトレード ＩＤ", 6, py, 120, picture1_);
  loginId_ = Box(40, 130, py, 110, 12, picture1_);
  Caption("パスワード", x2, py, kLabelWidth, picture1_);
  password_ = Box(41, x2 + kLabelWidth, py, 110, 12, picture1_);
  password_->setEchoMode(QLineEdit::Password);
  py += kRow;
  Caption("メモ", 6, py, kLabelWidth, picture1_);
  memo_ = new QPlainTextEdit(picture1_);
  memo_->setObjectName(QStringLiteral("l2FXW_20"));
  memo_->setGeometry(6 + kLabelWidth, py, 470, 2 * kRow);

  EscButtons({"OK", "閉じる", "保存(&A)"}, 64, Qt::StrongFocus);
  buttons_[0]->setDefault(true);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Ok(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { Save(); });

  // Must run after the boxes are made. It also finds the inner line edits of the editable line
  // combos, so typing there counts as a change too.
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    connect(box, &QLineEdit::textEdited, this, [this] { Changed(); });
    SelectAllOnLeave(box);
    box->installEventFilter(this);
  }
  // The password reaches the model here as it is typed, since Take does not copy it. Setting the
  // text from code does not emit textEdited.
  connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!filling_) model_.PasswordEdited(S(text));
  });
  for (QPlainTextEdit* box : {addr1_, addr2_, memo_}) {
    // Unlike textEdited, textChanged also fires when Show fills the box; Changed ignores it then
    // through `filling_`.
    connect(box, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    box->installEventFilter(this);
  }
  for (QComboBox* box : findChildren<QComboBox*>()) {
    // `activated` comes from the user's choice, not from setCurrentIndex.
    connect(box, &QComboBox::activated, this, [this] { Changed(); });
    box->installEventFilter(this);
  }
  // Entry 0 orders over http and needs an address, so the cursor goes straight to that box.
  connect(order_, &QComboBox::activated, this, [this] {
    OrderShow();
    if (order_->currentIndex() == 0) orderAddress_->setFocus();
  });
  for (QLineEdit* box : {startMonth_, startDay_}) {
    // Runs when a start box is left or Enter is pressed in it. The typed start must be in the
    // model before PeriodUpdate, and the labels are set from its result.
    connect(box, &QLineEdit::editingFinished, this, [this] {
      model_.f.startMonth = S(startMonth_->text());
      model_.f.startDay = S(startDay_->text());
      model_.PeriodUpdate();
      endMonth_->setText(Q(model_.f.endMonth));
      endDay_->setText(Q(model_.f.endDay));
    });
  }

  // The model opens its two dialogs through these hooks, each for the folder and account the model
  // holds.
  model_.DiscDialog = [this] { DiscDialog(model_.folder, model_.n); };
  model_.CodeDialog = [this] { CodeInitDialog(model_.folder, model_.n); };

  installEventFilter(this);

  // The load.
  filling_ = true;
  // The fixed entries take indexes 0 and 1, and the hosts follow from 2. The index is what the
  // model keeps as `order`, so this sequence must not change.
  order_->addItem(QStringLiteral("httpで注文"));
  order_->addItem(QStringLiteral("電話で注文"));
  model_.Load();
  for (const std::string& host : model_.hosts) order_->addItem(Q(host));
  filling_ = false;
  WindowAdd("取引先設定("_sj + RightTrim(model_.f.name) + ") #CalcMode " + std::to_string(account), this);
  MsgLineShow(9, *msgCells_);
  // Comes after the hosts are added, as an order of 2 or more could not be selected before.
  Show();
  resize(TwipsToPixels(kInnerWidth), TwipsToPixels(kInnerHeight));
  OnActivation(this, [this] {
    WindowActivate(this, true, true, true);
    FunLineShow(26, *funCells_);
    funLine_->update();
  });
}

// Makes a one-line box named after its index and limited to `max` characters. The caller keeps the
// pointer and the parent owns the box.
QLineEdit* FormCalcMode::Box(int index, int x, int y, int w, int max, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QStringLiteral("s2ANS_%1").arg(index));
  box->setGeometry(x, y, w, kRow - 2);
  box->setMaxLength(max);
  return box;
}

QComboBox* FormCalcMode::LineCombo(int index, int x, int y, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("s2FXW_%1").arg(index));
  box->setEditable(true);
  // Typed text stays in the box and is not added to its choices.
  box->setInsertPolicy(QComboBox::NoInsert);
  for (const char* t : kLines) box->addItem(QString::fromUtf8(t));
  box->setGeometry(x, y, 60, kRow - 2);
  return box;
}

// Copies the model into the boxes, with `filling_` set so that the filling does not count as an
// edit. Take is the way back.
void FormCalcMode::Show() {
  filling_ = true;
  const CalcModeFields& f = model_.f;
  code_->setText(Q(f.code));
  name_->setText(Q(f.name));
  staff_->setText(Q(f.staff));
  // A level outside 0 to 5 shows as no choice.
  level_->setCurrentIndex(f.level >= 0 && f.level <= 5 ? f.level : -1);
  post1_->setText(Q(f.post1));
  addr1_->setPlainText(FromLines(f.addr1));
  for (int i = 0; i < kCalcModeNumbers; ++i) {
    numbers_[static_cast<std::size_t>(i)]->setText(Q(f.numbers[static_cast<std::size_t>(i)]));
    ComboSetText(lines_[static_cast<std::size_t>(i)], f.lines[static_cast<std::size_t>(i)]);
  }
  dm_->setCurrentIndex(f.dm >= 0 && f.dm <= 1 ? f.dm : -1);
  post2_->setText(Q(f.post2));
  addr2_->setPlainText(FromLines(f.addr2));
  startMonth_->setText(Q(f.startMonth));
  startDay_->setText(Q(f.startDay));
  endMonth_->setText(Q(f.endMonth));
  endDay_->setText(Q(f.endDay));
  // An order past the end of the list, such as 5 with two hosts, shows as no choice; Take then
  // leaves the model's number alone.
  order_->setCurrentIndex(f.order < order_->count() ? f.order : -1);
  orderAddress_->setText(Q(f.orderAddress));
  loginId_->setText(Q(f.loginId));
  password_->setText(Q(f.password));
  memo_->setPlainText(FromLines(f.memo));
  // setCurrentIndex does not emit `activated`, so the address row has to be adjusted here.
  OrderShow();
  picture1_->setVisible(model_.RightsLevel > 1);
  // isHidden is asked rather than isVisible: during construction the window is not on screen yet
  // and isVisible would be false for a section that is going to show.
  fields_->resize(560, picture1_->isHidden() ? upperHeight_ : picture1_->geometry().bottom() + 4);
  buttons_[2]->setEnabled(model_.dirty);
  filling_ = false;
}

// Copies the boxes into the model before a save or F1. The password is left out because it arrives
// as it is typed, and the period's end because the model works it out.
void FormCalcMode::Take() {
  CalcModeFields& f = model_.f;
  f.code = S(code_->text());
  f.name = S(name_->text());
  f.staff = S(staff_->text());
  // No choice is stored as 0, the first level.
  f.level = level_->currentIndex() < 0 ? 0 : level_->currentIndex();
  f.post1 = S(post1_->text());
  f.addr1 = BoxText(addr1_);
  for (int i = 0; i < kCalcModeNumbers; ++i) {
    f.numbers[static_cast<std::size_t>(i)] = S(numbers_[static_cast<std::size_t>(i)]->text());
    f.lines[static_cast<std::size_t>(i)] = ComboText(lines_[static_cast<std::size_t>(i)]);
  }
  f.dm = dm_->currentIndex() < 0 ? 0 : dm_->currentIndex();
  f.post2 = S(post2_->text());
  f.addr2 = BoxText(addr2_);
  f.startMonth = S(startMonth_->text());
  f.startDay = S(startDay_->text());
  f.order = order_->currentIndex() < 0 ? f.order : order_->currentIndex();
  f.orderAddress = S(orderAddress_->text());
  f.loginId = S(loginId_->text());
  f.memo = BoxText(memo_);
}

// The address box belongs to the http entry alone; for the others it is hidden and the caption
// names the entry instead.
void FormCalcMode::OrderShow() {
  const bool http = order_->currentIndex() == 0;
  orderAddress_->setVisible(http);
  orderLabel_->setText(http ? QStringLiteral("ネットｺｰﾄﾞ　アドレス") : QStringLiteral("ネットｺｰﾄﾞ　ネット名"));
}

void FormCalcMode::Changed() {
  if (filling_) return;
  model_.dirty = true;
  buttons_[2]->setEnabled(true);
}

bool FormCalcMode::Save() {
  // With 保存 disabled there is nothing to write. That counts as success, so OK can close the
  // window.
  if (!buttons_[2]->isEnabled()) return true;
  Take();
  if (model_.Write() != BrokerStatus::Ok) {
    // The settings stay in the boxes and 保存 stays enabled, so the user can try again.
    model_.dirty = true;
    tellUser(QStringLiteral("ザノ"),
             model_.readable ? QStringLiteral("取引先を保存できませんでした。")
                             : QStringLiteral("取引先を読み込めなかったため、保存できません。画面を閉じて開き直してください。"),
             MbExclamation);
    buttons_[2]->setEnabled(true);
    return false;
  }
  // Shows the fields as the model holds them after the write and sets 保存 from `dirty`.
  Show();
  // The frame's home-trade menu lists the accounts as they now stand; a route that the
  // menu cannot offer is told at once, not left for the user to miss in the menu.
  Openers().Parts.HomeTradeMenu();
  // The records are read back from the files, so the route is judged by what was stored. The
  // message needs both an empty route and a reason for it.
  DataRec rec;
  AddrRec addr;
  std::string why;
  if (DataRecRead(model_.folder, model_.n, rec) == BrokerStatus::Ok &&
      AddrRecRead(model_.folder, model_.n, addr) != BrokerStatus::Failed && OrderRoute(rec, addr, &why).empty() &&
      !why.empty())
    tellUser(QStringLiteral("取引先設定"), cp932ToQString(why), MbInformation);
  return true;
}

void FormCalcMode::Ok() {
  // A failed save keeps the window open with what was typed.
  if (Save()) close();
}

void FormCalcMode::Run(int code) {
  // The command may delete this window, so the pointer is checked before anything else is touched.
  QPointer<FormCalcMode> self(this);
  // F1 works on the fields as typed, so they go into the model before the key and come back
  // through Show after it.
  if (code == KeyCodes.F1) Take();
  const bool closing = model_.Key(code);
  if (!self) return;
  if (closing) {
    close();
    return;
  }
  if (code == KeyCodes.F1) Show();
  FunLineShow(26, *funCells_);
  funLine_->update();
}

void FormCalcMode::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first showing puts the cursor in the code box; a later one leaves the focus alone.
  if (Loading()) code_->setFocus();
  WindowActivate(this, true, true, true);
  FunLineShow(26, *funCells_);
  MsgLineShow(9, *msgCells_);
}

void FormCalcMode::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  // The message line sits just above the 42 pixels kept for the buttons.
  LinesAt(2, h - 42 - CellHeight, true);
  FunLineShow(26, *funCells_);
  MsgLineShow(9, *msgCells_);
  if (FormTooSmall(this)) return;
  // The area fills what lies between the two text lines. With h = 510 and a CellHeight of 16 it is
  // 510 - 42 - 16 - 20 = 432 pixels high.
  scroll_->setGeometry(0, CellHeight + 4, w, std::max(0, h - 42 - CellHeight - (CellHeight + 4)));
  CommandEscPlace(this, true);
}

// Watches the boxes and the window itself for the keys that act on the whole window. Returning
// true stops the key there; false lets the box have it.
bool FormCalcMode::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    // Enter makes a new line in the address and memo boxes.
    const bool multi = watched == addr1_ || watched == addr2_ || watched == memo_;
    // OK stops being the default button while such a box has the focus and becomes it again on
    // leaving.
    if (multi) buttons_[0]->setDefault(type == QEvent::FocusOut);
    return false;
  }
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    const int vk = VirtualKey(key->key());
    // Codes outside 1 to 255 have no entry in the map and count as 0, which is no function key.
    const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
    if (mapped >= KeyCodes.F1 && mapped <= KeyCodes.F10) {
      Run(mapped);
      return true;
    }
    // Enter in a one-line box saves and closes. The multi-line boxes fail the cast, so they
    // receive the key and break the line.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched)) {
      Ok();
      return true;
    }
    return false;
  }
  return ListWindowShell::eventFilter(watched, event);
}

void FormCalcMode::closeEvent(QCloseEvent* event) {
  // The position is stored in the normal state alone, so that a maximised window's place does not
  // replace it.
  if (!Unloaded() && Normal()) {
    const QWidget* outer = Outer();
    // Pixels are stored as twips, 15 to a pixel: y = 100 is kept as "1500". CalcModeShow reads the
    // same two names and converts back.
    KeyStore("CalcMode.Top", std::to_string(outer->y() * 15));
    KeyStore("CalcMode.Left", std::to_string(outer->x() * 15));
  }
  Unload({}, false);
  QWidget::closeEvent(event);
}

}  // namespace zano
