/*
 * Advances a bounce round by one frame per BounceGame_Step and keeps the score, the run and the
 * group level in one BounceGame record. The own player moves through playing, fallen and
 * recovering: touch and random pushes turn the figure's matrix, the top point is derived from that
 * matrix, and its height decides the fall. Other players are followed through the states stored by
 * BounceGame_SetPlayerState, which the next step consumes. The run counters are advanced last, so
 * the threshold tests see the value from before the frame's increment. BounceGame_RunDemo is a
 * separate driver that replays scripted strokes on the ball.
 */
#include "game/plaza_games/bounce/bounce_game.h"

#include "fx/fx_mtx.h"
#include "game/link/comm_command.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"

#include <cstring>
#include <initializer_list>

namespace {

// Fixed point with 12 fraction bits: 4096 is one unit, so the upright top is 100 units high.
constexpr s32 TOP_HEIGHT = 100 * 4096;
constexpr s32 FALL_HEIGHT = 45;
// A push takes 22 frames: the first 9 follow the lead arc and the remaining 13 the push arc.
constexpr s32 PUSH_FRAMES = 22;
constexpr s32 LEAD_FRAMES = 9;
constexpr s32 LEAD_LENGTH = 20;
constexpr float BALL_FACTOR = 1.88f;
constexpr float FIGURE_FACTOR = 0.8f;

// Levels run from 0 to 4 but the tables have four rows, so level 4 shares row 3 with level 3.
s32 LevelRow(s32 level)
{
    return level < 0 ? 0 : (level > 3 ? 3 : level);
}

void ResetMatrix(BouncePose *pose, float first, float second)
{
    BouncePose_SetIdentity(pose);
    BouncePose_Drag(pose, 0, 0, 5, 5, 0, first);
    BouncePose_Drag(pose, 0, 0, -5, -5, 0, second);
}

// Height, and with it the fall test, reads the cached top and not the matrix, so this has to
// follow a turn of the figure.
void UpdateTop(BounceGame *game)
{
    const FixedVec3 up = { 0, TOP_HEIGHT, 0 };
    FX_Mtx43MulVec(&up, &game->figure.fixedMtx, &game->top);
}

// A zero result from the send leaves the state in pendingState, and BounceGame_Step tries again
// next frame; -1 means nothing is waiting. There is one slot, so a newer state replaces an unsent
// older one.
void SendState(BounceGame *game, s32 state)
{
    const u32 value = static_cast<u32>(state);
    game->pendingState = Comm_SendCommand(BOUNCE_CMD_STATE, &value, 4) != 0 ? -1 : state;
}

// Ball and figure get the same offset with different factors. The top is recomputed only when the
// drag of the figure reports a nonzero result.
void TurnBy(BounceGame *game, s32 dx, s32 dz)
{
    BouncePose_Drag(&game->ball, 0, 0, dx, dz, 0, BALL_FACTOR);
    if (BouncePose_Drag(&game->figure, 0, 0, dx, dz, 0, FIGURE_FACTOR) != 0) {
        UpdateTop(game);
    }
}

// The result of the effect call is dropped, so the counter and the last position record requests,
// including those that find the eight slots in use.
void StartSpark(BounceGame *game, s32 x, s32 y)
{
    BounceEffects_StartSpark(game, x, y);
    game->effects.sparks++;
    game->effects.lastSparkX = x;
    game->effects.lastSparkY = y;
}

// Plays once per stroke: the flag stays set until Steer or the demo sees the touch end.
void StartDragSound(BounceGame *game)
{
    if (game->dragSoundOn == 0) {
        Sound_PlayEffect(BOUNCE_SE_DRAG);
        game->dragSoundOn = 1;
    }
}

void ChoosePose(BounceGame *game)
{
    game->figurePose = BounceGame_PoseForHeight(BounceGame_Height(game));
}

// Compares squares to avoid a root. The edge counts as outside: with the small radius, x 176 and y
// 128 give 2304 < 2304, which is false.
bool InsideCircle(const BounceGame *game, s32 x, s32 y)
{
    const s32 radius = game->large != 0 ? 64 : 48;
    const s32 dx = x - 128;
    const s32 dy = y - 128;
    return dx * dx + dy * dy < radius * radius;
}

// A touch inside the circle drags ball and figure from the last point to the new one. Without one,
// the ball's coastFrames decides whether both keep coasting. Leaving the circle ends the stroke
// just as lifting the stylus does.
void Steer(BounceGame *game)
{
    const s32 x = game->touchX;
    const s32 y = game->touchY;
    if (game->touchHeld == 0 || !InsideCircle(game, x, y)) {
        game->lastTouchX = 0;
        game->lastTouchY = 0;
        game->dragSoundOn = 0;
        if (game->ball.coastFrames > 0) {
            BouncePose_Coast(&game->ball);
            BouncePose_Coast(&game->figure);
            UpdateTop(game);
            game->steered = 1;
        } else {
            game->ball.rateX = 0.0f;
            game->ball.rateY = 0.0f;
        }
        return;
    }
    // Uses the height from before this frame's drag. Above 94, close to upright, the figure
    // answers a touch more weakly.
    const float factor = BounceGame_Height(game) > 94 ? 0.12f : 0.22f;
    // Zero marks the start of a stroke, which is unambiguous because a point inside the circle has
    // an x of at least 65. Starting from the current point makes the first drag zero length, so
    // the figure does not jump to the stylus.
    if (game->lastTouchX == 0) {
        game->lastTouchX = x;
        game->lastTouchY = y;
    }
    BouncePose_Drag(&game->ball, x, y, game->lastTouchX, game->lastTouchY, 1, 2.0f);
    BouncePose_Drag(&game->figure, x, y, game->lastTouchX, game->lastTouchY, 1, factor);
    UpdateTop(game);
    game->steered = 1;
    game->touched = 1;
    if (x != 0) {
        StartDragSound(game);
        StartSpark(game, x, y);
    }
    game->lastTouchX = x;
    game->lastTouchY = y;
}

// Picks directions from the signs of the top's x and z, or at random where a coordinate is exactly
// 0, then sets up both arcs. At level 0 the x part is dropped, so beginners are pushed along one
// axis.
void StartPush(BounceGame *game)
{
    const s32 m = BounceGame_PushStrength(game->level, Bounce_PeekRandom() % 100u);
    const s32 tx = game->top.x >> 12;
    const s32 tz = game->top.z >> 12;
    const s32 sz = game->top.z == 0 ? Bounce_RandomSign() : -Bounce_SignOf(tz);
    s32 sx = game->top.x == 0 ? Bounce_RandomSign() : Bounce_SignOf(tx);
    if (sz < 0) {
        sx = -sx;
    }
    if (game->level == 0) {
        sx = 0;
    }
    BounceArc_Init(&game->leadArcX, 0, sx * LEAD_LENGTH * 4096, 0, 8);
    BounceArc_Init(&game->leadArcZ, 0, sz * LEAD_LENGTH * 4096, 0, 8);
    BounceArc_Init(&game->pushArcX, 0, sx * m * 4096, 0, 12);
    BounceArc_Init(&game->pushArcZ, 0, sz * m * 4096, 0, 12);
    game->pushFramesLeft = PUSH_FRAMES;
    game->pushFramesDone = 0;
    game->steered = 0;
    game->pushDue = 0;
    game->drifting = 0;
    game->pushedOnce = 1;
}

// Turns by the whole-unit difference between two successive arc values, so the arcs hold positions
// and not speeds.
void StepPush(BounceGame *game)
{
    s32 dx;
    s32 dz;
    if (game->pushFramesDone < LEAD_FRAMES) {
        const s32 prevX = game->leadArcX.value;
        const s32 prevZ = game->leadArcZ.value;
        const s32 endX = BounceArc_Step(&game->leadArcX);
        const s32 endZ = BounceArc_Step(&game->leadArcZ);
        dx = (game->leadArcX.value - prevX) >> 12;
        dz = (game->leadArcZ.value - prevZ) >> 12;
        if (endX != 0 || endZ != 0) {
            game->leadArcX.value -= prevX;
            game->leadArcZ.value -= prevZ;
        }
    } else {
        const s32 prevX = game->pushArcX.value;
        const s32 prevZ = game->pushArcZ.value;
        const s32 endX = BounceArc_Step(&game->pushArcX);
        const s32 endZ = BounceArc_Step(&game->pushArcZ);
        dx = (game->pushArcX.value - prevX) >> 12;
        dz = (game->pushArcZ.value - prevZ) >> 12;
        // Once the push arc ends, its value is replaced by the size of its last step, which
        // Disturb then applies each frame as a steady drift. An arc going from 18 to 19 units
        // leaves a drift of 1. The drifting flag keeps this conversion from happening twice, and
        // dx and dz must be taken before it.
        if ((endX != 0 || endZ != 0) && game->drifting == 0) {
            game->drifting = 1;
            game->pushArcX.value -= prevX;
            game->pushArcZ.value -= prevZ;
        }
    }
    TurnBy(game, dx, dz);
    game->pushFramesDone += 1;
    game->pushFramesLeft -= 1;
}

// Starts a push at once after a reset (pushedOnce is 0), and later when the period for the level
// has passed. Between pushes the figure drifts on. The shortest period, 45 frames, is longer than
// a 22-frame push, so the period test skipped during a push misses no due frame.
void Disturb(BounceGame *game)
{
    static const s32 kPeriods[] = { 120, 90, 60, 45 };
    game->pushTimer += 1;
    if (game->pushFramesLeft == 0) {
        if (game->pushTimer % kPeriods[LevelRow(game->level)] == 0) {
            game->pushTimer = 0;
            game->pushDue = 1;
        }
        if (game->drifting != 0) {
            TurnBy(game, game->pushArcX.value >> 12, game->pushArcZ.value >> 12);
        }
        // A due push waits until the previous one has turned into drift; pushDue stays set
        // meanwhile. StartPush fills pushFramesLeft, so the first step of the push follows in the
        // same frame.
        if (game->pushedOnce == 0 || (game->pushDue != 0 && game->drifting != 0)) {
            StartPush(game);
        }
    }
    if (game->pushFramesLeft > 0) {
        StepPush(game);
    }
}

void StepOwnPlaying(BounceGame *game)
{
    // A fall ends the frame early: no points are added and no touch is read. Clearing pushedOnce
    // makes the first push after recovery come without a wait, and runCounter 0 makes
    // BounceGame_UpdateRun drop the level and stage in the same step.
    if (BounceGame_Height(game) <= FALL_HEIGHT) {
        game->recoverFrames = 0;
        BounceEffects_StartFall(game);
        game->effects.ownFalls++;
        game->pushFramesLeft = 0;
        game->pushTimer = 0;
        game->steered = 0;
        game->drifting = 0;
        game->pushDue = 0;
        game->pushedOnce = 0;
        game->level = 0;
        game->state[game->ownNetId] = BOUNCE_FALLEN;
        SendState(game, BOUNCE_FALLEN);
        game->runCounter = 0;
        game->groupFrames = 0;
        game->groupRaised = 0;
        return;
    }
    ChoosePose(game);
    Steer(game);
    Disturb(game);
    game->total += BounceGame_PointsForLevel(game->level);
}

// Holds the run and group counters at 0 while the figure is down, undoing the increment at the end
// of each step. The change to recovering is local here; StepOwnRecovering sends it.
void StepOwnFallen(BounceGame *game)
{
    game->recoverFrames += 1;
    if (game->recoverFrames > BOUNCE_FALLEN_FRAMES - 1) {
        game->state[game->ownNetId] = BOUNCE_RECOVERING;
    }
    game->runCounter = 0;
    game->groupFrames = 0;
}

// Takes two frames. The first finds recoverFrames nonzero, restores the poses and sends the
// recovering state; the second finds 0 and returns to play. Playing itself is not sent, because
// the receiving side turns recovering into playing in StepOthers.
void StepOwnRecovering(BounceGame *game)
{
    if (game->recoverFrames == 0) {
        game->state[game->ownNetId] = BOUNCE_PLAYING;
        return;
    }
    game->runCounter = 0;
    game->groupFrames = 0;
    game->recoverFrames = 0;
    // Goes back to the level before the last rise: from 3 to 2. Another fall without a rise in
    // between stays at 2, since groupLevelPrev is unchanged.
    game->groupLevel = game->groupLevelPrev;
    game->figureVariant = 0;
    BounceGame_ResetPoses(game);
    SendState(game, BOUNCE_RECOVERING);
}

void StepOthers(BounceGame *game)
{
    static const s16 kRunThresholds[] = { 299, 599, 899, 1199 };
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        if (static_cast<s32>(id) == game->ownNetId || ((game->playerMask >> id) & 1u) == 0) {
            continue;
        }
        switch (game->state[id]) {
        case BOUNCE_PLAYING:
            game->iconPair[id] = BOUNCE_ICONS_PLAYING;
            for (u32 k = 0; k < 4; k++) {
                // Equality fires once per run because runFrames grows by one a frame. The
                // thresholds match those for the own level in BounceGame_UpdateRun.
                if (game->runFrames[id] == kRunThresholds[k]) {
                    game->otherLevel[id] = static_cast<s32>(k + 1);
                    game->effects.badges[id]++;
                    BounceEffects_StartBadge(game, id);
                }
            }
            game->runFrames[id] += 1;
            break;
        case BOUNCE_FALLEN:
            game->groupFrames = 0;
            game->runFrames[id] = 0;
            game->otherLevel[id] = 0;
            game->groupRaised = 0;
            // The pair test starts one drop per fall. otherFallShowing is shared by the other
            // players, so a second faller waits until a recovery clears the flag, and is then
            // picked up if still down.
            if (game->iconPair[id] != BOUNCE_ICONS_FALLEN && game->otherFallShowing == 0) {
                game->iconPair[id] = BOUNCE_ICONS_FALLEN;
                game->effects.iconDrops[id]++;
                BounceEffects_StartIconDrop(game, id);
                game->otherFallShowing = 1;
            }
            break;
        // Recovering lasts one step here: it clears the run and becomes playing at once.
        default:
            game->otherFallShowing = 0;
            game->groupFrames = 0;
            game->runFrames[id] = 0;
            game->otherLevel[id] = 0;
            game->state[id] = BOUNCE_PLAYING;
            break;
        }
    }
}

