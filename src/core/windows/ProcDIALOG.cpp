#include "windows/ProcDIALOG.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace zano {

using namespace literals;

// ---- PATH0000.DEF ------------------------------------------------------------------------

namespace {

std::filesystem::path PathFile() { return nativePath(Env().DataDir + "PATH0000.DEF"); }

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

namespace {

RecordField PathText(const char* name, std::size_t offset, std::size_t width) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Text};
}

const RecordKind kPathRec{
    .name = "file folders",
    .length = pathrec::kLength,
    .fields = {PathText("Conv", pathrec::kConv, pathrec::kConvLen),
               PathText("Gap", pathrec::kConv + pathrec::kConvLen, pathrec::kText1 - pathrec::kConvLen),
               PathText("Text1", pathrec::kText1, pathrec::kText1Len),
               PathText("Text2", pathrec::kText2, pathrec::kText2Len),
               {.name = "LineEnd", .offset = pathrec::kLength - 2, .width = 2, .type = FieldType::Literal,
                .allowed = "\r\n"}},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/PATH0000.DEF"},
};
const RecordKindRegistrar kPathRecRegistered(kPathRec);

// The folders as the one reader finds them; a damaged file, or one that is there but
// could not be read, is told and gives none: the folders are never offered as fewer
// than the file holds.
Records PathRecords() {
  const std::string name = Env().DataDir + "PATH0000.DEF";
  Records file = ReadRecords(nativePath(name), pathrec::kLength, ParseOf(kPathRec));
  if (file.state == RecordsState::Damaged) ReportDamagedFile(name);
  if (file.state == RecordsState::Unreadable)
    tellUser(QStringLiteral("エラー"), QStringLiteral("%1 を読めませんでした。").arg(cp932ToQString(name)), MbExclamation);
  return file;
}

}  // namespace

const RecordKind& PathRecKind() { return kPathRec; }

bool PathRecRead(int record, PathRec& rec) {
  using namespace pathrec;
  rec.conv.assign(kConvLen, ' ');
  rec.text1.assign(kText1Len, ' ');
  rec.text2.assign(kText2Len, ' ');
  if (record < 1) return false;
  const Records file = PathRecords();
  if (!file.usable() || record > file.count) return false;
  const std::string_view bytes = file.record(record);
  rec.conv = field::getText(bytes, kConv, kConvLen);
  rec.text1 = field::getText(bytes, kText1, kText1Len);
  rec.text2 = field::getText(bytes, kText2, kText2Len);
  return true;
}

std::vector<std::string> PathConvAll() {
  std::vector<std::string> out;
  const Records file = PathRecords();
  if (!file.usable()) return out;
  for (std::int64_t n = 1; n <= file.count; ++n)
    out.push_back(field::getTrimmed(file.record(n), pathrec::kConv, pathrec::kConvLen));
  return out;
}

// ---- The open-file dialog ----------------------------------------------------------------

FileOpenSetup FileOpenPrepare(int mode, int record, int date, const std::string& text) {
  PathRec rec;
  if (record != 0) PathRecRead(record, rec);
  else rec.conv = Env().ConvDir;

  FileOpenSetup s;
  switch (mode) {
    case FileModeConv: s.name = rec.conv; break;
    case FileModeText1: s.name = rec.text1; break;
    case FileModeText2: s.name = rec.text2; break;
    case FileModeExe: s.name = record != 0 ? std::string("*.exe") : text; break;
    default: break;
  }
  if (mode == FileModeConv)
    s.filter = "すべてのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄ ﾌｧｲﾙ (*.txt;*.dat;;*.csv;*.log)|*.txt;*.dat;*.csv;*.log|"
               "書庫 ﾌｧｲﾙ (*.lzh)|*.lzh"_sj;
  else if (mode == FileModeExe)
    s.filter = "ｱﾌﾟﾘｹｰｼｮﾝ (*.exe)|*.exe"_sj;
  else
    s.filter = "すべてのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄ ﾌｧｲﾙ (*.txt;*.dat)|*.txt;*.dat;*.log|書庫 ﾌｧｲﾙ (*.lzh)|*.lzh"_sj;
  s.defaultExt = mode == FileModeExe ? "exe" : "";

  s.name = TrimRight(s.name);
  if (s.name.empty()) s.name = Env().ConvDir;
  if (!s.name.empty() && s.name.back() == '\\' && PathOnly(s.name) == s.name) s.name += "*.*";
  s.name = PathExpand(date, s.name);
  return s;
}

