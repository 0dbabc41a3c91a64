// The visual round's judging: condition from the contest stats and the
// held item, accessory points from the theme's table, hearts and bonus by
// the rank's thresholds (a linked contest has its own row).
#include "game/contests/visual_round.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

namespace {

// Turns each contestant's stats, held item and photo accessories into stored scores, and those
// scores into hearts (0-8) and bonus (0-4). Contest_ComputeAccessoryPoints and
// Contest_ComputeConditionPoints fill manager->scores and must run before Contest_GetVisualHearts
// and Contest_GetVisualBonus, which work from the stored values on each call. Both conversions
// pick a threshold row by rank, or the last row when linked.
constexpr u32 kFirstThemeMember = 3;
constexpr u32 kSheenField = CREATURE_VALUE_CONTEST_FIRST + 5;
constexpr u32 kFirstItem = 260; // the type's own item is 260 + type

// Each row must rise from left to right, because the counting loops stop at the first threshold
// not met.
constexpr s32 kHeartThresholds[CONTEST_RANK_COUNT + 1][8] = {
    { 10, 20, 30, 40, 50, 60, 70, 80 },
    { 90, 110, 130, 150, 170, 190, 210, 230 },
    { 170, 200, 230, 260, 290, 320, 350, 380 },
    { 320, 360, 400, 440, 480, 520, 560, 600 },
    { 100, 200, 300, 400, 450, 500, 550, 600 },
};
constexpr s32 kBonusThresholds[CONTEST_RANK_COUNT + 1][3] = {
    { 3, 5, 8 },
    { 5, 10, 15 },
    { 7, 15, 23 },
    { 10, 20, 30 },
    { 10, 20, 30 },
};

u32 Row(u32 rank, u32 linked)
{
    // A rank out of range also takes the last row, so the index always fits the tables.
    return linked != 0 || rank >= CONTEST_RANK_COUNT ? CONTEST_RANK_COUNT : rank;
}

s32 Value(const CreatureRecord *creature, u32 field)
{
    return static_cast<s32>(Creature_GetValue(creature, field, nullptr));
}

} // namespace

// Without a photo or a table the sum is 0, so a missing archive costs points but does not stop the
// round.
s32 Contest_SumAccessoryPoints(const ContestPhoto *photo, const u8 *table, u32 size)
{
    if (photo == nullptr || table == nullptr) {
        return 0;
    }
    s32 sum = 0;
    for (u32 slot = 0; slot < CONTEST_PHOTO_CLIPS; slot++) {
        if (ContestPhoto_HasClip(photo, slot) == 0) {
            continue;
        }
        PhotoClip clip {};
        ContestPhoto_GetClip(photo, slot, &clip);
        // A table shorter than the accessory ids gives the rest nothing.
        sum += clip.accessory < size ? table[clip.accessory] : 0;
    }
    return sum;
}

s32 Contest_ComputeCondition(const CreatureRecord *creature, u32 type)
{
    if (creature == nullptr) {
        return 0;
    }
    const u32 t = type % CONTEST_TYPE_COUNT;
    // Adding 4 steps one type back around the ring of five without going below zero: type 0 has
    // the neighbours 4 and 1.
    const u32 below = (t + 4) % CONTEST_TYPE_COUNT;
    const u32 above = (t + 1) % CONTEST_TYPE_COUNT;
    const s32 primary = Value(creature, CREATURE_VALUE_CONTEST_FIRST + t);
    const s32 neighbours = Value(creature, CREATURE_VALUE_CONTEST_FIRST + below)
        + Value(creature, CREATURE_VALUE_CONTEST_FIRST + above);
    const s32 sheen = Value(creature, kSheenField);
    const u32 item = static_cast<u32>(Value(creature, CREATURE_VALUE_HELD_ITEM));
    s32 multiplier = 100;
    if (item == kFirstItem + t) {
        multiplier = 110;
    } else if (item == kFirstItem + below || item == kFirstItem + above) {
        multiplier = 105;
    }
    // The halving and the percentage both round down. With primary 100, neighbours 60 together,
    // sheen 50 and the type's own item: 100 + 110 / 2 = 155, times 110 / 100 gives 170.
    return multiplier * (primary + (neighbours + sheen) / 2) / 100;
}

// The caller frees the returned table. The size stays 0 unless the load succeeded, so it never
// claims bytes that are not there.
u8 *Contest_LoadThemeAccessoryTable(u32 theme, u32 heapId, u32 *size)
{
    *size = 0;
    const u32 member = kFirstThemeMember + theme;
    const u32 bytes = Archive_Exists(CONTEST_ARCHIVE) ? Archive_GetMemberSizeById(CONTEST_ARCHIVE, member) : 0;
    if (bytes == 0) {
        Contest_Log("archive 90 member %u (theme %u's accessories) missing: no accessory points", member, theme);
        return nullptr;
    }
    auto *table = static_cast<u8 *>(Archive_LoadMemberById(CONTEST_ARCHIVE, member, heapId));
    if (table != nullptr) {
        *size = bytes;
    }
    return table;
}

void Contest_ComputeAccessoryPoints(ContestManager *manager, u32 heapId)
{
    u32 size = 0;
    u8 *table = Contest_LoadThemeAccessoryTable(manager->theme, heapId, &size);
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        const s32 points = Contest_SumAccessoryPoints(manager->photos[slot], table, size);
        // The score is a signed 16-bit field; a larger sum would wrap to a negative number without
        // the limit.
        manager->scores[slot].accessoryPoints = static_cast<s16>(points > 0x7FFF ? 0x7FFF : points);
    }
    if (table != nullptr) {
        Heap_Free(table);
    }
}

void Contest_ComputeConditionPoints(ContestManager *manager)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        const s32 condition = Contest_ComputeCondition(manager->creatures[slot], manager->type);
        manager->scores[slot].condition = static_cast<s16>(condition > 0x7FFF ? 0x7FFF : condition);
    }
}

// Reaching a threshold is enough: at rank 0, unlinked, 30 gives 3 hearts and 29 gives 2.
s32 Contest_HeartsForCondition(s32 condition, u32 rank, u32 linked)
{
    s32 hearts = 0;
    for (s32 threshold : kHeartThresholds[Row(rank, linked)]) {
        if (condition < threshold) {
            break;
        }
        hearts++;
    }
    return hearts;
}

// Here a threshold must be exceeded, and any points at all give 1. At rank 0, unlinked, 5 points
// give 2 and 6 give 3.
s32 Contest_BonusForPoints(s32 points, u32 rank, u32 linked)
{
    if (points == 0) {
        return 0;
    }
    s32 bonus = 1;
    for (s32 threshold : kBonusThresholds[Row(rank, linked)]) {
        if (threshold >= points) {
            break;
        }
        bonus++;
    }
    return bonus;
}

// An invalid slot or a null manager scores 0.
s32 Contest_GetVisualHearts(const ContestManager *manager, u32 slot)
{
    if (manager == nullptr || slot >= CONTEST_SLOTS) {
        return 0;
    }
    return Contest_HeartsForCondition(manager->scores[slot].condition, manager->rank, manager->linked);
}

s32 Contest_GetVisualBonus(const ContestManager *manager, u32 slot)
{
    if (manager == nullptr || slot >= CONTEST_SLOTS) {
        return 0;
    }
    return Contest_BonusForPoints(manager->scores[slot].accessoryPoints, manager->rank, manager->linked);
}
