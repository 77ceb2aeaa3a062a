#pragma once
// The market-news windows: the list "市況一覧" of one news code (newest first, twelve
// months back from a date), with its lower split list of the chosen items' texts, and the
// item window "市況内容" that shows the chosen items one after another. Any number of
// each may be open. Their logic is ProcINFO's.
#include "news/ProcINFO.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace zano {

class FormInfo : public ListWindowShell, public EditTarget {
 public:
  FormInfo(int level, const std::string& codes, int date, QWidget* parent = nullptr);

  // Reads the list when it is to be read, redoes the layout, loads the visible headlines.
  void InfoGot();
  // One key command (program key code or character), then InfoGot.
  void InfoKey(int code, int shift);
  void FunSet(int shift) override;

  const InfoList& List() const { return list_; }
  bool Reading() const { return reading_; }
  const std::string& OutputFile() const { return output_; }
  const CellScreen& MessageCells() const { return *msgCells_; }

  // コピー: the selected lines of Info2 when it has the focus, else the chosen items.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { InfoKey(code, shift); }
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void Activated();

 private:
  void Read();
  void Layout();
  void Fill();
  void Headlines();
  void Choose();
  void ShowChosen();
  void Output(bool toFile, int shift);
  void OkClicked();
  void CloseClicked();

  InfoList list_;
  int displayDate_ = 0;
  std::string output_;
  std::string stem_;
  bool toRead_ = true, toLayout_ = true, closing_ = false, reading_ = false, split_ = false;
  bool filling_ = false;
  int funShift_ = -1;

  QLabel* labelHead_ = nullptr;
  QListWidget* info1_ = nullptr;
  QListWidget* info2_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

class FormInfoLine : public ListWindowShell, public EditTarget {
 public:
  explicit FormInfoLine(const InfoLineArgs& args, QWidget* parent = nullptr);

  void InfoLineGot();
  void InfoLineKey(int code, int shift);
  void FunSet(int shift) override;

  std::vector<std::string> Lines() const;
  const std::string& OutputFile() const { return output_; }

  // コピー: the selected lines of Info2.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { InfoLineKey(code, shift); }
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void Activated();

 private:
  void Output(bool toFile, int shift);

  InfoLineArgs args_;
  std::string code_, label_;
  int displayDate_ = 0;
  std::string output_;
  bool toDraw_ = true, toRead_ = true;
  int funShift_ = -1;

  QLabel* labelHead_ = nullptr;
  QListWidget* info2_ = nullptr;
};

// Opens a new list window for news codes (four characters each) at a date.
void InfoShow(int level, const std::string& codes, int date);
// Opens a new item window; returns 0.
int InfoLineShow(const InfoLineArgs& args);
// The frame's main mode 市況.
void InfoMenuList();
// Fills the news entries of the opener table and core's database reader.
void InfoWindowsInstall();

}  // namespace zano
