// The chart window's signal panel and the automatic search's panel.
#include "window/SignPanel.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/CellScreen.h"
#include "signal/SignLanguage.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "window/ResultList.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace zano {

namespace {

// Lets the user edit a list of signal conditions, see its test results and search for profit and
// loss rates, while the window draws and tests through hooks_. Much of the state lives in the
// widgets: the captions of commandSeek_, commandAuto_ and commandStop_ tell whether results are
// shown, a search runs or it is paused. A change of size or mode asks the window for a relayout,
// the window asks back for the heights, and the resize ends in Layout. A search runs inside
// AutoClicked, which lets events through so that its own buttons still work.
constexpr int kRow = 24;       // one row of boxes
constexpr int kButton = 64;    // a button's width
// Any negative size counts as closed; SignSize turns each into this one, which is also what size_
// starts with.
constexpr int kClosed = -85;
const QString kTitle = QStringLiteral("シグナル検索");

// The rest of the program passes text as CP932 and the widgets hold QString; Q and B convert
// between the two.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string B(const QString& text) { return qStringToCp932(text); }
// The whole item must be "*": a line that only begins with an asterisk is an ordinary line.
bool IsEnd(const QString& item) { return item == QStringLiteral("*"); }

QLineEdit* SettingBox(QWidget* parent, const QString& name, int width, int top = 9999) {
  QLineEdit* box = NumberBox(parent, name, width, top);
  box->setAlignment(Qt::AlignRight);
  box->resize(width, kRow - 2);
  return box;
}

}  // namespace

