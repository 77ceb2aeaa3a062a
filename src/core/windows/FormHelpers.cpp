// What every window shares (FormHelpers.h). Placing and showing child windows is
// ChildWindow's, which builds on this file, never the reverse.
#include "windows/FormHelpers.h"

#include "Cp932.h"
#include "AtomicFile.h"
#include "ReadFile.h"
#include "Seams.h"
#include "SysFile.h"
#include "TextStyle.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zano {

using namespace literals;

// ---- The main frame ------------------------------------------------------------------------

FrameLink& Frame() {
  static FrameLink link;
  return link;
}

void ResetFrame() { Frame() = FrameLink(); }

void DropFrameHooks() {
  FrameLink& link = Frame();
  FrameLink kept;
  kept.MainFrame = link.MainFrame;
  kept.MenuInit = link.MenuInit;
  kept.MenuConvGpx = link.MenuConvGpx;
  kept.MenuConvNetDe = link.MenuConvNetDe;
  kept.InitGrphDialog = std::move(link.InitGrphDialog);
  kept.ChartMenuChanged = std::move(link.ChartMenuChanged);
  kept.PauseTimers = std::move(link.PauseTimers);
  link = std::move(kept);
}

void SetMainFrame(QWidget* frame) { Frame().MainFrame = frame; }

QWidget* MainFrame() { return Frame().MainFrame.data(); }

void FrameMenusChanged() {
  if (Frame().MenusChanged) Frame().MenusChanged();
}

void MenuListSet(int mode) {
  if (Frame().MenuListSet) Frame().MenuListSet(mode);
}

QWidget* OuterWindow(const QWidget* form) {
  QWidget* p = form->parentWidget();
  return qobject_cast<QMdiSubWindow*>(p) ? p : const_cast<QWidget*>(form);
}

void BringForward(QWidget* form) {
  QWidget* outer = OuterWindow(form);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  outer->show();
  outer->raise();
  outer->activateWindow();
}

void KeysBackAfterRun(QWidget* form, const QPointer<QWidget>& keys) {
  const QWidget* now = QApplication::focusWidget();
  if (keys && form->isAncestorOf(keys) && keys->isVisible() && keys->isEnabled() && (!now || form->isAncestorOf(now)))
    keys->setFocus();
}

void DisableKeepingKeys(QWidget* button, QWidget* form, QWidget* keys) {
  if (button->window()->focusWidget() == button) {
    if (keys && keys != button && form->isAncestorOf(keys) && keys->isVisible() && keys->isEnabled())
      keys->setFocus();
    else
      form->setFocus();
  }
  button->setEnabled(false);
}

// ---- Text and combo boxes ----------------------------------------------------------------

void TextSetStr(QLineEdit* box, std::string_view text) {
  if (!box) return;
  box->setText(cp932ToQString(text));
  box->selectAll();
}

void TextSetInt(QLineEdit* box, std::int16_t value) { TextSetStr(box, std::to_string(value)); }

void TextSetLong(QLineEdit* box, std::int32_t value) { TextSetStr(box, std::to_string(value)); }

std::string SingleText(float value) {
  // Seven significant digits, the precision a Single holds; "%G" drops trailing zeros
  // and a trailing point, and switches to an exponent for very large or small values.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  return buf;
}

double SingleDecimal(float value) {
  if (!std::isfinite(value)) return 0;
  if (std::fabs(value) >= 1e7f) return static_cast<double>(value);
  return std::strtod(SingleText(value).c_str(), nullptr);
}

void TextSetSingle(QLineEdit* box, float value) { TextSetStr(box, SingleText(value)); }

void ComboSetText(QComboBox* box, std::string_view text) {
  if (!box) return;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const QString wanted = cp932ToQString(text);
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemText(i) == wanted) {
      box->setPlaceholderText(QString());
      box->setCurrentIndex(i);
      return;
    }
  }
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(wanted);
  else box->setPlaceholderText(wanted);
}

std::string ComboText(const QComboBox* box) {
  if (!box) return {};
  if (box->currentIndex() >= 0 || box->isEditable()) return qStringToCp932(box->currentText());
  return qStringToCp932(box->placeholderText());
}

namespace {

class SelectOnLeave : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut)
      if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
    return false;
  }
};

}  // namespace

