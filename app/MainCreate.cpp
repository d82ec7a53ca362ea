// Start-up: FormCreate's steps in their fixed order. A step that fails leaves its objects
// empty but valid, the rest still run, and the failures are shown together once the
// window shows.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/FramePlacement.h"
#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/Settings.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Ephemeris.h"
#include "astro/QuotesFeed.h"
#include "chart/Clock.h"
#include "chart/GannChart.h"
#include "i18n/Language.h"
#include "platform/PropEdit.h"
#include "platform/Proxy.h"
#include "platform/Secret.h"
#include "resources/Resources.h"
#include "i18n/ToolbarKeys.h"

namespace {

// A grid filling its container, with what the toolbar and the sidebar have in common.
TPropEditEx* NewGrid(QWidget* container, const QString& name) {
  auto* grid = new TPropEditEx(container);
  grid->setObjectName(name);
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(grid);
  grid->BackColor = clBtnFace;
  grid->SetBorderStyle(peNone);
  grid->DefaultCaptionOffset = 1;
  grid->DividerStyle = peSimple;
  grid->DividerColor = LighterColor(clBtnShadow, 50);
  grid->SetEditBorderStyle(peNone);
  grid->ItemSelection = peAutomatic;
  grid->SetTabStop(true);
  return grid;
}

}  // namespace

std::vector<TLanguageEntry> ListLanguages(const QString& languagesFolder) {
  std::vector<TLanguageEntry> list{{QStringLiteral("English"), QImage()}};
  const QFileInfoList files = QDir(languagesFolder)
                                  .entryInfoList({QStringLiteral("*.lng")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : files) {
    const QString name = file.completeBaseName();
    if (name.isEmpty()) continue;
    const bool listed = std::any_of(list.begin(), list.end(), [&](const TLanguageEntry& entry) {
      return entry.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!listed) list.push_back({name, QImage()});
  }
  std::stable_sort(list.begin(), list.end(), [](const TLanguageEntry& a, const TLanguageEntry& b) {
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
  });
  return list;
}

QStringList MissingProgramData(const QString& programFolder) {
  const QDir folder(programFolder);
  QStringList missing;
  for (const char* name : {"Languages", "Locations"})
    if (!QFileInfo(folder.filePath(QString::fromLatin1(name))).isDir())
      missing.append(folder.filePath(QString::fromLatin1(name)));
  for (const char* name : {"Tickers.cfg", "seorbel.txt"}) {
    const QFileInfo file(folder.filePath(QString::fromLatin1(name)));
    if (!file.exists() && !file.isSymLink()) missing.append(file.filePath());
  }
  return missing;
}

void TMainForm::ReportMissingData() {
  const TMessageFormTranslate& texts = FMessageFormTranslate;
  const QStringList missing = MissingProgramData(FProgramFolder);
  if (!missing.isEmpty()) FStartupErrors.append(FormatMessage(texts.MissingData, missing.join(u", ")));
  // Today, where the chart's planets are first placed; the files span centuries, so local
  // time is near enough.
  const TEphemerisGaps gaps = FindEphemerisGaps(JulianDay(Now()));
  if (!gaps.MissingFiles.isEmpty()) {
    QString files = gaps.MissingFiles.join(u", ");
    if (!gaps.SearchedPath.isEmpty()) files += QStringLiteral(" (") + gaps.SearchedPath + u')';
    FStartupErrors.append(FormatMessage(texts.MissingEphemeris, files));
  }
  if (!gaps.UnplacedPlanets.empty()) {
    QStringList names;
    for (const int planet : gaps.UnplacedPlanets) names.append(GannChart->FPlanetNames[size_t(planet)]);
    FStartupErrors.append(FormatMessage(texts.UnplacedPlanets, names.join(u", ")));
  }
}

void TMainForm::RunStep(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    // Steps that meet the same fault (a "Default" that cannot be created, when it is
    // chosen and again when it is loaded) report it once.
    const QString text = ErrorText(std::current_exception());
    if (!FStartupErrors.contains(text)) FStartupErrors.append(text);
  }
}

void TMainForm::FormCreate() {
  // The process-wide date, time and Boolean texts are the defaults of the formatting
  // functions (chart/Format.h); nothing is set for them here.
  FFormatSettings = DefaultLocaleFormatSettings();
  FActiveControlHook = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget*, QWidget* now) { ScreenActiveControlChange(now); });
  FApplicationDeactivateHook = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                                       [this](Qt::ApplicationState state) {
                                         if (state != Qt::ApplicationActive) FormDeactivate();
                                       });
  // The outer bounds become the work area; the frame is known once shown (showEvent).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  SetEphemerisPath(FProgramFolder);
  FHintItem = -1;
  FHintText.clear();

  // From here on each step may meet unreadable files: each is caught on its own.
  CreateToolbar();
  RunStep([this] { ListLanguageRows(); });
  RunStep([this] { FServices->LoadLocations(*this); });
  RunStep([this] { FServices->LoadTickers(*this); });
  QStringList chartList;
  RunStep([&] { chartList = FServices->UpdateChartList(*this); });
  CreateSidebar();
  ConnectChartEvents();
  RunStep([this] { ReadSettings(); });
  // "Default" also when the choice fails while creating it.
  QString chartName = QStringLiteral("Default");
  RunStep([&] { chartName = ChooseChart(chartList); });
  RunStep([this] { FServices->LoadLanguage(*this, FLanguageFileName); });
  RunStep([&] { FServices->LoadChart(*this, chartName); });
  CreateDropDowns();
  ApplyFullScreen();
  StartMinuteTimer();
  GannChart->setFocus();
}

