// Child windows in the frame's child area: their first size, their showing and placing,
// and their activation. Builds on FormHelpers (frame link, metrics), never the reverse.
#include "windows/ChildWindow.h"

#include "MessageHold.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace zano {

namespace {

constexpr const char* kFirstSize = "zanoFirstSize";
constexpr const char* kAreaKeeper = "zanoAreaKeeper";
constexpr const char* kWorking = "zanoWorking";
constexpr const char* kWorkWatched = "zanoWorkWatched";

std::function<void()>& WorkEnded() {
  static std::function<void()> ended;
  return ended;
}

void TellWorkEnded() {
  QTimer::singleShot(0, [] {
    if (WorkEnded()) WorkEnded()();
  });
}

// Follows one form: the sub-window it sits in (it may be moved into one after it is
// made) and the activation of its top-level window while it has none.
class ActivationWatch : public QObject {
 public:
  ActivationWatch(QWidget* form, std::function<void()> activated, std::function<void()> deactivated)
      : QObject(form), form_(form), activated_(std::move(activated)), deactivated_(std::move(deactivated)) {
    form->installEventFilter(this);
    Attach();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != form_) return false;
    if (event->type() == QEvent::ParentChange) {
      Attach();
    } else if (event->type() == QEvent::ActivationChange && !sub_) {
      // A window of its own is told its activation at once and its loss once the events
      // have run: one destroyed while active loses it inside ~QWidget, when the form's
      // own members are gone already, and the pending call goes with this watch.
      if (form_->isActiveWindow())
        Report(true);
      else
        Queue();
    }
    return false;
  }

 private:
  void Attach() {
    auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
    if (sub == sub_) return;
    if (sub_) disconnect(sub_, nullptr, this, nullptr);
    sub_ = sub;
    if (!sub) return;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
      if ((was & Qt::WindowActive) == (now & Qt::WindowActive)) return;
      // The sub-window turns active inside its show, before the form is shown and
      // placed, and turns over again while a window opens another: what counts is
      // where the activation stands once those events have run.
      Queue();
    });
  }

  // Reports where the activation stands once the events now running are done, never
  // after the form (and with it this watch) is gone.
  void Queue() {
    if (queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
      queued_ = false;
      Report(sub_ ? (sub_->windowState() & Qt::WindowActive) && form_->isVisible() : form_->isActiveWindow());
    });
  }

  void Report(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) {
      if (activated_) activated_();
    } else if (deactivated_) {
      deactivated_();
    }
  }

  QWidget* form_;
  QPointer<QMdiSubWindow> sub_;
  std::function<void()> activated_, deactivated_;
  bool active_ = false, queued_ = false;
};

// `size` cut to what the area's viewport shows right and below `at`; as it is while the
// area is hidden or has no room.
QSize FitRoom(const QWidget* viewport, QSize size, QPoint at) {
  const QSize room = viewport ? viewport->size() : QSize();
  if (!viewport || !viewport->isVisible() || room.isEmpty()) return size;
  return size.boundedTo(QSize(std::max(1, room.width() - at.x()), std::max(1, room.height() - at.y())));
}

