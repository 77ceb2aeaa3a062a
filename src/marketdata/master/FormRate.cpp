// The commodity master editor window.
#include "master/FormRate.h"

#include "Cp932.h"
#include "Picture.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace zano {

using namespace literals;

namespace {

// The model keeps its texts as CP932 bytes while Qt's boxes hold Unicode, so text is converted on
// the way out by Q and on the way back by S.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

constexpr int kBoxHeight = 20;
constexpr int kRowStep = 18;
// The heights of the head row and groups 1 to 3 below their boxes' top; group 4 holds
// its rows.
constexpr int kGroupHeights[4] = {26, 26, 26, 118};

// Takes F1 to F10 as one range, so their codes in KeyCodes must be consecutive. Hand and KeyFirst
// both ask this function: the keys a box gives up have to be the same ones the window takes, or a
// key would be used twice or be lost.
bool CommandKey(int mapped) {
  const KeyCodeRec& k = KeyCodes;
  return (mapped >= k.F1 && mapped <= k.F10) || mapped == k.PageUp || mapped == k.PageDown || mapped == k.Home ||
         mapped == k.End;
}

}  // namespace

// The lambda captures the arguments by reference, so it is valid only while this call is running.
QWidget* RateShow(const std::string& codes, int rec, int date) {
  return ShowNew([&] { return new FormRate(codes, rec, date); });
}

void RateMenuList() { MenuListSet(4); }

FormRate::FormRate(const std::string& codes, int record, int date, QWidget* parent)
    : ListWindowShell(parent, "FormRate", "商品設定", Chars::Printable, false) {
  // Has to come before Build, which measures font() to set row heights, caption widths and box
  // positions.
  setFont(ScreenFontAt(12));
  model_ = std::make_unique<ProcRATE>(*funCells_, *msgCells_);
  Build();

  ProcRATE::Hooks& h = model_->hooks;
  // With discard_ set first, the close question below answers yes at once and the user is not
  // asked about unsaved edits.
  h.Close = [this] {
    discard_ = true;
    Outer()->close();
  };
  // Finds a box from the model's name for it. "top" and "end" count month rows from 1, so ("top",
  // 1) is rows_[0].top; the band names count from 0, so ("marginLow", 2) is margin_.threshold[2].
  // A name that does not start with "margin" means the commission bands, and one without "Low" at
  // its end means the amount. Rows out of range are ignored.
  h.FocusBox = [this](const char* box, int row) {
    const std::string name = box;
    QLineEdit* e = nullptr;
    if (name == "top" || name == "end") {
      if (row < 1 || row > ProcRATE::kRows) return;
      e = name == "top" ? rows_[static_cast<std::size_t>(row - 1)].top : rows_[static_cast<std::size_t>(row - 1)].end;
    } else {
      if (row < 0 || row > 3) return;
      const BandBoxes& bands = name.starts_with("margin") ? margin_ : comm_;
      e = name.ends_with("Low") ? bands.threshold[static_cast<std::size_t>(row)] : bands.amount[static_cast<std::size_t>(row)];
    }
    // Band row 0 has no lower limit to type and BuildBands makes no threshold box for it, hence
    // the test. The scroll comes before the focus because the box may lie outside the visible part
    // of the scroll area.
    if (!e) return;
    scroll_->ensureWidgetVisible(e);
    e->setFocus();
    e->selectAll();
  };
  h.FocusKind = [this] { kind_->setFocus(); };

  // The load.
  const std::string key = CodeKeyOf(record);
  // Characters 5 to 8 of the key are the product code; the first four go into the window's list
  // entry below.
  const std::string code = key.substr(4, 4);
  std::string codeList = codes;
  // Applies only when the frame's MultiRate is on and the list is exactly this one code. The
  // window then gets a stem of its own, which FirstShown uses to place it and closeEvent to unload
  // it, and the model is loaded with an empty list.
  multi_ = ZanoFrame().MultiRate && codeList == code;
  if (multi_) {
    codeList.clear();
    stem_ = "Rate-" + code;
  }
  const std::string caption = RightTrim(CodeName(code));
  setWindowTitle(Q(caption));
  const std::string entry = "商品設定("_sj + caption + ") #Rate " + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  MakeCheckFile("Rate.FileValue");
  connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_->checkFile = on; });
  model_->Load(codeList, record, date);
  // The toggled signal reports only later changes, so the box's starting state is copied by hand.
  model_->checkFile = checkFile_->isChecked();
  ListFirstSize();
  OnActivation(this, [this] { Activated(); });
  // Pull comes first so that the model judges what the boxes show now. If the user decides to
  // stay, Push shows the form again, since the window remains in use.
  OnCloseQuestion(this, [this] {
    if (discard_) return true;
    Pull();
    if (model_->AskUnsaved()) return true;
    Push();
    return false;
  });
}

