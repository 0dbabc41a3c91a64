// Fishing in the real window on the walking map: home's floor has water on
// the tile below the player's start, the second rod is registered and
// bites at rate 100. Y casts; after the random wait the bite icon rises
// above the player (golden), A within the window hooks the creature and
// message 57 is printed (golden); A again starts the wild battle, whose
// second party holds the rod slot's creature.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/fishing.h"
#include "game/field_events/screens/field_message.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "port/port_game.h"
#include "support/creature_data_tree.h"
#include "support/field_effect_archive.h"
#include "support/fork_run.h"
#include "support/grass_field.h"
#include "support/host_clock.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u16 kRodItem = 446;
constexpr u32 kRodRow = 17;
constexpr u32 kHookedSpecies = 40;
constexpr u32 kBiteState = 5;
constexpr u32 kHookedMessageState = 8;

u32 sSpecies = 0;

void SeeBattle(const BattleSetup *setup)
{
    if (Party_GetCount(setup->parties[1]) > 0) {
        sSpecies = Creature_GetValue(Party_GetCreature(setup->parties[1], 0), CREATURE_VALUE_SPECIES, nullptr);
    }
}

// The grass tree with water below the start and every slot of the second
// rod the same creature.
test::FieldDataTree FishingTree()
{
    test::FieldDataTree tree = test::GrassFieldDataTree();
    test::LandDataParts floor = test::CheckeredFloor();
    floor.heights = test::FlatHeightSection(8 * 4096);
    floor.attributes[test::kWalkWallZ * 32 + test::kWalkWallX] = 0x8000;
    floor.attributes[test::kWalkWarpZ * 32 + test::kWalkWarpX] = 0x6E;
    floor.attributes[(test::kGrassStartZ + 1) * 32 + test::kGrassStartX] = 0x10;
    tree.landData[10] = test::BuildLandData(floor);
    test::EncounterTableParts parts;
    parts.rodRate[1] = 100;
    for (u32 i = 0; i < 5; i++) {
        parts.rods[1][i] = { 12, 12, kHookedSpecies };
    }
    tree.encounters = { test::BuildEncounterTable(parts) };
    tree.fieldEffects = test::FieldEffectArchiveMembers();
    return tree;
}

struct FishingWindow : test::SceneWindow {
    bool Open()
    {
        test::SpeciesFields fields;
        fields.baseStats = { 50, 50, 50, 50, 50, 50 };
        fields.growthRate = 1;
        test::WriteCreatureDataTree(fields);
        const test::FieldDataTree tree = FishingTree();
        std::vector<test::Codes> texts(58, test::GameText("X"));
        texts[FISHING_MESSAGE_NO_BITE] = test::GameText("NOTHING");
        texts[FISHING_MESSAGE_TOO_LATE] = test::GameText("LATE");
        texts[FISHING_MESSAGE_TOO_EARLY] = test::GameText("EARLY");
        texts[FISHING_MESSAGE_HOOKED] = test::GameText("HOOKED ONE");
        test::WriteSceneData({}, {}, [&tree](test::FieldDataTree &t) { t = tree; },
            { { FISHING_MESSAGE_BANK, test::BuildMessageBank(texts, 0x3579) } });
        u32 members = 0;
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
        items[ItemTable_GetValue(kRodItem, ITEM_TABLE_DATA_MEMBER)] =
            test::ItemRecord({ { ITEM_PARAM_FIELD_USE, static_cast<s32>(kRodRow) } });
        test::WriteGameArchive(test::kSceneItemArchive, items);
        return OpenWindowOn(tree);
    }

    SysTask *Sequence() const
    {
        return FieldSystem_HasTask(field) && field->task->function == Fishing_Task
            ? Fishing_GetTaskSequence(field->task)
            : nullptr;
    }

    // Frames until the sequence is in the state; -1 past the limit.
    int RunTo(u32 state, int limit)
    {
        for (int i = 0; i < limit; ++i) {
            if (Sequence() != nullptr && Fishing_GetSequenceState(Sequence()) == state) {
                return i;
            }
            Frame();
        }
        return -1;
    }
};

int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    // A fixed midday: the shadows' strength follows the time of day.
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2008, 9, 28, 12, 0, 0);
    Clock_Init();
    FishingWindow scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    CreatureRecord lead;
    Creature_Init(&lead, 7, 30, 31, 1, 0x00C0FFEE, CREATURE_OWNER_ID_NONE, 0);
    Party_AddCreature(SaveData_GetParty(scene.save), &lead);
    Bag_SetRegisteredItem(SaveData_GetBag(scene.save), kRodItem);
    Port_OpenDoors();
    test::WriteScriptedBattle({ .outcome = BATTLE_RESULT_WON });
    test::WatchBattles(SeeBattle);
    BattleApp_CountStarts(true);
    MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
    MapObject_SetTilePositionAndDirection(player, test::kGrassStartX, player->y, test::kGrassStartZ, 1);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    Random_SetSeed(7);
    scene.Press(SIM_BUTTON_Y);
    std::printf("fishing task %d\n", scene.Sequence() != nullptr ? 1 : 0);
    const int waited = scene.RunTo(kBiteState, 300);
    std::printf("bite after %d frames, emote %d\n", waited,
        scene.Sequence() != nullptr && Fishing_GetSequenceEmote(scene.Sequence()) != nullptr ? 1 : 0);
    int failures = 0;
    // The icon stands at the top of its arc on its third and fourth updates,
    // the two frames Compare shows (it is made before the map objects' update).
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    failures += scene.Compare(__FILE__, "fishing_bite.png") != 0;
    scene.Frame({ SIM_BUTTON_A });
    const int hooked = scene.RunTo(kHookedMessageState, 40);
    std::printf("hooked message %u after %d frames\n",
        scene.Sequence() != nullptr ? Fishing_GetSequenceMessage(scene.Sequence()) : 0, hooked);
    // The printed text waits for A; its arrow blinks, and both compared
    // frames fall in one phase of the blink.
    for (int i = 0; i < 58; ++i) {
        scene.Frame();
    }
    failures += scene.Compare(__FILE__, "fishing_hooked.png") != 0;
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 600 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    const BattleStartLog *log = BattleStart_GetLog();
    std::printf("battles %u, shape %u, species %u\n", BattleApp_CountStarts(false), log->shape, sSpecies);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    test::WatchBattles(nullptr);
    scene.CloseWindowScene();
    return failures;
}

TEST(FishingScreenshot, TheBiteIconRisesAndAnInTimePressPrintsTheHookedMessageThenTheBattle)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("fishing task 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find(", emote 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("hooked message 57 after"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("battles 1, shape 1, species " + std::to_string(kHookedSpecies) + "\n"),
        std::string::npos)
        << child.output;
}

} // namespace
