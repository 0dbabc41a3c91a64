// The bounce scene's 2D part over a synthetic archive 164: the other
// players' icons by player count, the icon pairs, a damaged archive, and
// the upper and lower screens (icons, curtains, a burst, the banner, the
// hand, the ball and figure; the name and help windows; the figure tipping
// under a push; the fall) as PNG goldens, drawn in one process, by
// both compositors.
#include "tests/game/plaza_games/minigame_screens_fixture.h"

#include "game/plaza_games/bounce/bounce_app.h"
#include "game/plaza_games/bounce/bounce_level_up.h"
#include "game/plaza_games/bounce/bounce_models.h"
#include "game/plaza_games/bounce/bounce_scenery.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/frame/vram_transfer.h"
#include "vram_transfer/vram_transfer_manager.h"
#include "game/system/input/touch_sampling.h"
#include "model_file/model_file.h"
#include "reg/reg_geometry.h"
#include "reg/reg_memory.h"
#include "game/graphics/bg/bg_config.h"
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/plaza_games.h"
#include "support/bounce_archive.h"
#include "game/system/numbers/random.h"
#include "sim/sim_host.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

using test::MinigameScreens;

const char *const kNames[] = { "ANN", "BEN", "CAT", "DEE" };

class BounceScene {
public:
    explicit BounceScene(u32 count, u32 own = 0,
        const std::vector<std::vector<u8>> &members = test::BounceArchiveMembers())
    {
        s.Start();
        test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), test::BounceBanks());
        if (!members.empty()) {
            test::WriteBounceArchive(members);
        }
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_BOUNCE, BOUNCE_HEAP_SIZE);
        std::vector<std::string> names(kNames, kNames + count);
        s.Link(own, names);
        for (u32 i = 0; i < BOUNCE_PLAYERS; i++) {
            app.playerOrder[i] = i < count ? static_cast<s32>(i) : static_cast<s32>(BOUNCE_NO_PLAYER);
        }
        app.ownNetId = static_cast<s32>(own);
        app.players = s.table;
        up = BounceScene_SetUp(&app) != 0;
    }

    ~BounceScene()
    {
        if (up) {
            BounceScene_TearDown(&app);
        }
        Heap_Destroy(HEAP_ID_BOUNCE);
        s.Stop();
    }

    void Frames(u32 n)
    {
        // The main loop's whole frame: the swap and the V-blank's end, which
        // clears the 3D target, so polygons never linger into a later
        // frame or a later scene of the process.
        for (u32 i = 0; i < n; i++) {
            Still();
        }
    }

    // A composed frame that draws the scene (the 3D part is drawn anew
    // every frame).
    void Still()
    {
        test::RunGameFrameWith([&] {
            BounceScene_Draw(&app);
            return 0;
        });
    }

    MinigameScreens s;
    BounceApp app {};
    bool up = false;
};

s32 SpriteX(const Sprite *sprite)
{
    return Sprite_GetPosition(sprite)->x / FX_ONE;
}

TEST(BounceSceneTest, OtherPlayersIconsSitByThePlayerCount)
{
    struct Case {
        u32 count;
        u32 own;
        std::vector<s32> x; // by link id, -1 none
    };
    const Case cases[] = {
        { 2, 0, { -1, 128, -1, -1 } },
        { 3, 1, { 85, -1, 170, -1 } },
        { 4, 0, { -1, 64, 128, 192 } },
        { 4, 3, { 64, 128, 192, -1 } },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        BounceScene scene(c.count, c.own);
        ASSERT_TRUE(scene.up);
        ASSERT_NE(scene.app.scenery, nullptr);
        ASSERT_NE(scene.app.models, nullptr);
        for (u32 i = 0; i < BOUNCE_FIXED_OBJECTS; i++) {
            EXPECT_EQ(scene.app.models->objects[i].loaded, 1) << "object " << i;
        }
        // The level-up's models load only when a level is reached.
        EXPECT_EQ(scene.app.models->objects[BOUNCE_OBJECT_LEVEL_LOOP].loaded, 0);
        EXPECT_EQ(scene.app.models->objects[BOUNCE_OBJECT_FIGURE].attached, 0);
        scene.Frames(1);
        for (u32 id = 0; id < BOUNCE_PLAYERS; id++) {
            const BounceScenery *s = scene.app.scenery;
            if (c.x[id] < 0) {
                EXPECT_EQ(s->icons[id][0], nullptr) << c.count << " players, id " << id;
                continue;
            }
            for (u32 i = 0; i < 3; i++) {
                ASSERT_NE(s->icons[id][i], nullptr) << c.count << " players, id " << id << " icon " << i;
                EXPECT_EQ(SpriteX(s->icons[id][i]), c.x[id]) << c.count << " players, id " << id;
                EXPECT_EQ(Sprite_GetPosition(s->icons[id][i])->y / FX_ONE, 192 + BOUNCE_ICON_Y);
            }
        }
    }
}

