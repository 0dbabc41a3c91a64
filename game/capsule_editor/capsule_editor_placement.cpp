/*
 * Runs the touch editing of one capsule, the one at cursorIndex. CapsuleEditor_EditState advances
 * a state machine by one step per call and then lets Drag either move the held seal or poll the
 * buttons. Presses arrive through CapsuleEditor_OnTouchButton, which picks up seals, turns pages
 * or sets the subState that the next step acts on. Changes stay in editor->placements until Done
 * writes them to the capsule, while the backups taken on entry let the cancel question restore
 * capsule and counts.
 */
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/records/game_records.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/system/input/touch_hit.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr s32 kRestingHalf = 10;

struct ButtonBox {
    s32 x;
    s32 y;
    s32 halfWidth;
    s32 halfHeight;
};
// In button order from CAPSULE_BUTTON_PAGE_LEFT on, as CapsuleEditor_SetButtonRects stores them.
// The centres equal the positions of the first five entries of kFixedSprites, so a button that
// moves has to be moved in both tables.
constexpr ButtonBox kButtonBoxes[] = {
    { 27, 124, 13, 10 }, { 67, 124, 13, 10 }, { 32, 171, 16, 12 }, { 104, 171, 28, 12 }, { 192, 171, 28, 12 } };

// The cancel question's two buttons, 6 x 4 tiles with a row between, from
// tile (25, 6) of the lower screen.
constexpr TouchShape kQuestionButtons[2] = { { .rect = { 48, 80, 200, 248 } }, { .rect = { 88, 120, 200, 248 } } };

// Saturates instead of wrapping: -5 becomes 0 and 300 becomes 255.
u8 Clamp(s32 value) { return static_cast<u8>(std::clamp(value, 0, 255)); }

// Clamped to the screen: a seal near the right or bottom edge keeps a box
// that a touch can reach, not one wrapped round the byte.
TouchShape RestingBox(s32 x, s32 y)
{
    // The order is top, bottom, left, right. A seal at (250, 5) gets 0, 15, 240, 255.
    return { .rect = { Clamp(y - kRestingHalf), Clamp(y + kRestingHalf), Clamp(x - kRestingHalf),
                 Clamp(x + kRestingHalf) } };
}

// Placement rectangles follow those of the case and the buttons in one array, so a touch on
// placement p arrives as button CAPSULE_BUTTON_FIRST_PLACEMENT + p; ButtonPressed subtracts the
// same base.
TouchShape &RectOf(CapsuleEditor *editor, u32 placement)
{
    return editor->rects[CAPSULE_BUTTON_FIRST_PLACEMENT + placement];
}

// An id beyond the known kinds counts as no seal, so the tables indexed by seal are never reached
// with it from a stored capsule.
u8 SealOf(u8 id) { return id <= SEAL_KIND_COUNT ? id : 0; }

// The kinds the case offers: ids in order that the entry copy of the counts
// holds or any capsule of the save carries.
u32 OfferedKinds(const CapsuleEditor *editor, u8 *kinds)
{
    u32 n = 0;
    for (u32 seal = 1; seal <= SEAL_KIND_COUNT; ++seal) {
        // The entry copy is used and not the live counts, so a kind keeps its place on the page
        // after its last seal has been taken during this edit.
        bool offered = editor->backupCounts[seal - 1] != 0;
        for (u32 c = 0; c < BALL_CAPSULE_COUNT && !offered; ++c) {
            offered = BallCapsule_HasSeal(editor->capsules[c].capsule, seal) != 0;
        }
        if (offered) {
            // At most one entry is written per kind, so the caller's array needs room for
            // SEAL_KIND_COUNT ids.
            kinds[n++] = static_cast<u8>(seal);
        }
    }
    return n;
}

void TurnPage(CapsuleEditor *editor, s32 page)
{
    // The page number is set first because CapsuleEditor_FillPage works out the slots from it.
    editor->page = page;
    CapsuleEditor_FillPage(editor);
    CapsuleEditor_DrawCounts(editor);
    CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_PAGE);
}

