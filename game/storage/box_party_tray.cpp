// The party tray: a 15-tile panel of main BG2 that slides up from the
// bottom edge with the party's icons in six staggered places. Its slides
// and glides run on the V-blank list; one that cannot start jumps to its
// end so that icons never stay on places whose records have moved.
#include "game/storage/box_display.h"

#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/g2d_records.h"

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kTrayScreen = 6;
constexpr u32 kLayer = 2;
constexpr u32 kColumns = 15;
constexpr u32 kRows = 26;
constexpr u32 kVisibleRows = 24;
constexpr s32 kFx = 4096;
// Closed icons wait this many pixels below their places. A slide moves them 8 pixels for each unit
// of position, so the travel from PARTY_TRAY_CLOSED to 0 has to add up to the same distance.
constexpr s32 kHiddenBelow = 208;
constexpr u32 kFirstUnit = 1048;
constexpr u32 kUnitsPerIcon = 32;
// Whole pixels before xShift is added. The seventh entry is no party place;
// PartyTray_GetPlacePosition uses it for every place number past the sixth.
constexpr s32 kPlaces[PARTY_TRAY_PLACES + 1][2] = {
    { 144, 28 }, { 192, 36 }, { 144, 68 }, { 192, 76 }, { 144, 108 }, { 192, 116 }, { 192, 184 },
};

enum Animation : u8 {
    ANIM_NONE,
    ANIM_OPEN,
    ANIM_CLOSE,
    ANIM_COMPACT,
    ANIM_SETTLE,
};

// A missing party counts as empty, which lets the callers skip a null test.
u32 PartyCount(const BoxDisplay *display)
{
    const Party *party = display->view->party;
    return party != nullptr ? Party_GetCount(party) : 0;
}

// Takes fixed-point coordinates with 4096 to the pixel, unlike MakeIcon, which is given whole
// pixels.
void Place(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 at { x, y, 0 };
        Sprite_SetPosition(sprite, &at);
    }
}

// Overwrites the entry without releasing what it held, so callers delete the old icon first. An
// index past the party's end leaves the place empty.
void MakeIcon(BoxDisplay *display, u32 index, s32 x, s32 y)
{
    PartyTray &tray = display->party;
    const Party *party = display->view->party;
    if (party == nullptr || index >= Party_GetCount(party)) {
        tray.icons[index] = BoxIcon {};
        return;
    }
    // Each place has its own character range: place 0 starts at 1048 * 32 = 33536 and place 1 at
    // 1080 * 32 = 34560. This is why an icon that changes place has to be made again.
    BoxSprites_MakeIcon(display, &tray.icons[index], Creature_GetBoxForm(Party_GetCreature(party, index)),
        (kFirstUnit + kUnitsPerIcon * index) * 32, x, y, index + 4, 1);
}

// Rebuilds all six places from the party. Icons that are not shown are made 208 pixels lower with
// drawing off, ready for MoveIcons to bring them up.
void CreateIcons(BoxDisplay *display, bool shown)
{
    PartyTray &tray = display->party;
    const u32 count = PartyCount(display);
    for (u32 i = 0; i < PARTY_TRAY_PLACES; i++) {
        BoxSprites_DeleteIcon(&tray.icons[i]);
        if (i >= count) {
            continue;
        }
        MakeIcon(display, i, tray.xShift + kPlaces[i][0], kPlaces[i][1] + (shown ? 0 : kHiddenBelow));
        if (tray.icons[i].sprite != nullptr) {
            Sprite_SetDrawFlag(tray.icons[i].sprite, shown ? 1 : 0);
        }
    }
}

void DeleteIcons(BoxDisplay *display)
{
    for (BoxIcon &icon : display->party.icons) {
        BoxSprites_DeleteIcon(&icon);
    }
}

