/*
 * Runs one trap game at a time as a per-frame task over a single heap record. TrapGame_Start
 * zeroes the record and creates the task, which follows the record's state: 0 to 6 open the game
 * in steps, 7 plays it until RunGame returns nonzero, 11 and 12 step the player off, and 8 waits
 * for TrapGame_Finish. GameOf picks the open, run, undo and draw functions. The games share a
 * union in the record, so just the running kind's member is meaningful. Microphone samples sit in
 * file-level variables that an asynchronous reply fills. TrapGame_Finish restores the display and
 * releases the sprites, task and record.
 */
#include "game/underground/trap_games.h"

#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "game/underground/trap_manager.h"
#include "game/underground/trap_sprites.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "gx/gx_window_regs.h"
#include "mic/mic.h"

#include <cstring>

namespace {

constexpr u32 kFieldHeap = 4;
constexpr u32 kTaskPriority = 100;
constexpr u32 kEffectStop = 16;
constexpr u32 kCoverLayer = 2;
// Two bytes per cell, 2048 in all; it is both the copy size and the limit for the byte offsets in
// RubAt.
constexpr u32 kCoverBytes = TRAP_RUB_CELLS * 2;
constexpr u32 kMsgTouchGame = 77;
constexpr u32 kMsgBreathGame = 76;
constexpr u32 kMessageFrames = 60;
constexpr u32 kMicType = 2;
constexpr u32 kSoundRub = 1577;
constexpr u32 kSoundRubStart = 1633;
constexpr u32 kSoundBreakFall = 1630;
constexpr u32 kSoundBreakLand = 1629;
constexpr u32 kSoundBreakHit = 1575;
constexpr u32 kSoundBreakDone = 1578;
constexpr u32 kSoundBubbles = 1632;
constexpr u32 kSoundPop = 1574;
constexpr u32 kSoundBlow = 1576;
constexpr u32 kBreakModel = 32;
constexpr s32 kOne = 4096;
// Pixel radii by size class, largest first. The same values bound the random start, the bounce at
// the screen's edges and the touch test.
constexpr s32 kBubbleRadius[3] = { 32, 28, 24 };

enum class Game : u8 { None, Rub, Break, Bubble, Scatter, Inflate };

// Maps each pair of kinds to one game; the games then test the kind itself where the pair differs.
// None makes TrapGame_Start refuse the kind.
Game GameOf(u32 kind)
{
    switch (kind) {
    case 18:
    case 19:
        return Game::Rub;
    case 20:
    case 21:
        return Game::Break;
    case 22:
    case 23:
        return Game::Bubble;
    case 28:
    case 29:
        return Game::Scatter;
    case 30:
    case 31:
        return Game::Inflate;
    default:
        return Game::None;
    }
}

// Owned here: set by TrapGame_Start, freed and cleared by TrapGame_Finish. Null means that no game
// runs.
TrapGame *sGame;
SysTask *sTask;
// Chosen anew at each start; the record, the graphics loads and the sprites all draw on it.
u32 sHeap;
s8 sMicSample;
// Static because the microphone request is asynchronous: the target must still exist after
// TrapGame_GetBreath has returned.
u16 sMicBuffer;
// Starts at the limit, so the key and touch fallback applies until a first reply arrives.
u32 sSilentFrames = TRAP_MIC_SILENT_FRAMES;

FieldSystem *Field()
{
    TrapManager *traps = TrapManager_Get();
    return traps != nullptr ? traps->fieldSystem : nullptr;
}

BgConfig *Bg()
{
    return UndergroundField_GetBgConfig(Field());
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

// The game's pictures load only where there is a screen for them.
bool HasPictures()
{
    return Bg() != nullptr && Archive_Exists(TRAP_GAME_ARCHIVE);
}

void FlashUp()
{
    BlendFade_Start(1, 10, 0, 1, 1);
}

void FlashDown()
{
    BlendFade_Start(1, 0, 10, 1, 1);
}

void Dim()
{
    BlendFade_Start(1, -4, 0, 1, 1);
}

// Ends every opening: state 7 makes the next task frame play the game, and the zeroed counter
// gives the box its 60 frames.
void ShowInstruction(TrapGame &g, u32 message)
{
    UndergroundMessageBox_ShowEntryAtOnce(Box(), message, 0, nullptr);
    g.messageCounter = 0;
    g.state = 7;
}

// The table holds sine and cosine in pairs for 4096 steps of a 65536-unit turn. A quarter turn,
// 0x4000, gives step 1024 and so entry 2048 for the sine, 2049 for the cosine.
s32 Sin(u16 angle)
{
    return FX_SinCosTable[(angle >> 4) * 2];
}

s32 Cos(u16 angle)
{
    return FX_SinCosTable[(angle >> 4) * 2 + 1];
}

// Widened before the sign is turned, because -128 has no positive counterpart in 8 bits; it gives
// 128.
u32 Abs(s8 sample)
{
    return sample < 0 ? static_cast<u32>(-static_cast<s32>(sample)) : static_cast<u32>(sample);
}

void OnMicReply(MicResult result, void *argument)
{
    TrapManager_SampleMicrophone(result, argument);
}

// -------- rub-off (kinds 18, 19)

// Byte offsets of the 3 x 3 block around a cell, rows from the top left,
// and what each rub adds to the wear.
constexpr s32 kRubOffsets[9] = { -66, -64, -62, -2, 0, 2, 62, 64, 66 };
// The centre wears fastest: a cell at wear 1 goes to 4 at the first centred rub, and the second
// makes 7, past the limit of 5, which clears it.
constexpr u8 kRubWear[9] = { 1, 2, 1, 2, 3, 2, 1, 2, 1 };

// Wears the cell under a pixel and its eight neighbours. Returns true if a covered cell changed,
// which decides whether the layer is copied and the sound played.
bool RubAt(TrapRubGame &rub, s32 x, s32 y)
{
    if (x < 0 || y < 0) {
        return false;
    }
    // Byte offset of the cell, two bytes each: pixel (20, 9) is column 2, row 1, so (2 + 32) * 2 =
    // 68.
    const s32 c = (x / 8 + (y / 8) * 32) * 2;
    if (c > static_cast<s32>(kCoverBytes)) {
        return false;
    }
    const s32 column = (c / 2) % 32;
    bool changed = false;
    for (u32 i = 0; i < 9; i++) {
        const u32 side = i % 3;
        // Without this a rub at the edge would wrap: the left neighbour of column 0 is column 31
        // of the row above.
        if ((side == 2 && column == 31) || (side == 0 && column == 0)) {
            continue;
        }
        const s32 at = c + kRubOffsets[i];
        // On the first and last rows part of the block lies outside the array.
        if (at < 0 || at >= static_cast<s32>(kCoverBytes)) {
            continue;
        }
        u16 &cell = rub.cover[at / 2];
        const u32 tile = cell & 0xFF;
        // A clear cell must stay clear; adding wear to 0 would bring the cover back.
        if (tile == 0) {
            continue;
        }
        const u32 worn = tile + kRubWear[i];
        // The low byte alone carries the wear, so the cell's other bits are kept. Wear past 5
        // becomes 0, which counts as rubbed off.
        cell = static_cast<u16>((cell & 0xFF00) | (worn > 5 ? 0 : worn));
        changed = true;
    }
    return changed;
}

// Walks an integer line along its longer axis and rubs at each step. The end point itself is not
// rubbed, as the next stroke starts from it; two equal points rub nothing.
bool RubLine(TrapRubGame &rub, s32 x0, s32 y0, s32 x1, s32 y1)
{
    const s32 dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const s32 dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const s32 sx = x1 >= x0 ? 1 : -1;
    const s32 sy = y1 >= y0 ? 1 : -1;
    bool changed = false;
    s32 x = x0;
    s32 y = y0;
    if (dx >= dy) {
        // The error starts half a step below 0. From (0, 0) to (4, 2) it runs -4, 0, -4, 0, and y
        // moves at each 0, so (0, 0), (1, 1), (2, 1) and (3, 2) are rubbed.
        s32 error = -dx;
        while (x != x1) {
            // The |= does not short-circuit, so the rub is still made after an earlier one has
            // changed something.
            changed |= RubAt(rub, x, y);
            x += sx;
            error += 2 * dy;
            if (error >= 0) {
                error -= 2 * dx;
                y += sy;
            }
        }
    } else {
        s32 error = -dy;
        while (y != y1) {
            changed |= RubAt(rub, x, y);
            y += sy;
            error += 2 * dx;
            if (error >= 0) {
                error -= 2 * dy;
                x += sx;
            }
        }
    }
    return changed;
}

// Without a background set-up or a layer buffer nothing is shown, but the record's cover still
// decides the win.
void ShowCover(const TrapRubGame &rub)
{
    BgConfig *bg = Bg();
    if (bg != nullptr && Bg_GetTilemapBuffer(bg, kCoverLayer) != nullptr) {
        Bg_LoadTilemapBuffer(bg, kCoverLayer, rub.cover, kCoverBytes);
        Bg_CopyTilemapToVram(bg, kCoverLayer);
    }
}

// A short or unreadable screen leaves the rest of the cover clear.
void LoadCover(TrapRubGame &rub, u32 member)
{
    // The member is checked for existence and a minimum size before loading; on failure the cover
    // stays as OpenRub cleared it.
    if (!Archive_Exists(TRAP_GAME_ARCHIVE) || member >= Archive_GetMemberCountById(TRAP_GAME_ARCHIVE)
        || Archive_GetMemberSizeById(TRAP_GAME_ARCHIVE, member) < 8) {
        return;
    }
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenData(TRAP_GAME_ARCHIVE, member, 0, &screen, sHeap);
    if (file == nullptr) {
        return;
    }
    if (screen != nullptr) {
        // The copy is capped at the cover's size, so a larger screen cannot run past the array,
        // and it is made before the loaded file is freed.
        std::memcpy(rub.cover, screen->entries, screen->size < kCoverBytes ? screen->size : kCoverBytes);
    }
    Heap_Free(file);
}

// Spreads the loading over several frames while layer 2 is hidden, and shows the layer only in
// state 4, when tiles, palette and cover are in place.
void OpenRub(TrapGame &g)
{
    switch (g.state) {
    case 0:
        Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
        TrapManager_BeginEffect();
        // The zeroed record would mean a last point at (0, 0), and the first touch would then rub
        // a line from the corner.
        g.rub.lastX = TRAP_RUB_NO_POINT;
        g.rub.lastY = TRAP_RUB_NO_POINT;
        g.state++;
        break;
    case 1:
        FlashUp();
        if (HasPictures()) {
            Graphics_LoadBgTiles(TRAP_GAME_ARCHIVE, 9, Bg(), kCoverLayer, 0, 288, 0, sHeap);
        }
        g.state++;
        break;
    case 2:
        if (HasPictures()) {
            Graphics_LoadPalette(TRAP_GAME_ARCHIVE, 10, GRAPHICS_PALETTE_MAIN_BG, 0, 32, sHeap);
        }
        g.state++;
        break;
    case 3: {
        FlashDown();
        // Kind 19 has one fixed cover; kind 18 draws one of four, members 11 to 14.
        const u32 member = g.kind == 19 ? 8 : 11 + (Random_Next() & 3);
        // A short or missing member leaves the rest of the layer clear.
        std::memset(g.rub.cover, 0, sizeof g.rub.cover);
        LoadCover(g.rub, member);
        ShowCover(g.rub);
        // A lower number is drawn in front, so layer 3 comes first, the cover on layer 2 next, and
        // layers 1 and 0 behind it.
        Bg_SetPriority(0, 3);
        Bg_SetPriority(1, 2);
        Bg_SetPriority(2, 1);
        Bg_SetPriority(3, 0);
        g.counter = 0;
        g.state++;
        break;
    }
    case 4:
        if (++g.counter >= 31) {
            Dim();
            Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 1);
            ShowInstruction(g, kMsgTouchGame);
            Sound_PlayEffect(kSoundRubStart);
        }
        break;
    default:
        break;
    }
}

u32 RunRub(TrapGame &g)
{
    const SystemInput *touch = Input_GetState();
    if (touch->touchHeld == 0) {
        // Lifting the stylus forgets the last point, so the next touch starts a new stroke and
        // does not join up with the old one.
        g.rub.lastX = TRAP_RUB_NO_POINT;
        g.rub.lastY = TRAP_RUB_NO_POINT;
        return 0;
    }
    return TrapRub_Stroke(&g.rub, touch->touchX, touch->touchY);
}

// Clears the wear in both the record and the layer's own buffer, keeping the high bytes, then
// hides the layer and moves it to the back.
void UndoRub(TrapGame &g)
{
    GX_BlendNone();
    BlendFade_SetLevel(0, 1, 1);
    for (u16 &cell : g.rub.cover) {
        cell &= 0xFF00;
    }
    if (BgConfig *bg = Bg(); bg != nullptr) {
        if (auto *buffer = static_cast<u16 *>(Bg_GetTilemapBuffer(bg, kCoverLayer)); buffer != nullptr) {
            for (u32 i = 0; i < TRAP_RUB_CELLS; i++) {
                buffer[i] &= 0xFF00;
            }
        }
    }
    Bg_SetPriority(2, 3);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG2, 0);
}

