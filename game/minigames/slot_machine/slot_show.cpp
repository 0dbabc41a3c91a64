// The lower screen's figures of the slot machine's show: the presenter,
// the partner, the burst of light and the two-panel curtain. Each loads
// its pictures into the machine's sprite set when it starts; they reach
// VRAM in the V-blank and the file data goes at the end of that frame.
// Without a sprite set, or with a member missing, an object still walks
// its program (without a sprite), so no sequence waits for ever.
// Implements part of slot_game.h.
#include "game/minigames/slot_machine/slot_game.h"
#include "game/minigames/slot_machine/slot_sprites.h"

#include "game/graphics/object_pool.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr s32 kPixel = 4'096;
constexpr s32 kOne = 4'096;
constexpr u32 kLowerScreen = 2;
constexpr u32 kLoadPriority = 257;
constexpr u8 kAffineDouble = 2;
constexpr u32 kPartnerSpecies = 35;

// The states run strictly upwards: the V-blank task sets LOAD_TRANSFERRED, and the discard task
// waits for it before setting LOAD_DONE. The figures add their sprites just after LOAD_DONE.
enum LoadState : s32 { LOAD_NONE, LOAD_TRANSFERRED, LOAD_DONE };

// The loading of one id's four resources and its two tasks.
struct Loader {
    s32 state;
    s32 id;
    bool loaded; // the id's resources are in the set until released
    SysTask *transferTask;
    SysTask *discardTask;
    SlotMachineGame *game;
};

// Runs once. Without a sprite set it still moves the state on, because the figure's first step
// waits for it.
void TransferTask(SysTask *task, void *data)
{
    auto *loader = static_cast<Loader *>(data);
    if (loader->game->sprites != nullptr) {
        SlotSprites_TransferChars(loader->game->sprites, loader->id);
        SlotSprites_TransferPalette(loader->game->sprites, loader->id);
    }
    loader->state = LOAD_TRANSFERRED;
    // The pointer is cleared before the task goes, so a later StopLoader does not remove it a
    // second time.
    loader->transferTask = nullptr;
    SysTask_Remove(task);
}

void DiscardTask(SysTask *task, void *data)
{
    auto *loader = static_cast<Loader *>(data);
    // The palette's file data is needed until the transfer has run, so the task comes back each
    // time until then.
    if (loader->state != LOAD_TRANSFERRED) {
        return;
    }
    if (loader->game->sprites != nullptr) {
        SlotSprites_DiscardPalette(loader->game->sprites, loader->id);
    }
    loader->state = LOAD_DONE;
    loader->discardTask = nullptr;
    SysTask_Remove(task);
}

// Must run before a figure's work goes away, since both tasks hold a pointer to the loader inside
// it. Finished tasks have null pointers, so calling it late does no harm.
void StopLoader(Loader *loader)
{
    for (SysTask **task : { &loader->transferTask, &loader->discardTask }) {
        if (*task != nullptr) {
            SysTask_Remove(*task);
            *task = nullptr;
        }
    }
}

// members: characters, palette, cells, animations.
void StartLoader(Loader *loader, SlotMachineGame *game, s32 id, const u32 members[4])
{
    loader->game = game;
    // The id names the resources within the shared sprite set. Reel cells use 0, digits 1 and the
    // figures here 2 to 5, so a new figure needs an id of its own.
    loader->id = id;
    SlotSprites *set = game->sprites;
    if (set != nullptr && game->archive != nullptr) {
        // Set before the loads, so that Release also clears up after a load that got just part of
        // the way.
        loader->loaded = true;
        SlotSprites_LoadChars(set, kLowerScreen, game->archive, members[0], id);
        SlotSprites_LoadPalette(set, kLowerScreen, game->archive, members[1], id);
        SlotSprites_LoadCells(set, game->archive, members[2], id);
        SlotSprites_LoadCellAnims(set, game->archive, members[3], id);
    }
    loader->transferTask = SysTask_CreateOnVBlankList(TransferTask, loader, kLoadPriority);
    loader->discardTask = SysTask_CreateOnPrintList(DiscardTask, loader, kLoadPriority);
    if (loader->transferTask == nullptr || loader->discardTask == nullptr) {
        // Without its tasks the pictures go at once, so the sequence waiting
        // for this object goes on.
        Debug_AssertFailed();
        // One of the two tasks may exist; it has to go, or it would repeat the transfer or discard
        // done by hand below.
        StopLoader(loader);
        if (set != nullptr) {
            SlotSprites_TransferChars(set, id);
            SlotSprites_TransferPalette(set, id);
            SlotSprites_DiscardPalette(set, id);
        }
        loader->state = LOAD_DONE;
    }
}