// ---- Building the boxes -----------------------------------------------------------------------------

QLineEdit* FormRate::Text(const char* name, int x, int y, int width, int maxLength) {
  auto* e = new QLineEdit(building_);
  e->setObjectName(QLatin1String(name));
  e->setGeometry(x, y, width, kBoxHeight);
  if (maxLength > 0) e->setMaxLength(maxLength);
  SelectAllOnLeave(e);
  Hand(e);
  // textEdited fires for the user's typing but not for setText, so filling the boxes in Push does
  // not count as an edit.
  connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
  return e;
}

// Leaves the connecting to the caller: most lists just report a change, but the kind and 取引区分
// lists make the model rework the form.
QComboBox* FormRate::Combo(const char* name, int x, int y, int width, const std::vector<std::string>& items,
                           bool editable) {
  auto* c = new QComboBox(building_);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(x, y, width, kBoxHeight + 2);
  c->setEditable(editable);
  for (const std::string& item : items) c->addItem(Q(item));
  Hand(c);
  return c;
}

// Tells which keys a box may keep. Command keys, Esc and Enter are refused so that they reach the
// window's own handling in KeyFirst; other keys, such as letters and arrows, stay with the box.
void FormRate::Hand(QWidget* box) {
  TakeKeys(box, [](const QKeyEvent& key, int code) {
    return !CommandKey(code) && key.key() != Qt::Key_Escape && key.key() != Qt::Key_Return &&
           key.key() != Qt::Key_Enter;
  });
}

// A null name is for fixed captions nobody looks up later. The size is adjusted at once because
// Build reads some labels' geometry to place the boxes beside them.
QLabel* FormRate::Label(const char* name, int x, int y, const std::string& cp932) {
  auto* l = new QLabel(Q(cp932), building_);
  if (name) l->setObjectName(QLatin1String(name));
  l->move(x, y);
  l->adjustSize();
  return l;
}

