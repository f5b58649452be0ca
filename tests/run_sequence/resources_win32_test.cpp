// Reads the icon, the manifest, the version resource and the link time stamp
// back from the built eduroam5g.exe.
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

#pragma pack(push, 2)
// An icon group as the resource compiler stores it.
struct GroupIconEntry {
  BYTE width, height, colourCount, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved, type, count;
  GroupIconEntry entries[1];
};
#pragma pack(pop)

std::filesystem::path programPath() {
  return buildDirectory() / L"eduroam5g.exe";
}

class ProgramResources : public testing::Test {
protected:
  void SetUp() override {
    module_ = LoadLibraryExW(programPath().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot load " << programPath().string();
  }
  void TearDown() override {
    if (module_)
      FreeLibrary(module_);
  }

  // The bytes of one resource, empty when there is none.
  std::string resource(const wchar_t* type, const wchar_t* name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (!found)
      return {};
    const void* data = LockResource(LoadResource(module_, found));
    return std::string(static_cast<const char*>(data), SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, IconIsOne128PixelImageOf32Bits) {
  std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), sizeof(GroupIconHeader));
  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  ASSERT_EQ(header.count, 1);
  EXPECT_EQ(header.entries[0].width, 128);
  EXPECT_EQ(header.entries[0].height, 128);
  EXPECT_EQ(header.entries[0].bitCount, 32);

  std::string image = resource(RT_ICON, MAKEINTRESOURCEW(header.entries[0].id));
  ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER) + 128 * 128 * 4);
  BITMAPINFOHEADER bitmap;
  std::memcpy(&bitmap, image.data(), sizeof bitmap);
  EXPECT_EQ(bitmap.biWidth, 128);
  EXPECT_EQ(bitmap.biHeight, 2 * 128); // colours and mask
  EXPECT_EQ(bitmap.biBitCount, 32);
  // A tile with rounded corners: the corner is see-through, the middle solid.
  auto alpha = [&](int x, int y) {
    size_t row = 127 - static_cast<size_t>(y); // stored bottom up
    return static_cast<uint8_t>(image[sizeof bitmap + (row * 128 + x) * 4 + 3]);
  };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(64, 64), 255);
}

TEST_F(ProgramResources, ManifestRunsAsInvokerLongPathAwareOnWindows10And11) {
  std::string manifest = resource(MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find(R"(level="asInvoker")"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/)"
                          R"(WindowsSettings">true</longPathAware>)"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find(R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"),
            std::string::npos)
      << manifest;
}

TEST(ProgramVersion, NamesTheProductAndTheProjectVersion) {
  std::wstring path = programPath().wstring();
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_NE(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
  auto text = [&](const wchar_t* name) {
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
      return std::string("(missing)");
    return narrow(std::wstring(value, wcsnlen(value, length)));
  };
  EXPECT_EQ(text(L"ProductName"), "eduroam5g");
  EXPECT_EQ(text(L"FileDescription"), EDUROAM_DESCRIPTION);
  EXPECT_EQ(text(L"ProductVersion"), EDUROAM_VERSION);
  EXPECT_EQ(text(L"FileVersion"), EDUROAM_VERSION);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  std::string numbers = std::to_string(HIWORD(fixed->dwProductVersionMS)) + "." +
                        std::to_string(LOWORD(fixed->dwProductVersionMS)) + "." +
                        std::to_string(HIWORD(fixed->dwProductVersionLS));
  EXPECT_EQ(numbers, EDUROAM_VERSION);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// Two builds of one commit match only if the link time stamp is the commit's.
TEST(ProgramLinkTime, IsTheCommitTime) {
#ifndef EDUROAM_LINK_EPOCH
  GTEST_SKIP() << "built outside a git checkout: no commit time";
#else
  std::string program = readFileBytes(programPath());
  ASSERT_GE(program.size(), 0x40u);
  uint32_t peOffset, timeDateStamp;
  std::memcpy(&peOffset, program.data() + 0x3C, 4);
  ASSERT_GE(program.size(), peOffset + 12);
  ASSERT_EQ(program.compare(peOffset, 4, std::string("PE\0\0", 4)), 0);
  std::memcpy(&timeDateStamp, program.data() + peOffset + 8, 4);
  EXPECT_EQ(timeDateStamp, static_cast<uint32_t>(EDUROAM_LINK_EPOCH));
#endif
}

} // namespace
