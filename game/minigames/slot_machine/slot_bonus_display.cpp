// The bonus games' display on the lower screen: the two label icons, the
// spins-left and bonus-coins counters (hidden while the director turns
// the display off) and the streak number shown as each bonus game
// begins. Implements part of slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/object_pool.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// Draws the bonus games' numbers and labels as pool objects, each built from an init, an update
// and a delete callback around one or more sprite holders. The icons and the two counters stay
// until SlotBonusDisplay_RemoveAll takes them out, and each update reads the shared game record
// again and obeys the director's off flag. The streak number, banners and results fix their
// picture at creation, ignore that flag and remove themselves after a set number of updates.
// AddSprite clears a holder before trying to fill it, and the later helpers rely on that by
// treating a null sprite as nothing to draw.
constexpr s32 kPixel = 4'096;
constexpr u32 kHeap = 79;
constexpr u32 kLowerScreen = 2;
constexpr u32 kPriority = 142;
constexpr s32 kStreakFrames = 60;
constexpr s32 kSpinsShownMax = 99;
constexpr s32 kStreakShownMax = 999;

enum DisplaySlot : u32 { DISPLAY_GAMES_ICON, DISPLAY_COINS_ICON, DISPLAY_SPINS, DISPLAY_COINS };

// Positions are fixed point with 4,096 units to a pixel, so At(24, 200) gives x 98,304 and y
// 819,200.
FixedVec3 At(s32 x, s32 y)
{
    return FixedVec3 { x * kPixel, y * kPixel, 0 };
}

// Without the sprite set (or its resources) the holder stays empty and the
// object draws nothing.
void AddSprite(SlotMachineGame *game, SlotSpriteHolder *holder, FixedVec3 position, s32 chars, s32 palette,
    bool animated)
{
    // The clear must come before the early return: Show, ShowDigit and DoubleSize test the sprite
    // pointer, and the heap blocks used by some callers are not cleared by them.
    std::memset(holder, 0, sizeof *holder);
    if (game->sprites == nullptr) {
        return;
    }
    s32 ids[4] = { chars, palette, chars, chars };
    if (SlotSprites_AddSprite(game->sprites, holder, &position, kLowerScreen, 0, ids, 2, 3) && animated) {
        Sprite_SetAutoAnimate(holder->sprite, 1);
    }
}

void Show(SlotSpriteHolder *holder, bool shown)
{
    if (holder->sprite != nullptr) {
        Sprite_SetDrawFlag(holder->sprite, shown ? 1 : 0);
    }
}

// The digit value is used directly as the animation index, so callers must pass 0 to 9. Setting
// the draw flag here also brings back a digit that an update hid earlier.
void ShowDigit(SlotSpriteHolder *holder, u32 digit, s32 x, s32 y)
{
    if (holder->sprite == nullptr) {
        return;
    }
    const FixedVec3 position = At(x, y);
    Sprite_SetPosition(holder->sprite, &position);
    Sprite_SetAnimation(holder->sprite, digit);
    Sprite_RestartAnimation(holder->sprite);
    Sprite_SetDrawFlag(holder->sprite, 1);
}

bool DisplayOff(const SlotMachineGame *game)
{
    return game->director.bonusDisplayOff != 0;
}

// Holds one animated label; the pool parameter selects the picture and the pool position places
// it, so both labels share the same callbacks.
struct Icon {
    SlotMachineGame *game;
    SlotSpriteHolder holder;
};

int IconInit(PoolObject *object, void *work)
{
    auto *icon = static_cast<Icon *>(work);
    icon->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    FixedVec3 position;
    ObjectPool_GetObjectPosition(object, &position);
    const s32 id = ObjectPool_GetObjectParameter(object);
    AddSprite(icon->game, &icon->holder, position, id, 6, true);
    return 1;
}

void IconUpdate(PoolObject *, void *work)
{
    auto *icon = static_cast<Icon *>(work);
    // Visibility is set again on every update, so the icon follows a change of the director's flag
    // without being recreated.
    Show(&icon->holder, !DisplayOff(icon->game));
}

void IconDelete(PoolObject *, void *work)
{
    SlotSprites_RemoveSprite(&static_cast<Icon *>(work)->holder);
}

// Two digits, tens first; the ones digit moves into the first place when there are no tens.
struct SpinsCounter {
    SlotSpriteHolder digits[2];
    SlotMachineGame *game;
};

int SpinsInit(PoolObject *object, void *work)
{
    auto *counter = static_cast<SpinsCounter *>(work);
    counter->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    AddSprite(counter->game, &counter->digits[0], At(52, 200), 8, 6, false);
    AddSprite(counter->game, &counter->digits[1], At(60, 200), 8, 6, false);
    return 1;
}

