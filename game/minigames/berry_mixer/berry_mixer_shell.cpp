/*
 * Takes the player from choosing a berry through a game and back to the choice, owning one child
 * process at a time. ShellMain steps the outer state and ChooseBerry the steps within the choice,
 * where bag and tag viewer alternate until a berry is taken or the bag is cancelled. The child
 * game gets the shell record itself as its arguments and reports through its again field.
 * ShellExit tears everything down and, online, waits at a last sync point after the record is
 * gone.
 */
#include "game/minigames/berry_mixer/berry_mixer.h"

#include "game/data/items/bag.h"
#include "game/data/items/berry_data.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/berry_tag/berry_tag.h"
#include "game/online/online_match.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Kept in the process's own state variable, while the steps of the choice are kept in subStep.
enum ShellState : u32 {
    SHELL_CHOOSE = 0,
    SHELL_START_GAME = 1,
    SHELL_WAIT_GAME = 2,
    SHELL_AFTER_GAME = 3,
    SHELL_END = 4,
};

// The choice starts at 0, the value subStep gets on every change of the outer state. The last two
// values are results that ChooseBerry turns into the next outer state.
enum ChooseStep : u32 {
    CHOOSE_OPEN_BAG = 0,
    CHOOSE_WAIT_BAG = 1,
    CHOOSE_OPEN_TAGS = 2,
    CHOOSE_WAIT_TAGS = 3,
    CHOOSE_CHOSEN = 4,
    CHOOSE_CANCELLED = 5,
};

constexpr u32 kBagTagReason = 1;
constexpr u32 kBagCancelReason = 5;
constexpr u32 kLinkedBagMode = 5;
constexpr u32 kAloneBagMode = 4;
constexpr u32 kOnlineSyncPoint = 4;
// The list has no length, so the end mark has to stay last.
const u8 kBerryPocketList[] = { BAG_POCKET_BERRIES, BAG_POCKET_LIST_END };

BerryMixerShell *ShellOf(Process *process)
{
    return static_cast<BerryMixerShell *>(Process_GetData(process));
}

Bag *BagOf(const BerryMixerShell *shell)
{
    return static_cast<Bag *>(shell->args->bag);
}

// Opens the bag on the berry pocket alone. Without memory for its arguments the choice counts as
// cancelled, which ends the shell.
void OpenBag(BerryMixerShell *shell)
{
    auto *bagArgs = BagScreenArgs_NewWithPockets(BagOf(shell), kBerryPocketList, shell->heapId);
    if (bagArgs == nullptr) {
        shell->subStep = CHOOSE_CANCELLED;
        return;
    }
    BagScreenArgs_Init(bagArgs, shell->args->save, static_cast<u8>(shell->linked ? kLinkedBagMode : kAloneBagMode),
        shell->bagCursor);
    // The shell owns the arguments until WaitBag frees them, or ShellExit if the shell ends first.
    shell->childArgs = bagArgs;
    shell->child = Process_Create(&BagScreen_ProcessTemplate, bagArgs, shell->heapId);
    shell->subStep = CHOOSE_WAIT_BAG;
}

// Waits for the bag to end and sorts its exit reason: 1 leads to the tag viewer, 5 and above
// cancel, and the rest mean a berry was chosen.
void WaitBag(BerryMixerShell *shell)
{
    if (shell->child != nullptr && !Process_StepChild(&shell->child)) {
        return;
    }
    auto *bagArgs = static_cast<BagScreenArgs *>(shell->childArgs);
    shell->childArgs = nullptr;
    // Reason and item are read before the arguments are freed. Missing arguments count as a
    // cancel.
    const u32 reason = bagArgs != nullptr ? BagScreenArgs_GetExitReason(bagArgs) : kBagCancelReason;
    // Also set when the player asked for the tag viewer, since OpenTags uses it to pick the first
    // tag.
    shell->chosenBerry = bagArgs != nullptr ? BagScreenArgs_GetSelectedItem(bagArgs) : 0;
    if (bagArgs != nullptr) {
        Heap_Free(bagArgs);
    }
    if (reason == kBagTagReason) {
        shell->subStep = CHOOSE_OPEN_TAGS;
    } else if (reason == kBagCancelReason || reason > kBagCancelReason) {
        shell->subStep = CHOOSE_CANCELLED;
    } else {
        // The berry leaves the bag before the game; a later no keeps it gone.
        if (!Bag_TryRemoveItem(BagOf(shell), shell->chosenBerry, 1, shell->heapId)) {
            // Only reported: the game goes on with the chosen berry even if the bag could not give
            // it up.
            std::fprintf(stderr, "berry mixer: berry %u was not in the bag\n", shell->chosenBerry);
        }
        shell->subStep = CHOOSE_CHOSEN;
    }
}

