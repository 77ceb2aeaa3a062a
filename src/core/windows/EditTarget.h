#pragma once
// What the frame's edit menu (切り取り, コピー, 貼り付け, and the same three items of its
// pop-up menu) does with the active child window. A child window of any layer that
// offers any of them derives from EditTarget beside its Qt base; the frame finds it with
// dynamic_cast and does nothing for a window without it. The window decides by its own
// focused control (QWidget::focusWidget), so a menu click, which takes no focus, acts on
// the control the user was in.
//
// The frame owns the clipboard: it converts at that boundary (texts here are CP932,
// lines end in CR LF, the cells of a grid row are separated by TAB). When a copy gives
// nothing the clipboard is left as it was; otherwise it is replaced by the whole text (or
// picture) at once. A grid copy or cut enables 貼り付け. The enabled states of the three
// items are the ones each window sets when it is activated (WindowActivate).
//
// The windows and what they give:
//   FormMenu      Menu3 focused: every line of List1; List1 focused: its selected lines
//                 (the selection is cleared); anything else: nothing.
//   FormRegs      Grid1 focused: the grid copy, the only cut and the only paste (a paste
//                 enables its 保存(&A) button Command3 and focuses the grid).
//   FormList, FormListLine, FormCont, FormContLine, FormGrphList
//                 Grid1 focused: the grid copy; anything else: nothing.
//   FormConv      the selected lines of List1.    FormInfoLine  the selected lines of Info2.
//   FormInfo      its selected news items (InfoCopyText of program/InfoRead.h), the
//                 selection cleared.
//   FormGrph      ListSign focused: its selected lines; else the chart picture: LabelData
//                 hidden, pending events run, Grph0 grabbed as an image.
#include <QImage>

#include <string>
#include <string_view>

class QListWidget;

namespace zano {

class Grid;

class EditTarget {
 public:
  virtual ~EditTarget() = default;

  struct Copied {
    std::string text;   // CP932; empty with a null image: nothing was copied
    QImage image;       // a picture copy instead of text
    bool enablePaste = false;
  };
  virtual Copied EditCopy() = 0;
  // Only a window whose cells may be emptied cuts.
  virtual Copied EditCut() { return {}; }
  // `text` is the clipboard's text (CP932), never empty. True when the window took it.
  virtual bool EditPaste(const std::string& text) {
    (void)text;
    return false;
  }
};

// ---- What the grid and list windows share ------------------------------------------------

// The selected cells (a selection made upward or leftward counts the same), TAB between
// the cells of a row and CR LF after each row; the selection then collapses onto its
// bottom right cell.
std::string GridCopy(Grid& grid);
// The copy, then every copied cell emptied.
std::string GridCut(Grid& grid);
// Pastes text into the selected cells, row by row from the top left: each cell takes the
// next piece of the text, in which only 0-9, ".", "+" and "-" are kept; a TAB ends the
// cell, a CR ends the cell and leaves the rest of the row as it was, and the next row
// starts after the next LF; without one (or at the end of the text) the paste ends.
// False when nothing was pasted.
bool GridPaste(Grid& grid, std::string_view text);
// The list's lines (all of them, or the selected ones), each followed by CR LF; the
// selection is cleared. Texts are taken back to CP932.
std::string ListCopy(QListWidget& list, bool all);

}  // namespace zano
