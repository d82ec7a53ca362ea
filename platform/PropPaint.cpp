/*
 * Draws the grid from its finished layout: a paint event fills the background of the damaged
 * region, then each row that touches it draws its caption, value and button cells and last its
 * divider. Each cell can be drawn by the grid, by the program's OnDraw handler or by both,
 * depending on its paint mode. Handlers run in the middle of painting and may change or delete
 * rows, so a row is held while it is drawn and its owner is checked again after each point where a
 * handler could have run.
 */
#include "platform/PropEdit.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/PropLayout.h"

// ---- Painting ---------------------------------------------------------------------------------

void DrawPropText(QPainter& painter, const QRectF& line, const QString& text) {
  painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

// The line lies on the last pixel row inside the cell, so a clip to the cell keeps it.
// Antialiasing is off to hold it to one sharp pixel, and the caller's painter state is put back.
void DrawPropRowLine(QPainter& painter, const QRect& cell, TColor color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(ToQColor(color));
  painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
  painter.restore();
}

// Gives the text to show and, through listIndex, the matching entry or -1. With the entries Low =
// 10 and High = 20, an index kind shows High for the value 1 and a value kind shows it for 20;
// both show nothing without a match. Other kinds show the value itself, whether or not an entry
// matches.
QString TPropEdit::DisplayValue(const TPropItem* item, int* listIndex) const {
  const TPropKind kind = item->ValueKind();
  const QVariant v = item->Value();
  *listIndex = -1;
  if (kind == TPropKind::PickIndex || kind == TPropKind::PickIndexAlt) {
    const int i = v.toInt();
    *listIndex = i >= 0 && i < item->EntryCount() ? i : -1;
    return *listIndex >= 0 ? item->FEntries[i].Text : QString();
  }
  if (kind == TPropKind::PickValue || kind == TPropKind::PickValueAlt) {
    *listIndex = item->EntryIndex();
    return *listIndex >= 0 ? item->FEntries[*listIndex].Text : QString();
  }
  *listIndex = item->EntryIndex();
  return item->ValueText();
}

void TPropEdit::PaintRow(QPainter& painter, int index, const QRect&) {
  TPropItem* item = FItems[index].get();
  // Shares ownership of the row, so that item stays valid for the FOwner checks even if a handler
  // deletes it.
  auto keep = FItems[index];
  const bool selected = item == FSelected;
  const bool focused = FFocusInside;
  TPropFont captionFont{font(), clWindowText};
  TPropFont valueFont{font(), clWindowText};
  TPropFont buttonFont{font(), clBtnText};
  TColor captionBack = selected ? CaptionSelBackColor : BackColor;
  if (selected) captionFont.Color = CaptionSelForeColor;
  TColor valueBack = BackColor;
  TColor buttonBack = clBtnFace;
  // Comes after the selection colours, so a disabled row has a grey caption even when selected.
  // The handler below has the last word on all of them.
  if (!item->Enabled()) captionFont.Color = valueFont.Color = buttonFont.Color = clGrayText;
  if (OnFetchStyle) {
    OnFetchStyle(this, item, captionFont, captionBack, valueFont, valueBack, buttonFont,
                 buttonBack);
    // The handler removed the row; index no longer stands for it.
    if (item->FOwner != this) return;
  }

  TPropDrawState base = 0;
  if (selected) base |= peSelected;
  if (!item->Enabled()) base |= peInactive;
  int listIndex = -1;
  const QString display = DisplayValue(item, &listIndex);
  const QPoint mouse = FPointer;

  // Draws one cell. Everything happens between save and restore and under a clip to the cell, so
  // neither a long text nor a handler's painting reaches the neighbours or alters the painter for
  // the next cell.
  auto cell = [&](TPropStamp stamp, const QRect& r, int mode, const TPropFont& f, TColor back) {
    if (r.isEmpty()) return;
    TPropDrawState state = base;
    if (stamp == peTail && item->Enabled()) {
      // The button looks pressed only while the pointer is still over it, and during a press no
      // button is shown as hot.
      const bool pressed = FPress && FPress->Item.get() == item && FPress->Cell == peTail;
      if (pressed && r.contains(mouse))
        state |= pePressed;
      else if (!FPress && FHot == index)
        state |= peHighLighted;
    }
    painter.save();
    painter.setClipRect(r);
    painter.setFont(f.Font);
    // Owner mode leaves the whole cell to the handler. The modes that are neither owner nor one of
    // the two grid modes get the background here and their content from OnDraw.
    if (mode != ppOwner) {
      // The highlight is for the value cell of the selected row while the focus is inside; text
      // rows keep their normal background.
      const bool highlight = stamp == peBody && selected && focused && !item->IsText();
      painter.fillRect(r, ToQColor(highlight ? clHighlight : back));
      if (stamp != peTail) DrawPropRowLine(painter, r, RowDividerColor);
      if (stamp == peTail) {
        qDrawShadePanel(&painter, r, palette(), (state & pePressed) != 0, 1);
      }
      if (mode == ppGrid || mode == ppGridThenOwner) {
        painter.setPen(ToQColor(highlight ? clHighlightText : f.Color));
        if (stamp == peHead) {
          DrawPropText(painter, r.adjusted(item->FCaptionOffset, 0, 0, 0), item->FCaption);
        } else if (stamp == peBody) {
          const QRect text = r.adjusted(item->FValueIndent + 2, 0, 0, 0);
          if (item->IsToggle()) {
            QStyleOptionButton box;
            // The box is at most 13 pixels and leaves two free in a low row: height 10 gives 8,
            // and height 24 gives 13, placed 5 below the top.
            const int s = std::min(13, r.height() - 2);
            box.rect = QRect(text.left(), r.top() + (r.height() - s) / 2, s, s);
            box.state = QStyle::State_Enabled;
            if (!item->Enabled()) box.state = QStyle::State_None;
            box.state |= item->Value().toBool() ? QStyle::State_On : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
          } else {
            DrawPropText(painter, text, display);
          }
        } else {
          painter.drawText(r.translated((state & pePressed) ? 1 : 0, (state & pePressed) ? 1 : 0),
                           Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("\u2026"));
        }
      }
    }
    if (mode != ppGrid && OnDraw) {
      painter.setPen(ToQColor(f.Color));
      OnDraw(this, item, stamp, painter, r, state, listIndex, display);
    }
    painter.restore();
  };

  // All three rectangles are taken before the first cell is drawn, as a handler may change the
  // layout in between.
  const QRect caption = CaptionRect(index);
  const QRect value = ValueRect(index);
  const QRect button = ButtonRect(index);
  cell(peHead, caption, item->FCaptionPaint, captionFont, captionBack);
  if (item->FOwner != this) return;
  cell(peBody, value, item->FValuePaint, valueFont, valueBack);
  if (item->FOwner != this) return;
  cell(peTail, button, item->FButtonPaint, buttonFont, buttonBack);
  if (item->FOwner != this) return;

  const QRect r = ItemRect(index);
  const auto g = FGeometry->Row(index);
  // The divider has its own strip between caption and value, outside the clip of each cell. The
  // lowered style adds a light line one pixel to the right.
  if (g.Divider && !r.isEmpty()) {
    const int x = r.x() + g.CaptionW;
    painter.setPen(ToQColor(DividerColor));
    painter.drawLine(x, r.top(), x, r.bottom());
    if (DividerStyle == peLowered) {
      painter.setPen(ToQColor(clBtnHighlight));
      painter.drawLine(x + 1, r.top(), x + 1, r.bottom());
    }
  }
}

void TPropEdit::PaintTo(QPainter& painter) { PaintTo(painter, QRegion(viewport()->rect())); }

void TPropEdit::PaintTo(QPainter& painter, const QRegion& area) {
  // Needed first: the rectangles below come from the layout, which row changes only mark as out of
  // date.
  EnsureLayout();
  const QRect client = viewport()->rect();
  const QRegion region = area & client;
  for (const QRect& part : region) painter.fillRect(part, ToQColor(BackColor));
  // The size is read again on each pass because a handler may have removed rows meanwhile.
  for (int i = 0; i < int(FItems.size()); ++i) {
    const QRect r = ItemRect(i);
    if (r.isEmpty() || !region.intersects(r)) continue;
    PaintRow(painter, i, client);
  }
}

void TPropEdit::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // A row's paint stays inside its rectangle, so the rows outside the region keep theirs.
  PaintTo(painter, event->region());
  // A handler that added or deleted rows during the paint has left the layout out of date, so what
  // was just drawn may be wrong and another paint is requested.
  if (FLayoutDirty) viewport()->update();
}
