// What the contest hall's scripts ask of the record: sync points, words
// for the messages, the outcome, the prize and the winner's camera flashes.
#include "game/contests/contest.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/accessory_case.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_timing.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Reads the contest record for the script commands: it fills words of a message template, turns
// placings into winners and prizes, and gates link sync points. Callers name contestants by script
// index, which SlotOf turns into a record slot, and slots go back out as indices through
// Contest_SlotToIndex. The one part that runs over time is the camera flashes:
// Contest_StartFlashes hangs a sequence on the manager, FlashTask steps it each frame, and the
// pointer going null is what tells Contest_AreFlashesDone that it is over.
constexpr u32 kFlashHeap = 4;
constexpr u32 kFlashPriority = 100;
constexpr u32 kFlashSound = 1528;
constexpr u32 kFlashFadeFrames = 6;
constexpr s32 kFlashBrightness = 4;
constexpr u8 kFlashEnd = 255;
constexpr u32 kRibbonFirstName = 33;

// Rows follow the contest type and columns the rank, so type 2 at rank 1 gives 77. Both indices
// must be in range before the lookup.
constexpr u16 kPrizes[CONTEST_TYPE_COUNT][CONTEST_RANK_COUNT] = {
    { 73, 78, 83, 88 },
    { 74, 79, 84, 89 },
    { 72, 77, 82, 87 },
    { 76, 81, 86, 91 },
    { 75, 80, 85, 90 },
};

// By rank (rank 3 also linked), then by bit 0 of the slot's AI level.
constexpr u8 kFlashDelays[CONTEST_RANK_COUNT][2][6] = {
    { { 20, 20, kFlashEnd }, { 15, 25, kFlashEnd } },
    { { 10, 10, 30, kFlashEnd }, { 15, 15, 15, kFlashEnd } },
    { { 10, 8, 20, 28, kFlashEnd }, { 15, 15, 8, 8, kFlashEnd } },
    { { 8, 8, 8, 8, 30, kFlashEnd }, { 15, 15, 8, 8, 20, kFlashEnd } },
};

// The slot of a script index, or -1 (logged) above 3.
s32 SlotOf(u32 index)
{
    if (index >= CONTEST_SLOTS) {
        Contest_Log("script index %u names no contestant", index);
        return -1;
    }
    return static_cast<s32>(Contest_IndexToSlot(index));
}

// A placing of 0 is first place. The lowest slot wins if several hold it, and -1 comes back while
// nobody does, so callers have to handle a negative slot.
s32 WinnerSlot(const ContestManager *manager)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        if (manager->scores[slot].placing == 0) {
            return static_cast<s32>(slot);
        }
    }
    return -1;
}

u32 OwnSlot(const ContestManager *manager)
{
    return manager->ownId < CONTEST_SLOTS ? manager->ownId : 0;
}

// A negative slot, a null template or a missing name leaves the word as it was, so the -1 from
// SlotOf or WinnerSlot can be passed straight in.
void SetTrainerName(const ContestManager *manager, s32 slot, StringTemplate *words, u32 word)
{
    if (slot >= 0 && words != nullptr && manager->names[slot] != nullptr) {
        StringTemplate_SetStringWithAttributes(words, word, manager->names[slot], manager->gender[slot], 1, 0);
    }
}

void SetNickname(const ContestManager *manager, s32 slot, StringTemplate *words, u32 word)
{
    if (slot >= 0 && words != nullptr && manager->creatures[slot] != nullptr) {
        StringTemplate_SetNickname(words, word, Creature_GetBoxForm(manager->creatures[slot]));
    }
}

} // namespace

// State of one running flash sequence. The manager points at it through flashSequence and it
// points back through manager, so EndFlashes can clear that link before the memory goes.
struct ContestFlashSequence {
    SysTask *task;
    // Points into kFlashDelays at a row closed by kFlashEnd; position must not move past that
    // mark.
    const u8 *delays;
    u16 counter;
    u8 position;
    // Set as soon as the last flash fires, while its fade is still to run; the task ends the
    // sequence after the fade.
    u8 finished;
    u8 slot;
    u8 fade; // frames of the running flash's fade left
    ContestManager *manager;
};

