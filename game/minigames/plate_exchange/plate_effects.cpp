// The plate exchange's scene effects (plate_exchange.h): drops, the press
// with its dip and shake, hops, spins, wobbles, bonus hops, the touch
// button, the countdown and the fade, each a small table stepped once a
// frame in the order of their task priorities.
#include "game/minigames/plate_exchange/plate_exchange.h"

#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/math_util.h"

namespace {

constexpr s32 kOne = 0x1000;
constexpr s32 kDropStart = 0xC0000;   // 192.0
constexpr s32 kDropSoundAt = 0x68000; // 104.0
constexpr s32 kDropSlowAt = 0x20000;  // 32.0
constexpr s32 kHopVelocity = 0x4000;
constexpr s32 kHopGravity = -1092;
constexpr u32 kHopHalfFrames = 15;
constexpr u32 kSpinStart = 24 * PLATE_DEGREE;
constexpr s32 kWobbleAmplitude = 30 * kOne;
constexpr u32 kWobblePhaseStep = 20 * PLATE_DEGREE;
// At 1.5 animation frames a step the 144 frames take 96 steps, so the go sound on frame 91 comes
// just before the end.
constexpr u32 kCountdownLength = 144 * kOne; // animation frames
constexpr u32 kCountdownStep = 0x1800;        // 1.5 a frame
constexpr s32 kPlateRadius = 22;
constexpr s32 kPlateBaseY = -36 * kOne;

constexpr u32 kSeDrop = 1616;
constexpr u32 kSeHop = 1623;
constexpr u32 kSePressEnd = 1585;
constexpr u32 kSeButton = 1508;
constexpr u32 kSeCount = 1501;
constexpr u32 kSeGo = 1603;

constexpr u8 kBonusHeights[16] = { 4, 6, 8, 10, 11, 12, 12, 12, 11, 10, 9, 8, 6, 4, 0, 0 };
constexpr u32 kBonusRestFrames = 15;

// Phase 2 falls 8 units a frame from 192 to 32 in 20 frames, sounding once at 104. Phase 3 brakes
// before it moves, so its steps are 7, 6, 5, 4, 3, 2, 1 and then 1 a frame: 32 falls to 4 in seven
// frames and to 0 in four more, 31 frames in all.
void StepDrop(PlateExchange *game, PlateExchangeCreature *creature)
{
    switch (creature->dropPhase) {
    case 2:
        creature->height -= 8 * kOne;
        if (creature->height <= kDropSoundAt && !creature->dropSounded) {
            creature->dropSounded = 1;
            Sound_PlayEffect(kSeDrop);
        }
        if (creature->height <= kDropSlowAt) {
            // Clamped so that the braking phase starts from exactly 32 whatever the fast step was.
            creature->height = kDropSlowAt;
            creature->dropPhase = 3;
        }
        break;
    case 3:
        if (creature->dropSpeed > kOne) {
            creature->dropSpeed -= kOne;
        }
        creature->height -= creature->dropSpeed;
        if (creature->height <= 0) {
            creature->height = 0;
            if (creature->dropOrder < PLATE_MAX_PLAYERS) {
                // Stored one higher than the owner, so owner 0 gives 1 and stays distinct from an
                // empty 0.
                game->nameWindows[creature->dropOrder] = creature->owner + 1;
            }
            creature->landed = 1;
            creature->dropPhase = 0;
        }
        break;
    default:
        break;
    }
}

// Runs one press: eight frames down to -8, four frames back up at twice the speed, a twelve-frame
// shake, then a wait for the hops. inProgress stays set throughout, which is what makes
// PlateExchange_StartPress ignore further presses.
void StepPress(PlateExchange *game)
{
    PlatePress &press = game->press;
    switch (press.step) {
    case 1:
        press.amplitude = 4 * kOne;
        press.frames = 0;
        press.step = 2;
        // The first dip step happens in the same frame as the set-up.
        [[fallthrough]];
    case 2:
        game->dipY -= kOne;
        if (game->dipY <= -8 * kOne) {
            press.step = 3;
        }
        break;
    case 3:
        game->dipY += 2 * kOne;
        if (game->dipY >= 0) {
            game->dipY = 0;
            // UpdateScene steps the hops after the press, so these hops already move in this
            // frame.
            PlateExchange_StartHopAll(game);
            press.hopping = 1;
            Sound_PlayEffect(kSeHop);
            press.step = 4;
        }
        break;
    case 4:
        // The sign flips each frame and the size halves every fourth: four frames at 4 units, four
        // at 2, four at 1. At 1 the halving stops and the shake is put back to 0.
        game->shakeY = press.amplitude;
        press.amplitude = -press.amplitude;
        press.frames++;
        if (press.frames % 4 == 0) {
            if (press.amplitude > kOne || press.amplitude < -kOne) {
                press.amplitude /= 2;
            } else {
                game->shakeY = 0;
                press.step = 5;
            }
        }
        break;
    case 5:
        // A hop lasts 30 frames and the shake 12, so the press normally waits here for the hops.
        // The hop table is stepped later in the frame, so the end is noticed one frame after the
        // last landing.
        if (!PlateExchange_IsAnyHopping(game)) {
            press.inProgress = 0;
            press.hopping = 0;
            press.step = 0;
            Sound_PlayEffect(kSePressEnd);
        }
        break;
    default:
        break;
    }
}

// Rises for 15 frames, falls for 15, then lands and frees its slot. The spin starts with the first
// step and the wobble with the landing; both tables are stepped after the hops, so each moves in
// the frame it is started.
void StepHop(PlateExchange *game, PlateHop *hop)
{
    PlateExchangeCreature *creature = hop->creature;
    if (hop->step == 0) {
        PlateExchange_StartSpin(game, creature);
        hop->velocity = kHopVelocity;
        hop->gravity = kHopGravity;
        hop->frames = 0;
        hop->step = 1;
    }
    // Height moves before velocity changes. From 0x4000 with -1092 a frame, 15 steps add 131100,
    // about 32 units, and leave a velocity of only 4.
    creature->height += hop->velocity;
    hop->velocity += hop->gravity;
    if (++hop->frames < kHopHalfFrames) {
        return;
    }
    hop->frames = 0;
    if (!hop->secondHalf) {
        // The fall starts from rest at the top, dropping the small remainder of the rise.
        hop->velocity = 0;
        hop->secondHalf = 1;
        return;
    }
    // The fall takes back 114660 of the 131100 gained, leaving about 4 units, so the ground height
    // is set outright; otherwise each hop would leave the creature higher.
    creature->height = 0;
    PlateExchange_StartWobble(game, creature);
    *hop = {};
}

void StepSpin(PlateSpin *spin)
{
    u32 &angle = spin->creature->spin[1];
    angle = PlateExchange_AddAngle(angle, static_cast<s32>(spin->speed));
    // The angle is this small only after passing a full turn. The turns run at 24, 12 and 6
    // degrees a frame, taking 15, 30 and 60 frames; the next halving gives 3, below the limit, and
    // the spin ends facing forward.
    if (angle < 4 * PLATE_DEGREE) {
        spin->speed /= 2;
        if (spin->speed < 4 * PLATE_DEGREE) {
            angle = 0;
            *spin = {};
        }
    }
}

void StepWobble(PlateWobble *wobble)
{
    u32 &tilt = wobble->creature->spin[2];
    // The amplitude's whole part times the fixed-point sine, shifted down to whole degrees: at
    // phase 20 an amplitude of 30 gives 10. The shift rounds downwards, so the mirrored phase
    // gives -11.
    const s32 whole = (Math_SinDegreesFx(static_cast<s32>(wobble->phase)) * (wobble->amplitude >> 12)) >> 12;
    tilt = PlateExchange_AddAngle(0, whole * static_cast<s32>(PLATE_DEGREE));
    const u32 next = PlateExchange_AddAngle(wobble->phase, static_cast<s32>(wobble->phaseStep));
    // A smaller next phase means the cycle wrapped, which at 20 degrees a step is every 18 frames.
    // The amplitude then goes 30, 15, 7.5 and so on.
    if (next < wobble->phase) {
        wobble->amplitude /= 2;
    }
    wobble->phase = next;
    // Tests the full fixed-point value, not the whole part. The tilt is already 0 after five
    // halvings, but the slot stays taken until the seventeenth brings the value to 0.
    if (wobble->amplitude == 0) {
        tilt = 0;
        *wobble = {};
    }
}

// Repeats a 31-frame cycle: 16 frames from the height table, then 15 of rest. It is stepped after
// drops and hops, so in the table part its height replaces theirs.
void StepBonusHop(PlateBonusHop *hop)
{
    if (hop->step == 1) {
        hop->creature->height = kBonusHeights[hop->frames] * kOne;
        if (++hop->frames == sizeof(kBonusHeights)) {
            hop->step = 2;
            hop->frames = 0;
        }
    } else if (hop->step == 2 && ++hop->frames == kBonusRestFrames) {
        hop->step = 1;
        hop->frames = 0;
    }
}

void StepButton(PlateButton *button)
{
    static constexpr u32 kWait[4] = { 0, 2, 4, 2 };
    static constexpr u32 kNextScreen[4] = { 0, 25, 26, 24 };
    // Step 0 is tested first so an idle button does not count frames, and steps above 3 never
    // index the tables. A touch shows screen 26 for 2 frames, 25 for 4, 26 for 2, then rests on 24
    // with busy cleared.
    if (button->step == 0 || button->step > 3 || ++button->frames < kWait[button->step]) {
        return;
    }
    button->frames = 0;
    button->screen = kNextScreen[button->step];
    button->step = button->step == 3 ? 0 : button->step + 1;
    if (button->step == 0) {
        button->busy = 0;
    }
}

void StepCountdown(PlateExchange *game)
{
    // 0 means idle, which is why PlateExchange_StartCountdown begins at 1; the first step then
    // sees frame 1 and sounds at once.
    if (game->countdownFrames == 0) {
        return;
    }
    if (game->countdownAnim >= kCountdownLength) {
        game->countdownFrames = 0;
        return;
    }
    const u32 frame = game->countdownFrames++;
    if (frame == 1 || frame == 31 || frame == 61) {
        Sound_PlayEffect(kSeCount);
    } else if (frame == 91) {
        Sound_PlayEffect(kSeGo);
    }
    game->countdownAnim += kCountdownStep;
}

void StepFade(PlateExchange *game)
{
    if (game->fadeLevel < 0) {
        return;
    }
    const s32 last = game->fadeMode == 1 ? 0 : 8;
    // The final level stays for one frame before -1 marks the fade as over. Mode 1 counts 8 down
    // to 0, any other mode 0 up to 8.
    if (game->fadeLevel == last) {
        game->fadeLevel = -1;
        return;
    }
    game->fadeLevel += game->fadeMode == 1 ? -1 : 1;
}

} // namespace

