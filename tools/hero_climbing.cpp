// The hero's climbing, hanging, falling and swimming moves: on a ladder, up
// to a ledge or a pipe and hanging from them, hand over hand under a pipe,
// the jump's phases, falling and landing, holding a hanging rope, swimming
// and sliding down a slope.
//
// Every frame keeps the standing body's collision box ({-12, -80, 12, 0}
// from the feet): the hero's moves place him by that box (a hang puts its
// top at the pipe or the ledge, the water line is measured from it), so
// the poses differ in the picture only. The one exception is the pose on a
// pipe (12, 13): entering it lifts the hero's position by 120 px while his
// body stays where it hung, so its box lies 120 px lower from the position.
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tools/demo_moves.h"

namespace demo {

namespace {

constexpr std::array<int, 4> kBody{-12, -80, 12, 0};

// A thick line between two points.
void limb(Indexed& c, int x0, int y0, int x1, int y1, int thick, uint8_t colour) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int k = 0; k <= steps; ++k) {
    const int x = steps ? x0 + (x1 - x0) * k / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * k / steps : y0;
    c.rect(x - thick / 2, y - thick / 2, thick, thick, colour);
  }
}

// A figure on a 60 x 120 canvas whose feet point (the hero's position) is
// at (30, 110): a head, a trunk from shoulders to hips, two arms from the
// shoulders and two legs from the hips, each bent at a joint. Points are
// given from the feet point, facing right.
struct Pose {
  std::array<int, 2> head;
  std::array<int, 2> shoulder;
  std::array<int, 2> hip;
  std::array<int, 4> armA;  // elbow, hand
  std::array<int, 4> armB;
  std::array<int, 4> legA;  // knee, foot
  std::array<int, 4> legB;
};

constexpr int kOx = 30;
constexpr int kOy = 110;

Indexed draw(const Pose& p) {
  Indexed c(60, 120);
  auto at = [](int v, bool vertical) { return v + (vertical ? kOy : kOx); };
  auto seg = [&](std::array<int, 2> from, int x1, int y1, int x2, int y2, int thick, uint8_t colour) {
    limb(c, at(from[0], false), at(from[1], true), at(x1, false), at(y1, true), thick, colour);
    limb(c, at(x1, false), at(y1, true), at(x2, false), at(y2, true), thick, colour);
  };
  // The far limbs darker, behind the trunk.
  seg(p.shoulder, p.armB[0], p.armB[1], p.armB[2], p.armB[3], 5, kCoatDark);
  seg(p.hip, p.legB[0], p.legB[1], p.legB[2], p.legB[3], 6, kInk);
  limb(c, at(p.shoulder[0], false), at(p.shoulder[1], true), at(p.hip[0], false), at(p.hip[1], true), 14, kCoat);
  seg(p.hip, p.legA[0], p.legA[1], p.legA[2], p.legA[3], 6, kDark);
  c.disc(at(p.head[0], false), at(p.head[1], true), 9, kSkin);
  c.rect(at(p.head[0], false) - 8, at(p.head[1], true) - 10, 16, 5, kInk);  // hair
  c.dot(at(p.head[0], false) + 5, at(p.head[1], true) - 1, kInk);           // eye
  seg(p.shoulder, p.armA[0], p.armA[1], p.armA[2], p.armA[3], 5, kCoat);
  c.disc(at(p.armA[2], false), at(p.armA[3], true), 3, kSkin);
  return c;
}

// The figure mirrored (for moves seen from behind, on a ladder).
Indexed mirrored(const Indexed& c) {
  Indexed m(c.w, c.h);
  for (int y = 0; y < c.h; ++y) {
    for (int x = 0; x < c.w; ++x) m.dot(c.w - 1 - x, y, c.at(x, y));
  }
  return m;
}

}  // namespace

