/*
 * Answers each battle rule from its arguments alone, through constant tables and small thresholds,
 * so no state is kept and the calls need no order. Values past a table fall back to a default
 * entry. B, D and E share one size rule and differ only in how they meet modes 4 and above.
 */
#include "game/facilities/battle/facility_battle.h"

#include "game/facilities/records/facility_trainer.h"
#include "game/system/frame/debug_assert.h"

#include <iterator>

namespace {

constexpr u32 kBackgrounds[] = { 18, 19, 22, 21, 20 };
constexpr u32 kTypesF[] = { 129, 131, 203, 143, 129, 129, 143 };
constexpr u32 kTypes[] = { 129, 131, 143, 143, 129, 129, 129 };
// Indexed by kind. A first id of 0 marks a kind without a boss, and testing for it keeps trainer
// id 0 from matching such a row.
constexpr u16 kBosses[][2] = { { 0, 0 }, { 309, 310 }, { 0, 0 }, { 313, 314 }, { 311, 312 } };

// Callers sort out modes 4 and above first, as every mode from 2 up gets the linked sizes here.
// wholeSide changes nothing below mode 2.
u8 SideSize(u8 mode, bool wholeSide)
{
    return mode < 2 ? 3 : wholeSide ? 4 : 2;
}

} // namespace

u32 Facility_GetBattleBackground(FacilityBattleKind kind)
{
    return kind < std::size(kBackgrounds) ? kBackgrounds[kind] : kBackgrounds[FACILITY_BATTLE_B];
}

u32 FacilityF_GetBattleType(u8 mode)
{
    return mode < std::size(kTypesF) ? kTypesF[mode] : 129;
}

u32 Facility_GetBattleType(u8 mode)
{
    return mode < std::size(kTypes) ? kTypes[mode] : 129;
}

bool Facility_IsLinkMode(u8 mode)
{
    return mode == 2 || mode == 3;
}

u8 FacilityB_GetPartySize(u8 mode)
{
    return mode < 4 ? SideSize(mode, false) : 0;
}

u8 FacilityB_GetOpponentPartySize(u8 mode, bool wholeSide)
{
    return mode < 4 ? SideSize(mode, wholeSide) : 0;
}

u8 FacilityD_GetPartySize(u8 mode, bool wholeSide)
{
    if (mode >= 4) {
        Debug_AssertFailed();
        return 3;
    }
    return SideSize(mode, wholeSide);
}

u8 FacilityE_GetPartySize(u8 mode, bool wholeSide)
{
    return FacilityD_GetPartySize(mode, wholeSide);
}

u8 FacilityC_GetPartySize(u8 mode)
{
    return mode == 1 ? 2 : 1;
}

u8 FacilityB_GetLevel(u8 level)
{
    return level == 1 ? 100 : 50;
}

u8 Facility_LevelCode(u8 level)
{
    return level == 100 ? FACILITY_LEVEL_100 : FACILITY_LEVEL_50;
}

u16 Facility_GetEffectiveWins(u8 mode, u16 rounds, u16 partnerRounds)
{
    // With 3 own rounds and 8 of the partner's, mode 2 gives 8 and mode 0 gives 3.
    return Facility_IsLinkMode(mode) && partnerRounds > rounds ? partnerRounds : rounds;
}

u16 Facility_GetTrainerAiFlags(FacilityBattleKind kind, u8 mode, u16 firstTrainerId, u16 effectiveWins)
{
    // For B, trainer 310 at 0 wins gives 7 in mode 0 but 0 in mode 1.
    if (mode == 0 && kind < std::size(kBosses) && kBosses[kind][0] != 0
        && (firstTrainerId == kBosses[kind][0] || firstTrainerId == kBosses[kind][1])) {
        return 7;
    }
    return effectiveWins <= 1 ? 0 : effectiveWins <= 3 ? 1 : 7;
}
