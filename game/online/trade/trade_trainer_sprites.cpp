/*
 * Draws and moves the player's trainer and up to seven partners on the touch screen, all kept in
 * work->trainerSprites with the player at entry 0 and partner slot n at entry n + 1.
 * TradeExchange_CreateTrainerSprites or a drop-in comes first: it loads the shared pictures, makes
 * the sprites and hides the partners. A drop-in or fly-off then runs as a task on entry 0, with
 * topScreenReady at 0 until it ends. Showing partners copies their pictures from the loaded
 * blocks, so work->results must be filled and the blocks still held. Each entry records its place,
 * animation and visibility even without a drawn sprite.
 */
#include "game/online/trade/trade_trainer_sprites.h"

#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_exchange_storage.h"

#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/sound/sound.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/sys_task.h"

#include "g2d_resource/g2d_records.h"
#include "gx/gx_load.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kAppearances = 16;

// Each row is top, bottom, left, right: a 32 by 32 square around the same slot's place in kPlaces.
// Slot 0 stands at 128, 54 and so takes 38 to 70 and 112 to 144. Change the two tables together
// and keep the end row last.
const TouchShape kPartnerRects[TRADE_PARTNER_SLOTS + 1] = {
    { { 38, 70, 112, 144 } },
    { { 39, 71, 80, 112 } },
    { { 39, 71, 144, 176 } },
    { { 54, 86, 48, 80 } },
    { { 54, 86, 176, 208 } },
    { { 86, 118, 32, 64 } },
    { { 86, 118, 192, 224 } },
    { { TOUCH_SHAPE_END, 0, 0, 0 } },
};

struct PartnerPlace {
    s16 x;
    s16 y;
    // Where the slot's picture goes in the sub screen's sprite characters. The slots lie 512 bytes
    // apart, so a longer copy would run into the next partner's picture.
    u16 characterOffset;
};

