/*
 * Answers whether a field-move row can be used where the player stands. FieldMove_BuildContext
 * fills the context, the caller adds target and tile bits, and FieldMove_Check goes through kTable
 * to a Checked wrapper and on to the row's own function in kChecks. A check returns the first
 * refusal it meets, so the order of its tests decides which answer is given. Map and flags come
 * from the context as built, while badges, avatar form and system flags are looked up at the time
 * of the check.
 */
#include "game/field_effects/progress/field_moves.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_header.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"

namespace {

// FieldMove_BuildContext compares the saved weather with these: 14 sets the bit row 4 needs, 16
// the bit row 8 needs.
constexpr u32 kWeatherFog = 14;
constexpr u32 kWeatherDark = 16;
constexpr u32 kFormOnWater = 2;
constexpr u32 kGimmickAltWorld = 9;

// Bit positions of the FieldMoveFlag masks, so both lists must change together: kBitTarget84 is 3
// and FIELD_MOVE_FLAG_TARGET_84 is 1 << 3.
constexpr u32 kBitTarget86 = 0;
constexpr u32 kBitWaterAhead = 2;
constexpr u32 kBitTarget84 = 3;
constexpr u32 kBitWeather14 = 4;
constexpr u32 kBitTarget85 = 5;
constexpr u32 kBitBehavior19 = 6;
constexpr u32 kBitWallAhead = 7;
constexpr u32 kBitWeather16 = 8;

VarsFlags *Vars(const FieldMoveContext *context)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    return fieldSystem != nullptr && fieldSystem->saveData != nullptr ? SaveData_GetVarsFlags(fieldSystem->saveData)
                                                                       : nullptr;
}

bool InRestrictedZone(const FieldMoveContext *context)
{
    VarsFlags *vars = Vars(context);
    return SystemFlags_IsInCatchingZone(vars) || SystemFlags_IsInTransferPark(vars);
}

// Asks the avatar for its form instead of a context bit, so it does not depend on what the caller
// filled in. Without an avatar the answer is no.
bool OnWater(const FieldMoveContext *context)
{
    const PlayerAvatar *avatar = context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem)
                                                                 : nullptr;
    return avatar != nullptr && PlayerAvatar_GetForm(avatar) == kFormOnWater;
}

// The moves that clear a thing or a tile: badge, then the bit.
u32 BadgeAndBit(const FieldMoveContext *context, u32 badge, u32 bit)
{
    // The badge comes first, so a player who lacks it gets that answer even when the target is
    // absent too.
    if (!FieldMoveCheck_HasBadge(context, badge)) {
        return FIELD_MOVE_NO_BADGE;
    }
    return FieldMoveCheck_HasFlag(context, bit) ? FIELD_MOVE_USABLE : FIELD_MOVE_NOT_HERE;
}

// Badge numbers do not follow row numbers: row 0 asks for badge 1, row 3 for badge 5 and row 5 for
// badge 0.
u32 CheckRow0(const FieldMoveContext *c, u32) { return BadgeAndBit(c, 1, kBitTarget86); }

// The partner is tested before the restricted zones, so with both true the answer is
// FIELD_MOVE_NOT_WITH_PARTNER.
u32 CheckFly(const FieldMoveContext *c, u32)
{
    if (!FieldMoveCheck_HasBadge(c, 2)) {
        return FIELD_MOVE_NO_BADGE;
    }
    if (!MapHeader_IsTravelAllowed(c->mapId)) {
        return FIELD_MOVE_NOT_HERE;
    }
    if (FieldMoveCheck_IsPartnerFollowing(c)) {
        return FIELD_MOVE_NOT_WITH_PARTNER;
    }
    return InRestrictedZone(c) ? FIELD_MOVE_NOT_HERE : FIELD_MOVE_USABLE;
}

u32 CheckWater(const FieldMoveContext *c, u32)
{
    if (!FieldMoveCheck_HasBadge(c, 3)) {
        return FIELD_MOVE_NO_BADGE;
    }
    // Must come before the water-ahead test: a player already on water may have more of it ahead
    // and would otherwise pass as usable.
    if (OnWater(c)) {
        return FIELD_MOVE_ALREADY_ON_WATER;
    }
    if (!FieldMoveCheck_HasFlag(c, kBitWaterAhead)) {
        return FIELD_MOVE_NOT_HERE;
    }
    return FieldMoveCheck_IsPartnerFollowing(c) ? FIELD_MOVE_NOT_WITH_PARTNER : FIELD_MOVE_USABLE;
}