TEST(BounceSceneTest, IconPairsFollowTheGameAndAStrayCombinationCountsAsWaiting)
{
    test::TempDir dir;
    BounceScene scene(3, 0);
    ASSERT_NE(scene.app.scenery, nullptr);
    BounceScenery *s = scene.app.scenery;
    const u32 anims[4][2] = { { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 2 } };
    for (u8 pair = 0; pair < 4; pair++) {
        scene.app.game->iconPair[2] = pair;
        scene.Frames(1);
        EXPECT_EQ(Sprite_GetAnimation(s->icons[2][0]), anims[pair][0]) << int(pair);
        EXPECT_EQ(Sprite_GetAnimation(s->icons[2][1]), anims[pair][1]) << int(pair);
        EXPECT_EQ(BounceScenery_GetIconPair(s, 2), pair);
    }
    // Icon A fallen with icon B playing is in no row of the table.
    Sprite_SetAnimation(s->icons[2][0], 1);
    Sprite_SetAnimation(s->icons[2][1], 3);
    EXPECT_EQ(BounceScenery_GetIconPair(s, 2), BOUNCE_ICONS_WAITING);
    // The own id and ids outside the table have no icons.
    EXPECT_EQ(BounceScenery_GetIconPair(s, 0), BOUNCE_ICONS_WAITING);
    EXPECT_EQ(BounceScenery_GetIconPair(s, 4), BOUNCE_ICONS_WAITING);
    BounceScenery_SetIconPair(s, 4, 1);
    BounceScenery_SetIconPair(s, 1, 9);
    EXPECT_EQ(Sprite_GetAnimation(s->icons[1][1]), 2u);
}

TEST(BounceSceneTest, AMissingOrShortMemberIsLeftUndrawn)
{
    struct Case {
        const char *what;
        std::vector<u32> cut; // members left 4 bytes long
        bool icons, curtains, particles;
    };
    const Case cases[] = {
        { "icon cells", { 83 }, false, true, true },
        { "curtain palette", { 14 }, true, false, true },
        { "particle anims and every layer", { 15, 5, 7, 8, 9, 10, 72, 73, 74, 75, 76, 77, 78, 6 }, true, true, false },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        std::vector<std::vector<u8>> members = test::BounceArchiveMembers();
        for (u32 m : c.cut) {
            members[m] = std::vector<u8>(4);
        }
        BounceScene scene(4, 0, members);
        ASSERT_NE(scene.app.scenery, nullptr) << c.what;
        scene.app.game->fx.particlesRunning = 1;
        scene.Frames(3);
        const BounceScenery *s = scene.app.scenery;
        EXPECT_EQ(s->icons[1][0] != nullptr, c.icons) << c.what;
        EXPECT_EQ(s->curtains[0] != nullptr, c.curtains) << c.what;
        EXPECT_EQ(s->particles[0] != nullptr, c.particles) << c.what;
        EXPECT_NE(s->hand, nullptr) << c.what;
    }
    // A round without archive 164 at all still sets up and draws.
    test::TempDir dir;
    BounceScene scene(2, 0, {});
    EXPECT_TRUE(scene.up);
    scene.Frames(2);
    ASSERT_NE(scene.app.scenery, nullptr);
    EXPECT_EQ(scene.app.scenery->icons[1][0], nullptr);
    EXPECT_EQ(scene.app.scenery->hand, nullptr);
}

// The main loop's order: the level-up's step before the scene draws.
void LevelUpFrame(BounceScene &scene, bool stop = false)
{
    BounceLevelUp_Step(scene.app.models, scene.app.game, stop);
    scene.Frames(1);
}

bool HoldsModel(const BounceObject &o, const char *name)
{
    if (o.loaded == 0) {
        return false;
    }
    const ResourceName wanted = ResourceName_Make(name);
    return ModelFile_GetModelByName(o.model.file, &wanted) != nullptr;
}

