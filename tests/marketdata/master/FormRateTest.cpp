#include "master/FormRate.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "master/DateCost.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

class FormRateTest : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(fs::path(ZANO_DATA_DIR) / f));
    CodeTableLoad(false);
    Zano().TradeDate = sample::kDate;
    ASSERT_TRUE(Reg().Open(store.root() / "settings.db"));
  }
  void TearDown() override {
    for (QPointer<FormRate>& f : forms)
      if (f) {
        f->model().saveEnabled = false;
        delete f.data();
      }
    ResetWindowList();
    ResetZanoFrame();
    Reg().Close();
    ResetTuki();
    ResetZano();
  }
  FormRate* Make(int record, const std::string& codes = "") {
    auto* w = static_cast<FormRate*>(RateShow(codes, record, sample::kDate));
    forms.push_back(w);
    // As the user meets it: what its load tells comes once it is shown.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return w;
  }
  template <typename T>
  static T* Child(QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
  }
  // The box's text replaced by typing.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(box, &key);
  }
  StoreFixture store;
  std::vector<QPointer<FormRate>> forms;
};

TEST_F(FormRateTest, ShowsTheProductAndSavesWhatIsTyped) {
  FormRate* w = Make(sample::kGold);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("東京金"));
  EXPECT_EQ(cp932ToQString(WinList().RecentList.front()), QStringLiteral("商品設定(東京金) #Rate PP11"));
  EXPECT_EQ(Child<QLineEdit>(w, "TextKey")->text(), QStringLiteral("PP11PP11"));
  EXPECT_EQ(Child<QComboBox>(w, "ComboKind")->currentText(), QStringLiteral("通産商品"));
  EXPECT_EQ(Child<QLineEdit>(w, "TextMargin_3")->text(), QStringLiteral("300000"));
  EXPECT_TRUE(Child<QWidget>(w, "Group_3")->isVisibleTo(w));
  auto* save = Child<QPushButton>(w, "Command3");
  EXPECT_FALSE(save->isEnabled());
  QLineEdit* name = Child<QLineEdit>(w, "TextName");
  name->setFocus();
  name->selectAll();
  QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("金"));
  QApplication::sendEvent(name, &typed);
  EXPECT_TRUE(save->isEnabled());
  save->click();
  EXPECT_FALSE(save->isEnabled());
  CodeRec rec;
  CodeRecRead(sample::kGold, rec);
  EXPECT_EQ(cp932ToQString(rec.name).trimmed(), QStringLiteral("金"));

  // A stock shows groups 1 and 2 only.
  auto* kind = Child<QComboBox>(w, "ComboKind");
  kind->setCurrentIndex(4);
  emit kind->activated(4);
  EXPECT_FALSE(Child<QWidget>(w, "Group_3")->isVisibleTo(w));
  EXPECT_TRUE(Child<QWidget>(w, "Group_2")->isVisibleTo(w));
  EXPECT_TRUE(save->isEnabled());
}

