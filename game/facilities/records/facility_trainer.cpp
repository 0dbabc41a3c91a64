/*
 * Reads trainer and creature set records from archives and turns them into checked structures for
 * the opponent draws. Loading a trainer fills a block with id, name and intro and returns the heap
 * data with its set list, which the caller frees. Counts, sizes and natures are limited to what
 * the data can support, so that later draws stay within bounds. The rest are lookups by trainer id
 * or class and a random source that falls back to the common one.
 */
#include "game/facilities/records/facility_trainer.h"

#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/text/message_loader.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#define Records_Log(...) GameLog_Print(GAME_LOG_SCRIPT, "facility records: " __VA_ARGS__)

namespace {

// Two 16-bit words, the class and the set count; the set indexes follow.
constexpr u32 kTrainerHeader = 4;
constexpr u32 kNatures = 25;
constexpr u16 kPhraseFromBank = 0xFFFF;

struct IvStep {
    u16 below;
    u8 iv;
};

// The search takes the first step above the id, so the bounds must ascend.
constexpr IvStep kIvSteps[] = { { 100, 3 }, { 120, 6 }, { 140, 9 }, { 160, 12 }, { 180, 15 }, { 200, 18 },
    { 220, 21 } };

struct ClassGraphics {
    u8 trainerClass;
    u8 graphics;
};

// Not sorted by class, so the lookup has to scan it.
constexpr ClassGraphics kClassGraphics[] = { { 90, 141 }, { 91, 142 }, { 92, 143 }, { 93, 144 }, { 94, 145 },
    { 2, 4 }, { 3, 6 }, { 60, 3 }, { 61, 8 }, { 32, 62 }, { 33, 63 }, { 4, 52 }, { 5, 53 }, { 44, 1 }, { 45, 2 },
    { 20, 15 }, { 21, 16 }, { 81, 59 }, { 26, 60 }, { 16, 9 }, { 17, 12 }, { 83, 23 }, { 84, 22 }, { 71, 41 },
    { 18, 42 }, { 12, 38 }, { 13, 39 }, { 14, 51 }, { 10, 7 }, { 27, 17 }, { 35, 37 }, { 49, 70 }, { 50, 70 },
    { 39, 11 }, { 40, 14 }, { 24, 11 }, { 25, 14 }, { 53, 68 }, { 54, 69 }, { 29, 11 }, { 6, 5 }, { 28, 1 },
    { 19, 45 }, { 11, 54 }, { 46, 56 }, { 9, 20 }, { 48, 50 }, { 52, 10 }, { 37, 19 }, { 57, 31 }, { 41, 29 },
    { 34, 36 }, { 59, 40 }, { 58, 43 }, { 38, 34 }, { 51, 62 }, { 30, 14 }, { 80, 55 }, { 36, 13 }, { 7, 12 },
    { 85, 35 }, { 15, 44 }, { 22, 71 } };
static_assert(std::size(kClassGraphics) == 63);

// Joins bytes low first, so the result does not depend on the machine's byte order.
u16 Le16(const u8 *at)
{
    return static_cast<u16>(at[0] | at[1] << 8);
}

} // namespace

// Falls back to the common generator when there is no source or the source has no function.
u16 FacilityRandom_Next(const FacilityRandom *random)
{
    return random != nullptr && random->next != nullptr ? random->next(random->context) : Random_Next();
}

// Two separate statements fix the order of the draws, low half first: 0x1234 then 0xABCD gives
// 0xABCD1234. In one expression the order would be up to the compiler.
u32 FacilityRandom_Next32(const FacilityRandom *random)
{
    const u32 low = FacilityRandom_Next(random);
    return low | static_cast<u32>(FacilityRandom_Next(random)) << 16;
}

// Clears out before the checks, so a failed read leaves a zero set. Longer members are accepted,
// but only their first 16 bytes are read.
bool FacilitySet_Read(FacilityCreatureSet *out, u32 archive, u32 setIndex)
{
    *out = {};
    // The index is tested first, so the size is asked only for a member that exists.
    if (setIndex >= Archive_GetMemberCountById(archive)
        || Archive_GetMemberSizeById(archive, setIndex) < FACILITY_SET_SIZE) {
        Records_Log("set %u is not a 16-byte member of archive %u", setIndex, archive);
        return false;
    }
    u8 bytes[FACILITY_SET_SIZE];
    Archive_ReadMemberPartById(bytes, archive, setIndex, 0, FACILITY_SET_SIZE);
    out->species = Le16(bytes);
    for (u32 i = 0; i < 4; ++i) {
        out->moves[i] = Le16(bytes + 2 + 2 * i);
    }
    out->effortFlags = bytes[10];
    out->nature = bytes[11];
    if (out->nature >= kNatures) {
        // No personality has a nature past 24: the draw would never end.
        Records_Log("set %u of archive %u asks for nature %u; %u taken", setIndex, archive, out->nature,
            out->nature % kNatures);
        // Nature 27, for example, becomes 2.
        out->nature = static_cast<u8>(out->nature % kNatures);
    }
    out->item = Le16(bytes + 12);
    out->form = Le16(bytes + 14);
    return true;
}

