// What the main frame's menu items run: the commands wired by name, the recent list, the
// ABC-NET fetch, the edit menu on the active child window, the chart items and options of
// 商品, the printer and date settings, and files dropped on the frame.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "Cp932.h"
#include "main/FrameCommands.h"
#include "main/FormHostSet.h"
#include "main/ProcLEAD.h"
#include "main/RunCommand.h"
#include "Seams.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/FormInitCorp.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace zano {

using namespace mdizano;

// ---- Frame commands -----------------------------------------------------------------------------

void MDIZano::WireCommands() {
  // データ変換, in the menu and in the pop-up.
  for (const char* prefix : {"MenuFileConv", "MenuPopConv"}) {
    // MenuFileConv and MenuPopConv share these two commands, so an entry of the menu and its twin
    // in the pop-up cannot drift apart. Wire passes over a name that the menu table lacks.
    Wire(QString(prefix) + "File", [] { ConvFileCommand(); });
    Wire(QString(prefix) + "Clip", [] { ConvClipCommand(); });
  }
  Wire("MenuFileConvGpx", [] { ConvCorpCommand(1); });
  Wire("MenuFileConvNetDe", [] { ConvCorpCommand(2); });
  // FrameGated is asked at each click, not here at wiring time, so a change of that state takes
  // effect without wiring anything again.
  Wire("MenuFileData", [] {
    if (!FrameGated()) Openers().MarketData.FormData();
  });
  Wire("MenuFileFile", [] {
    if (!FrameGated()) Openers().MarketData.FormFile();
  });
  Wire("MenuFileEject", [] { PrintEject(); });
  Wire("MenuFilePrinter", [this] { PrinterSetup(); });

  // The broker lists by trade kind.
  const std::pair<const char*, int> brokers[] = {{"MenuViewCom_0", 0}, {"MenuViewCom_1", 1}, {"MenuViewFin_0", 5},
                                                 {"MenuViewSec_0", 2}, {"MenuViewSec_1", 3}, {"MenuViewSec_2", 4}};
  // The kind is captured by value, because the table and the loop variables are gone by the time
  // an item is clicked. The rights level and the trade date are read at the click, so the list
  // opens with the current ones.
  for (const auto& [name, kind] : brokers)
    Wire(name, [kind] { Openers().Trading.CalcShow(kind, Zano().RightsLevel, Zano().TradeDate); });

  // 商品's chart items: the chart window reads their ticks when it redraws.
  for (int i = 0; i < 17; ++i) Wire(Indexed("MenuGrphTuki", i), [this, i] { TukiPick(i); });
  std::vector<QString> chartItems;
  // Names are gathered first, then all get the one handler: 11 here (0 to 13 without 3, 5 and 7),
  // 29 from the counts below (2+2+2+8+9+6) and 3 of MenuLine24, 43 in all. MenuLine13, MenuLine15
  // and MenuLine17 are wired as series of their own.
  for (int j = 0; j <= 13; ++j)
    if (j != 3 && j != 5 && j != 7) chartItems.push_back(Indexed("MenuLine1", j));
  const std::pair<const char*, int> subs[] = {{"MenuLine13", 2}, {"MenuLine15", 2}, {"MenuLine17", 2},
                                              {"MenuLine21", 8}, {"MenuLine22", 9}, {"MenuLine23", 6}};
  for (const auto& [name, count] : subs)
    for (int j = 0; j < count; ++j) chartItems.push_back(Indexed(name, j));
  for (int j : {0, 3, 4}) chartItems.push_back(Indexed("MenuLine24", j));
  for (const QString& name : chartItems) Wire(name, [this] { ChartItemChanged(); });
  // Each of the two options stands in two menus. The item passes its own name, since its tick is
  // the one the click has just changed; GrphOption copies it to the twin.
  Wire("MenuGrphMode_3", [this] { GrphOption("MenuGrphMode_3", false); });
  Wire("MenuGrphMode_4", [this] { GrphOption("MenuGrphMode_4", true); });
  Wire("GrphPopMode_0", [this] { GrphOption("GrphPopMode_0", false); });
  Wire("GrphPopMode_1", [this] { GrphOption("GrphPopMode_1", true); });
  // The drawing tools: the tick is all (the chart window reads it).
  for (int i = 0; i < 6; ++i) Wire(Indexed("GrphPopLine", i), [] {});

  // The stock menus: each item opens its code in the product-menu title's mode.
  for (const auto& [name, action] : items_) {
    // Only the items marked by AddStockMenus carry this property. The loop walks items_, so the
    // menus must be built before it runs; Wire looks names up without adding any, which keeps the
    // iteration valid.
    if (!action->property("stockSub").isValid()) continue;
    const int sub = action->property("stockSub").toInt();
    const int category = action->property("stockCategory").toInt();
    const int position = action->property("stockPosition").toInt();
    Wire(name, [this, sub, category, position] {
      const std::string& cell = stockCodes_[static_cast<std::size_t>(sub)][static_cast<std::size_t>(category)];
      // The position counts bytes from 1 and a code takes 4. The third item of a list has position
      // 9 and reads bytes 8 to 11, so its cell needs at least 12 bytes (9 + 3); with a shorter
      // cell the click does nothing.
      if (cell.size() < static_cast<std::size_t>(position + 3)) return;
      LeadCall({}, cell.substr(static_cast<std::size_t>(position - 1), 4), ZanoFrame().BarSpan);
    });
  }

  // 接続.
  Wire("MenuTermBbs", [] { Openers().Comms.BbsAccess(Zano().RightsLevel, Zano().TradeDate); });
  // The item has its command but is not wanted, so it stays disabled until SetWanted turns it on.
  SetWanted("MenuTermBbs", false);
  // The table holds pointers to members rather than the functions themselves: the opener is looked
  // up in Openers().Comms at the click, so one assigned after the wiring is still the one that
  // runs.
  const std::pair<const char*, std::function<void()> CommsOpeners::*> http[] = {
      {"MenuTermHttp_0", &CommsOpeners::HttpRealShow}, {"MenuTermHttp_1", &CommsOpeners::HttpGrphShow},
      {"MenuTermHttp_2", &CommsOpeners::HttpDataShow}, {"MenuTermHttp_3", &CommsOpeners::HttpPageShow},
      {"MenuTermHttp_5", &CommsOpeners::HttpCorpShow}, {"MenuTermTest", &CommsOpeners::HttpTestShow}};
  for (const auto& [name, slot] : http)
    Wire(name, [slot] {
      if (!FrameGated()) (Openers().Comms.*slot)();
    });
  Wire("MenuTermHttpTool_1", [] { StartNetDeChart(); });

  // ｵﾌﾟｼｮﾝ.
  Wire("MenuOptionCorp", [] {
    if (!FrameGated()) InitCorpDialog();
  });
  Wire("MenuOptionDate", [this] { DateSetting(); });
  Wire("MenuOptionModem", [] {
    if (FrameGated()) return;
    Openers().Comms.ModemSetup(PortRead());
  });
  SetWanted("MenuOptionModem", false);
  Wire("MenuOptionHost", [] {
    if (FrameGated()) return;
    FormHostSet form;
    runDialog(form);
  });

  // ﾍﾙﾌﾟ.
  Wire("MenuHelpIndex", [] { OpenHelp({}); });
  Wire("MenuHelpSearch", [] { OpenHelp("keyword"); });
  const char* const pages[] = {"~zano/help/index.html", "~zano/data/index.html", "~zano/test/index.html",
                               "~zano/index.html"};
  for (int i = 0; i < 4; ++i) {
    const std::string page = pages[i];
    Wire(Indexed("MenuHelpWeb", i), [page] { OpenMakerPage(page); });
  }
  Wire("MenuHelpMail_0", [] { Openers().Comms.MailShow(); });

  // The six group menus.
  for (int g = 0; g < GroupCount; ++g) {
    const char* control = GroupControl(g);
    Wire(Indexed(control, 0), [this, g] {
      if (GroupGated(g)) return;
      GroupDetail(g);
      RefreshModeButtons();
    });
    Wire(Indexed(control, 1), [this, g, control] {
      // The click has already turned the tick, so it is overwritten with the group's answer:
      // GroupMultiOn when the group is gated, otherwise what GroupMulti returns.
      SetChecked(Indexed(control, 1), GroupGated(g) ? GroupMultiOn(g) : GroupMulti(g));
    });
    for (int k = 3; k <= 14; ++k) {
      Wire(Indexed(control, k), [this, g, k] {
        // The frame may be destroyed while GroupCategory runs; the QPointer then reads null and
        // the ticks, which belong to the frame, are left alone. The ticks are set even when the
        // group is gated, because the click has already moved one.
        QPointer<MDIZano> self(this);
        if (!GroupGated(g)) GroupCategory(g, k);
        if (self) SyncGroupTicks(g);
      });
    }
  }
}

