// What frames the main window's life: the floating-point environment, the private font
// and the chart's painter.
#include <fenv.h>

#include <QFont>
#include <QFontInfo>

#include "app/Main.h"
#include "chart/render/ChartPainter.h"
#include "platform/Proxy.h"
#include "resources/Resources.h"

int NumericFontHandle = 0;


bool FloatingPointModeIsDefault() {
  if (std::fegetround() != FE_TONEAREST) return false;
#if defined(__GLIBC__)
  if (fegetexcept() != 0) return false;  // an unmasked exception would trap
#endif
#if defined(__x86_64__) || defined(__i386__)
  unsigned short control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  if ((control & 0x3F) != 0x3F) return false;     // x87 exceptions masked
  if ((control & 0x300) != 0x300) return false;   // 64-bit mantissa: long double is Extended
#endif
  return true;
}

int LoadResourceFont(const QString& resourceName) {
  RegisterApplicationFonts();
  if (resourceName.compare(u"NumericSansSerif", Qt::CaseInsensitive) != 0) return 0;
  return QFontInfo(QFont(QStringLiteral("Numeric Sans Serif"))).family() == NumericFontFamily() ? 1 : 0;
}

void UnloadResourceFont(int handle) {
  // The embedded fonts are this process's own and leave with its QGuiApplication.
  (void)handle;
}

void MainInitialization() {
  // The process keeps Linux's default floating-point environment; it is checked, not set.
  if (!FloatingPointModeIsDefault())
    qWarning("MainInitialization: the floating-point environment is not the default one");
  NumericFontHandle = LoadResourceFont(QStringLiteral("NumericSansSerif"));
  InstallChartPainter();
}

void MainFinalization() {
  UnloadResourceFont(NumericFontHandle);
  NumericFontHandle = 0;
  Proxy = TProxy();
}