// -------- break (kinds 20, 21)

struct ChipRow {
    // A screen position, while y is relative to the object's height at the moment the chip starts.
    s32 x;
    s32 y;
    // Must not be 0, since MoveChips and DrawBreak take a horizontal speed of 0 as a chip at rest.
    s32 speedX;
    s32 speedY;
    // The lowest stage at which the chip flies. The rows add up, so stages 0 to 4 throw 1, 3, 6,
    // 10 and 14 chips.
    s32 fromStage;
};

// Row i fills chip slot i + 1; sprite 0 is the falling object itself.
constexpr ChipRow kChips[14] = {
    { 128, -30, 2, -3, 0 }, { 120, -30, -2, -3, 1 }, { 100, -10, -2, -3, 1 }, { 140, -10, 2, -3, 2 },
    { 140, -20, -2, -3, 2 }, { 110, 0, -1, -2, 2 }, { 128, -5, 3, -4, 3 }, { 132, -15, -3, -4, 3 },
    { 112, 0, 1, -2, 3 }, { 115, 2, 1, -2, 3 }, { 105, -5, 2, -4, 4 }, { 140, -15, -2, -4, 4 },
    { 135, -20, -2, -2, 4 }, { 120, -11, 2, 0, 4 },
};

void OpenBreak(TrapGame &g)
{
    TrapBreakGame &b = g.smash;
    switch (g.state) {
    case 0:
        TrapManager_BeginEffect();
        b.c = 0;
        g.state++;
        break;
    case 1:
        FlashUp();
        g.state++;
        break;
    case 3:
        FlashDown();
        g.state++;
        break;
    case 5:
        g.sprites = TrapSprites_New(32, 51, 31, 30, TRAP_BREAK_CHIPS, sHeap);
        g.state++;
        break;
    case 2:
    case 4:
        g.state++;
        break;
    case 6:
        if (++b.c >= 31) {
            // Matches the hit count that RunBreak sets on landing: kind 20 starts at 5 hits, and 5
            // / 3 + 1 is picture 2.
            b.picture = g.kind == 20 ? 2 : 0;
            b.objectX = 128;
            ShowInstruction(g, kMsgTouchGame);
        }
        break;
    default:
        break;
    }
}

