/*
 * Checks the bookkeeping behind the effect calls: creating an effect adds an entry to a log, and
 * climbs and surf blobs also take a place in a fixed pool. Removing an effect lowers the live
 * count but leaves the log as it was. Both outlive a single test, so the fixture resets them
 * before and after each one.
 */
#include "game/field_effects/field_effects.h"

#include "support/assert_counter.h"

#include <gtest/gtest.h>

namespace {

class FieldEffectsTest : public testing::Test {
protected:
    void SetUp() override { FieldEffect_ResetAll(); }
    void TearDown() override { FieldEffect_ResetAll(); }
};

TEST_F(FieldEffectsTest, EachCreationIsLoggedWithItsArguments)
{
    // The test only compares this pointer and never reads through it, so no real map object is
    // needed.
    auto *object = reinterpret_cast<MapObject *>(0x1000);
    FieldEffect *climb = ClimbEffect_New(object, 3, 5, 2, 1);
    FieldEffect_AddTracks(nullptr, 2);
    FieldEffect *blob = SurfBlob_New(object, 4, 6, 1, 0);
    FieldEffect_AddEmote(nullptr, 1, 1, 0);
    ASSERT_EQ(FieldEffect_GetLogCount(), 4u);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_CLIMB);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->x, 3);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->z, 5);
    EXPECT_EQ(FieldEffect_GetLogEntry(1)->variant, 2);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->kind, FIELD_EFFECT_SURF_BLOB);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->object, object);
    EXPECT_EQ(FieldEffect_GetLogEntry(3)->argument, 1);
    EXPECT_EQ(FieldEffect_GetLogEntry(4), nullptr);
    // Four entries but two live effects: tracks and emotes are logged without taking a pool place.
    EXPECT_EQ(FieldEffect_CountLive(), 2u);
    ClimbEffect_SetActive(climb, 1);
    EXPECT_EQ(climb->flags, 1u);
    FieldEffect_Remove(blob);
    FieldEffect_Remove(nullptr);
    EXPECT_EQ(FieldEffect_CountLive(), 1u);
    EXPECT_EQ(FieldEffect_GetLogCount(), 4u);
}

TEST_F(FieldEffectsTest, AFullPoolMakesNothingAndTheLogKeepsItsOldest)
{
    test::AssertCounter asserts;
    for (u32 n = 0; n < FIELD_EFFECT_POOL_SIZE; n++) {
        ASSERT_NE(SurfBlob_New(nullptr, 0, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(ClimbEffect_New(nullptr, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    for (u32 n = 0; n < FIELD_EFFECT_LOG_SIZE; n++) {
        FieldEffect_AddTracks(nullptr, 3);
    }
    EXPECT_EQ(FieldEffect_GetLogCount(), FIELD_EFFECT_LOG_SIZE);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_SURF_BLOB);
    // The climb that the full pool refused was still logged, directly after the blobs that filled
    // it.
    EXPECT_EQ(FieldEffect_GetLogEntry(FIELD_EFFECT_POOL_SIZE)->kind, FIELD_EFFECT_CLIMB);
}

} // namespace
