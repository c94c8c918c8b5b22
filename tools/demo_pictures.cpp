// The demo's pictures: sprites and PNG files drawn by code, and the sprite
// fonts made from the platform's built-in bitmap font.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/bitmap_font.h"
#include "tests/support/png_writers.h"
#include "tests/support/sprite_writers.h"
#include "tools/demo_canvas.h"
#include "tools/demo_content.h"
#include "tools/demo_moves.h"
#include "tools/demo_nights.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

namespace {

using Rgb = Canvas<uint32_t>;

// A person seen from the side, 40 x 80, legs apart by stride (-2..2) and
// mouth open or shut.
Indexed person(int stride, bool talking, uint8_t coat) {
  Indexed c(40, 80);
  c.disc(20, 12, 9, kSkin);                  // head
  c.rect(12, 2, 17, 6, kInk);                // hair
  c.dot(25, 11, kInk);                       // eye
  if (talking) c.rect(24, 16, 4, 2, kInk);   // mouth
  c.rect(11, 22, 18, 30, coat);              // body
  c.rect(9, 24, 4, 24, kCoatDark);           // arm
  c.rect(14 - stride * 2, 52, 6, 26, kDark); // legs
  c.rect(21 + stride * 2, 52, 6, 26, kDark);
  c.rect(12 - stride * 2, 76, 9, 4, kInk);   // shoes
  c.rect(20 + stride * 2, 76, 9, 4, kInk);
  return c;
}

// A person turning round, 40 x 80 like person(): three quarters toward the
// viewer (half way, still leaning the old way: both eyes, the far arm
// showing, the near foot pointing ahead) or square on (the turn's middle:
// both arms, legs together, the same either way round).
Indexed personTurning(bool squareOn, uint8_t coat) {
  Indexed c(40, 80);
  if (!squareOn) {
    c.disc(20, 12, 9, kSkin);            // head
    c.rect(12, 2, 15, 6, kInk);          // hair, the face coming round
    c.dot(20, 11, kInk);                 // eyes
    c.dot(25, 11, kInk);
    c.rect(10, 22, 19, 30, coat);        // body, a little wider
    c.rect(8, 24, 4, 24, kCoatDark);     // near arm
    c.rect(27, 25, 3, 22, kCoatDark);    // far arm
    c.rect(14, 52, 6, 26, kDark);        // legs
    c.rect(21, 52, 6, 26, kDark);
    c.rect(13, 76, 8, 4, kInk);          // shoes
    c.rect(21, 76, 9, 4, kInk);
    return c;
  }
  // The left half, mirrored onto the right about the frame's origin (the
  // line between columns 19 and 20): the picture a mirrored draw leaves as
  // it is.
  c.disc(20, 12, 9, kSkin);
  c.rect(11, 2, 9, 6, kInk);             // hair
  c.dot(17, 11, kInk);                   // eye
  c.rect(10, 22, 10, 30, coat);          // body
  c.rect(6, 24, 4, 24, kCoatDark);       // arm
  c.rect(13, 52, 6, 26, kDark);          // leg
  c.rect(12, 76, 8, 4, kInk);            // shoe
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w / 2; ++x) c.dot(c.w - 1 - x, y, c.at(x, y));
  }
  return c;
}

// A person lying on the ground, 80 x 20, head to the left.
Indexed lyingPerson(uint8_t coat) {
  Indexed c(80, 20);
  c.disc(8, 10, 8, kSkin);
  c.rect(16, 4, 30, 14, coat);
  c.rect(46, 6, 30, 10, kDark);
  c.rect(74, 4, 6, 12, kInk);
  return c;
}

// A walking character: frames 0 standing, 1 talking, 2..5 the walk; every
// animation the screens may ask for (up to count) is a walk (the walking
// ids) or a stand and talk.
Bytes character(int count, const std::vector<int>& walking, uint8_t coat, uint32_t coatColour) {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.palette[kCoat] = coatColour;
  b.frame(person(0, false, coat), -20, -80);
  b.frame(person(0, true, coat), -20, -80);
  for (int s : {-2, 0, 2, 0}) b.frame(person(s, false, coat), -20, -80);
  // Animation 81, when there is one: the character down, drawn below the
  // point it is placed at (the hero-down screen's picture).
  const int down = count > 81 ? b.frame(lyingPerson(coat), -40, 20) : 0;
  for (int a = 0; a < count; ++a) {
    if (std::find(walking.begin(), walking.end(), a) != walking.end()) {
      b.anim({{2, 2}, {3, 2}, {4, 2}, {5, 2}});
    } else if (a == 81) {
      b.anim({{down, 1}});
    } else {
      b.anim({{0, 6}, {1, 3}, {0, 4}, {1, 3}});
    }
  }
  return b.build();
}

// The logo: a crescent moon over the name; animation 1 (the one the logo
// screen shows) and animation 0 the same picture.
Bytes logo() {
  SpriteBuilder b;
  b.palette = standardPalette();
  const std::u16string name = u"NIGHTFOLD";
  const int scale = 4;
  Indexed c(Indexed::textWidth(name, scale), 150);
  c.disc(c.w / 2, 40, 34, kCoat);
  c.disc(c.w / 2 + 16, 32, 30, kClear);
  c.text(0, 84, name, scale, kInk);
  const int f = b.frame(c, -c.w / 2, -c.h / 2);
  b.anim({{f, 1}});
  b.anim({{f, 1}});
  return b.build();
}

// The loading animation: animation 0 fills a bar of eleven steps.
Bytes progressBar() {
  SpriteBuilder b;
  b.palette = standardPalette();
  std::vector<std::pair<int, int>> steps;
  for (int k = 0; k <= 10; ++k) {
    Indexed c(104, 12);
    c.rect(0, 0, 104, 12, kGrey);
    c.rect(2, 2, 100, 8, kDark);
    c.rect(2, 2, 10 * k, 8, kLight);
    steps.push_back({b.frame(c, -52, -6), 1});
  }
  b.anim(steps);
  return b.build();
}

// ---- The menus ----------------------------------------------------------------

