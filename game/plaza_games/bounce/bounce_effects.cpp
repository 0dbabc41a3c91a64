/*
 * Advances the effects of a running game by one frame: the own fall, the icon drops, the badges,
 * the sparks, and the run and group meters. A start function clears a record in game->fx and marks
 * it active; BounceEffects_Step then walks each active record through its numbered steps until it
 * ends. Nothing is drawn here: the results are positions, scales, counters and shown flags in the
 * game. Most motion comes from BounceTween, whose step function reports the end one call after its
 * last moving step. The two meters run only after BounceEffects_StartMeters, and a stop clears all
 * of it.
 */
#include "game/plaza_games/bounce/bounce_effects.h"

#include "fx/fx.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "game/sound/sound.h"
#include "game/system/numbers/math_util.h"

#include <cstring>

namespace {


enum : u32 {
    SE_FALL_TIP = 1547,
    SE_FALL_LAND = 1585,
    SE_FALL_GROAN = 1397,
    SE_PLAY_LOOP = 1393,
    SE_CURTAINS = 1551,
};

// The own fall: tip, drop, lie, then rise back onto the ball.
void StepFall(BounceGame *game)
{
    BounceFall &fall = game->fx.fall;
    // The figure falls toward negative z on the near side and toward positive z otherwise.
    const s32 side = fall.nearSide != 0 ? -1 : 1;
    // Both tweens are stepped into locals before the test. Calling them inside the && would leave
    // z standing while y still moves.
    auto both = [&] {
        const s32 a = BounceTween_Step(&fall.y);
        const s32 b = BounceTween_Step(&fall.z);
        game->figure.position.y = fall.y.value;
        game->figure.position.z = fall.z.value;
        return a != 0 && b != 0;
    };
    if (fall.rising == 0) {
        switch (fall.step) {
        case 0:
            // The offsets of the fall and the rise cancel out: y goes +12, -48, +48, -12 and z
            // goes 16 out twice and 16 back twice.
            BounceTween_Init(&fall.y, game->figure.position.y, game->figure.position.y + 12 * FX_ONE, 4);
            BounceTween_Init(&fall.z, game->figure.position.z, game->figure.position.z + side * 16 * FX_ONE, 4);
            Sound_PlayEffect(SE_FALL_TIP);
            fall.counter = 0;
            fall.step = 1;
            break;
        case 1:
            if (both()) {
                game->figureVariant = 1;
                // The pose is reset first so that the two opposite drags begin from the same pose
                // at each fall.
                BouncePose_SetIdentity(&game->figure);
                BouncePose_Drag(&game->figure, 0, 0, 5, 5, 0, 0.8f);
                BouncePose_Drag(&game->figure, 0, 0, -5, -5, 0, 0.8f);
                BounceTween_Init(&fall.y, fall.y.value, fall.y.value - 48 * FX_ONE, 8);
                BounceTween_Init(&fall.z, fall.z.value, fall.z.value + side * 16 * FX_ONE, 8);
                fall.step = 2;
            }
            break;
        case 2:
            if (both()) {
                Sound_PlayEffect(SE_FALL_LAND);
                fall.step = 3;
            }
            break;
        case 3:
            // The counter has stood at 0 since the tip, so the groan comes on the ninth frame of
            // lying. The variant changes when it reaches 40 and the rise starts at 45.
            if (fall.counter == 8) {
                Sound_PlayEffect(SE_FALL_GROAN);
            }
            fall.counter += 1;
            if (fall.counter > 39) {
                game->figureVariant = 2;
                fall.step = 4;
            }
            break;
        default:
            fall.counter += 1;
            if (fall.counter > 44) {
                game->figureVariant = 0;
                Sound_PlayEffect(SE_FALL_TIP);
                fall.rising = 1;
                fall.step = 0;
            }
            break;
        }
        return;
    }
    switch (fall.step) {
    case 0:
        BounceTween_Init(&fall.y, fall.y.value, fall.y.value + 48 * FX_ONE, 8);
        // On the near side z is back after 4 steps while y needs 8. A finished tween holds its end
        // value and keeps reporting done, so waiting for both works with unequal lengths.
        BounceTween_Init(&fall.z, fall.z.value, fall.z.value - side * 16 * FX_ONE, fall.nearSide != 0 ? 4 : 8);
        fall.counter = 0;
        fall.step = 1;
        break;
    case 1:
        if (both()) {
            BounceTween_Init(&fall.y, fall.y.value, fall.y.value - 12 * FX_ONE, 4);
            BounceTween_Init(&fall.z, fall.z.value, fall.z.value - side * 16 * FX_ONE, 4);
            fall.step = 2;
        }
        break;
    case 2:
        if (both()) {
            fall.step = 3;
        }
        break;
    case 3:
        fall.step = 4;
        break;
    default:
        fall.counter += 1;
        if (fall.counter > 9) {
            // The figure is put at the fixed resting place for its size, whatever height the fall
            // began from.
            game->figure.position.y = (game->large != 0 ? -8 : -20) * FX_ONE;
            game->figure.position.z = 0;
            fall.active = 0;
        }
        break;
    }
}

// Runs two passes. Pass 0 moves to 32 past the base in 16 steps and holds for 35 frames; pass 1
// returns to the base in 4 steps, holds for 10 and ends the record.
void StepDrop(BounceIconDrop &drop)
{
    switch (drop.step) {
    case 0:
        BounceTween_Init(&drop.tween, drop.y, drop.pass == 0 ? drop.baseY + 32 * FX_ONE : drop.baseY, drop.pass == 0 ? 16 : 4);
        drop.counter = 0;
        drop.step = 1;
        break;
    case 1:
        if (BounceTween_Step(&drop.tween) != 0) {
            drop.step = 2;
        }
        drop.y = drop.tween.value;
        break;
    default:
        drop.counter += 1;
        if (drop.pass == 0 && drop.counter > 34) {
            drop.pass = 1;
            drop.step = 0;
        } else if (drop.pass != 0 && drop.counter > 9) {
            drop.active = 0;
        }
        break;
    }
}

// Moves three bits apart. Arcs 0 to 2 carry their x and arcs 3 to 5 their y, and the first call
// only sets the arcs up.
void StepSpark(BounceSpark &spark)
{
    if (spark.step == 0) {
        static const s32 kDx[3] = { -5, 3, 4 };
        static const s32 kDy[3] = { 4, 5, -4 };
        for (u32 j = 0; j < 3; j++) {
            // The first speed is in 20.12, about 0.3 a step across and 0.2 down, and is positive
            // for all three bits. The bit that ends 5 to the left therefore starts to the right
            // and curves back.
            BounceArc_Init(&spark.arcs[j], spark.x[j], spark.x[j] + kDx[j] * FX_ONE, 1229, 8);
            BounceArc_Init(&spark.arcs[3 + j], spark.y[j], spark.y[j] + kDy[j] * FX_ONE, 819, 8);
        }
        spark.step = 1;
        return;
    }
    bool ended = true;
    for (u32 j = 0; j < 3; j++) {
        // The step stands left of the && so that every arc moves even after one has reported that
        // it is not done.
        ended = BounceArc_Step(&spark.arcs[j]) != 0 && ended;
        ended = BounceArc_Step(&spark.arcs[3 + j]) != 0 && ended;
        spark.x[j] = spark.arcs[j].value;
        spark.y[j] = spark.arcs[3 + j].value;
    }
    if (ended) {
        spark.active = 0;
    }
}

// Darkens by one a frame up to 4, shows the glow, and holds it until the stage is told to end. It
// then waits 15 frames and brightens again by one a frame. Clearing the stage also clears active,
// so a later run can start it anew.
void StepGlow(BounceEffectsState &fx, BounceRunStage &stage)
{
    switch (stage.step) {
    case 0:
        if (fx.glowDim < 4) {
            fx.glowDim += 1;
        } else {
            stage.step = 1;
        }
        break;
    case 1:
        fx.glowShown = 1;
        stage.counter = 0;
        stage.step = 2;
        break;
    case 2:
        // The counter moves only once ending is set, because && skips the increment before that.
        if (stage.ending != 0 && ++stage.counter >= 15) {
            stage.step = 3;
        }
        break;
    case 3:
        fx.glowDim -= 1;
        if (fx.glowDim < 1) {
            fx.glowDim = 0;
            stage.step = 4;
        }
        break;
    default:
        stage = {};
        fx.glowShown = 0;
        break;
    }
}

// Moves the two curtains from index first on, so 0 means curtains 0 and 1 and 2 means curtains 2
// and 3. Steps of 6 bring the first pair from 224 to 188 in 6 frames. The second pair passes its
// target of 180 and rests at 176 after 8, from where the same steps of 6 lead back to exactly 224.
void StepCurtains(BounceEffectsState &fx, BounceRunStage &stage, u32 first)
{
    const s32 target = first == 0 ? 188 : 180;
    bool moving = false;
    switch (stage.step) {
    case 0:
        for (u32 i = first; i < first + 2; i++) {
            if (fx.curtainY[i] > target) {
                fx.curtainY[i] -= 6;
                moving = true;
            }
        }
        if (!moving) {
            stage.counter = 0;
            stage.ending = 0;
            stage.step = 1;
        }
        break;
    case 1:
        if (stage.ending != 0 && ++stage.counter > 14) {
            stage.step = 2;
        }
        break;
    case 2:
        for (u32 i = first; i < first + 2; i++) {
            if (fx.curtainY[i] < 224) {
                fx.curtainY[i] += 6;
                moving = true;
            }
        }
        if (!moving) {
            stage.step = 3;
        }
        break;
    default:
        stage = {};
        break;
    }
}

void StepDecorations(BounceEffectsState &fx, BounceRunStage &stage)
{
    if (stage.step == 0) {
        fx.decorationsShown = 1;
        stage.counter = 0;
        stage.step = 1;
    } else if (stage.step == 1) {
        if (stage.ending != 0 && ++stage.counter >= 15) {
            stage.step = 2;
        }
    } else {
        fx.decorationsShown = 0;
        stage = {};
    }
}

// Switches StepBurst on and off through flags. At the end it raises particlesStop; StepBurst,
// which runs later in the same frame, hides the particles and lowers it, and the next call here
// sees that and clears the stage.
void StepParticles(BounceEffectsState &fx, BounceRunStage &stage)
{
    if (stage.step == 0) {
        fx.particlesRunning = 1;
        fx.particleStep = 0;
        fx.particleFrames = 0;
        stage.counter = 0;
        stage.step = 1;
    } else if (stage.step == 1) {
        if (stage.ending != 0 && ++stage.counter >= 15) {
            fx.particlesStop = 1;
            stage.step = 2;
        }
    } else if (fx.particlesStop == 0) {
        stage = {};
    }
}

void PlaceParticle(BounceParticle &p)
{
    // Sine and cosine are in 20.12 and the radii are whole units, so the shift returns whole
    // units. Radius 6 at 90 degrees gives 6 to the right of the centre.
    p.polarX = (Math_SinDegrees(p.angle) * p.radiusX) >> 12;
    p.polarY = (Math_CosDegrees(p.angle) * p.radiusY) >> 12;
    p.x = p.centreX + p.polarX + p.wobbleX;
    p.y = p.centreY + p.polarY + p.fallY;
}

void NewBurst(BounceEffectsState &fx)
{
    static const s32 kCentres[5][2] = { { 96, 58 }, { 230, 48 }, { 128, 32 }, { 40, 64 }, { 180, 48 } };
    const s32 *centre = kCentres[fx.particleCentre % 5];
    fx.particleFrames = 0;
    // Lays out 12 spokes 30 degrees apart with three particles each, of radius 6, 5 and 4.
    // Particle 7 is on spoke 2, at 60 degrees, with radius 5 and age -2.
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        BounceParticle &p = fx.particles[i];
        // A sprite keeps its animation from burst to burst: the first
        // shows the colours, later ones the faded look.
        const u8 animation = p.animation;
        p = {};
        p.animation = animation;
        p.parity = static_cast<u8>(i % 2);
        p.radiusX = p.radiusY = 6 - static_cast<s32>(i % 3);
        p.angle = static_cast<s32>((30 * (i / 3)) % 360);
        // A negative age is a delay: AgeParticle does nothing more until it reaches 0, so the
        // inner particles of a spoke set out later.
        p.age = -2 * static_cast<s32>(i % 3);
        p.centreX = centre[0];
        p.centreY = centre[1];
        p.visible = 0;
        // Kind 2 is the spoke at 180 degrees, kind 1 those from 270 through 0 to 90, and kind 0
        // the four others. It only changes how fast a particle falls and spreads.
        p.kind = p.angle == 180 ? 2 : (p.angle >= 270 || p.angle <= 90 ? 1 : 0);
        PlaceParticle(p);
    }
}

