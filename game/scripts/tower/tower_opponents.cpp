// The tower's trainers and their creatures, drawn from archives 178
// (trainers: class, set count, set ids) and 179 (16-byte creature sets).
// Archive data is checked as it is read: a trainer's set count never
// reaches past its member, and a set id naming no 16-byte member is not
// drawn. Every drawing loop is bounded, so data that cannot give count
// distinct species ends the drawing (logged) and repeats what was chosen.
#include "game/scripts/tower/battle_tower.h"

#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/scripts/engine/script_context.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kTrainerHeader = 4;
constexpr u32 kItemClashLimit = 49;
constexpr u32 kSetDrawLimit = 2'000;
constexpr u32 kPersonalityDrawLimit = 100'000;
constexpr u16 kFixedItems[TOWER_TRAINER_CREATURES] = { 213, 157, 234, 217 };
constexpr u16 kNoFriendshipMove = 218;
constexpr u32 kEffortTotal = 510;
constexpr u32 kEffortMax = 255;
constexpr u32 kLanguage = 2;
constexpr u32 kNatures = 25;
constexpr u32 kNicknameLength = 11;
constexpr u32 kSpeciesMask = 0x7FF;
constexpr u32 kFormMask = 0x1F;

struct IdRange {
    u16 lo;
    u16 hi;
};

constexpr IdRange kRangeA[7] = { { 0, 99 }, { 80, 119 }, { 100, 139 }, { 120, 159 }, { 140, 179 }, { 160, 199 },
    { 180, 219 } };
constexpr IdRange kRangeB[7] = { { 100, 119 }, { 120, 139 }, { 140, 159 }, { 160, 179 }, { 180, 199 },
    { 200, 219 }, { 220, 239 } };

struct IvStep {
    u16 below;
    u8 iv;
};

constexpr IvStep kIvSteps[] = { { 100, 3 }, { 120, 6 }, { 140, 9 }, { 160, 12 }, { 180, 15 }, { 200, 18 },
    { 220, 21 } };

struct ClassGraphics {
    u8 trainerClass;
    u8 graphics;
};

constexpr ClassGraphics kClassGraphics[] = { { 90, 141 }, { 91, 142 }, { 92, 143 }, { 93, 144 }, { 94, 145 },
    { 2, 4 }, { 3, 6 }, { 60, 3 }, { 61, 8 }, { 32, 62 }, { 33, 63 }, { 4, 52 }, { 5, 53 }, { 44, 1 }, { 45, 2 },
    { 20, 15 }, { 21, 16 }, { 81, 59 }, { 26, 60 }, { 16, 9 }, { 17, 12 }, { 83, 23 }, { 84, 22 }, { 71, 41 },
    { 18, 42 }, { 12, 38 }, { 13, 39 }, { 14, 51 }, { 10, 7 }, { 27, 17 }, { 35, 37 }, { 49, 70 }, { 50, 70 },
    { 39, 11 }, { 40, 14 }, { 24, 11 }, { 25, 14 }, { 53, 68 }, { 54, 69 }, { 29, 11 }, { 6, 5 }, { 28, 1 },
    { 19, 45 }, { 11, 54 }, { 46, 56 }, { 9, 20 }, { 48, 50 }, { 52, 10 }, { 37, 19 }, { 57, 31 }, { 41, 29 },
    { 34, 36 }, { 59, 40 }, { 58, 43 }, { 38, 34 }, { 51, 62 }, { 30, 14 }, { 80, 55 }, { 36, 13 }, { 7, 12 },
    { 85, 35 }, { 15, 44 }, { 22, 71 } };
static_assert(std::size(kClassGraphics) == 63);

u16 Le16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

void ParseSet(const u8 *bytes, TowerSet *set)
{
    set->species = Le16(bytes);
    for (u32 i = 0; i < 4; ++i) {
        set->moves[i] = Le16(bytes + 2 + 2 * i);
    }
    set->effortMask = bytes[10];
    set->nature = bytes[11];
    set->item = Le16(bytes + 12);
    set->form = Le16(bytes + 14);
}

