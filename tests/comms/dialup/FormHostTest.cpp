// The host selection dialog over a program folder of environment files.
#include "dialup/FormHost.h"

#include "Cp932.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "program/Openers.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace zano {
namespace {

using namespace literals;

class HostDialog : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    HostNamesInit();
    HostInstall();
    test::writeFile(home() / "ZANO-WIN.DEF", "ザノ標準\r\n*D\r\nDATA=DATA\\\r\n"_sj);
    test::writeFile(home() / "ZANO-QRV.DEF", "HOST32:ZANO-QRV.DEF ミルダ商会専用\r\n*D\r\n"_sj);
    test::writeFile(home() / "ZANO-WBL.DEF", "");
    // Spelt in lower case on disk: names are found whatever their case.
    test::writeFile(home() / "zano-wym.def", "ロデン産業専用\r\n"_sj);
    test::writeFile(home() / "CHK.DEF", "HOST32:CHK.DEF 番号付きメッセージ\r\n"_sj);
    test::writeFile(home() / "INFO-WIN.DEF", "ZANO-QRV.DEF\r\n");
    test::writeFile(home() / "ZANO-ABC.DEF", "HOST32:ZANO-ABC.DEF 表にない環境\r\n"_sj);
  }
  void TearDown() override {
    setDialogHandler(nullptr);
    ProgramFixture::TearDown();
  }

  // Runs the dialog through the opener, letting `act` work on it as the user would.
  std::string Run(const std::function<void(FormHost&)>& act) {
    setDialogHandler([&](QDialog& d) {
      auto& form = static_cast<FormHost&>(d);
      d.show();
      act(form);
      return d.result();
    });
    return Openers().Comms.HostShow();
  }
};

TEST_F(HostDialog, ListsTheEnvironmentsOfTheHostTableThatExist) {
  EXPECT_EQ(HostEntries(), (std::vector<std::string>{"ZANO-WIN.DEF ザノ標準"_sj, "ZANO-QRV.DEF ミルダ商会専用"_sj,
                                                     "ZANO-WYM.DEF ロデン産業専用"_sj}));
  const struct {
    const char* entry;
    const char* name;
  } names[] = {{"ZANO-QRV.DEF ミルダ", "ZANO-QRV.DEF"}, {"ZANO-X.DEF", "ZANO-X.DEF"}, {"", ""}};
  for (const auto& n : names) EXPECT_EQ(HostEntryName(utf8ToCp932(n.entry)), n.name);
}

// A host whose file is there but cannot be read is listed as such, not left out.
TEST_F(HostDialog, AHostWhoseFileCannotBeReadIsListedAsSuch) {
  std::filesystem::remove(home() / "zano-wym.def");
  std::filesystem::create_directories(home() / "zano-wym.def");  // a folder where the file should be
  EXPECT_EQ(HostEntries(), (std::vector<std::string>{"ZANO-WIN.DEF ザノ標準"_sj, "ZANO-QRV.DEF ミルダ商会専用"_sj,
                                                     "ZANO-WYM.DEF を読めません"_sj}));
}

TEST_F(HostDialog, ReturnsTheChosenTypedOrNoName) {
  // OK on the first entry, selected on opening.
  EXPECT_EQ(Run([](FormHost& f) { f.findChild<QPushButton*>("CommandOK")->click(); }), "ZANO-WIN.DEF");
  // A double click on an entry.
  EXPECT_EQ(Run([](FormHost& f) {
              auto* list = f.findChild<QListWidget*>("List1");
              QListWidgetItem* item = list->item(1);
              list->setCurrentItem(item);
              emit list->itemDoubleClicked(item);
            }),
            "ZANO-QRV.DEF");
  // A name typed over the chosen one comes back as typed; Enter is OK.
  EXPECT_EQ(Run([](FormHost& f) {
              auto* box = f.findChild<QLineEdit*>("sHOST");
              box->setText("zano-vnj.def");
              QTest::keyClick(box, Qt::Key_Return);
            }),
            "zano-vnj.def");
  // Cancel after choosing an entry, and Esc: nothing.
  EXPECT_EQ(Run([](FormHost& f) {
              f.findChild<QListWidget*>("List1")->setCurrentRow(2);
              EXPECT_EQ(f.findChild<QLineEdit*>("sHOST")->text(), "ZANO-WYM.DEF");
              f.findChild<QPushButton*>("CommandEsc")->click();
            }),
            "");
  EXPECT_EQ(Run([](FormHost& f) { QTest::keyClick(&f, Qt::Key_Escape); }), "");
  // The dialog's place is kept.
  EXPECT_FALSE(Reg().RegGet("Host.Top").empty());
  EXPECT_FALSE(Reg().RegGet("Host.Left").empty());
}

TEST_F(HostDialog, WithoutEnvironmentFilesTheListIsEmptyAndOkReturnsNothing) {
  for (const char* f : {"ZANO-WIN.DEF", "ZANO-QRV.DEF", "zano-wym.def"}) std::filesystem::remove(home() / f);
  EXPECT_EQ(Run([](FormHost& f) {
              EXPECT_EQ(f.findChild<QListWidget*>("List1")->count(), 0);
              f.findChild<QPushButton*>("CommandOK")->click();
            }),
            "");
}

}  // namespace
}  // namespace zano