void AgeParticle(BounceParticle &p)
{
    p.age += 1;
    if (p.age < 0) {
        return;
    }
    // The late phase starts at age 10, or 11 for odd particles. The animation becomes 0 and stays
    // so in later bursts, visible flips at odd ages except at parity + 18 where it is forced off,
    // and the particle shakes sideways by -1, 0 and 1 in turn.
    if (p.age > p.parity + 9) {
        if (p.age == p.parity + 10) {
            p.animation = 0;
        }
        if (p.age == p.parity + 18) {
            p.visible = 0;
        } else if ((p.age & 1) != 0) {
            p.visible = p.visible != 0 ? 0 : 1;
        }
        static const s32 kWobble[3] = { -1, 0, 1 };
        p.wobbleX = kWobble[p.wobblePhase];
        p.wobblePhase = static_cast<u8>((p.wobblePhase + 1) % 3);
    }
    if (p.age > 5) {
        // The division is whole, so the speed grows in jumps: at age 7 kind 0 falls by 12 / 7 = 1
        // and the other kinds by 12 / 6 = 2.
        p.fallSpeed = (p.age + 5) / (p.kind == 0 ? 7 : 6);
    }
    // The spread slows with age but never stops. Across it is 3 a frame at ages 0 and 1, 2 up to
    // age 9, and 1 from then on.
    const s32 gx = (25 - p.age) / 8;
    const s32 gy = (p.kind == 0 ? 26 - p.age : (p.kind == 1 ? 24 - p.age : 23 - p.age)) / 8;
    p.radiusX += gx < 1 ? 1 : gx;
    p.radiusY += gy < 1 ? 1 : gy;
    p.fallY += p.fallSpeed;
    PlaceParticle(p);
}

