// Colour, icon and geometry helpers shared by the chart, its renderer and the windows
// above it. Plain functions without state.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <climits>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "chart/Types.h"

class QImage;
class QPainter;

// ---- Palette ---------------------------------------------------------------------

// One entry of the named palette: a plain colour and its English name, the name by
// which documents store the colour and the language files key its translation.
struct TColorName {
  uint8_t Red;
  uint8_t Green;
  uint8_t Blue;
  const char* Name;
};

inline constexpr int ColorNameCount = 72;

// In the order of the palette picker.
extern const std::array<TColorName, ColorNameCount> ColorNames;

// The entry as opaque ARGB.
constexpr TColor ColorOf(const TColorName& entry) {
  return 0xFF000000u | (TColor(entry.Red) << 16) | (TColor(entry.Green) << 8) | entry.Blue;
}

// The first entry whose name equals name exactly (case-sensitive), opaque; 0
// (transparent black) for any other text.
TColor ColorByName(const QString& name);

// ---- Colour operations -------------------------------------------------------------

constexpr int AlphaOf(TColor c) { return int(c >> 24); }
constexpr int RedOf(TColor c) { return int((c >> 16) & 0xFF); }
constexpr int GreenOf(TColor c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return int(c & 0xFF); }

// Each channel below 128 becomes 255, each from 128 on becomes 0; opaque.
TColor ContrastColor(TColor c);
// The channel averages, remainder dropped; opaque.
TColor MixColors(TColor a, TColor b);
// The red, green and blue of c with the given alpha.
TColor WithAlpha(TColor c, uint8_t alpha);

// value limited to 0..255.
constexpr int ClampByte(int64_t value) {
  return value < 0 ? 0 : value > 255 ? 255 : int(value);
}

// ---- Real to integer -----------------------------------------------------------------
// A document or a typed value can carry any number, and converting a real whose
// truncation does not fit the integer type is undefined. So every such conversion in the
// chart goes through TruncChecked; the others below are built on it.

// v truncated toward zero as I when v is finite and the truncation fits I; empty
// otherwise.
template <std::integral I, std::floating_point R>
std::optional<I> TruncChecked(R v) {
  // Both bounds are powers of two (or 0), exact in every floating type.
  constexpr int digits = std::numeric_limits<I>::digits;
  const R upper = std::ldexp(R(1), digits);  // max + 1
  const R lower = std::is_signed_v<I> ? -upper : R(0);
  const R t = std::trunc(v);
  if (!(t >= lower && t < upper)) return std::nullopt;  // NaN fails too
  return static_cast<I>(t);
}

// v truncated toward zero as I, or fallback when it is not finite or does not fit.
template <std::integral I, std::floating_point R>
I TruncOr(R v, std::type_identity_t<I> fallback) {
  return TruncChecked<I>(v).value_or(fallback);
}

// v truncated toward zero and held to the range of I; NaN gives 0.
template <std::integral I = int, std::floating_point R>
I TruncClamped(R v) {
  if (!(v == v)) return 0;
  return TruncChecked<I>(v).value_or(v < 0 ? std::numeric_limits<I>::min()
                                           : std::numeric_limits<I>::max());
}

// Rounded half to even, held to the range of I; NaN gives 0.
template <std::integral I = int, std::floating_point R>
I RoundClamped(R v) {
  return TruncClamped<I>(std::nearbyint(v));
}

// Round half to even, held to the int range; NaN gives 0.
inline int RoundToInt(long double v) { return RoundClamped<int>(v); }

// a / b rounded toward minus infinity (the built-in division rounds toward zero).
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

// The same, with remainder set to a - quotient * b, which takes the sign of b.
constexpr int64_t FloorDiv(int64_t a, int64_t b, int64_t& remainder) {
  remainder = a % b;
  const bool down = remainder != 0 && (remainder < 0) != (b < 0);
  if (down) remainder += b;
  return down ? a / b - 1 : a / b;
}

// ---- Effects on icons --------------------------------------------------------------
// Every pixel is processed on its straight (non-premultiplied) values. An image in
// Format_ARGB32_Premultiplied or Format_ARGB32 keeps its format; any other format is
// converted to Format_ARGB32 first. A null image is left alone.

// Each colour channel c becomes c + c * percent / 100 (product rounded half away from
// zero), clamped to 0..255. Alpha unchanged.
void BrightenPng(QImage& image, int percent);
// Blends each colour channel towards round(0.3 R + 0.59 G + 0.11 B) with a weight of
// 0..254 (254 is pure grey). Amounts outside 0..254 are clamped into it. Alpha unchanged.
void DesaturatePng(QImage& image, int amount);
// Screen blend with the colour channels of tint (its alpha is not used): white stays
// white, black takes the tint. Alpha unchanged.
void TintPng(QImage& image, TColor tint);
// Alpha becomes alpha * percent / 100 (rounded half away from zero), clamped to 0..255.
void FadePng(QImage& image, int percent);

