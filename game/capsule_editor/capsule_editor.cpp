/*
 * Runs the seal editor as a process: init builds the work record in a heap of its own, main waits
 * for the screen wipe and then runs one state handler a frame, and exit hands the cursor back and
 * frees what was made. The handlers share the CapsuleEditor record and move between states through
 * CapsuleEditor_SetState. A handler that returns 0 ends the run, after which main only waits for
 * the wipe. The small accessors at the end serve the caller's argument block.
 */
#include "game/capsule_editor/capsule_editor.h"
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kParentHeap = 3;
constexpr u32 kMusicScene = 59;

// Set as init's last step, so CapsuleEditor_GetRunning does not hand out a half-built editor; exit
// clears it before the record is freed.
CapsuleEditor *sRunning = nullptr;

enum MainState : u32 { MAIN_WAIT_WIPE, MAIN_RUN, MAIN_END };

using StateHandler = s32 (*)(CapsuleEditor *editor);
// Indexed by editor->state, so the order here is the numbering of the states.
constexpr StateHandler kStates[] = { CapsuleEditor_ListState, CapsuleEditor_EditState,
    CapsuleEditor_AttachExitState, CapsuleEditor_DetachState, CapsuleEditor_SwapState };

CapsuleEditor *EditorOf(Process *process) { return static_cast<CapsuleEditor *>(Process_GetData(process)); }

// The holder table: the last party creature naming a capsule wins; ids
// outside 1-12 name nothing.
void FindHolders(CapsuleEditor *editor)
{
    CapsuleEditorArgs *args = editor->args;
    for (u32 i = 0; i < BALL_CAPSULE_COUNT; ++i) {
        editor->capsules[i] = { CAPSULE_EDITOR_NO_HOLDER, BallCapsules_GetCapsule(args->capsules, i) };
    }
    const u32 count = static_cast<u32>(std::clamp<s32>(args->partyCount, 0, CAPSULE_EDITOR_PARTY_SLOTS));
    for (u32 slot = 0; slot < count; ++slot) {
        const CreatureRecord *creature = args->creatures[slot];
        const u32 id = creature != nullptr ? Creature_GetValue(creature, CREATURE_VALUE_CAPSULE_ID, nullptr) : 0;
        // Ids count from 1 and the table from 0: id 12 sets capsules[11].
        if (id >= 1 && id <= BALL_CAPSULE_COUNT) {
            editor->capsules[id - 1].holder = slot;
        }
    }
}

s32 CapsuleEditor_Init(Process *process, u32 *)
{
    auto *args = static_cast<CapsuleEditorArgs *>(Process_GetArgs(process));
    // Main and exit both return 1 at once when the process has no record, so an early return here
    // ends the process without further cleanup.
    if (args == nullptr || args->capsules == nullptr) {
        Debug_AssertFailed();
        return 1;
    }
    Heap_Create(kParentHeap, CAPSULE_EDITOR_HEAP, CAPSULE_EDITOR_HEAP_SIZE);
    auto *editor = static_cast<CapsuleEditor *>(Process_AllocData(process, sizeof(CapsuleEditor), CAPSULE_EDITOR_HEAP));
    // Exit leaves the heap alone when there is no record, so it has to be destroyed here.
    if (editor == nullptr) {
        Heap_Destroy(CAPSULE_EDITOR_HEAP);
        return 1;
    }
    // Zero is a meaningful start: state 0 is the list state, and the null pointers tell the
    // display code what was not created.
    std::memset(editor, 0, sizeof *editor);
    editor->args = args;
    editor->pageCount = static_cast<s32>(CapsuleEditor_CountPages(args->capsules));
    // The index is the caller's; 12 or more becomes 11, the last capsule.
    editor->cursorIndex = std::min<s32>(args->capsuleIndex, BALL_CAPSULE_COUNT - 1);
    editor->swapIndex = editor->cursorIndex;
    editor->heldPlacement = CAPSULE_EDITOR_NONE_HELD;
    FindHolders(editor);
    editor->sealCounts = args->capsules->caseCounts;
    editor->shownMessage = -1;
    editor->shownSealName = -1;
    editor->questionMessage = -1;
    editor->cursorPriority = 20;
    editor->swapCursorPriority = 25;
    editor->layoutX = CAPSULE_EDITOR_GRID_SHIFT_X;
    editor->layoutY = CAPSULE_EDITOR_GRID_SHIFT_Y;
    for (CapsuleEditorPlacement &placement : editor->placements) {
        placement.priority = CAPSULE_EDITOR_NO_PRIORITY;
    }
    CapsuleEditor_SetButtonRects(editor);
    editor->buttons = TouchButtons_New(editor->rects, CAPSULE_EDITOR_BUTTONS, CapsuleEditor_OnTouchButton, editor,
        CAPSULE_EDITOR_HEAP);
    CapsuleEditor_SetUpDisplay(editor);
    Sound_SetSceneAndPlayBgm(kMusicScene, 0, 0);
    sRunning = editor;
    return 1;
}