// Builds the viewer's list from the bag as it is now. If there is no memory for it, the player is
// back in the bag.
void OpenTags(BerryMixerShell *shell)
{
    BerryTagArgs *tags = BerryTagArgs_New(shell->heapId);
    if (tags == nullptr) {
        shell->subStep = CHOOSE_OPEN_BAG;
        return;
    }
    const s32 current = static_cast<s32>(shell->chosenBerry) - static_cast<s32>(BERRY_TAG_FIRST_ITEM);
    // The tag index is the item's distance from the first berry item; an item outside the berries
    // starts at tag 0.
    tags->current = static_cast<u8>(current >= 0 && current < static_cast<s32>(BERRY_COUNT) ? current : 0);
    u32 count = 0;
    for (u32 i = 0; i < BERRY_COUNT; i++) {
        if (Bag_CanRemoveItem(BagOf(shell), static_cast<u32>(Berry_GetItemId(i)), 1, shell->heapId)) {
            // One bit per berry, 32 to a word: berry 37 sets bit 5 of held[1].
            tags->held[i / 32] |= 1u << (i % 32);
            count++;
        }
    }
    BagCursor_GetPocketPosition(shell->bagCursor, BAG_POCKET_BERRIES, &tags->cursorRow, &tags->scroll);
    // Two entries more than the berries held: 3 kinds of berries give 5.
    tags->entryCount = static_cast<u8>(count + 2);
    shell->childArgs = tags;
    shell->child = Process_Create(&BerryTag_ProcessTemplate, tags, shell->heapId);
    shell->subStep = CHOOSE_WAIT_TAGS;
}

void WaitTags(BerryMixerShell *shell)
{
    if (shell->child != nullptr && !Process_StepChild(&shell->child)) {
        return;
    }
    auto *tags = static_cast<BerryTagArgs *>(shell->childArgs);
    shell->childArgs = nullptr;
    if (tags != nullptr) {
        // Copies the viewer's position into the cursor that the bag is opened with next, so both
        // lists stay at the same place.
        BagCursor_SetPocketPosition(shell->bagCursor, BAG_POCKET_BERRIES, tags->cursorRow, tags->scroll);
        Heap_Free(tags);
    }
    shell->subStep = CHOOSE_OPEN_BAG;
}

// The next outer state, or the same while the choice goes on.
u32 ChooseBerry(BerryMixerShell *shell)
{
    switch (shell->subStep) {
    case CHOOSE_OPEN_BAG:
        OpenBag(shell);
        break;
    case CHOOSE_WAIT_BAG:
        WaitBag(shell);
        break;
    case CHOOSE_OPEN_TAGS:
        OpenTags(shell);
        break;
    case CHOOSE_WAIT_TAGS:
        WaitTags(shell);
        break;
    default:
        break;
    }
    // Checked after the step, so a choice made in this frame changes the outer state in the same
    // frame.
    if (shell->subStep == CHOOSE_CHOSEN) {
        return SHELL_START_GAME;
    }
    return shell->subStep == CHOOSE_CANCELLED ? SHELL_END : SHELL_CHOOSE;
}

// The players linked when the last game started: the online link keeps no
// accepted players' list, and the exit's wait must still see one leave.
u32 sPlayersAtStart = 0;

// The online club's link is no wireless one: a match with partners counts.
bool LinkRuns(const BerryMixerShell *shell)
{
    if (shell->online) {
        return CommState_IsOnlineService() != 0 && Comm_GetConnectedCount() > 1;
    }
    return Comm_IsLinkActive();
}

// Returns 1 on failure as well; ShellMain then finds no data and ends. The heap is destroyed again
// if the record cannot be allocated from it.
s32 ShellInit(Process *process, u32 *)
{
    auto *args = static_cast<BerryMixingArgs *>(Process_GetArgs(process));
    if (args == nullptr || !Heap_Create(HEAP_ID_APPLICATION, BERRY_MIXER_SHELL_HEAP, BERRY_MIXER_HEAP_SIZE)) {
        std::fprintf(stderr, "berry mixer: no launch record or no room for heap %u\n", BERRY_MIXER_SHELL_HEAP);
        return 1;
    }
    auto *shell = static_cast<BerryMixerShell *>(
        Process_AllocData(process, sizeof(BerryMixerShell), BERRY_MIXER_SHELL_HEAP));
    if (shell == nullptr) {
        Heap_Destroy(BERRY_MIXER_SHELL_HEAP);
        return 1;
    }
    std::memset(shell, 0, sizeof *shell);
    shell->heapId = BERRY_MIXER_SHELL_HEAP;
    shell->args = args;
    // The names differ between the two records: the shell's online comes from the launch record's
    // linked field, and its linked from mode being 1.
    shell->online = args->linked != 0;
    shell->voiceChat = shell->online && args->voiceChat != 0;
    shell->linked = args->mode == 1;
    shell->bagCursor = BagCursor_New(BERRY_MIXER_SHELL_HEAP);
    if (shell->voiceChat) {
        OnlineMatch_StartVoiceChat(BERRY_MIXER_SHELL_HEAP);
    }
    // Set only after the set-up has worked; a start that failed leaves it untouched.
    args->ran = 1;
    return 1;
}