SignPanel::SignPanel(QWidget* parent, SignPanelHooks hooks) : QFrame(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("PictureSeek"));
  setFrameStyle(QFrame::NoFrame);
  setAutoFillBackground(true);

  // A child of `parent`, not of the panel, so the button stays visible while the panel it opens is
  // hidden.
  commandSign_ = new QPushButton(QStringLiteral("Signal"), parent);
  commandSign_->setObjectName(QStringLiteral("CommandSign"));
  commandSign_->setFocusPolicy(Qt::NoFocus);
  connect(commandSign_, &QPushButton::clicked, this, [this] { StepSize(); });

  // The rows of boxes stand on a page that scrolls when the window gives the panel less
  // than they and a list of two rows take (Layout).
  view_ = new QScrollArea(this);
  view_->setObjectName(QStringLiteral("SignView"));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Made without a parent: setWidget hands the page to view_, which then owns it.
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("SignPage"));
  view_->setWidget(page_);

  listSeek_ = new QListWidget(this);
  listSeek_->setObjectName(QStringLiteral("ListSeek"));
  // The end marker is there from the start, so Add has a row to insert before even when there are
  // no conditions.
  listSeek_->addItem(QStringLiteral("*"));
  // A click on the row already current changes no row, so itemClicked is needed to load that line
  // again; currentRowChanged covers the arrow keys. Where both fire, the same boxes are just
  // filled twice.
  connect(listSeek_, &QListWidget::itemClicked, this, [this] { LineClicked(); });
  connect(listSeek_, &QListWidget::currentRowChanged, this, [this] { LineClicked(); });
  listSign_ = MakeResultList(this, QStringLiteral("ListSign"));
  connect(listSign_, &QListWidget::itemClicked, this, [this] { SignRowClicked(); });
  listSign_->hide();

  // The editor row.
  edit_ = new QWidget(page_);
  edit_->setObjectName(QStringLiteral("PictureEdit"));
  textHead_ = new QLineEdit(edit_);
  textHead_->setObjectName(QStringLiteral("TextHead"));
  textHead_->setMaxLength(12);
  textHead_->setGeometry(2, 1, 54, kRow - 2);
  const auto combo = [this](const char* name, bool editable) {
    auto* c = new QComboBox(edit_);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setMaxVisibleItems(20);
    return c;
  };
  comboTop_ = combo("ComboTop", false);
  for (const std::string& t : SignOpenings()) comboTop_->addItem(Q(t));
  comboTop_->setCurrentIndex(2);
  connect(comboTop_, &QComboBox::activated, this, [this] { TopChanged(); });
  comboCode_ = combo("ComboCode", true);
  connect(comboCode_, &QComboBox::activated, this, [this] { CodeChosen(); });
  comboCase_ = combo("ComboCase", false);
  for (const std::string& t : SignOperators()) comboCase_->addItem(Q(t));
  comboCase_->setCurrentIndex(2);
  comboData_ = combo("ComboData", true);
  comboEnd_ = combo("ComboEnd", false);
  for (const std::string& t : SignClosings()) comboEnd_->addItem(Q(t));
  // Stands where the operand and condition boxes stand; TopChanged shows either it or them.
  textData_ = new QLineEdit(edit_);
  textData_->setObjectName(QStringLiteral("TextData"));
  textData_->hide();
  const auto button = [](QWidget* owner, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    b->resize(kButton, kRow - 2);
    return b;
  };
  commandAdd_ = button(edit_, "CommandAdd", "追加");
  commandRem_ = button(edit_, "CommandRem", "修正");
  commandDel_ = button(edit_, "CommandDel", "削除");
  commandRem_->setEnabled(false);
  commandDel_->setEnabled(false);
  connect(commandAdd_, &QPushButton::clicked, this, [this] { Add(); });
  connect(commandRem_, &QPushButton::clicked, this, [this] { Replace(); });
  connect(commandDel_, &QPushButton::clicked, this, [this] { Remove(); });

  // The settings row.
  sign_ = new QWidget(page_);
  sign_->setObjectName(QStringLiteral("PictureSign"));
  sign_->hide();
  // The positions given here are provisional, as Layout moves each piece again through
  // FlowSettings. What lasts is each piece's width, which FlowSettings adds up.
  int x = 2;
  const auto label = [&](const char* text, int y = 1) {
    auto* l = new QLabel(QString::fromUtf8(text), sign_);
    l->adjustSize();
    l->move(x, y + 3);
    x += l->width() + 2;
    return l;
  };
  const auto place = [&](QWidget* w, int y = 1) {
    w->move(x, y);
    x += w->width() + 2;
  };
  // Each setting is its box between its words, kept together on one row (Layout).
  const auto setting = [&](const char* head, QLineEdit* box, const char* tail) {
    QLabel* words[2] = {label(head), nullptr};
    place(box);
    words[1] = label(tail);
    // The three widgets form one unit, which FlowSettings keeps on one row. Units appear on screen
    // in the order they are added here.
    settings_.push_back({words[0], box, words[1]});
    return words[1];
  };
  textSason_ = SettingBox(sign_, QStringLiteral("TextSason_0"), 44);
  setting("損失率", textSason_, "%で損切");
  textSaeki_ = SettingBox(sign_, QStringLiteral("TextSaeki_0"), 44);
  setting("利益率", textSaeki_, "%で利食");
  textRitu_ = SettingBox(sign_, QStringLiteral("TextRitu_0"), 56, 99999);
  setting("差額の", textRitu_, "倍で差損計算");
  textCalc_ = SettingBox(sign_, QStringLiteral("TextCalc"), 44, 99999);
  textCalc_->setText(QStringLiteral("250"));
  labelCalc_ = setting("算出期間", textCalc_, "日");
  const auto check = [&](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), sign_);
    c->setObjectName(QString::fromLatin1(name));
    c->adjustSize();
    // A check box is a unit of its own; FlowSettings knows it by its type and leaves 8 pixels
    // after it instead of 10.
    settings_.push_back({c});
    return c;
  };
  checkSign_[0] = check("CheckSign_0", "シグナルでも利食");
  checkSign_[1] = check("CheckSign_1", "シグナルでも損切");
  checkReve_ = check("CheckReve", "シグナルを反転");
  checkAuto_ = check("CheckAuto", "自動");
  // `clicked` fires for the user's clicks but not for setChecked, so code that sets this box must
  // ask for the relayout itself.
  connect(checkAuto_, &QCheckBox::clicked, this, [this] {
    if (hooks_.relayout) hooks_.relayout();
  });
  commandPut_ = button(sign_, "CommandPut", "記憶");
  commandCalc_ = button(sign_, "CommandCalc", "再計算");
  // A hook may be left empty, and calling an empty std::function throws, so each is tested before
  // its call.
  connect(commandCalc_, &QPushButton::clicked, this, [this] {
    if (hooks_.redraw) hooks_.redraw();
    if (hooks_.focusChart) hooks_.focusChart();
  });
  connect(commandPut_, &QPushButton::clicked, this, [this] {
    if (hooks_.store) hooks_.store();
    if (hooks_.focusChart) hooks_.focusChart();
  });
  // Enter in a settings box recalculates, as the default button 再計算 would.
  for (QLineEdit* box : {textSason_, textSaeki_, textRitu_, textCalc_})
    connect(box, &QLineEdit::returnPressed, commandCalc_, &QPushButton::click);

  commandSeek_ = button(page_, "CommandSEEK", "検索開始");
  connect(commandSeek_, &QPushButton::clicked, this, [this] { SeekClicked(); });

  // The automatic search's panel.
  auto_ = new QFrame(parent);
  // Being a child of `parent`, it is not hidden along with the panel; SignSize has to hide it.
  auto_->setObjectName(QStringLiteral("PictureAuto"));
  auto_->setAutoFillBackground(true);
  auto_->hide();
  const auto autoRow = [&](const char* head, std::array<QLineEdit*, 3>& boxes, const char* name, const char* tail,
                           int y) {
    // `x` is shared with the helpers above, so each row must start it again at the left.
    x = 2;
    const auto text = [&](const char* t) {
      auto* l = new QLabel(QString::fromUtf8(t), auto_);
      l->adjustSize();
      l->move(x, y + 3);
      x += l->width() + 2;
    };
    const char* between[] = {"%～", "%まで", tail};
    text(head);
    for (int i = 0; i < 3; ++i) {
      boxes[static_cast<std::size_t>(i)] = SettingBox(auto_, QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i), 44);
      boxes[static_cast<std::size_t>(i)]->move(x, y);
      // 46 is the box's 44 pixels and a gap of 2.
      x += 46;
      text(between[i]);
    }
    return x;
  };
  int right = autoRow("利益率を", autoSaeki_, "TextAutoSaeki", "%刻みで利益算出", 4);
  right = std::max(right, autoRow("損失率を", autoSason_, "TextAutoSason", "%刻みで損切算出", 4 + kRow + 4));
  // The wider of the two rows counts, so check boxes placed beside the ranges clear both.
  autoRight_ = right;
  const char* autoChecks[] = {"シグナルで利食したときとしないときの両方を算出", "シグナルで損切したときとしないときの両方を算出"};
  for (int i = 0; i < 2; ++i) {
    auto* c = new QCheckBox(QString::fromUtf8(autoChecks[i]), auto_);
    c->setObjectName(QStringLiteral("CheckAutoSign_%1").arg(i));
    c->adjustSize();
    c->move(right + 16, 4 + i * (kRow + 4));
    autoSign_[static_cast<std::size_t>(i)] = c;
  }
  commandAuto_ = button(auto_, "CommandAuto", "検索開始");
  commandStop_ = button(auto_, "CommandStop", "停止");
  // SetResultMode turns the search button on once results are shown; 停止 comes on only while
  // AutoClicked runs a search.
  commandAuto_->setEnabled(false);
  commandStop_->setEnabled(false);
  connect(commandAuto_, &QPushButton::clicked, this, [this] { AutoClicked(); });
  connect(commandStop_, &QPushButton::clicked, this, [this] {
    // The caption is the pause flag: 停止 while the search runs, 再開 while it waits. host.paused in
    // AutoClicked compares the same words, so they must change together.
    if (commandStop_->text() == QStringLiteral("停止"))
      commandStop_->setText(QStringLiteral("再開"));
    else if (commandStop_->text() == QStringLiteral("再開"))
      commandStop_->setText(QStringLiteral("停止"));
  });
  SetAutoRanges({100, 400, 50}, {100, 400, 50});

  hide();
  setEnabled(false);
}

