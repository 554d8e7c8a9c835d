// The frame buffer on a running device: a program draws through GETRAWFRAMEBUFFER and
// through DirectDraw, and `ctl screenshot` / `ctl pixel` show the drawing where a person
// sees it, in every orientation.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ce.h"
#include "device_fixture.h"
#include "display/display_internal.h"
#include "hw_probe.h"

using testsupport::Device;

namespace {

// A decoded screenshot: rows from the top, three bytes a pixel, with no padding between rows. At()
// returns 0xRRGGBB and checks no bounds, so callers compare w and h with the expected size first.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    // In an image 480 wide, pixel (10, 20) starts at byte (20 * 480 + 10) * 3 = 28830.
    const uint8_t* p = &rgb[((size_t)y * w + x) * 3];
    return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
  }
};

// Uses libpng's simplified API: begin reads the header, the caller picks a format, finish decodes
// into the caller's buffer. Returns false when the file can't be opened or decoded.
bool ReadPng(const std::string& path, Image& img) {
  png_image im{};
  // libpng refuses the struct unless it is zeroed and carries the version before the first call.
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&im, path.c_str())) return false;
  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: 480x800 in
  // RGB needs 1152000 bytes.
  im.format = PNG_FORMAT_RGB;
  img.w = (int)im.width;
  img.h = (int)im.height;
  img.rgb.resize(PNG_IMAGE_SIZE(im));
  // A row stride of 0 means tightly packed rows, which is the layout At() counts on.
  bool ok = png_image_finish_read(&im, nullptr, img.rgb.data(), 0, nullptr) != 0;
  png_image_free(&im);
  return ok;
}

// Markers in screen coordinates (as a person sees the turned screen): 8x8 squares.
struct Marker {
  int x, y;
  // The same colour twice: rgb is what the screenshot must show, pixel is the RGB565 value written
  // to the frame buffer.
  uint32_t rgb;
  uint16_t pixel;
};
// Four different colours in places that don't mirror each other, so a flipped or wrongly turned
// picture can't pass. On a 480x800 screen they start at (10, 20), (460, 30), (30, 760) and (240,
// 400), leaving the corners (0, 0) and (479, 799) black for the background checks.
std::vector<Marker> Markers(int sw, int sh) {
  return {{10, 20, 0xFF0000, 0xF800}, {sw - 20, 30, 0x00FF00, 0x07E0},
          {30, sh - 40, 0x0000FF, 0x001F}, {sw / 2, sh / 2, 0xFFFFFF, 0xFFFF}};
}

// Puts one 16-bit pixel at screen (x, y) given the address of screen (0, 0) and the byte
// steps of one screen pixel right and one screen row down.
void Put(uint8_t* origin, long xStep, long yStep, int x, int y, uint16_t p) {
  // The steps are signed because a turned screen can run backwards through the buffer; origin is
  // then not its lowest address.
  memcpy(origin + x * xStep + y * yStep, &p, 2);
}

// Blackens the whole screen before drawing the squares, so markers left by the previous
// orientation can't satisfy the checks.
void DrawPattern(uint8_t* origin, long xStep, long yStep, int sw, int sh) {
  for (int y = 0; y < sh; y++)
    for (int x = 0; x < sw; x++) Put(origin, xStep, yStep, x, y, 0);
  for (const Marker& m : Markers(sw, sh))
    for (int dy = 0; dy < 8; dy++)
      for (int dx = 0; dx < 8; dx++) Put(origin, xStep, yStep, m.x + dx, m.y + dy, m.pixel);
}

