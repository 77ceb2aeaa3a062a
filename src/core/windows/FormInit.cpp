/*
 * Loads, shows and saves the program's environment settings: list and chart colours, the port
 * record, the screen font, folders and row limits, and the cost ticks. InitDialog builds the
 * window, whose constructor fills it through InitLoad and Show; OK runs Save, which gathers the
 * fields with Values and hands them to InitSave. The colours live in one shared ColorState, from
 * which ColorIndexesSet derives the text indexes and the chart grid colour, so it has to run after
 * every change of a back colour. InitSave works in a fixed order and stops at the first failure,
 * and InitSaveReport relies on that same order to tell what was kept.
 */
#include "windows/FormInit.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "Picture.h"
#include "RecordFile.h"
#include "Seams.h"
#include "screen/CellScreen.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace zano {

using namespace literals;

// ---- Colours -------------------------------------------------------------------------------

ColorState& Colors() {
  // Made at the first call and kept until the program ends. Callers get a reference, so a change
  // made through it is seen by all the others at once.
  static ColorState state;
  return state;
}

// Assigns defaults into the same object, so references taken from Colors earlier stay valid.
void ResetColors() { Colors() = ColorState(); }

// Red is the lowest byte, then green, then blue: the grey (192, 192, 192) becomes 192 + 49152 +
// 12582912 = "12632256".
std::string ColorText(const QColor& c) {
  return std::to_string(c.red() + 256 * c.green() + 65536 * c.blue());
}

// The inverse of ColorText. Each part is masked to 8 bits, so a number outside the colour range
// still gives a valid QColor; its higher bits are dropped.
QColor ColorOfText(const std::string& text) {
  const std::int32_t v = ValLong(text);
  return QColor(v & 255, (v >> 8) & 255, (v >> 16) & 255);
}

// Out-of-range numbers go to the nearest end: "300" gives 255 and "-5" gives 0, which is also the
// range of the sliders.
int GreyOf(const std::string& text) { return std::clamp<std::int32_t>(ValLong(text), 0, 255); }

// The cuts lie between the back greys of the three themes, so ThemeColors and this function agree:
// back 255 gives 0, 128 gives 1 and 0 gives 2. A free choice such as 100 falls to theme 1.
int ThemeOfGrey(int grey) { return grey <= 63 ? 2 : grey <= 159 ? 1 : 0; }

namespace {

// The port record's three-character fields (呼出回数, 呼出待機, 画面退避) take no more than
// they can hold (the row limits keep to kRowLimitTop).
constexpr int kFieldTop = 999;

}  // namespace

namespace {

// Red, green and blue are equal, which is why the rest of the code reads a grey back from red()
// alone.
QColor Grey(int v) { return QColor(v, v, v); }

// Fore and back colour of a theme; false for a theme that is none of the three.
bool ThemeColors(int theme, QColor& fore, QColor& back) {
  // An unknown theme leaves both colours as the caller had them; ColorSet ignores the result and
  // so keeps the colours in use.
  switch (theme) {
    case 0: fore = Grey(0); back = Grey(255); return true;
    case 1: fore = Grey(255); back = Grey(128); return true;
    case 2: fore = Grey(255); back = Grey(0); return true;
    default: return false;
  }
}

// The order has to match the arrays of colour pointers in ColorSet and InitSave, which walk these
// keys by index.
constexpr const char* kColorKeys[] = {"ListFore", "ListBack", "GrphFore", "GrphBack"};

}  // namespace

namespace {

// What follows from the two back colours: the text indexes and the chart grid colour.
void ColorIndexesSet(ColorState& c) {
  // Judged by red alone. From 160 up the back counts as light, the same limit at which ThemeOfGrey
  // gives theme 0.
  const int list = c.ListBackColor.red();
  c.ListTextIndex = list >= 160 ? 8 : 7;
  c.ListColorBase = list >= 160 ? 16 : 0;

  const int chart = c.GrphBackColor.red();
  c.GrphTextIndex = chart >= 160 ? 8 : 7;
  // The chart grid has its own limit: a back of 0 gets a grid of 128, while backs of 128 and 255
  // both get 192.
  c.GrphGridColor = chart <= 63 ? Grey(128) : Grey(192);
}

}  // namespace

// Stored colours win over the themes. The presence of "ListFore" alone decides for all four
// colours, so with it stored both arguments have no effect.
void ColorSet(int listTheme, int chartTheme) {
  ColorState& c = Colors();
  if (!Reg().RegGet("ListFore").empty()) {
    QColor* colors[] = {&c.ListForeColor, &c.ListBackColor, &c.GrphForeColor, &c.GrphBackColor};
    for (int i = 0; i < 4; ++i) *colors[i] = ColorOfText(Reg().RegGet(kColorKeys[i]));
  } else {
    ThemeColors(listTheme, c.ListForeColor, c.ListBackColor);
    ThemeColors(chartTheme, c.GrphForeColor, c.GrphBackColor);
  }
  ColorIndexesSet(c);
}