// The menu sprite (slot 7). Frames and animations sit at the numbers the
// menus draw: row plates (animation 13 the intro, 14 normal, 15 selected,
// 16 confirming, 17 and 18 the level rows), the title's prompt band (4),
// page arrows (20, 21), rank stars (26..33), arrows up, down, left and
// right (34..37, pressed: frames 99, 101, 110, 111), the records icon
// (frame 0) and the soft-key icons (frames 102..105). Every other number is
// an empty frame. Plates and bands are colour modules, so the file stays
// small.
Bytes menuSprite() {
  SpriteBuilder b;
  b.palette = {0x00000000u, 0xFFF2C040u, 0xFF6FB0B0u};
  enum : uint8_t { kGoldIndex = 1, kSkyIndex };
  constexpr uint32_t kDeepTeal = 0xFF0E2222u;
  constexpr uint32_t kTeal = 0xFF1C4747u;
  constexpr uint32_t kBrightTeal = 0xFF2E7070u;
  constexpr uint32_t kGoldColour = 0xFFF2C040u;
  constexpr uint32_t kPaleColour = 0xFFE8E8E8u;
  constexpr uint32_t kNightColour = 0xFF071212u;
  // A filled rectangle at (x, y) from the frame's point, in colour modules
  // at most 200 wide.
  auto fill = [&](testdata::SpriteFrame& fr, int x, int y, int w, int h, uint32_t argb) {
    for (int px = 0; px < w; px += 200) {
      testdata::SpriteModule m;
      m.colour = true;
      m.argb = argb;
      m.width = std::min(200, w - px);
      m.height = h;
      b.file.modules.push_back(m);
      fr.fmodules.push_back({static_cast<int>(b.file.modules.size()) - 1, x + px, y, 0});
    }
  };
  auto add = [&](const testdata::SpriteFrame& fr) {
    b.file.frames.push_back(fr);
    return static_cast<int>(b.file.frames.size()) - 1;
  };
  // A plate w x h with a border, its left edge at x from the row's point.
  auto plate = [&](int w, int h, uint32_t inside, uint32_t border, int x) {
    testdata::SpriteFrame fr;
    fill(fr, x, -h / 2, w, h, border);
    fill(fr, x + 2, -h / 2 + 2, w - 4, h - 4, inside);
    fill(fr, x + 10, -3, 6, 6, border);
    return add(fr);
  };
  const int blank = add(testdata::SpriteFrame{});
  const int normal = plate(380, 60, kDeepTeal, kTeal, -250);
  const int selected = plate(380, 60, kTeal, kGoldColour, -250);
  const int confirming = plate(380, 60, kBrightTeal, kPaleColour, -250);
  const int levelNormal = plate(470, 60, kDeepTeal, kTeal, -235);
  const int levelSelected = plate(470, 60, kTeal, kGoldColour, -235);
  std::vector<int> intro;
  for (int w : {60, 160, 270}) intro.push_back(plate(w, 60, kDeepTeal, kTeal, -250 + (380 - w) / 2));
  // Two gold rules framing the title's prompt (drawn over it, so no fill).
  testdata::SpriteFrame bandFrame;
  fill(bandFrame, -260, -26, 520, 2, kGoldColour);
  fill(bandFrame, -260, 22, 520, 2, kGoldColour);
  const int titleBand = add(bandFrame);
  // Arrows: triangles 28 wide pointing their way; pressed ones are gold.
  auto arrow = [&](bool upward, uint8_t colour) {
    Indexed c(28, 14);
    for (int j = 0; j < 14; ++j) c.rect(13 - j, upward ? j : 13 - j, 2 + 2 * j, 1, colour);
    return b.frame(c, -14, -7);
  };
  auto sideArrow = [&](bool rightward, uint8_t colour) {
    Indexed c(14, 28);
    for (int i = 0; i < 14; ++i) c.rect(rightward ? i : 13 - i, i, 1, 28 - 2 * i, colour);
    return b.frame(c, -7, -14);
  };
  const int up = arrow(true, kSkyIndex);
  const int down = arrow(false, kSkyIndex);
  const int upPressed = arrow(true, kGoldIndex);
  const int downPressed = arrow(false, kGoldIndex);
  const int left = sideArrow(false, kSkyIndex);
  const int right = sideArrow(true, kSkyIndex);
  const int leftPressed = sideArrow(false, kGoldIndex);
  const int rightPressed = sideArrow(true, kGoldIndex);
  // Rank marks: one to three gold squares about the point; the alternative
  // look (the records page, drawn at the top edge of a row's bar) smaller
  // and below the point, inside the 30 px bar.
  std::vector<int> rankFrames;
  for (int a = 26; a <= 33; ++a) {
    testdata::SpriteFrame fr;
    const int n = (a - 26) % 3 + 1;
    for (int k = 0; k < n; ++k) {
      if (a < 29) {
        fill(fr, -39 + 26 * k + 2, -11, 22, 22, kGoldColour);
      } else {
        fill(fr, -29 + 20 * k, 7, 16, 16, kGoldColour);
      }
    }
    rankFrames.push_back(add(fr));
  }
  // The records icon: a cup.
  Indexed cup(36, 40);
  cup.rect(4, 0, 28, 18, kGoldIndex);
  cup.disc(18, 16, 12, kGoldIndex);
  cup.rect(15, 26, 6, 8, kGoldIndex);
  cup.rect(8, 34, 20, 6, kGoldIndex);
  const int cupFrame = b.frame(cup, -18, -20);
  // Soft-key icons: a tab at the screen's bottom corner.
  auto softKey = [&](bool rightSide, uint32_t inside) {
    testdata::SpriteFrame fr;
    const int x = rightSide ? -150 : 0;
    fill(fr, x, -44, 150, 44, kGoldColour);
    fill(fr, x + (rightSide ? 0 : 2) + (rightSide ? 0 : 0), -42, 148, 42, inside);
    return add(fr);
  };
  const int leftKey = softKey(false, kNightColour);
  const int leftKeyPressed = softKey(false, kBrightTeal);
  const int rightKey = softKey(true, kNightColour);
  const int rightKeyPressed = softKey(true, kBrightTeal);

  // The frames in the numbers the menus draw: the pictures the animations
  // show from frame 1 on, the rank marks from 20, the fixed ones at theirs.
  const std::vector<testdata::SpriteFrame> made = b.file.frames;
  std::vector<int> placed(112, blank);
  std::vector<int> shownAt(made.size(), 107);
  auto place = [&](int number, int picture) {
    placed[static_cast<size_t>(number)] = picture;
    shownAt[static_cast<size_t>(picture)] = number;
  };
  const std::vector<int> pictures = {normal, selected, confirming, levelNormal, levelSelected, intro[0], intro[1],
                                     intro[2], titleBand, up, down, left, right};
  for (size_t k = 0; k < pictures.size(); ++k) place(static_cast<int>(1 + k), pictures[k]);
  for (size_t k = 0; k < rankFrames.size(); ++k) place(static_cast<int>(20 + k), rankFrames[k]);
  place(0, cupFrame);
  place(99, upPressed);
  place(101, downPressed);
  place(102, leftKey);
  place(103, leftKeyPressed);
  place(104, rightKey);
  place(105, rightKeyPressed);
  place(110, leftPressed);
  place(111, rightPressed);
  b.file.frames.clear();
  for (int f : placed) b.file.frames.push_back(made[static_cast<size_t>(f)]);
  auto shown = [&](int picture) { return shownAt[static_cast<size_t>(picture)]; };
  std::vector<std::vector<std::pair<int, int>>> anims(38, {{107, 1}});  // frame 107 is empty
  anims[4] = {{shown(titleBand), 1}};
  anims[13] = {{shown(intro[0]), 1}, {shown(intro[1]), 1}, {shown(intro[2]), 1}};
  anims[14] = {{shown(normal), 1}};
  anims[15] = {{shown(selected), 1}};
  anims[16] = {{shown(confirming), 1}, {shown(selected), 1}};
  anims[17] = {{shown(levelNormal), 1}};
  anims[18] = {{shown(levelSelected), 1}};
  anims[20] = {{shown(up), 1}};
  anims[21] = {{shown(down), 1}};
  for (int a = 26; a <= 33; ++a) anims[static_cast<size_t>(a)] = {{shown(rankFrames[static_cast<size_t>(a - 26)]), 1}};
  anims[34] = {{shown(up), 1}};
  anims[35] = {{shown(down), 1}};
  anims[36] = {{shown(left), 1}};
  anims[37] = {{shown(right), 1}};
  for (const auto& a : anims) b.anim(a);
  return b.build();
}