// Bursts of 36 particles, 31 frames each, from five centres in turn.
void StepBurst(BounceEffectsState &fx)
{
    if (fx.particlesRunning == 0) {
        return;
    }
    // The stop is tested before anything else so that no further burst or sound starts after it.
    if (fx.particlesStop != 0) {
        for (BounceParticle &p : fx.particles) {
            p.visible = 0;
        }
        fx.particlesRunning = 0;
        fx.particlesStop = 0;
        return;
    }
    // Only the first call of a run comes through here, so each run begins at the first centre.
    if (fx.particleStep == 0) {
        fx.particleCentre = 0;
        NewBurst(fx);
        fx.particleStep = 1;
    }
    // NewBurst leaves the frame count at 0 with all particles hidden. This call shows them in
    // place and plays the sound, 30 ageing calls follow, and the call after those lays out the
    // next burst.
    if (fx.particleFrames == 0) {
        for (BounceParticle &p : fx.particles) {
            p.visible = 1;
        }
        Sound_PlayEffect(1395);
        fx.particleFrames = 1;
        return;
    }
    if (fx.particleFrames < 31) {
        fx.particleFrames += 1;
        for (BounceParticle &p : fx.particles) {
            AgeParticle(p);
        }
        return;
    }
    fx.particleCentre = (fx.particleCentre + 1) % 5;
    NewBurst(fx);
}