// ---- Size ----------------------------------------------------------------------------------------

int SignPanel::PixelHeight(int width) const {
  // With two rows of boxes the first sum gives 0 + 86 + 48 - 36 = 98 at size 0 and 168 at size 70,
  // and each further row adds 24. The second sum is the floor that keeps two rows of the list in
  // sight.
  return IsOpen() ? std::max(size_ + 86 + Rows(width) * kRow - 36, 1 + Rows(width) * kRow + ListLeast()) : 0;
}

int SignPanel::LeastHeight(int width) const {
  // PixelHeight is never below the second sum, so for an open panel the result is that sum: the
  // rows of boxes, one pixel between, and the list's least height.
  return IsOpen() ? std::min(PixelHeight(width), 1 + Rows(width) * kRow + ListLeast()) : 0;
}

int SignPanel::ScrolledHeight() const { return IsOpen() ? 1 + kRow + ListLeast() : 0; }

int SignPanel::ListLeast() const {
  // An empty list has no row to measure, so the font's height plus 2 stands in for it.
  const int row = std::max(listSign_->fontMetrics().height() + 2, listSign_->count() > 0 ? listSign_->sizeHintForRow(0) : 0);
  return 2 * row + 2 * listSign_->frameWidth() + listSign_->horizontalScrollBar()->sizeHint().height();
}

