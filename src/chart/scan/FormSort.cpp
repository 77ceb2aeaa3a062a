// The indicator-scan window.
#include "scan/FormSort.h"

#include "Cp932.h"
#include "window/PatternBox.h"
#include "window/ReadPanel.h"
#include "Grid.h"
#include "Picture.h"
#include "calendar/TukiList.h"
#include "load/GrphRead.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "scan/ScanRange.h"
#include "scan/SortPanel.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/ChartSettings.h"
#include "settings/PatternFiles.h"
#include "Seams.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace

void SortWindowInstall() {
  ChartCreators().Sort = [](const SortOpenArgs& args) -> QWidget* {
    return ShowNew([&] { return new FormSort(args); });
  };
}

FormSort::FormSort(const SortOpenArgs& a, QWidget* parent)
    : ListWindowShell(parent, "FormSort", "指数", Chars::Printable, false) {
  setFont(ScreenFontAt(12));

  hand_ = new QWidget(this);
  hand_->setObjectName(QStringLiteral("HAND"));
  grid_ = new Grid(hand_);
  grid_->setObjectName(QStringLiteral("Grid1"));
  // Columns of eight figures, as the table's widths are made for.
  grid_->setFont(ScreenFontAt(9));
  // The grid moves its own cursor; the keys that are no commands are its own too.
  TakeKeys(grid_, [](const QKeyEvent& key, int code) {
    const KeyCodeRec& k = KeyCodes;
    if (code == 0)
      return key.key() != Qt::Key_Escape && (key.text().isEmpty() || key.text() == QStringLiteral("\t"));
    return code == k.Left || code == k.Right || code == k.Up || code == k.Down || code == k.PageUp ||
           code == k.PageDown;
  });
  PopUpOn(grid_);

  EscButtons({"OK", "閉じる", "更新(&R)"}, 66, Qt::TabFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] {
    if (LoadPanelVisible()) {
      LoadSpeed();
      return;
    }
    s_.SortRescan = true;
    s_.SortRedraw = 7;
    Run();
  });
  connect(buttons_[1], &QPushButton::clicked, this, [this] {
    if (LoadPanelVisible()) {
      StopScan();
      return;
    }
    if (outputRunning_) {
      stopOutput_ = true;
      return;
    }
    if (pictureMsg_->isVisible()) Outer()->close();
  });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { Refresh(); });

  pictureMsg_ = new QFrame(this);
  pictureMsg_->setObjectName(QStringLiteral("PictureMsg_0"));
  // The presets stand right of the bar, beside the buttons.
  comboMax_ = new QComboBox(this);
  comboMax_->setObjectName(QStringLiteral("ComboMax"));
  labelKara_ = new QLabel(QStringLiteral("～"), this);
  labelKara_->setObjectName(QStringLiteral("LabelKara"));
  comboMin_ = new QComboBox(this);
  comboMin_->setObjectName(QStringLiteral("ComboMin"));
  // A little narrower than the 64 pixels between their lefts, so that neither touches
  // the OK button or the "～", and in the grid's smaller type: a preset of three
  // characters ("去年頭") then shows whole beside the box's arrow.
  for (QComboBox* c : {comboMax_, comboMin_}) {
    c->resize(62, 22);
    c->setFont(ScreenFontAt(9));
    c->setFocusPolicy(Qt::ClickFocus);
  }
  connect(comboMax_, &QComboBox::activated, this, [this] {
    SortPresetStore(true, s_.SortSpan, qStringToCp932(comboMax_->currentText()));
    s_.SortRescan = true;
    s_.SortRedraw = 7;
    Run();
  });
  connect(comboMin_, &QComboBox::activated, this, [this] {
    SortPresetStore(false, s_.SortSpan, qStringToCp932(comboMin_->currentText()));
    s_.SortRescan = true;
    s_.SortRedraw = 7;
    Run();
  });
  comboLine_ = new QComboBox(pictureMsg_);
  comboLine_->setObjectName(QStringLiteral("ComboLine"));
  comboLine_->setEditable(true);
  comboLine_->setGeometry(4, 2, 124, 22);
  // A long name shows its beginning, as typed, not the end the box's cursor is put at.
  connect(comboLine_, &QComboBox::currentIndexChanged, this, [this] { comboLine_->lineEdit()->setCursorPosition(0); });
  // The pattern box keeps its editing keys; the others are the window's.
  TakeKeys(comboLine_, [](const QKeyEvent&, int code) {
    const KeyCodeRec& k = KeyCodes;
    return code == 0 || code == k.Up || code == k.Down || code == k.Left || code == k.Right || code == k.Insert ||
           code == k.Delete || code == k.Home;
  });
  connect(comboLine_, &QComboBox::activated, this, [this](int index) {
    s_.Pattern = index;
    KeyStore("Grph" + stem_.substr(4) + ".ComboLine", qStringToCp932(comboLine_->currentText()));
    s_.SortDirty = true;
    Run();
  });
  const char* days[] = {"削除", "保存"};
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(days[i]), pictureMsg_);
    b->setObjectName(QStringLiteral("CommandDays_%1").arg(i));
    b->setGeometry(132 + (1 - i) * 50, 2, 48, 22);
    b->setFocusPolicy(Qt::NoFocus);
    commandDays_[static_cast<std::size_t>(i)] = b;
  }
  connect(commandDays_[0], &QPushButton::clicked, this, [this] { PatternDeleteClicked(); });
  connect(commandDays_[1], &QPushButton::clicked, this, [this] { PatternSaveClicked(); });
  connect(comboLine_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    const std::string t = RightTrim(qStringToCp932(text));
    const bool on = !t.empty() && t != "なし"_sj;
    for (QPushButton* b : commandDays_) b->setEnabled(on);
  });
  labelInfo_ = new QLabel(pictureMsg_);
  labelInfo_->setObjectName(QStringLiteral("LabelInfo"));

  MakeDateBox(false);
  dateBox_->setObjectName(QStringLiteral("PictureDate"));
  dateBox_->Ok = [this](int d) {
    if (d == s_.SortDate) return;
    s_.SortDate = d;
    s_.SortDirty = true;
    Run();
  };
  dateBox_->Closed = [this] { grid_->setFocus(); };

  pictureRead_ = new ReadPanel(this);

  panel_ = new SortPanel(this, s_);
  panel_->setObjectName(QStringLiteral("PictureMenu"));
  panel_->hide();
  panel_->Applied = [this](int redraw) {
    s_.SortRedraw = std::max(s_.SortRedraw, redraw);
    s_.SortRescan = true;
    Run();
  };
  panel_->Closed = [this] { grid_->setFocus(); };

  // The engine's hooks.
  hooks_.FunLine = [this](int entry) {
    FunLineShow(entry, *funCells_);
    funRedraw_ = true;  // the window's own set comes back when the run ends
    funLine_->update();
  };
  hooks_.MsgLine = [this](int entry) {
    MsgLineShow(entry, *msgCells_);
    rangeShown_ = false;
    msgLine_->update();
  };
  hooks_.FunSet = [this] { FunSet(KeyShiftState()); };
  hooks_.RefreshEnabled = [this] { return buttons_[2]->isEnabled(); };
  hooks_.SetRefreshEnabled = [this](bool on) { buttons_[2]->setEnabled(on); };
  hooks_.CloseEnabled = [this] { return buttons_[1]->isEnabled(); };
  hooks_.SetCloseEnabled = [this](bool on) { buttons_[1]->setEnabled(on); };
  hooks_.StopAsked = [this] { return stopAsked_; };
  hooks_.FocusTable = [this] { grid_->setFocus(); };

  // The load.
  level_ = a.Level;
  s_.SortSpan = std::clamp(a.Span, 0, 3);
  s_.SortCodes = a.Codes;
  s_.SortRec = a.Rec;
  baseDate_ = a.Date;
  s_.SortTuki = a.Tuki;
  const std::string key = CodeKeyOf(a.Rec);
  code_ = s_.SortCode = key.substr(4, 4);
  const std::string caption = RightTrim(CodeName(code_));
  setWindowTitle(Q(caption));
  const std::string entry = "指数("_sj + caption + ") #Sort " + std::to_string(s_.SortSpan) + "," + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  multi_ = ZanoFrame().MultiSort && s_.SortCodes == code_;
  if (multi_) s_.SortCodes.clear();
  stem_ = "Sort" + std::string(multi_ ? "-" : "") + code_;
  MakeCheckFile("Sort.FileValue");
  s_.LineFlags[0] = a.Choice;
  s_.SortSpeed = kSpeedNormal;
  s_.Bars.Dimension(std::max(100, Env().MaxList));
  PatternsFill();
  s_.SortDate = baseDate_;
  outFile_ = PathExpand(s_.SortDate, TakeRead(9));
  CodeRecRead(s_.SortRec, product_);
  s_.SortDirty = true;
  funRedraw_ = true;
  ReadDays(s_);
  const std::string kept = RightTrim(Reg().RegGet("Grph" + stem_.substr(4) + ".ComboLine"));
  int pattern = 0;
  for (int i = 0; i < comboLine_->count(); ++i)
    if (RightTrim(qStringToCp932(comboLine_->itemText(i))) == kept) {
      pattern = i;
      break;
    }
  if (comboLine_->count() > 0) comboLine_->setCurrentIndex(pattern);
  s_.Pattern = pattern;
  table_.Clear();
  ShowTable();
  PresetsFill();
  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
  OnActivation(this, [this] {
    WindowActivate(this, false, true, false);
    SortMenuList();
    // A scan under way makes what is due; asked again from within it, the whole scan
    // would be made a second time after it.
    if (!running_) Run();
  });
}

