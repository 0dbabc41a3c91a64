// The item mode's item icons on the top screen: the item of the creature
// under the cursor standing on it, the item in the hand hanging below the
// hand, and the glides and animations between them. Three slots, each
// with its characters at main OBJ byte 0xC000 + 512 i and palette 7 + i.
// Outside the item mode nothing exists and every poll is done at once.
#include "game/storage/box_display.h"

#include "game/data/items/item_data.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "image_proxy/vram_location.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kCellMember = 23;
constexpr u32 kAnimMember = 24;
constexpr u32 kIconArchive = 16;
constexpr u32 kCharsByte = 0xC000;
// 512 bytes hold 16 tiles of 16 colours, one 32 by 32 icon.
constexpr u32 kSlotBytes = 512;
constexpr u32 kFirstPalette = 7;
constexpr u32 kMainVram = 1;
constexpr s32 kFx = 4096;
constexpr u32 kGlideFrames = 12;

// These values are handed to Sprite_SetAnimation as they are, so they must keep to the order of
// the sequences in the animation file.
enum IconAnimation : u32 {
    ICON_IN_HAND = 0,
    ICON_APPEAR = 1,
    ICON_VANISH = 2,
    ICON_LIFT = 3,
    ICON_DROP = 4,
    ICON_PUT_AWAY = 5,
    ICON_STANDING = 6,
};

// Tested before a member is opened. The size limit turns away members too short to hold a file
// header.
bool Readable(u32 archive, u32 member)
{
    return Archive_Exists(archive) && member < Archive_GetMemberCountById(archive)
        && Archive_GetMemberSizeById(archive, member) >= 16;
}

int Compressed(u32 archive, u32 member)
{
    u8 first = 0;
    // A packed LZ77 file begins with the byte 0x10. The first byte is preset to 0, so a read that
    // delivers nothing counts as not packed.
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// An item past the table has no icon.
bool HasIcon(u32 item)
{
    // Item 0 means no item. The range test stands before the table lookup so that the table is not
    // read past its end.
    return item != 0 && item < ITEM_COUNT && Readable(kIconArchive, ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER));
}

