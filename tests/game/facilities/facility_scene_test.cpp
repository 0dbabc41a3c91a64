// The complex's scene: every row of the scene table on screen, the camera,
// teardown, actors and their command lists, save and restore around a
// child, and hostile room graphics.
#include "facility_fixture.h"

#include "game/facilities/scene/facility_scene_internal.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/sprites/sprite.h"
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/text/text_printer.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "support/assert_counter.h"
#include "g2d_resource/resource_file.h"
#include "support/facility_room_archive.h"
#include "support/g2d_file_builder.h"
#include "support/game_data_builder.h"
#include "support/grid_world_archives.h"
#include "support/lz77_encoder.h"

#include <algorithm>
#include <cstring>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Builds facility scenes from test archives and checks what reaches the display registers, video
// memory, palettes and actor records. A test opens an engine and a scene, adds actors through Add,
// steps the scene's tasks with Frames and then reads the state back. Actor records live in system_
// and outlast a scene, whereas objects, sprites and command lists go with it. Tests that open
// several scenes therefore destroy the scene, free the engine and, where actors were added, clear
// the records before the next pass. Lines from the graphics log are collected apart from the
// facility log.
class FacilitySceneTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        // The collected lines are static and survive from one test to the next, so they are
        // emptied before the sink is set.
        sinkLines().clear();
        GameLog_SetSink(GAME_LOG_GRAPHICS, CaptureGraphics);
    }
    void TearDown() override
    {
        // The sink goes first, so nothing logged during the fixture's own teardown is collected.
        GameLog_SetSink(GAME_LOG_GRAPHICS, nullptr);
        FacilityFixture::TearDown();
    }

    // Static because CaptureGraphics is handed over as a plain function pointer and has no fixture
    // object to reach.
    static std::vector<std::string> &sinkLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static void CaptureGraphics(const char *line) { sinkLines().emplace_back(line); }

    // An engine for the scene (the room's script idles) and its scene.
    FacilityScene *OpenScene(u8 scene)
    {
        // Nothing here closes an earlier engine or scene; a loop that calls this again has to do
        // that itself. The result is null if the scene could not be made.
        args_.sceneId = scene;
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::End);
        Open(b, {}, false);
        FacilitySystem_CreateScene(&system_);
        return system_.scene;
    }

    // Loads the look before adding the actor, since the sprite is made from graphics that are
    // already resident. With index -1 the scene picks the record, and the first actor added that
    // way is found in actors[0]; any other index names the record itself.
    GridObject *Add(u16 actorId, s16 x, s16 y, u8 direction, u8 visible = 1, s32 index = -1, u16 look = 3)
    {
        const FacilityActorGraphics graphics { look, GRID_CHAR_KIND_WALKING };
        FacilityScene_LoadActorGraphics(system_.scene, &graphics);
        const FacilityActorDesc desc { look, 0, actorId, x, y, direction, visible, 0 };
        return FacilityScene_AddActor(system_.scene, &desc, index);
    }

    // Calls the scene's tasks directly, without the main task list or a V-blank, so scheduled
    // background changes still wait after it.
    void Frames(int n)
    {
        for (int i = 0; i < n; i++) {
            FacilityScene_RunTasks(system_.scene);
        }
    }
};