// Follows one child window and its area for KeepInChildArea. Both are held as plain
// widgets: a window or an area being destroyed still sends events from ~QWidget, when it
// is no longer a QMdiSubWindow or a QMdiArea and a pointer of that type must not be
// formed to it, and what the keeper needs of them (size, place, state) is the widget's.
class AreaKeeper : public QObject {
 public:
  AreaKeeper(QWidget* form, QMdiSubWindow* sub)
      : QObject(form), sub_(sub), viewport_(sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr) {
    setObjectName(QString::fromLatin1(kAreaKeeper));
    sub->installEventFilter(this);
    if (viewport_) viewport_->installEventFilter(this);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
      // The window has its normal geometry back by now.
      constexpr Qt::WindowStates kOut = Qt::WindowMaximized | Qt::WindowMinimized;
      if ((was & kOut) && !(now & kOut)) Fit();
    });
  }

  void Keep(QSize outer) {
    wanted_ = outer;
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (sub_.isNull() || viewport_.isNull()) return false;
    if (watched == sub_.data()) {
      // The user sizes the window by dragging its frame: that size is kept from then on.
      if (event->type() == QEvent::MouseButtonPress)
        dragging_ = true;
      else if (event->type() == QEvent::MouseButtonRelease)
        dragging_ = false;
      else if (event->type() == QEvent::Resize && dragging_ && !fitting_ && Normal())
        wanted_ = sub_->size();
    } else if (watched == viewport_.data() &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
      Fit();
    }
    return false;
  }

 private:
  bool Normal() const { return !(sub_->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)); }

  // The window back inside the area, as large as it was wanted and the area allows.
  void Fit() {
    if (sub_.isNull() || viewport_.isNull() || !wanted_.isValid() || !Normal()) return;
    const QSize room = viewport_->size();
    if (!viewport_->isVisible() || room.isEmpty()) return;
    const QPoint at(std::clamp(sub_->x(), 0, std::max(0, room.width() - wanted_.width())),
                    std::clamp(sub_->y(), 0, std::max(0, room.height() - wanted_.height())));
    const QRect fitted(at, FitRoom(viewport_, wanted_, at));
    if (fitted == sub_->geometry()) return;
    fitting_ = true;
    sub_->setGeometry(fitted);
    fitting_ = false;
  }

  QPointer<QWidget> sub_, viewport_;
  QSize wanted_;
  bool dragging_ = false, fitting_ = false;
};

}  // namespace

void ChildAreaSetUp(QMdiArea* area) {
  if (!area) return;
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void SetFirstSize(QWidget* form, QSize outer) {
  if (!form) return;
  form->setProperty(kFirstSize, outer);
  const FormState& forms = Forms();
  form->resize(std::max(1, outer.width() - TwipsToPixels(forms.FormAddWidth)),
               std::max(1, outer.height() - TwipsToPixels(forms.FormAddHeight)));
}

QSize FirstSize(const QWidget* form) {
  if (!form) return {};
  const QVariant v = form->property(kFirstSize);
  return v.isValid() ? v.toSize() : QSize();
}

QSize FitChildArea(const QMdiArea* area, QSize size, QPoint at) {
  return FitRoom(area ? area->viewport() : nullptr, size, at);
}

namespace {

constexpr const char* kMaximising = "zanoMaximising";

// Maximises `sub`, opened while the area showed its windows maximised, once its opener is
// done placing it: the geometry it has now is the one it comes back to when restored.
void MaximiseOpened(QMdiArea* area, QMdiSubWindow* sub) {
  area->setProperty(kMaximising, area->property(kMaximising).toInt() + 1);
  QTimer::singleShot(0, area, [area, sub = QPointer<QMdiSubWindow>(sub)] {
    area->setProperty(kMaximising, std::max(0, area->property(kMaximising).toInt() - 1));
    // A window closed or gone on from since stays as it is.
    if (!sub || area->activeSubWindow() != sub || !sub->isVisible()) return;
    if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) return;
    // The sub-window gives the keys back to the widget that had them as it was shown (the
    // window itself, before its load chose its control): they stay with the control.
    const QPointer<QWidget> keys = sub->widget() ? sub->widget()->focusWidget() : nullptr;
    sub->showMaximized();
    if (keys && keys->isVisible() && QApplication::focusWidget() != keys) keys->setFocus();
  });
}

constexpr const char* kKeysFallback = "zanoKeysFallback";

// A window's choice of where its keys go once the control that had them stays hidden.
// Known by its name: it has no meta-object of its own.
class FallbackHolder : public QObject {
 public:
  FallbackHolder(QWidget* form, std::function<QWidget*(const QWidget*)> pick) : QObject(form), pick(std::move(pick)) {
    setObjectName(QString::fromLatin1(kKeysFallback));
  }
  std::function<QWidget*(const QWidget*)> pick;
};

// Keeps the keys on the control that has them when the window hides it for a moment (the
// window laid out anew as it is maximised or restored): the keys pass on to the next
// control along, which the user never chose. They go back once the events have run, where
// that control shows again. A window put back to its normal size behind the one its key
// opens (beside a maximised window) is hidden so as it goes behind: the keys it comes back
// to stand on that next control (its OK button, which Enter would press), and go back to
// the control that had them, unless the user gave them to another in between.
class KeysKeeper : public QObject {
 public:
  explicit KeysKeeper(QWidget* form) : QObject(form), form_(form), last_(form->focusWidget()) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (!now || !Inside(now)) return;
      const bool within = old && Inside(old);
      if (within && !old->isVisible()) {
        passedTo_ = now;
        Queue();
      } else if (!within && now == passedTo_ && QApplication::mouseButtons() == Qt::NoButton) {
        // Back in front, the keys where the hide passed them.
        Queue();
      } else {
        last_ = now;
        passedTo_ = nullptr;
      }
    });
  }

 private:
  bool Inside(const QWidget* w) const { return w == form_ || form_->isAncestorOf(w); }

  void Queue() {
    if (queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
      queued_ = false;
      QWidget* keys = QApplication::focusWidget();
      if (!keys || keys == last_ || !Inside(keys)) return;
      if (last_ && last_->isVisible()) {
        last_->setFocus();
        return;
      }
      // The control stays hidden: where the window says, while the keys are still where
      // the hide passed them.
      if (keys != passedTo_) return;
      if (const auto* holder = static_cast<const FallbackHolder*>(
              form_->findChild<QObject*>(QString::fromLatin1(kKeysFallback))))
        if (QWidget* to = holder->pick(keys); to && to->isVisible()) to->setFocus();
    });
  }

  QWidget* form_;
  QPointer<QWidget> last_;
  QPointer<QWidget> passedTo_;  // the control a hide passed the keys to, until the user or the window moves them
  bool queued_ = false;
};