// ---- The table ------------------------------------------------------------------------------------

void FormSort::ShowTable() {
  Grid* g = grid_;
  const int rows = std::max(table_.Rows(), 2), cols = std::max(table_.Cols(), 1);
  // The grid asks the table for the rows it shows, without the blanks that right-align
  // the cells in their fields: the grid aligns them itself, and a blank costs the room of
  // a figure.
  g->setRowSource(2, [this](int row, std::vector<std::string>& texts) {
    table_.RowTexts(row, texts);
    for (std::size_t c = 1; c < texts.size(); ++c) texts[c] = LeftTrim(texts[c]);
  });
  g->setRows(rows);
  g->setCols(cols);
  g->setFixedRows(2);
  g->setFixedCols(std::min(table_.fixedCols, cols));
  for (int c = 0; c < cols && c < static_cast<int>(table_.widths.size()); ++c) g->setColWidth(c, table_.widths[static_cast<std::size_t>(c)]);
  for (int r = 0; r < 2 && r < table_.Rows(); ++r)
    for (int c = 0; c < table_.Cols(); ++c) g->setTextMatrix(r, c, table_.Cell(r, c));
  if (g->row() < 2 && rows > 2) {
    g->setRow(2);
    g->setCol(std::min(1, cols - 1));
  }
}

