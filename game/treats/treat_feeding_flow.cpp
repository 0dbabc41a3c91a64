// The treat case's argument record and the feeding flow that runs the case,
// the party menu, the confirming summary, the feeding scene and the
// summary that applies the treat, back to the case until it is closed.
#include "game/treats/treat_case.h"

#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/minigames/minigame_apps.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Both page lists end with the END marker and are passed with sizeof as their count. That equals
// the number of entries because each entry is one byte, and the marker is counted with them.
constexpr u8 kConfirmPages[] = { SUMMARY_PAGE_CONDITION, SUMMARY_PAGE_EXIT, SUMMARY_PAGE_END };
constexpr u8 kShowPages[] = { SUMMARY_PAGE_CONDITION, SUMMARY_PAGE_END };

// An AFTER state is entered only when a child process has been created, and its work is done once
// that child has ended. The START states run with no child.
enum FlowState : u32 {
    FLOW_START_CASE = 0,
    FLOW_AFTER_CASE = 1,
    FLOW_AFTER_PARTY = 2,
    FLOW_AFTER_CONFIRM = 3,
    FLOW_START_SCENE = 4,
    FLOW_AFTER_SCENE = 5,
    FLOW_START_SHOW = 6,
    FLOW_AFTER_SHOW = 7,
    FLOW_DONE = 8,
};

// The flow owns childArgs and treat and must keep both alive while a child uses them. The args
// record comes from the process that started the flow and is not freed here.
struct FlowWork {
    u32 heapId;
    // The party index, taken first from the party menu and then replaced by the one the confirming
    // summary leaves.
    u8 slot;
    TreatCaseArgs *args;
    void *childArgs;
    Process *child;
    Treat *treat; // the copy the scene or the showing summary holds
};

// Clearing the block lets callers fill in just the fields they need, with the rest zero or null. A
// failed allocation is passed on as null.
void *NewCleared(u32 size)
{
    void *block = Heap_AllocFromHead(TREAT_FLOW_HEAP, size);
    if (block != nullptr) {
        std::memset(block, 0, size);
    }
    return block;
}

// Call this only when no child is running, since the child reads both blocks. The pointers are
// nulled afterwards, so the states, a failed start and Exit can all call it without freeing a
// block twice.
void FreeChildArgs(FlowWork *work)
{
    if (work->childArgs != nullptr) {
        Heap_Free(work->childArgs);
        work->childArgs = nullptr;
    }
    if (work->treat != nullptr) {
        Heap_Free(work->treat);
        work->treat = nullptr;
    }
}

// The child's process; without room the flow ends as if the case closed.
u32 Start(FlowWork *work, const ProcessTemplate *app, void *args, u32 next)
{
    // Null args count as a failed start, so callers can hand over the result of an allocation
    // without checking it first.
    work->child = args != nullptr ? Process_Create(app, args, TREAT_FLOW_HEAP) : nullptr;
    if (work->child == nullptr) {
        FreeChildArgs(work);
        return FLOW_DONE;
    }
    return next;
}

// An entry's index is its place in the list, not in the case, so the treat is reached through the
// entry's slot. The copy can be made again for the summary after the scene because marked treats
// stay in the case until Exit. It is null when the allocation fails.
Treat *CopyChosenTreat(const FlowWork *work)
{
    const TreatCaseArgs *args = work->args;
    Treat *copy = Treat_New(TREAT_FLOW_HEAP);
    if (copy != nullptr && args->treatCase != nullptr) {
        *copy = args->treatCase->treats[args->entries[args->chosen].slot];
    }
    return copy;
}

// Shared by the confirming and the showing summary, which differ in mode and pages. The caller
// must store the result in childArgs so that it gets freed.
SummaryScreenArgs *NewSummaryArgs(const FlowWork *work, u8 mode, const u8 *pages, u32 pageCount)
{
    auto *summary = static_cast<SummaryScreenArgs *>(NewCleared(sizeof(SummaryScreenArgs)));
    if (summary == nullptr) {
        return nullptr;
    }
    const TreatCaseArgs *args = work->args;
    summary->creatures = args->party;
    summary->options = args->options;
    summary->kind = SUMMARY_KIND_PARTY;
    summary->index = work->slot;
    summary->count = static_cast<u8>(args->party != nullptr ? Party_GetCount(args->party) : 0);
    summary->mode = mode;
    summary->contestPages = 1;
    SummaryScreen_SetPages(summary, pages, pageCount);
    SummaryScreen_SetPlayerInfo(summary, args->trainerInfo);
    return summary;
}

