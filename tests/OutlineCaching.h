// The text outline cache switched for one scope, and its switch as found put back on every
// way out of it, a failed ASSERT included. Either switch also empties the cache.
#pragma once

#include "chart/render/Draw.h"

class TOutlineCaching {
 public:
  explicit TOutlineCaching(bool on) { SetTextOutlineCaching(on); }
  ~TOutlineCaching() { SetTextOutlineCaching(FFound); }
  TOutlineCaching(const TOutlineCaching&) = delete;
  TOutlineCaching& operator=(const TOutlineCaching&) = delete;

 private:
  const bool FFound = TextOutlineCaching();
};
