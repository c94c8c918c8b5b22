// The grid minigame: the deal under fixed seeds, play by keys, the tray
// search, the outcomes and the board's painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/screens/CGame_hud.h"
#include "tests/game/screens/popups_fixture.h"

namespace {

constexpr int32_t kUp = 1, kDown = 2, kLeft = 3, kRight = 4, kFire = 5;

class GridMinigame : public PopupsTest {
 protected:
  int32_t& sq(int32_t column, int32_t row) {
    return static_cast<IntArray*>(game->grid->elements()[column])->elements()[row];
  }
  bool used(int32_t k) { return game->gridMarks->elements()[k] != 0; }
  // Fills the board and the used flags from rows of values ([row][column]).
  void setBoard(std::vector<std::vector<int32_t>> rows) {
    for (int32_t k = 0; k < 9; ++k) game->gridMarks->elements()[k] = 0;
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        sq(c, r) = rows[r][c];
        if (rows[r][c] != 0) game->gridMarks->elements()[std::abs(rows[r][c]) - 1] = 1;
      }
    }
  }
  // Some placing of the free pieces on the empty squares solves the board.
  bool completable() {
    std::vector<int32_t> freeValues;
    std::vector<std::pair<int32_t, int32_t>> empty;
    for (int32_t k = 0; k < 9; ++k) {
      if (!used(k)) freeValues.push_back(k + 1);
      if (sq(k % 3, k / 3) == 0) empty.push_back({k % 3, k / 3});
    }
    bool solved = false;
    do {
      for (size_t i = 0; i < empty.size(); ++i) sq(empty[i].first, empty[i].second) = freeValues[i];
      solved = CGame::isGridSolved();
    } while (!solved && std::next_permutation(freeValues.begin(), freeValues.end()));
    for (auto [c, r] : empty) sq(c, r) = 0;
    return solved;
  }
  void start(int32_t pieces, int32_t carried) {
    popups().puzzlePieces = carried;
    CGame::startMinigame(1, pieces);
  }
  void update(std::initializer_list<int32_t> pressed = {}) {
    keys(pressed);
    CGame::updateGridMinigame();
  }
  int32_t state() { return popups().minigameState; }
};

TEST_F(GridMinigame, StartSetsKindStateAndParameter) {
  popups::minigame() = -1;
  popups().minigameState = 3;
  frame().stateChanged = false;
  CGame::startMinigame(1, 4);
  EXPECT_EQ(popups::minigame(), 1);
  EXPECT_EQ(popups().minigameState, 0);
  EXPECT_EQ(popups().minigameParam, 4);
  EXPECT_TRUE(frame().stateChanged);
}

// Every deal, for every number of pieces and several seeds: the fixed
// squares are 9 - pieces pieces of a solution, the used flags name exactly
// them, no line is wholly fixed from 4 pieces on, and play starts.
TEST_F(GridMinigame, DealFixesPartOfASolution) {
  for (int32_t pieces = 1; pieces <= 9; ++pieces) {
    for (int64_t s : {1, 77, 4242}) {
      seed(s + pieces);
      start(pieces, 9);
      update();
      SCOPED_TRACE(testing::Message() << "pieces " << pieces << " seed " << s);
      ASSERT_EQ(state(), 1);
      int32_t fixed = 0;
      std::set<int32_t> values;
      for (int32_t c = 0; c < 3; ++c) {
        for (int32_t r = 0; r < 3; ++r) {
          const int32_t v = sq(c, r);
          EXPECT_LE(v, 0);
          if (v < 0) {
            ++fixed;
            values.insert(-v);
            EXPECT_TRUE(used(-v - 1));
          }
        }
      }
      EXPECT_EQ(fixed, 9 - pieces);
      EXPECT_EQ(values.size(), static_cast<size_t>(fixed));
      int32_t marked = 0;
      for (int32_t k = 0; k < 9; ++k) marked += used(k) ? 1 : 0;
      EXPECT_EQ(marked, fixed);
      if (pieces >= 4) {
        for (int32_t i = 0; i < 3; ++i) {
          EXPECT_FALSE(sq(i, 0) < 0 && sq(i, 1) < 0 && sq(i, 2) < 0) << "column " << i;
          EXPECT_FALSE(sq(0, i) < 0 && sq(1, i) < 0 && sq(2, i) < 0) << "row " << i;
        }
      }
      if (pieces <= 6) {
        EXPECT_TRUE(completable()) << "the fixed pieces belong to no solution";
      }
      EXPECT_EQ(game->gridColumn(), 1);
      EXPECT_EQ(game->gridRow(), 1);
      EXPECT_EQ(game->gridPicking(), 0);
      EXPECT_EQ(popups().minigameTimer, 800);
      int32_t firstFree = -1;
      for (int32_t k = 0; k < 9 && firstFree < 0; ++k) {
        if (!used(k)) firstFree = k;
      }
      EXPECT_EQ(game->gridNextPiece(), firstFree);
    }
  }
}