// A badge pops to scale 2, shrinks to 0.4 and then pulses between 0.4 and 0.8 while its level
// stays the same. The scales are 20.12, so 0x666 is about 0.4 and 0xCCD about 0.8.
void StepBadge(BounceBadge &badge, s32 level)
{
    constexpr s32 POP = 2 * FX_ONE;
    constexpr s32 SMALL = 0x666;
    constexpr s32 LARGE = 0xCCD;
    switch (badge.step) {
    case 0:
        BounceTween_Init(&badge.tween, badge.scale, POP, 2);
        badge.palette = level - 1;
        badge.step = 1;
        // Falls through so that the tween is set up and stepped in the same frame.
        [[fallthrough]];
    case 1:
        if (BounceTween_Step(&badge.tween) != 0) {
            badge.step = 2;
        }
        badge.scale = badge.tween.value;
        break;
    case 2:
        BounceTween_Init(&badge.tween, POP, SMALL, 4);
        badge.step = 3;
        [[fallthrough]];
    case 3:
        if (BounceTween_Step(&badge.tween) != 0) {
            badge.step = 4;
        }
        badge.scale = badge.tween.value;
        break;
    case 4:
        // The level is compared only here, between two pulses, so a change waits for the running
        // pulse to finish. A new level goes back to step 0 for another pop with a new palette.
        if (level == badge.levelSeen) {
            if (badge.toggle == 0) {
                BounceTween_Init(&badge.tween, SMALL, LARGE, 2);
            } else {
                BounceTween_Init(&badge.tween, LARGE, SMALL, 4);
            }
            badge.step = 5;
        } else {
            badge.step = 0;
        }
        badge.levelSeen = level;
        if (level == 0) {
            // Overrides the step chosen above. 255 matches no case, so the next frame reaches the
            // default, which clears the badge and makes it inactive.
            badge.step = 255;
        }
        break;
    case 5:
        if (BounceTween_Step(&badge.tween) != 0) {
            badge.step = 4;
            badge.toggle = badge.toggle != 0 ? 0 : 1;
        }
        badge.scale = badge.tween.value;
        break;
    default:
        badge = {};
        badge.scale = FX_ONE;
        break;
    }
}

void StepRunMeter(BounceGame *game)
{
    BounceEffectsState &fx = game->fx;
    const s32 v = game->runStage;
    // Each stage is tested on its own, so a jump from run stage 0 to 3 starts the first three in
    // one frame. A stage that is already active is left alone.
    for (s32 k = 0; k < static_cast<s32>(BOUNCE_RUN_STAGES); k++) {
        // Stage k comes with run stage k + 1.
        if (v >= k + 1 && fx.stages[k].active == 0) {
            // Clearing drops an ending flag from an earlier run: the loop below sets it on all
            // stages, also on idle ones.
            fx.stages[k] = {};
            fx.stages[k].active = 1;
            if (k == 3) {
                Sound_PlayEffect(SE_CURTAINS);
            }
            if (k == 1) {
                Sound_PlayEffect(SE_PLAY_LOOP);
            }
        }
    }
    // True only in the frame in which the run stage returns to 0. A fall to a lower stage above 0
    // ends nothing.
    if (v == 0 && v != fx.stageSeen) {
        for (BounceRunStage &stage : fx.stages) {
            stage.ending = 1;
        }
        Sound_StopEffect(SE_PLAY_LOOP, 0);
    }
    if (fx.stages[0].active != 0) {
        StepGlow(fx, fx.stages[0]);
    }
    if (fx.stages[1].active != 0) {
        StepCurtains(fx, fx.stages[1], 0);
    }
    if (fx.stages[2].active != 0) {
        StepDecorations(fx, fx.stages[2]);
    }
    if (fx.stages[3].active != 0) {
        StepCurtains(fx, fx.stages[3], 2);
    }
    if (fx.stages[4].active != 0) {
        StepParticles(fx, fx.stages[4]);
    }
    StepBurst(fx);
    // Stored last, because the test above needs the value of the frame before.
    fx.stageSeen = v;
}

