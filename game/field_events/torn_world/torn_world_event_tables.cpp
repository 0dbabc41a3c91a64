/*
 * Constant tables that say which tile of which map starts which list of commands, with one lookup
 * by map id. A trigger row joins a tile, a condition and a list; a list is a run of commands, each
 * a kind and a pointer to its arguments, closed by kEnd. Outside map 575, running a list changes
 * the var or flag its trigger tests, which keeps it from firing again at once. The platform lists
 * of map 575 are built at compile time from compact rows: slides and moves first, then lists, then
 * triggers, because each stage stores addresses into the one before.
 */
#include "game/field_events/torn_world/torn_world_event_tables.h"

#include "game/field_events/torn_world/torn_world_events.h"

#include <array>

namespace {

constexpr s32 kUnit = 4096;
constexpr s32 kPlayer = 255;

using Value = TornWorldEventValueArgs;

// Only the address of the arguments is kept, so they must outlive the list, as the namespace
// constants below do. Nothing ties the record's type to the kind: a wrong pairing still compiles
// and is misread by the runner.
constexpr TornWorldEventCommand Command(u32 kind, const void *args = nullptr)
{
    return { kind, args };
}
constexpr TornWorldEventCommand kEnd { TORN_WORLD_CMD_END, nullptr };

// Flybys: tile corner, orientation, sound, scale, velocity (units a frame), frames.
constexpr TornWorldFlybyDef kFlybyA { 63, 169, 9, 1, 1, { kUnit, kUnit, kUnit }, { 0, 0, 48 * kUnit }, 64 };
constexpr TornWorldFlybyDef kFlybyB { 42, 137, 32, 3, 1, { kUnit, kUnit, kUnit }, { 48 * kUnit, 0, 0 }, 72 };
constexpr TornWorldFlybyDef kFlybyC { -9, -4, 22, 3, 0, { kUnit / 4, kUnit / 4, kUnit / 4 }, { 16 * kUnit, 0, 0 },
    48 };
constexpr TornWorldFlybyDef kFlybyD { 15, -34, 8, 4, 2, { kUnit / 2, kUnit / 2, kUnit / 2 },
    { 0, 32 * kUnit, 2 * kUnit }, 32 };

constexpr Value kScript2 { 2 }, kScript3 { 3 }, kScript4 { 4 }, kScript7 { 7 }, kScript8 { 8 };
constexpr Value kStory2 { 2 }, kStory4 { 4 }, kStory6 { 6 }, kStory9 { 9 }, kStory11 { 11 }, kStory12 { 12 },
    kStory13 { 13 };
constexpr Value kFlag0 { 0 }, kFlag1 { 1 }, kProgress16 { 16 };
constexpr TornWorldExtraObjectArgs kObject575 { 575, 128 };

// Starts while the story var is 1. The var moves to 2 only after the script command has finished,
// so a list cut short before that can start again.
constexpr TornWorldEventCommand kList573[] = {
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript4),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory2),
    kEnd,
};
constexpr TornWorldEventCommand kList574[] = {
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript3),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory4),
    Command(TORN_WORLD_CMD_ADD_EXTRA_OBJECT, &kObject575),
    kEnd,
};
constexpr TornWorldEventCommand kList576[] = {
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript2),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory6),
    kEnd,
};
constexpr TornWorldEventCommand kList577A[] = {
    Command(TORN_WORLD_CMD_SHOW_FLYBY, &kFlybyA),
    Command(TORN_WORLD_CMD_SET_EVENT_FLAG, &kFlag0),
    kEnd,
};
constexpr TornWorldEventCommand kList577B[] = {
    Command(TORN_WORLD_CMD_SHOW_FLYBY, &kFlybyB),
    Command(TORN_WORLD_CMD_SET_EVENT_FLAG, &kFlag1),
    kEnd,
};
// These lists need no flag command: the scene itself sets progress flag 10, 11 or 12 when it ends,
// even when it is cut short.
constexpr TornWorldEventCommand kList579A[] = { Command(TORN_WORLD_CMD_RISE_AND_DIVE_A), kEnd };
constexpr TornWorldEventCommand kList579B[] = { Command(TORN_WORLD_CMD_RISE_AND_DIVE_B), kEnd };
constexpr TornWorldEventCommand kList579C[] = { Command(TORN_WORLD_CMD_RISE_AND_DIVE_C), kEnd };
constexpr TornWorldEventCommand kList581[] = {
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript4),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory9),
    kEnd,
};
// Shares progress flag 16 with the hide list below. The tile at z 23 wants the flag clear and the
// one at z 24 wants it set, so walking back and forth between them alternates the two lists.
constexpr TornWorldEventCommand kList582Show[] = {
    Command(TORN_WORLD_CMD_SHOW_LAYER_OBJECTS),
    Command(TORN_WORLD_CMD_SET_PROGRESS_FLAG, &kProgress16),
    kEnd,
};
constexpr TornWorldEventCommand kList582Hide[] = {
    Command(TORN_WORLD_CMD_HIDE_LAYER_OBJECTS),
    Command(TORN_WORLD_CMD_CLEAR_PROGRESS_FLAG, &kProgress16),
    kEnd,
};
constexpr TornWorldEventCommand kList582C[] = {
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript7),
    Command(TORN_WORLD_CMD_SHOW_FLYBY, &kFlybyC),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory11),
    kEnd,
};
constexpr TornWorldEventCommand kList582D[] = {
    Command(TORN_WORLD_CMD_SHOW_FLYBY, &kFlybyD),
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory12),
    kEnd,
};
// Here the var is written first, so the trigger is already closed when the reveal and the script
// run.
constexpr TornWorldEventCommand kList582Figure[] = {
    Command(TORN_WORLD_CMD_SET_STORY_VAR, &kStory13),
    Command(TORN_WORLD_CMD_REVEAL_FIGURE),
    Command(TORN_WORLD_CMD_RUN_SCRIPT, &kScript8),
    kEnd,
};

