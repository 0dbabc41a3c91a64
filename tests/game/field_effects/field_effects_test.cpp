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
    auto *object = reinterpret_cast<MapObject *>(0x1000);
    FieldEffect_AddLandingDust(object);
    FieldEffect_AddTracks(object, 2);
    FieldEffect_AddGroundMarkA4(object, 3, 4, 5);
    FieldEffect *emote = FieldEffect_AddEmote(object, 1, 1, 0);
    ASSERT_EQ(FieldEffect_GetLogCount(), 4u);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_LANDING_DUST);
    EXPECT_EQ(FieldEffect_GetLogEntry(1)->variant, 2);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->kind, FIELD_EFFECT_GROUND_MARK_A4);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->x, 3);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->y, 4);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->z, 5);
    EXPECT_EQ(FieldEffect_GetLogEntry(3)->object, object);
    EXPECT_EQ(FieldEffect_GetLogEntry(4), nullptr);
    EXPECT_TRUE(FieldEffect_IsEmoteDone(emote));
    EXPECT_EQ(FieldEffect_CountLive(), 4u);
    FieldEffect_Remove(emote);
    FieldEffect_Remove(nullptr);
    EXPECT_EQ(FieldEffect_CountLive(), 3u);
    EXPECT_EQ(FieldEffect_GetLogCount(), 4u);
}

TEST_F(FieldEffectsTest, AFullPoolMakesNothingAndTheLogKeepsItsOldest)
{
    test::AssertCounter asserts;
    for (u32 n = 0; n < FIELD_EFFECT_POOL_SIZE; n++) {
        ASSERT_NE(FieldEffect_AddLandingDust(nullptr), nullptr);
    }
    EXPECT_EQ(FieldEffect_AddGrass(nullptr, 1), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    for (u32 n = 0; n < FIELD_EFFECT_LOG_SIZE; n++) {
        FieldEffect_AddTracks(nullptr, 3);
    }
    EXPECT_EQ(FieldEffect_GetLogCount(), FIELD_EFFECT_LOG_SIZE);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_LANDING_DUST);
    EXPECT_EQ(FieldEffect_GetLogEntry(FIELD_EFFECT_POOL_SIZE)->kind, FIELD_EFFECT_GRASS);
}

} // namespace