void SelectAllOnLeave(QLineEdit* box) {
  if (box) box->installEventFilter(new SelectOnLeave(box));
}

QRect LineEditTextRoom(const QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  option.rect = box->rect();
  option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  return contents.marginsRemoved(box->textMargins()).adjusted(2, 0, -2, 0);
}

void NumberBox(QLineEdit* box) {
  if (!box) return;
  box->setInputMethodHints(box->inputMethodHints() | Qt::ImhFormattedNumbersOnly);
  const int room = LineEditTextRoom(box).width();
  // The largest value: the widest digit as many times as the box takes, measured whole
  // (a digit's advance is fractional).
  const auto needs = [&](const QFont& font) {
    const QFontMetrics fm(font);
    QChar widest = u'0';
    for (char c = '0'; c <= '9'; ++c)
      if (fm.horizontalAdvance(QLatin1Char(c)) > fm.horizontalAdvance(widest)) widest = QLatin1Char(c);
    return fm.horizontalAdvance(QString(box->maxLength(), widest));
  };
  QFont font = box->font();
  for (int step = 0; step < 40 && needs(font) > room && font.pointSizeF() > 5; ++step)
    font.setPointSizeF(font.pointSizeF() - 0.25);
  if (font != box->font()) box->setFont(font);
}

QLineEdit* NumberBox(QWidget* parent, const QString& name, int width, int top) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setFixedWidth(width);
  box->setValidator(new QIntValidator(0, top, box));
  box->setMaxLength(static_cast<int>(QString::number(top).size()));
  SelectAllOnLeave(box);
  NumberBox(box);
  return box;
}

// ---- Resizable windows and dialogs --------------------------------------------------------

bool FormTooSmall(QWidget* form) {
  if (!form) return true;
  const int width = form->width(), height = form->height();
  if (auto* line = form->findChild<QWidget*>(QStringLiteral("LineFun"))) {
    const QRect g = line->geometry();
    line->setGeometry(g.x(), g.y(), std::max(0, width - g.x()), g.height());
  }
  return height <= 32 || width <= 256;
}

void CommandEscPlace(QWidget* form, bool three) {
  if (!form) return;
  QWidget* b[3];
  for (int i = 0; i < 3; ++i) b[i] = form->findChild<QWidget*>(QStringLiteral("CommandEsc_%1").arg(i));
  const int top = form->height() - 39, width = form->width();
  // They end 16 pixels above the bottom, where a message line along the bottom begins.
  auto place = [top](QWidget* w, int left) {
    if (w) w->setGeometry(left, top, w->width(), 39 - 16);
  };
  if (!three) {
    place(b[0], width - 140);
    place(b[1], width - 70);
    return;
  }
  place(b[1], width - 140);
  place(b[2], width - 70);
  int used = 0;
  for (QWidget* w : b) used += (w ? w->width() : 0) + 5;
  place(b[0], width - used);
}

QWidget* WideHand(QWidget* form) {
  auto* view = new QScrollArea(form);
  view->setObjectName(QStringLiteral("HandView"));
  view->setFrameShape(QFrame::NoFrame);
  view->setFocusPolicy(Qt::NoFocus);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  view->setWidgetResizable(false);
  auto* hand = new QWidget;
  hand->setObjectName(QStringLiteral("HAND"));
  view->setWidget(hand);
  return hand;
}

void WideHandPlace(QWidget* hand, const QRect& place, int contentWidth) {
  QWidget* port = hand->parentWidget();
  auto* view = port ? qobject_cast<QScrollArea*>(port->parentWidget()) : nullptr;
  if (!view) {
    hand->setGeometry(place);
    return;
  }
  view->setGeometry(place);
  const bool wide = contentWidth > place.width();
  const int bar = wide ? view->horizontalScrollBar()->sizeHint().height() : 0;
  hand->resize(std::max(place.width(), contentWidth), std::max(0, place.height() - bar));
}

void KeyStore(const std::string& key, const std::string& value) {
  Registry& reg = Reg();
  reg.Key = key;
  reg.RegSave(value);
}

int TwipsToPixels(int twips) { return (twips + 15 / 2) / 15; }

