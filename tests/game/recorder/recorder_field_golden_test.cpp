// The recorder reached as a player reaches it: on the walking field X, Bag,
// the recorder's row among the key items and its use; the opening's touch,
// the root menu after the drop-in (golden), two theme changes at the right
// edge, quit; the recorder's fades end in the bag, B and B give the map
// back (golden) with theme 2 stored in the save. Both compositors against
// the goldens.
#include "game/battle/battle_setup_access.h"
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/items/bag.h"
#include "game/data/kinds/base_stats.h"
#include "game/field_events/battles/battle_start.h"
#include "game/data/items/item_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/menu/start_menu.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_app.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_facility_screen.h"
#include "game/recorder/recorder_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/text_printer.h"
#include "support/bag_keys.h"
#include "support/battle_script_builder.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/menu_screen_archive.h"
#include "support/pxi_channel.h"
#include "support/recorder_data.h"
#include "support/recorder_fight.h"
#include "support/save_fixture.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/sound_layer.h"
#include "support/start_menu_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"
#include "support/title_data_tree.h"

#include "sim7/src/snd/snd_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// An item id, not a place in the item archive: WriteItems looks up the archive member for it
// through the item table before writing the record.
constexpr u16 kRecorderItem = 465;
constexpr u32 kRecorderFieldUse = 23;

// Writes one record per archive member the item table refers to, so that a lookup of any item id
// finds one. The recorder's record is the only one in the key items pocket with a field use; it
// replaces a plain record at its own member.
void WriteItems()
{
    // Ends as the highest member plus one, since members count from 0: if the highest member were
    // 9, 10 records would be written. Items that share a member share its record.
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    std::vector<test::Bytes> items(members, test::ItemRecord({ { ITEM_PARAM_POCKET, BAG_POCKET_ITEMS } }));
    // Has to follow the fill above, which would otherwise overwrite it with a plain record of the
    // items pocket.
    items[ItemTable_GetValue(kRecorderItem, ITEM_TABLE_DATA_MEMBER)] = test::ItemRecord({ { ITEM_PARAM_POCKET,
        BAG_POCKET_KEY_ITEMS }, { ITEM_PARAM_IMPORTANT, 1 }, { ITEM_PARAM_FIELD_USE, kRecorderFieldUse } });
    test::WriteGameArchive(test::kSceneItemArchive, items);
}

// Drives the scene frame by frame and reads the recorder's state straight from its context. The
// waits are bounded in frames, so a recorder that gets stuck ends in a false result instead of a
// hang.
struct RecorderScene : test::SceneWindow {
    // With panels: the panels' and screens' entries, icons and looks;
    // `more` adds banks of its own.
    bool Open(bool panels = false, std::map<u32, std::vector<u8>> more = {})
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        // std::map::merge keeps the entry already present when both maps hold a key. Earlier
        // sources therefore win: `more` can add banks but can't replace a start menu or recorder
        // bank, and the title's banks only fill what is left.
        banks.merge(panels ? test::RecorderPanelBanks() : test::RecorderMessageBanks());
        banks.merge(more);
        banks.merge(test::TitleMessageBanks());
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        // The recorder's block letters, as its other goldens print them.
        test::WriteLetterFontArchive();
        test::WriteStartMenuIconArchive();
        test::WriteTextSpriteCellArchive();
        test::WriteRecorderGraphics();
        if (panels) {
            test::WriteRecorderIconArchive();
            test::WriteRecorderLookArchive();
        }
        // The archives are all written before the window is opened on the tree at the end, so
        // whatever the opening field reads is already there.
        WriteItems();
        test::FieldDataTree tree = test::WalkFieldDataTree();
        // Script member 0 gets the same person scene that was passed to WriteSceneData, so the two
        // sources agree.
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    const Process *Child() const { return field->processBlock->childProcess; }

    // The recorder's context, or null while no recorder host is the field's child. Callers ask
    // again after every frame instead of keeping the pointer, because the child can end or be
    // replaced in any of them.
    RecorderAppContext *App() const
    {
        const Process *child = Child();
        // The field's child can be another program, such as the bag, so the host is recognised by
        // its main step. Without this test another program's process would be read as a recorder
        // host.
        return child != nullptr && child->steps.main == RecorderHost_GetTemplate(0)->main
            ? RecorderHost_GetContext(const_cast<Process *>(child))
            : nullptr;
    }

