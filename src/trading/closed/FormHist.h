#pragma once
// The closed-position window "落玉一覧": the account lines, the list of the period's
// closed trades in text cells with its column header, the totals lines 合計, 繰越 and
// 小計, the period buttons, the output switch, OK, 閉じる and 保存(&A), and the edit panel
// laid over the bottom while a trade is edited. Everything it shows and every rule comes
// from ProcHIST; the window routes keys and clicks to it.
#include "closed/HistEdit.h"
#include "closed/ProcHIST.h"
#include "windows/ListWindowShell.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace zano {

// The opener: a new window for the accounts (element 0 the count), refused with
// message 14 when an account is above the level.
void HistShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int filter,
              int date);
// Puts HistShow into the opener table.
void HistInstall();

class FormHist : public ListWindowShell {
  Q_OBJECT
 public:
  FormHist(const std::string& folder, int level, std::vector<int> accounts, int mode, int filter, int date,
           QWidget* parent = nullptr);

  ProcHIST& model() { return model_; }
  // The texts of the totals lines and the column header, as shown.
  QString TotalsText(int line) const;  // 0 合計, 1 繰越, 2 小計
  QString HeaderText() const;
  bool PanelShown() const;
  // Runs a key as the keyboard would (program key code or character).
  void Run(int code, int shift = 0);
  // The edit panel's commit button (0 変更, 3 削除, 10 F10) and its boxes.
  void PanelCommit(int index);
  HistPanel& Panel() { return panel_; }
  void Refresh();

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void RollClick(int line, int column) override;
  void RollScrolled(int top) override;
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
  void PanelFromBoxes();
  void PanelToBoxes(bool amounts);
  void Output(bool printer, bool ctrl);
  int Columns() const;
  int ButtonsTop() const;

  ProcHIST model_;
  HistPanel panel_;
  QLabel* labelHead9_ = nullptr;
  QListWidget* calc1_ = nullptr;
  QLabel* labelMode_ = nullptr;
  QLabel* labelName_ = nullptr;
  // The list "BASE" with the layout 1 band, the column header, the rows and the totals
  // lines: as wide as its longest line, in a view that scrolls it sideways in a narrower
  // window.
  QWidget* base_ = nullptr;
  int listTop_ = -1;  // where the list's view stands; -1 while the window is too small
  QLabel* labelHead8_ = nullptr;
  QLabel* labelBand_ = nullptr;
  QLabel* totals_[4] = {};  // 合計, 繰越, ＊＊, 小計
  QPushButton* period_[3] = {};
  // The edit panel.
  QFrame* seisan_ = nullptr;
  QLabel* panelHead_ = nullptr;
  QLineEdit* boxDate_ = nullptr;
  QLineEdit* boxUnits_ = nullptr;
  QLineEdit* boxPrice_ = nullptr;
  QLabel* labelDiff_ = nullptr;
  QLineEdit* boxNet_ = nullptr;
  QLineEdit* boxMemo_ = nullptr;
  QLabel* labelStrike_ = nullptr;
  QPushButton* panelFun_[3] = {};  // 変更(&0), 削除(&3), ｷｬﾝｾﾙ
};

}  // namespace zano