void StepBackground(BounceEffectsState &fx, bool out)
{
    static const s32 kEnds[3] = { 40 * FX_ONE, 80 * FX_ONE, -80 * FX_ONE };
    if (out) {
        // Going out, the dim rises by one a frame to 6. Coming back it goes 6, 5, 4 and then
        // straight to 0. The backdrop adds it to the glow's dim, so both together reach 10 of 16.
        fx.groupDim = fx.groupDim < 6 ? fx.groupDim + 1 : 6;
    } else {
        fx.groupDim = fx.groupDim >= 5 ? fx.groupDim - 1 : 0;
    }
    switch (fx.backgroundStep) {
    case 0:
        for (u32 i = 0; i < 3; i++) {
            BounceTween_Init(&fx.scroll[i], out ? 0 : kEnds[i], out ? kEnds[i] : 0, 10);
        }
        fx.backgroundStep = 1;
        break;
    case 1: {
        bool ended = true;
        for (BounceTween &tween : fx.scroll) {
            // The step comes before the && so that all three scrolls move each frame.
            ended = BounceTween_Step(&tween) != 0 && ended;
        }
        if (ended) {
            fx.backgroundStep = 2;
        }
        break;
    }
    default:
        // Changed only once the scroll has arrived. StepGroupMeter reads it to decide whether a
        // move is still to be made, so it keeps calling until this point.
        fx.backgroundOut = out ? 1 : 0;
        fx.backgroundStep = 0;
        break;
    }
}

// F parts are the front ones and B parts the back ones; a banner of two uses F0 and B0.
enum BannerPartId : u32 { F0 = 0, F1 = 1, B0 = 2, B1 = 3 };

enum BannerMotion : u8 { ACROSS, ENTER_LOW, ENTER_HIGH, CIRCLE };

struct BannerMove {
    u8 part;
    u8 motion;
    u8 speedB; // 0: speed A, 1: speed B
    u8 flag;   // right, fromLeft or mirror
    s8 arg;    // lift, or turns (-1: the table's)
};

struct BannerStep {
    BannerMove moves[3];
    u8 count;
    u8 showF1; // F1 shows once this step has ended
};

// Returns 1 when the part's motion is done.
s32 MoveAcross(BounceBannerPart &part, s32 n, bool right, s32 lift)
{
    // Starts from wherever the part stands and carries it 180 sideways and 24 up for lift 2, or 24
    // down for any other lift. From the middle at 128 it ends at 308 or -52.
    if (part.step == 0) {
        BounceTween_Init(&part.tweenX, part.x, part.x + (right ? 180 : -180) * FX_ONE, n);
        BounceTween_Init(&part.tweenY, part.y, part.y + (lift == 2 ? -24 : 24) * FX_ONE, n);
        part.step = 1;
    }
    const s32 end = BounceTween_Step(&part.tweenX);
    BounceTween_Step(&part.tweenY);
    part.x = part.tweenX.value;
    part.y = part.tweenY.value;
    return end;
}

s32 MoveEnter(BounceBannerPart &part, s32 n, bool fromLeft, s32 lift, bool high)
{
    if (part.step == 0) {
        // Each entry ends at x 128, at a height set by the row and the lift. A low entry with lift
        // 2 ends at 136, which is also the top of the circle, so a back part can go from one
        // motion to the other without a jump.
        const s32 fromY = high ? 96 : 160;
        const s32 toY = high ? (lift == 2 ? 72 : 120) : (lift == 2 ? 136 : 184);
        BounceTween_Init(&part.tweenX, (fromLeft ? -62 : 308) * FX_ONE, 128 * FX_ONE, n);
        BounceTween_Init(&part.tweenY, fromY * FX_ONE, toY * FX_ONE, n);
        part.step = 1;
    }
    const s32 end = BounceTween_Step(&part.tweenX);
    BounceTween_Step(&part.tweenY);
    part.x = part.tweenX.value;
    part.y = part.tweenY.value;
    return end;
}