// Map 575: each trigger slides a platform, lets the player take an action,
// and slides it back the opposite way. carryFirst 0: the return carries.
struct SlideRow {
    s16 x, y, z;
    u16 platform;
    u16 carryFirst;
    s16 distance[3];
    s32 speed;
    s32 action;
};

// Rows come in pairs, one for each end of a platform's run. In the first row the platform carries
// the player by -8 on z, the action follows and the platform slides back empty. In the second it
// first comes over empty, the action follows and the return slide carries the player.
constexpr SlideRow kSlideRows[] = {
    { 33, 225, 36, 1, 1, { 0, 0, -8 }, 4, 117 },
    { 33, 225, 25, 1, 0, { 0, 0, -8 }, 4, 118 },
    { 33, 225, 21, 2, 1, { 0, 0, -8 }, 4, 117 },
    { 33, 225, 10, 2, 0, { 0, 0, -8 }, 4, 118 },
    { 35, 225, 8, 3, 1, { 9, 0, 0 }, 4, 120 },
    { 47, 225, 8, 3, 0, { 9, 0, 0 }, 4, 119 },
    { 56, 225, 10, 5, 1, { 0, 0, 37 }, 4, 118 },
    { 56, 225, 50, 5, 0, { 0, 0, 37 }, 4, 117 },
    { 51, 225, 31, 6, 1, { 9, 0, 0 }, 4, 120 },
    { 63, 225, 31, 6, 0, { 9, 0, 0 }, 4, 119 },
    { 35, 233, 15, 9, 1, { 9, 0, 0 }, 4, 120 },
    { 47, 233, 15, 9, 0, { 9, 0, 0 }, 4, 119 },
    { 51, 233, 15, 10, 1, { 9, 0, 0 }, 4, 120 },
    { 63, 233, 15, 10, 0, { 9, 0, 0 }, 4, 119 },
    { 65, 233, 17, 11, 1, { 0, 0, 23 }, 4, 118 },
    { 65, 233, 43, 11, 0, { 0, 0, 23 }, 4, 117 },
    { 63, 233, 45, 12, 1, { -9, 0, 0 }, 4, 119 },
    { 51, 233, 45, 12, 0, { -9, 0, 0 }, 4, 120 },
    { 63, 233, 52, 13, 1, { -17, 0, 0 }, 4, 119 },
    { 43, 233, 52, 13, 0, { -17, 0, 0 }, 4, 120 },
    { 49, 233, 36, 17, 1, { 0, -8, 0 }, 2, 117 },
    { 49, 225, 33, 17, 0, { 0, -8, 0 }, 2, 118 },
    { 28, 233, 38, 16, 1, { 0, -8, 0 }, 2, 120 },
    { 31, 225, 38, 16, 0, { 0, -8, 0 }, 2, 119 },
};
constexpr u32 kSlideRowCount = sizeof(kSlideRows) / sizeof(kSlideRows[0]);