// The case works directly on the flow's args, so its choice is there to read when it ends.
// childArgs stays null, which keeps FreeChildArgs from freeing that record.
u32 StartCase(FlowWork *work)
{
    work->child = Process_Create(&TreatCaseApp, work->args, TREAT_FLOW_HEAP);
    return work->child != nullptr ? FLOW_AFTER_CASE : FLOW_DONE;
}

u32 AfterCase(FlowWork *work)
{
    TreatCaseArgs *args = work->args;
    // Closing the case without a choice ends the whole flow, and so does a chosen index that lies
    // outside the entries.
    if (args->changed == 0 || args->chosen >= args->count) {
        return FLOW_DONE;
    }
    // Cleared before the party menu opens, so that cancelling there or in the confirming summary
    // goes back to the case with no change pending.
    args->changed = 0;
    auto *menu = static_cast<PartyMenuArgs *>(NewCleared(sizeof(PartyMenuArgs)));
    if (menu != nullptr) {
        menu->party = args->party;
        menu->bag = args->bag;
        menu->options = args->options;
        menu->mode = PARTY_MENU_MODE_CHOOSE_NO_EGG;
        menu->byte = 0;
    }
    // Stored before the start because Start releases the block through childArgs when the process
    // cannot be created.
    work->childArgs = menu;
    return Start(work, &PartyMenu_ProcessTemplate, menu, FLOW_AFTER_PARTY);
}

u32 AfterParty(FlowWork *work)
{
    // The slot has to be read out before the menu's args are freed on the next line.
    work->slot = static_cast<PartyMenuArgs *>(work->childArgs)->slot;
    FreeChildArgs(work);
    const TreatCaseArgs *args = work->args;
    // Cancelling, or a slot past the party's end, reopens the case with the treat unmarked.
    if (work->slot == PARTY_MENU_SLOT_CANCEL || args->party == nullptr || work->slot >= Party_GetCount(args->party)) {
        return FLOW_START_CASE;
    }
    work->childArgs = NewSummaryArgs(work, SUMMARY_MODE_CHOOSE_FOR_TREAT, kConfirmPages, sizeof kConfirmPages);
    return Start(work, &SummaryScreen_ProcessTemplate, work->childArgs, FLOW_AFTER_CONFIRM);
}

u32 AfterConfirm(FlowWork *work)
{
    const auto *summary = static_cast<SummaryScreenArgs *>(work->childArgs);
    // The summary's index overrides the slot from the party menu, so the scene and the later
    // summary use the creature the summary ended on. It and the cancel flag are read before the
    // args are freed.
    work->slot = summary->index;
    const bool cancelled = summary->cancelled != 0;
    FreeChildArgs(work);
    TreatCaseArgs *args = work->args;
    if (cancelled || work->slot >= Party_GetCount(args->party)) {
        return FLOW_START_CASE;
    }
    TreatCaseEntry &entry = args->entries[args->chosen];
    // Confirming just marks the entry. The treat itself stays in its slot until Exit, so both
    // later copies can still read it.
    entry.flags = static_cast<u8>(entry.flags | TREAT_ENTRY_REMOVED);
    args->changed = 1;
    return FLOW_START_SCENE;
}

