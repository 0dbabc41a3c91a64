/*
 * Drives the field effect creators with no map object and reads back the log they write, which
 * works apart from whether an effect could be made. The log is shared by the whole program, so the
 * fixture empties it before and after a test.
 */
#include "game/field_effects/kinds/field_effects.h"

#include <gtest/gtest.h>

namespace {

class FieldEffectsTest : public testing::Test {
protected:
    void SetUp() override { FieldEffect_ResetAll(); }
    void TearDown() override { FieldEffect_ResetAll(); }
};

TEST_F(FieldEffectsTest, EachCreationIsLoggedWithItsArgumentsEvenWhenNothingCanBeMade)
{
    // A made-up address that is compared with the logged pointer and must never be dereferenced.
    auto *object = reinterpret_cast<MapObject *>(0x1000);
    EXPECT_EQ(FieldEffect_AddMountStill(nullptr, 3, 5, 2, 1), nullptr);
    FieldEffect_AddTracks(nullptr, 2);
    EXPECT_EQ(FieldEffect_AddMount(nullptr, 4, 6, 1, 0), nullptr);
    FieldEffect_AddEmote(nullptr, 1, 1, 0);
    FieldEffect_Log(FIELD_EFFECT_SHADOW, object, 0, 0);
    ASSERT_EQ(FieldEffect_GetLogCount(), 5u);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_CLIMB);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->x, 3);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->z, 5);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->argument, 1);
    EXPECT_EQ(FieldEffect_GetLogEntry(1)->variant, 2);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->kind, FIELD_EFFECT_SURF_BLOB);
    EXPECT_EQ(FieldEffect_GetLogEntry(2)->variant, 1);
    EXPECT_EQ(FieldEffect_GetLogEntry(3)->argument, 1);
    EXPECT_EQ(FieldEffect_GetLogEntry(4)->object, object);
    // Five entries sit at indices 0 to 4, so index 5 is the first past the end and gives null.
    EXPECT_EQ(FieldEffect_GetLogEntry(5), nullptr);
}

TEST_F(FieldEffectsTest, TheLogKeepsItsOldest)
{
    FieldEffect_AddMount(nullptr, 0, 0, 0, 0);
    // With the mount this makes one entry more than the log holds, so the last tracks entry is
    // dropped and the mount stays at index 0.
    for (u32 n = 0; n < FIELD_EFFECT_LOG_SIZE; n++) {
        FieldEffect_AddTracks(nullptr, 3);
    }
    EXPECT_EQ(FieldEffect_GetLogCount(), FIELD_EFFECT_LOG_SIZE);
    EXPECT_EQ(FieldEffect_GetLogEntry(0)->kind, FIELD_EFFECT_SURF_BLOB);
    EXPECT_EQ(FieldEffect_GetLogEntry(1)->kind, FIELD_EFFECT_TRACKS);
}

} // namespace