// Takes whole pixels, unlike SetPosition, which takes fixed-point values. Without a sprite set the
// holder is left as it was, empty, and the helpers below then do nothing.
void AddSprite(SlotMachineGame *game, SlotSpriteHolder *holder, s32 id, s32 x, s32 y, u32 spritePriority)
{
    if (game->sprites == nullptr) {
        return;
    }
    const FixedVec3 position { x * kPixel, y * kPixel, 0 };
    s32 ids[4] = { id, id, id, id };
    SlotSprites_AddSprite(game->sprites, holder, &position, kLowerScreen, 1, ids, 2, spritePriority);
}

// Whatever of the id was loaded goes, with or without a sprite: a member
// missing from the archive, or a removal before the sprite came, would
// otherwise keep the rest in the set and its id taken for good.
void Release(Loader *loader, SlotSpriteHolder *holder)
{
    // The sprite goes before the resources it draws from.
    SlotSprites_RemoveSprite(holder);
    if (loader->loaded && loader->game->sprites != nullptr) {
        SlotSprites_Release(loader->game->sprites, loader->id, loader->id, loader->id, loader->id);
    }
    // Makes a second call skip the set, as happens when a figure has released itself and is
    // deleted later.
    loader->loaded = false;
}

void SetPosition(SlotSpriteHolder *holder, s32 x, s32 y)
{
    if (holder->sprite != nullptr) {
        const FixedVec3 position { x, y, 0 };
        Sprite_SetPosition(holder->sprite, &position);
    }
}

void SetScale(SlotSpriteHolder *holder, s32 scale, u8 mode)
{
    if (holder->sprite != nullptr) {
        const FixedVec3 value { scale, scale, kOne };
        Sprite_SetAffineScaleAndMode(holder->sprite, &value, mode);
    }
}

void SetRotation(SlotSpriteHolder *holder, s32 rotation)
{
    if (holder->sprite != nullptr) {
        // The cast wraps negative angles: -16 becomes 65520.
        Sprite_SetRotation(holder->sprite, static_cast<u16>(rotation));
    }
}

void RestartAnimation(SlotSpriteHolder *holder, u32 animation)
{
    if (holder->sprite != nullptr) {
        Sprite_SetAnimation(holder->sprite, animation);
        Sprite_RestartAnimation(holder->sprite);
    }
}

void SetAutoAnimate(SlotSpriteHolder *holder, bool on, s32 speed)
{
    if (holder->sprite != nullptr) {
        Sprite_SetAutoAnimate(holder->sprite, on ? 1 : 0);
        Sprite_SetAnimSpeed(holder->sprite, speed);
    }
}

// Counts a frame; true on the frame the counter reaches limit (it restarts).
bool Count(s32 *frames, s32 limit)
{
    // Motions rely on the counter being 0 when they begin; the restart here and the reset in the
    // Play functions see to that. A limit of 3 gives false, false, true.
    if (++*frames < limit) {
        return false;
    }
    *frames = 0;
    return true;
}

// ---- Presenter ----

constexpr s32 kPresenterId = 2;
constexpr u32 kPresenterPriority = 134;
constexpr u32 kPresenterKinds = 5;
// Each row follows the order StartLoader expects: characters, palette, cells, animations. That is
// why the numbers do not rise evenly; in the first row the palette is 27, after the cells and
// animations at 25 and 26.
constexpr u32 kPresenterMembers[kPresenterKinds][4] = {
    { 24, 27, 25, 26 },
    { 28, 31, 29, 30 },
    { 32, 35, 33, 34 },
    { 36, 39, 37, 38 },
    { 40, 43, 41, 42 },
};
// The three sway tables are read together, one phase per index: turn per frame, pixels per frame
// and length in frames. Each sums to zero over the 34 frames of a round (x goes 8 left, 8 back, 8
// right, 8 back), and must, since the steps add up in rotation and homeX and any remainder would
// make the figure drift.
constexpr s32 kSwayR[8] = { -16, 0, 16, 0, 16, 0, -16, 0 };
constexpr s32 kSwayX[8] = { -2, 0, 2, 0, 2, 0, -2, 0 };
constexpr s32 kSwayD[8] = { 4, 1, 4, 8, 4, 1, 4, 8 };
// Each entry is held for two frames, so the table lasts 16. Negative is up, and the hops shrink
// from 8 pixels to 2.
constexpr s32 kHopOffsets[8] = { -8, 0, -6, 0, -4, 0, -2, 0 };
constexpr s32 kScaleStep = 455;

