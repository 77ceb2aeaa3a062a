// The single-position analysis table window.
#include "analysis/FormGoodList.h"

#include "Cp932.h"
#include "Picture.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// The row labels, by value row.
const std::array<std::pair<int, const char*>, 14> kRowCaptions = {{
    {kRowDate, "年月日"},
    {kRowPosition, "建玉値"},
    {kRowPrice, "計算値"},
    {kRowDiff, "差額"},
    {kRowDiffPL, "差損益金"},
    {kRowCommission, "委託手数料"},
    {kRowConsTax, "消費税"},
    {kRowOther, "その他"},
    {kRowNet, "差引損益金"},
    {kRowMargin, "本証拠金"},
    {kRowCall, "追証拠金"},
    {kRowTemporary, "臨時増証拠金"},
    {kRowScheduled, "定時増証拠金"},
    {kRowRequired, "必要証拠金"},
}};

constexpr int kLabelWidth = 96;   // the row labels, at the least
constexpr int kColumnWidth = 98;  // a value column, at the least, with its gap
constexpr int kColumnGap = 4;
constexpr int kRowPixels = 18;

// A value column as wide as the widest text a cell can show in the table's font: each of
// its characters as wide as the widest digit, sign, mark or overflow mark.
int ColumnWidth(const QFont& font) {
  // The digits and marks are measured because the font need not give them all one width.
  const QFontMetrics fm(font);
  int widest = 0;
  for (const char c : std::string_view("0123456789-+,.*")) widest = std::max(widest, fm.horizontalAdvance(QLatin1Char(c)));
  // The gap is added here because the constructor takes it off again: a cell label is columnWidth
  // - kColumnGap wide, which leaves the text its full widest * kGoodListCellChars pixels.
  return std::max(kColumnWidth, widest * kGoodListCellChars + kColumnGap);
}

// The row labels' column as wide as the longest of them in the table's font.
int LabelWidth(const QFont& font) {
  const QFontMetrics fm(font);
  int widest = kLabelWidth;
  // These captions are UTF-8 literals, unlike the model's CP932 texts, so they must not go through
  // Q().
  for (const auto& [row, caption] : kRowCaptions) widest = std::max(widest, fm.horizontalAdvance(QString::fromUtf8(caption)));
  return widest;
}

}  // namespace

// A function in the opener slot takes the call over before any other test, so it is given empty
// lists too. With the slot empty, the window is made and moved to its stored place.
void GoodListShow(const PosList& list) {
  if (PosOpeners().GoodListShow) {
    PosOpeners().GoodListShow(list);
    return;
  }
  // This comes before ShowFrame, so an empty list does not bring up the frame either.
  if (list.count() < 1) return;
  ShowFrame();
  auto* form = ShowNew([&] { return new FormGoodList(list); });
  QWidget* outer = OuterWindow(form);
  const std::string top = Reg().RegGet("GoodList.Top");
  const int y = top.empty() ? 0 : TwipsToPixels(ValLong(top));
  // Left is looked up under the test of Top: without a stored Top both coordinates are 0, whatever
  // Left holds.
  const int x = top.empty() ? 0 : TwipsToPixels(ValLong(Reg().RegGet("GoodList.Left")));
  outer->move(x, y);
}

