// The hero's weapons, aiming, throws, attack sequences and struggles.
//
// The aim stances show one frame for each 20 degrees of aim (the game
// picks frame (aim - 20) / 20): the arm and the pistol point along the aim,
// and each frame's second rectangle is the muzzle the shot is traced from.
// The firing poses take two frames for each aim, the second with the
// flash. Every frame carries the body's collision box first.
#include <array>
#include <cmath>
#include <vector>

#include "tools/demo_moves.h"

namespace demo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kAims = 7;  // aim frames: 30, 50, ... 150 degrees from straight up

const std::array<int, 4> kStandingBox{-12, -80, 12, 0};
const std::array<int, 4> kCrouchingBox{-12, -50, 12, 0};

// A line of dots from (x0, y0) to (x1, y1), w pixels thick.
void line(Indexed& c, int x0, int y0, int x1, int y1, int w, uint8_t colour) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= n; ++i) {
    const int x = n ? x0 + (x1 - x0) * i / n : x0;
    const int y = n ? y0 + (y1 - y0) * i / n : y0;
    c.rect(x - w / 2, y - w / 2, w, w, colour);
  }
}

// The hero standing (40 x 80, origin at the feet's middle, canvas x 20,
// y 80) or crouching (40 x 50, origin at canvas x 20, y 50), without his
// right arm.
Indexed body(bool crouching) {
  if (crouching) {
    Indexed c(40, 50);
    c.disc(20, 10, 9, kSkin);
    c.rect(12, 0, 17, 6, kInk);
    c.dot(25, 9, kInk);
    c.rect(11, 19, 18, 19, kCoat);
    c.rect(8, 38, 26, 8, kDark);
    c.rect(6, 46, 30, 4, kInk);
    return c;
  }
  Indexed c(40, 80);
  c.disc(20, 12, 9, kSkin);
  c.rect(12, 2, 17, 6, kInk);
  c.dot(25, 11, kInk);
  c.rect(11, 22, 18, 30, kCoat);
  c.rect(14, 52, 6, 26, kDark);
  c.rect(21, 52, 6, 26, kDark);
  c.rect(12, 76, 9, 4, kInk);
  c.rect(20, 76, 9, 4, kInk);
  return c;
}

// The shoulder, in canvas pixels, of the standing or crouching body.
std::array<int, 2> shoulder(bool crouching) { return crouching ? std::array<int, 2>{20, 23} : std::array<int, 2>{20, 26}; }

// The aim of stance frame k, in degrees from straight up.
int aimOfFrame(int k) { return 30 + 20 * k; }

// The point at distance d from the shoulder along the aim.
std::array<int, 2> along(bool crouching, int aim, int d) {
  const auto [sx, sy] = shoulder(crouching);
  const double a = aim * kPi / 180.0;
  return {sx + static_cast<int>(std::lround(d * std::sin(a))), sy - static_cast<int>(std::lround(d * std::cos(a)))};
}

struct Poser {
  SpriteBuilder& b;

  int originY(bool crouching) const { return crouching ? -50 : -80; }

  // A frame of the hero holding his pistol along the aim, the flash at the
  // muzzle when flash; its second rectangle is the muzzle (4 x 4 around it).
  int aiming(bool crouching, int aim, bool flash) {
    Indexed c = body(crouching);
    const auto [sx, sy] = shoulder(crouching);
    const auto hand = along(crouching, aim, 16);
    const auto muzzle = along(crouching, aim, 24);
    line(c, sx, sy, hand[0], hand[1], 4, kCoatDark);
    line(c, hand[0], hand[1], muzzle[0], muzzle[1], 3, kInk);
    if (flash) c.disc(muzzle[0], muzzle[1], 4, kLight);
    const int oy = originY(crouching);
    const int f = b.frame(c, -20, oy, crouching ? kCrouchingBox : kStandingBox);
    const int mx = muzzle[0] - 20;
    const int my = muzzle[1] + oy;
    b.file.frames.back().rects.push_back({(mx - 2) / 2, (my - 2) / 2, 2, 2});
    return f;
  }

  // A frame of the hero with something in the raised hand: an arm held up
  // at the aim and, at the hand, a disc of the colour (the scanner, the
  // can); its second rectangle is the hand.
  int holding(bool crouching, int aim, uint8_t thing, int size) {
    Indexed c = body(crouching);
    const auto [sx, sy] = shoulder(crouching);
    const auto hand = along(crouching, aim, 18);
    line(c, sx, sy, hand[0], hand[1], 4, kCoatDark);
    if (size > 0) c.disc(hand[0], hand[1], size, thing);
    const int oy = originY(crouching);
    const int f = b.frame(c, -20, oy, crouching ? kCrouchingBox : kStandingBox);
    const int hx = hand[0] - 20;
    const int hy = hand[1] + oy;
    b.file.frames.back().rects.push_back({(hx - 2) / 2, (hy - 2) / 2, 2, 2});
    return f;
  }

