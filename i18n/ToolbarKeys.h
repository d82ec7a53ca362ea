// The key of every toolbar row, spelled once: tk<Key> is the key "<Key>". In i18n/, as
// the sidebar's keys are, so that the drop-downs of dialogs/ name rows by them too.
#pragma once

// In display order.
#define MORVALITH_TOOLBAR_ROW_KEYS(X) \
  X(Chart) \
  X(ChartOpenList) \
  X(AddChart) \
  X(DeleteChart) \
  X(RenameChart) \
  X(SaveImage) \
  X(Separator) \
  X(Cursor) \
  X(Lines) \
  X(Shapes) \
  X(Label) \
  X(ShowTools) \
  X(ZoomOut) \
  X(Zoom) \
  X(ZoomIn) \
  X(FullScreen) \
  X(ConnectionSettings) \
  X(Language) \
  X(LanguageOpenList) \
  X(About)

#define MORVALITH_TOOLBAR_ROW_KEY(key) inline constexpr char tk##key[] = #key;
MORVALITH_TOOLBAR_ROW_KEYS(MORVALITH_TOOLBAR_ROW_KEY)
#undef MORVALITH_TOOLBAR_ROW_KEY

// The constants above, in display order.
inline constexpr const char* ToolbarRowKeys[] = {
#define MORVALITH_TOOLBAR_ROW_KEY(key) tk##key,
    MORVALITH_TOOLBAR_ROW_KEYS(MORVALITH_TOOLBAR_ROW_KEY)
#undef MORVALITH_TOOLBAR_ROW_KEY
};
