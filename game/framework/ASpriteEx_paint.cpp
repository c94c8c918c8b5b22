// ASpriteEx: painting modules, frames, animation frames and animations, the
// playback clocks, and the per-palette module image caches.
#include <algorithm>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/constants.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kPauseMenuState = 8;

// Reads an unsigned byte and yields 0 for a null array or an index outside it, so a missing width,
// flag or offset byte acts as zero instead of reading past the array.
inline int32_t ubyteAt(ByteArray* a, int64_t i) {
  return a && i >= 0 && i < a->length ? static_cast<uint8_t>(a->elements()[i]) : 0;
}
// The signed form, used for the one-byte frame-module offsets, which range from -128 to 127.
inline int32_t sbyteAt(ByteArray* a, int64_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

// Mirror flags to drawRegion transforms: none 0, horizontal 2, vertical 1,
// both 3.
constexpr int32_t kTransforms[4] = {Graphics::TRANS_NONE, Graphics::TRANS_MIRROR, Graphics::TRANS_MIRROR_ROT180,
                                    Graphics::TRANS_ROT180};

}  // namespace

// Culls against the fixed 800 by 480 screen, not the clip. Only flip bits 0 and 1 pick the
// transform; kSwapWH is ignored here. For example, flip 3 picks the fourth transform.
void ASpriteEx::drawModuleImage(Graphics* g, Image* image, int32_t x, int32_t y, int32_t flip) {
  int32_t iw = image->m_width;
  int32_t ih = image->m_height;
  if (x + iw <= 0 || y + ih <= 0 || x >= kScreenWidth || y >= kScreenHeight) return;
  g->drawRegion(image, 0, 0, iw, ih, kTransforms[flip & 3], x, y, 0);
}

void ASpriteEx::paintModule(Graphics* g, int32_t module, int32_t x, int32_t y, int32_t flip) {
  if (!g) return;
  // A negative currentMapping means modules are used as given. An out-of-range mapping or entry
  // paints nothing rather than falling back to the unmapped module.
  if (currentMapping >= 0) {
    if (!moduleMappings || currentMapping >= moduleMappings->length) return;
    auto* map = static_cast<IntArray*>(moduleMappings->elements()[currentMapping]);
    if (!map || module < 0 || module >= map->length) return;
    module = map->elements()[module];
  }
  // Checked after mapping, because a mapping entry can name any module.
  if (module < 0 || module >= moduleCount) return;
  int32_t w = ubyteAt(moduleWidths, module);
  int32_t h = ubyteAt(moduleHeights, module);
  if (w == 0 || h == 0) return;
  int32_t cx = g->getClipX();
  int32_t cy = g->getClipY();
  // The right and bottom tests use < rather than <=, so a module ending exactly on the clip's left
  // or top edge still goes on to be drawn.
  if (x + w < cx || y + h < cy || x >= cx + g->getClipWidth() || y >= cy + g->getClipHeight()) return;

  // Colour modules are filled with their colour. kSwapWH swaps the sides, so a 10 by 4 module with
  // flag 4 fills 4 wide and 10 tall.
  if (moduleTypes && ubyteAt(moduleTypes, module) == kColorModule) {
    g->setColor(moduleColors && module < moduleColors->length ? moduleColors->elements()[module] : 0);
    if (flip & kSwapWH) {
      g->fillRect(x, y, h, w);
    } else {
      g->fillRect(x, y, w, h);
    }
    return;
  }
  // The cache is indexed first by currentPalette and then by module. A cached image is drawn with
  // the flip's transform, so one cached image serves every mirroring.
  if (moduleImageCache && currentPalette >= 0 && currentPalette < moduleImageCache->length) {
    auto* images = static_cast<ObjectArray*>(moduleImageCache->elements()[currentPalette]);
    if (images && module < images->length) {
      if (auto* image = static_cast<Image*>(images->elements()[module])) {
        drawModuleImage(g, image, x, y, flip);
        return;
      }
    }
  }
  // The decoded pixels live in the shared decode buffer, so they must be drawn before anything
  // else decodes.
  IntArray* pixels = decodeModule(module, flip);
  if (!pixels) {
    CGame::printLine(constantWithNumber(91, module));
    return;
  }
  // Unmirrored pixels go straight from the buffer with a scanline of w. Mirrored ones need a new
  // image on each call so drawRegion can apply the transform.
  if ((flip & (kFlipX | kFlipY)) == 0) {
    CGame::drawRGBClipped(g, pixels, 0, w, x, y, w, h, hasAlpha);
    return;
  }
  if (Image* image = Image::createRGBImage(pixels, w, h, hasAlpha)) drawModuleImage(g, image, x, y, flip);
}