// Rises after 149 frames in which nobody fell, as a fall by any player zeroes groupFrames before
// this runs.
void UpdateGroup(BounceGame *game)
{
    if (game->groupFrames > 148 && game->groupLevel < static_cast<s32>(BOUNCE_GROUP_LEVELS)) {
        game->groupLevelPrev = game->groupLevel;
        game->groupLevel += 1;
        game->groupFrames = 0;
        game->groupRaised = 1;
    }
}

} // namespace

BounceGame *BounceGame_New(s32 playerCount, s32 ownNetId, void *handles, u32 heapId)
{
    auto *game = static_cast<BounceGame *>(Heap_AllocFromHead(heapId, sizeof(BounceGame)));
    if (game == nullptr) {
        return nullptr;
    }
    std::memset(game, 0, sizeof *game);
    game->playerCount = playerCount;
    // An own id outside the tables would index past them: it counts as 0.
    game->ownNetId = ownNetId >= 0 && ownNetId < static_cast<s32>(BOUNCE_PLAYERS) ? ownNetId : 0;
    game->handles = handles;
    u8 mask = 0;
    for (s32 id = 0; id < playerCount && id < static_cast<s32>(BOUNCE_PLAYERS); id++) {
        mask = static_cast<u8>(mask | (1u << id));
    }
    // Needs ownNetId to be set already, since the own id gets no icon slot.
    BounceGame_SetPlayers(game, mask);
    // The zero fill would read as a waiting state, because BounceGame_Step resends values from 0
    // up.
    game->pendingState = -1;
    BounceGame_ResetPoses(game);
    return game;
}

