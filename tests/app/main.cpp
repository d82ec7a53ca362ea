#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/MainApplication.h"
#include "resources/Resources.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  // The sealed password's key goes to Qt's test folders, not the user's own.
  QStandardPaths::setTestModeEnabled(true);
  RegisterApplicationFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
