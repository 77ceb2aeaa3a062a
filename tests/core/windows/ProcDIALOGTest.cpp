#include "Application.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "ScriptedDialogs.h"
#include "WindowReach.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <sstream>

#include <functional>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// A PATH0000.DEF record from its three templates.
std::string PathRecord(const std::string& conv, const std::string& text1, const std::string& text2) {
  // Starting from blanks leaves every unwritten byte a space. The two bytes held back are for the
  // CR LF, which counts as part of kLength.
  std::string rec(pathrec::kLength - 2, ' ');
  rec += "\r\n";
  field::putText(rec, pathrec::kConv, pathrec::kConvLen, conv);
  field::putText(rec, pathrec::kText1, pathrec::kText1Len, text1);
  field::putText(rec, pathrec::kText2, pathrec::kText2Len, text2);
  return rec;
}

using test::ScriptedDialogs;

// Member order matters: members are destroyed in reverse, so the current-directory guard goes
// before the temporary folder it points into. The frame is a member too, so it outlives TearDown,
// where the registered pointer to it is dropped.
struct FileDialogs : ::testing::Test {
  test::TempDir dir;
  test::ScopedCurrentDir here{dir.path()};
  QWidget frame;
  void SetUp() override {
    ResetEnvironment();
    ResetFrame();
    SetMainFrame(&frame);
    fs::create_directories(dir / "DATA");
    fs::create_directories(dir / "CONV" / "200703");
    // Record 1 has a blank text2 and record 2 a blank text1. The tests count on these gaps to
    // reach the fallback for an empty field.
    test::writeFile(dir / "DATA" / "PATH0000.DEF",
                    PathRecord("%CONV%", "%CONV%yyyymm\\", "") + PathRecord("%HOST%PP11\\", "", "%DATA%a.txt"));
  }
  void TearDown() override {
    ResetFrame();
    ResetEnvironment();
  }
  // Only the temporary root is made canonical, since it may be reached through a symbolic link.
  // The relative part is appended as given, so it need not exist yet.
  std::string Abs(const std::string& relative) const { return systemName(fs::canonical(dir.path()) / relative); }
};

}  // namespace

TEST_F(FileDialogs, PathRecordsAndTheirConversionFolders) {
  PathRec rec;
  // Records count from 1, so 2 is the last one here. Fields come back at full width with their
  // padding: the 11 characters of the template are followed by 65 spaces to make 76.
  ASSERT_TRUE(PathRecRead(2, rec));
  EXPECT_EQ(rec.conv, "%HOST%PP11\\" + std::string(76 - 11, ' '));
  EXPECT_EQ(rec.text2, "%DATA%a.txt" + std::string(48 - 11, ' '));
  // Reading past the end fails and also blanks the record, so a caller that ignores the result
  // does not go on with the previous record's templates.
  EXPECT_FALSE(PathRecRead(3, rec));
  EXPECT_EQ(rec.conv, std::string(76, ' '));
  // Unlike PathRecRead, this list holds the templates without their padding, in file order.
  EXPECT_EQ(PathConvAll(), (std::vector<std::string>{"%CONV%", "%HOST%PP11\\"}));

  fs::remove(dir / "DATA" / "PATH0000.DEF");
  EXPECT_TRUE(PathConvAll().empty());
}

