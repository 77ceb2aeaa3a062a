#pragma once
// The environment settings window "環境設定" and the values it governs: the list and
// chart colours with their themes, the chosen port's record in INIT0000.DEF, the screen
// font, the print mode, the data folders and row limits of the environment file and the
// contract-month data the conversion sets.
#include "settings/ProcINIT.h"

#include <QColor>
#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace zano {

class PictureWidget;

// ---- Colours -------------------------------------------------------------------------------

struct ColorState {
  QColor ListForeColor = QColor(0, 0, 0);
  QColor ListBackColor = QColor(255, 255, 255);
  QColor GrphForeColor = QColor(0, 0, 0);
  QColor GrphBackColor = QColor(255, 255, 255);
  int ListTheme = 0;  // 0 light, 1 grey, 2 dark
  int GrphTheme = 0;
  int PrintColor = 0;  // 0 black and white, 1 colour
  int ListTextIndex = 8;
  int ListColorBase = 16;
  int GrphTextIndex = 8;
  QColor GrphGridColor = QColor(192, 192, 192);
};

ColorState& Colors();
void ResetColors();

// A colour as the settings store keeps it: r + 256 g + 65536 b, in decimal; and back.
std::string ColorText(const QColor& color);
QColor ColorOfText(const std::string& text);

// A grey level typed into a box: its numeric value limited to 0 .. 255 (0 for no number).
int GreyOf(const std::string& text);
// The theme of a back grey: 2 up to 63, 1 up to 159, 0 from 160.
int ThemeOfGrey(int grey);

// The four colours from the settings keys "ListFore", "ListBack", "GrphFore" and
// "GrphBack" when "ListFore" holds a value, else from the themes (0 black on white,
// 1 white on grey, 2 white on black; another theme leaves its colours); then the text
// indexes and the chart grid colour from the two back colours.
void ColorSet(int listTheme, int chartTheme);
// The chart colours of theme 0 (black on white) for a copy on paper, whatever the settings
// keys or the chart theme say; ColorSet puts the screen's back. False when the chart
// already has them.
bool ChartPrintColorSet();

// Enables the frame's "環境設定(&E)..." for any level but 0.
void MenuLevelSet(int level);

// ---- What the window edits ----------------------------------------------------------------

struct InitValues {
  int Port = 1;               // 1 .. 5
  bool Pulse = false;         // dialling kind パルス, else トーン
  std::string Prefix;         // outside-line prefix as shown (CP932)
  int Calls = 0;              // 呼出回数
  int Wait = 0;               // 呼出待機, seconds
  int Saver = 0;              // 画面退避, seconds
  std::string Font;           // CP932: a font family or "自動"
  std::string unread;         // a file the values could not be read from, else empty
  int PrintMode = 0;          // 0 白黒, 1 カラー
  int ListFore = 0, ListBack = 255, GrphFore = 0, GrphBack = 255;  // greys 0 .. 255
  EnvSettings Folders;        // data folders and row limits
  std::array<bool, 5> Cost{};  // 証拠金, 臨時増, 定時増, 手数料, 日計り
};

// The values the window shows for `port`: that record of INIT0000.DEF read into
// PortRecord (left as it was when the record is missing), the font from INIT.DEF, the
// shared colours, folders and limits, and the settings "Conv.CostValue_1" .. "_5"
// (ticked when empty). A port outside 1 .. 5 shows port 1.
InitValues InitLoad(int port);

// What InitSave saved: everything, or the part that failed. The parts before it are
// saved, that part and the ones after it are neither saved nor taken into memory.
enum class InitSaveStatus {
  Saved = 0,
  ColorsNotSaved = 1,  // the four colours (settings store)
  PortNotSaved = 2,    // the port record (INIT0000.DEF)
  FontNotSaved = 3,    // the screen font (INIT.DEF)
  EnvNotSaved = 4,     // the folders and row limits (the environment file)
  CostNotSaved = 5,    // the contract-month data the conversion sets (settings store)
};

// The window's OK: the four colours from the greys, stored in the settings store, the
// themes from the back greys; then the port record (its own record and the port name in
// record 1), PrintColor, ColorSet, the screen font and INIT.DEF, the environment file,
// the cost settings and MenuLevelSet. Stops at the first part that cannot be written.
InitSaveStatus InitSave(const InitValues& values);
// The message for a save that stopped: what failed, what was saved, what is unchanged.
QString InitSaveReport(InitSaveStatus status, const QString& envFile);

// Loads FormInit and shows it modally; below rights level 1 only message 14. Returns 0.
int InitDialog();

// ---- The window ------------------------------------------------------------------------------

class FormInit : public QDialog {
 public:
  explicit FormInit(QWidget* parent = nullptr);

  // A file the opening could not read its values from (CP932), else empty: the dialog is
  // not to be shown then.
  const std::string& Unread() const { return unread_; }

  // The values in the controls, and back.
  InitValues Values() const;
  void Show(const InitValues& values);

 private:
  void PortChosen(int index);
  void DrawSample(PictureWidget* sample, int fore, int back);
  void FontChosen();
  void Save();

  QComboBox* s2FXW[12] = {};
  QLineEdit* i2ANS[46] = {};
  QLineEdit* s2ANS[29] = {};
  QCheckBox* c2ANS[6] = {};
  QLineEdit *ListFore, *ListBack, *GrphFore, *GrphBack;
  QSlider *ListForeBar, *ListBackBar, *GrphForeBar, *GrphBackBar;
  PictureWidget *Test1, *Test2;
  QLabel* LabelCD;
  bool loading_ = false;
  std::string unread_;  // a file the opening could not read its values from
  int port_ = 1;        // the port whose values are shown
};

}  // namespace zano