// The speed goes on the axes that move; sign -1 is the return slide.
constexpr TornWorldSlideArgs Slide(const SlideRow &row, s32 sign, u16 carry)
{
    TornWorldSlideArgs args {};
    args.platformId = row.platform;
    args.carry = carry;
    // The way back has the opposite distance of the way out. For distance { 9, 0, 0 } and speed 4,
    // the first slide gets 9 and 16384 on x, and the return gets -9 and -16384.
    for (int axis = 0; axis < 3; ++axis) {
        args.distance[axis] = static_cast<s16>(sign * row.distance[axis]);
        args.speed[axis] = row.distance[axis] != 0 ? sign * row.speed * kUnit : 0;
    }
    return args;
}

constexpr std::array<TornWorldSlideArgs, 2 * kSlideRowCount> MakeSlides()
{
    std::array<TornWorldSlideArgs, 2 * kSlideRowCount> slides {};
    for (u32 i = 0; i < kSlideRowCount; ++i) {
        const SlideRow &row = kSlideRows[i];
        // Row i owns entries 2i and 2i + 1, and MakeSlideLists relies on that layout: row 3 uses
        // slides 6 and 7.
        slides[2 * i] = Slide(row, 1, row.carryFirst);
        slides[2 * i + 1] = Slide(row, -1, static_cast<u16>(row.carryFirst == 0 ? 1 : 0));
    }
    return slides;
}
constexpr std::array<TornWorldSlideArgs, 2 * kSlideRowCount> kSlides = MakeSlides();

constexpr std::array<TornWorldMoveActionArgs, kSlideRowCount> MakeMoves()
{
    std::array<TornWorldMoveActionArgs, kSlideRowCount> moves {};
    for (u32 i = 0; i < kSlideRowCount; ++i) {
        moves[i] = { kPlayer, kSlideRows[i].action };
    }
    return moves;
}
constexpr std::array<TornWorldMoveActionArgs, kSlideRowCount> kMoves = MakeMoves();

using SlideList = std::array<TornWorldEventCommand, 4>;
constexpr std::array<SlideList, kSlideRowCount> MakeSlideLists()
{
    std::array<SlideList, kSlideRowCount> lists {};
    for (u32 i = 0; i < kSlideRowCount; ++i) {
        // These addresses point into kSlides and kMoves, so both have to be constants with static
        // storage, defined before the lists.
        lists[i] = { Command(TORN_WORLD_CMD_SLIDE_PLATFORM, &kSlides[2 * i]),
            Command(TORN_WORLD_CMD_MOVE_ACTION, &kMoves[i]),
            Command(TORN_WORLD_CMD_SLIDE_PLATFORM, &kSlides[2 * i + 1]), kEnd };
    }
    return lists;
}
constexpr std::array<SlideList, kSlideRowCount> kSlideLists = MakeSlideLists();