const PartnerPlace kPlaces[TRADE_PARTNER_SLOTS] = {
    { 128, 54, 9'216 },
    { 96, 55, 9'728 },
    { 160, 55, 10'240 },
    { 64, 70, 10'752 },
    { 192, 70, 11'264 },
    { 48, 102, 11'776 },
    { 208, 102, 12'288 },
};

// A touch on a slot beyond the partners found counts as a miss, -1.
s32 WithinCount(s32 slot, s32 count)
{
    return slot >= 0 && slot < count ? slot : -1;
}

constexpr u32 kTaskPriority = 5;
constexpr s16 kAnchorAbove = 8; // the sprite's anchor is drawn above its place
constexpr s32 kDropStartY = -40;
constexpr s32 kTurnY = 160;
constexpr s32 kLandedY = 129;
constexpr s32 kGoneY = -20;

// Each partner slot has four animations in a row: appear, stand, touched and quiet. Slot 0 uses 14
// to 17, slot 1 uses 18 to 21 and slot 6 uses 38 to 41.
u16 AppearAnimation(s32 slot)
{
    return static_cast<u16>(4 * slot + 14);
}

u16 StandAnimation(s32 slot)
{
    return static_cast<u16>(4 * slot + 15);
}

u16 QuietAnimation(s32 slot)
{
    return static_cast<u16>(4 * slot + 17);
}

// The second set of trainer animations is for gender 1; any other value uses the first.
u16 TrainerAnimation(u32 gender, u16 animation)
{
    return static_cast<u16>(TRADE_TRAINER_ANIMATIONS * (gender == 1 ? 1 : 0) + animation);
}

void SetAnimation(TradeTrainerSprite *sprite, u16 animation)
{
    // Recorded even if the sprite is missing or lacks this animation, because
    // TradeExchange_SettlePartners compares the recorded number.
    sprite->animation = animation;
    if (sprite->handle != nullptr && animation < SpriteHandle_GetAnimationCount(sprite->handle)) {
        SpriteHandle_SetAnimation(sprite->handle, animation);
    }
}

void SetShown(TradeTrainerSprite *sprite, u8 shown)
{
    sprite->shown = shown;
    if (sprite->handle != nullptr) {
        SpriteHandle_SetDrawFlag(sprite->handle, shown);
    }
}

void MoveTo(TradeTrainerSprite *sprite, s16 x, s16 y)
{
    // The entry keeps the place itself; the anchor shift is applied only to the drawn sprite, so
    // it never adds up over repeated moves.
    sprite->x = x;
    sprite->y = y;
    if (sprite->handle != nullptr) {
        SpriteHandle_SetPosition(sprite->handle, x, static_cast<s16>(y - kAnchorAbove));
    }
}

// Without a drawn sprite an animation has no frames to wait for.
bool AnimationEnded(const TradeTrainerSprite *sprite)
{
    return sprite->handle == nullptr || !SpriteHandle_IsAnimating(sprite->handle);
}

// The slide task's 24 bytes.
struct SlideTask {
    TradeExchangeWork *work;
    s32 y;
    u32 gender;
    u32 state;
};
static_assert(sizeof(SlideTask) <= 24);

// The slide lives in the task's own data, so the work is updated first and nothing may touch the
// slide after the removal. Clearing trainerTask keeps StopSlide from removing the same task again.
void EndSlide(SysTask *task, SlideTask *slide)
{
    slide->work->topScreenReady = 1;
    slide->work->trainerTask = nullptr;
    SysTask_RemoveWithData(task);
}

// One call does one step: fall by 5, wait for the landing animation, rise by 2, then play the
// sound and end. From -40 the fall reaches 165 after 41 calls, and the rise comes down to 129
// after another 18.
void DropInStep(SysTask *task, void *data)
{
    auto *slide = static_cast<SlideTask *>(data);
    TradeTrainerSprite *trainer = &slide->work->trainerSprites[0];
    switch (slide->state) {
    case 0:
        // Tested before the step, so y gets to 165 first. The next call sets it back to 160 and
        // adds 5 again, which leaves the trainer at 165 without a jump while the animation plays.
        if (slide->y > kTurnY) {
            slide->y = kTurnY;
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_LANDING));
            slide->state = 1;
        }
        slide->y += 5;
        MoveTo(trainer, TRADE_TRAINER_X, static_cast<s16>(slide->y));
        break;
    case 1:
        if (AnimationEnded(trainer)) {
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_LANDED));
            slide->state = 2;
        }
        break;
    case 2:
        if (slide->y <= kLandedY) {
            slide->y = TRADE_TRAINER_STAND_Y;
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_STANDING));
            slide->state = 3;
        }
        slide->y -= 2;
        MoveTo(trainer, TRADE_TRAINER_X, static_cast<s16>(slide->y));
        break;
    default:
        Sound_PlayEffect(TRADE_SOUND_LANDED);
        EndSlide(task, slide);
        break;
    }
}

// The counterpart of DropInStep: down by 2 until past 160, a wait for the crouch, then up by 5 and
// off the screen. The wait begins at 162 wherever the slide started.
void FlyOffStep(SysTask *task, void *data)
{
    auto *slide = static_cast<SlideTask *>(data);
    TradeTrainerSprite *trainer = &slide->work->trainerSprites[0];
    switch (slide->state) {
    case 0:
        if (slide->y > kTurnY) {
            slide->y = kTurnY;
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_CROUCHING));
            slide->state = 1;
        }
        slide->y += 2;
        MoveTo(trainer, TRADE_TRAINER_X, static_cast<s16>(slide->y));
        break;
    case 1:
        if (AnimationEnded(trainer)) {
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_FALLING));
            Sound_PlayEffect(TRADE_SOUND_LIFT);
            slide->state = 2;
        }
        break;
    case 2:
        // Rising from 162, y first passes -20 at -23, after 37 calls. The standing animation is
        // set once the trainer is above the screen's top edge.
        if (slide->y < kGoneY) {
            SetAnimation(trainer, TrainerAnimation(slide->gender, TRADE_TRAINER_STANDING));
            slide->state = 3;
        }
        slide->y -= 5;
        MoveTo(trainer, TRADE_TRAINER_X, static_cast<s16>(slide->y));
        break;
    default:
        EndSlide(task, slide);
        break;
    }
}

void StopSlide(TradeExchangeWork *work)
{
    // The task owns its slide data, so this one removal frees both.
    if (work->trainerTask != nullptr) {
        SysTask_RemoveWithData(static_cast<SysTask *>(work->trainerTask));
        work->trainerTask = nullptr;
    }
}

