/*
 * Runs the wall-digging minigame as a frame-driven state machine: it closes the field map, draws
 * the wall, takes strikes until the pieces are uncovered or the gauge is empty, hands over the
 * finds and brings the map back. UndergroundDig_StartScreen allocates the one DigScreen and a task
 * that calls one entry of kStates per frame; StateFinish or DigScreen_Abort frees both. The wall
 * itself lives outside the screen and is reached through Wall(), while DigScreen holds the timers
 * and drawing state. Play goes on without a picture when the art or heap is absent, since the
 * drawing helpers test Drawn().
 */
#include "game/underground/dig_screen.h"

#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// A child heap carved out of heap 3 for the tiles, buffers and BgConfig of this screen. The wipes
// that run while the field owns the display use heap 4 instead.
constexpr u32 kHeap = 29;
constexpr u32 kParentHeap = 3;
constexpr u32 kHeapSize = 0x50000;
constexpr u32 kFieldHeap = 4;
// The box on the dig screen's layers: its window and frame tiles clear of the art.
constexpr u16 kDigBoxWindowTile = 301;
constexpr u16 kDigBoxFrameTile = 482;
constexpr u8 kDigBoxPalette = 10;
constexpr u32 kArtArchive = 52;
constexpr u32 kPartsArchive = 55;
constexpr u32 kAnimArchive = 64;
constexpr u32 kTrapArchive = 50;
constexpr u32 kRockTilesMember = 9;
constexpr u32 kRockPaletteMember = 26;
constexpr u32 kWindowPaletteMember = 52;
// Layers 0 and 1 share character base 1, so the pieces' tiles must start beyond the screen art and
// the box's window and frame tiles.
constexpr u32 kFirstPieceTile = 617;
constexpr u32 kItems = 4;
constexpr u32 kPaletteColours = 96;
constexpr u32 kMsgCount = 62;
constexpr u32 kMsgCollapsed = 63;
constexpr u32 kMsgAllFound = 64;
constexpr u32 kMsgListFull = 65;
constexpr u32 kMsgSphere = 69;
constexpr u32 kMsgTreasure = 17;
constexpr u32 kMsgFirstDig = 85;
constexpr u32 kScoreDig = 30;
constexpr u32 kFullList = 40;
constexpr u32 kWaitFrames = 60;
constexpr u8 kToolColumnX = 207;
constexpr u8 kWallTop = 32;
constexpr u32 kSoundStart = 1354;
constexpr u32 kSoundFound = 1507;
constexpr u32 kSoundJingle = 1701;
constexpr u32 kSoundFlash = 1703;
constexpr u32 kSoundButton = 1500;
constexpr u32 kSoundCollapse = 1697;
constexpr u32 kSoundRock = 1700;
constexpr u32 kSoundLight = 1698;
constexpr u32 kSoundHeavy = 1699;
// Colour offsets into a piece's stored palette, one entry per frame: 254 leaves the colours as
// they are for a frame and 255 ends the flash. The last offset before the end is 0, so the piece
// finishes in its normal colours.
constexpr u8 kFlash[16] = { 32, 254, 64, 254, 32, 254, 0, 254, 32, 254, 64, 254, 32, 254, 0, 255 };
// Indexed by the layers left on a cell; the four numbers are its top left, top right, bottom left
// and bottom right tiles. They count from the start of the rock tile file, so DrawLayers adds 1.
constexpr u16 kRockTiles[DIG_MAX_LAYERS + 1][4] = {
    { 14, 15, 30, 31 }, { 10, 11, 26, 27 }, { 8, 9, 24, 25 }, { 6, 7, 22, 23 },
    { 4, 5, 20, 21 }, { 2, 3, 18, 19 }, { 0, 1, 16, 17 },
};
// Heavy unselected, pressed, selected; then the light button's.
constexpr u16 kButtonLooks[2][3] = { { 18, 24, 30 }, { 36, 42, 48 } };
// Tilemap rows, indexed by tool number like kButtonLooks: row 6 is pixel 48 and row 15 is pixel
// 120.
constexpr u8 kButtonTop[2] = { 6, 15 };

const VramBankTemplate kBanks = { 1, 0, 128, 0, 16, 0, 256, 0, 6, 96 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };

// Zeroed on allocation, and several fields rely on it: 0 means no flash, no shake, no jingle
// pending and no heap made.
struct DigScreen {
    u32 state;
    // Shared by the states: it counts up in the opening pauses and down before the all-found
    // message and during the collapse. Each state that hands over to a counting one sets it first.
    u32 counter;
    u32 itemCount;
    FieldSystem *fieldSystem;
    // Frames until the jingle for an exposed piece, 0 when none is due. It runs down only in
    // HandleTouch, so leaving the play state silences a pending one.
    s32 jingleTimer;
    u16 palettes[kItems][kPaletteColours];
    u8 paletteLoaded[kItems];
    // 0 when idle, else the position in kFlash plus 1.
    s32 flashStep[kItems];
    // Set by AnnounceNext and read by TakeNext, so the size stored is the size the message named.
    u32 sphereSize;
    u32 waitTimer;
    // 1 when all pieces were found, 0 after a collapse; sent with the end command.
    u8 result;
    BgConfig *config;
    // The next free tile for a piece's graphics; DrawPiece moves it on.
    u32 pieceTile;
    // 2 on the frame a touch lands right of the wall, 3 on the next, when the pressed button
    // changes to its selected look. It then counts on until the byte wraps to 0 or a new touch
    // sets it back to 2.
    u8 toolTouch;
    u8 buttonLit;
    u8 shakeFrame;
    s8 shakeX;
    s8 shakeY;
    u8 undrawn;
    // Set only when this screen created the heap, so that DestroyScreen leaves alone one that
    // already existed.
    u8 heapMade;
};

