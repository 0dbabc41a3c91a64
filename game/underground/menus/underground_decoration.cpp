/*
 * Runs the base decoration mode as a state machine, one step for each UndergroundDecoration_Step
 * call. Starting allocates the single mode record; the first step reads the saved layout into a
 * working array of slots and gives each usable entry a prop in the field. The top menu then leads
 * to placing, putting away or moving goods, and each of these comes back to it. The working array
 * is copied to the saved layout when the mode is left through the top menu. States share the held
 * goods, the blink, the list and the message box, so a handler clears what it opened before it
 * hands over.
 */
#include "game/underground/menus/underground_decoration.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = UNDERGROUND_MENU_HEAP_ID;
constexpr u32 kBank = 637;
// Inclusive bounds of the tiles the cursor and the held goods may cover: 10 to 21 across and 12 to
// 23 down, 12 tiles each way.
constexpr u32 kAreaX0 = 10;
constexpr u32 kAreaX1 = 21;
constexpr u32 kAreaZ0 = 12;
constexpr u32 kAreaZ1 = 23;
// Where fresh goods first appear, and where the cursor starts for putting away and picking.
constexpr u32 kHeldX = 16;
constexpr u32 kHeldZ = 13;
// Slots from here up to kFirstObstacleSlot hold goods, the slots after that hold obstacles, and
// slot 0 is handled as the PC.
constexpr u32 kFirstGoodsSlot = 1;
constexpr u32 kFirstObstacleSlot = BASE_LAYOUT_FIRST_BOULDER;
constexpr u32 kObstacle = BASE_GOODS_BOULDER;
// Ids from here on count as placed when the layout is read; lower ones still block tiles.
constexpr u32 kFirstRealGoods = 7;
constexpr u32 kMaxPlaced = 16;
// Marks an item or the blink as having no prop; RemoveProp and StopBlink test for it before they
// call into the field.
constexpr u32 kNoProp = 255;
// Frames a printed message stays up. RunMove also waits this long after goods are set down,
// without a message.
constexpr u32 kMessageTail = 30;
constexpr u32 kFlagsCounter = 3;
// Cancelling and the fourth row are both turned into this value, so that RunTop handles them in
// one branch.
constexpr intptr_t kLeave = -2;

enum Message : u32 {
    MSG_PLACED = 11,
    MSG_NOT_FREE = 12,
    MSG_PUT_AWAY = 13,
    MSG_OBSTACLE_GONE = 14,
    MSG_OBSTACLES_STAY = 15,
    MSG_OBSTACLE_FIXED = 16,
    MSG_ONE_LEFT = 17,
    MSG_AT_LIMIT = 18,
    MSG_PC_EMPTY = 19,
    MSG_FULL = 20,
    MSG_ALREADY_PLACED = 21,
    MSG_PC_STAYS = 22,
    MSG_PC_FIXED = 23,
    MSG_SOME_LEFT = 25,
};

// UndergroundDecoration_GetState hands these numbers out as they are, so renumbering changes what
// its callers see. The value 2 is not used.
enum State : u32 {
    STATE_START = 0,
    STATE_WIPE_IN = 1,
    STATE_TOP = 3,
    STATE_PLACE = 4,
    STATE_PUT_AWAY = 5,
    STATE_PICK = 6,
    STATE_MOVE = 7,
    STATE_MESSAGE = 8,
    STATE_LEAVE = 9,
    STATE_WIPE_OUT = 10,
};

// A rectangle of tiles with both corners included: goods 2 wide at x0 10 have x1 11. The corners
// mean something only while inUse is set.
struct Item {
    u8 inUse;
    u8 x0;
    u8 z0;
    u8 x1;
    u8 z1;
    u8 width;
    u8 depth;
    u8 goods;
    u32 prop;
};

// The phase flips between 0 and 1 every `period` steps and is sent to the prop at each flip.
struct Blink {
    u32 prop;
    u32 counter;
    u32 period;
    u32 phase;
};

// Cleared with memset and freed without a destructor, so members that need construction or
// destruction do not belong here.
struct Decoration {
    FieldSystem *fieldSystem;
    u32 state;
    // The step within the current state. Its numbers mean something different in each handler, and
    // 0 is the entry step.
    u32 substate;
    // One counter for the message tail, the pause before the remaining count and the wait after a
    // move; whoever starts a wait sets it to 0.
    u32 frames;
    bool messageShown;
    // Indexed by layout slot, so an item's place in the array is also its place in the saved
    // record.
    Item items[BASE_LAYOUT_SLOTS];
    // Entries the mode leaves alone, written back as read.
    u8 kept[BASE_LAYOUT_SLOTS];
    // Goods being carried are kept outside `items`, so the test for free tiles does not meet the
    // goods themselves.
    Item held;
    u32 heldIndex;
    u32 movedSlot;
    // The item as it was when picked up, kept so that B can put it back.
    Item moved;
    Blink blink;
    u32 cursorX;
    u32 cursorZ;
    bool dragging;
    u32 placed;
    u32 obstacles;
    // How many obstacles must stay in the base. The value 16 also tells PutAwayAt that none may be
    // removed.
    u32 obstaclesToKeep;
    u32 limit;
    Window window;
    Window title;
    // Lives as long as `list`, which reads its rows; ClearList frees the list first and then
    // these.
    StringList *items_;
    ListMenu *list;
    u32 listCount;
    u32 listShown;
    // ClearList stores the row positions here, so that a reopened list starts where it was left.
    u16 topCursor;
    u16 goodsScroll;
    u16 goodsCursor;
};

// The one running mode, null otherwise. A second start is ignored while it is set.
Decoration *sDecoration;

UndergroundData *Block(const Decoration *d)
{
    SaveData *save = UndergroundField_GetSaveData(d->fieldSystem);
    return save != nullptr ? SaveData_GetUnderground(save) : nullptr;
}

UndergroundBaseRecord *Layout(const Decoration *d)
{
    return UndergroundBaseRecord_Get(UndergroundField_GetSaveData(d->fieldSystem));
}

// Without save data or records the count is 0, which gives the strictest limits in ReadLayout.
u32 FlagCount(const Decoration *d)
{
    SaveData *save = UndergroundField_GetSaveData(d->fieldSystem);
    const UndergroundRecords *records = save != nullptr ? SaveData_GetUndergroundRecords(save) : nullptr;
    return records != nullptr ? UndergroundRecords_GetTableCounter(records, kFlagsCounter) : 0;
}

