// The treat case reached as a player reaches it, over eight treats of the
// save file the game starts from: X at home, the bag, the
// treat case and Use (golden: the list of eight with the newest treat's
// picture and marks); the sour tab (golden: the filtered list); A, Use,
// the first creature, A on the confirming summary, the feeding scene, the
// summary applying the treat (golden: the grown chart); back in the case a
// treat is discarded (question, yes, notice) and B closes it: the case lost
// both treats in one compaction, the creature's conditions and friendship
// rose, and the bag and then the map come back. Both compositors against
// the goldens.
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/minigames/minigame_apps.h"
#include "game/minigames/treat_demo/treat_demo.h"
#include "game/minigames/treat_demo/treat_demo_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "game/treats/treat_case.h"
#include "support/bag_archive.h"
#include "support/bag_keys.h"
#include "support/battle_bag_data.h"
#include "support/creature_builder.h"
#include "support/feeding_scene_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/treat_case_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr u16 kTreatCaseItem = 440;
constexpr u32 kKind = 25;

void WriteItems()
{
    // Finds how many members the archive needs: one more than the highest number the item table
    // names. It does not rely on items and members matching one to one.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    // Every member starts as a plain record, so any item the game looks up finds data. Only the
    // treat case then gets a record of its own.
    std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } }));
    // Goes through the item table, since an item's number is not necessarily its member's number.
    items[ItemTable_GetValue(kTreatCaseItem, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_REGISTRABLE, 1 }, { ITEM_PARAM_FIELD_USE, 9 } });
    test::WriteGameArchive(test::kSceneItemArchive, items);
}

