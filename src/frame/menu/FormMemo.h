#pragma once
// The product menu editor "メニュー編集": a modal dialog in which the user renames,
// cuts, copies, inserts and pastes the items and pages of the product menu and writes
// each item's memo. Edits stay in the model (ProcMEMO) until saved.
#include "menu/ProcMEMO.h"
#include "screen/WindowList.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zano {

class FormMemo : public QDialog, public ListedWindow {
 public:
  explicit FormMemo(QWidget* parent = nullptr);

  ProcMEMO& Model() { return model_; }
  // The menu was read whole: what the editor shows is the menu, not an empty one.
  bool Loaded() const { return loaded_; }

  // Redraws the page list's selection, the 20 item captions, the item-name box and the
  // memo box from the model.
  void MenuGot();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FillPages();
  void TakeMemo();  // the memo box's text becomes the memo of the slot it shows
  void ItemButton(int index);
  void PageButton(int index);
  void Esc(int index);
  void EnableSave();

  ProcMEMO model_;
  QListWidget* Menu1;
  QFrame* Menu2;
  std::array<QLabel*, 20> Label1{};
  QPlainTextEdit* Menu3;
  QLineEdit* Text1;
  QLineEdit* Text2;
  std::array<QPushButton*, 5> CommandMenu1{};
  std::array<QPushButton*, 5> CommandMenu2{};
  std::array<QPushButton*, 3> CommandEsc{};
  std::array<QCheckBox*, 2> CheckFile{};
  bool loaded_ = false;
  int memoSlot_ = -1;       // the slot whose memo Menu3 shows
  bool showingMemo_ = false;  // Menu3 is being filled: its change is no edit
  QPointer<QWidget> dateBar_;  // the frame's date bar, hidden while the editor is up
};

// Whether the editor read its files; when not, tells the user which it could not read, as
// the menu's command does before it would show the editor.
bool MemoLoadedOrTold(FormMemo& form);
// Opens the editor modally. The arguments (the product menu's cursor) are not used: the
// editor always starts on the first page. Returns 1 when the editor saved, else 0.
int MemoDialog(int block, int page, int item);

}  // namespace zano