const BounceObject &LevelLoop(const BounceScene &scene)
{
    return scene.app.models->objects[BOUNCE_OBJECT_LEVEL_LOOP];
}

const BounceObject &LevelBurst(const BounceScene &scene)
{
    return scene.app.models->objects[BOUNCE_OBJECT_LEVEL_BURST];
}

bool Shown(const BounceObject &o)
{
    return o.loaded != 0 && Model3D_GetObjectVisible(&o.object) != 0;
}

// Frames until the loop shows (at most 30).
s32 FramesUntilTheLoopShows(BounceScene &scene)
{
    s32 frames = 0;
    while (!Shown(LevelLoop(scene)) && frames < 30) {
        LevelUpFrame(scene);
        frames++;
    }
    return frames;
}

TEST(BounceLevelUpTest, EachLevelPlaysItsBurstOutThenLoopsItsLoop)
{
    struct Case {
        s32 level;
        const char *loop;
        const char *burst;
        bool large;
    };
    // A level past the table's four rows uses the first; the intro's large
    // draw lowers and enlarges the models as it does the ball's.
    const Case cases[] = { { 1, "loop1", "burst1", false }, { 2, "loop2", "burst2", false },
        { 3, "loop3", "burst3", false }, { 4, "loop4", "burst4", false }, { 7, "loop1", "burst1", false },
        { 3, "loop3", "burst3", true } };
    for (const Case &c : cases) {
        test::TempDir dir;
        BounceScene scene(2, 0);
        ASSERT_NE(scene.app.models, nullptr);
        BounceGame *game = scene.app.game;
        game->large = c.large ? 1 : 0;
        scene.app.models->large = c.large ? 1 : 0;
        game->level = c.level;
        BounceEffects_StartLevelUp(game);
        // One member set a frame: loop, its animations, burst, its animations.
        for (u32 i = 0; i < 4; i++) {
            LevelUpFrame(scene);
        }
        EXPECT_TRUE(HoldsModel(LevelLoop(scene), c.loop)) << c.level;
        EXPECT_TRUE(HoldsModel(LevelBurst(scene), c.burst)) << c.level;
        EXPECT_EQ(LevelLoop(scene).attachedMask, 3) << c.level;
        EXPECT_EQ(LevelBurst(scene).attachedMask, 3) << c.level;
        EXPECT_TRUE(Shown(LevelBurst(scene))) << c.level;
        EXPECT_FALSE(Shown(LevelLoop(scene))) << c.level;
        EXPECT_EQ(game->levelBurst.effectPlaying, 1) << c.level;
        EXPECT_EQ(game->levelBurst.position.y, (c.large ? -8 : -20) * FX_ONE) << c.level;
        EXPECT_EQ(game->levelLoop.position.y, (c.large ? -8 : -20) * FX_ONE) << c.level;
        EXPECT_EQ(LevelBurst(scene).object.scale.x, c.large ? FX_ONE * 3 / 2 : FX_ONE) << c.level;
        // The burst's six-frame animations end on their sixth drawn frame
        // (one was drawn already); the loop takes over in the next.
        EXPECT_EQ(FramesUntilTheLoopShows(scene), 6) << c.level;
        EXPECT_EQ(game->levelBurst.effectPlaying, 0) << c.level;
        EXPECT_FALSE(Shown(LevelBurst(scene))) << c.level;
        EXPECT_EQ(game->levelLoop.effectPlaying, 1) << c.level;
        // The loop repeats its second animation only.
        const s32 before = Model3D_GetAnimFrame(&LevelLoop(scene).anims[1]);
        for (u32 i = 0; i < 5; i++) {
            LevelUpFrame(scene);
        }
        EXPECT_EQ(Model3D_GetAnimFrame(&LevelLoop(scene).anims[0]), 0) << c.level;
        EXPECT_NE(Model3D_GetAnimFrame(&LevelLoop(scene).anims[1]), before) << c.level;
        EXPECT_LT(Model3D_GetAnimFrame(&LevelLoop(scene).anims[1]), 4 * FX_ONE) << c.level;
        EXPECT_TRUE(Shown(LevelLoop(scene))) << c.level;
    }
}