// The menu badges (slot 4): animation 0 the mark of a promotion entry not
// visited yet, animation 1 the lock of a locked item.
Bytes badgeSprite() {
  SpriteBuilder b;
  b.palette = standardPalette();
  Indexed mark(20, 20);
  mark.disc(10, 10, 9, kAccent);
  mark.rect(9, 4, 3, 8, kWhite);
  mark.rect(9, 14, 3, 3, kWhite);
  Indexed lock(22, 26);
  lock.disc(11, 8, 7, kGrey);
  lock.disc(11, 8, 4, kClear);
  lock.rect(0, 10, 22, 16, kLight);
  lock.rect(9, 15, 4, 6, kInk);
  b.anim({{b.frame(mark, -10, -10), 1}});
  b.anim({{b.frame(lock, -11, -13), 1}});
  return b.build();
}

// A small sprite of square frames in the accent colours: frames and
// animations 0..count-1, each a square of its own shade.
Bytes squares(int count, int size) {
  SpriteBuilder b;
  b.palette = standardPalette();
  for (int k = 0; k < count; ++k) {
    Indexed c(size, size);
    c.rect(0, 0, size, size, static_cast<uint8_t>(kLight + k % 4));
    c.rect(2, 2, size - 4, size - 4, kDark);
    b.anim({{b.frame(c, -size / 2, -size / 2), 1}});
  }
  return b.build();
}

// The heads-up display: frame 0 the alert meter, frame 1 a heart, frame 2
// a key; one animation per frame.
Bytes hud() {
  SpriteBuilder b;
  b.palette = standardPalette();
  Indexed meter(100, 14);
  meter.rect(0, 0, 100, 14, kInk);
  meter.rect(2, 2, 96, 10, kAccent);
  Indexed heart(16, 14);
  heart.disc(4, 4, 4, kAccent);
  heart.disc(11, 4, 4, kAccent);
  for (int j = 0; j < 7; ++j) heart.rect(j, 6 + j, 16 - 2 * j, 1, kAccent);
  Indexed key(20, 10);
  key.disc(4, 5, 4, kLight);
  key.rect(8, 4, 12, 2, kLight);
  key.rect(16, 6, 2, 3, kLight);
  for (const Indexed* p : {&meter, &heart, &key}) b.anim({{b.frame(*p, 0, 0), 1}});
  return b.build();
}