void MoveIcons(BoxDisplay *display, s32 dy)
{
    for (BoxIcon &icon : display->party.icons) {
        // Stops at the first empty place, so icons have to be packed from place 0 for a slide to
        // move all of them.
        if (icon.sprite == nullptr) {
            break;
        }
        const FixedVec3 *at = Sprite_GetPosition(icon.sprite);
        const s32 y = at->y + dy * kFx;
        Place(icon.sprite, at->x, y);
        // 0xCFFFF is the last fixed-point value below pixel 208. Place 0 waits at 28 + 208 = 236,
        // passes 220 still undrawn and is switched on at 204.
        if (dy < 0 && y <= 0xCFFFF) {
            Sprite_SetDrawFlag(icon.sprite, 1);
        } else if (dy > 0 && y > 0xCFFFF) {
            Sprite_SetDrawFlag(icon.sprite, 0);
        }
    }
}

void CopyLayer(BoxDisplay *display)
{
    if (display->bgConfig != nullptr && display->layersReady != 0) {
        Bg_ScheduleTilemapCopy(display->bgConfig, kLayer);
    }
}

// Works whether or not a task is running, and a step may call it from inside its own task. It
// leaves step, slot and moving alone.
void EndAnimation(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    if (tray.task != nullptr) {
        SysTask_Remove(tray.task);
        tray.task = nullptr;
    }
    tray.animation = ANIM_NONE;
    tray.busy = 0;
}

// The position counts tile rows away from fully open, and a step covers two. From 5 it goes to 3,
// then 1, then 0 with a last move of 8 pixels, so the icons travel 16 + 16 + 8 = 40 pixels,
// exactly five rows.
void StepOpen(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    s32 move = 0;
    if (tray.position < 3) {
        move = tray.position * 8;
        tray.position = 0;
    } else {
        tray.position = static_cast<u8>(tray.position - 2);
        move = 16;
    }
    PartyTray_DrawRows(display, tray.position);
    CopyLayer(display);
    MoveIcons(display, -move);
    if (tray.position == 0) {
        EndAnimation(display);
    }
}

void StepClose(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    s32 move = 0;
    // The last step takes whatever is left, so the position never passes PARTY_TRAY_CLOSED and the
    // icons move by the same amount.
    if (tray.position > 23) {
        move = (PARTY_TRAY_CLOSED - tray.position) * 8;
        tray.position = PARTY_TRAY_CLOSED;
    } else {
        tray.position = static_cast<u8>(tray.position + 2);
        move = 16;
    }
    // Rows the tray's top has left are blanked.
    if (tray.position > 2 && display->bgConfig != nullptr && display->layersReady != 0) {
        // The range runs from the old top row to the one above the new top. Going from position 10
        // to 12 blanks rows 8 and 9; going from 1 to 3 gives first = -1, which is clamped to row
        // 0.
        const s32 first = tray.position - 2 - move / 8;
        const s32 last = tray.position - 3;
        for (s32 row = first < 0 ? 0 : first; row <= last && row < static_cast<s32>(kVisibleRows); row++) {
            Bg_FillTilemapRect(display->bgConfig, kLayer, 0, static_cast<u8>(tray.column), static_cast<u8>(row),
                kColumns, 1, 0);
        }
    }
    PartyTray_DrawRows(display, tray.position);
    CopyLayer(display);
    MoveIcons(display, move);
    if (tray.position == PARTY_TRAY_CLOSED) {
        EndAnimation(display);
    }
}

// Moves the icons from slot onwards along their precomputed paths, all at the same step. A path is
// indexed by the place an icon moves to, and the last place has none, as nothing follows it.
void StepCompact(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    for (u32 k = 0; k < tray.moving; k++) {
        const u32 record = tray.slot + k;
        if (record >= PARTY_TRAY_PLACES - 1 || tray.icons[record].sprite == nullptr) {
            continue;
        }
        const PartyTrayPoint &point = tray.paths[record][tray.step];
        Place(tray.icons[record].sprite, point.x, point.y);
    }
    tray.step++;
    if (tray.step >= PARTY_TRAY_PATH_POINTS) {
        EndAnimation(display);
    }
}

