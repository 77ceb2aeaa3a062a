/*
 * Edits the two outside stock data sources kept in records 1 and 2 of INIT0001.DEF. The
 * constructor builds the controls, reads both records with InitCorpLoad and fills the controls
 * through Show; InitCorpDialog then runs the window only if that read succeeded. OK goes the other
 * way: Values collects the controls, and InitCorpSave writes the records and afterwards updates
 * the frame's menu flags and the shared Environment. Texts are held as CP932 bytes in
 * InitCorpValues and become QString only at the widgets.
 */
#include "windows/FormInitCorp.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"
#include "windows/FormInitCorpEdit.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zano {

namespace {

// Only the half-width space counts, so an empty text is blank too, while a full-width space (two
// other bytes in CP932) makes a text non-blank.
bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Cutting byte by byte cannot split a CP932 character: the second byte of a double-byte character
// is 40 hex or above, never a space (20 hex).
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The flag follows from the text alone: "D:\GK  " gives on with "D:\GK", while "" or "   " gives
// off with an empty path. Leading spaces are kept.
InitLinkItem Item(const std::string& path) {
  return Blank(path) ? InitLinkItem{false, ""} : InitLinkItem{true, TrimRight(path)};
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the widget with its own type, so creating, naming and storing it fit in one expression.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

}  // namespace

// The switches come from item 0 of each record, but the folders are taken as text without looking
// at the flags of items 1 and 2. The fields are filled even when unread is set, so a caller must
// test unread before using them.
InitCorpValues InitCorpLoad() {
  InitCorpValues v;
  InitLinkRec gpx, netDe;
  // Each record is a read of its own: either failing leaves the window nothing it may show.
  bool unreadGpx = false, unreadNetDe = false;
  InitLinkRead(1, gpx, &unreadGpx);
  InitLinkRead(2, netDe, &unreadNetDe);
  if (unreadGpx || unreadNetDe) v.unread = Env().DataDir + "INIT0001.DEF";
  v.Gpx = gpx.item[0].on;
  v.GpxDir[0] = gpx.item[1].path;
  v.GpxDir[1] = gpx.item[2].path;
  v.NetDe = netDe.item[0].on;
  v.NetDeProgram = netDe.item[0].path;
  return v;
}

// Both records go to one InitLinkWrite call, and a failure returns before any menu flag or
// Environment value has changed.
bool InitCorpSave(const InitCorpValues& values) {
  InitLinkRec gpx, netDe;
  gpx.item[0] = {values.Gpx, ""};
  // The folders are stored whether or not the box is ticked, so switching the source off does not
  // lose them.
  gpx.item[1] = Item(values.GpxDir[0]);
  gpx.item[2] = Item(values.GpxDir[1]);
  // Item does not fit here, because item 0 of record 2 carries both the check box and the program
  // path. A ticked box with a blank program is still stored as on, with an empty text.
  netDe.item[0] = {values.NetDe, Blank(values.NetDeProgram) ? std::string() : TrimRight(values.NetDeProgram)};
  if (!InitLinkWrite({{1, gpx}, {2, netDe}})) return false;

  FrameLink& frame = Frame();
  frame.MenuConvGpx = values.Gpx;
  if (values.Gpx) GpxInit();
  frame.MenuConvNetDe = values.NetDe;
  if (values.NetDe) {
    NetDeInit();
  } else {
    // NetDeInit runs only for a source that is on, so switching off has to reset the day index
    // here; otherwise the values of the earlier setting would stay in memory.
    Environment& e = Env();
    e.NetDeDates[0][0] = 0;
    e.NetDeDates[1][0] = 0;
    e.NetDeLast = 0;
  }
  // Comes after both flags are set, so one call covers both sources.
  FrameMenusChanged();
  return true;
}

FormInitCorp::FormInitCorp(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q("株式設定"));
  auto* grid = new QGridLayout(this);

  Check4[0] = Named(new QCheckBox(Q("ＧＰＸデータ"), this), "Check4_0");
  grid->addWidget(Check4[0], 0, 0, 1, 4);
  const char* gpxLabels[] = {"Ｇｋﾌｫﾙﾀﾞ", "Ｇｏﾌｫﾙﾀﾞ"};
  for (int i = 0; i < 2; ++i) {
    grid->addWidget(new QLabel(Q(gpxLabels[i]), this), 1 + i, 0);
    TextGpx[i] = Named(new QLineEdit(this), QStringLiteral("TextGpx_%1").arg(i));
    TextGpx[i]->setMinimumWidth(260);
    SelectAllOnLeave(TextGpx[i]);
    grid->addWidget(TextGpx[i], 1 + i, 1);
    CommandDir[i] = Named(new QPushButton(QStringLiteral(".."), this), QStringLiteral("CommandDir_%1").arg(i));
    CommandDir[i]->setFixedWidth(28);
    grid->addWidget(CommandDir[i], 1 + i, 2);
    CommandEdit[i] = Named(new QPushButton(Q("単位"), this), QStringLiteral("CommandEdit_%1").arg(i));
    grid->addWidget(CommandEdit[i], 1 + i, 3);

    // The index is captured by value, as the loop variable is gone by the time of a click. Any
    // result but 1 leaves the typed folder as it was.
    connect(CommandDir[i], &QPushButton::clicked, this, [this, i] {
      std::string folder;
      if (FolderBrowse(folder, this) == 1) TextGpx[i]->setText(cp932ToQString(folder));
      TextGpx[i]->setFocus();
    });
    // The unit window writes its table on its own OK, so cancelling this window afterwards does
    // not take those changes back.
    connect(CommandEdit[i], &QPushButton::clicked, this, [this, i] {
      FormInitCorpEdit edit(i == 0 ? "CORP_GPK.DAT" : "CORP_GPO.DAT");
      if (!RefusedUnread(edit.windowTitle(), edit.Unread())) runDialog(edit);
      TextGpx[i]->setFocus();
    });
  }