    // Runs frames until `done` holds or the limit is used up. The condition is tested before the
    // first frame, so one that already holds costs no frame, and it is tested again for the
    // result, so it should have no side effects.
    bool Until(const std::function<bool()> &done, int frames = 600)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
        }
        return done();
    }

    // True while a menu waits for input: top state 1 with sub-state 0. The root and the menus
    // below it all count, so this tells that a menu is at rest but not which one.
    bool Idle() const
    {
        const RecorderAppContext *app = App();
        return app != nullptr && app->topState != nullptr && *app->topState == 1 && app->subState == 0;
    }

    // One whole tap of three frames: two with the stylus down, one with it up. The release frame
    // lets a following Touch count as a new press.
    void Touch(s32 x, s32 y)
    {
        test::SetTouch(static_cast<u16>(x), static_cast<u16>(y), 1);
        Frame();
        Frame();
        test::SetTouch(0, 0, 0);
        Frame();
    }

    // X, Bag and the recorder's use by keys; true once the recorder runs.
    bool UseFromBag()
    {
        // Places the start menu's cursor on Bag beforehand, so that a single A after X picks it
        // without any cursor movement.
        field->startMenuCursor = START_MENU_BAG;
        for (int i = 0; i < 3; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            Frame();
        }
        Press(SIM_BUTTON_A);
        test::BagKeys keys;
        keys.item = kRecorderItem;
        keys.command = BAG_COMMAND_USE;
        // The key source is asked for one frame's buttons at a time and is dropped as soon as the
        // host becomes the field's child. After 400 frames without it the result is false.
        for (int i = 0; i < 400 && App() == nullptr; ++i) {
            Frame(keys.Next());
        }
        return App() != nullptr;
    }

    // 99 stands for no context or no top state. It differs from the states compared in this file
    // (0, 1, 2, 17 and the facility's), so callers can compare without a null check of their own.
    u32 Top() const { return App() != nullptr && App()->topState != nullptr ? *App()->topState : 99u; }
    // Top() equal to 2 already proves that there is a context, so the order of the two tests keeps
    // App() from being dereferenced when null.
    bool OnVideoScreen() const { return Top() == 2 && App()->subState == 3; }

    // The opening's touch and the root menu at rest.
    bool ToRoot()
    {
        // The touch waits for step 6 of the opening. The result of this wait is dropped on purpose
        // of the last one: if the opening never gets there, the menu's wait below reports it.
        Until([&] {
            const RecorderAppContext *app = App();
            return app != nullptr && app->topState != nullptr && *app->topState == 0 && app->subState == 0
                && app->step == 6;
        });
        Touch(128, 96);
        return Until([&] { return Idle(); });
    }

    // Menu entry i touched; true once `done` holds.
    bool Entry(u32 i, const std::function<bool()> &done)
    {
        // Needs a live context, so it is called with a menu at rest. The button's position is
        // taken from the sprite itself and touched 40 to the right of its x, which keeps the tap
        // on the entry wherever the menu places it.
        const MenuButtonSprite &b = App()->menuButtons[i];
        Frame();
        Frame();
        Touch(b.x + 40, b.y);
        // The menu leaves its idle state first, whatever comes next.
        Until([&] { return !Idle(); }, 30);
        // `done` is often Idle itself, for an entry that leads to another menu. Without the wait
        // for the old menu to leave, Until would find that menu still at rest and report success
        // before anything had opened.
        return Until(done);
    }

    // B until the walking map is back without a child or a menu.
    bool BackToMap()
    {
        for (int i = 0; i < 400; ++i) {
            // All four must hold together. The map can be active while the start menu's task still
            // runs or a wipe still covers the screen, and a golden taken then would differ.
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && !FieldSystem_HasTask(field)
                && ScreenWipe_IsDone()) {
                return true;
            }
            // B is sent only where something takes it: in the bag's list, or in a field task with
            // no child and no wipe running. During the transitions between them the frames run
            // without keys.
            const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
            const bool menu = Child() == nullptr && FieldSystem_HasTask(field) && ScreenWipe_IsDone();
            // Only even frames press, so odd ones act as the release. B held without a break would
            // be one long press, while leaving both the bag and the start menu takes two separate
            // ones.
            Frame((bag || menu) && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        return false;
    }
};

