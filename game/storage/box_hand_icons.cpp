// The icons in the hand: taken from the tray or the party tray at a
// pick-up, following the hand, and given back as icons re-made from the
// blocks at a put-down, so what is drawn is always what the blocks hold.
#include "game/storage/box_display.h"

#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/storage_box_app.h"

namespace {

// The single held icon's own characters (16 units after the party's).
constexpr u32 kHeldCharsByte = 1240 * 32;
// Offsets count upwards, so -4 puts the single icon 4 pixels below the hand: BoxHand_PlaceIcons
// subtracts it, and cursor.y 60 with no dip gives 64.
constexpr s32 kHeldDy = -4;
constexpr u32 kGroupFirstUnit = 1520;
constexpr u32 kHeldListPriority = 2;

// Null when the sprites are not there or the slot is past the tray, so callers can pass a computed
// slot and skip a null result.
BoxIcon *TrayIcon(BoxDisplay *display, u32 slot)
{
    if (display->sprites == nullptr || slot >= BOX_STORAGE_SLOT_COUNT) {
        return nullptr;
    }
    return &display->sprites->icons[display->tray.half][slot];
}

void RemakeTray(BoxDisplay *display)
{
    BoxTray_AddBoxIcons(display, display->tray.half, display->tray.box, 0);
}

// The old icons go first because a single held icon is made at the same character address each
// time. With nothing held the hand is left empty, with count 0.
void MakeHeldIcon(BoxDisplay *display)
{
    const StorageBoxApp *view = display->view;
    BoxHandIcons &hand = display->hand;
    BoxHand_DeleteIcons(display);
    const BoxCreatureRecord *held = StorageBox_GetHeldCreature(view);
    if (held == nullptr) {
        return;
    }
    const u32 oamPriority = StorageBox_GetCursorArea(view) == STORAGE_AREA_PARTY ? 1 : 2;
    BoxSprites_MakeIcon(display, &hand.icons[0], held, kHeldCharsByte, display->cursor.x,
        display->cursor.y - kHeldDy, kHeldListPriority, oamPriority);
    hand.dx[0] = 0;
    hand.dy[0] = kHeldDy;
    hand.count = 1;
}

} // namespace

void BoxHand_DeleteIcons(BoxDisplay *display)
{
    BoxHandIcons &hand = display->hand;
    for (u32 i = 0; i < hand.count; i++) {
        BoxSprites_DeleteIcon(&hand.icons[i]);
    }
    hand.count = 0;
}

// The application must have taken the creature up before this call: its hand state picks the case
// and its held records are what is drawn.
void BoxHand_TakeIcons(BoxDisplay *display)
{
    const StorageBoxApp *view = display->view;
    const u32 state = StorageBox_GetHandState(view);
    if (state == STORAGE_HAND_ONE) {
        if (StorageBox_IsHeldFromParty(view) != 0) {
            PartyTray_DeleteIcon(display, StorageBox_GetPartySlot(view));
        } else if (BoxIcon *icon = TrayIcon(display, StorageBox_GetCursorSlot(view)); icon != nullptr) {
            BoxSprites_DeleteIcon(icon);
        }
        MakeHeldIcon(display);
        return;
    }
    if (state != STORAGE_HAND_GROUP_ON_MEMBER && state != STORAGE_HAND_GROUP_ON_EMPTY) {
        return;
    }
    // A group's icons get characters of their own (units 1520 + 16 j), so
    // that the tray's scrolls, which reload both halves' slots, leave them.
    BoxHandIcons &hand = display->hand;
    BoxHand_DeleteIcons(display);
    const u32 origin = StorageBox_GetGroupOriginSlot(view);
    // With at most 30 icons the last one's characters start at unit 1520 + 16 * 29 = 1984.
    const u32 count = view->heldCount < 30 ? view->heldCount : 30;
    const s32 shift = BoxDisplay_GetXShift(display);
    for (u32 i = 0; i < count; i++) {
        // A negative offset works too, because the unsigned sum wraps: origin 8 and offset -1 give
        // slot 7.
        const u32 slot = origin + static_cast<u32>(StorageBox_GetHeldOffset(view, i));
        if (BoxIcon *icon = TrayIcon(display, slot); icon != nullptr) {
            BoxSprites_DeleteIcon(icon);
        }
        // Column 2 of row 1 stands at x 160 plus the shift, y 64.
        const s32 x = 112 + 24 * static_cast<s32>(slot % STORAGE_BOX_COLUMNS) + shift;
        const s32 y = 40 + 24 * static_cast<s32>(slot / STORAGE_BOX_COLUMNS);
        BoxSprites_MakeIcon(display, &hand.icons[hand.count], &view->held[i], (kGroupFirstUnit + 16 * i) * 32, x, y,
            kHeldListPriority, 2);
        // Measured from where the hand is going, not where it is now, so the icons line up with
        // their slots once it arrives. For a target of 112, 40 and an icon at 136, 64 the offsets
        // are 24 and -24.
        hand.dx[hand.count] = x - display->cursor.targetX;
        hand.dy[hand.count] = display->cursor.targetY - y;
        hand.count++;
    }
}