// The state of one presenter. SlotPresenter_Play picks the motion and starts it at step 0;
// PresenterStep advances step and sets ready when waiting callers may go on.
struct Presenter {
    u32 motion;
    u32 step;
    s32 ready;
    u32 kind;
    s32 homeX;
    s32 homeY;
    s32 rotation;
    s32 frames;
    s32 phase;
    s32 x;
    s32 y;
    s32 scale;
    Loader loader;
    SlotMachineGame *game;
    SlotSpriteHolder holder;
};

void PresenterPlace(Presenter *p)
{
    SetPosition(&p->holder, p->x, p->y);
    SetScale(&p->holder, p->scale, kAffineDouble);
    SetRotation(&p->holder, p->rotation);
}

void PresenterHome(Presenter *p)
{
    p->homeX = 128 * kPixel;
    p->homeY = 352 * kPixel;
    p->x = p->homeX;
    p->y = p->homeY;
    p->scale = kOne;
    p->rotation = 0;
}

// One step of the current motion; true runs the next step this frame.
bool PresenterStep(Presenter *p)
{
    // Motion and step form one case number, so a motion may have at most eight steps. Moving step
    // past a motion's last case lands in default, which is how a motion ends.
    switch (p->motion * 8 + p->step) {
    case 0 * 8 + 0:
        if (p->kind >= kPresenterKinds) {
            // Nothing to load: ready without a sprite, so no sequence hangs.
            Debug_AssertFailed();
            p->ready = 1;
            p->step = 2;
            return false;
        }
        StartLoader(&p->loader, p->game, kPresenterId, kPresenterMembers[p->kind]);
        p->step++;
        return false;
    case 0 * 8 + 1:
        // Waits for the loader tasks. The sprite is added here rather than at the start because
        // its pictures are not there before.
        if (p->loader.state != LOAD_DONE) {
            return false;
        }
        AddSprite(p->game, &p->holder, kPresenterId, 0, 416, 7);
        SetScale(&p->holder, kOne, kAffineDouble);
        p->x = 0;
        p->y = 416 * kPixel;
        p->scale = kOne;
        p->ready = 1;
        p->step++;
        return false;
    case 1 * 8 + 0:
        // The entrance starts at double size and 32 pixels low, then rises and shrinks to the
        // resting place.
        p->scale = 2 * kOne;
        p->rotation = 0;
        p->x = 128 * kPixel;
        p->y = 384 * kPixel;
        PresenterPlace(p);
        if (p->holder.sprite != nullptr) {
            Sprite_SetAnimation(p->holder.sprite, 0);
            Sprite_SetAnimFrame(p->holder.sprite, 0);
        }
        Sound_PlayEffect(1572);
        p->step++;
        return false;
    case 1 * 8 + 1:
        p->y -= 4 * kPixel;
        p->scale -= kScaleStep;
        // Nine steps of 455 take off 4095, which would leave the scale at 4097, and nine steps of
        // 4 pixels would end at 348. The last frame therefore sets the exact values before
        // drawing.
        if (Count(&p->frames, 9)) {
            p->y = 352 * kPixel;
            p->scale = kOne;
            p->step++;
        }
        PresenterPlace(p);
        return false;
    case 1 * 8 + 2:
        if (Count(&p->frames, 3)) {
            p->ready = 1;
            p->step++;
        }
        return false;
    case 2 * 8 + 0:
        RestartAnimation(&p->holder, 1);
        SetAutoAnimate(&p->holder, true, kOne);
        Sound_PlayEffect(1744);
        p->step++;
        return false;
    case 2 * 8 + 1:
        if (Count(&p->frames, 4)) {
            p->ready = 1;
            p->step++;
        }
        return false;
    case 3 * 8 + 0:
        PresenterHome(p);
        PresenterPlace(p);
        RestartAnimation(&p->holder, 3);
        p->step++;
        // Returning true runs the first hop step in this same frame, so the figure does not stand
        // still for one frame.
        return true;
    case 3 * 8 + 1:
        p->y = p->homeY + kHopOffsets[(p->frames / 2) & 7] * kPixel;
        PresenterPlace(p);
        if (Count(&p->frames, 16)) {
            p->y = p->homeY;
            PresenterPlace(p);
            p->ready = 1;
            p->step++;
        }
        return false;
    case 4 * 8 + 0:
        PresenterHome(p);
        PresenterPlace(p);
        RestartAnimation(&p->holder, 4);
        p->step++;
        return true;
    case 4 * 8 + 1:
        p->y += 4 * kPixel;
        p->scale += kScaleStep;
        // On the tenth frame the grown figure is not drawn at its last size: it is put at y 448 in
        // normal size, and the motion ends.
        if (Count(&p->frames, 10)) {
            p->y = 448 * kPixel;
            p->scale = kOne;
            p->ready = 1;
            p->step++;
        }
        PresenterPlace(p);
        return false;
    case 5 * 8 + 0:
        PresenterHome(p);
        p->phase = 0;
        p->frames = 0;
        // The sway has no end, so it reports ready at its start; otherwise a caller that waits for
        // the motion would wait for ever.
        p->ready = 1;
        PresenterPlace(p);
        RestartAnimation(&p->holder, 2);
        p->step++;
        return true;
    case 5 * 8 + 1:
        p->rotation += kSwayR[p->phase];
        // homeX itself is moved, which is why the motions that start from rest call PresenterHome
        // first.
        p->homeX += kSwayX[p->phase] * kPixel;
        if (++p->frames >= kSwayD[p->phase]) {
            p->phase = (p->phase + 1) % 8;
            p->frames = 0;
        }
        p->x = p->homeX;
        p->y = p->homeY;
        PresenterPlace(p);
        return false;
    case 6 * 8 + 0:
        PresenterHome(p);
        p->ready = 1;
        PresenterPlace(p);
        RestartAnimation(&p->holder, 2);
        p->step++;
        return false;
    default:
        return false;
    }
}