// Switches the chart to theme 0, black on white. True means that something changed, so a caller
// can tell whether a redraw is due. Only memory changes, not the stored keys or GrphTheme, so a
// later ColorSet replaces these colours with the stored or theme ones.
bool ChartPrintColorSet() {
  ColorState& c = Colors();
  QColor fore, back;
  ThemeColors(0, fore, back);
  if (c.GrphForeColor == fore && c.GrphBackColor == back) return false;
  c.GrphForeColor = fore;
  c.GrphBackColor = back;
  ColorIndexesSet(c);
  return true;
}

// The flag is set before the call because the frame is told only that something changed and takes
// the state from FrameLink.
void MenuLevelSet(int level) {
  Frame().MenuInit = level != 0;
  FrameMenusChanged();
}

// ---- Load and save ---------------------------------------------------------------------------

namespace {

std::string CostKey(int i) { return "Conv.CostValue_" + std::to_string(i); }

// Built from the current data folder at each call. The name is appended without a separator, so
// DataDir has to end with one.
std::filesystem::path PortFile() { return nativePath(Env().DataDir + "INIT0000.DEF"); }

// INIT.DEF in the program folder holds the screen font choice as its one line.
bool ScreenFontWrite(const std::string& choice) { return replaceFile(nativePath("INIT.DEF"), choice + "\r\n"); }

// Gives a digit for 0 to 9 only; the callers pass a theme (0 to 2) or a print mode clamped to 0 or
// 1.
std::string Digit(int v) { return std::string(1, static_cast<char>('0' + v)); }

// "ポート" followed by the full-width digit of the port.
std::string PortName(int port) {
  // The clamp keeps the index inside the table whatever the port: 3 takes entry 2, "３", and 9 is
  // named as port 5.
  static constexpr const char* kWide[] = {"１", "２", "３", "４", "５"};
  return "ポート"_sj + utf8ToCp932(kWide[std::clamp(port, 1, 5) - 1]);
}

// Writes the port record; record 1 also gets the port name, so that it names the port in
// use. Missing records before `port` are written blank first, so the file stays a run of
// whole text lines.
bool PortWrite(int port, std::string& rec) {
  using namespace initrec;
  // A damaged file keeps every byte: nothing is written into it.
  if (!ReadRecords(PortFile(), kLength, ParseOf(PortRecKind())).usable()) return false;
  RecordFile file;
  if (!file.open(PortFile(), RecordFile::Mode::Create, kLength) || !file.whole()) return false;
  // The two bytes taken off make room for CR LF, so a blank record is exactly kLength bytes, like
  // the others.
  const std::string blank = std::string(kLength - 2, ' ') + "\r\n";
  // With one record in the file and port 4, records 2 and 3 are written blank here and record 4
  // below. When the file already reaches port - 1 the loop does nothing.
  for (std::int64_t n = file.count() + 1; n < port; ++n)
    if (file.write(n, blank) != IoStatus::Ok) return false;
  if (file.write(port, rec) != IoStatus::Ok) return false;
  // For port 1 the record just written carries the name itself. For another port only the name
  // field of record 1 is replaced, so the settings of port 1 stay. Record 1 exists by now, since
  // the loop above fills it in an empty file.
  if (port > 1) {
    std::string first;
    if (file.read(1, first) != IoStatus::Ok) return false;
    field::putText(first, kPortName, kPortNameLen, field::getText(rec, kPortName, kPortNameLen));
    if (file.write(1, first) != IoStatus::Ok) return false;
  }
  // A failed flush counts as a failed save, so the caller does not take the record into memory.
  return file.flush();
}

}  // namespace

