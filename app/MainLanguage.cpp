// Translation of the interface: every text from the chosen language file, or the English
// built into the program.
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>

#include "app/Main.h"
#include "app/sidebar/SidebarTranslation.h"
#include "chart/GannChart.h"
#include "i18n/Translation.h"
#include "platform/PropEdit.h"
#include "i18n/ToolbarKeys.h"

// Puts one language into the whole interface. The texts are loaded first, then copied to the
// form's fields, the formats, the chart and the pickers, and only then to the rows of the two
// grids. Either grid may be absent, but the chart must already exist.
void TMainFormServices::LoadLanguage(TMainForm& form, const QString& name) { form.LoadLanguage(name); }

void TMainForm::LoadLanguage(const QString& languageName) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Override cursors stack up in Qt, so each one set needs one restore. The destructor does it on
  // every way out, an exception included.
  struct TRestoreCursor {
    ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;

  QStringList listed;
  for (const TLanguageEntry& language : FLanguages) listed.append(language.Name);
  const TLoadedLanguage loaded = LoadLanguageTexts(FProgramFolder, languageName, listed);
  const TInterfaceTexts& texts = loaded.Texts;
  FLanguageFileName = loaded.Choice.FileName;

  FUserText = texts.Main.User;
  FHomeText = texts.Main.Home;
  FNoneText = texts.Main.None;
  FLoadingText = texts.Main.Loading;
  FZodiacText = texts.Main.Zodiac;
  FMarketText = texts.Main.Market;
  FInputFormTranslate = texts.Input;
  FConnectionSettingsFormTranslate = texts.ConnectionSettings;
  FMessageFormTranslate = texts.Message;
  FActionTranslate = texts.Action;
  FColorNames = texts.ColorNames;
  ApplyHolidayFormat(FFormatSettings, texts);
  ApplyChartFormat(ChartFormatSettings, texts);
  ApplyChartTexts(*GannChart, texts.Chart);
  TranslatePickers(FActionTranslate.Today, FActionTranslate.AddHolidays, FActionTranslate.OK,
                   FActionTranslate.Cancel);

  if (FToolbar != nullptr) {
    ApplyToolbarCaptions(*FToolbar, texts.Toolbar, QFontMetrics(FToolbar->font()));
    // Shows the language that was actually chosen by the loader, which need not be the name asked
    // for.
    if (TPropItem* language = FToolbar->Items(tkLanguage))
      language->SetValue(loaded.Choice.Name);
  }
  if (FSidebar != nullptr) ApplySidebarTexts(*FSidebar, texts.Sidebar, QFontMetrics(FSidebar->font()));

  // The layout waits until all captions are in, so each grid is measured and repainted once.
  for (TPropEditEx* grid : {FToolbar, FSidebar}) {
    if (grid == nullptr) continue;
    grid->UpdateLayout();
    grid->viewport()->update();
  }
}