// The full check comes before the slot is looked at, so with every placement in use even an empty
// slot is refused with message 15. Otherwise an empty slot does nothing, and a kind with none left
// is refused with message 16.
void TakeFromCase(CapsuleEditor *editor, u32 slot)
{
    bool full = true;
    for (const CapsuleEditorPlacement &placement : editor->placements) {
        full = full && placement.active != 0;
    }
    const u8 seal = editor->pageSeals[slot];
    if (full) {
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_REFUSED);
        CapsuleEditor_ShowMessage(editor, 15);
    } else if (seal != 0 && CapsuleEditor_ReadCount(editor, seal) != 0) {
        // A free placement is certain here because the full case was handled above, so the result
        // is a valid index.
        editor->heldPlacement = SealPlacements_TakeFromCase(editor, slot);
        CapsuleEditor_ShowSealName(editor, seal);
        // The branch has ruled out a count of 0, so the subtraction cannot wrap. It starts from
        // the limited reading, so a stored count above CAPSULE_EDITOR_COUNT_LIMIT drops to one
        // below the limit.
        editor->sealCounts[seal - 1] = static_cast<u8>(CapsuleEditor_ReadCount(editor, seal) - 1);
        CapsuleEditor_DrawCounts(editor);
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_GRAB);
    } else if (seal != 0) {
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_REFUSED);
        CapsuleEditor_ShowMessage(editor, 16);
    }
}

void ButtonPressed(CapsuleEditor *editor, u32 button)
{
    if (button < CAPSULE_EDITOR_PAGE_SLOTS) {
        TakeFromCase(editor, button);
        return;
    }
    switch (button) {
    case CAPSULE_BUTTON_PAGE_LEFT:
        // No kind at all: no page to turn to.
        if (editor->pageCount > 0) {
            // Wraps backwards: with three pages, page 0 goes to 2 and page 2 goes to 1.
            TurnPage(editor, (editor->page < 1 ? editor->pageCount : editor->page) - 1);
        }
        return;
    case CAPSULE_BUTTON_PAGE_RIGHT:
        if (editor->pageCount > 0) {
            // Wraps forwards: with three pages, page 2 goes to 0. The test above also keeps the
            // remainder from dividing by 0.
            TurnPage(editor, (editor->page + 1) % editor->pageCount);
        }
        return;
    case CAPSULE_BUTTON_PREVIEW:
        if (editor->subState != CAPSULE_EDIT_PREVIEW) {
            editor->subState = CAPSULE_EDIT_PREVIEW;
            editor->step = 0;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_BACK);
        }
        CapsuleEditor_StartPressAnimation(editor, button);
        return;
    case CAPSULE_BUTTON_DONE:
        // The subState test lets only the first press count, and with input off
        // CapsuleEditor_OnTouchButton ignores whatever follows.
        if (editor->subState != CAPSULE_EDIT_DONE) {
            editor->subState = CAPSULE_EDIT_DONE;
            editor->inputEnabled = 0;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_DONE);
            CapsuleEditor_StartPressAnimation(editor, button);
        }
        return;
    case CAPSULE_BUTTON_CANCEL:
        if (editor->subState != CAPSULE_EDIT_CANCEL) {
            editor->subState = CAPSULE_EDIT_CANCEL;
            editor->step = 0;
            editor->inputEnabled = 0;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_BACK);
            CapsuleEditor_StartPressAnimation(editor, button);
        }
        return;
    default: {
        // Unsigned, so an id below the first placement wraps to a huge number and fails the range
        // test that follows.
        const u32 placement = button - CAPSULE_BUTTON_FIRST_PLACEMENT;
        if (placement < BALL_CAPSULE_PLACEMENTS && editor->heldPlacement == CAPSULE_EDITOR_NONE_HELD
            && editor->placements[placement].active != 0) {
            editor->heldPlacement = static_cast<s32>(placement);
            SealPlacements_RaiseToFront(editor, placement);
            CapsuleEditor_ShowSealName(editor, editor->placements[placement].sealId);
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_GRAB);
        }
        return;
    }
    }
}

