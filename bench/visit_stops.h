// A lower limit for the scan's reader, measured beside it by both benchmarks.
#pragma once

#include "scan_evaluation/stop_finder.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// Visits each stop in `bytes` once, as the reader finds them (64 bytes at a
// time), and does nothing else with it: the least that a reader which looks
// at every field must do. The searchSlack bytes past the end must be
// readable. Gives a sum of the stops' places, for the caller to keep.
inline size_t visitStops(const char* bytes, size_t size) {
  size_t sum = 0;
  for (size_t block = 0; block < size; block += 64)
    for (uint64_t mask = stopMask(bytes + block, bytes + size); mask != 0; mask &= mask - 1)
      sum += block + static_cast<size_t>(std::countr_zero(mask));
  return sum;
}
