// The whole departure on the walk field: kinds without a ship go straight
// to the scene, kind 3 needs its ship prop near the player and sails it
// out before the player arrives at the destination. Each frame also runs
// the sound layer, as the main loop does: the music fade waits on it.
#include "game/field_effects/scenes/ship_departure.h"

#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/scene3d/camera.h"
#include "game/scenes/demos/ship_scenes.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "global3d/global3d.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/land_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/script_builder.h"
#include "support/ship_scene_archive.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kPlayerX = 10;
constexpr s32 kPlayerZ = 10;
constexpr s32 kShipX = kPlayerX + 2;
constexpr s32 kShipZ = kPlayerZ - 1;
constexpr u8 kArrivalDirection = 2;
constexpr u16 kScriptResult = 0x4000; // a saved variable: it outlives the run

// The archive is sized by the stop sound's id plus one, so both ids index an entry in it. Only
// these two entries get a timed sequence.
test::SoundArchiveDesc ShipSounds()
{
    test::SoundArchiveDesc archive = test::SparseSoundArchive(SHIP_SOUND_STOP + 1);
    archive.sequences[SHIP_SOUND_HORN] = test::TimedSequence(4, 3);
    archive.sequences[SHIP_SOUND_STOP] = test::TimedSequence(4, 3);
    return archive;
}

// Map script 1: the departure of the kind with the destination in three
// variables, then a result the script sets once the command has ended.
std::vector<u8> DepartureScript(u8 kind)
{
    test::ScriptBuilder b;
    b.Script();
    b.Op(test::ScriptOp::SetVar).Var(0x8001).U16(test::kWalkSecondMap);
    b.Op(test::ScriptOp::SetVar).Var(0x8002).U16(test::kWalkArrivalX);
    b.Op(test::ScriptOp::SetVar).Var(0x8003).U16(test::kWalkArrivalZ);
    // The last three operands are variable numbers, not values. The destination therefore reaches
    // the departure only if the command looks the variables up, and they have to be set before it.
    b.Op(test::ScriptOp::StartShipDeparture).U8(kind).U8(kArrivalDirection).Var(0x8001).Var(0x8002).Var(0x8003);
    // The script gets here only after the command has let it go on, so a result still at 0 means
    // the departure is running and 7 means it has ended.
    b.Op(test::ScriptOp::SetVar).Var(kScriptResult).U16(7);
    b.Op(test::ScriptOp::End);
    return b.Build();
}

// The walk field with props 31 and 32 (kind 3's animated props) left of the
// player and the ship (or, without it, another 32) inside kind 3's search:
// one to three tiles right, three up to two down.
test::FieldDataTree ShipTree(bool withShip, u8 scriptKind = 0)
{
    test::FieldDataTree tree = test::PlainBuildingsTree({ 31, 32, SHIP_KIND3_PROP });
    // The lists below name animation members 11 and 12, so the table needs at least 13 entries.
    // The size check keeps a longer table from being cut short.
    if (tree.buildingAnimations.size() < 13) {
        tree.buildingAnimations.resize(13, test::DoorOpenAnimFile(8));
    }
    tree.buildingAnimationLists[31] = test::BuildBuildingAnimList(0, 1, 0, { 11 });
    tree.buildingAnimationLists[32] = test::BuildBuildingAnimList(0, 1, 0, { 12 });
    test::LandDataParts floor;
    floor.model = test::TexturedFloorModelFile("ground");
    floor.heights = test::FlatHeightSection(8 * kOne);
    std::vector<test::PropRecord> props = {
        { 31, test::HomeTilePosition(kPlayerX - 3, kPlayerZ + 3) },
        { 32, test::HomeTilePosition(kPlayerX - 1, kPlayerZ + 3) },
    };
    // Without the ship, a prop of model 32 takes the same tile, (12, 9). The search area then
    // isn't empty, and a search that accepted just any prop there would be caught.
    props.push_back({ static_cast<u16>(withShip ? SHIP_KIND3_PROP : 32), test::HomeTilePosition(kShipX, kShipZ) });
    floor.props = test::BuildPropRecords(props);
    tree.landData[10] = test::BuildLandData(floor);
    test::PlaceMember(tree.scripts, 0, DepartureScript(scriptKind));
    return tree;
}

