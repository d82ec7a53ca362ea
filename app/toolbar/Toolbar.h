// The toolbar as data: its twenty rows, the look of its buttons, its hover hints and the
// texts its commands show. Nothing here needs the main window, so tests read the same
// tables the window uses.
#pragma once

#include <QFontMetrics>
#include <functional>
#include <QString>
#include <span>
#include <utility>
#include <vector>

#include "chart/Types.h"
#include "platform/PropEdit.h"

class QWidget;
class TConnectionSettingsForm;
class TMessageForm;
struct TInterfaceTexts;
struct TProxy;

// ---- Rows ----

struct TToolbarRow {
  const char* Key;
  const char* Tag;  // kind word: "List", "Combobox", "Picker" or none
  unsigned Style;
  int ValueWidth;   // -1: the grid's share
  int ButtonWidth;  // -1: the grid's ButtonWidth
  int ValuePaint;
  int ButtonPaint;
  TPropVisibility Divider;
};

// In display order; the first is added on its own line, the others inline after it.
std::span<const TToolbarRow> ToolbarRows();

// Adds the rows to an empty toolbar grid, without captions; the picker rows get their
// tool names as entries and start collapsed.
void AddToolbarRowsTo(TPropEdit& toolbar);

// The rectangle a pointer has to be in to act on a row: the row's, less the first pixel
// when its divider is shown there.
QRect ToolbarHitRect(const TPropEdit& toolbar, int index);

// The hand cursor of a hover ends when the pointer leaves viewport.
void DropHandCursorOnLeave(QWidget* viewport);

// ---- Texts ----

// What the toolbar and its commands show, from the language in use.
struct TToolbarTexts {
  // Hints and dialog titles.
  QString AddChart, DeleteChart, RenameChart, ShowTools, HideTools, ConnectionSettings, About;
  QString OKCaption, CancelCaption, TestCaption;
  // The input dialog's prompt and switch; the delete question ("%s": the chart name).
  QString Name, Copy, DeleteChartMessage;
  // The connection dialog's texts and its test's outcomes.
  QString UseProxy, Type, Server, Port, Login, Password;
  QString ConnectionSucceeded, ConnectionFailed;
  // Row key and caption: "Add" on AddChart, the hints of the other buttons.
  std::vector<std::pair<QString, QString>> Captions;
};

// A message text with each "%s" replaced by argument as plain text.
QString FormatToolbarMessage(const QString& text, const QString& argument);

// The toolbar's part of a language's texts (for the language load, which reads them all).
TToolbarTexts ToolbarTextsOf(const TInterfaceTexts& texts);
// The built-in English.
TToolbarTexts EnglishToolbarTexts();
// The texts of the language file at fileName (English for a missing one).
TToolbarTexts ReadToolbarTexts(const QString& fileName);

// Sets each caption on the row of its key (rows the toolbar lacks are skipped); AddChart
// then takes its caption's width in metrics plus 22. Lays nothing out.
void ApplyToolbarCaptions(TPropEdit& toolbar,
                          const std::vector<std::pair<QString, QString>>& captions,
                          const QFontMetrics& metrics);

// The hover hint of a row: empty for rows without one. showTools: the chart's tools
// are shown.
QString ToolbarHint(const TPropItem& row, const TToolbarTexts& texts, bool showTools);

// ---- Button looks ----

enum TToolbarLook { tlPlain, tlHot, tlPressed, tlLatched };

// The look of one of the fourteen command buttons: latched by the drawing tool or the
// shown tools, else pressed (also a picker whose list is open), else hot, else plain.
TToolbarLook ToolbarButtonLook(const TPropItem& row, TPropDrawState state, TDrawingTool tool,
                               bool showTools);
// A button latched by a drawing tool keeps its icon in place when pressed.
bool LatchedByTool(const QString& key, TDrawingTool tool);

// ---- Dialogs ----

// The connection dialog, reporting its test through messageForm.
TConnectionSettingsForm* NewConnectionSettingsForm(QWidget* parent, TMessageForm* messageForm);

// Fills the connection dialog from proxy with the texts, runs it modally after centre
// placed it, and on OK stores the fields into proxy. True on OK.
bool RunConnectionSettings(TConnectionSettingsForm& form, const TToolbarTexts& texts,
                           TProxy& proxy, const std::function<void(QWidget*)>& centre);
