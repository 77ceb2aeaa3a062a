#include "ImageCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zano::test;

namespace {
// A small drawing: white with a black diagonal.
QImage drawing(int shift = 0) {
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int i = 0; i < 25; ++i) img.setPixel(i + 5 + shift, i + 2, qRgb(0, 0, 0));
  return img;
}

// Sets ZANO_UPDATE_IMAGES for the life of the object and takes it away again.
class UpdateImages {
 public:
  UpdateImages() { setenv("ZANO_UPDATE_IMAGES", "1", 1); }
  ~UpdateImages() { unsetenv("ZANO_UPDATE_IMAGES"); }
};

class ImageCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZANO_UPDATE_IMAGES");
    UpdateImages update;
    ASSERT_TRUE(ImageMatches(drawing(), name, refs.path()));
    ASSERT_TRUE(std::filesystem::exists(refs / (name + ".png")));
    std::filesystem::remove(ImageOutputDir() / (name + ".actual.png"));
    std::filesystem::remove(ImageOutputDir() / (name + ".diff.png"));
  }
  TempDir refs;
  // Each test its own name: the failed comparisons of tests run side by side leave their
  // images in one output folder.
  const std::string name =
      std::string("imagecompare-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
};
}  // namespace

TEST_F(ImageCompare, IdenticalAndNearlyIdenticalImagesPass) {
  EXPECT_TRUE(ImageMatches(drawing(), name, refs.path()));
  // One pixel off among 1200 is within the default share; a small colour change within the
  // tolerance is no difference at all.
  QImage img = drawing();
  img.setPixel(0, 0, qRgb(255, 0, 0));
  img.setPixel(1, 0, qRgb(250, 255, 255));
  EXPECT_TRUE(ImageMatches(img, name, refs.path()));
  EXPECT_FALSE(ImageMatches(img, name, refs.path(), 8, 0.0));
}

TEST_F(ImageCompare, AShiftedImageFailsAndLeavesItsImages) {
  const auto result = ImageMatches(drawing(1), name, refs.path());
  ASSERT_FALSE(result);
  const auto actual = ImageOutputDir() / (name + ".actual.png");
  const auto diff = ImageOutputDir() / (name + ".diff.png");
  EXPECT_NE(std::string(result.message()).find(actual.string()), std::string::npos) << result.message();
  EXPECT_NE(std::string(result.message()).find(diff.string()), std::string::npos);
  EXPECT_EQ(QImage(QString::fromStdString(actual.string())).convertToFormat(QImage::Format_RGB32), drawing(1));
  const QImage marks(QString::fromStdString(diff.string()));
  ASSERT_EQ(marks.size(), drawing().size());
  EXPECT_EQ(marks.pixel(5, 2), qRgb(255, 0, 0));  // the old line's pixel, now white
  EXPECT_EQ(marks.pixel(6, 2), qRgb(255, 0, 0));  // the new one's
  EXPECT_EQ(qRed(marks.pixel(0, 0)), qGreen(marks.pixel(0, 0)));  // unchanged: grey

  // A size change fails whatever the pixels.
  EXPECT_FALSE(ImageMatches(drawing().copy(0, 0, 40, 29), name, refs.path(), 255, 1.0));
  std::filesystem::remove(actual);
  std::filesystem::remove(diff);
}

TEST_F(ImageCompare, AMissingReferenceFailsWithTheHint) {
  const auto result = ImageMatches(drawing(), "no-such-image", refs.path());
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("ZANO_UPDATE_IMAGES=1"), std::string::npos) << result.message();
  // Updating writes it, also into a folder that does not exist yet.
  UpdateImages update;
  EXPECT_TRUE(ImageMatches(drawing(), "sub/new-image", refs.path()));
  EXPECT_TRUE(std::filesystem::exists(refs / "sub" / "new-image.png"));
}