// Puts the ticks back in line with the group's stored category: with checked at 5, item 5 is
// ticked and the other eleven are cleared, and a value outside 3 to 14 clears them all. SetChecked
// would make an item checkable, so the early return leaves GroupInfo's items as they were built.
void MDIZano::SyncGroupTicks(int group) {
  if (group == GroupInfo) return;
  const int checked = Groups()[static_cast<std::size_t>(group)].checked;
  for (int k = 3; k <= 14; ++k) SetChecked(Indexed(GroupControl(group), k), k == checked);
}

// ---- Commands -----------------------------------------------------------------------------------

void MDIZano::RecentPick(int index) {
  // RecentTop must come first: the command is taken from the front of the list afterwards, not
  // from the index. The list is tested after it too, as front() on an empty one is undefined.
  RecentTop(index);
  const WindowListState& w = WinList();
  if (w.RecentList.empty()) return;
  RunCommand(EntryCommand(w.RecentList.front()));
}

void MDIZano::TermCallAbcNet(int item) {
  // Host 7 when both of its ABC-NET fields are filled, else 8 under the same rule, else 9.
  auto filled = [](int host) {
    const std::string rec = ConvRecRead(ZanoFrame(), host);
    return !field::getTrimmed(rec, convrec::AbcNet1, convrec::AbcNetLen).empty() &&
           !field::getTrimmed(rec, convrec::AbcNet2, convrec::AbcNetLen).empty();
  };
  // One filled field is not enough: with host 7's second field blank, host 8 is tried. Host 9 is
  // the last resort and is taken without looking at its record.
  TermCall(filled(7) ? 7 : filled(8) ? 8 : 9, item);
}