void RemoveBreakMarker(TrapBreakGame &b)
{
    // Clearing the pointer lets the landing, the end of the game and the undo all call this; only
    // the first call removes the model.
    if (b.marker != nullptr) {
        UndergroundField_RemoveTrapModel(Field(), b.marker);
        b.marker = nullptr;
    }
}

// A negative shake first moves toward 0, then the sign turns.
s32 ShakeX(TrapBreakGame &b)
{
    // A shake of 3 gives x positions 125, 130, 126, 129, 127 and then 128, where it rests until
    // the next hit.
    if (b.shake != 0) {
        if (b.shake < 0) {
            b.shake++;
        }
        b.shake = -b.shake;
    }
    return 128 + b.shake;
}

void SpawnChips(TrapBreakGame &b, s32 stage)
{
    const s32 top = stage > 4 ? 4 : stage;
    for (u32 i = 0; i < 14; i++) {
        const ChipRow &row = kChips[i];
        if (row.fromStage <= top) {
            b.chipX[i + 1] = row.x;
            // Taken from the object's current height, so the chips burst from it wherever it came
            // to rest.
            b.chipY[i + 1] = b.objectY + row.y;
            b.chipSpeedX[i + 1] = row.speedX;
            b.chipSpeedY[i + 1] = row.speedY;
        }
    }
}

// Moves only the chips in flight. Those already at rest keep their place but are not drawn.
void MoveChips(TrapBreakGame &b)
{
    for (u32 n = 1; n < TRAP_BREAK_CHIPS; n++) {
        if (b.chipSpeedX[n] == 0) {
            continue;
        }
        b.chipX[n] += b.chipSpeedX[n];
        b.chipY[n] += b.chipSpeedY[n];
        // The frame count serves as a growing pull: with a start speed of -3 the chip moves by -3,
        // -2, 0, 3, 7 and so on.
        b.chipSpeedY[n] += b.c;
        // A chip more than 35 pixels below the object's centre is done; the zero speed also hides
        // it in DrawBreak.
        if (b.chipY[n] > b.objectY + 35) {
            b.chipSpeedX[n] = 0;
        }
    }
}