// Gathers what the window shows for one port. Only the port record depends on the port; colours,
// folders, font and cost ticks are common to all. A port outside 1 to 5 is taken as port 1. A file
// that could not be read is named in `unread`, and the caller has to look there before showing the
// values.
InitValues InitLoad(int port) {
  using namespace initrec;
  InitValues v;
  v.Port = port >= 1 && port <= 5 ? port : 1;
  bool portUnread = false, fontUnread = false;
  PortRecordRead(v.Port, &portUnread);
  if (portUnread) v.unread = Env().DataDir + "INIT0000.DEF";
  const std::string& rec = Env().PortRecord;
  // Only 'T' means tone. A record with another character there, a blank one too, is shown as
  // pulse, and InitSave then writes 'P'.
  v.Pulse = rec[kDialKind] != 'T';
  v.Prefix = field::getTrimmed(rec, kPrefix, kPrefixLen);
  v.Calls = ValInt(field::getText(rec, kCalls, kCallsLen));
  v.Wait = ValInt(field::getText(rec, kWait, kWaitLen));
  v.Saver = ValInt(field::getText(rec, kSaver, kSaverLen));
  v.Font = ScreenFontRead(&fontUnread);
  // One name is kept, and the port file comes first: INIT.DEF is reported only when the port
  // record was read.
  if (fontUnread && v.unread.empty()) v.unread = "INIT.DEF";
  v.PrintMode = rec[kPrintColor] == '1' ? 1 : 0;

  const ColorState& c = Colors();
  v.ListFore = c.ListForeColor.red();
  v.ListBack = c.ListBackColor.red();
  v.GrphFore = c.GrphForeColor.red();
  v.GrphBack = c.GrphBackColor.red();
  v.Folders = EnvSettingsNow();
  for (int i = 1; i <= 5; ++i) {
    const std::string s = Reg().RegGet(CostKey(i));
    // A key that was never stored counts as ticked; only a stored value that reads as zero clears
    // the tick. Keys run from 1 to 5, the array from 0 to 4.
    v.Cost[i - 1] = s.empty() || ValInt(s) != 0;
  }
  return v;
}

InitSaveStatus InitSave(const InitValues& values) {
  using namespace initrec;
  // Each step is written before memory takes it, and the first that fails ends the save:
  // what the program goes on with is what the disk holds.
  ColorState& c = Colors();
  // Same order as kColorKeys and the pointers below, so that index i means one colour in all
  // three.
  const int greys[] = {values.ListFore, values.ListBack, values.GrphFore, values.GrphBack};
  QColor* colors[] = {&c.ListForeColor, &c.ListBackColor, &c.GrphForeColor, &c.GrphBackColor};
  for (int i = 0; i < 4; ++i) {
    const QColor grey = Grey(std::clamp(greys[i], 0, 255));
    // RegSave writes under the key set here, so the key has to be set again before each call.
    Reg().Key = kColorKeys[i];
    // The report of the save (InitSaveReport) tells what was kept and what was not.
    if (!Reg().RegSave(ColorText(grey), false)) return InitSaveStatus::ColorsNotSaved;
    *colors[i] = grey;
  }
  // The themes follow the back greys just saved, not the fore greys: a list back of 128 gives
  // theme 1 whatever its text colour. They are needed below for the record's theme digits.
  c.ListTheme = ThemeOfGrey(c.ListBackColor.red());
  c.GrphTheme = ThemeOfGrey(c.GrphBackColor.red());

  // The port record: what the file holds for the port (the record in memory when it
  // holds none) with the window's fields laid over it; identifier, speed, reserved bytes
  // and modem strings are carried as they are.
  const int port = values.Port >= 1 && values.Port <= 5 ? values.Port : 1;
  std::string rec = Env().PortRecord;
  {
    const Records file = ReadRecords(PortFile(), kLength, ParseOf(PortRecKind()));
    // Leaving here keeps the record in memory and the file as they were, while the colours saved
    // above stay.
    if (!file.usable()) return InitSaveStatus::PortNotSaved;
    if (port <= file.count) rec = file.record(port);
  }
  rec[kDialKind] = values.Pulse ? 'P' : 'T';
  field::putText(rec, kPrefix, kPrefixLen, values.Prefix);
  // Clamped to 999 so that the text fits the three-character field; a longer number could not be
  // held.
  field::putText(rec, kCalls, kCallsLen, FormatLong("###", std::clamp(values.Calls, 0, kFieldTop)));
  field::putText(rec, kWait, kWaitLen, FormatLong("###", std::clamp(values.Wait, 0, kFieldTop)));
  field::putText(rec, kSaver, kSaverLen, FormatLong("###", std::clamp(values.Saver, 0, kFieldTop)));
  field::putText(rec, kPortName, kPortNameLen, PortName(port));
  rec[kListTheme] = Digit(c.ListTheme)[0];
  rec[kGrphTheme] = Digit(c.GrphTheme)[0];
  rec[kPrintColor] = Digit(std::clamp(values.PrintMode, 0, 1))[0];
  // The themes are the colours': they apply whether or not the record follows.
  ColorSet(c.ListTheme, c.GrphTheme);
  if (!PortWrite(port, rec)) return InitSaveStatus::PortNotSaved;
  // Memory takes the record only now that it is on disk. After a failure above, the program goes
  // on with the old record and the old print colour.
  Env().PortRecord = rec;
  c.PrintColor = rec[kPrintColor] == '1' ? 1 : 0;

  if (!ScreenFontWrite(values.Font)) return InitSaveStatus::FontNotSaved;
  InitFont(values.Font);

  // The folders and row limits go to the environment file after the font, so a failure here leaves
  // colours, port and font saved and the cost ticks untouched.
  if (EnvRewrite(values.Folders) != EnvRewriteOk) return InitSaveStatus::EnvNotSaved;

  InitSaveStatus status = InitSaveStatus::Saved;
  // The status in the loop condition stops the loop at the first key that cannot be saved. The
  // code after it still runs, so the menu state is set in that case too.
  for (int i = 1; i <= 5 && status == InitSaveStatus::Saved; ++i) {
    Reg().Key = CostKey(i);
    if (!Reg().RegSave(values.Cost[i - 1] ? "1" : "0", false)) status = InitSaveStatus::CostNotSaved;
  }
  MenuLevelSet(Zano().RightsLevel);
  return status;
}