void StepSettle(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    // Counting first gives seven moves by dx and dy; the eighth call sets the exact place, which
    // removes the remainder lost in dividing by 8.
    tray.step++;
    Sprite *sprite = tray.icons[tray.slot].sprite;
    if (tray.step < 8) {
        if (sprite != nullptr) {
            const FixedVec3 *at = Sprite_GetPosition(sprite);
            Place(sprite, at->x + tray.dx, at->y + tray.dy);
        }
        return;
    }
    s32 x = 0;
    s32 y = 0;
    PartyTray_GetPlacePosition(display, tray.slot, &x, &y);
    Place(sprite, x * kFx, y * kFx);
    EndAnimation(display);
}

// The task argument is ignored, which lets StartAnimation call this directly with null.
void RunAnimation(SysTask *, void *data)
{
    auto *display = static_cast<BoxDisplay *>(data);
    switch (display->party.animation) {
    case ANIM_OPEN:
        StepOpen(display);
        break;
    case ANIM_CLOSE:
        StepClose(display);
        break;
    case ANIM_COMPACT:
        StepCompact(display);
        break;
    case ANIM_SETTLE:
        StepSettle(display);
        break;
    default:
        EndAnimation(display);
        break;
    }
}

// Starts an animation; without its task it runs to its end at once.
void StartAnimation(BoxDisplay *display, u8 animation)
{
    PartyTray &tray = display->party;
    // Ends a running animation first so that two tasks never work on the tray together. Callers
    // set step, slot and moving before starting, and this call preserves them.
    EndAnimation(display);
    tray.animation = animation;
    tray.busy = 1;
    tray.task = SysTask_CreateOnVBlankList(RunAnimation, display, 0);
    if (tray.task != nullptr) {
        return;
    }
    // A finished animation resets itself to ANIM_NONE, which ends the loop; the guard bounds it
    // should a step not get there.
    for (u32 guard = 0; tray.animation != ANIM_NONE && guard < 64; guard++) {
        RunAnimation(nullptr, display);
    }
    EndAnimation(display);
}

// Path i leads from place i + 1 to place i. Each point adds an eighth of the distance, since 1 <<
// 9 is 4096 / 8. From place 1 to 0 that is -6 pixels across and -1 down per point, so with no
// shift the first point is (186, 35).
void BuildPaths(PartyTray &tray)
{
    for (u32 i = 0; i + 1 < PARTY_TRAY_PLACES; i++) {
        const s32 fromX = (tray.xShift + kPlaces[i + 1][0]) * kFx;
        const s32 fromY = kPlaces[i + 1][1] * kFx;
        const s32 diffX = kPlaces[i][0] - kPlaces[i + 1][0];
        const s32 diffY = kPlaces[i][1] - kPlaces[i + 1][1];
        for (u32 j = 0; j + 1 < PARTY_TRAY_PATH_POINTS; j++) {
            tray.paths[i][j].x = fromX + diffX * (1 << 9) * static_cast<s32>(j + 1);
            tray.paths[i][j].y = fromY + diffY * (1 << 9) * static_cast<s32>(j + 1);
        }
        // The end point is written directly, so the icon finishes exactly on its place.
        tray.paths[i][PARTY_TRAY_PATH_POINTS - 1] = { (tray.xShift + kPlaces[i][0]) * kFx, kPlaces[i][1] * kFx };
    }
}

} // namespace

