// The acting round's animated effects on the stage: hearts that pop into a
// row, voltage points that arrive on flying stars, the reaction marker,
// judge hops, round marks, the audience cheer, the board fade, row
// flashes, hearts spiralling into a panel and points flying to it. Each is
// a task on the main list that moves the effects' object records; moving
// positions are 1/256 pixel and become pixels by division toward zero.
#include "game/contests/acting_round.h"

#include "game/contests/visual_round.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kEffectPriority = 40000;
constexpr u32 kCheerPriority = 3000;
constexpr u32 kFadePriority = 1000;
constexpr u32 kFlashPriority = 40100;
// One position in a heart row can hold up to this many stacked hearts. SetHearts limits its count
// to this many full rows.
constexpr u32 kMaxLayers = 4;
constexpr u32 kHeartSound = 1761;
constexpr u32 kPointSound = 1760;
constexpr u32 kCheerSound = 1765;
constexpr u32 kArriveSound = 1505;
constexpr u32 kPointLeaveSound = 2041;
constexpr u32 kPointFlySound = 1770;
// Angles here are hundredths of a degree, so 36000 is one full turn.
constexpr s32 kFullAngle = 36000;
// Reset records this member as the resting stage picture, and a cheer ends on it after swapping it
// with kCheerOtherMember.
constexpr u32 kCheerStageMember = 2;
constexpr u32 kCheerOtherMember = 0;
constexpr u16 kCheerTint = 0x237E;

// Takes a record from the acting heap and zeroes it, so a task starts in phase 0 with its counters
// at 0. The result may be null. Callers fill it only when it is not, then pass it on to Start
// either way.
template <typename T>
T *NewRecord()
{
    auto *record = static_cast<T *>(Heap_AllocFromHead(CONTEST_ACTING_HEAP, sizeof(T)));
    if (record != nullptr) {
        std::memset(static_cast<void *>(record), 0, sizeof(T));
    }
    return record;
}

void EndTask(SysTask *task, void *record)
{
    ContestActingTasks_End(task, record);
}

// Passes a typed record to the shared task table. A null record and a full table both come back as
// nullptr, so callers test for failure once, here, and then put the effect into its finished state
// by hand.
template <typename T>
SysTask *Start(SysTaskFunc function, T *record, u32 priority)
{
    return ContestActingTasks_Start(function, record, priority);
}

s32 Pixels(s32 fixed)
{
    // Division and a right shift differ below zero: -300 / 256 gives -1, where a shift by 8 would
    // give -2.
    return fixed / 256;
}

// Sine and cosine of an angle in hundredths of a degree, times a radius
// in pixels, in whole pixels.
s32 SinTimes(s32 angle, s32 radius)
{
    // The angle is cut to whole degrees and must lie in 0 to 35999, which Wrap provides for angles
    // that are not negative. For example, 9000 with radius 12 gives 12.
    return FX_Mul(Math_SinDegreesInRange(static_cast<u16>(angle / 100)), radius * FX_ONE) / FX_ONE;
}

s32 CosTimes(s32 angle, s32 radius)
{
    return FX_Mul(Math_CosDegreesInRange(static_cast<u16>(angle / 100)), radius * FX_ONE) / FX_ONE;
}

s32 Wrap(s32 angle)
{
    return angle % kFullAngle;
}

// Colours of the main BG palette blended toward a colour, when drawn.
void BlendColours(ContestActingRoundData *data, u32 first, u32 count, u32 fraction, u16 target)
{
    // Without a palette nothing is blended and paletteChanged stays as it was.
    if (PaletteData *palette = data->display.palette) {
        PaletteData_Blend(palette, PALETTE_KIND_MAIN_BG, first, count, fraction, target);
        data->effects.paletteChanged = 1;
    }
}

// Heart pop -----------------------------------------------------------------

struct Pop {
    ContestActingObject *heart;
    u8 phase; // 0 first frame, 1 growing, 2 shrinking, 3 done
};

// Grows the heart past full size and lets it settle back. The first call falls through, so the
// scale runs 0.4, 0.7, 1.0, 1.3, 1.6 over five calls, then shrinks by 0.3 a call to 1.0.
void PopTask(SysTask *task, void *context)
{
    auto *pop = static_cast<Pop *>(context);
    ContestActingObject *h = pop->heart;
    switch (pop->phase) {
    case 0:
        h->affine = 2;
        h->scale = 0.1F;
        h->visible = 1;
        pop->phase = 1;
        [[fallthrough]];
    case 1:
        h->scale += 0.3F;
        if (h->scale >= 1.5F) {
            pop->phase = 2;
        }
        return;
    case 2:
        h->scale -= 0.3F;
        // The clamp makes the heart end at exactly 1.0, whatever rounding error the repeated float
        // steps have gathered.
        if (h->scale <= 1.0F) {
            h->scale = 1.0F;
            h->rotation = 0;
            pop->phase = 3;
        }
        return;
    default:
        // Affine drawing is dropped one call after the scale has reached 1.0, so the switch to
        // plain drawing does not change the size.
        h->affine = 0;
        h->popping = 0;
        EndTask(task, pop);
        return;
    }
}

