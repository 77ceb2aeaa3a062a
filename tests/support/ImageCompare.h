#pragma once
// Drawings checked against reference images kept in the tree (tests/fixtures/images), with a
// tolerance so that a changed font hinting or a colour rounding does not fail a chart test,
// while a line one pixel out of place over its length does.
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zano::test {

// Compares `actual` with the reference PNG <name>.png of the reference folder: equal size,
// and at most `maxShare` of the pixels differ by more than `tolerance` in any channel. A
// name may hold folders ("chart/daily"). On failure writes <name>.actual.png and
// <name>.diff.png (differing pixels red on a grey copy of `actual`) into the test output
// folder (ZANO_TEST_OUTPUT_DIR) and fails naming them. With the environment variable
// ZANO_UPDATE_IMAGES=1 it writes the reference instead and succeeds. A missing reference
// fails with that hint.
::testing::AssertionResult ImageMatches(const QImage& actual, const std::string& name, int tolerance = 8,
                                        double maxShare = 0.002);
// The same against a reference folder of the caller's.
::testing::AssertionResult ImageMatches(const QImage& actual, const std::string& name,
                                        const std::filesystem::path& referenceDir, int tolerance = 8,
                                        double maxShare = 0.002);

// Where the failures' images go.
std::filesystem::path ImageOutputDir();

}  // namespace zano::test
