// The main frame's three timers: Timer1 watches the companion and the instance key, Timer2
// runs the commands posted to this instance, Timer3 the automatic update checks through
// the frame's hidden controls.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "main/RunCommand.h"
#include "main/UpdateChecks.h"
#include "http/Inet.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zano {

using namespace mdizano;

namespace {

// The frame's hidden controls as the automatic checks see them. The frame may go while a
// check waits on the network; a gone control reads as disabled, which stops the check.
class FrameUpdateView final : public UpdateView {
 public:
  FrameUpdateView(MDIZano* frame, QPushButton* command1, QPushButton* command2, QCheckBox* const (&check4)[2],
                  QLabel* labelInfo)
      : frame_(frame), command1_(command1), command2_(command2), check4_{check4[0], check4[1]},
        labelInfo_(labelInfo), inet1_(frame->findChild<Inet*>("Inet1", Qt::FindDirectChildrenOnly)) {}

  Inet& Inet1() override { return inet1_ ? *inet1_ : spare_; }
  // The button's own state: a modal window that disables the frame meanwhile is no stop.
  bool GoOn() const override { return command2_ && command2_->isEnabledTo(command2_->parentWidget()); }
  void SetGoOn(bool enabled) override {
    if (command2_) command2_->setEnabled(enabled);
  }
  bool Group(int i) const override { return check4_[i] && check4_[i]->isChecked(); }
  void SetGroup(int i, bool checked) override {
    if (check4_[i]) check4_[i]->setChecked(checked);
  }
  void SetInfo(const std::string& text) override {
    if (labelInfo_) labelInfo_->setText(Q(text));
  }
  void EnableSearch() override {
    if (command1_) command1_->setEnabled(true);
  }
  void OpenDataWindow() override { Run("MenuTermHttp_2"); }
  void OpenUpdateWindow() override { Run("MenuTermTest"); }

 private:
  void Run(const QString& item) {
    if (QAction* a = frame_ ? frame_->Item(item) : nullptr) a->trigger();
  }
  QPointer<MDIZano> frame_;
  QPointer<QPushButton> command1_, command2_;
  QPointer<QCheckBox> check4_[2];
  QPointer<QLabel> labelInfo_;
  QPointer<Inet> inet1_;
  Inet spare_;  // never reached: the checks stop at the disabled Command2 first
};

}  // namespace

// ---- Timers -------------------------------------------------------------------------------------

void MDIZano::Timer1Tick() {
  if (timer1Busy_ || unloaded_) return;
  timer1Busy_ = true;
  QPointer<MDIZano> self(this);
  // The companion of a dedicated environment has gone: its menu is off (not saved).
  // A companion just started has not written its key yet, so the item stays on until
  // the key has been seen once or ten seconds have passed.
  if (Checked("MenuLineMenu_1")) {
    std::string presence;
    const bool read = Reg().RegRead(CompanionKey(Env().EnvFile), presence);
    if (!presence.empty()) {
      companionSeen_ = true;
    } else if (read && (companionSeen_ || now() - companionSince_ >= std::chrono::seconds(10))) {
      SetChecked("MenuLineMenu_1", false);
    }
  }
  // The instance key was deleted from outside: this instance ends.
  // A store that cannot be read just now says nothing about the key.
  const std::string& instance = Zano().InstanceKey;
  std::string holder;
  if (!instance.empty() && Reg().RegRead(instance, holder) && holder.empty()) close();
  if (self) timer1Busy_ = false;
}

void MDIZano::Timer2Tick() {
  // A posted command may open a modal window; later ticks wait until it has returned.
  if (timer2Busy_ || unloaded_) return;
  const std::string digits = InstanceDigits(Zano().InstanceKey);
  if (digits.empty()) return;
  const std::string flagKey = "CallFlag" + digits;
  const std::string menuKey = "CallMenu" + digits;
  const std::string flag = Setting(flagKey);
  if (flag.empty()) return;
  const std::string menu = Setting(menuKey);
  const std::size_t end = flag.find_last_not_of(' ');
  if (menu.empty() || menu[0] != '#' || end == std::string::npos) return;
  if (flag != "ZANO-WIN") return;  // the companion's own command
  Registry& reg = Reg();
  reg.Key = flagKey;
  reg.RegDel();
  reg.Key = menuKey;
  reg.RegDel();
  timer2Busy_ = true;
  QPointer<MDIZano> self(this);
  RunCommand(menu.substr(1));
  if (self) timer2Busy_ = false;
}

void MDIZano::PauseTimers(bool paused) {
  QTimer* timers[2] = {timer1_, timer2_};
  for (int i = 0; i < 2; ++i) {
    if (paused) {
      timersPaused_[i] = timersPaused_[i] || timers[i]->isActive();
      timers[i]->stop();
    } else {
      if (timersPaused_[i] && !unloaded_) timers[i]->start(500);
      timersPaused_[i] = false;
    }
  }
}

void MDIZano::Timer3Tick() {
  // The checks yield while they fetch; a tick meanwhile must not start them again.
  if (timer3Busy_ || unloaded_) return;
  if (timer3Count_ != 60) {
    ++timer3Count_;
    return;
  }
  timer3Busy_ = true;
  QPointer<MDIZano> self(this);
  FrameUpdateView view(this, command1_, command2_, check4_, labelInfo_);
  UpdateDATA(view);
  if (self && !unloaded_) UpdateTEST(view);
  if (!self) return;
  timer3Busy_ = false;
  if (unloaded_) return;
  timer3_->setInterval(60000);
  timer3Count_ = 0;
}

}  // namespace zano