// What happened, in order, each once: the first frame of each.
struct Trace {
    bool started = false;
    u8 firstState = 0xFF;
    std::vector<std::string> events;
    int frames = 0;
    int sailingFrames = 0;
    s32 shipStartZ = 0;
    s32 shipLastZ = 0;
    s32 travelledAtStop = -1;
    s32 shipZAtWipe = 0;
    s32 travelledAtWipe = -1;
    FixedVec3 targetAtWipe {};
    bool animsDoneAtWipe = false;
    bool cameraFollowedShip = false;
    bool animsPlayingAtStart = false;
    std::vector<u32> animBuildings;
    // The map's light colours in its last frame and the scene's in its first.
    std::vector<u16> mapLightColours;
    std::vector<u16> sceneLightColours;

    bool Has(const std::string &event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // A wipe or a scene lasts many frames but is kept once, at its first frame. That lets a test
    // compare the whole list with a fixed order, where an extra event fails as surely as a missing
    // one.
    void Note(const std::string &event)
    {
        if (!Has(event)) {
            events.push_back(event);
        }
    }
};

class ShipDepartureTaskTest : public testing::Test {
protected:
    // Builds the tree, starts the field and waits for the map to open before placing the player,
    // because the props in ShipTree are laid out around (10, 10). A test may call it again once it
    // has closed the field.
    void Open(bool withShip, u8 scriptKind = 0)
    {
        ASSERT_TRUE(walk.Start(ShipTree(withShip, scriptKind)));
        test::WriteShipSceneArchives();
        test::WriteMessageArchive(Archive_GetPath(26), { { 0, test::BuildMessageBank({ test::GameText("x") }, 1) } });
        walk.RunUntilOpen(60);
        walk.PutPlayer(kPlayerX, kPlayerZ);
    }
    // This also runs after a test that has closed the field itself, as the one for kinds 0 and 1
    // does, so Close has to accept a closed field.
    void TearDown() override { walk.Close(); }
    // Looks the prop up by model on each call instead of keeping a pointer, since the map that
    // holds it closes during the departure. Gives null when no such prop is loaded.
    MapProp *Ship()
    {
        MapProp *ship = nullptr;
        return FieldSystem_FindPropByModel(walk.field, SHIP_KIND3_PROP, &ship, nullptr) ? ship : nullptr;
    }
    auto *Groups() { return static_cast<BuildingAnimationGroups *>(walk.field->buildingAnimationGroups); }
    // A field without animation groups counts as done. A true result therefore says little by
    // itself, and the voyage test also checks that the animations were playing at the start.
    bool AnimsDone()
    {
        return Groups() == nullptr
            || (BuildingAnimationGroup_IsDone(Groups(), SHIP_ANIM_SLOTS[0])
                && BuildingAnimationGroup_IsDone(Groups(), SHIP_ANIM_SLOTS[1]));
    }