void ASpriteEx::paintFModuleAt(Graphics* g, int32_t frame, int32_t k, int32_t x, int32_t y, int32_t flip, int32_t p1,
                               int32_t p2, int32_t depth) {
  int32_t rec = fmoduleRecord(frame, k);
  if (rec < 0) return;
  int32_t ox;
  int32_t oy;
  int32_t recFlags;
  if (sixByteFModules) {
    // The six-byte form holds 16-bit little-endian offsets at bytes 1-2 and 3-4 and flags at byte
    // 5. The four-byte form holds signed one-byte offsets at bytes 1 and 2 and flags at byte 3.
    ox = static_cast<int16_t>(ubyteAt(fmodules, rec + 1) | ubyteAt(fmodules, rec + 2) << 8);
    oy = static_cast<int16_t>(ubyteAt(fmodules, rec + 3) | ubyteAt(fmodules, rec + 4) << 8);
    recFlags = ubyteAt(fmodules, rec + 5);
  } else {
    ox = sbyteAt(fmodules, rec + 1);
    oy = sbyteAt(fmodules, rec + 2);
    recFlags = ubyteAt(fmodules, rec + 3);
  }
  // The top two flag bits give index bits 8 and 9. For example, index byte 0x05 with flags 0x40
  // gives 0x05 | 0x100 = 261.
  int32_t index = ubyteAt(fmodules, rec) | (recFlags & 0xC0) << 2;
  // Mirroring negates the offset. For a module, its size is then subtracted so it lands mirrored
  // about x. With x 100, ox 10, width 20 and kFlipX, the module spans 70 to 90 instead of 110 to
  // 130.
  int32_t px = (flip & kFlipX) ? x - ox : x + ox;
  int32_t py = (flip & kFlipY) ? y - oy : y + oy;
  // Flag 0x10 makes the index a nested frame. No size is subtracted, because that frame's own
  // modules mirror themselves one level deeper.
  if (recFlags & 0x10) {
    paintFrameAt(g, index, px, py, (recFlags & 15) ^ flip, p1, p2, depth + 1);
    return;
  }
  if (flip & kFlipX) px -= ubyteAt(moduleWidths, index);
  if (flip & kFlipY) py -= ubyteAt(moduleHeights, index);
  // The record's low four flag bits are XORed with the caller's, so two mirrorings along one axis
  // cancel.
  paintModule(g, index, px, py, (recFlags & 15) ^ flip);
}

void ASpriteEx::paintFrameAt(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flip, int32_t p1, int32_t p2,
                             int32_t depth) {
  // The test is depth > kMaxNesting, so depths 0 through 16 still paint.
  if (depth > kMaxNesting || !frameFModuleCounts || frame < 0 || frame >= frameFModuleCounts->length) return;
  int32_t count = ubyteAt(frameFModuleCounts, frame);
  for (int32_t k = 0; k < count; ++k) paintFModuleAt(g, frame, k, x, y, flip, p1, p2, depth);
}

void ASpriteEx::paintFModule(Graphics* g, int32_t frame, int32_t k, int32_t x, int32_t y, int32_t flip, int32_t p1,
                             int32_t p2) {
  paintFModuleAt(g, frame, k, x, y, flip, p1, p2, 0);
}

void ASpriteEx::paintFrame(Graphics* g, int32_t frame, int32_t x, int32_t y, int32_t flip, int32_t p1, int32_t p2) {
  paintFrameAt(g, frame, x, y, flip, p1, p2, 0);
}