TEST_F(FacilitySceneTest, EveryRowOfTheSceneTableShowsItsLayers)
{
    for (u8 s = 0; s < FACILITY_SCENE_COUNT; s++) {
        SCOPED_TRACE(static_cast<int>(s));
        ASSERT_NE(OpenScene(s), nullptr);
        const BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
        const bool mode5 = FacilitySceneInfo_Get(s, FACILITY_SCENE_MODE) == 5;
        // 0xFFFF in field 9 marks a row without a second map layer.
        const bool second = FacilitySceneInfo_Get(s, 9) != 0xFFFF;
        const bool flagA = FacilitySceneInfo_Get(s, 12) == 1;
        EXPECT_EQ(config->layers[3].type, mode5 ? BG_TYPE_EXTENDED_AFFINE : BG_TYPE_TEXT);
        EXPECT_EQ(config->layers[3].colorMode, mode5 ? 1 : 0);
        // Mode 0 rooms are drawn by the map view into a 64 x 32 text layer.
        EXPECT_EQ(config->layers[3].screenSize, flagA ? FacilitySceneInfo_Get(s, 4) : static_cast<u32>(BG_SCREEN_SIZE_64x32));
        // Scrollers exist only in rooms without flag A, and the second one also needs a second
        // layer to move.
        EXPECT_EQ(system_.scene->scroller != nullptr, !flagA);
        EXPECT_EQ(system_.scene->scroller2 != nullptr, !flagA && second);
        const u32 layers = Display_GetMainLayers();
        EXPECT_NE(layers & DISPLAY_LAYER_BG3, 0u);
        EXPECT_NE(layers & DISPLAY_LAYER_BG1, 0u);
        // Scene 16's hook hides the second layer; 3, 12 and 16 set their own
        // priorities (the hooks' test).
        EXPECT_EQ((layers & DISPLAY_LAYER_BG2) != 0, second && s != 16);
        if (s != 3 && s != 12 && s != 16) {
            EXPECT_EQ(Bg_GetPriority(config, 3), 3u);
            EXPECT_EQ(Bg_GetPriority(config, 2), 1u);
        }
        // The map's tiles and something of its tilemap arrived.
        const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(config, 3));
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map[0], 0);
        // The floor covers the upper screen: no clear entry in its window
        // (a 256-colour layer reads rows of 32 or 64 entries, the map
        // view's text layer 32 x 32 blocks).
        const u32 size = config->layers[3].screenSize;
        // Checks the 32 x 24 entries of one screen. In a mode 5 room the entry at column 5 of row
        // 2 is 2 * 64 + 5 = 133 on a 64 x 64 layer and 2 * 32 + 5 = 69 on a narrower one; text
        // layers go through Bg_GetTilemapIndex because their entries are stored block by block.
        u32 clear = 0;
        for (u32 y = 0; y < 24; y++) {
            for (u32 x = 0; x < 32; x++) {
                const u32 row = size == BG_SCREEN_SIZE_64x64 ? 64 : 32;
                clear += map[mode5 ? y * row + x : Bg_GetTilemapIndex(x, y, size)] == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(clear, 0u);
        if (!mode5) {
            EXPECT_NE(PaletteRam_GetMainBg()[1], 0) << "line 0 of the map's palette";
        }
        EXPECT_EQ(PaletteRam_GetMainBg()[0], 0) << "black backdrop";
        EXPECT_NE(PaletteRam_GetSubBg()[1], 0) << "the lower screen's palette";
        // front() is evaluated only when the expectation fails, and then the list has at least one
        // line.
        EXPECT_TRUE(sinkLines().empty()) << sinkLines().front();
        // The scene is taken down while its engine still exists; the pointer is then cleared so
        // that nothing later uses the freed engine.
        FacilitySystem_DestroyScene(&system_);
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
    }
}

TEST_F(FacilitySceneTest, SceneHooksSetPrioritiesBlendAndHideTheSecondLayer)
{
    struct Case {
        u8 scene;
        // A lower number is drawn in front: in scene 3 the second layer has 3 and the map 2, so
        // the map covers it.
        s32 priorities[4]; // BG0-BG3
        bool blend;
        bool bg2Shown;
    };
    const Case cases[] = {
        { 0, { 0, 0, 1, 3 }, false, true },
        { 3, { 0, 0, 3, 2 }, false, true },
        { 4, { 0, 0, 1, 3 }, true, false },
        { 12, { 2, 0, 2, 3 }, true, true },
        { 16, { 1, 0, 2, 3 }, true, false },
        { 5, { 0, 0, 1, 3 }, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scene));
        // No scene heap may be left over from the pass before, or the next scene could not create
        // its own.
        const u32 before = Heap_Exists(FACILITY_SCENE_HEAP) ? 1 : 0;
        EXPECT_EQ(before, 0u);
        ASSERT_NE(OpenScene(c.scene), nullptr);
        for (u32 layer = 0; layer < 4; layer++) {
            // The priority is the low two bits of each background control register, so the rest is
            // masked off.
            EXPECT_EQ(DisplayRegisters.main.bgcnt[layer] & 3u, static_cast<u32>(c.priorities[layer])) << layer;
        }
        const u32 bldcnt = DisplayRegisters.main.blend.bldcnt;
        // Bit 0 makes BG0 the first target, bit 6 selects alpha blending, and 60 << 8 sets bits 10
        // to 13, which are BG2, BG3, sprites and backdrop as second targets. Together that is
        // 0x3C41; scenes without blending must leave the register at 0.
        EXPECT_EQ(bldcnt, c.blend ? (1u | 1u << 6 | 60u << 8) : 0u);
        if (c.blend) {
            EXPECT_EQ(DisplayRegisters.main.blend.bldalpha, 20u | 20u << 8);
        }
        EXPECT_EQ((Display_GetMainLayers() & DISPLAY_LAYER_BG2) != 0, c.bg2Shown);
        // Of the scenes listed here only scene 0 gets a hook word.
        EXPECT_EQ(system_.scene->hookWord != nullptr, c.scene == 0);
        FacilitySystem_DestroyScene(&system_);
        EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0u) << "colour effects off";
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
    }
}