s32 CapsuleEditor_Main(Process *process, u32 *state)
{
    CapsuleEditor *editor = EditorOf(process);
    if (editor == nullptr) {
        return 1;
    }
    switch (*state) {
    case MAIN_WAIT_WIPE:
        if (ScreenWipe_IsDone()) {
            *state = MAIN_RUN;
        }
        return 0;
    case MAIN_RUN:
        if (CapsuleEditor_RunState(editor) == 0) {
            *state = MAIN_END;
        }
        CapsuleEditor_Draw3D(editor);
        return 0;
    default:
        // No handler runs and the 3D layer is not drawn from here on.
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

s32 CapsuleEditor_Exit(Process *process, u32 *)
{
    // An init that made nothing left no heap either.
    CapsuleEditor *editor = EditorOf(process);
    if (editor == nullptr) {
        return 1;
    }
    editor->args->capsuleIndex = static_cast<u8>(editor->cursorIndex);
    SealPlacements_RemoveAll(editor);
    CapsuleEditor_TearDownDisplay(editor);
    if (editor->buttons != nullptr) {
        TouchButtons_Free(editor->buttons);
    }
    if (sRunning == editor) {
        sRunning = nullptr;
    }
    Process_FreeData(process);
    // The record was allocated from this heap, so the heap goes last.
    Heap_Destroy(CAPSULE_EDITOR_HEAP);
    return 1;
}

} // namespace

const ProcessTemplate CapsuleEditor_ProcessTemplate { CapsuleEditor_Init, CapsuleEditor_Main, CapsuleEditor_Exit, 0 };

CreatureRecord *CapsuleEditorArgs_GetCreature(const CapsuleEditorArgs *args, u32 slot)
{
    if (args == nullptr) {
        return nullptr;
    }
    // With a count of 0 even slot 0 fails the check, and creatures[0] is returned as it stands.
    if (slot >= static_cast<u32>(std::clamp<s32>(args->partyCount, 0, CAPSULE_EDITOR_PARTY_SLOTS))) {
        Debug_AssertFailed();
        slot = 0;
    }
    return args->creatures[slot];
}

u8 CapsuleEditorArgs_GetCapsuleIndex(const CapsuleEditorArgs *args) { return args->capsuleIndex; }
void CapsuleEditorArgs_SetCapsuleIndex(CapsuleEditorArgs *args, u8 index) { args->capsuleIndex = index; }
u8 CapsuleEditorArgs_GetResult(const CapsuleEditorArgs *args) { return args->result; }
void CapsuleEditorArgs_SetResult(CapsuleEditorArgs *args, u8 result) { args->result = result; }

CapsuleEditor *CapsuleEditor_GetRunning() { return sRunning; }

s32 CapsuleEditor_RunState(CapsuleEditor *editor)
{
    // The cast turns a negative state into a large number, so one test catches both ends; a state
    // outside the table gives 0 and ends the editor.
    const u32 state = static_cast<u32>(editor->state);
    const s32 result = state < std::size(kStates) ? kStates[state](editor) : 0;
    // Comes after the handler, so what the handler started is advanced and shown in the same
    // frame.
    CapsuleEditor_UpdateDisplay(editor);
    return result;
}

void CapsuleEditor_SetState(CapsuleEditor *editor, s32 state, s32 subState, s32 returnSubState)
{
    // 255 asks for the sub state stored by the previous call, so it must be read before the next
    // line replaces it. If the last call stored 2, then SetState(1, 255, 0) enters state 1 at sub
    // state 2 and stores 0.
    editor->subState = subState == 255 ? editor->returnSubState : subState;
    editor->returnSubState = returnSubState;
    editor->state = state;
    editor->step = 0;
}

void CapsuleEditor_PlaySound(CapsuleEditor *editor, u32 sound)
{
    editor->lastSound = sound;
    ++editor->soundCount;
    Sound_PlayEffect(sound);
}

CreatureRecord *CapsuleEditor_GetHolderCreature(CapsuleEditor *editor, u32 capsule)
{
    // Holders are party slots; 6 or more is taken as none and does not reach the creature array.
    if (capsule >= BALL_CAPSULE_COUNT || editor->capsules[capsule].holder >= CAPSULE_EDITOR_PARTY_SLOTS) {
        return nullptr;
    }
    return CapsuleEditorArgs_GetCreature(editor->args, editor->capsules[capsule].holder);
}
