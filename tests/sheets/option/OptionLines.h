#pragma once
// The small option store with the message tables and a function-key and message line to
// draw on, for the option windows' models.
#include "../OptionFixture.h"
#include "Picture.h"
#include "TestSupport.h"
#include "screen/CellScreen.h"

#include <filesystem>

namespace zano::test {

class OptionLines : public OptionFixture {
 public:
  void SetUp() override {
    OptionFixture::SetUp();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
  }
  std::string Out() const { return readFile(store.path("OUT.TXT")); }

  Picture funPicture{640, 14}, msgPicture{640, 14};
  CellScreen funCells{funPicture}, msgCells{msgPicture};
};

}  // namespace zano::test
