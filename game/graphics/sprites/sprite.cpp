/*
 * Runs lists of 2D sprites drawn through one shared renderer. A list allocates its sprites up
 * front and hands them out from a free stack; adding binds a sprite to copies of its resource
 * proxies and to a cell, transferred cell or multi-cell animation, then links it in priority
 * order. The list update walks that order, drawing each visible sprite and then advancing its
 * animation if asked. The setters mostly change fields that the next draw reads. Removal returns
 * the sprite to the stack, so a kept pointer may later stand for another sprite.
 */
#include "game/graphics/sprites/sprite.h"

#include "fx/fx_trig.h"
#include "g2d_resource/resource_file.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/system/files/file_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "image_proxy/cell_transfer_state.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kDefaultSpeed = 8192;

void ClearSprite(Sprite *sprite)
{
    // The zeroing must come first, as the proxy and handle values set below would be lost under
    // it.
    std::memset(static_cast<void *>(sprite), 0, sizeof(*sprite));
    ImageProxy_Init(&sprite->imageProxy);
    PaletteProxy_Init(&sprite->paletteProxy);
    // BindCell takes 0 as a valid transfer handle, so a zeroed field would not mean "no transfer".
    sprite->animation.cell.transferHandle = CELL_ANIMATION_NO_TRANSFER;
}

bool IsMultiCell(const Sprite *sprite)
{
    return sprite->kind == SPRITE_KIND_MULTI_CELL;
}

AnimController *Controller(Sprite *sprite)
{
    return IsMultiCell(sprite) ? &sprite->animation.multiCell.controller : &sprite->animation.cell.controller;
}

const AnimController *Controller(const Sprite *sprite)
{
    return IsMultiCell(sprite) ? &sprite->animation.multiCell.controller : &sprite->animation.cell.controller;
}

// A multi-cell sprite has two animation banks: its nodes play from the cell bank, while the
// sprite's own sequence number indexes the multi-cell bank returned here.
const AnimBank *SequenceBank(const Sprite *sprite)
{
    return IsMultiCell(sprite) ? sprite->animation.multiCellAnimBank : sprite->animation.cellAnimBank;
}

void Unlink(Sprite *sprite)
{
    // A sprite outside the list has null links, and then there are no neighbours to join.
    if (sprite->prev != nullptr && sprite->next != nullptr) {
        sprite->prev->next = sprite->next;
        sprite->next->prev = sprite->prev;
    }
    sprite->prev = nullptr;
    sprite->next = nullptr;
}

// Passing the list head as the place to insert appends the sprite, because the head sits after the
// last sprite in the ring.
void LinkBefore(Sprite *sprite, Sprite *before)
{
    sprite->next = before;
    sprite->prev = before->prev;
    before->prev->next = sprite;
    before->prev = sprite;
}

// Keeps the list in ascending priority, with a new sprite behind those of equal priority. Into 1,
// 3, 3, 5 a new 3 goes just before the 5. The update walks from the front, so lower priorities are
// drawn first.
void Insert(SpriteList *list, Sprite *sprite)
{
    Sprite *head = &list->head;
    // An empty list, or a priority not below that of the last sprite, needs no walk.
    if (head->next == head || sprite->priority >= head->prev->priority) {
        LinkBefore(sprite, head);
        return;
    }
    Sprite *at = head->next;
    while (at != head && at->priority <= sprite->priority) {
        at = at->next;
    }
    LinkBefore(sprite, at);
}

// Gives the palette slot where the sprite's palette starts on its screen, or 0 when the proxy has
// no location there. The format is changed on a local copy, so the sprite's own proxy stays as it
// was.
s32 ProxyPaletteNumber(const Sprite *sprite)
{
    // A 16-colour image reads the 16-colour slot its palette was placed in,
    // even where the palette file records 256 colours: else it would draw
    // with whatever sprite holds slot 0.
    PaletteProxy proxy = sprite->paletteProxy;
    if (sprite->imageProxy.attributes.pixelFormat == G2D_PIXEL_FORMAT_16_COLORS && proxy.extendedPalette == 0) {
        proxy.format = G2D_PALETTE_FORMAT_16;
    }
    s32 index = PlttTransfer_GetPaletteIndex(&proxy, sprite->vramType);
    return index < 0 ? 0 : index;
}

