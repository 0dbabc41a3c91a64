// What the hand does to the party and the boxes: pick-up, put-down, swap,
// store, release, the refusal tests and the group of quick mode. A creature
// in the hand is in neither block.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"

#include <cstring>

namespace {

constexpr u32 kFormChangingKind = 492;

bool HasSpecies(const BoxCreatureRecord *creature)
{
    return creature != nullptr && BoxCreature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr) != 0;
}

u32 PartyCount(const StorageBoxApp *app)
{
    return app->party != nullptr ? Party_GetCount(app->party) : 0;
}

// The party record a box form belongs to, when it is one.
const CreatureRecord *PartyRecordOf(const StorageBoxApp *app, const void *boxForm)
{
    if (boxForm == &app->heldCreature.box) {
        return &app->heldCreature;
    }
    if (app->party == nullptr) {
        return nullptr;
    }
    const u32 count = Party_GetCount(app->party);
    for (u32 i = 0; i < count; i++) {
        if (boxForm == &app->party->creatures[i].box) {
            return &app->party->creatures[i];
        }
    }
    return nullptr;
}

// Reads through the full record whenever there is one, so fields kept outside the box form, such
// as HP, come out right for party creatures. No creature reads as 0.
u32 ValueOf(const StorageBoxApp *app, const BoxCreatureRecord *creature, u32 field)
{
    if (creature == nullptr) {
        return 0;
    }
    if (const CreatureRecord *record = PartyRecordOf(app, creature); record != nullptr) {
        return Creature_GetValue(record, field, nullptr);
    }
    return BoxCreature_GetValue(creature, field, nullptr);
}

bool IsFormOneOfTheChangingKind(const BoxCreatureRecord *creature)
{
    return BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == kFormChangingKind
        && BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr) != 0;
}

void SetGroupCorners(StorageBoxApp *app, u32 corner)
{
    app->groupColumn[corner] = app->column;
    app->groupRow[corner] = app->row;
}

u8 Min(u8 a, u8 b) { return a < b ? a : b; }
u8 Max(u8 a, u8 b) { return a > b ? a : b; }

void MoveCursorTo(StorageBoxApp *app, s32 column, s32 row)
{
    app->column = static_cast<u8>(column);
    app->row = static_cast<u8>(row);
    app->slot = static_cast<u8>(column + static_cast<s32>(STORAGE_BOX_COLUMNS) * row);
}

} // namespace

// A single creature lies in one of two buffers, and heldFromParty tells which: heldCreature for a
// party record, held[0] for a box record. The pointer leads into app, so a later grab or swap
// changes what it shows.
const BoxCreatureRecord *StorageBox_GetHeldCreature(const StorageBoxApp *app)
{
    if (app->handState == STORAGE_HAND_EMPTY || app->heldCount == 0) {
        return nullptr;
    }
    return app->heldFromParty != 0 ? &app->heldCreature.box : &app->held[0];
}

u32 StorageBox_GetCursorCreatureValue(const StorageBoxApp *app, u32 field)
{
    // The party is read by place. A place past the last member, or the back button, reads as 0.
    if (app->area == STORAGE_AREA_PARTY) {
        if (app->partySlot >= PartyCount(app)) {
            return 0;
        }
        return Creature_GetValue(Party_GetCreature(app->party, app->partySlot), field, nullptr);
    }
    return ValueOf(app, app->cursorCreature, field);
}

u32 StorageBox_GetInfoValue(const StorageBoxApp *app, u32 field)
{
    return ValueOf(app, static_cast<const BoxCreatureRecord *>(app->info.creature), field);
}

u32 StorageBox_GetSelectedItem(const StorageBoxApp *app)
{
    return StorageBox_HasSelectedCreature(app) != 0 ? app->info.item : 0;
}

u32 StorageBox_GetActiveItem(const StorageBoxApp *app)
{
    // An item in the hand takes precedence over the one carried by the selected creature.
    return app->heldItem != 0 ? app->heldItem : StorageBox_GetSelectedItem(app);
}