// Ends a hold where the seal was last dragged to. The index must be that of the placement passed
// with it, since the rectangle and the removal go by index.
void Drop(CapsuleEditor *editor, CapsuleEditorPlacement &placement, u32 index)
{
    // The touch rectangle stays at the old spot during a drag and catches up here; for a seal off
    // the stage the removal below clears it again.
    RectOf(editor, index) = RestingBox(placement.x, placement.y);
    if (!SealPlacements_IsOnStage(placement.x, placement.y)) {
        // The seal goes back to the case before the removal, which sets sealId to 0.
        BallCapsules_ReturnSeals(editor->args->capsules, placement.sealId, 1);
        CapsuleEditor_DrawCounts(editor);
        SealPlacements_Remove(editor, index);
    }
    CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_DROP);
    editor->heldPlacement = CAPSULE_EDITOR_NONE_HELD;
    CapsuleEditor_ShowMessage(editor, -1);
}

// Buttons are polled only while nothing is held, so a seal dragged across a button or another seal
// does not press it.
void Drag(CapsuleEditor *editor)
{
    if (editor->heldPlacement == CAPSULE_EDITOR_NONE_HELD) {
        TouchButtons_Update(editor->buttons);
        return;
    }
    const u32 index = static_cast<u32>(editor->heldPlacement);
    // An index out of range is dropped here before it can reach the placements array.
    if (index >= BALL_CAPSULE_PLACEMENTS) {
        editor->heldPlacement = CAPSULE_EDITOR_NONE_HELD;
        return;
    }
    CapsuleEditorPlacement &placement = editor->placements[index];
    u32 x = 0;
    u32 y = 0;
    if (Touch_GetHeldPosition(&x, &y) != 0) {
        CapsuleEditor_ShowSealName(editor, placement.sealId);
        placement.x = Clamp(static_cast<s32>(x));
        placement.y = Clamp(static_cast<s32>(y));
        // Translucent shows that letting go here would send the seal back to the case, as Drop
        // makes the same stage test.
        placement.translucent = SealPlacements_IsOnStage(placement.x, placement.y) ? 0 : 1;
        return;
    }
    Drop(editor, placement, index);
}

// Steps through the question one call at a time: 0 starts the dimming, 1 waits for it, 3 waits for
// an answer, 4 lifts the dimming, and 5, handled by the default case, waits again and acts on the
// answer.
void CancelQuestion(CapsuleEditor *editor)
{
    switch (editor->step) {
    case 0:
        // With nothing changed there is nothing to lose, so the question is skipped.
        if (SealPlacements_IsChanged(editor) == 0) {
            editor->subState = CAPSULE_EDIT_LEAVE;
            return;
        }
        CapsuleEditor_Fade(editor, CAPSULE_FADE_LOWER_DIM);
        editor->inputEnabled = 0;
        editor->step = 1;
        return;
    case 1:
        if (!CapsuleEditor_IsFading(editor)) {
            CapsuleEditor_ShowQuestion(editor, true);
            editor->step = 3;
        }
        return;
    case 3: {
        u32 x = 0;
        u32 y = 0;
        if (Touch_GetPressedPosition(&x, &y) == 0) {
            return;
        }
        for (u32 answer = 0; answer < 2; ++answer) {
            if (Touch_IsPointInRect(&kQuestionButtons[answer], x, y) != 0) {
                // The answer is kept as 1 or 2 until the screen is light again. The two rectangles
                // are apart, rows 48 to 80 and 88 to 120, so one touch cannot match both.
                editor->counter = static_cast<s32>(answer + 1);
                CapsuleEditor_ShowQuestion(editor, false);
                editor->step = 4;
            }
        }
        return;
    }
    case 4:
        CapsuleEditor_Fade(editor, CAPSULE_FADE_LOWER_UNDIM);
        editor->step = 5;
        return;
    default:
        if (CapsuleEditor_IsFading(editor)) {
            return;
        }
        if (editor->counter == 1) {
            // The first answer puts the entry state back: capsule first, then counts, then the
            // working placements reloaded from the restored capsule.
            BallCapsule_Copy(&editor->backupCapsule, editor->capsules[editor->cursorIndex].capsule);
            std::memcpy(editor->sealCounts, editor->backupCounts, SEAL_KIND_COUNT);
            CapsuleEditor_DrawCounts(editor);
            // Has to precede the load, which sets rectangles only for filled slots; the removal is
            // what clears the rectangle of a seal added during the edit.
            SealPlacements_RemoveAll(editor);
            SealPlacements_Load(editor);
            editor->subState = CAPSULE_EDIT_DONE;
        } else {
            editor->subState = CAPSULE_EDIT_IDLE;
        }
        editor->inputEnabled = 1;
        editor->step = 0;
        return;
    }
}

