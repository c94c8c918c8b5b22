#pragma once
// The screen devices: one 480x800 RGB565 pixel buffer (rows 960 bytes
// apart) that the screen image wraps, presented to the window after every
// paint. ScreenDevice is the abstract device; GdiScreen keeps the buffer in
// memory of its own and hands it to the window stand-in; DDrawScreen stands
// for the direct-surface device, whose start-up fails on this host.

#include <cstdint>

// The window a device presents to (null: none).
using WindowHandle = const void*;

class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;
  virtual bool init(WindowHandle window) = 0;
  virtual void release() = 0;
  virtual bool setNormalMode() = 0;
  virtual bool setFullScreenMode() = 0;
  virtual void setFastBlit() = 0;
  virtual void setSmoothBlit() = 0;
  virtual int32_t getScreenWidth() = 0;
  virtual int32_t getScreenHeight() = 0;
  virtual int32_t getBitsPerPixel() = 0;
  virtual int32_t getBytesPerPixel() = 0;
  virtual int32_t getScreenPitch() = 0;
  virtual int32_t getBufferPitch() = 0;
  virtual bool lock() = 0;
  virtual bool unlock() = 0;
  virtual int32_t getWidth() = 0;
  virtual int32_t getHeight() = 0;
  virtual uint16_t* getPixels() = 0;
  virtual bool present() = 0;

 protected:
  ScreenDevice(int32_t screenWidth, int32_t screenHeight, int32_t logicalWidth, int32_t logicalHeight)
      : m_window(nullptr),
        m_bitsPerPixel(0),
        m_screenWidth(screenWidth),
        m_screenHeight(screenHeight),
        m_bytesPerPixel(0),
        m_screenPitch(0),
        m_bufferPitch(0),
        m_logicalWidth(logicalWidth),
        m_logicalHeight(logicalHeight) {}

  WindowHandle m_window;
  int32_t m_bitsPerPixel;
  int32_t m_screenWidth;
  int32_t m_screenHeight;
  int32_t m_bytesPerPixel;
  int32_t m_screenPitch;
  int32_t m_bufferPitch;
  int32_t m_logicalWidth;
  int32_t m_logicalHeight;
};

// Stretch modes of the GDI device.
constexpr int32_t kStretchColorOnColor = 3;
constexpr int32_t kStretchHalftone = 5;

class GdiScreen : public ScreenDevice {
 public:
  GdiScreen(int32_t screenWidth, int32_t screenHeight, int32_t logicalWidth, int32_t logicalHeight);
  ~GdiScreen() override;
  bool init(WindowHandle window) override;
  void release() override;
  bool setNormalMode() override { return true; }
  bool setFullScreenMode() override { return true; }
  void setFastBlit() override { m_stretchMode = kStretchColorOnColor; }
  void setSmoothBlit() override { m_stretchMode = kStretchHalftone; }
  int32_t getScreenWidth() override { return m_screenWidth; }
  int32_t getScreenHeight() override { return m_screenHeight; }
  int32_t getBitsPerPixel() override { return 16; }
  int32_t getBytesPerPixel() override { return 2; }
  int32_t getScreenPitch() override { return m_screenWidth * 2; }
  int32_t getBufferPitch() override { return 960; }
  bool lock() override { return true; }
  bool unlock() override { return true; }
  int32_t getWidth() override { return 480; }
  int32_t getHeight() override { return 800; }
  uint16_t* getPixels() override { return m_pixels; }
  bool present() override;

  int32_t stretchMode() const { return m_stretchMode; }

 private:
  int32_t m_stretchMode;
  uint16_t* m_pixels;  // the logical buffer, owned
};

class DDrawScreen : public ScreenDevice {
 public:
  DDrawScreen(int32_t screenWidth, int32_t screenHeight, int32_t logicalWidth, int32_t logicalHeight);
  ~DDrawScreen() override;
  // There is no direct-surface library here: start-up releases and fails.
  bool init(WindowHandle window) override;
  void release() override;
  bool setNormalMode() override { return false; }
  bool setFullScreenMode() override { return false; }
  void setFastBlit() override { m_rasterOperation = kSourceCopy; }
  void setSmoothBlit() override { m_rasterOperation = kSourceCopy; }
  int32_t getScreenWidth() override { return m_screenWidth; }
  int32_t getScreenHeight() override { return m_screenHeight; }
  int32_t getBitsPerPixel() override { return m_bitsPerPixel; }
  int32_t getBytesPerPixel() override { return m_bytesPerPixel; }
  int32_t getScreenPitch() override { return m_screenPitch; }
  int32_t getBufferPitch() override { return m_bufferPitch; }
  bool lock() override { return false; }
  bool unlock() override { return false; }
  int32_t getWidth() override { return 480; }
  int32_t getHeight() override { return 800; }
  uint16_t* getPixels() override { return nullptr; }
  // Answers false, as the device always does.
  bool present() override { return false; }

  uint32_t rasterOperation() const { return m_rasterOperation; }
  uint32_t blitFlags() const { return m_blitFlags; }

  static constexpr uint32_t kSourceCopy = 0xCC0020;
  static constexpr uint32_t kBlitUseRasterOperation = 0x20000;

 private:
  uint32_t m_rasterOperation;
  uint32_t m_blitFlags;
};