TEST_F(FacilitySceneTest, TeardownLeavesThePalettesWhiteAndHeap94Gone)
{
    ASSERT_NE(OpenScene(3), nullptr);
    EXPECT_TRUE(Heap_Exists(FACILITY_SCENE_HEAP));
    Add(7, 32, 32, 1);
    // Four steps at 8 frames each would take 32 frames, so after the 3 frames below the list is
    // still in the middle of its first step when the scene goes.
    const u16 list[] = { 5, 4, FACILITY_MARK_LIST_END, 0 };
    ASSERT_TRUE(FacilityScene_StartCommandList(&system_, 7, list, 4));
    EXPECT_EQ(system_.engine->runningLists, 1);
    Frames(3);
    FacilitySystem_DestroyScene(&system_);
    // The count must drop even though the list never reached its end marker; otherwise a script
    // waiting for it would wait forever.
    EXPECT_EQ(system_.engine->runningLists, 0) << "a waiting command ends";
    EXPECT_EQ(system_.actors[0].commandList, nullptr);
    EXPECT_FALSE(Heap_Exists(FACILITY_SCENE_HEAP));
    for (u16 *palette : { PaletteRam_GetMainBg(), PaletteRam_GetMainObj(), PaletteRam_GetSubBg(),
             PaletteRam_GetSubObj() }) {
        // 0x7FFF is white in 15-bit colour. Entries 0 and 255 are the two ends of each 256-colour
        // palette.
        EXPECT_EQ(palette[0], 0x7FFF);
        EXPECT_EQ(palette[255], 0x7FFF);
    }
    EXPECT_EQ(Display_GetMainLayers(), 0u);
    // The main task list runs on without the scene's tasks.
    SysTask_RunList(SysTask_GetMainList());
    EXPECT_EQ(system_.actors[0].desc.actorId, 7) << "the records outlive the scene";
}

TEST_F(FacilitySceneTest, SetUpStartsFromEmptyVramAndSetsTheTextFlags)
{
    struct Image {
        u8 *bytes;
        u32 size;
    };
    // sizeof gives the full size only because these names are arrays; pointers in their place
    // would fill just a few bytes.
    const Image images[] = { { MainBgImage, sizeof MainBgImage }, { SubBgImage, sizeof SubBgImage },
        { MainObjImage, sizeof MainObjImage }, { SubObjImage, sizeof SubObjImage } };
    for (u8 scene : { 0, 5 }) {
        SCOPED_TRACE(static_cast<int>(scene));
        // What an application before left behind, and its text flags.
        for (const Image &image : images) {
            std::memset(image.bytes, 0xA5, image.size);
        }
        // These flags are set to what the scene must not keep: auto scroll 2, speed-up and touch
        // advance.
        TextRender_SetAutoScroll(2);
        TextRender_SetCanSpeedUp(1);
        TextRender_SetTouchAdvance(1);
        ASSERT_NE(OpenScene(scene), nullptr);
        for (const Image &image : images) {
            // Not one byte may keep the fill value. This also relies on the test graphics
            // themselves holding no 0xA5, so new test data with that byte would fail here.
            EXPECT_EQ(std::count(image.bytes, image.bytes + image.size, 0xA5), 0);
        }
        const u8 textFlags = TEXT_RENDER_AUTO_ADVANCE | TEXT_RENDER_AUTO_INPUT_ENDS_WAIT | TEXT_RENDER_CAN_SPEED_UP
            | TEXT_RENDER_TOUCH_ADVANCE;
        // The mask limits the check to four flags. While the scene lives only auto advance is set,
        // and after teardown none of the four is.
        EXPECT_EQ(TextRender_GetFlags() & textFlags, TEXT_RENDER_AUTO_ADVANCE);
        FacilitySystem_DestroyScene(&system_);
        EXPECT_EQ(TextRender_GetFlags() & textFlags, 0);
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
    }
}