u32 DrawWord(BattleTower *tower)
{
    const u32 low = BattleTower_Random(tower);
    return low | static_cast<u32>(BattleTower_Random(tower)) << 16;
}

// One open archive 179 and the sets read so far, for a drawing's many
// reads of few members.
class SetReader {
public:
    explicit SetReader(u32 heapId) : handle_(Archive_Open(TOWER_SET_ARCHIVE, heapId)) {}
    ~SetReader()
    {
        if (handle_ != nullptr) {
            Archive_Close(handle_);
        }
    }
    SetReader(const SetReader &) = delete;
    SetReader &operator=(const SetReader &) = delete;

    bool Read(u16 id, TowerSet *set)
    {
        Slot &slot = slots_[id % std::size(slots_)];
        if (slot.state == 0 || slot.id != id) {
            slot.id = id;
            slot.state = Load(id, &slot.set) ? 1 : 2;
        }
        *set = slot.set;
        return slot.state == 1;
    }

private:
    struct Slot {
        u16 id;
        u8 state; // 0 unread, 1 read, 2 no such set
        TowerSet set;
    };

    bool Load(u16 id, TowerSet *set)
    {
        u8 bytes[TOWER_SET_SIZE];
        if (handle_ == nullptr || id >= Archive_GetMemberCount(handle_)
            || Archive_GetMemberSize(handle_, id) < TOWER_SET_SIZE
            || Archive_ReadMemberPart(handle_, id, 0, TOWER_SET_SIZE, bytes) < TOWER_SET_SIZE) {
            return false;
        }
        ParseSet(bytes, set);
        return true;
    }

    ArchiveHandle *handle_;
    Slot slots_[64] {};
};

bool Contains(const u16 *list, u32 count, u16 value)
{
    return list != nullptr && std::find(list, list + count, value) != list + count;
}

} // namespace

u32 BattleTower_GetIvForTrainer(u32 trainerId)
{
    for (const IvStep &step : kIvSteps) {
        if (trainerId < step.below) {
            return step.iv;
        }
    }
    return 31;
}

u32 BattleTower_ChooseTrainerId(BattleTower *tower, u32 level, u32 battleIndex, u32 mode)
{
    if (mode == TOWER_MODE_SINGLE && battleIndex == 6) {
        if (level == 2) {
            return 305;
        }
        if (level == 6) {
            return 306;
        }
    }
    const u32 r = BattleTower_Random(tower);
    if (level > 6) {
        return 200 + r % 100;
    }
    const IdRange range = battleIndex == 6 ? kRangeB[level] : kRangeA[level];
    return range.lo + r % (range.hi - range.lo + 1u);
}

u32 BattleTower_GraphicsIdForTrainerClass(u32 trainerClass)
{
    for (const ClassGraphics &row : kClassGraphics) {
        if (row.trainerClass == trainerClass) {
            return row.graphics;
        }
    }
    return 3;
}

bool BattleTower_IsTrainerId(u32 id)
{
    return id < Archive_GetMemberCountById(TOWER_TRAINER_ARCHIVE)
        && Archive_GetMemberSizeById(TOWER_TRAINER_ARCHIVE, id) >= kTrainerHeader;
}

TowerTrainerData *BattleTower_LoadTrainerData(u32 id, u32 heapId)
{
    if (!BattleTower_IsTrainerId(id)) {
        Script_Log("tower: trainer %u is not in archive %u", id, TOWER_TRAINER_ARCHIVE);
        return nullptr;
    }
    const u32 size = Archive_GetMemberSizeById(TOWER_TRAINER_ARCHIVE, id);
    auto *data = static_cast<TowerTrainerData *>(Archive_LoadMemberById(TOWER_TRAINER_ARCHIVE, id, heapId));
    if (data == nullptr) {
        return nullptr;
    }
    const u8 *bytes = reinterpret_cast<const u8 *>(data);
    const u32 held = (size - kTrainerHeader) / 2;
    const u32 count = Le16(bytes + 2);
    if (count > held) {
        Script_Log("tower: trainer %u names %u sets but holds %u", id, count, held);
    }
    data->trainerClass = Le16(bytes);
    data->setCount = static_cast<u16>(std::min(count, held));
    return data;
}