// The in-game HUD (slot 15) at the numbers the HUD paints: frame 18 the
// top bar, 9, 10, 13 and 14 the weapon icons (weapons 1, 2 and 7, 5, 6),
// 31..40 and 44..53 the large and small digits, 54 the clock's colon, 110
// the clock's frame (also the pause backdrop's corner); animations 3
// (puzzle piece), 5 (air), 6 (health), 7 (alert meter), 8 to 14 (wire,
// the thing to throw carried and in hand, remote, charge). The meter and
// health animations are drawn 16 px left of the view's edge: their
// pictures start 16 px in.
Bytes inGameHud() {
  SpriteBuilder b;
  b.palette = standardPalette();
  const Indexed none(1, 1);
  std::vector<int> frames;
  auto frameAt = [&](int number, const Indexed& c, int x, int y) {
    while (static_cast<int>(frames.size()) < number) frames.push_back(b.frame(none, 0, 0));
    frames.push_back(b.frame(c, x, y));
  };
  // Weapons, drawn at (606, 6): a pistol, a long gun, a launcher.
  auto gun = [](int barrel, uint8_t body) {
    Indexed c(48, 28);
    c.rect(4, 6, 16 + barrel, 8, body);
    c.rect(4, 6, 16 + barrel, 2, kWhite);
    c.rect(6, 14, 9, 12, body);
    c.rect(15, 14, 5, 4, kInk);
    return c;
  };
  frameAt(9, gun(8, kGrey), 0, 0);
  frameAt(10, gun(22, kCoat), 0, 0);
  frameAt(13, gun(26, kDark), 0, 0);
  frameAt(14, gun(14, kAccent), 0, 0);
  // Plain rectangles are colour modules, which take no pixels in the file
  // (the shared sprites' file is read through the game's data buffer).
  const std::vector<uint32_t> colours = standardPalette();
  auto fill = [&](testdata::SpriteFrame& fr, int x, int y, int w, int h, uint8_t colour) {
    for (int px = 0; px < w; px += 200) {
      testdata::SpriteModule m;
      m.colour = true;
      m.argb = colours[colour];
      m.width = std::min(200, w - px);
      m.height = h;
      b.file.modules.push_back(m);
      fr.fmodules.push_back({static_cast<int>(b.file.modules.size()) - 1, x + px, y, 0});
    }
  };
  auto outline = [&](testdata::SpriteFrame& fr, int x, int y, int w, int h) {
    fill(fr, x, y, w, 1, kGrey);
    fill(fr, x, y + h - 1, w, 1, kGrey);
    fill(fr, x, y, 1, h, kGrey);
    fill(fr, x + w - 1, y, 1, h, kGrey);
  };
  auto placedFrame = [&](int number, const testdata::SpriteFrame& fr) {
    while (static_cast<int>(frames.size()) < number) frames.push_back(b.frame(none, 0, 0));
    b.file.frames.push_back(fr);
    frames.push_back(static_cast<int>(b.file.frames.size()) - 1);
  };
  // The top bar holds the clock and health on the left and the weapon and
  // pause on the right; its middle is clear, where the message bar's text
  // (drawn before the HUD) and the item icons show.
  testdata::SpriteFrame bar;
  for (const auto& [x, w] : {std::pair{0, 244}, std::pair{596, 204}}) {
    fill(bar, x, 0, w, 58, kInk);
    fill(bar, x, 58, w, 2, kGrey);
  }
  placedFrame(18, bar);
  auto glyph = [](char16_t c) {
    Indexed g(platform::kBitmapGlyphWidth * 2, platform::kBitmapFontHeight * 2);
    g.text(0, 0, std::u16string_view(&c, 1), 2, kWhite);
    return g;
  };
  for (int d = 0; d < 10; ++d) frameAt(31 + d, glyph(static_cast<char16_t>(u'0' + d)), 0, 4);
  for (int d = 0; d < 10; ++d) {
    Indexed small(platform::kBitmapGlyphWidth, platform::kBitmapFontHeight);
    const char16_t c = static_cast<char16_t>(u'0' + d);
    small.text(0, 0, std::u16string_view(&c, 1), 1, kLight);
    frameAt(44 + d, small, 0, 8);
  }
  frameAt(54, glyph(u':'), 0, 4);
  // The clock's frame: an outline around the digits (7..77) and the time
  // bar under them (0..90, 9..55), open inside so that both show.
  testdata::SpriteFrame clock;
  outline(clock, 0, 8, 92, 48);
  placedFrame(110, clock);
  // Icons, one animation each; the numbers the HUD does not use stay empty.
  auto icon = [&](uint8_t colour, bool round) {
    Indexed c(24, 24);
    if (round) {
      c.disc(12, 12, 10, colour);
    } else {
      c.rect(2, 2, 20, 20, colour);
      c.rect(6, 6, 12, 12, kDark);
    }
    return b.frame(c, 0, 0);
  };
  // A bar's frame and its sign: drawn at x -16, the sign left of the bar
  // (view x 94..108) and an outline around the bar (view x 111..232).
  auto gauge = [&](const Indexed& sign, int top, int height) {
    testdata::SpriteFrame fr;
    outline(fr, 16 + 111, top, 122, height + 2);
    fr.fmodules.push_back({b.module(sign), 16 + 94, top + (height + 2 - sign.h) / 2, 0});
    b.file.frames.push_back(fr);
    return static_cast<int>(b.file.frames.size()) - 1;
  };
  Indexed heart(14, 13);
  heart.disc(3, 3, 3, kAccent);
  heart.disc(10, 3, 3, kAccent);
  for (int j = 0; j < 7; ++j) heart.rect(j, 6 + j, 14 - 2 * j, 1, kAccent);
  Indexed bubble(14, 14);
  bubble.disc(7, 7, 6, kWhite);
  bubble.disc(7, 7, 4, kCoat);
  bubble.dot(5, 5, kWhite);
  Indexed eye(14, 10);
  for (int i = 0; i < 14; ++i) {
    const int half = i < 7 ? i / 2 + 1 : (13 - i) / 2 + 1;
    eye.rect(i, 5 - half, 1, 2 * half, kWhite);
  }
  eye.disc(7, 5, 3, kInk);
  eye.dot(7, 5, kLight);
  const int air = gauge(bubble, 13, 12);
  const int health = gauge(heart, 13, 12);
  const int meter = gauge(eye, 31, 18);
  // The key card (item 9): 10 held, 12 held and chosen.
  auto keyCard = [&](uint8_t edge) {
    Indexed c(24, 24);
    c.rect(0, 5, 24, 14, edge);
    c.rect(2, 7, 20, 10, kLight);
    c.rect(4, 9, 5, 6, kAccent);
    c.rect(11, 10, 9, 1, kInk);
    c.rect(11, 13, 9, 1, kInk);
    return b.frame(c, 0, 0);
  };
  // The thing to throw (item 3), a can as the night shows it: 9 carried,
  // 11 in hand.
  auto can = [&](uint8_t edge) {
    Indexed c(24, 24);
    c.rect(5, 1, 14, 22, edge);
    c.rect(6, 2, 12, 20, kDark);
    c.rect(7, 3, 10, 18, kGrey);
    c.rect(7, 3, 10, 2, kWhite);
    c.rect(7, 10, 10, 4, kAccent);
    return b.frame(c, 0, 0);
  };
  const int empty = frames.front();
  const int anims[15] = {empty, empty, empty, icon(kLight, false), empty,
                         air, health, meter, icon(kGrey, false), can(kGrey),
                         keyCard(kGrey), can(kWhite), keyCard(kWhite), icon(kAccent, false),
                         icon(kWhite, false)};
  for (int a : anims) b.anim({{a, 1}});
  return b.build();
}