bool PlaceRestore(QWidget* outer, const std::string& stem, QSize minimum, bool state) {
  Registry& reg = Reg();
  const std::string top = reg.RegGet(stem + ".Top");
  if (!top.empty()) {
    outer->setGeometry(TwipsToPixels(ValLong(reg.RegGet(stem + ".Left"))), TwipsToPixels(ValLong(top)),
                       std::max(minimum.width(), TwipsToPixels(ValLong(reg.RegGet(stem + ".Width")))),
                       std::max(minimum.height(), TwipsToPixels(ValLong(reg.RegGet(stem + ".Height")))));
  }
  if (state) {
    const std::string kept = reg.RegGet(stem + ".WindowState");
    if (!kept.empty()) {
      const int v = ValInt(kept);
      const Qt::WindowStates want = v == 2 ? Qt::WindowMaximized : v == 1 ? Qt::WindowMinimized : Qt::WindowNoState;
      // A child window set to the state it is in already forgets the geometry it goes back
      // to, and comes back from the next maximise at its frame's smallest size.
      if (want != (outer->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) outer->setWindowState(want);
    }
  }
  return !top.empty();
}

void PlaceOrCentre(QWidget* outer, const std::string& stem, bool state) {
  if (PlaceRestore(outer, stem, QSize(300, 150), state)) return;
  if (QWidget* area = outer->parentWidget())
    outer->move(std::max(0, (area->width() - outer->width()) / 2), std::max(0, (area->height() - outer->height()) / 2));
}

void PlaceStore(const QWidget* outer, const std::string& stem) {
  const Qt::WindowStates s = outer->windowState();
  const int state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
  if (state == 0) {
    KeyStore(stem + ".Top", std::to_string(outer->y() * 15));
    KeyStore(stem + ".Left", std::to_string(outer->x() * 15));
    KeyStore(stem + ".Height", std::to_string(outer->height() * 15));
    KeyStore(stem + ".Width", std::to_string(outer->width() * 15));
  }
  KeyStore(stem + ".WindowState", std::to_string(state));
}

bool RefusedUnread(const QString& title, const std::string& file) {
  if (file.empty()) return false;
  tellUser(title, cp932ToQString(file) + QStringLiteral(" を読めません。") + title + QStringLiteral("を開けません。"),
           MbExclamation);
  return true;
}

void FormCenter(QWidget* dialog) {
  if (!dialog) return;
  QWidget* frame = MainFrame();
  if (frame && frame != dialog && !frame->isAncestorOf(dialog)) {
    // A dialog opened from another dialog gives the frame back as it found it, so the
    // frame stays disabled until the outer dialog is done too.
    const bool wasEnabled = frame->isEnabled();
    // Disabling the frame takes the focus from its window; it goes back where it was, or
    // the window the user worked in would no longer hear its keys.
    QPointer<QWidget> focus(frame->focusWidget());
    frame->setEnabled(false);
    QPointer<QWidget> f(frame);
    auto enable = [f, wasEnabled, focus] {
      if (!f) return;
      f->setEnabled(wasEnabled);
      if (!wasEnabled || !focus || !focus->isEnabled()) return;
      f->activateWindow();
      focus->setFocus();
    };
    // The frame is the receiver, so nothing is called once it is gone.
    QObject::connect(dialog, &QObject::destroyed, frame, enable);
    if (auto* d = qobject_cast<QDialog*>(dialog)) QObject::connect(d, &QDialog::finished, frame, enable);
  }

  if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
  const QSize size = dialog->frameGeometry().size();
  QRect area;
  if (frame && frame != dialog) {
    const QRect outer = frame->frameGeometry();
    if (outer.height() >= size.height() && outer.width() >= size.width()) area = outer;
  }
  if (area.isNull()) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    area = screen->availableGeometry();
  }
  dialog->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

// ---- Screen font and frame metrics ------------------------------------------------------------

FormState& Forms() {
  static FormState state;
  return state;
}

void ResetForms() { Forms() = FormState(); }

const std::vector<std::string>& GothicFonts() {
  static const std::vector<std::string> fonts = {
      "ＭＳ ゴシック"_sj, "MS ゴシック"_sj, "標準ゴシック"_sj, "FA ゴシック"_sj, "ＦＡ ゴシック"_sj,
      "IPAGothic", "IPAexGothic", "Noto Sans CJK JP", "VL Gothic", "TakaoGothic",
  };
  return fonts;
}

std::vector<std::string> InstalledFonts() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) out.push_back(qStringToCp932(family));
  return out;
}

