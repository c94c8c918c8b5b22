/*
 * Checks the seeded generator against fixed expected sequences for each draw method, then its seed
 * handling and bounds. A fresh generator is built for every sequence so each starts from its seed.
 * The tests pin the stored `seed` field directly: it holds the given seed XORed with 0x5DEECE66D
 * and cut to 48 bits. They also pin how a refused bound leaves that field untouched, and that the
 * no-argument constructor takes its seed from the tick.
 */
#include "core/classlib/java_util_Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "platform/tick.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

constexpr const char* kBoundMustBePositive = "n must be positive";

class RandomTest : public ConstantPoolTest {
 protected:
  void SetUp() override {
    ConstantPoolTest::SetUp();
    putConstant(192, kBoundMustBePositive);
  }
  static java_util_Random* seeded(int64_t seed) { return newInstance<java_util_Random>(seed); }
  // Calls `draw` n times on the same generator and keeps the results in draw order, so n of 0
  // gives an empty vector.
  static std::vector<int64_t> draws(java_util_Random* r, const std::function<int64_t(java_util_Random*)>& draw,
                                    int32_t n) {
    std::vector<int64_t> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(draw(r));
    return out;
  }
};

TEST_F(RandomTest, KnownSeedsGiveTheStandardSequences) {
  struct Case {
    const char* name;
    int64_t seed;
    std::function<int64_t(java_util_Random*)> draw;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {"nextInt", 42, [](java_util_Random* r) { return r->nextInt(); }, {-1170105035, 234785527, -1360544799}},
      {"nextInt", 0, [](java_util_Random* r) { return r->nextInt(); }, {-1155484576, -723955400}},
      {"nextLong", 42, [](java_util_Random* r) { return r->nextLong(); },
       {-5025562857975149833LL, -5843495416241995736LL}},
      {"nextIntBelow(16): a power of two takes the top bits", 42,
       [](java_util_Random* r) { return r->nextIntBelow(16); }, {11, 0, 10, 0}},
      {"nextIntBelow(10)", 0, [](java_util_Random* r) { return r->nextIntBelow(10); }, {0, 8}},
      {"nextIntBelow(1000)", 42, [](java_util_Random* r) { return r->nextIntBelow(1000); }, {130, 763, 248, 884}},
      // 2^30 + 1: about half of all draws fall into the incomplete last block
      // and are drawn again; the first draw of seed 0 is one of them.
      {"nextIntBelow(2^30 + 1) after a rejected draw", 0,
       [](java_util_Random* r) { return r->nextIntBelow((1 << 30) + 1); }, {516548029}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " seed " << c.seed);
    // The expected vector's size sets how many draws are made, so each case draws exactly as many
    // values as it lists.
    EXPECT_EQ(draws(seeded(c.seed), c.draw, static_cast<int32_t>(c.expected.size())), c.expected);
  }
  // Two bounded draws of 10 followed by a power-of-two bound show that both paths advance one
  // shared state: the third draw gives 3.
  java_util_Random* mixed = seeded(0);
  mixed->nextIntBelow(10);
  mixed->nextIntBelow(10);
  EXPECT_EQ(mixed->nextIntBelow(16), 3);
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_F(RandomTest, NextFloatDividesBy16777220) {
  // Seed 42 draws 12206493 as its first 24 bits.
  float f = seeded(42)->nextFloat();
  // The bits match a division by 16777220, not by 16777216, so the result differs from the plain
  // 24-bit fraction in its low bits.
  EXPECT_EQ(std::bit_cast<uint32_t>(f), 0x3F3A419Au);  // 12206493 / 16777216 would be 0x3F3A419D
  java_util_Random* r = seeded(7);
  for (int32_t i = 0; i < 1000; ++i) {
    float g = r->nextFloat();
    ASSERT_GE(g, 0.0f);
    ASSERT_LT(g, 1.0f);
  }
}

TEST_F(RandomTest, OnlyTheLow48BitsOfASeedCount) {
  java_util_Random* low = seeded(12345);
  // Flipping bit 48 changes nothing, because only the low 48 bits are kept.
  java_util_Random* high = seeded(12345 ^ (1LL << 48));
  java_util_Random* reset = seeded(99);
  // `setSeed` applies the same mask and scramble as construction, so bits 48 and up are dropped
  // here too.
  reset->setSeed(12345 | (0x7FFFLL << 48));
  EXPECT_EQ(reset->seed, low->seed);
  EXPECT_EQ(high->seed, low->seed);
  EXPECT_EQ(low->seed, (12345 ^ 0x5DEECE66DLL));

  java_util_Random* all = seeded(-1);
  // Seed -1 has all 48 low bits set, so XOR with the multiplier gives its complement within
  // `kMask`.
  EXPECT_EQ(all->seed, static_cast<int64_t>(~0x5DEECE66DULL & java_util_Random::kMask));
  for (int32_t i = 0; i < 100; ++i) {
    all->nextLong();
    // Every step must keep the state below 2^48; any bit above would change later draws.
    ASSERT_EQ(static_cast<uint64_t>(all->seed) >> 48, 0u);
  }
  EXPECT_EQ(draws(low, [](java_util_Random* r) { return r->nextInt(); }, 5),
            draws(high, [](java_util_Random* r) { return r->nextInt(); }, 5));
}

TEST_F(RandomTest, BoundsOfZeroOrLessLeaveIllegalArgumentAndTheSeedAlone) {
  java_util_Random* r = seeded(5);
  for (int32_t bound : {0, -5, INT_MIN}) {
    SCOPED_TRACE(bound);
    int64_t before = r->seed;
    // A refused bound returns 0 and leaves an exception pending instead of drawing.
    EXPECT_EQ(r->nextIntBelow(bound), 0);
    java_lang_Throwable* pending = getPendingException();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->classId, cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(narrow(pending->getMessage()), kBoundMustBePositive);
    EXPECT_EQ(r->seed, before);
    // The exception is cleared so the next bound's check sees only its own.
    currentThreadState()->pendingException = nullptr;
  }

  // A bound of 1 gives 0 and still draws once.
  java_util_Random* twin = seeded(5);
  // A bound of 1 still consumes exactly one 31-bit step, so `r` stays in step with `twin`.
  EXPECT_EQ(r->nextIntBelow(1), 0);
  twin->next(31);
  EXPECT_EQ(r->seed, twin->seed);
}

TEST_F(RandomTest, DefaultSeedIsTheMillisecondTick) {
  // 0xF0000001 must be read as unsigned and widen to the positive long 4026531841, not to a
  // negative value.
  platform::setFakeTick(0xF0000001u);  // read as a long whose high word is 0
  java_util_Random* now = newInstance<java_util_Random>();
  EXPECT_EQ(now->seed, seeded(0xF0000001LL)->seed);
}

}  // namespace