// Builds one panel of five rows: row 0 is the open top band (以上), rows 1 to 3 have a threshold,
// row 4 is 自動 and has no amount box. Returns the right edge of the amounts so that the caller can
// start the next panel beyond it.
int FormRate::BuildBands(BandBoxes& b, const char* prefix, int x, int y, int amountWidth) {
  // Both panels' radio buttons share one parent widget, so without a button group for each panel a
  // choice in the margin would clear the choice in the commission.
  b.group = new QButtonGroup(this);
  // The options stand right of the widest caption a row can take in the window's font
  // (a unit of the list and "未満"), the amounts right of the options.
  const QFontMetrics fm(font());
  // The rows start out with 円未満, but Push replaces that with the caption of the product's unit.
  // The width therefore allows for every unit in the list, as the boxes are not moved afterwards.
  int caption = std::max(fm.horizontalAdvance(Q("以上"_sj)), fm.horizontalAdvance(Q("自動"_sj)));
  for (const std::string& unit : ProcRATE::UnitItems())
    caption = std::max(caption, fm.horizontalAdvance(Q(unit + "未満"_sj)));
  // With x = 4 and a widest caption of 40 or less, the options stand at 104 and the amounts at
  // 126; a caption of 50 moves them to 114 and 136.
  const int ox = std::max(x + 100, x + 58 + caption + 2), ax = ox + 22;
  for (int r = 0; r < 5; ++r) {
    const int ry = y + r * 22;
    if (r == 0) {
      Label(nullptr, x + 60, ry + 2, "以上"_sj);
    } else if (r < 4) {
      b.threshold[static_cast<std::size_t>(r)] =
          Text(QStringLiteral("Text%1Low_%2").arg(QLatin1String(prefix)).arg(r).toLatin1().constData(), x, ry, 56, 8);
      NumberBox(b.threshold[static_cast<std::size_t>(r)]);
      b.below[static_cast<std::size_t>(r)] = Label(nullptr, x + 58, ry + 2, "円未満"_sj);
    } else {
      Label(nullptr, x + 60, ry + 2, "自動"_sj);
    }
    auto* option = new QRadioButton(building_);
    option->setObjectName(QStringLiteral("Option%1_%2").arg(QLatin1String(prefix)).arg(r));
    option->move(ox, ry + 2);
    Hand(option);
    // The button's id is its row number, so id 4 is 自動.
    b.group->addButton(option, r);
    b.option[static_cast<std::size_t>(r)] = option;
    if (r < 4) {
      b.amount[static_cast<std::size_t>(r)] =
          Text(QStringLiteral("Text%1_%2").arg(QLatin1String(prefix)).arg(r).toLatin1().constData(), ax, ry,
               amountWidth, 8);
      NumberBox(b.amount[static_cast<std::size_t>(r)]);
    } else {
      Label(nullptr, ax, ry + 2, "---------");
    }
  }
  connect(b.group, &QButtonGroup::idClicked, this, [this] { Changed(); });
  return ax + amountWidth;
}

