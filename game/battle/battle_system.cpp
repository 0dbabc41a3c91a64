/*
 * Builds a battle's own state from the setup view and frees it again. BattleSystem_InitFromSetup
 * copies the plain values first, because the later choices read the battle type and link ids from
 * the system, then makes the heap objects and battlers, copies the parties and picks who starts.
 * It stops with false at the first failed allocation and leaves what it has made in the system.
 * BattleSystem_FreeObjects tests each pointer, so it can clear a partly built battle as well as a
 * complete one.
 */
#include "game/battle/battle_system.h"

#include "game/battle/battle_comm.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_friendship.h"
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kFriendshipBossBattle = 3;

struct Descriptor {
    u8 battler;
    u8 kind;
};

// A creature can start only if its slot is filled, it is not an egg and it has HP left.
bool IsUsable(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
        && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0
        && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) != 0;
}

// The first usable slot other than skip; the party's count when none.
u32 FirstUsable(const Party *party, u32 skip)
{
    const u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        // A skip value no slot can have, such as BATTLE_PARTY_SLOTS, excludes nothing.
        if (slot != skip && IsUsable(Party_GetCreature(party, slot))) {
            return slot;
        }
    }
    return count;
}

// Classes 62, 64 to 69 and 74 to 79 count; 63 and 70 to 73 do not.
bool IsBossClass(u32 trainerClass)
{
    return trainerClass == 62 || (trainerClass >= 64 && trainerClass <= 69)
        || (trainerClass >= 74 && trainerClass <= 79);
}

// Makes the objects the battle changes on its own. All four trainer infos are made even where the
// setup has none, so later code finds an object for each battler number.
bool CopyOwnObjects(BattleSystem *system, const BattleSetupView *setup)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        system->trainerInfo[i] = TrainerInfo_New(BATTLE_HEAP);
        if (system->trainerInfo[i] == nullptr) {
            return false;
        }
        if (setup->trainerInfos[i] != nullptr) {
            TrainerInfo_Copy(setup->trainerInfos[i], system->trainerInfo[i]);
        }
        // Unlike the trainer infos, the recordings stay the setup's: only the pointer is taken,
        // and BattleSystem_FreeObjects does not free it.
        system->voiceRecordings[i] = setup->voiceRecordings[i];
    }
    system->bag = Bag_New(BATTLE_HEAP);
    system->indexProgress = IndexProgress_New(BATTLE_HEAP);
    if (system->bag == nullptr || system->indexProgress == nullptr) {
        return false;
    }
    if (setup->bag != nullptr) {
        Bag_Copy(setup->bag, system->bag);
    }
    if (setup->indexProgress != nullptr) {
        IndexProgress_Copy(setup->indexProgress, system->indexProgress);
    }
    return true;
}

void CopyScalars(BattleSystem *system, const BattleSetupView *setup)
{
    system->battleType = setup->battleType;
    system->ownNetId = setup->ownNetId;
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        system->standNo[i] = setup->standNo[i];
        // Ids are narrowed to 16 bits, so one above 65,535 would lose its upper part.
        system->trainerIds[i] = static_cast<u16>(setup->trainerIds[i]);
        if (setup->trainers[i] != nullptr) {
            std::memcpy(system->trainers[i], setup->trainers[i], BATTLE_TRAINER_RECORD_SIZE);
        }
    }
    // The generator's present seed is set aside, while the battle's own random state and the
    // exchange seed both start from the setup's seed.
    system->savedRandomSeed = Random_GetSeed();
    system->randomState = setup->randomSeed;
    system->exchangeSeed = setup->randomSeed;
    system->recordFlags = setup->recordFlags;
    system->boxStorage = setup->boxStorage;
    system->options = setup->options;
    system->bagCursor = setup->bagCursor;
    system->watchData = setup->watchData;
    system->tvRecord = setup->tvRecord;
    system->gameRecords = setup->gameRecords;
    // Missing game records are reported, but the set-up goes on with the null pointer stored.
    if (setup->gameRecords == nullptr) {
        Debug_AssertFailed();
    }
    system->evolutionLocation = setup->evolutionLocation;
    system->battleParam = setup->battleParam;
    system->terrain = setup->terrain;
    system->background = setup->background;
    system->placeNameId = setup->placeNameId;
    system->timeOfDay = setup->timeOfDay;
    system->specialBallCount = setup->specialBallCount;
    system->contestPagesUnlocked = setup->contestPagesUnlocked;
    system->storageMsgVariant = setup->storageMsgVariant;
    system->fieldWeather = setup->fieldWeather;
}

