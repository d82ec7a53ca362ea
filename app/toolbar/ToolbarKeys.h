// The key of every toolbar row, spelled once: tk<Key> is the key "<Key>".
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

// The zoom in percent: the toolbar steps it by ZoomStep within ZoomMin..ZoomMax.
inline constexpr int ZoomMin = 50;
inline constexpr int ZoomMax = 150;
inline constexpr int ZoomStep = 5;