// Numbers the other players in id order without gaps; 255 means no icon. Mask 0x0F with own id 1
// gives slots 0, 255, 1, 2.
void BounceGame_SetPlayers(BounceGame *game, u8 mask)
{
    game->playerMask = static_cast<u8>(mask & 0x0F);
    u8 slot = 0;
    for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
        const bool other = ((game->playerMask >> id) & 1u) != 0 && static_cast<s32>(id) != game->ownNetId;
        game->iconSlot[id] = other ? slot++ : 255;
    }
}

// The row is playerCount - 2 and the valid slots are one fewer than the players: three players and
// slot 1 give 170. Other input gives 0.
s32 BounceGame_IconX(s32 playerCount, u32 slot)
{
    static const s32 kX[3][3] = { { 128, 0, 0 }, { 85, 170, 0 }, { 64, 128, 192 } };
    if (playerCount < 2 || playerCount > 4 || slot >= static_cast<u32>(playerCount - 1)) {
        return 0;
    }
    return kX[playerCount - 2][slot];
}

s32 BounceGame_NameWindowLeft(s32 playerCount, u32 slot)
{
    static const s32 kLeft[3][3] = { { 12, 0, 0 }, { 5, 19, 0 }, { 1, 12, 23 } };
    if (playerCount < 2 || playerCount > 4 || slot >= static_cast<u32>(playerCount - 1)) {
        return 0;
    }
    return kLeft[playerCount - 2][slot];
}