// The mode comes from the caption of commandSeek_, so that must be set before any height is asked
// for.
int SignPanel::Rows(int width) const {
  // The editor keeps two rows; the settings take what they need at this width.
  return ResultMode() ? FlowSettings(width, false) : 2;
}

int SignPanel::FlowSettings(int width, bool place) const {
  // The settings and the boxes run on from the left, each whole on one row, a new row
  // where one would pass the right edge; the last row ends left of the three buttons,
  // which stand at its right, else they take a row of their own. Two rows at the least.
  const int buttons = width - 3 * (kButton + 4) - 4;
  int x = 2, row = 0;
  for (const std::vector<QWidget*>& unit : settings_) {
    int wide = 0;
    for (const QWidget* w : unit) wide += w->width() + 2;
    // `x > 2` lets a unit wider than the whole row stay at the row's start; without it a narrow
    // panel would gain an empty row.
    if (x > 2 && x + wide > width - 2) {
      ++row;
      x = 2;
    }
    for (QWidget* w : unit) {
      // A box is a whole row high: it stands at the row's top.
      if (place) w->move(x, row * kRow + (qobject_cast<QLabel*>(w) ? 4 : qobject_cast<QCheckBox*>(w) ? 0 : 1));
      x += w->width() + 2;
    }
    x += qobject_cast<QCheckBox*>(unit.front()) ? 8 : 10;
  }
  // The last unit is a check box, so taking off 8 removes the gap added after it. At width 500 an
  // `x` of 300 gives 292 and the buttons fit beside; at 301 they take one more row.
  const bool beside = x - 8 <= buttons;
  return std::max(2, row + 1 + (beside ? 0 : 1));
}

void SignPanel::SignSize(int s) {
  size_ = s < 0 ? kClosed : s;
  if (s < 0) {
    auto_->hide();
    hide();
    setEnabled(false);
    return;
  }
  setEnabled(true);
  show();
  raise();
  // Showing the panel at an unchanged size may bring no resizeEvent, so the layout is done here as
  // well.
  Layout();
}

// Any open size other than 0 closes at the next step, not only 70.
void SignPanel::StepSize() {
  // Closed → normal → large → closed.
  if (!IsOpen())
    SignSize(0);
  else if (size_ == 0)
    SignSize(70);
  else
    SignSize(kClosed);
  if (hooks_.relayout) hooks_.relayout();
  if (hooks_.focusChart) hooks_.focusChart();
}

// Size 0 gives "86" and size 70 gives "156", so an open panel never yields the "0" of a closed
// one.
std::string SignPanel::SizeKey() const { return IsOpen() ? std::to_string(size_ + 86) : "0"; }

bool SignPanel::AutoShown() const { return IsOpen() && checkAuto_->isChecked(); }

void SignPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Layout();
}