// Ends at once without a record, a bag cursor or a bag, so the states below can use them
// unchecked.
s32 ShellMain(Process *process, u32 *state)
{
    BerryMixerShell *shell = ShellOf(process);
    if (shell == nullptr || shell->bagCursor == nullptr || shell->args->bag == nullptr) {
        return 1;
    }
    const u32 before = *state;
    switch (*state) {
    case SHELL_CHOOSE:
        // The linked bag cannot be closed: without a link it would never end.
        if (shell->linked && shell->subStep == CHOOSE_OPEN_BAG && !LinkRuns(shell)) {
            std::fprintf(stderr, "berry mixer: linked, but no link runs; nothing is mixed\n");
            *state = SHELL_END;
            break;
        }
        *state = ChooseBerry(shell);
        break;
    case SHELL_START_GAME:
        // Cleared before each game, or a yes from the last round would bring the player back to
        // the bag after a game that never reached its decision.
        shell->again = 0;
        // Kept outside the shell record because ShellExit reads it after that record has been
        // freed.
        sPlayersAtStart = shell->linked ? Comm_GetConnectedCount() : 0;
        shell->child = Process_Create(&BerryMixerGame_ProcessTemplate, shell, shell->heapId);
        *state = shell->child != nullptr ? SHELL_WAIT_GAME : SHELL_END;
        break;
    case SHELL_WAIT_GAME:
        if (Process_StepChild(&shell->child)) {
            shell->games++;
            *state = shell->again == 1 ? SHELL_CHOOSE : SHELL_AFTER_GAME;
        }
        break;
    case SHELL_AFTER_GAME:
        *state = SHELL_END;
        break;
    default:
        return 1;
    }
    // Every change of the outer state resets the inner step, so a new round opens the bag again
    // and does not find the old CHOOSE_CHOSEN.
    if (*state != before) {
        shell->subStep = 0;
    }
    return 0;
}

// Runs in two phases. The first frees everything, and offline that is all; the second, online
// only, is called again each frame until the partners are done.
s32 ShellExit(Process *process, u32 *subState)
{
    if (*subState == 0) {
        BerryMixerShell *shell = ShellOf(process);
        // Read before the record goes: the online ending needs them after.
        const bool online = shell != nullptr && shell->online;
        const bool voiceChat = shell != nullptr && shell->voiceChat;
        if (shell != nullptr) {
            // The child goes before its arguments, the cursor and the heap, since it may still be
            // using them.
            if (shell->child != nullptr) {
                Process_End(shell->child);
                Process_Free(shell->child);
            }
            if (shell->childArgs != nullptr) {
                Heap_Free(shell->childArgs);
            }
            if (shell->bagCursor != nullptr) {
                Heap_Free(shell->bagCursor);
            }
            std::memset(shell, 0, sizeof *shell);
            Process_FreeData(process);
        }
        if (voiceChat) {
            OnlineMatch_StopVoiceChat();
        }
        if (Heap_Exists(BERRY_MIXER_SHELL_HEAP)) {
            Heap_Destroy(BERRY_MIXER_SHELL_HEAP);
        }
        if (!online) {
            return 1;
        }
        // The error check that the game armed is switched off before the closing sync. From here
        // on a partner who leaves is noticed by the count of players below.
        CommState_SetErrorCheck(0, 1);
        CommTiming_StartSync(kOnlineSyncPoint);
        *subState = 1;
        return 0;
    }
    // A partner who dropped out never reaches the point: do not wait for him.
    const u32 expected = std::max(CommInfo_CountAcceptedPlayers(), sPlayersAtStart);
    // Example: three players at the start and an accepted list of 0 give 3 expected; when one
    // leaves, 2 is less than 3 and the wait ends without the sync.
    return CommTiming_IsSyncReached(kOnlineSyncPoint) || Comm_GetConnectedCount() < expected;
}

} // namespace

const ProcessTemplate BerryMixer_ProcessTemplate { ShellInit, ShellMain, ShellExit, -1 };

const BerryMixerShell *BerryMixer_GetShell(const Process *shell)
{
    // The process is recognised by its main function, so the data of another process is never read
    // as a shell record.
    if (shell == nullptr || shell->steps.main != BerryMixer_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<const BerryMixerShell *>(shell->data);
}

const BerryMixerGame *BerryMixer_GetGame(const Process *shell)
{
    const BerryMixerShell *record = BerryMixer_GetShell(shell);
    // The shell's child can also be the bag or the tag viewer, whose data is something else; only
    // the game's main function makes the cast valid.
    if (record == nullptr || record->child == nullptr || record->child->steps.main != BerryMixerGame_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<const BerryMixerGame *>(record->child->data);
}
