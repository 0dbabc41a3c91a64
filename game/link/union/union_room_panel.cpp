// The union room panel's screen: archive 74's row frames on sub layer 3,
// the name, sentence and relation windows of each row on sub layers 0-2,
// the up, down and thumb buttons as sub-screen sprites, and the touch
// and L / R input that scrolls the log and asks for balloons.
#include "game/data/blocks/link_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/link/union/union_room_visitors.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "fs/fs_file.h"
#include "g2d_resource/g2d_records.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kArchive = UNION_PANEL_ARCHIVE;
constexpr u32 kFieldMapHeap = 4;
// The Bg calls number the sub screen's layers from 4, so sub layers 0-3 are 4-7 here.
constexpr u32 kFirstSubLayer = 4;
constexpr u32 kFrameLayer = kFirstSubLayer + 3;
// Screen blocks of 2 KB: the maps start at 24 KB, behind the tiles. The last window tile is number
// 702, which ends at 703 x 32 = 22496 bytes.
constexpr u8 kScreenBases[4] = { 12, 13, 14, 15 };
// A lower number lies in front, and among equals the lower layer wins, so the text on layers 0-2
// covers the frames on layer 3.
constexpr u8 kPriorities[4] = { 1, 2, 2, 2 };
constexpr u32 kFramesWidth = 32;
constexpr u32 kFrameRows = 8;
// One full screen of map entries: 32 x 24 tiles of 2 bytes.
constexpr u32 kFrameUpload = 1536;
constexpr u8 kTextPalette = 12;
constexpr u32 kTextColours = 1u << 16 | 2u << 8 | 0u;
// One id serves the chars, palette, cells and animations alike; the sprite templates below are
// filled with it.
constexpr s32 kSpriteSet = 999;
constexpr u32 kChars = 5;
constexpr u32 kPalette = 1;
constexpr u32 kCells = 6;
constexpr u32 kAnims = 7;
constexpr u32 kCapacities[SPRITE_RESOURCE_TYPE_COUNT] = { 1, 1, 1, 1, 0, 0 };
constexpr u16 kButtonSequences[UNION_PANEL_BUTTONS] = { 0, 1, 2 };
constexpr s16 kButtonX = 232;
constexpr s16 kButtonY[UNION_PANEL_BUTTONS] = { 0, 160, 96 };
constexpr u16 kPressedSequences[2] = { 4, 5 };
constexpr s32 kRowSink[3] = { 0, 3, 5 };
constexpr u32 kTrackTop = 48;
constexpr u32 kTrackLength = 96;
constexpr u32 kKeyRepeatRate = 4;
constexpr u32 kKeyRepeatDelay = 8;