// Moves the creature from its place into the hand. An empty place returns early and leaves the
// hand as it was.
void StorageBox_GrabCreature(StorageBoxApp *app)
{
    if (app->area == STORAGE_AREA_PARTY) {
        if (app->partySlot >= PartyCount(app)) {
            return;
        }
        // Copy first, then remove: the removal changes the party's list, and the place would no
        // longer hold this creature.
        Creature_Copy(Party_GetCreature(app->party, app->partySlot), &app->heldCreature);
        Party_RemoveCreature(app->party, app->partySlot);
        app->heldFromParty = 1;
    } else {
        BoxCreatureRecord *creature = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, app->slot);
        if (!HasSpecies(creature)) {
            return;
        }
        app->held[0] = *creature;
        BoxStorage_ClearCreature(app->boxStorage, app->boxView.box, app->slot);
        app->heldFromParty = 0;
        app->heldFromBox = app->boxView.box;
    }
    // Count and state must be set before the panel is loaded, since StorageBox_GetHeldCreature
    // returns null for an empty hand.
    app->heldCount = 1;
    app->handState = STORAGE_HAND_ONE;
    StorageBox_LoadInfoPanel(app, StorageBox_GetHeldCreature(app));
    SetGroupCorners(app, 0);
    SetGroupCorners(app, 1);
    app->cursorOnCreature = 0;
    app->cursorCreature = nullptr;
}

// Puts the held creature down and returns 1 when the info panel has to be redrawn. A full party
// returns 0 and leaves the creature in the hand.
u32 StorageBox_DropCreature(StorageBoxApp *app)
{
    const BoxCreatureRecord *held = StorageBox_GetHeldCreature(app);
    if (held == nullptr) {
        return 0;
    }
    // Tested before anything is written: this kind, in a form other than 0 and put into a box,
    // asks for a redraw even if the panel was refreshed.
    const bool formReset = app->area != STORAGE_AREA_PARTY && IsFormOneOfTheChangingKind(held);
    const BoxCreatureRecord *placed = nullptr;
    if (app->area == STORAGE_AREA_PARTY) {
        const CreatureRecord *record = &app->heldCreature;
        // The party needs a full record, so a creature from a box is expanded into the scratch
        // record first.
        if (app->heldFromParty == 0) {
            BoxCreature_ToCreature(held, &app->scratch);
            record = &app->scratch;
        }
        if (Party_AddCreature(app->party, record) == 0) {
            return 0;
        }
        // Added creatures go to the end, so the one just placed is found at count - 1 rather than
        // at partySlot.
        placed = Creature_GetBoxForm(Party_GetCreature(app->party, PartyCount(app) - 1));
    } else {
        BoxStorage_SetCreature(app->boxStorage, app->boxView.box, app->slot, held);
        placed = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, app->slot);
    }
    app->handState = STORAGE_HAND_EMPTY;
    app->heldCount = 0;
    app->heldFromParty = 0;
    // The hand must be empty by now, so that the target is worked out for the creature on the
    // ground.
    const u32 refreshed = StorageBox_UpdateCursorTarget(app);
    app->cursorOnCreature = 1;
    if (refreshed == 0) {
        // Put on a party place past the end, or the panel kept the old form.
        StorageBox_LoadInfoPanel(app, placed);
        return 1;
    }
    return formReset ? 1 : 0;
}

void StorageBox_SwapCreature(StorageBoxApp *app)
{
    const BoxCreatureRecord *held = StorageBox_GetHeldCreature(app);
    if (held == nullptr || app->cursorOnCreature == 0) {
        return;
    }
    // The outgoing creature waits in the buffer's second half.
    CreatureRecord aside = app->heldCreature;
    // Both copies are needed. The incoming creature overwrites heldCreature or held[0], whichever
    // suits its origin, and that may be the very record held points to.
    app->held[1] = *held;
    const bool asideIsParty = app->heldFromParty != 0;
    if (app->area == STORAGE_AREA_PARTY) {
        if (app->partySlot >= PartyCount(app)) {
            return;
        }
        Creature_Copy(Party_GetCreature(app->party, app->partySlot), &app->heldCreature);
        if (!asideIsParty) {
            // Going from a box into the party, the outgoing creature needs a full record in place
            // of the stale one copied above.
            BoxCreature_ToCreature(&app->held[1], &aside);
        }
        Party_ReplaceCreature(app->party, app->partySlot, &aside);
        app->heldFromParty = 1;
    } else {
        BoxCreatureRecord *target = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, app->slot);
        app->held[0] = *target;
        // Writes from held[1], because held[0] already contains the creature just taken.
        BoxStorage_SetCreature(app->boxStorage, app->boxView.box, app->slot, &app->held[1]);
        app->heldFromParty = 0;
        app->heldFromBox = app->boxView.box;
    }
    app->heldCount = 1;
    app->handState = STORAGE_HAND_ONE;
    StorageBox_UpdateCursorTarget(app);
    // Loaded last, so the panel ends on the creature now in the hand rather than on the one just
    // put down.
    StorageBox_LoadInfoPanel(app, StorageBox_GetHeldCreature(app));
}

