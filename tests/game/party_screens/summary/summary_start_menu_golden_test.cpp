// The summary screen reached as a player reaches it: X opens the start
// menu at home, Party, A on the first creature and A on Summary. The
// screen fades in on page 0, with no index number for a kind outside the
// regional index; Right steps to the skills page; the picture moves by its
// motion and the creature has cried once; Down steps to the second
// creature and B returns to the party menu with its cursor on it. Each is
// compared with goldens by both compositors.
#include "game/data/creature/creature.h"
#include "game/data/kinds/regional_index.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/party_screens/summary/summary_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/creature_anim_builder.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/message_bank_builder.h"
#include "support/party_menu_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Plays the route through the real menus in a forked child process and checks it from the parent.
// The child writes the data files, opens the scene, fills the party and presses the buttons. Along
// the way it prints what it reads from the running application and counts the screenshots that
// differ, and that count becomes its exit code. The test at the end needs both: the exit code for
// the pictures, the printed lines for pages, motion, cries and cursor.
void Set(CreatureRecord *creature, u32 field, u32 value)
{
    Creature_SetValue(creature, field, &value);
}

// The regional index numbers kinds 1-10 only: kind 25 has no number.
constexpr u32 kKind = 25;

// Only the kind differs between calls, so both party members start with the same level, stats and
// nickname, and the caller renames the second. Names are code lists ended by 0xFFFF, since
// Creature_SetValue gets a pointer and no length.
CreatureRecord Creature(u32 kind)
{
    CreatureRecord creature = test::MakeCreature({ .species = static_cast<u16>(kind) });
    const u32 values[][2] = { { CREATURE_VALUE_LEVEL, 12 }, { CREATURE_VALUE_EXPERIENCE, 1440 + 125 },
        { CREATURE_VALUE_MAX_HP, 40 }, { CREATURE_VALUE_HP, 9 }, { CREATURE_VALUE_ATTACK, 21 },
        { CREATURE_VALUE_ATTACK + 1, 18 }, { CREATURE_VALUE_ATTACK + 2, 30 }, { CREATURE_VALUE_ATTACK + 3, 25 },
        { CREATURE_VALUE_ATTACK + 4, 19 }, { CREATURE_VALUE_ABILITY, 9 }, { CREATURE_VALUE_OWNER_ID, 0x12345 },
        { CREATURE_VALUE_MOVE_1, 33 }, { CREATURE_VALUE_PP_1, 20 }, { CREATURE_VALUE_MET_LEVEL, 5 },
        { CREATURE_VALUE_BALL, 4 } };
    for (const auto &[field, value] : values) {
        Set(&creature, field, value);
    }
    test::Codes name = test::GameChars("SPARKY");
    name.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    test::Codes owner = test::GameChars("LUCA");
    owner.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner.data());
    return creature;
}

struct WindowMenu : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        for (auto &[bank, data] : test::SummaryBanks()) {
            banks[bank] = data;
        }
        banks[test::kPartyMenuMessageBank] = test::PartyMenuMessageBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        // Readable letters rather than the scene's blocks.
        test::WriteDemoFontArchive();
        test::WriteStartMenuIconArchive();
        test::WritePartyMenuGraphics();
        test::WritePartyMenuSprites();
        test::WriteSummaryGraphics();
        test::WriteSummarySprites();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, test::PersonScene());
        test::AddStartMenuScripts(tree);
        return OpenWindowOn(tree);
    }

    // Read afresh on each use, because a different application takes this place when the player
    // moves between screens. It is null while none runs.
    const Process *Child() const { return field->processBlock->childProcess; }

    bool IsRunning(const ProcessTemplate &app) const
    {
        const Process *child = Child();
        // The main step tells which application runs. The data check keeps out one whose record is
        // not allocated yet, so callers may cast data after a true result.
        return child != nullptr && child->steps.main == app.main && child->data != nullptr;
    }

    // Frames until the running application takes input.
    bool WaitFor(const ProcessTemplate &app, u32 state)
    {
        // At least one frame runs before the first check, and at most 120 run in all. subState is
        // compared only after IsRunning, since the same number can mean another state in another
        // application.
        for (int i = 0; i < 120; ++i) {
            Frame();
            if (IsRunning(app) && Child()->subState == state && ScreenWipe_IsDone()) {
                return true;
            }
        }
        return false;
    }
};