void TMainForm::CreateToolbar() {
  FToolbar = NewGrid(ToolbarContainer, QStringLiteral("Toolbar"));
  FToolbar->SetButtonWidth(20);
  FToolbar->DefaultItemHeight = 21;
  FToolbar->SetScrollBar(peHidden);
  RunStep([this] { FServices->AddToolbarRows(*this); });
}

void TMainForm::CreateSidebar() {
  FSidebar = NewGrid(SidebarContainer, QStringLiteral("Sidebar"));
  ApplySidebarSettings(*FSidebar);
  FRecalculations = NewAstronomyRecalculations(*this);
  FSidebar->OnKeyPress = [this](TPropEdit* grid, QChar& key) { SidebarKeyPress(grid, key); };
  FSidebar->OnConfirmation = [this](TPropEdit* grid, TPropItem* item, QVariant& value,
                                    bool& cancel) { SidebarConfirmation(grid, item, value, cancel); };
  FSidebar->OnValueChange = [this](TPropEdit* grid, TPropItem* item) { SidebarValueChange(grid, item); };
  ConnectSidebarButtons();
  ConnectSidebarPointer();
  RunStep([this] { FServices->AddSidebarRows(*this); });
  ConnectSidebarPainting();
}

void TMainForm::ListLanguageRows() {
  FLanguages = ListLanguages(FProgramFolder + QStringLiteral("Languages"));
  const QFontMetrics metrics(font());
  int widest = 0;
  for (TLanguageEntry& language : FLanguages) {
    if (language.Name == u"English") {
      language.Image = LoadResourceImage(QStringLiteral("English"));
    } else {
      const QString flag = FProgramFolder + QStringLiteral("Languages/") + language.Name + QStringLiteral(".png");
      if (QFileInfo(flag).isFile()) language.Image = ReadPngFile(flag);
    }
    widest = std::max(widest, metrics.horizontalAdvance(language.Name));
  }
  FLanguageValueWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + widest + 20;
  // The rows come with the toolbar's rows; without them there is nothing to fill.
  TPropItem* row = FToolbar->Items(tkLanguage);
  TPropItem* button = FToolbar->Items(tkLanguageOpenList);
  const bool choice = FLanguages.size() > 1;
  if (row != nullptr) {
    for (const TLanguageEntry& language : FLanguages) row->AddEntry(language.Name);
    row->SetValueWidth(FLanguageValueWidth);
    row->SetValuePaint(ppOwner);
    row->SetDividerVisibility(peVisible);
    row->SetVisible(choice);
  }
  if (button != nullptr) button->SetVisible(choice);
}

void TMainForm::ReadSettings() {
  FIniFileName = FProgramFolder + QString::fromLatin1(SettingsFileName);
  if (!QFileInfo(FIniFileName).isFile()) return;
  const std::optional<TSettings> settings = ReadSettingsFile(FIniFileName, DefaultSecretKeyFolder());
  if (!settings) return;
  FIniFile = true;
  FSettingsChartName = settings->Chart;
  GannChart->SetShowTools(settings->ShowTools);
  GannChart->FFullScreen = settings->FullScreen;
  FLanguageFileName = settings->Language;
  Proxy = settings->Proxy;
  QuotesServer = settings->QuotesServer;
}

QString TMainForm::ChooseChart(const QStringList& chartList) {
  QString name = FSettingsChartName;
  // A name that is no plain file name (a path, "..") reads as no name.
  if (IsSafeStoredName(name) &&
      QFileInfo(FProgramFolder + QStringLiteral("Charts/") + name + QStringLiteral(".chr")).isFile())
    return name;
  if (!chartList.isEmpty()) return chartList.first();
  name = QStringLiteral("Default");
  FServices->CreateChart(*this, name);
  return name;
}

void TMainForm::ApplyFullScreen() {
  ToolbarContainer->setHidden(GannChart->FFullScreen);
  SidebarContainer->setHidden(GannChart->FFullScreen);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  FitFrameToWorkArea();
  if (!FStartupReported && !FStartupErrors.isEmpty()) {
    FStartupReported = true;
    // Also for a terminal, where a box may go unseen.
    for (const QString& error : FStartupErrors) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    std::fflush(stderr);
    QTimer::singleShot(0, this, [this] { FServices->ShowError(*this, FStartupErrors.join(u'\n')); });
  }
}

// The frame's margins are known only once the window manager has framed the window,
// after this first show; the placement follows them until the user moves the window.
void TMainForm::FitFrameToWorkArea() {
  if (FFramePlacement == nullptr) FFramePlacement = new TFramePlacement(*this);
}
