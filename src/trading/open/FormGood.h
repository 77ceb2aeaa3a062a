#pragma once
// The open-position window "建玉一覧" of one or several accounts: the account list, the
// sums area with the previous-day additional margin, the list of positions on a
// text-cell picture with its scroll bar, the function-key and message lines, and the
// date and save buttons. Everything it shows and every rule comes from ProcGOOD.
#include "open/ProcGOOD.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

class FormGood : public ListWindowShell {
  Q_OBJECT
 public:
  FormGood(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date,
           QWidget* parent = nullptr);

  ProcGOOD& model() { return model_; }
  // Shows the model's state again.
  void Refresh();
  // Runs one key as GoodKey does.
  void Run(int code);

 protected:
  void Command(int code, int) override { Run(code); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void RollClick(int line, int column) override;
  void RollScrolled(int top) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // One panel's widgets (FormGoodPanels.cpp).
  struct Panel {
    GoodPanel kind = GoodPanel::None;
    QFrame* frame = nullptr;
    std::map<int, QLabel*> heads;  // the heading's word over each box, by control index
    std::map<int, QLineEdit*> boxes;  // by control index
    std::array<QPushButton*, 10> buttons{};
    QPushButton* cancel = nullptr;
    QPushButton* search = nullptr;  // 新規: CommandCode
    QPushButton* fix = nullptr;     // 精算: Command3
    QLabel* strikeCaption = nullptr;
    QLabel* grossCaption = nullptr;
    QLabel* position = nullptr;  // 精算: the position it settles
    QFrame* orders = nullptr;
    std::array<QComboBox*, 3> lists{};
    std::vector<std::pair<QPushButton*, QFont>> row;  // the row of buttons, each with its own font
  };
  void PanelButtonsFit(Panel& p, int width);
  void PanelsBuild();
  void PanelsPlace();
  void PanelsSync(int editing);
  void PanelRun(const std::function<void()>& command);
  void PanelFlush();
  QLineEdit* PanelBox(QObject* watched, int& index) const;
  bool PanelFocusEvent(QObject* watched, QEvent* event);
  bool PanelKey(QKeyEvent* event);

  void Layout();
  void PlaceList();
  void PlaceTotals();
  void Activate();
  int Columns() const;
  int SelectedAccount() const;

  ProcGOOD model_;
  // The list "BASE" with its column headings, rows and totals: as wide as its longest
  // line, in a view that scrolls it sideways in a narrower window.
  QWidget* base_ = nullptr;
  int listTop_ = -1;  // where the list's view stands; -1 while the window is too small
  QLabel* labelHead_[3] = {};  // 9 accounts, 10 columns, 11 legs
  QLabel* sumsHead_ = nullptr;
  QLabel* sums_ = nullptr;
  QLabel* labelMode_ = nullptr;
  QLabel* labelName_ = nullptr;
  bool nameTold_ = false;  // the cursor row's name could not be read, and a box said so
  QLabel* labelLine_[2] = {};
  QListWidget* calc1_ = nullptr;
  QPushButton* commandBack_ = nullptr;
  QPushButton* commandNext_ = nullptr;
  QPushButton* commandData_ = nullptr;
  QPushButton* command2_ = nullptr;
  QLineEdit* l2ans_ = nullptr;
  bool filling_ = false;
  std::vector<std::unique_ptr<Panel>> panels_;
  GoodPanel shownPanel_ = GoodPanel::None;
  bool panelEdited_ = false;    // the focused panel box changed since it got the focus
  bool prevCallEdited_ = false;  // the previous-day margin waits for Command2
};

// Opens an open-position window for the accounts (element 0 the count), each window with
// its own copy of the arguments; message 14 and no window when an account is above the
// level given.
void GoodShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date);

}  // namespace zano