void FormSort::Run() {
  // The window's events run while the products load (on the workers too): a command
  // among them that asks for a run has it made once the scan ends, with what it set,
  // rather than within the scan, whose loads read the state and the columns.
  if (running_) {
    again_ = true;
    againDirty_ = againDirty_ || s_.SortDirty;
    againRescan_ = againRescan_ || s_.SortRescan;
    againRedraw_ = std::max(againRedraw_, s_.SortRedraw);
    return;
  }
  QPointer<FormSort> self(this);
  running_ = true;
  do {
    if (again_) {
      again_ = false;
      s_.SortDirty = s_.SortDirty || againDirty_;
      s_.SortRescan = s_.SortRescan || againRescan_;
      s_.SortRedraw = std::max(s_.SortRedraw, againRedraw_);
      againDirty_ = againRescan_ = false;
      againRedraw_ = 0;
    }
    const int rowsBefore = table_.Rows();
    const bool rescan = s_.SortRescan || s_.SortDirty;
    if (rescan) {
      // What the user did before this scan puts its panel up is not done to it: 閉じる
      // pressed again as the scan before ended, after its last turn of the events, with
      // 再表示 pressed meanwhile, is that scan's, and would stop this one at the first
      // turn its loads give the events. It is taken now, while no scan is there to stop;
      // keys are left alone meanwhile, as during the scan.
      starting_ = true;
      QCoreApplication::processEvents();
      if (!self) return;
      starting_ = false;
    }
    SortRun(s_, table_, columns_, qStringToCp932(comboMax_->currentText()), qStringToCp932(comboMin_->currentText()),
            *this, hooks_);
    if (!self) return;
    if (rescan || table_.Rows() != rowsBefore) {
      ShowTable();
      // Once the rows are in, the loading text gives way to the range they cover.
      DrawRange();
    }
  } while (again_);
  running_ = false;
}

