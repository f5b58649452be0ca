#include "support/byte_buffer.h"
#include "support/system_message.h"

#include <algorithm>
#include <cstring>
#include <windows.h>

namespace {

constexpr size_t pageSize = 4096;
// Reservations are twice what is asked for, at least this much. Address
// space is cheap on x86-64, but not free under Wine, which keeps a byte per
// reserved page, so there is no more margin than that.
constexpr size_t reserveMargin = size_t{64} << 20;
// More than the user address space of x86-64 Windows (128 TiB).
constexpr size_t beyondAddressSpace = size_t{1} << 47;

size_t roundUp(size_t size, size_t unit) {
  return (size + unit - 1) / unit * unit;
}

} // namespace

void ByteBuffer::release() {
  if (data_ != nullptr)
    VirtualFree(data_, 0, MEM_RELEASE);
}

Status ByteBuffer::reserve(size_t capacity) {
  if (capacity <= capacity_)
    return {};
  if (capacity > reserved_) {
    if (capacity >= beyondAddressSpace)
      return platformFailure("VirtualAlloc", ERROR_NOT_ENOUGH_MEMORY);
    // Twice what is asked for, so a hint that fell short still fits.
    size_t reserved = roundUp(std::max(capacity, reserveMargin) * 2, size_t{64} << 10);
    void* moved = VirtualAlloc(nullptr, reserved, MEM_RESERVE, PAGE_NOACCESS);
    if (moved == nullptr)
      return platformFailure("VirtualAlloc", GetLastError());
    if (VirtualAlloc(moved, roundUp(capacity, pageSize), MEM_COMMIT, PAGE_READWRITE) == nullptr) {
      DWORD code = GetLastError();
      VirtualFree(moved, 0, MEM_RELEASE);
      return platformFailure("VirtualAlloc", code);
    }
    if (size_ != 0)
      std::memcpy(moved, data_, size_);
    release();
    data_ = static_cast<char*>(moved);
    reserved_ = reserved;
    capacity_ = roundUp(capacity, pageSize);
    return {};
  }
  // Committed an eighth ahead, so that small steps do not each cost a call.
  size_t committed =
      std::min(reserved_, roundUp(std::max(capacity, capacity_ + capacity_ / 8), pageSize));
  if (VirtualAlloc(data_ + capacity_, committed - capacity_, MEM_COMMIT, PAGE_READWRITE) == nullptr)
    return platformFailure("VirtualAlloc", GetLastError());
  capacity_ = committed;
  return {};
}
