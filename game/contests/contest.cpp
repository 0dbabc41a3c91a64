#include "game/contests/contest.h"

#include "game/contests/contest_link.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/goods/accessory_case.h"
#include "game/link/comm.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kNameLength = 16;
constexpr u32 kLastNumber = CONTEST_ENTRY_COUNT - 1;
constexpr u32 kBankContestWords = 204;
constexpr u16 kPlayerAppearance[2] = { 186, 187 };
constexpr u16 kPlayerAppearanceShow[2] = { 0, 97 };
// The computer entries' appearances and conditions until the contest's
// trainer data arrives: a stronger field at each rank.
constexpr u16 kComputerAppearance[3] = { 1, 2, 3 };
constexpr u16 kComputerCondition[3] = { 20, 35, 50 };
constexpr u16 kRankConditionStep = 40;
constexpr u32 kThemeCount = 8;
constexpr u32 kPresentationPriority = 5;

constexpr u32 kPrizes[CONTEST_CATEGORY_COUNT][CONTEST_RANK_COUNT] = {
    { 73, 78, 83, 88 },
    { 74, 79, 84, 89 },
    { 72, 77, 82, 87 },
    { 76, 81, 86, 91 },
    { 75, 80, 85, 90 },
};
constexpr u32 kRibbonBase[CONTEST_CATEGORY_COUNT] = { 33, 37, 41, 45, 49 };
constexpr u32 kRibbonField[CONTEST_CATEGORY_COUNT] = { 123, 127, 131, 135, 139 };

bool IsShowMode(u32 mode)
{
    return mode == 3 || mode == 5 || mode == 7;
}

// The record entry of a script number, or null above 3.
const ContestEntry *EntryOf(const Contest *contest, u32 number)
{
    if (contest == nullptr || number > kLastNumber) {
        return nullptr;
    }
    return &contest->entries[kLastNumber - number];
}