bool TouchesObject(const TrapBreakGame &b)
{
    const SystemInput *touch = Input_GetState();
    // Only a new touch counts, so holding the stylus on the object gives a single hit.
    if (touch->touchNew == 0) {
        return false;
    }
    const s32 dx = touch->touchX - 128;
    const s32 dy = touch->touchY - b.objectY;
    // Compares squares, which needs no root: the tap must land less than 48 pixels from the
    // object's centre.
    return dx * dx + dy * dy < 48 * 48;
}

// Steps through sub-states: 0 places the marker, 1 waits, 2 drops the object, 3 takes taps, 4
// flies the chips, 5 breaks it up and 6 reports the win. The counter c is shared by them, so each
// change that needs a fresh count resets it.
u32 RunBreak(TrapGame &g)
{
    TrapBreakGame &b = g.smash;
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    switch (b.subState) {
    case 0:
        b.c = 0;
        // Without a known avatar tile there is no marker, and the game goes on without it.
        if (UndergroundField_GetAvatarTile(Field(), &x, &z, &facing)) {
            b.marker = UndergroundField_AddTrapModel(Field(), x, z, 5, kBreakModel);
        }
        b.subState = 1;
        Sound_PlayEffect(kSoundBreakFall);
        break;
    case 1:
        if (++b.c > 20) {
            b.subState = 2;
            b.objectY = 0;
            b.fallSpeed = 5;
        }
        break;
    case 2:
        // The speed grows by 3 a frame: heights 5, 13, 24, 38, 55, 75. At 75 the test fails and
        // the next frame lands, so the object rests at 75, not 66.
        if (b.objectY < 66) {
            b.objectY += b.fallSpeed;
            b.fallSpeed += 3;
        } else {
            b.subState = 3;
            Sound_PlayEffect(kSoundBreakLand);
            // The win comes at 16, so kind 20 needs 11 taps and kind 21 needs 17.
            b.hits = g.kind == 20 ? 5 : -1;
            RemoveBreakMarker(b);
        }
        break;
    case 3:
        if (TouchesObject(b)) {
            b.shake = 3;
            Sound_PlayEffect(kSoundBreakHit);
            b.hits++;
            // A new stage comes at hits 2, 5, 8, 11 and 14; hit 8, for example, shows picture 3
            // and throws the chips of stage 2.
            if (b.hits % 3 == 2) {
                b.picture = static_cast<u8>(b.hits / 3 + 1);
                b.c = 0;
                b.subState = 4;
            }
            if (b.hits > 15) {
                b.c = 0;
                b.subState = 5;
                b.shake = 0;
            }
        }
        b.objectX = ShakeX(b);
        break;
    case 4:
        // The zero count marks the first frame, so the chips start once. Taps are not read during
        // the 20 frames of this sub-state.
        if (b.c == 0) {
            SpawnChips(b, b.hits / 3);
        }
        b.c++;
        MoveChips(b);
        if (b.c >= 20) {
            b.subState = 3;
        }
        b.objectX = ShakeX(b);
        break;
    case 5:
        if (b.c == 0) {
            Sound_PlayEffect(kSoundBreakDone);
            b.picture = 6;
        }
        b.c++;
        // Jitters the object around the middle of the screen while it sinks a pixel a frame, for
        // 75 frames.
        b.objectX = 123 + Random_Next() % 10;
        b.objectY++;
        if (b.c >= 75) {
            b.subState = 6;
        }
        break;
    default:
        RemoveBreakMarker(b);
        return 1;
    }
    return 0;
}

void UndoBreak(TrapGame &g)
{
    RemoveBreakMarker(g.smash);
    BlendFade_SetLevel(0, 1, 1);
}

// -------- bubbles (kinds 22, 23)

void OpenBubbles(TrapGame &g)
{
    switch (g.state) {
    case 0:
        TrapManager_BeginEffect();
        g.counter = 0;
        g.state++;
        break;
    case 1:
        FlashUp();
        g.state++;
        break;
    case 3:
        FlashDown();
        g.state++;
        break;
    case 5: {
        LinkRandom random {};
        Comm_SetRandomSeedFromClock(&random);
        // The set-up must come before the sprites, because its bubble count sizes the sprite set.
        TrapBubble_Setup(&g.bubbles, g.kind, random.state);
        g.sprites = TrapSprites_New(6, 7, 5, 4, g.bubbles.count, sHeap);
        for (u32 i = 0; i < g.bubbles.count; i++) {
            // Semi-transparent sprites are what the blend weights set in RunBubbles act on.
            TrapSprites_SetSemiTransparent(g.sprites, i);
        }
        g.state++;
        break;
    }
    case 2:
    case 4:
        g.state++;
        break;
    case 6:
        if (++g.counter > 30) {
            ScreenWipe_SetMainMasterBrightness(-4);
            ShowInstruction(g, kMsgTouchGame);
            Sound_PlayEffect(kSoundBubbles);
        }
        break;
    default:
        break;
    }
}

