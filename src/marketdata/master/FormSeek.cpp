// The commodity and stock search windows and their searches.
#include "master/FormSeek.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/WindowPosition.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace zano {

using namespace literals;

SeekState& Seek() {
  static SeekState state;
  return state;
}

void ResetSeek() { Seek() = SeekState{}; }

namespace {

const char* const kCorpTitle = "株式検索 #SeekCorp 0";

// Whether `sought` occurs in `text` starting at a character: the trail byte of a
// double-byte character is never the start of a match (the text is compared as
// characters, as the user sees it). An empty `sought` occurs everywhere.
bool Contains(std::string_view text, std::string_view sought) {
  if (sought.empty()) return true;
  for (std::size_t i = 0; i + sought.size() <= text.size(); i = CharEnd(text, i))
    if (text.compare(i, sought.size(), sought) == 0) return true;
  return false;
}

std::string FitText(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text.substr(0, width);
}

std::string Label(int record) {
  const auto& keys = Codes().CodeKeys;
  if (record < 1 || static_cast<std::size_t>(record) >= keys.size()) return std::string(4, ' ');
  return FitText(keys[static_cast<std::size_t>(record)], 8).substr(0, 4);
}

// The ministry column of the master lines: 通産, 農水, 大蔵; `other` for every other group.
std::string Ministry(const std::string& kind, const std::string& other) {
  if (kind == "1") return "通産"_sj;
  if (kind == "2") return "農水"_sj;
  if (kind == "A") return "大蔵"_sj;
  return other;
}

std::vector<SeekLine> MasterLines(const std::string& code, const std::string& name) {
  std::vector<SeekLine> lines;
  std::set<std::string> seen;
  const int count = std::min(Codes().CodeCount, static_cast<int>(Codes().CodeKeys.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const std::string label = Label(i);
    if (label == "    ") continue;
    // A label is looked at in its first record only, listed or not.
    if (!seen.insert(label).second) continue;
    if (!Contains(label, code)) continue;
    CodeRec rec;
    if (CodeRecRead(i, rec) != IoStatus::Ok) continue;
    if (rec.kind == "0" || rec.kind == "8" || rec.kind == "9") continue;
    const std::string recName = FitText(rec.name, coderec::NameLen);
    if (!Contains(recName, name)) continue;
    lines.push_back({FitText(rec.code, 4) + "  " + recName + "  " + Ministry(rec.kind, "　　"_sj) + "     " + " " +
                         std::to_string(i),
                     i});
  }
  return lines;
}

// A line of a broker's commodity list: the four-character code and CR LF.
constexpr int kBrokerCodeLen = 6;

std::vector<SeekLine> BrokerLines(const std::string& folder, int broker, const std::string& code) {
  std::vector<SeekLine> lines;
  std::string file = folder + "CODE" + FormatInt("0000", static_cast<std::int16_t>(broker)) + ".DEF";
  if (!FileExists(file)) file = folder + "CODE0000.DEF";
  // Each line of the list is a code and CR LF. A list cut short, added to or holding a
  // line that is none lists nothing rather than part of itself as all of it; told once.
  const Records list = ReadRecords(nativePath(file), kBrokerCodeLen,
                                   [](std::string_view rec) { return rec.substr(4) == "\r\n"; });
  if (!list.usable()) ReportDamagedFile(file);
  if (!list.whole()) return lines;
  for (std::int64_t r = 1; r <= list.count; ++r) {
    const std::string rec(list.record(r));
    const int index = CodeIndex(rec.substr(0, 4));
    if (index < 1) continue;
    const std::string label = Label(index);
    if (!Contains(label, code)) continue;
    CodeRec master;
    if (CodeRecRead(index, master) != IoStatus::Ok) continue;
    lines.push_back({label + "  " + FitText(master.name, coderec::NameLen) + "  " + Ministry(master.kind, ""), 0});
  }
  return lines;
}

bool FourDigits(std::string_view text) {
  return text.size() >= 4 && std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

int WorkYear() { return Zano().TradeDate / 10000; }

// The stock list: the stocks with a file matching one of the patterns, with their names
// from the master, filtered by the typed code and name.
std::vector<SeekLine> StockLines(const std::vector<std::string>& patterns, const std::string& code,
                                 const std::string& name) {
  std::array<bool, 10000> marked{};
  for (const std::string& pattern : patterns) {
    bool unlisted = false;
    for (const DirEntry& e : DirList(0, pattern, unlisted))
      if (FourDigits(e.name)) {
        const int c = std::stoi(e.name.substr(0, 4));
        if (c >= 1000) marked[static_cast<std::size_t>(c)] = true;
      }
    // A group without a folder has no stocks; one whose folder cannot be listed has
    // stocks the list would leave out without a word.
    const std::string folder = PathOnly(pattern);
    if (unlisted && NameTaken(folder))
      tellUser(QStringLiteral("株式検索"),
               cp932ToQString(folder) + QStringLiteral(" を読めません。一覧にない銘柄があるかもしれません。"),
               MbExclamation);
  }
  std::array<std::string, 10000> names{};
  const int count = std::min(Codes().CodeCount, static_cast<int>(Codes().CodeKeys.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const std::string label = Label(i);
    if (!(label > "1000" && label <= "9999") || !FourDigits(label)) continue;
    CodeRec rec;
    if (CodeRecRead(i, rec) != IoStatus::Ok || rec.kind != "4") continue;
    names[static_cast<std::size_t>(std::stoi(label))] = FitText(rec.name, coderec::NameLen);
  }
  std::vector<SeekLine> lines;
  for (int c = 1000; c <= 9999; ++c) {
    if (!marked[static_cast<std::size_t>(c)]) continue;
    const std::string text = FormatInt("0000", static_cast<std::int16_t>(c));
    const std::string& stockName = names[static_cast<std::size_t>(c)];
    // A stock without a name only shows while no name is asked for.
    if (!Contains(text, code) || !(name.empty() || Contains(stockName, name))) continue;
    lines.push_back({text + "  " + stockName, 0});
  }
  return lines;
}

std::vector<SeekLine> CorpScopeLines(const std::string& code, const std::string& name) {
  std::vector<int> digits;
  if (code.empty()) {
    for (int d = 1; d <= 9; ++d) digits.push_back(d);
  } else {
    digits.push_back(code[0] >= '1' && code[0] <= '9' ? code[0] - '0' : 1);
  }
  const std::string tail = code + std::string(code.size() < 4 ? 4 - code.size() : 0, '?') +
                           FormatInt("0000", static_cast<std::int16_t>(WorkYear())) + ".DBF";
  std::vector<std::string> patterns;
  for (int d : digits) patterns.push_back(Env().CorpDir + std::to_string(d) + "000\\" + tail);
  return StockLines(patterns, code, name);
}

}  // namespace

std::vector<SeekLine> SeekSearch(const std::string& folder, int broker, const std::string& code,
                                 const std::string& name) {
  if (folder.empty()) return MasterLines(code, name);
  if (Contains(folder, "$$13")) return BrokerLines(folder, broker, code);
  if (Contains(folder, "$$15") || Contains(folder, "$$16") || Contains(folder, "$$17"))
    return CorpScopeLines(code, name);
  return {};
}

std::vector<SeekLine> SeekCorpSearch(const std::string& group, const std::string& code, const std::string& name) {
  return StockLines({Env().CorpDir + group + "\\????" + FormatInt("0000", static_cast<std::int16_t>(WorkYear())) +
                     ".DBF"},
                    code, name);
}

int SeekChoice(const std::vector<SeekLine>& lines, int selected, const std::string& code) {
  const auto starts = [&](int r) { return lines[static_cast<std::size_t>(r)].text.compare(0, code.size(), code) == 0; };
  if (selected >= 0 && selected < static_cast<int>(lines.size()) && starts(selected)) return selected;
  for (int r = 0; r < static_cast<int>(lines.size()); ++r)
    if (starts(r)) return r;
  return -1;
}

std::string SeekLineCode(const SeekLine& line) { return ByteLeft(line.text, 4); }

// ---- The controls both windows share ------------------------------------------------------

void SeekControls::Build(QWidget* form, const char* const (&headings)[3]) {
  const auto edit = [form](const char* objectName, int maxLength) {
    auto* box = new QLineEdit(form);
    box->setObjectName(QString::fromUtf8(objectName));
    if (maxLength > 0) box->setMaxLength(maxLength);
    SelectAllOnLeave(box);
    return box;
  };
  const auto button = [form](const char* objectName, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), form);
    b->setObjectName(QString::fromUtf8(objectName));
    return b;
  };
  TextCODE = edit("TextCODE", 4);
  TextNAME = edit("TextNAME", 0);
  CommandSEEK = button("CommandSEEK", "検索開始(&S)");
  List1 = new QListWidget(form);
  List1->setObjectName(QStringLiteral("List1"));
  // The lines are columns of fixed width: they line up only in the cell font.
  List1->setFont(ScreenFontAt(9));
  List1->setMinimumSize(440, 240);
  sCODE = edit("sCODE", 4);
  CommandCode = button("CommandCode", "OK");
  Command3 = button("Command3", "ｷｬﾝｾﾙ");

  auto* grid = new QGridLayout(form);
  grid->addWidget(TextCODE, 0, 0);
  grid->addWidget(TextNAME, 0, 1);
  grid->addWidget(CommandSEEK, 0, 2);
  for (int i = 0; i < 3; ++i) {
    auto* heading = new QLabel(QString::fromUtf8(headings[i]), form);
    heading->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    grid->addWidget(heading, 1, i);
  }
  grid->addWidget(List1, 2, 0, 1, 3);
  grid->addWidget(sCODE, 3, 0);
  grid->addWidget(CommandCode, 3, 1, Qt::AlignRight);
  grid->addWidget(Command3, 3, 2);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);