void ASpriteEx::paintAFrame(Graphics* g, int32_t anim, int32_t k, int32_t x, int32_t y, int32_t flip, int32_t p1,
                            int32_t p2) {
  int32_t rec = aframeRecord(anim, k);
  if (rec < 0) return;
  // Byte 4 of the animation-frame record holds its flip bits, which combine with the caller's flip
  // by XOR as frame-modules do.
  int32_t recFlags = ubyteAt(aframes, rec + 4);
  paintFrame(g, getAFrameFrame(anim, k), x, y, (recFlags & 0x0F) ^ flip, p1, p2);
}

void ASpriteEx::paintAFrameOffset(Graphics* g, int32_t anim, int32_t k, int32_t x, int32_t y, int32_t flip, int32_t p1,
                                  int32_t p2) {
  // Unlike paintAFrame, this moves the frame by the animation frame's own offset, mirrored by
  // flip, before painting.
  paintAFrame(g, anim, k, getAFrameX(anim, k, x, y, flip), getAFrameY(anim, k, x, y, flip), flip, p1, p2);
}

void ASpriteEx::paintAnim(Graphics* g, int32_t anim, bool loop, int32_t x, int32_t y, int32_t flip, int32_t,
                          int32_t, bool advance) {
  // The playback clocks are allocated on first use, one per animation. If allocation fails, both
  // are left null so a later call tries again.
  if (!animCurrentAFrame || !animTime) {
    int32_t n = animAFrameCounts ? animAFrameCounts->length : 0;
    animCurrentAFrame = newIntArray(n);
    animTime = newIntArray(n);
    if (!animCurrentAFrame || !animTime) {
      animCurrentAFrame = nullptr;
      animTime = nullptr;
      return;
    }
  }
  if (anim < 0 || anim >= animTime->length || anim >= animCurrentAFrame->length) return;
  // A negative clock skips the animation, which is then not painted at all.
  if (animTime->elements()[anim] < 0) return;
  // A zero duration for the current animation frame also paints nothing.
  int32_t d = getAFrameTime(anim, animCurrentAFrame->elements()[anim]);
  if (d == 0) return;
  // The clock counts calls. The frame advances on the call where the old count reaches d, and the
  // clock restarts at 1. With d 3, each animation frame, including the first after a reset to 0,
  // is painted on three calls. Without loop, the last frame holds.
  if (advance) {
    int32_t t = animTime->elements()[anim];
    animTime->elements()[anim] = t + 1;
    if (t >= d) {
      animTime->elements()[anim] = 1;
      int32_t k = animCurrentAFrame->elements()[anim] + 1;
      int32_t count = getAFrameCount(anim);
      if (k >= count) k = loop ? 0 : count - 1;
      animCurrentAFrame->elements()[anim] = k;
    }
  }
  // The p1 and p2 arguments are ignored, and 0 is passed instead.
  paintAFrameOffset(g, anim, animCurrentAFrame->elements()[anim], x, y, flip, 0, 0);
}

void ASpriteEx::paintAnimUnlessPaused(ASpriteEx* sprite, Graphics* g, int32_t anim, bool loop, int32_t x, int32_t y,
                                      int32_t flip, int32_t p1, int32_t p2) {
  if (!sprite) return;
  // In the pause menu state the clocks freeze but the animation is still painted.
  bool advance = getStaticClass()->CGame.frame.gameState != kPauseMenuState;
  sprite->paintAnim(g, anim, loop, x, y, flip, p1, p2, advance);
}

void ASpriteEx::resetAnims() {
  if (!animCurrentAFrame || !animTime) return;
  // Rewinds every animation to frame 0, clock 0. Before the first paintAnim there are no clocks,
  // so nothing happens.
  std::fill_n(animCurrentAFrame->elements(), animCurrentAFrame->length, 0);
  std::fill_n(animTime->elements(), animTime->length, 0);
}

void ASpriteEx::resetAnim(int32_t a) {
  if (!animCurrentAFrame || !animTime) return;
  if (a >= 0 && a < animCurrentAFrame->length) animCurrentAFrame->elements()[a] = 0;
  if (a >= 0 && a < animTime->length) animTime->elements()[a] = 0;
}

