#pragma once
// The product menu window "メニュー": a child window of the main frame showing the
// page list, the twenty items of a page, the memo or news list of the cursor item with
// the chosen news texts below it, the function-key and message lines and the bottom
// bar with the saved selections. Everything it shows and every rule comes from ProcMENU;
// the window routes keys (the form sees every key first) and clicks to it.
#include "menu/ProcMENU.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace zano {

class FormMenu : public ListWindowShell, public EditTarget {
  Q_OBJECT
 public:
  explicit FormMenu(QWidget* parent = nullptr);
  ~FormMenu() override;

  ProcMENU& model() { return *model_; }
  // Shows the model's state again (after the model changed it).
  void Refresh();
  // Places the window (its frame when it is in the frame's child area) as stored.
  void Place();

  // コピー: the news texts, all of them from the news list, the chosen ones from the
  // texts list.
  Copied EditCopy() override;

 signals:
  // The window is going: the frame takes back its date bar and its 標準メニュー item.
  void unloaded();
  // 閉じる answered "close": the frame's code box should get the focus.
  void focusCodeBox();
  // A right click on the memo or news list: the frame's pop-up menu.
  void popupMenu();

 protected:
  // A key of the menu's own routine, then the window shown again.
  void Command(int code, int shift) override;
  void FunSet(int shift) override;
  void Escape() override;
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Activate();
  void Unload();
  void Layout();
  void ShowItems();
  void ShowLists();
  void ShowPages();
  void SelectionButtons(bool enabled);
  void ToggleMaximised();
  // The window's outer size: its one width, `twipsHigh` high with the frame's metrics.
  QSize OuterSize(double twipsHigh) const;

  ProcMENU* model_ = nullptr;
  QListWidget* menu1_ = nullptr;
  QFrame* menu2_ = nullptr;
  std::array<QLabel*, 20> labels_{};
  QListWidget* menu3_ = nullptr;
  QListWidget* list1_ = nullptr;
  QListWidget* list2_ = nullptr;
  QFrame* picture1_ = nullptr;
  QComboBox* comboMenu_ = nullptr;
  QPushButton* commandMenu_[2] = {nullptr, nullptr};
  QPushButton* commandEsc_[2] = {nullptr, nullptr};
  QPushButton* command3_ = nullptr;
  bool filling_ = false;  // the lists are being filled: their signals are not the user's
};

}  // namespace zano