// The field in a window with the data of every screen on the way to the treat case, plus the
// waiting helpers that the demonstration steers by.
struct TreatScene : test::SceneWindow {
    bool Open()
    {
        // Merging keeps the entry already present when two sets hold the same bank, so earlier
        // sets win. The assignment with an index further down replaces instead.
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        banks.merge(test::BagTextBanks({ { kTreatCaseItem, "TREAT CASE" } }));
        banks.merge(test::SummaryBanks());
        banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
        banks.merge(test::TreatCaseBanks());
        banks.merge(test::FeedingSceneBanks());
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteBagArchive();
        test::WriteItemIconArchive({ { 0, { test::Rgb15(20, 20, 20), test::Rgb15(8, 8, 8) } },
            { kTreatCaseItem, { test::Rgb15(31, 16, 24), test::Rgb15(12, 4, 8) } },
            { ITEM_CLOSE_ICON, { test::Rgb15(31, 31, 0), test::Rgb15(10, 10, 0) } } });
        test::WritePartyMenuGraphics();
        test::WritePartyMenuSprites();
        test::WriteSummaryGraphics();
        test::WriteSummarySprites();
        test::WriteTreatCaseGraphics();
        test::WriteFeedingSceneArchive();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        // Comes last, as the data files have to be on disk before the game starts reading them.
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
    const Process *Child() const { return field->processBlock->childProcess; }
    // The field's child is the feeding flow, and the flow in turn runs one screen at a time. The
    // helpers below look at that inner screen, which changes as the flow moves on.
    const Process *Screen() const { return TreatFeedingFlow_GetChild(Child()); }

    template <typename Pred> bool Until(Pred pred, int limit = 300)
    {
        // The condition is tested before each frame, so one that already holds costs no time. With
        // the default limit there are at most 300 frames, and a last test follows the final one.
        for (int i = 0; i < limit; ++i) {
            if (pred()) {
                return true;
            }
            Frame();
        }
        return pred();
    }
    bool CaseTakesKeys(u16 state = TREAT_CASE_STATE_LIST)
    {
        // Keys are taken only with the list or dialogue in the wanted state, its text fully
        // printed and no wipe running. A key sent earlier could be lost, so the script waits for
        // this before pressing.
        TreatCaseView view {};
        return TreatCase_GetView(Screen(), &view) && view.step == 3 && view.state == state && !view.printing
            && ScreenWipe_IsDone();
    }
    bool Runs(const ProcessTemplate &app, u32 state)
    {
        const Process *screen = Screen();
        // Between two screens the flow may have no child, or one without data yet. Those frames
        // count as not running and the wait goes on.
        return screen != nullptr && screen->steps.main == app.main && screen->data != nullptr
            && screen->subState == state && ScreenWipe_IsDone();
    }
    // The pen down for three frames (the samples lag a frame), then up.
    void Tap(u16 x, u16 y)
    {
        test::SetTouch(x, y, 1);
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        // Lifts the pen and then gives the game six frames to see the release and redraw before
        // anything is compared.
        test::SetTouch(0, 0, 0);
        for (int i = 0; i < 6; ++i) {
            Frame();
        }
    }
    void Settle(int frames = 6)
    {
        for (int i = 0; i < frames; ++i) {
            Frame();
        }
    }
};

u32 Conditions(const CreatureRecord *creature)
{
    u32 sum = 0;
    // The six conditions have consecutive value numbers, so one sum covers them all. The creature
    // made below starts at 40 + 30 + 20 + 60 + 10 + 0 = 160.
    for (u32 n = 0; n < 6; ++n) {
        sum += Creature_GetValue(creature, CREATURE_VALUE_CONTEST_FIRST + n, nullptr);
    }
    return sum;
}

// "save.bin" holding the treats, written by a container of its own.
bool WriteSaveFile(const std::vector<Treat> &treats)
{
    // This container serves only to write the file. The scene opens its own afterwards and has to
    // find the treats by loading them.
    SaveData *save = test::StartSaveContainer();
    if (save == nullptr) {
        return false;
    }
    test::WriteTreats(SaveData_GetTreatCase(save), treats);
    return SaveData_Save(save) == SAVE_RESULT_SUCCESS;
}

int RunDemonstration()
{
    // The pen is read through the channel to the other processor, which a
    // forked child starts again.
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    // Eight treats, one flavour each in turn, the sour ones stronger, in
    // the save file the game then starts from.
    std::vector<Treat> treats;
    for (u8 n = 0; n < 8; ++n) {
        std::array<u8, 5> flavours {};
        // Treat 0 gets 8 in flavour 0 and treat 7 gets 15 in flavour 2. Only treat 4 has flavour 4
        // as its main one, with 30 + 4 = 34.
        flavours[n % 5] = static_cast<u8>(n % 5 == 4 ? 30 + n : 8 + n);
        // A weak second flavour two places further on. Treats 2 and 7 get their sour share of 4
        // here, so with treat 4 the sour tab lists three.
        flavours[(n + 2) % 5] = 4;
        // The kinds run 0, 3, 6 and so on up to 21 for the last treat, which is the kind the
        // opened case must picture.
        treats.push_back(test::MakeTreat(static_cast<u8>(n * 3 % 29), flavours, static_cast<u8>(12 * n + 5)));
    }
    if (!WriteSaveFile(treats)) {
        // 90, 91 and 92 mark set-ups that failed. They lie well above the handful of failed
        // comparisons that the function can return otherwise.
        return 91;
    }
    TreatScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    // Needed before the bag opens further down, since the treat case's pocket and use come from
    // these records.
    WriteItems();
    test::WriteSummaryKindData();
    test::WriteSummaryPictures({ kKind });
    CreatureRecord creature = test::MakeCreature({ .species = kKind, .personality = 0 });
    const u32 level = 12;
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    const u32 start[6] = { 40, 30, 20, 60, 10, 0 };
    for (u32 n = 0; n < 6; ++n) {
        Creature_SetValue(&creature, CREATURE_VALUE_CONTEST_FIRST + n, &start[n]);
    }
    Party_AddCreature(SaveData_GetParty(scene.save), &creature);
    // Points at the party's own record and not at the local one above, so later reads show what
    // the game did to it.
    const CreatureRecord *fed = Party_GetCreature(SaveData_GetParty(scene.save), 0);
    // Shows that the scene really started from the file written earlier: a fresh save would not
    // hold these eight treats.
    if (TreatCase_CountTreats(SaveData_GetTreatCase(scene.save)) != treats.size()) {
        return 92;
    }
    Bag_TryAddItem(SaveData_GetBag(scene.save), kTreatCaseItem, 1, HEAP_ID_FIELD);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    // Places the cursor on the bag, so that X and then A open it without any moving.
    scene.field->startMenuCursor = START_MENU_BAG;
    // Both values are taken before the treat is fed, and the differences at the end are measured
    // from them.
    const u32 conditionsBefore = Conditions(fed);
    const u32 friendshipBefore = Creature_GetValue(fed, CREATURE_VALUE_FRIENDSHIP, nullptr);
    scene.Settle(3);
    scene.Press(SIM_BUTTON_X);
    scene.Settle(20);
    scene.Press(SIM_BUTTON_A);
    test::BagKeys bagKeys;
    bagKeys.item = kTreatCaseItem;
    bagKeys.command = BAG_COMMAND_USE;
    // The key helper chooses the buttons for each frame until the case accepts keys, within 400
    // frames at most.
    for (int i = 0; i < 400 && !scene.CaseTakesKeys(); ++i) {
        scene.Frame(bagKeys.Next());
    }
    const bool opened = scene.CaseTakesKeys();
    scene.Settle();
    int failures = 0;
    TreatCaseView view {};
    TreatCase_GetView(scene.Screen(), &view);
    // One entry of the list is not a treat, so nine entries mean eight treats. The newest, with
    // flavours 2 and 4, must show the marks 00101.
    std::printf("case %d listed %u picture %d kind %u marks %d%d%d%d%d\n", opened ? 1 : 0, view.listCount - 1u,
        view.pictureShown ? 1 : 0, view.pictureKind, view.marksShown[0], view.marksShown[1], view.marksShown[2],
        view.marksShown[3], view.marksShown[4]);
    // Nothing further on can be reached without the case, so the window is closed and the run ends
    // here.
    if (!opened) {
        scene.CloseWindowScene();
        return 1;
    }
    failures += scene.Compare("treat_case_list.png") != 0;
    // The sour tab.
    scene.Tap(64, 96);
    // The view is a snapshot, so it has to be fetched again after each change before its fields
    // are read.
    TreatCase_GetView(scene.Screen(), &view);
    std::printf("sour listed %u filter %u\n", view.listCount - 1u, view.filter);
    failures += scene.Compare("treat_case_sour.png") != 0;
    // Feed the first sour treat to the first creature.
    scene.Press(SIM_BUTTON_A);
    // The A just pressed opens the actions. The next A must wait for them, since it is meant for
    // the first action and not for the list.
    scene.Until([&] { return scene.CaseTakesKeys(TREAT_CASE_STATE_ACTIONS); });
    scene.Press(SIM_BUTTON_A);
    const bool party = scene.Until([&] { return scene.Runs(PartyMenu_ProcessTemplate, 1); });
    scene.Settle(10);
    scene.Press(SIM_BUTTON_A);
    const bool confirm = scene.Until([&] { return scene.Runs(SummaryScreen_ProcessTemplate, SUMMARY_STATE_PAGES); });
    scene.Settle(4);
    scene.Press(SIM_BUTTON_A);
    const bool scene_ = scene.Until([&] {
        const Process *screen = scene.Screen();
        // Leaves out the wipe on purpose of catching the scene at its start. The wait that follows
        // is the one that requires the picture to be clear.
        return screen != nullptr && screen->steps.main == TreatFeedingScene_ProcessTemplate.main;
    });
    // The treat on its way up while the creature leans in to eat it.
    const bool eating = scene.Until([] {
        const TreatDemoScene *running = TreatDemo_GetRunning();
        // Holds from frame 14 of the first step, once the wipe is over, so the golden catches the
        // same moment on each run.
        return running != nullptr && running->step == 0 && running->frame >= 14 && ScreenWipe_IsDone();
    });
    const TreatDemoScreen *feeding = TreatDemo_GetRunningScreen();
    // The scene or its treat may be missing if the wait ran out. The null then prints as 0 in the
    // line below and does not stop the run.
    const Sprite *thrown = feeding != nullptr && feeding->treat != nullptr ? TreatPicture_GetSprite(feeding->treat)
                                                                          : nullptr;
    std::printf("eating %d layers %u creature %d treat %d\n", eating ? 1 : 0,
        feeding != nullptr ? feeding->layersLoaded : 0u, feeding != nullptr && feeding->creature != nullptr,
        thrown != nullptr && Sprite_GetDrawFlag(thrown) != 0);
    failures += scene.Compare("treat_feeding_scene.png") != 0;
    // The reaction's message, printed, in its window.
    const bool told = scene.Until([] {
        const TreatDemoScene *running = TreatDemo_GetRunning();
        return running != nullptr && running->step == 6 && running->messageWait >= 2;
    });
    // 99 stands in when no scene is running, and differs from the entry 2 that the test expects.
    std::printf("told %d entry %u\n", told ? 1 : 0, TreatDemo_GetRunning() != nullptr ? TreatDemo_GetRunning()->messageEntry : 99u);
    failures += scene.Compare("treat_feeding_message.png") != 0;
    // The showing summary applies the treat on a key, then grows the chart.
    scene.Until([&] { return scene.Runs(SummaryScreen_ProcessTemplate, SUMMARY_STATE_TREAT); });
    scene.Settle(4);
    scene.Press(SIM_BUTTON_A);
    const bool shown
        = scene.Until([&] { return scene.Runs(SummaryScreen_ProcessTemplate, SUMMARY_STATE_TREAT_MESSAGES); });
    // The messages state begins before the chart has finished growing, so these frames let it
    // reach its final shape for the golden.
    scene.Settle(40);
    std::printf("party %d confirm %d scene %d shown %d\n", party, confirm, scene_, shown);
    failures += scene.Compare("treat_summary_chart.png") != 0;
    for (int i = 0; i < 300 && !scene.CaseTakesKeys(); ++i) {
        // B goes down on one frame in eight and is up on the others, so every press counts as a
        // new one. The loop ends once the list takes keys, before another B could close the case.
        scene.Frame(i % 8 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
    }
    TreatCase_GetView(scene.Screen(), &view);
    // The sour tab must still be chosen, and one of its three treats has been eaten, which leaves
    // two.
    std::printf("back in the case %d filter %u listed %u\n", scene.CaseTakesKeys() ? 1 : 0, view.filter,
        view.listCount - 1u);
    // Discard the first of the rest: A, Down to discard, A; yes; the notice.
    scene.Press(SIM_BUTTON_A);
    scene.Until([&] { return scene.CaseTakesKeys(TREAT_CASE_STATE_ACTIONS); });
    // The cursor starts on the first action, so a single Down reaches the discard.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    const bool asked = scene.Until([&] { return scene.CaseTakesKeys(TREAT_CASE_STATE_CONFIRM_DISCARD); });
    scene.Settle(4);
    scene.Press(SIM_BUTTON_A);
    // The notice is a state of its own and waits for a key, so the list comes back only after one
    // more A.
    const bool noticed = scene.Until([&] { return scene.CaseTakesKeys(TREAT_CASE_STATE_FINISH_DISCARD); });
    scene.Press(SIM_BUTTON_A);
    const bool listed = scene.Until([&] { return scene.CaseTakesKeys(); });
    std::printf("asked %d noticed %d listed %d\n", asked, noticed, listed);
    scene.Press(SIM_BUTTON_B);
    const bool bag = scene.Until([&] {
        const BagApp *app = BagApp_GetRunning();
        return app != nullptr && app->state == BAG_APP_STATE_LIST && ScreenWipe_IsDone();
    });
    const TreatCase *treatCase = SaveData_GetTreatCase(scene.save);
    u32 gaps = 0;
    for (u32 i = 1; i < TREAT_CASE_SLOTS; ++i) {
        // Counts each empty slot that has a filled one right behind it. Filled, empty, filled
        // gives 1, while six treats packed at the front give 0.
        gaps += treatCase->treats[i - 1].kind == TREAT_KIND_EMPTY && treatCase->treats[i].kind != TREAT_KIND_EMPTY;
    }
    // Eight treats less the one fed and the one discarded leave six. The friendship is an unsigned
    // difference, so a fall would print as a huge number and fail the check.
    std::printf("bag %d treats %u gaps %u conditions rose %d friendship +%u\n", bag ? 1 : 0,
        TreatCase_CountTreats(treatCase), gaps, Conditions(fed) > conditionsBefore ? 1 : 0,
        Creature_GetValue(fed, CREATURE_VALUE_FRIENDSHIP, nullptr) - friendshipBefore);
    scene.Press(SIM_BUTTON_B);
    scene.Until([&] {
        // Climbs from the running task through its parents, because the start menu's task need not
        // be the innermost one.
        for (FieldTask *task = scene.field->task; task != nullptr; task = task->parent) {
            if (task->function == StartMenu_RunTask) {
                const auto *menu = static_cast<const StartMenu *>(task->env);
                return menu->state == 1 && ScreenWipe_IsDone() && FieldSystem_IsMapActive(scene.field);
            }
        }
        return false;
    });
    scene.Press(SIM_BUTTON_B);
    // The map counts as back only with no child process, no field task left and the wipe over.
    const bool map = scene.Until([&] {
        return scene.Child() == nullptr && FieldSystem_IsMapActive(scene.field) && ScreenWipe_IsDone()
            && scene.field->task == nullptr;
    });
    std::printf("map %d\n", map ? 1 : 0);
    std::printf("failures %d\n", failures);
    // Sent out before the window closes, so the report is kept whatever happens during the
    // shutdown.
    std::fflush(stdout);
    scene.CloseWindowScene();
    // Counts only the goldens that differ. The steps themselves are judged by the printed lines.
    return failures;
}

TEST(TreatCaseGolden, TheCaseFromTheBagFeedsATreatAndShowsTheChartGrow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    // A child that crashed or was stopped has no useful exit code, so the test ends here and shows
    // its output.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("case 1 listed 8 picture 1 kind 21 marks 00101\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("sour listed 3 filter 4\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("party 1 confirm 1 scene 1 shown 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("eating 1 layers 3 creature 1 treat 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("told 1 entry 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back in the case 1 filter 4 listed 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("asked 1 noticed 1 listed 1\n"), std::string::npos) << child.output;
    // Holds the outcome of the whole run in one line: both treats gone without a gap, and the
    // creature changed by the one it ate.
    EXPECT_NE(child.output.find("bag 1 treats 6 gaps 0 conditions rose 1 friendship +1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("map 1\n"), std::string::npos) << child.output;
}

} // namespace