// The touch controls (slot 0), at the numbers the HUD paints them: the
// stick at (32, 260) over its 219 x 219 area (frame 0 at rest, 1..4 and
// 7..10 leaning up, left, right, down, up-left, up-right, down-left,
// down-right), the pause corner at (739, 1) (5, pressed 6), the action
// button at (610, 365) (11..14, 17, 18: hiding, gun raised, plain; each
// then pressed) and the gun button at (700, 280) (15, pressed 16).
// Translucent, so that the level shows through them.
Bytes touchControls() {
  SpriteBuilder b;
  enum : uint8_t { kRing = 1, kKnob, kKnobLit, kFill, kEdge, kFillLit, kMark, kMarkDark };
  b.palette = {0x00000000u, 0x50B8C8D8u, 0xA0E8E8E8u, 0xD0F2C040u, 0x60102030u,
               0xB0E8E8E8u, 0xA0F2C040u, 0xF0FFFFFFu, 0xF010141Cu};
  // The frames are made of shared modules (the shared sprites' file is
  // read through the game's data buffer, which has a limit): the stick's
  // ring as one quarter turned four ways, one knob, one plate per button
  // size and state, one picture per mark.
  auto frameOf = [&](std::vector<testdata::SpriteFModule> parts) {
    testdata::SpriteFrame fr;
    fr.fmodules = std::move(parts);
    b.file.frames.push_back(fr);
    return static_cast<int>(b.file.frames.size()) - 1;
  };
  // The stick: a ring of radius 92 about (101, 101) and the knob leaning by
  // (dx, dy).
  Indexed quarter(102, 102);
  for (int j = 0; j < 102; ++j) {
    for (int i = 0; i < 102; ++i) {
      const int r2 = (101 - i) * (101 - i) + (101 - j) * (101 - j);
      if ((r2 <= 92 * 92 && r2 > 86 * 86) || r2 <= 20 * 20) quarter.dot(i, j, kRing);
    }
  }
  const int ringQuarter = b.module(quarter);
  auto knobPicture = [](uint8_t rim) {
    Indexed c(69, 69);
    c.disc(34, 34, 34, rim);
    c.disc(34, 34, 26, kFill);
    return c;
  };
  const int knob = b.module(knobPicture(kKnob));
  const int knobLit = b.module(knobPicture(kKnobLit));
  auto stick = [&](int dx, int dy) {
    const bool leaning = dx != 0 || dy != 0;
    return frameOf({{ringQuarter, 0, 0, 0},
                    {ringQuarter, 101, 0, testdata::sprite::kFlipX},
                    {ringQuarter, 0, 101, testdata::sprite::kFlipY},
                    {ringQuarter, 101, 101, testdata::sprite::kFlipX | testdata::sprite::kFlipY},
                    {leaning ? knobLit : knob, 101 + dx - 34, 101 + dy - 34, 0}});
  };
  // Round plates of a zone's size, and marks centred on them.
  auto plate = [&](int w, int h, bool pressed) {
    Indexed c(w, h);
    const int r = std::min(w, h) / 2 - 2;
    c.disc(w / 2, h / 2, r, kEdge);
    c.disc(w / 2, h / 2, r - 3, pressed ? kFillLit : kFill);
    return b.module(c);
  };
  // Marks: a fist (act), a crosshair (fire the gun), an eye (from hiding),
  // a gun (raise or lower it), two bars (pause).
  Indexed fist(34, 26);
  fist.rect(6, 0, 24, 18, kMark);
  for (int k = 0; k < 3; ++k) fist.rect(7 + 8 * k, 0, 1, 8, kMarkDark);
  fist.rect(2, 6, 6, 12, kMark);
  fist.rect(10, 18, 16, 6, kMark);
  Indexed crosshair(45, 45);
  crosshair.disc(22, 22, 16, kMark);
  crosshair.disc(22, 22, 13, kClear);
  crosshair.rect(0, 21, 45, 3, kMark);
  crosshair.rect(21, 0, 3, 45, kMark);
  Indexed eye(33, 19);
  for (int i = 0; i < 33; ++i) {
    const int half = (16 - std::abs(i - 16)) / 2 + 1;
    eye.rect(i, 9 - half, 1, 2 * half, kMark);
  }
  eye.disc(16, 9, 6, kMarkDark);
  Indexed pistol(28, 20);
  pistol.rect(0, 0, 28, 8, kMark);
  pistol.rect(2, 8, 8, 12, kMark);
  Indexed bars(18, 22);
  bars.rect(0, 0, 6, 22, kMark);
  bars.rect(12, 0, 6, 22, kMark);
  auto button = [&](int plateModule, int w, int h, const Indexed& mark) {
    const int m = b.module(mark);
    return frameOf({{plateModule, 0, 0, 0}, {m, w / 2 - mark.w / 2, h / 2 - mark.h / 2, 0}});
  };
  const int big = plate(90, 85, false);
  const int bigLit = plate(90, 85, true);
  const int small = plate(60, 60, false);
  const int smallLit = plate(60, 60, true);
  std::vector<int> at(19, -1);
  at[0] = stick(0, 0);
  at[1] = stick(0, -48);
  at[2] = stick(-48, 0);
  at[3] = stick(48, 0);
  at[4] = stick(0, 48);
  at[7] = stick(-34, -34);
  at[8] = stick(34, -34);
  at[9] = stick(-34, 34);
  at[10] = stick(34, 34);
  at[5] = button(small, 60, 60, bars);
  at[6] = button(smallLit, 60, 60, bars);
  at[11] = button(big, 90, 85, eye);
  at[12] = button(bigLit, 90, 85, eye);
  at[13] = button(big, 90, 85, crosshair);
  at[14] = button(bigLit, 90, 85, crosshair);
  at[15] = button(big, 90, 85, pistol);
  at[16] = button(bigLit, 90, 85, pistol);
  at[17] = button(big, 90, 85, fist);
  at[18] = button(bigLit, 90, 85, fist);
  // The frames in their numbers (the unused ones empty).
  const int blank = b.frame(Indexed(1, 1), 0, 0);
  const std::vector<testdata::SpriteFrame> made = b.file.frames;
  b.file.frames.clear();
  for (int f : at) b.file.frames.push_back(made[static_cast<size_t>(f < 0 ? blank : f)]);
  for (int f = 0; f < static_cast<int>(at.size()); ++f) b.anim({{f, 1}});
  return b.build();
}

// The key prompt: a blinking arrow (animation 76 and every one before it).
Bytes prompt() {
  SpriteBuilder b;
  b.palette = standardPalette();
  Indexed arrow(16, 16);
  for (int j = 0; j < 8; ++j) arrow.rect(j, j * 2, 16 - 2 * j, 2, kLight);
  const int on = b.frame(arrow, -8, -8);
  const int off = b.frame(Indexed(1, 1), 0, 0);
  for (int a = 0; a <= 76; ++a) b.anim({{on, 6}, {off, 4}});
  return b.build();
}

// The animation drawn apart for number a, if one is (the last one given).
const testdata::SpriteAnim* movesFor(const Moves& moves, int a) {
  const testdata::SpriteAnim* found = nullptr;
  for (const auto& [id, anim] : moves) {
    if (id == a) found = &anim;
  }
  return found;
}

// The hero's moves at a pushable block, besides the poses below: 29 and 26
// gripping, 30 pushing and 27 pulling it a tile (four steps of 10 px, in
// step with the block's own push animations), 191 winding up a kick (a
// crouch) and 192 the kick.
std::optional<std::vector<testdata::SpriteAFrame>> heroBlockMove(int a) {
  auto stepping = [](int step) {
    std::vector<testdata::SpriteAFrame> f;
    for (int k = 1; k <= 4; ++k) f.push_back({k % 2 ? 1 : 2, 2, step * k, 0, 0});
    return f;
  };
  switch (a) {
    case 30:
      return stepping(10);
    case 27:
      return stepping(-10);
    case 191:
      return std::vector<testdata::SpriteAFrame>{{3, 3, 0, 0, 0}};
    case 192:
      return std::vector<testdata::SpriteAFrame>{{1, 4, 0, 0, 0}, {0, 2, 0, 0, 0}};
    default:
      return std::nullopt;
  }
}