  // A frame of the hero hurt: bent back, arms thrown up.
  int hurt(bool crouching) {
    Indexed c = body(crouching);
    const auto [sx, sy] = shoulder(crouching);
    line(c, sx, sy, sx - 10, sy - 14, 4, kCoatDark);
    c.disc(sx + 8, sy - 10, 5, kAccent);
    return b.frame(c, -20, originY(crouching), crouching ? kCrouchingBox : kStandingBox);
  }
};

}  // namespace

Moves heroCombatMoves(SpriteBuilder& b) {
  Poser p{b};
  Moves moves;
  for (bool crouching : {false, true}) {
    // The stance (0 standing, 74 crouching): one frame for each aim.
    std::vector<std::pair<int, int>> stance;
    // The firing pose (43, 75): the aim's frame, then its flash.
    std::vector<std::pair<int, int>> firing;
    for (int k = 0; k < kAims; ++k) {
      const int aim = aimOfFrame(k);
      stance.push_back({p.aiming(crouching, aim, false), 1});
      firing.push_back({p.aiming(crouching, aim, false), 1});
      firing.push_back({p.aiming(crouching, aim, true), 1});
    }
    moves.push_back({crouching ? 74 : 0, animOf(stance)});
    moves.push_back({crouching ? 75 : 43, animOf(firing)});
    // The shot from a lowered weapon (42 standing, 73 crouching): the arm
    // comes up, the flash on the third frame, the arm held.
    const int low = p.aiming(crouching, 130, false);
    const int level = p.aiming(crouching, 90, false);
    const int flash = p.aiming(crouching, 90, true);
    moves.push_back({crouching ? 73 : 42, animOf({{low, 1}, {level, 1}, {flash, 2}, {level, 3}})});
    // Raising the weapon (77 standing, 78 crouching).
    moves.push_back({crouching ? 78 : 77, animOf({{low, 2}, {level, 1}})});
    // The special shot (287 standing, 288 from another pose): the scanner
    // held up, its pulse from the seventh frame.
    std::vector<std::pair<int, int>> scan;
    for (int k = 0; k < 6; ++k) scan.push_back({p.holding(crouching, 150 - 10 * k, kGrey, 3), 1});
    for (int k = 0; k < 4; ++k) scan.push_back({p.holding(crouching, 90, kLight, 4 + 2 * (k % 2)), 2});
    moves.push_back({crouching ? 288 : 287, animOf(scan)});
    // The placing pose (120 standing, 121 crouching): the can held up; the
    // throw (105, 106): the arm swings over and lets go.
    moves.push_back({crouching ? 121 : 120, animOf({{p.holding(crouching, 20, kAccent, 4), 1}})});
    moves.push_back({crouching ? 106 : 105, animOf({{p.holding(crouching, 0, kAccent, 4), 2},
                                                    {p.holding(crouching, 60, kAccent, 4), 1},
                                                    {p.holding(crouching, 110, kAccent, 0), 2},
                                                    {p.holding(crouching, 150, kAccent, 0), 2}})});
  }
  // The poses of weapons 5 and 6 drawn in place of these (the stance 252,
  // the shots 253 and 257, the firing poses 254 and 259, the crouched
  // stance 258, the raising 260 and 261) are the same pictures.
  const std::vector<std::pair<int, int>> longGun{{252, 0}, {253, 42}, {254, 43}, {257, 73},
                                                 {258, 74}, {259, 75}, {260, 77}, {261, 78}};
  for (const auto& [id, same] : longGun) {
    for (const auto& [a, anim] : std::vector<std::pair<int, testdata::SpriteAnim>>(moves)) {
      if (a == same) moves.push_back({id, anim});
    }
  }
  // The second view (280 stooping to the slot, 281 looking through it):
  // a hand at the brow.
  const int stooping = p.holding(false, 10, kSkin, 0);
  moves.push_back({280, animOf({{p.holding(false, 60, kSkin, 0), 2}, {stooping, 2}})});
  moves.push_back({281, animOf({{stooping, 1}})});
  // Hurt: 250 hit from the front, 271 from behind, 76 crouching.
  const int hurtStanding = p.hurt(false);
  moves.push_back({250, animOf({{hurtStanding, 4}})});
  moves.push_back({271, animOf({{hurtStanding, 4}})});
  moves.push_back({76, animOf({{p.hurt(true), 4}})});
  return moves;
}

}  // namespace demo