// In the cell font and in the desktop's, every caption stands clear of the boxes of its
// group (a caption row as high as its font's line, a caption as wide as its glyphs), and
// the key box shows its eight characters whole.
TEST_F(FormRateTest, CaptionsStandClearOfTheBoxesInEitherFont) {
  for (const char* font : {"", "DejaVu Sans"}) {
    SCOPED_TRACE(std::string("screen font \"") + font + "\"");
    Zano().ScreenFont = font;
    FormRate* w = Make(sample::kGold);
    w->show();
    QApplication::processEvents();
    int captions = 0;
    for (const QLabel* label : w->findChildren<QLabel*>()) {
      const QWidget* group = label->parentWidget();
      if (!label->isVisibleTo(w) || label->text().trimmed().isEmpty() ||
          !group->objectName().startsWith(QLatin1String("Group_")))
        continue;
      ++captions;
      const QFontMetrics fm(label->font());
      const QRect text(label->pos(), QSize(fm.horizontalAdvance(label->text()), fm.height()));
      for (const QWidget* box : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (box->isVisibleTo(w) && !qobject_cast<const QLabel*>(box))
          EXPECT_FALSE(text.intersects(box->geometry()))
              << label->text().toStdString() << " meets " << box->objectName().toStdString();
    }
    EXPECT_GT(captions, 10);
    QLineEdit* key = Child<QLineEdit>(w, "TextKey");
    EXPECT_LE(key->fontMetrics().horizontalAdvance(key->text()), LineEditTextRoom(key).width());
    delete w;
  }
  Zano().ScreenFont.clear();
}

// 以上 of the margin above two lower rows is their line's: a value typed there that is
// off it is refused with the box in focus; a change of the lowest row moves it along.
TEST_F(FormRateTest, TheMarginTopBoxIsRefusedOffTheLineAndFollowsTheTable) {
  FormRate* w = Make(sample::kGold);
  QLineEdit* top = Child<QLineEdit>(w, "TextMargin_0");
  QLineEdit* lowest = Child<QLineEdit>(w, "TextMargin_3");
  auto* save = Child<QPushButton>(w, "Command3");
  ASSERT_EQ(top->text(), QStringLiteral("540000"));
  const fs::path costs = fs::path(nativePath(CostFileName("PP11")));
  const std::string before = readFile(costs);
  Type(top, QStringLiteral("600000"));
  {
    ScriptedMessages boxes({AnsOk});
    lowest->setFocus();
    save->click();
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_EQ(w->focusWidget(), top);
  EXPECT_EQ(top->text(), QStringLiteral("600000"));
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(readFile(costs), before);

  Type(top, QStringLiteral("540000"));
  Type(lowest, QStringLiteral("310000"));
  save->click();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(top->text(), QStringLiteral("520000"));
}

TEST_F(FormRateTest, CloseAsksCancelDiscardsPlacementIsKept) {
  FormRate* w = Make(sample::kGold);
  w->show();
  w->model().form.name = "変更"_sj;
  w->model().Edited();
  {
    ScriptedMessages boxes({AnsCancel});  // stay
    w->close();
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_TRUE(w->isVisible());
  Child<QPushButton>(w, "Command2")->click();  // ｷｬﾝｾﾙ: no question, nothing saved
  QApplication::processEvents();
  CodeRec rec;
  CodeRecRead(sample::kGold, rec);
  EXPECT_EQ(cp932ToQString(rec.name).trimmed(), QStringLiteral("東京金"));
  EXPECT_FALSE(Reg().RegGet("Rate.Top").empty());
  EXPECT_EQ(Reg().RegGet("Rate.FileValue"), "0");

  ZanoFrame().MultiRate = true;
  FormRate* own = Make(sample::kGold, "PP11");
  EXPECT_EQ(own->KeyStem(), "Rate-PP11");
  EXPECT_TRUE(own->model().codes.empty());
}

// A month or cost file that is there but cannot be read is said as the editor reads the
// product, and no save writes over it what the boxes never showed, even once the file
// reads again; the editor opened anew reads it and saves.
TEST_F(FormRateTest, AScheduleFileThatCannotBeReadIsNeverWrittenOver) {
  const fs::path dates = nativePath(DateFileName("PP11")), costs = nativePath(CostFileName("PP11"));
  const std::string datesBefore = readFile(dates), costsBefore = readFile(costs);
  // The user's edits: the name and the lowest margin of 2504; leaving the month stores
  // its row.
  const auto edit = [&](FormRate* w) {
    Type(Child<QLineEdit>(w, "TextName"), QStringLiteral("金"));
    Type(Child<QLineEdit>(w, "TextMargin_3"), QStringLiteral("310000"));
    w->RateKey(KeyCodes.PageDown);
  };
  const auto name = [] {
    CodeRec rec;
    CodeRecRead(sample::kGold, rec);
    return cp932ToQString(rec.name).trimmed();
  };
  for (const fs::path& unreadable : {dates, costs})
    for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
      SCOPED_TRACE(unreadable.filename().string() + (fault == ReadFault::Error ? " EIO" : " short"));
      const ReadFaultHook old =
          SetReadFault([&](const fs::path& p) { return p == unreadable ? fault : ReadFault::None; });
      ScriptedMessages boxes({AnsOk, AnsOk, AnsOk, AnsNo});
      FormRate* w = Make(sample::kGold);
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromStdString(unreadable.filename().string()) +
                                               QStringLiteral(" を読めません")));
      edit(w);
      auto* save = Child<QPushButton>(w, "Command3");
      save->click();
      SetReadFault(old);
      save->click();  // the file reads again, but the boxes still show what was not read
      ASSERT_EQ(boxes.shown.size(), 3u);
      for (std::size_t i : {1u, 2u}) EXPECT_TRUE(boxes.shown[i].text.contains(QStringLiteral("保存できません")));
      EXPECT_TRUE(save->isEnabled());
      EXPECT_EQ(readFile(dates), datesBefore);
      EXPECT_EQ(readFile(costs), costsBefore);
      EXPECT_EQ(name(), QStringLiteral("東京金"));
      w->close();  // message 2: the edits are dropped
      QApplication::processEvents();
      EXPECT_EQ(boxes.shown.size(), 4u);
    }

  ScriptedMessages boxes;
  FormRate* w = Make(sample::kGold);
  edit(w);
  Child<QPushButton>(w, "Command3")->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(name(), QStringLiteral("金"));
  std::vector<CostRec> rows;
  ASSERT_EQ(CostLoad("PP11", rows), StoreStatus::Ok);
  EXPECT_EQ(rows[1].from, 20250400);  // 2504's own row
  EXPECT_EQ(rows[1].marginBase, 310000);
}

}  // namespace