// The hero: frames standing, two walking, crouching, hanging, lying, two
// turning; every animation id up to 300 plays one of them (the
// raised-weapon stance of animation 0 has a frame for each aim): the walks
// and runs walk, the turn (59) turns, the crouching poses crouch, the
// hanging ones hang, the falls lie, every other one stands. Each frame
// carries the body's collision box.
Bytes hero() {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.palette[kCoat] = 0xFF3A3A48u;
  b.withBoxes();
  const std::array<int, 4> standing{-12, -80, 12, 0};
  b.frame(person(0, false, kCoat), -20, -80, standing);
  b.frame(person(-2, false, kCoat), -20, -80, standing);
  b.frame(person(2, false, kCoat), -20, -80, standing);
  Indexed crouch(40, 50);
  crouch.disc(24, 12, 9, kSkin);
  crouch.rect(14, 2, 17, 6, kInk);
  crouch.rect(10, 22, 22, 18, kCoat);
  crouch.rect(8, 40, 28, 10, kDark);
  b.frame(crouch, -20, -50, std::array<int, 4>{-12, -50, 12, 0});
  b.frame(person(0, false, kCoat), -20, -100, std::array<int, 4>{-12, -100, 12, -20});
  b.frame(lyingPerson(kCoat), -40, -20, std::array<int, 4>{-40, -20, 40, 0});
  // Combat: the stance of animation 0 keeps the standing picture but its
  // frames name the muzzle (second rectangle) the shot starts from; the
  // firing poses hold the weapon out, the flash on the shot's frame.
  const std::array<int, 4> muzzle{18, -56, 22, -52};
  auto withMuzzle = [&](const Indexed& c) {
    const int f = b.frame(c, -20, -80, standing);
    b.file.frames.back().rects.push_back({muzzle[0] / 2, muzzle[1] / 2, (muzzle[2] - muzzle[0]) / 2,
                                          (muzzle[3] - muzzle[1]) / 2});
    return f;
  };
  const int stance = withMuzzle(person(0, false, kCoat));
  Indexed aiming = person(0, false, kCoat);
  aiming.rect(9, 24, 4, 24, kCoat);
  aiming.rect(18, 26, 16, 4, kCoatDark);
  aiming.rect(30, 23, 10, 5, kInk);
  const int aim = withMuzzle(aiming);
  Indexed flashing = aiming;
  flashing.disc(37, 25, 3, kLight);
  const int flash = withMuzzle(flashing);
  auto among = [](int a, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), a) != ids.end(); };
  Moves drawn = heroClimbingMoves(b);
  for (auto& m : heroCombatMoves(b)) drawn.push_back(std::move(m));
  // The turn (59): half way round, then square on to the viewer, a frame
  // each; at its end the hero faces the other way and walks on.
  const int turningHalf = b.frame(personTurning(false, kCoat), -20, -80, standing);
  const int turningSquare = b.frame(personTurning(true, kCoat), -20, -80, standing);
  for (int a = 0; a < 300; ++a) {
    if (const testdata::SpriteAnim* move = movesFor(drawn, a)) {
      b.file.anims.push_back(*move);
    } else if (auto move = heroBlockMove(a)) {
      testdata::SpriteAnim anim;
      anim.aframes = *move;
      b.file.anims.push_back(anim);
    } else if (a == 0) {
      // The raised-weapon stance shows the frame of its aim, 0..6.
      b.anim(std::vector<std::pair<int, int>>(7, {stance, 1}));
    } else if (a == 42) {
      b.anim({{aim, 2}, {flash, 2}, {aim, 3}});
    } else if (a == 43) {
      b.anim(std::vector<std::pair<int, int>>(14, {aim, 1}));
    } else if (among(a, {77, 252, 253, 254, 260})) {
      b.anim({{aim, 2}});
    } else if (among(a, {1, 40, 55, 292})) {
      b.anim({{1, 2}, {0, 2}, {2, 2}, {0, 2}});
    } else if (a == 59) {
      b.anim({{turningHalf, 1}, {turningSquare, 1}});
    } else if (among(a, {39, 49, 50, 51, 52, 60})) {
      b.anim({{3, 1}});
    } else if (among(a, {63, 65, 82, 83})) {
      b.anim({{4, 1}});
    } else if (among(a, {25, 56})) {
      b.anim({{5, 1}});
    } else if (among(a, {202, 203})) {
      // Stepping behind a hiding spot and out: the hero passes behind it
      // on the animation's later frames.
      b.anim({{0, 1}, {0, 1}, {0, 1}, {0, 1}});
    } else {
      b.anim({{0, 1}});
    }
  }
  // The hero draws through mapping 0 unless the application's settings
  // turn mappings off: one that changes nothing.
  b.file.mappings.assign(1, {});
  return b.build();
}

// The guard: the hero's frames in a red coat with a lamp, aiming, and lying
// down. Animations 1, 6, 7 and 34 walk or run, 3, 4 and 5 shoot (the shot
// lands on their second frame, which carries the muzzle's rectangle), 9 and
// 10 are the alert signs, the ones of a guard on the ground show him lying,
// every other one of its 120 stands.
Bytes guard() {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.palette[kCoat] = 0xFF7A2A2Au;
  b.withBoxes();
  const std::array<int, 4> body{-12, -80, 12, 0};
  for (int s : {0, -2, 2}) {
    Indexed c = person(s, false, kCoat);
    c.rect(30, 34, 8, 6, kLight);
    b.frame(c, -20, -80, body);
  }
  Indexed aiming = person(0, false, kCoat);
  aiming.rect(9, 24, 4, 24, kCoat);      // the hanging arm gone
  aiming.rect(18, 26, 16, 4, kCoatDark);  // the arm held out
  aiming.rect(32, 24, 8, 4, kInk);        // the gun
  const int aim = b.frame(aiming, -20, -80, body);
  const int fire = b.frame(aiming, -20, -80, body);
  b.file.frames.back().rects.push_back({18 / 2, -56 / 2, 4 / 2, 4 / 2});  // the muzzle
  const int down = b.frame(lyingPerson(kCoat), -40, -20, std::array<int, 4>{-40, -20, 40, 0});
  // The alert signs drawn over the head: 9 a question, 10 an exclamation.
  auto sign = [&](char16_t c) {
    Indexed g(platform::kBitmapGlyphWidth * 2 + 4, platform::kBitmapFontHeight * 2 + 4, kInk);
    g.text(2, 2, std::u16string_view(&c, 1), 2, kLight);
    return b.frame(g, -g.w / 2, -g.h, std::array<int, 4>{-2, -2, 2, 0});
  };
  const int question = sign(u'?');
  const int exclamation = sign(u'!');
  const Moves drawn = guardCombatMoves(b);
  for (int a = 0; a < 120; ++a) {
    if (const testdata::SpriteAnim* move = movesFor(drawn, a)) {
      b.file.anims.push_back(*move);
    } else if (a == 1 || a == 6 || a == 7 || a == 34) {
      b.anim({{1, 3}, {0, 3}, {2, 3}, {0, 3}});
    } else if (a >= 3 && a <= 5) {
      b.anim({{aim, 3}, {fire, 2}, {aim, 6}});
    } else if (a == 9 || a == 10) {
      b.anim({{a == 9 ? question : exclamation, 1}});
    } else if (a == 8 || a == 24 || a == 26 || a == 45 || a == 74 || a == 91 || a == 95) {
      b.anim({{down, 1}});
    } else {
      b.anim({{0, 1}});
    }
  }
  // The guards draw through a module mapping (0..3 by the level record and
  // the application's settings): four that change nothing.
  b.file.mappings.assign(4, {});
  return b.build();
}