// The bitmap forms of the renderer: the same per-pixel work on its decoded images.
inline void DesaturateBitmap(QImage& image, int amount) { DesaturatePng(image, amount); }
inline void TintBitmap(QImage& image, TColor tint) { TintPng(image, tint); }
inline void FadeBitmap(QImage& image, int percent) { FadePng(image, percent); }

// ---- Angles --------------------------------------------------------------------------
// Both keep the kind of number they are given. They compute in constant time what
// adding or subtracting 360 step by step gives: the same value wherever those steps are
// exact, and the exact residue beyond, where stepping would never finish. A NaN or an
// infinite angle gives 0.

// A negative angle is brought into [0, 360); then 360 is subtracted once from an angle
// of 360 or more (strict) or above 360 (loose). Strict: [0, 360), loose: [0, 360],
// for inputs below 720.
template <typename T>
  requires std::is_arithmetic_v<T>
T NormalizeAngle(T angle, bool strict = true) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(angle)) return T(0);
    if (angle < 0) {
      angle = std::fmod(angle, T(360));  // exact, in (-360, 0]
      angle = angle < 0 ? angle + T(360) : T(0);
    }
  } else if constexpr (std::is_signed_v<T>) {
    if (angle < 0) {
      angle = T(angle % 360);
      if (angle < 0) angle = T(angle + 360);
    }
  }
  if (strict ? angle >= 360 : angle > 360) angle = T(angle - 360);
  return angle;
}

// An angle above 360 loses whole turns down to (0, 360]; then the loose
// NormalizeAngle. The result lies in [0, 360] for every finite input.
template <typename T>
  requires std::is_arithmetic_v<T>
T ReduceAngle(T angle) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(angle)) return T(0);
    if (angle > 360) {
      angle = std::fmod(angle, T(360));  // exact, in [0, 360)
      if (angle == 0) angle = T(360);
    }
  } else {
    if (angle > 360) {
      angle = T(angle % 360);
      if (angle == 0) angle = T(360);
    }
  }
  return NormalizeAngle(angle, false);
}

// A negative value has 60 added once, a value of 60 or more has 60 subtracted once.
int NormalizeMinute(int minutes);

// The direction in radians of the vector from p2 to p1 with the y axis pointing up,
// in [-pi/2, 3pi/2]; negated unless counterclockwise. Equal points count as p1 below
// p2 (-pi/2 before the negation).
double DirectionAngle(TPoint p1, TPoint p2, bool counterclockwise);

// The angle in whole degrees, 0..360: strict NormalizeAngle, then rounded half to even.
int RadiansToDegrees(double radians);

// ---- Step tests ------------------------------------------------------------------------
// Whether v lies in the step from a cell's value a to the next one's b, in the direction
// dir (the increment; 0 counts as forward): a <= v < b forward, b < v <= a backward.

// Prices are equal within max(1e-16, 1e-16 * min(|x|, |y|)).
bool PriceInStep(Extended v, Extended a, Extended b, Extended dir);
// On calendar days: equal when the truncated days or SameDay agree.
bool DateInStep(TDateTime v, TDateTime a, TDateTime b, int dir);
// On moments: equal when less than a millisecond apart or SameMoment.
bool MomentInStep(TDateTime v, TDateTime a, TDateTime b, int dir);

// ---- Geometry ----------------------------------------------------------------------------

// The centre of the circle through three points, rounded half to even. Collinear or
// coincident points have no such circle: then the midpoint of the two points farthest
// apart (the centre of the smallest circle round them). Coordinates are clamped to the
// int range; a NaN coordinate gives 0.
TPoint CircleCenter(double x1, double y1, double x2, double y2, double x3, double y3);
TPoint CircleCenter(QPointF p1, QPointF p2, QPointF p3);

// Sets the brush to white and the pen to black, then inverts every second pixel of the
// one-pixel frame just inside rect (a dotted focus rectangle); drawing it twice with
// the same rect restores the pixels. The inversion needs a raster paint device.
void DrawFocus(QPainter& painter, const QRect& rect);

// ---- Lightness ---------------------------------------------------------------------------

// c with its HSL lightness, on the scale of 0 to 240, raised by amount and held to the
// scale (a light colour becomes white instead of overflowing). Hue and saturation are
// kept as far as whole steps of the scale allow; alpha is c's.
TColor LighterColor(TColor c, int amount);