UndergroundMessageBox *Box()
{
    return Underground_GetDecorationMessageBox();
}

// Shows an entry and arms MessageEnded. The frame count restarts here, so each message gets its
// full tail whatever an earlier wait left behind.
void Say(Decoration *d, u32 entry)
{
    UndergroundMessageBox_SetBank(Box(), kBank);
    UndergroundMessageBox_ShowEntry(Box(), entry, 0, nullptr);
    d->messageShown = true;
    d->frames = 0;
}

// A message ends once printed and 30 frames later.
bool MessageEnded(Decoration *d)
{
    // With no message up there is nothing to wait for, so a waiting state moves on at once.
    if (!d->messageShown) {
        return true;
    }
    if (UndergroundMessageBox_IsPrinting(Box()) != 0) {
        return false;
    }
    // Only frames after the end of printing are counted, and the 30th closes the box.
    if (++d->frames < kMessageTail) {
        return false;
    }
    UndergroundMessageBox_Close(Box());
    d->messageShown = false;
    return true;
}

void SetName(u32 goods)
{
    UndergroundMessageBox_SetGoodsName(Box(), 0, goods);
}

// The middle of the footprint at 16 units a tile: x0 16 with width 1 gives (32 + 1) * 8 = 264,
// half a tile past 256. Doubling x0 before the width is added keeps odd widths exact in whole
// numbers.
s32 PropX(const Item &item)
{
    return (2 * item.x0 + item.width) * 8;
}

// The same centre along the depth: z0 13 with depth 2 gives (26 + 2) * 8 = 224.
s32 PropZ(const Item &item)
{
    return (2 * item.z0 + item.depth) * 8;
}

// Needs the goods id, the size and the corner filled in first. It overwrites the item's prop id,
// so an earlier prop has to be removed before the call.
void AddProp(Decoration *d, Item *item)
{
    item->prop = UndergroundField_AddProp(d->fieldSystem, BaseGoods_GetModelId(item->goods), PropX(*item), PropZ(*item));
}

// The model is looked up from the goods id, so this must run before the item is cleared. Resetting
// the id makes a second call do nothing.
void RemoveProp(Decoration *d, Item *item)
{
    if (item->prop != kNoProp) {
        UndergroundField_RemoveProp(d->fieldSystem, item->prop, BaseGoods_GetModelId(item->goods));
        item->prop = kNoProp;
    }
}

// Phase 0 is sent before the blink is forgotten, so the prop is not left in the other phase.
void StopBlink(Decoration *d)
{
    if (d->blink.prop != kNoProp) {
        UndergroundField_SetPropBlink(d->fieldSystem, d->blink.prop, 0);
    }
    d->blink = { kNoProp, 0, 0, 0 };
}

// Ends the previous blink first, so one prop blinks at a time. Held goods use period 4, the item
// under the cursor the slower 8.
void StartBlink(Decoration *d, u32 prop, u32 period)
{
    StopBlink(d);
    d->blink = { prop, 0, period, 0 };
}

// With period 8 the first seven calls only count and the eighth flips the phase, so each phase
// lasts 8 steps.
void StepBlink(Decoration *d)
{
    if (d->blink.prop == kNoProp || ++d->blink.counter < d->blink.period) {
        return;
    }
    d->blink.counter = 0;
    d->blink.phase ^= 1;
    UndergroundField_SetPropBlink(d->fieldSystem, d->blink.prop, d->blink.phase);
}

// Both ranges include their ends. Along x, 10 to 11 meets 11 to 12, because 10 <= 12 and 11 <= 11;
// it misses 12 to 13, because 12 <= 11 fails. Both axes have to meet.
bool Overlaps(const Item &a, u32 x0, u32 z0, u32 x1, u32 z1)
{
    return a.x0 <= x1 && x0 <= a.x1 && a.z0 <= z1 && z0 <= a.z1;
}

// Free of every item, the two tiles before the PC and (15, 23).
bool IsFree(const Decoration *d, const Item &held)
{
    for (const Item &item : d->items) {
        if (item.inUse != 0 && Overlaps(item, held.x0, held.z0, held.x1, held.z1)) {
            return false;
        }
    }
    // The first rectangle contains (16, 13), where fresh goods appear, so they have to be moved
    // off it before they can be set down.
    return !Overlaps(held, 15, 13, 16, 13) && !Overlaps(held, 15, 23, 15, 23);
}

// The slot whose footprint covers the tile (BASE_LAYOUT_SLOTS for none).
u32 ItemAt(const Decoration *d, u32 x, u32 z)
{
    // Should two footprints share the tile, the lowest slot is the one returned.
    for (u32 slot = 0; slot < BASE_LAYOUT_SLOTS; slot++) {
        if (d->items[slot].inUse != 0 && Overlaps(d->items[slot], x, z, x, z)) {
            return slot;
        }
    }
    return BASE_LAYOUT_SLOTS;
}

// Fits the item at a new corner, or returns false and leaves it untouched when any part would lie
// outside the area. Goods 3 wide can stand at x 19 at most, since 19 + 3 - 1 = 21.
bool SetFootprint(Item *item, u32 x, u32 z)
{
    const u32 x1 = x + item->width - 1;
    const u32 z1 = z + item->depth - 1;
    if (x < kAreaX0 || z < kAreaZ0 || x1 > kAreaX1 || z1 > kAreaZ1) {
        return false;
    }
    // The bounds test has already limited the values to 23, so the narrowing loses nothing.
    item->x0 = static_cast<u8>(x);
    item->z0 = static_cast<u8>(z);
    item->x1 = static_cast<u8>(x1);
    item->z1 = static_cast<u8>(z1);
    return true;
}

// One direction a frame: left, right, up, down.
bool StepFromKeys(s32 *dx, s32 *dz)
{
    // Repeating keys are read, so a held direction keeps moving at the rate set in the first step
    // of the mode.
    const u32 keys = Input_RepeatKeys();
    *dx = 0;
    *dz = 0;
    // With several directions down the first match wins, so movement is never diagonal.
    if ((keys & INPUT_KEY_LEFT) != 0) {
        *dx = -1;
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        *dx = 1;
    } else if ((keys & INPUT_KEY_UP) != 0) {
        *dz = -1;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        *dz = 1;
    }
    return *dx != 0 || *dz != 0;
}

