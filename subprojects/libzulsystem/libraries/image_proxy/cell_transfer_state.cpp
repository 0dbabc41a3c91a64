/*
 * Tracks, in an array owned by the caller, which cells need characters copied to video memory, and
 * offers those copies to a transfer function on each update. A state goes through Alloc, Setup,
 * Request when its cell changes and MarkDrawn for the kinds drawn; UpdateAll then offers a copy
 * for each kind that is both pending and drawn. A refused copy stays pending and is offered again
 * in a later update in which that kind is marked drawn.
 */
#include "image_proxy/cell_transfer_state.h"

namespace {

struct Manager {
    CellTransferState *states;
    u32 count;
    CellTransferFunction transfer;
};

Manager sManager;

CellTransferState *StateAt(s32 index)
{
    // The sign is tested before the cast, so the -1 of a failed Alloc gives null and the calls
    // that take an index do nothing with it.
    if (sManager.states == nullptr || index < 0 || static_cast<u32>(index) >= sManager.count) {
        return nullptr;
    }
    return &sManager.states[index];
}

void ClearState(CellTransferState *state)
{
    *state = {};
    VramLocation_Init(&state->destinations);
}

} // namespace

void CellTransferState_InitManager(CellTransferState *states, u32 count, CellTransferFunction transfer)
{
    // A null array counts as zero states, so the loops over the states never touch it.
    sManager = { states, states != nullptr ? count : 0, transfer };
    for (u32 i = 0; i < sManager.count; ++i) {
        ClearState(&states[i]);
    }
}

s32 CellTransferState_Alloc()
{
    for (u32 i = 0; i < sManager.count; ++i) {
        if (sManager.states[i].inUse != 1) {
            sManager.states[i].inUse = 1;
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void CellTransferState_Free(s32 index)
{
    if (CellTransferState *state = StateAt(index)) {
        ClearState(state);
    }
}

void CellTransferState_Setup(s32 index, u32 textureAddress, u32 mainObjAddress, u32 subObjAddress, u32 areaSize,
    const void *objSource, const void *textureSource, u32 sourceSize)
{
    CellTransferState *state = StateAt(index);
    if (state == nullptr) {
        return;
    }
    // The state stays taken: only CellTransferState_Free gives it back.
    u32 inUse = state->inUse;
    // This also drops an earlier request and its pending bits, so Request has to come after Setup.
    ClearState(state);
    state->inUse = inUse;
    VramLocation_Set(&state->destinations, VRAM_KIND_TEXTURE, textureAddress);
    VramLocation_Set(&state->destinations, VRAM_KIND_MAIN_OBJ, mainObjAddress);
    VramLocation_Set(&state->destinations, VRAM_KIND_SUB_OBJ, subObjAddress);
    state->areaSize = areaSize;
    state->objSource = objSource;
    state->textureSource = textureSource;
    state->sourceSize = sourceSize;
}

void CellTransferState_Request(s32 index, u32 sourceOffset, u32 size)
{
    CellTransferState *state = StateAt(index);
    // The sum is taken in 64 bits: offset 0xFFFFFFF0 with size 0x20 is seen to pass the end of the
    // source instead of wrapping to 0x10.
    if (state == nullptr || u64 { sourceOffset } + size > state->sourceSize || size > state->areaSize) {
        return;
    }
    // With three kinds this is 7, so all of them become pending again. A new request replaces one
    // that was not yet copied.
    state->pendingBits = (1u << VRAM_KIND_COUNT) - 1;
    state->requestOffset = sourceOffset;
    state->requestSize = size;
}

void CellTransferState_MarkDrawn(s32 index, u32 kind, bool drawn)
{
    CellTransferState *state = StateAt(index);
    if (state == nullptr || kind >= VRAM_KIND_COUNT) {
        return;
    }
    if (drawn) {
        state->drawnBits |= 1u << kind;
    } else {
        state->drawnBits &= ~(1u << kind);
    }
}

void CellTransferState_UpdateAll()
{
    for (u32 i = 0; i < sManager.count; ++i) {
        CellTransferState &state = sManager.states[i];
        if (state.inUse != 1) {
            continue;
        }
        for (u32 kind = 0; kind < VRAM_KIND_COUNT; ++kind) {
            u32 bit = 1u << kind;
            if (!(state.pendingBits & bit) || !(state.drawnBits & bit) || sManager.transfer == nullptr) {
                continue;
            }
            const void *base = kind == VRAM_KIND_TEXTURE ? state.textureSource : state.objSource;
            u32 destination = VramLocation_Get(&state.destinations, kind);
            if (base == nullptr || destination == VRAM_LOCATION_NONE) {
                continue;
            }
            const void *source = static_cast<const u8 *>(base) + state.requestOffset;
            if (sManager.transfer(CELL_TRANSFER_DESTINATION_CODES[kind], destination, source, state.requestSize) != 0) {
                state.pendingBits &= ~bit;
            }
        }
        // Drawn marks last for one update, so a cell that is no longer drawn stops being copied;
        // pendingBits is kept for when it is drawn again.
        state.drawnBits = 0;
    }
}

const CellTransferState *CellTransferState_Get(s32 index)
{
    return StateAt(index);
}