constexpr u32 kAppearanceCount = 16;
constexpr u32 kPictureBytes = kAppearanceCount * TRADE_TRAINER_PICTURE_SIZE;
constexpr u32 kPaletteBytes = kAppearanceCount * TRADE_TRAINER_PALETTE_SIZE;

// The tests run in this order so that the member count is asked only of an archive that exists,
// and the size only of a member that is there.
bool Readable(u32 member)
{
    return Archive_Exists(TRADE_TRAINER_ARCHIVE) && member < Archive_GetMemberCountById(TRADE_TRAINER_ARCHIVE)
        && Archive_GetMemberSizeById(TRADE_TRAINER_ARCHIVE, member) >= 8;
}

// The file's first byte decides which form Graphics_GetCharData is told to expect. If the read
// writes nothing, the byte stays 0 and the file is taken as plain.
int Compression(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, TRADE_TRAINER_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void FreeGraphics(TradeExchangeWork *work)
{
    // Both pointers are cleared after freeing, so a repeated call does nothing and
    // LoadTrainerGraphics can load again.
    for (u8 **block : { &work->trainerChars, &work->trainerPalettes }) {
        if (*block != nullptr) {
            Heap_Free(*block);
            *block = nullptr;
        }
    }
}

// The files' bytes are copied into blocks of the full size, so that any
// appearance index reads inside them; a short file leaves zeros.
void LoadTrainerGraphics(TradeExchangeWork *work)
{
    if (work->trainerChars != nullptr || !Readable(TRADE_TRAINER_PICTURES_MEMBER)
        || !Readable(TRADE_TRAINER_PALETTES_MEMBER)) {
        return;
    }
    CharacterData *chars = nullptr;
    PaletteBlock *palettes = nullptr;
    void *charFile = Graphics_GetCharData(TRADE_TRAINER_ARCHIVE, TRADE_TRAINER_PICTURES_MEMBER,
        Compression(TRADE_TRAINER_PICTURES_MEMBER), &chars, TRADE_EXCHANGE_HEAP);
    void *paletteFile = Graphics_GetPaletteData(TRADE_TRAINER_ARCHIVE, TRADE_TRAINER_PALETTES_MEMBER, &palettes,
        TRADE_EXCHANGE_HEAP);
    if (charFile != nullptr && chars != nullptr && chars->data != nullptr && paletteFile != nullptr
        && palettes != nullptr && palettes->colors != nullptr) {
        work->trainerChars = static_cast<u8 *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, kPictureBytes));
        work->trainerPalettes = static_cast<u8 *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, kPaletteBytes));
        // Both blocks or neither: if one allocation fails, the other is given back, and a later
        // call tries again from the start.
        if (work->trainerChars != nullptr && work->trainerPalettes != nullptr) {
            std::memset(work->trainerChars, 0, kPictureBytes);
            std::memset(work->trainerPalettes, 0, kPaletteBytes);
            std::memcpy(work->trainerChars, chars->data, std::min(chars->size, kPictureBytes));
            std::memcpy(work->trainerPalettes, palettes->colors, std::min(palettes->size, kPaletteBytes));
        } else {
            FreeGraphics(work);
        }
    }
    // Each file is freed by its own pointer, after the copies and also when one of the two failed
    // to load.
    if (charFile != nullptr) {
        Heap_Free(charFile);
    }
    if (paletteFile != nullptr) {
        Heap_Free(paletteFile);
    }
}

// A partner's picture and palette into its slot of the sub screen.
void CopyPicture(TradeExchangeWork *work, s32 slot)
{
    // Without the blocks the slot keeps whatever picture it had.
    if (work->trainerChars == nullptr || work->trainerPalettes == nullptr) {
        return;
    }
    const TradePartnerPicture picture = TradeExchange_PartnerPicture(slot, &work->results[slot]);
    GX_LoadSubObjChar(work->trainerChars + picture.pictureSource, picture.characterOffset,
        TRADE_PARTNER_PICTURE_COPY);
    // Each slot has its own palette as well as its own characters, so partners with different
    // looks can stand side by side.
    GX_LoadSubObjPalette(work->trainerPalettes + picture.paletteSource, picture.palette * TRADE_TRAINER_PALETTE_SIZE,
        TRADE_TRAINER_PALETTE_SIZE);
}