int PresenterInit(PoolObject *object, void *work)
{
    auto *p = static_cast<Presenter *>(work);
    // The zeroed work is the starting state: motion 0, step 0 and LOAD_NONE, so the first update
    // begins the loading.
    std::memset(p, 0, sizeof *p);
    p->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    p->kind = static_cast<u32>(ObjectPool_GetObjectParameter(object));
    p->scale = kOne;
    return 1;
}

void PresenterUpdate(PoolObject *, void *work)
{
    auto *p = static_cast<Presenter *>(work);
    // Every motion ends in an idle step, so this loop ends.
    while (PresenterStep(p)) {
    }
}

void PresenterDelete(PoolObject *, void *work)
{
    auto *p = static_cast<Presenter *>(work);
    // The tasks are stopped first because a transfer after the release would ask for resources
    // that are gone.
    StopLoader(&p->loader);
    Release(&p->loader, &p->holder);
}

const ObjectPoolTemplate kPresenter
    = ObjectPool_MakeTemplate<Presenter>(PresenterInit, PresenterDelete, PresenterUpdate, nullptr);

// ---- Partner ----

constexpr s32 kPartnerId = 4;
constexpr u32 kPartnerPriority = 137;
constexpr u32 kPartnerKinds = 3;
// In the order characters, palette, cells, animations. The first and last kinds differ in the
// palette alone, 51 against 55.
constexpr u32 kPartnerMembers[kPartnerKinds][4] = {
    { 48, 51, 49, 50 },
    { 52, 51, 53, 54 },
    { 48, 55, 49, 50 },
};

// Works like Presenter, but x is fixed at 128, so just y and scale change. The loading is started
// by PartnerInit and not by a step.
struct Partner {
    u32 motion;
    u32 step;
    s32 ready;
    s32 frames;
    u32 kind;
    s32 y;
    s32 scale;
    Loader loader;
    SlotMachineGame *game;
    SlotSpriteHolder holder;
};

void PartnerPlace(Partner *p)
{
    SetPosition(&p->holder, 128 * kPixel, p->y);
    SetScale(&p->holder, p->scale, kAffineDouble);
}

