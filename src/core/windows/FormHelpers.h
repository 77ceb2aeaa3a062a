#pragma once
// What every window shares: filling text and combo boxes, the minimum-size test and the
// bottom buttons of resizable windows, centring dialogs on the main frame, the screen
// font and the window frame metrics, the printer and report lines, and the Shift and
// Ctrl keys.
//
// The main frame lives in a higher layer. It registers itself here when it loads
// (SetMainFrame) and shows the menu states kept here, so that the windows of this layer
// can disable it, centre on it and switch its menu entries without knowing its class.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Picture.h"

class QComboBox;
class QLineEdit;
class QPainter;
class QImage;
class QKeyEvent;
class QPrinter;

namespace zano {

// ---- The main frame as this layer knows it ----------------------------------------------

// The frame's contract-month (限月) submenu as a chart load sets it up for its starting
// date: entry 0 of the chart menu MenuGrphMode enabled only with more than one month; the
// 17 entries of MenuGrphTuki with their captions (CP932: "当限", "2007年3月限" ..., "先限"),
// which of them are visible, and the one entry that carries the check mark.
struct TukiMenuState {
  static constexpr int kEntries = 17;
  bool Enabled = false;
  std::string Captions[kEntries];
  bool Visible[kEntries] = {};
  int Checked = 0;
};

struct FrameLink {
  QPointer<QWidget> MainFrame;  // null until the frame loads (and in most tests)

  // Menu entries whose state is decided down here. The frame shows them and is told by
  // MenusChanged after every change.
  bool MenuInit = false;       // "環境設定(&E)...": rights level above 0
  bool MenuConvGpx = false;    // "ＧＰＸのデータ変換": the ＧＰＸ data is switched on
  // "ＮｅｔＤｅチャートのデータ変換", the tools entry "ＮｅｔＤｅチャート" and the tenth
  // drop-down entry of tool-bar button 6: the chart program's data is switched on.
  bool MenuConvNetDe = false;
  std::function<void()> MenusChanged;

  // Openers of windows of higher layers, registered by them: the chart colour preview
  // behind the environment settings window's "詳細設定", modal, with the values 0 .. 255
  // of that window's chart fore and back sliders.
  std::function<void(int fore, int back)> InitGrphDialog;

