/*
 * Checks which field moves may be used in given surroundings, and which refusal is given when
 * several apply. Each table case describes a map, badges, flags and a mode; the fixture writes
 * them into a real save and a bare field, then asks FieldMove_Check for one row. A separate test
 * covers how the context is built from the field and the saved weather. The cases share one save,
 * so each starts by clearing the state it depends on.
 */
#include "game/field_effects/progress/field_moves.h"

#include "game/field/map/map_header.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Known header rows: map 3 a town that allows travel, map 0 a route without
// travel that allows escape, map 588 a dungeon that allows escape.
constexpr u32 kTown = 3;
constexpr u32 kRoute = 0;
constexpr u32 kDungeon = 588;

// The defaults describe a town with no badges and nothing ahead, so a case names only what
// differs. Designated initialisers must follow the order of these members, which matters when one
// is added or moved.
struct Surroundings {
    u32 map = kTown;
    std::vector<u32> badges;
    u16 flags = 0;
    u32 form = 0;
    bool partner = false;
    bool catchingZone = false;
    bool park = false;
    s32 mode = LOCATION_MODE_NORMAL;
};

struct Case {
    const char *name;
    u32 row;
    Surroundings at;
    u32 result;
};

class FieldMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        MapHeader_SetTables(nullptr, nullptr);
    }

    // Turns one case into a save, a field and an avatar, and returns the verdict for its row. It
    // can be called repeatedly, since nothing from an earlier case survives the clearing.
    u32 Check(const Case &c)
    {
        VarsFlags *vars = SaveData_GetVarsFlags(save_);
        // Flags can only be switched on below, so a partner or park flag left by the previous case
        // would otherwise change this one's result.
        std::memset(vars, 0, 940);
        TrainerInfo *info = SaveData_GetTrainerInfo(save_);
        info->badges = 0;
        for (u32 badge : c.at.badges) {
            TrainerInfo_SetBadge(info, badge);
        }
        if (c.at.partner) {
            SystemFlags_SetPartnerFollowing(vars);
        }
        if (c.at.catchingZone) {
            SystemFlags_SetInCatchingZone(vars);
        }
        if (c.at.park) {
            SystemFlags_SetInTransferPark(vars);
        }
        // Field and avatar are members without initial values, so they are cleared before the few
        // fields the check needs are filled in.
        std::memset(&field_, 0, sizeof(field_));
        std::memset(&avatar_, 0, sizeof(avatar_));
        avatar_.form = c.at.form;
        field_.saveData = save_;
        field_.playerAvatar = &avatar_;
        field_.locationMode = c.at.mode;
        // The context is put together by hand instead of with FieldMove_BuildContext, so a case
        // can combine any flags with any map without a real tile or object ahead.
        const FieldMoveContext context { c.at.map, &field_, nullptr, c.at.flags };
        return FieldMove_Check(&context, c.row);
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    FieldSystem field_;
    PlayerAvatar avatar_;
};