    // Frames until no task runs (at most 1500), noting what each showed.
    // The record is read only while its task runs: it frees it after state 7.
    void Follow(Trace &trace, ShipDeparture *ship)
    {
        // 7 stands for a finished departure, so without a record the loop never takes the branch
        // that reads one. Sounds, wipes and processes are still noted.
        u8 lastState = ship != nullptr ? ship->state : 7;
        const s32 destination = static_cast<s32>(test::kWalkSecondMap);
        // A departure that hangs leaves the loop at the frame limit with its task still there, and
        // then gets no "done" event.
        for (; trace.frames < 1500 && FieldSystem_HasTask(walk.field); ++trace.frames) {
            walk.Frame();
            for (u32 id : sound.Prepared(sound.Frame())) {
                trace.Note("sound " + std::to_string(id));
                if (id == SHIP_SOUND_STOP && ship != nullptr) {
                    trace.travelledAtStop = ship->travelled;
                }
            }
            // This goes by the state seen one frame earlier. In the frame where the state becomes
            // 7 the record can still be read; from the next frame on it may be freed and is left
            // alone.
            const bool live = ship != nullptr && lastState < 7;
            if (live) {
                // True only in the frame where the state changes to 2, so the values are those at
                // the end of the voyage. Kinds 0 and 1 begin in state 2, never make this change,
                // and keep the -1 in travelledAtWipe.
                if (ship->state == 2 && lastState != 2) {
                    trace.travelledAtWipe = ship->travelled;
                    trace.targetAtWipe = ship->cameraTarget;
                    trace.animsDoneAtWipe = AnimsDone();
                    trace.shipZAtWipe = Ship() != nullptr ? Ship()->position.z : 0;
                }
                // Compares addresses: the camera must follow the record's own vector, not merely
                // point at the same place.
                if (ship->ship != nullptr && walk.field->camera != nullptr
                    && walk.field->camera->followed == &ship->cameraTarget) {
                    trace.cameraFollowedShip = true;
                }
                lastState = ship->state;
            }
            const bool onDestination = walk.field->location->mapId == destination;
            // The ship is looked for only while the first map runs, so a prop on the destination
            // map can't count as sailing.
            MapProp *prop = !onDestination && FieldSystem_IsMapProcessRunning(walk.field) ? Ship() : nullptr;
            if (prop != nullptr && prop->position.z != trace.shipLastZ) {
                ++trace.sailingFrames;
                trace.shipLastZ = prop->position.z;
            }
            // The same check serves both wipes, told apart by whether the arrival has been noted.
            // Arrival is noted further down in this loop, so "fade in" can come no earlier than
            // the frame after it. A fade inside the scene adds nothing, as "wipe out" is already
            // in the list.
            if (!ScreenWipe_IsDone()) {
                trace.Note(trace.Has("arrived") ? "fade in" : "wipe out");
            }
            if (!FieldSystem_IsMapProcessRunning(walk.field)) {
                trace.Note("map closed");
            }
            // Overwritten each frame until the scene's colours are taken, which leaves the map's
            // last colours before the scene. The check for an empty list then keeps the
            // destination map from replacing them.
            if (FieldSystem_IsMapProcessRunning(walk.field) && walk.field->renderState != nullptr
                && trace.sceneLightColours.empty()) {
                const auto *state = static_cast<const FieldRenderState *>(walk.field->renderState);
                trace.mapLightColours.assign(state->lightColors, state->lightColors + 4);
            }
            const Process *scene = walk.field->processBlock->childProcess;
            // Waits for the main state, when the scene has finished setting up, and samples once.
            // The mask keeps the low 15 bits of each light, which hold its colour.
            if (scene != nullptr && scene->state == PROCESS_STATE_MAIN && trace.sceneLightColours.empty()) {
                for (u32 n = 0; n < 4; ++n) {
                    trace.sceneLightColours.push_back(static_cast<u16>(Global3D_Get()->lightColors[n] & 0x7FFF));
                }
            }
            if (const Process *child = walk.field->processBlock->childProcess) {
                trace.Note(child->steps.main == ShipScene_FirstProcessTemplate.main ? "scene 1"
                        : child->steps.main == ShipScene_SecondProcessTemplate.main ? "scene 2"
                                                                                    : "other process");
            }
            if (onDestination) {
                trace.Note("arrived");
            }
        }
        if (!FieldSystem_HasTask(walk.field)) {
            trace.Note("done");
        }
    }

