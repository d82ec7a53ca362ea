// Whether the program can reach the X display it draws on, asked before the application
// object exists: Qt's own failure there ends the process by abort.
#pragma once

#include <QString>

// Empty when Qt may start on a platform other than X11 (QT_QPA_PLATFORM or -platform
// names one, or a Wayland session whose plugin is installed), or when the X display
// answers; otherwise the one line that tells the user what is missing and how to run the
// program without a desktop. argv as main received it.
QString UnreachableDisplay(int argc, char** argv);
