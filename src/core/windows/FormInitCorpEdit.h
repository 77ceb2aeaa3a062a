#pragma once
// The multiplier editor "株価ｘ倍": the price unit of each stock in the ＧＰＸ data, kept
// in DataDir + "CORP_GPK.DAT" (Gk data) or "CORP_GPO.DAT" (Go data) as 12-byte lines:
// code, ",", a five-character right-aligned multiplier, CR LF; a blank code is an empty
// line.
//
// The editor lists each stock as the line: code, " ", the five-character multiplier,
// "円  " and the product name, ordered by code.
#include <QDialog>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

// The list line of a stock: code (4 bytes), " ", multiplier (5 bytes), "円  ", name.
std::string CorpMulLine(std::string_view code, std::string_view multiplier);
// The list lines of every non-empty record of DataDir + table, in file order. A table
// that is there but unreadable or damaged gives none, with `unread` set.
std::vector<std::string> CorpMulRead(const std::string& table, bool* unread = nullptr);
// Adds the stock typed as code and multiplier ("0000" and "####0" of their values): a
// line of the same code is replaced, else the line goes before the first line with a
// larger code, else at the end. Returns the line's index.
int CorpMulPut(std::vector<std::string>& lines, std::string_view codeText, std::string_view multiplierText);
// Writes the lines as records 1 .. n and empty records over the rest of the old file;
// when `table` is the table in use, CorpScale is loaded from it again. False when the
// file could not be written or is damaged (then left as it is).
bool CorpMulWrite(const std::string& table, const std::vector<std::string>& lines);

class FormInitCorpEdit : public QDialog {
 public:
  // `table`: "CORP_GPK.DAT" or "CORP_GPO.DAT".
  explicit FormInitCorpEdit(const std::string& table, QWidget* parent = nullptr);

  const std::vector<std::string>& Lines() const { return lines_; }
  // The table when it could not be read whole: the window is then not shown.
  const std::string& Unread() const { return unread_; }

 private:
  void Refill(int select);
  void Selected();

  std::string table_;
  std::vector<std::string> lines_;
  std::string unread_;
  QListWidget* List1;
  QLineEdit* Text1;
  QLineEdit* Text2;
  QPushButton* Command4;
};

}  // namespace zano
