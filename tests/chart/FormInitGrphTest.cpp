// The chart colour preview: its palette by the back slider, captions and strokes, and the
// program's colours untouched by it.
#include "ChartFixture.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "style/LineStyle.h"
#include "window/FormInitGrph.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

class FormInitGrphTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Palette32Build();
    Palette16Build();
    GrphStyleInit();
  }
};

TEST_F(FormInitGrphTest, PaletteByTheBackSlider) {
  EXPECT_EQ(InitGrphPalette(159)[4], QColor(0, 240, 0));   // dark: the bright codes
  EXPECT_EQ(InitGrphPalette(160)[4], QColor(0, 128, 0));   // light: the dark shades
  EXPECT_EQ(InitGrphCaption("2#ＲＳＩ          "_sj), "2#ＲＳ"_sj);
  EXPECT_EQ(InitGrphCaption("ABCDEFGH"), "ABCD");
}

TEST_F(FormInitGrphTest, StrokesCaptionsAndTheProgramPaletteKept) {
  // A list of three entries: RSI, the moving averages, MACD.
  FrameState& f = ZanoFrame();
  f.IndexNames = {"2#ＲＳＩ"_sj, "1#移動平均線"_sj, "2#ＭＡＣＤ"_sj};
  f.IndexOrder = {1, 2, 27};
  const auto before = Screen().Palette16;
  int result = -1;
  setDialogHandler([&](QDialog& d) {
    auto& dialog = static_cast<FormInitGrph&>(d);
    Picture& p = dialog.picture();
    const QPoint rsi = FormInitGrph::LabelAt(0), ma = FormInitGrph::LabelAt(1), macd = FormInitGrph::LabelAt(2);
    const QRgb rsiColour = dialog.palette()[static_cast<std::size_t>(GrphColors().Rsi[1])].rgb();
    // RSI: solid at 18, dotted at 24, nothing at 30.
    for (int x = 4; x <= 56; ++x) EXPECT_EQ(p.pixel(rsi.x() + x, rsi.y() + 18), rsiColour) << x;
    EXPECT_NE(p.pixel(rsi.x() + 5, rsi.y() + 24), rsiColour);
    EXPECT_EQ(p.pixel(rsi.x() + 4, rsi.y() + 24), rsiColour);
    EXPECT_EQ(p.pixel(rsi.x() + 20, rsi.y() + 30), QColor(255, 255, 255).rgb());
    // The moving averages: a third, dash-dot stroke; MACD's second in its line-2 colour.
    EXPECT_EQ(p.pixel(ma.x() + 4, ma.y() + 30), dialog.palette()[static_cast<std::size_t>(GrphColors().Average[1])].rgb());
    EXPECT_EQ(p.pixel(macd.x() + 4, macd.y() + 24), dialog.palette()[static_cast<std::size_t>(GrphColors().Macd[2])].rgb());
    EXPECT_EQ(d.findChild<QLabel*>("Label1_1")->text(), QStringLiteral("1#移動"));
    EXPECT_TRUE(d.findChild<QLabel*>("Label1_3")->text().isEmpty());  // past the list
    d.findChild<QPushButton*>("Command2")->click();
    result = d.result();
    return result;
  });
  InitGrphShow(0, 255);
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(Screen().Palette16, before);
  setDialogHandler(nullptr);
}

}  // namespace
