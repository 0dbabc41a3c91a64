#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/seal_table.h"
#include "game/move_animation/ball_seal.h"

#include <algorithm>
#include <cstring>

// What the two screens show, kept in the work record: the window texts,
// the counts of the case page, the layout offset of the seals and the
// capsule picture, the fades and the preview. The layers, sprites and text
// printing of these are not drawn yet.

namespace {

constexpr s32 kFadeFrames = 4;
constexpr s32 kSlideSteps = 4;
constexpr u32 kEmptyCount = 0xEE;
constexpr s32 kPreviewHoldFrames = 30;
constexpr s32 kScaleFull = 256;
constexpr s32 kScaleStep = 32;

BallSeal *sPreviewSeal = nullptr;

void ApplySlideStep(CapsuleEditor *editor)
{
    const s32 step = std::min(editor->slideStep, kSlideSteps);
    editor->layoutX = editor->slideFromX + (editor->slideToX - editor->slideFromX) * step / kSlideSteps;
    editor->layoutY = editor->slideFromY + (editor->slideToY - editor->slideFromY) * step / kSlideSteps;
}

// The holder of the capsule, else the first creature that is not an egg;
// false (nothing copied) when every creature is an egg.
bool CopyPreviewCreature(CapsuleEditor *editor)
{
    const CreatureRecord *creature = CapsuleEditor_GetHolderCreature(editor, static_cast<u32>(editor->cursorIndex));
    const s32 count = std::clamp<s32>(editor->args->partyCount, 0, CAPSULE_EDITOR_PARTY_SLOTS);
    for (s32 slot = 0; creature == nullptr && slot < count; ++slot) {
        const CreatureRecord *candidate = editor->args->creatures[slot];
        if (candidate != nullptr && Creature_GetValue(candidate, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
            creature = candidate;
        }
    }
    if (creature == nullptr) {
        return false;
    }
    std::memcpy(&editor->previewCreature, creature, sizeof editor->previewCreature);
    return true;
}

void GiveWorkingCapsule(CapsuleEditor *editor)
{
    const u32 id = static_cast<u32>(editor->cursorIndex) + 1;
    Creature_SetValue(&editor->previewCreature, CREATURE_VALUE_CAPSULE_ID, &id);
    BallCapsule capsule {};
    for (u32 p = 0; p < BALL_CAPSULE_PLACEMENTS; ++p) {
        const CapsuleEditorPlacement &placement = editor->placements[p];
        capsule.placements[p] = { placement.sealId, placement.x, placement.y };
    }
    Creature_SetValue(&editor->previewCreature, CREATURE_VALUE_CAPSULE, &capsule);
}

void EndPreview(CapsuleEditor *editor)
{
    if (sPreviewSeal != nullptr) {
        BallSeal_Free(sPreviewSeal);
        sPreviewSeal = nullptr;
    }
    editor->inputEnabled = 1;
    editor->step = 0;
    editor->subState = CAPSULE_EDIT_IDLE;
}

} // namespace

void CapsuleEditor_ShowMessage(CapsuleEditor *editor, s32 entry)
{
    editor->shownMessage = entry;
    editor->shownSealName = -1;
}

void CapsuleEditor_ShowSealName(CapsuleEditor *editor, u32 seal)
{
    editor->shownMessage = -1;
    editor->shownSealName = static_cast<s32>(SealTable_GetNameEntry(seal));
}

void CapsuleEditor_DrawCounts(CapsuleEditor *editor)
{
    for (u32 s = 0; s < CAPSULE_EDITOR_PAGE_SLOTS; ++s) {
        const u8 seal = editor->pageSeals[s];
        editor->shownCounts[s] = seal != 0 ? CapsuleEditor_ReadCount(editor, seal) : kEmptyCount;
    }
}

void CapsuleEditor_StartSlide(CapsuleEditor *editor, s32 direction)
{
    editor->slideFromX = editor->layoutX;
    editor->slideFromY = editor->layoutY;
    editor->slideToX = editor->layoutX - CAPSULE_EDITOR_GRID_SHIFT_X * direction;
    editor->slideToY = editor->layoutY - CAPSULE_EDITOR_GRID_SHIFT_Y * direction;
    // Two of the four steps are taken at once.
    editor->slideStep = 2;
    ApplySlideStep(editor);
    editor->slideBusy = 1;
}

void CapsuleEditor_StartFade(CapsuleEditor *editor) { editor->fadeFrames = kFadeFrames; }

bool CapsuleEditor_IsFading(const CapsuleEditor *editor) { return editor->fadeFrames > 0; }

void CapsuleEditor_ShowEditingLayout(CapsuleEditor *editor, bool shown) { editor->editingLayout = shown; }

void CapsuleEditor_UpdateDisplay(CapsuleEditor *editor)
{
    if (editor->fadeFrames > 0) {
        --editor->fadeFrames;
    }
    if (editor->slideBusy != 0) {
        ++editor->slideStep;
        ApplySlideStep(editor);
        if (editor->slideStep >= kSlideSteps) {
            editor->slideBusy = 0;
        }
    }
}

void CapsuleEditor_RunPreview(CapsuleEditor *editor)
{
    switch (editor->step) {
    case 0:
        editor->inputEnabled = 0;
        editor->counter = 0;
        if (!CopyPreviewCreature(editor)) {
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_REFUSED);
            EndPreview(editor);
            return;
        }
        editor->mainSpritesShown = true;
        editor->lowerDim = 10;
        CapsuleEditor_StartFade(editor);
        CapsuleEditor_ShowMessage(editor, 13);
        editor->previewShown = 0;
        editor->step = 1;
        return;
    case 1:
        if (!CapsuleEditor_IsFading(editor)) {
            editor->step = 2;
        }
        return;
    case 2: {
        GiveWorkingCapsule(editor);
        const BallSealParams params { 0, 0, &editor->previewCreature };
        sPreviewSeal = BallSeal_Create(CAPSULE_EDITOR_HEAP, &params);
        if (sPreviewSeal != nullptr) {
            BallSeal_Load(sPreviewSeal);
        }
        editor->counter = 0;
        editor->step = 3;
        return;
    }
    case 3:
        if (sPreviewSeal == nullptr || BallSeal_IsLoaded(sPreviewSeal)) {
            if (sPreviewSeal != nullptr) {
                BallSeal_StartDefault(sPreviewSeal);
            }
            editor->previewShown = 1;
            editor->counter = 0;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_COME_OUT);
            editor->step = 4;
        }
        return;
    case 4:
        editor->counter = std::min(editor->counter + kScaleStep, kScaleFull);
        if (editor->counter == kScaleFull) {
            editor->mainSpritesShown = false;
            editor->step = 5;
        }
        return;
    case 5:
        if (sPreviewSeal == nullptr || !BallSeal_IsPlaying(sPreviewSeal)) {
            if (sPreviewSeal != nullptr) {
                BallSeal_Free(sPreviewSeal);
                sPreviewSeal = nullptr;
            }
            editor->counter = 0;
            editor->step = 6;
        }
        return;
    case 6:
        if (++editor->counter >= kPreviewHoldFrames) {
            editor->mainSpritesShown = true;
            editor->counter = kScaleFull;
            editor->step = 7;
        }
        return;
    case 7:
        editor->counter = std::max(editor->counter - kScaleStep, 0);
        if (editor->counter == 0) {
            editor->lowerDim = 0;
            CapsuleEditor_StartFade(editor);
            editor->previewShown = 0;
            editor->step = 8;
        }
        return;
    default:
        if (!CapsuleEditor_IsFading(editor)) {
            editor->mainSpritesShown = false;
            CapsuleEditor_ShowMessage(editor, -1);
            EndPreview(editor);
        }
        return;
    }
}