// Hides the heart until the task's first run gives it a small scale, so it is not seen at full
// size beforehand. If no task can be started the heart is shown at once, without the animation.
void StartPop(ContestActingObject *heart)
{
    heart->visible = 0;
    heart->pops++;
    heart->popping = 1;
    Pop *pop = NewRecord<Pop>();
    if (pop != nullptr) {
        pop->heart = heart;
    }
    if (Start(PopTask, pop, kEffectPriority) == nullptr) {
        heart->visible = 1;
        heart->popping = 0;
    }
}

// Star flight ---------------------------------------------------------------

struct Flight {
    // Unlike the other moving effects, the star's position and steps are whole pixels, so the
    // divisions that produce the steps lose their fractions.
    ContestActingRoundData *data;
    ContestActingObject *star;
    ContestActingObject *point;
    s32 x;
    s32 y;
    s32 stepX;
    s32 stepY;
    s32 targetX;
    s32 targetY;
    u8 phase;
    u8 frames;
};

// The direction of travel decides which side of the target counts as past it. A step of 0 is
// treated as moving right.
bool Passed(s32 x, s32 target, s32 step)
{
    return step >= 0 ? x >= target : x <= target;
}

// Moves a star down and right, pauses, flies it to its point, pauses again and then swaps it for
// the point. Only x decides when a leg is over; y just keeps pace.
void FlightTask(SysTask *task, void *context)
{
    auto *f = static_cast<Flight *>(context);
    switch (f->phase) {
    case 0:
        f->star->affine = 1;
        f->targetX = f->x + 32;
        f->targetY = f->y + 72;
        // The steps are 32 / 10 = 3 and 72 / 10 = 7. Ten of them cover only 30 pixels across, so
        // the leg takes eleven and ends 33 right of and 77 below the start.
        f->stepX = (f->targetX - f->x) / 10;
        f->stepY = (f->targetY - f->y) / 10;
        f->phase = 1;
        [[fallthrough]];
    case 1:
        f->x += f->stepX;
        f->y += f->stepY;
        if (Passed(f->x, f->targetX, f->stepX)) {
            f->phase = 2;
        }
        break;
    case 2:
    case 4:
        // Both pauses share this counter, which is why it returns to 0 before the phase moves on:
        // four calls after the first leg, three after the second.
        if (++f->frames >= (f->phase == 2 ? 4 : 3)) {
            f->frames = 0;
            if (f->phase == 2) {
                f->targetX = f->point->x;
                f->targetY = f->point->y;
                // The steps are worked out from where the first leg really ended. For judge 0's
                // first point, 129 to 88 gives -41 / 6 = -6, and the seventh step reaches 87, past
                // the target.
                f->stepX = (f->targetX - f->x) / 6;
                f->stepY = (f->targetY - f->y) / 6;
            }
            f->phase++;
        }
        break;
    case 3:
        f->x += f->stepX;
        f->y += f->stepY;
        // A step too small to move x would never pass the target.
        if (f->stepX == 0 || Passed(f->x, f->targetX, f->stepX)) {
            // Snapping both axes removes the overshoot in x and the error that the truncated step
            // has built up in y.
            f->x = f->targetX;
            f->y = f->targetY;
            f->phase = 4;
        }
        break;
    default:
        f->star->exists = 0;
        f->star->visible = 0;
        // ContestActingDisplay_ArePointsShown waits for this flag, so a point counts as shown only
        // once its star is gone.
        f->point->visible = 1;
        ContestActingEffects_PlaySound(f->data, kPointSound);
        EndTask(task, f);
        return;
    }
    f->star->rotation += 8192;
    f->star->x = static_cast<s16>(f->x);
    f->star->y = static_cast<s16>(f->y);
}

// Judge hop -----------------------------------------------------------------

struct Hop {
    // judgeX is in whole pixels and judgeY in 1/256 pixel, so x0 and y0 carry different units. The
    // flag behind done is written when the task ends and must stay valid until then.
    ContestActingRoundData *data;
    u8 *done;
    u32 judge;
    u32 kind;
    s32 x0;
    s32 y0;
    s32 speed;
    u32 frames;
    u8 hopsLeft;
    u8 landed;
};

// Upward starting speed in 1/256 pixel per call. With the pull of 128 in HopTask, -512 rises 5
// pixels and lands on the ninth call, while -1152 rises 22.5 pixels and lands on the nineteenth.
s32 HopSpeed(u32 kind)
{
    switch (kind) {
    case 2:
        return -768;
    case 3:
        return -1024;
    case 4:
        return -1152;
    case 5:
        return -640;
    case 6:
        return -256;
    default:
        return -512;
    }
}

