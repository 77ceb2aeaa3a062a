#pragma once
// The account-book window "帳簿" on the account-period shell (AccountPeriodWindow): it adds
// the book's column heading, its rows in the list colour, the account of the cursor line
// in the account lines, and its edit panel "PictureGenkin" (date, amount, memo) with the
// panel's keys. Everything it shows and every rule comes from ProcBOOK.
#include "book/ProcBOOK.h"
#include "period/AccountPeriodWindow.h"

class QLineEdit;
class QPushButton;

namespace zano {

// The opener: a new window for the accounts (element 0 the count), refused with message
// 14 when an account is above the level.
void BookShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date);
// Puts BookShow into the opener table.
void BookInstall();

class FormBook : public AccountPeriodWindow {
  Q_OBJECT
 public:
  FormBook(const std::string& folder, int level, std::vector<int> accounts, int mode, int date,
           QWidget* parent = nullptr);

  ProcBOOK& model() { return model_; }
  // The summary rows as shown: 0 合計, 1 繰越, 2 ＊＊, 3 小計.
  QString SummaryText(int row) const;
  // The edit panel: its boxes and a click of CommandGenkinFun(index).
  void SetPanelBoxes(const QString& date, const QString& amount, const QString& memo);
  QString PanelDate() const;
  void PanelKey(int code);
  void PanelClick(int index);

 protected:
  // The edit panel takes its keys before the function-key line is drawn.
  bool Key(QKeyEvent& event) override;
  void OpenPanel() override;
  void PlacePanel(int buttonsTop) override;
  AccountPeriodModel& Model() override { return model_; }
  void DrawRow(int line, int place, int width) override;
  void Refreshed(int entry) override;

 private:
  void ClosePanel();

  ProcBOOK model_;
  int panelRow_ = -1;
  QLineEdit* boxDate_ = nullptr;
  QLineEdit* boxAmount_ = nullptr;
  QLineEdit* boxMemo_ = nullptr;
  QPushButton* genkinFun_[10] = {};
  QPushButton* genkinEsc_ = nullptr;
};

}  // namespace zano
