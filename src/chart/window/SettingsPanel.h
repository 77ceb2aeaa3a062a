#pragma once
// The shell of the chart windows' settings panels (the indicator panel, the scan window's
// panel and the price-scale panel): a raised frame on the window's area, hidden until
// opened, with a row of buttons along its foot of which OK takes Enter and ｷｬﾝｾﾙ Escape.
// A panel adds its boxes, what its buttons do and its texts. Where it opens among the
// other panels of the area is the area panels' shell's (AreaPanel.h).
#include "window/AreaPanel.h"

class QKeyEvent;
class QPushButton;

namespace zano {

class SettingsPanel : public AreaPanel {
 protected:
  // `buttonStep` and `buttonWidth` in pixels: the price-scale panel is narrower and packs
  // its row closer.
  SettingsPanel(QWidget* parent, const char* name, int buttonStep, int buttonWidth);

  // Button `at` (from 0, left to right) of the row at `top`.
  QPushButton* RowButton(const char* caption, const char* name, int at, int top);

  // The indicator panels' row: 記憶(&0), ｷｬﾝｾﾙ, 変更(&1) (off until a period can be
  // edited) and OK.
  struct MenuRow {
    QPushButton* write = nullptr;
    QPushButton* esc = nullptr;
    QPushButton* fun = nullptr;
    QPushButton* draw = nullptr;
  };
  MenuRow MenuButtons(int top);

  // Sizes the panel `width` wide down to below the row at `top` and hides it; `ok`
  // becomes the default button and takes Enter with `esc` taking Escape.
  void Finish(int width, int top, QPushButton* ok, QPushButton* esc);

  // Shows the panel in front at the top left of the area, or apart from the panels
  // shown there.
  void Open();

  void keyPressEvent(QKeyEvent* event) override;
  // Making room for another panel, the panel closes as its ｷｬﾝｾﾙ closes it.
  void GiveWay() override;

 private:
  int buttonStep_, buttonWidth_;
  QPushButton* enter_ = nullptr;
  QPushButton* escape_ = nullptr;
};

}  // namespace zano