TEST_F(FileDialogs, InitialNameOfEachMode) {
  // The mode picks the template: 0 takes conv, 1 takes text1, 2 takes text2, and 3 asks for a
  // program. The text argument counts only in mode 3 with record 0; with record 1 the name is
  // "*.exe" whatever the text says.
  struct Case {
    int mode, record;
    std::string text, name;
  } cases[] = {
      {1, 1, "", "CONV\\200703\\*.*"},        // "%CONV%yyyymm\" for 20070301
      {0, 1, "", "CONV\\"},                   // "*.*" only after a "\" before expansion
      {0, 0, "ignored", "CONV\\*.*"},         // record 0: ConvDir
      {2, 1, "", "CONV\\*.*"},                // a blank field: ConvDir
      {0, 2, "", "HOST\\DATA\\PP11\\*.*"},
      {2, 2, "", "DATA\\a.txt"},
      {1, 7, "", "CONV\\*.*"},                // no such record
      {3, 1, "NETDE\\CHART.EXE", "*.exe"},
      {3, 0, "NETDE\\CHART.EXE", "NETDE\\CHART.EXE"},
      {3, 0, "", "CONV\\*.*"},
  };
  for (const Case& c : cases) {
    const FileOpenSetup s = FileOpenPrepare(c.mode, c.record, 20070301, c.text);
    EXPECT_EQ(s.name, c.name) << "mode " << c.mode << " record " << c.record;
    // The filter index and the flags are the same in every mode; only the default extension
    // depends on it.
    EXPECT_EQ(s.filterIndex, 1);
    EXPECT_EQ(s.flags, 2642444);
    EXPECT_EQ(s.defaultExt, c.mode == 3 ? "exe" : "");
  }
  EXPECT_EQ(FileOpenPrepare(0, 0, 0, "").filter,
            "すべてのﾌｧｲﾙ (*.*)|*.*|ﾃｷｽﾄ ﾌｧｲﾙ (*.txt;*.dat;;*.csv;*.log)|*.txt;*.dat;*.csv;*.log|書庫 ﾌｧｲﾙ (*.lzh)|*.lzh"_sj);
  // Mode 3 replaces the three document filters with a single one for programs.
  EXPECT_EQ(FileOpenPrepare(3, 0, 0, "").filter, "ｱﾌﾟﾘｹｰｼｮﾝ (*.exe)|*.exe"_sj);
}

TEST_F(FileDialogs, SeveralFilesComeBackAsFolderAndNames) {
  EXPECT_EQ(FileOpenJoin({"\\w\\CONV\\a.txt"}), "\\w\\CONV\\a.txt");
  // The explicit length is needed because a plain literal would stop at the first NUL: 7
  // characters of folder plus three times a NUL and a 5-character name make 25.
  EXPECT_EQ(FileOpenJoin({"\\w\\CONV\\a.txt", "\\w\\CONV\\b.txt", "\\w\\CONV\\c.txt"}),
            std::string("\\w\\CONV\0a.txt\0b.txt\0c.txt", 25));
  // In the root the folder keeps its backslash, as without it nothing would be left before the
  // first NUL: 1 + 6 + 6 = 13.
  EXPECT_EQ(FileOpenJoin({"\\a.txt", "\\b.txt"}), std::string("\\\0a.txt\0b.txt", 13));
  EXPECT_EQ(FileOpenJoin({}), "");
}

TEST_F(FileDialogs, OpenDialogStartsInTheExpandedFolderAndReturnsTheChoice) {
  for (const char* name : {"a.txt", "B.CSV"}) test::writeFile(dir / "CONV" / "200703" / name, "x");
  QStringList filters;
  // Starts as true so that the check for a disabled frame fails if the handler never runs.
  bool frameEnabled = true;
  QString start;
  {
    ScriptedDialogs answer([&](QDialog& d) {
      auto& fd = dynamic_cast<QFileDialog&>(d);
      filters = fd.nameFilters();
      start = fd.directory().absolutePath();
      // Has to be read while the dialog is open, because the frame is enabled again by the time
      // FileOpenDialog returns.
      frameEnabled = frame.isEnabled();
      fd.selectFile(fd.directory().absoluteFilePath("B.CSV"));
      return int(QDialog::Accepted);
    });
    std::string text = "old";
    EXPECT_EQ(FileOpenDialog(1, 1, 20070301, text), 1);
    EXPECT_EQ(text, Abs("CONV/200703/B.CSV"));
  }
  // Both sides are made canonical because the dialog may report the temporary folder by another
  // spelling of the same path.
  EXPECT_EQ(fs::canonical(start.toStdString()), fs::canonical(dir / "CONV" / "200703"));
  EXPECT_FALSE(frameEnabled);
  EXPECT_TRUE(frame.isEnabled());
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[0], QStringLiteral("すべてのﾌｧｲﾙ (*)"));
  EXPECT_EQ(filters[1], QStringLiteral("ﾃｷｽﾄ ﾌｧｲﾙ (*.txt *.dat *.log *.TXT *.DAT *.LOG)"));

  {
    // Several files: the folder, then the names.
    for (const char* name : {"c.txt", "d.txt"}) test::writeFile(dir / "CONV" / "200703" / name, "x");
    ScriptedDialogs answer([&](QDialog& d) {
      // Quoted names separated by spaces are how QFileDialog's name box holds several files.
      dynamic_cast<QFileDialog&>(d).selectFile(QStringLiteral("\"a.txt\" \"c.txt\" \"d.txt\""));
      return int(QDialog::Accepted);
    });
    std::string text;
    EXPECT_EQ(FileOpenDialog(1, 1, 20070301, text), 1);
    EXPECT_EQ(text, Abs("CONV/200703") + std::string("\0a.txt\0c.txt\0d.txt", 18));
  }

  ScriptedDialogs cancel([](QDialog&) { return int(QDialog::Rejected); });
  std::string text = "old";
  EXPECT_EQ(FileOpenDialog(0, 1, 20070301, text), 0);
  // A cancelled open dialog empties the text, whereas a cancelled FolderBrowse leaves it as it
  // was.
  EXPECT_EQ(text, "");
  EXPECT_TRUE(frame.isEnabled());
}

