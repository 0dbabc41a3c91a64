#include "game/facilities/rules/facility_helpers.h"

#include "fx/fx.h"
#include "game/system/window/small_ui.h"

namespace {

constexpr u8 kGaugeWidth = 48;
constexpr u16 kMaxPanelRound = 7;
constexpr u8 kColumnPattern[FACILITY_D_PANEL_WIDTH] = { 0, 1, 2, 3, 4, 4, 3, 2, 1, 0 };
constexpr u8 kDecisionBit = 0x08;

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
    return FX_Sqrt(static_cast<s32>(n << 12));
}

u16 FacilityD_ClampRound(u16 round)
{
    return round < kMaxPanelRound ? round : kMaxPanelRound;
}

void FacilityD_BuildRoundTilemap(u16 out[FACILITY_D_PANEL_WIDTH * FACILITY_D_PANEL_HEIGHT], u16 round)
{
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
    state->flags = static_cast<u8>((value & 1) != 0 ? state->flags | kDecisionBit : state->flags & ~kDecisionBit);
    state->outgoing = value;
}

u8 FacilityF_GetLinkDecision(const FacilityFLinkDecision *state, u16 partnerWord)
{
    return (state->flags & kDecisionBit) != 0 || partnerWord != 0 ? 1 : 0;
}
