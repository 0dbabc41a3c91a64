/*
 * Moves a creature on through its levels and the moves that come with them, and answers yes-or-no
 * questions about its state. Creature_TryLevelUp takes one level at a time, and
 * Creature_TryLearnLevelMove then walks the learnset for the level now stored, with the caller
 * keeping the position between calls. The move functions load the learnset for the creature's
 * species and form into a local buffer, so nothing is shared between calls but the record itself.
 */
#include "game/data/creature/creature_growth.h"

#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/kinds/learnset.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

namespace {

constexpr u32 kFrozen = 0x20;
constexpr u32 kPoisoned = 0x88;
constexpr s32 kFormChangeFirstHour = 4;
constexpr s32 kFormChangeLastHour = 19;

u32 Get(const CreatureRecord *creature, u32 field)
{
    // The fields read through here are plain numbers that come back as the result, so no buffer is
    // passed.
    return Creature_GetValue(creature, field, nullptr);
}

} // namespace

u32 Creature_TryLevelUp(CreatureRecord *creature)
{
    if (creature == nullptr) {
        return 0;
    }
    u32 species = Get(creature, CREATURE_VALUE_SPECIES);
    u32 level = Get(creature, CREATURE_VALUE_LEVEL);
    u32 experience = Get(creature, CREATURE_VALUE_EXPERIENCE);
    u32 most = Species_GetExpForLevel(species, CREATURE_LEVEL_MAX);
    if (experience > most) {
        Creature_SetValue(creature, CREATURE_VALUE_EXPERIENCE, &most);
        experience = most;
    }
    // The level is tested first, so the growth table is not asked for a level above the maximum.
    if (level + 1 > CREATURE_LEVEL_MAX || experience < Species_GetExpForLevel(species, level + 1)) {
        return 0;
    }
    // One level per call: a creature with experience for three more levels needs three calls that
    // answer 1, which leaves room to handle the moves of each level in between.
    u32 next = level + 1;
    Creature_SetValue(creature, CREATURE_VALUE_LEVEL, &next);
    Creature_CalcStatValues(creature);
    return 1;
}

// A scan that can be resumed: start with position 0 and call again with the same variable until it
// answers 0, as a level may teach several moves.
u32 Creature_TryLearnLevelMove(CreatureRecord *creature, u32 *position, u16 *move)
{
    if (creature == nullptr || position == nullptr) {
        return 0;
    }
    u16 learnset[LEARNSET_BUFFER_ENTRIES];
    u32 count = Learnset_Load(Get(creature, CREATURE_VALUE_SPECIES), Creature_GetForm(creature), learnset);
    u32 level = Get(creature, CREATURE_VALUE_LEVEL);
    while (*position < count) {
        u16 entry = learnset[*position];
        // Relies on entries sorted by level. The position is not moved here, so with the creature
        // at level 10 and the next entry at 12, that entry is still waiting when level 12 comes.
        // Entries below the level are stepped over.
        if (LearnsetEntry_GetLevel(entry) > level) {
            return 0;
        }
        (*position)++;
        if (LearnsetEntry_GetLevel(entry) == level) {
            u32 learned = LearnsetEntry_GetMove(entry);
            // Written before the move is added, so the caller knows which move it was even when no
            // slot was free.
            if (move != nullptr) {
                *move = static_cast<u16>(learned);
            }
            return BoxCreature_AddMove(Creature_GetBoxForm(creature), learned);
        }
    }
    return 0;
}