u32 StartScene(FlowWork *work)
{
    const TreatCaseArgs *args = work->args;
    auto *scene = static_cast<TreatFeedingSceneArgs *>(NewCleared(sizeof(TreatFeedingSceneArgs)));
    work->childArgs = scene;
    // The entry is already marked by now, so a missing scene must not end the flow: it moves on to
    // the summary that applies the treat.
    if (scene == nullptr) {
        return FLOW_START_SHOW;
    }
    // Held in work as well as in the scene's args, so FreeChildArgs releases it after the scene.
    work->treat = CopyChosenTreat(work);
    scene->creature = Party_GetCreature(args->party, work->slot);
    scene->treat = work->treat;
    scene->kind = args->entries[args->chosen].kind;
    // Without options the text runs with a delay of 1 and the box uses frame 0.
    scene->textDelay = static_cast<u8>(args->options != nullptr ? Options_GetTextFrameDelay(args->options) : 1);
    scene->frameStyle = static_cast<u8>(args->options != nullptr ? Options_GetFrame(args->options) : 0);
    // Created directly and not through Start, whose failure path would end the flow before the
    // treat is applied.
    work->child = Process_Create(&TreatFeedingScene_ProcessTemplate, scene, TREAT_FLOW_HEAP);
    if (work->child == nullptr) {
        // The treat is marked fed already: it is still applied.
        FreeChildArgs(work);
        return FLOW_START_SHOW;
    }
    return FLOW_AFTER_SCENE;
}

u32 StartShow(FlowWork *work)
{
    auto *summary = NewSummaryArgs(work, SUMMARY_MODE_SHOW_TREAT, kShowPages, sizeof kShowPages);
    work->childArgs = summary;
    if (summary == nullptr) {
        return FLOW_START_CASE;
    }
    // A fresh copy is needed because the scene's copy was freed when the scene ended.
    work->treat = CopyChosenTreat(work);
    summary->treat = work->treat;
    return Start(work, &SummaryScreen_ProcessTemplate, summary, FLOW_AFTER_SHOW);
}

s32 TreatFeedingFlow_Init(Process *process, u32 *)
{
    // Main ends the flow at once when it finds no work record, which is how a failed heap or
    // allocation is handled, as Init returns 1 in every case.
    process->data = nullptr;
    if (!Heap_Exists(TREAT_FLOW_HEAP)
        && Heap_Create(HEAP_ID_APPLICATION, TREAT_FLOW_HEAP, TREAT_FLOW_HEAP_SIZE) == 0) {
        return 1;
    }
    auto *work = static_cast<FlowWork *>(Process_AllocData(process, sizeof(FlowWork), TREAT_FLOW_HEAP));
    if (work != nullptr) {
        // The cleared child pointer sends the first Main call straight to the state switch.
        std::memset(work, 0, sizeof *work);
        work->heapId = TREAT_FLOW_HEAP;
        work->args = static_cast<TreatCaseArgs *>(Process_GetArgs(process));
    }
    return 1;
}

s32 TreatFeedingFlow_Main(Process *process, u32 *state)
{
    auto *work = static_cast<FlowWork *>(Process_GetData(process));
    if (work == nullptr || work->args == nullptr) {
        return 1;
    }
    // While the child runs, Main returns 0 and the state stands still. In the call where the child
    // ends, control goes on to the switch, so the matching AFTER state runs without a further
    // wait.
    if (work->child != nullptr) {
        // A child runs in states 1, 2, 3, 5 and 7 until it ends.
        if (Process_StepChild(&work->child) == 0) {
            return 0;
        }
    }
    switch (*state) {
    case FLOW_START_CASE:
        *state = StartCase(work);
        return 0;
    case FLOW_AFTER_CASE:
        *state = AfterCase(work);
        return 0;
    case FLOW_AFTER_PARTY:
        *state = AfterParty(work);
        return 0;
    case FLOW_AFTER_CONFIRM:
        *state = AfterConfirm(work);
        return 0;
    case FLOW_START_SCENE:
        *state = StartScene(work);
        return 0;
    case FLOW_AFTER_SCENE:
    case FLOW_AFTER_SHOW:
        FreeChildArgs(work);
        *state = *state == FLOW_AFTER_SCENE ? FLOW_START_SHOW : FLOW_START_CASE;
        return 0;
    case FLOW_START_SHOW:
        *state = StartShow(work);
        return 0;
    default:
        return 1;
    }
}

