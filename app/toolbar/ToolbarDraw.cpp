// The toolbar's own painting: gradient ground, the chart and language names, the list
// and picker arrows, and the command buttons with their looks.
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "app/Main.h"
#include "app/toolbar/Toolbar.h"
#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "resources/Icons.h"
#include "resources/Resources.h"
#include "i18n/ToolbarKeys.h"

namespace {

QColor Faded(TColor c, int alpha) {
  QColor color = ToQColor(c);
  color.setAlpha(alpha);
  return color;
}

// Shared by the ground and by the fade over the chart name. Both need the same lower colour, or
// the faded end of the name would stand out from the ground around it.
TColor GradientBottom() { return LighterColor(clBtnShadow, 50); }

void FillToolbarBackground(QPainter& canvas, const QRect& r) {
  // The gradient spans the height of r itself, so pieces painted side by side match only when they
  // have the same top and height.
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0, ToQColor(clBtnFace));
  gradient.setColorAt(1, ToQColor(GradientBottom()));
  canvas.fillRect(r, gradient);
}

// The two edges of a style-free button: raised inner (hot) or sunken outer.
void DrawEdge(QPainter& canvas, const QRect& r, bool sunken) {
  const QColor light = ToQColor(clBtnHighlight), dark = ToQColor(clBtnShadow);
  const QColor topLeft = sunken ? dark : light, bottomRight = sunken ? light : dark;
  canvas.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
  canvas.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
  // The bottom and right edges are painted last and so own the top right and bottom left corner
  // pixels. All four lines lie inside r, as QRect's right and bottom are its last pixels.
  canvas.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
  canvas.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

QBrush DitherBrush() {
  QImage pattern(8, 8, QImage::Format_ARGB32_Premultiplied);
  // A checkerboard: (0, 0) gets the face colour, (1, 0) and (0, 1) the highlight. The side of 8 is
  // even, so the pattern runs on without a seam where the brush repeats.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, ((x + y) & 1) ? clBtnHighlight : clBtnFace);
  return QBrush(pattern);
}

void DrawButtonFrame(QPainter& canvas, const QRect& r, TToolbarLook look, bool visualStyles,
                     QWidget* widget) {
  // A plain button has no frame; the caller has already painted the ground.
  if (look == tlPlain) return;
  if (visualStyles) {
    QStyleOptionToolButton option;
    option.initFrom(widget);
    // initFrom also takes over the rectangle and state of the whole widget. Both are replaced,
    // because the button is just a part of the grid and must not look hot or focused because the
    // grid is.
    option.rect = r;
    option.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    if (look == tlHot) option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (look == tlPressed) option.state |= QStyle::State_Sunken;
    if (look == tlLatched) option.state |= QStyle::State_On | QStyle::State_Sunken;
    widget->style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &canvas, widget);
    return;
  }
  if (look == tlLatched) canvas.fillRect(r, DitherBrush());
  // Only the hot look is raised. Pressed and latched are both sunken and differ by the dithered
  // ground.
  DrawEdge(canvas, r, look != tlHot);
}

// The icons are rendered once per pixel ratio of the canvas's device, so that a
// high-density screen gets them sharp; callers change their own copies (QImage detaches).
QImage Icon(const QString& name, const QPainter& canvas) {
  // A canvas without a device counts as ratio 1.
  return LoadIcon(name, canvas.device() ? canvas.device()->devicePixelRatio() : 1);
}

// The arrows take the button text colour, so they follow the colour scheme, while the command
// icons keep their own colours.
QImage Tinted(const QString& name, const QPainter& canvas) {
  QImage image = Icon(name, canvas);
  if (!image.isNull()) TintPng(image, clBtnText);
  return image;
}

// The ground of the chart and language names: the selection colour while the focused
// toolbar has the row selected.
bool DrawNameGround(QPainter& canvas, const QRect& r, TPropEdit* sender, TPropItem* item) {
  const bool selected = sender->GridHasFocus() && sender->Selected() == item;
  if (selected)
    canvas.fillRect(r, ToQColor(clHighlight));
  else
    FillToolbarBackground(canvas, r);
  // The pen is left set for the caller's text. The result tells the caller to draw the focus
  // frame, which has to wait until the name is painted.
  canvas.setPen(ToQColor(selected ? clHighlightText : clBtnText));
  return selected;
}

}  // namespace

void TMainForm::ToolbarFetchStyle(TPropEdit*, TPropItem* item, TPropFont&, TColor&,
                                  TPropFont& valueFont, TColor&, TPropFont&, TColor&) {
  valueFont.Color = clBtnText;
  if (item->Name() == tkChart) valueFont.Font.setBold(true);
}