void Done(CapsuleEditor *editor)
{
    CapsuleEditor_ShowMessage(editor, 12);
    // Must be asked before the write-back, after which placements and capsule are equal and no
    // change would be found.
    if (SealPlacements_IsChanged(editor) != 0) {
        editor->sortNeeded = 1;
    }
    SealPlacements_WriteBack(editor);
    CapsuleEditor_RefreshCapsules(editor);
    if (editor->args->saveData != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(editor->args->saveData), CAPSULE_EDITOR_SCORE_EVENT);
    }
    // A creature that holds this capsule has its capsule value set again from the edited one, so
    // the two do not drift apart.
    if (CreatureRecord *holder = CapsuleEditor_GetHolderCreature(editor, static_cast<u32>(editor->cursorIndex))) {
        Creature_SetValue(holder, CREATURE_VALUE_CAPSULE, editor->capsules[editor->cursorIndex].capsule);
    }
    editor->subState = CAPSULE_EDIT_LEAVE;
}

} // namespace

void CapsuleEditor_SetButtonRects(CapsuleEditor *editor)
{
    // Case slots run in pairs, the even one on the left and the odd one on the right. Row 3 holds
    // slots 6 and 7 and covers y 88 to 104.
    for (u32 r = 0; r < 4; ++r) {
        const u8 top = static_cast<u8>(16 + 24 * r);
        const u8 bottom = static_cast<u8>(32 + 24 * r);
        editor->rects[2 * r] = { .rect = { top, bottom, 8, 24 } };
        editor->rects[2 * r + 1] = { .rect = { top, bottom, 64, 80 } };
    }
    for (u32 i = 0; i < std::size(kButtonBoxes); ++i) {
        const ButtonBox &b = kButtonBoxes[i];
        editor->rects[CAPSULE_BUTTON_PAGE_LEFT + i] = { .rect = { Clamp(b.y - b.halfHeight), Clamp(b.y + b.halfHeight),
                                                            Clamp(b.x - b.halfWidth), Clamp(b.x + b.halfWidth) } };
    }
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        RectOf(editor, p) = {};
    }
}

// The edge belongs to the stage: a distance equal to the radius still counts.
bool SealPlacements_IsOnStage(s32 x, s32 y)
{
    return BallSeal_Distance(static_cast<s16>(x), static_cast<s16>(y), CAPSULE_EDITOR_STAGE_X, CAPSULE_EDITOR_STAGE_Y)
        <= CAPSULE_EDITOR_STAGE_RADIUS;
}

u32 CapsuleEditor_CountPages(const BallCapsules *capsules)
{
    const u32 kinds = BallCapsules_CountKinds(capsules);
    // Rounds up to whole pages. With eight slots a page, 9 kinds give 16 / 8 = 2 pages, and no
    // kinds give 7 / 8 = 0, which the page buttons test for.
    return std::min<u32>((kinds + CAPSULE_EDITOR_PAGE_SLOTS - 1) / CAPSULE_EDITOR_PAGE_SLOTS, CAPSULE_EDITOR_MAX_PAGES);
}