u32 CheckRow3(const FieldMoveContext *c, u32) { return BadgeAndBit(c, 5, kBitTarget84); }
u32 CheckRow4(const FieldMoveContext *c, u32) { return BadgeAndBit(c, 4, kBitWeather14); }

// Differs from BadgeAndBit by the water test: on water the move is refused even when target 85 is
// there.
u32 CheckRow5(const FieldMoveContext *c, u32)
{
    if (!FieldMoveCheck_HasBadge(c, 0)) {
        return FIELD_MOVE_NO_BADGE;
    }
    if (OnWater(c)) {
        return FIELD_MOVE_NOT_HERE;
    }
    return FieldMoveCheck_HasFlag(c, kBitTarget85) ? FIELD_MOVE_USABLE : FIELD_MOVE_NOT_HERE;
}

u32 CheckRow6(const FieldMoveContext *c, u32) { return BadgeAndBit(c, 7, kBitBehavior19); }

// The wall is tested before the partner, so without a wall the answer is FIELD_MOVE_NOT_HERE
// whether or not someone follows.
u32 CheckWall(const FieldMoveContext *c, u32)
{
    if (!FieldMoveCheck_HasBadge(c, 6)) {
        return FIELD_MOVE_NO_BADGE;
    }
    if (!FieldMoveCheck_HasFlag(c, kBitWallAhead)) {
        return FIELD_MOVE_NOT_HERE;
    }
    return FieldMoveCheck_IsPartnerFollowing(c) ? FIELD_MOVE_NOT_WITH_PARTNER : FIELD_MOVE_USABLE;
}

// From this row to row 12 no badge is asked for; here the weather bit alone decides.
u32 CheckRow8(const FieldMoveContext *c, u32)
{
    return FieldMoveCheck_HasFlag(c, kBitWeather16) ? FIELD_MOVE_USABLE : FIELD_MOVE_NOT_HERE;
}

// Ends like CheckFly, but has no badge test and asks the map header a different travel question.
u32 CheckHealSpotReturn(const FieldMoveContext *c, u32)
{
    if (!MapHeader_IsTravelAllowedOutsideTown(c->mapId)) {
        return FIELD_MOVE_NOT_HERE;
    }
    if (FieldMoveCheck_IsPartnerFollowing(c)) {
        return FIELD_MOVE_NOT_WITH_PARTNER;
    }
    return InRestrictedZone(c) ? FIELD_MOVE_NOT_HERE : FIELD_MOVE_USABLE;
}

u32 CheckEscape(const FieldMoveContext *c, u32)
{
    // Both must hold: a dungeon whose header forbids escape is refused, and so is a map that
    // allows escape but is no dungeon.
    if (!MapHeader_IsDungeon(c->mapId) || !MapHeader_IsEscapeAllowed(c->mapId)) {
        return FIELD_MOVE_NOT_HERE;
    }
    return FieldMoveCheck_IsPartnerFollowing(c) ? FIELD_MOVE_NOT_WITH_PARTNER : FIELD_MOVE_USABLE;
}

// Narrower than InRestrictedZone: the catching zone does not stop this move.
u32 CheckLure(const FieldMoveContext *c, u32)
{
    return SystemFlags_IsInTransferPark(Vars(c)) ? FIELD_MOVE_NOT_HERE : FIELD_MOVE_USABLE;
}

u32 CheckRow12(const FieldMoveContext *c, u32)
{
    return c->fieldSystem != nullptr && FieldSystem_HasSpecialState(c->fieldSystem, kGimmickAltWorld)
        ? FIELD_MOVE_NOT_HERE
        : FIELD_MOVE_USABLE;
}

// The index is the row number. A new row needs an entry here and in kTable together with a larger
// FIELD_MOVE_ROW_COUNT; a list shorter than the count would end in null pointers.
constexpr FieldMoveCheckFunc kChecks[FIELD_MOVE_ROW_COUNT] = {
    CheckRow0, CheckFly, CheckWater, CheckRow3, CheckRow4, CheckRow5, CheckRow6, CheckWall, CheckRow8,
    CheckHealSpotReturn, CheckEscape, CheckLure, CheckRow12,
};