TEST(BounceLevelUpTest, FollowsTheLevelAndEndsWithAFallOrAWipe)
{
    test::TempDir dir;
    BounceScene scene(2, 0);
    ASSERT_NE(scene.app.models, nullptr);
    BounceGame *game = scene.app.game;
    // The run update's level starts it.
    game->runCounter = 299;
    BounceGame_Step(game);
    ASSERT_EQ(game->level, 1);
    EXPECT_EQ(game->fx.levelUpDue, 1);
    for (u32 i = 0; i < 2; i++) {
        LevelUpFrame(scene);
    }
    // A start while it runs is dropped: the steps go on.
    BounceEffects_StartLevelUp(game);
    LevelUpFrame(scene);
    EXPECT_EQ(scene.app.models->levelUp.step, 3);
    EXPECT_EQ(game->fx.levelUpDue, 0);
    LevelUpFrame(scene);
    ASSERT_GT(FramesUntilTheLoopShows(scene), 0);
    LevelUpFrame(scene);
    ASSERT_TRUE(HoldsModel(LevelLoop(scene), "loop1"));

    // A new level frees the models and loads the new level's.
    game->level = 2;
    LevelUpFrame(scene);
    EXPECT_EQ(LevelLoop(scene).loaded, 0);
    EXPECT_EQ(LevelBurst(scene).loaded, 0);
    for (u32 i = 0; i < 4; i++) {
        LevelUpFrame(scene);
    }
    EXPECT_TRUE(HoldsModel(LevelBurst(scene), "burst2"));
    EXPECT_TRUE(Shown(LevelBurst(scene)));
    FramesUntilTheLoopShows(scene);
    EXPECT_TRUE(HoldsModel(LevelLoop(scene), "loop2"));

    // A fall ends it.
    game->level = 0;
    LevelUpFrame(scene);
    EXPECT_EQ(scene.app.models->levelUp.active, 0);
    EXPECT_EQ(LevelLoop(scene).loaded, 0);
    EXPECT_EQ(game->levelLoop.effectPlaying, 0);

    // A wipe frees what is loaded in its step, halfway through too.
    game->level = 3;
    BounceEffects_StartLevelUp(game);
    for (u32 i = 0; i < 3; i++) {
        LevelUpFrame(scene);
    }
    ASSERT_EQ(LevelBurst(scene).loaded, 1);
    LevelUpFrame(scene, true);
    EXPECT_EQ(scene.app.models->levelUp.active, 0);
    EXPECT_EQ(LevelLoop(scene).loaded, 0);
    EXPECT_EQ(LevelBurst(scene).loaded, 0);
    // Without models a start is only cleared.
    BounceEffects_StartLevelUp(game);
    BounceLevelUp_Step(nullptr, game, false);
    EXPECT_EQ(game->fx.levelUpDue, 0);
}

TEST(BounceLevelUpTest, AMissingBurstOrLoopLeavesTheRestToRun)
{
    struct Case {
        const char *what;
        std::vector<u32> cut;
        bool loop, burst, loopAnims;
        s32 frames; // after the four loading frames, until the loop shows
    };
    const Case cases[] = {
        { "burst model", { 32 }, true, false, true, 1 },
        { "burst animations", { 41, 42 }, true, true, true, 1 },
        { "loop animations", { 39, 40 }, true, true, false, 6 },
        { "every level-1 member", { 31, 32, 39, 40, 41, 42 }, false, false, false, 30 },
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        std::vector<std::vector<u8>> members = test::BounceArchiveMembers();
        for (u32 m : c.cut) {
            members[m] = std::vector<u8>(4);
        }
        BounceScene scene(2, 0, members);
        ASSERT_NE(scene.app.models, nullptr) << c.what;
        BounceGame *game = scene.app.game;
        game->level = 1;
        BounceEffects_StartLevelUp(game);
        for (u32 i = 0; i < 4; i++) {
            LevelUpFrame(scene);
        }
        EXPECT_EQ(LevelLoop(scene).loaded != 0, c.loop) << c.what;
        EXPECT_EQ(LevelBurst(scene).loaded != 0, c.burst) << c.what;
        EXPECT_EQ(LevelLoop(scene).animLoaded[1] != 0, c.loopAnims) << c.what;
        EXPECT_EQ(FramesUntilTheLoopShows(scene), c.frames) << c.what;
        // It still follows the level and ends.
        game->level = 0;
        LevelUpFrame(scene);
        EXPECT_EQ(scene.app.models->levelUp.active, 0) << c.what;
    }
}