DigScreen *sScreen;
SysTask *sTask;

// Callers below use the result unchecked; UndergroundDig_StartScreen refuses to begin without a
// wall.
DigWall *Wall()
{
    return UndergroundDig_GetWall();
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

UndergroundBlock *Block()
{
    return UndergroundBlock_Get(UndergroundField_GetSaveData(sScreen->fieldSystem));
}

bool NewTouch()
{
    return Input_GetState()->touchNew != 0;
}

bool TouchOrA()
{
    return NewTouch() || (Input_NewKeys() & INPUT_KEY_A) != 0;
}

// The screen's own heap while it exists, else the field's.
u32 WipeHeap()
{
    return Heap_Exists(kHeap) ? kHeap : kFieldHeap;
}

// Moves to the following entry of kStates, so the order of that table is part of the flow.
void Next()
{
    sScreen->state++;
}

// Every member the screen reads lies whole in its file: a container cut
// short leaves the screen undrawn rather than half drawn.
bool ArtPresent()
{
    for (u32 archive : { kArtArchive, kPartsArchive, kAnimArchive, kTrapArchive }) {
        if (!Archive_Exists(archive)) {
            return false;
        }
    }
    // A member size of 0 counts as missing.
    auto whole = [](u32 archive, u32 member) { return Archive_GetMemberSizeById(archive, member) != 0; };
    for (u32 member = 0; member < 3; member++) {
        if (!whole(kArtArchive, member)) {
            return false;
        }
    }
    for (u32 member = 1; member <= 7; member++) {
        if (!whole(kAnimArchive, member)) {
            return false;
        }
    }
    if (!whole(kPartsArchive, kRockTilesMember) || !whole(kPartsArchive, kRockPaletteMember)
        || !whole(kTrapArchive, kWindowPaletteMember)) {
        return false;
    }
    // Every row of the piece table is checked, not just the pieces in this wall, because the
    // pieces are chosen only after this test.
    for (u32 row = 0; row < DIG_PIECE_ROWS; row++) {
        const DigPieceDef *def = DigPieces_Get(row);
        if (!whole(kPartsArchive, def->tileMember) || !whole(kPartsArchive, def->paletteMember)) {
            return false;
        }
    }
    return true;
}

// False both when art is missing and when the heap or BgConfig could not be made. Rules, messages
// and saving do not depend on it.
bool Drawn()
{
    return sScreen->config != nullptr && sScreen->undrawn == 0;
}

// Rewrites the whole rock layer from layerGrid. A cell is 2 by 2 tiles and the wall starts at tile
// row 4, which is pixel 32 (kWallTop): row 1, column 3 goes to tile column 6, tile row 6.
void DrawLayers()
{
    if (!Drawn()) {
        return;
    }
    const DigWall *wall = Wall();
    for (u32 r = 0; r < DIG_ROWS; r++) {
        for (u32 c = 0; c < DIG_COLUMNS; c++) {
            // Clamped so that an out-of-range cell cannot index past kRockTiles.
            const u8 layers = wall->layerGrid[r][c] <= DIG_MAX_LAYERS ? wall->layerGrid[r][c] : DIG_MAX_LAYERS;
            const u16 *t = kRockTiles[layers];
            // The low bits hold the tile and bits 12 to 15 the palette, here 2. With 6 layers the
            // first tile is 0 + 1, giving entry 0x2001.
            const u16 block[4] = { static_cast<u16>((t[0] + 1) | 2 << 12), static_cast<u16>((t[1] + 1) | 2 << 12),
                static_cast<u16>((t[2] + 1) | 2 << 12), static_cast<u16>((t[3] + 1) | 2 << 12) };
            Bg_WriteTilemapRect(sScreen->config, 2, block, static_cast<u8>(2 * c), static_cast<u8>(4 + 2 * r), 2, 2);
        }
    }
    Bg_CopyTilemapToVram(sScreen->config, 2);
}

// Writes a 6 by 8 tile button into layer 1's buffer only; the caller must copy the tilemap to VRAM
// for it to show.
void DrawButton(u32 button, u32 look)
{
    if (!Drawn()) {
        return;
    }
    u16 entries[8][6];
    for (u32 r = 0; r < 8; r++) {
        for (u32 c = 0; c < 6; c++) {
            // The button sheet is 54 tiles wide, so one row down is 54 further. The light button
            // pressed, row 1, column 2, is 42 + 54 + 2 = 98.
            entries[r][c] = static_cast<u16>(kButtonLooks[button][look] + 54 * r + c);
        }
    }
    Bg_WriteTilemapRect(sScreen->config, 1, entries, 26, kButtonTop[button], 6, 8);
}

// Draws the used-up part of the gauge from tile column 25 leftwards, one column per 8 points lost.
// A gauge of 150 rounds down to 148, and (200 - 148) / 8 gives 6 columns, 25 down to 20. Columns
// drawn earlier are not cleared.
void DrawGauge()
{
    if (!Drawn()) {
        return;
    }
    const u32 q = 4 * (Wall()->gauge / 4u);
    const u32 columns = (200 - q) / 8;
    for (u32 i = 0; i < columns && i <= 25; i++) {
        for (u32 j = 0; j < 4; j++) {
            // The crack art repeats every three columns, taking tiles 11, 10, 9 and then 11 again;
            // each of the four rows is 54 tiles further on.
            const u16 tile = static_cast<u16>(11 + 54 * j - (i % 3));
            Bg_WriteTilemapRect(sScreen->config, 0, &tile, static_cast<u8>(25 - i), static_cast<u8>(j), 1, 1);
        }
    }
    Bg_CopyTilemapToVram(sScreen->config, 0);
}

// Uploads one piece's tiles and places them on layer 1, under the rock. Items take palette slot +
// 3, so each can flash alone, while rocks share palette 7.
void DrawPiece(u32 slot)
{
    const DigPiece &piece = Wall()->pieces[slot];
    const DigPieceDef *def = piece.def;
    const u32 tiles = def->width * def->height;
    const bool item = piece.item < DIG_FIRST_ROCK;
    const u32 palette = item ? slot + 3 : 7;
    if (item && slot < kItems) {
        // The colours are kept for the found flash (three looks of 32).
        PaletteBlock *block = nullptr;
        void *file = Graphics_GetPaletteData(kPartsArchive, def->paletteMember, &block, kHeap);
        if (file != nullptr && block != nullptr && block->colors != nullptr && block->size >= 32) {
            // Never more than the 192 bytes of the slot's store, whatever the file holds.
            const u32 bytes = block->size < sizeof sScreen->palettes[slot] ? block->size : sizeof sScreen->palettes[slot];
            std::memcpy(sScreen->palettes[slot], block->colors, bytes);
            sScreen->paletteLoaded[slot] = 1;
            // Only the first 32 bytes, one palette of 16 colours, go to VRAM now; AnimateFound
            // loads the others.
            Bg_LoadPalette(0, sScreen->palettes[slot], 32, palette * 32);
        }
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    Graphics_LoadBgTiles(kPartsArchive, def->tileMember, sScreen->config, 1, sScreen->pieceTile, tiles * 32, 0, kHeap);
    u32 tile = sScreen->pieceTile;
    for (u32 y = 0; y < def->height; y++) {
        for (u32 x = 0; x < def->width; x++, tile++) {
            // The shape is kept in cells of 2 by 2 tiles, hence the halving. An empty cell still
            // uses up its tile numbers, as the loop header advances tile even on continue; the
            // file holds the full rectangle.
            if (!DigPiece_HasCell(def, x / 2, y / 2)) {
                continue;
            }
            const u16 entry = static_cast<u16>(tile | palette << 12);
            Bg_WriteTilemapRect(sScreen->config, 1, &entry, static_cast<u8>(2 * piece.column + x),
                static_cast<u8>(4 + 2 * piece.row + y), 1, 1);
        }
    }
    sScreen->pieceTile += tiles;
}

// Offsets and scheduled tilemap updates are applied here, in the vertical blank, so a frame is not
// changed halfway down. The null tests cover a screen already torn down.
void VBlank(void *)
{
    if (sScreen == nullptr || sScreen->config == nullptr) {
        return;
    }
    if (sScreen->shakeFrame != 0) {
        for (u32 layer = 0; layer < 3; layer++) {
            Bg_SetOffset(sScreen->config, layer, 0, sScreen->shakeX);
            Bg_SetOffset(sScreen->config, layer, 3, sScreen->shakeY);
        }
    }
    Bg_RunScheduledUpdates(sScreen->config);
}

BgTemplate Layer(u32 bufferSize, u8 screenBase, u8 charBase, u8 priority)
{
    BgTemplate t {};
    t.bufferSize = bufferSize;
    t.screenSize = BG_SCREEN_SIZE_32x32;
    t.screenBase = screenBase;
    t.charBase = charBase;
    t.priority = priority;
    return t;
}

// Resets the wall, sets up the display and chooses the pieces. The pieces are generated even when
// nothing can be drawn, so the dig can still be played and its result sent.
void CreateScreen()
{
    DigWall *wall = Wall();
    DigWall_Reset(wall);
    Display_ShowMainLayers(0x0F, 0);
    // The wall is struck by touch: the main engine goes to the lower screen.
    Display_SetTopEngine(0);
    if (!Heap_Exists(kHeap) && Heap_Create(kParentHeap, kHeap, kHeapSize) != 0) {
        sScreen->heapMade = 1;
    }
    if (!ArtPresent()) {
        sScreen->undrawn = 1;
        std::fprintf(stderr, "dig screen: its art (archives 52, 55, 64, 50) is missing or short; undrawn\n");
    }
    // Video memory is left alone unless the picture can really be drawn.
    if (Heap_Exists(kHeap) && sScreen->undrawn == 0) {
        Display_SetVramBanks(&kBanks);
        sScreen->config = Bg_NewConfig(kHeap);
    }
    if (sScreen->config != nullptr) {
        VBlank_SetCallback(VBlank, nullptr);
        Bg_SetGraphicsModes(&kModes);
        const BgTemplate layers[4] = { Layer(0x1000, 24, 1, 0), Layer(0x1000, 26, 1, 1), Layer(0x1000, 28, 2, 2),
            Layer(0x800, 31, 0, 3) };
        for (u32 i = 0; i < 4; i++) {
            Bg_InitLayer(sScreen->config, i, &layers[i], BG_TYPE_TEXT);
            Bg_ClearTilemap(sScreen->config, i);
            Bg_ClearTilesRange(i, 32, 0, kHeap);
        }
        Graphics_LoadPalette(kArtArchive, 1, GRAPHICS_PALETTE_MAIN_BG, 0, 96, kHeap);
        Graphics_LoadBgTiles(kArtArchive, 0, sScreen->config, 0, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kArtArchive, 2, sScreen->config, 0, 0, 0, 0, kHeap);
        // Byte offset 320 is palette 10 (320 / 32), which is kDigBoxPalette; the 128 bytes fill
        // palettes 10 to 13.
        Graphics_LoadPalette(kTrapArchive, kWindowPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 320, 128, kHeap);
        Graphics_LoadPalette(kPartsArchive, kRockPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 7 * 32, 32, kHeap);
        // From here until DestroyScreen the visit's first box prints on this screen's layers.
        UndergroundMessageBox_SetGraphics(Box(), sScreen->config, kDigBoxFrameTile, kDigBoxWindowTile, kDigBoxPalette);
    }
    SaveData *save = UndergroundField_GetSaveData(sScreen->fieldSystem);
    const TrainerInfo *trainer = save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr;
    // The column that weights the choice of pieces comes from the trainer id, or 0 without a save,
    // and from whether the national index is on.
    const u32 column = DigWall_WeightColumn(trainer != nullptr ? TrainerInfo_GetId(trainer) : 0,
        UndergroundField_IsNationalIndexOn(sScreen->fieldSystem));
    const UndergroundBlock *block = Block();
    sScreen->itemCount = DigWall_GeneratePieces(wall, column, !UndergroundBlock_HasDug(block), block);
    sScreen->pieceTile = kFirstPieceTile;
    for (u32 slot = 0; Drawn() && slot < DIG_SLOTS; slot++) {
        if (wall->pieces[slot].def != nullptr) {
            DrawPiece(slot);
        }
    }
}

// Second half of the setup, one frame after CreateScreen: it fills in the rock and gauge and sends
// layer 1, with the pieces and buttons written so far, to VRAM.
void DrawScreen()
{
    DigWall *wall = Wall();
    wall->tool = DIG_TOOL_LIGHT;
    sScreen->buttonLit = DIG_TOOL_LIGHT;
    DrawButton(0, 0);
    DrawButton(1, 2);
    DigWall_GenerateLayers(wall);
    if (Drawn()) {
        Bg_CopyTilemapToVram(sScreen->config, 1);
        // From tile 1: tile 0 stays empty for the cells without rock.
        Graphics_LoadBgTiles(kPartsArchive, kRockTilesMember, sScreen->config, 2, 1, 0, 0, kHeap);
        for (u32 i = 0; i < 4; i++) {
            // Reverses the priorities given at creation. Priority 0 is frontmost, so the rock on
            // layer 2 now hides the pieces on layer 1, which lie over the art on layer 0.
            Bg_SetPriority(i, 3 - i);
        }
    }
    DrawLayers();
    DrawGauge();
}

// Undoes CreateScreen, also when only part of it took place. The box and the VBlank callback let
// go of the config before it is freed, and the heap that holds it goes last.
void DestroyScreen()
{
    // The field draws its map with the main engine on the upper screen.
    Display_SetTopEngine(1);
    if (sScreen->config != nullptr) {
        UndergroundMessageBox_SetGraphics(Box(), nullptr, UNDERGROUND_BOX_FRAME_TILE, UNDERGROUND_BOX_WINDOW_TILE);
        for (u32 i = 0; i < 4; i++) {
            Bg_FreeTilemapBuffer(sScreen->config, i);
        }
        VBlank_SetCallback(nullptr, nullptr);
        Heap_Free(sScreen->config);
        sScreen->config = nullptr;
    }
    if (sScreen->heapMade != 0) {
        Heap_Destroy(kHeap);
        sScreen->heapMade = 0;
    }
}

void StartShake()
{
    sScreen->shakeFrame = 1;
}

// Advances a shake whose length and width grow with the gauge lost. At 100 lost, frames 2 to 6
// move the layers, 7 to 10 hold them at 0, and frame 11 ends it. The frames at 0 matter because
// VBlank writes no offsets once shakeFrame is 0.
void UpdateShake()
{
    if (sScreen->shakeFrame == 0) {
        return;
    }
    sScreen->shakeFrame++;
    const u32 lost = DIG_GAUGE_FULL - Wall()->gauge;
    if (sScreen->shakeFrame <= lost / 15) {
        // At 100 lost d is 5, and taking off d / 2 = 2 centres the offset around 0.
        const u32 d = lost / 50 + 3;
        sScreen->shakeX = static_cast<s8>(static_cast<s32>(DigRandom_Next(&Wall()->random, d)) - static_cast<s32>(d / 2));
        sScreen->shakeY = static_cast<s8>(static_cast<s32>(DigRandom_Next(&Wall()->random, d)) - static_cast<s32>(d / 2));
    } else {
        sScreen->shakeX = 0;
        sScreen->shakeY = 0;
    }
    if (sScreen->shakeFrame > lost / 10) {
        sScreen->shakeFrame = 0;
    }
}

// Steps each piece's flash by one frame. A flash takes 16 calls, the last of which meets the 255
// and clears the step.
void AnimateFound()
{
    for (u32 i = 0; i < kItems; i++) {
        if (sScreen->flashStep[i] == 1) {
            Sound_PlayEffect(kSoundFlash);
        }
    }
    for (u32 i = 0; i < kItems; i++) {
        const s32 k = sScreen->flashStep[i];
        if (k == 0) {
            continue;
        }
        const u8 e = kFlash[k - 1];
        if (e == 255) {
            sScreen->flashStep[i] = 0;
            continue;
        }
        sScreen->flashStep[i] = k + 1;
        if (e != 254 && sScreen->paletteLoaded[i] != 0 && e + 16u <= kPaletteColours) {
            Bg_LoadPalette(0, &sScreen->palettes[i][e], 32, (i + 3) * 32);
        }
    }
}

// Starts the flash of each piece reported as newly uncovered, one bit per piece in fresh, and
// passes on whether all are out.
void CheckUncovered(u32 *all)
{
    u32 fresh = 0;
    *all = DigWall_CheckUncovered(Wall(), sScreen->itemCount, &fresh);
    for (u32 i = 0; i < kItems; i++) {
        if ((fresh >> i & 1) != 0) {
            sScreen->flashStep[i] = 1;
        }
    }
}

// Chooses the tool. The touched button shows its pressed look for a frame and the other goes
// unselected at once; on the next frame the lit one is drawn as selected.
void HandleToolTouch(u16 x, u16 y)
{
    DigWall *wall = Wall();
    if (sScreen->toolTouch == 2 && x >= 215 && x <= 251) {
        s32 button = -1;
        if (y >= 44 && y <= 109) {
            button = 0;
        } else if (y >= 115 && y <= 173) {
            button = 1;
        }
        if (button >= 0) {
            wall->tool = static_cast<u8>(button);
            sScreen->buttonLit = static_cast<u8>(button);
            DrawButton(static_cast<u32>(button), 1);
            DrawButton(static_cast<u32>(1 - button), 0);
            Sound_PlayEffect(kSoundButton);
            if (Drawn()) {
                Bg_CopyTilemapToVram(sScreen->config, 1);
            }
        }
    } else if (sScreen->toolTouch == 3) {
        DrawButton(sScreen->buttonLit, 2);
    }
    if (sScreen->toolTouch >= 3 && Drawn()) {
        Bg_CopyTilemapToVram(sScreen->config, 1);
    }
    if (sScreen->toolTouch > 1) {
        sScreen->toolTouch = static_cast<u8>(sScreen->toolTouch + 1);
    }
}

// One frame of play: own strike, jingle, tool buttons, remote strikes, then the end tests.
void HandleTouch()
{
    DigWall *wall = Wall();
    if (sScreen->toolTouch == 1) {
        sScreen->toolTouch = 0;
    }
    const SystemInput *input = Input_GetState();
    if (input->touchNew != 0) {
        // Pixel 207 is the last one before tile column 26, where the buttons begin; touches above
        // pixel 32 on the wall side do nothing.
        if (input->touchX <= kToolColumnX && input->touchY >= kWallTop) {
            const DigStrike strike = DigWall_Strike(wall, input->touchX, input->touchY, wall->tool);
            DigScreen_ShowStrike(strike, wall->tool);
            const u8 point[2] = { static_cast<u8>(input->touchX), static_cast<u8>(input->touchY) };
            UndergroundLink_Get().send(UNDERGROUND_CMD_DIG_STRIKE, point, sizeof point);
            DigWall_Drain(wall, wall->tool);
            DrawLayers();
            DrawGauge();
            StartShake();
        } else if (input->touchX > kToolColumnX) {
            sScreen->toolTouch = 2;
        }
    }
    if (sScreen->jingleTimer > 0 && --sScreen->jingleTimer == 0) {
        Sound_PlayEffect(kSoundJingle);
    }
    HandleToolTouch(input->touchX, input->touchY);
    // Remote strikes change only the rock here: the gauge is not redrawn and no shake starts. They
    // come before the uncovered test, so a piece they free counts in the same frame.
    if (UndergroundDig_ApplyRemoteStrikes() != 0) {
        DrawLayers();
    }
    u32 all = 0;
    CheckUncovered(&all);
    // Tested before the gauge, so a last strike that both frees the final piece and empties the
    // gauge counts as a success.
    if (all != 0) {
        UndergroundBlock_SetDug(Block());
        SaveData *save = UndergroundField_GetSaveData(sScreen->fieldSystem);
        if (save != nullptr) {
            GameRecords_AddScore(SaveData_GetGameRecords(save), kScoreDig);
        }
        sScreen->result = 1;
        sScreen->counter = 25;
        sScreen->state = 14;
    } else if (wall->gauge == 0) {
        // A collapse also marks the player as having dug, so the first-dig message is not shown
        // next time.
        UndergroundBlock_SetDug(Block());
        sScreen->result = 0;
        sScreen->counter = 45;
        sScreen->state = 22;
    }
}

bool ShowHeld(u32 entry, bool instant)
{
    if (instant) {
        UndergroundMessageBox_ShowEntryAtOnce(Box(), entry, 0, nullptr);
    } else {
        UndergroundMessageBox_ShowEntry(Box(), entry, 0, nullptr);
    }
    return UndergroundMessageBox_IsOpen(Box()) != 0;
}

bool Printing()
{
    return UndergroundMessageBox_IsPrinting(Box()) != 0;
}

void CloseBox()
{
    UndergroundMessageBox_Close(Box());
}

// Shows the message for the first piece still marked uncovered and answers 0 when none is left.
// The mark stays, so that TakeNext finds the same piece.
u32 AnnounceNext()
{
    DigWall *wall = Wall();
    for (u32 i = 0; i < sScreen->itemCount && i < DIG_SLOTS; i++) {
        if (wall->pieces[i].uncovered != 1) {
            continue;
        }
        const u32 item = wall->pieces[i].item;
        sScreen->sphereSize = DigWall_SphereSize(wall, item);
        UndergroundMessageBox *box = Box();
        if (Underground_IsSphereItem(item)) {
            UndergroundMessageBox_SetBank629Word(box, 2, item);
            UndergroundMessageBox_SetNumber(box, 1, sScreen->sphereSize, 2);
            ShowHeld(kMsgSphere, false);
        } else {
            UndergroundMessageBox_SetBank629Word(box, 2, item);
            UndergroundMessageBox_CapitalizeSlot(box, 2);
            ShowHeld(kMsgTreasure, false);
        }
        return 1;
    }
    return 0;
}

// Puts the piece just announced into the player's goods. Answers 1 when it could not be stored and
// the list-full message is up, 0 otherwise.
u32 TakeNext()
{
    DigWall *wall = Wall();
    u32 slot = DIG_SLOTS;
    for (u32 i = 0; i < sScreen->itemCount && i < DIG_SLOTS; i++) {
        if (wall->pieces[i].uncovered == 1) {
            slot = i;
            break;
        }
    }
    if (slot == DIG_SLOTS) {
        return 0;
    }
    // Cleared before storing, so a piece that finds no room is not announced again without end.
    wall->pieces[slot].uncovered = 0;
    const u32 item = wall->pieces[slot].item;
    UndergroundBlock *block = Block();
    auto *goods = reinterpret_cast<UndergroundData *>(block);
    const bool sphere = Underground_IsSphereItem(item);
    if (sphere) {
        // The dug counts rise even when the list turns out to be full.
        UndergroundBlock_AddRecord(block, UNDERGROUND_RECORD_SPHERES_DUG, 1);
    } else {
        UndergroundField_RecordFind(sScreen->fieldSystem, item, 1);
        if (Underground_IsFossilItem(item)) {
            UndergroundBlock_AddRecord(block, UNDERGROUND_RECORD_FOSSILS_DUG, 1);
            UndergroundField_CountFossil(sScreen->fieldSystem);
        } else {
            UndergroundBlock_AddRecord(block, UNDERGROUND_RECORD_TREASURES_DUG, 1);
        }
    }
    if (goods != nullptr) {
        if (sphere && Underground_CountSpheres(goods) < kFullList) {
            // Items above 5 are the second set of the same kinds: item 7 becomes kind 2, while
            // item 5 stays 5.
            const u32 kind = item > 5 ? item - 5 : item;
            const u32 size = sScreen->sphereSize > 99 ? 99 : sScreen->sphereSize;
            Underground_AddSphere(goods, kind, size);
            return 0;
        }
        if (!sphere && Underground_CountTreasures(goods) < kFullList) {
            Underground_AddTreasure(goods, item);
            UndergroundBlock_SetItemBit(block, item);
            return 0;
        }
    }
    ShowHeld(kMsgListFull, false);
    return 1;
}

// Holds the field's moving parts for the whole dig; StateFinish resumes them.
void StateStop(DigScreen *)
{
    UndergroundBases_SetActive(0);
    UndergroundSpheres_Pause();
    CommPlayer_Pause();
    UndergroundBases_Pause();
    Next();
}

void StateEndRadar(DigScreen *s)
{
    auto *radar = static_cast<UndergroundRadar *>(UndergroundField_GetRadar(s->fieldSystem));
    if (radar != nullptr) {
        UndergroundRadar_RequestEnd(radar);
    }
    ScreenWipe_Start(2, 16, 18, 0, 6, 1, kFieldHeap);
    Next();
}

// Waits for the radar to be gone as well as the wipe before the map is ended.
void StateEndMap(DigScreen *s)
{
    if (ScreenWipe_IsDone() && UndergroundField_GetRadar(s->fieldSystem) == nullptr) {
        UndergroundField_EndMap(s->fieldSystem);
        Next();
    }
}

void StateMapEnded(DigScreen *s)
{
    if (!UndergroundField_IsMapRunning(s->fieldSystem)) {
        Next();
    }
}

void StateCreate(DigScreen *)
{
    CreateScreen();
    Next();
}

void StateDraw(DigScreen *)
{
    DrawScreen();
    Next();
}

void StateWipeIn(DigScreen *)
{
    ScreenWipe_Start(3, 17, 17, 0, 6, 1, WipeHeap());
    Display_ShowMainLayers(0x0F, 1);
    Next();
}

void StateWipedIn(DigScreen *s)
{
    if (ScreenWipe_IsDone()) {
        s->counter = 0;
        Sound_PlayEffect(kSoundStart);
        s->state = 8;
    }
}

void StatePause(DigScreen *s)
{
    if (++s->counter >= 20) {
        s->state = 9;
    }
}

void StateCount(DigScreen *s)
{
    UndergroundMessageBox_SetNumber(Box(), 0, s->itemCount, 1);
    ShowHeld(kMsgCount, true);
    s->counter = 0;
    Next();
}

// Shows the count for 80 frames, then goes to the first-dig message or straight to play for a
// player who has dug before.
void StateCountShown(DigScreen *s)
{
    if (++s->counter < 80) {
        return;
    }
    CloseBox();
    s->state = UndergroundBlock_HasDug(Block()) ? 13 : 11;
}

void StateFirstDig(DigScreen *s)
{
    ShowHeld(kMsgFirstDig, false);
    s->counter = 0;
    Next();
}

void StateFirstDigShown(DigScreen *s)
{
    if (!Printing() && TouchOrA()) {
        CloseBox();
        s->state = 13;
    }
}

// Touches come first, so a strike's shake and a new flash begin in the same frame.
void StatePlay(DigScreen *)
{
    HandleTouch();
    UpdateShake();
    AnimateFound();
}

// Keeps the last piece flashing: its 16 steps, begun in the play state, fit within the 25 frames
// counted here.
void StateAllFound(DigScreen *s)
{
    AnimateFound();
    if (s->counter > 0 && --s->counter == 0) {
        ShowHeld(kMsgAllFound, false);
        Sound_PlayEffect(kSoundFound);
        s->waitTimer = kWaitFrames;
        s->state = 15;
    }
}

// Shared by the all-found, list-full and collapse messages. Once printing ends it waits 60 frames,
// or until a touch or A, and goes on to the announcements.
void StateMessage(DigScreen *s)
{
    if (Printing()) {
        return;
    }
    if (s->waitTimer > 0) {
        s->waitTimer--;
    }
    if (s->waitTimer == 0 || TouchOrA()) {
        CloseBox();
        s->state = 16;
    }
}

void StateAnnounce(DigScreen *s)
{
    if (AnnounceNext() != 0) {
        s->waitTimer = kWaitFrames;
        s->state = 17;
    } else {
        s->state = 18;
    }
}

// After the message the piece is taken. A full list leads through StateMessage and back to the
// next piece, so one refusal does not stop the rest.
void StateAnnounced(DigScreen *s)
{
    if (Printing()) {
        return;
    }
    if (s->waitTimer > 0) {
        s->waitTimer--;
    }
    if (s->waitTimer == 0 || TouchOrA()) {
        CloseBox();
        if (TakeNext() != 0) {
            s->waitTimer = kWaitFrames;
            s->state = 15;
        } else {
            s->state = 16;
        }
    }
}

void StateWipeOut(DigScreen *)
{
    CloseBox();
    ScreenWipe_Start(3, 16, 16, 0, 6, 1, WipeHeap());
    Next();
}

// The screen must be torn down before the map starts, as both use the main engine and its layers.
void StateRestartMap(DigScreen *s)
{
    if (!ScreenWipe_IsDone()) {
        return;
    }
    DestroyScreen();
    UndergroundField_StartMap(s->fieldSystem);
    Next();
}

void StateMapBack(DigScreen *s)
{
    if (!UndergroundField_IsMapActive(s->fieldSystem)) {
        return;
    }
    CommPlayer_StopInput();
    ScreenWipe_Start(1, 17, 19, 0, 6, 1, kFieldHeap);
    Next();
}

// Gives control back to the field once the wipe is over: boxes, players, bases and spheres first,
// then the end command, and last the screen's own memory and task.
void StateFinish(DigScreen *s)
{
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    if (!ScreenWipe_IsDone()) {
        return;
    }
    // Reloads the box's colours into palettes 10 to 13 for the restored map.
    if (s->undrawn == 0) {
        Graphics_LoadPalette(kTrapArchive, kWindowPaletteMember, GRAPHICS_PALETTE_MAIN_BG, 320, 128, kFieldHeap);
    }
    // The map made its layers anew: every box prints on them again.
    UndergroundVisit *visit = UndergroundVisit_Get();
    for (u32 i = 0; visit != nullptr && i < UNDERGROUND_BOXES; i++) {
        UndergroundMessageBox_SetGraphics(visit->boxes[i], UndergroundField_GetBgConfig(s->fieldSystem),
            UNDERGROUND_BOX_FRAME_TILE, UNDERGROUND_BOX_WINDOW_TILE);
    }
    CommPlayer_Resume();
    UndergroundBases_Resume();
    UndergroundSpheres_Resume();
    const u8 result = s->result;
    UndergroundLink_Get().send(UNDERGROUND_CMD_DIG_END, &result, 1);
    CommPlayer_RestartInput();
    UndergroundDig_SetScreenTask(nullptr);
    Heap_Free(sScreen);
    // s is dangling from here on; the null lets the VBlank handler and the public getters see that
    // the screen is gone.
    sScreen = nullptr;
    SysTask_Remove(sTask);
    sTask = nullptr;
    UndergroundBases_SetActive(1);
}

// Sets shakeFrame back to 1 every frame, so the shake never runs out while the counter falls.
// Starting at 45, the 44th call reaches 1 and moves on.
void StateCollapse(DigScreen *s)
{
    s->shakeFrame = 1;
    if (s->counter > 0) {
        s->counter--;
    }
    if (s->counter <= 1) {
        // Far past the lost / 10 limit, so the UpdateShake call below ends the shake.
        s->shakeFrame = 100;
        s->state = 23;
    }
    UpdateShake();
}

void StateCollapseWipe(DigScreen *)
{
    ScreenWipe_Start(3, 2, 2, 0, 15, 1, WipeHeap());
    Sound_PlayEffect(kSoundCollapse);
    Next();
}

void StateCollapsed(DigScreen *)
{
    if (ScreenWipe_IsDone()) {
        Next();
    }
}

void StateDarken(DigScreen *)
{
    ScreenWipe_SetMainMasterBrightness(-16);
    Next();
}

// Goes on to state 15 like the success path, so pieces uncovered before the collapse are still
// announced and handed over.
void StateCollapseMessage(DigScreen *s)
{
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    ShowHeld(kMsgCollapsed, false);
    s->waitTimer = kWaitFrames;
    s->state = 15;
}

using StateFn = void (*)(DigScreen *);

// The position is the state number. Several states jump by number (13 is StatePlay, 16
// StateAnnounce, 22 StateCollapse), so an entry added or moved means changing those numbers too.
constexpr StateFn kStates[DIG_SCREEN_LAST_STATE + 1] = {
    StateStop, StateEndRadar, StateEndMap, StateMapEnded, StateCreate, StateDraw, StateWipeIn, StateWipedIn,
    StatePause, StateCount, StateCountShown, StateFirstDig, StateFirstDigShown, StatePlay, StateAllFound,
    StateMessage, StateAnnounce, StateAnnounced, StateWipeOut, StateRestartMap, StateMapBack, StateFinish,
    StateCollapse, StateCollapseWipe, StateCollapsed, StateDarken, StateCollapseMessage,
};

void ScreenTask(SysTask *, void *)
{
    if (sScreen == nullptr || sScreen->state > DIG_SCREEN_LAST_STATE) {
        return;
    }
    kStates[sScreen->state](sScreen);
}

} // namespace

// Does nothing if a screen is already running or there is no wall. If the task cannot be made, the
// allocation is undone, so sScreen and sTask are either both set or both null.
void UndergroundDig_StartScreen(FieldSystem *fieldSystem)
{
    if (sScreen != nullptr || Wall() == nullptr) {
        return;
    }
    auto *screen = static_cast<DigScreen *>(Heap_AllocFromTail(UNDERGROUND_HEAP_ID, sizeof(DigScreen)));
    if (screen == nullptr) {
        return;
    }
    std::memset(screen, 0, sizeof *screen);
    screen->fieldSystem = fieldSystem;
    sScreen = screen;
    UndergroundField_SetFlag(fieldSystem, DIG_FIRST_DIG_FLAG);
    sTask = SysTask_Create(ScreenTask, nullptr, 100);
    if (sTask == nullptr) {
        Heap_Free(sScreen);
        sScreen = nullptr;
        return;
    }
    UndergroundDig_SetScreenTask(sTask);
}

// Ends the dig at once from any state. Unlike StateFinish it neither restarts the map nor resumes
// the paused parts nor sends a result.
void DigScreen_Abort()
{
    if (sScreen == nullptr) {
        return;
    }
    DestroyScreen();
    UndergroundMessageBox_Close(Box());
    ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
    Heap_Free(sScreen);
    sScreen = nullptr;
    if (sTask != nullptr) {
        SysTask_Remove(sTask);
        sTask = nullptr;
    }
    UndergroundDig_SetScreenTask(nullptr);
}

// The index into kStates, or -1 without a screen.
s32 DigScreen_GetState()
{
    return sScreen != nullptr ? static_cast<s32>(sScreen->state) : -1;
}

u32 DigScreen_GetItemCount()
{
    return sScreen != nullptr ? sScreen->itemCount : 0;
}

BgConfig *DigScreen_GetBgConfig()
{
    return sScreen != nullptr ? sScreen->config : nullptr;
}

u32 DigScreen_IsUndrawn()
{
    return sScreen != nullptr ? sScreen->undrawn : 0;
}

// Plays the sound of a strike; it works without a screen, in which case only the jingle is left
// out.
void DigScreen_ShowStrike(const DigStrike &strike, u32 tool)
{
    if (!strike.inside) {
        return;
    }
    if (strike.rockHit) {
        Sound_PlayEffect(kSoundRock);
    } else {
        Sound_PlayEffect(tool == DIG_TOOL_HEAVY ? kSoundHeavy : kSoundLight);
    }
    if (strike.itemExposed && sScreen != nullptr) {
        // HandleTouch counts this down in the same call as an own strike, so the jingle comes 14
        // frames later. Another exposing strike starts the wait again.
        sScreen->jingleTimer = 15;
    }
}