void SpinsUpdate(PoolObject *, void *work)
{
    auto *counter = static_cast<SpinsCounter *>(work);
    // Both digits are hidden first because a one-digit value redraws only the first holder. Going
    // from 10 to 9 would otherwise leave the old 0 standing beside the 9.
    Show(&counter->digits[0], false);
    Show(&counter->digits[1], false);
    if (DisplayOff(counter->game)) {
        return;
    }
    s32 v = counter->game->bonusSpinsLeft;
    // Clamping to 0 to 99 keeps the value within two digits and stops a negative count from
    // becoming a huge unsigned animation index.
    v = v > kSpinsShownMax ? kSpinsShownMax : v < 0 ? 0 : v;
    const u32 tens = static_cast<u32>((v % 100) / 10);
    const u32 ones = static_cast<u32>(v % 10);
    // No leading zero is drawn: 15 puts 1 at x 52 and 5 at x 60, while 7 puts 7 at x 52 and leaves
    // the second digit hidden.
    if (tens != 0) {
        ShowDigit(&counter->digits[0], tens, 52, 200);
        ShowDigit(&counter->digits[1], ones, 60, 200);
    } else {
        ShowDigit(&counter->digits[0], ones, 52, 200);
    }
}

void SpinsDelete(PoolObject *, void *work)
{
    for (SlotSpriteHolder &digit : static_cast<SpinsCounter *>(work)->digits) {
        SlotSprites_RemoveSprite(&digit);
    }
}

// Five holders do not fit the pool's work area: they live on the heap.
struct CoinsCounter {
    SlotSpriteHolder *digits;
    SlotMachineGame *game;
};

int CoinsInit(PoolObject *object, void *work)
{
    auto *counter = static_cast<CoinsCounter *>(work);
    counter->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    counter->digits = static_cast<SlotSpriteHolder *>(Heap_AllocFromHead(kHeap, 5 * sizeof(SlotSpriteHolder)));
    // Without the block there is nothing for AddSprite to fill, so init reports 0 instead of the 1
    // returned on success.
    if (counter->digits == nullptr) {
        return 0;
    }
    for (s32 k = 0; k < 5; k++) {
        AddSprite(counter->game, &counter->digits[k], At(220 + 8 * k, 376), 8, 6, false);
    }
    return 1;
}

void CoinsUpdate(PoolObject *, void *work)
{
    auto *counter = static_cast<CoinsCounter *>(work);
    // Only the off case hides digits; when the display is on, all five are drawn again below, so
    // no stale digit can remain.
    if (DisplayOff(counter->game)) {
        for (s32 k = 0; k < 5; k++) {
            Show(&counter->digits[k], false);
        }
        return;
    }
    s32 v = counter->game->bonusCoins;
    v = v > SLOT_COINS_MAX ? SLOT_COINS_MAX : v < 0 ? 0 : v;
    s32 place = 10'000;
    // Leading zeros are kept, unlike in the spins counter: 345 shows as 00345, from x 220 to x 252
    // in steps of 8. The divisor runs from 10,000 down to 1 and becomes 0 only as the loop ends,
    // so it never divides by zero.
    for (s32 k = 0; k < 5; k++, place /= 10) {
        ShowDigit(&counter->digits[k], static_cast<u32>((v / place) % 10), 220 + 8 * k, 376);
    }
}

void CoinsDelete(PoolObject *, void *work)
{
    auto *counter = static_cast<CoinsCounter *>(work);
    for (s32 k = 0; k < 5; k++) {
        SlotSprites_RemoveSprite(&counter->digits[k]);
    }
    // The sprites go first because their holders live inside this block.
    Heap_Free(counter->digits);
    counter->digits = nullptr;
}

// Small enough to keep its three holders in the work area; digits[0] is the leading digit, and
// only the first digitCount holders have been through AddSprite.
struct StreakNumber {
    s32 frames;
    s32 digitCount;
    SlotMachineGame *game;
    SlotSpriteHolder digits[3];
};

int StreakInit(PoolObject *object, void *work)
{
    auto *number = static_cast<StreakNumber *>(work);
    std::memset(number, 0, sizeof *number);
    number->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    s32 v = ObjectPool_GetObjectParameter(object);
    v = v > kStreakShownMax ? kStreakShownMax : v < 0 ? 0 : v;
    number->digitCount = v >= 100 ? 3 : v >= 10 ? 2 : 1;
    // Digits are 16 pixels apart and the row is centred on x 128, so each extra digit moves the
    // start left by 8. For 57 the count is 2, the first x is 120 and the divisor starts at 10: 5
    // lands at x 120 and 7 at x 136.
    const s32 firstX = 128 - 8 * (number->digitCount - 1);
    s32 place = number->digitCount == 3 ? 100 : number->digitCount == 2 ? 10 : 1;
    for (s32 i = 0; i < number->digitCount; i++, place /= 10) {
        SlotSpriteHolder *holder = &number->digits[i];
        AddSprite(number->game, holder, At(firstX + 16 * i, 224), 9, 7, false);
        ShowDigit(holder, static_cast<u32>((v / place) % 10), firstX + 16 * i, 224);
    }
    return 1;
}