namespace {

// Frees the sequence, so the caller must not touch it afterwards. The manager's pointer is read
// through the sequence and the task holds it as data, hence both go before the heap block.
void EndFlashes(ContestFlashSequence *flashes)
{
    flashes->manager->flashSequence = nullptr;
    SysTask_Remove(flashes->task);
    Heap_Free(flashes);
}

void FlashTask(SysTask *, void *data)
{
    auto *flashes = static_cast<ContestFlashSequence *>(data);
    // While a flash fades the delay counter stands still. From +4 the six steps give 3, 2, 2, 1, 0
    // and 0, so the screen is back to normal before the next delay starts counting.
    if (flashes->fade != 0) {
        flashes->fade--;
        ScreenWipe_SetMainMasterBrightness(
            kFlashBrightness * static_cast<s32>(flashes->fade) / static_cast<s32>(kFlashFadeFrames));
        return;
    }
    if (flashes->finished) {
        EndFlashes(flashes);
        return;
    }
    // The flash fires on the frame after the delay is used up: a delay of 20 fires on the 21st
    // counted frame. With the six fade frames before it, that puts it 27 frames after the previous
    // flash.
    if (++flashes->counter <= flashes->delays[flashes->position]) {
        return;
    }
    ScreenWipe_SetMainMasterBrightness(kFlashBrightness);
    flashes->fade = kFlashFadeFrames;
    Sound_PlayEffect(kFlashSound);
    flashes->position++;
    flashes->counter = 0;
    // Looks ahead at the next delay, so the end mark is never counted as a delay of 255 frames.
    flashes->finished = flashes->delays[flashes->position] == kFlashEnd ? 1 : 0;
}

} // namespace

void Contest_StartSync(ContestManager *manager, u32 n)
{
    if (manager->linked == 1) {
        CommTiming_StartSync(n);
    }
}

// A contest that is not linked has nobody to wait for and passes at once, which lets the same
// script run in both cases.
bool Contest_IsSyncReached(const ContestManager *manager, u32 n)
{
    return manager->linked != 1 || CommTiming_IsSyncReached(n) != 0;
}

void Contest_SetJudgeNameWord(const ContestManager *manager, u32 judgeSlot, StringTemplate *words, u32 word)
{
    if (judgeSlot >= CONTEST_JUDGES) {
        Contest_Log("judge slot %u names no judge", judgeSlot);
        return;
    }
    // The judge's name entry is the row's first two bytes, low byte first: 0x34, 0x12 reads as
    // 0x1234.
    const u8 *row = manager->judges[judgeSlot].bytes;
    StringTemplate_SetFromBank207(words, word, static_cast<u32>(row[0] | row[1] << 8));
}

void Contest_SetTrainerNameWord(const ContestManager *manager, u32 index, StringTemplate *words, u32 word)
{
    SetTrainerName(manager, SlotOf(index), words, word);
}

void Contest_SetNicknameWord(const ContestManager *manager, u32 index, StringTemplate *words, u32 word)
{
    SetNickname(manager, SlotOf(index), words, word);
}

// The link check comes first, so it wins over the mode, and the mode wins over the rank. Ranks 0
// to 2 give 46 to 48, and 3 or more gives 49.
u32 Contest_GetRankNameEntry(u32 rank, u32 mode, u32 linked)
{
    if (linked == 1) {
        return 51;
    }
    if (mode == 3 || mode == 5 || mode == 7) {
        return 50;
    }
    return rank < 3 ? 46 + rank : 49;
}

// Mode 5 has an entry of its own whatever the type. Otherwise types 0 to 3 give 41 to 44, and 4 or
// more gives 45.
u32 Contest_GetTypeNameEntry(u32 type, u32 mode)
{
    if (mode == 5) {
        return 52;
    }
    return type < 4 ? 41 + type : 45;
}

