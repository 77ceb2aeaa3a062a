#pragma once
// The account-book window "帳簿": the account lines, the period's book lines in text cells
// with their column heading, the summary rows 合計, 繰越, ＊＊ and 小計, the view name and
// the entry text of the cursor line, the period buttons, the output switch, OK, 閉じる and
// 保存(&A), and the edit panel laid over the bottom while a line is edited. Everything it
// shows and every rule comes from ProcBOOK; the window routes keys and clicks to it.
#include "book/ProcBOOK.h"
#include "screen/WindowList.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace zano {

class CellScreen;
class PictureWidget;

// The opener: a new window for the accounts (element 0 the count), refused with message
// 14 when an account is above the level.
void BookShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date);
// Puts BookShow into the opener table.
void BookInstall();

class FormBook : public QWidget, public ListedWindow {
  Q_OBJECT
 public:
  FormBook(const std::string& folder, int level, std::vector<int> accounts, int mode, int date,
           QWidget* parent = nullptr);
  ~FormBook() override;

  ProcBOOK& model() { return model_; }
  const CellScreen& FunLineCells() const { return *funCells_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
  const CellScreen& RollCells() const { return *rollCells_; }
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
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Key(QKeyEvent* event);
  void Layout();
  void Activate();
  void DrawLines();
  void DrawHead();
  void OpenPanel();
  void ClosePanel();
  void Output(bool printer, bool ctrl);
  int Columns() const;

  ProcBOOK model_;
  int panelRow_ = -1;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  PictureWidget* roll_ = nullptr;
  std::unique_ptr<CellScreen> funCells_, msgCells_, rollCells_;
  QLabel* labelHead9_ = nullptr;
  QListWidget* calc1_ = nullptr;
  QLabel* labelMode_ = nullptr;
  QLabel* labelName_ = nullptr;
  QLabel* labelHead8_ = nullptr;
  QScrollBar* vscroll_ = nullptr;
  QLabel* summary_[4] = {};  // 合計, 繰越, ＊＊, 小計
  QPushButton* period_[3] = {};
  QCheckBox* checkFile_ = nullptr;
  QPushButton* commandEsc_[3] = {};
  // The edit panel.
  QFrame* genkin_ = nullptr;
  QLineEdit* boxDate_ = nullptr;
  QLineEdit* boxAmount_ = nullptr;
  QLineEdit* boxMemo_ = nullptr;
  QPushButton* genkinFun_[10] = {};
  QPushButton* genkinEsc_ = nullptr;
  bool filling_ = false;
  bool unloaded_ = false;
};

}  // namespace zano