bool BindCell(Sprite *sprite, const SpriteResourceHeader *header)
{
    // Sequence 0 matches the sequence number that ClearSprite left in the sprite.
    const AnimSequence *sequence = AnimBank_GetSequence(sprite->animation.cellAnimBank, 0);
    if (sprite->kind == SPRITE_KIND_CELL) {
        CellAnimation_Init(&sprite->animation.cell, sequence, sprite->animation.cellBank);
        return true;
    }
    // A transferred cell copies its characters to VRAM as it animates, so the character data must
    // still be at hand.
    if (header->charData == nullptr) {
        return false;
    }
    // Allocation is the last step that can fail, so no failed bind leaves a handle behind;
    // Sprite_Remove gives it back.
    s32 handle = CellTransferState_Alloc();
    if (handle < 0) {
        return false;
    }
    // The texture slot of the sprite's own proxy copy carries the handle, while the main and sub
    // locations stay as the destinations passed below.
    ImageProxy_SetVramLocation(&sprite->imageProxy, VRAM_KIND_TEXTURE, static_cast<u32>(handle));
    CellAnimation_InitWithTransfer(&sprite->animation.cell, sequence, sprite->animation.cellBank, handle,
        VRAM_LOCATION_NONE, ImageProxy_GetVramLocation(&sprite->imageProxy, VRAM_KIND_MAIN_OBJ),
        ImageProxy_GetVramLocation(&sprite->imageProxy, VRAM_KIND_SUB_OBJ), header->charData->data, nullptr,
        header->charData->size);
    return true;
}

bool BindMultiCell(Sprite *sprite, const SpriteResourceHeader *header, u32 heapId)
{
    SpriteAnimation &animation = sprite->animation;
    animation.multiCellBank = header->multiCellBank;
    animation.multiCellAnimBank = header->multiCellAnimBank;
    if (animation.multiCellAnimBank == nullptr) {
        return false;
    }
    u16 count = MultiCellBank_GetMaxNodes(animation.multiCellBank);
    // A bank without nodes still gets one slot in each array, so the allocations are never of size
    // 0; the animation itself is told the true count.
    u32 slots = count > 0 ? count : 1;
    // Both pointers are stored in the sprite at once, so if only one allocation succeeds,
    // Sprite_Add can release it through FreeBuffers.
    animation.nodes = static_cast<MultiCellNode *>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(MultiCellNode) * slots)));
    animation.nodeAnimations = static_cast<CellAnimation *>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(CellAnimation) * slots)));
    if (animation.nodes == nullptr || animation.nodeAnimations == nullptr) {
        return false;
    }
    MultiCellAnimation_InitUnshared(&animation.multiCell, animation.nodes, animation.nodeAnimations, count,
        animation.cellAnimBank, animation.cellBank, animation.multiCellBank);
    MultiCellAnimation_SetSequence(&animation.multiCell, AnimBank_GetSequence(animation.multiCellAnimBank, 0));
    return true;
}

void FreeBuffers(Sprite *sprite)
{
    if (sprite->animation.nodes != nullptr) {
        Heap_Free(sprite->animation.nodes);
    }
    if (sprite->animation.nodeAnimations != nullptr) {
        Heap_Free(sprite->animation.nodeAnimations);
    }
    sprite->animation.nodes = nullptr;
    sprite->animation.nodeAnimations = nullptr;
}

// Fills the sprite from its resource header. The sprite's list must already be set, since the
// fallback animation bank comes from it. On false the sprite may be half filled, and Sprite_Add
// cleans it up.
bool Bind(Sprite *sprite, const SpriteResourceHeader *header, u32 heapId)
{
    if (header == nullptr || header->cellBank == nullptr || header->imageProxy == nullptr || header->paletteProxy == nullptr) {
        return false;
    }
    // A multi-cell bank takes precedence: with one present, the transfer flag is not looked at.
    if (header->multiCellBank != nullptr) {
        sprite->kind = SPRITE_KIND_MULTI_CELL;
    } else {
        sprite->kind = header->vramTransfer == 1 ? SPRITE_KIND_CELL_TRANSFER : SPRITE_KIND_CELL;
    }
    // The proxies are copied by value, so later changes to this sprite's proxies do not reach the
    // header or other sprites.
    sprite->imageProxy = *header->imageProxy;
    sprite->paletteProxy = *header->paletteProxy;
    sprite->bgPriority = header->bgPriority;
    sprite->animation.cellBank = header->cellBank;
    sprite->animation.cellAnimBank = header->cellAnimBank != nullptr ? header->cellAnimBank : sprite->list->defaultAnimBank;
    // Without the default file there is no bank to fall back on.
    if (sprite->animation.cellAnimBank == nullptr) {
        return false;
    }
    return IsMultiCell(sprite) ? BindMultiCell(sprite, header, heapId) : BindCell(sprite, header);
}

