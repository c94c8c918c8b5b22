/*
 * GdiScreen keeps the 480x800 16-bit frame in a zeroed block it allocates in init, hands it to
 * platform::presentFrame with a 960-byte row pitch, and frees it in release, which the destructor
 * also calls. DDrawScreen's init stores the window, releases it again and fails.
 */
#include "device/screen/screen_device.h"

#include <cstdlib>

#include "platform/window.h"

namespace {
constexpr int32_t kBufferWidth = 480;
constexpr int32_t kBufferHeight = 800;
}  // namespace

GdiScreen::GdiScreen(int32_t screenWidth, int32_t screenHeight, int32_t logicalWidth, int32_t logicalHeight)
    : ScreenDevice(screenWidth, screenHeight, logicalWidth, logicalHeight),
      m_stretchMode(kStretchColorOnColor),
      m_pixels(nullptr) {}

GdiScreen::~GdiScreen() { release(); }

bool GdiScreen::init(WindowHandle window) {
  // The screen pitch follows the physical width (240 wide gives 480 bytes); the buffer pitch is
  // fixed at 480 * 2 = 960.
  m_screenPitch = m_screenWidth * 2;
  m_bufferPitch = kBufferWidth * 2;
  m_window = window;
  m_bitsPerPixel = 16;
  m_bytesPerPixel = 2;
  if (!m_window) {
    release();
    return false;
  }
  // 480 * 800 * 2 = 768000 bytes, zeroed by calloc.
  m_pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(kBufferWidth) * kBufferHeight, 2));
  if (!m_pixels) {
    release();
    return false;
  }
  return true;
}

bool GdiScreen::present() {
  // False before a successful init and after release.
  if (!m_window || !m_pixels) return false;
  return platform::presentFrame(m_pixels, kBufferWidth, kBufferHeight, m_bufferPitch);
}

void GdiScreen::release() {
  m_window = nullptr;
  std::free(m_pixels);
  m_pixels = nullptr;
}

DDrawScreen::DDrawScreen(int32_t screenWidth, int32_t screenHeight, int32_t logicalWidth, int32_t logicalHeight)
    : ScreenDevice(screenWidth, screenHeight, logicalWidth, logicalHeight),
      m_rasterOperation(kSourceCopy),
      m_blitFlags(kBlitUseRasterOperation) {}

DDrawScreen::~DDrawScreen() { release(); }

bool DDrawScreen::init(WindowHandle window) {
  m_window = window;
  // release clears the window just stored, so this init never succeeds.
  release();
  return false;
}

void DDrawScreen::release() { m_window = nullptr; }