// Used by both the pad and the drag. An unchanged tile returns early, so a drag resting on one
// tile does not rebuild the prop each frame.
void MoveHeldTo(Decoration *d, u32 x, u32 z)
{
    // The new place is tried on a copy, so a refused move leaves the held goods and their prop as
    // they were.
    Item next = d->held;
    if ((x == d->held.x0 && z == d->held.z0) || !SetFootprint(&next, x, z)) {
        return;
    }
    d->held = next;
    if (d->held.prop != kNoProp) {
        // The prop follows by taking its new place.
        UndergroundField_RemoveProp(d->fieldSystem, d->held.prop, BaseGoods_GetModelId(d->held.goods));
        AddProp(d, &d->held);
        // The new prop may get another id. Only the id is replaced, so the blink's counter and
        // phase run on through the move.
        if (d->blink.prop != kNoProp) {
            d->blink.prop = d->held.prop;
        }
    }
}

void MoveHeld(Decoration *d)
{
    s32 dx = 0;
    s32 dz = 0;
    if (StepFromKeys(&dx, &dz)) {
        MoveHeldTo(d, static_cast<u32>(d->held.x0 + dx), static_cast<u32>(d->held.z0 + dz));
    }
}

// Without A the pad moves the held goods; with A it is set down only on
// free tiles, else the refusal is said and the mode waits in `refused`.
bool SetsDown(Decoration *d, u32 keys, u32 refused)
{
    if ((keys & INPUT_KEY_A) == 0) {
        MoveHeld(d);
        return false;
    }
    if (!IsFree(d, d->held)) {
        Sound_PlayEffect(1538);
        Say(d, MSG_NOT_FREE);
        // `refused` is a substate number of the calling handler: 3 from RunPlace and 2 from
        // RunMove. Both wait there for the message and then go back to moving.
        d->substate = refused;
        return false;
    }
    return true;
}

// The cursor moves inside the area; the blink follows the item under it.
void MoveCursorTo(Decoration *d, s32 x, s32 z)
{
    // The coordinates are signed here, so a step past the lower edge compares as smaller instead
    // of wrapping.
    if (x < static_cast<s32>(kAreaX0) || x > static_cast<s32>(kAreaX1) || z < static_cast<s32>(kAreaZ0)
        || z > static_cast<s32>(kAreaZ1)) {
        return;
    }
    d->cursorX = static_cast<u32>(x);
    d->cursorZ = static_cast<u32>(z);
    const u32 slot = ItemAt(d, d->cursorX, d->cursorZ);
    if (slot == BASE_LAYOUT_SLOTS) {
        StopBlink(d);
    } else if (d->blink.prop != d->items[slot].prop) {
        // Started only for a different prop, so crossing the tiles of one large item does not
        // restart its rhythm.
        StartBlink(d, d->items[slot].prop, 8);
    }
}

void MoveCursor(Decoration *d)
{
    s32 dx = 0;
    s32 dz = 0;
    if (StepFromKeys(&dx, &dz)) {
        // Played for each step of the pad, even when the edge of the area then holds the cursor
        // back.
        Sound_PlayEffect(1509);
        MoveCursorTo(d, static_cast<s32>(d->cursorX) + dx, static_cast<s32>(d->cursorZ) + dz);
    }
}

// The outcome of a drag for one frame. TOUCH_CONFIRM is returned once, in the frame the touch
// ends.
enum Touch : u32 {
    TOUCH_NONE,
    TOUCH_DRAGGING,
    TOUCH_CONFIRM,
};

// A drag starts with a new touch while no key is held; the goods (or the
// cursor) follows the touched tile; letting go confirms as A does.
Touch StepDrag(Decoration *d, bool goods)
{
    const SystemInput *input = Input_GetState();
    if (!d->dragging) {
        if (input == nullptr || input->touchNew == 0 || Input_HeldKeys() != 0) {
            return TOUCH_NONE;
        }
        d->dragging = true;
    }
    // Checked on the first frame too. While the touch lasts, the code falls through and the goods
    // or the cursor already follow in the frame the drag begins.
    if (input == nullptr || input->touchHeld == 0) {
        d->dragging = false;
        return TOUCH_CONFIRM;
    }
    u32 x = 0;
    u32 z = 0;
    // When the point gives no tile, nothing moves but the drag goes on.
    if (UndergroundField_ScreenToTile(d->fieldSystem, input->touchX, input->touchY, &x, &z)) {
        if (goods) {
            MoveHeldTo(d, x, z);
        } else {
            MoveCursorTo(d, static_cast<s32>(x), static_cast<s32>(z));
        }
    }
    return TOUCH_DRAGGING;
}

// The blink and the drag for one frame: false while a drag goes on, else
// the keys the frame answers to (letting go of a drag counts as A).
bool StepPointing(Decoration *d, bool goods, u32 *keys)
{
    StepBlink(d);
    const Touch touch = StepDrag(d, goods);
    // Keys are not read during a drag, so even B has to wait until the touch ends.
    if (touch == TOUCH_DRAGGING) {
        return false;
    }
    *keys = touch == TOUCH_CONFIRM ? INPUT_KEY_A : Input_NewKeys();
    return true;
}

// The pick cursor: a new touch moves it to the tile and confirms at once.
bool StepTap(Decoration *d)
{
    const SystemInput *input = Input_GetState();
    u32 x = 0;
    u32 z = 0;
    // A held key blocks the tap, so the pad and the touch do not act in the same frame.
    if (input == nullptr || input->touchNew == 0 || Input_HeldKeys() != 0
        || !UndergroundField_ScreenToTile(d->fieldSystem, input->touchX, input->touchY, &x, &z)) {
        return false;
    }
    MoveCursorTo(d, static_cast<s32>(x), static_cast<s32>(z));
    return true;
}