// Creates the boxes of all layouts once, group by group. Which groups and rows are seen, and where
// the groups stand, is decided later by Push and PlaceContent.
void FormRate::Build() {
  // A caption row as high as the window's font sets its line, a contract month's row as
  // high as its caption: in a font with a taller line than the cell font's, captions
  // never run under the boxes below them.
  const QFontMetrics fm(font());
  // A font height of 15 gives 18 for both the caption row and the month rows; a height of 20 gives
  // 22 and 20.
  boxTop_ = std::max(18, 2 + fm.height());
  rowStep_ = std::max(kRowStep, fm.height());
  const int top = boxTop_;
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ScrollArea"));
  scroll_->setFrameShape(QFrame::NoFrame);
  content_ = new QWidget;
  content_->setObjectName(QStringLiteral("PictureHand"));
  scroll_->setWidget(content_);
  // The content keeps the size PlaceContent gives it, and the area scrolls when the window is
  // smaller than that.
  scroll_->setWidgetResizable(false);
  // Also sets building_, the parent that Text, Combo, Label and BuildBands give to new boxes. Each
  // group must therefore be opened before its boxes are made, or they would land in the group
  // before it.
  const auto group = [this](int g) {
    auto* w = new QWidget(content_);
    w->setObjectName(QStringLiteral("Group_%1").arg(g));
    w->resize(640, g < 4 ? boxTop_ + kGroupHeights[g] : boxTop_ + ProcRATE::kRows * rowStep_ + 4);
    groups_[static_cast<std::size_t>(g)] = w;
    building_ = w;
  };

  // The head row.
  group(0);
  headCaption_ = Label("LabelHead", 4, 2, "");
  kind_ = Combo("ComboKind", 4, top, 90, ProcRATE::KindItems(), false);
  key_ = Text("TextKey", 98, top, 70, 8);
  // The key box holds its eight characters of a code's widest letter or digit; the boxes
  // after it move over by what it widens.
  QChar widest = u'0';
  for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
    if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
  // For example, if eight of the widest characters need 72 and the box has room for 60, the key
  // box grows by 12 and the name and news boxes move right by 12, keeping the gaps.
  const int wider = std::max(0, fm.horizontalAdvance(QString(8, widest)) - LineEditTextRoom(key_).width());
  key_->resize(key_->width() + wider, key_->height());
  name_ = Text("TextName", 172 + wider, top, 190, 24);
  news_ = Text("TextNews", 366 + wider, top, 130, 16);
  // Pull does not read this list; the new index reaches the model only through KindChanged. Pull
  // runs first because the Push afterwards rewrites the boxes from the form.
  connect(kind_, &QComboBox::activated, this, [this](int index) {
    Pull();
    model_->KindChanged(index);
    Push();
  });

  // Group 1: 取引区分, formats, unit, multiplier, weight, strike step.
  group(1);
  group1Caption_ = Label("LabelGroup1", 4, 2, "");
  trade_ = Combo("ComboTrade", 4, top, 90, ProcRATE::TradeItems(), false);
  connect(trade_, &QComboBox::activated, this, [this](int index) {
    Pull();
    model_->TradeChanged(index);
    Push();
  });
  putCall_ = Text("TextPutCall", 98, top, 70, 8);
  input_ = Text("TextInput", 172, top, 70, 8);
  display_ = Text("TextDisplay", 246, top, 70, 8);
  unit_ = Combo("ComboUnit", 320, top, 52, ProcRATE::UnitItems(), false);
  multiplier_ = Text("TextMultiplier", 376, top, 44, 5);
  NumberBox(multiplier_);
  weight_ = Text("TextWeight", 424, top, 44, 5);
  NumberBox(weight_);
  weightUnit_ = Combo("ComboWeight", 472, top, 52, ProcRATE::WeightItems(), false);
  strike_ = Text("TextStrike", 528, top, 48, 5);
  NumberBox(strike_);
  strikeYen_ = Label(nullptr, 580, top + 2, "円"_sj);

  // Group 2: the sessions and the two flags.
  group(2);
  // These are UTF-8 literals, converted because Label expects CP932.
  const char* sessionNames[] = {"節１", "節２", "節３", "節４", "節５", "節６"};
  for (int i = 0; i < 6; ++i) {
    Label(nullptr, 4 + i * 64, 2, utf8ToCp932(sessionNames[i]));
    sessions_[static_cast<std::size_t>(i)] = Combo(QStringLiteral("ComboSession_%1").arg(i).toLatin1().constData(),
                                                   4 + i * 64, top, 60, ProcRATE::SessionItems(), false);
  }
  Label(nullptr, 4 + 6 * 64, 2, "出来高"_sj);
  volume_ = Combo("ComboVolume", 4 + 6 * 64, top, 60, ProcRATE::FlagItems(), false);
  Label(nullptr, 4 + 7 * 64, 2, "取組高"_sj);
  openInterest_ = Combo("ComboOpenInterest", 4 + 7 * 64, top, 60, ProcRATE::FlagItems(), false);
  for (QComboBox* c : {unit_, weightUnit_, volume_, openInterest_})
    connect(c, &QComboBox::activated, this, [this] { Changed(); });
  for (QComboBox* c : sessions_) connect(c, &QComboBox::activated, this, [this] { Changed(); });

  // Group 3: margin, commission 1, commission 2, day trades.
  group(3);
  Label("LabelPanels", 4, 2, "                  証拠金                  手数料１          手数料２"_sj);
  // The panels are laid out as a chain. With narrow captions the margin ends at 190, so commission
  // 1 starts at its minimum of 216 and ends at 402, and commission 2 starts at its minimum of 416;
  // wider captions push the later panels right.
  const int marginRight = BuildBands(margin_, "Margin", 4, top, 64);
  // The commission bands' amounts take eight digits as the margin's do, in boxes as wide.
  const int commRight = BuildBands(comm_, "Comm", std::max(216, marginRight + 2), top, 64);
  const int cx = std::max(416, commRight + 4);
  // The amounts stand right of the widest of their captions in the window's font.
  const QLabel* captions[4] = {Label(nullptr, cx + 30, top + 2, "新規"_sj), Label(nullptr, cx + 30, top + 24, "仕切"_sj),
                               Label(nullptr, cx + 26, top + 46, "ヶ月毎"_sj), Label(nullptr, cx + 30, top + 68, "最大"_sj)};
  int bx = cx + 70;
  for (const QLabel* caption : captions) bx = std::max(bx, caption->geometry().right() + 3);
  commOpen_ = Text("TextCommOpen", bx, top, 52, 6);
  NumberBox(commOpen_);
  commClose_ = Text("TextCommClose", bx, top + 22, 52, 6);
  NumberBox(commClose_);
  // One digit in a box from cx + 4 to cx + 24, just left of its caption ヶ月毎 at cx + 26, so that
  // the two read as one phrase.
  commMonths_ = Text("TextCommMonths", cx + 4, top + 44, 20, 1);
  NumberBox(commMonths_);
  commPeriod_ = Text("TextCommPeriod", bx, top + 44, 52, 6);
  NumberBox(commPeriod_);
  commCap_ = Text("TextCommCap", bx, top + 66, 52, 6);
  NumberBox(commCap_);
  for (int i = 0; i < 4; ++i) Label(nullptr, bx + 54, top + 2 + i * 22, "円"_sj);
  dayTrade_ = new QCheckBox(Q("日計り取引"_sj), building_);
  dayTrade_->setObjectName(QStringLiteral("CheckDayTrade"));
  dayTrade_->move(cx + 4, top + 90);
  Hand(dayTrade_);
  // clicked, unlike toggled, is not emitted by setChecked, so Push can set the box without
  // reporting an edit.
  connect(dayTrade_, &QCheckBox::clicked, this, [this] { Changed(); });

  // Group 4: the contract-month rows.
  group(4);
  monthHeader_ = Label("LabelMonths", 4, 2, "");
  rowGroup_ = new QButtonGroup(this);
  for (int i = 0; i < ProcRATE::kRows; ++i) {
    MonthBoxes& r = rows_[static_cast<std::size_t>(i)];
    const int y = top + i * rowStep_;
    r.option = new QRadioButton(building_);
    r.option->setObjectName(QStringLiteral("OptionTuki_%1").arg(i + 1));
    r.option->setGeometry(4, y, 150, rowStep_);
    Hand(r.option);
    // Ids count from 1, like the model's selected row and the rows in FocusBox, while rows_ counts
    // from 0.
    rowGroup_->addButton(r.option, i + 1);
    r.top = Text(QStringLiteral("TextTop_%1").arg(i + 1).toLatin1().constData(), 158, y, 52, 6);
    r.end = Text(QStringLiteral("TextEnd_%1").arg(i + 1).toLatin1().constData(), 212, y, 52, 6);
    r.temp = new QCheckBox(building_);
    r.temp->setObjectName(QStringLiteral("CheckTemp_%1").arg(i + 1));
    r.temp->move(270, y);
    Hand(r.temp);
    connect(r.temp, &QCheckBox::clicked, this, [this] { Changed(); });
    r.amount = Text(QStringLiteral("TextTemp_%1").arg(i + 1).toLatin1().constData(), 290, y, 64, 8);
    for (QLineEdit* box : {r.top, r.end, r.amount}) NumberBox(box);
    r.yen = Label(nullptr, 356, y + 2, "円"_sj);
  }
  connect(rowGroup_, &QButtonGroup::idClicked, this, [this](int n) {
    Pull();
    model_->SelectRow(n);
    Push();
  });
  // 定時増証拠金 is read on the nearest month only, so there is a single check box and amount, standing
  // level with the first month row.
  sched_ = new QCheckBox(building_);
  sched_->setObjectName(QStringLiteral("CheckSched"));
  sched_->move(380, top);
  Hand(sched_);
  connect(sched_, &QCheckBox::clicked, this, [this] { Changed(); });
  schedAmount_ = Text("TextSched", 400, top, 64, 8);
  NumberBox(schedAmount_);
  schedYen_ = Label(nullptr, 466, top + 2, "円"_sj);

  commands_ = EntryButtons();
  // When the save does not go through, the window stays open and shows the form as the model left
  // it. After a good save, discard_ keeps the close question from coming up.
  connect(commands_[0], &QPushButton::clicked, this, [this] {
    Pull();
    if (!model_->Save()) {
      Push();
      return;
    }
    discard_ = true;
    Outer()->close();
  });
  connect(commands_[1], &QPushButton::clicked, this, [this] {
    discard_ = true;  // ｷｬﾝｾﾙ leaves without saving
    Outer()->close();
  });
  // Saves and stays open; Push follows whether or not the save succeeded.
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    Pull();
    model_->Save();
    Push();
  });
}