// The sprite back on the free stack, cleared.
void Release(Sprite *sprite)
{
    // The list pointer must be read before the clear wipes it.
    SpriteList *list = sprite->list;
    ClearSprite(sprite);
    list->taken--;
    // Slots from the taken count upward hold the free sprites. With A, B, C stacked and A and B
    // taken, releasing A lowers the count to 1 and writes A into slot 1, so the next add gets A
    // again.
    list->freeStack[list->taken] = sprite;
}

// Draws one sprite by loading its state into the shared renderer. Each field is written again for
// every sprite, as otherwise the values of the sprite drawn before would carry over.
void Draw(Sprite *sprite, Renderer2D *renderer)
{
    Renderer2D_SetProxies(renderer, &sprite->imageProxy, &sprite->paletteProxy);
    Renderer2D_Begin(renderer);
    Renderer2D_PushMatrix();
    RendererCore_SetAffineMode(&renderer->core, sprite->affineMode);
    bool affine = sprite->affineMode != 0;
    // Flips apply only outside affine mode. The flip bits stay stored meanwhile, so a sprite set
    // back to mode 0 through Sprite_SetAffineMode is flipped again. The value 3 sets both flips.
    RendererCore_SetFlips(&renderer->core, !affine && (sprite->flip & 1) != 0, !affine && (sprite->flip & 2) != 0);
    Renderer2D_Translate(sprite->position.x, sprite->position.y, sprite->position.z);
    if (affine) {
        // Scale and rotation are wrapped between a move by the offset and a move back, so they act
        // about that point and not about the sprite's position. Only the x and y scales are used.
        const FixedVec3 &c = sprite->affineTranslation;
        Renderer2D_Translate(c.x, c.y, c.z);
        Renderer2D_Scale(sprite->affineScale.x, sprite->affineScale.y);
        // The table holds pairs, and dropping four bits turns the 16-bit angle into a pair number
        // from 0 to 4095. Rotation 0x4000 gives pair 1024, read from entries 2048 and 2049.
        u32 index = sprite->rotation >> 4;
        Renderer2D_Rotate(FX_SinCosTable[index * 2], FX_SinCosTable[index * 2 + 1]);
        Renderer2D_Translate(-c.x, -c.y, -c.z);
    }
    // Palette number and palette offset are both handed over; the overwrite bits tell the renderer
    // which fields replace the cell's own values.
    renderer->overrides = sprite->overwrite;
    renderer->paletteNumber = sprite->explicitPalette;
    renderer->paletteOffset = sprite->paletteOffset;
    renderer->mosaic = static_cast<u32>(sprite->mosaic);
    renderer->objMode = static_cast<u32>(sprite->objMode);
    renderer->priority = sprite->bgPriority;
    if (IsMultiCell(sprite)) {
        Renderer2D_DrawMultiCellAnimation(&sprite->animation.multiCell);
    } else {
        Renderer2D_DrawCellAnimation(&sprite->animation.cell);
    }
    Renderer2D_PopMatrix();
    Renderer2D_End();
}