void ReadLayout(Decoration *d)
{
    const UndergroundBaseRecord *record = Layout(d);
    const u32 flags = FlagCount(d);
    // More flags allow more goods and let more obstacles go. With 2 flags the limit is 12 and 15
    // obstacles must stay; with 5 flags it is 15 and 11; from 50 flags on none have to stay.
    d->limit = flags == 0 ? 10 : flags < 3 ? 12 : 15;
    d->obstaclesToKeep = flags == 0 ? 16 : flags < 3 ? 15 : flags < 10 ? 11 : flags < 50 ? 6 : 0;
    for (u32 slot = 0; slot < BASE_LAYOUT_SLOTS; slot++) {
        Item &item = d->items[slot];
        item = {};
        // Set before the empty slot check, so unused slots also carry the no-prop marker.
        item.prop = kNoProp;
        const u32 goods = UndergroundBaseRecord_GetGoodsId(record, slot);
        if (goods == 0) {
            continue;
        }
        const u32 width = UndergroundGoods_GetWidth(goods);
        const u32 depth = UndergroundGoods_GetDepth(goods);
        item.goods = static_cast<u8>(goods);
        item.width = static_cast<u8>(width);
        item.depth = static_cast<u8>(depth);
        const u32 x = UndergroundBaseRecord_GetGoodsX(record, slot);
        const u32 z = UndergroundBaseRecord_GetGoodsZ(record, slot);
        // Entries the table cannot size, or lying outside the base, stay
        // out of the mode and go back as they came.
        if (goods >= UNDERGROUND_GOODS_COUNT || width == 0 || depth == 0 || x + width > BASE_LAYOUT_SLOTS
            || z + depth > BASE_LAYOUT_SLOTS) {
            // RunPlace does not choose a kept slot for new goods and WriteLayout passes over it.
            // It gets no prop and blocks no tiles.
            d->kept[slot] = 1;
            continue;
        }
        item.inUse = 1;
        item.x0 = static_cast<u8>(x);
        item.z0 = static_cast<u8>(z);
        item.x1 = static_cast<u8>(x + width - 1);
        item.z1 = static_cast<u8>(z + depth - 1);
        // An obstacle counts only in an obstacle slot. Other ids below 7 raise neither count.
        if (goods == kObstacle && slot >= kFirstObstacleSlot) {
            d->obstacles++;
        } else if (goods >= kFirstRealGoods) {
            d->placed++;
        }
        AddProp(d, &item);
    }
}

// Copies the working array back to the save. The loop starts at slot 1, so the entry of slot 0 is
// left as it is.
void WriteLayout(Decoration *d)
{
    UndergroundBaseRecord *record = Layout(d);
    if (record == nullptr) {
        return;
    }
    for (u32 slot = 1; slot < BASE_LAYOUT_SLOTS; slot++) {
        const Item &item = d->items[slot];
        if (d->kept[slot] != 0) {
            continue;
        }
        const bool used = item.inUse != 0;
        // Obstacle slots take only a position, and a removed obstacle is written as (0, 0). Goods
        // slots also take the id, with 0 for an empty one.
        if (slot >= kFirstObstacleSlot) {
            UndergroundBaseRecord_SetSlotPosition(record, slot, used ? item.x0 : 0, used ? item.z0 : 0);
        } else {
            UndergroundBaseRecord_SetGoods(record, slot, used ? item.goods : 0, used ? item.x0 : 0, used ? item.z0 : 0);
        }
    }
}

void RemoveProps(Decoration *d)
{
    for (Item &item : d->items) {
        RemoveProp(d, &item);
    }
    // Carried goods are in no slot, so their prop needs its own removal.
    RemoveProp(d, &d->held);
}

// Tears down either list with its windows and boxes. It may be called with nothing open, as each
// part is checked before it is freed.
void ClearList(Decoration *d)
{
    if (d->list != nullptr) {
        u16 scroll = 0;
        u16 cursor = 0;
        ListMenu_Free(d->list, &scroll, &cursor);
        // The state decides where the row is remembered, so this has to run before the state
        // changes.
        if (d->state == STATE_TOP) {
            d->topCursor = cursor;
        } else {
            d->goodsScroll = scroll;
            d->goodsCursor = cursor;
        }
        d->list = nullptr;
    }
    if (d->items_ != nullptr) {
        StringList_Free(d->items_);
        d->items_ = nullptr;
    }
    for (Window *window : { &d->window, &d->title }) {
        if (Window_IsInUse(window)) {
            WindowFrame_ClearStandard(window, 1);
            Window_ClearAndCopyToVram(window);
            Window_Remove(window);
        }
    }
    // The top menu describes its rows in the decoration box and the goods list in the list box, so
    // both are closed here.
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    UndergroundMessageBox_Close(Box());
}

