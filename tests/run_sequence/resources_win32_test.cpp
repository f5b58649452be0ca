// Reads the icon, the manifest, the version resource and the link time stamp
// back from the built eduroam5g.exe.
#include "support/unique_handle_win32.h"
#include "support/wide_win32.h"
#include "test_support/test_support_win32.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using Icon = ScopedHandle<NullMeansNoneTraits<HICON, DestroyIcon>>;
using Bitmap = ScopedHandle<NullMeansNoneTraits<HBITMAP, DeleteObject>>;

// ReleaseDC takes a window before the context, so this gives it the one-argument form that
// ScopedHandle's traits take. The null window matches the GetDC(nullptr) in load.
void releaseScreen(HDC screen) {
  ReleaseDC(nullptr, screen);
}
using Screen = ScopedHandle<NullMeansNoneTraits<HDC, releaseScreen>>;

#pragma pack(push, 2)
// An icon group as the resource compiler stores it: a count, then the entries.
struct GroupIconEntry {
  // Packed to two bytes, the entry takes 14 bytes: four single bytes, two words, a DWORD at offset
  // 8 and the id at offset 12. Default alignment would pad it to 16, and the size check and the
  // walk over the entries would go wrong.
  BYTE width, height, colourCount, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

std::filesystem::path programPath() {
  return buildDirectory() / L"eduroam5g.exe";
}

class ProgramResources : public testing::Test {
protected:
  void SetUp() override {
    // Mapped as data, the program is not run and its resources can still be found.
    module_.reset(LoadLibraryExW(programPath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
    // loaded module.
    ASSERT_TRUE(module_.valid()) << "cannot load " << programPath().string();
  }
  void TearDown() override { module_.reset(); }

  // The bytes of one resource, empty when there is none.
  std::string resource(const wchar_t* type, const wchar_t* name) const {
    // FindResourceW wants the name before the type, the reverse of this method's own order.
    HRSRC found = FindResourceW(module_.get(), name, type);
    if (!found)
      return {};
    // The pointer leads into the mapped module and needs no freeing. The bytes are copied with
    // their stated size, so zero bytes survive and the result outlives the module.
    const void* data = LockResource(LoadResource(module_.get(), found));
    return std::string(static_cast<const char*>(data), SizeofResource(module_.get(), found));
  }

  LoadedModule module_;
};

// One icon image loaded as Windows loads it (bitmap or PNG alike), at its own
// size: its BGRA pixels, top row first, and its side; empty when it does not load.
struct LoadedImage {
  // Stays 0 when loading failed; callers compare it before they touch the pixels.
  int side = 0;
  std::vector<uint32_t> pixels;
  // Alpha is the top byte of a BGRA pixel read as a little-endian number. There is no range check:
  // x and y must lie from 0 to side - 1.
  uint8_t alpha(int x, int y) const { return pixels[static_cast<size_t>(y * side + x)] >> 24; }
};

LoadedImage load(std::string image) {
  Icon icon(CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                     static_cast<DWORD>(image.size()), TRUE, 0x00030000, 0, 0,
                                     LR_DEFAULTCOLOR));
  ICONINFO info;
  // The order matters: info is filled only once the icon is valid and GetIconInfo has succeeded.
  if (!icon.valid() || !GetIconInfo(icon.get(), &info))
    return {};
  // GetIconInfo hands over two new bitmaps that the caller must delete, so both get an owner
  // before the next early return.
  Bitmap colour(info.hbmColor), mask(info.hbmMask);
  BITMAP shape;
  // An icon without a colour bitmap has no alpha to read, and one side can only describe a square.
  if (!colour.valid() || !GetObjectW(colour.get(), sizeof shape, &shape) ||
      shape.bmWidth != shape.bmHeight)
    return {};
  LoadedImage loaded{shape.bmWidth, std::vector<uint32_t>(shape.bmWidth * shape.bmWidth)};
  BITMAPINFO request{};
  request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  request.bmiHeader.biWidth = loaded.side;
  request.bmiHeader.biHeight = -loaded.side; // top row first
  request.bmiHeader.biPlanes = 1;
  request.bmiHeader.biBitCount = 32;
  request.bmiHeader.biCompression = BI_RGB;
  Screen screen(GetDC(nullptr));
  // Rows of 32-bit pixels need no padding, so side * side values hold the image exactly. GetDIBits
  // returns the rows it copied; fewer than side counts as not loaded.
  int rows = GetDIBits(screen.get(), colour.get(), 0, loaded.side, loaded.pixels.data(), &request,
                       DIB_RGB_COLORS);
  return rows == loaded.side ? loaded : LoadedImage{};
}

// The sizes Explorer and the taskbar ask for, each of 32 bits and each the
// tile with rounded corners: the corner see-through, the middle solid.
TEST_F(ProgramResources, IconHoldsEachSizeWindowsAsksFor) {
  std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  // The header is three words, with the count in the third, at offset 4. Five entries make 6 + 5 *
  // 14 = 76 bytes in all.
  ASSERT_GE(group.size(), 6u);
  WORD count;
  std::memcpy(&count, group.data() + 4, sizeof count);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupIconEntry));

  std::vector<int> sides;
  for (WORD i = 0; i < count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    int side = entry.width == 0 ? 256 : entry.width; // 0 stands for 256
    SCOPED_TRACE(side);
    sides.push_back(side);
    EXPECT_EQ(entry.height, entry.width);
    EXPECT_EQ(entry.bitCount, 32);

    LoadedImage image = load(resource(RT_ICON, MAKEINTRESOURCEW(entry.id)));
    // Fatal, because alpha would index an empty vector if the image had not loaded.
    ASSERT_EQ(image.side, side);
    EXPECT_EQ(image.alpha(0, 0), 0);
    EXPECT_EQ(image.alpha(side - 1, side - 1), 0);
    EXPECT_EQ(image.alpha(side / 2, side / 2), 255);
  }
  // The order within the group is free, but a missing, extra or repeated size fails.
  std::sort(sides.begin(), sides.end());
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));
}

TEST_F(ProgramResources, ManifestRunsAsInvokerLongPathAwareOnWindows10And11) {
  // A missing manifest comes back empty and fails the searches below. They match text exactly, so
  // other spacing or attribute order fails too.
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
  auto text = [](const wchar_t* name) { return versionText(programPath(), name); };
  EXPECT_EQ(text(L"ProductName"), "eduroam5g");
  EXPECT_EQ(text(L"FileDescription"), EDUROAM_DESCRIPTION);
  EXPECT_EQ(text(L"ProductVersion"), EDUROAM_VERSION);
  EXPECT_EQ(text(L"FileVersion"), EDUROAM_VERSION);

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD packs two 16-bit numbers, high half first: 0x00010002 and 0x00030000 give "1.2.3".
  // The fourth number is left out, so EDUROAM_VERSION must have three parts.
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
  // The length is given because the signature ends in two zero bytes, at which a plain literal
  // would stop.
  ASSERT_EQ(program.compare(peOffset, 4, std::string("PE\0\0", 4)), 0);
  // The stamp follows the 4-byte signature and two 2-byte fields, hence offset 8.
  std::memcpy(&timeDateStamp, program.data() + peOffset + 8, 4);
  EXPECT_EQ(timeDateStamp, static_cast<uint32_t>(EDUROAM_LINK_EPOCH));
#endif
}

} // namespace
