/*
 * Loads, draws and animates two rows of six small balls on the lower screen, the player's and the
 * opponent's. Both rows share one sprite array in the menu, the player's balls first and the
 * opponent's after them. A task runs a small state machine for the player's balls, which waits,
 * pauses and then swings twice. The pointer to that task also marks that the rows exist, so
 * creation, deletion and the show and hide calls test it first. Balls are created hidden and stay
 * so until the rows are shown.
 */
#include "game/battle/menu/ball_rows.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/cursor_frame.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

namespace {

constexpr s32 kSubVram = 2;
constexpr int kCompressed = 1;
constexpr int kPlain = 0;
constexpr s32 kPlayerTiles = 20023, kOpponentTiles = 20024;
constexpr s32 kPlayerCells = 20015, kOpponentCells = 20016;
constexpr s32 kBallPalette = 20023;
constexpr u32 kPlayerMembers[3] = { 208, 207, 209 }; // tiles, cells, animations
constexpr u32 kOpponentMembers[3] = { 205, 204, 206 };
constexpr s32 kFrameTiles = 20411, kFramePalette = 20035, kFrameCells = 20405, kFrameAnims = 20394;
constexpr u32 kFramePriority = 5;
constexpr u32 kWobblePriority = 1300;
constexpr s32 kPlayerX = 12, kPlayerStep = 19, kPlayerY = 13;
constexpr s32 kOpponentX = 246, kOpponentStep = 12, kOpponentY = 9;
constexpr u32 kPlayerPriority = 10, kOpponentPriority = 11;
constexpr u16 kSwingAngle = 2048;
constexpr s16 kSwingOffset = 384;

// A ball goes through these in order, then repeats RIGHT, LEFT and BACK once with a shorter swing
// before it waits again.
enum WobbleState : u8 { WOBBLE_WAITING, WOBBLE_PAUSE, WOBBLE_RIGHT, WOBBLE_LEFT, WOBBLE_BACK };

bool RowsExist(const BattleMenu *menu)
{
    return menu->ballRowTask != nullptr;
}

// Loads tiles, cells and animations of one row. The load call stands before "&& loaded", so a
// failed member doesn't stop the later ones from being tried. The cells id serves for both the
// cell bank and the animation bank.
bool LoadRow(BattleSystem *system, ArchiveHandle *objects, const u32 members[3], s32 tiles, s32 cells)
{
    bool loaded = SpriteSystem_LoadCharsFromOpenArchive(system->spriteSystem, system->spriteManager, objects,
        members[0], kCompressed, kSubVram, tiles);
    loaded = SpriteSystem_LoadCellBankFromOpenArchive(system->spriteSystem, system->spriteManager, objects, members[1],
                 kPlain, cells)
        && loaded;
    loaded = SpriteSystem_LoadCellAnimBankFromOpenArchive(system->spriteSystem, system->spriteManager, objects,
                 members[2], kPlain, cells)
        && loaded;
    return loaded;
}

// Makes one hidden ball, or returns null. Callers may use sprite->sprite of a non-null result
// without another check.
SpriteHandle *AddBall(BattleSystem *system, s32 tiles, s32 cells, s32 palette, u32 priority, s32 x, s32 y)
{
    SpriteHandleTemplate t {};
    t.palette = palette;
    t.priority = static_cast<s32>(priority);
    t.screen = SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = tiles;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = kBallPalette;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = cells;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = cells;
    // Resource types beyond the four used here are marked as none; the zero from the template's
    // initialisation would read as an id.
    for (u32 type = SPRITE_RESOURCE_CELL_ANIM_BANK + 1; type < SPRITE_RESOURCE_TYPE_COUNT; type++) {
        t.resourceIds[type] = SPRITE_RESOURCE_NONE;
    }
    SpriteHandle *sprite = SpriteSystem_AddSprite(system->spriteSystem, system->spriteManager, &t);
    // A handle without its inner sprite is deleted here, since PlaceBall and others reach through
    // it.
    if (sprite != nullptr && sprite->sprite == nullptr) {
        SpriteHandle_Delete(sprite);
        return nullptr;
    }
    if (sprite != nullptr) {
        // The offset for the lower screen is passed in fixed point with 12 fraction bits, so one
        // pixel is 4096.
        SpriteSystem_SetSpritePositionWithSubOffset(sprite->sprite, static_cast<s16>(x), static_cast<s16>(y),
            BATTLE_MENU_SUB_OFFSET * 4096);
        SpriteHandle_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

void SetShown(BattleMenu *menu, u32 first, u32 count, u8 on)
{
    for (u32 i = first; i < first + count; i++) {
        if (menu->ballSprites[i] != nullptr) {
            SpriteHandle_SetDrawFlag(menu->ballSprites[i], on);
        }
    }
}

// The offset is in 1/256 pixel and the division drops the fraction. Ball 3 at offset 768 lands at
// x = 12 + 19 * 3 + 3 = 72; at offset 384 the shift is 1 pixel.
void PlaceBall(SpriteHandle *sprite, u32 i, s32 offset)
{
    if (sprite != nullptr) {
        SpriteSystem_SetSpritePositionWithSubOffset(sprite->sprite,
            static_cast<s16>(kPlayerX + kPlayerStep * static_cast<s32>(i) + offset / 256), kPlayerY,
            BATTLE_MENU_SUB_OFFSET * 4096);
    }
}

// One frame of a swing: the ball turns by the angle and moves by the
// offset; true once the swing's frames are done.
bool Swing(BattleMenuBallState *ball, SpriteHandle *sprite, u32 i, s32 direction, u32 frames)
{
    ball->offset = static_cast<s16>(ball->offset + direction * kSwingOffset);
    if (sprite != nullptr) {
        SpriteHandle_AddRotation(sprite, direction * kSwingAngle);
    }
    PlaceBall(sprite, i, ball->offset);
    if (++ball->counter < frames) {
        return false;
    }
    // The next swing counts from 0 again, as the three directions share this counter.
    ball->counter = 0;
    return true;
}

// Advances one ball by one frame. With length 2 the offset goes 384, 768, then down over four
// frames to -768, then up over two to 0, and the turns cancel out in the same way. The second
// round uses length 1 and follows without a pause.
void StepBall(BattleMenuBallState *ball, SpriteHandle *sprite, u32 i)
{
    switch (ball->state) {
    case WOBBLE_WAITING:
        // Sprite, visibility and wobble value are tested just in this state, so a wobble that has
        // begun runs to its end even if the ball is hidden meanwhile.
        if (sprite == nullptr || SpriteHandle_GetDrawFlag(sprite) == 0 || ball->value < BALL_WOBBLE_THRESHOLD) {
            return;
        }
        // The mask gives 0 to 7, hence a pause of 10 to 17.
        ball->pause = static_cast<u8>(10 + (Random_Next() & 7));
        ball->length = 2;
        ball->state = WOBBLE_PAUSE;
        break;
    case WOBBLE_PAUSE:
        if (ball->pause != 0) {
            --ball->pause;
        } else {
            ball->state = WOBBLE_RIGHT;
        }
        break;
    case WOBBLE_RIGHT:
        if (Swing(ball, sprite, i, 1, ball->length)) {
            ball->state = WOBBLE_LEFT;
        }
        break;
    case WOBBLE_LEFT:
        // Twice the length, because the ball travels from the right end through the middle to the
        // left end.
        if (Swing(ball, sprite, i, -1, 2u * ball->length)) {
            ball->state = WOBBLE_BACK;
        }
        break;
    default:
        if (!Swing(ball, sprite, i, 1, ball->length)) {
            break;
        }
        if (sprite != nullptr) {
            // Angle and offset are set to exact zero, so nothing can build up over many wobbles.
            SpriteHandle_SetRotation(sprite, 0);
        }
        ball->offset = 0;
        PlaceBall(sprite, i, 0);
        if (ball->second == 0) {
            ball->second = 1;
            if (ball->length > 1) {
                --ball->length;
            }
            ball->state = WOBBLE_RIGHT;
        } else {
            ball->second = 0;
            ball->state = WOBBLE_WAITING;
        }
        break;
    }
}

} // namespace

u32 BattleMenu_GetBallAnimation(u32 state)
{
    switch (state) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Steps the first six sprites, the player's; the opponent's balls have no wobble.
void BattleMenu_BallWobbleTask(SysTask *, void *data)
{
    auto *menu = static_cast<BattleMenu *>(data);
    for (u32 i = 0; i < BALL_ROW_BALLS; i++) {
        StepBall(&menu->ballStates[i], menu->ballSprites[i], i);
    }
}

// Makes both rows, the cursor frame and the wobble task. If the system, its sprite parts or the
// archive are absent, the task is still created and the rows count as existing, with null sprites
// that the other calls skip.
void BattleMenu_CreateBallRows(ArchiveHandle *objects, BattleMenu *menu)
{
    if (menu == nullptr || RowsExist(menu)) {
        Debug_AssertFailed();
        return;
    }
    BattleSystem *system = menu->system;
    if (system != nullptr && system->spriteSystem != nullptr && system->spriteManager != nullptr
        && objects != nullptr) {
        bool loaded = LoadRow(system, objects, kPlayerMembers, kPlayerTiles, kPlayerCells);
        loaded = LoadRow(system, objects, kOpponentMembers, kOpponentTiles, kOpponentCells) && loaded;
        if (!loaded) {
            BattleScript_Log("battle menu: archive 27 lacks a member of the party ball rows");
        }
        for (u32 i = 0; i < BALL_ROW_BALLS; i++) {
            const s32 n = static_cast<s32>(i);
            menu->ballSprites[i] = AddBall(system, kPlayerTiles, kPlayerCells, 0, kPlayerPriority,
                kPlayerX + kPlayerStep * n, kPlayerY);
            if (menu->ballSprites[i] != nullptr) {
                // The wobble turns these sprites, which needs affine mode; the opponent's balls
                // aren't turned and go without it.
                SpriteHandle_SetAffineMode(menu->ballSprites[i], 1);
            }
            // The opponent's row runs from right to left: ball 0 at x = 246, ball 1 at 234, ball 5
            // at 186.
            menu->ballSprites[BALL_ROW_BALLS + i] = AddBall(system, kOpponentTiles, kOpponentCells, 1,
                kOpponentPriority, kOpponentX - kOpponentStep * n, kOpponentY);
        }
        CursorFrame_LoadGraphics(system->spriteSystem, system->spriteManager, system->paletteData, BATTLE_HEAP,
            kFrameTiles, kFramePalette, kFrameCells, kFrameAnims);
        menu->cursor = CursorFrame_New(system->spriteSystem, system->spriteManager, BATTLE_HEAP, kFrameTiles,
            kFramePalette, kFrameCells, kFrameAnims, kFramePriority, 0);
    }
    menu->ballRowTask = SysTask_Create(BattleMenu_BallWobbleTask, menu, kWobblePriority);
}

// Does nothing when no rows exist, unlike show and hide, which fail a check: BattleMenu_Delete
// calls this whether or not rows were made.
void BattleMenu_DeleteBallRows(BattleMenu *menu)
{
    if (menu == nullptr || !RowsExist(menu)) {
        return;
    }
    SpriteManager *manager = menu->system != nullptr ? menu->system->spriteManager : nullptr;
    if (manager != nullptr) {
        SpriteSystem_UnloadChars(manager, kPlayerTiles);
        SpriteSystem_UnloadChars(manager, kOpponentTiles);
        SpriteSystem_UnloadCellBank(manager, kPlayerCells);
        SpriteSystem_UnloadCellBank(manager, kOpponentCells);
        SpriteSystem_UnloadCellAnimBank(manager, kPlayerCells);
        SpriteSystem_UnloadCellAnimBank(manager, kOpponentCells);
        SpriteSystem_UnloadPalette(manager, kBallPalette);
    }
    for (SpriteHandle *&sprite : menu->ballSprites) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
            sprite = nullptr;
        }
    }
    SysTask_Remove(menu->ballRowTask);
    // Clearing the pointer marks the rows as gone, so they can be created again.
    menu->ballRowTask = nullptr;
    if (manager != nullptr) {
        CursorFrame_UnloadGraphics(manager, kFrameTiles, kFramePalette, kFrameCells, kFrameAnims);
    }
    CursorFrame_Delete(menu->cursor);
    menu->cursor = nullptr;
}

// Needs a valid menu and six values. A new value is looked at when the ball is next waiting.
void BattleMenu_SetBallWobbleValues(BattleMenu *menu, const u8 values[6])
{
    for (u32 i = 0; i < BALL_ROW_BALLS; i++) {
        menu->ballStates[i].value = values[i];
    }
}

void BattleMenu_SetBallStates(BattleMenu *menu, const u8 player[6], const u8 opponent[6])
{
    for (u32 i = 0; i < BATTLE_MENU_BALLS; i++) {
        SpriteHandle *sprite = menu->ballSprites[i];
        if (sprite != nullptr) {
            // The second half of the sprite array takes the opponent's states: sprite 8 reads
            // opponent[2].
            const u8 state = i < BALL_ROW_BALLS ? player[i] : opponent[i - BALL_ROW_BALLS];
            SpriteHandle_SetAnimation(sprite, BattleMenu_GetBallAnimation(state));
            SpriteHandle_TickAnimation(sprite);
        }
    }
}

void BattleMenu_ShowBallRows(BattleMenu *menu)
{
    if (menu == nullptr || !RowsExist(menu)) {
        Debug_AssertFailed();
        return;
    }
    SetShown(menu, 0, BALL_ROW_BALLS, 1);
    const bool trainer
        = menu->system != nullptr && (BattleSystem_GetBattleType(menu->system) & BATTLE_BIT_TRAINER) != 0;
    // The opponent's row is set either way, so it is hidden again outside trainer battles rather
    // than left as it was.
    SetShown(menu, BALL_ROW_BALLS, BALL_ROW_BALLS, trainer ? 1 : 0);
}

void BattleMenu_HideBallRows(BattleMenu *menu)
{
    if (menu == nullptr || !RowsExist(menu)) {
        Debug_AssertFailed();
        return;
    }
    SetShown(menu, 0, BATTLE_MENU_BALLS, 0);
}