bool InUse(const Sprite *sprite)
{
    if (sprite == nullptr || sprite->kind == SPRITE_KIND_FREE) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

SpriteList *SpriteList_New(const SpriteListTemplate *listTemplate)
{
    if (listTemplate == nullptr || listTemplate->renderer == nullptr || listTemplate->capacity < 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 heapId = listTemplate->heapId;
    // Capacity 0 still allocates one slot, but the stored capacity stays 0, so each add to such a
    // list returns null.
    u32 count = static_cast<u32>(listTemplate->capacity > 0 ? listTemplate->capacity : 1);
    auto *list = static_cast<SpriteList *>(Heap_AllocFromHead(heapId, sizeof(SpriteList)));
    auto *sprites = static_cast<Sprite *>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(Sprite) * count)));
    auto *stack = static_cast<Sprite **>(Heap_AllocFromHead(heapId, static_cast<u32>(sizeof(Sprite *) * count)));
    if (list == nullptr || sprites == nullptr || stack == nullptr) {
        Debug_AssertFailed();
        // Some of the three blocks may have been obtained, and those must go back to the heap.
        for (void *block : { static_cast<void *>(list), static_cast<void *>(sprites), static_cast<void *>(stack) }) {
            if (block != nullptr) {
                Heap_Free(block);
            }
        }
        return nullptr;
    }
    std::memset(static_cast<void *>(list), 0, sizeof(*list));
    list->sprites = sprites;
    list->capacity = listTemplate->capacity;
    list->freeStack = stack;
    for (s32 i = 0; i < list->capacity; i++) {
        ClearSprite(&sprites[i]);
        stack[i] = &sprites[i];
    }
    // The head linked to itself is the empty list; Insert and the walks rely on this ring and
    // never meet a null link.
    list->head.prev = &list->head;
    list->head.next = &list->head;
    list->renderer = listTemplate->renderer;
    // A missing default file does not fail the list. It only means that sprites whose header has
    // no cell animation bank are refused by Bind.
    list->defaultAnimFile = File_LoadByPath(heapId, SPRITE_DEFAULT_ANIM_PATH);
    if (list->defaultAnimFile != nullptr
        && ResourceFile_GetCellAnimBank(list->defaultAnimFile, Heap_GetBlockSize(list->defaultAnimFile), &list->defaultAnimBank) == 0) {
        Debug_AssertFailed();
    }
    list->active = 1;
    return list;
}

bool SpriteList_Delete(SpriteList *list)
{
    if (list == nullptr) {
        return false;
    }
    if (list->sprites == nullptr) {
        return true;
    }
    // Sprites go first, since removing them writes to the free stack and frees their own buffers,
    // and they may still use the default bank released next.
    SpriteList_RemoveAll(list);
    if (list->defaultAnimFile != nullptr) {
        ResourceFile_ReleaseHolder(&list->defaultAnimBank);
        Heap_Free(list->defaultAnimFile);
    }
    Heap_Free(list->freeStack);
    Heap_Free(list->sprites);
    Heap_Free(list);
    return true;
}

bool SpriteList_SetActive(SpriteList *list, u32 flag)
{
    if (list == nullptr || list->sprites == nullptr) {
        return false;
    }
    // Only the low byte is kept, so 0x100 counts as off.
    list->active = flag & 0xFF;
    return true;
}

bool SpriteList_RemoveAll(SpriteList *list)
{
    if (list == nullptr) {
        return false;
    }
    // Each removal unlinks the first sprite, so the head is read again on every pass.
    while (list->head.next != &list->head) {
        Sprite_Remove(list->head.next);
    }
    return true;
}