// Entry `entry` of bank 637 at (x, y) of a window, its slots 0 and 1 the
// numbers given (2 digits, leading spaces) when `numbers` is set.
void Print(Window *window, u32 entry, u32 y, const u32 *numbers)
{
    // Each object is made only if the one before it exists. A failure leaves the line blank, and
    // whatever was made is still freed.
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kBank, kHeap);
    String *raw = loader != nullptr ? MessageLoader_GetNewString(loader, entry) : nullptr;
    String *text = raw != nullptr ? String_New(64, kHeap) : nullptr;
    StringTemplate *words = numbers != nullptr && text != nullptr ? StringTemplate_New(kHeap) : nullptr;
    if (words != nullptr) {
        for (u32 slot = 0; slot < 2; slot++) {
            StringTemplate_SetNumber(words, slot, static_cast<s32>(numbers[slot]), 2, NUMBER_FILL_SPACES, 1);
        }
        StringTemplate_Format(words, text, raw);
        StringTemplate_Free(words);
    } else if (text != nullptr) {
        String_Copy(text, raw);
    }
    if (text != nullptr) {
        TextPrinter_Add(window, 0, text, 0, static_cast<u8>(y), 0, nullptr);
        String_Free(text);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

// The title (top menu) or the placed count against the limit (goods list).
void ShowTitle(Decoration *d, bool goods)
{
    Window_Add(UndergroundField_GetBgConfig(d->fieldSystem), &d->title, 3, 1, 1, goods ? 8 : 7, goods ? 4 : 2, 13,
        goods ? 367 : 457);
    if (!Window_IsInUse(&d->title)) {
        return;
    }
    WindowFrame_DrawStandard(&d->title, 1, UNDERGROUND_MENU_FRAME_TILE, UNDERGROUND_MENU_FRAME_PALETTE);
    Window_FillColor(&d->title, 15);
    if (goods) {
        // With 3 goods placed and a limit of 10, slot 0 becomes a space and 3, and slot 1 becomes
        // 10.
        const u32 counts[2] = { d->placed, d->limit };
        Print(&d->title, 9, 0, nullptr);
        Print(&d->title, 10, 16, counts);
    } else {
        Print(&d->title, 0, 0, nullptr);
    }
    Window_ScheduleCopyToVram(&d->title);
}

// A list callback receives only the list, so BuildList stores the mode in the list's user data and
// this takes it back.
Decoration *ListOwner(ListMenu *list)
{
    return static_cast<Decoration *>(reinterpret_cast<void *>(ListMenu_GetAttribute(list, LIST_MENU_ATTRIBUTE_USER_DATA)));
}

// Top rows describe themselves in box 3 (entries 5-8).
void DescribeTop(ListMenu *, intptr_t value, u8)
{
    if (value >= 0 && value < 4) {
        UndergroundMessageBox_SetBank(Box(), kBank);
        UndergroundMessageBox_ShowEntryAtOnce(Box(), 5 + static_cast<u32>(value), 0, nullptr);
    }
}

// A goods row in box 4 (its description), the cancel row with 278.
void DescribeGoods(ListMenu *list, intptr_t value, u8)
{
    const Decoration *d = ListOwner(list);
    if (d == nullptr || value < 0) {
        return;
    }
    // Halving undoes both value forms, placed and free. With 5 goods listCount is 6; the cancel
    // row's value 11 gives index 5, which fails 5 + 1 < 6, so entry 278 is shown.
    const u32 index = static_cast<u32>(value) / 2;
    const u32 goods = index + 1 < d->listCount ? Underground_GetGoods(Block(d), index) : 0;
    UndergroundMessageBox_ShowEntryAtOnce(Underground_GetListMessageBox(), goods != 0 ? goods + 138 : 278, 0,
        nullptr);
}

// Odd values (not placed) in colour 1, even ones in colour 2.
void MarkPlaced(ListMenu *list, intptr_t value, u8)
{
    // The cancel row has an odd value, so it is drawn like goods that are not placed.
    ListMenu_SetAltTextColors(list, (value & 1) != 0 ? 1 : 2, 15, 2);
}

// The top menu (labels 1-4) or the PC goods (2 i + 1 free, 2 i placed,
// the cancel row last).
void BuildList(Decoration *d, bool goods)
{
    UndergroundData *block = Block(d);
    const u32 count = goods ? Underground_CountGoods(block) : 4;
    // The cancel row is one of the rows: 3 goods show 4 rows, while 10 goods show 7 and scroll.
    const u32 rows = goods ? (count + 1 < 7 ? count + 1 : 7) : 4;
    d->items_ = StringList_New(count + 1, kHeap);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, goods ? UNDERGROUND_BANK_GOODS_NAMES : kBank,
        kHeap);
    for (u32 i = 0; i < count && loader != nullptr && d->items_ != nullptr; i++) {
        if (goods) {
            const u32 id = Underground_GetGoods(block, i);
            StringList_AddFromMessage(d->items_, loader, id, 2 * i + (Underground_IsGoodsPlaced(block, i) ? 0 : 1));
        } else {
            StringList_AddFromMessage(d->items_, loader, i + 1, i);
        }
    }
    // The value 2 * count + 1 halves to `count`, one past the last goods index, which is how the
    // callers recognise the cancel row.
    if (goods && loader != nullptr && d->items_ != nullptr) {
        StringList_AddFromMessage(d->items_, loader, 277, 2 * count + 1);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    d->listCount = goods ? count + 1 : 4;
    d->listShown = rows;
    Window_Add(UndergroundField_GetBgConfig(d->fieldSystem), &d->window, 3, 19, 3, 12, static_cast<u8>(2 * rows), 13,
        goods ? 399 : 471);
    if (d->items_ == nullptr || !Window_IsInUse(&d->window)) {
        return;
    }
    WindowFrame_DrawStandard(&d->window, 1, UNDERGROUND_MENU_FRAME_TILE, UNDERGROUND_MENU_FRAME_PALETTE);
    Window_FillColor(&d->window, 15);
    ListMenuTemplate t {};
    t.items = d->items_;
    t.window = &d->window;
    t.itemCount = static_cast<u16>(d->listCount);
    t.rowsShown = static_cast<u16>(rows);
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.userData = d;
    t.cursorCallback = goods ? DescribeGoods : DescribeTop;
    t.printCallback = goods ? MarkPlaced : nullptr;
    if (goods) {
        UndergroundMessageBox_SetBank(Underground_GetListMessageBox(), UNDERGROUND_BANK_GOODS_NAMES);
    }
    ShowTitle(d, goods);
    u16 scroll = goods ? d->goodsScroll : 0;
    u16 cursor = goods ? d->goodsCursor : d->topCursor;
    // Fits the remembered position into the list. With 9 entries, 7 rows and scroll 4, 4 + 7
    // exceeds 9, so scroll becomes 2. The cursor is then held to the last entry in the same way.
    if (scroll + rows > d->listCount) {
        scroll = static_cast<u16>(d->listCount - rows);
    }
    if (scroll + cursor >= d->listCount) {
        cursor = static_cast<u16>(d->listCount - 1 - scroll);
    }
    d->list = ListMenu_New(&t, scroll, cursor, kHeap);
    Window_ScheduleCopyToVram(&d->window);
}

intptr_t RunList(Decoration *d)
{
    // A top menu that could not be built counts as cancelled here, so the mode leaves instead of
    // waiting for a choice.
    if (d->list == nullptr) {
        return MENU_CANCELLED;
    }
    u16 before = 0;
    ListMenu_GetCurrentIndex(d->list, &before);
    const intptr_t result = ListMenu_ProcessInput(d->list);
    u16 after = 0;
    ListMenu_GetCurrentIndex(d->list, &after);
    // The list handles the keys itself, so a move is noticed by comparing the row before and
    // after, and only a real change makes the sound.
    if (before != after) {
        Sound_PlayEffect(1500);
    }
    return result;
}

// MoveCursorTo updates the blink only when the cursor moves. This sets it for an item that already
// lies under the cursor when a state begins or resumes.
void ShowCursor(Decoration *d)
{
    StopBlink(d);
    const u32 slot = ItemAt(d, d->cursorX, d->cursorZ);
    if (slot != BASE_LAYOUT_SLOTS) {
        StartBlink(d, d->items[slot].prop, 8);
    }
}

// The way back to the menu for the other states; substate 0 makes RunTop build the list on the
// next step.
void ToTop(Decoration *d)
{
    StopBlink(d);
    d->state = STATE_TOP;
    d->substate = 0;
}

void RunTop(Decoration *d)
{
    if (d->substate == 0) {
        BuildList(d, false);
        d->substate = 1;
        return;
    }
    intptr_t result = RunList(d);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (result == MENU_CANCELLED || result == 3) {
        result = kLeave;
    }
    Sound_PlayEffect(1500);
    // Has to come before Say, because ClearList closes the box that Say prints in.
    ClearList(d);
    d->substate = 0;
    switch (result) {
    case 0:
        if (Underground_CountGoods(Block(d)) == 0) {
            Say(d, MSG_PC_EMPTY);
            d->state = STATE_MESSAGE;
        } else if (d->placed < kMaxPlaced && d->placed < d->limit) {
            // The limit is 15 at most, so it refuses before kMaxPlaced does.
            d->state = STATE_PLACE;
        } else {
            Say(d, MSG_FULL);
            d->state = STATE_MESSAGE;
        }
        break;
    case 1:
    case 2:
        d->cursorX = kHeldX;
        d->cursorZ = kHeldZ;
        d->state = result == 1 ? STATE_PUT_AWAY : STATE_PICK;
        break;
    default:
        // The only call that writes the layout back, made before the wipe out begins.
        WriteLayout(d);
        d->state = STATE_LEAVE;
        break;
    }
}

// Substate 0 picks goods from the list, 1 starts the blink, and 2 moves them until they are set
// down or given up. Substate 3 waits out a refused tile and returns to 2, 4 waits after success
// and returns to the top menu, and 5 waits out unusable goods and returns to the list.
void RunPlace(Decoration *d)
{
    UndergroundData *block = Block(d);
    switch (d->substate) {
    case 0: {
        // The list is built in one step and first run in the next; a null list is the sign that it
        // has yet to be opened.
        if (d->list == nullptr) {
            BuildList(d, true);
            return;
        }
        const intptr_t result = RunList(d);
        if (result == MENU_NOTHING_CHOSEN) {
            return;
        }
        ClearList(d);
        // Cancelling gives listCount and the cancel row gives listCount - 1, so the one comparison
        // below catches both.
        const u32 index = result < 0 ? d->listCount : static_cast<u32>(result) / 2;
        if (index + 1 >= d->listCount) {
            ToTop(d);
            return;
        }
        if (Underground_IsGoodsPlaced(block, index) != 0) {
            Say(d, MSG_ALREADY_PLACED);
            d->substate = 5;
            return;
        }
        const u32 goods = Underground_GetGoods(block, index);
        // Filled in as a local first, so the mode's held goods change only once the size and the
        // footprint are known to fit.
        Item held {};
        held.goods = static_cast<u8>(goods);
        held.width = static_cast<u8>(UndergroundGoods_GetWidth(goods));
        held.depth = static_cast<u8>(UndergroundGoods_GetDepth(goods));
        held.prop = kNoProp;
        if (held.width == 0 || held.depth == 0 || !SetFootprint(&held, kHeldX, kHeldZ)) {
            // A goods the table cannot size cannot be set down.
            Say(d, MSG_NOT_FREE);
            d->substate = 5;
            return;
        }
        held.inUse = 1;
        d->held = held;
        d->heldIndex = index;
        AddProp(d, &d->held);
        d->substate = 1;
        break;
    }
    case 1:
        StartBlink(d, d->held.prop, 4);
        d->substate = 2;
        break;
    case 2: {
        u32 keys = 0;
        if (!StepPointing(d, true, &keys)) {
            return;
        }
        if ((keys & INPUT_KEY_B) != 0) {
            RemoveProp(d, &d->held);
            d->held = {};
            StopBlink(d);
            d->substate = 0;
            return;
        }
        if (!SetsDown(d, keys, 3)) {
            return;
        }
        // Takes the lowest goods slot that is neither used nor kept. If there is none, the goods
        // stay in hand and the handler waits in substate 3.
        u32 slot = kFirstGoodsSlot;
        while (slot < kFirstObstacleSlot && (d->items[slot].inUse != 0 || d->kept[slot] != 0)) {
            slot++;
        }
        if (slot == kFirstObstacleSlot) {
            Say(d, MSG_FULL);
            d->substate = 3;
            return;
        }
        d->items[slot] = d->held;
        d->held = {};
        // The slot owns the prop now. Keeping its id here would make RemoveProps take the same
        // prop away twice.
        d->held.prop = kNoProp;
        // Ties the list entry chosen in substate 0 to the slot; PutAwayAt later undoes this by the
        // slot alone.
        Underground_PlaceGoods(block, d->heldIndex, slot);
        Sound_PlayEffect(1534);
        SetName(d->items[slot].goods);
        Say(d, MSG_PLACED);
        StopBlink(d);
        d->placed++;
        d->substate = 4;
        break;
    }
    case 3:
        if (MessageEnded(d)) {
            d->substate = 2;
        }
        break;
    case 4:
        if (MessageEnded(d)) {
            ToTop(d);
        }
        break;
    default:
        if (MessageEnded(d)) {
            d->substate = 0;
        }
        break;
    }
}

// Refusals go to substate 4 and leave the item alone. Success empties the slot and goes on to 2
// for an obstacle or 3 for goods.
void PutAwayAt(Decoration *d, u32 slot)
{
    Item &item = d->items[slot];
    if (slot == 0) {
        Say(d, MSG_PC_STAYS);
        d->substate = 4;
        return;
    }
    SetName(item.goods);
    if (slot >= kFirstObstacleSlot) {
        // Without any flag the refusal has its own message, whatever the number of obstacles.
        if (d->obstaclesToKeep == 16) {
            Say(d, MSG_OBSTACLES_STAY);
            d->substate = 4;
            return;
        }
        // With 11 to keep, the 12th obstacle can still go, but at 11 the next one is refused.
        if (d->obstaclesToKeep >= d->obstacles) {
            Say(d, MSG_AT_LIMIT);
            d->substate = 4;
            return;
        }
        Sound_PlayEffect(1600);
        Say(d, MSG_OBSTACLE_GONE);
        d->obstacles--;
        d->substate = 2;
    } else {
        Sound_PlayEffect(1515);
        Underground_ClearPlacement(Block(d), slot);
        Say(d, MSG_PUT_AWAY);
        // Mirrors the count in ReadLayout: only ids counted there lower it, and the zero test
        // keeps the unsigned number from wrapping.
        if (d->placed > 0 && item.goods >= kFirstRealGoods) {
            d->placed--;
        }
        d->substate = 3;
    }
    // The prop goes before the item is cleared, because its model is found through the goods id.
    RemoveProp(d, &item);
    item = {};
    item.prop = kNoProp;
    StopBlink(d);
}

void RunPutAway(Decoration *d)
{
    switch (d->substate) {
    case 0:
        ShowCursor(d);
        d->substate = 1;
        break;
    case 1: {
        u32 keys = 0;
        if (!StepPointing(d, false, &keys)) {
            return;
        }
        if ((keys & INPUT_KEY_B) != 0) {
            ToTop(d);
            return;
        }
        if ((keys & INPUT_KEY_A) == 0) {
            MoveCursor(d);
            return;
        }
        const u32 slot = ItemAt(d, d->cursorX, d->cursorZ);
        if (slot != BASE_LAYOUT_SLOTS) {
            PutAwayAt(d, slot);
        }
        break;
    }
    case 2:
        if (MessageEnded(d)) {
            // An obstacle goes only while there are more than must stay, so the count can reach
            // this number but not fall below it. At equality no remaining count is said.
            if (d->obstacles == d->obstaclesToKeep) {
                ToTop(d);
            } else {
                d->substate = 5;
                d->frames = 0;
            }
        }
        break;
    case 3:
        if (MessageEnded(d)) {
            // The item is gone, so the cursor's blink is set up afresh from substate 0.
            d->substate = 0;
        }
        break;
    case 4:
        if (MessageEnded(d)) {
            // After a refusal the item is still there and blinking, so the cursor goes on without
            // a restart.
            d->substate = 1;
        }
        break;
    case 5:
        // A pause of 10 frames between the two messages.
        if (++d->frames >= 10) {
            // With 14 obstacles and 11 to keep, 3 are left and the plural entry is used; with 12
            // it is 1 and the singular entry.
            const u32 left = d->obstacles - d->obstaclesToKeep;
            UndergroundMessageBox_SetNumber(Box(), 0, left, 2);
            Say(d, left == 1 ? MSG_ONE_LEFT : MSG_SOME_LEFT);
            d->substate = 6;
        }
        break;
    default:
        if (MessageEnded(d)) {
            ToTop(d);
        }
        break;
    }
}

void RunPick(Decoration *d)
{
    switch (d->substate) {
    case 0:
        ShowCursor(d);
        d->substate = 1;
        break;
    case 1: {
        StepBlink(d);
        // A tap acts as A in the same frame, while without one the pad's new keys count. There is
        // no drag in this state.
        const u32 keys = StepTap(d) ? INPUT_KEY_A : Input_NewKeys();
        if ((keys & INPUT_KEY_B) != 0) {
            ToTop(d);
            return;
        }
        if ((keys & INPUT_KEY_A) == 0) {
            MoveCursor(d);
            return;
        }
        const u32 slot = ItemAt(d, d->cursorX, d->cursorZ);
        if (slot == BASE_LAYOUT_SLOTS) {
            return;
        }
        // Slot 0 and the obstacles cannot be moved; the two cases differ only in the message.
        if (slot == 0 || slot >= kFirstObstacleSlot) {
            Say(d, slot == 0 ? MSG_PC_FIXED : MSG_OBSTACLE_FIXED);
            d->substate = 2;
            return;
        }
        // Two copies are taken: `held` changes with each step, while `moved` stays as it was for
        // B.
        d->held = d->items[slot];
        d->moved = d->items[slot];
        d->movedSlot = slot;
        // The slot is emptied during the move, so the tiles the goods stood on are free for them
        // again.
        d->items[slot] = {};
        d->items[slot].prop = kNoProp;
        Sound_PlayEffect(1515);
        StopBlink(d);
        d->state = STATE_MOVE;
        d->substate = 0;
        break;
    }
    default:
        if (MessageEnded(d)) {
            d->substate = 1;
        }
        break;
    }
}

void RunMove(Decoration *d)
{
    switch (d->substate) {
    case 0:
        StartBlink(d, d->held.prop, 4);
        d->substate = 1;
        break;
    case 1: {
        u32 keys = 0;
        if (!StepPointing(d, true, &keys)) {
            return;
        }
        if ((keys & INPUT_KEY_B) != 0) {
            // Back exactly where it stood.
            UndergroundField_RemoveProp(d->fieldSystem, d->held.prop, BaseGoods_GetModelId(d->held.goods));
            // The saved copy may carry an old prop id, because each step of the move adds the prop
            // anew. AddProp gives the slot a current one.
            d->items[d->movedSlot] = d->moved;
            AddProp(d, &d->items[d->movedSlot]);
            d->held = {};
            d->held.prop = kNoProp;
            StopBlink(d);
            d->state = STATE_PICK;
            d->substate = 0;
            return;
        }
        if (!SetsDown(d, keys, 2)) {
            return;
        }
        // The goods return to the slot they came from, so their link to the PC's list holds
        // without another Underground_PlaceGoods call.
        d->items[d->movedSlot] = d->held;
        // Picking resumes with the cursor on the goods' upper left tile, so A can take them up
        // again at once.
        d->cursorX = d->held.x0;
        d->cursorZ = d->held.z0;
        d->held = {};
        d->held.prop = kNoProp;
        Sound_PlayEffect(1534);
        StopBlink(d);
        d->frames = 0;
        d->substate = 3;
        break;
    }
    case 2:
        if (MessageEnded(d)) {
            d->substate = 1;
        }
        break;
    default:
        if (++d->frames >= kMessageTail) {
            d->state = STATE_PICK;
            d->substate = 0;
        }
        break;
    }
}

void ClearHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    // Only a hook that carries this mode's record is cleared; one set by something else stays.
    if (visit != nullptr && visit->closeHookArgument == sDecoration && visit->closeHookFunction != nullptr) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

// The order matters: the hook goes first, while sDecoration still matches its argument, then the
// list and the props, which need the record, and last the record itself.
void Finish(Decoration *d)
{
    ClearHook();
    ClearList(d);
    RemoveProps(d);
    UndergroundMessageBox_Close(Box());
    Heap_Free(d);
    sDecoration = nullptr;
}

// A closing link ends the mode where it stands: nothing is written.
void ForceClose(void *, void *argument)
{
    // The argument must still be the running mode, so a call that comes after the end does
    // nothing.
    if (argument != nullptr && argument == sDecoration) {
        Finish(sDecoration);
    }
}

// 1 once the mode has ended (its record is gone then).
bool Step(Decoration *d)
{
    switch (d->state) {
    case STATE_START:
        Input_SetKeyRepeat(4, 8);
        ReadLayout(d);
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 41, 41, SCREEN_WIPE_BLACK, 6, 1, kHeap);
        d->state = STATE_WIPE_IN;
        break;
    case STATE_WIPE_IN:
        if (ScreenWipe_IsDone()) {
            ToTop(d);
        }
        break;
    case STATE_TOP: RunTop(d); break;
    case STATE_PLACE: RunPlace(d); break;
    case STATE_PUT_AWAY: RunPutAway(d); break;
    case STATE_PICK: RunPick(d); break;
    case STATE_MOVE: RunMove(d); break;
    case STATE_MESSAGE:
        if (MessageEnded(d)) {
            ToTop(d);
        }
        break;
    case STATE_LEAVE:
        Sound_PlayEffect(1550);
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, 40, 40, SCREEN_WIPE_BLACK, 6, 1, kHeap);
        d->state = STATE_WIPE_OUT;
        break;
    default:
        // STATE_WIPE_OUT lands here. After Finish the record is freed, so the step returns at once
        // without touching it.
        if (ScreenWipe_IsDone()) {
            Finish(d);
            return true;
        }
        break;
    }
    return false;
}

} // namespace

