// The main of every test binary: a Qt application on the offscreen platform, unless
// another is named, with the program's fonts, under the locale its tests assume. A binary
// may ask for the program's own application (MORVALITH_TEST_MAIN_PROGRAM) or for one
// without widgets and without the fonts, which its tests register themselves
// (MORVALITH_TEST_MAIN_GUI), and for charts that paint as in the program
// (MORVALITH_TEST_MAIN_CHART_PAINTER).
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(MORVALITH_TEST_MAIN_PROGRAM)
#include <QStandardPaths>

#include "app/MainApplication.h"
using TTestApplication = TApplication;
#elif defined(MORVALITH_TEST_MAIN_GUI)
#include <QGuiApplication>
using TTestApplication = QGuiApplication;
#else
#include <QApplication>
using TTestApplication = QApplication;
#endif

#if !defined(MORVALITH_TEST_MAIN_GUI)
#include "resources/Resources.h"
#endif
#if defined(MORVALITH_TEST_MAIN_CHART_PAINTER)
#include "chart/render/ChartPainter.h"
#endif

namespace {

// The tests expect the C locale's numbers and names, whatever the shell that runs them:
// Qt's system locale and the C library's (which the application takes from the
// environment) both read LC_ALL first, as do the programs a test starts. Set before the
// static initialisers of the libraries run, for some read the locale (the process's
// format settings take their separators from Qt's system locale). A registration that
// runs a binary under another locale names it in MORVALITH_TEST_LOCALE; the tests about
// locales set theirs themselves.
__attribute__((constructor(101))) void UseTestLocale() {
  const char* named = std::getenv("MORVALITH_TEST_LOCALE");
  setenv("LC_ALL", named && *named ? named : "C.UTF-8", 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TTestApplication app(argc, argv);
#if defined(MORVALITH_TEST_MAIN_PROGRAM)
  // The sealed password's key goes to Qt's test folders, not the user's own.
  QStandardPaths::setTestModeEnabled(true);
#endif
#if !defined(MORVALITH_TEST_MAIN_GUI)
  RegisterApplicationFonts();
#endif
#if defined(MORVALITH_TEST_MAIN_CHART_PAINTER)
  InstallChartPainter();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
