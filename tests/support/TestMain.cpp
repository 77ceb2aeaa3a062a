#include "TextStyle.h"
#include "Seams.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Windows are built and driven without a display.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The program's style, as the program's application object sets it.
  zano::InstallTextStyle();
  // A real message box would wait for a click that never comes: one that no test
  // answers fails the test running and is answered with its first button.
  zano::setMessageHandler([](const zano::MessageRequest& r) {
    ADD_FAILURE() << "a message box no test answered: " << r.text.toStdString();
    switch (r.buttons) {
      case zano::MbOkCancel: return static_cast<int>(zano::AnsOk);
      case zano::MbAbortRetryIgnore: return static_cast<int>(zano::AnsAbort);
      case zano::MbYesNoCancel:
      case zano::MbYesNo: return static_cast<int>(zano::AnsYes);
      case zano::MbRetryCancel: return static_cast<int>(zano::AnsRetry);
      default: return static_cast<int>(zano::AnsOk);
    }
  });
  return RUN_ALL_TESTS();
}
