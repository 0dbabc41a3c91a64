// The town map and the journal reached as a player reaches them: X, Bag,
// the town map's use (golden of both screens: the region, the bottom map
// and the place's name), the cursor three blocks right, the touch button
// to the information view (golden: the sign with the name and the
// block's texts), B back to the map; the same screen by Y with the item
// registered. Then the journal's use (golden of page 0), Right to page 1
// and Left turning back (golden at fold step 4), B and B back to the map.
// Both compositors against the goldens. The flight: X, Party, the fly
// row of a creature that knows it, three blocks right to a visited town
// and A: the creature flies there.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/storage/party.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/data/items/bag.h"
#include "game/data/records/journal.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/journal/journal_screen.h"
#include "game/menu_screens/town_map/town_map.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/system/records/trainer_info.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/input/input.h"
#include "support/area_name_builder.h"
#include "support/bag_keys.h"
#include "support/creature_builder.h"
#include "support/field_cut_in_archive.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/town_map_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

constexpr u16 kTownMapItem = 60;
constexpr u16 kJournalItem = 61;
// Index of the item record's parameter that selects what using the item in the field does: 2 is
// given to the town map and 5 to the journal below.
constexpr u32 kFieldUseParam = 6;

void WriteItems()
{
    // Each item id gets a blank record first, so the archive has a member for any item looked up,
    // and the two under test are then replaced.
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    items[kTownMapItem] = test::ItemRecord({ { kFieldUseParam, 2 } });
    items[kJournalItem] = test::ItemRecord({ { kFieldUseParam, 5 } });
    test::WriteGameArchive(test::kSceneItemArchive, items);
}

// The two blocks differ in sign kind and in number of texts, so the information view shows whether
// it followed the cursor. The bay's second text is placed 32 pixels below its first.
void WriteBlocks()
{
    test::TownMapBlockRecord home;
    home.x = 3;
    home.y = 27;
    home.signKind = 0;
    home.textA = 2;
    home.textAX = 8;
    home.textAY = 8;
    test::TownMapBlockRecord bay;
    bay.x = 6;
    bay.y = 27;
    bay.signKind = 1;
    bay.textA = 3;
    bay.textAX = 8;
    bay.textAY = 8;
    bay.textB = 4;
    bay.textBX = 8;
    bay.textBY = 40;
    test::WriteTownMapBlocks({ home, bay });
}

struct TownMapScene : test::SceneWindow {
    // Home's header allowing travel (its permission bit 3), for the flight.
    bool travelFromHome = false;