// The order of the two animations matters: 0 with 2 is pair 0, but 2 with 0 matches no row and
// gives the waiting value.
u8 BounceGame_IconPairOf(u32 animationA, u32 animationB)
{
    static const u8 kPairs[4][2] = { { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 2 } };
    for (u8 pair = 0; pair < 4; pair++) {
        if (kPairs[pair][0] == animationA && kPairs[pair][1] == animationB) {
            return pair;
        }
    }
    return BOUNCE_ICONS_WAITING;
}

void BounceGame_Free(BounceGame *game)
{
    if (game != nullptr) {
        Heap_Free(game);
    }
}

// Clears the rates and coastFrames along with the matrices; a leftover coast would turn the fresh
// pose as soon as Steer sees no touch. The top is set directly to upright.
void BounceGame_ResetPoses(BounceGame *game)
{
    game->top = { 0, TOP_HEIGHT, 0 };
    for (BouncePose *pose : { &game->figure, &game->ball }) {
        pose->rateX = pose->rateY = 0.0f;
        pose->stepX = pose->stepY = 0.0f;
        pose->coastFrames = 0;
    }
    for (BouncePose &decoration : game->decorations) {
        ResetMatrix(&decoration, 0.8f, 0.8f);
    }
    ResetMatrix(&game->ball, 1.88f, 1.88f);
    ResetMatrix(&game->figure, 0.8f, 0.8f);
    ResetMatrix(&game->glow, 1.88f, 0.8f);
}