TEST(BounceSceneTest, TheRoundHoldsItsQueueTouchSamplingEdgesAndTheWirelessShare)
{
    for (bool bucket : { true, false }) {
        test::TempDir dir;
        if (bucket) {
            test::WriteDataFile(Archive_GetPath(BOUNCE_BUCKET_ARCHIVE), test::BuildArchive({ std::vector<u8>(16) }));
        }
        {
            BounceScene scene(2, 0);
            ASSERT_TRUE(scene.up);
            EXPECT_EQ(scene.app.bucket != nullptr, bucket);
            EXPECT_EQ(scene.app.ownsTransferQueue, 1);
            EXPECT_TRUE(VramTransfer_Exists());
            EXPECT_NE(TouchScreen_GetMode(), TOUCH_SAMPLING_OFF);
            EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_EDGE_MARKING, 0);
            EXPECT_NE(DisplayRegisters.disp3dcnt & DISP3DCNT_ALPHA_BLEND, 0);
            EXPECT_EQ(PlttTransfer_GetUsedMask(SPRITE_SCREEN_MAIN) & 0xC000, 0xC000);
            // The queue takes the scene's 31 requests between two runs.
            static const u8 kColours[32] = {};
            u32 queued = 0;
            for (u32 i = 0; i < 31; i++) {
                queued += static_cast<u32>(VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, 0, kColours, sizeof kColours));
            }
            EXPECT_EQ(queued, 31u);
            VramTransfer_RunAll();
            scene.Frames(1);
            BounceScene_TearDown(&scene.app);
            scene.up = false;
            EXPECT_FALSE(VramTransfer_Exists());
            EXPECT_EQ(TouchScreen_GetMode(), TOUCH_SAMPLING_OFF);
            EXPECT_EQ(DisplayRegisters.disp3dcnt & DISP3DCNT_EDGE_MARKING, 0);
            EXPECT_EQ(scene.app.bucket, nullptr);
        }
    }
}

u16 PaletteColour(u32 base, u32 index)
{
    u16 colour;
    std::memcpy(&colour, PaletteImage + base + 2 * index, 2);
    return colour;
}

TEST(BounceSceneTest, TheMetersDimsDarkenBothBackgroundsAndTheGroupScrollMovesTheLayersApart)
{
    test::TempDir dir;
    BounceScene scene(2, 0);
    ASSERT_NE(scene.app.scenery, nullptr);
    BounceGame *game = scene.app.game;
    scene.Frames(1);
    // Colour 1 of the lower screen's sky and of the upper screen's ground.
    const u16 sky = PaletteColour(MAIN_BG_PALETTE_OFFSET, 1);
    const u16 ground = PaletteColour(SUB_BG_PALETTE_OFFSET, 1);
    ASSERT_EQ(sky, test::Rgb15(12, 20, 31));
    struct Case {
        s32 glowDim, groupDim;
        u8 r, g, b; // the sky, faded by (glowDim + groupDim) / 16
    };
    const Case cases[] = { { 4, 0, 9, 15, 23 }, { 4, 6, 4, 7, 11 }, { 0, 6, 7, 12, 19 }, { 0, 0, 12, 20, 31 } };
    for (const Case &c : cases) {
        game->fx.glowDim = c.glowDim;
        game->fx.groupDim = c.groupDim;
        scene.Frames(1);
        EXPECT_EQ(PaletteColour(MAIN_BG_PALETTE_OFFSET, 1), test::Rgb15(c.r, c.g, c.b)) << c.glowDim << " " << c.groupDim;
        if (c.glowDim + c.groupDim == 0) {
            EXPECT_EQ(PaletteColour(SUB_BG_PALETTE_OFFSET, 1), ground);
        } else {
            EXPECT_NE(PaletteColour(SUB_BG_PALETTE_OFFSET, 1), ground) << c.glowDim << " " << c.groupDim;
        }
    }
    // The scroll's three tweens at their far ends: layer 7 down 40, the
    // outer layers 80 one way, the inner ones 80 the other.
    const s32 ends[3] = { 40, 80, -80 };
    for (u32 i = 0; i < 3; i++) {
        game->fx.scroll[i].value = ends[i] * FX_ONE;
    }
    scene.Frames(1);
    BgConfig *bg = scene.app.scene->bg;
    EXPECT_EQ(Bg_GetYOffset(bg, 7), 40);
    EXPECT_EQ(Bg_GetXOffset(bg, 5), 80);
    EXPECT_EQ(Bg_GetXOffset(bg, 1), 80);
    EXPECT_EQ(Bg_GetXOffset(bg, 6), -80);
    EXPECT_EQ(Bg_GetXOffset(bg, 2), -80);
    EXPECT_EQ(Bg_GetXOffset(bg, 3), 0);
    for (BounceTween &tween : game->fx.scroll) {
        tween.value = 0;
    }
    scene.Frames(1);
    EXPECT_EQ(Bg_GetYOffset(bg, 7), 0);
    EXPECT_EQ(Bg_GetXOffset(bg, 6), 0);
}