// Returns 0 on success. 90 to 94 name the stage that could not be reached, and a small number is
// the count of goldens that differ. The printed lines carry the values that the test compares.
int RunDemonstration()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    RecorderScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag_TryAddItem(SaveData_GetBag(scene.save), kRecorderItem, 1, HEAP_ID_FIELD);
    // One stored video in slot 0, which the root line below reports as "slot 0 1".
    if (!test::SaveRecorderVideo(scene.save, 0, "Me")) {
        return 91;
    }
    int failures = 0;
    if (!scene.UseFromBag()) {
        std::printf("no recorder\n");
        return 92;
    }
    std::printf("recorder from the bag, full %d\n", scene.App()->fullMenu ? 1 : 0);
    scene.Until([&] {
        const RecorderAppContext *app = scene.App();
        return app != nullptr && app->topState != nullptr && *app->topState == 0 && app->subState == 0 && app->step == 6;
    });
    scene.Touch(128, 96);
    if (!scene.Until([&] { return scene.Idle(); })) {
        std::printf("no root\n");
        return 93;
    }
    // Two entries are expected here, against three once the facility entry is offered in
    // RunFacilityDemonstration.
    std::printf("root entries %d slot 0 %d\n", scene.App()->enabledCount, scene.App()->storedVideos[0] != nullptr);
    failures += scene.Compare(__FILE__, "recorder_root.png") != 0;

    // The stylus stays down on the right edge, and a change is counted when a frame takes the
    // sub-state from non-zero back to 0. With sub-states 0, n, n, 0 the last frame counts one. At
    // two the loop ends, and the stylus is lifted before another frame can start a third change.
    // The 200 frames bound a menu that doesn't react.
    for (int changes = 0, i = 0; changes < 2 && i < 200; ++i) {
        const s32 before = scene.App()->subState;
        test::SetTouch(252, 100, 1);
        scene.Frame();
        if (before != 0 && scene.App()->subState == 0) {
            ++changes;
        }
    }
    test::SetTouch(0, 0, 0);
    scene.Frame();
    scene.Until([&] { return scene.Idle(); });
    std::printf("theme %u\n", scene.App()->themeIndex);
    // Quit is the last enabled button, so its index follows the menu's length: 1 with two entries,
    // 2 with three. The reference points into the recorder's context and is read only before the
    // touch that ends it.
    const MenuButtonSprite &quit = scene.App()->menuButtons[scene.App()->enabledCount - 1];
    scene.Touch(quit.x + 40, quit.y);
    // Both halves are needed: the recorder must be gone as the field's child and the bag must be
    // running again. Between the two there can be frames with neither.
    if (!scene.Until([&] { return scene.App() == nullptr && BagApp_GetRunning() != nullptr; })) {
        std::printf("no bag after the recorder: app %d top %d sub %d child %d map %d\n", scene.App() != nullptr,
            scene.App() != nullptr && scene.App()->topState != nullptr ? static_cast<int>(*scene.App()->topState) : -1,
            scene.App() != nullptr ? scene.App()->subState : -1, scene.Child() != nullptr,
            FieldSystem_IsMapActive(scene.field) ? 1 : 0);
        return 94;
    }
    // Both heaps must be gone by now; a 1 here means that the recorder or its host left memory
    // behind on the way out.
    std::printf("bag again, heaps %d %d\n", Heap_Exists(RECORDER_HEAP) ? 1 : 0, Heap_Exists(RECORDER_HOST_HEAP) ? 1 : 0);
    const bool back = scene.BackToMap();
    // A few frames at rest before the picture is taken.
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    // Read from the save and not from the recorder, whose context no longer exists, so it proves
    // that the theme outlived the screen.
    std::printf("map back %d, stored theme %u\n", back ? 1 : 0,
        MiscData_GetRecorderSetting(SaveData_GetMiscData(scene.save)));
    failures += scene.Compare(__FILE__, "recorder_field_back.png") != 0;
    std::printf("failures %d\n", failures);
    // Flushed before the scene is closed, so that the lines already printed are not lost in the
    // buffer should closing end the process.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The stored videos from the field's recorder: slot 0's two panels, the