void FindGothicFont(int& index, const std::vector<std::string>& installed) {
  for (const std::string& gothic : GothicFonts()) {
    const auto at = std::find(installed.begin(), installed.end(), gothic);
    if (at != installed.end()) {
      index = static_cast<int>(at - installed.begin());
      return;
    }
  }
  index = static_cast<int>(installed.size()) + 1;
}

void FindGothicFont(int& index) { FindGothicFont(index, InstalledFonts()); }

namespace {

void FrameMetrics() {
  FormState& s = Forms();
  const QStyle* style = QApplication::style();
  if (style) {
    s.FrameBorder = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    s.CaptionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int margins = 2 * (style->pixelMetric(QStyle::PM_MenuBarVMargin) +
                             style->pixelMetric(QStyle::PM_MenuBarPanelWidth) +
                             style->pixelMetric(QStyle::PM_MenuBarItemSpacing));
    s.MenuBarHeight = QFontMetrics(QApplication::font("QMenuBar")).height() + margins;
  }
  // 15 twips to the pixel.
  s.FormAddHeight = s.CaptionHeight * 15 + s.FrameBorder * 30;
  s.FormAddWidth = s.FrameBorder * 30;
}

}  // namespace

void InitFont(const std::string& choice, const std::vector<std::string>& installed) {
  FormState& s = Forms();
  if (choice != "自動"_sj) {
    s.ScreenFont = choice;
  } else {
    int index = 0;
    FindGothicFont(index, installed);
    s.ScreenFont = index >= 0 && index < static_cast<int>(installed.size()) ? installed[index] : std::string();
  }
  FrameMetrics();
}

void InitFont(const std::string& choice) { InitFont(choice, InstalledFonts()); }

// ---- Keyboard --------------------------------------------------------------------------------

int KeyShiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 16 : 0);
}

int KeyShiftState() { return KeyShiftState(QGuiApplication::queryKeyboardModifiers()); }

int KeyShiftState(const QKeyEvent& event) {
  Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool down = event.type() != QEvent::KeyRelease;
  if (event.key() == Qt::Key_Shift) modifiers.setFlag(Qt::ShiftModifier, down);
  if (event.key() == Qt::Key_Control) modifiers.setFlag(Qt::ControlModifier, down);
  return KeyShiftState(modifiers);
}

// ---- The printer -------------------------------------------------------------------------------

PrinterState::PrinterState() = default;
PrinterState::~PrinterState() = default;
PrinterState::PrinterState(PrinterState&&) noexcept = default;
PrinterState& PrinterState::operator=(PrinterState&&) noexcept = default;

PrinterState& Printer() {
  static PrinterState state;
  return state;
}