void UndergroundDecoration_Start(FieldSystem *fieldSystem, SysTask *owner)
{
    // Does nothing when a mode is already running or the allocation fails. In the second case the
    // next UndergroundDecoration_Step reports the end, so a caller need not tell the two apart.
    auto *d = sDecoration == nullptr ? static_cast<Decoration *>(Heap_AllocFromHead(kHeap, sizeof(Decoration)))
                                     : nullptr;
    if (d == nullptr) {
        return;
    }
    std::memset(d, 0, sizeof *d);
    Window_Init(&d->window);
    Window_Init(&d->title);
    d->fieldSystem = fieldSystem;
    d->held.prop = kNoProp;
    d->blink.prop = kNoProp;
    sDecoration = d;
    if (UndergroundVisit *visit = UndergroundVisit_Get(); visit != nullptr) {
        // Registered so that a closing link can end the mode from outside its own steps; ClearHook
        // takes all three fields back.
        visit->closeHookTask = owner;
        visit->closeHookFunction = ForceClose;
        visit->closeHookArgument = d;
    }
}

// Without a running mode this returns 1, so a caller also learns of the end after a forced close.
u32 UndergroundDecoration_Step()
{
    return sDecoration == nullptr || Step(sDecoration) ? 1 : 0;
}

u32 UndergroundDecoration_IsRunning()
{
    return sDecoration != nullptr ? 1 : 0;
}