std::string FileOpenJoin(const std::vector<std::string>& fullNames) {
  if (fullNames.empty()) return {};
  if (fullNames.size() == 1) return fullNames.front();
  std::string folder = PathOnly(fullNames.front());
  // The folder goes without its closing "\", except for the root, which is nothing else.
  if (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  std::string out = folder;
  for (const std::string& name : fullNames) {
    out += '\0';
    out += name.substr(PathOnly(name).size());
  }
  return out;
}

namespace {

// "desc|patterns|desc|patterns" as Qt name filters. Patterns are matched with letter
// case on this file system, so each gets its upper-case twin ("*.txt" and "*.TXT"), and
// "*.*", which here would ask for a dot, becomes "*".
QStringList QtFilters(const std::string& filter) {
  const QStringList parts = cp932ToQString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const qsizetype open = description.lastIndexOf(QLatin1String(" ("));
    if (open >= 0) description.truncate(open);
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed();
      if (!patterns.contains(pattern)) patterns << pattern;
    }
    const QStringList lower = patterns;
    for (const QString& p : lower)
      if (!patterns.contains(p.toUpper())) patterns << p.toUpper();
    out << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Disables the frame while the dialog is up and gives it back as it was however the
// dialog ends (a dialog that opened this one keeps it disabled): the window the dialog was
// opened from active again, the keys on the control that had them. The dialog belongs to
// no window, so as it closes the system makes no window active (or whichever it likes),
// and the control that had the keys lost them as the frame was disabled.
struct FrameDisabled {
  QPointer<QWidget> frame = MainFrame();
  bool wasEnabled = frame && frame->isEnabled();
  QPointer<QWidget> active = QApplication::activeWindow();
  QPointer<QWidget> keys = QApplication::focusWidget();
  FrameDisabled() {
    if (frame) frame->setEnabled(false);
  }
  ~FrameDisabled() {
    if (frame) frame->setEnabled(wasEnabled);
    if (keys && keys->isVisible() && keys->isEnabled()) keys->setFocus();
    if (active && active->isVisible()) active->activateWindow();
  }
};

// The system name of a chosen file or folder; false (and a message) when no name the
// program can spell reaches it.
bool ChosenName(const QString& path, std::string& name) {
  if (reachableName(std::filesystem::path(path.toStdString()), name)) return true;
  tellUser(QStringLiteral("ザノ"),
           QStringLiteral("「%1」の名前には使えない文字が含まれています。\n別の場所を選んでください。").arg(path),
           MbExclamation);
  return false;
}

// The file list's columns as the dialog's file system model fills them (name, size,
// kind, date) in Japanese: Qt writes sizes and dates in the system's locale and names the
// kinds in the language of its own translations, which leave a folder "Folder".
class JapaneseColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex at = mapToSource(index);
    const QFileInfo info = files->fileInfo(at);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    switch (index.column()) {
      case 1:
        if (!info.isFile()) break;
        if (info.size() < 1024) return QStringLiteral("%1 バイト").arg(info.size());
        return japanese.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat);
      case 2:
        if (info.isDir()) return QStringLiteral("フォルダ");
        if (info.isFile())
          return info.suffix().isEmpty() ? QStringLiteral("ファイル") : info.suffix().toUpper() + QStringLiteral(" ファイル");
        if (info.isSymLink()) return QStringLiteral("リンク");
        break;
      case 3: {
        const QDateTime time = files->lastModified(at);
        if (time.isValid()) return japanese.toString(time, QStringLiteral("yyyy/MM/dd HH:mm"));
        break;
      }
      default: break;
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

void JapaneseFileList(QFileDialog& dialog) {
  dialog.setProxyModel(new JapaneseColumns(&dialog));
  // The dialog sizes its columns for Qt's own texts; the date, size and kind written
  // above take what they need, so that none is elided.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
    for (int column = 1; column <= 3; ++column)
      view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

int FileOpenDialog(int mode, int record, int date, std::string& text) {
  const FileOpenSetup s = FileOpenPrepare(mode, record, date, text);

  QFileDialog dialog;
  dialog.setObjectName(QStringLiteral("CMDialog1"));
  dialog.setWindowTitle(QStringLiteral("開く"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  const QStringList filters = QtFilters(s.filter);
  dialog.setNameFilters(filters);
  if (s.filterIndex >= 1 && s.filterIndex <= filters.size()) dialog.selectNameFilter(filters[s.filterIndex - 1]);
  dialog.setDefaultSuffix(QString::fromStdString(s.defaultExt));
  JapaneseFileList(dialog);

  // The folder part of the name is where the dialog starts (the program folder when it
  // does not exist); a file part that is not "*.*" stands in the name box.
  const std::string folder = PathOnly(s.name);
  const std::string file = s.name.substr(folder.size());
  std::error_code ec;
  const std::filesystem::path start = nativePath(folder.empty() ? std::string(".") : folder);
  dialog.setDirectory(std::filesystem::is_directory(start, ec)
                          ? QString::fromStdString(std::filesystem::absolute(start, ec).string())
                          : QDir::currentPath());
  if (!file.empty() && file != "*.*") dialog.selectFile(cp932ToQString(file));

  int result;
  {
    const FrameDisabled off;
    result = runDialog(dialog);
  }
  std::vector<std::string> names;
  if (result == QDialog::Accepted)
    for (const QString& path : dialog.selectedFiles()) {
      std::string name;
      if (HasWildcard(path.toStdString())) continue;
      if (!ChosenName(path, name)) {
        names.clear();
        break;
      }
      names.push_back(std::move(name));
    }
  if (names.empty()) {
    // Cancel, and any other failure of the dialog, give no name.
    text.clear();
    return 0;
  }
  text = FileOpenJoin(names);
  return 1;
}

int FolderBrowse(std::string& text, QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("FolderBrowse"));
  dialog.setWindowTitle(QStringLiteral("フォルダの参照"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  JapaneseFileList(dialog);
  dialog.setDirectory(QDir::currentPath());
  if (runDialog(dialog) != QDialog::Accepted) return 0;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.front().isEmpty()) return 0;
  std::string name;
  if (!ChosenName(chosen.front(), name)) return 0;
  if (name.back() != '\\') name += '\\';
  text = std::move(name);
  return 1;
}

int ExeDialog(int record, int date) {
  std::string text;
  FileOpenDialog(FileModeExe, record, date, text);
  return 0;
}

}  // namespace zano
