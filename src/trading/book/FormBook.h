#pragma once
// The account-book window "帳簿": the account lines, the period's book lines in text cells
// with their column heading, the summary rows 合計, 繰越, ＊＊ and 小計, the view name and
// the entry text of the cursor line, the period buttons, the output switch, OK, 閉じる and
// 保存(&A), and the edit panel laid over the bottom while a line is edited. Everything it
// shows and every rule comes from ProcBOOK; the window routes keys and clicks to it.
#include "book/ProcBOOK.h"
#include "windows/ListWindowShell.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace zano {

// The opener: a new window for the accounts (element 0 the count), refused with message
// 14 when an account is above the level.
void BookShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date);
// Puts BookShow into the opener table.
void BookInstall();

class FormBook : public ListWindowShell {
  Q_OBJECT
 public:
  FormBook(const std::string& folder, int level, std::vector<int> accounts, int mode, int date,
           QWidget* parent = nullptr);

  ProcBOOK& model() { return model_; }
  // The summary rows as shown: 0 合計, 1 繰越, 2 ＊＊, 3 小計.
  QString SummaryText(int row) const;
  QString NameText() const;
  QString ModeText() const;
  int AccountSelected() const;
  bool PanelShown() const;
  // Runs a key as the keyboard would (program key code or character).
  void Run(int code, int shift = 0);
  // The edit panel: its boxes and a click of CommandGenkinFun(index).
  void SetPanelBoxes(const QString& date, const QString& amount, const QString& memo);
  QString PanelDate() const;
  void PanelKey(int code);
  void PanelClick(int index);
  void Refresh();

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void RollClick(int line, int column) override;
  void RollScrolled(int top) override;
  bool Key(QKeyEvent& event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Layout();
  void PlaceList();
  void Activate();
  void DrawLines();
  void DrawHead();
  void OpenPanel();
  void ClosePanel();
  void Output(bool printer, bool ctrl);
  int Columns() const;

  ProcBOOK model_;
  int panelRow_ = -1;
  QLabel* labelHead9_ = nullptr;
  QListWidget* calc1_ = nullptr;
  QLabel* labelMode_ = nullptr;
  QLabel* labelName_ = nullptr;
  // The list "BASE" with the column heading, the rows and the summary lines: as wide as
  // its longest line, in a view that scrolls it sideways in a narrower window.
  QWidget* base_ = nullptr;
  int listTop_ = -1;  // where the list's view stands; -1 while the window is too small
  int listBottom_ = 0;  // where it ends: above the buttons, or above CheckFile over them
  QLabel* labelHead8_ = nullptr;
  QLabel* summary_[4] = {};  // 合計, 繰越, ＊＊, 小計
  QPushButton* period_[3] = {};
  // The edit panel.
  QFrame* genkin_ = nullptr;
  QLineEdit* boxDate_ = nullptr;
  QLineEdit* boxAmount_ = nullptr;
  QLineEdit* boxMemo_ = nullptr;
  QPushButton* genkinFun_[10] = {};
  QPushButton* genkinEsc_ = nullptr;
};

}  // namespace zano