QString InitSaveReport(InitSaveStatus status, const QString& envFile) {
  // The parts in the order they are saved.
  const QString parts[] = {QStringLiteral("色の設定"), QStringLiteral("ポートの設定（INIT0000.DEF）"),
                           QStringLiteral("画面フォント（INIT.DEF）"),
                           QStringLiteral("フォルダと表示件数（環境ファイル %1）").arg(envFile),
                           QStringLiteral("限月情報の設定")};
  // Works only while the status values count up from Saved = 0 in the order of `parts`. Status 3
  // gives index 2: parts 0 and 1 are listed as saved, and 2 to 4, the failed one included, as
  // unchanged.
  const int failed = static_cast<int>(status) - 1;
  // Saved gives -1 and so an empty report.
  if (failed < 0 || failed > 4) return {};
  QString text = QStringLiteral("%1を保存できませんでした。").arg(parts[failed]);
  QStringList saved, unchanged;
  for (int i = 0; i < 5; ++i) (i < failed ? saved : unchanged) << parts[i];
  if (!saved.isEmpty()) text += QStringLiteral("\n保存した設定: ") + saved.join(QStringLiteral("、"));
  text += QStringLiteral("\n変更していない設定: ") + unchanged.join(QStringLiteral("、"));
  return text;
}

int InitDialog() {
  // The menu entry is disabled at level 0, but a command string reaches here too.
  if (Zano().RightsLevel < 1) {
    ChkMsgBox(14, 3);
    return 0;
  }
  // The constructor already loads the values, so Unread can be asked before the window is shown.
  // It also disables the main frame through FormCenter; on the early return below the form is
  // destroyed, which gives the frame back.
  FormInit form;
  // Values that could not be read are not shown as defaults to be saved over the file.
  if (RefusedUnread(QStringLiteral("環境設定"), form.Unread())) return 0;
  runDialog(form);
  return 0;
}

// ---- The window ------------------------------------------------------------------------------

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the widget with its own type, so that a widget can be created, named and stored or
// placed in one expression.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QLineEdit* Box(QWidget* parent, const QString& name, int width) {
  auto* box = Named(new QLineEdit(parent), name);
  box->setFixedWidth(width);
  SelectAllOnLeave(box);
  return box;
}

QSlider* Bar(QWidget* parent, const QString& name) {
  auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
  bar->setRange(0, 255);
  bar->setMinimumWidth(120);
  return bar;
}

std::string Text(const QLineEdit* box) { return qStringToCp932(box->text()); }

// The sample text of the colour samples, drawn at 10.5 points.
constexpr char kSample[] = " 0123ｱｲｳｴ　０アあ亜";

// The folders in the order of the boxes s2ANS(21) .. s2ANS(28).
std::string EnvSettings::*const kFolderOf[] = {
    &EnvSettings::DataDir, &EnvSettings::MenuDir, &EnvSettings::HostDir, &EnvSettings::ConvDir,
    &EnvSettings::TermDir, &EnvSettings::CorpDir, &EnvSettings::InfoDir, &EnvSettings::AutoDir};
// Order of the boxes i2ANS 41 to 45 and of their labels; Show and Values both walk this table, so
// a change of order has to be made in all of them.
int EnvSettings::*const kLimitOf[] = {&EnvSettings::MaxGood, &EnvSettings::MaxHist, &EnvSettings::MaxBook,
                                      &EnvSettings::MaxInfo, &EnvSettings::MaxList};

}  // namespace