// ---- Model to boxes ---------------------------------------------------------------------------------

void FormRate::Push() {
  // While this is set, Pull and Changed return at once, so nothing set off by the setters can read
  // half-filled boxes back into the form. It must be cleared on every way out of this function.
  pushing_ = true;
  const ProcRATE& m = *model_;
  const RateForm& f = m.form;
  headCaption_->setText(Q(m.headCaption()));
  headCaption_->adjustSize();
  group1Caption_->setText(Q(m.group1Caption()));
  group1Caption_->adjustSize();
  monthHeader_->setText(Q(m.monthHeader()));
  monthHeader_->adjustSize();
  kind_->setCurrentIndex(m.kindIndex);
  trade_->setCurrentIndex(m.tradeIndex);
  // setText moves the cursor to the end and drops the selection and undo history, so a box that
  // already shows the text is left alone.
  const auto set = [](QLineEdit* e, const std::string& text) {
    const QString q = Q(text);
    if (e->text() != q) e->setText(q);
  };
  set(key_, f.key);
  set(name_, f.name);
  set(news_, f.news);
  set(putCall_, f.putCall);
  set(input_, f.input);
  set(display_, f.display);
  set(multiplier_, f.multiplier);
  set(weight_, f.weight);
  set(strike_, f.strikeStep);
  ComboSetText(unit_, f.unit);
  ComboSetText(weightUnit_, f.weightUnit);
  ComboSetText(volume_, f.volume);
  ComboSetText(openInterest_, f.openInterest);
  for (std::size_t i = 0; i < 6; ++i) ComboSetText(sessions_[i], f.sessions[i]);
  for (const auto& [boxes, bands] : {std::pair{&margin_, &f.margin}, std::pair{&comm_, &f.comm}}) {
    for (std::size_t r = 0; r < 4; ++r) {
      if (r > 0) {
        set(boxes->threshold[r], bands->rows[r].threshold);
        boxes->below[r]->setText(Q(m.unitBelow()));
        boxes->below[r]->adjustSize();
      }
      set(boxes->amount[r], bands->rows[r].amount);
      // In an exclusive group setChecked(false) does not clear the checked button; it goes off
      // when another one is checked. Option 4, set after the loop, is the 自動 row.
      boxes->option[r]->setChecked(bands->rows[r].on);
    }
    boxes->option[4]->setChecked(bands->autoOn);
  }
  set(commOpen_, f.commOpen);
  set(commClose_, f.commClose);
  set(commMonths_, f.commMonths);
  set(commPeriod_, f.commPeriod);
  set(commCap_, f.commCap);
  dayTrade_->setChecked(f.dayTrade);

  const bool options = m.layout == RateLayout::Options;
  const bool overseas = m.layout == RateLayout::Overseas;
  strike_->setVisible(options);
  strikeYen_->setVisible(options);
  const QColor own = options ? QColor(0, 255, 255) : QColor(0, 128, 128);
  for (int i = 0; i < ProcRATE::kRows; ++i) {
    MonthBoxes& r = rows_[static_cast<std::size_t>(i)];
    const RateMonthRow& fr = f.rows[static_cast<std::size_t>(i)];
    // Options show the whole row, Overseas just the month and its two dates, and Futures no rows
    // at all.
    const bool shown = (options || overseas) && i < m.shownRows;
    for (QWidget* w : {static_cast<QWidget*>(r.option), static_cast<QWidget*>(r.top), static_cast<QWidget*>(r.end)})
      w->setVisible(shown);
    for (QWidget* w : {static_cast<QWidget*>(r.temp), static_cast<QWidget*>(r.amount), static_cast<QWidget*>(r.yen)})
      w->setVisible(shown && !overseas);
    r.option->setText(Q(m.rowCaption(i + 1)));
    QPalette p = r.option->palette();
    p.setColor(QPalette::WindowText, m.ownRow[static_cast<std::size_t>(i)] ? own : QColor(Qt::black));
    r.option->setPalette(p);
    r.option->setChecked(m.selected == i + 1);
    set(r.top, fr.top);
    set(r.end, fr.end);
    r.temp->setChecked(fr.temp);
    set(r.amount, fr.tempAmount);
  }
  // These boxes stand on the first month row's line, so they need at least one row shown.
  const bool sched = options && m.shownRows >= 1;
  sched_->setVisible(sched);
  schedAmount_->setVisible(sched);
  schedYen_->setVisible(sched);
  sched_->setChecked(f.sched);
  set(schedAmount_, f.schedAmount);
  commands_[2]->setEnabled(m.saveEnabled);
  setWindowTitle(Q(RightTrim(m.master.name)));
  PlaceContent();
  UpdateLines();
  pushing_ = false;
}