void HopTask(SysTask *task, void *context)
{
    auto *h = static_cast<Hop *>(context);
    ContestActingEffects &e = h->data->effects;
    const u32 j = h->judge;
    // Finishing waits for the call after the landing, so the judge is back in place before the
    // caller sees the flag.
    if (h->landed != 0) {
        *h->done = 1;
        e.judgeHopping[j] = 0;
        EndTask(task, h);
        return;
    }
    h->frames++;
    if (h->kind == 1) {
        static constexpr s32 kShake[5] = { -2, 2, -2, 2, 0 };
        // The last offset is 0, which puts the judge back on x0. The sixteen calls that follow
        // only hold still before the shake counts as landed.
        if (h->frames <= 5) {
            e.judgeX[j] = h->x0 + kShake[h->frames - 1];
        } else if (h->frames >= 5 + 16) {
            h->landed = 1;
        }
        return;
    }
    e.judgeY[j] += h->speed;
    h->speed += 128;
    // The landing height is the height at the start. Setting it exactly keeps a last step that
    // goes too far from shifting the judge.
    if (e.judgeY[j] >= h->y0) {
        e.judgeY[j] = h->y0;
        if (h->hopsLeft > 1) {
            h->hopsLeft--;
            // A second hop starts at the default speed. StartJudgeHop grants one only to kind 0
            // and kinds above 6, whose first hop has the same speed.
            h->speed = -512;
        } else {
            h->landed = 1;
        }
    }
}

// Cheer ---------------------------------------------------------------------

struct Cheer {
    ContestActingRoundData *data;
    u8 *done;
    s32 value;
    u32 delay;
    s32 volume;
    u8 tinted;
    u8 phase;
    u8 toggle;
    u8 count;
    u8 cycles;
};

// Records the wanted picture even when it cannot be loaded, so stageMember tells what was asked
// for. The member number is checked against the archive's count before its size is looked up.
void ShowStageMember(ContestActingRoundData *data, u32 member)
{
    data->effects.stageMember = static_cast<u8>(member);
    BgConfig *bg = data->display.bg;
    if (bg != nullptr && Archive_Exists(CONTEST_BG_ARCHIVE)
        && member < Archive_GetMemberCountById(CONTEST_BG_ARCHIVE)
        && Archive_GetMemberSizeById(CONTEST_BG_ARCHIVE, member) > 4) {
        Graphics_LoadBgTilemap(CONTEST_BG_ARCHIVE, member, bg, 3, 0, 0, 1, CONTEST_ACTING_HEAP);
    }
}

// After the delay, swaps the stage between two pictures, each held for four calls: one to load it
// and three to count. Three cycles of two pictures take 24 calls, and a tinted cheer then fades
// its tint out before it reports done.
void CheerTask(SysTask *task, void *context)
{
    auto *c = static_cast<Cheer *>(context);
    ContestActingEffects &e = c->data->effects;
    switch (c->phase) {
    case 0:
        if (c->delay > 0) {
            c->delay--;
            return;
        }
        ContestActingEffects_PlaySound(c->data, kCheerSound);
        Sound_SetSequenceVolume(kCheerSound, c->volume);
        e.lastVolume = c->volume;
        c->phase = 1;
        [[fallthrough]];
    case 1:
        ShowStageMember(c->data, c->toggle == 0 ? kCheerOtherMember : kCheerStageMember);
        c->count = 0;
        c->phase = 2;
        return;
    case 2:
        if (c->tinted != 0) {
            // The value sets how strong the tint may get: 50 gives 16, and 30 gives 30 * 16 / 50 =
            // 9, reached as 2, 4, 6, 8, 9 from an untinted start.
            const s32 limit = c->value * 16 / 50;
            if (e.tint < limit) {
                e.tint = static_cast<u8>(e.tint + 2 > limit ? limit : e.tint + 2);
            }
            BlendColours(c->data, 1, 2, e.tint, kCheerTint);
        }
        if (++c->count < 3) {
            return;
        }
        c->toggle ^= 1;
        // A cycle is complete when the toggle returns to 0. The picture on screen at that moment
        // is the one for toggle 1, so the cheer leaves the resting stage behind.
        if (c->toggle == 0 && ++c->cycles >= 3) {
            c->phase = 3;
        } else {
            c->phase = 1;
        }
        return;
    default:
        if (c->tinted != 0 && e.tint != 0) {
            e.tint = static_cast<u8>(e.tint > 2 ? e.tint - 2 : 0);
            // The colours are blended once more at tint 0 before the task may finish, which takes
            // the last of the tint off.
            BlendColours(c->data, 1, 2, e.tint, kCheerTint);
            return;
        }
        *c->done = 1;
        EndTask(task, c);
        return;
    }
}

// Board fade ----------------------------------------------------------------

struct Fade {
    ContestActingRoundData *data;
    u8 *done;
    u8 show;
    u8 phase;
};

void SetBoardSprites(ContestActingRoundData *data, u32 semi, u32 visible)
{
    data->effects.boardSpritesSemi = static_cast<u8>(semi);
    data->effects.boardSpritesVisible = static_cast<u8>(visible);
}

// The weights are kept in 1/256 of a register step, so 4096 stands for the full weight of 16. With
// first at 0 no background layer is the first target, and only semi-transparent sprites are
// blended.
void Blend(ContestActingRoundData *data, u32 first)
{
    const ContestActingEffects &e = data->effects;
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, first, DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3,
        e.blendA / 256, e.blendB / 256);
}