TEST_F(FileDialogs, ExeDialogOffersProgramsAndDiscardsTheChoice) {
  QString suffix;
  QStringList filters;
  ScriptedDialogs answer([&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    suffix = fd.defaultSuffix();
    filters = fd.nameFilters();
    return int(QDialog::Rejected);
  });
  // The handler cancels, so 0 is expected; what matters is the suffix and filters it noted
  // beforehand.
  EXPECT_EQ(ExeDialog(1, 20070301), 0);
  EXPECT_EQ(suffix, QStringLiteral("exe"));
  EXPECT_EQ(filters, QStringList{QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝ (*.exe *.EXE)")});
}

TEST_F(FileDialogs, FolderBrowseGivesTheFolderWithABackslash) {
  fs::create_directories(dir / "DATA" / "GK");
  struct Case {
    fs::path folder;
    // The expected text ends in exactly one backslash: an ordinary folder gains one, while the
    // root is already just "\" and must not become "\\".
    std::string text;
  } cases[] = {{dir / "DATA" / "GK", Abs("DATA/GK") + "\\"}, {"/", "\\"}};
  for (const Case& c : cases) {
    ScriptedDialogs answer([&](QDialog& d) {
      // No file is selected: accepting the dialog takes the folder it currently stands in.
      dynamic_cast<QFileDialog&>(d).setDirectory(QString::fromStdString(c.folder.string()));
      return int(QDialog::Accepted);
    });
    std::string text;
    EXPECT_EQ(FolderBrowse(text, nullptr), 1);
    EXPECT_EQ(text, c.text);
  }
  ScriptedDialogs cancel([](QDialog&) { return int(QDialog::Rejected); });
  std::string text = "kept";
  EXPECT_EQ(FolderBrowse(text, nullptr), 0);
  EXPECT_EQ(text, "kept");
}

// The detail lists of the folder chooser and of the open dialog, at the size they open
// at, show every cell whole: a date is never elided.
TEST_F(FileDialogs, TheFileListsShowEveryCellWhole) {
  test::writeFile(dir / "CONV" / "200703" / "a.txt", "abc");
  // CONV contains the folder 200703, so the list gets a row even in a chooser that shows folders
  // only, and the wait for a first row can end.
  const QString folder = QString::fromStdString((dir / "CONV").string());
  const auto look = [&](QDialog& d) {
    auto& fd = dynamic_cast<QFileDialog&>(d);
    fd.setDirectory(folder);
    fd.show();
    auto* view = fd.findChild<QTreeView*>(QStringLiteral("treeView"));
    // An ASSERT would not compile here, since it returns without a value and this lambda returns
    // an int. Hence the separate null check below.
    EXPECT_NE(view, nullptr);
    if (view)
      test::ChildFrame::RunUntil([&] { return view->model()->rowCount(view->rootIndex()) > 0; });
    test::ChildFrame::Settle();
    // The look-in box shows the folder's whole path, here the test's temporary folder,
    // whose random letters make it wider or narrower from run to run: every other text.
    std::string cut = test::CaptionsCut(&fd), others;
    std::istringstream lines(cut);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("lookInCombo ", 0) != 0) others += line + "\n";
    EXPECT_EQ(others, "");
    return int(QDialog::Rejected);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
      {"the folder chooser", [] { std::string text; FolderBrowse(text, nullptr); }},
      {"the open dialog", [] { std::string text; FileOpenDialog(1, 1, 20070301, text); }},
  };
  for (const auto& [name, open] : dialogs) {
    SCOPED_TRACE(name);
    ScriptedDialogs answer(look);
    open();
  }
}

// The file lists of the folder chooser and of the open dialog read in Japanese: a
// folder's kind, a file's kind and size, every date, and the column headings.
TEST_F(FileDialogs, TheFileListsSpeakJapanese) {
  // Must be in place before a dialog is created, so that the dialog's texts are looked up through
  // it.
  QTranslator* translator = installJapaneseTranslations();
  ASSERT_NE(translator, nullptr);
  test::writeFile(dir / "CONV" / "200703" / "a.txt", "abc");
  const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$"));
  // The row of `name` in the detail view, read column by column once the list is filled.
  const auto rowOf = [](QFileDialog& fd, const QString& folder, const QString& name) {
    fd.setDirectory(folder);
    auto* view = fd.findChild<QTreeView*>(QStringLiteral("treeView"));
    QStringList cells;
    if (!view) return cells;
    QAbstractItemModel* model = view->model();
    // The file model reads the folder in the background, so the row may be absent at first. If it
    // never turns up, only the headings are collected and the size check after the dialogs fails.
    test::ChildFrame::RunUntil([&] {
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
        if (model->index(r, 0, view->rootIndex()).data().toString() == name) return true;
      return false;
    });
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
      if (model->index(r, 0, view->rootIndex()).data().toString() != name) continue;
      for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
        cells << model->index(r, c, view->rootIndex()).data().toString();
    }
    // The headings follow the cells: with four columns, entries 0 to 3 are name, size, kind and
    // date, and 4 to 7 their headings, hence the expected size of 8.
    for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
      cells << model->headerData(c, Qt::Horizontal).toString();
    return cells;
  };
  QStringList folderRow, fileRow;
  {
    ScriptedDialogs answer([&](QDialog& d) {
      folderRow = rowOf(dynamic_cast<QFileDialog&>(d), QString::fromStdString((dir / "CONV").string()),
                        QStringLiteral("200703"));
      return int(QDialog::Rejected);
    });
    std::string text;
    FolderBrowse(text, nullptr);
  }
  {
    ScriptedDialogs answer([&](QDialog& d) {
      fileRow = rowOf(dynamic_cast<QFileDialog&>(d), QString::fromStdString((dir / "CONV" / "200703").string()),
                      QStringLiteral("a.txt"));
      return int(QDialog::Rejected);
    });
    std::string text;
    FileOpenDialog(1, 1, 20070301, text);
  }
  // Removed before the first ASSERT on the rows, which could leave the test early and let the
  // Japanese texts carry over into later tests.
  QCoreApplication::removeTranslator(translator);
  delete translator;
  ASSERT_EQ(folderRow.size(), 8) << folderRow.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(folderRow[2], QStringLiteral("フォルダ"));
  EXPECT_TRUE(date.match(folderRow[3]).hasMatch()) << folderRow[3].toStdString();
  ASSERT_EQ(fileRow.size(), 8) << fileRow.join(QLatin1Char('|')).toStdString();
  // The 3 comes from the contents "abc" written above, and the TXT in the kind from the extension
  // of a.txt.
  EXPECT_EQ(fileRow[1], QStringLiteral("3 バイト"));
  EXPECT_EQ(fileRow[2], QStringLiteral("TXT ファイル"));
  EXPECT_TRUE(date.match(fileRow[3]).hasMatch()) << fileRow[3].toStdString();
  // The headings are Qt's own, translated.
  for (const QStringList& row : {folderRow, fileRow})
    for (const QString& heading : row.mid(4))
      for (const char* english : {"Name", "Size", "Type", "Kind", "Date Modified"})
        EXPECT_NE(heading, QString::fromLatin1(english));
}