// Seal ids start at 1 and the counts at index 0. Id 0 and ids past the last kind read as a count
// of 0.
u32 CapsuleEditor_ReadCount(const CapsuleEditor *editor, u32 seal)
{
    if (seal == 0 || seal > SEAL_KIND_COUNT) {
        return 0;
    }
    return std::min<u32>(editor->sealCounts[seal - 1], CAPSULE_EDITOR_COUNT_LIMIT);
}

// Has to run before the first edit, for OfferedKinds and the cancel question both take these
// copies as the state on entry.
void CapsuleEditor_TakeBackups(CapsuleEditor *editor)
{
    BallCapsule_Copy(editor->capsules[editor->cursorIndex].capsule, &editor->backupCapsule);
    std::memcpy(editor->backupCounts, editor->sealCounts, SEAL_KIND_COUNT);
}

void CapsuleEditor_FillPage(CapsuleEditor *editor)
{
    u8 kinds[SEAL_KIND_COUNT] {};
    const u32 n = OfferedKinds(editor, kinds);
    for (u32 s = 0; s < CAPSULE_EDITOR_PAGE_SLOTS; ++s) {
        // With eight slots a page and 10 kinds offered, page 1 starts at index 8: its first two
        // slots get kinds 8 and 9 of the list and the other six get 0.
        const u32 at = static_cast<u32>(editor->page) * CAPSULE_EDITOR_PAGE_SLOTS + s;
        editor->pageSeals[s] = at < n ? kinds[at] : 0;
    }
}

// Only a press makes a button act; the other events just change the frame that
// CapsuleEditor_UpdateSprites shows for the five framed buttons. With input off, neither happens.
void CapsuleEditor_OnTouchButton(u32 button, u32 event, void *data)
{
    auto *editor = static_cast<CapsuleEditor *>(data);
    if (editor->inputEnabled == 0) {
        return;
    }
    if (button >= CAPSULE_BUTTON_PAGE_LEFT && button <= CAPSULE_BUTTON_CANCEL) {
        constexpr u16 kFrameOfEvent[] = { 1, 0, 2, 0 }; // pressed, released, held, slid off
        if (event < std::size(kFrameOfEvent)) {
            editor->buttonFrames[button - CAPSULE_BUTTON_PAGE_LEFT] = kFrameOfEvent[event];
        }
    }
    if (event == TOUCH_BUTTON_PRESSED) {
        ButtonPressed(editor, button);
    }
}

// Fills the working placements from the capsule. Each seal's priority is its slot number, so slot
// 0 starts in front. An empty slot keeps whatever rectangle it had.
void SealPlacements_Load(CapsuleEditor *editor)
{
    BallCapsule *capsule = editor->capsules[editor->cursorIndex].capsule;
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const SealPlacement &stored = capsule->placements[p];
        CapsuleEditorPlacement &placement = editor->placements[p];
        const u8 seal = SealOf(stored.seal);
        if (seal == 0) {
            placement = { 0, 0, 0, 0, CAPSULE_EDITOR_NO_PRIORITY, 0 };
            continue;
        }
        placement = { 1, seal, stored.x, stored.y, static_cast<s32>(p), 0 };
        RectOf(editor, p) = RestingBox(stored.x, stored.y);
    }
}

