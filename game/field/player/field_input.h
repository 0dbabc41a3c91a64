#pragma once
// The field's per-frame input: while input is not paused, the map is
// active and no field task runs, the keys become a FieldInput, the checks
// of the location mode run in a fixed order (level script, trainer sight,
// step triggers, warps, encounters, talking, signs, tile scripts, the
// registered item, the start menu), and the first that starts something
// ends the frame's checks; when none does, step control moves the player.
// Map 326 is always handled as mode 0. Scripts start through the script
// manager; warps through the starters the overworld events hand over (none
// handed over: no warp starts). A warp to a map outside the header table,
// back to the special location from a map other than 4095, or through a
// door faced up or down starts nothing. Main thread only.
//
// Sources: field_input.cpp.
#include "zul/types.h"

struct BgEvent;
struct CoordEvent;
struct FieldSystem;
struct Location;
struct MapObject;

enum FieldInputBit : u8 {
    FIELD_INPUT_CHECK = 0x01,
    FIELD_INPUT_STEP_ENDED = 0x02,
    FIELD_INPUT_MENU = 0x04,
    FIELD_INPUT_USE_ITEM = 0x08,
    FIELD_INPUT_DIR_HELD = 0x10,
    FIELD_INPUT_DIR_PUSHED = 0x20,
    FIELD_INPUT_WALK_ENDED = 0x40,
};

inline constexpr u8 FIELD_INPUT_NO_DIRECTION = 255;

struct FieldInput {
    u8 bits;
    u8 keyDirection;
    u8 pushDirection;
    u16 newKeys;
    u16 heldKeys;
};

inline constexpr u32 SOUND_MENU_OPEN = 1533;
inline constexpr u16 MAP_ID_ALWAYS_NORMAL_INPUT = 326;
inline constexpr u16 SCRIPT_REPEL_ENDED = 2032;
inline constexpr u16 SCRIPT_POISON_FAINT = 2003;
inline constexpr u16 SCRIPT_DAY_CARE = 2031;
inline constexpr u16 SCRIPT_UNION_ROOM_GROUP = 5;
inline constexpr u16 SCRIPT_LINK_ROOM_EXIT = 9101;
inline constexpr u16 VAR_STEP_TOTAL = 0x403A;
inline constexpr u16 VAR_FRIENDSHIP_STEPS = 0x404A;
inline constexpr u32 FLAG_PARTNER_FOLLOWS = 2401;
inline constexpr u32 FLAG_FIELD_ACTION_1 = 2402;
inline constexpr u32 FLAG_WALK_ENDED_MARK = 2405;
inline constexpr u32 FLAG_MIGRATION_PARK = 2425;

// The warp flows of the overworld events.
struct FieldWarpStarters {
    void (*plain)(FieldSystem *fieldSystem, const Location *destination);
    void (*door)(FieldSystem *fieldSystem, const Location *destination, u32 kind);
    void (*spin)(FieldSystem *fieldSystem, const Location *destination);
    // Ends the union or link room and takes the player back to where it
    // was entered.
    void (*leaveLinkRoom)(FieldSystem *fieldSystem);
};
void FieldInput_SetWarpStarters(const FieldWarpStarters *starters);
// The trainers' sight test (1 when a trainer saw the player and its
// encounter started): FieldSystem_CheckTrainerSight unless another is
// handed over; null restores it.
using TrainerSightCheck = int (*)(FieldSystem *fieldSystem, u32 doubleBattlePossible);
void FieldInput_SetTrainerSightCheck(TrainerSightCheck check);

// Called first in every field frame.
void FieldSystem_HandleInput(FieldSystem *fieldSystem);
// The gate of the frame's input.
bool FieldSystem_IsInputHandled(const FieldSystem *fieldSystem);
void FieldInput_Clear(FieldInput *input);
void FieldInput_Build(FieldInput *input, FieldSystem *fieldSystem, u16 newKeys, u16 heldKeys);

int FieldEvents_CheckNormal(FieldInput *input, FieldSystem *fieldSystem);
int FieldEvents_CheckUnderground(FieldInput *input, FieldSystem *fieldSystem);
int FieldEvents_CheckUnionRoom(FieldInput *input, FieldSystem *fieldSystem);
int FieldEvents_CheckLinkRoom(FieldInput *input, FieldSystem *fieldSystem);
int FieldEvents_CheckAlternateWorld(FieldInput *input, FieldSystem *fieldSystem);

void FieldSystem_GetFacingTile(FieldSystem *fieldSystem, s32 *x, s32 *z);
bool FieldSystem_GetFacingObject(FieldSystem *fieldSystem, MapObject **object);
s32 FieldSystem_FindBgEventAhead(FieldSystem *fieldSystem, const BgEvent *events, u32 count);
s32 FieldSystem_FindCoordEvent(FieldSystem *fieldSystem, const CoordEvent *events, u32 count);
// Also makes the entrance location this warp; false (nothing written) for
// no warp there or one that leads nowhere.
bool FieldSystem_GetWarpAt(FieldSystem *fieldSystem, s32 x, s32 z, Location *destination);
s32 FieldEvents_GetBehaviorScript(FieldSystem *fieldSystem, u32 behavior);
void FieldSystem_RememberWorldExit(FieldSystem *fieldSystem);
void FieldSystem_SetEscapeLocation(FieldSystem *fieldSystem, const Location *location);