struct Rect {
    u16 left, right, top, bottom; // inclusive
    bool Holds(u16 x, u16 y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
// No two of these rectangles overlap, so the order of the tests in HoldTest does not change the
// outcome. The gaps in the right-hand column (y 32-47 and 144-159) belong to none, and a touch
// there leaves the keys working.
constexpr Rect kUp { 232, 247, 0, 31 };
constexpr Rect kDown { 232, 247, 160, 191 };
constexpr Rect kScrollbar { 232, 255, 48, 143 };
constexpr Rect kRows[UNION_LOG_ROWS] = { { 0, 231, 0, 63 }, { 0, 231, 64, 127 }, { 0, 231, 128, 191 } };

u32 HeapOf()
{
    return Heap_Exists(kFieldMapHeap) ? kFieldMapHeap : HEAP_ID_SYSTEM;
}

// Callers leave out what is not readable, so a missing member costs the panel that one piece of
// its graphics and the set-up goes on.
bool Readable(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    // 0x10 is the type byte that opens LZ77 data on this platform; the loaders take the answer as
    // their compressed flag.
    return first == 0x10 ? 1 : 0;
}

u32 Count(const UnionPanel *panel)
{
    return panel->log->count;
}

u32 ShownRows(const UnionPanel *panel)
{
    return std::min(Count(panel), UNION_LOG_ROWS);
}

void Play(u32 sound)
{
    Sound_PlayEffect(sound);
}

// A row's frame: rows (frame + style x 3) x 8 .. + 7 of the frames into
// sub layer 3 at the row's place.
void PutFrame(UnionPanel *panel, u32 row, u32 frame)
{
    // Writes to the tilemap buffer in memory alone; callers schedule the copy to VRAM once the
    // rows are done.
    const ScreenBlock *frames = panel->frames;
    auto *tilemap = static_cast<u16 *>(Bg_GetTilemapBuffer(panel->bgConfig, kFrameLayer));
    if (frames == nullptr || tilemap == nullptr) {
        return;
    }
    const u32 style = std::min<u32>(panel->rows[row].style, 1);
    // Frame 2 of style 1 starts at row (2 + 3) x 8 = 40 and so uses 40-47, the last eight of the
    // 48.
    const u32 first = (frame + style * 3) * kFrameRows;
    const u32 entries = frames->size / 2;
    for (u32 y = 0; y < kFrameRows; y++) {
        const u32 from = (first + y) * kFramesWidth;
        // A map shorter than 48 rows ends the copy here instead of reading past its end.
        if (from + kFramesWidth > entries) {
            return;
        }
        std::memcpy(tilemap + (row * kFrameRows + y) * kFramesWidth, frames->entries + from, kFramesWidth * 2);
    }
}

void Print(UnionPanel *panel, Window *window, const String *text, u32 y)
{
    if (text != nullptr && Font_IsLoaded(1)) {
        // Draws into the window's pixels without sending them; DrawRow schedules the copy for its
        // three windows at the end.
        TextPrinter_AddWithColors(window, 1, text, 0, y, TEXT_PRINTER_INSTANT_NO_COPY, kTextColours, nullptr);
    }
}

// The relation line: bank 635's entry 208 with the name of the one the
// player knows the speaker through: the player for a speaker met before,
// else the owner of the met-players record that lists the speaker.
bool SetRelationName(UnionPanel *panel, s32 relation)
{
    if (relation == UNION_LOG_RELATION_SELF) {
        if (panel->ownTrainer == nullptr) {
            return false;
        }
        StringTemplate_SetPlayerName(panel->stringTemplate, 0, panel->ownTrainer);
        return true;
    }
    SaveData *save = panel->unionRoom != nullptr ? panel->unionRoom->saveData : nullptr;
    // A relation outside the records, or a room without save data, gives no name, and the row's
    // relation line stays blank.
    if (relation < 0 || relation >= static_cast<s32>(LINK_RECORD_COUNT) || save == nullptr) {
        return false;
    }
    u16 chars[9];
    MetPlayers_GetName(SaveData_GetLinkRecords(save), static_cast<u32>(relation),
        chars);
    String *name = String_New(static_cast<u32>(std::size(chars)), HEAP_ID_UNION_LOG);
    if (name == nullptr) {
        return false;
    }
    String_CopyChars(name, chars);
    StringTemplate_SetSlot(panel->stringTemplate, 0, name, nullptr);
    String_Free(name);
    return true;
}

String *RelationText(UnionPanel *panel, const UnionRoomLogEntry *entry)
{
    if (entry->relation == UNION_LOG_NO_RELATION || panel->texts == nullptr || panel->stringTemplate == nullptr) {
        return nullptr;
    }
    if (!SetRelationName(panel, entry->relation)) {
        return nullptr;
    }
    String *raw = MessageLoader_GetNewString(panel->texts, UNION_PANEL_RELATION_TEXT);
    String *text = String_New(64, HEAP_ID_UNION_LOG);
    if (raw != nullptr && text != nullptr) {
        StringTemplate_Format(panel->stringTemplate, text, raw);
    }
    // The raw text is freed here whatever happened; the formatted one passes to the caller, which
    // has to free it.
    if (raw != nullptr) {
        String_Free(raw);
    }
    return text;
}

void DrawRow(UnionPanel *panel, u32 row, const UnionRoomLogEntry *entry)
{
    UnionPanelRow &r = panel->rows[row];
    r.style = entry->gender != 0 ? 1 : 0;
    // Puts the unpressed frame even on a row that is held; AnimatePresses runs later in the same
    // draw and restores the sunk one.
    PutFrame(panel, row, 0);
    for (Window *window : { &r.name, &r.sentence, &r.relation }) {
        // The windows are used again for other entries, so a shorter text would leave the end of
        // the old one standing.
        Window_FillColor(window, 0);
    }
    if (String *name = String_New(UNION_ROOM_NAME_LENGTH + 1, HEAP_ID_UNION_LOG)) {
        String_CopyChars(name, entry->name);
        Print(panel, &r.name, name, 1);
        String_Free(name);
    }
    if (String *sentence = Sentence_NewString(&entry->sentence, HEAP_ID_UNION_LOG)) {
        Print(panel, &r.sentence, sentence, 6);
        String_Free(sentence);
    }
    if (String *relation = RelationText(panel, entry)) {
        Print(panel, &r.relation, relation, 1);
        String_Free(relation);
    }
    // Copies also the windows that got no text, so that a blank relation line replaces the last
    // speaker's.
    for (Window *window : { &r.name, &r.sentence, &r.relation }) {
        Window_ScheduleCopyToVram(window);
    }
}

void RedrawRows(UnionPanel *panel)
{
    // Scrolling does not set redraw, so a moved view is noticed by comparing it with the last one
    // drawn.
    if (panel->redraw == 0 && panel->scroll == panel->previousScroll) {
        return;
    }
    panel->redraw = 0;
    panel->previousScroll = panel->scroll;
    for (u32 row = 0; row < ShownRows(panel); row++) {
        if (const UnionRoomLogEntry *entry = UnionRoomLog_Get(panel->log, panel->scroll + row)) {
            DrawRow(panel, row, entry);
        }
    }
    Bg_ScheduleTilemapCopy(panel->bgConfig, kFrameLayer);
}

// A pressed row sinks through three frames and rises again once let go.
void AnimatePresses(UnionPanel *panel)
{
    u32 sum = 0;
    for (u32 row = 0; row < ShownRows(panel); row++) {
        UnionPanelRow &r = panel->rows[row];
        // The held row is raised by DragTest instead. After release it drops by one a frame, so a
        // full press of 5 takes five frames to wear off.
        if (r.press > 0 && panel->held != static_cast<s32>(row)) {
            r.press--;
        }
        sum += static_cast<u32>(r.press);
    }
    const u32 previous = panel->previousPressSum;
    panel->previousPressSum = sum;
    // Looking at the previous sum gives one more pass after the last press reaches 0, which puts
    // the flat frame and offset 0 back. Without a screen the counters still run down, but nothing
    // is placed.
    if ((sum == 0 && previous == 0) || panel->drawn != 2) {
        return;
    }
    for (u32 row = 0; row < ShownRows(panel); row++) {
        // Press 0-1 gives frame 0, 2-3 frame 1 and 4-5 frame 2, with the text 0, 3 and 5 pixels
        // lower.
        const u32 frame = static_cast<u32>(panel->rows[row].press) / 2;
        PutFrame(panel, row, frame);
        // A negative offset moves the layer's picture down. Each row's windows have a layer to
        // themselves, so one row's text sinks without the others.
        Bg_SetOffset(panel->bgConfig, kFirstSubLayer + row, BG_OP_SET_Y, -kRowSink[std::min<u32>(frame, 2)]);
    }
    Bg_ScheduleTilemapCopy(panel->bgConfig, kFrameLayer);
}

void PlaceThumb(UnionPanel *panel)
{
    SpriteHandle *thumb = panel->buttons[UNION_PANEL_BUTTON_THUMB];
    if (thumb == nullptr) {
        return;
    }
    SpriteHandle_SetDrawFlag(thumb, panel->scrollbarShown);
    // During a drag DragTest places the thumb by the pen, and setting it here would pull it back
    // to the row grid. The count test also keeps the division below from a zero divisor.
    if (panel->scrollbarShown == 0 || panel->notDragging == 0 || Count(panel) <= UNION_LOG_ROWS) {
        return;
    }
    // With 8 entries and scroll 2 this is 2 x 96 / 5 + 48 = 86; the last view, scroll 5, gives
    // 144, the track's end.
    const u32 y = panel->scroll * kTrackLength / (Count(panel) - UNION_LOG_ROWS) + kTrackTop;
    SpriteHandle_SetPosition(thumb, kButtonX, static_cast<s16>(y));
}

void UpdateButtonLooks(UnionPanel *panel)
{
    for (u32 b = 0; b < 2; b++) {
        SpriteHandle *button = panel->buttons[b];
        if (button == nullptr) {
            continue;
        }
        if (panel->pressed[b] != 0) {
            // Frozen at the first frame after 0 and the flag cleared. While the button is held
            // ShowPressed sets the flag again before the next draw; if it does not, the branch
            // below lets the animation finish. A very short tap keeps its flag until this frame is
            // reached, so the press is still seen.
            if (SpriteHandle_GetAnimFrame(button) > 0) {
                SpriteHandle_SetAutoAnimate(button, 0);
                panel->stopped[b] = 1;
                panel->pressed[b] = 0;
            }
        } else if (panel->stopped[b] != 0) {
            // Let go: the rest of the press plays from frame 2.
            SpriteHandle_SetAnimFrame(button, 2);
            SpriteHandle_SetAutoAnimate(button, 1);
            panel->stopped[b] = 0;
        }
    }
}

void ShowPressed(UnionPanel *panel, u32 b)
{
    SpriteHandle *button = panel->buttons[b];
    if (button == nullptr) {
        return;
    }
    // Starts the press when another sequence is showing or the release part (frame 2 on) is
    // playing. Restarting it on each held frame would keep it at frame 0.
    if (SpriteHandle_GetAnimation(button) != kPressedSequences[b] || SpriteHandle_GetAnimFrame(button) > 1) {
        if (kPressedSequences[b] < SpriteHandle_GetAnimationCount(button)) {
            SpriteHandle_SetAnimation(button, kPressedSequences[b]);
        }
        SpriteHandle_SetAutoAnimate(button, 1);
    }
    panel->pressed[b] = 1;
}

void ScrollWithSound(UnionPanel *panel, s32 rows)
{
    if (UnionPanel_Scroll(panel, rows) != 0) {
        Play(UNION_PANEL_SOUND);
    }
}

u32 OwnId(const UnionPanel *panel)
{
    return panel->ownTrainer != nullptr ? TrainerInfo_GetId(panel->ownTrainer) : 0;
}

// The touch hold test; false when the touch is on none of the rectangles.
bool HoldTest(UnionPanel *panel, const SystemInput *input)
{
    if (input->touchHeld == 0) {
        return false;
    }
    const u16 x = input->touchX;
    const u16 y = input->touchY;
    if (kUp.Holds(x, y)) {
        ShowPressed(panel, UNION_PANEL_BUTTON_UP);
        // The pressed look follows the pen on each frame, while the scrolling waits for the ticks
        // of UnionPanel_TickTouch.
        if (panel->touchTick != 0) {
            ScrollWithSound(panel, -1);
        }
        return true;
    }
    if (kDown.Holds(x, y)) {
        ShowPressed(panel, UNION_PANEL_BUTTON_DOWN);
        if (panel->touchTick != 0) {
            ScrollWithSound(panel, 1);
        }
        return true;
    }
    if (kScrollbar.Holds(x, y)) {
        // Asks for no new touch, so a pen sliding in from elsewhere takes the scrollbar as well.
        // It keeps it until lifted, even when it leaves the bar.
        panel->held = UNION_PANEL_HELD_SCROLLBAR;
        return true;
    }
    for (u32 row = 0; row < UNION_LOG_ROWS; row++) {
        if (!kRows[row].Holds(x, y)) {
            continue;
        }
        // A tap needs a touch that begins on the row. A pen that slides onto it asks for no
        // balloon but still counts as a hold, which keeps the keys out.
        if (input->touchNew != 0) {
            if (UnionPanel_Tap(panel, row, OwnId(panel)) != 0) {
                Play(UNION_PANEL_SOUND);
            }
            panel->held = static_cast<s32>(row);
        }
        return true;
    }
    return false;
}

// The drag test: the thumb follows the pen and the view the thumb; a row
// held since the touch began sinks.
bool DragTest(UnionPanel *panel, const SystemInput *input)
{
    if (input->touchHeld == 0) {
        // Lifting the pen is the one thing that ends a hold; DragTest therefore has to run on
        // frames without a touch too.
        panel->held = UNION_PANEL_HELD_NONE;
    }
    if (panel->held == UNION_PANEL_HELD_NONE) {
        panel->notDragging = 1;
        return false;
    }
    if (panel->held == UNION_PANEL_HELD_SCROLLBAR) {
        panel->notDragging = 0;
        const u32 y = input->touchY;
        if (SpriteHandle *thumb = panel->buttons[UNION_PANEL_BUTTON_THUMB]) {
            SpriteHandle_SetPosition(thumb, kButtonX, static_cast<s16>(std::clamp<u32>(y, kTrackTop, kTrackTop + kTrackLength)));
        }
        const u32 count = Count(panel);
        if (count > UNION_LOG_ROWS) {
            // Divides the track by the number of views, count - 3 + 1. With 8 entries there are 6
            // bands of 16 pixels, and y 90 falls into band 2 (80-95), so scroll becomes 2. A pen
            // outside the bands leaves scroll as it is.
            const u32 step = kTrackLength / (count - 2);
            for (u32 i = 0; step > 0 && i <= count - UNION_LOG_ROWS; i++) {
                if (kTrackTop + i * step <= y && y < kTrackTop + (i + 1) * step) {
                    panel->scroll = static_cast<u16>(i);
                    break;
                }
            }
        }
        return true;
    }
    // The press grows while the pen is on the row it began on. If the pen slips off, the row stays
    // as deep as it is until the pen is lifted.
    if (panel->held >= 0 && panel->held < static_cast<s32>(UNION_LOG_ROWS)
        && kRows[panel->held].Holds(input->touchX, input->touchY)) {
        UnionPanelRow &r = panel->rows[panel->held];
        r.press = std::min<s32>(r.press + 1, UNION_PANEL_PRESS_MAX);
    }
    return true;
}

void KeyScroll(UnionPanel *panel, const SystemInput *input)
{
    const u32 count = Count(panel);
    // The look follows the held key and the scroll its repeat. With both keys down L wins.
    if ((input->held & INPUT_KEY_L) != 0) {
        ShowPressed(panel, UNION_PANEL_BUTTON_UP);
        if ((input->repeat & INPUT_KEY_L) != 0 && panel->scroll > 0) {
            ScrollWithSound(panel, -1);
        }
    } else if ((input->held & INPUT_KEY_R) != 0) {
        ShowPressed(panel, UNION_PANEL_BUTTON_DOWN);
        if ((input->repeat & INPUT_KEY_R) != 0 && count > UNION_LOG_ROWS && panel->scroll < count - UNION_LOG_ROWS) {
            ScrollWithSound(panel, 1);
        }
    }
}

void FreeSprites(UnionPanel *panel)
{
    // Sprites go first, then the manager they were added to, then the system. Pointers are cleared
    // on the way, so this serves both a failed MakeSprites and the normal end, one after the other
    // if need be.
    for (SpriteHandle *&button : panel->buttons) {
        if (button != nullptr) {
            SpriteHandle_Delete(button);
            button = nullptr;
        }
    }
    if (panel->spriteSystem == nullptr) {
        return;
    }
    if (panel->spriteManager != nullptr) {
        SpriteSystem_FreeManager(panel->spriteSystem, panel->spriteManager);
        panel->spriteManager = nullptr;
    }
    SpriteSystem_Free(panel->spriteSystem);
    panel->spriteSystem = nullptr;
}

bool SpritesReadable()
{
    if (!FS_DataFileExists(SPRITE_DEFAULT_ANIM_PATH)) {
        return false;
    }
    // Checked as a set before anything is allocated: the buttons need all four members.
    for (u32 member : { kChars, kPalette, kCells, kAnims }) {
        if (!Readable(member)) {
            return false;
        }
    }
    return true;
}

void MakeSprites(UnionPanel *panel)
{
    if (!SpritesReadable()) {
        return;
    }
    const u32 heap = HeapOf();
    panel->spriteSystem = SpriteSystem_New(heap);
    if (panel->spriteSystem == nullptr) {
        return;
    }
    // The field owns the OAM and the transfer managers; the panel only
    // adds its list and resources.
    panel->spriteSystem->ownsOam = 0;
    panel->spriteSystem->ownsTransfers = 0;
    panel->spriteManager = SpriteSystem_NewManager(panel->spriteSystem);
    SpriteSystem *system = panel->spriteSystem;
    SpriteManager *manager = panel->spriteManager;
    // The order matters: the list and the resource tables must exist before the loads fill them.
    // The palette load reports failure by a negative number, the others by zero. Any failure
    // undoes the whole set and the panel goes on without buttons.
    if (manager == nullptr || SpriteSystem_InitSpriteList(system, manager, 10) == 0
        || !SpriteSystem_InitResources(system, manager, kCapacities)
        || !SpriteSystem_LoadChars(system, manager, kArchive, kChars, Compression(kChars), SPRITE_SCREEN_SUB, kSpriteSet)
        || SpriteSystem_LoadPalette(system, manager, kArchive, kPalette, Compression(kPalette), 1, SPRITE_SCREEN_SUB,
               kSpriteSet)
            < 0
        || !SpriteSystem_LoadCellBank(system, manager, kArchive, kCells, Compression(kCells), kSpriteSet)
        || !SpriteSystem_LoadCellAnimBank(system, manager, kArchive, kAnims, Compression(kAnims), kSpriteSet)) {
        FreeSprites(panel);
        return;
    }
    // Places the sub screen 192 pixels, one screen height, below the main one in the renderer's
    // space, in fixed point.
    SpriteRenderer_SetSubSurfacePosition(SpriteSystem_GetRenderer(system), 0, 192 * FX_ONE);
    for (u32 b = 0; b < UNION_PANEL_BUTTONS; b++) {
        SpriteHandleTemplate t {};
        t.x = kButtonX;
        t.y = kButtonY[b];
        t.sequence = kButtonSequences[b];
        t.screen = SPRITE_SCREEN_SUB;
        for (s32 &id : t.resourceIds) {
            id = kSpriteSet;
        }
        // No multi-cell resources are loaded, so the shared id set above must be taken back for
        // these two.
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
        t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
        SpriteHandle *handle = SpriteSystem_AddSprite(system, manager, &t);
        // A handle without a sprite is dropped, so the rest of the code has to test for null
        // alone.
        if (handle != nullptr && handle->sprite == nullptr) {
            SpriteHandle_Delete(handle);
            handle = nullptr;
        }
        if (handle != nullptr) {
            SpriteHandle_SetAutoAnimate(handle, 1);
            if (kButtonSequences[b] < SpriteHandle_GetAnimationCount(handle)) {
                SpriteHandle_SetAnimation(handle, kButtonSequences[b]);
            }
        }
        panel->buttons[b] = handle;
    }
    if (panel->buttons[UNION_PANEL_BUTTON_THUMB] != nullptr) {
        // Hidden until PlaceThumb finds the scrollbar shown.
        SpriteHandle_SetDrawFlag(panel->buttons[UNION_PANEL_BUTTON_THUMB], 0);
    }
}

void AddWindows(UnionPanel *panel)
{
    for (u32 row = 0; row < UNION_LOG_ROWS; row++) {
        UnionPanelRow &r = panel->rows[row];
        const u8 layer = static_cast<u8>(kFirstSubLayer + row);
        const u8 top = static_cast<u8>(8 * row);
        // The windows share one tile area without overlap. The frame graphics end at tile 160,
        // where the names begin with 16 tiles each (8 x 2); the sentences follow from 208 with 135
        // (27 x 5) and the relations from 613 with 30 (15 x 2). A change of size or base here must
        // keep these runs apart.
        Window_Add(panel->bgConfig, &r.name, layer, 1, top + 1, 8, 2, kTextPalette, static_cast<u16>(16 * (row + 10)));
        Window_Add(panel->bgConfig, &r.sentence, layer, 2, top + 3, 27, 5, kTextPalette, static_cast<u16>(135 * row + 208));
        Window_Add(panel->bgConfig, &r.relation, layer, 12, top + 1, 15, 2, kTextPalette, static_cast<u16>(30 * row + 613));
        for (Window *window : { &r.name, &r.sentence, &r.relation }) {
            Window_FillColor(window, 0);
            Window_PutAndCopy(window);
        }
    }
}

} // namespace

void UnionPanel_SetUpLayers(UnionPanel *panel)
{
    BgConfig *config = panel->bgConfig;
    // Set before the early return, since the touch tick runs for a panel without a screen too.
    panel->touchDelay = 8;
    panel->touchInterval = 4;
    panel->touchCountdown = static_cast<s8>(panel->touchDelay);
    panel->notDragging = 1;
    if (config == nullptr || !Archive_Exists(kArchive)) {
        // A null config is the mark of a panel without a screen: drawn stays 0, the later set-up
        // and drawing are skipped, and the log and the view carry on.
        panel->bgConfig = nullptr;
        return;
    }
    const u32 heap = HeapOf();
    for (u32 n = 0; n < 4; n++) {
        BgTemplate t {};
        t.bufferSize = 2048;
        t.screenSize = BG_SCREEN_SIZE_32x32;
        t.screenBase = kScreenBases[n];
        t.charBase = 0;
        t.priority = kPriorities[n];
        Bg_InitLayer(config, kFirstSubLayer + n, &t, BG_TYPE_TEXT);
        // Layer 3 is left out because its map is loaded whole from member 4 below.
        if (n < 3) {
            Bg_ClearTilemap(config, kFirstSubLayer + n);
        }
    }
    // 1 means the layers exist and must be released; 2, set after the sprites and windows, lets
    // the drawing begin.
    panel->drawn = 1;
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 0);
    if (Readable(0)) {
        Graphics_LoadPalette(kArchive, 0, GRAPHICS_PALETTE_SUB_BG, 0, 96, heap);
    }
    if (Readable(2)) {
        // The limit of 5120 bytes is 160 tiles of 32 bytes, just up to the first window's tiles.
        Graphics_LoadBgTiles(kArchive, 2, config, kFrameLayer, 0, 5120, Compression(2), heap);
    }
    if (Readable(4)) {
        Graphics_LoadBgTilemap(kArchive, 4, config, kFrameLayer, 0, kFrameUpload, Compression(4), heap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        Font_LoadPaletteA(GRAPHICS_PALETTE_SUB_BG, kTextPalette * 32, heap);
    }
    panel->stringTemplate = StringTemplate_New(heap);
    panel->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, UNION_PANEL_TEXT_BANK, heap);
    if (Readable(3)) {
        ScreenBlock *frames = nullptr;
        // The frames point into the loaded file, so it stays in memory for as long as rows are
        // drawn.
        panel->screenFile = Graphics_GetScreenData(kArchive, 3, Compression(3), &frames, heap);
        panel->frames = panel->screenFile != nullptr ? frames : nullptr;
    }
    Input_SetKeyRepeat(kKeyRepeatRate, kKeyRepeatDelay);
}