void FormSort::PresetsFill() {
  const auto fill = [this](QComboBox* box, bool max) {
    box->clear();
    for (const std::string& p : max ? SortMaxPresets(s_.SortSpan) : SortMinPresets(s_.SortSpan)) box->addItem(Q(p));
    ComboSetText(box, SortPresetStored(max, s_.SortSpan));
  };
  fill(comboMax_, true);
  fill(comboMin_, false);
  s_.SortRangeEnd = s_.SortRangeStart = baseDate_;
}

void FormSort::PatternsFill() {
  PatternBoxFill(comboLine_);
  PlacePatternBox();
}

void FormSort::PlacePatternBox() {
  if (!comboMax_ || !labelInfo_) return;
  // The box as wide as its longest name needs (移動平均＋ＲＳＩ whole), at least its own
  // width, the buttons after it.
  const int boxWidth = std::max(124, PatternBoxWidth(comboLine_));
  // In a narrow window the box gives up width down to 60 pixels, so that the range boxes
  // never lie over 削除.
  const int give = std::clamp(4 + boxWidth + 4 + 50 + 48 + 4 - comboMax_->x(), 0, boxWidth - 60);
  comboLine_->resize(boxWidth - give, comboLine_->height());
  const int buttons = comboLine_->x() + comboLine_->width() + 4;
  for (int i = 0; i < 2; ++i)
    commandDays_[static_cast<std::size_t>(i)]->move(buttons + (1 - i) * 50, 2);
  const int info = std::max(300, buttons + 50 + 48 + 8);
  labelInfo_->setGeometry(info, 4, std::max(0, pictureMsg_->width() - info - 7), 18);
}

void FormSort::PatternSaveClicked() {
  std::array<std::int32_t, 36> words{}, words2{};
  for (std::size_t i = 1; i < 36; ++i) {
    words[i] = s_.LineFlags[i];
    words2[i] = s_.LineFlags2[i];
  }
  PatternBoxSave(comboLine_, words, words2, nullptr);
  grid_->setFocus();
}

void FormSort::PatternDeleteClicked() {
  if (!PatternBoxDelete(comboLine_)) return;
  s_.Pattern = 0;
  s_.SortDirty = true;
  Run();
}

int FormSort::CurrentBarDate() const {
  const int r = grid_->row();
  return r >= 2 && r < table_.Rows() ? static_cast<int>(ValLong(std::string(table_.Cell(r, 1)))) : s_.SortDate;
}

void FormSort::MonthPage() {
  // The months of the current bar's day: the choice follows its month into the new list.
  const int m = s_.LineFlags[0];
  std::string rec;
  TukiArrays before, now;
  TukiList(rec, s_.SortRec, s_.SortDate, before);
  const std::int32_t kept = m >= 1 && m < static_cast<int>(before.TukiMonth.size()) ? before.TukiMonth[static_cast<std::size_t>(m)] : 0;
  s_.SortTuki = TukiList(rec, s_.SortRec, CurrentBarDate(), now);
  auto& captions = s_.SortCaptions;
  for (int i = 1; i < SortState::kCaptionCols; ++i) {
    std::string& c = captions[static_cast<std::size_t>(i)][0];
    if (i <= s_.SortTuki)
      c = ScreenLong("00000000", now.TukiMonth[static_cast<std::size_t>(i)]).substr(4, 2) + "月"_sj;
    else
      c = i == s_.SortTuki + 1 ? "先限"_sj : std::string(6, ' ');
  }
  int choice = m;
  if (s_.SortTuki < m) choice = s_.SortTuki + 1;
  if (kept != 0) {
    choice = s_.SortTuki + 1;
    for (int i = 1; i <= s_.SortTuki; ++i)
      if (now.TukiMonth[static_cast<std::size_t>(i)] == kept) choice = i;
  }
  s_.LineFlags[0] = choice;
  PanelShow(0, choice);
}