u32 RunBubbles(TrapGame &g)
{
    TrapBubbleGame &b = g.bubbles;
    GX_SetMainBlendAlpha(DISPLAY_LAYER_OBJ, DISPLAY_LAYER_BG0, 14, 7);
    u32 popped = 0;
    for (u32 i = 0; i < b.count; i++) {
        if (b.popped[i] != 0) {
            popped++;
        } else {
            // Higher slots pulse faster, so the bubbles drift out of step. The 16-bit phase wraps;
            // slot 0 takes about 111 frames for a pulse.
            b.phase[i] = static_cast<u16>(b.phase[i] + 100 * i + 592);
        }
    }
    // Counted before this frame's touch is read, so the win is reported one frame after the last
    // pop.
    if (popped == b.count) {
        return 1;
    }
    const SystemInput *touch = Input_GetState();
    if (touch->touchNew != 0) {
        for (u32 i = 0; i < b.count; i++) {
            // 64 bits are needed: a distance of 256 pixels is 2^20 in 20.12, and its square is
            // 2^40.
            const s64 dx = static_cast<s64>(touch->touchX) * kOne - b.x[i];
            const s64 dy = static_cast<s64>(touch->touchY) * kOne - b.y[i];
            const s64 r = static_cast<s64>(kBubbleRadius[b.sizeClass[i] % 3]) * kOne;
            if (b.popped[i] == 0 && dx * dx + dy * dy < r * r) {
                Sound_PlayEffect(kSoundPop);
                b.popped[i] = 1;
                // One tap pops one bubble, the lowest slot where several overlap. TrapBubble_Setup
                // stores the large ones last, so a smaller bubble wins.
                break;
            }
        }
    }
    for (u32 i = 0; i < b.count; i++) {
        if (b.popped[i] != 0) {
            continue;
        }
        const s32 r = kBubbleRadius[b.sizeClass[i] % 3] * kOne;
        // Screen y grows downward, so the sine is subtracted. Each bubble moves one pixel a frame
        // along its heading.
        b.y[i] -= Sin(b.heading[i]);
        b.x[i] += Cos(b.heading[i]);
        if (b.y[i] < r || b.y[i] >= 192 * kOne - r) {
            // Inverting the bits negates the angle to within one unit, which turns the vertical
            // motion and keeps the horizontal.
            b.heading[i] = static_cast<u16>(~b.heading[i]);
        }
        if (b.x[i] < r || b.x[i] >= 256 * kOne - r) {
            // Half a turn less the heading turns the horizontal motion and keeps the vertical:
            // 0x2000 becomes 0x5FFF.
            b.heading[i] = static_cast<u16>(0x7FFF - b.heading[i]);
        }
    }
    return 0;
}

void UndoBubbles(TrapGame &)
{
    GX_BlendNone();
    BlendFade_SetLevel(0, 1, 1);
    ScreenWipe_SetMainMasterBrightness(0);
}

// -------- scatter (kinds 28, 29)

void OpenScatter(TrapGame &g)
{
    TrapScatterGame &s = g.scatter;
    switch (g.state) {
    case 0:
        TrapManager_BeginEffect();
        g.counter = 0;
        g.state++;
        break;
    case 1:
        FlashUp();
        g.state++;
        break;
    case 3:
        FlashDown();
        g.state++;
        break;
    case 5: {
        s.pieces = g.kind == 29 ? 32 : 16;
        LinkRandom random {};
        Comm_SetRandomSeedFromClock(&random);
        for (u32 j = 0; j < s.pieces; j++) {
            s.x[j] = static_cast<u16>(LinkRandom_Next(&random, 256));
            s.y[j] = static_cast<u16>(LinkRandom_Next(&random, 192));
            s.wobble[j] = static_cast<u16>(LinkRandom_Next(&random, 65535));
            s.present[j] = 1;
        }
        g.sprites = g.kind == 29 ? TrapSprites_New(2, 3, 1, 0, s.pieces, sHeap) : TrapSprites_New(28, 29, 27, 26, s.pieces, sHeap);
        g.state++;
        break;
    }
    case 2:
    case 4:
        g.state++;
        break;
    case 6:
        if (++g.counter >= 31) {
            Dim();
            ShowInstruction(g, kMsgBreathGame);
        }
        break;
    default:
        break;
    }
}

// Moves a piece b pixels straight away from the screen's centre (128, 96); e is its present
// distance in 20.12. A piece exactly on the centre goes right.
void PushPiece(TrapScatterGame &s, u32 j, s32 b, s32 e)
{
    const s32 x = s.x[j];
    const s32 y = s.y[j];
    s32 nx = x;
    s32 ny = y;
    if (y == 96) {
        nx = x >= 128 ? x + b : x - b;
    } else if (x == 128) {
        ny = y >= 96 ? y + b : y - b;
    } else {
        // Rebuilds the position from angle and lengthened distance. A piece at (158, 136) is 50
        // pixels out; pushed by 4 it lands at about (160, 139), fractions dropped.
        const u16 a = static_cast<u16>(FX_Atan2Idx(y - 96, x - 128));
        const s32 reach = e + b * kOne;
        ny = FX_Mul(Sin(a), reach) / kOne + 96;
        nx = FX_Mul(Cos(a), reach) / kOne + 128;
    }
    // Past the screen's edges either way counts as gone in the next check.
    s.x[j] = static_cast<u16>(nx < 0 ? 0xFFFF : nx > 0xFFFF ? 0xFFFF : nx);
    s.y[j] = static_cast<u16>(ny < 0 ? 0xFFFF : ny > 0xFFFF ? 0xFFFF : ny);
}

u32 RunScatter(TrapGame &g)
{
    TrapScatterGame &s = g.scatter;
    // Full breath gives 5 pixels a frame for kind 28 but only 3 for kind 29; samples below the
    // divisor push nothing.
    const u32 strength = Abs(TrapGame_GetBreath()) / (g.kind == 29 ? 33 : 25);
    s.index %= TRAP_SCATTER_HISTORY;
    s.history[s.index] = static_cast<u8>(strength);
    u32 left = 0;
    for (u32 j = 0; j < s.pieces; j++) {
        left += s.present[j];
    }
    // Counted before the pieces move, so the win comes on the frame after the last one has gone.
    if (left == 0) {
        return 1;
    }
    for (u32 j = 0; j < s.pieces; j++) {
        if (s.present[j] == 0) {
            continue;
        }
        if (s.x[j] == 0 || s.x[j] > 255 || s.y[j] == 0 || s.y[j] > 191) {
            s.present[j] = 0;
            continue;
        }
        // A non-negative remainder: the delay may reach past the ring's start.
        const s32 at = (static_cast<s32>(s.index) - s.delay[j]) % static_cast<s32>(TRAP_SCATTER_HISTORY);
        // The breath of delay frames ago: distant pieces react later, as if the gust had to travel
        // to them.
        const s32 b = s.history[at < 0 ? at + static_cast<s32>(TRAP_SCATTER_HISTORY) : at];
        const s32 dx = (s.x[j] - 128) * kOne;
        const s32 dy = (s.y[j] - 96) * kOne;
        const s32 e = FX_Sqrt(FX_Mul(dx, dx) + FX_Mul(dy, dy));
        if (b != 0) {
            PushPiece(s, j, b, e);
        } else {
            // Distance scaled so that 160 pixels, the corner's distance, is 38 frames, inside the
            // 40-entry ring; 80 pixels gives 19. It is refreshed only when no breath reaches the
            // piece, so a piece keeps its delay while pushed.
            s.delay[j] = static_cast<u8>(FX_Mul(FX_Div(e, 160 * kOne), 38 * kOne) / kOne);
            // A full sway takes 64 frames and pauses while the piece is pushed.
            s.wobble[j] = static_cast<u16>(s.wobble[j] + 1024);
        }
    }
    s.index = static_cast<u8>((s.index + 1) % TRAP_SCATTER_HISTORY);
    return 0;
}

