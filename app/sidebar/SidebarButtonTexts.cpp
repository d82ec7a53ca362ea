// The row buttons' dialog texts from a language's interface texts.
#include "app/sidebar/SidebarButtons.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"

// Button labels come from the action texts, the two questions from the message texts.
TSidebarButtonTexts SidebarButtonTextsOf(const TInterfaceTexts& t) {
  TSidebarButtonTexts texts;
  texts.AddHolidays = t.Action.AddHolidays;
  texts.DeleteHoliday = t.Action.DeleteHoliday;
  texts.AddVector = t.Action.AddVector;
  texts.DeleteVector = t.Action.DeleteVector;
  texts.OK = t.Action.OK;
  texts.Cancel = t.Action.Cancel;
  texts.DeleteHolidayMessage = t.Message.DeleteHoliday;
  texts.DeleteVectorMessage = t.Message.DeleteVector;
  texts.ValueLabel = t.Input.Value;
  texts.HolidayMonthNames = t.HolidayMonthNames;
  return texts;
}

// English is what ReadInterfaceTexts gives for a default-constructed TLanguage.
TSidebarButtonTexts EnglishSidebarButtonTexts() { return SidebarButtonTextsOf(ReadInterfaceTexts(TLanguage())); }

// Goes through the same FormatMessage as the window's own delete questions.
QString FormatSidebarMessage(const QString& text, const QString& argument) {
  return FormatMessage(text, argument);
}