void SignPanel::Layout() {
  // Given less than its least height, the panel keeps the list's two rows and scrolls its
  // rows of boxes under them, whose scroll bar takes its width from the rows.
  const int full = width();
  // Scrolling is decided at the full width, but the rows are counted again at `w`, since the width
  // lost to the scroll bar can push a setting onto another row.
  const bool scrolls = height() < LeastHeight(full);
  const int w = scrolls ? std::max(0, full - view_->verticalScrollBar()->sizeHint().width()) : full;
  const int rows = Rows(w);
  // The rows of boxes keep their height; the list takes what the window gave the rest.
  // Scrolled, the rows in view are whole ones, the list taking the pixels left over.
  const int listLeast = LeastHeight(w) - 1 - rows * kRow;
  // Example: two rows, a list of at least 50 and a height of 90, which is under the 99 needed. (90
  // - 1 - 50) / 24 * 24 = 24, so one row shows and the list gets 90 - 1 - 24 = 65.
  const int shown = std::max(kRow, (height() - 1 - listLeast) / kRow * kRow);
  const int listHeight = std::max(0, scrolls ? height() - 1 - shown : height() - 1 - rows * kRow);
  listSeek_->setGeometry(0, 0, full, listHeight);
  listSign_->setGeometry(0, 0, full, listHeight);
  view_->setGeometry(0, listHeight + 1, full, std::max(0, height() - listHeight - 1));
  page_->resize(w, rows * kRow);
  // The editor and the settings occupy the same place on the page; SetResultMode shows one of them
  // at a time.
  edit_->setGeometry(0, 0, w, 2 * kRow);
  sign_->setGeometry(0, 0, w, FlowSettings(w, true) * kRow);
  // The buttons stand at the right, 4 pixels apart, with 検索開始 rightmost on the last row.
  const int last = (rows - 1) * kRow;
  commandSeek_->move(w - kButton - 4, last + 1);
  // edit_ and sign_ cover the row this button stands in, so it must lie above them to be seen and
  // clicked.
  commandSeek_->raise();
  int x = w - 2 * (kButton + 4);
  // Placed from right to left, so they read 追加, 修正, 削除 on screen, with the search button after
  // them.
  for (QPushButton* b : {commandDel_, commandRem_, commandAdd_}) {
    b->move(x, kRow + 1);
    x -= kButton + 4;
  }
  x = w - 2 * (kButton + 4);
  // These two and the search button are the three that FlowSettings keeps room for.
  for (QPushButton* b : {commandPut_, commandCalc_}) {
    b->move(x, last + 1);
    x -= kButton + 4;
  }
  // Operand 2 and the text of comment and value lines stretch to the right edge.
  textData_->setGeometry(124, 1, std::max(40, w - 126), kRow - 2);
  comboTop_->setGeometry(58, 1, 62, kRow - 2);
  comboCode_->setGeometry(124, 1, 130, kRow - 2);
  // The condition box is as wide as its longest condition; operand 2 takes what is left.
  const int caseWidth = std::max(130, comboCase_->sizeHint().width());
  comboCase_->setGeometry(256, 1, caseWidth, kRow - 2);
  comboData_->setGeometry(258 + caseWidth, 1, std::max(40, w - 260 - caseWidth), kRow - 2);
  comboEnd_->setGeometry(124, kRow + 1, 150, kRow - 2);
  LayoutAuto();
}

void SignPanel::LayoutAuto() {
  const int w = auto_->width();
  commandAuto_->move(w - kButton - 4, 4);
  commandStop_->move(w - kButton - 4, 4 + kRow + 4);
  // The two boxes beside the ranges where they fit, else under them.
  const bool beside = AutoChecksBeside(w);
  // Beside the ranges the boxes stand at 4 and 32, level with the two rows. Under them they stand
  // at 60 and 88, for which AutoHeight adds its 56 pixels.
  for (std::size_t i = 0; i < autoSign_.size(); ++i)
    autoSign_[i]->move(beside ? autoRight_ + 16 : 4, 4 + (static_cast<int>(i) + (beside ? 0 : 2)) * (kRow + 4));
}

int SignPanel::AutoHeight(int width) const { return AutoChecksBeside(width) ? 60 : 60 + 2 * (kRow + 4); }

bool SignPanel::AutoChecksBeside(int width) const {
  int widest = 0;
  for (const QCheckBox* c : autoSign_) widest = std::max(widest, c->sizeHint().width());
  // The buttons begin at width - 68, so boxes that pass this test end at least 4 pixels before
  // them.
  return autoRight_ + 16 + widest <= width - kButton - 8;
}

// ---- The condition list ------------------------------------------------------------------------

std::vector<std::string> SignPanel::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < listSeek_->count(); ++i) lines.push_back(B(listSeek_->item(i)->text()));
  return lines;
}

void SignPanel::SetLines(const std::vector<std::string>& lines) {
  // With signals blocked, clearing and refilling does not run LineClicked, so the editor keeps its
  // text; EnableEdits is therefore called by hand below.
  const QSignalBlocker block(listSeek_);
  listSeek_->clear();
  for (const std::string& line : lines) {
    // Reading stops at the first "*" and one marker is added afterwards, so the list ends in a
    // single marker whether the lines passed in had none or several.
    if (line == "*") break;
    listSeek_->addItem(Q(line));
  }
  listSeek_->addItem(QStringLiteral("*"));
  listSeek_->setCurrentRow(0);
  EnableEdits();
  // A saved list may hold lines this editor would refuse: say which, and keep them.
  const std::vector<SignFault> faults = SignFaults(Lines());
  if (!faults.empty()) tellUser(kTitle, Q(faults.front().message), MbExclamation);
}