  // The frame's main-mode setter (1 ﾁｬｰﾄ .. 6 指数): captions the product-menu title and
  // shows it. Windows of every layer call it through MenuListSet when they are activated.
  std::function<void(int mode)> MenuListSet;
  // Registered by the active chart window: a chart item of the frame's 商品 menu changed,
  // so the chart redraws from the menu's ticks.
  std::function<void()> ChartMenuChanged;
  // The tick of a frame menu item by its name ("MenuLine21_0", "MenuGrphTuki_3",
  // "MenuGrphMode_4"), and setting it; the active chart reads and sets the ticks of the
  // chart menus.
  std::function<bool(const std::string& item)> MenuTick;
  std::function<void(const std::string& item, bool ticked)> SetMenuTick;
  // Shows the frame's pop-up menu (edit commands and data conversion) at the pointer: a
  // right click on a list window's grid.
  std::function<void()> MenuPop;
  // Shows the chart's tool pop-up (GrphPop) at the pointer and returns when it closes, so
  // that the chart reads which of its ticks changed.
  std::function<void()> GrphPop;
  // Puts a child window into the frame's child area and shows it.
  std::function<void(QWidget* form)> AddChild;
  // Shows or hides the chart group of the frame's 商品 menu (MenuGrphMode 0 .. 5):
  // shown while a chart is active.
  std::function<void(bool visible)> GrphMenuShow;
  // Sets the contract-month submenu; called by every chart and scan load.
  std::function<void(const TukiMenuState& menu)> TukiMenuSet;
  // Stops (true) and restarts (false) the frame's timers Timer1 and Timer2, which stay
  // still while the export and the data maintenance handle a folder's files.
  std::function<void(bool paused)> PauseTimers;
  // A printer document was begun (true) or ended (false). What is printed goes out only
  // when its document ends, by ﾌｧｲﾙ → 排出 for the reports that leave it open, so the
  // frame says so while one is open.
  std::function<void(bool open)> PrintOpen;
};

FrameLink& Frame();
// No frame, every entry off, no hooks.
void ResetFrame();
// The frame's unload: the hooks it registered for its menus and child area go. The frame
// itself, the menu states and the hooks windows registered (chart colour preview, chart
// menu change) stay, and so does the timer pause: the frame has stopped its timers by then.
void DropFrameHooks();

void SetMainFrame(QWidget* frame);
QWidget* MainFrame();
// Tells the frame that FrameLink's menu states changed.
void FrameMenusChanged();
// The frame's main-mode setter, when there is a frame.
void MenuListSet(int mode);
// The window as the frame holds it: its MDI sub-window, or the form itself when it has
// none. Placement, state and closing go to it.
QWidget* OuterWindow(const QWidget* form);
// Brings an open window forward: made the frame's active child, shown (a minimised one
// too) and raised; the command that would open a window of one instance calls this.
void BringForward(QWidget* form);
// Gives `keys` (where the user had the keys as a run of `form` began) the keys again once
// the run has ended: a start button disabled for the run hands them on to the next
// control. Not when the user has gone to another window meanwhile, nor to a control that
// went or cannot take them.
void KeysBackAfterRun(QWidget* form, const QPointer<QWidget>& keys);
// Disables `button`, a stop request that takes no second press while the work of `form`
// winds down, keeping the keys in the window: a disabled control hands its keys on to the
// next one along (another button, a control of another window), which the user never
// chose. When the button has them they go to `keys` (the control the work was started
// from) where it can take them, else to the window itself.
void DisableKeepingKeys(QWidget* button, QWidget* form, QWidget* keys = nullptr);

// ---- Text and combo boxes ----------------------------------------------------------------

// Sets the box's text (CP932) and selects all of it.
void TextSetStr(QLineEdit* box, std::string_view text);
// The same with a number's plain decimal text: no leading blank, "-" for a negative
// value, a Single with at most seven significant digits.
void TextSetInt(QLineEdit* box, std::int16_t value);
void TextSetLong(QLineEdit* box, std::int32_t value);
void TextSetSingle(QLineEdit* box, float value);
// The plain decimal text TextSetSingle shows.
std::string SingleText(float value);
// The decimal number a Single stands for, the one its SingleText reads (0.1f is 0.1, not
// 0.100000001); from 10^7 on, where that text turns to an exponent of seven digits, the
// whole number the Single is.
double SingleDecimal(float value);

// Selects the first item equal to the text without its trailing blanks. When no item is
// equal, no item is selected and the box shows the text: as its edit text when it is
// editable, else as its placeholder.
void ComboSetText(QComboBox* box, std::string_view text);
// What the box shows (CP932): the current item, the edit text or the placeholder that
// ComboSetText left.
std::string ComboText(const QComboBox* box);

// Leaving the box selects all of its text (the box keeps the selection for the next
// time it gets the focus).
void SelectAllOnLeave(QLineEdit* box);

// Where a line edit sets its text line, in the box's coordinates: inside its frame and its
// text margins, less the line edit's own margin of two pixels on each side, as high as
// its contents (the line itself stands centred in that height).
QRect LineEditTextRoom(const QLineEdit* box);

// A box that takes a number of at most its maxLength characters: the input method is
// asked for digits, and a font whose digits are too wide for the box (a larger screen
// font, the desktop's own) is set smaller until the largest value it takes shows whole.
void NumberBox(QLineEdit* box);

// A new box `width` pixels wide for a whole number from 0 to `top`, named `name`: it
// takes no more digits than `top` has, selects its text on leaving and shows its largest
// value whole, as above.
QLineEdit* NumberBox(QWidget* parent, const QString& name, int width, int top);

// ---- Resizable windows and dialogs --------------------------------------------------------

// True when the form's inner height is 32 pixels or less or its inner width 256 or less
// (also without a form). In every case the form's separator line "LineFun", when it has
// one, is stretched to end at the inner width. Resize handlers stop laying out on true.
bool FormTooSmall(QWidget* form);

// Places the form's bottom buttons "CommandEsc_0" .. "_2" along the bottom right edge,
// each with its top 39 pixels above the inner height and its bottom 16 above it, where a
// message line along the bottom begins: two buttons at inner width - 140 and - 70; three
// with 1 and 2 there and 0 to the left of them.
void CommandEscPlace(QWidget* form, bool three);

// A window's grid area that may be wider than the window: WideHand makes the area (named
// "HAND") inside a view of the form that scrolls it sideways, and WideHandPlace puts the view
// at `place` and makes the area as wide as `contentWidth` (at least the view) and as high as
// the view leaves above its scroll bar. The grids inside keep their own up-and-down scrolling.
QWidget* WideHand(QWidget* form);
void WideHandPlace(QWidget* hand, const QRect& place, int contentWidth);

// For a dialog's load: disables the main frame until the dialog finishes or goes away
// (then the frame is as it was before, so a dialog opened from a dialog leaves it
// disabled for the outer one), then centres the dialog on the frame when the frame is at least as high and as wide as
// the dialog, otherwise on the screen. A dialog must not be a child of the frame (it
// would be disabled with it); one that is has the frame left enabled, its modality
// keeping the frame's input away.
void FormCenter(QWidget* dialog);

// A settings dialog whose values could not be read from `file` (a system name; empty when
// all were read) does not come up: its defaults would be saved over the file. Tells
// "<file> を読めません。<title>を開けません。" and returns true when `file` is not empty.
bool RefusedUnread(const QString& title, const std::string& file);

// ---- Window placement ----------------------------------------------------------------------

// A settings key written in one call (the store's Key, then RegSave).
void KeyStore(const std::string& key, const std::string& value);

// Pixels of a length the settings store keeps in twips (15 to a pixel), rounded.
int TwipsToPixels(int twips);

// The placement a window keeps under `stem` + ".Top", ".Left", ".Width", ".Height" (twips)
// and ".WindowState" (0 normal, 1 minimised, 2 maximised). `outer` is the window as the
// frame holds it (its MDI sub-window). PlaceRestore sets the stored geometry, each size at
// least the minimum given, and, with `state`, the stored window state; false when no
// placement is stored (the window then places itself). PlaceStore writes the geometry of a
// normal window and the state of any.
bool PlaceRestore(QWidget* outer, const std::string& stem, QSize minimum, bool state);
void PlaceStore(const QWidget* outer, const std::string& stem);
// PlaceRestore with a minimum of 300 x 150 pixels; a window without a stored placement
// is centred in the frame's child area.
void PlaceOrCentre(QWidget* outer, const std::string& stem, bool state);

// ---- Screen font and frame metrics ------------------------------------------------------------

struct FormState {
  std::string ScreenFont;  // CP932 family of the list pictures; empty: the default font
  int FrameBorder = 0;     // pixels: sizing frame width
  int CaptionHeight = 0;   // pixels: caption height
  int MenuBarHeight = 0;   // pixels: menu bar height
  int FormAddHeight = 0;   // twips a window adds to its inner height
  int FormAddWidth = 0;    // twips a window adds to its inner width
};

FormState& Forms();
void ResetForms();

// The Japanese gothic fonts looked for, in this order (CP932): the Windows fonts the
// program grew up with, then the gothic fonts Linux systems carry. The monospaced ones
// (IPAGothic first) have half-width characters exactly one text cell wide, which lets
// the text cells draw whole lines at once.
const std::vector<std::string>& GothicFonts();
// The installed screen fonts (CP932 family names), in the font database's order.
std::vector<std::string> InstalledFonts();

// Sets `index` to the index (from 0) in `installed` of the first gothic font of the list
// that is installed, or to the number of installed fonts plus one when none is.
void FindGothicFont(int& index, const std::vector<std::string>& installed);
void FindGothicFont(int& index);

// Sets ScreenFont from a choice: the choice itself, or for "自動" the first installed
// gothic font (empty when there is none); then the frame metrics.
void InitFont(const std::string& choice, const std::vector<std::string>& installed);
void InitFont(const std::string& choice);

// ---- Keyboard --------------------------------------------------------------------------------

// 1 when a Shift key is down, plus 16 when a Ctrl key is down.
int KeyShiftState(Qt::KeyboardModifiers modifiers);
int KeyShiftState();
// The same as it stands after a key event: the system reports the modifiers as they were
// before the event, so the release of Shift itself still says Shift is down, and a window
// refreshing its function-key line on that release would stay in the Shift set.
int KeyShiftState(const QKeyEvent& event);

// ---- The printer -------------------------------------------------------------------------------

struct PrinterState {
  // Set by the frame's load and after its printer dialog; the next report chooses the
  // printer font.
  bool PrintFontArmed = false;
  // A native file name: print into this PDF file instead of the system printer.
  std::string OutputFile;
  // The orientation last chosen in the frame's printer dialog; each new document gets it.
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  QFont Font;                   // the printer font
  // The report under way could not begin its document: the user has been told, and the
  // report's other lines are dropped. The next report (PrintStart), a new choice in the
  // printer dialog and PrintEject try the printer again.
  bool Refused = false;
  // The open document's reports as they were given, laid out on its pages when it ends:
  // each report in the printer font, or a step smaller where its widest line would not fit
  // the page's printable width, so that no column falls off the paper and no figure is cut.
  struct Piece {
    QString line;          // a line of text (without its line end)
    QImage image;          // or a picture, when not null
    bool reportStart = false;  // a new report begins here (PrintStart)
  };
  std::vector<Piece> Pieces;
  QString Line;                 // the line under way: n = 0 lets the next call continue it
  double CurrentX = 0;          // print position in device pixels, inside the margins, while laid out
  double CurrentY = 0;
  std::unique_ptr<QPrinter> Device;   // made on first use
  std::unique_ptr<QPainter> Painter;  // active while a document is open
  // Called with every line set on paper: its page (from 0), its box and the page's printable
  // rectangle, in device pixels, and the font it is set in. Tests read the pages back by it.
  std::function<void(int page, const QRectF& box, const QString& text, const QRectF& printable, const QFont& font)>
      OnText;