void FormRate::PlaceContent() {
  // The groups shown stand one below the other; those not shown take no room.
  const ProcRATE& m = *model_;
  int y = 0;
  for (int g = 0; g <= 4; ++g) {
    QWidget* w = groups_[static_cast<std::size_t>(g)];
    const bool shown = g == 0 || m.ShowsGroup(g);
    w->setVisible(shown);
    if (!shown) continue;
    int height = g < 4 ? boxTop_ + kGroupHeights[g] : 0;
    // With boxTop_ and rowStep_ both 18, six rows take 18 + 108 + 4 = 130. Futures, or a product
    // with no months, still gets the room of one row: 40.
    if (g == 4) height = boxTop_ + std::max(m.layout == RateLayout::Futures ? 0 : m.shownRows, 1) * rowStep_ + 4;
    w->setGeometry(0, y, 640, height);
    y += height;
  }
  // The scroll range follows this size. With boxTop_ 18, all groups shown and six month rows it is
  // 44 + 44 + 44 + 136 + 130 = 398 high.
  content_->resize(640, y);
}

// The reverse of Push, except that the kind, 取引区分 and the selected month are not read: they reach
// the model through their own signals. Numbers and dates go over as typed text, without any check
// here. Hidden boxes are read too and give back what Push put in them.
void FormRate::Pull() {
  if (pushing_) return;
  RateForm& f = model_->form;
  f.key = S(key_->text());
  f.name = S(name_->text());
  f.news = S(news_->text());
  f.putCall = S(putCall_->text());
  f.input = S(input_->text());
  f.display = S(display_->text());
  f.multiplier = S(multiplier_->text());
  f.weight = S(weight_->text());
  f.strikeStep = S(strike_->text());
  f.unit = ComboText(unit_);
  f.weightUnit = ComboText(weightUnit_);
  f.volume = ComboText(volume_);
  f.openInterest = ComboText(openInterest_);
  for (std::size_t i = 0; i < 6; ++i) f.sessions[i] = ComboText(sessions_[i]);
  for (const auto& [boxes, bands] : {std::pair{&margin_, &f.margin}, std::pair{&comm_, &f.comm}}) {
    for (std::size_t r = 0; r < 4; ++r) {
      if (r > 0) bands->rows[r].threshold = S(boxes->threshold[r]->text());
      bands->rows[r].amount = S(boxes->amount[r]->text());
      bands->rows[r].on = boxes->option[r]->isChecked();
    }
    bands->autoOn = boxes->option[4]->isChecked();
  }
  f.commOpen = S(commOpen_->text());
  f.commClose = S(commClose_->text());
  f.commMonths = S(commMonths_->text());
  f.commPeriod = S(commPeriod_->text());
  f.commCap = S(commCap_->text());
  f.dayTrade = dayTrade_->isChecked();
  for (int i = 0; i < ProcRATE::kRows; ++i) {
    const MonthBoxes& r = rows_[static_cast<std::size_t>(i)];
    RateMonthRow& fr = f.rows[static_cast<std::size_t>(i)];
    fr.top = S(r.top->text());
    fr.end = S(r.end->text());
    fr.temp = r.temp->isChecked();
    fr.tempAmount = S(r.amount->text());
  }
  f.sched = sched_->isChecked();
  f.schedAmount = S(schedAmount_->text());
}

