// A tower reception as the player meets it: on the walking field a person's
// script opens the tower record, closes the map behind a wipe and runs the
// tower's party choice; the menu (mode
// 17, three of three, level 100) opens over the closed map, two creatures
// are added by keys (the eligibility lines, golden), a third of the first
// one's kind jumps the cursor to confirm and is refused with 182 (golden);
// it is removed, another added, and confirm ends the menu, whose
// selection {slot + 1, ...} the script's read-back command stores in the
// tower record before the map opens again.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/battle_gauge_data.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kReadBackVar = 0x4011;
constexpr u16 kCheckVar = 0x4012;
constexpr u16 kUntouched = 0x7777;

std::vector<u8> ReceptionScript()
{
    ScriptBuilder b;
    test::HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::InitBattleTower).U16(0).U16(0);
    // As a reception does: the map closed behind a wipe for the choice.
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::BattleTowerCommand).U16(30).Value(0).Var(0x4010);
    b.Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::StartScreenWipe).U16(0).U16(1).U16(SCREEN_WIPE_TYPE_BRIGHTNESS_IN).U16(SCREEN_WIPE_BLACK);
    b.Op(ScriptOp::WaitScreenWipe);
    b.Op(ScriptOp::BattleTowerCommand).U16(31).Value(0).Var(kReadBackVar);
    b.Op(ScriptOp::BattleTowerCommand).U16(32).Value(0).Var(kCheckVar);
    b.Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

CreatureRecord Make(u16 kind, const char *name, bool egg = false)
{
    CreatureRecord creature;
    Creature_Init(&creature, kind, 30, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
    Creature_SetMoveSlot(&creature, 33, 0);
    test::Codes chars = test::GameChars(name);
    chars.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, chars.data());
    // The fixture's growth curve is flat: the level is put as it is.
    const u32 level = 30;
    Creature_SetValue(&creature, CREATURE_VALUE_LEVEL, &level);
    const u32 eggFlag = egg ? 1 : 0;
    Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &eggFlag);
    return creature;
}

struct ReceptionScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks;
        banks[test::kPartyMenuMessageBank] = test::BuildMessageBank(test::PartyMenuMessages(), 0x1234);
        test::WriteSceneData(ReceptionScript(), test::SceneTexts(), {}, banks);
        // The digit font with its slash and level mark, as the panels draw them.
        test::WriteGaugeFontArchive(true);
        test::WritePartyMenuGraphics();
        test::WritePartyMenuSprites();
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, ReceptionScript());
        return OpenWindowOn(tree);
    }

    const Process *Child() const { return field->processBlock->childProcess; }

    PartyMenu *Menu() const
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
            ? static_cast<PartyMenu *>(child->data)
            : nullptr;
    }

    // Frames until the menu takes keys on the panels or the buttons.
    bool WaitForInput(u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Menu() != nullptr && Child()->subState == PARTY_MENU_STATE_INPUT && ScreenWipe_IsDone()) {
                return true;
            }
            Frame();
        }
        return false;
    }

    s16 WaitMessage(u32 frames = 60)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Menu() != nullptr && Child()->subState == PARTY_MENU_STATE_ITEM_EFFECT && Menu()->shownMessage >= 0) {
                return Menu()->shownMessage;
            }
            Frame();
        }
        return -2;
    }

    // A on a panel, then the command list's first entry (add or remove).
    void FirstCommand(std::initializer_list<SimButton> path)
    {
        for (SimButton key : path) {
            Press(key);
        }
        Press(SIM_BUTTON_A);
        Press(SIM_BUTTON_A);
        WaitForInput();
    }

    std::string Chosen() const
    {
        const auto *args = static_cast<const PartyMenuArgs *>(Menu()->args);
        std::string text;
        for (u8 value : args->selection) {
            text += std::to_string(value) + " ";
        }
        return text;
    }
};

