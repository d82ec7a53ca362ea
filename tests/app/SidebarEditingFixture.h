// A main window whose sidebar holds every catalogue row, with a fixed clock, the "User"
// city, a recording stand-in for the astronomy and a counting beeper.
#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "tests/app/QuietServices.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Locations.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "tests/ScopedClock.h"
#include "tests/ScopedFormatSettings.h"

using TCalls = std::vector<std::string>;

class TRecordingRecalculations : public TSidebarRecalculations {
 public:
  explicit TRecordingRecalculations(TCalls& calls) : FCalls(calls) {}
  void CalculateCellsMoonPhases() override { Note("CalculateCellsMoonPhases"); }
  void CalculateMoonPhases() override { Note("CalculateMoonPhases"); }
  void CalculatePlanets() override { Note("CalculatePlanets"); }
  void CalculateTetragram() override { Note("CalculateTetragram"); }
  void CalculatePentagram() override { Note("CalculatePentagram"); }
  void CalculateHexagram() override { Note("CalculateHexagram"); }
  void DownloadQuotes(TCosmogram& cosmogram) override {
    Note("DownloadQuotes " + cosmogram.Ticker.toStdString());
  }
  // Set to a call's name to make it throw.
  std::string Throwing;

 private:
  void Note(const std::string& call) {
    FCalls.push_back(call);
    if (call == Throwing) throw std::runtime_error(call);
  }
  TCalls& FCalls;
};

class TCountingBeeper : public TBeeper {
 public:
  explicit TCountingBeeper(int& count) : FCount(count) {}
  void Beep() override { ++FCount; }

 private:
  int& FCount;
};

inline TDateTime MakeDateTime(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, date));
  EXPECT_TRUE(TryEncodeTime(h, n, s, ms, time));
  return ComposeDateTime(date, time);
}

class SidebarEditingTest : public ::testing::Test {
 public:
  // The clock stands at 15 March 2024, 10:37.
  void SetUp() override { Fresh(); }
  void TearDown() override {
    form_.reset();
    Locations.Clear();
    CurrentCity.clear();
    TransitActive = false;
  }

  void Fresh() {
    form_.reset();
    TransitActive = false;
    // The window loads its cities and adds every sidebar row at start-up.
    form_ = std::make_unique<TMainForm>(std::make_unique<TNoDocumentServices>());
    form_->resize(900, 700);
    ASSERT_NE(sidebar().Items(rkSize), nullptr);
    Locations.Clear();
    auto user = std::make_unique<TLocation>();
    user->SetTimeZone(QStringLiteral("+01:00"));
    user->LatitudeDegrees = 10;
    user->LatitudeMinutes = 10;
    user->LongitudeDegrees = 10;
    user->LongitudeMinutes = 10;
    Locations.Add(UserLocationName, std::move(user));
    CurrentCity = UserLocationName;
    auto recorder = std::make_unique<TRecordingRecalculations>(calls_);
    recorder_ = recorder.get();
    form_->FRecalculations = std::move(recorder);
    form_->FBeeper = std::make_unique<TCountingBeeper>(beeps_);
    chart().FDateValue = MakeDateTime(2024, 3, 15);
    chart().FTimeValue = MakeDateTime(2024, 3, 15, 10, 37);
    calls_.clear();
    beeps_ = 0;
  }

  TGannChart& chart() { return *form_->GannChart; }
  TPropEditEx& sidebar() { return *form_->FSidebar; }
  TLocation& user() { return *Locations.Find(UserLocationName); }

  TPropItem* Row(const QString& key) {
    TPropItem* item = sidebar().Items(key);
    EXPECT_NE(item, nullptr) << key.toStdString();
    return item;
  }
  TPropItem* Row(const char* key) { return Row(QString::fromLatin1(key)); }

  // The confirmation as the grid runs it for a committed text; true when accepted.
  bool Confirm(const char* key, const QString& text) {
    QVariant value = text;
    bool cancel = false;
    form_->SidebarConfirmation(&sidebar(), Row(key), value, cancel);
    return !cancel;
  }

  // A switch flipped as the user does: selected, then Space pressed and released.
  void Flip(const char* key) {
    TPropItem* item = Row(key);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->Enabled()) << key;
    item->Select();
    ASSERT_EQ(sidebar().Selected(), item) << key;
    QTest::keyClick(&sidebar(), Qt::Key_Space);
  }

  // A switch set by the program, then the handler called as other code calls it.
  void Change(const char* key, const QVariant& value) {
    TPropItem* item = Row(key);
    ASSERT_NE(item, nullptr);
    item->SetValue(value);
    form_->SidebarValueChange(nullptr, item);
  }

  bool Enabled(const char* key) { return Row(key)->Enabled(); }
  bool Visible(const char* key) { return Row(key)->Visible(); }

  // The clock stands at now_.
  TDateTime now_ = MakeDateTime(2024, 3, 15, 10, 37);
  TScopedClock clock_{TClock([this] { return now_; })};
  // The C locale's numbers, whatever the machine's: before the window, after it on the way out.
  TScopedFormatSettings numbers_{QLocale::c()};
  std::unique_ptr<TMainForm> form_;
  TRecordingRecalculations* recorder_ = nullptr;
  TCalls calls_;
  int beeps_ = 0;
};
