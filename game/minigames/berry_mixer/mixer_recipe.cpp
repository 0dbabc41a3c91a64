/*
 * Turns the players' berries and the record of the stirring into a treat and its result figures.
 * MixerPlay_MakeTreat adds up the berries, scales the flavours by the time taken, subtracts burns
 * and spills, and passes the outcome to Treat_Make. It leaves the kind and level in the play
 * state, where MixerPlay_WriteResults reads them, so the treat has to be made first.
 */
#include "game/minigames/berry_mixer/mixer_rules.h"

#include "game/data/items/berry_data.h"
#include "game/system/memory/heap.h"

namespace {

// Indexed by player count; a lone player has factor 0 and so no bonus.
const u32 kBonusFactor[MIXER_PLAYERS_MAX + 1] = { 0, 0, 1, 5, 10 };
constexpr s32 kSmoothnessFloor = 15;
constexpr u32 kBonusCap = 10;

struct BerryValues {
    s32 flavours[TREAT_FLAVOURS];
    s32 smoothness;
    // Tells a loaded berry from none, so that empty slots are not counted as duplicates of each
    // other.
    bool present;
};

// A berry that is none of the 64 (or whose record is missing) adds nothing.
BerryValues LoadBerry(u32 item, u32 heapId)
{
    BerryValues values {};
    BerryData *data = item != 0 ? BerryData_Load(item, heapId) : nullptr;
    if (data == nullptr) {
        return values;
    }
    for (u32 i = 0; i < TREAT_FLAVOURS; i++) {
        values.flavours[i] = static_cast<s32>(BerryData_GetValue(data, BERRY_VALUE_FLAVOR_FIRST + i));
    }
    values.smoothness = static_cast<s32>(BerryData_GetValue(data, BERRY_VALUE_SMOOTHNESS));
    values.present = true;
    Heap_Free(data);
    return values;
}

u32 BerryOfSlot(const MixerShared *shared, u32 slot)
{
    const u32 id = shared->slots[slot];
    return id < MIXER_PLAYERS_MAX ? shared->berries[id] : 0;
}

} // namespace

u32 MixerBonus_GetSmoothnessBonus(u32 count, u32 playerCount)
{
    const u32 factor = kBonusFactor[playerCount > MIXER_PLAYERS_MAX ? MIXER_PLAYERS_MAX : playerCount];
    // Whole sixes count: 125 with three players gives 20 * 5 / 10 = 10. The product is 64 bits
    // wide so that a large count cannot overflow.
    const u64 bonus = u64 { count / 6 } * factor / 10;
    return bonus > MIXER_COUNT_MAX ? MIXER_COUNT_MAX : static_cast<u32>(bonus);
}

u32 MixerPlay_MakeTreat(MixerPlayState *play, Treat *treat, const MixerShared *shared, u32 playerCount, u32 heapId)
{
    const u32 n = playerCount < 1 ? 1 : (playerCount > MIXER_PLAYERS_MAX ? MIXER_PLAYERS_MAX : playerCount);
    s32 sums[TREAT_FLAVOURS] = {};
    s32 smoothnessSum = 0;
    u32 largestCount = 0;
    for (u32 i = 0; i < n; i++) {
        const u32 item = BerryOfSlot(shared, i);
        const BerryValues values = LoadBerry(item, heapId);
        if (values.present) {
            u32 same = 0;
            for (u32 j = 0; j < n; j++) {
                same += BerryOfSlot(shared, j) == item;
            }
            largestCount = same > largestCount ? same : largestCount;
        }
        for (u32 f = 0; f < TREAT_FLAVOURS; f++) {
            sums[f] += values.flavours[f];
        }
        smoothnessSum += values.smoothness;
    }
    // Two players with the same berry are enough to spoil the treat.
    u32 foul = largestCount >= 2 && n >= 2;
    // Signed, so that a small sum cannot wrap round to a huge smoothness.
    s32 smoothness = smoothnessSum / static_cast<s32>(n) - static_cast<s32>(n);

    s32 values[TREAT_FLAVOURS];
    s32 negative = 0;
    for (u32 f = 0; f < TREAT_FLAVOURS; f++) {
        // Each flavour loses the one after it, and the last wraps round to the first. Every
        // negative result then takes one point off all flavours.
        values[f] = sums[f] - sums[(f + 1) % TREAT_FLAVOURS];
        negative += values[f] < 0;
    }
    for (s32 &value : values) {
        value -= negative;
    }
    if (negative > 3) {
        foul = 1;
    }

    const u32 frames = play->frames == 0 ? 1 : play->frames;
    // Ten times a percentage, rounded below to a whole one. 1800 frames give 1000 and so 100
    // percent; 1900 give 947, raised to 957 and cut to 95.
    u32 t = 1800000 / frames;
    if (t % 10 > 4) {
        t += 10;
    }
    t /= 10;
    u8 bytes[TREAT_FLAVOURS];
    for (u32 f = 0; f < TREAT_FLAVOURS; f++) {
        s64 w = static_cast<s64>(values[f]) * t;
        // Rounds to the nearest whole: 7 at 95 percent is 665, raised to 765 and cut to 7. Burns
        // and spills come off after the scaling, so time does not soften them.
        if (w % 100 > 49) {
            w += 100;
        }
        w = w / 100 - play->burns - play->spills;
        bytes[f] = static_cast<u8>(w < 0 ? 0 : (w > 255 ? 255 : w));
    }
    if (n > 1) {
        const u32 bonus = MixerBonus_GetSmoothnessBonus(play->bonusCount, n);
        // The bonus lowers smoothness by at most 10, and the floor applies afterwards: 28 can drop
        // to 18, but 20 stops at 15.
        smoothness -= static_cast<s32>(bonus > kBonusCap ? kBonusCap : bonus);
    }
    if (smoothness < kSmoothnessFloor) {
        smoothness = kSmoothnessFloor;
    }
    const u32 kind = Treat_Make(treat, bytes, static_cast<u8>(smoothness > 255 ? 255 : smoothness), foul);
    play->treatKind = kind;
    play->treatLevel = Treat_GetLevel(treat);
    return kind;
}

void MixerPlay_WriteResults(const MixerPlayState *play, MixerResults *out, u32 playerCount)
{
    *out = {};
    out->spills = play->spills;
    out->burns = play->burns;
    out->bonus = MixerBonus_GetSmoothnessBonus(play->bonusCount, playerCount);
    out->kind = static_cast<u8>(play->treatKind);
    out->level = static_cast<u8>(play->treatLevel);
    // Counts 30 frames to a second: 4000 frames are 2 minutes, 13 seconds and 33 hundredths.
    const u32 minutes = play->frames / 1800;
    const u32 rest = play->frames - minutes * 1800;
    const u32 seconds = rest / 30;
    out->minutes = static_cast<u8>(minutes > 255 ? 255 : minutes);
    out->seconds = static_cast<u8>(seconds);
    out->hundredths = static_cast<u8>((rest - seconds * 30) * 100 / 30);
}
