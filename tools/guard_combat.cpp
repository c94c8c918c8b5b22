// The guards' pursuit and combat moves: running at the hero, backing away,
// looking for him level, up and down, shooting the same three ways (the
// shot lands on the second frame, whose second rectangle is the muzzle the
// flash is drawn at), looking round when startled, knocked back by a shot,
// falling from a takedown, kneeling to wake a knocked-out mate and getting
// up. Every frame carries the body's collision box first.
#include <array>
#include <cmath>
#include <vector>

#include "tools/demo_moves.h"

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
const std::array<int, 4> kBody{-12, -80, 12, 0};

void line(Indexed& c, int x0, int y0, int x1, int y1, int w, uint8_t colour) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    const int x = n ? x0 + (x1 - x0) * i / n : x0;
    const int y = n ? y0 + (y1 - y0) * i / n : y0;
    c.rect(x - w / 2, y - w / 2, w, w, colour);
  }
}

// A guard (40 x 80, feet's middle at canvas x 20, y 80), legs apart by
// stride, leaning by lean pixels (the head and body moved forward), his
// lamp at the belt; no right arm.
Indexed guardBody(int stride, int lean) {
  Indexed c(40, 80);
  c.disc(20 + lean, 12, 9, kSkin);
  c.rect(12 + lean, 2, 17, 6, kInk);
  c.dot(25 + lean, 11, kInk);
  c.rect(11 + lean / 2, 22, 18, 30, kCoat);
  c.rect(27 + lean / 2, 40, 6, 5, kLight);
  c.rect(14 - stride * 2, 52, 6, 26, kDark);
  c.rect(21 + stride * 2, 52, 6, 26, kDark);
  c.rect(12 - stride * 2, 76, 9, 4, kInk);
  c.rect(20 + stride * 2, 76, 9, 4, kInk);
  return c;
}

struct Poser {
  SpriteBuilder& b;

  // The gun held out along the aim (degrees from straight up); with the
  // flash, the frame's second rectangle is the muzzle.
  int aiming(int aim, bool flash) {
    Indexed c = guardBody(0, 0);
    const double a = aim * kPi / 180.0;
    const int sx = 20, sy = 26;
    const int hx = sx + static_cast<int>(std::lround(14 * std::sin(a)));
    const int hy = sy - static_cast<int>(std::lround(14 * std::cos(a)));
    const int mx = sx + static_cast<int>(std::lround(22 * std::sin(a)));
    const int my = sy - static_cast<int>(std::lround(22 * std::cos(a)));
    line(c, sx, sy, hx, hy, 4, kCoatDark);
    line(c, hx, hy, mx, my, 3, kInk);
    if (flash) c.disc(mx, my, 4, kLight);
    const int f = b.frame(c, -20, -80, kBody);
    if (flash) b.file.frames.back().rects.push_back({(mx - 20 - 2) / 2, (my - 80 - 2) / 2, 2, 2});
    return f;
  }

  // Running or walking: the arm swinging with the stride.
  int stepping(int stride, int lean) {
    Indexed c = guardBody(stride, lean);
    line(c, 20 + lean / 2, 26, 20 + lean / 2 - stride * 4, 46, 4, kCoatDark);
    return b.frame(c, -20, -80, kBody);
  }

  // Looking round: the head turned back, a hand at the brow.
  int lookingBack() {
    Indexed c = guardBody(0, 0);
    c.rect(13, 8, 2, 2, kInk);
    line(c, 20, 26, 24, 14, 4, kCoatDark);
    return b.frame(c, -20, -80, kBody);
  }

  // Thrown back (a shot), or falling forward (a takedown): the figure
  // tilted; on one knee, reaching down (waking a mate).
  int tilted(bool back) {
    Indexed c(40, 80);
    const int s = back ? -1 : 1;
    c.disc(20 + 12 * s, 24, 9, kSkin);
    line(c, 20 + 9 * s, 34, 20, 64, 12, kCoat);
    line(c, 20, 64, 20 - 6 * s, 78, 6, kDark);
    line(c, 20, 64, 20 + 2 * s, 78, 6, kDark);
    return b.frame(c, -20, -80, kBody);
  }
  int kneeling(int reach) {
    Indexed c(40, 80);
    c.disc(24, 34, 9, kSkin);
    c.rect(16, 24, 17, 6, kInk);
    c.rect(13, 44, 18, 22, kCoat);
    c.rect(29, 54, 6, 5, kLight);
    c.rect(12, 66, 20, 8, kDark);
    c.rect(8, 74, 26, 6, kInk);
    line(c, 24, 48, 30 + reach, 66, 4, kCoatDark);
    return b.frame(c, -20, -80, kBody);
  }
};

}  // namespace

Moves guardCombatMoves(SpriteBuilder& b) {
  Poser p{b};
  Moves moves;
  // Shooting: 3 level, 4 up (the guard below the hero), 5 down; looking
  // the same three ways: 12, 17, 18.
  const std::array<std::pair<int, int>, 3> ways{{{3, 90}, {4, 50}, {5, 130}}};
  const std::array<int, 3> looks{12, 17, 18};
  for (size_t k = 0; k < ways.size(); ++k) {
    const auto [anim, aim] = ways[k];
    const int held = p.aiming(aim, false);
    moves.push_back({anim, animOf({{held, 3}, {p.aiming(aim, true), 2}, {held, 6}})});
    moves.push_back({looks[k], animOf({{held, 1}})});
  }
  // Running at the hero (6), leaning in; backing away (7), upright.
  const int upright = p.stepping(0, 3);
  moves.push_back({6, animOf({{p.stepping(2, 3), 2}, {upright, 2}, {p.stepping(-2, 3), 2}, {upright, 2}})});
  moves.push_back({7, animOf({{p.stepping(-1, -1), 3}, {p.stepping(1, -1), 3}})});
  // Startled, looking round (11).
  moves.push_back({11, animOf({{p.stepping(0, 0), 5}, {p.lookingBack(), 5}})});
  // Knocked back by a shot (41), falling from a takedown (56, 86).
  moves.push_back({41, animOf({{p.tilted(true), 3}})});
  const int falling = p.tilted(false);
  moves.push_back({56, animOf({{falling, 3}})});
  moves.push_back({86, animOf({{falling, 3}})});
  // Waking a knocked-out mate (57), and the mate getting up (48).
  const int kneel = p.kneeling(6);
  moves.push_back({57, animOf({{kneel, 2}, {p.kneeling(2), 1}})});
  moves.push_back({48, animOf({{kneel, 2}, {p.stepping(0, 0), 1}})});
  return moves;
}

}  // namespace demo