// ---- The edit menu ------------------------------------------------------------------------------

EditTarget* MDIZano::ActiveEditTarget() const {
  // Null when no child window is active or when its widget does not implement EditTarget, so each
  // caller has to test the result before using it.
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  return sub ? dynamic_cast<EditTarget*>(sub->widget()) : nullptr;
}

void MDIZano::EditCopy(bool cut) {
  EditTarget* target = ActiveEditTarget();
  if (!target) return;
  const EditTarget::Copied c = cut ? target->EditCut() : target->EditCopy();
  // An image goes before text when the target hands back both. With neither, the clipboard keeps
  // what it had.
  if (!c.image.isNull())
    clipboardSetImage(c.image);
  else if (!c.text.empty())
    clipboardSetText(Q(c.text));
  // The flag lives in the window list's state, and RefreshListMenus carries it to the edit menu
  // and the pop-up alike. Setting the menu items directly would be undone by the next refresh.
  if (c.enablePaste) {
    WinList().EditPaste = true;
    RefreshListMenus();
  }
}

void MDIZano::EditPaste() {
  EditTarget* target = ActiveEditTarget();
  if (!target) return;
  // The target takes CP932 bytes, so the clipboard's text is converted first. An empty result,
  // such as from a clipboard holding just an image, is not passed on.
  const std::string text = qStringToCp932(clipboardText());
  if (!text.empty()) target->EditPaste(text);
}