// Clears the state without releasing anything, so a tray in use has to go through PartyTray_Free
// first. If the tilemap cannot be used, screen stays null and the icons still work without a
// panel.
void PartyTray_Init(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    tray = PartyTray {};
    const bool compare = StorageBox_GetMode(display->view) == STORAGE_MODE_COMPARE;
    // Compare mode puts the panel five columns further left, and the icon shift of -40 pixels is
    // the same five tiles of 8.
    tray.column = compare ? 9 : 14;
    tray.xShift = compare ? -40 : 0;
    tray.position = PARTY_TRAY_CLOSED;
    // Needs xShift, which the path points include.
    BuildPaths(tray);
    if (!Archive_Exists(kArchive) || kTrayScreen >= Archive_GetMemberCountById(kArchive)
        || Archive_GetMemberSizeById(kArchive, kTrayScreen) < 16) {
        return;
    }
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, kTrayScreen, 0, 1);
    ScreenBlock *screen = nullptr;
    tray.screenFile = Graphics_GetScreenData(kArchive, kTrayScreen, first == 0x10 ? 1 : 0, &screen, BOX_DISPLAY_HEAP);
    // A tilemap smaller than the tray draws nothing.
    const u32 columns = screen != nullptr ? screen->width / 8u : 0;
    // An entry takes two bytes, so a tilemap 15 columns wide must hold at least 15 * 26 * 2 = 780
    // bytes.
    if (screen == nullptr || columns < kColumns || screen->size < columns * kRows * 2) {
        if (tray.screenFile != nullptr) {
            Heap_Free(tray.screenFile);
            tray.screenFile = nullptr;
        }
        return;
    }
    // screenFile is kept until PartyTray_Free because DrawRows goes on reading these entries.
    tray.screen = screen->entries;
    tray.screenColumns = columns;
}

void PartyTray_Free(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    // The task has to stop before the icons go, or a later step would work on deleted sprites.
    EndAnimation(display);
    DeleteIcons(display);
    if (tray.screenFile != nullptr) {
        Heap_Free(tray.screenFile);
    }
    tray = PartyTray {};
}

void PartyTray_DrawRows(BoxDisplay *display, u32 position)
{
    const PartyTray &tray = display->party;
    if (tray.screen == nullptr || display->bgConfig == nullptr || display->layersReady == 0
        || position >= PARTY_TRAY_CLOSED) {
        return;
    }
    // Open, its top two rows sit above the screen.
    const u32 firstSource = position < 3 ? 2 - position : 0;
    // At position 0 source rows 2 to 25 fill the 24 screen rows; at position 1 drawing starts with
    // source row 1. From 2 on the whole top is in view, so position 10 puts source row 0 on screen
    // row 8.
    const u32 firstRow = position < 3 ? 0 : position - 2;
    for (u32 row = firstRow; row < kVisibleRows; row++) {
        const u32 source = firstSource + (row - firstRow);
        if (source >= kRows) {
            break;
        }
        Bg_WriteTilemapRect(display->bgConfig, kLayer, tray.screen + source * tray.screenColumns,
            static_cast<u8>(tray.column), static_cast<u8>(row), kColumns, 1);
    }
}

void PartyTray_ShowOpen(BoxDisplay *display)
{
    display->party.position = 0;
    PartyTray_DrawRows(display, 0);
    CreateIcons(display, true);
    CopyLayer(display);
}

// The icons must exist before the first step, since the slide only moves them and switches on
// their drawing.
void PartyTray_StartOpen(BoxDisplay *display)
{
    CreateIcons(display, false);
    display->party.position = PARTY_TRAY_CLOSED;
    StartAnimation(display, ANIM_OPEN);
}

void PartyTray_StartClose(BoxDisplay *display)
{
    StartAnimation(display, ANIM_CLOSE);
}

// Not a plain query: once the tray is idle it deletes the icons. Call it only after
// PartyTray_StartClose, as an open tray at rest would lose them too.
u32 PartyTray_IsCloseDone(BoxDisplay *display)
{
    if (display->party.busy != 0) {
        return 0;
    }
    DeleteIcons(display);
    return 1;
}

u32 PartyTray_IsBusy(const BoxDisplay *display)
{
    return display->party.busy;
}

// Leaves a gap and remembers it in slot, where PartyTray_StartCompact picks it up.
void PartyTray_DeleteIcon(BoxDisplay *display, u32 place)
{
    if (place < PARTY_TRAY_PLACES) {
        BoxSprites_DeleteIcon(&display->party.icons[place]);
        display->party.slot = static_cast<u8>(place);
    }
}