TEST_F(FacilitySceneTest, TheCameraFollowsRecord31OrStaysWhereItWas)
{
    ASSERT_NE(OpenScene(5), nullptr);
    // This actor takes a record other than the player's, so the camera must not follow it although
    // it stands at the same spot as the player added later.
    Add(1, 160, 128, 1);
    Frames(2);
    // Starting from -1 proves that the zeros below were written by the call.
    s16 x = -1;
    s16 y = -1;
    FacilityScene_GetCamera(system_.scene, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    Add(2, 160, 128, 1, 1, FACILITY_PLAYER_RECORD);
    Frames(1);
    FacilityScene_GetCamera(system_.scene, &x, &y);
    // The camera lies 112 pixels left of and 96 above the player's position: 160 - 112 = 48 and
    // 128 - 96 = 32.
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 32);
    // Flag A = 1: the map layers scroll with the camera at the next V-blank.
    Bg_RunScheduledUpdates(FacilityScene_GetBgConfig(system_.scene));
    EXPECT_EQ(Bg_GetXOffset(FacilityScene_GetBgConfig(system_.scene), 3), 48);
    EXPECT_EQ(Bg_GetYOffset(FacilityScene_GetBgConfig(system_.scene), 2), 32);
}

TEST_F(FacilitySceneTest, SceneThreeKeepsItsSecondLayerStill)
{
    ASSERT_NE(OpenScene(3), nullptr);
    Add(2, 200, 160, 1, 1, FACILITY_PLAYER_RECORD);
    Frames(1);
    BgConfig *config = FacilityScene_GetBgConfig(system_.scene);
    Bg_RunScheduledUpdates(config);
    // The map follows the player, 200 - 112 = 88, while the second layer stays at 0 under the same
    // camera.
    EXPECT_EQ(Bg_GetXOffset(config, 3), 88);
    EXPECT_EQ(Bg_GetXOffset(config, 2), 0);
}