// Builds the widgets, connects them, and only then loads the values. Show needs each widget in
// place, and it relies on the slider connections and on loading_ to fill the window without
// redrawing or reloading at every step.
FormInit::FormInit(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q("環境設定"));
  auto* main = new QVBoxLayout(this);

  // Port row.
  {
    auto* grid = new QGridLayout;
    const char* heads[] = {"画面退避", "回線番号", "回線種別", "内線発信", "呼出回数", "呼出待機"};
    for (int i = 0; i < 6; ++i) grid->addWidget(new QLabel(Q(heads[i]), this), 0, i);
    // The index in i2ANS and s2FXW names the setting, not the column: 6 is the screen saver time,
    // 4 the calls and 5 the wait. The array `row` below gives the order on screen.
    i2ANS[6] = NumberBox(this, "i2ANS_6", 48, kFieldTop);
    s2FXW[7] = Named(new QComboBox(this), "s2FXW_7");
    // Item index plus 1 is the port number; PortChosen, Show and Values count on it.
    for (int p = 1; p <= 5; ++p) s2FXW[7]->addItem(Q("ポート") + QString::number(p));
    s2FXW[2] = Named(new QComboBox(this), "s2FXW_2");
    // Show selects by index, 1 for pulse, while Values compares the text, so both the order and
    // the wording matter.
    s2FXW[2]->addItems({Q("トーン"), Q("パルス")});
    s2FXW[3] = Named(new QComboBox(this), "s2FXW_3");
    s2FXW[3]->addItems({Q("しない"), "0W,", "0,", "#W,", "#,"});
    i2ANS[4] = NumberBox(this, "i2ANS_4", 48, kFieldTop);
    i2ANS[5] = NumberBox(this, "i2ANS_5", 48, kFieldTop);
    QWidget* row[] = {i2ANS[6], s2FXW[7], s2FXW[2], s2FXW[3], i2ANS[4], i2ANS[5]};
    // The units 秒, 回, 秒 stand right of the boxes they count, never under them.
    const std::pair<int, const char*> units[] = {{0, "秒"}, {4, "回"}, {5, "秒"}};
    for (int i = 0; i < 6; ++i) {
      const auto unit = std::find_if(std::begin(units), std::end(units), [i](const auto& u) { return u.first == i; });
      if (unit == std::end(units)) {
        grid->addWidget(row[i], 1, i);
        continue;
      }
      auto* cell = new QHBoxLayout;
      cell->setSpacing(2);
      cell->addWidget(row[i]);
      cell->addWidget(Named(new QLabel(Q(unit->second), this),
                            QStringLiteral("LabelFore_0_%1").arg(unit - std::begin(units))));
      cell->addStretch(1);
      grid->addLayout(cell, 1, i);
    }
    main->addLayout(grid);
  }

  // List and chart settings.
  auto colourGroup = [this](const QString& title, const QString& fore, const QString& back, QLineEdit*& foreBox,
                            QLineEdit*& backBox, QSlider*& foreBar, QSlider*& backBar, PictureWidget*& sample,
                            const QString& sampleName, QGridLayout*& grid) {
    auto* group = new QGroupBox(title, this);
    // The grid is handed back through the reference so that the caller can add its own row 3 below
    // the sample.
    grid = new QGridLayout(group);
    foreBox = Box(this, fore, 40);
    backBox = Box(this, back, 40);
    foreBar = Bar(this, fore + "Bar");
    backBar = Bar(this, back + "Bar");
    grid->addWidget(new QLabel(Q("フォア"), this), 0, 0);
    grid->addWidget(foreBox, 0, 1);
    grid->addWidget(new QLabel(Q("黒"), this), 0, 2);
    grid->addWidget(foreBar, 0, 3);
    grid->addWidget(new QLabel(Q("白"), this), 0, 4);
    grid->addWidget(new QLabel(Q("バック"), this), 1, 0);
    grid->addWidget(backBox, 1, 1);
    grid->addWidget(new QLabel(Q("黒"), this), 1, 2);
    grid->addWidget(backBar, 1, 3);
    grid->addWidget(new QLabel(Q("白"), this), 1, 4);
    sample = Named(new PictureWidget(this), sampleName);
    // Room for 20 text cells, with 6 pixels below them for the ruler that DrawSample draws.
    sample->picture().resize(20 * CellWidth, CellHeight + 6);
    grid->addWidget(sample, 2, 0, 1, 5);
    return group;
  };
  {
    auto* row = new QHBoxLayout;
    // Used for both groups: the second colourGroup call overwrites it, so the list group's font
    // row has to be added before that call.
    QGridLayout* grid = nullptr;
    row->addWidget(colourGroup(Q("リスト設定"), "ListFore", "ListBack", ListFore, ListBack, ListForeBar, ListBackBar,
                               Test1, "Test1", grid));
    grid->addWidget(new QLabel(Q("フォント"), this), 3, 0);
    s2FXW[9] = Named(new QComboBox(this), "s2FXW_9");
    s2FXW[9]->addItem(Q("自動"));
    for (const std::string& family : InstalledFonts()) s2FXW[9]->addItem(cp932ToQString(family));
    grid->addWidget(s2FXW[9], 3, 1, 1, 4);

    row->addWidget(colourGroup(Q("チｬ-ト設定"), "GrphFore", "GrphBack", GrphFore, GrphBack, GrphForeBar, GrphBackBar,
                               Test2, "Test2", grid));
    grid->addWidget(new QLabel(Q("プリント"), this), 3, 0);
    s2FXW[11] = Named(new QComboBox(this), "s2FXW_11");
    s2FXW[11]->addItems({Q("白黒"), Q("カラー")});
    grid->addWidget(s2FXW[11], 3, 1, 1, 2);
    auto* seek = Named(new QPushButton(Q("詳細設定"), this), "CommandSEEK");
    seek->setEnabled(static_cast<bool>(Frame().InitGrphDialog));
    connect(seek, &QPushButton::clicked, this, [this] {
      // Asked again at the click, because the hook may have gone since the button was enabled. The
      // preview gets the slider values, saved or not.
      if (Frame().InitGrphDialog) Frame().InitGrphDialog(GrphForeBar->value(), GrphBackBar->value());
    });
    grid->addWidget(seek, 3, 3, 1, 2);
    main->addLayout(row);
  }

  // Data folders and row limits.
  {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Q("データパス"), this), 0, 0, 1, 3);
    grid->addWidget(new QLabel(Q("最大行数"), this), 0, 3);
    grid->addWidget(new QLabel(Q("(初期値)"), this), 0, 4);
    const char* folderLabels[] = {"個人(DATA)=", "専用(MENU)=", "共通(HOST)=", "ログ(CONV)=",
                                  "料金(TERM)=", "株価(CORP)=", "市況(INFO)=", "マｸﾛ(AUTO)="};
    for (int i = 0; i < 8; ++i) {
      grid->addWidget(Named(new QLabel(Q(folderLabels[i]), this), QStringLiteral("LabelPATH_%1").arg(i)), i + 1, 0);
      // Boxes 21 to 28 follow kFolderOf, so box 21 + i always belongs to folder i.
      s2ANS[21 + i] = Box(this, QStringLiteral("s2ANS_%1").arg(21 + i), 220);
      grid->addWidget(s2ANS[21 + i], i + 1, 1);
      auto* browse = Named(new QPushButton(QStringLiteral(".."), this), QStringLiteral("CommandFile_%1").arg(i));
      browse->setFixedWidth(28);
      connect(browse, &QPushButton::clicked, this, [this, i] {
        std::string folder;
        // With any other result the box keeps its text.
        if (FolderBrowse(folder, this) == 1) {
          s2ANS[21 + i]->setText(cp932ToQString(folder));
          s2ANS[21 + i]->setFocus();
        }
      });
      grid->addWidget(browse, i + 1, 2);
    }
    grid->addWidget(new QLabel(Q("ＣＤ(CDRW)="), this), 9, 0);
    LabelCD = Named(new QLabel(this), "LabelCD");
    grid->addWidget(LabelCD, 9, 1, 1, 2);

    const char* limitLabels[] = {"建玉(MaxGOOD)=      (   200)", "落玉(MaxHIST)=      (   800)",
                                 "帳簿(MaxBOOK)=      (   400)", "市況(MaxINFO)=      (   400)",
                                 "帳票(MaxLIST)=      (   800)"};
    for (int i = 0; i < 5; ++i) {
      grid->addWidget(Named(new QLabel(Q(limitLabels[i]), this), QStringLiteral("LabelMAX_%1").arg(i)), i + 1, 3);
      i2ANS[41 + i] = NumberBox(this, QStringLiteral("i2ANS_%1").arg(41 + i), 48, kRowLimitTop);
      grid->addWidget(i2ANS[41 + i], i + 1, 4);
    }

    auto* costs = new QGroupBox(Q("限月情報 ※データ変換する物"), this);
    auto* costRow = new QHBoxLayout(costs);
    const char* costLabels[] = {"証拠金", "臨時増", "定時増", "手数料", "日計り"};
    // Boxes are numbered from 1 like the stored keys; labels and InitValues::Cost count from 0,
    // hence the - 1 here and in Show and Values.
    for (int i = 1; i <= 5; ++i) {
      c2ANS[i] = Named(new QCheckBox(Q(costLabels[i - 1]), this), QStringLiteral("c2ANS_%1").arg(i));
      costRow->addWidget(c2ANS[i]);
    }
    grid->addWidget(costs, 6, 3, 3, 2);
    main->addLayout(grid);
  }

  // Buttons.
  {
    auto* row = new QHBoxLayout;
    row->addWidget(Named(new QLabel(this), "Guide"), 1);
    auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "Command1");
    auto* cancel = Named(new QPushButton(Q("ｷｬﾝｾﾙ"), this), "Command2");
    ok->setDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    main->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }

  // Samples follow the sliders; a grey box moves its slider when it is left.
  struct Pair {
    QLineEdit* box;
    QSlider* bar;
  };
  for (const Pair& p : {Pair{ListFore, ListForeBar}, Pair{ListBack, ListBackBar}, Pair{GrphFore, GrphForeBar},
                        Pair{GrphBack, GrphBackBar}}) {
    // The pair is captured by value, since the loop's list is gone when the signal comes. The box
    // is filled even while loading; only the samples wait, because Show draws them once at its
    // end.
    connect(p.bar, &QSlider::valueChanged, this, [this, p](int v) {
      p.box->setText(QString::number(v));
      if (loading_) return;
      DrawSample(Test1, ListForeBar->value(), ListBackBar->value());
      DrawSample(Test2, GrphForeBar->value(), GrphBackBar->value());
    });
    // A typed 300 becomes 255, the slider moves, and its signal writes 255 back into the box. A
    // slider already at that value sends no signal, so Values applies GreyOf to the box text
    // again.
    connect(p.box, &QLineEdit::editingFinished, this, [p] { p.bar->setValue(GreyOf(Text(p.box))); });
  }
  connect(s2FXW[9], &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) FontChosen();
  });
  // Without the loading_ test, Show's own selection of the port would come back here and load once
  // more. An index of -1 means that nothing is selected.
  connect(s2FXW[7], &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!loading_ && index >= 0) PortChosen(index);
  });

  // The size has to be settled before FormCenter, which compares it with the frame's and places
  // the window by it.
  adjustSize();
  FormCenter(this);
  const InitValues v = InitLoad(PortRead());
  // Kept for InitDialog, which refuses to open the window when it is not empty. The values are
  // still shown in the hidden window.
  unread_ = v.unread;
  Show(v);
}

