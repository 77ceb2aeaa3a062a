/*
 * Edits a table of stock codes and their multipliers, one fixed-length record per code.
 * CorpMulRead turns the records into display lines, and the window keeps these in lines_, which
 * the buttons change through CorpMulPut or by erasing a row and Refill copies into the list box.
 * Nothing reaches the disk until OK, when CorpMulWrite cuts the fields back out of the same lines.
 * The byte columns of a line are therefore a shared format: code in bytes 1 to 4, multiplier in
 * bytes 6 to 10.
 */
#include "windows/FormInitCorpEdit.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

using namespace literals;

// Pads nothing itself: the code must arrive four bytes wide and the multiplier five, or the later
// cuts at fixed columns take the wrong bytes. The unit and name after them are for display only.
std::string CorpMulLine(std::string_view code, std::string_view multiplier) {
  return std::string(code) + " " + std::string(multiplier) + "円  "_sj + CodeName(code);
}

// A table that is not usable gives an empty list, the same as one without entries, so only the
// unread flag tells the two apart. Lines keep the order of the file; nothing is sorted here.
std::vector<std::string> CorpMulRead(const std::string& table, bool* unread) {
  std::vector<std::string> lines;
  const Records file = ReadRecords(nativePath(Env().DataDir + table), kCorpMulRecLen, CorpMulParses);
  if (unread) *unread = !file.usable();
  if (!file.usable()) return lines;
  for (std::int64_t n = 1; n <= file.count; ++n) {
    const std::string code = field::getText(file.record(n), 0, 4);
    // Blank records are the filler CorpMulWrite leaves behind for removed codes.
    if (code == "    ") continue;
    // Offsets here count from 0, so 5 is the same column as position 6 in ByteMid.
    lines.push_back(CorpMulLine(code, field::getText(file.record(n), 5, 5)));
  }
  return lines;
}

// Expects lines in ascending code order and keeps them so, returning the index of the line it set.
// With 1301 and 7203 in the list, 6758 passes 1301, meets the larger 7203 and goes in at index 1;
// a second 7203 replaces the existing line instead of adding one. A code above all others is
// appended.
int CorpMulPut(std::vector<std::string>& lines, std::string_view codeText, std::string_view multiplierText) {
  const std::int32_t code = ValLong(codeText);
  const std::string line =
      CorpMulLine(FormatLong("0000", code), FormatLong("####0", ValLong(multiplierText)));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t at = ValLong(ByteLeft(lines[i], 4));
    if (at == code) {
      lines[i] = line;
      return static_cast<int>(i);
    }
    if (at > code) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), line);
      return static_cast<int>(i);
    }
  }
  lines.push_back(line);
  return static_cast<int>(lines.size()) - 1;
}

// The bytes are assembled in full before the file is touched, so a rejected line leaves the table
// as it was. The file is read again first, both to refuse a damaged one and to learn its old
// record count.
bool CorpMulWrite(const std::string& table, const std::vector<std::string>& lines) {
  const std::filesystem::path path = nativePath(Env().DataDir + table);
  // A damaged table keeps its bytes: it is not written over from what could be read.
  const Records file = ReadRecords(path, kCorpMulRecLen, CorpMulParses);
  if (!file.usable()) return false;
  const std::int64_t old = file.count;
  std::string bytes;
  for (const std::string& line : lines) {
    // A line starting "7203   100" becomes "7203,  100" plus CR and LF, 12 bytes in all. The name
    // is not stored, as CorpMulRead looks it up again.
    const std::string record = ByteLeft(line, 4) + "," + ByteMid(line, 6, 5) + "\r\n";
    // A line the table's reader would take for damage is never written into it.
    if (!CorpMulParses(record)) return false;
    bytes += record;
  }
  // Records the list no longer holds are blanked, not cut off: the file keeps its length.
  for (std::int64_t n = static_cast<std::int64_t>(lines.size()); n < old; ++n) bytes += "    ,     \r\n";
  if (!replaceFile(path, bytes)) return false;

  Environment& e = Env();
  // The multipliers in memory are reloaded only if this table is the one in use and a folder is
  // set; saving the other table leaves them alone.
  if (!e.GpxDir.empty() && table == e.CorpMulFile) CorpScaleLoad();
  return true;
}

FormInitCorpEdit::FormInitCorpEdit(const std::string& table, QWidget* parent)
    : QDialog(parent), table_(table) {
  // A failed read still builds the whole window; the caller has to check Unread before running it.
  bool unread = false;
  lines_ = CorpMulRead(table, &unread);
  if (unread) unread_ = Env().DataDir + table;
  setWindowTitle(QString::fromUtf8("株価ｘ倍"));
  auto* grid = new QGridLayout(this);

  auto* header = new QLabel(QString::fromUtf8("ｺｰﾄﾞ　　単位　銘柄名"), this);
  header->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(header, 0, 0, 1, 4);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  // The lines are laid out by byte columns, which line up only in a fixed-pitch font.
  List1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  List1->setMinimumWidth(320);
  grid->addWidget(List1, 1, 0, 1, 4);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  // The limits match the field widths of a record, four for the code and five for the multiplier.
  Text1->setMaxLength(4);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setMaxLength(5);
  Text2->setAlignment(Qt::AlignRight);
  SelectAllOnLeave(Text1);
  SelectAllOnLeave(Text2);
  grid->addWidget(Text1, 2, 0);
  grid->addWidget(Text2, 2, 1);
  auto* put = new QPushButton(QString::fromUtf8("追加/修正"), this);
  put->setObjectName(QStringLiteral("Command3"));
  grid->addWidget(put, 2, 2);
  Command4 = new QPushButton(QString::fromUtf8("削除"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command4->setEnabled(false);
  grid->addWidget(Command4, 2, 3);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  grid->addWidget(ok, 3, 2);
  grid->addWidget(cancel, 3, 3);

  // The row is -1 when nothing is current, and Selected would use it as an index.
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) Selected();
  });
  connect(put, &QPushButton::clicked, this, [this] {
    CorpMulPut(lines_, qStringToCp932(Text1->text()), qStringToCp932(Text2->text()));
    Refill(-1);
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    // List rows and lines_ share their indexes, because Refill adds one item per line in order.
    const int row = List1->currentRow();
    if (row < 0 || row >= static_cast<int>(lines_.size())) return;
    lines_.erase(lines_.begin() + row);
    Refill(-1);
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    if (!CorpMulWrite(table_, lines_)) {
      tellUser(QStringLiteral("エラー"), QStringLiteral("%1 を保存できませんでした。").arg(cp932ToQString(table_)),
               MbCritical);
      return;  // the edits stay in the window
    }
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  Refill(-1);
  adjustSize();
  FormCenter(this);
}

// Signals are blocked because clearing and selecting would otherwise call Selected and overwrite
// the two text boxes during the rebuild. The delete button must then be set here by hand; -1
// selects nothing and disables it.
void FormInitCorpEdit::Refill(int select) {
  const QSignalBlocker quiet(List1);
  List1->clear();
  for (const std::string& line : lines_) List1->addItem(cp932ToQString(line));
  List1->setCurrentRow(select);
  Command4->setEnabled(select >= 0);
}

// Needs a valid current row. Copies code and multiplier into the boxes, so that choosing a line
// and pressing Command3 corrects that entry.
void FormInitCorpEdit::Selected() {
  const std::string& line = lines_[static_cast<std::size_t>(List1->currentRow())];
  TextSetStr(Text1, ByteMid(line, 1, 4));
  TextSetStr(Text2, ByteMid(line, 6, 5));
  Command4->setEnabled(true);
}

}  // namespace zano
