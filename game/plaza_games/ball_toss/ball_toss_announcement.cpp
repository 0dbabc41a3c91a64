// The upright phase's announcement: the stand winds up with the music, the
// upper screen flashes white, the stand spins, the flash fades.
#include "game/plaza_games/ball_toss/ball_toss_scene.h"

#include "fx/fx.h"
#include "game/sound/sound.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kWindUpFrames = 58;
constexpr u32 kWindUpSound = 12;
constexpr u16 kWindUpEffect = 1391;
constexpr u32 kMusicHandle = 7;
constexpr s32 kNormalTempo = 256;
constexpr u32 kFlashFrames = 4;
constexpr u32 kFadeFrames = 14;
constexpr s32 kWhite = 16;
constexpr u32 kAllPlanes = 63;
constexpr s32 kSpinSpeed = 2 * FX_ONE;

void SetFlash(s32 level)
{
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kAllPlanes, level);
}

using Step = void (*)(BallTossAnnouncement *a, BallTossView *view);

// Both ramps are worked out from the count, multiplied before divided so the integer steps stay
// even: the tempo ratio reads 256 + 75 = 331 at frame 29 and 406 at frame 58. The stand starts
// just above FX_ONE and gains 102400 by the last frame.
void WindUp(BallTossAnnouncement *a, BallTossView *view)
{
    a->count++;
    const s32 count = static_cast<s32>(a->count);
    BallToss_SetStandSpeed(view, FX_ONE + count * 102400 / static_cast<s32>(kWindUpFrames));
    Sound_SetHandleTempoRatio(kMusicHandle, kNormalTempo + count * 150 / static_cast<s32>(kWindUpFrames));
    // An equality test, so the effect sounds once, on the twelfth frame.
    if (a->count == kWindUpSound) {
        Sound_PlayEffect(kWindUpEffect);
    }
    if (a->count >= kWindUpFrames) {
        a->step++;
    }
}

void StartFlash(BallTossAnnouncement *a, BallTossView *)
{
    a->fade = 0;
    SetFlash(0);
    a->step++;
}

void Flash(BallTossAnnouncement *a, BallTossView *view)
{
    a->fade++;
    // Gives 4, 8, 12 and 16 over the four frames; the stand's spin and the colour cycle start on
    // the frame that reaches 16.
    SetFlash(kWhite * static_cast<s32>(a->fade) / static_cast<s32>(kFlashFrames));
    if (a->fade >= kFlashFrames) {
        BallToss_StartStandSpin(view);
        BallToss_SetStandSpeed(view, kSpinSpeed);
        BallToss_SetColourCycle(view, true);
        a->step++;
    }
}

void StartFade(BallTossAnnouncement *a, BallTossView *)
{
    a->fade = 0;
    a->step++;
}

void Fade(BallTossAnnouncement *a, BallTossView *)
{
    a->fade++;
    // Runs down from 15 on the first frame over 8 on the seventh to 0 on the fourteenth, which
    // leaves no brightening behind.
    SetFlash(kWhite - kWhite * static_cast<s32>(a->fade) / static_cast<s32>(kFadeFrames));
    if (a->fade >= kFadeFrames) {
        a->step++;
    }
}

// The step field indexes this table, so the order here is the order of play. Each function raises
// step by one when finished; a step of 5 means the announcement is over.
const Step kSteps[] = { WindUp, StartFlash, Flash, StartFade, Fade };

} // namespace

void BallToss_StepAnnouncement(BallTossAnnouncement *a, BallTossView *view, const BallTossGame *game)
{
    if (a == nullptr || game == nullptr || game->announcementActive == 0
        || a->step >= sizeof kSteps / sizeof kSteps[0]) {
        return;
    }
    kSteps[a->step](a, view);
}

u32 BallToss_IsAnnouncementOver(const BallTossAnnouncement *a)
{
    return a != nullptr && a->step >= sizeof kSteps / sizeof kSteps[0] ? 1 : 0;
}
