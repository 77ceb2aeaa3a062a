#pragma once
// The market-news windows: the list "市況一覧" of one news code (newest first, twelve
// months back from a date), with its lower split list of the chosen items' texts, and the
// item window "市況内容" that shows the chosen items one after another. Any number of
// each may be open. Both use the news windows' shell (InfoWindowShell) and add their
// lists' contents, keys and texts; their logic is ProcINFO's.
#include "news/InfoWindowShell.h"
#include "news/ProcINFO.h"

#include <string>
#include <vector>

class QListWidget;
class QProgressBar;
class QPushButton;

namespace zano {

class FormInfo : public InfoWindowShell {
 public:
  FormInfo(int level, const std::string& codes, int date, QWidget* parent = nullptr);

  // Reads the list when it is to be read, redoes the layout, loads the visible headlines.
  void InfoGot();
  // One key command (program key code or character), then InfoGot.
  void InfoKey(int code, int shift);

  const InfoList& List() const { return list_; }
  bool Reading() const { return reading_; }
  const CellScreen& MessageCells() const { return *msgCells_; }

  // コピー: the selected lines of Info2 when it has the focus, else the chosen items.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { InfoKey(code, shift); }
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void Activated();

 private:
  void Read();
  void Layout();
  // The message line of the list: its keys, and the date shown at its right end.
  void GuideLine();
  void Fill();
  void Headlines();
  void Choose();
  void ShowChosen();
  void Output(bool toFile, int shift);
  void OkClicked();
  void CloseClicked();

  InfoList list_;
  bool toRead_ = true, toLayout_ = true, closing_ = false, reading_ = false, split_ = false;
  bool filling_ = false;

  QListWidget* info1_ = nullptr;
  QListWidget* info2_ = nullptr;
  QProgressBar* progress_ = nullptr;
};

class FormInfoLine : public InfoWindowShell {
 public:
  explicit FormInfoLine(const InfoLineArgs& args, QWidget* parent = nullptr);

  void InfoLineGot();
  void InfoLineKey(int code, int shift);

  std::vector<std::string> Lines() const;

  // コピー: the selected lines of Info2.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { InfoLineKey(code, shift); }
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  void Activated();

 private:
  void Output(bool toFile, int shift);

  InfoLineArgs args_;
  std::string code_, label_;
  bool toDraw_ = true, toRead_ = true;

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