namespace {

void LayOut(PrinterState& p);

// While a document bound for a PDF file is open: the file the user chose (UTF-8), and the
// private file the printer writes the document into meanwhile. The document is put in the
// chosen file only once it is whole, through the program's one way of replacing a file,
// so a file that cannot be written is told and left as it was.
struct PdfDocument {
  std::string target;
  std::string scratch;
};
PdfDocument& PdfFile() {
  static PdfDocument file;
  return file;
}

// Ends the open document: its pages are set and written out; the frame hears that none is
// open.
void DocumentEnd() {
  PrinterState& p = Printer();
  if (!p.Painter || !p.Painter->isActive()) {
    p.Pieces.clear();
    p.Line.clear();
    return;
  }
  LayOut(p);
  const bool ended = p.Painter->end();
  if (Frame().PrintOpen) Frame().PrintOpen(false);
  if (PdfFile().target.empty()) {
    if (!ended)
      tellUser(QStringLiteral("印刷"), QStringLiteral("プリンタへの印刷を終えられませんでした。"), MbExclamation);
    return;
  }
  // The document as the printer wrote it, put in the chosen file whole or not at all.
  const std::string target = std::exchange(PdfFile().target, {});
  const std::string scratch = std::exchange(PdfFile().scratch, {});
  if (p.Device) p.Device->setOutputFileName(QString::fromStdString(target));
  std::string bytes;
  const bool written = ended && ReadFileWhole(scratch, bytes) == ReadStatus::Ok && !bytes.empty() &&
                       replaceFile(std::filesystem::path(target), bytes);
  std::error_code ec;
  sys::remove(scratch, ec);
  if (!written)
    tellUser(QStringLiteral("印刷"), QStringLiteral("%1 に書き込めませんでした。").arg(QString::fromStdString(target)),
             MbExclamation);
}

// A private file of the system's temporary folder for the printer to write a PDF document
// into; empty when none could be made.
std::string PdfScratchFile() {
  static int made = 0;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  for (int tries = 0; tries < 100; ++tries) {
    const std::filesystem::path name =
        folder / ("zano-print-" + std::to_string(::getpid()) + "-" + std::to_string(++made) + ".pdf");
    const int fd = sys::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      sys::close(fd);
      return name.string();
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

// A new device with the choices of `from` (none: the system's default printer).
std::unique_ptr<QPrinter> DeviceLike(const QPrinter* from, QPageLayout::Orientation orientation) {
  auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!from) {
    device->setPageOrientation(orientation);
    return device;
  }
  if (from->outputFormat() == QPrinter::NativeFormat && !from->printerName().isEmpty()) {
    device->setPrinterName(from->printerName());
  } else if (from->outputFormat() == QPrinter::PdfFormat) {
    device->setOutputFormat(QPrinter::PdfFormat);
    device->setOutputFileName(from->outputFileName());
  }
  device->setPageLayout(from->pageLayout());
  device->setCopyCount(from->copyCount());
  device->setCollateCopies(from->collateCopies());
  device->setColorMode(from->colorMode());
  device->setDuplex(from->duplex());
  return device;
}

}  // namespace

void ResetPrinter() {
  DocumentEnd();
  Printer() = PrinterState();
}

namespace {

QPrinter& Device() {
  PrinterState& p = Printer();
  if (!p.Device) p.Device = DeviceLike(nullptr, p.Orientation);
  return *p.Device;
}

// The painter of the open document; a document is begun when none is open. Null when
// the printer cannot be started: the user is told once a report, and the report's lines
// that follow are dropped without another word.
QPainter* Page() {
  PrinterState& p = Printer();
  if (p.Painter && p.Painter->isActive()) return p.Painter.get();
  if (p.Refused) return nullptr;
  QPrinter& printer = Device();
  // Otherwise the printer, or the PDF file, chosen in the frame's printer dialog.
  if (!p.OutputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(p.OutputFile));
  }
  // A PDF file is written by the printer into a private file first (DocumentEnd).
  // A file that cannot be replaced (no folder of that name, no plain file, read-only) is
  // refused before the document begins, as a printer that cannot start.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    const std::filesystem::path target = printer.outputFileName().toStdString();
    std::error_code ec;
    const bool placeable = std::filesystem::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec) &&
                           replaceable(target);
    if (placeable) PdfFile().scratch = PdfScratchFile();
    if (!PdfFile().scratch.empty()) {
      PdfFile().target = printer.outputFileName().toStdString();
      printer.setOutputFileName(QString::fromStdString(PdfFile().scratch));
    }
  }
  if (!p.Painter) p.Painter = std::make_unique<QPainter>();
  const bool unplaced =
      printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && PdfFile().scratch.empty();
  if (unplaced || !p.Painter->begin(&printer)) {
    if (!PdfFile().target.empty()) {
      printer.setOutputFileName(QString::fromStdString(std::exchange(PdfFile().target, {})));
      std::error_code ec;
      sys::remove(std::exchange(PdfFile().scratch, {}), ec);
    }
    p.Refused = true;
    const QString where = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
                              ? QStringLiteral("ファイル %1 に書き込めません。").arg(printer.outputFileName())
                              : QStringLiteral("プリンタが見つからないか、使用できません。");
    // A device whose begin failed stays busy and takes no new choice of printer or file;
    // the next document begins on a fresh one like it.
    p.Device = DeviceLike(&printer, p.Orientation);
    p.Painter.reset();
    tellUser(QStringLiteral("印刷"),
             QStringLiteral("印刷を開始できませんでした。") + where +
                 QStringLiteral("\nﾌｧｲﾙ → プリンタの設定 で、プリンタまたは PDF ファイルへの出力を選んでください。"),
             MbExclamation);
    return nullptr;
  }
  if (Frame().PrintOpen) Frame().PrintOpen(true);
  p.Painter->setFont(p.Font);
  p.Painter->setPen(Qt::black);
  p.CurrentX = 0;
  p.CurrentY = 0;
  return p.Painter.get();
}

}  // namespace