void FormSort::PanelShow(int indicator, int month) {
  panel_->raise();
  panel_->Show(indicator, month);
}

// ---- Keys ----------------------------------------------------------------------------------------

void FormSort::FunSet(int shift) {
  const int shown = (shift & 1) ? 3 - funDefault_ : funDefault_;
  if (shown != funDrawn_ || funRedraw_) {
    FunLineShow(shown == 1 ? 170 : 171 + s_.SortSpan, *funCells_);
    funDrawn_ = shown;
    funRedraw_ = false;
    funLine_->update();
  }
}

void FormSort::ModeStep(bool backward) {
  // (mode, redraw) forward and backward from 1, 3, 5, 7.
  struct Step {
    int mode, redraw;
  };
  static const Step forward[] = {{3, 3}, {5, 4}, {7, 7}, {1, 1}};
  static const Step back[] = {{7, 7}, {1, 1}, {3, 2}, {5, 1}};
  const int at = std::clamp((s_.SortMode - 1) / 2, 0, 3);
  const Step& st = backward ? back[at] : forward[at];
  s_.SortMode = st.mode;
  s_.SortRedraw = std::max(s_.SortRedraw, st.redraw);
  s_.SortRescan = true;
  funRedraw_ = true;
}

void FormSort::SortKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  const int set = (shift & 1) ? 3 - funDefault_ : funDefault_;
  QPointer<FormSort> self(this);
  if (code == k.Home || code == '-' || code == ':') {
    Step(-1);
  } else if (code == k.End || code == '/') {
    Step(1);
  } else if (code == k.F9) {
    ModeStep((shift & 1) || (shift & 16));
  } else if (code == k.F10) {
    funDefault_ = 3 - funDefault_;
    funRedraw_ = true;
  } else if (set == 1) {
    if (code == k.F1) {
      if (s_.SortTuki > 1) MonthPage();
    } else if (code == k.F6) {
      PanelShow(6, 0);
    } else if (code == k.F7) {
      s_.SortRedraw = 7;
      s_.SortRescan = true;
    } else if (code == k.F8) {
      const std::string news = RightTrim(product_.news);
      if (!news.empty() && Openers().Comms.InfoShow) Openers().Comms.InfoShow(level_, news, CurrentBarDate());
    }
  } else if (code >= k.F1 && code <= k.F4) {
    Period(code - k.F1);
  } else if (code == k.F6 || code == k.F7) {
    Output(code == k.F7, shift);
  } else if (code == k.F8) {
    dateBox_->Open(s_.SortDate);
  }
  if (self) Run();
}

void FormSort::Step(int direction) {
  const int found = ProductNeighbour(s_.SortCodes, s_.SortRec, code_, direction, baseDate_);
  if (!found) return;
  s_.SortRec = found;
  code_ = CodeKeyOf(found).substr(4, 4);
  CodeRecRead(found, product_);
  std::string rec;
  TukiArrays months;
  s_.SortTuki = TukiList(rec, found, baseDate_, months);
  s_.LineFlags[0] = -1;
  s_.SortDate = baseDate_;
  s_.SortSpeed = kSpeedNormal;
  s_.SortDirty = true;
  setWindowTitle(Q(RightTrim(product_.name)));
}

void FormSort::Period(int span) {
  if (span == s_.SortSpan) {
    PanelShow(22, 0);
    return;
  }
  s_.SortSpan = span;
  s_.SortRedraw = 7;
  s_.SortRescan = true;
  ReadDays(s_);
  ReadLinePattern(s_);
  PresetsFill();
  grid_->setRow(0);
  funRedraw_ = true;
}

// ---- Output -------------------------------------------------------------------------------------