// Returns 0 for an unreadable set, otherwise the low 11 bits of the species word.
u16 FacilitySet_GetSpecies(u32 archive, u32 setIndex)
{
    FacilityCreatureSet set;
    return FacilitySet_Read(&set, archive, setIndex) ? static_cast<u16>(set.species & 0x7FF) : 0;
}

// Requires a full header, which keeps the size subtraction in the loader from going below zero.
bool FacilityTrainer_Exists(u32 trainerId, u32 archive)
{
    return trainerId < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, trainerId) >= kTrainerHeader;
}

// The block gets its id, name and intro even when the archive lacks the trainer; its class then
// stays 0 and the result is null.
FacilityTrainerData *FacilityTrainer_Load(FacilityTrainer *out, u16 trainerId, u32 heapId, u32 archive)
{
    std::memset(out, 0, sizeof *out);
    out->trainerId = trainerId;
    out->intro.kind = kPhraseFromBank;
    // Three numbers per trainer: trainer 100 starts at 300.
    out->intro.values[0] = static_cast<u16>(trainerId * 3);
    u16 name[FACILITY_NAME_LENGTH + 1] {};
    MessageLoader_CopyRawById(ARCHIVE_ID_MESSAGES, FACILITY_TRAINER_NAME_BANK, trainerId, heapId, name,
        std::size(name));
    u32 length = 0;
    while (length < FACILITY_NAME_LENGTH && name[length] != 0xFFFF) {
        out->name[length] = name[length];
        length++;
    }
    // A name of full length has no terminator, so readers must also stop at FACILITY_NAME_LENGTH.
    if (length < FACILITY_NAME_LENGTH) {
        out->name[length] = 0xFFFF;
    }
    if (!FacilityTrainer_Exists(trainerId, archive)) {
        Records_Log("trainer %u is not in archive %u", trainerId, archive);
        return nullptr;
    }
    const u32 size = Archive_GetMemberSizeById(archive, trainerId);
    auto *data = static_cast<FacilityTrainerData *>(Archive_LoadMemberById(archive, trainerId, heapId));
    if (data == nullptr) {
        Records_Log("trainer %u of archive %u could not be loaded", trainerId, archive);
        return nullptr;
    }
    const u8 *bytes = reinterpret_cast<const u8 *>(data);
    // What the member really has room for: 24 bytes hold (24 - 4) / 2 = 10 indexes. An odd last
    // byte is ignored.
    const u32 held = (size - kTrainerHeader) / 2;
    const u32 stated = Le16(bytes + 2);
    if (stated > held) {
        Records_Log("trainer %u of archive %u names %u sets but holds %u", trainerId, archive, stated, held);
    }
    data->trainerClass = Le16(bytes);
    // Takes the smaller count, so a draw by setCount cannot index past the loaded member. The
    // header is rewritten in place, which is why the stated count was read first.
    data->setCount = static_cast<u16>(std::min(stated, held));
    out->trainerClass = data->trainerClass;
    return data;
}

// For callers that need only the block; a missing trainer is not reported to them, only logged.
void FacilityTrainer_Init(FacilityTrainer *out, u16 trainerId, u32 heapId, u32 archive)
{
    if (FacilityTrainerData *data = FacilityTrainer_Load(out, trainerId, heapId, archive)) {
        Heap_Free(data);
    }
}

// capacity counts characters without the terminator, so out needs one unit more than is copied.
void FacilityTrainer_CopyName(const FacilityTrainer *trainer, u16 *out, u32 capacity)
{
    u32 length = 0;
    while (length < capacity && length < FACILITY_NAME_LENGTH && trainer->name[length] != 0xFFFF) {
        out[length] = trainer->name[length];
        length++;
    }
    out[length] = 0xFFFF;
}

// Trainer 99 gets 3, trainer 100 gets 6, and 220 or above, including the bosses from 309 on, gets
// 31.
u8 Facility_GetIvsForTrainer(u16 trainerId)
{
    for (const IvStep &step : kIvSteps) {
        if (trainerId < step.below) {
            return step.iv;
        }
    }
    return 31;
}

u16 FacilityTrainer_GetActorGraphics(u8 trainerClass)
{
    for (const ClassGraphics &row : kClassGraphics) {
        if (row.trainerClass == trainerClass) {
            return row.graphics;
        }
    }
    // Classes without a row share graphics 3, which class 60 also has.
    return 3;
}
