/*
 * Works out small values for facility rules and screens and passes results on to the record store,
 * a background layer or the link code. Spending points goes through the callbacks held in
 * sRecordCalls, so registration has to come first. Drawing the panel chains several steps: the
 * effective round count is chosen, clamped to 7 and turned into a tilemap, which is written to the
 * layer and then scheduled for copying.
 */
#include "game/facilities/rules/facility_helpers.h"

#include "fx/fx.h"
#include "game/data/facilities/facility_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/frame/game_log.h"
#include "game/system/window/small_ui.h"
#include "game/data/blocks/block_access.h"
#include "game/link/comm_helpers.h"

namespace {

constexpr u8 kGaugeWidth = 48;
constexpr u16 kMaxPanelRound = 7;
constexpr u8 kColumnPattern[FACILITY_D_PANEL_WIDTH] = { 0, 1, 2, 3, 4, 4, 3, 2, 1, 0 };
constexpr u8 kDecisionBit = 0x08;
constexpr u8 kFacilityDModes = 4;
const FacilityRecordCalls *sRecordCalls = nullptr;

bool HasRecordCalls()
{
    return sRecordCalls != nullptr && sRecordCalls->runCountD != nullptr && sRecordCalls->pointsSpentD != nullptr
        && sRecordCalls->friendSlot != nullptr;
}

} // namespace

u8 Facility_GetHpColour(u16 hp, u16 max)
{
    switch (HpBar_GetColourLevel(hp, max, kGaugeWidth)) {
    case 4:
        return 1;
    case 3:
        return 2;
    case 2:
        return 3;
    case 1:
        return 4;
    default:
        return 1;
    }
}

s32 Facility_FxSqrtInt(u32 n)
{
    // Moving n up 12 bits makes it 20.12, and the root comes back in the same format: 4 becomes
    // 16,384 and gives 8,192, which is 2.0. n has to stay below 524,288 for the shifted value to
    // remain positive.
    return FX_Sqrt(static_cast<s32>(n << 12));
}

void FacilityHelpers_RegisterRecordCalls(const FacilityRecordCalls *calls)
{
    // The pointer is kept, not a copy, so the caller's struct has to stay in place while
    // registered.
    sRecordCalls = calls;
}

void FacilityD_SpendPoints(FacilityData *records, u8 mode, int n)
{
    if (records == nullptr || !HasRecordCalls()) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility D points: no records or record ids; nothing spent");
        return;
    }
    // The id helpers give base 0 past mode 3, which would write record 0.
    if (mode >= kFacilityDModes || n < 0) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility D points: mode %u, amount %d refused", mode, n);
        return;
    }
    const u32 amount = static_cast<u32>(n);
    const u32 balanceId = sRecordCalls->runCountD(mode);
    const u32 balanceSlot = sRecordCalls->friendSlot(balanceId);
    const u32 balance = FacilityData_GetRecord(records, balanceId, balanceSlot);
    // Comparing first keeps the unsigned subtraction from wrapping: 30 points less 50 leaves 0.
    FacilityData_SetRecord(records, balanceId, balanceSlot, amount < balance ? balance - amount : 0);
    const u32 spentId = sRecordCalls->pointsSpentD(mode);
    const u32 spentSlot = sRecordCalls->friendSlot(spentId);
    const u32 spent = FacilityData_GetRecord(records, spentId, spentSlot);
    // The sum is taken in 64 bits so that it cannot wrap before the cap: 9,980 plus 50 is stored
    // as 9,999.
    const u64 total = static_cast<u64>(spent) + amount;
    FacilityData_SetRecord(records, spentId, spentSlot,
        total <= FACILITY_D_POINTS_SPENT_CAP ? static_cast<u32>(total) : FACILITY_D_POINTS_SPENT_CAP);
}

u16 FacilityD_GetEffectiveWins(const FacilityDRounds *d)
{
    if (d == nullptr) {
        return 0;
    }
    const bool linked = d->mode == 2 || d->mode == 3;
    return linked && d->partnerRoundCount > d->roundCount ? d->partnerRoundCount : d->roundCount;
}

void FacilityD_DrawRoundPanel(BgConfig *bg, const FacilityDRounds *d, u8 layer)
{
    if (bg == nullptr || d == nullptr) {
        GameLog_Print(GAME_LOG_SCRIPT, "facility D round panel: no config or challenge");
        return;
    }
    u16 panel[FACILITY_D_PANEL_WIDTH * FACILITY_D_PANEL_HEIGHT];
    FacilityD_BuildRoundTilemap(panel, FacilityD_GetEffectiveWins(d));
    Bg_WriteTilemapRect(bg, layer, panel, FACILITY_D_PANEL_X, FACILITY_D_PANEL_Y, FACILITY_D_PANEL_WIDTH,
        FACILITY_D_PANEL_HEIGHT);
    Bg_ScheduleTilemapCopy(bg, layer);
}

u16 FacilityD_ClampRound(u16 round)
{
    return round < kMaxPanelRound ? round : kMaxPanelRound;
}

void FacilityD_BuildRoundTilemap(u16 out[FACILITY_D_PANEL_WIDTH * FACILITY_D_PANEL_HEIGHT], u16 round)
{
    // A round's block is three 32-tile rows high, hence 96 tiles per round, and starts at column
    // 16. Round 2 gives base 208; row 1, column 7 is 208 + 32 + 2 = 242, or 1,266 with the flip
    // bit. The highest tile, 756 at round 7, stays below that bit.
    const u16 base = static_cast<u16>(96 * FacilityD_ClampRound(round) + 16);
    for (u32 row = 0; row < FACILITY_D_PANEL_HEIGHT; ++row) {
        for (u32 column = 0; column < FACILITY_D_PANEL_WIDTH; ++column) {
            u16 tile = static_cast<u16>(base + 32 * row + kColumnPattern[column]);
            if (column >= FACILITY_D_PANEL_WIDTH / 2) {
                tile |= FACILITY_TILE_FLIP_X;
            }
            out[row * FACILITY_D_PANEL_WIDTH + column] = tile;
        }
    }
}

u8 FacilityE_GetCodeValue(u8 event)
{
    return event == 28 ? 1 : 3;
}

u8 FacilityE_GetTier(u8 event)
{
    return event < 9 ? 0 : event < 18 ? 1 : event < 27 ? 2 : 3;
}

void FacilityF_SetLinkDecision(FacilityFLinkDecision *state, u16 value)
{
    // Bit 0 of value alone sets or clears the flag, while the whole word is kept for sending: 2
    // clears the flag and still goes out as 2.
    state->flags = static_cast<u8>((value & 1) != 0 ? state->flags | kDecisionBit : state->flags & ~kDecisionBit);
    state->outgoing = value;
}

u8 FacilityF_GetLinkDecision(const FacilityFLinkDecision *state, u16 partnerWord)
{
    return (state->flags & kDecisionBit) != 0 || partnerWord != 0 ? 1 : 0;
}

void Facility_RecordMetPlayers(SaveData *save)
{
    if (save != nullptr) {
        Comm_RecordMetPlayers(SaveData_GetGlobeData(save));
    }
}