// Given out for rows past the table, so the result of FieldMove_GetCheck can be called without a
// null test.
u32 CheckRefused(const FieldMoveContext *, u32)
{
    return FIELD_MOVE_NOT_HERE;
}

// Every row first asks whether field moves work in this room at all.
template <u32 Row>
u32 Checked(const FieldMoveContext *context, u32 row)
{
    // The row functions read the context without testing it, so null has to stop here.
    if (context == nullptr || !FieldMove_IsAllowedHere(context)) {
        return FIELD_MOVE_NOT_HERE;
    }
    // The template argument picks the function; the runtime row is only handed on. A pointer from
    // FieldMove_GetCheck therefore runs its own check whatever number it is called with.
    return kChecks[Row](context, row);
}

// A plain function pointer cannot carry a row number, so each row gets its own instantiation.
constexpr FieldMoveCheckFunc kTable[FIELD_MOVE_ROW_COUNT] = {
    Checked<0>, Checked<1>, Checked<2>, Checked<3>, Checked<4>, Checked<5>, Checked<6>, Checked<7>, Checked<8>,
    Checked<9>, Checked<10>, Checked<11>, Checked<12>,
};

} // namespace

void FieldMove_BuildContext(FieldSystem *fieldSystem, FieldMoveContext *context)
{
    *context = {};
    // Stored before the early returns, because the checks reach the save and the avatar through
    // it. Without a location, mapId stays 0 and no flags are set.
    context->fieldSystem = fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->location == nullptr) {
        return;
    }
    context->mapId = static_cast<u32>(fieldSystem->location->mapId);
    if (fieldSystem->saveData == nullptr) {
        return;
    }
    // The saved weather is one value, so at most one of the two bits is set.
    const u16 weather = FieldSaveState_GetWeather(SaveData_GetFieldSaveState(fieldSystem->saveData));
    if (weather == kWeatherFog) {
        context->flags |= FIELD_MOVE_FLAG_WEATHER_14;
    } else if (weather == kWeatherDark) {
        context->flags |= FIELD_MOVE_FLAG_WEATHER_16;
    }
}

// The ids and bits do not run in the same order: 84 is bit 3, 85 is bit 5 and 86 is bit 0.
u16 FieldMove_TargetFlags(u32 graphicsId)
{
    switch (graphicsId) {
    case 86:
        return FIELD_MOVE_FLAG_TARGET_86;
    case 84:
        return FIELD_MOVE_FLAG_TARGET_84;
    case 85:
        return FIELD_MOVE_FLAG_TARGET_85;
    default:
        return 0;
    }
}

bool FieldMove_IsAllowedHere(const FieldMoveContext *context)
{
    const FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr) {
        // Without a field system there is no location mode to refuse by, so the decision is left
        // to the row's own tests.
        return true;
    }
    const s32 mode = fieldSystem->locationMode;
    return mode != LOCATION_MODE_UNION_ROOM && mode != LOCATION_MODE_LINK_ROOM;
}

FieldMoveCheckFunc FieldMove_GetCheck(u32 row)
{
    return row < FIELD_MOVE_ROW_COUNT ? kTable[row] : CheckRefused;
}

u32 FieldMove_Check(const FieldMoveContext *context, u32 row)
{
    return FieldMove_GetCheck(row)(context, row);
}

bool FieldMoveCheck_HasFlag(const FieldMoveContext *context, u32 bit)
{
    // flags has 16 bits, so a higher bit number answers false. The shift binds before the mask:
    // flags 0x0008 with bit 3 gives 1.
    return bit < 16 && (context->flags >> bit & 1) != 0;
}

bool FieldMoveCheck_HasBadge(const FieldMoveContext *context, u32 badge)
{
    const FieldSystem *fieldSystem = context->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        // No save counts as no badge, so the rows that need one answer FIELD_MOVE_NO_BADGE.
        return false;
    }
    return TrainerInfo_HasBadge(SaveData_GetTrainerInfo(fieldSystem->saveData), badge) != 0;
}

bool FieldMoveCheck_IsPartnerFollowing(const FieldMoveContext *context)
{
    return SystemFlags_IsPartnerFollowing(Vars(context));
}