void PartnerStill(Partner *p)
{
    p->y = 320 * kPixel;
    p->scale = kOne;
    PartnerPlace(p);
}

// Shared by the endless motions. They are ready at once, and the step moves on to an idle case
// while the sprite animates by itself.
void PartnerLoop(Partner *p, u32 animation)
{
    PartnerStill(p);
    RestartAnimation(&p->holder, animation);
    SetAutoAnimate(&p->holder, true, kOne);
    p->ready = 1;
    p->step++;
}

bool PartnerStep(Partner *p)
{
    switch (p->motion * 8 + p->step) {
    case 0 * 8 + 0:
        if (p->loader.state != LOAD_DONE) {
            return false;
        }
        AddSprite(p->game, &p->holder, kPartnerId, 128, 448, 6);
        SetRotation(&p->holder, 0);
        p->y = 448 * kPixel;
        p->scale = kOne;
        p->ready = 1;
        p->step++;
        return false;
    case 1 * 8 + 0:
        p->y = 320 * kPixel;
        p->scale = kOne / 4;
        PartnerPlace(p);
        if (p->holder.sprite != nullptr) {
            Sprite_SetAnimation(p->holder.sprite, 1);
        }
        // Automatic animation is off while the figure grows; step 2 then advances it by hand, one
        // update per frame for nine frames.
        SetAutoAnimate(&p->holder, false, 0);
        p->step++;
        return false;
    case 1 * 8 + 1:
        // Starting at 1024, sixteen steps of 192 give exactly 4096, so setting the scale at the
        // end causes no jump.
        p->scale += 192;
        if (Count(&p->frames, 16)) {
            p->y = 320 * kPixel;
            p->scale = kOne;
            Sound_PlayCreatureCry(kPartnerSpecies, 0);
            p->step++;
        }
        PartnerPlace(p);
        return false;
    case 1 * 8 + 2:
        if (p->holder.sprite != nullptr) {
            Sprite_UpdateAnimation(p->holder.sprite, kOne);
        }
        if (Count(&p->frames, 9)) {
            p->ready = 1;
            p->step++;
        }
        return false;
    case 2 * 8 + 0:
        PartnerStill(p);
        if (p->holder.sprite != nullptr) {
            Sprite_SetAnimation(p->holder.sprite, 1);
        }
        SetAutoAnimate(&p->holder, false, 0);
        Sound_PlayEffect(1745);
        p->step++;
        return false;
    case 2 * 8 + 1:
        // Eight steps of 384 lead from 4096 down to 1024. In the eighth frame the figure is moved
        // away to y 464 at normal size instead of being drawn at a quarter.
        p->scale -= 384;
        if (Count(&p->frames, 8)) {
            p->y = 464 * kPixel;
            p->scale = kOne;
            p->ready = 1;
            p->step++;
        }
        PartnerPlace(p);
        return false;
    case 3 * 8 + 0:
        PartnerStill(p);
        RestartAnimation(&p->holder, 0);
        SetAutoAnimate(&p->holder, false, 0);
        p->ready = 1;
        p->step++;
        return false;
    case 4 * 8 + 0:
        PartnerStill(p);
        SetAutoAnimate(&p->holder, true, kOne / 2);
        // A playing animation 2 goes on, so repeated starts stay smooth.
        if (p->holder.sprite != nullptr && Sprite_GetAnimation(p->holder.sprite) != 2) {
            RestartAnimation(&p->holder, 2);
        }
        p->ready = 1;
        p->step++;
        return false;
    case 5 * 8 + 0:
        PartnerLoop(p, 5);
        return false;
    case 6 * 8 + 0:
        PartnerLoop(p, 4);
        return false;
    case 7 * 8 + 0:
        PartnerLoop(p, 3);
        return false;
    case 8 * 8 + 0:
        PartnerStill(p);
        // This motion drives the animation itself so that it can hold a pause between rounds,
        // which automatic looping would not give.
        SetAutoAnimate(&p->holder, false, kOne);
        RestartAnimation(&p->holder, 5);
        p->frames = 0;
        p->ready = 1;
        p->step++;
        return true;
    case 8 * 8 + 1:
        if (p->holder.sprite == nullptr) {
            return false;
        }
        Sprite_UpdateAnimation(p->holder.sprite, kOne);
        // The counter runs just while the animation has ended, so it measures the pause: on the
        // eighth such frame the animation starts again.
        if (!Sprite_IsAnimating(p->holder.sprite) && Count(&p->frames, 8)) {
            Sprite_RestartAnimation(p->holder.sprite);
        }
        return false;
    default:
        return false;
    }
}