void SpriteList_Update(SpriteList *list)
{
    if (list == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // An inactive list neither draws nor animates, and its sprites keep their frames.
    if (list->active == 0) {
        return;
    }
    for (Sprite *sprite = list->head.next; sprite != &list->head;) {
        Sprite *next = sprite->next;
        // Drawing comes before the tick, so a frame chosen since the last update is shown before
        // time moves on. A hidden sprite with automatic animation still advances.
        if (sprite->draw) {
            Draw(sprite, list->renderer);
        }
        if (sprite->autoAnimate) {
            Sprite_UpdateAnimation(sprite, sprite->animSpeed);
        }
        sprite = next;
    }
}

Sprite *SpriteList_GetFirst(const SpriteList *list)
{
    return list != nullptr && list->head.next != &list->head ? list->head.next : nullptr;
}

Sprite *SpriteList_GetNext(const SpriteList *list, const Sprite *sprite)
{
    // The head is not a sprite, so reaching it ends the walk with null. Read the next sprite
    // before removing the current one, because removal clears its links.
    return sprite != nullptr && sprite->next != &list->head ? sprite->next : nullptr;
}

Sprite *Sprite_Add(const SpriteTemplate *spriteTemplate)
{
    if (spriteTemplate == nullptr || spriteTemplate->list == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    SpriteList *list = spriteTemplate->list;
    // A full list returns null without an assert, so callers must check the result.
    if (list->taken >= list->capacity) {
        return nullptr;
    }
    Sprite *sprite = list->freeStack[list->taken++];
    ClearSprite(sprite);
    sprite->list = list;
    sprite->position = spriteTemplate->position;
    // Scale and rotation are only stored here. The affine mode is 0 after the clear, so they have
    // no effect until a mode is set.
    sprite->affineScale = spriteTemplate->affineScale;
    sprite->rotation = spriteTemplate->rotation;
    sprite->priority = static_cast<u16>(spriteTemplate->priority);
    sprite->vramType = spriteTemplate->vramType;
    sprite->overwrite = SPRITE_OVERWRITE_PRIORITY | SPRITE_OVERWRITE_PALETTE_OFFSET;
    sprite->draw = 1;
    sprite->animSpeed = kDefaultSpeed;
    RendererCore_SetAffineMode(&list->renderer->core, 0);
    RendererCore_SetFlips(&list->renderer->core, false, false);
    if (!Bind(sprite, spriteTemplate->header, spriteTemplate->heapId)) {
        // The sprite is not linked yet, so freeing its buffers and restacking it undoes the whole
        // add. The buffers must go first, as Release wipes the pointers to them.
        FreeBuffers(sprite);
        Release(sprite);
        return nullptr;
    }
    s32 palette = ProxyPaletteNumber(sprite);
    // Both palette fields start at the slot where the palette was placed; the overwrite bits set
    // above select the offset.
    sprite->explicitPalette = static_cast<u8>(palette);
    sprite->paletteOffset = static_cast<u8>(palette);
    Insert(list, sprite);
    return sprite;
}

// Fills in a full template with an equal scale of 4096 on each axis and rotation 0, then follows
// the same path and failure rules as Sprite_Add.
Sprite *Sprite_AddSimple(const SpriteSimpleTemplate *spriteTemplate)
{
    if (spriteTemplate == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    SpriteTemplate full { spriteTemplate->list, spriteTemplate->header, spriteTemplate->position, { 4096, 4096, 4096 }, 0,
        spriteTemplate->priority, spriteTemplate->vramType, spriteTemplate->heapId };
    return Sprite_Add(&full);
}

bool Sprite_Remove(Sprite *sprite)
{
    // A null or free sprite gives false without an assert, unlike the calls that check through
    // InUse.
    if (sprite == nullptr || sprite->kind == SPRITE_KIND_FREE) {
        return false;
    }
    Unlink(sprite);
    if (sprite->kind == SPRITE_KIND_CELL_TRANSFER) {
        // The handle must be freed before Release, which overwrites it with the no-transfer value.
        CellTransferState_Free(sprite->animation.cell.transferHandle);
    }
    FreeBuffers(sprite);
    Release(sprite);
    return true;
}

void Sprite_SetPosition(Sprite *sprite, const FixedVec3 *position)
{
    sprite->position = *position;
}

// The pointer leads into the sprite itself, so it shows later moves, and after removal it no
// longer describes this sprite.
const FixedVec3 *Sprite_GetPosition(const Sprite *sprite)
{
    return &sprite->position;
}

void Sprite_SetAffineTranslation(Sprite *sprite, const FixedVec3 *offset)
{
    sprite->affineTranslation = *offset;
}

void Sprite_SetAffineScale(Sprite *sprite, const FixedVec3 *scale)
{
    sprite->affineScale = *scale;
}

const FixedVec3 *Sprite_GetAffineScale(const Sprite *sprite)
{
    return &sprite->affineScale;
}

void Sprite_SetAffineScaleAndMode(Sprite *sprite, const FixedVec3 *scale, u8 mode)
{
    sprite->affineScale = *scale;
    sprite->affineMode = mode;
}

void Sprite_SetRotation(Sprite *sprite, u16 angle)
{
    sprite->rotation = angle;
}

u16 Sprite_GetRotation(const Sprite *sprite)
{
    return sprite->rotation;
}

void Sprite_SetRotationAndMode(Sprite *sprite, u16 angle, u8 mode)
{
    sprite->rotation = angle;
    sprite->affineMode = mode;
}

void Sprite_SetAffineMode(Sprite *sprite, u8 mode)
{
    sprite->affineMode = mode;
}

void Sprite_SetFlipMode(Sprite *sprite, u8 flip)
{
    sprite->flip = flip;
    // Draw ignores flips in affine mode, so the mode is dropped for the new flip to show.
    sprite->affineMode = 0;
}

void Sprite_SetDrawFlag(Sprite *sprite, u8 flag)
{
    // Only 0 and 1 are accepted; another value asserts and leaves the flag as it was.
    if (flag > 1) {
        Debug_AssertFailed();
        return;
    }
    sprite->draw = flag;
}

u8 Sprite_GetDrawFlag(const Sprite *sprite)
{
    return sprite->draw;
}

// Sets the priority passed to the renderer for drawing. It does not move the sprite in the list;
// Sprite_SetPriority does that.
void Sprite_SetOamPriority(Sprite *sprite, u8 priority)
{
    sprite->bgPriority = priority;
}

u8 Sprite_GetOamPriority(const Sprite *sprite)
{
    return sprite->bgPriority;
}

void Sprite_SetPriority(Sprite *sprite, u16 priority)
{
    if (!InUse(sprite)) {
        return;
    }
    sprite->priority = priority;
    // The sprite is taken out and inserted anew, which puts it behind others of the same priority.
    // Setting the value it already has therefore still moves it to the end of its group.
    Unlink(sprite);
    Insert(sprite->list, sprite);
}

u16 Sprite_GetPriority(const Sprite *sprite)
{
    return sprite->priority;
}

void Sprite_SetMosaic(Sprite *sprite, s32 mosaic)
{
    sprite->mosaic = mosaic;
    if (mosaic == 1) {
        sprite->overwrite |= SPRITE_OVERWRITE_MOSAIC;
    } else {
        sprite->overwrite ^= SPRITE_OVERWRITE_MOSAIC;
    }
}

void Sprite_SetObjMode(Sprite *sprite, s32 mode)
{
    sprite->objMode = mode;
    if (mode != 0) {
        sprite->overwrite |= SPRITE_OVERWRITE_OBJ_MODE;
    } else {
        sprite->overwrite ^= SPRITE_OVERWRITE_OBJ_MODE;
    }
}

s32 Sprite_GetVramType(const Sprite *sprite)
{
    return sprite->vramType;
}

void Sprite_SetExplicitPalette(Sprite *sprite, u32 palette)
{
    sprite->explicitPalette = static_cast<u8>(palette);
    // Explicit palette and palette offset exclude each other: each setter turns its own bit on and
    // the other's off, so the last call decides.
    sprite->overwrite = static_cast<u8>((sprite->overwrite | SPRITE_OVERWRITE_PALETTE) & ~SPRITE_OVERWRITE_PALETTE_OFFSET);
}

// Counts from the slot where the sprite's palette was placed: with the palette at slot 5, a value
// of 2 selects slot 7.
void Sprite_SetExplicitPaletteFromBase(Sprite *sprite, u32 palette)
{
    Sprite_SetExplicitPalette(sprite, palette + static_cast<u32>(ProxyPaletteNumber(sprite)));
}

u8 Sprite_GetExplicitPalette(const Sprite *sprite)
{
    return sprite->explicitPalette;
}

// The offset is absolute and replaces the base slot that Sprite_Add stored. Use the FromBase form
// to count from the sprite's own palette.
void Sprite_SetPaletteOffset(Sprite *sprite, u32 offset)
{
    sprite->paletteOffset = static_cast<u8>(offset);
    sprite->overwrite = static_cast<u8>((sprite->overwrite | SPRITE_OVERWRITE_PALETTE_OFFSET) & ~SPRITE_OVERWRITE_PALETTE);
}

void Sprite_SetPaletteOffsetFromBase(Sprite *sprite, u32 offset)
{
    Sprite_SetPaletteOffset(sprite, offset + static_cast<u32>(ProxyPaletteNumber(sprite)));
}

u8 Sprite_GetPaletteOffset(const Sprite *sprite)
{
    return sprite->paletteOffset;
}

u32 Sprite_GetAnimationCount(const Sprite *sprite)
{
    const AnimBank *bank = SequenceBank(sprite);
    return bank != nullptr ? bank->sequenceCount : 0;
}

void Sprite_SetAnimation(Sprite *sprite, u32 sequence)
{
    // The sequence must be below the count: with four sequences, 3 is the last accepted. A refused
    // call leaves the current animation running.
    if (!InUse(sprite) || sequence >= Sprite_GetAnimationCount(sprite)) {
        Debug_AssertFailed();
        return;
    }
    sprite->sequence = static_cast<u16>(sequence);
    const AnimSequence *chosen = AnimBank_GetSequence(SequenceBank(sprite), sequence);
    if (IsMultiCell(sprite)) {
        MultiCellAnimation_SetSequence(&sprite->animation.multiCell, chosen);
    } else {
        CellAnimation_SetSequence(&sprite->animation.cell, chosen);
    }
    // Sets the controller going again, so a sprite whose animation had stopped plays the new
    // sequence.
    Controller(sprite)->active = 1;
}

void Sprite_SetAnimationIfChanged(Sprite *sprite, u32 sequence)
{
    // Keeps a running animation from starting over when the same sequence is asked for on each
    // frame. One that has ended is not replayed either; Sprite_RestartAnimation does that.
    if (sprite->sequence != sequence) {
        Sprite_SetAnimation(sprite, sequence);
    }
}

// Plays the current sequence again from frame 0, whether or not it was still running.
void Sprite_RestartAnimation(Sprite *sprite)
{
    AnimController_Reset(Controller(sprite));
    Controller(sprite)->active = 1;
    Sprite_SetAnimFrame(sprite, 0);
}

u16 Sprite_GetAnimation(const Sprite *sprite)
{
    return sprite->sequence;
}

// Advances by the given amount at once, whatever the automatic flag says. A sprite with that flag
// set also moves in SpriteList_Update, so calling this as well adds to its speed.
void Sprite_UpdateAnimation(Sprite *sprite, s32 amount)
{
    if (IsMultiCell(sprite)) {
        MultiCellAnimation_Tick(&sprite->animation.multiCell, amount);
    } else {
        CellAnimation_Tick(&sprite->animation.cell, amount);
    }
}

void Sprite_SetAnimFrame(Sprite *sprite, u16 frame)
{
    if (IsMultiCell(sprite)) {
        MultiCellAnimation_SetFrame(&sprite->animation.multiCell, frame);
    } else {
        CellAnimation_SetFrame(&sprite->animation.cell, frame);
    }
}

u16 Sprite_GetAnimFrame(const Sprite *sprite)
{
    return AnimController_GetFrameIndex(Controller(sprite));
}

bool Sprite_IsAnimating(const Sprite *sprite)
{
    return Controller(sprite)->active != 0;
}

void Sprite_SetAutoAnimate(Sprite *sprite, u8 flag)
{
    if (flag > 1) {
        Debug_AssertFailed();
        return;
    }
    sprite->autoAnimate = flag;
}

// Automatic animation is off for a new sprite, since the clear leaves the flag at 0.
u8 Sprite_GetAutoAnimate(const Sprite *sprite)
{
    return sprite->autoAnimate;
}

void Sprite_SetAnimSpeed(Sprite *sprite, s32 speed)
{
    sprite->animSpeed = speed;
}

// Reads the first attribute value of the frame now showing. It gives 0 when the bank, sequence or
// frame has no attributes, so callers cannot tell that from a stored 0.
u32 Sprite_GetUserAttribute(const Sprite *sprite)
{
    const AnimBank *bank = SequenceBank(sprite);
    if (bank == nullptr || bank->userAttributes == nullptr || bank->userAttributes->kind != USER_ATTR_KIND_ANIM) {
        return 0;
    }
    const UserAttrBank *attributes = bank->userAttributes;
    // Attribute tables carry their own counts, so sequence and frame are checked against these and
    // not against the animation bank.
    if (sprite->sequence >= attributes->count || attributes->sequences == nullptr) {
        return 0;
    }
    const UserAttrSequence &sequence = attributes->sequences[sprite->sequence];
    u16 frame = Sprite_GetAnimFrame(sprite);
    if (sequence.frameCount == 0 || frame >= sequence.frameCount || sequence.frameAttributes == nullptr
        || sequence.frameAttributes[frame] == nullptr) {
        return 0;
    }
    return sequence.frameAttributes[frame][0];
}

ImageProxy *Sprite_GetImageProxy(Sprite *sprite)
{
    return &sprite->imageProxy;
}

// Points to the sprite's own copy, so changes through it affect this sprite alone.
PaletteProxy *Sprite_GetPaletteProxy(Sprite *sprite)
{
    return &sprite->paletteProxy;
}

// Copies the proxy. The palette fields keep the values worked out from the old image; only a later
// FromBase call takes the new pixel format into account.
void Sprite_SetImageProxy(Sprite *sprite, const ImageProxy *proxy)
{
    sprite->imageProxy = *proxy;
}
