// The main frame's child windows: each put into the child area with its caption followed,
// picked from the window list, the frame brought forward for them; and the product menu,
// shown, closed and switched on or off, with its title's mode.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "main/FrameCommands.h"
#include "menu/FormMenu.h"
#include "screen/WindowList.h"
#include "settings/ProcZANO.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace zano {

using namespace mdizano;

// ---- Child windows ------------------------------------------------------------------------------

// A window that closes itself leaves its frame in the area, still shown (a maximised one
// covers the other windows) and still naming it in the frame's caption: the frame goes
// with its window, and with no maximised window left the caption goes back to the
// frame's own (the area restores it only for a menu bar of its own).
void MDIZano::CaptionFollow(QWidget* form, QMdiSubWindow* sub) {
  // A frame that goes itself (closed by the user, or with the area) takes its window
  // with it and is left alone: it tells its end before its window's, when a QPointer
  // would still see it although it is no sub-window any more.
  auto frame = std::make_shared<QMdiSubWindow*>(sub);
  connect(sub, &QObject::destroyed, [frame] { *frame = nullptr; });
  connect(form, &QObject::destroyed, this, [this, frame] {
    if (*frame) (*frame)->close();
    QTimer::singleShot(0, this, [this] {
      for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->widget() && w->isVisible() && (w->windowState() & Qt::WindowMaximized)) return;
      setWindowTitle(Q(FrameCaption(Zano().InstanceKey)));
    });
  });
}

void MDIZano::AddChild(QWidget* form) {
  QMdiSubWindow* sub = AddChildWindow(mdi_, form);
  CaptionFollow(form, sub);
  sub->setWindowIcon(windowIcon());
}

void MDIZano::WindowPick(int index) {
  const WindowListState& w = WinList();
  if (index < 0 || index >= w.WindowCount()) return;
  auto* widget = dynamic_cast<QWidget*>(w.WindowForms[index]);
  if (!widget) return;
  for (QWidget* p = widget; p; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      mdi_->setActiveSubWindow(sub);
      return;
    }
  }
  widget->raise();
  widget->activateWindow();
}

void MDIZano::ShowForward() {
  if (isMinimized()) showNormal();
  raise();
}

void MDIZano::FocusFrame() {
  ShowForward();
  activateWindow();
  setFocus();
}

// ---- The product menu ---------------------------------------------------------------------------

void MDIZano::ShowProductMenu() {
  if (productMenu_) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(productMenu_->parentWidget())) mdi_->setActiveSubWindow(sub);
    productMenu_->setFocus();
    return;
  }
  // The menu has its own date and mode lines; the frame's date bar would only repeat them.
  pictureDate_->hide();
  auto* form = new FormMenu;
  productMenu_ = form;
  connect(form, &FormMenu::unloaded, this, [this] { ProductMenuUnloaded(); });
  connect(form, &FormMenu::focusCodeBox, this, [this] { textCode_->setFocus(); });
  connect(form, &FormMenu::popupMenu, this, [this] { menuPop_->popup(QCursor::pos()); });
  QMdiSubWindow* sub = mdi_->addSubWindow(form);
  CaptionFollow(form, sub);
  sub->setWindowIcon(windowIcon());
  form->Place();
  ShowThenTell(form, [sub, form] {
    sub->show();
    form->setFocus();
  });
  // Restored from maximised, the menu keeps the keys itself rather than hand them to its
  // page list.
  KeepKeys(form);
  LayoutBars();
}

void MDIZano::CloseProductMenu() {
  if (!productMenu_) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(productMenu_->parentWidget());
  const bool closed = sub ? sub->close() : productMenu_->close();
  // A closed menu is deleted only when the events run again (it may be the caller): a
  // menu shown before then is a new one.
  if (closed) productMenu_ = nullptr;
}

void MDIZano::ToggleProductMenu() {
  ZanoFrame().HostIndex = CheckedHost();
  const std::string key = MenuLineKey(0, ZanoFrame().HostIndex);
  // The item has already changed its tick when this runs.
  const bool wasChecked = !Checked("MenuLineMenu_0");
  if (wasChecked) {
    KeyStore(key, "False");
    SetChecked("MenuLineMenu_0", false);
    CloseProductMenu();
  } else {
    KeyStore(key, "True");
    SetChecked("MenuLineMenu_0", true);
    ShowProductMenu();
  }
}

void MDIZano::ProductMenuUnloaded() {
  SetChecked("MenuLineMenu_0", false);
  dateText_->setText(QString::fromStdString(FormatLong("00000000", Zano().TradeDate)));
  RefreshModeButtons();
  pictureDate_->show();
  LayoutBars();
}

void MDIZano::SetMenuList(int mode) {
  const std::string caption = MenuListCaption(mode);
  if (caption.empty()) return;
  ZanoFrame().ListMode = mode;
  QAction* a = Item("MenuList");
  a->setText(Q(caption));
  a->setVisible(true);
}

}  // namespace zano