// Reads the pattern back through the ctl verbs rather than through the buffer, so the device's own
// turning of the picture is tested as well. A failed ASSERT leaves only this helper; the calling
// loop goes on with its next orientation, which is why each message carries `what`.
void ExpectPatternOnScreen(Device& dev, int sw, int sh, const std::string& what) {
  std::string shot = dev.root() + "/shot.png";
  ASSERT_EQ(dev.Ctl({"screenshot", shot}).status, 0) << what;
  Image img;
  ASSERT_TRUE(ReadPng(shot, img)) << what;
  ASSERT_EQ(img.w, sw) << what;
  ASSERT_EQ(img.h, sh) << what;
  for (const Marker& m : Markers(sw, sh)) {
    // The first pixel, the last one and the one just past it diagonally pin both place and size:
    // the red square at (10, 20) must still be red at (17, 27) and black at (18, 28).
    EXPECT_EQ(img.At(m.x, m.y), m.rgb) << what << " marker at " << m.x << "," << m.y;
    EXPECT_EQ(img.At(m.x + 7, m.y + 7), m.rgb) << what << " marker corner at " << m.x << "," << m.y;
    EXPECT_EQ(img.At(m.x + 8, m.y + 8), 0u) << what << " beside the marker at " << m.x << "," << m.y;
  }
  EXPECT_EQ(img.At(0, 0), 0u) << what;
  EXPECT_EQ(img.At(sw - 1, sh - 1), 0u) << what;
  char x[16], y[16];
  // The green marker's first pixel again, this time through the pixel verb, which must agree with
  // the screenshot.
  snprintf(x, sizeof x, "%d", sw - 20);
  snprintf(y, sizeof y, "%d", 30);
  EXPECT_EQ(dev.Ctl({"pixel", x, y}).out, "0 255 0\n") << what;
}

// Asks for the current orientation: with CDS_TEST nothing is changed, and the answer comes back in
// dmDisplayOrientation as 0, 1, 2 or 4.
int Orientation() {
  DEVMODEW dm{};
  dm.dmSize = 192;
  dm.dmFields = DM_DISPLAYORIENTATION;
  EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
  return (int)dm.dmDisplayOrientation;
}

// Without the shell, nothing else draws into the frame buffer or takes the front.
class DisplayTest : public testsupport::DeviceTest {
 protected:
  std::vector<std::string> StartArgs() const override { return {"--shell", "0"}; }
};

TEST_F(DisplayTest, MetricsAndOrientationFollowRotate) {
  // Orientations 1 and 4 swap width and height, 2 keeps them. The list ends at 0 because the check
  // after the refused rotation expects the screen to be upright.
  struct {
    const char* arg;
    int o, cx, cy;
  } cases[] = {{"1", 1, 800, 480}, {"2", 2, 480, 800}, {"4", 4, 800, 480}, {"0", 0, 480, 800}};
  EXPECT_EQ(Orientation(), 0);
  for (auto& c : cases) {
    ASSERT_EQ(dev().Ctl({"rotate", c.arg}).status, 0);
    EXPECT_EQ(Orientation(), c.o);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.cx) << "orientation " << c.o;
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.cy) << "orientation " << c.o;
    EXPECT_EQ(platform::DeviceOrientation(), c.o);
  }
  // 3 is not one of the orientation values, so the verb fails and the screen stays as the last
  // case left it.
  EXPECT_EQ(dev().Ctl({"rotate", "3"}).status, 2);
  EXPECT_EQ(Orientation(), 0);
  EXPECT_TRUE(dev().WaitForEvent("display rotate 1"));
}