u32 StorageBox_StoreHeldInBox(StorageBoxApp *app, u32 box)
{
    const BoxCreatureRecord *held = StorageBox_GetHeldCreature(app);
    // The hand is emptied only after the box has taken the creature, so a failed store loses
    // nothing.
    if (held == nullptr || BoxStorage_StoreInBox(app->boxStorage, static_cast<s32>(box), held) == 0) {
        return 0;
    }
    app->handState = STORAGE_HAND_EMPTY;
    app->heldCount = 0;
    app->heldFromParty = 0;
    StorageBox_UpdateCursorTarget(app);
    return 1;
}

u32 StorageBox_StorePartyCreature(StorageBoxApp *app, u32 box)
{
    if (app->partySlot >= PartyCount(app)) {
        return 0;
    }
    if (BoxStorage_StoreInBox(app->boxStorage, static_cast<s32>(box),
            Creature_GetBoxForm(Party_GetCreature(app->party, app->partySlot)))
        == 0) {
        return 0;
    }
    // Removed only once the box holds its copy; the other order would lose the creature when the
    // box is full.
    Party_RemoveCreature(app->party, app->partySlot);
    StorageBox_UpdateCursorTarget(app);
    return 1;
}

void StorageBox_ReleaseHeld(StorageBoxApp *app)
{
    // Both buffers are cleared, whichever of them held the creature.
    std::memset(&app->heldCreature, 0, sizeof app->heldCreature);
    std::memset(&app->held[0], 0, sizeof app->held[0]);
    app->heldCount = 0;
    app->heldFromParty = 0;
    app->handState = STORAGE_HAND_EMPTY;
    StorageBox_UpdateCursorTarget(app);
}

void StorageBox_ReleaseAtCursor(StorageBoxApp *app)
{
    if (app->area == STORAGE_AREA_PARTY) {
        if (app->partySlot < PartyCount(app)) {
            Party_RemoveCreature(app->party, app->partySlot);
        }
    } else {
        BoxStorage_ClearCreature(app->boxStorage, app->boxView.box, app->slot);
    }
    StorageBox_UpdateCursorTarget(app);
}

// Tells whether the cursor is on the last creature that can fight, that is, no egg and with HP
// left. A member and an egg give 1 on the member and 0 on the egg; two able members give 0 on
// either. A creature in the hand is not counted, as it has left the party.
u32 StorageBox_IsLastAbleCreature(const StorageBoxApp *app)
{
    u32 able = 0;
    const u32 count = PartyCount(app);
    for (u32 i = 0; i < count; i++) {
        const CreatureRecord *member = Party_GetCreature(app->party, i);
        if (Creature_GetValue(member, CREATURE_VALUE_IS_EGG, nullptr) == 0
            && Creature_GetValue(member, CREATURE_VALUE_HP, nullptr) != 0) {
            able++;
        }
    }
    if (able > 1) {
        return 0;
    }
    return StorageBox_GetCursorCreatureValue(app, CREATURE_VALUE_IS_EGG) == 0
            && StorageBox_GetCursorCreatureValue(app, CREATURE_VALUE_HP) != 0
        ? 1
        : 0;
}

// Mail is reported before a capsule when the creature has both. Zero means nothing stands in the
// way.
u32 StorageBox_CheckHeldCarries(const StorageBoxApp *app)
{
    if (Item_IsMail(StorageBox_GetSelectedItem(app))) {
        return STORAGE_MSG_MAIL;
    }
    if (StorageBox_GetInfoValue(app, CREATURE_VALUE_CAPSULE_ID) != 0) {
        return STORAGE_MSG_CAPSULE;
    }
    return 0;
}

// A swap may take the last able creature if the one going in can replace it, so only an egg or a
// fainted creature is refused.
u32 StorageBox_CheckSwapBlocked(const StorageBoxApp *app)
{
    const BoxCreatureRecord *held = StorageBox_GetHeldCreature(app);
    if (held == nullptr || StorageBox_IsLastAbleCreature(app) == 0) {
        return 0;
    }
    const bool egg = ValueOf(app, held, CREATURE_VALUE_IS_EGG) != 0;
    // HP is tested only for a creature held as a party record; one from a box is never counted as
    // fainted here.
    const bool fainted = app->heldFromParty != 0 && ValueOf(app, held, CREATURE_VALUE_HP) == 0;
    return egg || fainted ? u32 { STORAGE_MSG_LAST_ABLE } : 0;
}