s32 TreatFeedingFlow_Exit(Process *process, u32 *)
{
    auto *work = static_cast<FlowWork *>(Process_GetData(process));
    TreatCaseArgs *args = work != nullptr ? work->args : nullptr;
    if (args != nullptr && args->treatCase != nullptr) {
        bool cleared = false;
        // The list is walked up to its count but never past the entry table.
        for (u32 i = 0; i < args->count && i < TREAT_CASE_SLOTS; ++i) {
            if ((args->entries[i].flags & TREAT_ENTRY_REMOVED) != 0) {
                TreatCase_ClearSlot(args->treatCase, args->entries[i].slot);
                cleared = true;
            }
        }
        // Compacting waits until every marked slot is cleared, because it can move treats to other
        // slots while the entries keep their old slot numbers. With slots 0 to 2 filled and 0 and
        // 1 marked, compacting after the first clear would put another treat in slot 1.
        if (cleared) {
            TreatCase_Compact(args->treatCase);
        }
    }
    // The work record lives in the flow's heap, so it is released before that heap is destroyed.
    if (work != nullptr) {
        FreeChildArgs(work);
        Process_FreeData(process);
    }
    if (Heap_Exists(TREAT_FLOW_HEAP)) {
        Heap_Destroy(TREAT_FLOW_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate TreatFeedingFlowApp { TreatFeedingFlow_Init, TreatFeedingFlow_Main, TreatFeedingFlow_Exit, -1 };

const Process *TreatFeedingFlow_GetChild(const Process *flow)
{
    // The main function identifies the process as this flow. Without that check, the data of some
    // other process would be read as a FlowWork.
    if (flow == nullptr || flow->steps.main != TreatFeedingFlowApp.main || flow->data == nullptr) {
        return nullptr;
    }
    return static_cast<const FlowWork *>(flow->data)->child;
}

// Builds a dense list from the case: treats in slots 0, 2 and 5 become entries 0, 1 and 2, each
// remembering its slot. The pointers lead into the save, which must outlive the record. The result
// is null when there is no save or case, or no memory.
TreatCaseArgs *TreatCaseArgs_New(SaveData *save, u32 heapId)
{
    TreatCase *treats = save != nullptr ? SaveData_GetTreatCase(save) : nullptr;
    if (treats == nullptr) {
        return nullptr;
    }
    auto *args = static_cast<TreatCaseArgs *>(Heap_AllocFromHead(heapId, sizeof(TreatCaseArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    std::memset(args, 0, sizeof *args);
    args->treatCase = treats;
    args->trainerInfo = SaveData_GetTrainerInfo(save);
    args->party = SaveData_GetParty(save);
    args->bag = SaveData_GetBag(save);
    args->options = SaveData_GetOptions(save);
    u32 count = 0;
    for (u32 slot = 0; slot < TREAT_CASE_SLOTS; ++slot) {
        const Treat &treat = treats->treats[slot];
        if (treat.kind == TREAT_KIND_EMPTY) {
            continue;
        }
        TreatCaseEntry &entry = args->entries[count];
        entry.slot = static_cast<u8>(slot);
        entry.level = static_cast<u8>(Treat_GetLevel(&treat));
        // A damaged save's kind would name past the names and palettes.
        entry.kind = treat.kind < TREAT_NAME_COUNT ? treat.kind : 0;
        entry.quality = treat.quality;
        entry.flags = TREAT_ENTRY_LISTED | TREAT_ENTRY_PRESENT;
        for (u32 n = 0; n < TREAT_FLAVOURS; ++n) {
            if (treat.flavours[n] != 0) {
                // One bit for each flavour present: flavours 0 and 3 add 1 and 8 to the two flags
                // set above.
                entry.flags = static_cast<u8>(entry.flags | 1u << n);
            }
        }
        entry.index = static_cast<u8>(count);
        entry.previous = TREAT_CASE_NONE;
        entry.next = TREAT_CASE_NONE;
        ++count;
    }
    args->count = static_cast<u8>(count);
    args->chosen = TREAT_CASE_NONE;
    args->filter = TREAT_CASE_ALL_FLAVOURS;
    return args;
}

// Frees the record alone; the case, party, bag and options it points to belong to the save.
void TreatCaseArgs_Free(TreatCaseArgs *args)
{
    if (args != nullptr) {
        Heap_Free(args);
    }
}