TEST_F(GridMinigame, SameSeedSameDeal) {
  auto dealt = [&] {
    seed(99);
    start(5, 6);
    update();
    std::vector<int32_t> board;
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t r = 0; r < 3; ++r) board.push_back(sq(c, r));
    }
    return board;
  };
  EXPECT_EQ(dealt(), dealt());
}

TEST_F(GridMinigame, TooFewPiecesFailsBeforeDealing) {
  setBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  seed(5);
  const int32_t expectedNext = frame().random->nextInt();
  seed(5);
  start(4, 3);
  update();
  EXPECT_EQ(state(), 4);
  EXPECT_EQ(sq(0, 0), 1);  // nothing dealt
  EXPECT_EQ(frame().random->nextInt(), expectedNext);
  update();
  EXPECT_EQ(popups::minigame(), 1);  // waits for fire
  update({kFire});
  EXPECT_EQ(popups::minigame(), -1);
}

TEST_F(GridMinigame, OutOfTimeAfter800FramesAndFireRaisesTheAlarm) {
  start(3, 6);
  update();
  for (int32_t i = 0; i < 799; ++i) update();
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(popups().minigameTimer, 1);
  update();
  EXPECT_EQ(state(), 3);
  screens().alarmOn = false;
  update();
  EXPECT_EQ(popups::minigame(), 1);
  update({kFire});
  EXPECT_EQ(popups::minigame(), -1);
  EXPECT_TRUE(screens().alarmOn);
}

TEST_F(GridMinigame, CursorWrapsOnBothAxes) {
  start(9, 9);
  update();
  struct {
    int32_t key;
    int32_t column;
    int32_t row;
  } steps[] = {{kUp, 1, 0}, {kUp, 1, 2}, {kDown, 1, 0}, {kLeft, 0, 0}, {kLeft, 2, 0}, {kRight, 0, 0}};
  for (auto [key, column, row] : steps) {
    update({key});
    EXPECT_EQ(game->gridColumn(), column) << "key " << key;
    EXPECT_EQ(game->gridRow(), row) << "key " << key;
  }
}

TEST_F(GridMinigame, PickPlaceAndTakeBack) {
  start(3, 6);
  update();
  setBoard({{-2, -7, -6}, {-9, 0, -1}, {-4, 0, 0}});  // free pieces 2, 4, 7 (values 3, 5, 8)
  game->gridNextPiece() = 2;
  // Fire on a fixed square does nothing.
  game->gridColumn() = 0;
  game->gridRow() = 0;
  update({kFire});
  EXPECT_EQ(sq(0, 0), -2);
  EXPECT_EQ(game->gridPicking(), 0);
  // Fire on an empty square offers the next free piece on the tray.
  game->gridColumn() = 1;
  game->gridRow() = 1;
  update({kFire});
  EXPECT_EQ(game->gridPicking(), 1);
  EXPECT_EQ(game->gridTrayCursor(), 2);
  update({kRight});
  EXPECT_EQ(game->gridTrayCursor(), 4);
  update({kRight});
  EXPECT_EQ(game->gridTrayCursor(), 7);
  update({kRight});
  EXPECT_EQ(game->gridTrayCursor(), 2);
  update({kLeft});
  EXPECT_EQ(game->gridTrayCursor(), 7);
  update({kFire});
  EXPECT_EQ(sq(1, 1), 8);
  EXPECT_TRUE(used(7));
  EXPECT_EQ(game->gridPicking(), 0);
  // Fire on a placed piece takes it back to the tray.
  update({kFire});
  EXPECT_EQ(sq(1, 1), 0);
  EXPECT_FALSE(used(7));
  EXPECT_EQ(game->gridNextPiece(), 2);
}