// The raw buffer describes the panel, not the turned screen: size and strides stay the same in
// each orientation, and the drawing program has to do the turning itself.
TEST_F(DisplayTest, RawFrameBufferPatternShowsInEveryOrientation) {
  for (int o : {0, 1, 2, 4}) {
    ASSERT_EQ(dev().Ctl({"rotate", std::to_string(o)}).status, 0);
    RawFrameBufferInfo info{};
    HDC dc = GetDC(nullptr);
    ASSERT_GT(ExtEscape(dc, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(info.wFormat, FORMAT_565);
    EXPECT_EQ(info.wBPP, 16);
    EXPECT_EQ(info.cxStride, 2);
    EXPECT_EQ(info.cyStride, 960);
    EXPECT_EQ(info.cxPixels, 480);
    EXPECT_EQ(info.cyPixels, 800);
    // The display engine's own mapping of the turned screen onto the portrait panel.
    int W = info.cxPixels, H = info.cyPixels;
    long xs = info.cxStride, ys = info.cyStride;
    uint8_t* fb = static_cast<uint8_t*>(info.pFramePointer);
    uint8_t* origin = fb;
    long lx = xs, ly = ys;
    // Screen (0, 0) is the panel's bottom-left pixel, at byte 799 * 960 = 767040. A step right
    // goes up one panel row (-960), a step down goes one panel column right (+2), so screen (799,
    // 479) ends at byte 958, the panel's top-right pixel.
    if (o == 1) { origin = fb + (H - 1) * ys; lx = -ys; ly = xs; }
    // Upside down: starts at the panel's last pixel, byte 800 * 960 - 2 = 767998, and both steps
    // run backwards.
    if (o == 2) { origin = fb + H * ys - xs; lx = -xs; ly = -ys; }
    // Starts at the panel's top-right pixel, byte 479 * 2 = 958; right goes down the panel and
    // down goes left.
    if (o == 4) { origin = fb + (W - 1) * xs; lx = ys; ly = -xs; }
    // Read after the rotation, since width and height swap with it.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    DrawPattern(origin, lx, ly, sw, sh);
    ExpectPatternOnScreen(dev(), sw, sh, "raw, orientation " + std::to_string(o));
  }
}

TEST_F(DisplayTest, DirectDrawPatternShowsInEveryOrientation) {
  HMODULE lib = LoadLibraryW(u"ddraw.dll");
  ASSERT_NE(lib, nullptr);
  // Takes the entry point from the library by name, as a program without a link-time import would.
  auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(GetProcAddressW(lib, u"DirectDrawCreate"));
  ASSERT_NE(create, nullptr);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(create(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, 0), DD_OK);
  DDCAPS caps{};
  caps.dwSize = sizeof caps;
  ASSERT_EQ(dd->GetCaps(&caps, nullptr), DD_OK);
  EXPECT_TRUE(caps.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
  EXPECT_TRUE(caps.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
  // Room for at least one full panel: 768000 bytes at two bytes a pixel.
  EXPECT_GE(caps.dwVidMemFree, 2u * 480 * 800);
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  RawFrameBufferInfo info{};
  ASSERT_GT(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  // Taken once, before any rotation. Comparing lpSurface with it later shows that the primary
  // surface is the raw frame buffer's own memory, in each orientation.
  uint8_t* fb = static_cast<uint8_t*>(info.pFramePointer);
  const int W = 480, H = 800;
  // xPitch is the byte step for one screen pixel right, pitch the step for one screen row down,
  // and (firstX, firstY) the panel pixel that shows at screen (0, 0).
  struct {
    int o;
    long xPitch, pitch;
    int firstX, firstY;
  } table[] = {{0, 2, 2 * W, 0, 0}, {1, -2 * W, 2, 0, H - 1}, {2, -2, -2 * W, W - 1, H - 1}, {4, 2 * W, -2, W - 1, 0}};
  for (auto& t : table) {
    ASSERT_EQ(dev().Ctl({"rotate", std::to_string(t.o)}).status, 0);
    std::string what = "DirectDraw, orientation " + std::to_string(t.o);
    HRESULT hr = surface->Lock(nullptr, &desc, 8, nullptr);
    if (hr == DDERR_SURFACELOST) {  // a rotation takes the surfaces away
      ASSERT_EQ(dd->RestoreAllSurfaces(), DD_OK);
      // The failed Lock gave no pointer to draw through, so it has to be repeated after the
      // restore.
      hr = surface->Lock(nullptr, &desc, 8, nullptr);
    }
    ASSERT_EQ(hr, DD_OK) << what;
    EXPECT_EQ(desc.lXPitch, t.xPitch) << what;
    EXPECT_EQ(desc.lPitch, t.pitch) << what;
    // Two bytes a pixel: orientation 1 gives 2 * (799 * 480 + 0) = 767040, the same start as in
    // the raw mapping.
    EXPECT_EQ(static_cast<uint8_t*>(desc.lpSurface), fb + 2 * (t.firstY * W + t.firstX)) << what;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ((int)desc.dwWidth, sw) << what;
    EXPECT_EQ((int)desc.dwHeight, sh) << what;
    DrawPattern(static_cast<uint8_t*>(desc.lpSurface), desc.lXPitch, desc.lPitch, sw, sh);
    // Ends this pass's lock before the screen is read back and before the next pass rotates and
    // locks again.
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    ExpectPatternOnScreen(dev(), sw, sh, what);
  }
  // Release returns the references left, so 0 proves that neither the restores nor the locks kept
  // one. The objects go before the library whose code they run on.
  EXPECT_EQ(surface->Release(), 0u);
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_TRUE(FreeLibrary(lib));
}

TEST_F(DisplayTest, SurfaceLostThenRestored) {
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, 0), DD_OK);
  DDSURFACEDESC desc{};
  desc.dwSize = DDSURFACEDESC_DEVICE_SIZE;  // the device's size is taken too
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* surface = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &surface, nullptr), DD_OK);
  IDirectDrawSurface* second = nullptr;
  // There can be one primary surface at a time, so the second request is refused while the first
  // is alive.
  EXPECT_EQ(dd->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(surface->IsLost(), DD_OK);
  ASSERT_EQ(dev().Ctl({"display", "lose-surface"}).status, 0);
  EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(surface->Lock(nullptr, &desc, 4, nullptr), DDERR_SURFACELOST);
  // The refused Lock must not leave the surface half locked, so there is nothing to unlock.
  EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
  // Restoring brings back the same surface object; the program needn't create a new one before it
  // locks again.
  ASSERT_EQ(dd->RestoreAllSurfaces(), DD_OK);
  EXPECT_EQ(surface->IsLost(), DD_OK);
  ASSERT_EQ(surface->Lock(nullptr, &desc, 4, nullptr), DD_OK);
  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  EXPECT_TRUE(dev().WaitForEvent("display surfaces lost"));
  surface->Release();
  dd->Release();
}

TEST_F(DisplayTest, RotationReachesHiddenTopLevelWindows) {
  hwtest::ProbeWindow hidden(false, false);
  ASSERT_NE(hidden.hwnd, nullptr);
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  // The message arrives only while this thread pumps its queue, so a plain wait would never see
  // it.
  EXPECT_TRUE(hwtest::PumpUntil([] { return hwtest::Count(WM_SETTINGCHANGE) > 0; }));
  // Stops here on an empty log, because the next line reads its first entry.
  ASSERT_FALSE(hwtest::Log().empty());
  EXPECT_EQ(hwtest::Log()[0].wParam, (WPARAM)SETTINGCHANGE_RESET);
  // The same orientation again changes nothing and sends nothing.
  hwtest::Log().clear();
  ASSERT_EQ(dev().Ctl({"rotate", "1"}).status, 0);
  // The condition is never true, so this pumps for the full 0.2 seconds and gives an unwanted
  // message time to arrive.
  hwtest::PumpUntil([] { return false; }, 0.2);
  EXPECT_EQ(hwtest::Count(WM_SETTINGCHANGE), 0u);
}

TEST_F(DisplayTest, LibrariesOfTheDevice) {
  HMODULE gx = LoadLibraryW(u"GX.dll");
  ASSERT_NE(gx, nullptr);
  // GX.dll exports C++ functions, so they are found under their decorated names; the plain name
  // must fail with ERROR_PROC_NOT_FOUND.
  auto open = reinterpret_cast<int (*)()>(GetProcAddressW(gx, u"?GXOpenInput@@YAHXZ"));
  auto close = reinterpret_cast<int (*)()>(GetProcAddressW(gx, u"?GXCloseInput@@YAHXZ"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(GetProcAddressW(gx, u"GXOpenInput"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(open(), 1);
  EXPECT_TRUE(dev().WaitForEvent("keys grabbed by pid"));
  EXPECT_EQ(close(), 1);
  EXPECT_TRUE(dev().WaitForEvent("keys released by pid"));
  EXPECT_TRUE(AllKeys(TRUE));
  EXPECT_TRUE(dev().WaitForEvent("(AllKeys)"));
  // The same library is also found by its full device path and in other letter case.
  EXPECT_NE(LoadLibraryW(u"\\Windows\\DDRAW.DLL"), nullptr);
  EXPECT_NE(LoadLibraryW(u"coredll.dll"), nullptr);
  HMODULE toolhelp = LoadLibraryW(u"toolhelp.dll");
  ASSERT_NE(toolhelp, nullptr);
  // The lookup must yield the very function this test is linked with, not a second copy.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(toolhelp, u"CreateToolhelp32Snapshot")),
            reinterpret_cast<void*>(&CreateToolhelp32Snapshot));
  EXPECT_NE(GetProcAddressW(toolhelp, u"Process32Next"), nullptr);
  EXPECT_EQ(LoadLibraryW(u"HTCAPI.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  // The address of a local variable is no module handle and has to be refused.
  EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(&gx)));
}

TEST_F(DisplayTest, PanelPowerEscape) {
  DWORD which = SETPOWERMANAGEMENT;
  // QUERYESCSUPPORT takes the number of another escape as its input: above 0 means supported, 0
  // means unknown.
  EXPECT_GT(ExtEscape(nullptr, QUERYESCSUPPORT, sizeof which, reinterpret_cast<LPCSTR>(&which), 0, nullptr), 0);
  which = 0x12345;
  EXPECT_EQ(ExtEscape(nullptr, QUERYESCSUPPORT, sizeof which, reinterpret_cast<LPCSTR>(&which), 0, nullptr), 0);
  // The first field is the record's own length in bytes, which the last check below cuts short.
  VIDEO_POWER_MANAGEMENT vpm{12, 1, VideoPowerOff};
  EXPECT_GT(ExtEscape(nullptr, SETPOWERMANAGEMENT, sizeof vpm, reinterpret_cast<LPCSTR>(&vpm), 0, nullptr), 0);
  VIDEO_POWER_MANAGEMENT now{};
  EXPECT_GT(ExtEscape(nullptr, GETPOWERMANAGEMENT, 0, nullptr, sizeof now, reinterpret_cast<LPSTR>(&now)), 0);
  EXPECT_EQ(now.PowerState, (ULONG)VideoPowerOff);
  EXPECT_TRUE(dev().WaitForEvent("display panel off"));
  vpm.PowerState = VideoPowerOn;
  EXPECT_GT(ExtEscape(nullptr, SETPOWERMANAGEMENT, sizeof vpm, reinterpret_cast<LPCSTR>(&vpm), 0, nullptr), 0);
  EXPECT_TRUE(dev().WaitForEvent("display panel on"));
  vpm.Length = 4;  // a short record is refused
  // The buffer size passed is still the full one, so it is the Length field that causes the
  // refusal. The result is negative, unlike the 0 of an unsupported escape.
  EXPECT_LT(ExtEscape(nullptr, SETPOWERMANAGEMENT, sizeof vpm, reinterpret_cast<LPCSTR>(&vpm), 0, nullptr), 0);
}

// The options a device is started with, and the panel it must then report.
struct Variant {
  std::vector<std::string> args;
  int w, h, dpi, format;
};

class DisplayVariantTest : public ::testing::TestWithParam<Variant> {};

TEST_P(DisplayVariantTest, PanelOfTheConfiguredDevice) {
  const Variant& v = GetParam();
  std::vector<std::string> args = v.args;
  args.push_back("--shell");
  args.push_back("0");
  // Starts a device of its own for each variant, since the panel is fixed by the start options.
  Device dev(args);
  ASSERT_TRUE(dev.ok());
  RawFrameBufferInfo info{};
  ASSERT_GT(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  EXPECT_EQ(info.wFormat, v.format);
  EXPECT_EQ(info.cxPixels, v.w);
  EXPECT_EQ(info.cyPixels, v.h);
  // Both formats take two bytes a pixel, so a panel 240 wide has rows of 480 bytes.
  EXPECT_EQ(info.cyStride, 2 * v.w);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), v.w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), v.h);
  EXPECT_EQ(platform::DeviceDpi(), v.dpi);
  // A red pixel at the panel's top-left, in the device's own format.
  uint16_t red = v.format == FORMAT_555 ? 0x7C00 : 0xF800;
  // The device starts upright, so the buffer's first pixel is also screen (0, 0). Either red has
  // all five of its bits set and must widen to a full 255.
  static_cast<uint16_t*>(info.pFramePointer)[0] = red;
  EXPECT_EQ(dev.Ctl({"pixel", "0", "0"}).out, "255 0 0\n");
  std::string shot = dev.root() + "/shot.png";
  ASSERT_EQ(dev.Ctl({"screenshot", shot}).status, 0);
  Image img;
  ASSERT_TRUE(ReadPng(shot, img));
  EXPECT_EQ(img.w, v.w);
  EXPECT_EQ(img.h, v.h);
  EXPECT_EQ(img.At(0, 0), 0xFF0000u);
  // Columns count from 0, so x equal to the width is the first one outside.
  EXPECT_EQ(dev.Ctl({"pixel", std::to_string(v.w), "0"}).status, 2);  // outside the screen
}

// The first variant passes no options and so checks the defaults; each of the others changes one
// aspect, size with dpi or the pixel format.
INSTANTIATE_TEST_SUITE_P(Devices, DisplayVariantTest,
                         ::testing::Values(Variant{{}, 480, 800, 192, FORMAT_565},
                                           Variant{{"--size", "240x320", "--dpi", "96"}, 240, 320, 96, FORMAT_565},
                                           Variant{{"--format", "rgb555"}, 480, 800, 192, FORMAT_555}));

TEST(DisplayDevice, WithoutDirectDrawAndGx) {
  Device dev({"--no-ddraw", "--no-gx", "--shell", "0"});
  ASSERT_TRUE(dev.ok());
  EXPECT_EQ(LoadLibraryW(u"ddraw.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(u"GX.dll"), nullptr);
  IDirectDraw* dd = nullptr;
  // The directly linked function has to refuse as well, not just the library load, and must leave
  // the pointer null.
  EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DDERR_UNSUPPORTED);
  EXPECT_EQ(dd, nullptr);
  // The raw frame buffer stays, and AllKeys stands in for GX.
  RawFrameBufferInfo info{};
  EXPECT_GT(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  EXPECT_TRUE(AllKeys(TRUE));
}

// The device still starts and the escape still answers; only the reported format tells a program
// that it can't draw here.
TEST(DisplayDevice, FormatNobodyTakes) {
  Device dev({"--format", "bad", "--shell", "0"});
  ASSERT_TRUE(dev.ok());
  RawFrameBufferInfo info{};
  ASSERT_GT(ExtEscape(nullptr, GETRAWFRAMEBUFFER, 0, nullptr, sizeof info, reinterpret_cast<LPSTR>(&info)), 0);
  EXPECT_EQ(info.wFormat, FORMAT_OTHER);
}

}  // namespace