    // Writes the data for all the screens the scenario passes through, then opens the field on the
    // adjusted tree. travelFromHome has to be set before this call, because the header table is
    // built here.
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        banks[test::kTownMapTextBank] = test::TownMapTextBank({ "A QUIET TOWN", "SAND AND SEA", "A PORT TOWN" });
        banks[test::kPlaceNameBank] = test::PlaceNameBank();
        banks[test::kJournalTextBank] = test::JournalTextBank();
        banks[414] = test::JournalMonthBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteTownMapArchive();
        test::WriteSignBoardArchive();
        test::WriteJournalArchive();
        WriteBlocks();
        WriteItems();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        // Cells are x + 30 * y: home is at 3,27, cell 813, and the second map at 6,27, cell 816.
        // That is why three steps right lead from one to the other.
        tree.matrices[0] = test::TownMapWorldMatrix({ { 3 + 30 * 27, 415 }, { 6 + 30 * 27, test::kWalkSecondMap } });
        if (travelFromHome) {
            // The row for maps that are not listed. Home and the second map start as copies of it
            // and change only the fields that differ.
            test::MapHeaderRow other;
            other.matrixId = 2;
            test::MapHeaderRow home = other;
            home.matrixId = 1;
            home.eventDataId = 1;
            home.initScriptFileId = 1;
            home.placeNameId = 9;
            // The permissions start at bit 12 of this word, so permission bit 3 is 8 << 12, bit 15
            // of the whole.
            home.bits = 4 | 1 << 7 | 8 << 12;
            test::MapHeaderRow second = other;
            second.matrixId = 3;
            second.eventDataId = 2;
            second.placeNameId = 5;
            second.bits = 4 | 1 << 7 | 8 << 12;
            tree.headerTable = test::BuildMapHeaderTable(other, { { 415, home }, { test::kWalkSecondMap, second } });
        }
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Passes this source file's path along with the picture's name. The name hides the base
    // class's function, so the call has to be qualified.
    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }

    const Process *Child() const { return field->processBlock->childProcess; }

    // An application is recognised by its main step, and counts as running only once it has its
    // data.
    bool Runs(const ProcessTemplate &app) const
    {
        return Child() != nullptr && Child()->steps.main == app.main && Child()->data != nullptr;
    }

    // X, Bag and the item's use by keys; true once the application runs.
    bool UseFromBag(u16 item, const ProcessTemplate &app)
    {
        // Puts the menu's cursor on Bag beforehand, so a single A chooses it without depending on
        // the order of the entries.
        field->startMenuCursor = START_MENU_BAG;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_X);
        // Gives the menu time to open before A is pressed.
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        test::BagKeys keys;
        keys.item = item;
        keys.command = BAG_COMMAND_USE;
        // The bag's keys are worked out frame by frame from its state. The loop stops as soon as
        // the application runs, so no leftover key reaches it, and gives up after 400 frames.
        for (int i = 0; i < 400 && !Runs(app); ++i) {
            Frame(keys.Next());
        }
        return Runs(app);
    }

    // B until the walking map is back without a child or a menu.
    bool BackToMap()
    {
        for (int i = 0; i < 400; ++i) {
            // Each condition covers a different stage: an application still open, the map not yet
            // back, the start menu's task still running, and the fade not finished.
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
                && ScreenWipe_IsDone()) {
                return true;
            }
            // B is sent only while the bag shows its list or the start menu is open without an
            // application over it. During the changes between them no key is pressed.
            const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
            const bool menu = Child() == nullptr && FieldSystem_HasTask(field) && ScreenWipe_IsDone();
            // B goes down on even frames only. The frame without it lets the next one count as a
            // new press instead of a held button.
            Frame((bag || menu) && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        return false;
    }

    // Runs frames until the town map accepts input: its step is the input step, the fade is over,
    // no change of view is under way and the cursor has stopped. It checks before it runs a frame,
    // so a ready map costs none, and gives up after 200. It also serves as the wait after a key
    // press.
    bool TownMapAtInput()
    {
        for (int i = 0; i < 200; ++i) {
            const TownMap *map = TownMap_GetRunning();
            if (map != nullptr && map->step == TOWN_MAP_STEP_INPUT && ScreenWipe_IsDone() && map->viewChangeStep == 0
                && (map->directions & TOWN_MAP_DIR_RUNNING) == 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // The same kind of wait for the journal. It also sits out a page turn, since the state must be
    // back at input before it returns.
    bool JournalAtInput()
    {
        for (int i = 0; i < 200; ++i) {
            const JournalScreenView *view = JournalScreen_GetView();
            if (view != nullptr && view->state == JOURNAL_STATE_INPUT && ScreenWipe_IsDone()) {
                return true;
            }
            Frame();
        }
        return false;
    }
};

void FillJournal(SaveData *save)
{
    Journal *journal = SaveData_GetJournal(save);
    // Page 0: 14 March, a Saturday, at home; page 1 the day before, at the bay.
    JournalPage *today = Journal_GetPage(journal, 0);
    // The header packs the date and the place: month 3 from bit 7, weekday 6 from bit 11, day 14
    // from bit 14 and map 415 from bit 19.
    today->header = 9u | 3u << 7 | 6u << 11 | 14u << 14 | 415u << 19;
    today->actions[0] = 1;
    // An action that names a place keeps its code, 13, in the low half and the map id in the high
    // half.
    today->actions[1] = 13 | u32 { test::kWalkSecondMap } << 16;
    JournalPage *yesterday = Journal_GetPage(journal, 1);
    yesterday->header = 9u | 3u << 7 | 5u << 11 | 13u << 14 | u32 { test::kWalkSecondMap } << 19;
    yesterday->actions[0] = 13 | 415u << 16;
}

// Runs in a forked process, so it reports by its exit code and by printed lines that the test
// searches for. 90 to 92 name the stage that was not reached; any other value is the number of
// pictures that differ.
int RunDemonstration()
{
    test::StartPxiChannelInChild();
    // Declared before the scene, so it is destroyed after it and the overlays last as long as the
    // scene does.
    test::FieldOverlayScope overlays;
    TownMapScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag *bag = SaveData_GetBag(scene.save);
    for (u16 item : { kTownMapItem, kJournalItem }) {
        Bag_TryAddItem(bag, item, 1, HEAP_ID_FIELD);
    }
    // The entries have to be in the save before the journal opens, since its pages are compared
    // with pictures.
    FillJournal(scene.save);
    int failures = 0;

    const bool map = scene.UseFromBag(kTownMapItem, TownMap_ProcessTemplate) && scene.TownMapAtInput();
    std::printf("town map %d\n", map ? 1 : 0);
    if (!map) {
        return 91;
    }
    // This pointer is good only while this town map is open. It is last read before B closes the
    // screen; the second opening asks for the running map again.
    const TownMap *town = TownMap_GetRunning();
    std::printf("cursor %d %d map %d\n", town->cursorX, town->cursorY, town->mapId);
    failures += scene.Compare("town_map_start.png") != 0;
    // Waiting after each press lets the cursor come to rest, so three presses move it exactly
    // three blocks, from x 3 to 6.
    for (int i = 0; i < 3; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
        scene.TownMapAtInput();
    }
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    std::printf("moved %d %d map %d\n", town->cursorX, town->cursorY, town->mapId);
    // The touch lasts one frame and is then released, which makes it a tap on the button.
    test::SetTouch(128, 108, 1);
    scene.Frame();
    test::SetTouch(0, 0, 0);
    // infoView alone is not enough, as the change of view and the fade must be over as well before
    // the picture is taken.
    for (int i = 0; i < 60 && !(town->infoView == 1 && town->viewChangeStep == 0 && ScreenWipe_IsDone()); ++i) {
        scene.Frame();
    }
    scene.Frame();
    // The sign printed here is 1, the bay's kind, and not home's 0, so the view has followed the
    // cursor.
    std::printf("information %d sign %u\n", town->infoView, town->signWindow);
    failures += scene.Compare("town_map_information.png") != 0;
    scene.Press(SIM_BUTTON_B);
    std::printf("map back %d\n", scene.BackToMap() ? 1 : 0);

    // The town map registered to Y: its field use opens the same screen.
    Bag_SetRegisteredItem(bag, kTownMapItem);
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_Y);
    const bool registered = scene.TownMapAtInput();
    // 9 stands in when no town map is running, so the printed line cannot match the expected mode
    // 0.
    std::printf("registered town map %d mode %u drawn %d\n", registered ? 1 : 0,
        registered ? TownMap_GetRunning()->mode : 9, registered && TownMap_GetRunning()->bgConfig != nullptr ? 1 : 0);
    scene.Press(SIM_BUTTON_B);
    std::printf("map back again %d\n", scene.BackToMap() ? 1 : 0);

    const bool journal = scene.UseFromBag(kJournalItem, Journal_ProcessTemplate) && scene.JournalAtInput();
    std::printf("journal %d\n", journal ? 1 : 0);
    if (!journal) {
        return 92;
    }
    scene.Frame();
    failures += scene.Compare("journal_page.png") != 0;
    // Page 0 has no page before it to turn back to, so the scene goes to page 1 first.
    scene.Press(SIM_BUTTON_RIGHT);
    scene.JournalAtInput();
    std::printf("page %u side %u\n", JournalScreen_GetView()->page, JournalScreen_GetView()->side);
    // Left is given for a single frame so that the loop can watch the turn from its start and stop
    // while the page is half folded.
    scene.Frame({ SIM_BUTTON_LEFT });
    while (JournalScreen_GetView() != nullptr && JournalScreen_GetView()->foldStep < 4) {
        scene.Frame();
    }
    // Step 4's tilemaps went up in this frame's V-blank: the next frame shows them.
    std::printf("fold %d\n", JournalScreen_GetView()->foldStep);
    failures += scene.Compare("journal_turning.png") != 0;
    // Lets the interrupted turn run to its end before the page and side are read.
    scene.JournalAtInput();
    std::printf("turned back page %u side %u\n", JournalScreen_GetView()->page, JournalScreen_GetView()->side);
    scene.Press(SIM_BUTTON_B);
    std::printf("journal closed, map back %d\n", scene.BackToMap() ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The flight: X, Party, A on the creature that knows the move, its row; the
// town map in the flight's mode, three blocks right to the visited bay
// and A: the creature flies there.
constexpr u16 kFlyMove = 19;
// The operation passed to SystemFlags_ArrivalFlagOp to set an arrival flag; RunFlight uses it on
// row 0.
constexpr u32 kSetFlag = 1;

// Kinds, growth, moves, learnsets and evolutions for the party's creature.
void WriteKindData()
{
    // One record serves all 500 kinds, so the creature's kind, 25, is covered without a special
    // case.
    test::SpeciesFields fields {};
    fields.baseStats = { 60, 55, 50, 45, 65, 40 };
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
    // The experience needed for level n is n cubed, from 0 up to 1000000 at level 100, which takes
    // 101 entries.
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        cube[n] = n * n * n;
    }
    test::WriteGameArchive(3, { test::GrowthCurve(cube) });
    test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
    // 470 entries reach past both moves the creature is given, 33 and 19.
    test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::EvolutionMember({})));
}

// Also runs in a forked process. 90 means the field did not open, 91 that the town map did not, 92
// that the flight did not land within its frames, and 0 that it did.
int RunFlight()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    TownMapScene scene;
    // Must come before Open, which otherwise leaves home with a header that is not set up for
    // travel.
    scene.travelFromHome = true;
    if (!scene.Open()) {
        return 90;
    }
    // The party menu's and the flight's own files are added here, before any screen that reads
    // them is opened.
    test::WritePartyMenuGraphics();
    test::WritePartyMenuSprites();
    test::WriteFieldCutInArchive();
    WriteKindData();
    scene.RunUntilOpen(60);
    CreatureRecord flier = test::MakeCreature({ 25 });
    // Fly goes in the second slot, behind an ordinary move, so it has to be found among the
    // creature's moves and not just in the first place.
    Creature_SetMoveSlot(&flier, 33, 0);
    Creature_SetMoveSlot(&flier, kFlyMove, 1);
    // The picture is made from this very creature, so it is written after the record is complete.
    test::WriteCutInPicture(flier);
    Party_AddCreature(SaveData_GetParty(scene.save), &flier);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    // The badge, the visited marker set below and home's travel permission are the conditions the
    // scene prepares for the flight.
    TrainerInfo_SetBadge(SaveData_GetTrainerInfo(scene.save), 2);
    // The bay's place marker (row 0) visited.
    SystemFlags_ArrivalFlagOp(vars, kSetFlag, 0);

    scene.field->startMenuCursor = START_MENU_PARTY;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    bool party = false;
    // The party menu is ready when it is the field's child, has its data, is in its input state
    // and the fade is over. A key sent earlier could be lost.
    for (int i = 0; i < 300 && !party; ++i) {
        scene.Frame();
        const Process *child = scene.Child();
        party = child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main && child->data != nullptr
            && child->subState == PARTY_MENU_STATE_INPUT && ScreenWipe_IsDone();
    }
    std::printf("party menu %d\n", party ? 1 : 0);
    // Flushed here so that this line is kept even if a later step ends the process early.
    std::fflush(stdout);
    // A opens the creature's own menu, Down moves to the fly row and A chooses it. The eight
    // frames between the keys let each one take effect.
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_DOWN, SIM_BUTTON_A }) {
        scene.Press(key);
        for (int i = 0; i < 8; ++i) {
            scene.Frame();
        }
    }
    const bool map = scene.TownMapAtInput();
    // Mode 1 is the flight's; the same screen opened by the registered item prints 0. 9 again
    // means that no map is open.
    std::printf("town map %d mode %u\n", map ? 1 : 0, map ? TownMap_GetRunning()->mode : 9);
    if (!map) {
        return 91;
    }
    for (int i = 0; i < 3; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
        scene.TownMapAtInput();
    }
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    std::printf("over %d %d map %d\n", TownMap_GetRunning()->cursorX, TownMap_GetRunning()->cursorY,
        TownMap_GetRunning()->mapId);
    scene.Press(SIM_BUTTON_A);
    FieldSaveState *state = SaveData_GetFieldSaveState(scene.save);
    bool landed = false;
    // The saved location may change before the arrival is finished, so landing also asks that no
    // application is open, the map is active and the fade is over.
    for (int i = 0; i < 900 && !landed; ++i) {
        scene.Frame();
        landed = FieldSaveState_GetCurrentLocation(state)->mapId == static_cast<s32>(test::kWalkSecondMap)
            && scene.Child() == nullptr && FieldSystem_IsMapActive(scene.field) && ScreenWipe_IsDone();
    }
    // Printed whether or not the creature landed, so a failed run shows the map it was left on.
    std::printf("flew to %d\n", FieldSaveState_GetCurrentLocation(state)->mapId);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return landed ? 0 : 92;
}

TEST(TownMapGolden, FlyFromThePartyMenuTakesAVisitedTownOnTheMapAsItsDestination)
{
    // Made before the fork and kept until the child has finished, so the directory outlasts the
    // files the child writes.
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunFlight, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The printed lines trace the way there, while the exit code only tells that it ended well.
    // 411 is the second map, seen first under the cursor and then as the place of arrival.
    for (const char *line : { "party menu 1\n", "town map 1 mode 1\n", "over 6 27 map 411\n", "flew to 411\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

TEST(TownMapGolden, TheBagOpensTheTownMapItsInformationViewAndTheJournalTurningBack)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    // 0 means that each stage was reached and that the four pictures matched.
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // These lines check what the pictures do not: the cursor's blocks and map ids, the two returns
    // to the map between screens, and the page and side before and after turning back.
    for (const char *line : { "town map 1\n", "cursor 3 27 map 415\n", "moved 6 27 map 411\n", "information 1 sign 1\n",
             "map back 1\n", "registered town map 1 mode 0 drawn 1\n", "map back again 1\n", "journal 1\n", "page 1 side 1\n", "fold 4\n", "turned back page 0 side 0\n",
             "journal closed, map back 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