// Refreshes just the save button instead of doing a full Push, so the box being typed in is not
// rewritten under the user.
void FormRate::Changed() {
  if (pushing_) return;
  Pull();
  model_->Edited();
  commands_[2]->setEnabled(model_->saveEnabled);
}

// ---- Keys ----------------------------------------------------------------------------------------

void FormRate::RateKey(int code) { Run(code, KeyShiftState()); }

// A command may close the window through the Close hook, and the window may be gone when RateKey
// returns. The QPointer is then null and Push is skipped.
void FormRate::Run(int code, int shift) {
  Pull();
  QPointer<FormRate> self(this);
  model_->RateKey(code, shift);
  if (self) Push();
}

// Goes through the button so that Esc takes the same path as ｷｬﾝｾﾙ: discard_ is set, then the
// window closes.
void FormRate::Escape() { commands_[1]->click(); }

// The command keys are the window's wherever the focus is; Enter is OK, Esc ｷｬﾝｾﾙ, and of
// the characters only the brackets are commands.
ListWindowShell::KeyTake FormRate::KeyFirst(QKeyEvent& event, int code, int) {
  if (CommandKey(code) || event.key() == Qt::Key_Escape) return KeyTake::Go;
  // The click may close the window, so no member is touched after it.
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
    commands_[0]->click();
    return KeyTake::Used;
  }
  // The character is looked at only when the key has no mapped code: "(" is a command, "A" goes on
  // to the box.
  const int ch = code == 0 ? KeyChar(event) : 0;
  return ch == '(' || ch == ')' ? KeyTake::Go : KeyTake::Pass;
}