// save question of another owner's unwatched video, erase's two questions
// and its result, then slot 0 played and the screen it comes back to.
int RunVideoDemonstration()
{
    // Returns 0 on success, 90 to 98 for the stage not reached, or the count of differing goldens.
    // Every entry is checked before the next touch, because the same index means something else in
    // another menu.
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    RecorderScene scene;
    if (!scene.Open(true)) {
        return 90;
    }
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag_TryAddItem(SaveData_GetBag(scene.save), kRecorderItem, 1, HEAP_ID_FIELD);
    // Fills more than slot 0: the later steps open a saved video and erase slot 1.
    if (!test::SaveRecorderShelf(scene.save)) {
        return 91;
    }
    // What the played video's battle reads: plain species, growth and
    // learnsets, and an opening script that draws the outcome at once.
    test::SpeciesFields fields;
    fields.baseStats = { 50, 50, 50, 50, 50, 50 };
    // One record more than SPECIES_COUNT, so that the index SPECIES_COUNT itself is also present.
    // All hold the same stats of 50, which makes the species of no importance to the battle.
    test::WriteGameArchive(2, std::vector<test::Bytes>(SPECIES_COUNT + 1, test::SpeciesRecord(fields)));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, { test::LearnsetMember({}) });
    test::BattleScriptBuilder script;
    script.Op(test::kBtlSetRandomScratch, { 1u, 1u }).Op(test::kBtlUpdateVarFromVar, { 17u, 9u, 33u }).Return();
    test::WriteBattleScripts(BATTLE_SCRIPT_SUB_ARCHIVE, { { 0, script.Build() } });
    Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
    // Static because the host is given its address and the battle starts many frames later; the
    // table has to stay valid for as long as the host may read it.
    static const RecorderBattleCalls kBattleCalls = { BattleSetup_New, BattleSetup_Free };
    RecorderHost_RegisterBattleCalls(&kBattleCalls);
    int failures = 0;
    if (!scene.UseFromBag()) {
        return 92;
    }
    if (!scene.ToRoot()) {
        return 93;
    }
    auto top = [&] { return scene.Top(); };
    auto onScreen = [&] { return scene.OnVideoScreen(); };
    auto entry = [&](u32 i, const std::function<bool()> &done) { return scene.Entry(i, done); };
    auto menu = [&] { return scene.Idle(); };
    // The first touch opens the menu of videos, the second its slot 0. The || stops at the first
    // failure, so no touch is sent into a menu that did not open.
    if (!entry(0, menu) || !entry(0, onScreen)) {
        std::printf("no slot 0 screen: top %u sub %d step %d depth %d msg %u/%u slot0 %d button %d,%d en %d\n", top(),
            scene.App()->subState, scene.App()->step, scene.App()->menuDepth, scene.App()->messageShown,
            scene.App()->shownMessage, scene.App()->storedVideos[0] != nullptr, scene.App()->menuButtons[0].x,
            scene.App()->menuButtons[0].y, scene.App()->enabledCount);
        return 94;
    }
    std::printf("slot 0 label %u icons %u\n", scene.App()->shownMessage, scene.App()->panelsDrawn);
    failures += scene.Compare(__FILE__, "recorder_video_panel.png") != 0;
    // The same spot turns the panel both ways: from the video's panel (label 121) to the profile's
    // (label 122), and with the second tap below back again.
    scene.Touch(128, 32);
    scene.Until(onScreen);
    std::printf("profile label %u\n", scene.App()->shownMessage);
    failures += scene.Compare(__FILE__, "recorder_profile_panel.png") != 0;
    scene.Touch(128, 32);
    scene.Until(onScreen);
    // This spot is the video screen's way back to the menu. Entry 1 then opens the saved videos,
    // and entry 0 there the first of them.
    scene.Touch(128, 168);
    if (!scene.Until(menu) || !entry(1, menu) || !entry(0, onScreen)) {
        return 95;
    }
    // The spot that plays slot 0 further down brings up the save question here. The wait names the
    // exact step, so the picture shows the complete question and not its way in.
    scene.Touch(128, 88);
    scene.Until([&] { return top() == 2 && scene.App()->subState == 5 && scene.App()->step == 4; });
    std::printf("question %u\n", scene.App()->shownMessage);
    failures += scene.Compare(__FILE__, "recorder_save_question.png") != 0;
    // The right-hand answer, which returns to the video screen. Erase's questions below are
    // answered at x 76, on the left.
    scene.Touch(188, 56);
    scene.Until(onScreen);
    // Leaves the video screen. Of the entries that follow, 3 goes back from the saved videos, 2
    // opens erase and 1 its saved videos, each in a menu of its own.
    scene.Touch(128, 168);
    // Back from the saved videos, then erase's saved videos, slot 1.
    if (!scene.Until(menu) || !entry(3, menu) || !entry(2, menu) || !entry(1, menu)) {
        return 96;
    }
    // Erase runs in one sub-state and tells its messages apart by step: 2 is the first question, 7
    // the result.
    auto erasing = [&](s32 step) { return top() == 17 && scene.App()->subState == 2 && scene.App()->step == step; };
    if (!entry(0, [&] { return erasing(2); })) {
        return 97;
    }
    std::printf("erase %u\n", scene.App()->shownMessage);
    failures += scene.Compare(__FILE__, "recorder_erase_question.png") != 0;
    // One tap for each of the two questions. The release frame at the end of Touch keeps the
    // second from being taken as part of the first.
    scene.Touch(76, 56);
    scene.Touch(76, 56);
    scene.Until([&] { return erasing(7); });
    // The slot's pointer must be null after the erase, so "slot 1 0" shows that the video is gone
    // from the recorder's list and not just that the message appeared.
    std::printf("erased %u slot 1 %d\n", scene.App()->shownMessage, scene.App()->storedVideos[1] != nullptr);
    failures += scene.Compare(__FILE__, "recorder_erased.png") != 0;
    scene.Touch(128, 100);
    // Erase's menu, back twice to menu V, then slot 0 played.
    if (!scene.Until(menu) || !entry(3, menu) || !entry(2, menu) || !entry(0, onScreen)) {
        return 98;
    }
    scene.Touch(128, 88);
    // Waits for the recorder's screens to give way to the battle. Otherwise the next wait could be
    // met by the video screen that is still up from before the playback.
    scene.Until([&] { return scene.App() == nullptr || scene.App()->topState == nullptr; }, 200);
    const bool back = scene.Until([&] { return scene.App() != nullptr && onScreen(); }, 6000);
    // Without a return there may be no context to read, so 9 and -1 are printed in its place;
    // neither matches the expected "result 0 depth 2".
    std::printf("played and back %d result %u depth %d\n", back ? 1 : 0, back ? scene.App()->playbackResult : 9,
        back ? scene.App()->menuDepth : -1);
    if (back) {
        failures += scene.Compare(__FILE__, "recorder_video_resumed.png") != 0;
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// What a played video's battle draws: backgrounds, platforms, gauges and
// the command menu's screens, the trainers of the fight's classes and its
// four kinds. Archive 19 stays the recorder's icons: the end button's
// screen shows no creature icon.
void WritePlaybackGraphics()
{
    test::WriteBattleGraphicsArchives();
    test::WriteMenuBackgrounds();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives(12);
    test::WriteBattleCreaturePictures({ 1, 2, 3, 4 });
}

// The ends of the played videos' battles.
BattleSetupResults sPlayedEnd {};
// Passes the results on unchanged and keeps a copy. The setup belongs to the playback and can't be
// read once the recorder is back, so the copy is what the demonstration compares.
void WriteAndKeepPlayedEnd(BattleSetup *setup, const BattleSetupResults *results)
{
    BattleStart_SetupAccess.writeResults(setup, results);
    sPlayedEnd = *results;
}

// A fight of several turns in slot 0, played from the field's recorder
// with the battle drawn: once the playback's command menu rests on its
// end button (golden), END is touched and the stored video screen comes
// back with the playback stopped; played again, the drawn replay ends as
// the fight did.
int RunPlaybackDemonstration()
{
    test::StartPxiChannelInChild();
    // The end button stops the sound through the driver.
    test::WriteDataFile(SOUND_ARCHIVE_PATH, test::BuildSoundArchive(test::SparseSoundArchive(1600)));
    // A forked child starts with a copy of the test process's memory, so the driver's channels and
    // players are cleared before it is connected. The archive above is written first because
    // Sound_Init comes after it.
    SndDrv_ResetChannels();
    SndDrv_ResetPlayers();
    SIM_ConnectSoundDriver();
    Sound_Init(nullptr, nullptr);
    SndCmd_WaitForDriver();
    test::FieldOverlayScope overlays;
    RecorderScene scene;
    // Fought undrawn before the field holds the battle's memory, on the
    // scene's data and save, which the replay reads too.
    test::RecorderFightEnd fought;
    // Set before Open, which is where the save comes into being; `fought` is filled by the time
    // Open returns. The capture is by reference, so both must stay in the same scope.
    scene.prepare = [&](SaveData *save) {
        // No text attribute table, as a program starts before its fonts:
        // the table an earlier case of this process set up (every font
        // manager start sets it) kept the undrawn fight from ever ending.
        TextPrinter_SetFontAttributes(nullptr);
        Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
        test::WriteRecorderFightData(30, true);
        // Keeps the outcome and the number of turns, the measure for the complete replay at the
        // end.
        fought = test::SaveRecorderFight(save, 0, "Me");
    };
    if (!scene.Open(true, test::MenuCaptionBanks())) {
        return 90;
    }
    // Only a fight that was not saved ends the run here. One of two turns prints "turns enough 0"
    // and goes on, and it is the test's expected line that then fails.
    std::printf("fought %d, turns enough %d\n", fought.saved ? 1 : 0, fought.turns >= 3 ? 1 : 0);
    if (!fought.saved) {
        return 91;
    }
    scene.RunUntilOpen(60);
    // The old callback is copied out and captured by value. Capturing the scene and calling
    // scene.afterFrame from inside would make the new callback call itself without end.
    auto inner = scene.afterFrame;
    scene.afterFrame = [inner] {
        Sound_Update();
        inner();
    };
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag_TryAddItem(SaveData_GetBag(scene.save), kRecorderItem, 1, HEAP_ID_FIELD);
    static const RecorderBattleCalls kBattleCalls = { BattleSetup_New, BattleSetup_Free };
    RecorderHost_RegisterBattleCalls(&kBattleCalls);
    // A copy of the usual table with just the result writer exchanged. It is registered after the
    // fight, which ran with the plain table, so sPlayedEnd holds results of playbacks only.
    BattleSetupAccess watching = BattleStart_SetupAccess;
    watching.writeResults = WriteAndKeepPlayedEnd;
    Battle_RegisterSetupAccess(&watching);
    WritePlaybackGraphics();
    if (!scene.UseFromBag() || !scene.ToRoot()) {
        return 92;
    }
    if (!scene.Entry(0, [&] { return scene.Idle(); }) || !scene.Entry(0, [&] { return scene.OnVideoScreen(); })) {
        return 93;
    }
    std::printf("slot 0 label %u icons %u\n", scene.App()->shownMessage, scene.App()->panelsDrawn);
    scene.Touch(128, 88);
    // The battle is a process below the recorder's host, so each link may be missing: no child, a
    // child that isn't the host, or no battle yet. Looked up anew on every call, as the battle
    // ends while it is being watched.
    auto battle = [&]() -> BattleSystem * {
        Process *host = const_cast<Process *>(scene.Child());
        Process *fight = host != nullptr && scene.App() != nullptr ? RecorderHost_GetBattle(host) : nullptr;
        return fight != nullptr ? static_cast<BattleSystem *>(Process_GetData(fight)) : nullptr;
    };
    // The right screen alone is not enough: the menu must also be idle and accept input, or the
    // picture would catch it in motion and the touch would be ignored.
    auto endButton = [&] {
        const BattleSystem *system = battle();
        const BattleMenu *menu = system != nullptr ? system->bottomScreen : nullptr;
        return menu != nullptr && menu->screen == BATTLE_MENU_PLAYBACK && BattleMenu_IsIdle(menu) != 0
            && menu->inputBlocked == 0;
    };
    if (!scene.Until(endButton, 3000)) {
        std::printf("no end button: battle %d\n", battle() != nullptr ? 1 : 0);
        return 94;
    }
    // The creatures' entry has settled by then.
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("end button shown\n");
    int failures = scene.Compare(__FILE__, "recorder_playback_end_button.png") != 0;
    bool stopped = false;
    // The stylus goes down on even frames and up on odd ones, giving a new press every two frames
    // until the stop is seen. The battle is looked up again after the frame, since that frame may
    // have ended it.
    for (int i = 0; i < 120 && !stopped && battle() != nullptr; ++i) {
        test::SetTouch(128, 170, i % 2 == 0 ? 1 : 0);
        scene.Frame();
        stopped = battle() != nullptr && BattleSystem_IsPlaybackStopped(battle());
    }
    test::SetTouch(0, 0, 0);
    // The recorder's heap is absent while a video plays, so asking for it too shows that the
    // screens have really been set up again.
    auto backOnScreen = [&] {
        return scene.Until([&] { return scene.OnVideoScreen() && Heap_Exists(RECORDER_HEAP); }, 3000);
    };
    bool back = backOnScreen();
    // The playback's state is checked at three places: the flag in the running battle, result 1 in
    // the recorder and the flag in the written results.
    std::printf("stopped %d back %d result %u depth %d label %u, written stopped %u\n", stopped ? 1 : 0,
        back ? 1 : 0, back ? scene.App()->playbackResult : 9, back ? scene.App()->menuDepth : -1,
        back ? scene.App()->shownMessage : 0, sPlayedEnd.playbackStopped);
    if (back) {
        // Cleared so that the comparison below can't be met by what the stopped playback left.
        sPlayedEnd = {};
        scene.Touch(128, 88);
        // Waits until the recorder has made room for the battle. Without it backOnScreen could
        // succeed at once on the screen that was just touched.
        scene.Until([&] { return !Heap_Exists(RECORDER_HEAP); }, 200);
        back = backOnScreen();
        // A replay that runs to its end gives result 0, against 1 for the stopped one, and must
        // match the fight in both outcome and turn count.
        std::printf("replayed %d result %u, same end %d\n", back ? 1 : 0, back ? scene.App()->playbackResult : 9,
            sPlayedEnd.result == fought.outcome && sPlayedEnd.lastTurnCount == fought.turns ? 1 : 0);
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(RecorderFieldGoldenTest, StoredVideosOpenPlayAndEraseFromTheFieldsRecorder)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun([] { return RunVideoDemonstration(); }, 300);
    // The exit code means something only if the child ended by itself, hence the assertion first.
    // The output is attached to each check and shows the last stage reached.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The newline is part of the text searched for, so the last number must match whole: 6 would
    // not pass for 60.
    EXPECT_NE(child.output.find("slot 0 label 121 icons 6\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("profile label 122\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("question 296\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("erase 282\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("erased 285 slot 1 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("played and back 1 result 0 depth 2\n"), std::string::npos) << child.output;
}

TEST(RecorderFieldGoldenTest, APlayedVideoShowsItsBattleWithTheEndButtonThatStopsIt)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun([] { return RunPlaybackDemonstration(); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("fought 1, turns enough 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("slot 0 label 121 icons 4\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("end button shown"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stopped 1 back 1 result 1 depth 2 label 121, written stopped 1\n"), std::string::npos)
        << child.output;
    EXPECT_NE(child.output.find("replayed 1 result 0, same end 1\n"), std::string::npos) << child.output;
}

// A facility record case first leaves the font manager started; the played
// video after it, in the same process, still fights, shows and stops.
TEST(RecorderFieldGoldenTest, APlayedVideoAfterAFacilityRecordCaseInOneProcessStillPlays)
{
    // The child replaces itself with the test program, started afresh with a filter for the two
    // cases. The second one forks its own child from that process, which thereby inherits whatever
    // the first case left in memory.
    const test::ChildResult child = test::ForkRun([] {
        execl("/proc/self/exe", "/proc/self/exe",
            "--gtest_filter=FacilityRecordScreen.SymbolsOfEachStatePointsAndTheSpinInToTheirRestingPoints:"
            "RecorderFieldGoldenTest.APlayedVideoShowsItsBattleWithTheEndButtonThatStopsIt",
            static_cast<char *>(nullptr));
        // Reached only if execl failed, since on success it does not return. 127 then makes the
        // exit code check fail.
        std::perror("exec");
        return 127;
    }, 600);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The exit code alone would not show a case that the filter no longer finds: after a renaming
    // one test would run and pass. The count of 2 does.
    EXPECT_NE(child.output.find("[  PASSED  ] 2 tests."), std::string::npos) << child.output;
}

TEST(RecorderFieldGoldenTest, TheBagsRecorderOpensOnTheWalkingFieldAndQuitsBackWithItsTheme)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun([] { return RunDemonstration(); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("recorder from the bag, full 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("root entries 2 slot 0 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("theme 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("bag again, heaps 0 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("map back 1, stored theme 2\n"), std::string::npos) << child.output;
}

// Arrival flag 53 and a facility standing in the save: the bag's recorder
// offers the points entry, whose screen comes to rest (golden) with
// symbols of states 0, 1 and 2 and 1,234 points, and its back button
// leads to the menu and the quit to the bag.
int RunFacilityDemonstration()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    RecorderScene scene;
    if (!scene.Open()) {
        return 90;
    }
    // Open without panels leaves this archive out, so it is written here on its own.
    test::WriteRecorderLookArchive();
    scene.RunUntilOpen(60);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    Bag_TryAddItem(SaveData_GetBag(scene.save), kRecorderItem, 1, HEAP_ID_FIELD);
    // Holds each of the states 0, 1 and 2 at least once; the test expects them back in this order,
    // "1 2 0 2 1".
    const u16 states[5] = { 1, 2, 0, 2, 1 };
    test::SetFacilityStanding(scene.save, states, 1234);
    if (!scene.UseFromBag()) {
        std::printf("no recorder\n");
        return 92;
    }
    std::printf("recorder from the bag, full %d\n", scene.App()->fullMenu ? 1 : 0);
    scene.Until([&] {
        const RecorderAppContext *app = scene.App();
        return app != nullptr && app->topState != nullptr && *app->topState == 0 && app->subState == 0 && app->step == 6;
    });
    scene.Touch(128, 96);
    if (!scene.Until([&] { return scene.Idle(); })) {
        std::printf("no root\n");
        return 93;
    }
    // The points entry takes index 1 in this menu of three. In the menu of two that index is quit.
    const MenuButtonSprite &points = scene.App()->menuButtons[1];
    scene.Touch(points.x + 40, points.y);
    auto atRest = [&] {
        const RecorderAppContext *app = scene.App();
        return app != nullptr && app->topState != nullptr && *app->topState == RECORDER_TOP_FACILITY
            && app->subState == 1;
    };
    // Sub-state 1 is the screen at rest. Besides the golden, the cast below depends on it:
    // screenWork is read as the facility's work only while that screen is the top state.
    if (!scene.Until(atRest)) {
        std::printf("no facility screen\n");
        return 94;
    }
    const auto *work = static_cast<const FacilityRecordWork *>(scene.App()->screenWork);
    std::printf("facility points %u symbols %u %u %u %u %u\n", work->points, work->symbolState[0],
        work->symbolState[1], work->symbolState[2], work->symbolState[3], work->symbolState[4]);
    int failures = scene.Compare(__FILE__, "recorder_facility.png") != 0;
    // The back button. The facility has a top state of its own, so Idle can't hold until the menu
    // has really returned.
    scene.Touch(128, 164);
    if (!scene.Until([&] { return scene.Idle(); })) {
        std::printf("no menu after the facility screen\n");
        return 95;
    }
    std::printf("menu again, entries %d\n", scene.App()->enabledCount);
    const MenuButtonSprite &quit = scene.App()->menuButtons[scene.App()->enabledCount - 1];
    scene.Touch(quit.x + 40, quit.y);
    const bool bag = scene.Until([&] { return scene.App() == nullptr && BagApp_GetRunning() != nullptr; });
    std::printf("bag again %d\n", bag ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(RecorderFieldGoldenTest, TheFacilityScreenFromTheBagsRecorderRestsWithItsSymbolsAndPoints)
{
    test::TempDir dir;
    const test::ChildResult child = test::ForkRun([] { return RunFacilityDemonstration(); }, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("recorder from the bag, full 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("facility points 1234 symbols 1 2 0 2 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("menu again, entries 3\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("bag again 1\n"), std::string::npos) << child.output;
}

} // namespace