// One blend step: both weights 2,048 toward their ends; true once a is there.
bool BlendStep(ContestActingRoundData *data, u32 first, u16 endA, u16 endB)
{
    ContestActingEffects &e = data->effects;
    // Moves by at most 2048 and stops on the end value, so a full fade of 4096 takes two steps and
    // the unsigned weights cannot run past either end.
    auto toward = [](u16 v, u16 end) {
        return static_cast<u16>(v < end ? (end - v > 2048 ? v + 2048 : end) : (v - end > 2048 ? v - 2048 : end));
    };
    e.blendA = toward(e.blendA, endA);
    e.blendB = toward(e.blendB, endB);
    Blend(data, first);
    return e.blendA == endA;
}

// Hides the board's sprites first and then its layer, or shows the layer first and then the
// sprites. They cannot fade together with separate weights because they share one blend register.
// Either way takes six calls, the last clearing the register and setting the flag.
void FadeTask(SysTask *task, void *context)
{
    auto *f = static_cast<Fade *>(context);
    ContestActingRoundData *data = f->data;
    ContestActingEffects &e = data->effects;
    if (f->show == 0) {
        switch (f->phase) {
        case 0:
            e.blendA = 4096;
            e.blendB = 0;
            Blend(data, 0);
            SetBoardSprites(data, 1, 1);
            f->phase = 1;
            return;
        case 1:
            if (BlendStep(data, 0, 0, 4096)) {
                // The sprites are switched off before the weights go back to full for BG2;
                // otherwise they would reappear during the layer's own fade.
                SetBoardSprites(data, 0, 0);
                e.blendA = 4096;
                e.blendB = 0;
                Blend(data, DISPLAY_LAYER_BG2);
                f->phase = 2;
            }
            return;
        case 2:
            if (BlendStep(data, DISPLAY_LAYER_BG2, 0, 4096)) {
                e.boardShown = 0;
                f->phase = 3;
            }
            return;
        default:
            break;
        }
    } else {
        switch (f->phase) {
        case 0:
            // The weights start at nothing for the board before boardShown is set, so it does not
            // appear at full strength for a moment.
            e.blendA = 0;
            e.blendB = 4096;
            Blend(data, DISPLAY_LAYER_BG2);
            e.boardShown = 1;
            ContestActingDisplay_PaintRowPanels(data);
            f->phase = 1;
            return;
        case 1:
            if (BlendStep(data, DISPLAY_LAYER_BG2, 4096, 0)) {
                e.blendA = 0;
                e.blendB = 4096;
                Blend(data, 0);
                SetBoardSprites(data, 1, 1);
                f->phase = 2;
            }
            return;
        case 2:
            if (BlendStep(data, 0, 4096, 0)) {
                // The sprites stay visible but stop being semi-transparent, so they no longer
                // depend on the blend register that the next call clears.
                SetBoardSprites(data, 0, 1);
                f->phase = 3;
            }
            return;
        default:
            break;
        }
    }
    DisplayRegisters.main.blend = {};
    *f->done = 1;
    EndTask(task, f);
}

// Row flash -----------------------------------------------------------------

void FlashTask(SysTask *, void *context)
{
    auto *f = static_cast<ContestRowFlash *>(context);
    if (f->active == 0) {
        return;
    }
    f->fraction = static_cast<u8>(f->amount / 256);
    // Four colours are tinted, starting at entry 1 of the slot's palette row, which leaves entry 0
    // alone.
    BlendColours(f->data, ContestActingDisplay_GetSlotPaletteRow(f->slot) * 16 + 1, 4, f->fraction, 0x7FFF);
    // This test comes after the blend, so a final blend at fraction 0 is made before the flash
    // goes idle. From 2560 the fractions are 10, 7, 5, 2, 0 over five calls. The task itself stays
    // alive for the next flash.
    if (f->amount == 0) {
        f->active = 0;
    } else {
        f->amount = f->amount > 640 ? f->amount - 640 : 0;
    }
}

// Hearts to panel -----------------------------------------------------------

struct Spiral {
    ContestActingRoundData *data;
    ContestActingObject *heart;
    ContestRowFlash *flash;
    u8 *counter;
    s32 x; // 1/256 pixel while sliding
    s32 firstX;
    s32 slide;
    s32 angle;
    s32 radius; // 1/256 pixel
    s32 cx;
    s32 cy;
    u8 phase;
};

// Slides a heart along its row to the first heart's place, circles it inward round the panel's
// centre, then hides it and reports its arrival. All hearts of one start share the same angle and
// radius, so they follow one path in turn.
void SpiralTask(SysTask *task, void *context)
{
    auto *s = static_cast<Spiral *>(context);
    if (s->phase == 0) {
        s->x -= s->slide;
        // A slide of 0 could never bring x any closer, so it counts as having arrived.
        if (s->slide == 0 || Pixels(s->x) <= s->firstX) {
            s->heart->x = static_cast<s16>(s->firstX);
            s->phase = 1;
        } else {
            s->heart->x = static_cast<s16>(Pixels(s->x));
        }
        return;
    }
    if (s->phase == 1) {
        // Each call turns the heart by 20.48 degrees and draws it 3 pixels closer. It counts as
        // arrived within 2 pixels of the centre.
        s->angle = Wrap(s->angle + 2048);
        s->radius = s->radius > 768 ? s->radius - 768 : 0;
        const s32 r = Pixels(s->radius);
        s->heart->x = static_cast<s16>(s->cx + CosTimes(s->angle, r));
        s->heart->y = static_cast<s16>(s->cy + SinTimes(s->angle, r));
        if (s->radius <= 512) {
            s->phase = 2;
        }
        return;
    }
    s->heart->visible = 0;
    ContestActingEffects_PlaySound(s->data, kArriveSound);
    // Each arriving heart restarts the flash at full strength, so hearts arriving close together
    // keep the row lit. The flash is optional, but if given it must outlive the hearts.
    if (s->flash != nullptr) {
        ContestRowFlash_Start(s->flash);
    }
    if (*s->counter > 0) {
        (*s->counter)--;
    }
    EndTask(task, s);
}