int RunToGoldens()
{
    test::ResetGeometry();
    test::OpenCaptureWindow();
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    int failures = 0;
    {
        BounceScene scene(4, 0);
        if (scene.app.scenery == nullptr) {
            std::printf("no scenery\n");
            return 1;
        }
        BounceGame *game = scene.app.game;
        // BEN plays with a level badge, CAT has fallen and its icons drop,
        // DEE waits; the curtains close in, a burst flies.
        game->iconPair[1] = BOUNCE_ICONS_PLAYING;
        game->iconPair[2] = BOUNCE_ICONS_FALLEN;
        game->iconPair[3] = BOUNCE_ICONS_WAITING;
        game->fx.drops[2].active = 1;
        game->fx.drops[2].y = 20 * FX_ONE;
        game->fx.badges[1].active = 1;
        game->fx.badges[1].scale = FX_ONE;
        const s32 curtainY[BOUNCE_CURTAINS] = { 150, 150, 176, 176 };
        for (u32 i = 0; i < BOUNCE_CURTAINS; i++) {
            game->fx.curtainY[i] = curtainY[i];
        }
        game->fx.particlesRunning = 1;
        for (u32 i = 0; i < BOUNCE_PARTICLES; i++) {
            BounceParticle &p = game->fx.particles[i];
            p.visible = 1;
            p.animation = static_cast<u8>(i % 11 + 1);
            p.x = 128 + static_cast<s32>(i % 6) * 12 - 30;
            p.y = 40 + static_cast<s32>(i / 6) * 10;
        }
        // The group banner's fronts below and backs above, two sparks
        // and the demo's hand on the touch screen.
        game->fx.banner.active = 1;
        for (u32 i = 0; i < BOUNCE_BANNER_PARTS; i++) {
            BounceBannerPart &part = game->fx.banner.parts[i];
            part.shown = 1;
            part.x = (i % 2 == 0 ? 80 : 176) * FX_ONE;
            part.y = (i < 2 ? 110 : 140) * FX_ONE;
            part.palette = i < 2 ? 4 + static_cast<s32>(i) : 0;
        }
        for (u32 slot = 0; slot < 2; slot++) {
            BounceSpark &spark = game->fx.sparks[slot];
            spark.active = 1;
            for (u32 j = 0; j < 3; j++) {
                spark.x[j] = (40 + 160 * static_cast<s32>(slot) + 10 * static_cast<s32>(j)) * FX_ONE;
                spark.y[j] = (100 - 8 * static_cast<s32>(j)) * FX_ONE;
            }
        }
        game->handVisible = 1;
        scene.Frames(4);
        std::printf("icons %u %u %u\n", BounceScenery_GetIconPair(scene.app.scenery, 1),
            BounceScenery_GetIconPair(scene.app.scenery, 2), BounceScenery_GetIconPair(scene.app.scenery, 3));
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_icons_curtains_burst_banner.png") != 0;
    }
    {
        BounceScene scene(3, 1);
        scene.app.nameWindowsShown = 1;
        scene.app.helpShown = 1;
        scene.Frames(3);
        const BounceScenery *s = scene.app.scenery;
        std::printf("windows %d %d %d\n", Window_IsInUse(&s->names[0]), Window_IsInUse(&s->names[1]),
            Window_IsInUse(&s->help));
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_name_and_help_windows.png") != 0;
        scene.app.nameWindowsShown = 0;
        scene.app.helpShown = 0;
        scene.Frames(2);
        std::printf("removed %d %d\n", Window_IsInUse(&s->names[0]), Window_IsInUse(&s->help));
    }
    {
        // Left alone on the ball, the figure tips under the pushes: drawn
        // at the first frame its height is below upright.
        BounceScene scene(2, 0);
        BounceGame *game = scene.app.game;
        // Level 1's pushes have a sideways part.
        game->level = 1;
        game->runCounter = 300;
        Random_SetSeed(4321);
        s32 frames = 0;
        while (frames < 400 && BounceGame_Height(game) > 60) {
            BounceGame_Step(game);
            scene.Frames(1);
            frames++;
        }
        std::printf("tipped h %d pose %d variant %d\n", BounceGame_Height(game), game->figurePose,
            game->figureVariant);
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_figure_tipping.png") != 0;
    }
    // Drawn after the other scenes in the same process: nothing of theirs
    // (the standing figure, another ball) may stay in the picture.
    {
        // The figure falls: the falling figure stands in for it; the glow
        // and the decorations of run stage 5 are up.
        BounceScene scene(2, 1);
        BounceGame *game = scene.app.game;
        game->figureVariant = 1;
        game->fx.glowShown = 1;
        game->fx.decorationsShown = 1;
        for (u32 i = 0; i < BOUNCE_DECORATIONS; i++) {
            const s32 side = i % 2 == 0 ? -1 : 1;
            game->decorations[i].position = { side * 12 * static_cast<s32>(i / 2 + 1) * FX_ONE, 10 * FX_ONE, 0 };
        }
        scene.Frames(2);
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_falling_glow_decorations.png") != 0;
        std::printf("variant shown %d %d\n", Model3D_GetObjectVisible(&scene.app.models->objects[BOUNCE_OBJECT_FALLING].object),
            Model3D_GetObjectVisible(&scene.app.models->objects[BOUNCE_OBJECT_FIGURE].object));
    }
    {
        // Level 2 reached: the burst over the figure's head, then the loop
        // that stays above it while the level holds.
        BounceScene scene(2, 0);
        BounceGame *game = scene.app.game;
        game->level = 2;
        BounceEffects_StartLevelUp(game);
        for (u32 i = 0; i < 6; i++) {
            LevelUpFrame(scene);
        }
        std::printf("burst shown %d loop shown %d\n", Shown(LevelBurst(scene)) ? 1 : 0,
            Shown(LevelLoop(scene)) ? 1 : 0);
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_level_up_burst.png") != 0;
        const s32 frames = FramesUntilTheLoopShows(scene);
        LevelUpFrame(scene);
        std::printf("loop after %d burst shown %d loop shown %d\n", frames, Shown(LevelBurst(scene)) ? 1 : 0,
            Shown(LevelLoop(scene)) ? 1 : 0);
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_level_up_loop.png") != 0;
    }
    {
        // Run stage 5 from the meters themselves: the glow, both curtain
        // pairs risen, the decorations and the particle burst twelve
        // frames into its first round.
        BounceScene scene(2, 0);
        BounceGame *game = scene.app.game;
        BounceEffects_StartMeters(game);
        game->runStage = 5;
        s32 burstFrames = 0;
        for (u32 i = 0; i < 60 && burstFrames < 12; i++) {
            BounceEffects_Step(game, false);
            scene.Frames(1);
            if (game->fx.particlesRunning != 0) {
                burstFrames = game->fx.particleFrames;
            }
        }
        u32 visible = 0;
        for (const BounceParticle &p : game->fx.particles) {
            visible += p.visible;
        }
        std::printf("run stage 5: burst frame %d, %u particles shown, curtains %d %d %d %d\n", burstFrames,
            visible, game->fx.curtainY[0], game->fx.curtainY[1], game->fx.curtainY[2], game->fx.curtainY[3]);
        failures += test::CompareEachCompositorWithGolden([&] { scene.Still(); }, __FILE__,
            "bounce_run_stage_five_burst.png") != 0;
    }
    std::fflush(stdout);
    return failures;
}

TEST(BounceSceneGoldenTest, TheScenesLayersIconsCurtainsAndBurstShow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGoldens(); }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("icons 1 3 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("windows 1 1 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("removed 0 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("variant shown 1 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("tipped h 58 pose 0 variant 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("burst shown 1 loop shown 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("burst shown 0 loop shown 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("run stage 5: burst frame 12, 24 particles shown, curtains 188 188 176 176\n"),
        std::string::npos)
        << child.output;
}

} // namespace
