#include "support/unique_handle_win32.h"

#include <gtest/gtest.h>

namespace {

HANDLE newEvent() {
  return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

bool isOpen(HANDLE handle) {
  DWORD flags;
  return GetHandleInformation(handle, &flags);
}

TEST(ScopedHandle, ClosesWhatItOwnsOnceAndNothingElse) {
  HANDLE first = newEvent();
  HANDLE second = newEvent();
  HANDLE kept = newEvent();
  ASSERT_TRUE(isOpen(first) && isOpen(second) && isOpen(kept));
  {
    UniqueHandle owner(first);
    UniqueHandle moved(std::move(owner));
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(moved.get(), first);
    moved.reset(second);
    EXPECT_FALSE(isOpen(first));
    EXPECT_TRUE(isOpen(second));
    UniqueHandle released(kept);
    EXPECT_EQ(released.release(), kept);
  }
  EXPECT_FALSE(isOpen(second));
  EXPECT_TRUE(isOpen(kept));
  CloseHandle(kept);
}

// NULL and INVALID_HANDLE_VALUE both hold nothing: neither is closed (one of
// them is the process itself for some calls).
TEST(ScopedHandle, InvalidValuesAreNotHandles) {
  EXPECT_FALSE(UniqueHandle().valid());
  EXPECT_FALSE(UniqueHandle(nullptr).valid());
  EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(FindHandle().valid());
  EXPECT_FALSE(RegistryKey().valid());
}

LSTATUS querySubkeys(HKEY key) {
  DWORD subkeys = 0;
  return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
}

// A registry call hands its key out through receive(); the key is closed
// with the holder.
TEST(ScopedHandle, ReceivedKeyIsOwned) {
  HKEY opened = nullptr;
  {
    RegistryKey key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.receive()),
              ERROR_SUCCESS);
    opened = key.get();
    EXPECT_EQ(querySubkeys(opened), ERROR_SUCCESS);
  }
  EXPECT_NE(querySubkeys(opened), ERROR_SUCCESS);
}

} // namespace
