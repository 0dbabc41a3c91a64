#include "game/contests/contest_effect.h"

#include "game/system/frame/debug_assert.h"

namespace {

struct EffectRow {
    u16 first;
    u16 second;
    u16 appeal;
};

constexpr EffectRow kEffects[CONTEST_EFFECT_COUNT] = {
    { 0, 0, 0 }, { 0, 1, 20 }, { 2, 3, 20 }, { 4, 5, 0 }, { 6, 7, 20 }, { 8, 9, 30 }, { 10, 11, 10 },
    { 12, 13, 20 }, { 14, 15, 0 }, { 16, 17, 0 }, { 18, 19, 20 }, { 20, 21, 0 }, { 22, 23, 0 }, { 24, 25, 20 },
    { 26, 27, 20 }, { 28, 29, 20 }, { 30, 31, 0 }, { 32, 33, 20 }, { 34, 35, 20 }, { 36, 37, 20 }, { 38, 39, 10 },
    { 40, 41, 0 }, { 42, 43, 20 }, { 44, 45, 10 },
};
constexpr u32 kOneEntryFirst = 45;

const EffectRow &Row(u32 effect)
{
    if (effect >= CONTEST_EFFECT_COUNT) {
        Debug_AssertFailed();
        return kEffects[0];
    }
    return kEffects[effect];
}

} // namespace

u32 ContestEffect_GetAppeal(u32 effect)
{
    return Row(effect).appeal;
}

void ContestEffect_GetDescriptionEntries(u32 effect, u16 *first, u16 *second)
{
    const EffectRow &row = Row(effect);
    *first = row.first;
    *second = row.second;
}

u32 ContestEffect_GetDescriptionId(u32 effect)
{
    return (effect < CONTEST_EFFECT_COUNT ? effect : (Debug_AssertFailed(), 0u)) + kOneEntryFirst;
}
