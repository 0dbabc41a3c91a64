// A creature's nickname typed as the player meets it: on the walking field
// the player talks to a person whose script names party slot 0 (kind 1);
// the field closes, the keyboard opens with the kind's title, the
// creature's icon and its gender mark, two letters are typed by keys
// (compared with a PNG golden by both compositors), and OK on a name equal
// to the old nickname gives result 1 and leaves the nickname as it was.
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/naming/naming_screen_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/party_menu_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kResultVar = 0x4000;
constexpr u16 kUntouched = 0x1234;
// "AB" in the game's letters, the first two cells of page 0.
const u16 kOldNickname[] = { 299, 300, 0xFFFF };

std::vector<u8> NicknameScene()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::NamePartyCreature).Value(0).Var(kResultVar);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

bool KeyboardWaits()
{
    const NamingScreen *screen = NamingScreen_GetRunning();
    return screen != nullptr && screen->mainState == NAMING_MAIN_KEYBOARD && screen->pressEffect == 0;
}

int RunToGolden()
{
    test::FieldOverlayScope overlays;
    test::SceneWindow scene;
    std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
    // The kinds' names, for the title's slot.
    banks[412] = test::TitleMessageBanks().at(412);
    test::WriteSceneData(NicknameScene(), { "x" }, {}, banks);
    test::WriteNamingScreenGraphics();
    test::WritePartyMenuIcons();
    test::FieldDataTree tree = test::HomeFieldDataTree();
    test::PlaceMember(tree.scripts, 0, NicknameScene());
    if (!scene.OpenWindowOn(tree)) {
        return 90;
    }
    scene.RunUntilOpen(60);
    SaveData *save = scene.field->saveData;
    CreatureRecord creature = test::MakeCreature({ .species = test::kStarterSpecies[0],
        .gender = CREATURE_GENDER_FEMALE });
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, kOldNickname);
    Party_AddCreature(SaveData_GetParty(save), &creature);
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar) = kUntouched;
    scene.TalkToPersonOne();
    bool closed = false;
    for (int i = 0; i < 200 && !KeyboardWaits(); ++i) {
        scene.Frame();
        closed = closed || !FieldSystem_IsMapProcessRunning(scene.field);
    }
    const NamingScreen *screen = NamingScreen_GetRunning();
    if (screen == nullptr) {
        std::printf("no keyboard\n");
        return 91;
    }
    std::printf("map closed %d kind %u gender %u\n", closed ? 1 : 0, screen->kind, screen->gender);
    // A, then Right and A: "AB", the old nickname.
    for (SimButton key : { SIM_BUTTON_A, SIM_BUTTON_RIGHT, SIM_BUTTON_A }) {
        scene.Press(key);
        for (int i = 0; i < 12 && !KeyboardWaits(); ++i) {
            scene.Frame();
        }
    }
    std::printf("typed %u mark %d icon %d\n", screen->textLength, screen->genderSprite != nullptr,
        screen->iconSprite != nullptr);
    int failures = scene.Compare(__FILE__, "naming_field_nickname.png") != 0;
    scene.Press(SIM_BUTTON_START);
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 300 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    u16 nickname[11] = {};
    Creature_GetValue(Party_GetCreature(SaveData_GetParty(save), 0), CREATURE_VALUE_NICKNAME_CHARS, nickname);
    std::printf("result %u nickname %u %u %x map %d\n",
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kResultVar), nickname[0], nickname[1], nickname[2],
        FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(NamingFieldGoldenTest, APersonsNamingCommandShowsTheKeyboardWithIconAndMark)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunToGolden(); }, 180);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("map closed 1 kind 1 gender 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("typed 2 mark 1 icon 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result 1 nickname 299 300 ffff map 1\n"), std::string::npos) << out;
}

} // namespace
