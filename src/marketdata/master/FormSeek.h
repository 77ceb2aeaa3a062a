#pragma once
// The two search windows: the commodity search "商品検索" (FormSeek), a modal dialog that
// finds a product by part of its label and name in the commodity master, in a broker's
// commodity list or among the stock price files, and the stock search "株式検索"
// (FormSeekCorp), a child window of the frame that lists the stocks of one group with
// prices for the working year. The searches and the choice of a line are plain routines
// below the windows, so that they can be run without them.
//
// Lines are CP932. A line starts with the 4-byte code the user may take; a line of the
// commodity master also carries the product's record number.
#include "screen/WindowList.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

// What the openers hand the windows and what the windows leave behind. The windows
// read their arguments when they load and write their results when a line is taken;
// "ｷｬﾝｾﾙ" leaves every result as it was, so a caller still finds the earlier choice.
struct SeekState {
  std::string SeekCode;     // the code handed to FormSeek; after a choice, the chosen code
  int SeekResult = 0;       // the chosen line's master record number, 0 when it has none
  // The scope of FormSeek: empty the commodity master; a folder containing "$$13" that
  // broker's commodity list; one containing "$$15", "$$16" or "$$17" the stock price
  // files; anything else nothing.
  std::string SeekFolder;
  int SeekBroker = 0;          // the broker number whose commodity list is searched
  std::string SeekCorpGroup;   // the stock group FormSeekCorp lists, "1000" .. "9000"
  std::string SeekCorpCode;    // the code handed to FormSeekCorp; after a choice, the chosen code
};

SeekState& Seek();
// Every argument and result empty (a test's fresh program).
void ResetSeek();

// ---- The searches ---------------------------------------------------------------------

struct SeekLine {
  std::string text;  // CP932, the code or label in its first four bytes
  int record = 0;    // the master record the line shows; 0 for broker and stock lines
};

// FormSeek's search of `folder` (see SeekState::SeekFolder) for the typed code and name;
// an empty filter matches everything. The broker's list is folder + "CODE" + broker as
// four digits + ".DEF", else the folder's initial list "CODE0000.DEF".
std::vector<SeekLine> SeekSearch(const std::string& folder, int broker, const std::string& code,
                                 const std::string& name);

// FormSeekCorp's search: the stocks with a file CorpDir + group + "\????" + working year +
// ".DBF", filtered by the typed code and name.
std::vector<SeekLine> SeekCorpSearch(const std::string& group, const std::string& code, const std::string& name);

// The line OK takes for the code in `sCODE`: the selected line (-1 none) when it starts with
// that code, else the first line that does; -1 when none does.
int SeekChoice(const std::vector<SeekLine>& lines, int selected, const std::string& code);

// The code a line gives: its first four bytes.
std::string SeekLineCode(const SeekLine& line);

// ---- The windows ------------------------------------------------------------------------

// The controls both windows share and the way they fill and choose from the list.
struct SeekControls {
  QLineEdit* TextCODE = nullptr;
  QLineEdit* TextNAME = nullptr;
  QPushButton* CommandSEEK = nullptr;
  QListWidget* List1 = nullptr;
  QLineEdit* sCODE = nullptr;
  QPushButton* CommandCode = nullptr;
  QPushButton* Command3 = nullptr;
  std::vector<SeekLine> lines;

  // Makes the controls on `form`, headed by the three captions (UTF-8).
  void Build(QWidget* form, const char* const (&headings)[3]);
  // Runs `search` with the typed code and name and shows its lines, the first selected.
  void Run(const std::function<std::vector<SeekLine>(const std::string& code, const std::string& name)>& search);
  // A click on row r: its code into sCODE, selected.
  void Click(int row);
  // OK: the row taken, or -1 after clearing sCODE and giving it the focus.
  int Take();
  // 検索開始 runs `search`; a double click or OK with a row hands that row to `chosen`.
  void Wire(QObject* form, const std::function<void()>& search, const std::function<void(int row)>& chosen);
};

class FormSeek : public QDialog {
 public:
  // Reads SeekCode, SeekFolder and SeekBroker.
  explicit FormSeek(QWidget* parent = nullptr);
  // The search: at every activation and on "検索開始(&S)".
  void Search();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Chosen(int row);

  SeekControls c_;
  std::string folder_;
  int broker_ = 0;
};

class FormSeekCorp : public QWidget, public ListedWindow {
 public:
  // Reads SeekCorpGroup and SeekCorpCode.
  explicit FormSeekCorp(QWidget* parent = nullptr);
  ~FormSeekCorp() override;
  // The search: at every activation and on "検索開始(&S)".
  void Search();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window became the one the user works in.
  void Activated();
  void Chosen(int row);
  QWidget* Outer() const;

  SeekControls c_;
  // The group this window lists: a second window for another group must not change it.
  std::string group_;
  bool placed_ = false;
  bool unloaded_ = false;
};

// The product search, modal: searches `brokerFolder` (empty: the commodity master) for the
// broker `account`, starting from `code`. The chosen product code, empty when none was
// chosen.
std::string SeekDialog(const std::string& code, const std::string& brokerFolder, int account);

// Opens the stock search of the stock group `start` ("1000" .. "9000"), not modal.
void SeekCorpShow(const std::string& start);

}  // namespace zano