// The keys to the control the window chose as it loaded (its grid, its list, its first
// box); a window that chose none takes them itself.
void GiveKeys(QWidget* form) {
  QWidget* chosen = form->focusWidget();
  if (chosen && chosen != form && form->isAncestorOf(chosen) && chosen->isVisibleTo(form))
    chosen->setFocus();
  else
    form->setFocus();
}

constexpr const char* kFrontKeeper = "zanoFrontKeeper";

// The newest window added while the frame was not the active window (the login window
// still closing over it, a dialog over it): as the frame comes back it gives the keys to
// the control that had them before, whose window then comes over the new one. The new
// one comes forward again, with its keys, once that is done.
class FrontKeeper : public QObject {
 public:
  explicit FrontKeeper(QWidget* top) : QObject(top) {
    setObjectName(QString::fromLatin1(kFrontKeeper));
    top->installEventFilter(this);
  }

  void Keep(QMdiSubWindow* sub) { pending_ = sub; }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::WindowActivate || !pending_) return false;
    QTimer::singleShot(0, this, [sub = pending_] {
      if (!sub || !sub->isVisible() || !sub->widget() || !sub->mdiArea()) return;
      sub->mdiArea()->setActiveSubWindow(sub);
      GiveKeys(sub->widget());
    });
    pending_ = nullptr;
    return false;
  }

 private:
  QPointer<QMdiSubWindow> pending_;
};

void FrontOnReturn(QMdiArea* area, QMdiSubWindow* sub) {
  QWidget* top = area->window();
  auto* keeper = static_cast<FrontKeeper*>(
      top->findChild<QObject*>(QString::fromLatin1(kFrontKeeper), Qt::FindDirectChildrenOnly));
  if (!keeper) keeper = new FrontKeeper(top);
  keeper->Keep(sub);
}

}  // namespace