TEST_F(FacilitySceneTest, CommandListsStepWaitAndEnd)
{
    struct Case {
        const char *name;
        std::vector<u16> list;
        int frames;       // frames until the list has ended
        u32 x, y;         // where the actor stands then
        bool logged;
    };
    // A list is made of pairs, a code and a count. Code 5 with count 2 moves 2 * 16 pixels down in
    // 2 * 8 frames, and frame 17 meets the end marker. The code above 40 stops its list at once,
    // so the step after it is not taken and the actor stays at 32, 32. The list without a marker
    // finishes its step in 8 frames and ends, logged, on the ninth, where its length runs out.
    const Case cases[] = {
        { "two steps down", { 5, 2, FACILITY_MARK_LIST_END, 0 }, 17, 32, 64, false },
        { "a wait of 4 frames", { 34, 7, FACILITY_MARK_LIST_END, 0 }, 6, 32, 32, false },
        { "turn left, one fast step", { 2, 1, 15, 1, FACILITY_MARK_LIST_END, 0 }, 6, 48, 32, false },
        { "a code above 40", { 41, 1, 5, 1, FACILITY_MARK_LIST_END, 0 }, 2, 32, 32, true },
        { "no end marker", { 7, 1 }, 9, 48, 32, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(OpenScene(3), nullptr);
        test::FacilityLogLines().clear();
        GridObject *object = Add(9, 32, 32, 1);
        // The length is counted in u16 entries, not in bytes, and is what stops a list that has no
        // end marker.
        ASSERT_TRUE(FacilityScene_StartCommandList(&system_, 9, c.list.data(), static_cast<u32>(c.list.size())));
        // Checking one frame before the end and again at the end pins the duration exactly: a list
        // that ends early fails as well as one that ends late.
        Frames(c.frames - 1);
        EXPECT_EQ(system_.engine->runningLists, 1) << "still running a frame before";
        Frames(1);
        EXPECT_EQ(system_.engine->runningLists, 0);
        EXPECT_EQ(system_.actors[0].commandList, nullptr);
        EXPECT_EQ(GridObject_GetPosition(object), GridPos_Pack(static_cast<u16>(c.x), static_cast<u16>(c.y)));
        EXPECT_EQ(LogCount("list") > 0, c.logged);
        FacilitySystem_DestroyScene(&system_);
        // The records outlive the scene, so without this the next actor would not land in
        // actors[0], where the checks look.
        FacilitySystem_ClearActors(&system_);
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
    }
}

TEST_F(FacilitySceneTest, AHiddenActorComesBackAsItWasAfterAChild)
{
    ASSERT_NE(OpenScene(3), nullptr);
    // Record 5 is named outright and visible is 0, so a restore that falls back to the first free
    // record or to a shown sprite is caught.
    GridObject *object = Add(4, 64, 48, GRID_DIR_LEFT, 0, 5);
    ASSERT_NE(object, nullptr);
    const s16 words[3] = { 3, -2, 7 };
    FacilityScene_SetActorProgram(&system_, 4, 1, words, 3);
    u8 program[16];
    // Copied before any frame runs: the program must come through the two frames as well as
    // through the save and restore.
    std::memcpy(program, system_.actors[5].program, sizeof program);
    Frames(2);
    // The state has to be saved while the objects still exist. Restoring in turn needs the new
    // scene, because objects and sprites are made again in it.
    FacilityScene_SaveState(system_.scene);
    FacilitySystem_DestroyScene(&system_);
    EXPECT_EQ(system_.actors[5].object, nullptr);
    FacilitySystem_CreateScene(&system_);
    FacilityScene_RestoreState(system_.scene);
    const FacilityActorRecord &record = system_.actors[5];
    ASSERT_NE(record.object, nullptr);
    EXPECT_EQ(GridObject_GetPosition(record.object), GridPos_Pack(64, 48));
    EXPECT_EQ(GridObject_GetParam(record.object, GRID_PARAM_DIRECTION), GRID_DIR_LEFT);
    ASSERT_NE(record.sprite, nullptr);
    EXPECT_EQ(GridSprite_IsVisible(record.sprite), 0u);
    EXPECT_EQ(std::memcmp(record.program, program, sizeof program), 0);
    EXPECT_EQ(FacilityScene_CountActors(system_.scene), 1u);
    // The look was loaded only in the first scene, so the restore has to load it again for the
    // sprite.
    EXPECT_TRUE(GridSpriteSet_IsCharacterLoaded(system_.scene->sprites, 3));
}

TEST_F(FacilitySceneTest, LimitsChangeNothingAndAreLogged)
{
    ASSERT_NE(OpenScene(5), nullptr);
    // Fills all 32 records, 16 actors to a row and 16 pixels apart; actor 17, for example, stands
    // at 16, 16.
    for (u16 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
        ASSERT_NE(Add(i, static_cast<s16>(16 * (i % 16)), static_cast<s16>(16 * (i / 16)), 1), nullptr);
    }
    {
        test::AssertCounter asserts;
        // The 33rd actor finds no record: one assert, a null result and an unchanged count.
        EXPECT_EQ(Add(99, 0, 0, 1), nullptr);
        EXPECT_EQ(asserts.count(), 1);
    }
    EXPECT_EQ(FacilityScene_CountActors(system_.scene), FACILITY_ACTOR_COUNT);
    // These 24 looks include look 3, already resident from the actors above, so they fill the 24
    // slots exactly.
    const u16 looks[] = { 0, 97, 3, 5, 11, 31, 50, 51, 62, 70, 6, 7, 13, 14, 35, 37, 42, 63, 4, 8, 52, 53, 2, 15 };
    for (u16 look : looks) {
        const FacilityActorGraphics graphics { look, GRID_CHAR_KIND_STANDING };
        FacilityScene_LoadActorGraphics(system_.scene, &graphics);
    }
    const FacilityActorGraphics again { 3, GRID_CHAR_KIND_WALKING };
    FacilityScene_LoadActorGraphics(system_.scene, &again); // already resident: no slot taken
    const FacilityActorGraphics extra { 16, GRID_CHAR_KIND_WALKING };
    test::AssertCounter asserts;
    // Look 16 would be the 25th. It must be dropped with one assert and must not push out a look
    // already in a slot.
    FacilityScene_LoadActorGraphics(system_.scene, &extra);
    EXPECT_EQ(asserts.count(), 1);
    for (const FacilityActorGraphics &slot : system_.graphics) {
        EXPECT_NE(slot.id, 16);
    }
    EXPECT_EQ(LogCount("no actor record"), 1u);
    EXPECT_EQ(LogCount("25th"), 1u);
    // No actor has id 200, so the call fails whatever the list holds; looks serves merely as some
    // array of u16.
    EXPECT_FALSE(FacilityScene_StartCommandList(&system_, 200, looks, 2));
}

TEST_F(FacilitySceneTest, HostileRoomGraphicsShowWhatTheyCould)
{
    struct Case {
        const char *name;
        u32 member;
        std::vector<u8> bytes;
    };
    // Each row replaces one member of an otherwise whole room archive. The wrong-kind row puts
    // member 129, the palette, where the tiles belong. The last row has no bytes because its
    // member is built in the loop.
    const Case cases[] = {
        { "map tilemap missing", 1, {} },
        { "map tilemap short", 1, { 0x10, 0x40, 0, 0 } },
        { "tiles of the wrong kind", 0, test::FacilityRoomMembers()[129] },
        { "palette missing", 129, {} },
        { "lower screen missing", 125, {} },
        { "room over 64 tiles", 3, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<u8>> members = test::FacilityRoomMembers();
        members[c.member] = c.bytes;
        if (std::string(c.name) == "room over 64 tiles") {
            test::ScreenDesc screen;
            // The size is in pixels and the entries are in tiles: 65 x 8 tiles are 520 x 64 pixels
            // and 520 entries, one column more than a room may have.
            screen.width = 65 * 8;
            screen.height = 8 * 8;
            screen.entries.assign(65 * 8, 1);
            members[3] = test::EncodeLz77(test::G2dFile(G2D_BLOCK_SCREEN, test::ScreenBlockData(screen)), false);
        }
        // Written before OpenScene, which reads the room's members while it creates the scene.
        test::WriteFacilityRoomArchive(members);
        sinkLines().clear();
        test::FacilityLogLines().clear();
        ASSERT_NE(OpenScene(0), nullptr);
        Add(1, 32, 32, 1);
        Frames(3);
        FacilityScene_SaveState(system_.scene);
        FacilitySystem_DestroyScene(&system_);
        // The actor still goes through a save and a teardown with the damaged room, and its
        // position must reach the record.
        EXPECT_EQ(system_.actors[0].desc.x, 32) << "no save lost";
        FacilitySystem_ClearActors(&system_);
        FacilityScriptEngine_Free(system_.engine);
        system_.engine = nullptr;
    }
}

TEST_F(FacilitySceneTest, MissingLooksAreLoggedAndTheActorStaysUndrawn)
{
    std::vector<std::vector<u8>> character = test::GridCharacterArchiveMembers({ { 0 } });
    character[14 + 2 * 2] = { 1, 2, 3 }; // code 3's sheet short
    test::WriteGameArchive(GRID_CHAR_ARCHIVE, character);
    ASSERT_NE(OpenScene(5), nullptr);
    GridObject *object = Add(1, 32, 32, 1);
    // The object exists without a sprite: a look that cannot be loaded costs the drawing, not the
    // actor.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(system_.actors[0].sprite, nullptr);
    // Look 999 is unknown, which is a different case from a damaged sheet: this actor gets a
    // sprite after all.
    const FacilityActorDesc outside { 999, 0, 2, 48, 48, 1, 1, 0 };
    ASSERT_NE(FacilityScene_AddActor(system_.scene, &outside, -1), nullptr);
    EXPECT_NE(system_.actors[1].sprite, nullptr) << "drawn with the first look";
    Frames(2);
    EXPECT_FALSE(sinkLines().empty());
}

// Every look brings its own palette and the room leaves the wireless
// icon's two of the 16 main sprite palettes alone: past the 14th look the
// actors stay undrawn, logged, and the reserved palettes keep their colours.
TEST_F(FacilitySceneTest, LooksPastTheFourteenFreeSpritePalettesLeaveTheirActorsUndrawn)
{
    const u16 looks[FACILITY_GRAPHICS_SLOTS] = { 0, 97, 3, 5, 11, 31, 50, 51, 62, 70, 6, 7, 13, 14, 35, 37, 42, 63,
        4, 8, 52, 53, 2, 15 };
    std::vector<test::GridCharacterSpec> specs;
    for (u16 look : looks) {
        specs.push_back({ look });
    }
    test::WriteGridCharacterArchive(specs);
    ASSERT_NE(OpenScene(5), nullptr);
    // Each palette has 16 colours, so this points at entry 224, the start of palette 14; 32
    // entries cover palettes 14 and 15. The marker value is written after the scene is open, so
    // only the loading of looks and actors can overwrite it.
    u16 *reserved = PaletteRam_GetMainObj() + 14 * 16;
    std::fill(reserved, reserved + 32, u16 { 0x1234 });
    for (u16 look : looks) {
        const FacilityActorGraphics graphics { look, GRID_CHAR_KIND_STANDING };
        FacilityScene_LoadActorGraphics(system_.scene, &graphics);
    }
    for (u16 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
        // Record i gets look i % 24, so records 24 to 31 reuse the first eight looks. The
        // positions form rows of eight; record 10 stands at 64, 48.
        const FacilityActorDesc desc { looks[i % FACILITY_GRAPHICS_SLOTS], 0, i, static_cast<s16>(32 * (i % 8)),
            static_cast<s16>(48 * (i / 8)), 1, 1, 0 };
        ASSERT_NE(FacilityScene_AddActor(system_.scene, &desc, i), nullptr);
    }
    Frames(2);
    // The player's look (code 0) and the next 13: looks 0-13 of the list.
    u32 drawn = 0;
    for (u32 i = 0; i < FACILITY_ACTOR_COUNT; i++) {
        const bool paletted = i % FACILITY_GRAPHICS_SLOTS < 14;
        EXPECT_EQ(FacilityScene_GetActorSprite(system_.scene, i) != nullptr, paletted) << i;
        drawn += FacilityScene_GetActorSprite(system_.scene, i) != nullptr ? 1 : 0;
    }
    // Records 0 to 13 and 24 to 31 have a palette, 14 + 8 = 22; records 14 to 23 stay undrawn.
    EXPECT_EQ(drawn, 22u);
    EXPECT_TRUE(std::all_of(reserved, reserved + 32, [](u16 c) { return c == 0x1234; }));
    EXPECT_FALSE(sinkLines().empty());
}

TEST_F(FacilitySceneTest, WithoutHeap94TheRoomRunsWithoutAScene)
{
    // The test takes the scene's heap id first, so creating the scene fails.
    ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, FACILITY_SCENE_HEAP, 0x100), 0);
    test::AssertCounter asserts;
    EXPECT_EQ(OpenScene(1), nullptr);
    EXPECT_EQ(LogCount("heap 94"), 1u);
    // From here on system_.scene is null, and the calls below must return failure or do nothing
    // instead of reaching into it.
    EXPECT_FALSE(FacilityMessage_OpenWindow(system_.engine));
    EXPECT_EQ(FacilityScene_AddActor(system_.scene, nullptr, -1), nullptr);
    EXPECT_FALSE(FacilityScene_StartCommandList(&system_, 1, nullptr, 0));
    FacilityScene_RunActorPrograms(&system_);
    // A missing scene must not end the facility: the room goes on without a picture.
    EXPECT_EQ(system_.end, 0);
    // The test made this heap itself, so no scene teardown removes it.
    Heap_Destroy(FACILITY_SCENE_HEAP);
}

} // namespace
