#pragma once
// The shell of the two market-news windows (the list 市況一覧 and the item window 市況内容),
// on the list-window shell: the heading label, the news list boxes in the list colours that
// keep their own scrolling keys and open the frame's menu on a right click, the function
// line, the output of lines to a file or the printer, and the layout they share. A window
// of the kind adds its lists' contents, its keys and its texts.
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <QString>

#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace zano {

class InfoWindowShell : public ListWindowShell, public EditTarget {
 public:
  // `funMessage` is the number of the function line's message.
  InfoWindowShell(QWidget* parent, const char* name, const char* caption, int funMessage);

  void FunSet(int shift) override;
  const std::string& OutputFile() const { return output_; }

 protected:
  // The news lists' scrolling keys, which the lists keep.
  static bool ScrollKey(int code);
  static QString Q(const std::string& cp932);
  static std::string RightTrim(std::string text);

  // Makes the heading label (labelHead_).
  void MakeHead();
  // A news list box named `name` in the list colours at `points`; it keeps its scrolling
  // keys, and a right click in it opens the frame's menu when `menu` says so.
  QListWidget* MakeList(const char* name, double points, bool menu);
  // The lists' clicks: a right click that opens the menu is taken, the rest pass.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Writes `lines` to a file (toFile) or the printer, the file box and Shift deciding
  // whether the output window asks; `base` is the date the output names start from.
  void OutputLines(bool toFile, int shift, int base, const std::vector<std::string>& lines);
  // Places the function and message lines, the buttons, the file box and the heading for
  // the window's size; false when the window is too small for them.
  bool PlaceShared();
  // The function line is drawn again at the next FunSet.
  void FunRedraw() { funShift_ = -1; }

  // Placed where it was left (its settings keys begin with stem_), else centred.
  void FirstShown() override;
  // Keeps the placement under stem_ and leaves the window list.
  void closeEvent(QCloseEvent* event) override;

  std::string stem_;  // the settings keys' stem of the window's placement
  int displayDate_ = 0;
  std::string output_;
  QLabel* labelHead_ = nullptr;

 private:
  struct NewsList {
    QListWidget* list;
    bool menu;
  };
  std::vector<NewsList> lists_;
  int funMessage_ = 0;
  int funShift_ = -1;
};

}  // namespace zano