// The drawn sprites, once per application: each trainer's own.
void NewHandles(TradeExchangeWork *work)
{
    // The bound is inclusive because entry 0 is the player's trainer and the partners follow it.
    // Only empty handles are filled, so later calls reuse the sprites.
    for (s32 i = 0; i <= TRADE_PARTNER_SLOTS; i++) {
        TradeTrainerSprite *sprite = &work->trainerSprites[i];
        if (sprite->handle == nullptr) {
            sprite->handle = TradeExchange_NewSprite(work, TRADE_SPRITES_SUB, 0, 0, 0);
        }
    }
}

bool StartSlide(TradeExchangeWork *work, SysTaskFunc step, s32 y, u32 gender, u16 animation)
{
    // Both slides move entry 0, so an earlier one has to stop before the next begins.
    StopSlide(work);
    TradeTrainerSprite *trainer = &work->trainerSprites[0];
    SetAnimation(trainer, TrainerAnimation(gender, animation));
    SysTask *task = SysTask_CreateWithData(step, sizeof(SlideTask), kTaskPriority, TRADE_EXCHANGE_HEAP);
    if (task == nullptr) {
        // Nothing to slide with: the trainer stands where it ends.
        SetAnimation(trainer, TrainerAnimation(gender, TRADE_TRAINER_STANDING));
        // Reports the slide as finished, so that code waiting on topScreenReady goes on.
        work->topScreenReady = 1;
        return false;
    }
    auto *slide = static_cast<SlideTask *>(SysTask_GetData(task));
    slide->work = work;
    slide->y = y;
    // Brought down to 0 or 1, in line with TrainerAnimation, where only 1 selects the second set.
    slide->gender = gender == 1 ? 1 : 0;
    slide->state = 0;
    work->trainerTask = task;
    work->topScreenReady = 0;
    MoveTo(trainer, TRADE_TRAINER_X, static_cast<s16>(y));
    return true;
}

} // namespace

// Can be called again: loaded pictures and existing sprites are kept, while places, animations and
// visibility return to the start, with all partners hidden.
void TradeExchange_CreateTrainerSprites(TradeExchangeWork *work, u32 gender)
{
    LoadTrainerGraphics(work);
    NewHandles(work);
    TradeTrainerSprite *trainer = &work->trainerSprites[0];
    MoveTo(trainer, TRADE_TRAINER_X, TRADE_TRAINER_STAND_Y);
    SetAnimation(trainer, TrainerAnimation(gender, TRADE_TRAINER_STANDING));
    SetShown(trainer, 1);
    for (s32 slot = 0; slot < TRADE_PARTNER_SLOTS; slot++) {
        TradeTrainerSprite *partner = &work->trainerSprites[1 + slot];
        MoveTo(partner, kPlaces[slot].x, kPlaces[slot].y);
        SetAnimation(partner, AppearAnimation(slot));
        SetShown(partner, 0);
    }
}

// False means that no task could be made; the trainer then already stands and topScreenReady is 1,
// so there is nothing to wait for.
bool TradeExchange_TrainerDropIn(TradeExchangeWork *work, u32 gender)
{
    TradeExchange_CreateTrainerSprites(work, gender);
    Sound_PlayEffect(TRADE_SOUND_DROP_IN);
    return StartSlide(work, DropInStep, kDropStartY, gender, TRADE_TRAINER_FALLING);
}

// Makes no sprites itself, so they must exist already for the flight to be seen.
bool TradeExchange_TrainerFlyOff(TradeExchangeWork *work, u32 gender)
{
    Sound_PlayEffect(TRADE_SOUND_FLY_OFF);
    return StartSlide(work, FlyOffStep, TRADE_TRAINER_STAND_Y, gender, TRADE_TRAINER_TAKE_OFF);
}

