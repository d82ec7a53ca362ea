// The window's translation: the chosen language file reaches the sidebar, the chart and the
// language row; anything else gives English.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "tests/app/QuietServices.h"

namespace {

// Every test gets a form over a temporary program folder whose only language file is a copy of the
// shipped Deutsch.lng, so English has to come from the program itself.
class LanguageLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("Languages"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVALITH_SOURCE_DIR "/data/Languages/Deutsch.lng"),
                            dir_.path() + QStringLiteral("/Languages/Deutsch.lng")));
    form_ = std::make_unique<TMainForm>(std::make_unique<TNoDocumentServices>(), dir_.path() + u'/');
  }
  // A row that is not there gives "<absent>", so a lost key fails the comparison instead of
  // crashing the test.
  QString Caption(const char* key) const {
    const TPropItem* row = form_->FSidebar->Items(QString::fromLatin1(key));
    return row != nullptr ? row->Caption() : QStringLiteral("<absent>");
  }

  // Declared before form_ and therefore destroyed after it: the folder outlives the form that was
  // given its path.
  QTemporaryDir dir_;
  std::unique_ptr<TMainForm> form_;
};

TEST_F(LanguageLoadTest, StartUpShowsEnglishCaptions) {
  EXPECT_EQ(Caption(rkSize), rkSize);
  EXPECT_EQ(Caption(rkLayout), rkLayout);
  EXPECT_EQ(form_->FUserText, u"User");
}

TEST_F(LanguageLoadTest, GermanNameInAnyCaseTranslatesSidebarAndRecords) {
  // The lower-case name must still find Deutsch.lng, and the path keeps the spelling of the file
  // on disk.
  form_->LoadLanguage(QStringLiteral("deutsch"));
  EXPECT_EQ(Caption(rkSize), QString::fromUtf8("Größe"));
  EXPECT_EQ(Caption(rkShowLayout), u"Sichtbar");
  EXPECT_TRUE(form_->FLanguageFileName.endsWith(u"Languages/Deutsch.lng"));
  EXPECT_NE(form_->FActionTranslate.Cancel, u"Cancel");

  // Loading an unknown language after German must undo the German texts, yet the path still
  // follows the requested name.
  form_->LoadLanguage(QStringLiteral("Klingon"));
  EXPECT_EQ(Caption(rkSize), rkSize);
  EXPECT_TRUE(form_->FLanguageFileName.endsWith(u"Languages/Klingon.lng"));
  EXPECT_EQ(form_->FActionTranslate.Cancel, u"Cancel");
}

}  // namespace