namespace {

// True when the font sets text in columns by its CP932 bytes: every half-width character
// as wide as any other, and a full-width one twice as wide. Printed reports line their
// columns up by byte counts; a proportional font would scatter them.
bool ColumnsByBytes(const QString& family) {
  QFont font(family);
  font.setPointSizeF(9);
  if (QFontInfo(font).family() != family) return false;  // not installed: a stand-in answers
  const QFontMetricsF m(font);
  const double half = m.horizontalAdvance(QLatin1Char('W'));
  const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
  return half > 0 && near(m.horizontalAdvance(QLatin1Char('i')), half) &&
         near(m.horizontalAdvance(QLatin1Char('1')), half) && near(m.horizontalAdvance(QChar(0x6F22)), 2 * half) &&
         near(m.horizontalAdvance(QChar(0xFF71)), half);  // ｱ: half-width kana
}

QString PrintFamily() {
  QStringList candidates;
  for (const std::string& gothic : GothicFonts()) candidates << cp932ToQString(gothic);
  candidates << QFontDatabase::families(QFontDatabase::Japanese);
  for (const QString& family : candidates)
    if (ColumnsByBytes(family)) return family;
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

void PrintFont() {
  PrinterState& p = Printer();
  if (!p.PrintFontArmed) return;
  p.Font.setFamily(PrintFamily());
  p.Font.setPointSizeF(9);
  if (p.Painter && p.Painter->isActive()) p.Painter->setFont(p.Font);
  p.PrintFontArmed = false;
}

int PrintStart(int, int, int, int, int) {
  PrinterState& p = Printer();
  p.Refused = false;
  // What an earlier report left on its last line stays its own.
  if (!p.Line.isEmpty()) {
    p.Pieces.push_back({p.Line, {}, false});
    p.Line.clear();
  }
  p.Pieces.push_back({{}, {}, true});
  return 0;
}

void PrintCharSize(int, int) {}

int PrintInit() { return 0; }

bool PrintLine(std::FILE* file, std::string_view text, int n) {
  if (file) {
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    for (int i = 0; i < n; ++i) ok = std::fputs("\r\n", file) >= 0 && ok;
    return ok;
  }

  if (!Page()) return false;
  PrinterState& p = Printer();
  p.Line += cp932ToQString(text);
  for (int i = 0; i < n; ++i) {
    p.Pieces.push_back({p.Line, {}, false});
    p.Line.clear();
  }
  return true;
}

bool PrintImage(const QImage& image) {
  if (!Page()) return false;
  PrinterState& p = Printer();
  if (!p.Line.isEmpty()) {
    p.Pieces.push_back({p.Line, {}, false});
    p.Line.clear();
  }
  p.Pieces.push_back({{}, image, false});
  return true;
}

namespace {

// The smallest font a report is stepped down to, and the step: smaller print is no longer
// read; a report wider than that wraps its lines instead.
constexpr double kSmallestPoints = 4.5, kPointStep = 0.25;

// The line cut where it must be to fit `width`: at the last blank before the edge (a figure
// stands whole on one side), or at the edge where the line has no blank there.
std::vector<QString> Wrapped(const QString& line, const QFontMetricsF& m, double width) {
  std::vector<QString> out;
  QString rest = line;
  while (m.horizontalAdvance(rest) > width && rest.size() > 1) {
    qsizetype fits = 1;
    while (fits < rest.size() && m.horizontalAdvance(rest.left(fits + 1)) <= width) ++fits;
    const qsizetype blank = rest.left(fits + 1).lastIndexOf(u' ');
    const qsizetype cut = blank > 0 ? blank : fits;
    out.push_back(rest.left(cut));
    rest = rest.mid(cut);
    // The blanks a cut falls among belong to neither side.
    while (rest.startsWith(u' ') && m.horizontalAdvance(rest) > width) rest.remove(0, 1);
  }
  out.push_back(rest);
  return out;
}

// The font of the report from `from`: the printer font, stepped down until its widest line
// fits `width`, no smaller than the smallest step.
QFont ReportFont(const PrinterState& p, std::size_t from, double width, QPaintDevice* device) {
  QFont font = p.Font;
  if (font.pointSizeF() <= 0) return font;
  double widest = 0;
  for (std::size_t i = from; i < p.Pieces.size() && (i == from || !p.Pieces[i].reportStart); ++i)
    widest = std::max(widest, QFontMetricsF(font, device).horizontalAdvance(p.Pieces[i].line));
  if (widest <= width) return font;
  double points = std::floor(font.pointSizeF() * width / widest / kPointStep) * kPointStep;
  for (;; points -= kPointStep) {
    points = std::max(points, kSmallestPoints);
    font.setPointSizeF(points);
    const QFontMetricsF m(font, device);
    bool fits = true;
    for (std::size_t i = from; fits && i < p.Pieces.size() && (i == from || !p.Pieces[i].reportStart); ++i)
      fits = m.horizontalAdvance(p.Pieces[i].line) <= width;
    if (fits || points <= kSmallestPoints) return font;
  }
}

// Sets the document's reports on its pages, from the top of the first.
void LayOut(PrinterState& p) {
  if (!p.Line.isEmpty()) {
    p.Pieces.push_back({p.Line, {}, false});
    p.Line.clear();
  }
  QPainter& painter = *p.Painter;
  QPrinter& printer = Device();
  const QRectF printable(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  int page = 0;
  p.CurrentX = p.CurrentY = 0;
  QFont font = p.Font;
  for (std::size_t i = 0; i < p.Pieces.size(); ++i) {
    const PrinterState::Piece& piece = p.Pieces[i];
    if (i == 0 || piece.reportStart) {
      font = ReportFont(p, i, printable.width(), &printer);
      painter.setFont(font);
    }
    if (!piece.image.isNull()) {
      // As wide as the page's printable width, its aspect kept (one screen pixel per printer
      // dot would put a chart 16 mm wide on A4), and no taller than the rest of the page.
      const QImage& image = piece.image;
      const double below = std::max(1.0, printable.height() - p.CurrentY);
      const double scale = std::min(printable.width() / std::max(1, image.width()), below / std::max(1, image.height()));
      const QSize size(static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale));
      painter.drawImage(QRect(QPoint(0, static_cast<int>(p.CurrentY)), size), image);
      p.CurrentY += size.height();
      continue;
    }
    if (piece.reportStart) continue;
    const QFontMetricsF m(font, &printer);
    // A figure fault a test plants reaches the paper as it reaches the screen.
    for (const QString& line : Wrapped(FigureAsDrawn(piece.line), m, printable.width())) {
      if (p.CurrentY > 0 && p.CurrentY + m.height() > printable.height()) {
        printer.newPage();
        ++page;
        p.CurrentY = 0;
      }
      painter.drawText(QPointF(0, p.CurrentY + m.ascent()), line);
      if (p.OnText && !line.isEmpty())
        p.OnText(page, QRectF(0, p.CurrentY, m.horizontalAdvance(line), m.height()), line, printable, font);
      p.CurrentY += m.lineSpacing();
    }
  }
  p.Pieces.clear();
  p.CurrentX = p.CurrentY = 0;
}

}  // namespace

void PrintEject() {
  PrinterState& p = Printer();
  p.Refused = false;
  DocumentEnd();
  p.CurrentX = 0;
  p.CurrentY = 0;
  if (p.Device) p.Device->setPageOrientation(p.Orientation);
}

std::unique_ptr<QPrinter> PrinterToChoose() {
  const PrinterState& p = Printer();
  std::unique_ptr<QPrinter> device = DeviceLike(p.Device.get(), p.Orientation);
  // An open document's PDF goes to the file the user chose, not the printer's private one.
  if (!PdfFile().target.empty()) device->setOutputFileName(QString::fromStdString(PdfFile().target));
  return device;
}

void PrinterChosen(std::unique_ptr<QPrinter> device) {
  PrinterState& p = Printer();
  DocumentEnd();
  p.Painter.reset();
  p.CurrentX = 0;
  p.CurrentY = 0;
  p.Orientation = device->pageLayout().orientation();
  p.Device = std::move(device);
  p.Refused = false;
  p.PrintFontArmed = true;
}

// ---- VHard -------------------------------------------------------------------------------------

VHard::VHard(QWidget* parent) : PictureWidget(parent) {
  setWindowTitle(QStringLiteral("HARD"));
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  picture().setBackColor(QColor(192, 192, 192));
  picture().clear();
}

}  // namespace zano