bool BattleTower_ReadSet(TowerSet *set, u32 id)
{
    if (id >= Archive_GetMemberCountById(TOWER_SET_ARCHIVE)
        || Archive_GetMemberSizeById(TOWER_SET_ARCHIVE, id) < TOWER_SET_SIZE) {
        return false;
    }
    u8 bytes[TOWER_SET_SIZE];
    Archive_ReadMemberPartById(bytes, TOWER_SET_ARCHIVE, id, 0, TOWER_SET_SIZE);
    ParseSet(bytes, set);
    return true;
}

TowerTrainerData *BattleTower_LoadTrainer(TowerTrainer *trainer, u32 id, u32 heapId)
{
    std::memset(trainer, 0, sizeof *trainer);
    trainer->id = id;
    TowerTrainerData *data = BattleTower_LoadTrainerData(id, heapId);
    trainer->trainerClass = data != nullptr ? data->trainerClass : 0;
    trainer->phrase[0] = 0xFFFF;
    trainer->phrase[1] = static_cast<u16>(id * 3);
    MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, TOWER_NAME_BANK, id, heapId, trainer->name,
        std::size(trainer->name));
    return data;
}

u32 BattleTower_MakeFacilityCreature(BattleTower *tower, FacilityCreature *creature, u32 setId, u32 trainerId,
    u32 personality, u32 iv, u32 position, u32 fixedItems, u32 heapId)
{
    std::memset(creature, 0, sizeof *creature);
    TowerSet set {};
    if (!BattleTower_ReadSet(&set, setId)) {
        Script_Log("tower: creature set %u is not in archive %u", setId, TOWER_SET_ARCHIVE);
        return personality;
    }
    const u32 species = set.species & kSpeciesMask;
    creature->speciesForm = static_cast<u16>(species | (set.form & kFormMask) << 11);
    creature->item = fixedItems != 0 ? kFixedItems[position % TOWER_TRAINER_CREATURES] : set.item;
    creature->friendship = 255;
    for (u32 i = 0; i < 4; ++i) {
        creature->moves[i] = set.moves[i];
        if (set.moves[i] == kNoFriendshipMove) {
            creature->friendship = 0;
        }
    }
    creature->ownerId = trainerId;
    if (personality == 0) {
        u32 tries = 0;
        do {
            personality = DrawWord(tower);
        } while ((personality % kNatures != set.nature || Personality_IsShiny(trainerId, personality))
            && ++tries < kPersonalityDrawLimit);
    }
    creature->personality = personality;
    for (u32 i = 0; i < 6; ++i) {
        creature->ivs |= (iv & 31) << (5 * i);
    }
    const u32 marked = static_cast<u32>(std::popcount(static_cast<u32>(set.effortMask & 0x3F)));
    for (u32 i = 0; i < 6 && marked != 0; ++i) {
        if ((set.effortMask >> i & 1) != 0) {
            creature->effort[i] = static_cast<u8>(std::min(kEffortTotal / marked, kEffortMax));
        }
    }
    creature->language = kLanguage;
    const u32 second = Species_GetValue(species, SPECIES_VALUE_ABILITY_2);
    creature->ability = static_cast<u8>(second != 0 && (personality & 1) != 0
            ? second
            : Species_GetValue(species, SPECIES_VALUE_ABILITY_1));
    MessageLoader_CopySpeciesName(species, heapId, creature->nickname, kNicknameLength);
    return personality;
}