// Reloads everything for the chosen port, so fields typed but not yet saved, folders and colours
// included, are replaced by the values in force.
void FormInit::PortChosen(int index) {
  const InitValues v = InitLoad(index + 1);
  if (v.unread.empty()) {
    Show(v);
    return;
  }
  // The port whose record could not be read is not shown: the one shown stays chosen.
  tellUser(windowTitle(), cp932ToQString(v.unread) + QStringLiteral(" を読めません。このポートの設定を表示できません。"),
           MbExclamation);
  // Setting the index back would otherwise count as a new choice and load that port too.
  loading_ = true;
  s2FXW[7]->setCurrentIndex(port_ - 1);
  loading_ = false;
}

void FormInit::Show(const InitValues& v) {
  loading_ = true;
  port_ = v.Port;
  s2FXW[7]->setCurrentIndex(v.Port - 1);
  s2FXW[2]->setCurrentIndex(v.Pulse ? 1 : 0);
  // A prefix or font that is not in the list is shown as the box's placeholder, and ComboText
  // reads it back, so saving does not lose it.
  ComboSetText(s2FXW[3], v.Prefix);
  TextSetLong(i2ANS[4], v.Calls);
  TextSetLong(i2ANS[5], v.Wait);
  TextSetLong(i2ANS[6], v.Saver);
  ComboSetText(s2FXW[9], v.Font);
  s2FXW[11]->setCurrentIndex(v.PrintMode);
  ListForeBar->setValue(v.ListFore);
  ListBackBar->setValue(v.ListBack);
  GrphForeBar->setValue(v.GrphFore);
  GrphBackBar->setValue(v.GrphBack);
  // The boxes too, when a slider already stood at the value.
  TextSetLong(ListFore, v.ListFore);
  TextSetLong(ListBack, v.ListBack);
  TextSetLong(GrphFore, v.GrphFore);
  TextSetLong(GrphBack, v.GrphBack);
  for (int i = 0; i < 8; ++i) TextSetStr(s2ANS[21 + i], v.Folders.*kFolderOf[i]);
  for (int i = 0; i < 5; ++i) TextSetLong(i2ANS[41 + i], v.Folders.*kLimitOf[i]);
  LabelCD->setText(cp932ToQString(Env().CdRoot));
  for (int i = 1; i <= 5; ++i) c2ANS[i]->setChecked(v.Cost[i - 1]);
  loading_ = false;
  // Called after loading_ is cleared, as the handlers skipped it until now: it sets the sample
  // font and draws both samples once with the final colours.
  FontChosen();
}

