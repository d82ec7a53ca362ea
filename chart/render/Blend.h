// Our own source-over blends of a solid ink through a coverage mask, with the raster
// engine's arithmetic, so that they leave the pixels its fills leave.
#pragma once

#include <QColor>

// The raster engine's BYTE_MUL: each channel of x times a / 255, rounded its way.
inline uint ByteMul(uint x, uint a) {
  uint t = (x & 0xff00ffu) * a;
  t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
  t &= 0xff00ffu;
  x = ((x >> 8) & 0xff00ffu) * a;
  x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
  x &= 0xff00ff00u;
  return x | t;
}

// The colour premultiplied as the raster engine blends a solid brush of it: the pixel a
// full fill leaves on a transparent image. Qt premultiplies the colour's 16 bits a channel
// before it rounds them to 8, so two colours of the same 8 bits may give two inks.
uint PremultipliedInk(const QColor& colour);