void FormSort::Output(bool toFile, int shift) {
  if (level_ < 1) {
    ChkMsgBox(14, 3);
    return;
  }
  const GridModel::Bounds sel = grid_->selection();
  const int current = grid_->row();
  const int other = current == sel.top ? sel.bottom : sel.top;
  const auto dateAt = [this](int r) {
    return r >= 2 && r < table_.Rows() ? static_cast<int>(ValLong(std::string(table_.Cell(r, 1)))) : 0;
  };
  ListOutput out;
  out.printer = !toFile;
  out.ask = (shift & 16) ? !checkFile_->isChecked() : checkFile_->isChecked();
  out.kind = 9;
  out.base = baseDate_;
  out.date = dateAt(current);
  out.to = dateAt(other);
  out.name = outFile_;
  outputRunning_ = true;
  stopOutput_ = false;
  QPointer<FormSort> self(this);
  const bool done = ListOutputRun(out, [&](std::FILE* file) {
    MsgLineShow(toFile ? 32 : 31, *msgCells_);
    rangeShown_ = false;
    msgLine_->update();
    const int cols = table_.Cols();
    std::string head1 = ByteMid(table_.Cell(0, 0), 2, 4) + "  " + std::string(table_.Cell(0, 1)) + "  ";
    std::string head2 = "----  --------";
    for (int c = 2; c < cols; ++c) {
      head1 += "  " + BytePad(table_.Cell(0, c), 8);
      head2 += "  " + BytePad(table_.Cell(1, c), 8);
    }
    PrintLine(file, head1, 1);
    PrintLine(file, head2, 1);
    const int a = std::min(out.date, out.to), b = std::max(out.date, out.to);
    const bool fromTop = out.to <= out.date;  // the range's start is the earlier date
    const int rows = table_.Rows();
    std::vector<std::string> cells;
    for (int i = 2; i < rows; ++i) {
      QCoreApplication::processEvents();
      if (!self || stopOutput_) return;
      const int r = fromTop ? i : rows + 1 - i;
      const int d = dateAt(r);
      if (d < a || d > b) continue;
      table_.RowTexts(r, cells);
      std::string line = ByteMid(cells[0], 2, 4) + "  " + cells[1];
      for (int c = 2; c < cols; ++c) line += BytePadRight(cells[static_cast<std::size_t>(c)], 10);
      PrintLine(file, line, 1);
    }
  });
  (void)done;
  if (!self) return;
  outputRunning_ = false;
  outFile_ = out.name;
  funRedraw_ = true;
  // "出力しています" ends with the output: the line shows the table's range again.
  DrawRange();
}

void FormSort::DrawRange() {
  msgCells_->Clear();
  RangeDatesDraw(*msgCells_, msgLine_->width() / CellWidth, s_.SortRangeEnd, s_.SortRangeStart);
  rangeShown_ = true;
  msgLine_->update();
}

void FormSort::MsgLineDraw() {
  if (rangeShown_) DrawRange();
}

// ---- Buttons, the read panel ---------------------------------------------------------------------

void FormSort::Refresh() {
  buttons_[2]->setEnabled(false);
  if (ZanoFrame().HostMode == -1) {
    buttons_[0]->setEnabled(false);
    buttons_[1]->setFocus();
    int result = 2;
    if (Openers().Comms.GrphDownCode) result = Openers().Comms.GrphDownCode(static_cast<DownView&>(*this), s_.SortCodes.empty() ? code_ : s_.SortCodes);
    for (QPushButton* b : buttons_) b->setEnabled(true);
    if (result != 0) return;
  } else {
    buttons_[0]->setFocus();
  }
  buttons_[2]->setEnabled(true);
  s_.SortRescan = true;
  s_.SortRedraw = 7;
  Run();
}

void FormSort::LoadSpeed() { pictureRead_->LoadSpeed(); }

void FormSort::StopScan() {
  SetLoadPanelVisible(false);
  buttons_[1]->setEnabled(false);
  // Only a scan whose loads run is stopped; one pressed between two scans stops neither.
  if (loading_) stopAsked_ = true;
}

void FormSort::LoadRunning(bool running) {
  // A scan begins with no stop of its own, and 閉じる to stop it with, whatever was
  // pressed before it.
  if (running && !loading_) {
    stopAsked_ = false;
    buttons_[1]->setEnabled(true);
  }
  loading_ = running;
}

