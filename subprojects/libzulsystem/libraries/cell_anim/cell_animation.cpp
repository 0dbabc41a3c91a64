/*
 * Turns the frame an animation controller shows into a current cell, a transform and, if streaming
 * is on, a request for characters. Binding, restarting, an accepted frame index and a tick that
 * reports a change all end in CellAnimation_UpdateCell, which reads controller.activeFrame and
 * refreshes the rest. Starting and setting the speed alter only the controller, so the cell stays
 * until a later update.
 */
#include "cell_anim/cell_animation.h"

#include "image_proxy/cell_transfer_state.h"

#include <cstring>

namespace {

void Bind(CellAnimation *animation, const AnimSequence *sequence, const CellBank *cellBank, s32 transferHandle)
{
    // Bank and handle have to be in place before CellAnimation_UpdateCell reads them, and the
    // controller must be initialised before binding, since its reset needs the active flag and the
    // speed. currentCell stays null if no frame can be shown.
    animation->cellBank = cellBank;
    animation->transferHandle = transferHandle;
    animation->currentCell = nullptr;
    SrtControl_Init(&animation->srt, SRT_CONTROL_KIND_ACTIVE);
    AnimController_Init(&animation->controller);
    AnimController_BindSequence(&animation->controller, sequence);
    CellAnimation_UpdateCell(animation);
}

// Elements lie in the file with its alignment; read them by copy.
template <typename Element>
Element ReadElement(const void *element)
{
    Element value;
    std::memcpy(&value, element, sizeof value);
    return value;
}

} // namespace

void CellAnimation_Init(CellAnimation *animation, const AnimSequence *sequence, const CellBank *cellBank)
{
    Bind(animation, sequence, cellBank, CELL_ANIMATION_NO_TRANSFER);
}

void CellAnimation_InitWithTransfer(CellAnimation *animation, const AnimSequence *sequence, const CellBank *cellBank,
    s32 transferHandle, u32 textureAddress, u32 mainObjAddress, u32 subObjAddress, const void *objSource,
    const void *textureSource, u32 sourceSize)
{
    u32 areaSize = cellBank != nullptr && cellBank->transfer != nullptr ? cellBank->transfer->areaSize : 0;
    // Must precede Bind, whose first update may already request a transfer through this handle. A
    // bank without transfer data gives an area size of 0.
    CellTransferState_Setup(transferHandle, textureAddress, mainObjAddress, subObjAddress, areaSize, objSource,
        textureSource, sourceSize);
    Bind(animation, sequence, cellBank, transferHandle);
}

void CellAnimation_UpdateCell(CellAnimation *animation)
{
    const AnimController &controller = animation->controller;
    // With nothing to show, the earlier cell and transform stay as they are.
    if (controller.activeFrame == nullptr || controller.activeFrame->duration == 0) {
        return;
    }
    const void *element = controller.activeFrame->element;
    // The cell index is read the same way for each sequence type; the type matters only to the
    // transform taken below.
    u16 cellIndex = ReadElement<AnimElementIndex>(element).index;
    animation->currentCell = animation->cellBank != nullptr ? CellBank_GetCell(animation->cellBank, cellIndex) : nullptr;

    SrtControl_SetFromElement(&animation->srt, controller.sequence->type, element);

    if (animation->transferHandle != CELL_ANIMATION_NO_TRANSFER && animation->cellBank != nullptr) {
        const CellTransferEntry *entry = CellBank_GetTransferEntry(animation->cellBank, cellIndex);
        if (entry != nullptr) {
            CellTransferState_Request(animation->transferHandle, entry->offset, entry->size);
        }
    }
}

void CellAnimation_SetSequence(CellAnimation *animation, const AnimSequence *sequence)
{
    AnimController_BindSequence(&animation->controller, sequence);
    CellAnimation_UpdateCell(animation);
}

void CellAnimation_SetSequenceKeepFrame(CellAnimation *animation, const AnimSequence *sequence)
{
    AnimController *controller = &animation->controller;
    // Taken before the sequence is replaced, because the index is the distance of currentFrame
    // from the old sequence's frames.
    u16 index = AnimController_GetFrameIndex(controller);
    controller->sequence = sequence;
    // Index 5 in a sequence of three frames is refused, as is a null sequence; binding then starts
    // over.
    if (AnimController_SetFrameKeepTime(controller, index) == 0) {
        AnimController_BindSequence(controller, sequence);
    }
    // A kept frame of zero duration would leave the shown frame in the old
    // sequence, which need not outlive the change.
    const AnimFrame *active = controller->activeFrame;
    // A non-null currentFrame implies a sequence with frames here, so the sequence may be
    // dereferenced.
    if (controller->currentFrame != nullptr
        && (active < sequence->frames || active >= sequence->frames + sequence->frameCount)) {
        controller->activeFrame = controller->currentFrame;
    }
    CellAnimation_UpdateCell(animation);
}

int CellAnimation_Tick(CellAnimation *animation, s32 frames)
{
    int changed = AnimController_Tick(&animation->controller, frames);
    if (changed != 0) {
        CellAnimation_UpdateCell(animation);
    }
    return changed;
}

int CellAnimation_SetFrame(CellAnimation *animation, u16 index)
{
    int done = AnimController_SetFrame(&animation->controller, index);
    if (done != 0) {
        CellAnimation_UpdateCell(animation);
    }
    return done;
}

void CellAnimation_Restart(CellAnimation *animation)
{
    // Active first, so that the reset passes leading frames of zero
    // duration as a fresh binding does.
    animation->controller.active = 1;
    AnimController_Reset(&animation->controller);
    CellAnimation_UpdateCell(animation);
}

void CellAnimation_Start(CellAnimation *animation)
{
    // Resumes from the present frame and time, unlike CellAnimation_Restart.
    animation->controller.active = 1;
}

void CellAnimation_SetSpeed(CellAnimation *animation, s32 speed)
{
    animation->controller.speed = speed;
}