// A program folder whose own path CP932 cannot spell: the dialogs give names that reach
// what was chosen, relative to it where its absolute name cannot be spelt, and say so
// when no name can.
TEST_F(FileDialogs, ChoicesInFoldersOfAnyNameComeBackAsNamesThatExist) {
  const fs::path home = dir / "josé" / "zano";
  // Written before the directory change, because home has to exist to become the current
  // directory.
  test::writeFile(home / "CONV" / "a.csv", "x");
  test::writeFile(dir / "josé" / "other" / "b.csv", "x");
  test::writeFile(dir / "düsseldorf" / "c.csv", "x");
  test::ScopedCurrentDir inHome(home);
  // From home, b.csv can be named ..\other\b.csv, which avoids the "é" in the absolute path. For
  // c.csv even the relative name passes through "düsseldorf", and CP932 has no "ü", so no name
  // reaches it.
  struct Case {
    fs::path chosen;
    bool reached;
  } cases[] = {{home / "CONV" / "a.csv", true}, {dir / "josé" / "other" / "b.csv", true},
               {dir / "düsseldorf" / "c.csv", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    test::ScriptedMessages messages;
    {
      ScriptedDialogs answer([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(QString::fromStdString(c.chosen.string()));
        return int(QDialog::Accepted);
      });
      std::string text;
      // The dialog is accepted each time, so a 0 here means the choice could not be named, and the
      // caller sees the same result as for a cancel.
      EXPECT_EQ(FileOpenDialog(0, 1, 20070301, text), c.reached ? 1 : 0);
      if (c.reached) {
        // Compares the files rather than the spelling, since the name may be absolute or relative.
        EXPECT_TRUE(fs::equivalent(nativePath(text), c.chosen));
      }
    }
    {
      ScriptedDialogs answer([&](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).setDirectory(QString::fromStdString(c.chosen.parent_path().string()));
        return int(QDialog::Accepted);
      });
      std::string text = "kept";
      EXPECT_EQ(FolderBrowse(text, nullptr), c.reached ? 1 : 0);
      if (c.reached) {
        // The text ends in a backslash, so a file name can be appended directly. x.csv need not
        // exist: only its parent folder is compared.
        EXPECT_TRUE(fs::equivalent(nativePath(text + "x.csv").parent_path(), c.chosen.parent_path()));
      } else {
        EXPECT_EQ(text, "kept");
      }
    }
    // An unreachable choice is reported once by each of the two dialogs, which makes 2; a
    // reachable one brings no message.
    EXPECT_EQ(messages.shown.size(), c.reached ? 0u : 2u);
  }
}