void PlateExchange_InitPlate(PlateExchange *game)
{
    const u32 n = game->participants;
    game->plateModel = PlateExchange_IsValidCount(n) ? n - 1 : 2;
    game->plateAngle = 0;
    const s32 offset = n == 2 ? -72 : n == 4 ? -181 : 0;
    game->modelOffset = PlateExchange_AddAngle(0, offset * static_cast<s32>(PLATE_DEGREE));
    // Must be -1 and not 0, since level 0 counts as a fade in progress.
    game->fadeLevel = -1;
    game->button.screen = 24;
}

void PlateExchange_StartDrop(PlateExchange *game, u32 seat, u32 owner, u32 angle, u32 order)
{
    if (seat >= PLATE_MAX_PLAYERS) {
        Debug_AssertFailed();
        return;
    }
    PlateExchangeCreature &creature = game->creatures[seat];
    // Clears the spin, tilt, landed and sounded flags of the seat's earlier creature, so the new
    // drop sounds and lands afresh.
    creature = {};
    creature.active = 1;
    creature.owner = owner;
    creature.seat = seat;
    creature.dropOrder = order;
    creature.angle = PlateExchange_AddAngle(angle, 0);
    creature.startAngle = game->ownStartAngle * PLATE_DEGREE;
    creature.scale = kOne;
    creature.height = kDropStart;
    creature.dropSpeed = 8 * kOne;
    creature.dropPhase = 2;
}