void SignPanel::SetOperands(const std::vector<std::string>& captions) {
  for (QComboBox* box : {comboCode_, comboData_}) {
    // clear() also empties the text of an editable box, so the text is taken first and put back
    // after the refill.
    const QString typed = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    for (const std::string& c : captions) box->addItem(Q(c));
    ComboSetText(box, B(typed));
  }
}

std::string SignPanel::BuiltLine() const {
  return SignLineBuild(B(textHead_->text()), B(comboTop_->currentText()), ComboText(comboCode_),
                       B(comboCase_->currentText()), ComboText(comboData_), B(comboEnd_->currentText()),
                       B(textData_->text()));
}

bool SignPanel::Refused(const std::vector<std::string>& lines, int at) {
  // The whole list is examined, but only a fault on line `at` refuses the edit. Faults on other
  // lines do not keep the user from mending a list one line at a time.
  for (const SignFault& f : SignFaults(lines))
    if (f.line == at) {
      tellUser(kTitle, Q(f.message), MbExclamation);
      return true;
    }
  return false;
}

void SignPanel::Add() {
  int at = listSeek_->currentRow();
  // With no current row the new line goes in before the last item, the end marker, which thus
  // stays last.
  if (at < 0) at = listSeek_->count() - 1;
  std::vector<std::string> lines = Lines();
  lines.insert(lines.begin() + at, BuiltLine());
  // The edit is tried on a copy of the lines, so a refused one leaves the list as it was.
  if (Refused(lines, at)) return;
  {
    const QSignalBlocker block(listSeek_);
    listSeek_->insertItem(at, Q(lines[static_cast<std::size_t>(at)]));
    // The row that was current stays current, now one further down, so lines added in turn keep
    // their order: adding A and then B at the marker gives A, B, "*".
    listSeek_->setCurrentRow(at + 1);
  }
  EnableEdits();
  if (hooks_.linesChanged) hooks_.linesChanged();
  listSeek_->setFocus();
}

void SignPanel::Replace() {
  const int at = listSeek_->currentRow();
  if (at < 0 || IsEnd(listSeek_->item(at)->text())) return;
  std::vector<std::string> lines = Lines();
  lines[static_cast<std::size_t>(at)] = BuiltLine();
  if (Refused(lines, at)) return;
  listSeek_->item(at)->setText(Q(lines[static_cast<std::size_t>(at)]));
  if (hooks_.linesChanged) hooks_.linesChanged();
  listSeek_->setFocus();
}

void SignPanel::Remove() {
  const int at = listSeek_->currentRow();
  if (at < 0 || IsEnd(listSeek_->item(at)->text())) return;
  {
    const QSignalBlocker block(listSeek_);
    // takeItem gives the item up to the caller, so it has to be deleted here.
    delete listSeek_->takeItem(at);
    // The line below moves into the freed row and becomes current, so repeated presses remove line
    // after line until the end marker is reached and EnableEdits turns the button off.
    listSeek_->setCurrentRow(std::min(at, listSeek_->count() - 1));
  }
  EnableEdits();
  if (hooks_.linesChanged) hooks_.linesChanged();
  if (commandDel_->isEnabled()) listSeek_->setFocus();
}

void SignPanel::EnableEdits() {
  // The end marker cannot be changed or removed.
  const int at = listSeek_->currentRow();
  const bool line = at >= 0 && !IsEnd(listSeek_->item(at)->text());
  commandRem_->setEnabled(line);
  commandDel_->setEnabled(line);
}

void SignPanel::TopChanged() {
  const QString top = comboTop_->currentText();
  // The leading spaces count: the text is compared whole with the entry chosen from SignOpenings.
  const bool text = top == QStringLiteral("   *") || top == QStringLiteral("   =");
  textData_->setVisible(text);
  for (QComboBox* c : {comboCode_, comboCase_, comboEnd_, comboData_}) c->setVisible(!text);
}

void SignPanel::CodeChosen() {
  // Choosing a first operand puts the condition back to the entry the constructor selects.
  const QSignalBlocker block(comboCase_);
  comboCase_->clear();
  for (const std::string& t : SignOperators()) comboCase_->addItem(Q(t));
  comboCase_->setCurrentIndex(2);
}

