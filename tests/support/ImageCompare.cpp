// Reference-image comparison of drawings, with the failure images written for a look.
#include "ImageCompare.h"

#include <QString>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace zano::test {

namespace {

QString qPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// Only the exact value "1" counts; "0", "true" or an empty value leave the comparison on.
bool updating() {
  const char* v = std::getenv("ZANO_UPDATE_IMAGES");
  return v != nullptr && std::strcmp(v, "1") == 0;
}

// An error in making the directory is not reported here; it shows when the image cannot be saved.
bool save(const QImage& image, const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return image.save(qPath(file), "PNG");
}

// One channel beyond the tolerance is enough, alpha included. A difference equal to it passes:
// with tolerance 2, 100 matches 102 but not 103.
bool differs(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
         std::abs(qBlue(a) - qBlue(b)) > tolerance || std::abs(qAlpha(a) - qAlpha(b)) > tolerance;
}

}  // namespace

std::filesystem::path ImageOutputDir() { return ZANO_TEST_OUTPUT_DIR; }

::testing::AssertionResult ImageMatches(const QImage& actual, const std::string& name, int tolerance,
                                        double maxShare) {
  return ImageMatches(actual, name, ZANO_IMAGES_DIR, tolerance, maxShare);
}

::testing::AssertionResult ImageMatches(const QImage& actual, const std::string& name,
                                        const std::filesystem::path& referenceDir, int tolerance,
                                        double maxShare) {
  const std::filesystem::path reference = referenceDir / (name + ".png");
  // Both images are brought to one format, so the comparison sees colours and not how they are
  // stored.
  const QImage got = actual.convertToFormat(QImage::Format_ARGB32);
  // In this mode the drawing replaces the reference and passes without being compared.
  if (updating()) {
    if (!save(got, reference))
      return ::testing::AssertionFailure() << "could not write the reference image " << reference.string();
    return ::testing::AssertionSuccess() << "reference image " << reference.string() << " written";
  }
  // A missing reference fails the test instead of being created, so a mistyped name cannot pass
  // unseen.
  if (!std::filesystem::exists(reference))
    return ::testing::AssertionFailure() << "no reference image " << reference.string()
                                         << "; run the test with ZANO_UPDATE_IMAGES=1 to write it from this drawing";
  const QImage want = QImage(qPath(reference)).convertToFormat(QImage::Format_ARGB32);
  if (want.isNull())
    return ::testing::AssertionFailure() << "reference image " << reference.string() << " cannot be read";

  // Pixels outside the common area count as differing, so a size change always shows.
  QImage diff(got.size(), QImage::Format_ARGB32);
  long long differing = 0;
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const QRgb a = got.pixel(x, y);
      // The bounds check comes first, because pixel() may not be asked for a point outside the
      // reference.
      const bool bad = !want.valid(x, y) || differs(a, want.pixel(x, y), tolerance);
      if (bad) ++differing;
      // A light grey copy, so that the red marks stand out on any chart colour.
      const int g = 128 + qGray(a) / 2;
      // Greys run from 128 for black to 255 for white, so even a black drawing stays light.
      diff.setPixel(x, y, bad ? qRgb(255, 0, 0) : qRgb(g, g, g));
    }
  // Widened before multiplying, so that the product is not computed in int.
  const long long total = static_cast<long long>(got.width()) * got.height();
  // The loop covers only the drawing: a 10x10 drawing against a 12x10 reference may count no
  // differing pixel, and only this check fails it.
  const bool sameSize = got.size() == want.size();
  // The share is taken of the drawing's pixels: 0.25 of 200x100 lets 5,000 differ, and 0 lets
  // none.
  if (sameSize && static_cast<double>(differing) <= maxShare * static_cast<double>(total))
    return ::testing::AssertionSuccess();

  const std::filesystem::path actualFile = ImageOutputDir() / (name + ".actual.png");
  const std::filesystem::path diffFile = ImageOutputDir() / (name + ".diff.png");
  // The diff image is written only after the drawing itself was saved.
  const bool written = save(got, actualFile) && save(diff, diffFile);
  auto failure = ::testing::AssertionFailure() << "image " << name << " differs from " << reference.string() << ": ";
  if (!sameSize)
    failure << "size " << got.width() << "x" << got.height() << ", reference " << want.width() << "x"
            << want.height();
  else
    failure << differing << " of " << total << " pixels differ by more than " << tolerance << " (at most "
            << maxShare * 100 << "% may)";
  if (written)
    failure << "; see " << actualFile.string() << " and " << diffFile.string();
  else
    failure << "; writing " << actualFile.string() << " failed";
  return failure;
}

}  // namespace zano::test