s32 MoveCircle(BounceBannerPart &part, s32 n, bool mirror, s32 turns)
{
    if (part.step == 0) {
        part.turns = 0;
        part.step = 1;
    }
    // The whole division can make a lap longer than n frames: n = 28 gives 12 degrees a frame and
    // 30 frames, n = 14 gives 25 degrees and 15. Setting the angle to 0 drops the excess, so each
    // lap ends at the top.
    part.angle += 360 / n;
    if (part.angle >= 360) {
        part.angle = 0;
        part.turns += 1;
    }
    // Centre and radii are whole units and are scaled to 20.12 here. At angle 0 the part is at x
    // 128 and y 160 - 24 = 136.
    const s32 sx = FX_Mul(Math_SinDegrees(part.angle), part.radiusX * FX_ONE);
    part.x = part.centreX * FX_ONE + (mirror ? sx : -sx);
    part.y = part.centreY * FX_ONE - FX_Mul(Math_CosDegrees(part.angle), part.radiusY * FX_ONE);
    return part.turns >= turns ? 1 : 0;
}

const BannerStep *ScriptSteps(u8 script, u32 *count)
{
    // T stands for the number of turns in the level's row, which StepBanner puts in; other circles
    // carry their own count. The moves within one step run side by side.
    constexpr s8 T = -1;
    static const BannerStep kSingle[] = {
        { { { B0, CIRCLE, 0, 0, 1 }, { F0, ENTER_HIGH, 1, 1, 3 } }, 2, 0 },
        { { { B0, ACROSS, 0, 0, 3 }, { F0, ACROSS, 1, 1, 2 } }, 2, 0 },
        { { { B0, ENTER_LOW, 0, 0, 2 }, { F0, ENTER_HIGH, 1, 1, 3 } }, 2, 0 },
        { { { B0, CIRCLE, 0, 0, 1 }, { F0, ACROSS, 1, 1, 2 } }, 2, 0 },
    };
    static const BannerStep kPair[] = {
        { { { B0, ACROSS, 0, 0, 3 }, { B1, ENTER_LOW, 0, 0, 2 }, { F0, ENTER_HIGH, 1, 1, 3 } }, 3, 1 },
        { { { B1, CIRCLE, 0, 0, T }, { F0, ACROSS, 1, 1, 2 }, { F1, ENTER_HIGH, 1, 1, 3 } }, 3, 0 },
        { { { B0, ENTER_LOW, 0, 0, 2 }, { B1, ACROSS, 0, 0, 3 }, { F1, ACROSS, 1, 1, 2 } }, 3, 0 },
        { { { B0, CIRCLE, 0, 0, T }, { F1, ACROSS, 1, 1, 2 } }, 2, 0 },
    };
    static const BannerStep kReverse[] = {
        { { { B0, ACROSS, 0, 0, 3 }, { B1, ENTER_LOW, 0, 0, 2 }, { F0, ENTER_HIGH, 1, 1, 3 } }, 3, 1 },
        { { { B1, CIRCLE, 0, 0, 1 }, { F0, ACROSS, 1, 1, 2 }, { F1, ENTER_HIGH, 1, 1, 3 } }, 3, 0 },
        { { { B1, CIRCLE, 0, 1, 1 } }, 1, 0 },
        { { { B0, ENTER_LOW, 0, 0, 2 }, { B1, ACROSS, 0, 0, 3 }, { F1, ACROSS, 1, 1, 2 } }, 3, 0 },
        { { { B0, CIRCLE, 0, 0, 1 }, { F1, ACROSS, 1, 1, 2 } }, 2, 0 },
        { { { B0, CIRCLE, 0, 1, 1 } }, 1, 0 },
    };
    switch (script) {
    case 0:
        *count = 4;
        return kSingle;
    case 1:
        *count = 4;
        return kPair;
    default:
        *count = 6;
        return kReverse;
    }
}