void UndoScatter(TrapGame &)
{
    BlendFade_SetLevel(0, 1, 1);
    BlendFade_Start(1, 0, -4, 1, 1);
}

// -------- inflate (kinds 30, 31)

void OpenInflate(TrapGame &g)
{
    switch (g.state) {
    case 0:
        TrapManager_BeginEffect();
        g.counter = 0;
        g.state++;
        break;
    case 1:
        FlashUp();
        g.state++;
        break;
    case 3:
        FlashDown();
        g.state++;
        break;
    case 5:
        g.sprites = g.kind == 31 ? TrapSprites_New(22, 19, 21, 20, 1, sHeap) : TrapSprites_New(25, 19, 24, 23, 1, sHeap);
        // The sprite is drawn from this step on, before RunInflate first sets a scale, so it
        // begins at the full size of both kinds.
        g.inflate.scale = 2 * kOne;
        g.state++;
        break;
    case 2:
    case 4:
        g.state++;
        break;
    case 6:
        if (++g.counter > 30) {
            ScreenWipe_SetMainMasterBrightness(-4);
            ShowInstruction(g, kMsgBreathGame);
        }
        break;
    default:
        break;
    }
}

// Kind 31 shrinks through 2, 1.5, 1 and 0.5 with 4 to 1 stages left; kind 30 has just 2 and 1.5.
s32 InflateScale(const TrapGame &g)
{
    const s32 left = g.inflate.stagesLeft;
    if (g.kind == 31) {
        return left == 4 ? 2 * kOne : left == 3 ? kOne * 3 / 2 : left == 2 ? kOne : kOne / 2;
    }
    return left == 2 ? 2 * kOne : kOne * 3 / 2;
}

u32 RunInflate(TrapGame &g)
{
    TrapInflateGame &f = g.inflate;
    GX_SetMainBlendAlpha(DISPLAY_LAYER_OBJ, DISPLAY_LAYER_BG0, 14, 7);
    // Runs on the first frame and again after each break in the breath, and gives back every stage
    // already blown away.
    if (f.subState == 0) {
        f.stagesLeft = g.kind == 31 ? 4 : 2;
        f.blowFrames = 0;
        f.subState = 1;
    }
    if (f.subState != 1) {
        return 0;
    }
    f.sampleCounter++;
    // A ring of the last ten strengths; summing them smooths over single weak samples.
    f.history[f.sampleCounter % TRAP_INFLATE_HISTORY] = static_cast<u8>(Abs(TrapGame_GetBreath()));
    u32 sum = 0;
    for (u8 sample : f.history) {
        sum += sample;
    }
    // Only a frame that blows takes a stage: the count that stood at a
    // stage's end when the breath stopped would otherwise take a second.
    if (sum <= 500) {
        f.subState = 0;
    } else {
        f.blowFrames++;
        Sound_PlayEffect(kSoundBlow);
        // Stages fall at blow frames 9, 19, 29 and 39, so kind 31 needs 39 frames of unbroken
        // breath and kind 30 needs 19. The && keeps the countdown from running on other frames.
        if (f.blowFrames % 10 == 9 && --f.stagesLeft <= 0) {
            f.subState = 2;
            return 1;
        }
    }
    f.scale = InflateScale(g);
    f.animation = f.blowFrames != 0 ? 1 : 0;
    return 0;
}

void UndoInflate(TrapGame &)
{
    BlendFade_SetLevel(0, 1, 1);
    GX_BlendNone();
    ScreenWipe_SetMainMasterBrightness(0);
}

// -------- the pictures

// Char members of the break game's pictures: its own, then stages 1-6.
constexpr u32 kStageMembers[7] = { 32, 35, 38, 41, 44, 47, 50 };

void DrawBreak(TrapGame &g)
{
    TrapBreakGame &b = g.smash;
    // The characters are replaced only when the stage changes, not on each frame.
    if (b.picture < 7 && b.picture != b.shownPicture) {
        TrapSprites_ReplaceChars(g.sprites, kStageMembers[b.picture]);
        b.shownPicture = b.picture;
    }
    // The object appears once the fall begins and disappears in sub-state 6, when the game is won.
    const bool falling = g.state >= 7 && b.subState >= 2 && b.subState < 6;
    // While breaking up, the animation moves on every 8 frames from number 3, with animation 0 on
    // each multiple of 8: count 9 gives 4, count 16 gives 0.
    TrapSprites_SetAnimation(g.sprites, 0, b.subState == 5 && b.c % 8 != 0 ? b.c / 8 + 3 : 0);
    TrapSprites_Place(g.sprites, 0, b.objectX, b.objectY, falling);
    for (u32 n = 1; n < TRAP_BREAK_CHIPS; n++) {
        TrapSprites_SetAnimation(g.sprites, n, 2);
        TrapSprites_Place(g.sprites, n, b.chipX[n], b.chipY[n], b.chipSpeedX[n] != 0);
    }
}