void StreakUpdate(PoolObject *object, void *work)
{
    // The count starts at 0 from init's clear and goes up before the test, so the object is
    // removed on its 60th update.
    if (++static_cast<StreakNumber *>(work)->frames >= kStreakFrames) {
        ObjectPool_RemoveObject(object);
    }
}

void StreakDelete(PoolObject *, void *work)
{
    auto *number = static_cast<StreakNumber *>(work);
    for (s32 i = 0; i < number->digitCount; i++) {
        SlotSprites_RemoveSprite(&number->digits[i]);
    }
}

constexpr s32 kResultFrames = 45;
constexpr s32 kResultCoinsMax = 99'999;

// Doubles width and height and leaves depth at one. It needs a holder that AddSprite has already
// handled, and does nothing if that left the sprite null.
void DoubleSize(SlotSpriteHolder *holder)
{
    if (holder->sprite != nullptr) {
        const FixedVec3 scale { 2 * kPixel, 2 * kPixel, kPixel };
        const FixedVec3 none {};
        Sprite_SetAffineTranslation(holder->sprite, &none);
        Sprite_SetAffineScaleAndMode(holder->sprite, &scale, 2);
        Sprite_SetRotation(holder->sprite, 0);
    }
}

// The end-of-games banners: one label picture, gone after 45 frames.
struct Banner {
    s32 frames;
    SlotMachineGame *game;
    SlotSpriteHolder holder;
};

int BannerInit(PoolObject *object, void *work)
{
    auto *banner = static_cast<Banner *>(work);
    std::memset(banner, 0, sizeof *banner);
    banner->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    FixedVec3 position {};
    ObjectPool_GetObjectPosition(object, &position);
    // The pool parameter is the picture id, passed on as the character resource; the two banners
    // use 6 and 7, the same ids as the two counter icons.
    AddSprite(banner->game, &banner->holder, position, ObjectPool_GetObjectParameter(object), 6, true);
    DoubleSize(&banner->holder);
    return 1;
}

void BannerUpdate(PoolObject *object, void *work)
{
    if (++static_cast<Banner *>(work)->frames >= kResultFrames) {
        ObjectPool_RemoveObject(object);
    }
}

void BannerDelete(PoolObject *, void *work)
{
    SlotSprites_RemoveSprite(&static_cast<Banner *>(work)->holder);
}

// A result: kind 0 the streak (at most 999), kind 1 the bonus coins (at
// most 99,999), ones digit at x 200, gone after 45 frames.
struct Result {
    s32 kind;
    s32 value;
    s32 digitCount;
    s32 frames;
    SlotMachineGame *game;
    SlotSpriteHolder *digits; // five, from the heap (too big for the work)
};

int ResultInit(PoolObject *object, void *work)
{
    auto *result = static_cast<Result *>(work);
    std::memset(result, 0, sizeof *result);
    result->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    // Any parameter other than 0 counts as kind 1, so the tests below have just two cases to
    // handle.
    result->kind = ObjectPool_GetObjectParameter(object) != 0 ? 1 : 0;
    // The value is read once here and later updates do not refresh it, so the result must be added
    // after the streak or coin total is final.
    s32 v = result->kind == 1 ? result->game->bonusCoins : result->game->bonusStreak;
    const s32 max = result->kind == 1 ? kResultCoinsMax : kStreakShownMax;
    v = v > max ? max : v < 0 ? 0 : v;
    result->value = v;
    result->digits = static_cast<SlotSpriteHolder *>(Heap_AllocFromHead(kHeap, 5 * sizeof(SlotSpriteHolder)));
    // digitCount is still 0 from the clear at this point, so the loop in ResultDelete would not
    // touch the null array.
    if (result->digits == nullptr) {
        return 0;
    }
    result->digitCount = 1;
    // Counts digits without leading zeros: 345 passes 10 and 100 and gives 3, while 0 keeps the
    // starting 1. The limit against max ends the loop at five digits for coins and three for the
    // streak, which keeps the count within the five holders.
    for (s32 place = 10; place <= max && v >= place; place *= 10) {
        result->digitCount++;
    }
    const s32 y = result->kind == 1 ? 272 : 304;
    // Digits are stored from the ones upward, the reverse of the streak number. For 345, digits[0]
    // is 5 at x 200, digits[1] is 4 at x 184 and digits[2] is 3 at x 168.
    for (s32 i = 0, place = 1; i < result->digitCount; i++, place *= 10) {
        SlotSpriteHolder *holder = &result->digits[i];
        const s32 x = 200 - 16 * i;
        AddSprite(result->game, holder, At(x, y), 8, 6, false);
        ShowDigit(holder, static_cast<u32>((v / place) % 10), x, y);
        DoubleSize(holder);
    }
    return 1;
}