// ---- Module image caches -----------------------------------------------------------

void ASpriteEx::buildModuleCache(int32_t palette, int32_t first, int32_t last, int32_t copyFrom) {
  if (moduleCount <= 0) return;
  // A last of -1 means up to the final module, and both ends are clamped to the module range.
  if (last == -1) last = moduleCount - 1;
  first = std::max(first, 0);
  last = std::min(last, moduleCount - 1);
  if (!moduleImageCache) {
    // The outer array has one slot per palette and each row one slot per module, both created
    // lazily.
    moduleImageCache = newObjectArray(nullptr, paletteCount);
    if (!moduleImageCache) return;
  }
  if (palette < 0 || palette >= moduleImageCache->length) return;
  if (!moduleImageCache->elements()[palette]) {
    ObjectArray* images = newObjectArray(nullptr, moduleCount);
    if (!images) return;
    moduleImageCache->elements()[palette] = images;
  }
  auto images = [&]() { return static_cast<ObjectArray*>(moduleImageCache->elements()[palette]); };

  // With copyFrom set, the row shares the other palette's image objects over the range, and gets
  // null wherever the source has none, instead of decoding.
  if (copyFrom >= 0) {
    ObjectArray* from = copyFrom < moduleImageCache->length
                            ? static_cast<ObjectArray*>(moduleImageCache->elements()[copyFrom])
                            : nullptr;
    for (int32_t m = first; m <= last; ++m) {
      images()->elements()[m] = from && m < from->length ? from->elements()[m] : nullptr;
    }
    java_lang_System::gc();
    return;
  }

  int32_t saved = currentPalette;
  // decodeModule reads currentPalette, so it is switched for the build and restored afterwards.
  currentPalette = palette;
  int32_t alpha = getStaticClass()->ASpriteEx.alpha;
  for (int32_t m = first; m <= last; ++m) {
    if (moduleTypes && ubyteAt(moduleTypes, m) == kColorModule) continue;
    // Colour modules, modules already cached and zero-sized modules are skipped.
    if (images()->elements()[m]) continue;
    int32_t w = ubyteAt(moduleWidths, m);
    int32_t h = ubyteAt(moduleHeights, m);
    if (w == 0 || h == 0) continue;
    IntArray* pixels = decodeModule(m, 0);
    if (!pixels) continue;
    int32_t* px = pixels->elements();
    const int32_t n = w * h;
    bool processAlpha = false;
    // With alpha negative, as staticInit leaves it, the image keeps alpha only if some pixel is
    // not fully opaque. Otherwise every pixel takes that alpha, and magenta or fully transparent
    // pixels become 0. For example, alpha 128 turns 0xFF123456 into 0x80123456.
    if (alpha < 0) {
      for (int32_t i = 0; i < n; ++i) {
        if ((static_cast<uint32_t>(px[i]) >> 24) != 0xFF) {
          processAlpha = true;
          break;
        }
      }
    } else {
      const uint32_t a = static_cast<uint32_t>(alpha & 0xFF) << 24;
      for (int32_t i = 0; i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(px[i]);
        px[i] = (c & 0xFFFFFF) == 0xFF00FF || (c >> 24) == 0 ? 0 : static_cast<int32_t>((c & 0xFFFFFF) | a);
      }
      processAlpha = true;
    }
    Image* image = Image::createRGBImage(pixels, w, h, processAlpha);
    // The creation may have moved the cache's storage: re-read it.
    if (image) images()->elements()[m] = image;
  }
  currentPalette = saved;
  java_lang_System::gc();
}

void ASpriteEx::buildAllCaches() {
  for (int32_t p = 0; p < paletteCount; ++p) buildModuleCache(p, 0, -1, -1);
}

void ASpriteEx::buildCachesForMask(int32_t mask) {
  // Bit p of the mask's low byte selects palette p, so only the first eight palettes can be
  // chosen. For example, mask 0x05 builds palettes 0 and 2.
  for (int32_t p = 0; p < paletteCount && p < 8; ++p) {
    if (mask & 0xFF & (1 << p)) buildModuleCache(p, 0, -1, -1);
  }
}