// Points to panel -----------------------------------------------------------

struct PointFlight {
    ContestActingRoundData *data;
    ContestActingObject *point;
    u8 *counter;
    s32 wait;
    s32 cx; // 1/256 pixel
    s32 cy;
    s32 angle;
    s32 frames;
    s32 x; // 1/256 pixel in flight
    s32 y;
    s32 speedY;
    s32 targetY;
    u8 phase;
};

// Waits its turn, circles while sinking, then flies left to x 40 and reports its arrival through
// the counter. A point's sounds mark its leaving, the start of its flight and its arrival.
void PointFlightTask(SysTask *task, void *context)
{
    auto *f = static_cast<PointFlight *>(context);
    ContestActingObject *p = f->point;
    switch (f->phase) {
    case 0:
        if (f->wait > 0) {
            f->wait--;
            return;
        }
        f->cx = p->x * 256;
        f->cy = (p->y + 6) * 256;
        ContestActingEffects_PlaySound(f->data, kPointLeaveSound);
        f->phase = 1;
        [[fallthrough]];
    case 1:
        f->angle = Wrap(f->angle + 2048);
        // The circle's centre sinks half a pixel a call, 40.5 pixels over the 81 calls of this
        // phase.
        f->cy += 128;
        p->x = static_cast<s16>(Pixels(f->cx) + SinTimes(f->angle, 12));
        p->y = static_cast<s16>(Pixels(f->cy) + CosTimes(f->angle, 6));
        if (++f->frames >= 81) {
            f->x = p->x * 256;
            f->y = p->y * 256;
            f->speedY = ContestActingEffects_PointSpeed(p->x, p->y, f->targetY);
            // Speed 0 means the point is too close to x 40 for a timed approach, or already level
            // with the target. Either way y is put on the target here, since a speed of 0 would
            // never move it.
            if (f->speedY == 0) {
                f->y = f->targetY * 256;
            }
            ContestActingEffects_PlaySound(f->data, kPointFlySound);
            f->phase = 2;
        }
        return;
    case 2:
        f->x -= 3 * 256;
        // Both directions stop on the target height, so y cannot swing past it while x is still on
        // its way.
        if (f->y < f->targetY * 256) {
            f->y = f->y + f->speedY > f->targetY * 256 ? f->targetY * 256 : f->y + f->speedY;
        } else {
            f->y = f->y - f->speedY < f->targetY * 256 ? f->targetY * 256 : f->y - f->speedY;
        }
        if (Pixels(f->x) <= 40) {
            f->x = 40 * 256;
            f->phase = 3;
        }
        p->x = static_cast<s16>(Pixels(f->x));
        p->y = static_cast<s16>(Pixels(f->y));
        return;
    default:
        p->visible = 0;
        ContestActingEffects_PlaySound(f->data, kArriveSound);
        if (*f->counter > 0) {
            (*f->counter)--;
        }
        EndTask(task, f);
        return;
    }
}

struct Twinkle {
    ContestActingRoundData *data;
    u32 judge;
};

// Advances the frame of a judge's existing points on each call. It has no end of its own and runs
// until StopPointsTwinkle or EndAll removes it.
void TwinkleTask(SysTask *, void *context)
{
    auto *t = static_cast<Twinkle *>(context);
    for (ContestActingObject &p : t->data->effects.points[t->judge]) {
        if (p.exists != 0) {
            p.frame++;
        }
    }
}

// Holds the running tasks started through ContestActingTasks_Start, so that they can be counted
// and ended together. A null entry is free.
SysTask *sTasks[SYSTASK_MAIN_CAPACITY];

} // namespace

// Takes ownership of the record: it is freed here if there is no slot or no task can be created,
// and later by End or EndAll. Callers must not free it themselves.
SysTask *ContestActingTasks_Start(SysTaskFunc function, void *record, u32 priority)
{
    if (record == nullptr) {
        return nullptr;
    }
    for (SysTask *&slot : sTasks) {
        if (slot == nullptr) {
            slot = SysTask_Create(function, record, priority);
            if (slot == nullptr) {
                Heap_Free(record);
            }
            return slot;
        }
    }
    Heap_Free(record);
    return nullptr;
}

