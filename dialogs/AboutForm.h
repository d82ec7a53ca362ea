// The about box: the program's icon, title, version and two links.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TLink;
class TSeparator;

inline constexpr char MakerEmail[] = "mail@morvalith.example";
inline constexpr char MakerHomePage[] = "http://morvalith.example/";

// "mailto:" the maker's address with the subject "Morvalith Pro v.8.3", percent-encoded.
QString MakerMailUrl();

class TAboutForm : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  QLabel* imgProgram;
  QLabel* lblProgram;
  QLabel* lblVersion;  // set by the caller
  TLink* lblEmail;
  TLink* lblWeb;
  TSeparator* Separator;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;
};