// The first reason found is the one shown: egg, then what it carries, then the last able creature.
// The party test applies just to an empty hand over the party, as a held creature is already out.
u32 StorageBox_CheckReleaseBlocked(const StorageBoxApp *app)
{
    if (app->info.egg != 0) {
        return STORAGE_MSG_EGG_RELEASE;
    }
    if (const u32 carried = StorageBox_CheckHeldCarries(app); carried != 0) {
        return carried;
    }
    if (app->handState == STORAGE_HAND_EMPTY && app->area == STORAGE_AREA_PARTY
        && StorageBox_IsLastAbleCreature(app) != 0) {
        return STORAGE_MSG_LAST_ABLE;
    }
    return 0;
}

// Both corners start on the cursor's cell. Corner 0 then stays while StorageBox_ExtendGroupRect
// moves corner 1, which may end up on any side of it.
void StorageBox_StartGroupRect(StorageBoxApp *app)
{
    SetGroupCorners(app, 0);
    SetGroupCorners(app, 1);
}

void StorageBox_ExtendGroupRect(StorageBoxApp *app)
{
    SetGroupCorners(app, 1);
}

void StorageBox_GetGroupBounds(const StorageBoxApp *app, u32 *left, u32 *top, u32 *right, u32 *bottom)
{
    *left = Min(app->groupColumn[0], app->groupColumn[1]);
    *right = Max(app->groupColumn[0], app->groupColumn[1]);
    *top = Min(app->groupRow[0], app->groupRow[1]);
    *bottom = Max(app->groupRow[0], app->groupRow[1]);
}

u32 StorageBox_IsGroupSingleCell(const StorageBoxApp *app)
{
    return app->groupColumn[0] == app->groupColumn[1] && app->groupRow[0] == app->groupRow[1] ? 1 : 0;
}

// Lifts every creature inside the rectangle and skips empty cells, so the count may be smaller
// than the area, even 0. The hand state records whether the cursor's own cell held one of them.
void StorageBox_GrabGroup(StorageBoxApp *app)
{
    u32 left = 0;
    u32 top = 0;
    u32 right = 0;
    u32 bottom = 0;
    StorageBox_GetGroupBounds(app, &left, &top, &right, &bottom);
    app->cursorOutsideGroup = 1;
    u32 count = 0;
    const BoxCreatureRecord *atCursor = nullptr;
    // Slots count along the rows. If a row had six cells, a group starting at column 1, row 1
    // would have origin 7, and its cell at column 2, row 2, slot 14, would be kept as 7. Moving
    // the group then changes the origin alone.
    const u32 origin = top * STORAGE_BOX_COLUMNS + left;
    for (u32 row = top; row <= bottom; row++) {
        for (u32 column = left; column <= right; column++) {
            const u32 slot = row * STORAGE_BOX_COLUMNS + column;
            BoxCreatureRecord *creature = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, slot);
            if (!HasSpecies(creature)) {
                continue;
            }
            app->held[count] = *creature;
            // Kept as the distance from the group's top-left cell.
            app->heldSlots[count] = static_cast<u8>(slot - origin);
            BoxStorage_ClearCreature(app->boxStorage, app->boxView.box, slot);
            if (slot == app->slot) {
                app->cursorOutsideGroup = 0;
                atCursor = &app->held[count];
            }
            count++;
        }
    }
    app->heldCount = static_cast<u8>(count);
    app->groupOrigin = static_cast<u8>(origin);
    app->heldFromParty = 0;
    app->heldFromBox = app->boxView.box;
    app->handState = app->cursorOutsideGroup == 0 ? STORAGE_HAND_GROUP_ON_MEMBER : STORAGE_HAND_GROUP_ON_EMPTY;
    StorageBox_UpdateCursorTarget(app);
    // Comes after the target update, so the panel shows the lifted member and not the cell it left
    // empty.
    if (atCursor != nullptr) {
        StorageBox_LoadInfoPanel(app, atCursor);
    }
}

u32 StorageBox_GetGroupOriginSlot(const StorageBoxApp *app)
{
    return app->groupOrigin;
}

s32 StorageBox_GetHeldOffset(const StorageBoxApp *app, u32 index)
{
    return index < app->heldCount ? app->heldSlots[index] : 0;
}