// The chart and language names are painted for the body stamp, the separator and the zoom text for
// whatever stamp arrives, and all that follows for the tail stamp alone. The early returns keep
// those special rows out of the button code at the end.
void TMainForm::ToolbarDraw(TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int, const QString& displayValue) {
  QFont font = canvas.font();
  font.setPixelSize(11);  // a line height of 13
  canvas.setFont(font);
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect& r = rect;
  const QString& key = item->Name();
  const QString& tag = item->Tag();

  if (key == tkChart && stamp == peBody) {
    const bool selected = DrawNameGround(canvas, r, sender, item);
    canvas.drawImage(QPoint(r.left() + 1, r.top() + 2), Icon(QStringLiteral("Bullet"), canvas));
    canvas.drawText(r.adjusted(17, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    displayValue);
    // The name fades out over the last 52 pixels.
    canvas.setRenderHint(QPainter::Antialiasing, false);
    // Painted over the finished text, in strips one pixel apart whose alpha grows by 5: strip 0 is
    // clear, strip 10 has alpha 50 and lies 41 pixels left of the edge, strip 51 has 255 and
    // covers the last column. Each strip is 2 wide, so neighbours overlap.
    for (int i = 0; i <= 51; ++i) {
      const QRect line(r.right() - 51 + i, r.top(), 2, r.height());
      if (selected) {
        canvas.fillRect(line, Faded(clHighlight, i * 5));
      } else {
        // The strip has the top and height of r, so its gradient repeats the colours of the ground
        // at each height and the text seems to dissolve.
        QLinearGradient gradient(line.topLeft(), line.bottomLeft());
        gradient.setColorAt(0, Faded(clBtnFace, i * 5));
        gradient.setColorAt(1, Faded(GradientBottom(), i * 5));
        canvas.fillRect(line, gradient);
      }
    }
    if (selected) DrawFocus(canvas, r);
    return;
  }

  if (key == tkLanguage && stamp == peBody) {
    const bool selected = DrawNameGround(canvas, r, sender, item);
    const int index = item->EntryIndex();
    // The flag is found by position, so the row's entries have to be in the order of FLanguages.
    // Without a selected entry, or beyond the list, there is no flag and the text moves left from
    // 20 to 4.
    const QImage flag = index >= 0 && index < int(FLanguages.size()) ? FLanguages[size_t(index)].Image : QImage();
    const int textLeft = flag.isNull() ? r.left() + 4 : r.left() + 20;
    if (!flag.isNull()) canvas.drawImage(QPoint(r.left() + 2, r.top() + 2), flag);
    // The + 1 makes the last column count: with r from 0 to 99 and the text at 20, the width is
    // 80.
    canvas.drawText(QRect(textLeft, r.top() + 3, r.right() - textLeft + 1, r.height() - 3),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, displayValue);
    if (selected) DrawFocus(canvas, r);
    return;
  }

  if (key == tkSeparator) {
    FillToolbarBackground(canvas, r);
    return;
  }

  if (key == tkZoom) {
    FillToolbarBackground(canvas, r);
    canvas.setPen(ToQColor(clBtnText));
    canvas.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, displayValue);
    return;
  }

  if (stamp != peTail) return;
  const bool pressed = state & pePressed;

  if (tag == u"Combobox") {
    FillToolbarBackground(canvas, r);
    // Pressed is tested first, as a pressed button can be highlighted too.
    const TToolbarLook look = pressed ? tlPressed : (state & peHighLighted) ? tlHot : tlPlain;
    DrawButtonFrame(canvas, r, look, FVisualStyles, sender);
    canvas.drawImage(pressed ? QPoint(r.left() + 1, r.top() + 3) : QPoint(r.left(), r.top() + 2),
                     Tinted(QStringLiteral("Combobox"), canvas));
    return;
  }

  FillToolbarBackground(canvas, r);
  // The row's key doubles as the icon's name. When no icon is found the frame is still drawn.
  QImage icon = Icon(key, canvas);
  const TDrawingTool tool = GannChart->FDrawingTool;
  const TToolbarLook look = ToolbarButtonLook(*item, state, tool, GannChart->ShowTools());
  DrawButtonFrame(canvas, r, look, FVisualStyles, sender);
  if (!icon.isNull()) {
    // These calls change the local copy, so the next paint starts again from the unaltered icon.
    if (look != tlPlain) BrightenPng(icon, 10);
    if (!item->Enabled()) {
      DesaturatePng(icon, 192);
      FadePng(icon, 50);
    }
    // With the label tool armed, pressing its button leaves the icon at offset 2; an unlatched
    // button moves it to 3. The picker's arrow below goes by pressed alone.
    const bool shifted = pressed && !LatchedByTool(key, tool);
    canvas.drawImage(shifted ? QPoint(r.left() + 3, r.top() + 3) : QPoint(r.left() + 2, r.top() + 2), icon);
  }
  if (tag == u"Picker")
    canvas.drawImage(pressed ? QPoint(r.left() + 19, r.top() + 3) : QPoint(r.left() + 18, r.top() + 2),
                     Tinted(QStringLiteral("Picker"), canvas));
  if (key == tkAddChart) {
    canvas.setPen(ToQColor(item->Enabled() ? clBtnText : clGrayText));
    // The caption starts 19 pixels in, beside the icon. ApplyToolbarCaptions makes the button 22
    // wider than the caption, so 3 pixels remain behind the text, or 2 when it is shifted by a
    // press. Change these numbers together.
    const QPoint at = pressed ? QPoint(r.left() + 20, r.top() + 4) : QPoint(r.left() + 19, r.top() + 3);
    canvas.drawText(QRect(at, r.bottomRight()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    item->Caption());
  }
}