void UnionPanel_SetUpSprites(UnionPanel *panel)
{
    if (panel->bgConfig == nullptr) {
        return;
    }
    MakeSprites(panel);
    if (Font_IsLoaded(1)) {
        // UnionPanel_FreeScreen switches the font back to its file; it does so under drawn 2,
        // which is set at the end of this set-up.
        Font_UseGlyphsInMemory(1, HeapOf());
    }
    AddWindows(panel);
    // The layers stayed hidden since the first step, so the half-built screen is not seen.
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
            | DISPLAY_LAYER_OBJ,
        1);
    panel->drawn = 2;
}

void UnionPanel_TickTouch(UnionPanel *panel)
{
    const SystemInput *input = Input_GetState();
    panel->touchTick = 0;
    // A new touch ticks at once. With the delay of 8 the next tick comes on the ninth held frame,
    // when the countdown passes below 0, and with the interval of 4 on each fifth frame after
    // that.
    if (input->touchNew != 0) {
        panel->touchTick = 1;
    } else if (input->touchHeld != 0) {
        panel->touchCountdown--;
        if (panel->touchCountdown < 0) {
            panel->touchTick = 1;
            panel->touchCountdown = static_cast<s8>(panel->touchInterval);
        }
    }
    // The long first delay returns on release alone; a pen sliding from one button to the other
    // keeps the fast rhythm.
    if (input->touchHeld == 0) {
        panel->touchCountdown = static_cast<s8>(panel->touchDelay);
    }
}

