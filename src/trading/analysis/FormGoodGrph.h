#pragma once
// The position analysis graph window "建玉分析グラフ": the grid of positions on the left
// with the bar area laid over its right part and scrolled in step with its rows, and on
// the right the check boxes of the segments, the options 比率 and 金額, 表示更新 and the
// legend. The bars are ProcGOODGRPH's.
#include "analysis/ProcGOODGRPH.h"
#include "screen/WindowList.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zano {

class CellScreen;
class Grid;
class PictureWidget;

class FormGoodGrph : public QWidget, public ListedWindow {
  Q_OBJECT
 public:
  explicit FormGoodGrph(PosList list, QWidget* parent = nullptr);
  ~FormGoodGrph() override;

  ProcGOODGRPH& model() { return model_; }
  Grid* grid() const { return grid1_; }
  PictureWidget* bars() const { return pictureGrph_; }
  // Reads the options from the controls, fills the grid and draws the bars.
  void DataRead();
  // Runs one key as GoodGrphKey does.
  void Run(int code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void OptionClick();
  void Scrolled();
  // The message line: what could not be read, or the window's guide.
  void MessageShow();
  void PlaceRoll();

  ProcGOODGRPH model_;
  QWidget* picture1_ = nullptr;
  QWidget* picture2_ = nullptr;
  Grid* grid1_ = nullptr;
  QWidget* pictureRoll_ = nullptr;
  PictureWidget* pictureGrph_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  std::unique_ptr<CellScreen> msgCells_;
  std::array<QCheckBox*, 6> check1_{};
  std::array<QRadioButton*, 2> option1_{};
  std::array<QPushButton*, 4> command2_{};
  QPushButton* commandEsc_[2] = {};
  bool unloaded_ = false;
  std::string told_;  // the message last told in a box
};

}  // namespace zano