// Only a slot with a sprite is given out, so callers use the sprite without testing it, but they
// must test for -1. The state is set at once, which keeps a second call from getting the same
// slot.
s32 TakeSlot(BoxItemIcons &icons, u32 state)
{
    for (u32 i = 0; i < BOX_ITEM_ICON_SLOTS; i++) {
        if (icons.states[i] == BOX_ITEM_FREE && icons.sprites[i] != nullptr) {
            icons.states[i] = state;
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// The state is how the icons are told apart: callers ask for the one in the hand or on the
// creature, not for a fixed slot. This relies on one slot at most having each of these roles.
s32 FindSlot(const BoxItemIcons &icons, u32 state)
{
    for (u32 i = 0; i < BOX_ITEM_ICON_SLOTS; i++) {
        if (icons.states[i] == state) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

void SetPosition(Sprite *sprite, s32 x, s32 y)
{
    const FixedVec3 position { x * kFx, y * kFx, 0 };
    Sprite_SetPosition(sprite, &position);
}

void GetHandPosition(const BoxDisplay *display, s32 *x, s32 *y)
{
    *x = display->cursor.x;
    *y = display->cursor.y + display->cursor.dip + 8;
}

// The pointed creature's place and the icon's OAM priority there.
u32 GetPointedPosition(const BoxDisplay *display, s32 *x, s32 *y)
{
    const StorageBoxApp *view = display->view;
    if (StorageBox_GetCursorArea(view) == STORAGE_AREA_PARTY) {
        PartyTray_GetPlacePosition(display, StorageBox_GetPartySlot(view), x, y);
        *x += 10;
        *y += 8;
        return 1;
    }
    *x = BoxDisplay_GetXShift(display) + 24 * static_cast<s32>(StorageBox_GetCursorColumn(view)) + 122;
    *y = 24 * static_cast<s32>(StorageBox_GetCursorRow(view)) + 48;
    return 2;
}

void LoadItem(BoxItemIcons &icons, u32 slot, u32 item)
{
    // The item is noted even when it has no icon, because Show looks it up again and then keeps
    // the sprite hidden.
    icons.items[slot] = static_cast<u16>(item);
    if (!HasIcon(item)) {
        Sprite_SetDrawFlag(icons.sprites[slot], 0);
        return;
    }
    const u32 chars = ItemTable_GetValue(item, ITEM_TABLE_ICON_MEMBER);
    // The picture goes over the slot's own characters, so the sprite changes without being made
    // again and the other two slots are not touched.
    Graphics_LoadObjTiles(kIconArchive, chars, GRAPHICS_OBJ_MAIN, kCharsByte + kSlotBytes * slot, 0,
        Compressed(kIconArchive, chars), BOX_DISPLAY_HEAP);
    const u32 palette = ItemTable_GetValue(item, ITEM_TABLE_ICON_PALETTE_MEMBER);
    // Without a palette member the slot keeps the colours it had.
    if (Readable(kIconArchive, palette)) {
        Graphics_LoadPalette(kIconArchive, palette, GRAPHICS_PALETTE_MAIN_OBJ, (kFirstPalette + slot) * 32, 32,
            BOX_DISPLAY_HEAP);
    }
}

// Sets the picture, place and priorities but no animation; the caller follows with Show. List
// priority 3 on a creature against 2 in the hand is the same pair the glides end with.
void PlaceOnPointed(BoxDisplay *display, u32 slot, u32 item)
{
    BoxItemIcons &icons = display->itemIcons;
    s32 x = 0;
    s32 y = 0;
    const u32 oamPriority = GetPointedPosition(display, &x, &y);
    LoadItem(icons, slot, item);
    Sprite_SetOamPriority(icons.sprites[slot], static_cast<u8>(oamPriority));
    Sprite_SetPriority(icons.sprites[slot], 3);
    SetPosition(icons.sprites[slot], x, y);
}

void Show(BoxItemIcons &icons, u32 slot, u32 animation)
{
    Sprite_SetAnimation(icons.sprites[slot], animation);
    Sprite_SetDrawFlag(icons.sprites[slot], HasIcon(icons.items[slot]) ? 1 : 0);
}

// Slot -1 counts as not animating, so a poll for an icon that does not exist is done at once.
bool Animating(const BoxItemIcons &icons, s32 slot)
{
    return slot >= 0 && icons.sprites[slot] != nullptr && Sprite_IsAnimating(icons.sprites[slot]);
}

void StartGlide(BoxItemIcons &icons, u32 slot, s32 x, s32 y, u32 listPriority)
{
    BoxItemGlide &glide = icons.glides[slot];
    const FixedVec3 *at = Sprite_GetPosition(icons.sprites[slot]);
    glide.x = at->x;
    glide.y = at->y;
    // The division drops a remainder: 10 pixels are 40960, a step is 3413, and twelve steps make
    // 40956. BoxItemIcons_Update sets the exact target afterwards.
    glide.stepX = (x * kFx - at->x) / static_cast<s32>(kGlideFrames);
    glide.stepY = (y * kFx - at->y) / static_cast<s32>(kGlideFrames);
    glide.targetX = x * kFx;
    glide.targetY = y * kFx;
    glide.framesLeft = kGlideFrames;
    glide.listPriority = listPriority;
    glide.running = 1;
    // Raised once here and lowered once when the glide ends. A slot must not start a second glide
    // while one is running, or the count would never return to 0 and BoxItemIcons_IsGlideDone
    // would wait for ever.
    icons.moving++;
}

} // namespace

// Overwrites the record without freeing anything, so it belongs before BoxItemIcons_Create or
// after BoxItemIcons_Free.
void BoxItemIcons_Init(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    icons = BoxItemIcons {};
    icons.putAwaySlot = -1;
    icons.active = StorageBox_GetMode(display->view) == STORAGE_MODE_ITEMS ? 1 : 0;
}

void BoxItemIcons_Create(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    BoxSprites *sprites = display->sprites;
    // Clearing active on a failure makes the later calls behave as they do outside the item mode:
    // nothing is drawn and the polls report done. Item 1 must have an icon because its picture is
    // used to set up the slots.
    if (icons.active == 0 || sprites == nullptr || sprites->list == nullptr || !Readable(kArchive, kCellMember)
        || !Readable(kArchive, kAnimMember) || !HasIcon(1)) {
        icons.active = 0;
        return;
    }
    icons.cellFile = Graphics_GetCellBank(kArchive, kCellMember, Compressed(kArchive, kCellMember), &icons.cells,
        BOX_DISPLAY_HEAP);
    icons.animFile = Graphics_GetCellAnimBank(kArchive, kAnimMember, Compressed(kArchive, kAnimMember), &icons.anims,
        BOX_DISPLAY_HEAP);
    // The files already read stay in the record; BoxItemIcons_Free releases them without looking
    // at active.
    if (icons.cells == nullptr || icons.anims == nullptr) {
        icons.active = 0;
        return;
    }
    const u32 first = ItemTable_GetValue(1, ITEM_TABLE_ICON_MEMBER);
    for (u32 i = 0; i < BOX_ITEM_ICON_SLOTS; i++) {
        ImageProxy_Init(&icons.images[i]);
        if (Graphics_LoadObjImageToProxyWithCurrentMapping(kIconArchive, first, Compressed(kIconArchive, first),
                GRAPHICS_IMAGE_LOADER_1D, 0, kMainVram, kCharsByte + kSlotBytes * i, BOX_DISPLAY_HEAP,
                &icons.images[i])
            == 0) {
            // The slot stays without a sprite and TakeSlot passes over it, while the remaining
            // slots still work.
            continue;
        }
        SpriteResourceHeader header {};
        header.imageProxy = &icons.images[i];
        header.paletteProxy = &sprites->palettes;
        header.cellBank = icons.cells;
        header.cellAnimBank = icons.anims;
        header.bgPriority = 0;
        const SpriteSimpleTemplate t { sprites->list, &header, { 0, 0, 0 }, 0, static_cast<s32>(kMainVram),
            BOX_DISPLAY_HEAP };
        icons.sprites[i] = Sprite_AddSimple(&t);
        if (icons.sprites[i] != nullptr) {
            Sprite_SetAutoAnimate(icons.sprites[i], 1);
            // The three sprites share one palette proxy, so each is given its own palette row, the
            // one LoadItem fills for that slot.
            Sprite_SetExplicitPalette(icons.sprites[i], kFirstPalette + i);
            Sprite_SetDrawFlag(icons.sprites[i], 0);
        }
    }
}

void BoxItemIcons_Free(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    // Sprites go first, because they still use the cell and animation banks held in the two files
    // freed below.
    for (Sprite *&sprite : icons.sprites) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
    for (void *file : { icons.cellFile, icons.animFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    icons.cellFile = nullptr;
    icons.animFile = nullptr;
}

// Puts both icons straight into their resting state, with no glide or appearing animation, for a
// screen that opens with an item in the hand.
void BoxItemIcons_ShowInitial(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.active == 0) {
        return;
    }
    const StorageBoxApp *view = display->view;
    if (const u32 item = StorageBox_GetSelectedItem(view); item != 0) {
        if (const s32 slot = TakeSlot(icons, BOX_ITEM_ON_CREATURE); slot >= 0) {
            PlaceOnPointed(display, static_cast<u32>(slot), item);
            Show(icons, static_cast<u32>(slot), ICON_STANDING);
        }
    }
    if (const u32 item = StorageBox_GetHeldItem(view); item != 0) {
        if (const s32 slot = TakeSlot(icons, BOX_ITEM_IN_HAND); slot >= 0) {
            LoadItem(icons, static_cast<u32>(slot), item);
            const bool party = StorageBox_GetCursorArea(view) == STORAGE_AREA_PARTY;
            Sprite_SetOamPriority(icons.sprites[slot], party ? 1 : 2);
            Sprite_SetPriority(icons.sprites[slot], 2);
            s32 x = 0;
            s32 y = 0;
            GetHandPosition(display, &x, &y);
            SetPosition(icons.sprites[slot], x, y);
            Show(icons, static_cast<u32>(slot), ICON_IN_HAND);
        }
    }
}

// The application must already point at the new creature, as its selected item is what appears.
// With one icon vanishing, one appearing and one in the hand, all three slots can be in use at
// once.
void BoxItemIcons_StartPointChange(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.active == 0) {
        return;
    }
    if (const s32 old = FindSlot(icons, BOX_ITEM_ON_CREATURE); old >= 0) {
        // The old icon gives up its role before the new one takes it, so a search for the icon on
        // the creature finds the new one.
        icons.states[old] = BOX_ITEM_VANISHING;
        Sprite_SetAnimation(icons.sprites[old], ICON_VANISH);
    }
    if (const u32 item = StorageBox_GetSelectedItem(display->view); item != 0) {
        if (const s32 slot = TakeSlot(icons, BOX_ITEM_ON_CREATURE); slot >= 0) {
            PlaceOnPointed(display, static_cast<u32>(slot), item);
            Show(icons, static_cast<u32>(slot), ICON_APPEAR);
        }
    }
}

// More than a question: once both animations are over it also frees the vanished icon's slot. It
// has to be called until it returns 1, or that slot stays taken and a later icon may find none.
u32 BoxItemIcons_IsPointChangeDone(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.active == 0) {
        return 1;
    }
    if (Animating(icons, FindSlot(icons, BOX_ITEM_ON_CREATURE))) {
        return 0;
    }
    const s32 vanishing = FindSlot(icons, BOX_ITEM_VANISHING);
    if (Animating(icons, vanishing)) {
        return 0;
    }
    if (vanishing >= 0) {
        icons.states[vanishing] = BOX_ITEM_FREE;
        Sprite_SetDrawFlag(icons.sprites[vanishing], 0);
    }
    return 1;
}

void BoxItemIcons_StartHidePointed(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.active == 0) {
        return;
    }
    if (const s32 slot = FindSlot(icons, BOX_ITEM_ON_CREATURE); slot >= 0) {
        icons.states[slot] = BOX_ITEM_VANISHING;
        Sprite_SetAnimation(icons.sprites[slot], ICON_VANISH);
    }
}

// The same poll serves, since no icon is left on the creature and only the vanishing one is waited
// for.
u32 BoxItemIcons_IsHidePointedDone(BoxDisplay *display) { return BoxItemIcons_IsPointChangeDone(display); }

void BoxItemIcons_StartLift(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    const s32 slot = icons.active != 0 ? FindSlot(icons, BOX_ITEM_ON_CREATURE) : -1;
    if (slot < 0) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    GetHandPosition(display, &x, &y);
    // The role changes at the start, but BoxItemIcons_Update lets a running glide go first, so the
    // icon follows the hand only after landing.
    icons.states[slot] = BOX_ITEM_IN_HAND;
    Sprite_SetAnimation(icons.sprites[slot], ICON_LIFT);
    // The target is the hand's place at this moment; the glide does not follow the hand if it
    // moves on the way.
    StartGlide(icons, static_cast<u32>(slot), x, y, 2);
}

void BoxItemIcons_StartDrop(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    const s32 slot = icons.active != 0 ? FindSlot(icons, BOX_ITEM_IN_HAND) : -1;
    if (slot < 0) {
        return;
    }
    s32 x = 0;
    s32 y = 0;
    const u32 oamPriority = GetPointedPosition(display, &x, &y);
    icons.states[slot] = BOX_ITEM_ON_CREATURE;
    // The OAM priority changes before the glide and the list priority only at its end, so the icon
    // stays in front in the list while it travels.
    Sprite_SetOamPriority(icons.sprites[slot], static_cast<u8>(oamPriority));
    Sprite_SetAnimation(icons.sprites[slot], ICON_DROP);
    StartGlide(icons, static_cast<u32>(slot), x, y, 3);
}

void BoxItemIcons_StartSwap(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    const s32 hand = icons.active != 0 ? FindSlot(icons, BOX_ITEM_IN_HAND) : -1;
    const s32 creature = icons.active != 0 ? FindSlot(icons, BOX_ITEM_ON_CREATURE) : -1;
    // A swap needs an item on both sides.
    if (hand < 0 || creature < 0) {
        return;
    }
    // Both slots and both places are worked out before a state changes. After the first change two
    // slots have the role of the icon on the creature, so a search then could return the wrong
    // one.
    s32 px = 0;
    s32 py = 0;
    const u32 oamPriority = GetPointedPosition(display, &px, &py);
    s32 hx = 0;
    s32 hy = 0;
    GetHandPosition(display, &hx, &hy);
    icons.states[hand] = BOX_ITEM_ON_CREATURE;
    Sprite_SetOamPriority(icons.sprites[hand], static_cast<u8>(oamPriority));
    Sprite_SetAnimation(icons.sprites[hand], ICON_DROP);
    StartGlide(icons, static_cast<u32>(hand), px, py, 3);
    icons.states[creature] = BOX_ITEM_IN_HAND;
    Sprite_SetAnimation(icons.sprites[creature], ICON_LIFT);
    // Two glides are now counted, and BoxItemIcons_IsGlideDone returns 1 only when both have
    // ended.
    StartGlide(icons, static_cast<u32>(creature), hx, hy, 2);
}

u32 BoxItemIcons_IsGlideDone(const BoxDisplay *display) { return display->itemIcons.moving == 0 ? 1 : 0; }

void BoxItemIcons_StartPutAway(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    icons.putAwaySlot = -1;
    if (icons.active == 0) {
        return;
    }
    // The item in the hand is put away first, and the one on the creature only if the hand is
    // empty. If neither is there the slot stays -1 and the poll is done at once.
    if (const s32 hand = FindSlot(icons, BOX_ITEM_IN_HAND); hand >= 0) {
        Sprite_SetAnimation(icons.sprites[hand], ICON_PUT_AWAY);
        // The state is left alone until the poll ends, so an icon put away from the hand keeps
        // following it during the animation.
        icons.putAwaySlot = hand;
    } else if (const s32 creature = FindSlot(icons, BOX_ITEM_ON_CREATURE); creature >= 0) {
        Sprite_SetAnimation(icons.sprites[creature], ICON_VANISH);
        icons.putAwaySlot = creature;
    }
}

u32 BoxItemIcons_IsPutAwayDone(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.putAwaySlot < 0) {
        return 1;
    }
    if (Animating(icons, icons.putAwaySlot)) {
        return 0;
    }
    // Freeing waits for the end of the animation; earlier, TakeSlot could give the slot away and
    // load a new picture into it while it is still seen.
    icons.states[icons.putAwaySlot] = BOX_ITEM_FREE;
    Sprite_SetDrawFlag(icons.sprites[icons.putAwaySlot], 0);
    icons.putAwaySlot = -1;
    return 1;
}

void BoxItemIcons_SetHeldOamPriority(BoxDisplay *display, u32 priority)
{
    BoxItemIcons &icons = display->itemIcons;
    if (const s32 slot = icons.active != 0 ? FindSlot(icons, BOX_ITEM_IN_HAND) : -1; slot >= 0) {
        Sprite_SetOamPriority(icons.sprites[slot], static_cast<u8>(priority));
    }
}

// Each V-blank: the glides step, the in-hand icon follows the hand.
void BoxItemIcons_Update(BoxDisplay *display)
{
    BoxItemIcons &icons = display->itemIcons;
    if (icons.active == 0) {
        return;
    }
    for (u32 i = 0; i < BOX_ITEM_ICON_SLOTS; i++) {
        BoxItemGlide &glide = icons.glides[i];
        Sprite *sprite = icons.sprites[i];
        if (sprite == nullptr) {
            continue;
        }
        if (glide.running != 0) {
            // Twelve calls move the icon by a step. The thirteenth and later ones hold it at the
            // exact target, which removes the rounding error.
            if (glide.framesLeft > 0) {
                glide.framesLeft--;
                glide.x += glide.stepX;
                glide.y += glide.stepY;
                const FixedVec3 position { glide.x, glide.y, 0 };
                Sprite_SetPosition(sprite, &position);
                continue;
            }
            const FixedVec3 position { glide.targetX, glide.targetY, 0 };
            Sprite_SetPosition(sprite, &position);
            // A glide also waits for its lift or drop animation, so the count falls only when both
            // are over.
            if (Sprite_IsAnimating(sprite)) {
                continue;
            }
            Sprite_SetPriority(sprite, static_cast<u16>(glide.listPriority));
            glide.running = 0;
            icons.moving--;
            continue;
        }
        if (icons.states[i] == BOX_ITEM_IN_HAND) {
            s32 x = 0;
            s32 y = 0;
            GetHandPosition(display, &x, &y);
            SetPosition(sprite, x, y);
        }
    }
}

// For a slot out of range the state is not written. For a valid slot the sprite may still be null,
// if it could not be made.
const Sprite *BoxItemIcons_GetSprite(const BoxDisplay *display, u32 slot, u32 *state)
{
    if (slot >= BOX_ITEM_ICON_SLOTS) {
        return nullptr;
    }
    *state = display->itemIcons.states[slot];
    return display->itemIcons.sprites[slot];
}