void MDIZano::ScreenCopy() {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  // Without an active child, or with a minimised one, the clipboard is left untouched.
  if (!sub || sub->isMinimized()) return;
  // A maximised child fills the frame: the copy is of the frame, as the user sees it.
  const QImage image = (sub->isMaximized() ? grab() : sub->grab()).toImage();
  if (!image.isNull()) clipboardSetImage(image);
}

// ---- The chart menu -----------------------------------------------------------------------------

void MDIZano::TukiMenuSet(const TukiMenuState& menu) {
  SetWanted("MenuGrphMode_0", menu.Enabled);
  for (int i = 0; i < TukiMenuState::kEntries; ++i) {
    const QString name = Indexed("MenuGrphTuki", i);
    QAction* a = Item(name);
    if (!a) continue;
    a->setText(Q(menu.Captions[i]));
    a->setVisible(menu.Visible[i]);
    SetWanted(name, menu.Visible[i]);
    // The entries behave as a radio group: one index is ticked and the others cleared. A Checked
    // value that matches no entry leaves them all without a tick.
    SetChecked(name, i == menu.Checked);
  }
}

void MDIZano::TukiPick(int index) {
  for (int i = 0; i < 17; ++i) {
    QAction* a = Item(Indexed("MenuGrphTuki", i));
    // The visible entries are taken to stand together at the front, so the first hidden one ends
    // the loop. Setting each tick outright also restores the tick of an entry clicked while
    // already chosen, which the click had removed.
    if (!a->isVisible()) break;
    SetChecked(Indexed("MenuGrphTuki", i), i == index);
  }
  ChartItemChanged();
}

void MDIZano::ChartItemChanged() {
  // The active chart redraws from the ticks.
  if (Frame().ChartMenuChanged) Frame().ChartMenuChanged();
}

void MDIZano::GrphOption(const QString& source, bool memo) {
  const bool on = Checked(source);
  if (memo) {
    // setChecked does not emit triggered, the signal Wire listens to, so ticking the twin does not
    // run this handler a second time.
    SetChecked("MenuGrphMode_4", on);
    SetChecked("GrphPopMode_1", on);
    KeyStore("Zano.MenuGrphMemo", BoolText(on));
    return;
  }
  SetChecked("MenuGrphMode_3", on);
  SetChecked("GrphPopMode_0", on);
  // While this option is on, the memo pair is disabled in both menus; its ticks and its stored
  // value stay as they are and count again once the option goes off.
  SetWanted("MenuGrphMode_4", !on);
  SetWanted("GrphPopMode_1", !on);
  KeyStore("Zano.MenuGrphMenu", BoolText(on));
}

// ---- Settings and dropped files -----------------------------------------------------------------

void MDIZano::PrinterSetup() {
  // The system's print dialog: the printer, its paper and orientation, or printing into
  // a PDF file instead; what is chosen holds for every report and chart copy after it.
  std::unique_ptr<QPrinter> device = PrinterToChoose();
  // The dialog only borrows the printer. The device is declared before it and so outlives it on
  // the cancel path, where the new device is simply dropped and the earlier choice stands.
  QPrintDialog dialog(device.get(), this);
  dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (runDialog(dialog) != QDialog::Accepted) return;
  PrinterChosen(std::move(device));
}

void MDIZano::DateSetting() {
  // The dialog works on a local copy that is written back in any case; if it leaves the date
  // alone, the old value is stored again.
  int date = Zano().TradeDate;
  Openers().Core.DateDialog(date);
  Zano().TradeDate = date;
  dateText_->setText(QString::fromStdString(FormatLong("00000000", date)));
  dateText_->selectAll();
}

void MDIZano::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers no drop for a drag that was not accepted here. Web links pass this test as well;
  // dropEvent sorts them out.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MDIZano::dropEvent(QDropEvent* event) {
  std::vector<std::string> files;
  // Only local files are kept, so a drop of nothing but web links calls no DropFiles. The paths
  // are UTF-8, as toStdString gives them, unlike the CP932 strings used for captions.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  if (!files.empty()) DropFiles(files);
}

}  // namespace zano