// Expects the creature to be gone from the party already, so count is the new size. If the gap was
// at the end, nothing follows it and no animation starts.
void PartyTray_StartCompact(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    const u32 count = PartyCount(display);
    const u32 s = tray.slot;
    if (s >= count) {
        tray.busy = 0;
        return;
    }
    // Place s must be empty by now, as the assignment would drop its sprite without deleting it.
    // Clearing the source entry keeps one owner per sprite.
    for (u32 i = s; i + 1 < PARTY_TRAY_PLACES; i++) {
        tray.icons[i] = tray.icons[i + 1];
        tray.icons[i + 1] = BoxIcon {};
        // Re-made with its new place's characters, still on the old place.
        if (tray.icons[i].sprite != nullptr) {
            BoxSprites_DeleteIcon(&tray.icons[i]);
            MakeIcon(display, i, tray.xShift + kPlaces[i + 1][0], kPlaces[i + 1][1]);
        }
    }
    // With place 2 taken from a party of six, count is 5 and the three icons now in places 2, 3
    // and 4 glide.
    tray.moving = static_cast<u8>(count - s);
    tray.step = 0;
    StartAnimation(display, ANIM_COMPACT);
}

// Expects the new creature to be the party's last record. The icon appears at the given pixel
// position, and slot keeps the place chosen in the view for StartSettle to compare.
void PartyTray_PutIconLast(BoxDisplay *display, s32 x, s32 y)
{
    PartyTray &tray = display->party;
    const u32 count = PartyCount(display);
    if (count == 0 || count > PARTY_TRAY_PLACES) {
        return;
    }
    const u32 index = count - 1;
    BoxSprites_DeleteIcon(&tray.icons[index]);
    MakeIcon(display, index, x, y);
    tray.slot = static_cast<u8>(StorageBox_GetPartySlot(display->view));
}

void PartyTray_StartSettle(BoxDisplay *display)
{
    PartyTray &tray = display->party;
    const u32 count = PartyCount(display);
    if (StorageBox_GetCursorArea(display->view) != STORAGE_AREA_PARTY || count == 0) {
        tray.busy = 0;
        return;
    }
    const u32 index = count - 1;
    Sprite *sprite = tray.icons[index].sprite;
    // A glide is needed only when the icon was dropped beyond its real place: with four in the
    // party and slot 5, it moves back to place 3.
    if (index >= tray.slot || sprite == nullptr) {
        tray.busy = 0;
        return;
    }
    s32 x = 0;
    s32 y = 0;
    PartyTray_GetPlacePosition(display, index, &x, &y);
    const FixedVec3 *at = Sprite_GetPosition(sprite);
    tray.dx = (x * kFx - at->x) / 8;
    tray.dy = (y * kFx - at->y) / 8;
    tray.step = 0;
    // From here slot means the place being settled, so it may be replaced only after the
    // comparison above.
    tray.slot = static_cast<u8>(index);
    StartAnimation(display, ANIM_SETTLE);
}

void PartyTray_RemakeIcons(BoxDisplay *display)
{
    // Any position other than 0 counts as hidden, so icons remade during a slide would start from
    // the closed offset.
    CreateIcons(display, display->party.position == 0);
}

// Gives whole pixels with the mode's shift included: place 0 is (144, 28), or (104, 28) in compare
// mode.
void PartyTray_GetPlacePosition(const BoxDisplay *display, u32 place, s32 *x, s32 *y)
{
    const u32 p = place <= PARTY_TRAY_PLACES ? place : PARTY_TRAY_PLACES;
    *x = display->party.xShift + kPlaces[p][0];
    *y = kPlaces[p][1];
}

const BoxIcon *PartyTray_GetIcon(const BoxDisplay *display, u32 place)
{
    return place < PARTY_TRAY_PLACES ? &display->party.icons[place] : nullptr;
}