u16 *Creature_GetRelearnableMoves(const CreatureRecord *creature, u32 heapId)
{
    // One entry more than the most moves, for the end mark. The caller owns the list and has to
    // free it.
    auto *list = static_cast<u16 *>(Heap_AllocFromHead(heapId, (RELEARNABLE_MOVES_MAX + 1) * sizeof(u16)));
    if (list == nullptr) {
        return nullptr;
    }
    u32 size = 0;
    // A null creature still gets a list, holding just the end mark; a null result means the
    // allocation failed.
    if (creature != nullptr) {
        u16 learnset[LEARNSET_BUFFER_ENTRIES];
        u32 count = Learnset_Load(Get(creature, CREATURE_VALUE_SPECIES), Creature_GetForm(creature), learnset);
        u32 level = Get(creature, CREATURE_VALUE_LEVEL);
        for (u32 i = 0; i < count && size < RELEARNABLE_MOVES_MAX; i++) {
            u32 move = LearnsetEntry_GetMove(learnset[i]);
            bool listed = false;
            for (u32 j = 0; j < size; j++) {
                // A move taught at two levels would otherwise be listed twice.
                listed |= list[j] == move;
            }
            if (LearnsetEntry_GetLevel(learnset[i]) <= level && !listed
                && !BoxCreature_KnowsMove(Creature_GetBoxForm(creature), move)) {
                list[size++] = static_cast<u16>(move);
            }
        }
    }
    list[size] = MOVE_LIST_END;
    return list;
}

bool Creature_CanLearnMachineMove(const CreatureRecord *creature, u32 machine)
{
    return creature != nullptr
        && Species_CanLearnTm(Get(creature, CREATURE_VALUE_SPECIES), Creature_GetForm(creature), machine);
}

bool BoxCreature_KnowsMove(const BoxCreatureRecord *creature, u32 move)
{
    // An empty slot holds move 0, so without this test a creature with a free slot would seem to
    // know it.
    if (creature == nullptr || move == 0) {
        return false;
    }
    for (u32 slot = 0; slot < CREATURE_MOVE_SLOTS; slot++) {
        if (BoxCreature_GetValue(creature, CREATURE_VALUE_MOVE_1 + slot, nullptr) == move) {
            return true;
        }
    }
    return false;
}

bool Creature_IsAbleToBattle(const CreatureRecord *creature)
{
    return creature != nullptr && Get(creature, CREATURE_VALUE_HP) != 0 && Get(creature, CREATURE_VALUE_IS_EGG) == 0;
}

u32 Creature_SurvivePoison(CreatureRecord *creature)
{
    if (creature == nullptr || (Get(creature, CREATURE_VALUE_STATUS) & kPoisoned) == 0
        || Get(creature, CREATURE_VALUE_HP) != 1) {
        return 0;
    }
    // The whole status is cleared, not just the poison bits, and the HP stays at 1.
    const u32 none = 0;
    Creature_SetValue(creature, CREATURE_VALUE_STATUS, &none);
    return 1;
}

void Creature_ClearBallCapsule(CreatureRecord *creature)
{
    if (creature == nullptr) {
        return;
    }
    const u32 none = 0;
    const u8 empty[CREATURE_CAPSULE_SIZE] {};
    Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &none);
    Creature_SetValue(creature, CREATURE_VALUE_CAPSULE, empty);
}

u32 Personality_MakeShinyForTrainer(u32 trainerId)
{
    u32 low = Random_Next();
    // Picks the high half so that both halves of the trainer id and of the personality XOR to 0-7,
    // the shiny range. With id halves 0x1234 and 0x0001, low 0x00FF and a draw of 5, high is
    // 0x12CF and the XOR of all four is 5.
    u32 high = ((trainerId & 0xFFFF) ^ (trainerId >> 16) ^ low ^ (Random_Next() & 7)) & 0xFFFF;
    return low | high << 16;
}

bool Creature_MeetsFormChangeCondition(const CreatureRecord *creature)
{
    if (creature == nullptr || Get(creature, CREATURE_VALUE_SPECIES) != SPECIES_TWO_FORMS
        || Creature_GetForm(creature) != 0 || Get(creature, CREATURE_VALUE_HP) == 0
        || Get(creature, CREATURE_VALUE_EVENT) != 1 || (Get(creature, CREATURE_VALUE_STATUS) & kFrozen) != 0) {
        return false;
    }
    RtcTime time {};
    Clock_GetTime(&time);
    // Both ends count, so this holds from 4:00 to 19:59. The clock is read only once the creature
    // itself qualifies.
    return time.hour >= kFormChangeFirstHour && time.hour <= kFormChangeLastHour;
}
