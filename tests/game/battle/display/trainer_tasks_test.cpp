/*
 * Drives the handlers of commands 1, 8, 9, 10 and 11 and the tasks they start one game frame at a
 * time, and compares positions, colours, sounds and heap use with exact frame numbers. A case puts
 * a payload into a display's command area, calls the handler directly and runs frames until an
 * acknowledgement turns up among the sent messages. The trainer's sprite and the ball stay on the
 * display between commands, so the throw and leave cases bring the trainer in first. Reading the
 * sent messages also empties them, which is why leftovers are drained before a case that waits for
 * an answer.
 */
#include "game/battle/display/trainer_tasks.h"

#include "battle_graphics_fixture.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "support/move_particle_data.h"
#include "game/sound/sound.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Command = void (*)(BattleSystem *, BattlerDisplay *);

class TrainerTasksTest : public test::BattleGraphicsFixture {
protected:
    void SetUp() override
    {
        BattleGraphicsFixture::SetUp();
        system_->battleType = BATTLE_BIT_TRAINER;
        MakePlatforms(0);
        // Drops what the setup itself sent. Otherwise the first RunUntilDone could take an old
        // acknowledgement for that of its command.
        Sent();
    }

    // One game frame: the tasks, then the sprites' animations.
    void Frame()
    {
        // The tasks run before the sprites tick, so a task sees the animation frame left by the
        // previous game frame. The throw cases keep that older frame in seenFrame to compare
        // against the right pose.
        RunTasks();
        SpriteSystem_UpdateSprites(system_->spriteManager);
        frame_++;
    }

    // Restarts the frame count, so later numbers count from the command. Messages the handler
    // sends at once are not drained here: RunUntilDone would report such an acknowledgement as
    // frame 1. The flash cases, whose command is acknowledged by the handler itself, therefore
    // read Sent() themselves or wait for the task list to empty.
    void Start(u32 battler, const std::vector<u8> &payload, Command command)
    {
        Put(battler, payload);
        command(system_, Display(battler));
        frame_ = 0;
    }

    // Frames until the command is acknowledged (0 when it is not within
    // the limit); `each` sees every frame.
    template <typename Each> u32 RunUntilDone(u32 limit, Each each)
    {
        for (u32 n = 0; n < limit; n++) {
            Frame();
            // Called before the acknowledgement is looked for, so the frame that ends the command
            // is seen too. A callback that stores one value a frame ends up with as many values as
            // the returned frame number.
            each(frame_);
            if (!Acks(Sent()).empty()) {
                return frame_;
            }
        }
        return 0;
    }
    u32 RunUntilDone(u32 limit)
    {
        return RunUntilDone(limit, [](u32) {});
    }

    // Read anew from the display at each use, since the tasks free the sprite and clear the
    // pointer when a trainer leaves the screen.
    SpriteHandle *Trainer(u32 battler) { return Display(battler)->trainerSprite; }
    SpriteHandle *Platform(u32 side) { return BattleSystem_GetPlatform(system_, side)->sprite; }

    // The trainer entered and standing at home.
    void Enter(u32 battler, u8 trainerClass = 0)
    {
        Start(battler, { 8, 0, trainerClass, 0 }, BattleDisplay_TrainerEnterCommand);
        // An entry is acknowledged after 62 frames for the player and before frame 75 for the foe,
        // so 120 is ample, and 0 means that it never ended.
        ASSERT_NE(RunUntilDone(120), 0u);
    }

    // Frames since the last Start. It runs on through several RunUntilDone or Frame calls, so
    // times taken in different loops of one case can be subtracted.
    u32 frame_ = 0;
};

