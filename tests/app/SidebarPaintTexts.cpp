// The built-in English captions and texts for the painting tests, kept apart because the
// language reader's TLanguage and the main window's differ.
#include <QFontMetrics>

#include "app/sidebar/SidebarTranslation.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"
#include "platform/PropEdit.h"
#include "tests/app/SidebarPaintTexts.h"

TSidebarEnglish ApplyEnglishSidebarTexts(TPropEdit& sidebar, TGannChart& chart) {
  const TLanguage english;
  const TInterfaceTexts texts = ReadInterfaceTexts(english);
  ApplySidebarTexts(sidebar, texts.Sidebar, QFontMetrics(sidebar.font()));
  ApplyChartTexts(chart, texts.Chart);
  TSidebarEnglish result;
  result.User = texts.Main.User;
  result.None = texts.Main.None;
  result.Loading = texts.Main.Loading;
  result.Zodiac = texts.Main.Zodiac;
  result.Market = texts.Main.Market;
  result.RadixCaption = texts.Chart.RadixCaption;
  result.TransitCaption = texts.Chart.TransitCaption;
  ApplyHolidayFormat(result.HolidayFormat, texts);
  return result;
}
