// The soft shadow under an open drop-down: a window of its own, a new one for every
// opening, that closes and deletes itself with its drop-down.
#pragma once

#include <QImage>
#include <QWidget>

class TShadowForm : public QWidget {
  Q_OBJECT

 public:
  // A top-level window owned by nobody: the drop-down closes it, and closing deletes it.
  TShadowForm();

  // Places the shadow round form (a top-level window already at its place, shown or
  // not) and shows it: strips of 5 pixels left, right and below form, or above it when
  // above is set. form's own area is cut out of the window, so nothing of the shadow
  // lies under it. Without a compositing manager the shadow is painted opaquely over a
  // picture of the screen beneath, taken here; when no such picture can be had, the
  // shadow stays hidden.
  void ShowFor(const QWidget* form, bool above);

  // The shadow alone, (W + 10) x (H + 5), premultiplied ARGB.
  const QImage& Bitmap() const { return FBitmap; }
  // What the window paints: Bitmap itself when translucent, else the opaque picture.
  const QImage& Painted() const { return FTranslucent ? FBitmap : FOpaque; }
  bool Translucent() const { return FTranslucent; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage FBitmap;
  QImage FOpaque;
  bool FTranslucent = false;
};

// Whether a compositing manager owns _NET_WM_CM_S<screen> on this X display. False
// on every other platform, where translucent pixels would not reach the screen.
bool CompositingManagerRunning();
// The selection a compositing manager owns on the X screen that display (the value of
// DISPLAY) names: "_NET_WM_CM_S1" for ":0.1", screen 0 when it names none.
QByteArray CompositingSelectionName(const QString& display);