int PartnerInit(PoolObject *object, void *work)
{
    auto *p = static_cast<Partner *>(work);
    std::memset(p, 0, sizeof *p);
    p->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    p->kind = static_cast<u32>(ObjectPool_GetObjectParameter(object));
    if (p->kind >= kPartnerKinds) {
        Debug_AssertFailed();
        // An unknown kind is shown as kind 0, whereas the presenter then goes without a sprite.
        p->kind = 0;
    }
    StartLoader(&p->loader, p->game, kPartnerId, kPartnerMembers[p->kind]);
    return 1;
}

void PartnerUpdate(PoolObject *, void *work)
{
    auto *p = static_cast<Partner *>(work);
    while (PartnerStep(p)) {
    }
}

void PartnerDelete(PoolObject *, void *work)
{
    auto *p = static_cast<Partner *>(work);
    StopLoader(&p->loader);
    Release(&p->loader, &p->holder);
}

const ObjectPoolTemplate kPartner = ObjectPool_MakeTemplate<Partner>(PartnerInit, PartnerDelete, PartnerUpdate, nullptr);

// ---- Burst ----

constexpr s32 kBurstId = 3;
constexpr u32 kBurstPriority = 135;
constexpr u32 kBurstMembers[4] = { 44, 47, 45, 46 };
constexpr s32 kBurstFrames = 15;

// Plays once: step 0 waits for the pictures, 1 counts the frames shown, 2 frees everything and 3
// idles until the object is deleted.
struct Burst {
    s32 step;
    s32 frames;
    Loader loader;
    PoolObject *object;
    SlotMachineGame *game;
    SlotSpriteHolder holder;
};

int BurstInit(PoolObject *object, void *work)
{
    auto *b = static_cast<Burst *>(work);
    std::memset(b, 0, sizeof *b);
    b->object = object;
    b->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    StartLoader(&b->loader, b->game, kBurstId, kBurstMembers);
    return 1;
}

void BurstUpdate(PoolObject *object, void *work)
{
    auto *b = static_cast<Burst *>(work);
    switch (b->step) {
    case 0:
        if (b->loader.state == LOAD_DONE) {
            FixedVec3 position {};
            ObjectPool_GetObjectPosition(object, &position);
            // The object's position is fixed point and AddSprite expects whole pixels, hence the
            // division.
            AddSprite(b->game, &b->holder, kBurstId, position.x / kPixel, position.y / kPixel, 5);
            SetAutoAnimate(&b->holder, true, kOne);
            b->step = 1;
        } else {
            break;
        }
        // The frame in which the sprite appears counts as the first of the fifteen.
        [[fallthrough]];
    case 1:
        if (Count(&b->frames, kBurstFrames)) {
            b->step = 2;
        }
        break;
    case 2:
        // Runs in the update after the fifteenth frame. The id is given back here, well before the
        // object itself may be deleted.
        Release(&b->loader, &b->holder);
        b->step = 3;
        break;
    default:
        break;
    }
}

void BurstDelete(PoolObject *, void *work)
{
    auto *b = static_cast<Burst *>(work);
    StopLoader(&b->loader);
    Release(&b->loader, &b->holder);
}

const ObjectPoolTemplate kBurst = ObjectPool_MakeTemplate<Burst>(BurstInit, BurstDelete, BurstUpdate, nullptr);

// ---- Curtain ----

constexpr s32 kCurtainId = 5;
constexpr u32 kCurtainPriority = 136;
constexpr u32 kCurtainMembers[4] = { 56, 59, 57, 58 };

// x and y are distances in pixels from the closed-off start, shared by both panels and mirrored by
// CurtainPlace. state walks from 0 to 11, and repeats counts the shakes of the current round.
struct Curtain {
    s32 state;
    s32 done;
    s32 frames;
    s32 repeats;
    s32 x;
    s32 y;
    Loader loader;
    SlotMachineGame *game;
    SlotSpriteHolder panels[2];
};