void PlateExchange_StartPress(PlateExchange *game)
{
    if (game->press.inProgress) {
        return;
    }
    game->press.inProgress = 1;
    game->press.step = 1;
}

// Takes the first free slot without looking for a hop the creature already has, so callers must
// not start a second one while the first runs; the press keeps to this by waiting for all hops.
void PlateExchange_StartHop(PlateExchange *game, PlateExchangeCreature *creature)
{
    for (PlateHop &hop : game->hops) {
        if (!hop.active) {
            hop = {};
            hop.active = 1;
            hop.creature = creature;
            return;
        }
    }
    Debug_AssertFailed();
}

void PlateExchange_StartHopAll(PlateExchange *game)
{
    for (u32 seat = 0; seat < PLATE_MAX_PLAYERS; seat++) {
        if (game->creatures[seat].active) {
            PlateExchange_StartHop(game, &game->creatures[seat]);
        }
    }
}

void PlateExchange_StartSpin(PlateExchange *game, PlateExchangeCreature *creature)
{
    PlateSpin *slot = nullptr;
    for (PlateSpin &spin : game->spins) {
        // The creature's own running spin wins over a free slot found earlier. A spin outlasts its
        // hop, so a later press can restart it, and two slots would both turn the same angle.
        if (spin.active && spin.creature == creature) {
            slot = &spin;
            break;
        }
        if (!spin.active && slot == nullptr) {
            slot = &spin;
        }
    }
    if (slot == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *slot = { 1, kSpinStart, creature };
    creature->spin[1] = 0;
}

void PlateExchange_StartWobble(PlateExchange *game, PlateExchangeCreature *creature)
{
    PlateWobble *slot = nullptr;
    for (PlateWobble &wobble : game->wobbles) {
        // Same search as for spins: a wobble still running is restarted at full amplitude instead
        // of being doubled.
        if (wobble.active && wobble.creature == creature) {
            slot = &wobble;
            break;
        }
        if (!wobble.active && slot == nullptr) {
            slot = &wobble;
        }
    }
    if (slot == nullptr) {
        Debug_AssertFailed();
        return;
    }
    *slot = { 1, kWobbleAmplitude, kWobblePhaseStep, 0, creature };
    creature->spin[2] = 0;
}

// The owner id is also the slot index, one bonus hop per member. Starting one already running
// asserts; an owner with no active creature is quietly ignored.
void PlateExchange_StartBonusHops(PlateExchange *game, u32 ownerId)
{
    if (ownerId >= GROUP_EXCHANGE_MEMBERS || game->bonusHops[ownerId].step != 0) {
        Debug_AssertFailed();
        return;
    }
    for (PlateExchangeCreature &creature : game->creatures) {
        if (creature.active && creature.owner == ownerId) {
            game->bonusHops[ownerId] = { 1, 0, &creature };
            return;
        }
    }
}

void PlateExchange_StartButtonAnimation(PlateExchange *game)
{
    game->button.busy = 1;
    game->button.step = 1;
    game->button.frames = 0;
    game->button.screen = 26;
    Sound_PlayEffect(kSeButton);
}

void PlateExchange_StartCountdown(PlateExchange *game)
{
    game->countdownFrames = 1;
    game->countdownAnim = 0;
}

void PlateExchange_StartFade(PlateExchange *game, u32 mode)
{
    game->fadeMode = mode;
    game->fadeLevel = mode == 1 ? 8 : 0;
}

bool PlateExchange_IsAnyHopping(const PlateExchange *game)
{
    for (const PlateHop &hop : game->hops) {
        if (hop.active) {
            return true;
        }
    }
    return false;
}

// A 128 by 128 square with both edges included, so the corners count as well.
bool PlateExchange_IsTouchOnPlate(u32 x, u32 y)
{
    return x >= 64 && x <= 191 && y >= 32 && y <= 159;
}

void PlateExchange_PlacePlate(PlateExchange *game)
{
    const u32 v = PlateExchange_AddAngle(PlateExchange_AddAngle(game->plateAngle, static_cast<s32>(game->startOffset)),
        static_cast<s32>(game->modelOffset));
    // The model turns against the plate's angle: 90 becomes 270. The last remainder brings 360,
    // from an angle of 0, back to 0.
    game->plateRotationY = (360 - PlateExchange_Whole(v)) % 360;
}

void PlateExchange_PlaceCreatures(PlateExchange *game)
{
    // An invalid count places nothing, and positions keep their last values.
    const u32 n = PlateExchange_IsValidCount(game->participants) ? game->participants : 0;
    for (u32 seat = 0; seat < n; seat++) {
        PlateExchangeCreature &creature = game->creatures[seat];
        if (!creature.active) {
            continue;
        }
        const s32 a = static_cast<s32>((PlateExchange_Whole(creature.angle) + game->ownStartAngle) % 360);
        creature.position[0] = kPlateRadius * Math_CosDegrees(a);
        // Follows the press's dip as well as the creature's own height: on the ground this is -6,
        // and -14 at the bottom of the dip.
        creature.position[1] = creature.height + game->dipY - 6 * kOne;
        creature.position[2] = kPlateRadius * Math_SinDegrees(a);
    }
}

// The order matters: the press may start hops, hops start spins and wobbles, and placement comes
// last so that it uses this frame's heights and dip.
void PlateExchange_UpdateScene(PlateExchange *game)
{
    for (PlateExchangeCreature &creature : game->creatures) {
        if (creature.active && creature.dropPhase != 0) {
            StepDrop(game, &creature);
        }
    }
    StepCountdown(game);
    StepFade(game);
    StepPress(game);
    for (PlateHop &hop : game->hops) {
        if (hop.active) {
            StepHop(game, &hop);
        }
    }
    for (PlateSpin &spin : game->spins) {
        if (spin.active) {
            StepSpin(&spin);
        }
    }
    for (PlateWobble &wobble : game->wobbles) {
        if (wobble.active) {
            StepWobble(&wobble);
        }
    }
    StepButton(&game->button);
    for (PlateBonusHop &hop : game->bonusHops) {
        if (hop.step != 0) {
            StepBonusHop(&hop);
        }
    }
    PlateExchange_PlacePlate(game);
    PlateExchange_PlaceCreatures(game);
}
