/*
 * Looks up a nature's liked and disliked flavours in one table and uses the pair twice: to compare
 * a treat's two strengths for a reaction, and to scale two gains before all six are added to the
 * creature. A nature without a preference gives a neutral reaction and unscaled gains.
 */
#include "game/data/goods/treat_rules.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/nature.h"
#include "game/data/goods/treat_case.h"

#include <algorithm>

namespace {

// One past the last flavour index, so it must be tested for before it is used to index flavours.
constexpr u8 kNone = 5;
constexpr u32 kGains = 6;
constexpr u32 kTop = 255;

struct Flavours {
    u8 liked;
    u8 disliked;
};

// Indexed by nature, as liked then disliked. A row holds two different flavours or 5 twice, so
// testing liked alone is enough.
constexpr Flavours kByNature[NATURE_COUNT] = {
    { 5, 5 }, { 0, 4 }, { 0, 2 }, { 0, 1 }, { 0, 3 }, { 4, 0 }, { 5, 5 }, { 4, 2 }, { 4, 1 }, { 4, 3 },
    { 2, 0 }, { 2, 4 }, { 5, 5 }, { 2, 1 }, { 2, 3 }, { 1, 0 }, { 1, 4 }, { 1, 2 }, { 5, 5 }, { 1, 3 },
    { 3, 0 }, { 3, 4 }, { 3, 2 }, { 3, 1 }, { 5, 5 },
};

Flavours FlavoursOf(u32 nature)
{
    return nature < NATURE_COUNT ? kByNature[nature] : Flavours { kNone, kNone };
}

} // namespace

u32 Treat_GetNatureReaction(const Treat *treat, u32 nature)
{
    const Flavours f = FlavoursOf(nature);
    if (treat == nullptr || f.liked == kNone) {
        return TREAT_REACTION_NEITHER;
    }
    const u8 liked = treat->flavours[f.liked];
    const u8 disliked = treat->flavours[f.disliked];
    if (liked == disliked) {
        return TREAT_REACTION_NEITHER;
    }
    return liked > disliked ? TREAT_REACTION_LIKED : TREAT_REACTION_DISLIKED;
}

void Treat_ApplyToCreature(const Treat *treat, CreatureRecord *creature)
{
    if (treat == nullptr || creature == nullptr) {
        return;
    }
    // Wider than the treat's bytes because scaling can pass 255: a liked 255 becomes 280.
    u32 gains[kGains];
    for (u32 n = 0; n < TREAT_FLAVOURS; ++n) {
        gains[n] = treat->flavours[n];
    }
    gains[TREAT_FLAVOURS] = treat->quality;
    const Flavours f = FlavoursOf(Creature_GetNature(creature));
    if (f.liked != kNone) {
        // Single precision, as the gains were always worked out.
        gains[f.liked] = static_cast<u32>(static_cast<float>(gains[f.liked]) * 1.1f);
        // Truncation bites at small strengths: a liked 9 stays 9 (from 9.9), while a disliked 1
        // drops to 0 (from 0.9).
        gains[f.disliked] = static_cast<u32>(static_cast<float>(gains[f.disliked]) * 0.9f);
    }
    for (u32 n = 0; n < kGains; ++n) {
        const u32 now = Creature_GetValue(creature, CREATURE_VALUE_CONTEST_FIRST + n, nullptr);
        const u32 value = std::min(kTop, now + gains[n]);
        Creature_SetValue(creature, CREATURE_VALUE_CONTEST_FIRST + n, &value);
    }
    const u32 friendship = Creature_GetValue(creature, CREATURE_VALUE_FRIENDSHIP, nullptr);
    if (friendship < kTop) {
        const u32 value = friendship + 1;
        Creature_SetValue(creature, CREATURE_VALUE_FRIENDSHIP, &value);
    }
}