QMdiSubWindow* AddChildWindow(QMdiArea* area, QWidget* form) {
  // The control the window chose in its constructor, taken before the area activates the
  // window or the one it restores takes the keys back.
  QPointer<QWidget> chosen = form->focusWidget() != form ? form->focusWidget() : nullptr;
  QSize first = FirstSize(form);
  const QSize inner = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
  // Beside a maximised window a new one is maximised too; it is shown in its normal state
  // first, so that the placement it makes as it is shown (and its opener's right after)
  // sets the geometry it is restored to, not that of the maximised window.
  const QMdiSubWindow* active = area->activeSubWindow();
  const bool maximised = !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation) &&
                         ((active && active->isMaximized()) || area->property(kMaximising).toInt() > 0);
  // The area maximises a window it activates beside a maximised one, and it activates one
  // as it is added when its form holds a control's keys (chosen in its constructor):
  // before its size and place are set, which its restore would then go back to.
  if (maximised) area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  QMdiSubWindow* sub = area->addSubWindow(form);
  if (!first.isValid() && inner.isValid()) {
    const QMargins m = sub->contentsMargins();
    first = inner + QSize(m.left() + m.right(), m.top() + m.bottom());
  }
  if (first.isValid()) sub->resize(FitChildArea(area, first));
  // The area picks the place for the size the form had when it was added: the window
  // moves back in where its first size reaches past the area.
  const QSize room = area->viewport()->size();
  if (area->isVisible() && !room.isEmpty())
    sub->move(std::clamp(sub->x(), 0, std::max(0, room.width() - sub->width())),
              std::clamp(sub->y(), 0, std::max(0, room.height() - sub->height())));
  if (maximised) {
    // The maximised window goes back to its normal state, as the area does it when it
    // maximises the window it activates; before the new one is shown, so that the new
    // one's activation is the last one its window hears.
    for (QMdiSubWindow* other : area->subWindowList())
      if (other != sub && other->isMaximized()) other->showNormal();
  }
  // Until it is shown the keys are the window's own: the sub-window's show hands them on
  // to neither a button nor a bar, and the show's load may choose a control of its own.
  form->setFocus();
  sub->show();
  if (maximised) {
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    MaximiseOpened(area, sub);
  }
  if (chosen && form->focusWidget() == form && chosen->isVisibleTo(form)) chosen->setFocus();
  GiveKeys(form);
  KeepKeys(form);
  if (area->isVisible() && !area->window()->isActiveWindow()) FrontOnReturn(area, sub);
  return sub;
}

namespace {

// What a window told while it was being made and shown, once it stands in front: a box
// over it then gives the keys back to it.
void TellHeld(QWidget* form, HeldMessages held) {
  if (held.told.empty() && held.asked == 0) return;
  // After the events of the show, when the window stands in front as the active one.
  QTimer::singleShot(0, [form = QPointer<QWidget>(form), told = std::move(held.told)] {
    for (const MessageRequest& r : told) showMessage(r);
    if (form && form->isVisible()) BringForward(form);
  });
}

}  // namespace

void ShowThenTell(QWidget* form, const std::function<void()>& show) {
  holdMessages();
  show();
  TellHeld(form, releaseMessages());
}

void ShowChild(QWidget* form) {
  // What the window's load tells while it is being shown comes once it stands in front.
  ShowThenTell(form, [form] {
    if (Frame().AddChild) {
      Frame().AddChild(form);
    } else {
      form->show();
    }
  });
}

QWidget* ShowMade(const std::function<QWidget*()>& make) {
  // The hold of the show nests in this one, which hands back what both held.
  holdMessages();
  QWidget* form = make();
  if (form) ShowChild(form);
  TellHeld(form, releaseMessages());
  return form;
}

void KeepInChildArea(QWidget* form, QSize outer) {
  auto* sub = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
  if (!sub || !sub->mdiArea()) return;
  // The one keeper of the form is known by its name (it has no meta-object of its own).
  auto* keeper = static_cast<AreaKeeper*>(form->findChild<QObject*>(QString::fromLatin1(kAreaKeeper),
                                                                     Qt::FindDirectChildrenOnly));
  if (!keeper) keeper = new AreaKeeper(form, sub);
  keeper->Keep(outer);
}