// The level must be from 1 to 7, as StepGroupMeter checks, because it picks the row directly. The
// row gives the palettes, the script, the speeds and the number of passes.
void StartBanner(BounceEffectsState &fx, s32 g)
{
    struct Row {
        s32 count;
        s32 speedA;
        s32 front[2];
        s32 back[2];
        u8 script;
        s32 turns;
        s32 passes;
    };
    static const Row kRows[7] = {
        { 2, 1, { 0, 0 }, { 0, 0 }, 0, 1, 1 },
        { 3, 2, { 0, 0 }, { 0, 0 }, 1, 1, 2 },
        { 3, 2, { 0, 1 }, { 1, 0 }, 1, 1, 2 },
        { 3, 3, { 0, 1 }, { 2, 0 }, 1, 2, 2 },
        { 3, 4, { 0, 1 }, { 2, 0 }, 1, 2, 2 },
        { 3, 5, { 2, 1 }, { 1, 0 }, 2, 1, 2 },
        { 3, 5, { 2, 1 }, { 2, 0 }, 2, 1, 9 },
    };
    const Row &row = kRows[g - 1];
    BounceBanner &banner = fx.banner;
    banner = {};
    banner.active = 1;
    banner.script = row.script;
    banner.turns = row.turns;
    banner.passes = row.passes;
    banner.speedA = row.speedA;
    // BounceBanner_Frames lists the B speeds five places after the A speeds. Level 1 uses types 1
    // and 6, so 28 and 32 frames.
    banner.speedB = row.speedA + 5;
    const bool pair = row.count > 2;
    for (u32 i = 0; i < 4; i++) {
        BounceBannerPart &part = banner.parts[i];
        const bool front = i < 2;
        const bool used = i == F0 || i == B0 || pair;
        // Front palettes start at 4 and back palettes at 0. Level 4 gives 4 and 5 to the front
        // parts and 2 and 0 to the back ones.
        part.palette = front ? row.front[i] + 4 : row.back[i - 2];
        if (!used) {
            continue;
        }
        part.centreX = 128;
        part.centreY = 160;
        part.radiusX = 64;
        part.radiusY = 24;
        part.x = 128 * FX_ONE;
        part.y = (front ? 184 : 136) * FX_ONE;
        // F1 has no move in the first step and would otherwise stand in the middle meanwhile. The
        // script shows it when that step ends, just before it enters.
        part.shown = i != F1 ? 1 : 0;
    }
    banner.step = 1;
}

// Runs the moves of the current script step together and goes on when the slowest has finished.
// After the last step a pass is counted, and the script starts over until the row's passes are
// used up.
void StepBanner(BounceBanner &banner)
{
    u32 count;
    const BannerStep *steps = ScriptSteps(banner.script, &count);
    const u32 index = banner.step >= 1 && banner.step <= count ? banner.step - 1u : 0u;
    const BannerStep &step = steps[index];
    bool allDone = true;
    for (u32 m = 0; m < step.count; m++) {
        const BannerMove &move = step.moves[m];
        BounceBannerPart &part = banner.parts[move.part];
        // A part that has finished keeps its place until the others are done; moving it again
        // would set it off from its end point.
        if (part.done == 0) {
            const s32 n = BounceBanner_Frames(move.speedB != 0 ? banner.speedB : banner.speedA);
            s32 done = 0;
            switch (move.motion) {
            case ACROSS:
                done = MoveAcross(part, n, move.flag != 0, move.arg);
                break;
            case ENTER_LOW:
            case ENTER_HIGH:
                done = MoveEnter(part, n, move.flag != 0, move.arg, move.motion == ENTER_HIGH);
                break;
            default:
                done = MoveCircle(part, n, move.flag != 0, move.arg < 0 ? banner.turns : move.arg);
                break;
            }
            part.done = static_cast<u8>(done);
        }
        allDone = allDone && part.done != 0;
    }
    if (!allDone) {
        return;
    }
    if (step.showF1 != 0) {
        banner.parts[F1].shown = 1;
    }
    // Step 0 makes the next motion set up its own tweens, so it has to be cleared for all parts
    // before the script moves on.
    for (BounceBannerPart &part : banner.parts) {
        part.step = 0;
        part.done = 0;
    }
    if (banner.step < count) {
        banner.step += 1;
        return;
    }
    banner.pass += 1;
    if (banner.pass >= banner.passes) {
        for (BounceBannerPart &part : banner.parts) {
            part.shown = 0;
        }
        banner.active = 0;
        return;
    }
    banner.step = 1;
}

// Raised, the group meter parts the background and starts a banner; lowered, it brings the
// background back, but only after the banner's 150 frames have run out.
void StepGroupMeter(BounceGame *game)
{
    BounceEffectsState &fx = game->fx;
    const s32 g = game->groupLevel;
    if (game->groupRaised == 0) {
        if (fx.bannerFrames == 0 && fx.backgroundOut != 0) {
            StepBackground(fx, false);
        }
    } else {
        if (fx.backgroundOut == 0) {
            StepBackground(fx, true);
        }
        // One script at a time: two would move the same four parts.
        if (fx.bannerFrames == 0 && g >= 1 && g <= 7 && fx.banner.active == 0) {
            fx.bannerFrames = 150;
            fx.bannersStarted += 1;
            StartBanner(fx, g);
        }
    }
    if (fx.bannerFrames > 0) {
        fx.bannerFrames -= 1;
    }
    if (fx.banner.active != 0) {
        StepBanner(fx.banner);
    }
}

} // namespace

// Types 1 to 5 are the A speeds and 6 to 10 the B speeds. Type 5 has no case of its own and gets
// the default of 9.
s32 BounceBanner_Frames(s32 type)
{
    switch (type) {
    case 1:
        return 28;
    case 2:
    case 7:
        return 14;
    case 3:
    case 8:
        return 12;
    case 4:
        return 10;
    case 6:
        return 32;
    case 9:
    case 10:
        return 11;
    default:
        return 9;
    }
}