void SignPanel::LineClicked() {
  if (ResultMode()) return;
  EnableEdits();
  const int at = listSeek_->currentRow();
  if (at < 0 || IsEnd(listSeek_->item(at)->text())) return;
  const SignLineParts p = SignLineSplit(B(listSeek_->item(at)->text()));
  textHead_->setText(Q(p.head));
  ComboSetText(comboTop_, p.opening);
  if (p.condition) {
    ComboSetText(comboCode_, p.operand1);
    ComboSetText(comboCase_, p.op);
    ComboSetText(comboData_, p.operand2);
    ComboSetText(comboEnd_, p.closing);
  } else {
    textData_->setText(Q(p.text));
  }
  // Setting a combo box from code does not emit `activated`, so the boxes are switched by hand.
  // For the same reason CodeChosen does not run, and the condition just loaded stays.
  TopChanged();
}

// ---- 検索開始 / 検索終了 --------------------------------------------------------------------------

bool SignPanel::ResultMode() const { return commandSeek_->text() == QStringLiteral("検索終了"); }

std::string SignPanel::SeekCaption() const { return B(commandSeek_->text()); }

void SignPanel::SetResultMode(bool results) {
  // The caption must change first: ResultMode reads it, and Layout below counts its rows by that
  // mode.
  commandSeek_->setText(results ? QStringLiteral("検索終了") : QStringLiteral("検索開始"));
  QFont bold = commandSign_->font();
  bold.setBold(results);
  commandSign_->setFont(bold);
  edit_->setVisible(!results);
  listSeek_->setVisible(!results);
  sign_->setVisible(results);
  listSign_->setVisible(results);
  // If a search is running this turns the button off, which host.stopped in AutoClicked takes as a
  // stop; putting 停止 back below also ends a pause.
  commandAuto_->setEnabled(results && !Searching());
  commandStop_->setEnabled(false);
  commandStop_->setText(QStringLiteral("停止"));
  Layout();
}

void SignPanel::SeekClicked() {
  if (Searching()) return;
  SetResultMode(!ResultMode());
  // The settings may take more rows than the editor.
  if (hooks_.relayout) hooks_.relayout();
  // Pending layout and paint events go through first, so the panel can show its new mode before
  // the redraw begins.
  QCoreApplication::processEvents();
  if (hooks_.redraw) hooks_.redraw();
  if (hooks_.focusChart) hooks_.focusChart();
}

// ---- Settings ------------------------------------------------------------------------------------

int SignPanel::ProfitRate() const { return ValLong(B(textSaeki_->text())); }
// The boxes are the only store of the settings, so whatever SetRun writes is what these getters
// return next.
int SignPanel::LossRate() const { return ValLong(B(textSason_->text())); }
int SignPanel::Multiplier() const { return ValLong(B(textRitu_->text())); }
bool SignPanel::TakeOnSignal() const { return checkSign_[0]->isChecked(); }
bool SignPanel::StopOnSignal() const { return checkSign_[1]->isChecked(); }
bool SignPanel::Reverse() const { return checkReve_->isChecked(); }
int SignPanel::CalcBars() const { return ValLong(B(textCalc_->text())); }

void SignPanel::SetDefaults(const SignalDefaults& d, const MarginValues& m) {
  // Neither setText nor setChecked emits the signals connected in the constructor, so filling the
  // boxes starts no recalculation. The period box keeps its text.
  textSaeki_->setText(Q(d.profitRate));
  textSason_->setText(Q(d.lossRate));
  checkSign_[0]->setChecked(d.takeOnSignal);
  checkSign_[1]->setChecked(d.stopOnSignal);
  checkReve_->setChecked(d.reverse);
  textRitu_->setText(QString::number(static_cast<long long>(m.multiplier)));
  textRitu_->setReadOnly(m.locked);
}

// The label keeps the width measured for 日 in the constructor, so the text put here should be no
// wider.
void SignPanel::SetPeriodLetter(const std::string& letter) { labelCalc_->setText(Q(letter)); }

// ---- Results -------------------------------------------------------------------------------------

void SignPanel::SetResults(const std::vector<std::string>& rows) {
  listSign_->clear();
  for (const std::string& r : rows) listSign_->addItem(Q(r));
}

std::vector<std::string> SignPanel::Results() const {
  std::vector<std::string> rows;
  for (int i = 0; i < listSign_->count(); ++i) rows.push_back(B(listSign_->item(i)->text()));
  return rows;
}

void SignPanel::ShowError(const std::string& text) {
  tellUser(kTitle, Q("条件の" + text + "で判定を止めました。該当する行を直してください。"), MbExclamation);
}

void SignPanel::SignRowClicked() {
  const int row = listSign_->currentRow();
  // Clicks on the first two rows are not passed on; the same test catches -1, no current row.
  // During a search no click is passed on.
  if (row < 2 || Searching() || !hooks_.tradeClicked) return;
  hooks_.tradeClicked(B(listSign_->item(row)->text()));
}