void BoxHand_PutDownIcons(BoxDisplay *display)
{
    const StorageBoxApp *view = display->view;
    const bool party = StorageBox_GetCursorArea(view) == STORAGE_AREA_PARTY;
    // The same place the held icon is drawn at without a dip; the party tray gets it as the new
    // icon's starting point.
    const s32 x = display->cursor.x;
    const s32 y = display->cursor.y - kHeldDy;
    BoxHand_DeleteIcons(display);
    if (party) {
        PartyTray_PutIconLast(display, x, y);
    } else {
        RemakeTray(display);
    }
}

// Both sides are drawn from the blocks, so the application must have exchanged the two creatures
// already. MakeHeldIcon removes the old held icon itself.
void BoxHand_SwapIcons(BoxDisplay *display)
{
    if (StorageBox_GetCursorArea(display->view) == STORAGE_AREA_PARTY) {
        PartyTray_RemakeIcons(display);
    } else {
        RemakeTray(display);
    }
    MakeHeldIcon(display);
}

void BoxHand_DropIcons(BoxDisplay *display)
{
    BoxHand_DeleteIcons(display);
    // The tray is remade only when the box stored into is the one on show; otherwise nothing
    // visible in it has changed.
    if (display->view->lastStoreBox == static_cast<s32>(display->tray.box)) {
        RemakeTray(display);
    }
}

void BoxHand_FinishRelease(BoxDisplay *display, u32 task)
{
    const StorageBoxApp *view = display->view;
    // A refused release leaves the icons as they are.
    if (StorageBox_IsReleaseAllowed(view) == 0) {
        return;
    }
    if (task == BOX_TASK_RELEASE_HELD) {
        BoxHand_DeleteIcons(display);
    } else if (task == BOX_TASK_RELEASE_PARTY) {
        PartyTray_DeleteIcon(display, StorageBox_GetPartySlot(view));
    } else if (BoxIcon *icon = TrayIcon(display, StorageBox_GetCursorSlot(view)); icon != nullptr) {
        BoxSprites_DeleteIcon(icon);
    }
}

void BoxHand_TintGroup(BoxDisplay *display, u32 tinted)
{
    u32 left = 0;
    u32 top = 0;
    u32 right = 0;
    u32 bottom = 0;
    StorageBox_GetGroupBounds(display->view, &left, &top, &right, &bottom);
    // The whole tray is visited, not just the rectangle, so slots that dropped out of a shrinking
    // group lose their tint, and tinted 0 clears them all. The bounds are inclusive: columns 1 to
    // 2 of row 0 tint slots 1 and 2.
    for (u32 slot = 0; slot < BOX_STORAGE_SLOT_COUNT; slot++) {
        const u32 column = slot % STORAGE_BOX_COLUMNS;
        const u32 row = slot / STORAGE_BOX_COLUMNS;
        const bool inside = column >= left && column <= right && row >= top && row <= bottom;
        if (BoxIcon *icon = TrayIcon(display, slot); icon != nullptr) {
            BoxSprites_TintIcon(icon, tinted != 0 && inside ? 1 : 0);
        }
    }
}

// Priority 1 draws in front of 2. These are the same two values MakeHeldIcon picks by cursor area,
// so an icon made later agrees with the hand.
void BoxHand_SetPartyPriority(BoxDisplay *display, u32 open)
{
    const u8 priority = open != 0 ? 1 : 2;
    if (display->sprites != nullptr && display->sprites->hand != nullptr) {
        Sprite_SetOamPriority(display->sprites->hand, priority);
    }
    for (u32 i = 0; i < display->hand.count; i++) {
        if (display->hand.icons[i].sprite != nullptr) {
            Sprite_SetOamPriority(display->hand.icons[i].sprite, priority);
        }
    }
}

void BoxHand_PlaceIcons(BoxDisplay *display)
{
    const BoxHandIcons &hand = display->hand;
    for (u32 i = 0; i < hand.count; i++) {
        if (Sprite *sprite = hand.icons[i].sprite; sprite != nullptr) {
            const s32 dip = display->cursor.iconDip;
            // Positions are fixed point with 12 fraction bits, hence 4096 for one pixel. The dip
            // moves the icons along with the hand.
            const FixedVec3 at { (display->cursor.x + hand.dx[i]) * 4096, (display->cursor.y + dip - hand.dy[i]) * 4096,
                0 };
            Sprite_SetPosition(sprite, &at);
            Sprite_SetDrawFlag(sprite, 1);
        }
    }
}