    // Starts a departure from inside a field task and follows it to its end. The returned trace
    // has started false when the start was refused.
    Trace Depart(u8 kind)
    {
        Trace trace;
        ShipDeparture *ship = nullptr;
        if (Ship() != nullptr) {
            // Both start from the ship's resting place, otherwise Follow's first look would count
            // as a frame of sailing.
            trace.shipStartZ = trace.shipLastZ = Ship()->position.z;
        }
        test::GimmickField::Call call { [&](FieldSystem *f) {
            const bool started = ShipDeparture_Start(f, kind, kArrivalDirection, test::kWalkSecondMap,
                test::kWalkArrivalX, test::kWalkArrivalZ);
            if (started) {
                // After a successful start the field's current task is the departure's, so its
                // environment is the record. The state is read here, before the departure has run
                // a step.
                ship = static_cast<ShipDeparture *>(FieldTask_GetEnv(f->task));
                trace.firstState = ship->state;
                for (u8 slot : SHIP_ANIM_SLOTS) {
                    trace.animBuildings.push_back(
                        Groups() != nullptr ? BuildingAnimationGroup_GetBuildingId(Groups(), slot) : 0);
                }
                trace.animsPlayingAtStart = !AnimsDone();
            }
            return started;
        } };
        // The call is handed over by address and run in the next frame, so it must stay alive
        // until then; its result means nothing before that frame.
        walk.StartService(&call);
        // The service runs in the first frame.
        walk.Frame();
        // Follow begins with a new frame, so sounds begun in this one have to be collected here or
        // they would be missing from the trace.
        for (u32 id : sound.Prepared(sound.Frame())) {
            trace.Note("sound " + std::to_string(id));
        }
        trace.started = call.result;
        Follow(trace, call.result ? ship : nullptr);
        return trace;
    }

    void ExpectArrived()
    {
        EXPECT_EQ(walk.field->location->mapId, static_cast<s32>(test::kWalkSecondMap));
        EXPECT_EQ(PlayerAvatar_GetX(walk.Avatar()), test::kWalkArrivalX);
        EXPECT_EQ(PlayerAvatar_GetZ(walk.Avatar()), test::kWalkArrivalZ);
        EXPECT_EQ(PlayerAvatar_GetDirection(walk.Avatar()), kArrivalDirection);
        EXPECT_TRUE(FieldSystem_IsMapActive(walk.field));
    }

    // Members are built in this order and destroyed in reverse, so the directory and the sound
    // layer exist before the field and outlast it.
    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::SoundLayer sound { ShipSounds() };
    test::GimmickField walk;
};

TEST_F(ShipDepartureTaskTest, KindsZeroAndOneGoStraightToTheirSceneAndArrive)
{
    struct Case {
        u8 kind;
        const char *scene;
    };
    for (const Case c : { Case { 0, "scene 1" }, Case { 1, "scene 2" } }) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind));
        // The ship is present here too, so the absence of a voyage comes from the kind and not
        // from a missing prop.
        Open(true);
        auto *lighting = static_cast<FieldRenderState *>(walk.field->renderState);
        ASSERT_NE(lighting, nullptr);
        for (u32 n = 0; n < 4; ++n) {
            // Gives each light its own colour, from 0x1111 to 0x4444, so swapped lights or default
            // colours would show. All four fit in 15 bits and pass Follow's mask unchanged.
            FieldRenderState_SetLightColor(lighting, n, static_cast<u16>(0x1111 * (n + 1)));
        }
        const u32 blocks = Heap_GetBlockCount(SHIP_DEPARTURE_HEAP);
        const Trace trace = Depart(c.kind);
        ASSERT_TRUE(trace.started);
        EXPECT_EQ(trace.firstState, 2) << "no voyage";
        const std::vector<std::string> order = { "wipe out", "map closed", c.scene, "arrived", "fade in", "done" };
        // The exact match also shows that neither ship sound was played.
        EXPECT_EQ(trace.events, order);
        EXPECT_EQ(trace.sailingFrames, 0);
        EXPECT_FALSE(trace.cameraFollowedShip);
        ASSERT_EQ(trace.mapLightColours.size(), 4u);
        EXPECT_EQ(trace.sceneLightColours, trace.mapLightColours) << "lit as the map it left";
        // Checks the values themselves, as two equal lists could both hold colours other than
        // those set above.
        EXPECT_EQ(trace.sceneLightColours, (std::vector<u16> { 0x1111, 0x2222, 0x3333, 0x4444 }));
        EXPECT_LT(trace.frames, 120);
        ExpectArrived();
        EXPECT_EQ(Heap_GetBlockCount(SHIP_DEPARTURE_HEAP), blocks) << "the record and the scene's are freed";
        walk.Close();
    }
}

