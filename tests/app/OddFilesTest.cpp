// The chart documents and the settings file when what stands at their paths is no regular
// file of a sane size, and texts that begin with U+FEFF through a save and a load.
#include "platform/IniFile.h"
#include "tests/OddFiles.h"
#include "tests/app/ChartDocumentsFixture.h"

namespace {

// What stands at path, to tell that nothing wrote over it.
QString KindAt(const QString& path) {
  struct stat info {};
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(info.st_mode)) return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
  if (S_ISFIFO(info.st_mode)) return QStringLiteral("FIFO");
  if (S_ISDIR(info.st_mode)) return QStringLiteral("folder");
  return QStringLiteral("file of %1 bytes").arg(qint64(info.st_size));
}

// A chart document that is a FIFO, a device, a folder or over the bound cannot be read: it
// falls back to "Default" at once and is never written, neither by the next load that
// saves nor at close.
TEST_F(ChartDocumentsTest, ADocumentThatIsNoRegularFileOfASaneSizeFallsBackUntouched) {
  StartForm();
  Write("Other", Document());
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = ChartPath("Odd");
    QDir(path).removeRecursively();
    ASSERT_TRUE(MakeOddFile(c.Kind, path, MaxChartDocumentBytes, Document()));
    const QString kind = KindAt(path);
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { Form->LoadChart("Odd", false, false); }, path));
    EXPECT_EQ(ToolbarChart(), "Default");
    EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(Form->FStartupErrors.isEmpty());
    Form->LoadChart("Other", true, false);
    EXPECT_EQ(ToolbarChart(), "Other");
    EXPECT_EQ(KindAt(path), kind);
  }
  Form->close();
  EXPECT_EQ(KindAt(ChartPath("Odd")), QStringLiteral("file of %1 bytes").arg(MaxChartDocumentBytes + 1));
}

// The same in place of "Default": the error is reported, nothing is saved, and asking for
// a missing chart, which goes to "Default", neither creates nor waits.
TEST_F(ChartDocumentsTest, ADefaultThatIsNoRegularFileIsReportedAndNeverWritten) {
  StartForm();
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = ChartPath("Default");
    QFile::remove(path);
    QDir(path).removeRecursively();
    ASSERT_TRUE(MakeOddFile(c.Kind, path, MaxChartDocumentBytes, Document()));
    const QString kind = KindAt(path);
    Form->FStartupErrors.clear();
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { Form->LoadChart("Default", false, false); }, path));
    EXPECT_TRUE(Form->FChartFileName.isEmpty());
    ASSERT_EQ(Form->FStartupErrors.size(), 1);
    EXPECT_TRUE(Form->FStartupErrors[0].contains(path)) << Form->FStartupErrors[0].toStdString();
    EXPECT_TRUE(ReturnsWithoutAWriter([&] { Form->LoadChart("Missing", false, false); }, path));
    EXPECT_TRUE(Form->FChartFileName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ChartPath("Missing")));
    EXPECT_EQ(KindAt(path), kind);
  }
  Form->close();
  EXPECT_EQ(KindAt(ChartPath("Default")), QStringLiteral("file of %1 bytes").arg(MaxChartDocumentBytes + 1));
  EXPECT_TRUE(Errors.empty());  // the window never showed
}

// A label, a holiday and the chart's name in the settings read back as written, also
// when they begin with U+FEFF.
TEST_F(ChartDocumentsTest, TextsThatBeginWithAByteOrderMarkSurviveASaveAndALoad) {
  StartForm();
  TMainForm& form = *Form;
  ASSERT_TRUE(form.CreateChart(QStringLiteral("\uFEFFab"), false));
  TGannChart& c = *form.GannChart;
  c.FHolidays = {{QStringLiteral("\uFEFF25.12"), true}, {"25.12", false}};
  c.FDrawings.push_back(std::make_unique<TLabelObject>(QStringLiteral("\uFEFFab"), TPoint{1, 2}, false));
  c.FDrawings.push_back(std::make_unique<TLabelObject>(QStringLiteral("\uFEFF\uFEFF"), TPoint{3, 4}, false));
  ASSERT_TRUE(form.SaveChart(false));
  EXPECT_TRUE(Read(QStringLiteral("\uFEFFab")).contains("Text=\"\xEF\xBB\xBF" "ab\""));

  form.LoadChart("Default", false, false);
  c.FDrawings.clear();
  form.LoadChart(QStringLiteral("\uFEFFab"), false, false);
  EXPECT_EQ(ToolbarChart(), QStringLiteral("\uFEFFab"));
  EXPECT_EQ(c.FHolidays, (TFlaggedStrings{{QStringLiteral("\uFEFF25.12"), true}, {"25.12", false}}));
  ASSERT_EQ(c.FDrawings.size(), 2u);
  EXPECT_EQ(dynamic_cast<const TLabelObject&>(*c.FDrawings[0]).Text, QStringLiteral("\uFEFFab"));
  EXPECT_EQ(dynamic_cast<const TLabelObject&>(*c.FDrawings[1]).Text, QStringLiteral("\uFEFF\uFEFF"));

  const QString ini = Folder.path() + "/" + SettingsFileName;
  TSettings settings;
  settings.Chart = StoredNameOf(form.FChartFileName);
  ASSERT_EQ(WriteSettingsFile(ini, settings, DefaultSecretKeyFolder()), QString());
  const std::optional<TSettings> read = ReadSettingsFile(ini, DefaultSecretKeyFolder());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Chart, QStringLiteral("\uFEFFab"));
}

// A settings file that is a FIFO, a device, a folder or over the bound is never read: it
// gives the defaults at once, and writing into it fails with its message.
TEST(SettingsOddFiles, GiveTheDefaultsAndAreNotWritten) {
  QTemporaryDir dir;
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir.filePath(QString::number(int(c.Kind)) + "/" + SettingsFileName);
    ASSERT_TRUE(MakeOddFile(c.Kind, path, TIniFile::MaxFileSize, "[CommonSettings]\r\nChart=Odd\r\n"));
    const QString kind = KindAt(path);
    std::optional<TSettings> read;
    QString failure;
    TSettings settings;
    settings.Chart = QStringLiteral("New");
    EXPECT_TRUE(ReturnsWithoutAWriter([&] {
      read = ReadSettingsFile(path, dir.filePath("config"));
      failure = WriteSettingsFile(path, settings, dir.filePath("config"));
    }, path));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Chart, QString());
    EXPECT_TRUE(read->ShowTools);
    EXPECT_EQ(failure, "Unable to write to " + path);
    EXPECT_EQ(KindAt(path), kind);
  }
}

}  // namespace