u32 UndergroundDecoration_GetState()
{
    return sDecoration != nullptr ? sDecoration->state : UNDERGROUND_DECORATION_NONE;
}

u32 UndergroundDecoration_GetSubstate()
{
    return sDecoration != nullptr ? sDecoration->substate : UNDERGROUND_DECORATION_NONE;
}

u32 UndergroundDecoration_GetCursorX()
{
    return sDecoration != nullptr ? sDecoration->cursorX : UNDERGROUND_DECORATION_NONE;
}

u32 UndergroundDecoration_GetCursorZ()
{
    return sDecoration != nullptr ? sDecoration->cursorZ : UNDERGROUND_DECORATION_NONE;
}

// Gives a tile only while goods are carried, since inUse is set in `held` for just that time.
u32 UndergroundDecoration_GetHeldX()
{
    return sDecoration != nullptr && sDecoration->held.inUse != 0 ? sDecoration->held.x0 : UNDERGROUND_DECORATION_NONE;
}

u32 UndergroundDecoration_GetHeldZ()
{
    return sDecoration != nullptr && sDecoration->held.inUse != 0 ? sDecoration->held.z0 : UNDERGROUND_DECORATION_NONE;
}

// Callers get UNDERGROUND_DECORATION_NONE in place of the internal no-prop marker.
u32 UndergroundDecoration_GetBlinkProp()
{
    return sDecoration != nullptr && sDecoration->blink.prop != kNoProp ? sDecoration->blink.prop
                                                                         : UNDERGROUND_DECORATION_NONE;
}

u32 UndergroundDecoration_GetBlinkPhase()
{
    return sDecoration != nullptr ? sDecoration->blink.phase : 0;
}

u32 UndergroundDecoration_GetPlacedCount()
{
    return sDecoration != nullptr ? sDecoration->placed : 0;
}

u32 UndergroundDecoration_GetObstacleCount()
{
    return sDecoration != nullptr ? sDecoration->obstacles : 0;
}

u32 UndergroundDecoration_GetObstaclesToKeep()
{
    return sDecoration != nullptr ? sDecoration->obstaclesToKeep : 0;
}

// Counts all entries including the cancel row, and is 0 while no list is open even though the old
// count is still stored.
u32 UndergroundDecoration_GetListRows()
{
    return sDecoration != nullptr && sDecoration->list != nullptr ? sDecoration->listCount : 0;
}

// The visible rows only: 4 for the top menu, at most 7 for the goods.
u32 UndergroundDecoration_GetListRowsShown()
{
    return sDecoration != nullptr && sDecoration->list != nullptr ? sDecoration->listShown : 0;
}