TEST_F(ShipDepartureTaskTest, KindThreeSailsItsShipOutThenArrives)
{
    Open(true);
    ASSERT_NE(Ship(), nullptr) << "the ship stands in the loaded blocks";
    const u32 blocks = Heap_GetBlockCount(SHIP_DEPARTURE_HEAP);
    FixedVec3 player {};
    // Taken before the departure because the camera target is measured from the player's starting
    // position, not from the ship's.
    PlayerAvatar_GetPosition(walk.Avatar(), &player);
    const Trace trace = Depart(3);
    ASSERT_TRUE(trace.started);
    EXPECT_EQ(trace.firstState, 1);
    EXPECT_EQ(trace.animBuildings, (std::vector<u32> { 31, 32 }));
    EXPECT_TRUE(trace.animsPlayingAtStart);
    const std::vector<std::string> order = { "sound 1757", "sound 1758", "wipe out", "map closed", "scene 1",
        "arrived", "fade in", "done" };
    EXPECT_EQ(trace.events, order);
    // 0.25 a frame for 24 frames (6.0), then 1.25: the first frame at 224.0
    // or more is at 224.75.
    EXPECT_EQ(trace.travelledAtStop, 224 * kOne + 3 * kOne / 4);
    // The voyage ends on the first frame past 400.0, once the animations
    // have played out their loop.
    EXPECT_GE(trace.travelledAtWipe, 400 * kOne);
    EXPECT_TRUE(trace.animsDoneAtWipe);
    // The ship sails towards -z, and its prop has to have moved by exactly the distance in the
    // record. The camera target below moves by the same amount, so the two keep their spacing.
    EXPECT_EQ(trace.shipZAtWipe, trace.shipStartZ - trace.travelledAtWipe);
    EXPECT_EQ(trace.targetAtWipe.z, player.z - trace.travelledAtWipe);
    EXPECT_EQ(trace.targetAtWipe.x, player.x + 2 * kOne) << "shifted by 2.0";
    EXPECT_TRUE(trace.cameraFollowedShip);
    // In whole units, 394 * 4 / 5 is 315 after integer division, and the 24 slow frames make 339.
    // The voyage takes at least 340 steps, but Follow doesn't look at the ship in the frame that
    // starts it.
    EXPECT_GE(trace.sailingFrames, (400 - 6) * 4 / 5 + 24);
    ExpectArrived();
    EXPECT_EQ(Heap_GetBlockCount(SHIP_DEPARTURE_HEAP), blocks);
}

TEST_F(ShipDepartureTaskTest, KindThreeWithoutItsShipNearbyStartsNothing)
{
    Open(false);
    const s32 map = walk.field->location->mapId;
    // Set up after the field has opened, right before the departure that must raise an assert for
    // its missing ship.
    test::AssertCounter asserts;
    const Trace trace = Depart(3);
    EXPECT_FALSE(trace.started);
    EXPECT_GE(asserts.count(), 1);
    EXPECT_FALSE(FieldSystem_HasTask(walk.field));
    EXPECT_EQ(walk.field->location->mapId, map);
    EXPECT_EQ(PlayerAvatar_GetX(walk.Avatar()), kPlayerX);
    EXPECT_FALSE(trace.Has("sound 1757"));
}

TEST_F(ShipDepartureTaskTest, TheScriptCommandReadsItsDestinationFromVariablesAndWaits)
{
    // Kind 1 rather than the default 0, so "scene 2" proves that the kind written in the script
    // was used.
    Open(true, 1);
    u16 *result = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), kScriptResult);
    ASSERT_NE(result, nullptr);
    *result = 0;
    ScriptManager_Start(walk.field, 1, nullptr);
    Trace trace;
    // These frames are stepped by hand so that the result can be checked while the departure is
    // still under way; Follow would run it to the end.
    for (int i = 0; i < 4; i++) {
        walk.Frame();
        sound.Frame();
    }
    EXPECT_EQ(*result, 0) << "the run waits for the departure";
    EXPECT_TRUE(FieldSystem_HasTask(walk.field));
    // The script started the departure, so the test holds no record and passes null. Only what
    // shows from outside is traced.
    Follow(trace, nullptr);
    EXPECT_EQ(*result, 7);
    EXPECT_TRUE(trace.Has("scene 2"));
    EXPECT_TRUE(trace.Has("done"));
    ExpectArrived();
}

} // namespace