InitValues FormInit::Values() const {
  InitValues v;
  // With nothing selected the index is -1, which gives port 1.
  v.Port = std::max(0, s2FXW[7]->currentIndex()) + 1;
  v.Pulse = s2FXW[2]->currentText() == Q("パルス");
  v.Prefix = ComboText(s2FXW[3]);
  // The box limits the number of characters, not the sign; the clamp turns a negative number into
  // 0.
  v.Calls = std::clamp<int>(ValInt(Text(i2ANS[4])), 0, kFieldTop);
  v.Wait = std::clamp<int>(ValInt(Text(i2ANS[5])), 0, kFieldTop);
  v.Saver = std::clamp<int>(ValInt(Text(i2ANS[6])), 0, kFieldTop);
  v.Font = ComboText(s2FXW[9]);
  v.PrintMode = std::max(0, s2FXW[11]->currentIndex());
  // Read from the boxes, not the sliders, so a grey that was typed but whose box was not left yet
  // counts as well.
  v.ListFore = GreyOf(Text(ListFore));
  v.ListBack = GreyOf(Text(ListBack));
  v.GrphFore = GreyOf(Text(GrphFore));
  v.GrphBack = GreyOf(Text(GrphBack));
  for (int i = 0; i < 8; ++i) v.Folders.*kFolderOf[i] = Text(s2ANS[21 + i]);
  for (int i = 0; i < 5; ++i) v.Folders.*kLimitOf[i] = std::clamp<int>(ValInt(Text(i2ANS[41 + i])), 0, kRowLimitTop);
  for (int i = 1; i <= 5; ++i) v.Cost[i - 1] = c2ANS[i]->isChecked();
  return v;
}