// Tests the box now shown, which need not be the one the group came from. A group of no creatures
// can be dropped anywhere.
u32 StorageBox_CanDropGroup(const StorageBoxApp *app)
{
    for (u32 i = 0; i < app->heldCount; i++) {
        const u32 slot = app->groupOrigin + app->heldSlots[i];
        if (slot >= BOX_STORAGE_SLOT_COUNT
            || HasSpecies(BoxStorage_GetCreature(app->boxStorage, app->boxView.box, slot))) {
            return 0;
        }
    }
    return 1;
}

// Does not look for occupied cells itself, so StorageBox_CanDropGroup must have agreed first.
void StorageBox_DropGroup(StorageBoxApp *app)
{
    for (u32 i = 0; i < app->heldCount; i++) {
        const u32 slot = app->groupOrigin + app->heldSlots[i];
        if (slot < BOX_STORAGE_SLOT_COUNT) {
            BoxStorage_SetCreature(app->boxStorage, app->boxView.box, slot, &app->held[i]);
        }
    }
    app->heldCount = 0;
    app->handState = STORAGE_HAND_EMPTY;
    StorageBox_UpdateCursorTarget(app);
}

// Returns 1 for moved, 2 for blocked, 3 when a group leaves on the left and 4 on the right, which
// the caller turns into a change of box. On any result but 1 nothing has changed.
u32 StorageBox_MoveGroup(StorageBoxApp *app, s32 dx, s32 dy)
{
    const s32 column = app->column + dx;
    const s32 row = app->row + dy;
    const bool group = app->handState == STORAGE_HAND_GROUP_ON_MEMBER || app->handState == STORAGE_HAND_GROUP_ON_EMPTY;
    if (group) {
        u32 left = 0;
        u32 top = 0;
        u32 right = 0;
        u32 bottom = 0;
        StorageBox_GetGroupBounds(app, &left, &top, &right, &bottom);
        const s32 originColumn = static_cast<s32>(app->groupOrigin % STORAGE_BOX_COLUMNS) + dx;
        const s32 originRow = static_cast<s32>(app->groupOrigin / STORAGE_BOX_COLUMNS) + dy;
        // Width and height are one less than the number of cells, so origin plus width is the last
        // column covered. If a row had six cells, a group three wide at column 3 could not go
        // right: 4 + 2 = 6 is outside.
        const s32 width = static_cast<s32>(right - left);
        const s32 height = static_cast<s32>(bottom - top);
        if (originColumn < 0) {
            return 3;
        }
        if (originColumn + width >= static_cast<s32>(STORAGE_BOX_COLUMNS)) {
            return 4;
        }
        if (originRow < 0 || originRow + height >= static_cast<s32>(STORAGE_BOX_ROWS)) {
            return 2;
        }
        // Kept in step with the corners below: the origin decides where the group drops, the
        // corners the limits of the next move.
        app->groupOrigin = static_cast<u8>(originRow * static_cast<s32>(STORAGE_BOX_COLUMNS) + originColumn);
        // The rectangle moves with its group.
        for (u32 corner = 0; corner < 2; corner++) {
            app->groupColumn[corner] = static_cast<u8>(app->groupColumn[corner] + dx);
            app->groupRow[corner] = static_cast<u8>(app->groupRow[corner] + dy);
        }
    } else if (column < 0 || column >= static_cast<s32>(STORAGE_BOX_COLUMNS) || row < 0
        || row >= static_cast<s32>(STORAGE_BOX_ROWS)) {
        return 2;
    }
    // In a group move the cursor needs no check of its own, as it lies within the rectangle just
    // tested.
    MoveCursorTo(app, column, row);
    StorageBox_UpdateCursorTarget(app);
    return 1;
}

u32 StorageBox_MoveGroupByKeys(StorageBoxApp *app, u32 heldKeys)
{
    if ((heldKeys & INPUT_KEY_LEFT) != 0) {
        return StorageBox_MoveGroup(app, -1, 0);
    }
    if ((heldKeys & INPUT_KEY_RIGHT) != 0) {
        return StorageBox_MoveGroup(app, 1, 0);
    }
    if ((heldKeys & INPUT_KEY_UP) != 0) {
        return StorageBox_MoveGroup(app, 0, -1);
    }
    if ((heldKeys & INPUT_KEY_DOWN) != 0) {
        return StorageBox_MoveGroup(app, 0, 1);
    }
    // L and R give the same results as pushing a group past the left or right edge, so the caller
    // handles both ways of changing box alike.
    if ((heldKeys & INPUT_KEY_L) != 0) {
        return 3;
    }
    if ((heldKeys & INPUT_KEY_R) != 0) {
        return 4;
    }
    return 0;
}
