// The main frame's host environments: the switch from the host menu or the host selection
// dialog, the companion program behind 専用メニュー and tool-bar button 10, and the
// home-trade entries of the 接続 menu and of tool-bar button 13.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "main/HomeTrade.h"
#include "main/ProcLEAD.h"
#include "Seams.h"
#include "program/Openers.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace zano {

using namespace mdizano;

// ---- Host environments --------------------------------------------------------------------------

int MDIZano::CheckedHost() const {
  for (int i = 0; i <= HostLast; ++i)
    if (Checked(Indexed("MenuWindow", i))) return i;
  return ZanoFrame().HostIndex;
}

void MDIZano::SetCompanionWanted(bool wanted) {
  if (auto it = buttons_.find(10); it != buttons_.end()) it->second->setEnabled(wanted);
}

void MDIZano::StartCompanionOf(int hostIndex) {
  // Timer1 gives a companion just started a while to write its presence key.
  companionSeen_ = false;
  companionSince_ = now();
  CompanionRun(hostIndex);
}

void MDIZano::SwitchHost(int index) {
  if (index < 0 || index > HostLast || Checked(Indexed("MenuWindow", index))) return;
  FrameState& f = ZanoFrame();
  const ZanoState& z = Zano();
  if (Checked("MenuLineMenu_0")) CloseProductMenu();
  for (int i = 0; i <= HostLast; ++i) SetChecked(Indexed("MenuWindow", i), i == index);
  f.HostIndex = index;
  const std::string tail = InstanceTail(z.InstanceKey);
  Delete("MENU" + tail);
  Delete("HOME" + tail);
  SetChecked("MenuLineMenu_0", MenuLineStored(0, index));
  SetChecked("MenuLineMenu_1", MenuLineStored(1, index));
  SetWanted("MenuLineMenu_1", index != 0);
  SetCompanionWanted(index != 0);

  const std::string envFile =
      index != 0 ? z.HostNames[static_cast<std::size_t>(index)] + ".DEF" : std::string("ZANO-WIN.DEF");
  EnvSwitch(envFile);
  // The switch goes on when INFO-WIN.DEF cannot be written, but the user hears that the
  // next start will not come up in this environment.
  if (InfoWinRead() != envFile)
    tellUser(QStringLiteral("ザノ"),
             QStringLiteral("INFO-WIN.DEF を書けませんでした。次の起動では %1 にはなりません。").arg(Q(envFile)),
             MbExclamation);
  panels_[0]->setText(Q(Env().Title));
  // The host list and the broker accounts are the new environment's: a host or account
  // number must not read the old environment's record.
  HostFilesReopen(f);
  Openers().Parts.HomeTradeMenu();
  if (Checked("MenuLineMenu_0")) Openers().Parts.MenuShow();
  if (index != 0) {
    if (Checked("MenuLineMenu_1")) StartCompanionOf(index);
    LeadGuide(index);
  } else {
    SetChecked("MenuLineMenu_1", false);
    pictureLead_->hide();
  }
}

int MDIZano::HostDialog() {
  const std::string choice = Openers().Comms.HostShow();
  const QString name = Q(choice).trimmed();
  for (int i = 0; i <= HostLast && !name.isEmpty(); ++i) {
    if (name.compare(Q(Zano().HostNames[static_cast<std::size_t>(i)] + ".DEF"), Qt::CaseInsensitive) == 0) {
      SwitchHost(i);
      break;
    }
  }
  return Checked("MenuLineMenu_0") ? 0 : 1;
}

void MDIZano::ToggleCompanionMenu() {
  FrameState& f = ZanoFrame();
  f.HostIndex = CheckedHost();
  const std::string key = MenuLineKey(1, f.HostIndex);
  // The item has already changed its tick when this runs.
  const bool wasChecked = !Checked("MenuLineMenu_1");
  if (wasChecked) {
    KeyStore(key, "False");
    SetChecked("MenuLineMenu_1", false);
    const std::string tail = InstanceTail(Zano().InstanceKey);
    Delete("MENU" + tail);
    Delete("HOME" + tail);
  } else {
    KeyStore(key, "True");
    SetChecked("MenuLineMenu_1", true);
    StartCompanionOf(f.HostIndex);
  }
}

void MDIZano::CompanionButton() {
  if (Checked("MenuLineMenu_1")) {
    PostToCompanion("Show");
    return;
  }
  // For this run only: the stored choice of the environment stays as it was.
  SetChecked("MenuLineMenu_1", true);
  ZanoFrame().HostIndex = CheckedHost();
  StartCompanionOf(ZanoFrame().HostIndex);
}

// ---- Home-trade entries -------------------------------------------------------------------------

void MDIZano::HomeTradeFill() {
  homeEntries_ = HomeTradeEntries();
  QMenu* drop = buttons_[13]->menu();
  drop->clear();
  for (int i = 0; i < kHomeTradeEntries; ++i) {
    QAction* a = Item(Indexed("MenuTermHomeGet", i));
    const bool filled = i < static_cast<int>(homeEntries_.size());
    const bool separator = filled && homeEntries_[static_cast<std::size_t>(i)] == kHomeTradeSeparator;
    a->setSeparator(separator);
    a->setText(filled ? Q(homeEntries_[static_cast<std::size_t>(i)]) : QString());
    // The first entry stands even when no account qualifies; empty, it has nothing to run.
    a->setVisible(filled || i == 0);
    SetWanted(a, filled && !separator);
    if (!filled) continue;
    if (separator) {
      drop->addSeparator();
      continue;
    }
    QAction* d = drop->addAction(a->text());
    d->setObjectName(QString("Toolbar1Drop_13_%1").arg(i));
    const QString text = a->text();
    connect(d, &QAction::triggered, this, [this, text] { ToolDropDown(text); });
  }
}

void MDIZano::HomeTradePick(int index) {
  if (index < 0 || index >= static_cast<int>(homeEntries_.size())) return;
  const std::string& caption = homeEntries_[static_cast<std::size_t>(index)];
  if (caption == kHomeTradeSeparator) return;
  HomeTradeRun(caption);
}

}  // namespace zano