  PrinterState();
  ~PrinterState();
  PrinterState(PrinterState&&) noexcept;
  PrinterState& operator=(PrinterState&&) noexcept;
};

PrinterState& Printer();
// Ends an open document (it is written out) and forgets the printer.
void ResetPrinter();

// When armed: the first gothic font installed that sets text in columns by its bytes
// (half-width characters of one width, full-width ones twice that) becomes the printer
// font at 9 points, else another Japanese font that does, else the system's fixed font;
// the flag is cleared. Otherwise nothing.
void PrintFont();
// Called before every report is printed: a printer that refused an earlier report is
// tried again, so that each refused report is told, and the report's lines get a font of
// their own on paper. Returns 0.
int PrintStart(int kind, int a, int b, int c, int d);
// Hooks of the printing routines that have nothing to do here.
void PrintCharSize(int widthPercent, int heightPercent);
int PrintInit();
// With a file: the text without a line end, then n line ends (CR LF each), the fixed-width
// lines as they are. Without one (nullptr): the text on the printer at its current
// position, then n line ends; a document is begun when none is open. The document's pages
// are set when it ends (PrintEject): a full page goes on to the next, and a report whose
// widest line is wider than the page is set in a font stepped down until it fits (past the
// smallest step, its lines wrap at a blank, never inside a figure). n = 0 lets the next
// call continue the line. False when nothing could be written.
bool PrintLine(std::FILE* file, std::string_view text, int n);
// Ends the printer document, so that the page is ejected, and gives the printer the
// orientation last chosen.
void PrintEject();
// A new printer device for the frame's printer dialog, with the choices in use (the
// printer or the PDF file, the paper, its orientation, copies, colour and sides): the
// dialog never works on a device that has a document open.
std::unique_ptr<QPrinter> PrinterToChoose();
// What the printer dialog chose becomes the printer of every report after it: a document
// still open is ended first (its pages go where they were begun), the orientation is kept
// for the documents to come, a refused printer is tried again and the printer font is
// chosen again.
void PrinterChosen(std::unique_ptr<QPrinter> device);
// Draws the image at the print position, scaled to the page's printable width with its
// aspect kept (less when the rest of the page is not tall enough), when the document's
// pages are set; a document is begun when none is open. False when the printer cannot be
// started.
bool PrintImage(const QImage& image);

// ---- The print surface of screen copies ---------------------------------------------------------

// A form that is never shown: caption "HARD", no border, pixel scale, back colour
// (192, 192, 192), its drawing kept in its picture. The chart window copies its screen
// into it and prints it.
class VHard : public PictureWidget {
 public:
  explicit VHard(QWidget* parent = nullptr);
};

}  // namespace zano