TEST(ShippedPathFile, RecordsAreCp932TemplatesEndingInCrLf) {
  const fs::path data = fs::path(ZANO_DATA_DIR) / "DATA";
  const std::string bytes = test::readFile(data / "PATH0000.DEF");
  // An empty file would pass the length check and skip the loop, leaving nothing tested.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(test::readFile(data / "INIT" / "PATH0000.DEF"), bytes);
  // Whole records only: the loop steps by kLength, and a partial last record would put the CR LF
  // and field offsets in the wrong place.
  ASSERT_EQ(bytes.size() % pathrec::kLength, 0u);
  for (std::size_t at = 0; at < bytes.size(); at += pathrec::kLength) {
    const std::string rec = bytes.substr(at, pathrec::kLength);
    EXPECT_EQ(rec.substr(pathrec::kLength - 2), "\r\n");
    bool ok = false;
    // Only the flag is of interest; the converted text is dropped.
    cp932ToUtf8(rec, &ok);
    EXPECT_TRUE(ok);
    // Every template starts from one of the program's folders.
    for (auto [offset, width] : {std::pair{pathrec::kConv, pathrec::kConvLen},
                                 std::pair{pathrec::kText1, pathrec::kText1Len},
                                 std::pair{pathrec::kText2, pathrec::kText2Len}})
      EXPECT_EQ(rec[offset], '%') << field::getTrimmed(rec, offset, width);
  }
}
