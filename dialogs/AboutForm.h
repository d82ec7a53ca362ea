// The about box: the program's icon, title, version and two links.
#pragma once

#include <QDialog>
#include <functional>

#include "i18n/Translation.h"

class QLabel;
class QPushButton;
class QUrl;
class TLink;
class TMessageForm;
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

  // The message that tells of a link no program opened, and how it is centred (on the
  // main window). Without them the form uses one of its own, centred on itself.
  TMessageForm* MessageForm = nullptr;
  std::function<void(QWidget*)> CenterForm;
  // Its texts: title About, Cancel, UnableToOpen.
  TActionTranslate ActionTexts;
  TMessageFormTranslate MessageTexts;

  // Hands url to the desktop; where no program takes it, a message over the box names
  // address once the desktop has answered, while the box is still open.
  void OpenLink(const QUrl& url, const QString& address);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowUnableToOpen(const QString& address);

  TMessageForm* FOwnMessageForm = nullptr;
};