void DrawBubbles(TrapGame &g)
{
    const TrapBubbleGame &b = g.bubbles;
    for (u32 i = 0; i < b.count; i++) {
        const u32 size = b.sizeClass[i] % 3;
        // Two animations per size class: the even one is the whole bubble, the odd one its burst.
        TrapSprites_SetAnimation(g.sprites, i, 2 * size + (b.popped[i] != 0 ? 1 : 0));
        // Between 0.9 and 1.0 with the pulse.
        TrapSprites_SetScale(g.sprites, i, kOne - FX_Div(Sin(b.phase[i]) + kOne, 20 * kOne), false);
        // A popped bubble keeps showing its burst.
        TrapSprites_Place(g.sprites, i, b.x[i] / kOne, b.y[i] / kOne, g.state >= 7);
    }
}

void DrawScatter(TrapGame &g)
{
    const TrapScatterGame &s = g.scatter;
    for (u32 j = 0; j < s.pieces; j++) {
        // The sway is added for drawing only and leaves the stored position alone: up to 4 pixels
        // sideways and, through the absolute value, up to 2 downward.
        const s32 dx = FX_Mul(Sin(s.wobble[j]), kOne * 9 / 2) / kOne;
        const s32 wobble = FX_Mul(Cos(s.wobble[j]), kOne * 5 / 2) / kOne;
        TrapSprites_Place(g.sprites, j, s.x[j] + dx, s.y[j] + (wobble < 0 ? -wobble : wobble), s.present[j] != 0);
    }
}

void DrawInflate(TrapGame &g)
{
    TrapSprites_SetScale(g.sprites, 0, g.inflate.scale, true);
    TrapSprites_SetAnimation(g.sprites, 0, g.inflate.animation);
    TrapSprites_Place(g.sprites, 0, 128, 84, true);
}

void Draw(TrapGame &g)
{
    // No sprites exist early in an opening or in the rub game, whose cover is a background layer.
    // The game's logic runs regardless.
    if (g.sprites == nullptr) {
        return;
    }
    switch (GameOf(g.kind)) {
    case Game::Break:
        DrawBreak(g);
        break;
    case Game::Bubble:
        DrawBubbles(g);
        break;
    case Game::Scatter:
        DrawScatter(g);
        break;
    case Game::Inflate:
        DrawInflate(g);
        break;
    default:
        break;
    }
    TrapSprites_Update(g.sprites);
}

// -------- the common frame

u32 RunGame(TrapGame &g)
{
    switch (GameOf(g.kind)) {
    case Game::Rub:
        return RunRub(g);
    case Game::Break:
        return RunBreak(g);
    case Game::Bubble:
        return RunBubbles(g);
    case Game::Scatter:
        return RunScatter(g);
    case Game::Inflate:
        return RunInflate(g);
    default:
        return 1;
    }
}

void OpenGame(TrapGame &g)
{
    switch (GameOf(g.kind)) {
    case Game::Rub:
        OpenRub(g);
        break;
    case Game::Break:
        OpenBreak(g);
        break;
    case Game::Bubble:
        OpenBubbles(g);
        break;
    case Game::Scatter:
        OpenScatter(g);
        break;
    case Game::Inflate:
        OpenInflate(g);
        break;
    default:
        g.state = 7;
        break;
    }
}

void SendDone()
{
    UndergroundLink_Get().send(TRAP_CMD_DONE, nullptr, 0);
}

void Task(SysTask *, void *)
{
    if (sGame == nullptr || TrapManager_Get() == nullptr) {
        return;
    }
    TrapGame &g = *sGame;
    switch (g.state) {
    case 7:
        // The counter stops at 60, so this closes the box once, while the game is already being
        // played.
        if (g.messageCounter < kMessageFrames && ++g.messageCounter == kMessageFrames) {
            UndergroundMessageBox_Close(Box());
        }
        g.runFrames++;
        if (RunGame(g) == 0) {
            break;
        }
        if (GameOf(g.kind) == Game::Bubble) {
            Sound_StopEffect(kSoundBubbles, 0);
        }
        // With a record the win is reported at once; otherwise the player is first stepped off the
        // trap.
        if (g.noRecord != 0) {
            g.state = 11;
        } else {
            SendDone();
            g.state = 8;
        }
        break;
    case 8:
        // Nothing leaves this state by itself; the box is kept closed until TrapGame_Finish ends
        // the game.
        UndergroundMessageBox_Close(Box());
        break;
    case 11:
        // Cleared so that TrapGame_Finish does not ask for a second step off the trap.
        g.noRecord = 0;
        // The hold on the player is lifted before the step is requested.
        CommPlayer_RemoveStopReason(kEffectStop);
        TrapManager_RequestStepOff(g.direction);
        g.counter = 0;
        g.state = 12;
        break;
    case 12:
        // Leaves nine frames after the step request before the win is reported.
        if (++g.counter >= 9) {
            SendDone();
            g.state = 8;
        }
        break;
    default:
        OpenGame(g);
        break;
    }
    // Reads the shared pointer again, since it is null once the game has been finished and the
    // record freed.
    if (sGame != nullptr) {
        Draw(*sGame);
    }
}

void Undo(TrapGame &g)
{
    switch (GameOf(g.kind)) {
    case Game::Rub:
        UndoRub(g);
        break;
    case Game::Break:
        UndoBreak(g);
        break;
    case Game::Bubble:
        UndoBubbles(g);
        break;
    case Game::Scatter:
        UndoScatter(g);
        break;
    case Game::Inflate:
        UndoInflate(g);
        break;
    default:
        break;
    }
}

} // namespace

u32 TrapGame_IsGameKind(u32 kind)
{
    return GameOf(kind) != Game::None ? 1 : 0;
}

TrapGame *TrapGame_Get()
{
    return sGame;
}