  // A row becomes current by the mouse or the keys; a click on the current row too.
  QObject::connect(List1, &QListWidget::currentRowChanged, form, [this](int row) { Click(row); });
  QObject::connect(List1, &QListWidget::itemClicked, form, [this](QListWidgetItem* item) { Click(List1->row(item)); });
}

void SeekControls::Run(
    const std::function<std::vector<SeekLine>(const std::string& code, const std::string& name)>& search) {
  {
    const QSignalBlocker quiet(List1);
    List1->hide();
    List1->clear();
    lines.clear();
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lines = search(qStringToCp932(TextCODE->text()), qStringToCp932(TextNAME->text()));
  {
    // Selecting the first line is the search's, not the user's: sCODE keeps what was typed.
    const QSignalBlocker quiet(List1);
    for (const SeekLine& line : lines) List1->addItem(cp932ToQString(line.text));
    if (!lines.empty()) List1->setCurrentRow(0);
  }
  List1->show();
  QApplication::restoreOverrideCursor();
  List1->setFocus();
}

void SeekControls::Click(int row) {
  if (row < 0 || row >= static_cast<int>(lines.size())) return;
  TextSetStr(sCODE, SeekLineCode(lines[static_cast<std::size_t>(row)]));
}

int SeekControls::Take() {
  const int row = SeekChoice(lines, List1->currentRow(), qStringToCp932(sCODE->text()));
  if (row < 0) {
    sCODE->clear();
    sCODE->setFocus();
    return -1;
  }
  // The taken line's whole code is the result, also when only its start was typed.
  Click(row);
  return row;
}

void SeekControls::Wire(QObject* form, const std::function<void()>& search,
                        const std::function<void(int row)>& chosen) {
  QObject::connect(CommandSEEK, &QPushButton::clicked, form, search);
  QObject::connect(List1, &QListWidget::itemDoubleClicked, form, [this, chosen](QListWidgetItem* item) {
    const int row = List1->row(item);
    Click(row);
    chosen(row);
  });
  QObject::connect(CommandCode, &QPushButton::clicked, form, [this, chosen] {
    const int row = Take();
    if (row >= 0) chosen(row);
  });
}

// ---- FormSeek -----------------------------------------------------------------------------

FormSeek::FormSeek(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSeek"));
  setWindowTitle(QStringLiteral("商品検索"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  static const char* const headings[3] = {"コード", "名称", "所管"};
  c_.Build(this, headings);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  c_.CommandCode->setDefault(true);
  folder_ = Seek().SeekFolder;
  broker_ = Seek().SeekBroker;

  c_.Wire(this, [this] { Search(); }, [this](int row) { Chosen(row); });
  connect(c_.Command3, &QPushButton::clicked, this, &QDialog::reject);

  adjustSize();
  FormCenter(this);
  TextSetStr(c_.TextCODE, Seek().SeekCode);
}

void FormSeek::Search() {
  c_.Run([this](const std::string& code, const std::string& name) { return SeekSearch(folder_, broker_, code, name); });
}

void FormSeek::Chosen(int row) {
  if (row < 0 || row >= static_cast<int>(c_.lines.size())) return;
  SeekState& s = Seek();
  s.SeekCode = SeekLineCode(c_.lines[static_cast<std::size_t>(row)]);
  s.SeekResult = c_.lines[static_cast<std::size_t>(row)].record;
  accept();
}

void FormSeek::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Search();
}

std::string SeekDialog(const std::string& code, const std::string& brokerFolder, int account) {
  SeekState& s = Seek();
  s.SeekFolder = brokerFolder;
  s.SeekBroker = account;
  s.SeekCode = code;
  FormSeek form;
  return runDialog(form) == QDialog::Accepted ? Seek().SeekCode : std::string();
}

// ---- FormSeekCorp -------------------------------------------------------------------------

FormSeekCorp::FormSeekCorp(QWidget* parent) : QWidget(parent), group_(Seek().SeekCorpGroup) {
  setObjectName(QStringLiteral("FormSeekCorp"));
  setWindowTitle(QStringLiteral("株式検索"));
  setAttribute(Qt::WA_DeleteOnClose);
  static const char* const headings[3] = {"コード", "銘柄名", ""};
  c_.Build(this, headings);
  // A child of the frame, unlike the search dialog: it stands whole in the frame's area at
  // the frame's first size, which is a few rows lower than the dialog's list.
  c_.List1->setMinimumHeight(232);

  c_.Wire(this, [this] { Search(); }, [this](int row) { Chosen(row); });
  connect(c_.Command3, &QPushButton::clicked, this, [this] { Outer()->close(); });

  // The load.
  RecentAdd(utf8ToCp932(kCorpTitle));
  WindowAdd(utf8ToCp932(kCorpTitle), this);
  adjustSize();
  TextSetStr(c_.TextCODE, Seek().SeekCorpCode);
  OnActivation(this, [this] { Activated(); });
}

FormSeekCorp::~FormSeekCorp() {
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormSeekCorp::Outer() const { return OuterWindow(this); }

void FormSeekCorp::Search() {
  c_.Run([this](const std::string& code, const std::string& name) { return SeekCorpSearch(group_, code, name); });
  // The status line says what the search found: "読込中" of the load is over, and a list
  // left empty is said to be so.
  if (WinList().ShowStatus) WinList().ShowStatus(c_.lines.empty() ? "該当する銘柄はありません"_sj : std::string());
}

void FormSeekCorp::Chosen(int row) {
  if (row < 0 || row >= static_cast<int>(c_.lines.size())) return;
  Seek().SeekCorpCode = SeekLineCode(c_.lines[static_cast<std::size_t>(row)]);
  Outer()->close();
}

void FormSeekCorp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  // Placement as stored, else centred on the frame's area; the search box may be narrower
  // than the other windows that keep their position.
  PositionOrCentre(Outer(), "SeekCorp", true, {200, 150});
  // A search that found nothing leaves the list without the keyboard: the code box takes it.
  if (!focusWidget()) c_.TextCODE->setFocus();
}

void FormSeekCorp::Activated() {
  // The window keeps its place in the window list: the search is all its activation does.
  Search();
  if (!focusWidget()) c_.TextCODE->setFocus();
}

void FormSeekCorp::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: c_.CommandCode->click(); return;  // OK is the default button
    case Qt::Key_Escape: c_.Command3->click(); return;
    default: QWidget::keyPressEvent(event);
  }
}

void FormSeekCorp::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    unloaded_ = true;
    PositionStore(Outer(), "SeekCorp", true);
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

void SeekCorpShow(const std::string& start) {
  SeekState& s = Seek();
  s.SeekCorpGroup = start;
  s.SeekCorpCode.clear();
  ShowNew([] { return new FormSeekCorp; });
}

}  // namespace zano