// Puts the slot's seal into the first free placement, in front of the rest, and returns its index.
// The count in the case is left for the caller to lower.
s32 SealPlacements_TakeFromCase(CapsuleEditor *editor, u32 slot)
{
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        CapsuleEditorPlacement &placement = editor->placements[p];
        if (placement.active != 0) {
            continue;
        }
        // The stage centre stands in as the position should the touch call leave x and y as they
        // are.
        u32 x = CAPSULE_EDITOR_STAGE_X;
        u32 y = CAPSULE_EDITOR_STAGE_Y;
        Touch_GetPressedPosition(&x, &y);
        // Starts translucent, since it is picked up over the case; Drag corrects this as soon as
        // the touch is followed.
        placement = { 0, editor->pageSeals[slot], Clamp(static_cast<s32>(x)), Clamp(static_cast<s32>(y)), 0, 1 };
        SealPlacements_RaiseToFront(editor, p);
        placement.active = 1;
        return static_cast<s32>(p);
    }
    return CAPSULE_EDITOR_NONE_HELD;
}

// Empties the slot and its touch rectangle. The seal is not given back to the case, so a caller
// that wants it back has to return it first, as Drop does.
void SealPlacements_Remove(CapsuleEditor *editor, u32 p)
{
    if (p >= BALL_CAPSULE_PLACEMENTS) {
        return;
    }
    editor->placements[p] = { 0, 0, 0, 0, CAPSULE_EDITOR_NO_PRIORITY, 0 };
    RectOf(editor, p) = {};
}

void SealPlacements_RemoveAll(CapsuleEditor *editor)
{
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        if (editor->placements[p].active != 0) {
            SealPlacements_Remove(editor, p);
        }
    }
}

// Inactive placements are all zeros, so they are stored as seal 0, which loads as an empty slot.
void SealPlacements_WriteBack(CapsuleEditor *editor)
{
    BallCapsule *capsule = editor->capsules[editor->cursorIndex].capsule;
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const CapsuleEditorPlacement &placement = editor->placements[p];
        capsule->placements[p] = { placement.sealId, placement.x, placement.y };
    }
}

// Compares slot by slot, so two different seals that traded slots count as a change, while a new
// drawing order alone does not.
u32 SealPlacements_IsChanged(const CapsuleEditor *editor)
{
    const BallCapsule *capsule = editor->capsules[editor->cursorIndex].capsule;
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const CapsuleEditorPlacement &placement = editor->placements[p];
        const SealPlacement &stored = capsule->placements[p];
        if (placement.sealId != stored.seal || placement.x != stored.x || placement.y != stored.y) {
            return 1;
        }
    }
    return 0;
}

void SealPlacements_RaiseToFront(CapsuleEditor *editor, u32 raised)
{
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        CapsuleEditorPlacement &placement = editor->placements[p];
        if (p == raised || placement.active == 0) {
            continue;
        }
        // Every other active seal moves back without changing their order among themselves: 0
        // becomes 1, and n becomes n + 2. Raising the third of 0, 1, 2 gives 1, 3, 0. The gaps are
        // closed by SealPlacements_SortByPriority.
        placement.priority = placement.priority == 0 ? 1 : placement.priority + 2;
    }
    editor->placements[raised].priority = 0;
}

// Rewrites the placements front to back and renumbers their priorities from 0, once for each time
// sortNeeded is set. Priorities 3, 0, 1 give the order 1, 2, 0, so the seal from slot 1 moves to
// slot 0.
void SealPlacements_SortByPriority(CapsuleEditor *editor)
{
    if (editor->sortNeeded == 0) {
        return;
    }
    editor->sortNeeded = 0;
    s32 priority[BALL_CAPSULE_PLACEMENTS];
    u32 order[BALL_CAPSULE_PLACEMENTS];
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        priority[p] = editor->placements[p].active != 0 ? editor->placements[p].priority : CAPSULE_EDITOR_NO_PRIORITY;
        order[p] = p;
    }
    for (u32 i = 0; i < BALL_CAPSULE_PLACEMENTS - 1; ++i) {
        for (u32 j = BALL_CAPSULE_PLACEMENTS - 1; j > i; --j) {
            // Equal values are swapped too. That affects only empty slots, which share one
            // priority and have the same contents, because active seals hold distinct ones.
            if (priority[j - 1] >= priority[j]) {
                std::swap(priority[j - 1], priority[j]);
                std::swap(order[j - 1], order[j]);
            }
        }
    }
    // Collected in a separate array, since writing in place would overwrite slots that a later
    // entry still has to read.
    CapsuleEditorPlacement sorted[BALL_CAPSULE_PLACEMENTS];
    for (u32 c = 0; c < BALL_CAPSULE_PLACEMENTS; ++c) {
        const CapsuleEditorPlacement &from = editor->placements[order[c]];
        sorted[c] = from.active != 0 ? CapsuleEditorPlacement { 1, from.sealId, from.x, from.y, static_cast<s32>(c), 0 }
                                     : CapsuleEditorPlacement { 0, 0, 0, 0, CAPSULE_EDITOR_NO_PRIORITY, 0 };
    }
    std::memcpy(editor->placements, sorted, sizeof sorted);
}