// The panels mirror each other about x 128: at x = 64 and y = 64 they stand at 32 and 224, both at
// y 356. A panel whose flag is false keeps its last place.
void CurtainPlace(Curtain *c, bool left, bool right)
{
    if (left) {
        SetPosition(&c->panels[0], (-32 + c->x) * kPixel, (420 - c->y) * kPixel);
    }
    if (right) {
        SetPosition(&c->panels[1], (288 - c->x) * kPixel, (420 - c->y) * kPixel);
    }
}

// Four frames of a shake; true after the fourth.
bool CurtainShake(Curtain *c, s32 dx, s32 dy, bool left, bool right)
{
    c->x += dx;
    c->y += dy;
    CurtainPlace(c, left, right);
    return Count(&c->frames, 4);
}

void CurtainRemovePanels(Curtain *c)
{
    // Both panels draw from the same id, so the first must be gone before Release frees the
    // resources along with the second.
    SlotSprites_RemoveSprite(&c->panels[0]);
    Release(&c->loader, &c->panels[1]);
}

// Runs the whole show: the panels move in, pause, shake one after the other twice, pause, shake
// together twice and leave.
void CurtainUpdate(PoolObject *, void *work)
{
    auto *c = static_cast<Curtain *>(work);
    switch (c->state) {
    case 0:
        if (c->loader.state != LOAD_DONE) {
            break;
        }
        AddSprite(c->game, &c->panels[0], kCurtainId, 0, 448, 4);
        AddSprite(c->game, &c->panels[1], kCurtainId, 0, 448, 4);
        if (c->panels[1].sprite != nullptr) {
            Sprite_SetFlipMode(c->panels[1].sprite, 1);
        }
        c->state = 1;
        [[fallthrough]];
    case 1:
        // x reaches 64 on the eighth update. y goes 8, 16 and so on to 48 and then straight to 64
        // on the seventh, so the state waits for both.
        c->x = c->x + 8 > 63 ? 64 : c->x + 8;
        c->y = c->y + 8 > 55 ? 64 : c->y + 8;
        CurtainPlace(c, true, true);
        if (c->x == 64 && c->y == 64) {
            c->state = 2;
        }
        break;
    case 2:
    case 7:
        if (Count(&c->frames, 8)) {
            c->state++;
            // The first shake frame is drawn in the frame the pause ends. The call goes one level
            // deep, since states 3 and 8 do not call again, and the null object is not used.
            CurtainUpdate(nullptr, work);
        }
        break;
    case 3:
        // Four frames of -2 and -4 move the left panel by 8 and 16 pixels, and state 4 brings it
        // back. As x and y are shared, they must return to 64 before the right panel takes its
        // turn, or that panel would jump.
        if (CurtainShake(c, -2, -4, true, false)) {
            c->state = 4;
        }
        break;
    case 4:
        if (CurtainShake(c, 2, 4, true, false)) {
            c->state = 5;
        }
        break;
    case 5:
        if (CurtainShake(c, -2, -4, false, true)) {
            c->state = 6;
        }
        break;
    case 6:
        if (CurtainShake(c, 2, 4, false, true)) {
            c->state = ++c->repeats >= 2 ? 7 : 3;
            if (c->state == 7) {
                // The same counter serves the joint shakes of states 8 and 9, so it has to start
                // from 0 again.
                c->repeats = 0;
            }
        }
        break;
    case 8:
        if (CurtainShake(c, -2, -4, true, true)) {
            c->state = 9;
        }
        break;
    case 9:
        if (CurtainShake(c, 2, 4, true, true)) {
            c->state = ++c->repeats >= 2 ? 10 : 8;
            if (c->state == 10) {
                c->repeats = 0;
            }
        }
        break;
    case 10:
        // After four frames x and y have dropped from 64 to 32; the panels are then removed where
        // they are, and done is set just after.
        if (CurtainShake(c, -8, -8, true, true)) {
            CurtainRemovePanels(c);
            c->state = 11;
            c->done = 1;
        }
        break;
    default:
        break;
    }
}

int CurtainInit(PoolObject *object, void *work)
{
    auto *c = static_cast<Curtain *>(work);
    std::memset(c, 0, sizeof *c);
    c->game = static_cast<SlotMachineGame *>(ObjectPool_GetObjectContext(object));
    StartLoader(&c->loader, c->game, kCurtainId, kCurtainMembers);
    return 1;
}