void Contest_SetRankNameWord(const ContestManager *manager, StringTemplate *words, u32 word)
{
    const u32 entry = Contest_GetRankNameEntry(manager->rank, manager->mode, manager->linked);
    StringTemplate_SetContestRankName(words, word, entry);
}

void Contest_SetTypeNameWord(const ContestManager *manager, StringTemplate *words, u32 word)
{
    StringTemplate_SetContestTypeName(words, word, Contest_GetTypeNameEntry(manager->type, manager->mode));
}

void Contest_SetWinnerTrainerNameWord(const ContestManager *manager, StringTemplate *words, u32 word)
{
    SetTrainerName(manager, WinnerSlot(manager), words, word);
}

void Contest_SetWinnerNicknameWord(const ContestManager *manager, StringTemplate *words, u32 word)
{
    SetNickname(manager, WinnerSlot(manager), words, word);
}

void Contest_SetRibbonNameWord(const ContestManager *manager, StringTemplate *words, u32 word)
{
    if (manager->type >= CONTEST_TYPE_COUNT) {
        Contest_Log("type %u has no ribbon", manager->type);
        return;
    }
    // Four ribbons in a row for each type, one per rank: type 2 at rank 1 is 33 + 8 + 1 = 42.
    const u32 ribbon = kRibbonFirstName + 4 * manager->type + manager->rank;
    StringTemplate_SetFromBank535(words, word, Ribbon_GetInfo(ribbon, RIBBON_COLUMN_NAME));
}

u32 Contest_GetOwnPlacing(const ContestManager *manager)
{
    return manager->scores[OwnSlot(manager)].placing;
}

// Gives 0 when nobody is placed first, the same value as a win for index 0.
u32 Contest_GetWinnerIndex(const ContestManager *manager)
{
    const s32 slot = WinnerSlot(manager);
    return slot < 0 ? 0 : Contest_SlotToIndex(static_cast<u32>(slot));
}

u32 Contest_GetOwnIndex(const ContestManager *manager)
{
    return Contest_SlotToIndex(OwnSlot(manager));
}

u32 Contest_GetTrainerObjectId(const ContestManager *manager, u32 index)
{
    const s32 slot = SlotOf(index);
    return slot < 0 ? 0 : manager->trainerObject[slot];
}

u32 Contest_GetRibbonLevelAt(const ContestManager *manager, u32 index)
{
    const s32 slot = SlotOf(index);
    return slot < 0 ? 0 : manager->ribbonLevel[slot];
}

u32 Contest_GetKind(const ContestManager *manager)
{
    if (manager->linked == 1) {
        return 1;
    }
    return Contest_IsPracticeMode(manager) ? 2 : 0;
}

u32 Contest_GetRibbonFieldId(u32 rank, u32 type)
{
    // The same layout of four ranks per type as the ribbon names: type 3 at rank 2 is field 14
    // after the first.
    return CREATURE_VALUE_RIBBONS_C + 4 * type + rank;
}

u32 Contest_HasRibbon(const ContestManager *manager)
{
    const u32 field = Contest_GetRibbonFieldId(manager->rank, manager->type);
    return Creature_GetValue(manager->partyCreature, field, nullptr) != 0 ? 1 : 0;
}

// Picks the prize without handing it over. First place, a known type and room in the accessory
// case for one more are all needed; otherwise the answer is CONTEST_NO_PRIZE.
u32 Contest_GetPrizeAccessory(const ContestManager *manager)
{
    if (Contest_GetOwnPlacing(manager) != 0 || manager->type >= CONTEST_TYPE_COUNT) {
        return CONTEST_NO_PRIZE;
    }
    const u32 prize = kPrizes[manager->type][manager->rank];
    const AccessoryCase *accessories = DressUpData_GetAccessoryCase(manager->dressUpData);
    if (accessories == nullptr || AccessoryCase_CanAdd(accessories, prize, 1) == 0) {
        return CONTEST_NO_PRIZE;
    }
    return prize;
}