u32 BattleTower_ChooseSets(BattleTower *tower, const TowerTrainerData *data, u32 trainerId,
    FacilityCreature *creatures, u32 count, const u16 *excludedSpecies, const u16 *excludedItems,
    TowerPartnerRecord *partner, u32 heapId)
{
    if (count > TOWER_TRAINER_CREATURES) {
        Debug_AssertFailed();
        count = TOWER_TRAINER_CREATURES;
    }
    u16 setIds[TOWER_TRAINER_CREATURES] {};
    u16 species[TOWER_TRAINER_CREATURES] {};
    u16 items[TOWER_TRAINER_CREATURES] {};
    const u32 sets = data != nullptr ? data->setCount : 0;
    u32 chosen = 0;
    u32 tries = 0;
    SetReader reader(heapId);
    for (u32 draws = 0; chosen < count && sets != 0 && draws < kSetDrawLimit; ++draws) {
        const u16 setId = data->setIds[BattleTower_Random(tower) % sets];
        TowerSet set {};
        if (!reader.Read(setId, &set)) {
            continue;
        }
        const u16 kind = static_cast<u16>(set.species & kSpeciesMask);
        if (Contains(species, chosen, kind) || Contains(excludedSpecies, count, kind)) {
            continue;
        }
        if (tries <= kItemClashLimit && set.item != 0
            && (Contains(items, chosen, set.item) || Contains(excludedItems, count, set.item))) {
            tries++;
            continue;
        }
        setIds[chosen] = setId;
        species[chosen] = kind;
        items[chosen] = set.item;
        chosen++;
    }
    if (chosen < count) {
        Script_Log("tower: trainer %u gave %u of %u distinct sets; the rest repeat", trainerId, chosen, count);
    }
    const u32 iv = BattleTower_GetIvForTrainer(trainerId);
    const u32 owner = DrawWord(tower);
    const u32 fixedItems = tries > kItemClashLimit ? 1 : 0;
    u32 personalities[TOWER_TRAINER_CREATURES] {};
    for (u32 i = 0; i < count; ++i) {
        if (chosen == 0) {
            std::memset(&creatures[i], 0, sizeof creatures[i]);
            continue;
        }
        personalities[i] = BattleTower_MakeFacilityCreature(tower, &creatures[i], setIds[i % chosen], owner, 0, iv,
            i, fixedItems, heapId);
        setIds[i] = setIds[i % chosen];
    }
    if (partner != nullptr) {
        partner->ownerId = owner;
        partner->setIds[0] = setIds[0];
        partner->setIds[1] = setIds[1];
        partner->personalities[0] = personalities[0];
        partner->personalities[1] = personalities[1];
    }
    return fixedItems;
}

u32 BattleTower_GenerateTrainerParty(BattleTower *tower, TowerTrainer *trainer, u32 trainerId, u32 count,
    const u16 *excludedSpecies, const u16 *excludedItems, TowerPartnerRecord *partner, u32 heapId)
{
    TowerTrainerData *data = BattleTower_LoadTrainer(trainer, trainerId, heapId);
    const u32 fixedItems = BattleTower_ChooseSets(tower, data, trainerId, trainer->creatures, count, excludedSpecies,
        excludedItems, partner, heapId);
    if (data != nullptr) {
        Heap_Free(data);
    }
    return fixedItems;
}

void BattleTower_GeneratePartners(BattleTower *tower)
{
    for (u32 i = 0; i < TOWER_CANDIDATES; ++i) {
        tower->fixedItems[i] = static_cast<u8>(BattleTower_GenerateTrainerParty(tower, &tower->candidates[i],
            300 + i, std::min<u32>(tower->partySize, TOWER_TRAINER_CREATURES), tower->species, tower->items,
            &tower->partners[i], tower->heapId));
    }
}

void BattleTower_RestorePartnerParty(BattleTower *tower, TowerTrainer *trainer, u32 trainerId, u32 fixedItems,
    const TowerPartnerRecord *partner, u32 heapId)
{
    TowerTrainerData *data = BattleTower_LoadTrainer(trainer, trainerId, heapId);
    const u32 iv = BattleTower_GetIvForTrainer(trainerId);
    for (u32 i = 0; i < 2; ++i) {
        BattleTower_MakeFacilityCreature(tower, &trainer->creatures[i], partner->setIds[i], partner->ownerId,
            partner->personalities[i], iv, i, fixedItems, heapId);
    }
    if (data != nullptr) {
        Heap_Free(data);
    }
}