void BounceTween_Init(BounceTween *tween, s32 start, s32 end, s32 duration)
{
    tween->value = start;
    tween->start = start;
    tween->delta = end - start;
    tween->elapsed = 0;
    // At least 1, since BounceTween_Step divides by it.
    tween->duration = duration > 0 ? duration : 1;
}

// The value is taken before the count goes up, so the first call returns the start. A change of 12
// over 4 steps gives 0, 3, 6, 9 and then 12 with a result of 1, and further calls repeat that last
// answer.
s32 BounceTween_Step(BounceTween *tween)
{
    s32 k;
    s32 done = 0;
    if (tween->elapsed < tween->duration) {
        k = tween->elapsed;
        tween->elapsed += 1;
    } else {
        k = tween->duration;
        done = 1;
    }
    tween->value = tween->start + FX_Div(FX_Mul(tween->delta, k * FX_ONE), tween->duration * FX_ONE);
    return done;
}

void BounceEffects_StartFall(BounceGame *game)
{
    BounceFall &fall = game->fx.fall;
    fall = {};
    fall.active = 1;
    // The shift rounds down, so any z below 1 counts as the near side.
    fall.nearSide = (game->top.z >> 12) <= 0 ? 1 : 0;
    game->figurePose = 0;
}

// A drop that is still running starts again from the beginning. Link ids from 4 on are ignored.
void BounceEffects_StartIconDrop(BounceGame *game, u32 linkId)
{
    if (linkId >= 4) {
        return;
    }
    BounceIconDrop &drop = game->fx.drops[linkId];
    drop = {};
    drop.active = 1;
}

void BounceEffects_StartBadge(BounceGame *game, u32 linkId)
{
    // A running badge is left as it is, unlike an icon drop: StepBadge notices a new level by
    // itself, and a restart would break off its pulse.
    if (linkId >= 4 || game->fx.badges[linkId].active != 0) {
        return;
    }
    BounceBadge &badge = game->fx.badges[linkId];
    badge = {};
    badge.active = 1;
    badge.scale = FX_ONE;
    badge.levelSeen = game->otherLevel[linkId];
}

void BounceEffects_StartLevelUp(BounceGame *game)
{
    game->fx.levelUpDue = 1;
}

// Takes the first free record and places all three bits at the same point, given in whole units.
// Returns 0 when all records are in use, and then no spark appears.
s32 BounceEffects_StartSpark(BounceGame *game, s32 x, s32 y)
{
    for (BounceSpark &spark : game->fx.sparks) {
        if (spark.active == 0) {
            spark = {};
            spark.active = 1;
            for (u32 j = 0; j < 3; j++) {
                spark.x[j] = x * FX_ONE;
                spark.y[j] = y * FX_ONE;
            }
            return 1;
        }
    }
    return 0;
}

void BounceEffects_StartMeters(BounceGame *game)
{
    BounceEffectsState &fx = game->fx;
    for (s32 &y : fx.curtainY) {
        y = 224;
    }
    for (BounceRunStage &stage : fx.stages) {
        stage = {};
    }
    // Taking the current run stage as already seen keeps the first frame from treating it as a run
    // that has just ended.
    fx.stageSeen = game->runStage;
    for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
        // Gives animations 1 to 11 in turn. Only the first burst after this shows them, because
        // ageing sets them to 0.
        fx.particles[i].animation = static_cast<u8>(i % 11 + 1);
    }
    fx.bannerFrames = 0;
    fx.backgroundStep = 0;
    game->groupRaised = 0;
    fx.metersOn = 1;
}

void BounceEffects_Step(BounceGame *game, bool stop)
{
    BounceEffectsState &fx = game->fx;
    // A stop clears every effect, with metersOn among them, so the meters stay off until they are
    // started again. The curtains go back to 224 because the 0 left by clearing would be far above
    // their raised position.
    if (stop) {
        fx = {};
        for (s32 &y : fx.curtainY) {
            y = 224;
        }
        game->effects.sparksFlying = 0;
        return;
    }
    if (fx.fall.active != 0) {
        StepFall(game);
    }
    for (BounceIconDrop &drop : fx.drops) {
        if (drop.active != 0) {
            StepDrop(drop);
        }
    }
    for (u32 id = 0; id < 4; id++) {
        if (fx.badges[id].active != 0) {
            StepBadge(fx.badges[id], game->otherLevel[id]);
        }
    }
    u32 flying = 0;
    for (BounceSpark &spark : fx.sparks) {
        if (spark.active != 0) {
            StepSpark(spark);
            // Added after the step, so a spark that ended in this frame no longer counts.
            flying += spark.active;
        }
    }
    game->effects.sparksFlying = flying;
    if (fx.metersOn != 0) {
        StepRunMeter(game);
        StepGroupMeter(game);
    }
}