// ---- Automatic search ----------------------------------------------------------------------------

void SignPanel::SetAutoRanges(const AutoRange& profit, const AutoRange& loss) {
  // Boxes 0, 1 and 2 hold from, to and step, matching the words between them; ProfitRange and
  // LossRange read them in the same order.
  const int p[3] = {profit.from, profit.to, profit.step}, q[3] = {loss.from, loss.to, loss.step};
  for (std::size_t i = 0; i < 3; ++i) {
    autoSaeki_[i]->setText(QString::number(p[i]));
    autoSason_[i]->setText(QString::number(q[i]));
  }
}

AutoRange SignPanel::ProfitRange() const {
  return {ValLong(B(autoSaeki_[0]->text())), ValLong(B(autoSaeki_[1]->text())), ValLong(B(autoSaeki_[2]->text()))};
}
AutoRange SignPanel::LossRange() const {
  return {ValLong(B(autoSason_[0]->text())), ValLong(B(autoSason_[1]->text())), ValLong(B(autoSason_[2]->text()))};
}

// True from the moment AutoClicked sets 検索中止 until its loop has returned, so also while a stop is
// still pending.
bool SignPanel::Searching() const { return commandAuto_->text() != QStringLiteral("検索開始"); }

void SignPanel::SetRun(int profit, int loss, bool take, bool stop) {
  textSaeki_->setText(QString::number(profit));
  textSason_->setText(QString::number(loss));
  checkSign_[0]->setChecked(take);
  checkSign_[1]->setChecked(stop);
}

void SignPanel::AutoClicked() {
  // This click arrives through processEvents while the first call is still inside AutoSearchLoop.
  // Turning the button off is the signal to stop; the first call then restores the captions.
  if (Searching()) {
    // 検索中止: the loops end at their next check; the pair under way finishes.
    commandAuto_->setEnabled(false);
    commandStop_->setEnabled(false);
    commandStop_->setText(QStringLiteral("停止"));
    return;
  }
  // Checked before anything changes, so a refused start leaves the results and captions alone.
  if (ProfitRange().step <= 0 || LossRange().step <= 0) {
    tellUser(kTitle, QStringLiteral("刻みには1以上の数を入れてください。"), MbExclamation);
    return;
  }
  // Each run writes over these boxes through SetRun, so the user's own values are kept to be put
  // back if no run is taken.
  const int profit = ProfitRate(), loss = LossRate();
  const bool take = TakeOnSignal(), stop = StopOnSignal();
  commandStop_->setEnabled(true);
  commandStop_->setText(QStringLiteral("停止"));
  listSign_->clear();
  commandAuto_->setText(QStringLiteral("検索中止"));
  if (hooks_.searchStarted) hooks_.searchStarted();
  AutoSearchHost host;
  host.profitRange = [this] { return ProfitRange(); };
  host.lossRange = [this] { return LossRange(); };
  host.run = [this](int p, int q, bool t, bool s) {
    SetRun(p, q, t, s);
    if (hooks_.searchRun) hooks_.searchRun();
  };
  host.yield = [] { QCoreApplication::processEvents(); };
  host.paused = [this] {
    // The wait ends after whatever event comes, so the caption is read again: it is 停止 once the
    // user resumes or stops the search.
    if (commandStop_->text() != QStringLiteral("再開")) return false;
    // Paused: wait for the next event instead of spinning.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return commandStop_->text() == QStringLiteral("再開");
  };
  host.stopped = [this] { return !commandAuto_->isEnabled(); };
  AutoSearchLoop({autoSign_[0]->isChecked(), autoSign_[1]->isChecked(), take, stop}, host);
  // The captions go back before searchEnded is called, so the window finds Searching() false
  // inside that hook.
  commandAuto_->setText(QStringLiteral("検索開始"));
  commandAuto_->setEnabled(ResultMode());
  commandStop_->setEnabled(false);
  commandStop_->setText(QStringLiteral("停止"));
  // Without a hook the result is false too, and the user's rates and switches return.
  const bool best = hooks_.searchEnded && hooks_.searchEnded();
  if (!best) {
    SetRun(profit, loss, take, stop);
    tellUser(kTitle, QStringLiteral("利益の出た組み合わせがなかったので、利益率と損失率は元のままです。"), MbInformation);
  }
}

}  // namespace zano