// The ledger page, the key card and the door. Animations: 0 the page
// lying, 1 the page held up (found); 2 the key card lying, 3 taken
// (nothing); the door of style 0: 4 shut, 5 opening, 6 closing, 7 open. A
// door is three tiles high.
Bytes props() {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.withBoxes();
  const std::array<int, 4> doorBox{-20, -120, 20, 0};
  // The leaf swings to the left; the doorway it leaves is open (clear).
  auto door = [&](int openWidth) {
    Indexed c(40, 120);
    c.rect(0, 0, 40 - openWidth, 120, kCoatDark);
    c.rect(0, 0, 40, 3, kGrey);
    c.rect(0, 0, 2, 120, kGrey);
    c.rect(38, 0, 2, 120, kGrey);
    if (openWidth < 20) c.rect(30 - openWidth, 64, 4, 4, kLight);
    return b.frame(c, -20, -120, doorBox);
  };
  const int shut = door(0);
  const int ajar = door(18);
  const int open = door(34);
  Indexed card(20, 12, kLight);
  card.rect(2, 2, 6, 8, kAccent);
  card.rect(10, 3, 8, 1, kInk);
  card.rect(10, 6, 8, 1, kInk);
  const int key = b.frame(card, -10, -12, std::array<int, 4>{-10, -12, 10, 0});
  const int none = b.frame(Indexed(2, 2), 0, 0, std::array<int, 4>{0, 0, 2, 2});
  // A folded sheet with lines of writing and a red seal.
  Indexed sheet(16, 20, kWhite);
  sheet.rect(0, 0, 16, 1, kGrey);
  sheet.rect(15, 0, 1, 20, kGrey);
  for (int k = 0; k < 5; ++k) sheet.rect(3, 4 + 3 * k, 9, 1, kInk);
  sheet.disc(11, 16, 2, kAccent);
  const int page = b.frame(sheet, -8, -20, std::array<int, 4>{-8, -20, 8, 0});
  Indexed glow(28, 32);
  glow.disc(14, 16, 13, kLight);
  for (int j = 0; j < sheet.h; ++j) {
    for (int i = 0; i < sheet.w; ++i) glow.dot(6 + i, 6 + j, sheet.at(i, j));
  }
  const int found = b.frame(glow, -14, -32, std::array<int, 4>{-8, -26, 8, -6});
  b.anim({{page, 1}});
  b.anim({{found, 1}});
  b.anim({{key, 1}});
  b.anim({{none, 1}});
  b.anim({{shut, 1}});
  b.anim({{shut, 3}, {ajar, 3}, {open, 3}});
  b.anim({{open, 3}, {ajar, 3}, {shut, 3}});
  b.anim({{open, 1}});
  return b.build();
}

}  // namespace

std::u16string fontCharacters() {
  std::u16string s;
  for (char16_t c = 33; c <= 126; ++c) s.push_back(c);
  for (char16_t c = 160; c <= 255; ++c) s.push_back(c);
  return s;
}

Bytes bitmapFontSprite(int32_t scale, uint32_t colour, uint32_t highlight, uint32_t edge) {
  using namespace testdata::sprite;
  const int cellW = platform::kBitmapFontAdvance * scale;
  const int cellH = platform::kBitmapFontHeight * scale;
  // With an edge the module is one pixel larger on every side and drawn one
  // pixel up and left, so the glyph stands where it stands without one.
  const int margin = edge != 0 ? 1 : 0;
  // The glyph of one character in palette index 1, its advance column
  // blank; its edge in index 2.
  auto glyph = [&](char16_t ch, int pad) {
    Indexed c(cellW + 2 * pad, cellH + 2 * pad);
    c.text(pad, pad, std::u16string(1, ch), scale, 1);
    if (pad != 0) {
      const Indexed plain = c;
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          if (plain.at(x, y) != 0) continue;
          bool next = false;
          for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = x + dx;
              const int ny = y + dy;
              next = next || (nx >= 0 && ny >= 0 && nx < c.w && ny < c.h && plain.at(nx, ny) == 1);
            }
          }
          if (next) c.dot(x, y, 2);
        }
      }
    }
    testdata::SpriteModule m;
    m.width = c.w;
    m.height = c.h;
    m.indexes = c.px;
    return m;
  };
  testdata::SpriteFile f;
  f.flags = kRects;
  f.paletteFormat = kPal8888;
  f.palettes = {{0x00000000u, colour, edge}, {0x00000000u, highlight, edge}};
  f.pixelFormat = kPix8;
  // Module 0: the unknown character (the font's hollow box); module 1 + i:
  // glyph i. Frame 0 holds the space width and line height, frame 1 the
  // unknown character, frame 2 + i glyph i; rectangles count in 2 px. The
  // first frame module's offset is the font's baseline offset: the unknown
  // character keeps no edge, so it stays at (0, 0).
  f.modules.push_back(glyph(0xFFFF, 0));
  const std::u16string chars = fontCharacters();
  for (char16_t ch : chars) f.modules.push_back(glyph(ch, margin));
  testdata::SpriteFrame metrics;
  metrics.rects = {{0, 0, cellW / 2, cellH / 2}};
  f.frames.push_back(metrics);
  testdata::SpriteFrame unknown;
  unknown.fmodules = {{0, 0, 0, 0}};
  unknown.rects = {{0, 0, cellW / 2, cellH / 2}};
  f.frames.push_back(unknown);
  for (size_t i = 0; i < chars.size(); ++i) {
    testdata::SpriteFrame fr;
    fr.fmodules = {{static_cast<int>(i + 1), -margin, -margin, 0}};
    fr.rects = {{0, 0, cellW / 2, cellH / 2}};
    f.frames.push_back(fr);
  }
  return testdata::buildSprite(f);
}

std::vector<int32_t> fontCharMap() {
  testdata::FontLayout layout;
  for (char16_t c : fontCharacters()) layout.glyphs.push_back({c, 6, 0, 12});
  return testdata::fontCharMap(layout, kCharMapBuckets);
}

// A head and shoulders for the conversation boxes, 90 x 90, drawn to the
// left of and above its point: the answer box shows it there, the line box
// mirrored at its left edge.
Indexed portrait(int hair, bool hat) {
  Indexed c(90, 90, kDark);
  c.rect(0, 0, 90, 2, kGrey);
  c.rect(14, 62, 62, 28, kCoat);          // shoulders
  c.rect(40, 62, 10, 28, kWhite);         // collar
  c.rect(43, 66, 4, 24, kCoatDark);
  c.disc(45, 38, 20, kSkin);              // head
  c.rect(33, 34, 6, 3, kInk);             // eyes
  c.rect(51, 34, 6, 3, kInk);
  c.rect(39, 48, 12, 2, kInk);            // mouth
  c.rect(25, 14, 40, hair, kInk);  // hair
  if (hat) {
    c.rect(18, 16, 54, 5, kInk);          // brim
    c.rect(28, 2, 34, 14, kInk);          // crown
    c.rect(28, 12, 34, 3, kAccent);       // band
  }
  return c;
}