// Frees the record as well as the task, so a task function that ends itself has to return at once
// without touching its record again.
void ContestActingTasks_End(SysTask *task, void *record)
{
    for (SysTask *&slot : sTasks) {
        if (slot == task && task != nullptr) {
            slot = nullptr;
        }
    }
    if (record != nullptr) {
        Heap_Free(record);
    }
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// Stops the effects wherever they are, without their last steps: done flags are not set and
// arrival counters are not lowered. The record is fetched before the task is removed, because it
// is reached through the task.
void ContestActingTasks_EndAll()
{
    for (SysTask *&slot : sTasks) {
        if (slot != nullptr) {
            SysTask *task = slot;
            slot = nullptr;
            void *record = SysTask_GetData(task);
            SysTask_Remove(task);
            Heap_Free(record);
        }
    }
}

// Idle row flashes and running twinkles count too, since they live until they are stopped from
// outside.
u32 ContestActingTasks_Count()
{
    u32 n = 0;
    for (const SysTask *slot : sTasks) {
        n += slot != nullptr ? 1 : 0;
    }
    return n;
}

// Clears the object records that running effects point to, so it belongs before any effect is
// started. Judges stand 32 pixels apart from x 96, and their height is stored in 1/256 pixel.
void ContestActingEffects_Reset(ContestActingRoundData *data)
{
    ContestActingEffects &e = data->effects;
    std::memset(&e, 0, sizeof e);
    for (u32 j = 0; j < CONTEST_JUDGES; j++) {
        e.judgeX[j] = 96 + 32 * static_cast<s32>(j);
        e.judgeY[j] = 40 * 256;
    }
    e.stageMember = kCheerStageMember;
    e.boardShown = 1;
    e.boardSpritesVisible = 1;
}

void ContestActingEffects_PlaySound(ContestActingRoundData *data, u32 sound)
{
    ContestActingEffects &e = data->effects;
    // The log stops filling at its capacity but the count goes on, so soundCount can be larger
    // than the number of logged sounds.
    if (e.soundCount < CONTEST_ACTING_SOUND_LOG) {
        e.sounds[e.soundCount] = static_cast<u16>(sound);
    }
    e.soundCount++;
    Sound_PlayEffect(sound);
}

// Shows one heart per 10 points of value and pops only those that are new. A value of 30 in row 1
// gives hearts at x 5, 13 and 21, y 91. Positions beyond the count are cleared.
void ContestActingDisplay_SetHearts(ContestActingRoundData *data, u32 slot, u32 row, s32 value)
{
    ContestActingObject *hearts = data->effects.hearts[slot & 3];
    s32 n = value / 10;
    n = n < 0 ? 0 : (n > static_cast<s32>(CONTEST_ACTING_HEARTS * kMaxLayers) ? CONTEST_ACTING_HEARTS * kMaxLayers : n);
    for (s32 s = n; s < static_cast<s32>(CONTEST_ACTING_HEARTS); s++) {
        hearts[s] = {};
    }
    // Counting down meets the highest layer of each position first. The lower layers then find
    // anim already high enough and are skipped, so a position pops at most once per call.
    for (s32 m = n - 1; m >= 0; m--) {
        ContestActingObject &h = hearts[m % CONTEST_ACTING_HEARTS];
        const u8 layer = static_cast<u8>(m / CONTEST_ACTING_HEARTS);
        if (h.exists == 0) {
            h = {};
            h.exists = 1;
            h.x = static_cast<s16>(5 + 8 * (m % CONTEST_ACTING_HEARTS));
            h.y = static_cast<s16>(43 + 48 * (row & 3));
            h.scale = 1.0F;
        } else if (h.anim >= layer) {
            continue;
        }
        h.anim = layer;
        StartPop(&h);
    }
    ContestActingEffects_PlaySound(data, kHeartSound);
    // The pitch rises by 64 with each heart: 0 for one heart, 128 for three, and -64 when the row
    // is empty.
    data->effects.lastPitch = (n - 1) * 64;
    Sound_SetEffectTrackPitch(kHeartSound, 0xFFFF, data->effects.lastPitch);
}

void ContestActingDisplay_DeleteHearts(ContestActingRoundData *data)
{
    std::memset(data->effects.hearts, 0, sizeof data->effects.hearts);
}

// Brings a judge's points to value / 10. Points already there are left alone, new ones stay hidden
// until their star arrives, and surplus ones are cleared. Counts out of range raise an assertion
// and are then limited.
void ContestActingDisplay_SetVoltagePoints(ContestActingRoundData *data, u32 judge, s32 value)
{
    if (judge >= CONTEST_JUDGES) {
        Debug_AssertFailed();
        return;
    }
    s32 n = value / 10;
    if (n > static_cast<s32>(CONTEST_ACTING_POINTS) || n < 0) {
        Debug_AssertFailed();
        n = n < 0 ? 0 : CONTEST_ACTING_POINTS;
    }
    ContestActingEffects &e = data->effects;
    for (s32 i = 0; i < n; i++) {
        ContestActingObject &p = e.points[judge][i];
        if (p.exists != 0) {
            continue;
        }
        p = {};
        p.exists = 1;
        p.x = static_cast<s16>(88 + 32 * judge + 5 * i);
        p.y = 12;
        ContestActingObject &star = e.stars[judge][i];
        star = {};
        star.exists = 1;
        star.visible = 1;
        star.x = static_cast<s16>(96 + 32 * judge);
        star.y = 20;
        Flight *f = NewRecord<Flight>();
        if (f != nullptr) {
            f->data = data;
            f->star = &star;
            f->point = &p;
            f->x = star.x;
            f->y = star.y;
        }
        if (Start(FlightTask, f, kEffectPriority) == nullptr) {
            // Without a flight nothing would ever reveal the point, so the star is dropped and the
            // point shown straight away.
            star = {};
            p.visible = 1;
        }
    }
    for (u32 i = static_cast<u32>(n); i < CONTEST_ACTING_POINTS; i++) {
        e.points[judge][i] = {};
    }
}

bool ContestActingDisplay_ArePointsShown(const ContestActingRoundData *data, u32 judge)
{
    // An unknown judge counts as shown, so a caller waiting on the result is not held up. The same
    // goes for a judge with no points.
    if (judge >= CONTEST_JUDGES) {
        return true;
    }
    for (const ContestActingObject &p : data->effects.points[judge]) {
        if (p.exists != 0 && p.visible == 0) {
            return false;
        }
    }
    return true;
}

void ContestActingDisplay_ShowReaction(ContestActingRoundData *data, u32 judge, u32 kind)
{
    ContestActingObject &r = data->effects.reaction;
    r.exists = 1;
    r.x = static_cast<s16>(96 + 32 * (judge % CONTEST_JUDGES));
    r.y = 20;
    r.anim = static_cast<u8>(kind);
    r.visible = 1;
    ContestActingEffects_PlaySound(data, kind == 0 ? 1761 : (kind == 1 ? 1759 : 1501));
}

void ContestActingDisplay_HideReaction(ContestActingRoundData *data)
{
    data->effects.reaction.visible = 0;
}

// Starts a hop, or the sideways shake for kind 1. The flag is cleared first and set when the judge
// has landed, or at once if the judge is invalid or no task starts, so a waiting caller can go on.
void ContestActingDisplay_StartJudgeHop(ContestActingRoundData *data, u32 judge, u32 kind, u8 *done)
{
    *done = 0;
    if (judge >= CONTEST_JUDGES) {
        Debug_AssertFailed();
        *done = 1;
        return;
    }
    Hop *h = NewRecord<Hop>();
    if (h != nullptr) {
        ContestActingEffects &e = data->effects;
        h->data = data;
        h->done = done;
        h->judge = judge;
        h->kind = kind;
        h->x0 = e.judgeX[judge];
        h->y0 = e.judgeY[judge];
        h->speed = HopSpeed(kind);
        h->hopsLeft = kind == 0 || kind > 6 ? 2 : 1;
        e.judgeHopping[judge] = 1;
    }
    if (Start(HopTask, h, kEffectPriority) == nullptr) {
        *done = 1;
    }
}

void ContestActingDisplay_ShowRoundMark(ContestActingRoundData *data, u32 row, u32 kind)
{
    ContestActingObject &m = data->effects.roundMarks[row & 3];
    m.exists = 1;
    m.visible = 1;
    m.anim = static_cast<u8>(kind);
    m.x = 64;
    m.y = static_cast<s16>(48 * (row & 3) + 42);
    // The frame is counted up and not set back, so showing a mark again changes it even when its
    // kind and row are the same.
    m.frame++;
}

void ContestActingDisplay_DeleteRoundMarks(ContestActingRoundData *data)
{
    std::memset(data->effects.roundMarks, 0, sizeof data->effects.roundMarks);
}

void ContestActingDisplay_StartCheer(ContestActingRoundData *data, s32 value, u32 delay, s32 volume, u32 tinted,
    u8 *done)
{
    *done = 0;
    data->effects.cheers++;
    Cheer *c = NewRecord<Cheer>();
    if (c != nullptr) {
        c->data = data;
        c->done = done;
        c->value = value;
        c->delay = delay;
        c->volume = volume;
        c->tinted = static_cast<u8>(tinted);
    }
    if (Start(CheerTask, c, kCheerPriority) == nullptr) {
        *done = 1;
    }
}

void ContestActingDisplay_StartBoardFade(ContestActingRoundData *data, u32 show, u8 *done)
{
    *done = 0;
    Fade *f = NewRecord<Fade>();
    if (f != nullptr) {
        f->data = data;
        f->done = done;
        f->show = static_cast<u8>(show);
    }
    if (Start(FadeTask, f, kFadePriority) == nullptr) {
        *done = 1;
    }
}

// The flash starts out idle, because its zeroed record has active at 0. It draws nothing until
// ContestRowFlash_Start, and then can be started again as often as needed.
ContestRowFlash *ContestRowFlash_Create(ContestActingRoundData *data, u32 slot)
{
    auto *f = NewRecord<ContestRowFlash>();
    if (f == nullptr) {
        return nullptr;
    }
    f->data = data;
    f->slot = static_cast<u8>(slot & 3);
    f->task = ContestActingTasks_Start(FlashTask, f, kFlashPriority);
    return f->task != nullptr ? f : nullptr;
}

void ContestRowFlash_Start(ContestRowFlash *flash)
{
    flash->amount = 2560;
    flash->active = 1;
}

bool ContestRowFlash_IsActive(const ContestRowFlash *flash)
{
    return flash != nullptr && flash->active != 0;
}

void ContestRowFlash_Delete(ContestRowFlash *flash)
{
    if (flash == nullptr) {
        return;
    }
    // Deleting a running flash would skip the closing blend at fraction 0 and leave the row's
    // colours partly tinted.
    if (flash->active != 0) {
        Debug_AssertFailed();
    }
    ContestActingTasks_End(flash->task, flash);
}

void ContestActingEffects_SpiralStart(s32 x, s32 y, s32 cx, s32 cy, s32 *angle, s32 *radius)
{
    const s32 dx = x - cx;
    const s32 dy = y - cy;
    // The index covers a full turn in 65536 steps and is scaled to hundredths of a degree: 16384
    // becomes 9000, and 65535 becomes 36000, which Wrap turns into 0. The product can pass the
    // 32-bit range, hence the 64-bit step.
    const s32 index = FX_Atan2Idx(dy * FX_ONE, dx * FX_ONE);
    *angle = Wrap(static_cast<s32>(static_cast<s64>(index & 0xFFFF) * kFullAngle / 65535));
    *radius = (dx * dx + dy * dy) >> 2;
}

// Sends the slot's hearts to the panel one after another. The counter goes up for each task that
// starts and down for each arrival, so the caller can wait for it to return to 0.
void ContestActingDisplay_StartHeartsToPanel(ContestActingRoundData *data, u32 slot, u32 row, u8 *counter,
    ContestRowFlash *flash)
{
    *counter = 0;
    const s32 cx = 40;
    const s32 cy = 48 * static_cast<s32>(row & 3) + 24;
    s32 angle = 0;
    s32 radius = 0;
    s32 firstX = 0;
    u32 q = 0;
    for (ContestActingObject &h : data->effects.hearts[slot & 3]) {
        if (h.exists == 0) {
            continue;
        }
        if (q == 0) {
            ContestActingEffects_SpiralStart(h.x, h.y, cx, cy, &angle, &radius);
            firstX = h.x;
        }
        Spiral *s = NewRecord<Spiral>();
        if (s != nullptr) {
            s->data = data;
            s->heart = &h;
            s->flash = flash;
            s->counter = counter;
            s->x = h.x * 256;
            s->firstX = firstX;
            // Divides each heart's distance by 3 calls per place in line, so they reach the first
            // heart's position in turn. With hearts at x 5, 13 and 21, both later ones slide 682 a
            // call and arrive after 3 and 6 calls. The first skips the slide, which also avoids
            // dividing by 0.
            s->slide = q == 0 ? 0 : std::abs(firstX - h.x) * 256 / static_cast<s32>(3 * q);
            s->angle = angle;
            s->radius = radius * 256;
            s->cx = cx;
            s->cy = cy;
            s->phase = q == 0 ? 1 : 0;
        }
        if (Start(SpiralTask, s, kEffectPriority) != nullptr) {
            (*counter)++;
        }
        q++;
    }
}

// Vertical speed that makes y arrive together with x, which covers 3 pixels a call. From (100, 60)
// to height 24 the flight lasts 60 * 256 / 768 = 20 calls, so the speed is 36 * 256 / 20 = 460.
// Within 3 pixels of x 40 the call count is 0 and so is the result.
s32 ContestActingEffects_PointSpeed(s32 x, s32 y, s32 targetY)
{
    const s32 divisor = std::abs(x - 40) * 256 / 768;
    if (divisor == 0) {
        return 0;
    }
    return std::abs(y - targetY) * 256 / divisor;
}

void ContestActingDisplay_StartPointsToPanel(ContestActingRoundData *data, u32 row, u32 judge, u8 *counter)
{
    *counter = 0;
    if (judge >= CONTEST_JUDGES) {
        Debug_AssertFailed();
        return;
    }
    u32 q = 0;
    for (ContestActingObject &p : data->effects.points[judge]) {
        if (p.exists == 0) {
            continue;
        }
        PointFlight *f = NewRecord<PointFlight>();
        if (f != nullptr) {
            f->data = data;
            f->point = &p;
            f->counter = counter;
            // Each further point waits 12 calls more than the one before it, so they leave as a
            // chain.
            f->wait = static_cast<s32>(12 * q);
            f->targetY = 48 * static_cast<s32>(row & 3) + 24;
        }
        if (Start(PointFlightTask, f, kEffectPriority) != nullptr) {
            (*counter)++;
        }
        q++;
    }
}

// The returned task is the handle for StopPointsTwinkle, and is null if nothing was started. The
// judge number wraps round here, where the other point functions reject one that is too large.
SysTask *ContestActingDisplay_StartPointsTwinkle(ContestActingRoundData *data, u32 judge)
{
    auto *t = NewRecord<Twinkle>();
    if (t != nullptr) {
        t->data = data;
        t->judge = judge % CONTEST_JUDGES;
        data->effects.twinkles++;
    }
    return Start(TwinkleTask, t, kEffectPriority);
}

void ContestActingDisplay_StopPointsTwinkle(SysTask *twinkle)
{
    if (twinkle != nullptr) {
        void *record = SysTask_GetData(twinkle);
        EndTask(twinkle, record);
    }
}