TEST_F(TrainerTasksTest, ATrainerWaits28FramesThenRidesItsPlatformIn8PixelsAFrame)
{
    struct Case {
        const char *name;
        u32 battler;
        u8 battlerType;
        u32 battleType;
        s16 xAt28;     // first frame of the slide
        u32 arrival;   // the frame it reaches home
        s16 home;
    };
    // The first step falls on frame 28 and 33 more steps of 8 follow: the player goes from 328 to
    // 328 - 264 = 64 on frame 61, the foe from -72 to 192. The foe's second starts 24 pixels
    // further on, which saves three steps, so it is at 192 on frame 58. The player's third is 16
    // to the right of the first, at 352, and is still there on frame 28.
    const Case cases[] = {
        { "the player", 0, BATTLER_KIND_PLAYER, BATTLE_BIT_TRAINER, 328, 61, 64 },
        { "the foe", 1, BATTLER_KIND_ENEMY, BATTLE_BIT_TRAINER, -72, 61, 192 },
        { "the foe's second in battle type 7 stands on the platform", 1, BATTLER_KIND_ENEMY_1, 7, -72, 61, 192 },
        { "the foe's second elsewhere stands 24 to its right", 1, BATTLER_KIND_ENEMY_1, 0x43, -48, 58, 192 },
        // Its platform is its partner's to move: with none moving it, it
        // arrives when the longest slide would have ended.
        { "the player's third, 16 right of a platform nobody moves", 0, BATTLER_KIND_PLAYER_2,
            BATTLE_BIT_TRAINER | BATTLE_BIT_FOUR_PLAYERS, 352, 61, 80 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        system_->battleType = k.battleType;
        Display(k.battler)->battlerType = k.battlerType;
        // The low bit of the kind gives the side: even kinds use the player's platform 0, odd ones
        // the foe's platform 1.
        const u32 side = k.battlerType & 1;
        Start(k.battler, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
        ASSERT_NE(Trainer(k.battler), nullptr);
        std::vector<s16> xs;
        // The list starts with frame 1, so xs[n] is the position after frame n + 1: xs[27] belongs
        // to frame 28.
        const u32 done = RunUntilDone(120, [&](u32) { xs.push_back(X(Trainer(k.battler))); });
        ASSERT_GE(xs.size(), k.arrival + 1);
        EXPECT_EQ(xs[26], xs[0]) << "still for 27 frames";
        EXPECT_EQ(xs[27], k.xAt28);
        EXPECT_EQ(xs[k.arrival - 1], k.home);
        // Together with the line above this pins the arrival to one exact frame: home now, but not
        // a frame earlier.
        EXPECT_NE(xs[k.arrival - 2], k.home);
        EXPECT_EQ(X(Platform(side)), side == 0 ? 64 : 192);
        EXPECT_EQ(Y(Platform(side)), side == 0 ? 136 : 88);
        if (side == 0) {
            EXPECT_EQ(done, k.arrival + 1) << "acknowledged the frame after";
        } else {
            EXPECT_GT(done, k.arrival + 1) << "the foe plays its animation out first";
        }
        // The cases lend other kinds to the same two displays, so the display gets its own number
        // back as its kind before the next one.
        Display(k.battler)->battlerType = static_cast<u8>(k.battler);
    }
}

TEST_F(TrainerTasksTest, LayerThreeScrollsBack4PixelsAFrameFor33FramesAsThePlayerComesIn)
{
    struct Case {
        u8 battlerType;
        u32 battleType;
        s32 offsets[4]; // after the command, at frames 28, 29 and 61
        s32 last;
    };
    // From -132 the layer needs 33 steps of 4 to reach 0. It is still at -132 on frame 28, when
    // the trainer takes its first step, and at -128 on frame 29, so the steps fill frames 29 to
    // 61.
    const Case cases[] = {
        { BATTLER_KIND_PLAYER, BATTLE_BIT_TRAINER, { -132, -132, -128, 0 }, 0 },
        { BATTLER_KIND_PLAYER_1, 3, { -132, -132, -128, 0 }, 0 },
        { BATTLER_KIND_ENEMY, BATTLE_BIT_TRAINER, { 0, 0, 0, 0 }, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(static_cast<int>(k.battlerType));
        system_->battleType = k.battleType;
        // Starting at 0 makes the foe's row meaningful: its offsets stay 0 because its entry does
        // not touch the layer, while the player's command sets -132 at once.
        Bg_SetOffset(system_->bgConfig, 3, BG_OP_SET_X, 0);
        const u32 battler = k.battlerType & 1;
        Display(battler)->battlerType = k.battlerType;
        Start(battler, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
        EXPECT_EQ(Bg_GetXOffset(system_->bgConfig, 3), k.offsets[0]);
        // A dummy entry for frame 0, so that here, unlike in the test above, the index is the
        // frame number itself.
        std::vector<s32> seen { 0 };
        RunUntilDone(120, [&](u32) { seen.push_back(Bg_GetXOffset(system_->bgConfig, 3)); });
        ASSERT_GT(seen.size(), 62u);
        EXPECT_EQ(seen[28], k.offsets[1]);
        EXPECT_EQ(seen[29], k.offsets[2]);
        EXPECT_EQ(seen[61], k.offsets[3]);
        EXPECT_EQ(seen.back(), k.last);
        Display(battler)->battlerType = static_cast<u8>(battler);
    }
}

TEST_F(TrainerTasksTest, AnArrivedFoePlaysItsAnimationLightingTheFlashOnceAndEndsAtItsLastFrame)
{
    // Cleared so that the flash's layers, once seen, must have been set by the task.
    DisplayRegisters.main.blend.bldcnt = 0;
    Start(1, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
    u32 flashAt = 0;
    const u32 done = RunUntilDone(120, [&](u32 f) {
        // Compares just the six low bits, the layers, and ignores the rest of the blend register.
        // The check for 0 keeps the first frame on which they match.
        if (flashAt == 0 && (DisplayRegisters.main.blend.bldcnt & 0x3F) == BATTLE_TRAINER_FLASH_LAYERS) {
            flashAt = f;
        }
    });
    EXPECT_GT(flashAt, 61u) << "frame attribute 1 starts the flash";
    EXPECT_GT(done, flashAt) << "0xFFF ends the animation";
    EXPECT_LT(done, 75u);
    EXPECT_EQ(SpriteHandle_GetAnimation(Trainer(1)), 1);
}

TEST_F(TrainerTasksTest, TheThrowStylesPlaceTheBallAtThePoseAndKeepOrFreeIt)
{
    struct Case {
        const char *name;
        u8 style;
        u32 kind;
        u32 ball;
        bool freed;
        u32 motion; // the ball's motion left with the display
        u32 released; // sound 1802, the ball let go, at the pose of frame 3
    };
    // Styles 2 and 3 let the ball go with a sound and free it before the acknowledgement. Styles 4
    // and 1 keep it on the display for what follows, so their kind, ball and motion can be read
    // afterwards.
    const Case cases[] = {
        { "style 2", 2, 12, 273, true, 0, 1 },
        { "style 3", 3, 13, 274, true, 0, 1 },
        { "style 4", 4, 15, 272, false, 3, 0 },
        { "style 1", 1, 15, 5, false, 3, 0 },
    };
    constexpr u32 kBallReleased = 1802;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Enter(0);
        // Gives the display a ball as the battle's opening does. The throw has to replace it with
        // its own, so one more throw is started while the old one must not stay alive.
        BattlerDisplay_CreateBallThrow(system_, Display(0), 4);
        // The usage count is a running total over the cases, so it is compared with its value just
        // before the command.
        const u32 started = BallThrow_GetUsage()->started;
        Sound_ResetEffectLog();
        Start(0, { 9, k.style, 0, 0 }, BattleDisplay_TrainerThrowCommand);
        bool placedAtPose = false;
        bool placedWrong = false;
        std::vector<u32> releasedAtFrames;
        // The task reads the frame the picture showed before this frame's tick.
        u32 seenFrame = 0;
        const u32 done = RunUntilDone(80, [&](u32 f) {
            // The log only grows within a case, so a higher count than the list's length means a
            // new release in this frame. It is noted with the picture frame the task acted on.
            if (Sound_CountLoggedEffect(kBallReleased) > releasedAtFrames.size()) {
                releasedAtFrames.push_back(seenFrame);
            }
            // Fetched inside the callback because the command swaps the display's ball, and styles
            // 2 and 3 clear it before the end.
            BallThrow *ball = Display(0)->ballThrow;
            SpriteHandle *trainer = Trainer(0);
            if (ball == nullptr || trainer == nullptr) {
                return;
            }
            s16 dx = 0;
            s16 dy = 0;
            // Frame 1 is left out, and so are picture frames from 4 on. Within that span one
            // correct placement is required and a single wrong one fails the case.
            if (f > 1 && seenFrame < 4 && BattleDisplay_GetThrowPose(0, seenFrame, &dx, &dy)) {
                (ball->x == X(trainer) + dx && ball->y == Y(trainer) + dy ? placedAtPose : placedWrong) = true;
            }
            seenFrame = SpriteHandle_GetAnimFrame(trainer);
        });
        ASSERT_NE(done, 0u);
        EXPECT_EQ(BallThrow_GetUsage()->started, started + 1);
        EXPECT_EQ(BallThrow_GetUsage()->live, k.freed ? 0u : 1u) << "the opening's ball gives way, not lost";
        EXPECT_TRUE(placedAtPose);
        EXPECT_FALSE(placedWrong);
        // Checks number and moment together: a vector of one 3 for a released ball, an empty one
        // for a ball that is kept.
        EXPECT_EQ(releasedAtFrames, std::vector<u32>(k.released, 3u));
        if (k.freed) {
            EXPECT_EQ(Display(0)->ballThrow, nullptr);
        } else {
            ASSERT_NE(Display(0)->ballThrow, nullptr);
            EXPECT_EQ(Display(0)->ballThrow->params.mode, static_cast<s32>(k.kind));
            EXPECT_EQ(Display(0)->ballThrow->params.ballId, static_cast<s32>(k.ball));
            EXPECT_EQ(Display(0)->ballThrow->params.motion, static_cast<s32>(k.motion));
            EXPECT_EQ(Display(0)->ballThrow->bgPriority, 1u);
        }
        EXPECT_NE(Trainer(0), nullptr) << "a trainer throwing its own ball stays";
        // The next case expects the live count to be 0 or 1 for its own ball, so nothing may be
        // left over from this one.
        BallThrow_Free(Display(0)->ballThrow);
        Display(0)->ballThrow = nullptr;
    }
}

TEST_F(TrainerTasksTest, StyleZeroHandsTheBallOverAsTheTrainerSlidesOut)
{
    struct Case {
        const char *name;
        u32 battler;
        u32 firstMove;
        u32 done;
        s16 step;
    };
    // With 21 steps of 5 the player, first moving on frame 3, gets from 64 to -41 on frame 23, and
    // the foe, moving from frame 2, from 192 to 297 on frame 22. Both are then past the edge, and
    // the acknowledgement is due one frame later.
    const Case cases[] = {
        { "the player slides left, the ball following the hand", 0, 3, 24, -5 },
        { "the foe walks right and lets the ball go past x 160", 1, 2, 23, 5 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Enter(k.battler);
        BattlerDisplay_CreateBallThrow(system_, Display(k.battler), 4);
        // Kept to show at the end that the very same ball is still on the display: style 0 hands
        // it over and does not create another.
        BallThrow *ball = Display(k.battler)->ballThrow;
        ASSERT_NE(ball, nullptr);
        const s16 home = X(Trainer(k.battler));
        Sound_ResetEffectLog();
        Start(k.battler, { 9, 0, 0, 0 }, BattleDisplay_TrainerThrowCommand);
        std::vector<s16> xs;
        u32 seenFrame = 0;
        u32 followed = 0;
        u32 strayed = 0;
        const u32 done = RunUntilDone(60, [&](u32) {
            SpriteHandle *trainer = Trainer(k.battler);
            // Once the picture is gone nothing more is stored, so up to then xs[n] still belongs
            // to frame n + 1.
            if (trainer == nullptr) {
                return;
            }
            xs.push_back(X(trainer));
            s16 dx = 0;
            s16 dy = 0;
            // Until the hand-over the ball is where the pose of the frame the
            // task saw puts it.
            if (k.battler == 0 && BallThrow_GetMotion(ball) != BALL_THROW_MOTION_THROW
                && BattleDisplay_GetThrowPose(0, seenFrame, &dx, &dy) && xs.size() > 2) {
                (ball->x == X(trainer) + dx && ball->y == Y(trainer) + dy ? followed : strayed)++;
            }
            seenFrame = SpriteHandle_GetAnimFrame(trainer);
        });
        if (k.battler == 0) {
            // At least two frames must have been compared. Otherwise no strayed ball could simply
            // mean that none was looked at.
            EXPECT_GE(followed, 2u);
            EXPECT_EQ(strayed, 0u);
        }
        EXPECT_EQ(done, k.done);
        ASSERT_GE(xs.size(), 4u);
        // The last frame at home, then the first two steps. For the player, with firstMove 3,
        // these are xs[1], xs[2] and xs[3], the frames 2 to 4.
        EXPECT_EQ(xs[k.firstMove - 2], home);
        EXPECT_EQ(xs[k.firstMove - 1], home + k.step);
        EXPECT_EQ(xs[k.firstMove], home + 2 * k.step);
        EXPECT_EQ(Trainer(k.battler), nullptr) << "gone past the edge";
        EXPECT_EQ(Display(k.battler)->ballThrow, ball) << "kept for the send-out";
        EXPECT_EQ(BallThrow_GetMotion(ball), BALL_THROW_MOTION_THROW);
        EXPECT_EQ(ball->visible, 1u);
        EXPECT_EQ(Sound_CountLoggedEffect(1802), 0u) << "the ball is handed over, not released";
    }
}

TEST_F(TrainerTasksTest, TheExitAndTheReturnMove5PixelsAFrameToTheirEnds)
{
    struct Case {
        const char *name;
        u32 battler;
        std::vector<u8> payload;
        Command command;
        u32 done;
        bool gone;
        s16 x;
    };
    // Leaving takes 21 steps of 5, the player from 64 to -41 and the foe from 192 to 297. In the
    // return's payload the byte at index 4 is the position: for the foe position 1 is x 224 and
    // not its entry's 192. The x column counts only for a trainer that stays.
    const Case cases[] = {
        { "the player leaves left", 0, { 10 }, BattleDisplay_TrainerLeaveCommand, 21, true, 0 },
        { "the foe leaves right", 1, { 10 }, BattleDisplay_TrainerLeaveCommand, 21, true, 0 },
        { "the player returns to position 0", 0, { 11, 0, 0, 0, 0, 0, 0, 0 }, BattleDisplay_TrainerReturnCommand,
            30, false, 64 },
        { "the foe returns to position 1", 1, { 11, 0, 0, 0, 1, 0, 0, 0 }, BattleDisplay_TrainerReturnCommand, 24,
            false, 224 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The return needs no entry before it, as its command makes the picture itself. The leave
        // cases have already removed theirs, so a sprite found afterwards comes from the return.
        if (k.gone) {
            Enter(k.battler);
        }
        Start(k.battler, k.payload, k.command);
        EXPECT_EQ(RunUntilDone(60), k.done);
        EXPECT_EQ(Trainer(k.battler) == nullptr, k.gone);
        if (!k.gone) {
            EXPECT_EQ(X(Trainer(k.battler)), k.x);
        }
    }
}

TEST_F(TrainerTasksTest, WithoutPicturesOrPlatformsTheTasksKeepTheirTimingAndHandTheBallOver)
{
    // The archives are changed between taking the graphics down and making them again, so that the
    // new graphics meet the damaged data: a class whose picture members are short, and no platform
    // archive at all.
    FreeGraphics();
    test::WriteTrainerPictureArchives(2, { 1 });
    std::remove(Archive_GetPath(27));
    MakeGraphics();
    MakePlatforms(0);
    ASSERT_EQ(Platform(0), nullptr);
    Start(0, { 8, 0, 1, 0 }, BattleDisplay_TrainerEnterCommand);
    EXPECT_EQ(Trainer(0), nullptr) << "class 1's members are short";
    // The same 62 frames as with a picture: arrival on frame 61 and the acknowledgement a frame
    // later.
    EXPECT_EQ(RunUntilDone(120), 62u);
    Start(1, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
    ASSERT_NE(Trainer(1), nullptr);
    EXPECT_EQ(X(Trainer(1)), -80);
    EXPECT_NE(RunUntilDone(120), 0u);
    EXPECT_EQ(X(Trainer(1)), 192) << "the trainer rides where the platform would be";

    BattlerDisplay_CreateBallThrow(system_, Display(0), 4);
    Start(0, { 9, 0, 0, 0 }, BattleDisplay_TrainerThrowCommand);
    // With no picture there is no slide to wait for, so the throw ends after 4 frames instead of
    // 24.
    EXPECT_EQ(RunUntilDone(10), 4u);
    EXPECT_EQ(BallThrow_GetMotion(Display(0)->ballThrow), BALL_THROW_MOTION_THROW) << "handed over at once";
    // The leave and the trainer's own throw must also come to an end without a picture, or the
    // engine would wait for their acknowledgement for good.
    for (const std::vector<u8> &payload : { std::vector<u8> { 10 }, std::vector<u8> { 9, 2, 0, 0 } }) {
        Start(0, payload, payload[0] == 10 ? BattleDisplay_TrainerLeaveCommand : BattleDisplay_TrainerThrowCommand);
        // A trainer's own throw waits for its ball: 32 frames to open in place.
        EXPECT_NE(RunUntilDone(60), 0u) << payload[0];
    }
}

TEST_F(TrainerTasksTest, TheOpeningFlashPlaysTheTerrainsParticlesAndFlashesInTheBackgroundsColour)
{
    struct Case {
        u32 terrain;
        u32 background;
        u32 particle;
        u16 colour;
    };
    // The terrain picks the first of two neighbouring particle members, the background the colour:
    // 9 and 11 flash black, the others here white. Terrain 40 gets the same member as 24, and
    // background 200 falls back to white.
    const Case cases[] = {
        { 0, 0, 9, 0x7FFF },
        { 10, 9, 25, 0 },
        { 17, 11, 21, 0 },
        { 23, 12, 11, 0x7FFF },
        { 24, 22, 0, 0x7FFF },
        { 40, 23, 0, 0x7FFF },   // past the tables: the last terrain, white
        { 3, 200, 19, 0x7FFF },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE("terrain " + std::to_string(k.terrain) + " background " + std::to_string(k.background));
        system_->terrain = k.terrain;
        system_->background = k.background;
        // A mark in the saved background. Colour 1 starts at 0, rises to the flash colour and must
        // end as 0x1234, which shows that the backup was loaded again.
        system_->bgPaletteBackup[1] = 0x1234;
        for (u32 kind = PALETTE_KIND_MAIN_BG; kind <= PALETTE_KIND_SUB_OBJ; kind++) {
            PaletteData_Fill(system_->paletteData, kind, PALETTE_BOTH, 0, 0, 256);
        }
        // Only the terrain's two members are whole resources: a system of any
        // other member would have nothing to emit.
        std::remove(Archive_GetPath(MOVE_ANIM_PARTICLE_ARCHIVE));
        test::WriteParticleArchive(MOVE_ANIM_PARTICLE_ARCHIVE, { { k.particle, test::BurstParticleResource(4, 6) },
            { k.particle + 1, test::BurstParticleResource(4, 6) } });
        const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
        Start(0, { 1, 0, 0, 0, 0, 0, 0, 0 }, BattleDisplay_OpeningFlashCommand);
        // The acknowledgement is there before any frame has run, so it says nothing about the
        // flash's end. The loop below watches the task list for that.
        EXPECT_EQ(Acks(Sent()), std::vector<u32> { 1 }) << "acknowledged by its command";
        std::vector<u16> mainBg;
        std::vector<u16> subBg;
        std::vector<u32> liveByFrame;
        for (u32 f = 0; f < 80 && SysTask_GetUsedCount(SysTask_GetMainList()) > 0; f++) {
            Frame();
            // Steps the bursts, as Frame covers just the tasks and the sprites. A particle system
            // is freed once its burst is over, which this call brings about.
            MoveAnimParticle_DrawAndUpdateAll();
            liveByFrame.push_back(ParticleSystem_CountActive());
            // Read from the faded buffer, where the flash shows. Colour 1 is the one marked in the
            // backup above; colour 5 stands for the lower screen.
            mainBg.push_back(PaletteData_GetColor(system_->paletteData, PALETTE_KIND_MAIN_BG, PALETTE_FADED, 1));
            subBg.push_back(PaletteData_GetColor(system_->paletteData, PALETTE_KIND_SUB_BG, PALETTE_FADED, 5));
        }
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before) << "record and particles freed";
        EXPECT_EQ(ParticleSystem_CountActive(), 0u) << "both systems freed once their bursts ended";
        ASSERT_GT(liveByFrame.size(), 21u);
        EXPECT_EQ(liveByFrame[0], 2u) << "both loaded, the first burst started";
        EXPECT_EQ(*std::max_element(liveByFrame.begin(), liveByFrame.end()), 2u);
        EXPECT_EQ(liveByFrame[18], 1u) << "the first burst over and its system freed, the second waiting";
        // Members below 5 have no emitters to count: their systems go at once.
        EXPECT_EQ(liveByFrame[22], k.particle >= 5 ? 1u : 0u) << "the second burst";
        EXPECT_EQ(liveByFrame.back(), 0u);
        ASSERT_GT(mainBg.size(), 50u);
        // Index 8 is frame 9 and index 20 is frame 21, since the first value is stored after the
        // first frame.
        EXPECT_EQ(mainBg[8], 0) << "before frame 10";
        EXPECT_EQ(mainBg[20], k.colour) << "the peak";
        EXPECT_EQ(subBg[25], 0x7FFF) << "the lower screen greyed up to white";
        EXPECT_EQ(mainBg.back(), 0x1234) << "the saved background back";
    }
}

// A battle may end while its trainers are still coming in or throwing and
// the opening flash still plays: the teardown takes the tasks with their
// records and particles, so none runs on into a heap that is gone.
TEST_F(TrainerTasksTest, ABattleEndingMidEntryThrowAndFlashTakesTheTasksDown)
{
    const u32 blocks = Heap_GetBlockCount(BATTLE_HEAP);
    Start(0, { 1, 0, 0, 0, 0, 0, 0, 0 }, BattleDisplay_OpeningFlashCommand);
    Start(1, { 8, 0, 0, 0 }, BattleDisplay_TrainerEnterCommand);
    Start(0, { 9, 2, 0, 0 }, BattleDisplay_TrainerThrowCommand);
    // The flash has acknowledged its command already. With that message gone, one found at the end
    // could only come from a task that went on running.
    Sent();
    for (u32 f = 0; f < 3; f++) {
        Frame();
    }
    EXPECT_GT(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
    BattleDisplay_EndCreatureTasks(system_);
    // The ball and pictures are the displays' own, freed with them.
    BallThrow_Free(Display(0)->ballThrow);
    Display(0)->ballThrow = nullptr;
    for (u32 b = 0; b < 2; b++) {
        TrainerPicture_FreeBattleSprite(system_->spriteManager, Display(b)->trainerSprite, Display(b)->battlerType);
        Display(b)->trainerSprite = nullptr;
    }
    // The count matches again only after the ball and both pictures have been freed above, as
    // those belong to the displays and not to the tasks.
    EXPECT_EQ(Heap_GetBlockCount(BATTLE_HEAP), blocks) << "records, particles and throws freed";
    for (u32 f = 0; f < 60; f++) {
        Frame();
    }
    EXPECT_TRUE(Acks(Sent()).empty()) << "no task ran on";
}

// Two a side: each side's second battler's ball goes with the first's.
class DoubleTrainerTasksTest : public TrainerTasksTest {
protected:
    void SetUp() override
    {
        // The base builds a whole battle of one a side first. It is then taken down from the
        // graphics to the setup, and the same block is zeroed and filled again for four battlers.
        TrainerTasksTest::SetUp();
        FreeGraphics();
        BattleSystem_FreeObjects(system_);
        BattleSetup_Free(setup_);
        std::memset(system_, 0, sizeof *system_);
        NewSetup(BATTLE_TYPE_TRAINER | BATTLE_TYPE_DOUBLE);
        // Two creatures in each party, so that all four places on the field are filled.
        for (u32 party = 0; party < 2; party++) {
            Add(party, { .species = 7 });
            Add(party, { .species = 16 });
        }
        BattleSetupView view;
        Battle_ReadSetup(setup_, &view);
        ASSERT_TRUE(BattleSystem_InitFromSetup(system_, &view));
        ASSERT_EQ(system_->battlerCount, 4u);
        MakeGraphics();
        MakePlatforms(0);
        Sent();
    }
};

TEST_F(DoubleTrainerTasksTest, ThePartnersBallIsThrownWithTheTrainersTheFoesPartner12FramesLater)
{
    struct Case {
        const char *name;
        u32 battler;
        u32 battleType;
        bool partnerThrown;
        s32 partnerLag;
    };
    const Case cases[] = {
        { "the foe's side", 1, BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE, true, 12 },
        { "the player's side", 0, BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE, true, 0 },
        { "two trainers a side keep their own balls", 1,
            BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_FOUR_PLAYERS, false, 0 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The trainer enters under the plain double type in each case, and the case's own type is
        // set just before the throw, so the throw is all that differs.
        system_->battleType = BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE;
        Enter(k.battler);
        system_->battleType = k.battleType;
        const u32 partner = BattleSystem_GetPartner(system_, k.battler);
        ASSERT_LT(partner, 4u);
        // Gives both battlers of the side a fresh, unopened ball. The free takes away what the
        // case before has left.
        for (u32 b : { k.battler, partner }) {
            BallThrow_Free(Display(b)->ballThrow);
            Display(b)->ballThrow = nullptr;
            BattlerDisplay_CreateBallThrow(system_, Display(b), 4);
            ASSERT_NE(Display(b)->ballThrow, nullptr);
        }
        BallThrow *own = Display(k.battler)->ballThrow;
        BallThrow *other = Display(partner)->ballThrow;
        Start(k.battler, { 9, 0, 0, 0 }, BattleDisplay_TrainerThrowCommand);
        s32 ownOpened = -1;
        s32 otherOpened = -1;
        // Unequal at first so that sampling starts. Both x values are taken on each frame of the
        // throw until they agree once, then they stay. If the balls are never at the same x, the
        // values still differ at the end and the player's case fails.
        s16 otherX = 0;
        s16 ownX = 1;
        RunUntilDone(60, [&](u32 f) {
            if (ownX != otherX && BallThrow_GetMotion(own) == BALL_THROW_MOTION_THROW) {
                otherX = other->x;
                ownX = own->x;
            }
            if (ownOpened < 0 && own->opened != 0) {
                ownOpened = static_cast<s32>(f);
            }
            if (otherOpened < 0 && other->opened != 0) {
                otherOpened = static_cast<s32>(f);
            }
        });
        // The partner's ball may open after the trainer's acknowledgement, 12 frames behind on the
        // foe's side. The frame count was not restarted, so the difference also holds across both
        // loops.
        for (u32 n = 0; n < 40; n++) {
            Frame();
            if (ownOpened < 0 && own->opened != 0) {
                ownOpened = static_cast<s32>(frame_);
            }
            if (otherOpened < 0 && other->opened != 0) {
                otherOpened = static_cast<s32>(frame_);
            }
        }
        ASSERT_GE(ownOpened, 0);
        EXPECT_EQ(otherOpened >= 0, k.partnerThrown);
        if (k.partnerThrown) {
            EXPECT_EQ(otherOpened - ownOpened, k.partnerLag);
            EXPECT_EQ(other->visible, 1u);
        }
        if (k.battler == 0) {
            EXPECT_EQ(otherX, ownX) << "the partner's ball leaves from the same hand";
        }
    }
}

TEST_F(TrainerTasksTest, TheFlashGivesTheSavedObjectColoursBackAsFarAsTheBattleTypeUsesThem)
{
    struct Case {
        u32 battleType;
        u32 colours;
    };
    // The counts are whole rows of 16 colours: 80 is five rows, 112 seven and 64 four. 0x4A shares
    // bit 1 with 0x03 and still gets 80, so that bit alone does not decide.
    const Case cases[] = { { 0x4A, 80 }, { 0x03, 112 }, { 0x01, 80 }, { 0x00, 64 }, { 0x400, 64 } };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.battleType);
        system_->battleType = k.battleType;
        // The backup holds 0x0155 throughout and the object palette 0, so the border shows in two
        // neighbours: with 80 colours, number 79 is restored and number 80 is still 0.
        std::fill(std::begin(system_->subPaletteBackup), std::end(system_->subPaletteBackup), 0x0155);
        PaletteData_Fill(system_->paletteData, PALETTE_KIND_MAIN_OBJ, PALETTE_BOTH, 0, 0, 256);
        Start(0, { 1, 0, 0, 0, 0, 0, 0, 0 }, BattleDisplay_OpeningFlashCommand);
        for (u32 f = 0; f < 80 && SysTask_GetUsedCount(SysTask_GetMainList()) > 0; f++) {
            Frame();
        }
        const auto unfaded = [&](u32 n) {
            return PaletteData_GetColor(system_->paletteData, PALETTE_KIND_MAIN_OBJ, PALETTE_UNFADED, n);
        };
        EXPECT_EQ(unfaded(k.colours - 1), 0x0155);
        EXPECT_EQ(unfaded(k.colours), 0) << "past what the battle type uses";
    }
}

TEST_F(TrainerTasksTest, FramesPast5AndRowsPastTheTablePlaceNoBallOfTheirOwn)
{
    struct Case {
        u32 row;
        u32 frame;
        bool placed;
        s16 dx;
        s16 dy;
    };
    // Row 3 has a ball on frame 5 but none on frame 4, so a placement at offset 0, 0 is not the
    // same as no placement: the return value tells them apart. Frames 6 and 200 are refused, while
    // row 12 still gives an offset for frame 1.
    const Case cases[] = {
        { 3, 5, true, 0, 0 }, { 3, 4, false, 0, 0 }, { 1, 4, true, 50, -12 }, { 7, 2, true, -23, -1 },
        { 0, 6, false, 0, 0 }, { 9, 200, false, 0, 0 }, { 12, 1, true, -34, 4 },
    };
    for (const Case &k : cases) {
        // 99 is no expected offset, so a pose reported as placed but never written would be
        // noticed.
        s16 dx = 99;
        s16 dy = 99;
        EXPECT_EQ(BattleDisplay_GetThrowPose(k.row, k.frame, &dx, &dy), k.placed) << k.row << ", " << k.frame;
        if (k.placed) {
            EXPECT_EQ(dx, k.dx);
            EXPECT_EQ(dy, k.dy);
        }
    }
}

} // namespace