// The portraits' and signs' slot (20): animation 0 the mark a sign puts
// at its place in the level, 1, 3 and 4 small squares, 2 the doorman, 5
// the hero and 6 the informant of the meeting, 7 the frame of a sign's
// text at the top.
Bytes speakerPortraits() {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.palette.push_back(0xFF6A5A4Au);  // the informant's grey coat
  b.palette.push_back(0xFF7A2A2Au);  // the doorman's red jacket
  auto recoloured = [](Indexed c, uint8_t coat) {
    for (uint8_t& v : c.px) v = v == kCoat ? coat : v;
    return c;
  };
  for (int k = 0; k < 5; ++k) {
    if (k == 0) {
      Indexed mark(20, 20);
      mark.disc(10, 10, 9, kLight);
      mark.rect(9, 4, 3, 8, kInk);
      mark.rect(9, 14, 3, 3, kInk);
      b.anim({{b.frame(mark, -10, -10), 1}});
      continue;
    }
    if (k == 2) {
      b.anim({{b.frame(recoloured(portrait(3, false), kColours + 1), -96, -92), 1}});
      continue;
    }
    Indexed c(16, 16);
    c.rect(0, 0, 16, 16, static_cast<uint8_t>(kLight + k % 4));
    c.rect(2, 2, 12, 12, kDark);
    b.anim({{b.frame(c, -8, -8), 1}});
  }
  b.anim({{b.frame(portrait(8, false), -96, -92), 1}});
  b.anim({{b.frame(recoloured(portrait(6, true), kColours), -96, -92), 1}});
  Indexed plate(268, 52);
  plate.rect(0, 0, 268, 2, kWhite);
  plate.rect(0, 50, 268, 2, kWhite);
  plate.rect(0, 0, 2, 52, kWhite);
  plate.rect(266, 0, 2, 52, kWhite);
  b.anim({{b.frame(plate, -104, 4), 1}});
  return b.build();
}

// The bodyguard's portrait (slot 22, animation 0): shaven head, dark suit.
Bytes bodyguardPortrait() {
  SpriteBuilder b;
  b.palette = standardPalette();
  b.palette[kCoat] = 0xFF202020u;
  Indexed c = portrait(0, false);
  c.rect(30, 32, 30, 7, kInk);  // dark glasses
  b.anim({{b.frame(c, -96, -92), 1}});
  return b.build();
}

// A burst of light in three frames (animation 0): the guards' muzzle flash
// (slot 23) and the blows' impact (slot 21).
Bytes burst() {
  SpriteBuilder b;
  b.palette = standardPalette();
  std::vector<std::pair<int, int>> frames;
  for (int r : {3, 6, 4}) {
    Indexed c(2 * r + 1, 2 * r + 1);
    c.disc(r, r, r, kLight);
    c.disc(r, r, r / 2, kWhite);
    frames.push_back({b.frame(c, -r, -r), 1});
  }
  b.anim(frames);
  return b.build();
}

std::vector<Bytes> sharedSprites() {
  std::vector<Bytes> s(kLevelSpriteBase);
  for (int slot = 0; slot < kLevelSpriteBase; ++slot) s[static_cast<size_t>(slot)] = squares(4, 16);
  s[2] = progressBar();
  s[3] = logo();
  // Slot 5 is the small font (the results' rows, speech bubbles, the
  // message bar), laid out by the screens for a line under 18 pixels: the
  // bitmap font at its own size. Slot 6, the text and menu font, twice it.
  s[5] = bitmapFontSprite(1, 0xFFFFFFFFu, 0xFFF2C040u);
  s[6] = bitmapFontSprite(2, 0xFF000000u | kTextColour, 0xFFF2C040u, 0xFF000000u | kTextEdge);
  s[4] = badgeSprite();
  s[7] = menuSprite();
  s[8] = hud();
  s[10] = character(82, {40}, kCoat, 0xFF2E4A6Au);  // 81: the hero down
  s[11] = character(20, {6}, kCoat, 0xFF6A4A2Eu);
  s[14] = prompt();
  s[20] = speakerPortraits();
  s[22] = bodyguardPortrait();
  s[21] = burst();
  s[23] = burst();
  s[15] = inGameHud();
  s[0] = touchControls();
  return s;
}

Bytes heroSprite() { return hero(); }
Bytes guardSprite() { return guard(); }
Bytes propsSprite() { return props(); }

Bytes titlePicture() {
  constexpr int kTextBandBottom = 368;
  Rgb c(kViewWidth, kViewHeight);
  // The night sky darkening upwards, stars, the moon, the roofs.
  auto sky = [&](int y) {
    const uint32_t t = static_cast<uint32_t>(y * 40 / c.h);
    return (0x08 + t / 2) << 16 | (0x0C + t / 2) << 8 | (0x20 + t);
  };
  for (int y = 0; y < c.h; ++y) c.rect(0, y, c.w, 1, sky(y));
  uint32_t seed = 12345;
  for (int k = 0; k < 120; ++k) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % c.w;
    seed = seed * 1103515245u + 12345u;
    const int y = static_cast<int>(seed >> 8) % 260;
    c.dot(x, y, k % 5 ? 0xA0A8C0 : 0xFFFFFF);
  }
  // The moon, left of the corner where the records page shows its cup.
  c.disc(620, 80, 44, 0xF2E6A0);
  for (int j = -40; j <= 40; ++j) {
    for (int i = -40; i <= 40; ++i) {
      if (i * i + j * j <= 40 * 40) c.dot(638 + i, 68 + j, sky(68 + j));
    }
  }
  int x = 0;
  int k = 0;
  while (x < c.w) {
    const int w = 60 + (k * 37) % 80;
    const int h = 120 + (k * 53) % 140;
    c.rect(x, c.h - h, w, h, 0x10141C);
    for (int wy = c.h - h + 16; wy < c.h - 20; wy += 30) {
      for (int wx = x + 10; wx < x + w - 16; wx += 22) {
        // Lit windows only below the band where the pages' texts scroll
        // (y 112 to 368): above it the houses are dark.
        if (wy >= kTextBandBottom && (wx * 7 + wy * 3 + k) % 5 == 0) c.rect(wx, wy, 10, 14, 0xF2D080);
      }
    }
    x += w + 4;
    ++k;
  }
  const std::u16string name = u"NIGHTFOLD";
  // The name in the top-left corner, clear of the menus' rows. Its letters
  // and their shadow keep to rows 23 to 45: the records page's header bar
  // (rows 22 to 57) hides them whole, and a text page's header bar, which
  // starts at row 47 for a one-line title, leaves them whole; no page's
  // header cuts the name in two.
  const int scale = 3;
  const int tx = 24;
  const int ty = 17;  // the capitals' ink starts two cell rows down: row 23
  c.text(tx + 2, ty + 2, name, scale, 0x000000);
  c.text(tx, ty, name, scale, 0xE8E8F0);
  return testdata::rgbPng(c.w, c.h, c.px);
}

Bytes splashPicture() {
  Rgb c(240, 150, 0x071212);
  c.disc(120, 70, 56, 0x154A4A);
  c.disc(120, 70, 44, 0x071212);
  c.disc(100, 60, 30, 0xF2E6A0);
  c.disc(112, 52, 28, 0x071212);
  const std::u16string word = u"DEMO";
  c.text((c.w - Rgb::textWidth(word, 3)) / 2, 112, word, 3, 0xE8E8E8);
  return testdata::rgbPng(c.w, c.h, c.px);
}

}  // namespace demo