void UnionPanel_HandleInput(UnionPanel *panel)
{
    const SystemInput *input = Input_GetState();
    // HoldTest comes first because it sets what is held and DragTest acts on it. Both run on each
    // call, with their results kept apart, since DragTest must also clear a hold that has ended.
    // The keys get their turn when the pen has hold of nothing.
    const bool held = HoldTest(panel, input);
    const bool dragged = DragTest(panel, input);
    if (!held && !dragged) {
        KeyScroll(panel, input);
    }
}

void UnionPanel_Draw(UnionPanel *panel)
{
    if (panel->drawn == 2) {
        RedrawRows(panel);
    }
    // After the redraw, which puts flat frames, and outside the test so that presses wear off
    // without a screen as well.
    AnimatePresses(panel);
    if (panel->drawn != 2) {
        return;
    }
    // The thumb and the button looks are set before the sprite update, so that it works with this
    // frame's state.
    PlaceThumb(panel);
    UpdateButtonLooks(panel);
    if (panel->spriteManager != nullptr) {
        SpriteSystem_UpdateSprites(panel->spriteManager);
    }
}

void UnionPanel_FreeScreen(UnionPanel *panel)
{
    // The sprites, texts and frame file have null tests of their own and are freed before the test
    // on drawn, whatever stage the set-up had reached.
    FreeSprites(panel);
    if (panel->texts != nullptr) {
        MessageLoader_Free(panel->texts);
        panel->texts = nullptr;
    }
    if (panel->stringTemplate != nullptr) {
        StringTemplate_Free(panel->stringTemplate);
        panel->stringTemplate = nullptr;
    }
    if (panel->screenFile != nullptr) {
        Heap_Free(panel->screenFile);
        panel->screenFile = nullptr;
        panel->frames = nullptr;
    }
    if (panel->bgConfig == nullptr || panel->drawn == 0) {
        return;
    }
    if (panel->drawn == 2 && Font_IsLoaded(1)) {
        Font_UseGlyphsFromFile(1);
    }
    for (UnionPanelRow &r : panel->rows) {
        for (Window *window : { &r.name, &r.sentence, &r.relation }) {
            // A panel deleted between its two set-up steps has layers but no windows yet, hence
            // the test.
            if (Window_IsInUse(window)) {
                Window_Remove(window);
            }
        }
    }
    // The layers are hidden before their tilemap buffers go.
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 0);
    for (u32 n = 0; n < 4; n++) {
        Bg_FreeTilemapBuffer(panel->bgConfig, kFirstSubLayer + n);
    }
    // Back to 0, so that a second call finds nothing left to release.
    panel->drawn = 0;
}