s32 BounceGame_Height(const BounceGame *game)
{
    return game->top.y >> 12;
}

// Both ends of each range are excluded: 62 to 74 gives 1, 47 to 59 gives 2, and other heights, 60
// and 61 among them, give 0.
s32 BounceGame_PoseForHeight(s32 h)
{
    if (h > 61 && h < 75) {
        return 1;
    }
    if (h > 46 && h < 60) {
        return 2;
    }
    return 0;
}

s32 BounceGame_PointsForLevel(s32 level)
{
    return LevelRow(level) + 1;
}

// Walks the running sum of weights until it exceeds r, expected in 0 to 99. Level 2 with r 60: 18
// and 58 are not above 60, 88 is, so column 2 gives 35. The k < 3 test stops at the last column
// for a larger r.
s32 BounceGame_PushStrength(s32 level, u32 r)
{
    struct Row {
        s32 strength[4];
        u32 weight[4];
    };
    static const Row kRows[] = {
        { { 19, 19, 19, 19 }, { 45, 45, 5, 5 } },
        { { 20, 20, 25, 25 }, { 30, 50, 20, 10 } },
        { { 20, 30, 35, 40 }, { 18, 40, 30, 12 } },
        { { 20, 30, 35, 45 }, { 15, 30, 40, 15 } },
    };
    const Row &row = kRows[LevelRow(level)];
    u32 k = 0;
    u32 sum = row.weight[0];
    while (k < 3 && sum <= r) {
        k += 1;
        sum += row.weight[k];
    }
    return row.strength[k];
}

// Returns 1 only on the frame a level is reached; between thresholds stage and level keep their
// values. It relies on runCounter passing through each number, so a larger step would skip levels.
s32 BounceGame_UpdateRun(BounceGame *game)
{
    static const s32 kStages[] = { 0, 119, 269, 419, 569, 719 };
    static const s32 kLevels[] = { 299, 599, 899, 1199 };
    for (s32 stage = 0; stage < 6; stage++) {
        if (game->runCounter == kStages[stage]) {
            game->runStage = stage;
        }
    }
    if (game->runCounter == 0) {
        game->level = 0;
    }
    for (s32 k = 0; k < 4; k++) {
        if (game->runCounter == kLevels[k]) {
            game->level = k + 1;
            return 1;
        }
    }
    return 0;
}

// Keeps just the latest state per player until the next step; ids and states out of range are
// ignored, as netId indexes the table.
void BounceGame_SetPlayerState(BounceGame *game, u32 netId, u32 state)
{
    if (game == nullptr || netId >= BOUNCE_PLAYERS || state > BOUNCE_RECOVERING) {
        return;
    }
    // The own state is kept here; the link's echo of it would arrive late.
    if (static_cast<s32>(netId) == game->ownNetId) {
        return;
    }
    game->state[netId] = static_cast<s32>(state);
}