void FormInit::DrawSample(PictureWidget* sample, int fore, int back) {
  Picture& p = sample->picture();
  p.setBackColor(Grey(back));
  p.setForeColor(Grey(fore));
  p.clear();
  // A ruler one pixel below the text cells: columns 1 to 9 with a tick at every column,
  // 11 to 19 with a tick at every second one.
  const int y = CellHeight + 1;
  // The two strokes cover columns 1 to 9 and 11 to 19, leaving the cell of column 10 empty as a
  // gap. The ticks stand on the row between the text and the stroke, at the left edge of each
  // column: column 3 at 2 * CellWidth.
  p.drawLine(0, y, 9 * CellWidth - 1, y, Grey(fore));
  p.drawLine(10 * CellWidth, y, 19 * CellWidth - 1, y, Grey(fore));
  for (int col = 1; col <= 9; ++col) p.drawLine((col - 1) * CellWidth, y - 1, (col - 1) * CellWidth, y - 1, Grey(fore));
  for (int col = 11; col <= 19; col += 2)
    p.drawLine((col - 1) * CellWidth, y - 1, (col - 1) * CellWidth, y - 1, Grey(fore));
  // Puts the text position at the top left, so that the sample's characters stand over the ruler's
  // columns.
  p.currentX = 0;
  p.currentY = 0;
  p.drawText(utf8ToCp932(kSample));
  sample->update();
}

void FormInit::FontChosen() {
  // "自動" is the first installed gothic font, as InitFont takes it.
  std::string family = ComboText(s2FXW[9]);
  if (family == "自動"_sj) {
    const std::vector<std::string> installed = InstalledFonts();
    int index = 0;
    FindGothicFont(index, installed);
    // With no gothic font installed the index is the count plus one, for example 4 of 3 fonts, so
    // the test fails and the family stays empty, which leaves the choice to Qt's default font.
    family = index < static_cast<int>(installed.size()) ? installed[index] : std::string();
  }
  QFont font(cp932ToQString(family));
  font.setPointSizeF(10.5);
  // The font is chosen in the list group but applies to both samples, so both are drawn again.
  Test1->picture().setFont(font);
  Test2->picture().setFont(font);
  DrawSample(Test1, ListForeBar->value(), ListBackBar->value());
  DrawSample(Test2, GrphForeBar->value(), GrphBackBar->value());
}

void FormInit::Save() {
  // A save that did not reach the disk must not look like one that did, and the window
  // stays open with what was typed, for another try or ｷｬﾝｾﾙ.
  const InitSaveStatus status = InitSave(Values());
  if (status != InitSaveStatus::Saved) {
    tellUser(QStringLiteral("エラー"), InitSaveReport(status, cp932ToQString(Env().EnvFile)), MbCritical);
    return;
  }
  // Reached only when every part was saved; this alone closes the window with a result of
  // accepted.
  accept();
}

}  // namespace zano