TEST_F(FieldMovesTest, EveryRowChecksInItsOrder)
{
    // Cases with two obstacles pin the order of the checks. In a union room without the badge, row
    // 0 answers NOT_HERE, so the place is checked before the badge. Row 1 with a partner on the
    // route also answers NOT_HERE, so the map comes before the partner, and row 7 looks for the
    // wall first in the same way. Badges count from 0, and holding another badge does not help:
    // row 4 wants badge 4 and refuses badge 3.
    const Case cases[] = {
        { "0 usable", 0, { .badges = { 1 }, .flags = FIELD_MOVE_FLAG_TARGET_86 }, FIELD_MOVE_USABLE },
        { "0 no badge", 0, { .flags = FIELD_MOVE_FLAG_TARGET_86 }, FIELD_MOVE_NO_BADGE },
        { "0 nothing ahead", 0, { .badges = { 1 } }, FIELD_MOVE_NOT_HERE },
        { "0 link room", 0, { .badges = { 1 }, .flags = 1, .mode = LOCATION_MODE_LINK_ROOM }, FIELD_MOVE_NOT_HERE },
        { "0 union room, no badge", 0, { .mode = LOCATION_MODE_UNION_ROOM }, FIELD_MOVE_NOT_HERE },
        { "1 usable", 1, { .badges = { 2 } }, FIELD_MOVE_USABLE },
        { "1 no badge", 1, {}, FIELD_MOVE_NO_BADGE },
        { "1 partner", 1, { .badges = { 2 }, .partner = true }, FIELD_MOVE_NOT_WITH_PARTNER },
        { "1 partner, no fly map", 1, { .map = kRoute, .badges = { 2 }, .partner = true }, FIELD_MOVE_NOT_HERE },
        { "1 zone", 1, { .badges = { 2 }, .catchingZone = true }, FIELD_MOVE_NOT_HERE },
        { "1 park", 1, { .badges = { 2 }, .park = true }, FIELD_MOVE_NOT_HERE },
        { "2 usable", 2, { .badges = { 3 }, .flags = FIELD_MOVE_FLAG_WATER_AHEAD }, FIELD_MOVE_USABLE },
        { "2 on water", 2, { .badges = { 3 }, .flags = FIELD_MOVE_FLAG_WATER_AHEAD, .form = 2 },
            FIELD_MOVE_ALREADY_ON_WATER },
        { "2 no water", 2, { .badges = { 3 } }, FIELD_MOVE_NOT_HERE },
        { "2 partner", 2, { .badges = { 3 }, .flags = FIELD_MOVE_FLAG_WATER_AHEAD, .partner = true },
            FIELD_MOVE_NOT_WITH_PARTNER },
        { "3 usable", 3, { .badges = { 5 }, .flags = FIELD_MOVE_FLAG_TARGET_84 }, FIELD_MOVE_USABLE },
        { "3 other target", 3, { .badges = { 5 }, .flags = FIELD_MOVE_FLAG_TARGET_85 }, FIELD_MOVE_NOT_HERE },
        { "4 usable", 4, { .badges = { 4 }, .flags = FIELD_MOVE_FLAG_WEATHER_14 }, FIELD_MOVE_USABLE },
        { "4 no badge", 4, { .badges = { 3 }, .flags = FIELD_MOVE_FLAG_WEATHER_14 }, FIELD_MOVE_NO_BADGE },
        { "5 usable", 5, { .badges = { 0 }, .flags = FIELD_MOVE_FLAG_TARGET_85 }, FIELD_MOVE_USABLE },
        { "5 on water", 5, { .badges = { 0 }, .flags = FIELD_MOVE_FLAG_TARGET_85, .form = 2 }, FIELD_MOVE_NOT_HERE },
        { "6 usable", 6, { .badges = { 7 }, .flags = FIELD_MOVE_FLAG_BEHAVIOR_19_AHEAD }, FIELD_MOVE_USABLE },
        { "6 nothing", 6, { .badges = { 7 } }, FIELD_MOVE_NOT_HERE },
        { "7 usable", 7, { .badges = { 6 }, .flags = FIELD_MOVE_FLAG_WALL_AHEAD }, FIELD_MOVE_USABLE },
        { "7 partner", 7, { .badges = { 6 }, .flags = FIELD_MOVE_FLAG_WALL_AHEAD, .partner = true },
            FIELD_MOVE_NOT_WITH_PARTNER },
        { "7 no wall", 7, { .badges = { 6 }, .partner = true }, FIELD_MOVE_NOT_HERE },
        { "8 no badge needed", 8, { .flags = FIELD_MOVE_FLAG_WEATHER_16 }, FIELD_MOVE_USABLE },
        { "8 clear weather", 8, {}, FIELD_MOVE_NOT_HERE },
        { "9 town", 9, {}, FIELD_MOVE_NOT_HERE },
        { "9 no travel", 9, { .map = kDungeon }, FIELD_MOVE_NOT_HERE },
        { "10 dungeon", 10, { .map = kDungeon }, FIELD_MOVE_USABLE },
        { "10 partner", 10, { .map = kDungeon, .partner = true }, FIELD_MOVE_NOT_WITH_PARTNER },
        { "10 not a dungeon", 10, { .map = kRoute }, FIELD_MOVE_NOT_HERE },
        { "11 usable", 11, {}, FIELD_MOVE_USABLE },
        { "11 park", 11, { .park = true }, FIELD_MOVE_NOT_HERE },
        { "11 zone", 11, { .catchingZone = true }, FIELD_MOVE_USABLE },
        { "12 usable", 12, {}, FIELD_MOVE_USABLE },
        { "12 link room", 12, { .mode = LOCATION_MODE_LINK_ROOM }, FIELD_MOVE_NOT_HERE },
        { "13 no row", 13, { .badges = { 0, 1, 2, 3, 4, 5, 6, 7 }, .flags = 0x1FF }, FIELD_MOVE_NOT_HERE },
        { "255 no row", 255, {}, FIELD_MOVE_NOT_HERE },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Check(c), c.result) << c.name;
    }
}

TEST_F(FieldMovesTest, TheContextTakesTheMapAndTheSavedWeather)
{
    FieldSaveState *state = SaveData_GetFieldSaveState(save_);
    std::memset(&field_, 0, sizeof(field_));
    field_.saveData = save_;
    // The location points into the saved state, so the map id written next is what the context
    // reads through the field.
    field_.location = &state->current;
    state->current.mapId = 42;
    struct Weather {
        u16 weather;
        u16 flags;
    };
    // Weather 15 lies between the two that have a flag and must give none, which rules out a range
    // test.
    for (const Weather &w : { Weather { 0, 0 }, Weather { 14, FIELD_MOVE_FLAG_WEATHER_14 },
             Weather { 16, FIELD_MOVE_FLAG_WEATHER_16 }, Weather { 15, 0 } }) {
        FieldSaveState_SetWeather(state, w.weather);
        FieldMoveContext context;
        // Filled with junk because a zeroed context would already hold the null target and the
        // zero flags expected below, hiding a member that was never written.
        std::memset(&context, 0xAB, sizeof(context));
        FieldMove_BuildContext(&field_, &context);
        EXPECT_EQ(context.mapId, 42u);
        EXPECT_EQ(context.fieldSystem, &field_);
        EXPECT_EQ(context.target, nullptr);
        EXPECT_EQ(context.flags, w.flags) << w.weather;
    }
    EXPECT_EQ(FieldMove_TargetFlags(86), FIELD_MOVE_FLAG_TARGET_86);
    EXPECT_EQ(FieldMove_TargetFlags(84), FIELD_MOVE_FLAG_TARGET_84);
    EXPECT_EQ(FieldMove_TargetFlags(85), FIELD_MOVE_FLAG_TARGET_85);
    // A target next to the known ones gives no flag at all, so it enables no move.
    EXPECT_EQ(FieldMove_TargetFlags(87), 0);
}

} // namespace