Moves heroClimbingMoves(SpriteBuilder& b) {
  auto frame = [&](const Indexed& c, std::array<int, 4> box = kBody) { return b.frame(c, -kOx, -kOy, box); };
  // Poses, each as points from the feet, facing right.
  const Pose standing{{2, -68}, {0, -56}, {0, -28}, {4, -42, 6, -30}, {-3, -42, -4, -30}, {3, -14, 3, 0}, {-3, -14, -3, 0}};
  // On a ladder, seen from behind: hands up on the rungs, one knee raised.
  const Pose ladderA{{0, -68}, {0, -56}, {0, -28}, {8, -66, 10, -80}, {-8, -60, -10, -70}, {7, -18, 6, -8}, {-4, -14, -4, 0}};
  const Pose ladderB{{0, -68}, {0, -56}, {0, -28}, {8, -60, 10, -70}, {-8, -66, -10, -80}, {4, -14, 4, 0}, {-7, -18, -6, -8}};
  // Hanging by the hands from a pipe: the hands at the box's top.
  const Pose hangPipe{{1, -64}, {0, -54}, {0, -26}, {5, -70, 4, -82}, {-5, -70, -4, -82}, {2, -13, 2, 0}, {-2, -13, -1, 0}};
  const Pose hangSwingA{{1, -64}, {0, -54}, {1, -26}, {6, -70, 6, -82}, {-3, -70, -2, -82}, {6, -13, 8, 0}, {0, -13, -2, -1}};
  const Pose hangSwingB{{1, -64}, {0, -54}, {-1, -26}, {3, -70, 2, -82}, {-6, -70, -6, -82}, {-2, -13, -6, -1}, {2, -13, 4, 0}};
  // Hanging from a ledge: the hands reach 32 px over the box, on the edge
  // ahead.
  const Pose hangLedge{{2, -76}, {1, -66}, {0, -36}, {8, -86, 12, -108}, {4, -88, 8, -108}, {1, -18, 0, -2}, {-3, -18, -4, -4}};
  // Pulling up over the edge: the chest at the ledge, a knee on it.
  const Pose pullUp{{8, -112}, {6, -100}, {0, -76}, {14, -96, 18, -106}, {10, -94, 14, -106}, {10, -70, 14, -84}, {-2, -58, -4, -44}};
  const Pose kneeUp{{14, -126}, {12, -114}, {8, -92}, {20, -104, 24, -110}, {16, -102, 20, -110}, {18, -92, 18, -82}, {4, -88, 12, -82}};
  // Reaching up, about to climb.
  const Pose reach{{3, -70}, {1, -58}, {0, -28}, {6, -72, 8, -88}, {-2, -72, 0, -88}, {3, -14, 3, 0}, {-3, -14, -3, 0}};
  // Crouched to jump, in the air, tucked, coming down, falling, landing.
  const Pose crouch{{8, -50}, {5, -40}, {-2, -18}, {14, -30, 18, -22}, {8, -30, 10, -20}, {12, -12, 8, 0}, {6, -10, -6, 0}};
  const Pose takeOff{{6, -72}, {4, -60}, {0, -32}, {14, -70, 20, -80}, {10, -66, 16, -76}, {8, -18, 12, -6}, {-6, -18, -12, -6}};
  const Pose tucked{{8, -60}, {4, -50}, {-2, -26}, {14, -44, 20, -46}, {10, -42, 16, -44}, {12, -26, 8, -12}, {6, -22, 2, -8}};
  const Pose comingDown{{4, -70}, {2, -58}, {0, -30}, {14, -62, 22, -66}, {-8, -62, -16, -66}, {8, -16, 10, 0}, {-4, -16, -8, -2}};
  const Pose falling{{2, -70}, {0, -58}, {0, -30}, {12, -70, 18, -80}, {-10, -70, -16, -80}, {6, -16, 8, -2}, {-6, -16, -8, -2}};
  const Pose landing{{6, -54}, {4, -44}, {0, -20}, {14, -38, 20, -34}, {-6, -38, -12, -34}, {10, -10, 10, 0}, {-8, -10, -8, 0}};
  const Pose sprawled{{14, -12}, {8, -14}, {-12, -14}, {20, -8, 26, -2}, {14, -6, 18, 0}, {-24, -10, -34, -4}, {-24, -6, -36, 0}};
  // Holding the rope with both hands over the head, legs around it.
  const Pose onRope{{2, -66}, {0, -56}, {0, -28}, {4, -70, 0, -84}, {-4, -70, 0, -80}, {6, -14, 1, -4}, {-6, -14, -1, -4}};
  // Sliding down a slope, leaning back, arms out.
  const Pose sliding{{-6, -62}, {-6, -52}, {2, -26}, {6, -48, 16, -50}, {-14, -46, -22, -40}, {12, -12, 18, 0}, {6, -10, 12, 0}};

  // Swimming: the body along the water near the box's top, the head up.
  auto swimmer = [](int kick, bool under) {
    Indexed c(60, 120);
    const int top = kOy - 80;
    c.rect(10, top + 14, 30, 10, kCoat);  // the trunk
    c.disc(46, top + (under ? 18 : 8), 8, kSkin);
    c.rect(39, top + (under ? 8 : -2), 14, 4, kInk);
    limb(c, 40, top + 16, 56, top + 18 + kick, 5, kCoat);   // the arm ahead
    limb(c, 30, top + 18, 24, top + 26 - kick, 5, kCoatDark);
    limb(c, 10, top + 18, 0, top + 14 + kick, 6, kDark);     // the legs kick
    limb(c, 10, top + 22, 0, top + 26 - kick, 6, kInk);
    if (under) {
      for (int k = 0; k < 3; ++k) c.disc(54 + k * 2, top + 4 - k * 6, 1 + k % 2, kWhite);  // bubbles
    }
    return c;
  };
  // On a pipe: lying along it under the pipe's middle, hands and knees
  // hooked over it. Its origin is 120 px above the hanging feet.
  auto onPipe = [](int reach) {
    Indexed c(80, 60);
    // The pipe's middle is 40 px below the origin: 20 px into the canvas.
    c.rect(14, 26, 40, 10, kCoat);
    c.disc(60, 32, 8, kSkin);
    c.rect(53, 22, 14, 4, kInk);
    limb(c, 50, 28, 56 + reach, 18, 5, kCoat);
    limb(c, 46, 28, 52 - reach, 18, 5, kCoatDark);
    limb(c, 16, 30, 8, 18, 6, kDark);
    limb(c, 18, 32, 12, 18, 6, kInk);
    return c;
  };

  const int stand = frame(draw(standing));
  const int climbA = frame(mirrored(draw(ladderA)));
  const int climbB = frame(mirrored(draw(ladderB)));
  const int pipeHang = frame(draw(hangPipe));
  const int handA = frame(draw(hangSwingA));
  const int handB = frame(draw(hangSwingB));
  const int ledgeHang = frame(draw(hangLedge));
  const int pulling = frame(draw(pullUp));
  const int kneeing = frame(draw(kneeUp));
  const int reaching = frame(draw(reach));
  const int crouched = frame(draw(crouch));
  const int up = frame(draw(takeOff));
  const int tuck = frame(draw(tucked));
  const int down = frame(draw(comingDown));
  const int fall = frame(draw(falling));
  const int land = frame(draw(landing));
  const int sprawl = frame(draw(sprawled));
  const int rope = frame(draw(onRope));
  const int slide = frame(draw(sliding));
  const int swimA = frame(swimmer(3, false));
  const int swimB = frame(swimmer(-3, false));
  const int diveA = frame(swimmer(3, true));
  const int diveB = frame(swimmer(-3, true));
  const std::array<int, 4> pipeBody{kBody[0], kBody[1] + 120, kBody[2], kBody[3] + 120};
  const int pipeA = b.frame(onPipe(4), -40, 20, pipeBody);
  const int pipeB = b.frame(onPipe(-4), -40, 20, pipeBody);

  auto anim = [](const std::vector<std::pair<int, int>>& frames) { return animOf(frames); };
  return {
      // The ladder: caught (70), climbing up or down (4), off at the top
      // (3) or the bottom (71), onto it from the top (2), sliding down (1).
      {70, anim({{reaching, 1}, {climbA, 1}})},
      {4, anim({{climbA, 2}, {climbB, 2}})},
      {3, anim({{kneeing, 2}, {stand, 1}})},
      {71, anim({{climbB, 1}, {stand, 1}})},
      {2, anim({{crouched, 2}, {climbA, 1}})},
      {1, anim({{climbA, 1}})},
      // Up to a ledge or a pipe (62, 169), hanging from a ledge and pulling
      // up over it (48 then 47 or 44), the pull-up variant (89).
      {62, anim({{reaching, 1}, {reaching, 1}, {reaching, 1}, {pipeHang, 1}})},
      {169, anim({{reaching, 1}, {pipeHang, 1}})},
      {48, anim({{ledgeHang, 2}})},
      {47, anim({{pulling, 2}, {kneeing, 2}})},
      {44, anim({{pulling, 1}, {kneeing, 2}})},
      {89, anim({{pulling, 2}, {kneeing, 2}})},
      // Down from an edge to hang from it (46), a step down (45), off an
      // edge (69).
      {46, anim({{crouched, 2}, {ledgeHang, 1}})},
      {45, anim({{crouched, 2}})},
      {69, anim({{up, 1}})},
      // Under a pipe: hanging (11), hand over hand (9), up onto it (8),
      // along it (12 resting, 13 moving), dropping off it (6), and the hand
      // over hand's end (7).
      {11, anim({{pipeHang, 1}})},
      {9, anim({{handA, 2}, {handB, 2}, {handA, 2}, {handB, 2}})},
      {8, anim({{pipeHang, 1}, {handA, 1}})},
      {12, anim({{pipeA, 1}})},
      {13, anim({{pipeA, 1}, {pipeB, 1}, {pipeA, 1}})},
      {6, anim({{pipeHang, 2}})},
      // The jump: the crouch (194), the take-off (195), in the air (196,
      // 197), coming down (198); falling (31), landing (199), a hard
      // landing (72).
      {194, anim({{crouched, 2}})},
      {195, anim({{up, 2}})},
      {196, anim({{tuck, 1}})},
      {197, anim({{tuck, 1}})},
      {198, anim({{down, 2}})},
      {31, anim({{fall, 2}, {down, 2}})},
      {199, anim({{land, 2}})},
      {72, anim({{sprawl, 4}, {land, 3}})},
      // Holding a hanging rope.
      {200, anim({{rope, 1}})},
      // Swimming: at the surface (215), under water (216), stopping (217),
      // diving (218).
      {215, anim({{swimA, 2}, {swimB, 2}})},
      {216, anim({{diveA, 2}, {diveB, 2}})},
      {217, anim({{diveA, 2}})},
      {218, anim({{diveB, 2}})},
      // Down a slope: leaving it by a slide (174) and sliding (175).
      {174, anim({{crouched, 1}})},
      {175, anim({{slide, 2}})},
  };
}

}  // namespace demo