s32 WinnerIndex(const Contest *contest)
{
    for (u32 i = 0; i < CONTEST_ENTRY_COUNT; i++) {
        if (contest->entries[i].place == 0) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void SetWord(StringTemplate *words, u32 slot, const String *string)
{
    if (words != nullptr && string != nullptr) {
        StringTemplate_SetSlot(words, slot, string, nullptr);
    }
}

void FillEntry(ContestEntry *entry, const CreatureRecord *creature, u16 appearance, u16 condition)
{
    entry->trainerName = String_New(kNameLength, HEAP_ID_CONTEST);
    entry->nickname = String_New(kNameLength, HEAP_ID_CONTEST);
    entry->creature = Creature_New(HEAP_ID_CONTEST);
    if (entry->creature != nullptr && creature != nullptr) {
        Creature_Copy(creature, entry->creature);
        if (entry->nickname != nullptr) {
            Creature_GetValue(entry->creature, CREATURE_VALUE_NICKNAME, entry->nickname);
        }
    }
    entry->appearance = appearance;
    entry->condition = condition;
    entry->place = static_cast<u8>(CONTEST_ENTRY_COUNT);
}

bool EntriesMade(const Contest *contest)
{
    for (const ContestEntry &entry : contest->entries) {
        if (entry.trainerName == nullptr || entry.nickname == nullptr || entry.creature == nullptr) {
            return false;
        }
    }
    return true;
}

void EndTaskAtOnce(SysTask *task, void *data)
{
    *static_cast<SysTask **>(data) = nullptr;
    SysTask_Remove(task);
}

// Places by condition, the higher first; a tie goes to the lower entry.
void PlaceEntries(Contest *contest)
{
    for (u32 i = 0; i < CONTEST_ENTRY_COUNT; i++) {
        u32 ahead = 0;
        for (u32 j = 0; j < CONTEST_ENTRY_COUNT; j++) {
            const u16 mine = contest->entries[i].condition;
            const u16 theirs = contest->entries[j].condition;
            ahead += (theirs > mine || (theirs == mine && j < i)) ? 1 : 0;
        }
        contest->entries[i].place = static_cast<u8>(ahead);
    }
}

// The flow's field task: the rounds are not built yet, so the entries are
// placed by condition once the dressing has ended.
struct ContestFlow {
    Contest *contest;
};

const ContestFieldCalls *sFieldCalls = nullptr;

enum FlowStep : u32 {
    FLOW_CLOSE_MAP,
    FLOW_WAIT_LINK,
    FLOW_SYNC,
    FLOW_WAIT_SYNC,
    FLOW_DRESS_UP,
    FLOW_DRESS_UP_END,
    FLOW_PLACE,
    FLOW_OPEN_MAP,
    FLOW_END,
};

constexpr u32 kFlowSyncPoint = 0;
constexpr u32 kLastDressUpMode = 4;

s32 RunFlow(FieldTask *task)
{
    auto *flow = static_cast<ContestFlow *>(sFieldCalls->getEnv(task));
    u32 *step = sFieldCalls->getState(task);
    Contest *contest = flow->contest;
    switch (*step) {
    case FLOW_CLOSE_MAP:
        sFieldCalls->closeMap(task);
        break;
    case FLOW_WAIT_LINK:
        if (contest->linked && contest->linkExchange != nullptr) {
            return 0;
        }
        break;
    case FLOW_SYNC:
        if (contest->linked) {
            Contest_StartSync(contest, kFlowSyncPoint);
        }
        break;
    case FLOW_WAIT_SYNC:
        if (contest->linked && Contest_IsSyncReached(contest, kFlowSyncPoint) == 0) {
            return 0;
        }
        break;
    case FLOW_DRESS_UP:
        if (contest->setup.mode <= kLastDressUpMode && Contest_MakeDressUpArgs(contest) != nullptr) {
            sFieldCalls->runChild(task, &ContestDressUp_ProcessTemplate, contest->dressUpArgs);
        }
        break;
    case FLOW_DRESS_UP_END:
        Contest_FreeDressUpArgs(contest);
        break;
    case FLOW_PLACE:
        PlaceEntries(contest);
        break;
    case FLOW_OPEN_MAP:
        sFieldCalls->openMap(task);
        break;
    default:
        Heap_Free(flow);
        return 1;
    }
    ++*step;
    return 0;
}

} // namespace

Contest *Contest_New(const ContestSetup *setup)
{
    if (setup == nullptr || setup->rank >= CONTEST_RANK_COUNT || setup->category >= CONTEST_CATEGORY_COUNT
        || setup->mode >= CONTEST_MODE_COUNT || setup->creature == nullptr || setup->save == nullptr
        || setup->player == nullptr) {
        return nullptr;
    }
    if (Heap_Create(CONTEST_PARENT_HEAP, HEAP_ID_CONTEST, CONTEST_HEAP_SIZE) == 0) {
        return nullptr;
    }
    auto *contest = static_cast<Contest *>(Heap_AllocFromHead(HEAP_ID_CONTEST, sizeof(Contest)));
    if (contest == nullptr) {
        Heap_Destroy(HEAP_ID_CONTEST);
        return nullptr;
    }
    std::memset(contest, 0, sizeof(*contest));
    contest->setup = *setup;
    contest->linkedPlayers = 1;
    const u32 gender = setup->player->gender != 0 ? 1 : 0;
    const u16 appearance = IsShowMode(setup->mode) ? kPlayerAppearanceShow[gender] : kPlayerAppearance[gender];
    const u16 condition = static_cast<u16>(
        Creature_GetValue(setup->creature, CREATURE_VALUE_CONTEST_FIRST + setup->category, nullptr));
    FillEntry(&contest->entries[0], setup->creature, appearance, condition);
    if (contest->entries[0].trainerName != nullptr) {
        TrainerInfo_CopyNameToString(setup->player, contest->entries[0].trainerName);
    }
    for (u32 i = 1; i < CONTEST_ENTRY_COUNT; i++) {
        const u16 computer = static_cast<u16>(kComputerCondition[i - 1] + kRankConditionStep * setup->rank);
        FillEntry(&contest->entries[i], nullptr, kComputerAppearance[i - 1], computer);
    }
    if (!EntriesMade(contest)) {
        Contest_Free(contest);
        return nullptr;
    }
    return contest;
}

void Contest_Free(Contest *contest)
{
    if (contest == nullptr) {
        return;
    }
    for (SysTask *task : { contest->presentation, contest->linkExchange }) {
        if (task != nullptr) {
            SysTask_Remove(task);
        }
    }
    // A frame received later must not reach the freed record.
    ContestLink_RemoveCommands(&contest->dressUpLink);
    // Everything else is on heap 20 and goes with it.
    Heap_Destroy(HEAP_ID_CONTEST);
}

u32 Contest_GetConstantOne(const Contest *)
{
    return 1;
}

u32 Contest_GetEntryAppearance(const Contest *contest, u32 number)
{
    const ContestEntry *entry = EntryOf(contest, number);
    return entry != nullptr ? entry->appearance : 0;
}

u32 Contest_GetEntryCondition(const Contest *contest, u32 number)
{
    const ContestEntry *entry = EntryOf(contest, number);
    return entry != nullptr ? entry->condition : 0;
}

u32 Contest_GetLinkKind(const Contest *contest)
{
    if (contest->linked) {
        return 1;
    }
    return IsShowMode(contest->setup.mode) ? 2 : 0;
}

u32 Contest_GetPlayerNumber(const Contest *contest)
{
    return kLastNumber - contest->playerEntry;
}

u32 Contest_GetPlayerPlace(const Contest *contest)
{
    return contest->entries[contest->playerEntry].place;
}

u32 Contest_GetPrize(const Contest *contest)
{
    if (Contest_GetPlayerPlace(contest) != 0) {
        return CONTEST_NO_PRIZE;
    }
    const u32 prize = kPrizes[contest->setup.category][contest->setup.rank];
    const AccessoryCase *accessories = DressUpData_GetAccessoryCase(contest->setup.dressUpData);
    if (accessories == nullptr || AccessoryCase_CanAdd(accessories, prize, 1) == 0) {
        return CONTEST_NO_PRIZE;
    }
    return prize;
}

void Contest_GetResultConditions(const Contest *contest, u32 *winner, u32 *linked, u32 *winnerNotLinked,
    u32 *modes357, u32 *modes468)
{
    const s32 index = WinnerIndex(contest);
    const u32 mode = contest->setup.mode;
    *winner = Contest_GetWinnerNumber(contest);
    *linked = contest->linked;
    *winnerNotLinked = index < 0 || static_cast<u32>(index) >= contest->linkedPlayers ? 1 : 0;
    *modes357 = IsShowMode(mode) ? 1 : 0;
    *modes468 = mode == 4 || mode == 6 || mode == 8 ? 1 : 0;
}

void Contest_GetSettings(const Contest *contest, u32 *rank, u32 *category, u32 *mode, u32 *partySlot)
{
    *rank = contest->setup.rank;
    *category = contest->setup.category;
    *mode = contest->setup.mode;
    *partySlot = contest->setup.partySlot;
}

u32 Contest_GetWinnerNumber(const Contest *contest)
{
    const s32 index = WinnerIndex(contest);
    return index < 0 ? 0 : kLastNumber - static_cast<u32>(index);
}

u32 Contest_HasRibbon(const Contest *contest)
{
    const u32 field = kRibbonField[contest->setup.category] + contest->setup.rank;
    return Creature_GetValue(contest->setup.creature, field, nullptr) != 0 ? 1 : 0;
}

u32 Contest_GetRibbon(const Contest *contest)
{
    return kRibbonBase[contest->setup.category] + contest->setup.rank;
}

u32 Contest_IsLinkSetupDone(const Contest *contest)
{
    return contest->linkExchange == nullptr ? 1 : 0;
}

u32 Contest_IsPresentationDone(const Contest *contest)
{
    return contest->presentation == nullptr ? 1 : 0;
}

u32 Contest_IsSyncReached(const Contest *, u32)
{
    // No peer can be behind until the link's timing service arrives.
    return 1;
}

void Contest_StartSync(Contest *, u32)
{
}

u32 Contest_StartLink(Contest *contest)
{
    if (!Comm_IsLinkActive()) {
        return 0;
    }
    contest->linked = 1;
    contest->linkedPlayers = 1;
    // The exchange that names the host and the players is not built: this machine is both.
    contest->dressUpLink.linked = 1;
    contest->dressUpLink.players = contest->linkedPlayers;
    contest->theme = static_cast<u8>(Random_Next() % kThemeCount);
    ContestLink_InstallCommands(&contest->dressUpLink);
    contest->linkExchange = SysTask_Add(SysTask_GetMainList(), EndTaskAtOnce, &contest->linkExchange, 0);
    return 1;
}

bool Contest_StartPresentation(Contest *contest, u32 number)
{
    if (contest->presentation != nullptr || EntryOf(contest, number) == nullptr) {
        return false;
    }
    contest->presentation
        = SysTask_Add(SysTask_GetMainList(), EndTaskAtOnce, &contest->presentation, kPresentationPriority);
    return contest->presentation != nullptr;
}

void Contest_SetTextMode(const Contest *contest)
{
    if (contest->linked) {
        TextRender_SetCanSpeedUp(0);
        TextRender_SetAutoScroll(1);
        TextRender_SetTouchAdvance(0);
    } else {
        TextRender_SetCanSpeedUp(1);
        TextRender_SetAutoScroll(3);
        TextRender_SetTouchAdvance(1);
    }
}

void Contest_ResetTextMode()
{
    TextRender_SetCanSpeedUp(0);
    TextRender_SetAutoScroll(0);
    TextRender_SetTouchAdvance(0);
}

void Contest_SetWordCategoryName(const Contest *contest, StringTemplate *words, u32 slot)
{
    const u32 category = contest->setup.category;
    const u32 entry = contest->setup.mode == 5 ? 52 : (category < 4 ? 41 + category : 45);
    StringTemplate_SetFromBank(words, slot, entry, kBankContestWords);
}

void Contest_SetWordTypeName(const Contest *contest, StringTemplate *words, u32 slot)
{
    u32 entry = 0;
    if (contest->linked) {
        entry = 51;
    } else if (IsShowMode(contest->setup.mode)) {
        entry = 50;
    } else {
        entry = contest->setup.rank < 3 ? 46 + contest->setup.rank : 49;
    }
    StringTemplate_SetFromBank(words, slot, entry, kBankContestWords);
}

void Contest_SetWordEntryName(const Contest *contest, u32 number, StringTemplate *words, u32 slot)
{
    const ContestEntry *entry = EntryOf(contest, number);
    if (entry != nullptr) {
        SetWord(words, slot, entry->trainerName);
    }
}

void Contest_SetWordEntryNickname(const Contest *contest, u32 number, StringTemplate *words, u32 slot)
{
    const ContestEntry *entry = EntryOf(contest, number);
    if (entry != nullptr) {
        SetWord(words, slot, entry->nickname);
    }
}

void Contest_SetWordRibbonName(const Contest *contest, StringTemplate *words, u32 slot)
{
    StringTemplate_SetFromBank(words, slot, Ribbon_GetInfo(Contest_GetRibbon(contest), RIBBON_COLUMN_NAME),
        RIBBON_NAME_BANK);
}

void Contest_SetWordSlotName(const Contest *contest, u32 n, StringTemplate *words, u32 slot)
{
    if (n < CONTEST_ENTRY_COUNT) {
        StringTemplate_SetFromBank207(words, slot, contest->slotWords[n]);
    }
}

void Contest_SetWordWinnerName(const Contest *contest, StringTemplate *words, u32 slot)
{
    const s32 index = WinnerIndex(contest);
    if (index >= 0) {
        SetWord(words, slot, contest->entries[index].trainerName);
    }
}

void Contest_SetWordWinnerNickname(const Contest *contest, StringTemplate *words, u32 slot)
{
    const s32 index = WinnerIndex(contest);
    if (index >= 0) {
        SetWord(words, slot, contest->entries[index].nickname);
    }
}

ContestDressUpArgs *Contest_MakeDressUpArgs(Contest *contest)
{
    ContestPhoto_Clear(&contest->photo);
    auto *args = static_cast<ContestDressUpArgs *>(Heap_AllocFromHead(HEAP_ID_CONTEST, sizeof(ContestDressUpArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    const ContestSetup &setup = contest->setup;
    *args = ContestDressUpArgs { setup.creature, &contest->photo, contest->theme,
        contest->linked ? CONTEST_STUDIO_LINKED_RANK : setup.rank, setup.mode, setup.category,
        DressUpData_GetAccessoryCase(setup.dressUpData), &contest->dressUpLink, setup.options, setup.player };
    contest->dressUpArgs = args;
    return args;
}

void Contest_FreeDressUpArgs(Contest *contest)
{
    if (contest->dressUpArgs != nullptr) {
        Heap_Free(contest->dressUpArgs);
        contest->dressUpArgs = nullptr;
    }
}

void Contest_RegisterFieldCalls(const ContestFieldCalls *calls)
{
    sFieldCalls = calls;
}

bool FieldSystem_StartContestFlow(FieldTask *task, Contest *contest)
{
    if (task == nullptr || contest == nullptr) {
        return false;
    }
    auto *flow = sFieldCalls != nullptr
        ? static_cast<ContestFlow *>(Heap_AllocFromTail(CONTEST_PARENT_HEAP, sizeof(ContestFlow)))
        : nullptr;
    if (flow != nullptr) {
        *flow = ContestFlow { contest };
        if (sFieldCalls->call(task, RunFlow, flow)) {
            return true;
        }
        Heap_Free(flow);
    }
    // No field task to run the dressing in: the entries are placed at once.
    PlaceEntries(contest);
    return true;
}