// Fills the slots from 0 up and hides the rest, so a smaller result also removes partners left
// from a larger one. The count is held to 0 to 7: -1 shows none and 9 shows seven. Only withEffect
// 1 brings the sound and the appear animation.
void TradeExchange_ShowPartners(TradeExchangeWork *work, s32 count, u32 withEffect)
{
    const s32 shown = count < 0 ? 0 : count > TRADE_PARTNER_SLOTS ? TRADE_PARTNER_SLOTS : count;
    if (shown != 0 && withEffect == 1) {
        Sound_PlayEffect(TRADE_SOUND_PARTNERS);
    }
    for (s32 slot = 0; slot < TRADE_PARTNER_SLOTS; slot++) {
        TradeTrainerSprite *partner = &work->trainerSprites[1 + slot];
        if (slot < shown) {
            // Copied before the sprite is shown, so that the slot's former picture does not appear
            // first.
            CopyPicture(work, slot);
            SetAnimation(partner, withEffect == 1 ? AppearAnimation(slot) : QuietAnimation(slot));
            SetShown(partner, 1);
        } else {
            SetShown(partner, 0);
        }
    }
}

void TradeExchange_SettlePartners(TradeExchangeWork *work)
{
    for (s32 slot = 0; slot < TRADE_PARTNER_SLOTS; slot++) {
        TradeTrainerSprite *partner = &work->trainerSprites[1 + slot];
        // Partners already standing are passed over, so their animation is not started again.
        if (partner->shown != 0 && partner->animation != StandAnimation(slot)) {
            SetAnimation(partner, StandAnimation(slot));
        }
    }
}

void TradeExchange_TouchPartner(TradeExchangeWork *work, s32 slot)
{
    if (slot >= 0 && slot < TRADE_PARTNER_SLOTS) {
        // The third of the slot's four animations: 16 for slot 0, 40 for slot 6.
        SetAnimation(&work->trainerSprites[1 + slot], static_cast<u16>(4 * (slot + 4)));
    }
}

void TradeExchange_FreeTrainerGraphics(TradeExchangeWork *work)
{
    // Does nothing while a slide is running. Once the blocks are gone, partners cannot get new
    // pictures until TradeExchange_CreateTrainerSprites loads them again.
    if (work->topScreenReady == 1) {
        FreeGraphics(work);
    }
}

void TradeExchange_FreeTrainerSprites(TradeExchangeWork *work)
{
    // The slide task moves entry 0 through its handle, so it is stopped before the handles are
    // deleted.
    StopSlide(work);
    FreeGraphics(work);
    for (TradeTrainerSprite &sprite : work->trainerSprites) {
        if (sprite.handle != nullptr) {
            SpriteHandle_Delete(sprite.handle);
            sprite.handle = nullptr;
        }
    }
}

s32 TradeExchange_TouchedPartner(s32 count)
{
    return WithinCount(Touch_GetPressedRect(kPartnerRects), count);
}

// Uses the same squares as TradeExchange_TouchedPartner, but for a point the caller gives.
s32 TradeExchange_PartnerAt(s32 count, u32 x, u32 y)
{
    return WithinCount(Touch_FindRectAt(kPartnerRects, x, y), count);
}

// Works out where a partner's picture and palette are read from and where they go, without copying
// anything. Appearance 3 in slot 2 reads the fourth picture and palette and uses character offset
// 10240, palette 4 and place 160, 55.
TradePartnerPicture TradeExchange_PartnerPicture(s32 slot, const TradeExchangeRecord *record)
{
    // A slot outside 0 to 6 takes the nearest end, since it indexes kPlaces.
    const u32 at = slot < 0 ? 0 : slot >= TRADE_PARTNER_SLOTS ? TRADE_PARTNER_SLOTS - 1 : static_cast<u32>(slot);
    const TradeExchangeFieldCalls *calls = TradeExchange_GetFieldCalls();
    // The record's bytes are the peer's: an index past the sixteen is row 0.
    u32 index = calls->findAppearanceIndex != nullptr
        ? calls->findAppearanceIndex(record->trainerGender, record->trainerAppearance)
        : 0;
    if (index >= kAppearances) {
        index = 0;
    }
    TradePartnerPicture picture {};
    picture.appearanceIndex = index;
    picture.pictureSource = index * TRADE_TRAINER_PICTURE_SIZE;
    picture.characterOffset = kPlaces[at].characterOffset;
    picture.paletteSource = index * TRADE_TRAINER_PALETTE_SIZE;
    // Slots 0 to 6 use palettes 2 to 8; CopyPicture turns the number into a byte offset.
    picture.palette = at + 2;
    picture.x = kPlaces[at].x;
    picture.y = kPlaces[at].y;
    return picture;
}