int RunReception()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    ReceptionScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    test::SpeciesFields fields {};
    fields.baseStats = { 60, 55, 50, 45, 65, 40 };
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
    test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::EvolutionMember({})));
    test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
    test::WritePartyMenuIcons();
    SaveData *save = scene.field->saveData;
    Party *party = SaveData_GetParty(save);
    for (const CreatureRecord &creature : { Make(1, "FIRST"), Make(2, "SECOND"), Make(1, "TWIN"),
             Make(4, "EGG", true), Make(3, "THIRD") }) {
        Party_AddCreature(party, &creature);
    }
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    *VarsFlags_GetVarAddress(vars, kReadBackVar) = kUntouched;
    *VarsFlags_GetVarAddress(vars, kCheckVar) = kUntouched;
    scene.TalkToPersonOne();
    bool closed = false;
    for (int i = 0; i < 300 && scene.Menu() == nullptr; ++i) {
        scene.Frame();
        closed = closed || !FieldSystem_IsMapProcessRunning(scene.field);
    }
    if (!scene.WaitForInput()) {
        std::printf("no menu\n");
        return 91;
    }
    const auto *args = static_cast<const PartyMenuArgs *>(scene.Menu()->args);
    std::printf("map closed %d mode %u counts %x level %u\n", closed ? 1 : 0, args->mode, args->pickCounts,
        args->levelValue);
    int failures = 0;

    scene.FirstCommand({});
    scene.FirstCommand({ SIM_BUTTON_RIGHT });
    std::printf("lines %d %d %d %d %d chosen %s\n", PartyMenu_GetPanelModeLine(scene.Menu(), 0),
        PartyMenu_GetPanelModeLine(scene.Menu(), 1), PartyMenu_GetPanelModeLine(scene.Menu(), 2),
        PartyMenu_GetPanelModeLine(scene.Menu(), 3), PartyMenu_GetPanelModeLine(scene.Menu(), 4),
        scene.Chosen().c_str());
    failures += scene.Compare(__FILE__, "party_menu_reception_lines.png") != 0;

    // TWIN, of FIRST's kind: the last choice jumps to confirm, A refuses.
    scene.FirstCommand({ SIM_BUTTON_DOWN, SIM_BUTTON_LEFT });
    std::printf("cursor %u\n", scene.Menu()->cursor);
    scene.Press(SIM_BUTTON_A);
    std::printf("refused %d\n", scene.WaitMessage());
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    failures += scene.Compare(__FILE__, "party_menu_reception_same_kind.png") != 0;
    scene.Press(SIM_BUTTON_A);
    scene.WaitForInput();

    // TWIN out (from confirm Up twice: slot 4, slot 2), THIRD in (Down),
    // confirm.
    scene.Press(SIM_BUTTON_UP);
    scene.Press(SIM_BUTTON_UP);
    std::printf("up twice %u\n", scene.Menu()->cursor);
    scene.FirstCommand({});
    std::printf("removed: chosen %s\n", scene.Chosen().c_str());
    scene.FirstCommand({ SIM_BUTTON_DOWN });
    std::printf("chosen %s cursor %u\n", scene.Chosen().c_str(), scene.Menu()->cursor);
    scene.Press(SIM_BUTTON_A);
    for (int i = 0; i < 400 && (FieldSystem_HasTask(scene.field) || !FieldSystem_IsMapActive(scene.field)); ++i) {
        scene.Frame();
    }
    const auto *tower = static_cast<const BattleTower *>(scene.field->facilityCommandData);
    std::printf("read back %u check %u map %d\n", *VarsFlags_GetVarAddress(vars, kReadBackVar),
        *VarsFlags_GetVarAddress(vars, kCheckVar), FieldSystem_IsMapActive(scene.field) ? 1 : 0);
    if (tower != nullptr) {
        std::printf("tower slots %u %u %u kinds %u %u %u\n", tower->slots[0], tower->slots[1], tower->slots[2],
            tower->species[0], tower->species[1], tower->species[2]);
    }
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(PartyMenuSelectFieldGoldenTest, ATowerReceptionChoosesThreeThroughItsEntryCommand)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([] { return RunReception(); }, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    const std::string &out = child.output;
    EXPECT_NE(out.find("map closed 1 mode 17 counts 33 level 100\n"), std::string::npos) << out;
    // Chosen first and second; TWIN and THIRD eligible, the egg not.
    EXPECT_NE(out.find("lines 169 170 167 168 167 chosen 1 2 0 0 0 0 \n"), std::string::npos) << out;
    EXPECT_NE(out.find("cursor 6\nrefused 182\n"), std::string::npos) << out;
    EXPECT_NE(out.find("up twice 2\nremoved: chosen 1 2 0 0 0 0 \nchosen 1 2 5 0 0 0  cursor 6\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("read back 1 check 0 map 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("tower slots 0 1 4 kinds 1 2 3\n"), std::string::npos) << out;
}

} // namespace