int RunDemonstration()
{
    test::FieldOverlayScope overlays;
    WindowMenu scene;
    if (!scene.Open()) {
        // 90 cannot be taken for a count of differing screenshots, which is at most 3.
        return 90;
    }
    scene.RunUntilOpen(60);
    // The kind data the summary reads, written over the scene's.
    const u32 kind = kKind;
    // Eleven entries, 0 to 10, each holding its own number, so kind 25 lies past the end and its
    // index number is printed as 0.
    std::vector<u16> numbered { 0 };
    for (u16 k = 1; k <= 10; ++k) {
        numbered.push_back(k);
    }
    test::WriteGameArchive(145, { test::RegionalIndexMember(numbered) });
    test::WriteSummaryKindData();
    test::WriteSummaryPictures({ kind, 3 });
    // The picture stands still for 40 frames, then moves 6 pixels right.
    const test::CreatureAnimFace front { 0, 0, { { 0, 40, 0 }, { 1, 6, 6 }, { 0, 6, 0 } } };
    test::WriteCreatureAnimArchive({ { kind, { front } } });
    CreatureRecord creature = Creature(kind);
    Party_AddCreature(SaveData_GetParty(scene.save), &creature);
    // A second creature, so that B has one to come back on.
    CreatureRecord second = Creature(3);
    test::Codes name = test::GameChars("PEBBLE");
    name.push_back(0xFFFF);
    Creature_SetValue(&second, CREATURE_VALUE_NICKNAME_CHARS, name.data());
    Party_AddCreature(SaveData_GetParty(scene.save), &second);
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    // With the cursor already on Party, the A press after X opens it without any direction key.
    scene.field->startMenuCursor = START_MENU_PARTY;
    for (int i = 0; i < 3; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_X);
    for (int i = 0; i < 20; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    const bool party = scene.WaitFor(PartyMenu_ProcessTemplate, 1);
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    // A on the creature, A on Summary.
    scene.Press(SIM_BUTTON_A);
    // The frames let the list of actions open before the next A. No direction is pressed, so that
    // A takes the entry the cursor starts on.
    for (int i = 0; i < 6; ++i) {
        scene.Frame();
    }
    scene.Press(SIM_BUTTON_A);
    const bool summary = scene.WaitFor(SummaryScreen_ProcessTemplate, SUMMARY_STATE_PAGES);
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    int failures = 0;
    // Null when the summary was not reached. The block below is then skipped and the exit code can
    // still be 0, so it is the missing printed lines that fail the test.
    const auto *screen = summary ? static_cast<const SummaryScreen *>(scene.Child()->data) : nullptr;
    std::printf("kind %u index %u party %d summary %d page %d\n", kind, Species_GetIndexNumber(0, kind), party,
        summary, screen != nullptr ? screen->page : -1);
    if (screen != nullptr) {
        failures += scene.Compare(__FILE__, "summary_start_menu_info.png") != 0;
        scene.Press(SIM_BUTTON_RIGHT);
        scene.Press(SIM_BUTTON_RIGHT);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        std::printf("then page %d\n", screen->page);
        failures += scene.Compare(__FILE__, "summary_start_menu_skills.png") != 0;
        s32 moved = 0;
        // The largest offset is kept because the motion ends back at 0: after 40 still frames the
        // picture goes to 6 and returns, so the offset of the last frame may be smaller.
        for (int i = 0; i < 50; ++i) {
            scene.Frame();
            if (screen->picture != nullptr) {
                moved = std::max<s32>(moved, screen->picture->transform.xOffset);
            }
        }
        std::printf("picture moved %d, cries %u of kind %u\n", moved, screen->cryCount, screen->cries[0]);
        scene.Press(SIM_BUTTON_DOWN);
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
        }
        std::printf("stepped to %u\n", static_cast<const SummaryScreenArgs *>(scene.Child()->args)->index);
        scene.Press(SIM_BUTTON_B);
        const bool back = scene.WaitFor(PartyMenu_ProcessTemplate, 1);
        for (int i = 0; i < 10; ++i) {
            scene.Frame();
        }
        // The summary has ended after B, so screen must not be used from here on; the menu is
        // taken from the new child.
        const auto *menu = back ? static_cast<const PartyMenu *>(scene.Child()->data) : nullptr;
        std::printf("back to the party %d on slot %d\n", back ? 1 : 0, menu != nullptr ? menu->cursor : -1);
        if (menu != nullptr) {
            failures += scene.Compare(__FILE__, "summary_start_menu_back.png") != 0;
        }
    }
    std::printf("failures %d\n", failures);
    // Output into a pipe or file is buffered, so it is flushed before the scene closes and the
    // parent can read the lines.
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(SummaryStartMenuGolden, PartyThenSummaryShowsTheFirstCreatureInTheWindow)
{
    // Made before the fork and destroyed after the child has ended, so the directory exists for
    // the whole run.
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The newline closes the last number, so the match is exact. A run that never reached the
    // summary prints summary 0 and page -1 and fails here.
    EXPECT_NE(child.output.find(" index 0 party 1 summary 1 page 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("then page 2\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("picture moved 6, cries 1 of kind 25\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stepped to 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("back to the party 1 on slot 1\n"), std::string::npos) << child.output;
}

} // namespace