// Every creature's own gender into its gender field, in the setup's parties.
void WriteGenders(const BattleSetupView *setup)
{
    for (Party *party : setup->parties) {
        if (party == nullptr) {
            continue;
        }
        for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
            CreatureRecord *creature = Party_GetCreature(party, slot);
            const u32 gender = Creature_GetGender(creature);
            Creature_SetValue(creature, CREATURE_VALUE_GENDER, &gender);
        }
    }
}

bool AddBattler(BattleSystem *system, u32 battler, u8 kind)
{
    // The two descriptor bytes are the battler number and its kind, in that order.
    const u8 descriptor[2] = { static_cast<u8>(battler), kind };
    system->battlers[battler] = BattlerDisplay_New(system, descriptor);
    return system->battlers[battler] != nullptr;
}

// The row is this player's stand number and the column the battler's. Stands of the same parity as
// one's own get the even kinds 2 and 4, the others 3 and 5, so each player sees their own pair on
// the same side.
constexpr u8 kFourPlayerKinds[4][4] = { { 2, 5, 4, 3 }, { 3, 4, 5, 2 }, { 2, 5, 4, 3 }, { 3, 4, 5, 2 } };
// The row is the lowest bit of the own link id. Link id 1 swaps each pair, so battler 1 gets kind
// 2 there and battler 0 kind 3.
constexpr u8 kLinkDoubleKinds[2][4] = { { 2, 3, 4, 5 }, { 3, 2, 5, 4 } };
constexpr u8 kLinkSingleKinds[2][2] = { { 0, 1 }, { 1, 0 } };
constexpr u8 kFourKinds[4] = { 2, 3, 4, 5 };

// The kind of each battler by battle type and link row; 2 or 4 battlers.
u32 ChooseKinds(const BattleSystem *system, u8 *kinds)
{
    const u32 type = system->battleType;
    const u32 own = system->ownNetId & 1;
    if ((type & BATTLE_BIT_LINK) != 0) {
        // The order of these tests matters: a fixed link battle gets the plain order 2, 3, 4, 5
        // even if the four-player or double bit is also set.
        if ((type & BATTLE_BIT_FIXED_LINK) != 0) {
            std::memcpy(kinds, kFourKinds, 4);
            return 4;
        }
        if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0) {
            // A link id of 4 or more has no stand number and falls back to row 0. With own id 1
            // and stand numbers 0, 1, 2, 3, row 1 is used and the battlers get kinds 3, 4, 5, 2.
            const u32 row = system->ownNetId < 4 ? system->standNo[system->ownNetId] & 3 : 0;
            for (u32 i = 0; i < 4; i++) {
                kinds[i] = kFourPlayerKinds[row][system->standNo[i] & 3];
            }
            return 4;
        }
        if ((type & BATTLE_BIT_DOUBLE) != 0) {
            std::memcpy(kinds, kLinkDoubleKinds[own], 4);
            return 4;
        }
        // Only two kinds are written; the caller's array starts zeroed and its last two entries go
        // unused.
        std::memcpy(kinds, kLinkSingleKinds[own], 2);
        return 2;
    }
    if ((type & (BATTLE_BIT_TWO_OPPONENTS | BATTLE_BIT_FOUR_PLAYERS | BATTLE_BIT_DOUBLE)) != 0) {
        std::memcpy(kinds, kFourKinds, 4);
        return 4;
    }
    kinds[0] = BATTLER_KIND_PLAYER;
    kinds[1] = BATTLER_KIND_ENEMY;
    return 2;
}

// Battlers 2 and 3 share parties 0 and 1 with battlers 0 and 1 when the
// battle gives each side one party; they never take the same slot.
void ChooseFirstSlots(BattleSystem *system, u8 *slots)
{
    const u32 type = system->battleType;
    // In these battles no battler has to avoid another's slot.
    const bool fourParties = (type & BATTLE_BIT_FOUR_PLAYERS) != 0
        || ((type & BATTLE_BIT_LINK) != 0 && (type & BATTLE_BIT_FIXED_LINK) != 0);
    for (u32 i = 0; i < system->battlerCount; i++) {
        const u32 partyIndex = BattleSystem_GetPartyIndex(system, i);
        u32 skip = BATTLE_PARTY_SLOTS;
        // Battlers are handled in rising order, so the partner's slot is already known. If slot 0
        // has fainted and slots 1 and 2 are usable, battler 0 gets slot 1 and battler 2 gets slot
        // 2. With no usable creature left, the slot is the party's count.
        if (!fourParties && partyIndex != i && i >= 2) {
            skip = slots[i & 1];
        }
        slots[i] = static_cast<u8>(FirstUsable(system->parties[partyIndex], skip));
    }
}

} // namespace