FormGoodList::FormGoodList(PosList list, QWidget* parent)
    : ListWindowShell(parent, "FormGoodList", "", Chars::Printable, true), model_(std::move(list)) {

  view_ = new QScrollArea(this);
  view_->setObjectName(QStringLiteral("HandView"));
  view_->setFrameShape(QFrame::NoFrame);
  view_->setFocusPolicy(Qt::NoFocus);
  // The table keeps the size it is given below, and a smaller view scrolls it instead of squeezing
  // it.
  view_->setWidgetResizable(false);
  hand_ = new QWidget;
  hand_->setObjectName(QStringLiteral("HAND"));
  hand_->setAutoFillBackground(true);
  QPalette pal = hand_->palette();
  pal.setColor(QPalette::Window, Colors().ListBackColor);
  pal.setColor(QPalette::WindowText, Colors().ListForeColor);
  hand_->setPalette(pal);
  const QFont font = ScreenFontAt(10.5);
  hand_->setFont(font);
  // Both widths are measured in the font the labels are given. Each x position and the table's
  // whole width come from them, so a change of font has to be made before this line.
  const int labelWidth = LabelWidth(font), columnWidth = ColumnWidth(font);
  for (int i = 0; i < 2; ++i) {
    head_[static_cast<std::size_t>(i)] = new QLabel(hand_);
    head_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("LabelHead_%1").arg(i));
    head_[static_cast<std::size_t>(i)]->setFont(font);
    head_[static_cast<std::size_t>(i)]->setGeometry(4, 4 + 18 * i, labelWidth + 5 * columnWidth, 18);
  }
  // The two heading lines take 4 to 40 (4 + 2 * 18), and 4 more pixels part them from the first
  // row.
  int y = 44;
  for (const auto& [row, caption] : kRowCaptions) {
    // This sets the margin rows apart from the profit and loss rows. Nine rows come before it, so
    // its y is 44 + 9 * 18 + 8 = 214.
    if (row == kRowMargin) y += 8;
    auto* label = new QLabel(QString::fromUtf8(caption), hand_);
    label->setObjectName(QStringLiteral("LabelList_%1").arg(row));
    label->setFont(font);
    label->setGeometry(4, y, labelWidth, kRowPixels);
    for (int c = 0; c < 5; ++c) {
      auto* v = new QLabel(QStringLiteral("-"), hand_);
      v->setObjectName(QStringLiteral("LabelData%1_%2").arg(row).arg(c));
      v->setFont(font);
      v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // At the least widths, column 2 starts at 4 + 96 + 2 * 98 = 296 and is 94 wide.
      v->setGeometry(4 + labelWidth + columnWidth * c, y, columnWidth - kColumnGap, kRowPixels);
      // The label is kept under its row constant, not its place in kRowCaptions, and Refresh finds
      // it the same way. The captions can be reordered without the values moving to wrong rows.
      data_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] = v;
    }
    y += kRowPixels;
  }
  // y now stands below the last row, so a row added to kRowCaptions makes the table taller by
  // itself.
  hand_->resize(8 + labelWidth + 5 * columnWidth, y + 6);
  view_->setWidget(hand_);

  EscButtons({"OK", "閉じる"}, 64, Qt::NoFocus);
  for (QPushButton* b : buttons_) connect(b, &QPushButton::clicked, this, [this] { close(); });

  // The load.
  WindowAdd(model_.Caption(), this);
  setWindowTitle(Q(model_.Caption()));
  resize(hand_->width() + 12, 2 * CellHeight + 8 + hand_->height() + 48);
  // Message 41 stands while the model is filled and 65 replaces it afterwards. The number is kept
  // in msg_ because resizeEvent draws the current message again.
  MsgLineShow(msg_ = 41, *msgCells_);
  FunSet(KeyShiftState());
  // This has to come before Refresh, which just copies the model's texts into the labels.
  model_.GoodListGot();
  Refresh();
  MsgLineShow(msg_ = 65, *msgCells_);
  OnActivation(this, [this] { WindowActivate(this, false, true, false); });
}

void FormGoodList::Refresh() {
  setWindowTitle(Q(model_.Caption()));
  for (int i = 0; i < 2; ++i)
    head_[static_cast<std::size_t>(i)]->setText(Q(model_.heading[static_cast<std::size_t>(i)]));
  // The labels made in the constructor are given new texts and none is created here, so this can
  // run after each key.
  for (const auto& [row, caption] : kRowCaptions)
    for (int c = 0; c < 5; ++c)
      data_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]->setText(Q(model_.Cell(row, c)));
  for (PictureWidget* p : {funLine_, msgLine_}) p->update();
}

void FormGoodList::Run(int code) {
  // The model handles the key first. Refresh then takes over the caption and headings as well as
  // the cells, so nothing of the earlier state stays on screen.
  model_.GoodListKey(code);
  Refresh();
}

void FormGoodList::FunSet(int shift) {
  // Callers may pass the Shift state as often as they like, as an unchanged one costs no drawing.
  if (shift == funShift_) return;
  funShift_ = shift;
  FunLineShow(1, *funCells_);
  funLine_->update();
}

void FormGoodList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LinesAt(2, CellHeight + 4, true);
  // The lines are drawn again over their new width.
  MsgLineShow(msg_, *msgCells_);
  // -1 is the "not drawn" mark funShift_ starts with. Without it FunSet would find the state
  // unchanged and leave the line as drawn for the old width.
  funShift_ = -1;
  FunSet(KeyShiftState());
  if (FormTooSmall(this)) return;
  CommandEscPlace(this, false);
  // The table between the lines and the buttons, never under them: a window smaller
  // than the table (in a small frame, maximised or not) scrolls it.
  const int top = 2 * CellHeight + 8;
  // CommandEscPlace must have run by now, since the table's lower edge is taken from where the
  // first button stands.
  const int bottom = buttons_[0]->y() - 4;
  view_->setGeometry(6, top, std::max(0, width() - 6), std::max(0, bottom - top));
}

void FormGoodList::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && Normal()) {
    const QWidget* outer = Outer();
    // Pixels times 15 are twips, which GoodListShow turns back: an outer window at y = 40 is
    // stored as "600". It is the outer window that is measured, as that is the one GoodListShow
    // moves.
    KeyStore("GoodList.Top", std::to_string(outer->y() * 15));
    KeyStore("GoodList.Left", std::to_string(outer->x() * 15));
  }
  Unload({}, false);
  QWidget::closeEvent(event);
}

}  // namespace zano