void Contest_GetSettings(const ContestManager *manager, u32 *rank, u32 *type, u32 *mode, u32 *partySlot)
{
    *rank = manager->rank;
    *type = manager->type;
    *mode = manager->mode;
    *partySlot = manager->partySlot;
}

void Contest_GetResultFlags(const ContestManager *manager, ContestResultFlags *flags)
{
    const s32 winner = WinnerSlot(manager);
    const u32 mode = manager->mode;
    flags->winnerIndex = Contest_GetWinnerIndex(manager);
    flags->linked = manager->linked;
    // Slots below playerCount belong to players and the rest to the computer: with one player, a
    // win for slot 2 sets this. It stays 0 when there is no winner.
    flags->computerWon = winner >= 0 && static_cast<u32>(winner) >= manager->playerCount ? 1 : 0;
    flags->practice = mode == 3 || mode == 5 || mode == 7 ? 1 : 0;
    flags->rehearsal = mode == 4 || mode == 6 || mode == 8 ? 1 : 0;
}

// One sequence at a time: a second start is refused until the first has ended or been stopped. The
// manager gets its pointer after the task exists, so a failed start leaves nothing behind.
bool Contest_StartFlashes(ContestManager *manager, u32 index)
{
    const s32 slot = SlotOf(index);
    if (manager->flashSequence != nullptr || slot < 0) {
        Contest_Log("camera flashes for index %u refused", index);
        return false;
    }
    auto *flashes = static_cast<ContestFlashSequence *>(Heap_AllocFromTail(kFlashHeap, sizeof(ContestFlashSequence)));
    if (flashes == nullptr) {
        Contest_Log("no room for the camera flashes");
        return false;
    }
    std::memset(flashes, 0, sizeof(*flashes));
    // Linked contests use the rank 3 rows whatever their rank.
    const u32 rank = manager->linked == 1 ? 3 : manager->rank % CONTEST_RANK_COUNT;
    flashes->delays = kFlashDelays[rank][manager->aiLevel[slot] & 1];
    flashes->slot = static_cast<u8>(slot);
    flashes->manager = manager;
    flashes->task = SysTask_Add(SysTask_GetMainList(), FlashTask, flashes, kFlashPriority);
    if (flashes->task == nullptr) {
        Heap_Free(flashes);
        return false;
    }
    manager->flashSequence = flashes;
    return true;
}

bool Contest_AreFlashesDone(const ContestManager *manager)
{
    return manager->flashSequence == nullptr;
}

void Contest_StopFlashes(ContestManager *manager)
{
    if (manager->flashSequence != nullptr) {
        // A stop may land in the middle of a fade, and with the task gone nothing else here would
        // bring the brightness back to 0.
        ScreenWipe_SetMainMasterBrightness(0);
        EndFlashes(manager->flashSequence);
    }
}

void Contest_SetTextPrinting(u32 linked)
{
    if (linked) {
        TextRender_SetCanSpeedUp(0);
        TextRender_SetAutoScroll(1);
        TextRender_SetTouchAdvance(0);
    } else {
        TextRender_SetCanSpeedUp(1);
        TextRender_SetAutoScroll(3);
        TextRender_SetTouchAdvance(1);
    }
}

// Differs from Contest_SetTextPrinting when the flag is clear: auto-scroll is then 0 here and 3
// there.
void Contest_SetLinkTextMode(u32 flag)
{
    TextRender_SetCanSpeedUp(flag != 0 ? 0 : 1);
    TextRender_SetAutoScroll(flag != 0 ? 1 : 0);
    TextRender_SetTouchAdvance(flag != 0 ? 0 : 1);
}

void Contest_ResetTextPrinting()
{
    TextRender_SetCanSpeedUp(0);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
}
