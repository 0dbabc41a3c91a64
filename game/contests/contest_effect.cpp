/*
 * Looks up fixed tables by effect id: one holds the appeal and the pair of description entries,
 * the other up to five result messages. Each getter turns an id outside the tables into effect 0
 * after a failed check, so no lookup leaves the arrays. Nothing here keeps state, so calls may
 * come in any order.
 */
#include "game/contests/contest_effect.h"

#include "game/system/frame/debug_assert.h"

namespace {

struct EffectMessage {
    u16 entry; // bank 211; CONTEST_EFFECT_NO_MESSAGE none
    u16 kind;
};

struct EffectRow {
    u16 first;
    u16 second;
    u16 appeal;
};

constexpr u16 N = CONTEST_EFFECT_NO_MESSAGE;
constexpr EffectMessage kNone { N, 0 };

// The row is the effect id and the column the message number, so a gap between filled columns has
// to stay as kNone. Effect 6 has messages 0, 1 and 4 and nothing at 2 and 3.
constexpr EffectMessage kMessages[CONTEST_EFFECT_COUNT][CONTEST_EFFECT_MESSAGES] = {
    { { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 } },
    { { 0, 2 }, { 1, 7 }, kNone, kNone, kNone },
    { { 2, 2 }, { 3, 7 }, kNone, kNone, kNone },
    { { 4, 2 }, { 5, 2 }, { 6, 2 }, { 7, 2 }, kNone },
    { { 8, 8 }, kNone, kNone, kNone, kNone },
    { kNone, kNone, kNone, kNone, kNone },
    { { 9, 2 }, { 10, 2 }, kNone, kNone, { 11, 2 } },
    { { 12, 2 }, kNone, kNone, kNone, kNone },
    { { 13, 5 }, kNone, kNone, kNone, kNone },
    { { 14, 2 }, { 15, 2 }, kNone, kNone, { 16, 2 } },
    { { 17, 0 }, kNone, kNone, kNone, kNone },
    { { 18, 9 }, kNone, kNone, kNone, kNone },
    { { 19, 7 }, kNone, kNone, kNone, kNone },
    { { 20, 0 }, kNone, kNone, kNone, kNone },
    { { 21, 0 }, kNone, kNone, kNone, kNone },
    { { 22, 9 }, kNone, kNone, kNone, kNone },
    { { 23, 5 }, kNone, kNone, kNone, kNone },
    { { 24, 0 }, kNone, kNone, kNone, kNone },
    { { 25, 0 }, kNone, kNone, kNone, kNone },
    { { 26, 0 }, kNone, kNone, kNone, kNone },
    { { 27, 0 }, kNone, kNone, kNone, kNone },
    { { 28, 2 }, { 29, 2 }, { 30, 2 }, { 31, 2 }, kNone },
    { { 32, 0 }, kNone, kNone, kNone, kNone },
    { { 33, 2 }, kNone, kNone, kNone, kNone },
};

// From effect 1 on, the pair is 2 * effect - 2 and 2 * effect - 1: effect 6 has entries 10 and 11.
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

void ContestEffect_GetResultMessage(u32 effect, u32 k, u16 *entry, u16 *kind)
{
    if (effect >= CONTEST_EFFECT_COUNT) {
        Debug_AssertFailed();
        effect = 0;
    }
    // A number past the row falls back to column 0, not to kNone, so k = 5 reads the same message
    // as k = 0.
    const EffectMessage &m = kMessages[effect][k >= 1 && k < CONTEST_EFFECT_MESSAGES ? k : 0];
    *entry = m.entry;
    *kind = m.kind;
}

u32 ContestEffect_GetDescriptionId(u32 effect)
{
    // The comma expression runs the failed check and then yields 0, so a bad id gives entry 45;
    // effect 23 gives 68.
    return (effect < CONTEST_EFFECT_COUNT ? effect : (Debug_AssertFailed(), 0u)) + kOneEntryFirst;
}