// ---- Placement, activation, unload ------------------------------------------------------------------

void FormRate::FirstShown() {
  PlaceOrCentre(Outer(), stem_, multi_);
  // The model is brought up to date before Push fills the boxes, and the focus is set last.
  model_->RateGot();
  Push();
  kind_->setFocus();
}

void FormRate::Activated() {
  WindowActivate(this, false, false, false);
  RateMenuList();
  // Takes the boxes' contents into the form first, since the Push below rewrites them from it.
  Pull();
  model_->RateGot();
  Push();
}

void FormRate::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  if (!PlaceEntryBottom(0, commands_[0], commands_[1], commands_[2])) return;
  // The area starts 16 below the top and ends 62 above the bottom: a height of 400 gives 322.
  // Windows lower than 78 get a height of 0 instead of a negative one.
  scroll_->setGeometry(0, 16, w, std::max(0, h - 64 + 2 - 16));
  // Integer division, so the message line's width counts whole character cells.
  model_->lineWidth = w / CellWidth;
  model_->lineRedraw = true;
  // Until the window is placed, only the geometry and line width are set. A Pull from boxes that
  // no Push has filled yet would overwrite the loaded form with blanks.
  if (Placed()) {
    Pull();
    model_->RateGot();
    Push();
  }
}

// Takes the width from the message line itself, not from the window as resizeEvent does, so the
// text fits the line as it is when drawn.
void FormRate::MsgLineDraw() {
  model_->lineWidth = msgLine_->width() / CellWidth;
  model_->LineDraw();
}

// The question comes before Unload, so a refused close leaves the window fully working. A window
// already unloaded is not asked about again.
void FormRate::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && !AskClose(this)) {
    event->ignore();
    return;
  }
  Unload(stem_, true);
  QWidget::closeEvent(event);
}

}  // namespace zano