  Check4[1] = Named(new QCheckBox(Q("ＮｅｔＤｅチャート"), this), "Check4_1");
  grid->addWidget(Check4[1], 3, 0, 1, 4);
  grid->addWidget(new QLabel(Q("実行ﾌｧｲﾙ"), this), 4, 0);
  TextNetDe = Named(new QLineEdit(this), "TextNetDe_0");
  SelectAllOnLeave(TextNetDe);
  grid->addWidget(TextNetDe, 4, 1);
  CommandFile = Named(new QPushButton(QStringLiteral(".."), this), "CommandFile_0");
  CommandFile->setFixedWidth(28);
  grid->addWidget(CommandFile, 4, 2);
  connect(CommandFile, &QPushButton::clicked, this, [this] {
    std::string name = qStringToCp932(TextNetDe->text());
    // The name is both the starting value and the result. The "*.exe" pattern stands in for an
    // empty box and stays out of it when the dialog does not return 1.
    if (name.find_first_not_of(' ') == std::string::npos) name = "*.exe";
    if (FileOpenDialog(FileModeExe, 0, Zano().TradeDate, name) == 1) TextNetDe->setText(cp932ToQString(name));
  });

  grid->addWidget(Named(new QLabel(this), "Guide"), 5, 0, 1, 2);
  auto* ok = Named(new QPushButton(QStringLiteral("OK"), this), "Command1");
  auto* cancel = Named(new QPushButton(Q("ｷｬﾝｾﾙ"), this), "Command2");
  ok->setDefault(true);
  grid->addWidget(ok, 5, 2, 1, 1);
  grid->addWidget(cancel, 5, 3);
  connect(ok, &QPushButton::clicked, this, [this] {
    // A save that did not reach the disk keeps the window open, so nothing typed is lost.
    if (!InitCorpSave(Values())) {
      tellUser(QStringLiteral("エラー"),
               QStringLiteral("株式設定（%1）を保存できませんでした。設定は変更されていません。")
                   .arg(cp932ToQString(Env().DataDir + "INIT0001.DEF")),
               MbCritical);
      return;
    }
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QCheckBox* check : Check4) connect(check, &QCheckBox::toggled, this, [this] { Enable(); });

  adjustSize();
  FormCenter(this);
  const InitCorpValues v = InitCorpLoad();
  // Kept for InitCorpDialog, which asks for it after construction and before running the window.
  unread_ = v.unread;
  Show(v);
}

void InitCorpDialog() {
  // No parent: a dialog disables the frame while it runs, and a child would go with it.
  FormInitCorp form;
  if (!RefusedUnread(form.windowTitle(), form.Unread())) runDialog(form);
}

// Enable is called outright because toggled fires only on a change: a new box is unticked, so
// setting it to false sends no signal and its fields would stay enabled.
void FormInitCorp::Show(const InitCorpValues& v) {
  Check4[0]->setChecked(v.Gpx);
  for (int i = 0; i < 2; ++i) TextGpx[i]->setText(cp932ToQString(v.GpxDir[i]));
  Check4[1]->setChecked(v.NetDe);
  TextNetDe->setText(cp932ToQString(v.NetDeProgram));
  Enable();
}

// Disabled fields are read as well, which is how the paths of a source that is off reach
// InitCorpSave. Trimming is left to that function.
InitCorpValues FormInitCorp::Values() const {
  InitCorpValues v;
  v.Gpx = Check4[0]->isChecked();
  for (int i = 0; i < 2; ++i) v.GpxDir[i] = qStringToCp932(TextGpx[i]->text());
  v.NetDe = Check4[1]->isChecked();
  v.NetDeProgram = qStringToCp932(TextNetDe->text());
  return v;
}

// Changes only what can be used, never the texts, so unticking and ticking a box again brings the
// same paths back.
void FormInitCorp::Enable() {
  const bool gpx = Check4[0]->isChecked();
  for (int i = 0; i < 2; ++i) {
    TextGpx[i]->setEnabled(gpx);
    CommandDir[i]->setEnabled(gpx);
    CommandEdit[i]->setEnabled(gpx);
  }
  const bool netDe = Check4[1]->isChecked();
  TextNetDe->setEnabled(netDe);
  CommandFile->setEnabled(netDe);
}

}  // namespace zano