void PlaceOrCorner(QWidget* form, const std::string& stem, int width, int height) {
  QWidget* outer = OuterWindow(form);
  if (outer->windowState() & Qt::WindowMaximized) return;
  if (PlaceRestore(outer, stem, QSize(300, 150), false)) return;
  const FormState& f = Forms();
  const QSize size(TwipsToPixels(f.FormAddWidth + width) + (outer == form ? 0 : outer->width() - form->width()),
                   TwipsToPixels(f.FormAddHeight + height) + (outer == form ? 0 : outer->height() - form->height()));
  auto* sub = qobject_cast<QMdiSubWindow*>(outer);
  outer->setGeometry(QRect(QPoint(0, 0), FitChildArea(sub ? sub->mdiArea() : nullptr, size)));
}

void KeepKeys(QWidget* form) {
  if (form) new KeysKeeper(form);
}

void KeysFallback(QWidget* form, std::function<QWidget*(const QWidget* passedTo)> pick) {
  if (form) new FallbackHolder(form, std::move(pick));
}

void OnActivation(QWidget* form, std::function<void()> activated, std::function<void()> deactivated) {
  if (form) new ActivationWatch(form, std::move(activated), std::move(deactivated));
}

namespace {

constexpr const char* kCloseQuestion = "zanoCloseQuestion";

// A window's question before it closes, and whether the exit's pass has its yes already.
class CloseQuestion : public QObject {
 public:
  CloseQuestion(QWidget* form, std::function<bool()> ask) : QObject(form), ask_(std::move(ask)) {
    setObjectName(QString::fromLatin1(kCloseQuestion));
  }
  bool Ask() { return ask_ ? ask_() : true; }
  bool agreed = false;

 private:
  std::function<bool()> ask_;
};

CloseQuestion* QuestionOf(const QWidget* form) {
  // Known by its name, as the area keeper is (it has no meta-object of its own).
  return form ? static_cast<CloseQuestion*>(
                    form->findChild<QObject*>(QString::fromLatin1(kCloseQuestion), Qt::FindDirectChildrenOnly))
              : nullptr;
}

}  // namespace

void OnCloseQuestion(QWidget* form, std::function<bool()> mayClose) {
  if (!form) return;
  if (CloseQuestion* q = QuestionOf(form)) delete q;
  new CloseQuestion(form, std::move(mayClose));
}

bool AskClose(QWidget* form) {
  CloseQuestion* q = QuestionOf(form);
  if (!q) return true;
  if (q->agreed) {
    q->agreed = false;
    return true;
  }
  return q->Ask();
}

bool AskAllClose(const std::vector<QWidget*>& forms) {
  std::vector<QPointer<QObject>> agreed;
  const auto forget = [](const std::vector<QPointer<QObject>>& yes) {
    for (const QPointer<QObject>& a : yes)
      if (a) static_cast<CloseQuestion*>(a.data())->agreed = false;
  };
  for (QWidget* form : forms) {
    CloseQuestion* q = QuestionOf(form);
    if (!q) continue;
    if (!q->Ask()) {
      forget(agreed);
      return false;
    }
    q->agreed = true;
    agreed.emplace_back(q);
  }
  // A yes holds for the closes that follow the pass at once; a window still open once the
  // events run again (its close refused for another reason) asks at its next close.
  QTimer::singleShot(0, [agreed, forget] { forget(agreed); });
  return true;
}

void MarkWorking(QWidget* form, bool working) {
  if (!form) return;
  const bool was = Working(form);
  form->setProperty(kWorking, working);
  if (working && !form->property(kWorkWatched).toBool()) {
    form->setProperty(kWorkWatched, true);
    // Gone in the middle of its work (a window deleted from outside): the wait ends too.
    QObject::connect(form, &QObject::destroyed, [](QObject* gone) {
      if (gone->property(kWorking).toBool()) TellWorkEnded();
    });
  }
  if (was && !working) TellWorkEnded();
}

bool Working(const QWidget* form) { return form && form->property(kWorking).toBool(); }

void OnWorkEnded(std::function<void()> ended) { WorkEnded() = std::move(ended); }

}  // namespace zano
