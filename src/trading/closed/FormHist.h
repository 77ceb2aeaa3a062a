#pragma once
// The closed-position window "落玉一覧" on the account-period shell (AccountPeriodWindow): it
// adds the column header of the layout in force with the layout 1 band over it, its rows in
// the loss and profit colours with the cursor row's account in the account lines, the date
// dialog, and its edit panel "PictureSeisan" with the figures' preview and the commit.
// Everything it shows and every rule comes from ProcHIST and HistEdit.
#include "closed/HistEdit.h"
#include "closed/ProcHIST.h"
#include "period/AccountPeriodWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zano {

// The opener: a new window for the accounts (element 0 the count), refused with
// message 14 when an account is above the level.
void HistShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int filter,
              int date);
// Puts HistShow into the opener table.
void HistInstall();

class FormHist : public AccountPeriodWindow {
  Q_OBJECT
 public:
  FormHist(const std::string& folder, int level, std::vector<int> accounts, int mode, int filter, int date,
           QWidget* parent = nullptr);

  ProcHIST& model() { return model_; }
  // The texts of the totals lines and the column header, as shown.
  QString TotalsText(int line) const;  // 0 合計, 1 繰越, 2 小計
  QString HeaderText() const;
  // The edit panel's commit button (0 変更, 3 削除, 10 F10) and its boxes.
  void PanelCommit(int index);
  HistPanel& Panel() { return panel_; }

 protected:
  AccountPeriodModel& Model() override { return model_; }
  void DrawRow(int line, int place, int width) override;
  void Refreshed(int entry) override;
  void ListPlaced() override;
  void Act(PeriodAction action) override;
  void OpenPanel() override;
  void PlacePanel(int buttonsTop) override;
  KeyTake PanelKeyFirst(QKeyEvent& event, int code) override;

 private:
  void ClosePanel();
  void PanelFromBoxes();
  void PanelToBoxes(bool amounts);

  ProcHIST model_;
  HistPanel panel_;
  QLabel* labelBand_ = nullptr;
  // The edit panel.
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
