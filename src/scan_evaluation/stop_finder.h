// Finds the bytes that mean something to the record reader, 64 at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The bytes that mean something to the reader.
inline constexpr char stops[] = {',', '"', '\r', '\n'};

// The bytes past the window that a stop search may load: it looks at 64
// bytes at a time, and masks off those past the end.
inline constexpr size_t searchSlack = 64;

// One bit for each of the 64 bytes from `block` that is a stop (none past
// `end`); all 64 may be loaded, however few come before `end`. With SSE2, which
// every x86-64 processor has, sixteen bytes are compared at a time.
inline uint64_t stopMask(const char* block, const char* end) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    __m128i found = _mm_setzero_si128();
    for (char stop : stops)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(stop)));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(found))} << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i)
    for (char stop : stops)
      mask |= uint64_t{block[i] == stop} << i;
#endif
  size_t size = static_cast<size_t>(end - block);
  return size < 64 ? mask & ((uint64_t{1} << size) - 1) : mask;
}

// Finds the stops (comma, quote, carriage return, line feed) 64 bytes at a
// time, so that the next one is often a bit away. The bytes it has looked at
// may change behind the place it is asked about, not ahead of it. The
// searchSlack bytes past `end` must be readable.
class StopFinder {
public:
  StopFinder(char* begin, char* end)
      : block_(begin), end_(end), mask_(begin == end ? 0 : stopMask(begin, end)) {}

  // The first stop at or after `from`, or the end. `from` never goes back.
  // Always inlined: it is called for every field.
  [[gnu::always_inline]] char* next(char* from) {
    if (from - block_ >= 64) {
      block_ = from;
      mask_ = stopMask(block_, end_);
    }
    uint64_t ahead = mask_ & (~uint64_t{0} << (from - block_));
    while (ahead == 0) {
      if (end_ - block_ <= 64)
        return end_;
      block_ += 64;
      ahead = mask_ = stopMask(block_, end_);
    }
    return block_ + std::countr_zero(ahead);
  }

  // From `from` on, calls runEnds(comma) for each comma that is the next
  // stop, and gives back the first other stop, or the end. The stops of a
  // block are taken one after another, lowest first.
  template <typename RunEnds> [[gnu::always_inline]] char* commaRuns(char* from, RunEnds runEnds) {
    if (from - block_ >= 64) {
      block_ = from;
      mask_ = stopMask(block_, end_);
    }
    uint64_t ahead = mask_ & (~uint64_t{0} << (from - block_));
    for (;;) {
      while (ahead == 0) {
        if (end_ - block_ <= 64)
          return end_;
        block_ += 64;
        ahead = mask_ = stopMask(block_, end_);
      }
      char* at = block_ + std::countr_zero(ahead);
      if (*at != ',')
        return at;
      runEnds(at);
      ahead &= ahead - 1;
    }
  }

private:
  char* block_;
  char* end_;
  uint64_t mask_; // the stops of the 64 bytes from block_
};