void CurtainDelete(PoolObject *, void *work)
{
    auto *c = static_cast<Curtain *>(work);
    StopLoader(&c->loader);
    // After a show that ran to its end the loader is no longer marked as loaded, so the id is not
    // released twice.
    CurtainRemovePanels(c);
}

const ObjectPoolTemplate kCurtain = ObjectPool_MakeTemplate<Curtain>(CurtainInit, CurtainDelete, CurtainUpdate, nullptr);

PoolObject *Add(SlotMachineGame *game, const ObjectPoolTemplate *tmpl, s32 x, s32 y, s32 parameter, u32 priority)
{
    // Without a pool no object is made. The null result can be passed on, since the Play functions
    // ignore it and the queries report ready or done.
    if (game->pool == nullptr) {
        return nullptr;
    }
    const FixedVec3 position { x * kPixel, y * kPixel, 0 };
    return ObjectPool_AddObject(game->pool, tmpl, &position, parameter, game, priority);
}

// The cast is unchecked: the object must have been added with the template for the same Work type.
template <typename Work> Work *WorkOf(PoolObject *object)
{
    return object != nullptr ? static_cast<Work *>(ObjectPool_GetObjectWork(object)) : nullptr;
}

} // namespace

PoolObject *SlotPresenter_Add(SlotMachineGame *game, u32 kind)
{
    // The position given here is not read by the presenter, which places its sprite itself. An
    // out-of-range kind survives the conversion to signed and back and is caught in PresenterStep.
    return Add(game, &kPresenter, 0, 400, static_cast<s32>(kind), kPresenterPriority);
}

// Starts a motion from its first step and drops whatever was running. That holds for the loading
// motion as well: if it is replaced before the object is ready, its step that adds the sprite is
// not reached, so wait for SlotPresenter_IsReady after adding. Numbers above 6 are ignored.
void SlotPresenter_Play(PoolObject *object, u32 motion)
{
    if (auto *p = WorkOf<Presenter>(object); p != nullptr && motion <= 6) {
        p->motion = motion;
        p->step = 0;
        p->ready = 0;
        p->frames = 0;
    }
}

bool SlotPresenter_IsReady(PoolObject *object)
{
    // A missing object holds nothing up.
    auto *p = WorkOf<Presenter>(object);
    return p == nullptr || p->ready != 0;
}

void SlotPresenter_SetHidden(PoolObject *object, s32 hidden)
{
    if (auto *p = WorkOf<Presenter>(object); p != nullptr && p->holder.sprite != nullptr) {
        // Just the value 1 hides; any other shows. A call before the sprite exists is dropped and
        // not remembered.
        Sprite_SetDrawFlag(p->holder.sprite, hidden == 1 ? 0 : 1);
    }
}

PoolObject *SlotPartner_Add(SlotMachineGame *game, u32 kind)
{
    return Add(game, &kPartner, 0, 0, static_cast<s32>(kind), kPartnerPriority);
}

// As with the presenter, wait until the object is ready before the first call, or the sprite is
// not added. Motions run from 0 to 8; higher numbers leave the current one running.
void SlotPartner_Play(PoolObject *object, u32 motion)
{
    if (auto *p = WorkOf<Partner>(object); p != nullptr && motion <= 8) {
        p->motion = motion;
        p->step = 0;
        p->ready = 0;
        p->frames = 0;
    }
}

bool SlotPartner_IsReady(PoolObject *object)
{
    auto *p = WorkOf<Partner>(object);
    return p == nullptr || p->ready != 0;
}

PoolObject *SlotPuff_Add(SlotMachineGame *game)
{
    // Unlike the other figures, the burst reads this position back from its object to place the
    // sprite.
    return Add(game, &kBurst, 128, 336, 0, kBurstPriority);
}

PoolObject *SlotCurtain_Add(SlotMachineGame *game)
{
    return Add(game, &kCurtain, 0, 0, 0, kCurtainPriority);
}

bool SlotCurtain_IsDone(PoolObject *object)
{
    auto *c = WorkOf<Curtain>(object);
    // done is set once the panels are gone, so a caller may delete the object as soon as this
    // turns true.
    return c == nullptr || c->done != 0;
}