TEST_F(GridMinigame, LastFreePieceIsPlacedAtOnceAndSolves) {
  start(1, 6);
  update();
  // A solution other than any dealt one can be: 2 7 6 / 9 5 1 / 4 3 8.
  setBoard({{-2, -7, -6}, {-9, 0, -1}, {-4, -3, -8}});
  game->gridNextPiece() = 4;
  update({kFire});
  EXPECT_EQ(sq(1, 1), 5);
  EXPECT_EQ(state(), 2);
  EXPECT_EQ(popups::minigame(), 1);
  update();
  EXPECT_EQ(popups::minigame(), 0);
}

TEST_F(GridMinigame, AnyArrangementSummingTo15Solves) {
  start(9, 9);
  update();
  // The mirror image of the usual square, placed by the player.
  setBoard({{6, 7, 2}, {1, 5, 9}, {8, 3, 0}});
  game->gridColumn() = 2;
  game->gridRow() = 2;
  game->gridTrayCursor() = 3;
  CGame::placePiece();
  EXPECT_EQ(state(), 2);
  setBoard({{6, 7, 2}, {1, 5, 9}, {3, 8, 4}});
  EXPECT_FALSE(CGame::isGridSolved());
}

TEST_F(GridMinigame, PlacePieceRefusesTakenPiecesAndFixedSquares) {
  start(5, 6);
  update();
  setBoard({{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  game->gridColumn() = 0;
  game->gridRow() = 0;
  game->gridTrayCursor() = 4;
  CGame::placePiece();
  EXPECT_EQ(sq(0, 0), -2);
  game->gridColumn() = 1;
  game->gridTrayCursor() = 1;  // piece 2 is on the board
  CGame::placePiece();
  EXPECT_EQ(sq(1, 0), 0);
  game->gridTrayCursor() = -1;
  CGame::placePiece();
  EXPECT_EQ(sq(1, 0), 0);
  // A placed piece in the square goes back to the tray when another comes.
  game->gridTrayCursor() = 4;
  CGame::placePiece();
  game->gridTrayCursor() = 6;
  CGame::placePiece();
  EXPECT_EQ(sq(1, 0), 7);
  EXPECT_FALSE(used(4));
  EXPECT_TRUE(used(6));
}

TEST_F(GridMinigame, FreePieceSearch) {
  setBoard({{1, 2, 0}, {0, 5, 0}, {0, 0, 9}});  // free: 2, 3, 5, 6, 7
  struct {
    bool forward;
    int32_t from;
    int32_t start;
    int32_t expected;
  } cases[] = {
      {true, 2, 2, 3},   {true, 7, 7, 2},   {false, 2, 2, 7},  {false, 5, 5, 3}, {true, 8, 8, 2},
      {false, 0, 0, 7},  {true, -1, -1, 2}, {false, -1, -1, 7}, {true, 3, 5, -1}, {false, 7, 6, -1},
  };
  for (auto [forward, from, start, expected] : cases) {
    const int32_t got = forward ? CGame::nextFreePiece(from, start) : CGame::prevFreePiece(from, start);
    EXPECT_EQ(got, expected) << (forward ? "next" : "prev") << " from " << from << " start " << start;
  }
  EXPECT_FALSE(CGame::hasAtMostOneFreePiece());
  setBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 0}});
  EXPECT_TRUE(CGame::hasAtMostOneFreePiece());
  // The only free piece under the cursor: the cursor moves to no piece, and
  // from no piece the search still ends when nothing is free.
  EXPECT_EQ(CGame::nextFreePiece(8, 8), -1);
  setBoard({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  EXPECT_EQ(CGame::nextFreePiece(-1, -1), -1);
  EXPECT_EQ(CGame::prevFreePiece(-1, -1), -1);
}

TEST_F(GridMinigame, ParameterOutsideOneToNineStillDeals) {
  for (int32_t pieces : {0, -3, 12}) {
    start(pieces, 20);
    update();
    EXPECT_EQ(state(), 1) << pieces;
  }
}

// Painting: pieces by kind, the sums above full columns and beside full
// rows, the cursor, the tray and the timer bar.
class GridPaint : public GridMinigame {
 protected:
  void SetUp() override {
    GridMinigame::SetUp();
    for (int32_t a = 0; a <= 22; ++a) probe.anims[a] = 1;
    putProbe(77, probe);
  }
  int32_t anim(int32_t a) { return probe.animCode(a, 0); }
  popupsfix::Probe probe;
};

TEST_F(GridPaint, BoardSumsCursorTrayAndTimer) {
  start(3, 6);
  update();
  setBoard({{-2, -7, -6}, {-9, 5, -1}, {-4, 0, 0}});
  game->gridColumn() = 2;
  game->gridRow() = 2;
  popups().minigameTimer = 400;
  clear();
  CGame::paintGridMinigame(g);
  EXPECT_EQ(codeAt(288, 165), anim(2 + 13));   // fixed 2
  EXPECT_EQ(codeAt(384, 240), anim(5 + 2));    // placed 5
  EXPECT_EQ(codeAt(384, 315), -1);             // empty
  EXPECT_EQ(codeAt(288, 111), anim(1));        // column 0 sums to 15
  EXPECT_EQ(codeAt(384, 111), -1);             // column 1 not full
  EXPECT_EQ(codeAt(530, 160), anim(1));        // row 0
  EXPECT_EQ(codeAt(530, 235), anim(1));        // row 1
  EXPECT_EQ(codeAt(480, 315), anim(12));       // the cursor
  // The tray for 3 pieces starts at x 340: free pieces 2 and 7.
  EXPECT_EQ(codeAt(340, 440), anim(2 + 3));
  EXPECT_EQ(codeAt(400, 440), anim(7 + 3));
  EXPECT_EQ(codeAt(460, 440), -1);
  EXPECT_EQ(codeAt(220, 57), anim(0));
  // Timer bar: 70 of 140 px.
  EXPECT_NE(pixel(330 + 35, 80), 0);
  EXPECT_EQ(pixel(330 + 71, 80), 0);
}

TEST_F(GridPaint, WrongColumnSumShowsTheOtherMark) {
  start(3, 6);
  update();
  setBoard({{-2, 7, -6}, {-9, 0, -1}, {-4, 3, -8}});
  clear();
  CGame::paintGridMinigame(g);
  EXPECT_EQ(codeAt(384, 111), -1);
  sq(1, 1) = 5;
  std::swap(sq(1, 0), sq(1, 2));  // 3 5 7 down the middle: 15, rows wrong
  clear();
  CGame::paintGridMinigame(g);
  EXPECT_EQ(codeAt(384, 111), anim(1));
  EXPECT_EQ(codeAt(530, 160), anim(2));
}

TEST_F(GridPaint, PickingMarksTheTrayCursor) {
  start(3, 6);
  update();
  setBoard({{-2, -7, -6}, {-9, 0, -1}, {-4, 0, 0}});  // free 2, 4, 7
  game->gridPicking() = 1;
  game->gridTrayCursor() = 4;
  clear();
  CGame::paintGridMinigame(g);
  EXPECT_EQ(codeAt(400, 440), anim(13));
  game->gridTrayCursor() = -1;
  clear();
  CGame::paintGridMinigame(g);
  EXPECT_EQ(codeAt(340, 440), anim(13));
  EXPECT_EQ(codeAt(480, 315), -1);  // no board cursor while picking
}

TEST_F(GridPaint, TrayIsCentredByPiecesToPlace) {
  for (auto [pieces, x] : {std::pair{9, 160}, std::pair{1, 400}}) {
    start(pieces, 9);
    update();
    setBoard({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    clear();
    CGame::paintGridMinigame(g);
    EXPECT_EQ(codeAt(x, 440), anim(3)) << pieces;
  }
}

}  // namespace