constexpr std::array<TornWorldEventTrigger, kSlideRowCount + 1> MakeSlideTriggers()
{
    std::array<TornWorldEventTrigger, kSlideRowCount + 1> triggers {};
    for (u32 i = 0; i < kSlideRowCount; ++i) {
        const SlideRow &row = kSlideRows[i];
        // Condition type 0 always holds, so a platform can be used any number of times.
        triggers[i] = { row.x, row.y, row.z, { 0, 0 }, kSlideLists[i].data() };
    }
    // The null list of this zeroed row is what stops the scan of the triggers, hence the extra
    // element.
    triggers[kSlideRowCount] = {};
    return triggers;
}
constexpr std::array<TornWorldEventTrigger, kSlideRowCount + 1> kTriggers575 = MakeSlideTriggers();

constexpr TornWorldEventTrigger kTriggers573[] = { { 40, 289, 52, { 3, 1 }, kList573 }, {} };
constexpr TornWorldEventTrigger kTriggers574[] = { { 15, 257, 58, { 3, 3 }, kList574 }, {} };
// Condition type 3 tests for one exact value, so the tile has a row for story value 4 and another
// for 5, both leading to the same list.
constexpr TornWorldEventTrigger kTriggers576[] = {
    { 65, 193, 41, { 3, 4 }, kList576 },
    { 65, 193, 41, { 3, 5 }, kList576 },
    {},
};
// The two tiles that start kList577B also share event flag 1, so whichever is crossed first closes
// both.
constexpr TornWorldEventTrigger kTriggers577[] = {
    { 65, 161, 57, { 7, 0 }, kList577A },
    { 98, 161, 56, { 7, 1 }, kList577B },
    { 98, 161, 57, { 7, 1 }, kList577B },
    {},
};
constexpr TornWorldEventTrigger kTriggers579[] = {
    { 86, 129, 53, { 1, 10 }, kList579A },
    { 87, 129, 53, { 1, 10 }, kList579A },
    { 100, 129, 67, { 1, 11 }, kList579B },
    { 100, 129, 68, { 1, 11 }, kList579B },
    { 80, 129, 67, { 1, 12 }, kList579C },
    { 80, 129, 68, { 1, 12 }, kList579C },
    {},
};
constexpr TornWorldEventTrigger kTriggers581[] = {
    { 84, 65, 76, { 3, 8 }, kList581 },
    { 85, 65, 76, { 3, 8 }, kList581 },
    { 86, 65, 76, { 3, 8 }, kList581 },
    {},
};
// The two rows at (15, 1, 24) are tried one after the other.
constexpr TornWorldEventTrigger kTriggers582[] = {
    { 15, 1, 23, { 1, 16 }, kList582Show },
    { 15, 1, 24, { 2, 16 }, kList582Hide },
    { 15, 1, 24, { 3, 10 }, kList582C },
    { 15, 1, 17, { 3, 11 }, kList582D },
    { 15, 1, 14, { 3, 12 }, kList582Figure },
    {},
};

struct MapTriggers {
    u32 mapId;
    const TornWorldEventTrigger *triggers;
};

// A map without a row here has no triggers. The last entry stops the lookup, so new maps go before
// it.
constexpr MapTriggers kMapTriggers[] = {
    { 573, kTriggers573 },
    { 574, kTriggers574 },
    { 575, kTriggers575.data() },
    { 576, kTriggers576 },
    { 577, kTriggers577 },
    { 579, kTriggers579 },
    { 581, kTriggers581 },
    { 582, kTriggers582 },
    { TORN_WORLD_NO_MAP, nullptr },
};

} // namespace

// Two kinds of null matter to callers: a null result means the map has no table, while a null list
// inside a row marks the end of one.
const TornWorldEventTrigger *TornWorld_GetEventTriggers(u32 mapId)
{
    for (const MapTriggers *row = kMapTriggers; row->mapId != TORN_WORLD_NO_MAP; ++row) {
        if (row->mapId == mapId) {
            return row->triggers;
        }
    }
    return nullptr;
}