void FormSort::SetSpeedCaption(const std::string& caption) { pictureRead_->SetSpeedCaption(caption); }
std::string FormSort::SpeedCaption() const { return pictureRead_->SpeedCaption(); }

void FormSort::SetLoadPanelVisible(bool visible) { pictureRead_->SetShown(visible); }

bool FormSort::LoadPanelVisible() const { return pictureRead_->Shown(); }

void FormSort::Yield() {
  // The loader asks at every turn of its walk; the window answers at a pace the eye
  // cannot tell from every time, which keeps a long scan from being spent on events.
  if (yieldClock_.isValid() && yieldClock_.elapsed() < 10) return;
  yieldClock_.start();
  QCoreApplication::processEvents();
}

bool FormSort::CloseEnabled() const { return buttons_[1]->isEnabled(); }
void FormSort::SetInfo(const std::string& text) { labelInfo_->setText(Q(text)); }
void FormSort::SetBusy(bool busy) {
  if (busy)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
}

EditTarget::Copied FormSort::EditCopy() {
  Copied c;
  if (focusWidget() != grid_) return c;
  c.text = GridCopy(*grid_);
  c.enablePaste = true;
  return c;
}

// ---- Keyboard and mouse ---------------------------------------------------------------------------

ListWindowShell::KeyTake FormSort::KeyFirst(QKeyEvent& event, int, int) {
  if (dateBox_->isVisible() || panel_->isVisible()) return KeyTake::Pass;
  if (starting_) return KeyTake::Used;
  // The read panel has only its speed button, which Enter presses.
  if (!LoadPanelVisible()) return KeyTake::Go;
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) LoadSpeed();
  return KeyTake::Used;
}

void FormSort::LineCommand(int code, const QMouseEvent&) {
  if (code == KeyCodes.CR && LoadPanelVisible())
    LoadSpeed();
  else
    SortKey(code, KeyShiftState());
}

// ---- Placement, activation, unload ------------------------------------------------------------------

void FormSort::FirstShown() {
  QWidget* outer = Outer();
  if (!PlaceRestore(outer, stem_, QSize(500, 200), multi_)) outer->move(0, 0);
  // The first scan, also for a window opened without the focus (a second window, tests).
  QPointer<FormSort> self(this);
  QMetaObject::invokeMethod(this, [self] {
    if (self && !self->running_) self->Run();
  }, Qt::QueuedConnection);
}

void FormSort::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  LinesAt(0, h - 16);
  if (FormTooSmall(this) || h <= 128 || w <= 485) return;
  hand_->setGeometry(0, 16, w, h - 78);
  grid_->setGeometry(0, 0, w, hand_->height());
  CommandEscPlace(this, true);
  const int barTop = h - 42;
  pictureMsg_->setGeometry(0, barTop, std::max(0, w - 212), 26);
  const int okLeft = buttons_[0]->x();
  comboMin_->move(okLeft - 63, barTop + 2);
  // The "～" takes the width its glyph needs in the label's font, just left of the lower box.
  labelKara_->resize(labelKara_->sizeHint());
  labelKara_->move(comboMin_->x() - 1 - labelKara_->width(), barTop + 5);
  comboMax_->move(labelKara_->x() - 64, barTop + 2);
  // In a narrow window the pattern box gives up width, so that the range boxes never lie
  // over 削除.
  PlacePatternBox();
  checkFile_->move(8, barTop - 16);
  dateBox_->move(std::max(0, w - dateBox_->width() - 8), h - 85);
  pictureRead_->Centre();
  panel_->move(std::max(0, (w - panel_->width()) / 2), std::max(16, (h - panel_->height()) / 2));
  funRedraw_ = true;
  FunSet(0);
}

void FormSort::closeEvent(QCloseEvent* event) {
  if (LoadPanelVisible() || loading_ || running_) {
    // A running scan stops first, as does one asked for; the window stays.
    StopScan();
    event->ignore();
    return;
  }
  if (outputRunning_) {
    stopOutput_ = true;
    event->ignore();
    return;
  }
  if (!Unloaded() && Frame().GrphMenuShow) Frame().GrphMenuShow(false);
  Unload(stem_, true);
  QWidget::closeEvent(event);
}

}  // namespace zano
