#pragma once
// The commodity master editor window "商品設定": the head row, the four groups of boxes
// its layout shows (取引区分 and formats; sessions; margin and commission tables; the
// contract-month rows) in a scrolling area, the function-key and message lines, the
// save, OK and cancel buttons and the output check box. Everything it shows and every
// rule comes from ProcRATE; the window copies `form` into its boxes after every call and
// the user's edits back. Several may be open at once.
#include "master/ProcRATE.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace zano {

class FormRate : public ListWindowShell {
 public:
  FormRate(const std::string& codes, int record, int date, QWidget* parent = nullptr);

  ProcRATE& model() { return *model_; }
  // "Rate" or "Rate-" + code: the stem of the window's placement keys.
  const std::string& KeyStem() const { return stem_; }

  // One command key, as a key or a click on the lines gives it.
  void RateKey(int code);

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  // The function-key line stays as the model draws it.
  void FunSet(int) override {}
  void Escape() override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void MsgLineDraw() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window became the one the user works in.
  void Activated();
  struct BandBoxes {
    std::array<QLineEdit*, 4> threshold{};  // [0] unused: row 0 is "以上"
    std::array<QLabel*, 4> below{};
    std::array<QRadioButton*, 5> option{};  // [4] "---------"
    std::array<QLineEdit*, 4> amount{};
    QButtonGroup* group = nullptr;
  };
  struct MonthBoxes {
    QRadioButton* option = nullptr;
    QLineEdit* top = nullptr;
    QLineEdit* end = nullptr;
    QCheckBox* temp = nullptr;
    QLineEdit* amount = nullptr;
    QLabel* yen = nullptr;
  };

  void Build();
  QLineEdit* Text(const char* name, int x, int y, int width, int maxLength);
  QComboBox* Combo(const char* name, int x, int y, int width, const std::vector<std::string>& items, bool editable);
  QLabel* Label(const char* name, int x, int y, const std::string& cp932);
  // Builds a band table at (x, y); returns its right edge.
  int BuildBands(BandBoxes& b, const char* prefix, int x, int y, int amountWidth);
  // A box whose command keys, Esc and Enter are the window's.
  void Hand(QWidget* box);
  // Model to boxes, and the boxes back.
  void Push();
  void Pull();
  void Changed();
  void Run(int code, int shift);
  void PlaceContent();

  std::unique_ptr<ProcRATE> model_;
  QScrollArea* scroll_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* building_ = nullptr;  // the group the boxes being built go into
  // Where a group's boxes stand under its caption row, and the contract-month rows' step:
  // the caption's line and a row's caption in the window's font, at the least the cell
  // font's 18 pixels.
  int boxTop_ = 18;
  int rowStep_ = 18;
  std::array<QWidget*, 5> groups_{};  // [0] the head row
  QLabel* headCaption_ = nullptr;
  QLabel* group1Caption_ = nullptr;
  QLabel* monthHeader_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* trade_ = nullptr;
  QComboBox* unit_ = nullptr;
  QComboBox* weightUnit_ = nullptr;
  QComboBox* volume_ = nullptr;
  QComboBox* openInterest_ = nullptr;
  std::array<QComboBox*, 6> sessions_{};
  QLineEdit *key_ = nullptr, *name_ = nullptr, *news_ = nullptr, *putCall_ = nullptr, *input_ = nullptr,
            *display_ = nullptr, *multiplier_ = nullptr, *weight_ = nullptr, *strike_ = nullptr;
  QLabel* strikeYen_ = nullptr;
  BandBoxes margin_, comm_;
  QLineEdit *commOpen_ = nullptr, *commClose_ = nullptr, *commMonths_ = nullptr, *commPeriod_ = nullptr,
            *commCap_ = nullptr;
  QCheckBox* dayTrade_ = nullptr;
  std::array<MonthBoxes, ProcRATE::kRows> rows_{};
  QButtonGroup* rowGroup_ = nullptr;
  QCheckBox* sched_ = nullptr;
  QLineEdit* schedAmount_ = nullptr;
  QLabel* schedYen_ = nullptr;
  std::array<QPushButton*, 3> commands_{};  // OK, ｷｬﾝｾﾙ, 保存(&A)
  std::string stem_ = "Rate";
  bool multi_ = false;
  bool pushing_ = false;
  bool discard_ = false;
};

}  // namespace zano