void TrapGame_Start(u32 kind, u32 noRecord, u32 direction)
{
    if (GameOf(kind) == Game::None || TrapManager_Get() == nullptr) {
        return;
    }
    // A game still running is ended first, without a step off, so its record, task and sprites are
    // not lost.
    TrapGame_Finish(0);
    sHeap = Heap_Exists(kFieldHeap) ? kFieldHeap : UNDERGROUND_VISIT_HEAP_ID;
    auto *game = static_cast<TrapGame *>(Heap_AllocFromTail(sHeap, sizeof(TrapGame)));
    if (game == nullptr) {
        return;
    }
    // Zero is the start value the games rely on: state and sub-state 0, no sprites, no marker,
    // empty breath histories.
    std::memset(game, 0, sizeof *game);
    game->kind = static_cast<u8>(kind);
    game->noRecord = static_cast<u8>(noRecord != 0);
    game->direction = static_cast<u8>(direction & 3);
    sGame = game;
    sMicSample = 0;
    // A new game does not inherit an old sample; the fallback holds until the microphone answers.
    sSilentFrames = TRAP_MIC_SILENT_FRAMES;
    sTask = SysTask_Create(Task, nullptr, kTaskPriority);
}

// Ends a game at whatever point it has reached, even mid-opening. A second call finds no game and
// does nothing.
void TrapGame_Finish(u32 stepOff)
{
    if (sGame == nullptr) {
        return;
    }
    TrapGame &g = *sGame;
    if (GameOf(g.kind) == Game::Bubble) {
        Sound_StopEffect(kSoundBubbles, 0);
    }
    // The flag is still set only if the task has not already requested the step after a win.
    if (g.noRecord != 0 && stepOff != 0) {
        TrapManager_RequestStepOff(g.direction);
    }
    // Must come before the record is freed, as the undo functions read it to remove the marker and
    // clear the cover.
    Undo(g);
    TrapSprites_Free(g.sprites);
    g.sprites = nullptr;
    // An end that comes within the instruction's 60 frames would leave it
    // open, and an open box keeps the player from acting.
    UndergroundMessageBox_Close(Box());
    CommPlayer_RemoveStopReason(kEffectStop);
    if (sTask != nullptr) {
        // The task goes before the record it works on.
        SysTask_Remove(sTask);
        sTask = nullptr;
    }
    Heap_Free(sGame);
    sGame = nullptr;
}

void TrapManager_SampleMicrophone(u32 result, void *)
{
    if (result == MIC_RESULT_OK) {
        // The sample is the buffer's low byte, read as signed. Other results leave the old sample
        // in place and let the silent count run on.
        sMicSample = static_cast<s8>(sMicBuffer & 0xFF);
        sSilentFrames = 0;
    }
}

s8 TrapGame_GetBreath()
{
    // The service stays busy while a request is unanswered: that is no fault.
    MIC_SampleAsync(kMicType, &sMicBuffer, OnMicReply, nullptr);
    // The request just made is normally answered later, so this is the latest sample from an
    // earlier reply.
    s8 sample = sMicSample;
    if (sSilentFrames >= TRAP_MIC_SILENT_FRAMES) {
        const bool held = (Input_HeldKeys() & INPUT_KEY_A) != 0 || Input_GetState()->touchHeld != 0;
        sample = held ? TRAP_MIC_FALLBACK_SAMPLE : 0;
    } else {
        // Counts calls since the last good reply, one a frame in the breath games, and stops at
        // the limit.
        sSilentFrames++;
    }
    return sample;
}

// Draws the whole layout from one seed, so the order of the random calls is part of the result:
// moving one changes every bubble after it.
void TrapBubble_Setup(TrapBubbleGame *game, u32 kind, u64 seed)
{
    if (game == nullptr) {
        return;
    }
    LinkRandom random {};
    LinkRandom_Seed(&random, seed);
    const u32 n = kind == 23 ? TRAP_BUBBLES : 7;
    const u32 big = kind == 23 ? LinkRandom_Next(&random, 2) + 1 : 0;
    // At least five past the large ones, so kind 22, which has no large bubbles, gets five or more
    // middle ones among its seven.
    const u32 middleEnd = LinkRandom_Next(&random, 3) + big + 5;
    game->count = static_cast<u8>(n);
    for (u32 i = 0; i < n; i++) {
        // Filled from the last slot down, which puts the large bubbles at the end and the small
        // ones first in the touch test.
        const u32 slot = n - 1 - i;
        const u8 size = i < big ? 0 : i < middleEnd ? 1 : 2;
        const u32 r = static_cast<u32>(kBubbleRadius[size]);
        game->sizeClass[slot] = size;
        // The radius is taken off both sides, so a bubble starts wholly on the screen and inside
        // the limits that make it bounce.
        game->x[slot] = static_cast<s32>(LinkRandom_Next(&random, 256 - 2 * r) + r) * kOne;
        game->y[slot] = static_cast<s32>(LinkRandom_Next(&random, 192 - 2 * r) + r) * kOne;
        game->heading[slot] = static_cast<u16>(LinkRandom_Next(&random, 65535));
        game->phase[slot] = static_cast<u16>(LinkRandom_Next(&random, 65535));
        game->popped[slot] = 0;
    }
}

u32 TrapRub_Stroke(TrapRubGame *game, u16 x, u16 y)
{
    if (game == nullptr) {
        return 0;
    }
    // The first touch of a stroke only stores its point; a rub needs a second, different one.
    if (game->lastX != TRAP_RUB_NO_POINT && game->lastY != TRAP_RUB_NO_POINT) {
        if (RubLine(*game, game->lastX, game->lastY, x, y)) {
            ShowCover(*game);
            Sound_PlayEffect(kSoundRub);
        }
    }
    game->lastX = x;
    game->lastY = y;
    u32 covered = 0;
    for (u16 cell : game->cover) {
        covered += (cell & 0xFF) != 0 ? 1 : 0;
    }
    // Twelve or fewer covered cells win. A cover left clear by a failed load is therefore won at
    // the first touch.
    return covered < TRAP_RUB_WIN_BELOW ? 1 : 0;
}
