// The camera: bounds and map limits (the 801 of the right edge), jumps and
// smooth steps with the 30-pixel cap, the shake and the view rectangle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/framework/map_fixture.h"

namespace {

using namespace testdata;

class Camera : public MapTest {
 protected:
  // A map of layer-0 size w x h pixels with the level restart's bounds.
  void mapOf(int32_t w, int32_t h) {
    MapData map;
    map.layers = {MapLayer::filled(w / 40, h / 40, 0)};
    installMap(map);
    camera().cameraMinX = 0;
    camera().cameraMaxX = w - 800;
    camera().cameraMinY = 0;
    camera().cameraMaxY = h - 420;
    camera().cameraBoundsExtra = 0;
  }
  void focus(int32_t x, int32_t y) {
    tables().focusX = x;
    tables().focusY = y;
  }
  std::vector<int32_t> at() const { return {statics()->CGame.camera.cameraX, statics()->CGame.camera.cameraY}; }
};

TEST_F(Camera, JumpsInsideTheBoundsAndTheMap) {
  struct Case {
    int32_t mapW, mapH, focusX, focusY;
    std::vector<int32_t> expected;
  } cases[] = {
      {2000, 1000, 5000, 5000, {1199, 580}},  // one short of the right edge, not of the bottom
      {2000, 1000, -50, -50, {0, 0}},        {2000, 1000, 900, 500, {500, 290}},
      {2000, 1000, 1599, 300, {1199, 90}},  // exactly at the bound: pulled back by one
      {800, 440, 400, 210, {-1, 0}},        // a map exactly as wide as the view
      {1600, 840, 1000, 600, {600, 390}},
  };
  for (const Case& c : cases) {
    mapOf(c.mapW, c.mapH);
    focus(c.focusX, c.focusY);
    CGame::updateCamera(false);
    EXPECT_EQ(at(), c.expected) << c.mapW << "x" << c.mapH << " focus " << c.focusX << "," << c.focusY;
    // The focus is rewritten to the view's centre point.
    EXPECT_EQ(tables().focusX, c.expected[0] + 400);
    EXPECT_EQ(tables().focusY, c.expected[1] + 210);
  }
}

TEST_F(Camera, NarrowBoundsHoldBeforeTheMapEdges) {
  mapOf(4000, 2000);
  camera().cameraMinX = 1000;
  camera().cameraMaxX = 1400;
  camera().cameraMinY = 300;
  camera().cameraMaxY = 350;
  focus(0, 0);
  CGame::updateCamera(false);
  EXPECT_EQ(at(), (std::vector<int32_t>{1000, 300}));
  focus(9000, 9000);
  CGame::updateCamera(false);
  EXPECT_EQ(at(), (std::vector<int32_t>{1400, 350}));
}

TEST_F(Camera, SmoothStepsHalveTheDistanceWithTheLargerAxisCapped) {
  struct Case {
    std::vector<int32_t> from;
    std::vector<int32_t> target;
    std::vector<int32_t> expected;
  } cases[] = {
      {{0, 0}, {100, 20}, {15, 2}},          // q = 51, dx 30, dy 5
      {{0, 0}, {20, 100}, {2, 15}},          // the same with the axes exchanged
      {{500, 500}, {400, 480}, {485, 497}},  // dx -30, dy = 51 x -30 >> 8 = -6
      {{0, 0}, {300, 300}, {150, 150}},      // equal distances: no cap
      {{0, 0}, {20, 10}, {10, 5}},           // inside the cap
      {{10, 10}, {10, 11}, {10, 11}},        // one pixel down closes
      {{10, 11}, {10, 10}, {10, 11}},        // one pixel up does not
      {{10, 10}, {11, 10}, {10, 10}},        // nor one pixel right
  };
  for (const Case& c : cases) {
    mapOf(4000, 2000);
    camera().cameraX = c.from[0];
    camera().cameraY = c.from[1];
    focus(c.target[0] + 400, c.target[1] + 210);
    CGame::updateCamera(true);
    EXPECT_EQ(at(), c.expected) << c.target[0] << "," << c.target[1];
    // A smooth step leaves the focus alone.
    EXPECT_EQ(tables().focusX, c.target[0] + 400);
  }
}

TEST_F(Camera, StepRecordsBoundsHalvesTheShakeAndWritesTheViewRect) {
  mapOf(2000, 1000);
  camera().cameraMinX = 7;
  camera().cameraMaxX = 1100;
  camera().cameraMinY = 9;
  camera().cameraMaxY = 500;
  camera().cameraBoundsExtra = 3;
  camera().shakeY = -7;
  focus(1000, 700);
  CGame::updateCamera(false);
  EXPECT_EQ(camera().lastCameraMinX, 7);
  EXPECT_EQ(camera().lastCameraMaxX, 1100);
  EXPECT_EQ(camera().lastCameraMinY, 9);
  EXPECT_EQ(camera().lastCameraMaxY, 500);
  EXPECT_EQ(camera().lastCameraBoundsExtra, 3);
  EXPECT_EQ(camera().shakeY, -3);
  CGame::updateCamera(false);
  EXPECT_EQ(camera().shakeY, -1);
  CGame::updateCamera(false);
  EXPECT_EQ(camera().shakeY, 0);
  IntArray* r = tables().viewRect;
  EXPECT_EQ(std::vector<int32_t>(r->elements(), r->elements() + 4), (std::vector<int32_t>{600, 490, 1400, 910}));
}

TEST_F(Camera, WithoutAMapOnlyTheBoundsHold) {
  statics()->CGame.map.mapWidths = nullptr;
  statics()->CGame.map.mapHeights = nullptr;
  camera().cameraMaxX = 100;
  camera().cameraMaxY = 100;
  focus(5000, 5000);
  CGame::updateCamera(false);
  EXPECT_EQ(at(), (std::vector<int32_t>{100, 100}));
}

}  // namespace