void BounceGame_Step(BounceGame *game)
{
    if (game->frame > BOUNCE_PLAY_FRAMES - 1) {
        return;
    }
    // Runs before the state machine, so a state sent later in this frame is not sent a second time
    // by the retry.
    if (game->pendingState >= 0) {
        SendState(game, game->pendingState);
    }
    switch (game->state[game->ownNetId]) {
    case BOUNCE_PLAYING:
        StepOwnPlaying(game);
        break;
    case BOUNCE_FALLEN:
        StepOwnFallen(game);
        break;
    default:
        StepOwnRecovering(game);
        break;
    }
    StepOthers(game);
    if (BounceGame_UpdateRun(game) != 0) {
        game->effects.ownLevelUps++;
        BounceEffects_StartLevelUp(game);
        // Uses the level just set, so the bonuses are 700, 1400, 2100 and 2800.
        game->total += 700 * game->level;
        Sound_PlayEffect(BOUNCE_SE_LEVEL_UP);
    }
    UpdateGroup(game);
    game->runCounter += 1;
    game->frame += 1;
    game->groupFrames += 1;
}

// Plays two vertical loops, then two horizontal ones, and returns 1 at the last cel of the fourth.
// At 2 ticks a call and 8 per cel, a cel lasts 4 calls and a loop 48.
s32 BounceGame_RunDemo(BounceGame *game)
{
    struct Offset {
        s8 dx;
        s8 dy;
    };
    static const Offset kVertical[12] = { { 0, 0 }, { 0, -40 }, { 0, -30 }, { 0, -20 }, { 0, -10 }, { 0, 0 },
        { 0, 10 }, { 0, 20 }, { 0, 30 }, { 0, 40 }, { 0, 0 }, { 0, 0 } };
    static const Offset kHorizontal[12] = { { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 }, { 40, 0 }, { 50, 0 },
        { 60, 0 }, { 70, 0 }, { 80, 0 }, { 90, 0 }, { 0, 0 }, { 0, 0 } };
    // The hand's cels last 8 frames each; the demo advances it 2 a call.
    constexpr s32 CEL_FRAMES = 8;
    const s32 n = (game->handTicks / CEL_FRAMES) % 12;
    const s32 loop = game->demoLoop > 3 ? 3 : (game->demoLoop < 0 ? 0 : game->demoLoop);
    const Offset offset = loop < 2 ? kVertical[n] : kHorizontal[n];
    game->handVisible = 1;
    // A zero offset stands for a lifted hand: it ends the stroke and lets the ball coast. The
    // vertical table has one in the middle too, so each loop there makes two strokes.
    if (offset.dx == 0 && offset.dy == 0) {
        game->lastTouchX = 0;
        game->lastTouchY = 0;
        game->dragSoundOn = 0;
        if (game->ball.coastFrames > 0) {
            BouncePose_Coast(&game->ball);
            UpdateTop(game);
        } else {
            game->ball.rateX = 0.0f;
            game->ball.rateY = 0.0f;
        }
    } else {
        const s32 x = 128 + offset.dx;
        const s32 y = 128 + offset.dy;
        if (game->lastTouchX == 0) {
            game->lastTouchX = x;
            game->lastTouchY = y;
        }
        BouncePose_Drag(&game->ball, x, y, game->lastTouchX, game->lastTouchY, 1, 2.0f);
        UpdateTop(game);
        StartDragSound(game);
        game->lastTouchX = x;
        game->lastTouchY = y;
        if (offset.dx != 0) {
            // The horizontal spark sits 40 pixels left of the drag point: offset 50 drags at 178
            // and sparks at 138.
            StartSpark(game, offset.dx + 88, offset.dy + 128);
        } else {
            StartSpark(game, 128, offset.dy + 128);
        }
    }
    // Counts a loop on the wrap to cel 0. The offset above was still chosen with the old loop,
    // which changes nothing because both tables begin with a zero offset.
    if (n == 0 && game->demoLastFrame != 0) {
        game->demoLoop += 1;
    }
    game->demoLastFrame = n;
    // The handAnimation test makes this run once, so the ball is reset on entering the horizontal
    // part and not on each call.
    if (game->demoLoop == 2 && game->handAnimation != 2) {
        game->handX = 128;
        game->handY = 100;
        game->handAnimation = 2;
        ResetMatrix(&game->ball, 0.8f, 0.8f);
    }
    if (game->demoLoop >= 3 && n == 11) {
        game->demoLastFrame = 0;
        game->demoLoop = 0;
        game->handVisible = 0;
        ResetMatrix(&game->ball, 0.8f, 0.8f);
        return 1;
    }
    game->handTicks += 2;
    return 0;
}