void ResultUpdate(PoolObject *object, void *work)
{
    if (++static_cast<Result *>(work)->frames >= kResultFrames) {
        ObjectPool_RemoveObject(object);
    }
}

void ResultDelete(PoolObject *, void *work)
{
    auto *result = static_cast<Result *>(work);
    // Holders past digitCount were never cleared or filled, so this loop must not be widened to
    // all five.
    for (s32 i = 0; i < result->digitCount; i++) {
        SlotSprites_RemoveSprite(&result->digits[i]);
    }
    Heap_Free(result->digits);
}

const ObjectPoolTemplate kBanner = ObjectPool_MakeTemplate<Banner>(BannerInit, BannerDelete, BannerUpdate, nullptr);
const ObjectPoolTemplate kResult = ObjectPool_MakeTemplate<Result>(ResultInit, ResultDelete, ResultUpdate, nullptr);
const ObjectPoolTemplate kIcon = ObjectPool_MakeTemplate<Icon>(IconInit, IconDelete, IconUpdate, nullptr);
const ObjectPoolTemplate kSpins = ObjectPool_MakeTemplate<SpinsCounter>(SpinsInit, SpinsDelete, SpinsUpdate, nullptr);
const ObjectPoolTemplate kCoins = ObjectPool_MakeTemplate<CoinsCounter>(CoinsInit, CoinsDelete, CoinsUpdate, nullptr);
const ObjectPoolTemplate kStreak
    = ObjectPool_MakeTemplate<StreakNumber>(StreakInit, StreakDelete, StreakUpdate, nullptr);

// Every object here is created through this call, which passes the game as the context that the
// init callbacks read back. The result is null when the game has no pool.
PoolObject *Add(SlotMachineGame *game, const ObjectPoolTemplate *tmpl, FixedVec3 position, s32 parameter)
{
    if (game->pool == nullptr) {
        return nullptr;
    }
    return ObjectPool_AddObject(game->pool, tmpl, &position, parameter, game, kPriority);
}

} // namespace

void SlotBonusDisplay_AddAll(SlotMachineGame *game)
{
    // A second add would leave the first set unremovable: it goes first.
    SlotBonusDisplay_RemoveAll(game);
    // SlotBonusDisplay_RemoveAll has just set this flag, so it must be cleared after that call or
    // the new icons and counters would stay hidden.
    game->director.bonusDisplayOff = 0;
    game->bonusDisplay[DISPLAY_GAMES_ICON] = Add(game, &kIcon, At(24, 200), 6);
    game->bonusDisplay[DISPLAY_COINS_ICON] = Add(game, &kIcon, At(200, 376), 7);
    // The counters place their own digits, so the position given here is not read by their
    // callbacks; the icons above do depend on theirs.
    game->bonusDisplay[DISPLAY_SPINS] = Add(game, &kSpins, At(52, 200), 0);
    game->bonusDisplay[DISPLAY_COINS] = Add(game, &kCoins, At(220, 376), 0);
}

void SlotBonusDisplay_RemoveAll(SlotMachineGame *game)
{
    game->director.bonusDisplayOff = 1;
    // The loop takes the slots by reference so that clearing one changes the array itself, which
    // makes a repeated call harmless. Every slot must already be null or hold a live object, even
    // before the first add.
    for (PoolObject *&object : game->bonusDisplay) {
        if (object != nullptr) {
            ObjectPool_RemoveObject(object);
            object = nullptr;
        }
    }
}

// The object removes itself on its 60th update, so a caller that keeps the returned pointer must
// not use it after that. Values outside 0 to 999 are clamped for display.
PoolObject *SlotBonusStreakNumber_Add(SlotMachineGame *game, s32 value)
{
    return Add(game, &kStreak, At(128, 224), value);
}

PoolObject *SlotBonusGamesBanner_Add(SlotMachineGame *game)
{
    return Add(game, &kBanner, At(84, 304), 6);
}

PoolObject *SlotBonusCoinsBanner_Add(SlotMachineGame *game)
{
    return Add(game, &kBanner, At(68, 272), 7);
}

// Kind 1 sits on row 272 beside the coins banner, and kind 0 on row 304 beside the games banner.
// ResultInit works out the row again from the kind, so a change of layout has to be made in both
// places.
PoolObject *SlotBonusResult_Add(SlotMachineGame *game, u32 kind)
{
    return Add(game, &kResult, At(200, kind == 1 ? 272 : 304), static_cast<s32>(kind));
}
