// The reels and the two coin counters of the upper screen: pool objects
// that follow the game record each frame. Implements the drawing part of
// slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/object_pool.h"

#include <cstring>

namespace {

// Positions are fixed point with 12 fraction bits, so one pixel is 4096 and kCellLoop is 160
// pixels, the height of five 32-pixel cells.
constexpr s32 kPixel = 4096;
constexpr s32 kCellLoop = 0xA0000;
constexpr s32 kCellRowOffset = 16 * kPixel;
constexpr u32 kReelPriority = 139;
constexpr u32 kDigitPriority = 141;
constexpr u32 kUpperScreen = 1;
constexpr s32 kReelX[SLOT_REEL_COUNT] = { 68, 128, 188 };
constexpr s32 kCellOffsets[5] = { 0, 32 * kPixel, 64 * kPixel, 96 * kPixel, 128 * kPixel };
// Index i here pairs with index i of kCreditX and kPayoutX: the ones digit stands rightmost and
// each higher place 8 pixels further left.
constexpr s32 kPlaces[5] = { 1, 10, 100, 1'000, 10'000 };
constexpr s32 kCreditX[5] = { 108, 100, 92, 84, 76 };
constexpr s32 kPayoutX[5] = { 180, 172, 164, 156, 148 };
constexpr s32 kDigitY = 180;

struct ReelCellContext {
    SlotMachineGame *game;
    s32 cellOffset;
    u32 reel;
};

struct ReelCell {
    ReelCellContext context;
    SlotSpriteHolder holder;
};

struct DigitContext {
    SlotMachineGame *game;
    s32 place;
    bool payout;
};

struct Digit {
    DigitContext context;
    s32 tenPlaces;
    SlotSpriteHolder holder;
};

bool AddSprite(SlotMachineGame *game, SlotSpriteHolder *holder, PoolObject *object, s32 id, u32 bgPriority,
    u32 spritePriority)
{
    FixedVec3 position;
    ObjectPool_GetObjectPosition(object, &position);
    s32 ids[4] = { id, id, id, id };
    if (!SlotSprites_AddSprite(game->sprites, holder, &position, kUpperScreen, 0, ids, bgPriority, spritePriority)) {
        return false;
    }
    Sprite_SetAutoAnimate(holder->sprite, 1);
    return true;
}

int ReelCellInit(PoolObject *object, void *work)
{
    auto *cell = static_cast<ReelCell *>(work);
    // The context is copied into the work because SlotReels_AddObjects passes the address of a
    // loop local, which is gone when later updates run.
    std::memcpy(&cell->context, ObjectPool_GetObjectContext(object), sizeof cell->context);
    // Without the sprites the machine plays undrawn: the object stays, empty.
    AddSprite(cell->context.game, &cell->holder, object, 0, 3, 2);
    return 1;
}

// The cell's place is worked out afresh from the reel position each frame. With the reel at 96
// pixels and a cell offset of 128, the sum 224 wraps to 64, so the cell is drawn at y 80 plus the
// bounce and shows row 2. A cell that wraps from the bottom to the top thereby picks up the symbol
// of row 0.
void ReelCellUpdate(PoolObject *object, void *work)
{
    auto *cell = static_cast<ReelCell *>(work);
    if (cell->holder.sprite == nullptr) {
        return;
    }
    const SlotMachineGame *game = cell->context.game;
    const u32 reel = cell->context.reel;
    // The offsets are not negative and SlotReel_Advance keeps the position from going negative, so
    // the remainder lies in 0 to kCellLoop - 1.
    const s32 p = static_cast<s32>(
        (static_cast<s64>(game->reelPosition[reel]) + cell->context.cellOffset) % kCellLoop);
    FixedVec3 position;
    ObjectPool_GetObjectPosition(object, &position);
    position.y = game->reelBounce[reel] + p + kCellRowOffset;
    Sprite_SetPosition(cell->holder.sprite, &position);
    // A cell is 32 * 4096 = 2^17 units high, so the shift yields the row, 0 to 4. The bounce is
    // left out, so the shake cannot change the symbol.
    const u32 symbol = SlotReel_GetSymbol(game, reel, p >> 17);
    if (Sprite_GetAnimation(cell->holder.sprite) != symbol) {
        Sprite_SetAnimation(cell->holder.sprite, symbol);
        Sprite_SetAnimFrame(cell->holder.sprite, 0);
    }
}

void ReelCellDelete(PoolObject *, void *work)
{
    SlotSprites_RemoveSprite(&static_cast<ReelCell *>(work)->holder);
}

int DigitInit(PoolObject *object, void *work)
{
    auto *digit = static_cast<Digit *>(work);
    std::memcpy(&digit->context, ObjectPool_GetObjectContext(object), sizeof digit->context);
    digit->tenPlaces = digit->context.place * 10;
    AddSprite(digit->context.game, &digit->holder, object, 1, 1, 1);
    return 1;
}

// Shows one decimal place of the counter. For 305 coins the ones digit gets 305 % 10 / 1 = 5, the
// tens 305 % 100 / 10 = 0 and the hundreds 3, while the thousands stay hidden because 305 < 1000.
// From 100,000 on, just the low five digits show.
void DigitUpdate(PoolObject *object, void *work)
{
    auto *digit = static_cast<Digit *>(work);
    Sprite *sprite = digit->holder.sprite;
    if (sprite == nullptr) {
        return;
    }
    const SlotMachineGame *game = digit->context.game;
    const s32 value = digit->context.payout ? game->payout : game->coins;
    const s32 place = digit->context.place;
    // Leading zeros are blank; the credit's ones digit always shows.
    const bool hidden = digit->context.payout ? value < place : place > 1 && value < place;
    // A payout of 0 blanks all five digits, a credit of 0 leaves a single 0, and a negative value
    // blanks even the credit's ones digit.
    if (hidden || value < 0) {
        Sprite_SetDrawFlag(sprite, 0);
        return;
    }
    Sprite_SetDrawFlag(sprite, 1);
    const u32 shown = static_cast<u32>((value % digit->tenPlaces) / place);
    // Touching the animation just on a change keeps it from starting over every frame.
    if (Sprite_GetAnimation(sprite) != shown) {
        Sprite_SetAnimation(sprite, shown);
        Sprite_RestartAnimation(sprite);
    }
    FixedVec3 position;
    ObjectPool_GetObjectPosition(object, &position);
    Sprite_SetPosition(sprite, &position);
}

void DigitDelete(PoolObject *, void *work)
{
    SlotSprites_RemoveSprite(&static_cast<Digit *>(work)->holder);
}

// The delete callback comes before the update callback; both have the same signature, so the
// compiler would accept them swapped.
const ObjectPoolTemplate kReelCell = ObjectPool_MakeTemplate<ReelCell>(ReelCellInit, ReelCellDelete, ReelCellUpdate,
    nullptr);
const ObjectPoolTemplate kDigit = ObjectPool_MakeTemplate<Digit>(DigitInit, DigitDelete, DigitUpdate, nullptr);

void AddDigits(SlotMachineGame *game, const s32 *xs, bool payout)
{
    for (u32 i = 0; i < 5; i++) {
        DigitContext context { game, kPlaces[i], payout };
        const FixedVec3 position { xs[i] * kPixel, kDigitY * kPixel, 0 };
        ObjectPool_AddObject(game->pool, &kDigit, &position, 0, &context, kDigitPriority);
    }
}

} // namespace

void SlotReels_AddObjects(SlotMachineGame *game)
{
    for (u32 reel = 0; reel < SLOT_REEL_COUNT; reel++) {
        for (s32 offset : kCellOffsets) {
            // The object's y is a placeholder, since ReelCellUpdate replaces it and keeps just the
            // x.
            ReelCellContext context { game, offset, reel };
            const FixedVec3 position { kReelX[reel] * kPixel, 0, 0 };
            ObjectPool_AddObject(game->pool, &kReelCell, &position, 0, &context, kReelPriority);
        }
    }
}

void SlotCreditDisplay_Add(SlotMachineGame *game)
{
    AddDigits(game, kCreditX, false);
}

void SlotPayoutDisplay_Add(SlotMachineGame *game)
{
    AddDigits(game, kPayoutX, true);
}