// Entering runs through states 1 to 3 and leaving through 9 and the default case, each waiting for
// a slide or fade before the next change. The result is 1 in every case.
s32 CapsuleEditor_EditState(CapsuleEditor *editor)
{
    switch (editor->subState) {
    case CAPSULE_EDIT_ENTER:
        // Input stays off until the last fade of state 3 has ended, so the backups below are taken
        // before any seal can be picked up.
        editor->inputEnabled = 0;
        CapsuleEditor_ShowMessage(editor, -1);
        editor->countsShown = true;
        CapsuleEditor_DrawCounts(editor);
        CapsuleEditor_StartSlide(editor, 1);
        CapsuleEditor_TakeBackups(editor);
        editor->sortNeeded = 0;
        editor->subState = 1;
        break;
    case 1:
        // The layouts are exchanged only after the slide has come to rest.
        if (editor->slideBusy == 0) {
            CapsuleEditor_Fade(editor, CAPSULE_FADE_UPPER_DARK);
            CapsuleEditor_ShowMainSprites(editor, false);
            CapsuleEditor_ShowEditingLayout(editor, true);
            editor->subState = 2;
        }
        break;
    case 2:
        if (!CapsuleEditor_IsFading(editor)) {
            CapsuleEditor_Fade(editor, CAPSULE_FADE_UPPER_BACK_1);
            editor->subState = 3;
        }
        break;
    case 3:
        if (!CapsuleEditor_IsFading(editor)) {
            editor->inputEnabled = 1;
            editor->subState = CAPSULE_EDIT_IDLE;
        }
        break;
    case CAPSULE_EDIT_IDLE:
        break;
    case CAPSULE_EDIT_PREVIEW:
        CapsuleEditor_RunPreview(editor);
        break;
    case CAPSULE_EDIT_DONE:
        Done(editor);
        break;
    case CAPSULE_EDIT_CANCEL:
        CancelQuestion(editor);
        break;
    case CAPSULE_EDIT_LEAVE:
        CapsuleEditor_ShowMainSprites(editor, true);
        CapsuleEditor_Fade(editor, CAPSULE_FADE_UPPER_OUT_1);
        editor->subState = 9;
        break;
    case 9:
        if (!CapsuleEditor_IsFading(editor)) {
            CapsuleEditor_Fade(editor, CAPSULE_FADE_UPPER_LIGHT);
            CapsuleEditor_ShowEditingLayout(editor, false);
            editor->countsShown = false;
            CapsuleEditor_StartSlide(editor, -1);
            editor->inputEnabled = 0;
            editor->subState = CAPSULE_EDIT_BACK;
        }
        break;
    default:
        // Both the fade and the slide back have to be over before the list takes control again;
        // this path returns without another Drag.
        if (!CapsuleEditor_IsFading(editor) && editor->slideBusy == 0) {
            editor->swapCursorShown = false;
            CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_LIST, 255, 0);
            CapsuleEditor_ShowMessage(editor, 7);
            return 1;
        }
        break;
    }
    // Runs with input off too. Button events are then ignored, but a seal still held goes on
    // following the touch and is dropped when it ends.
    Drag(editor);
    return 1;
}