bool BattleSystem_InitFromSetup(BattleSystem *system, const BattleSetupView *setup)
{
    CopyScalars(system, setup);
    if (!CopyOwnObjects(system, setup)) {
        return false;
    }
    system->ctx = BattleContext_New(system);
    if (system->ctx == nullptr) {
        return false;
    }
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        system->parties[i] = Party_New(BATTLE_HEAP);
        if (system->parties[i] == nullptr) {
            return false;
        }
    }
    u8 kinds[BATTLE_MAX_BATTLERS] {};
    system->battlerCount = ChooseKinds(system, kinds);
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (!AddBattler(system, i, kinds[i])) {
            return false;
        }
    }
    // The setup is first written once everything is made: a battle that
    // does not fit leaves it as it was.
    WriteGenders(setup);
    // This follows the gender writing so that the battle's copies carry the genders too.
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        if (setup->parties[i] != nullptr) {
            Party_Copy(setup->parties[i], system->parties[i]);
        }
    }
    u8 slots[BATTLE_MAX_BATTLERS] {};
    // The choice reads species and HP from the battle's own parties, so they must be filled by
    // now.
    ChooseFirstSlots(system, slots);
    for (u32 i = 0; i < system->battlerCount; i++) {
        system->ctx->partySlot[i] = slots[i];
    }
    // Each battler's partySlot is moved to the front of its row, so the slots have to be stored
    // first.
    BattleContext_InitPartyOrder(system, system->ctx);
    // Players in a live link battle must agree on one host, which is worked out from the values
    // they exchanged. In a playback or a battle without a link, this side is the host.
    if ((system->battleType & BATTLE_BIT_LINK) != 0 && !BattleSystem_IsPlayback(system)) {
        BattleSystem_ChooseLinkHost(system, setup->exchangeWords);
    } else {
        system->isHost = 1;
    }
    for (u32 i = 0; i < system->battlerCount; i++) {
        BattlerDisplay_AssignInputHandlers(system, system->battlers[i]);
    }
    if ((system->battleType & BATTLE_BIT_PARK) != 0 && Party_GetCount(system->parties[1]) > 0) {
        // The owner name of the first creature in party 1 is written into trainer record 1,
        // straight after its TrainerDataRecord part.
        Creature_GetValue(Party_GetCreature(system->parties[1], 0), CREATURE_VALUE_OWNER_NAME_CHARS,
            system->trainers[1] + sizeof(TrainerDataRecord));
    }
    // Byte 1 of a trainer record is its class. A boss on either opposing place updates friendship
    // for all creatures in parties 0 and 2 as the battle starts, whatever its result; this changes
    // the battle's copies, not the setup's parties.
    if ((system->battleType & BATTLE_BIT_TRAINER) != 0
        && (IsBossClass(system->trainers[1][1]) || IsBossClass(system->trainers[3][1]))) {
        for (u32 p : { 0u, 2u }) {
            for (u32 slot = 0; slot < Party_GetCount(system->parties[p]); slot++) {
                Creature_UpdateFriendship(
                    Party_GetCreature(system->parties[p], slot), kFriendshipBossBattle, system->placeNameId);
            }
        }
    }
    BattleComm_Init(system);
    return true;
}

// Pointers are set to null once freed, so a second call frees none of these objects twice. Objects
// lent by the setup, such as the options and box storage, are left alone.
void BattleSystem_FreeObjects(BattleSystem *system)
{
    DisplayRequest_EndAll(system);
    // The link tasks keep their records in heap 5.
    BattleComm_Finish(system);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        if (system->battlers[i] != nullptr) {
            // Battlers are destroyed while the context still exists; it is deleted only after this
            // loop.
            BattlerDisplay_Destroy(system, system->battlers[i], 0);
            system->battlers[i] = nullptr;
        }
        if (system->parties[i] != nullptr) {
            Heap_Free(system->parties[i]);
            system->parties[i] = nullptr;
        }
        if (system->trainerInfo[i] != nullptr) {
            Heap_Free(system->trainerInfo[i]);
            system->trainerInfo[i] = nullptr;
        }
    }
    if (system->ctx != nullptr) {
        BattleContext_Delete(system->ctx);
        system->ctx = nullptr;
    }
    if (system->bag != nullptr) {
        Heap_Free(system->bag);
        system->bag = nullptr;
    }
    if (system->indexProgress != nullptr) {
        Heap_Free(system->indexProgress);
        system->indexProgress = nullptr;
    }
}
