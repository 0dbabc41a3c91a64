// Items used on the party as a player uses them: X opens the start menu,
// the bag (its stand-in choosing the item) hands the item to the party
// menu. A revive on a fainted creature counts its HP up from 0 (golden
// halfway) and says 70; a level-up item on a creature with four moves says
// 193, shows the gains and the totals (goldens), asks, and after the
// summary chose slot 2 the menu comes back in mode 8 with 60 and 61 and
// the walk goes on from the stored learn state; item 466 on kind 492 in
// form 0 at hour 10 shows the sparkles over its panel (golden on frame 20
// of the particles), switches the icon on frame 35, cries, says 202 and
// leaves it in form 1, caught.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_forms.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/particles/particle_manager.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "support/battle_gauge_data.h"
#include "support/bag_keys.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
#include "support/host_clock.h"
#include "support/message_bank_builder.h"
#include "support/move_particle_data.h"
#include "support/party_menu_data.h"
#include "support/pxi_channel.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/start_menu_data.h"
#include "support/summary_screen_data.h"
#include "support/temp_dir.h"
#include "support/text_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr u16 kFainted = 25;
constexpr u16 kLearner = 10;  // learns 40 and 41 at level 11
constexpr u16 kTwoForm = 492;
constexpr u16 kRevive = 20;
constexpr u16 kRareCandy = 25;
constexpr u16 kFormItem = 466;
constexpr u16 kNewMove = 40;
constexpr u16 kSecondMove = 41;

test::Codes Join(std::initializer_list<test::Codes> parts)
{
    test::Codes all;
    for (const test::Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

// Bank 453 with the texts that fill in a name or a number.
test::Bytes MessageBank()
{
    std::vector<test::Codes> entries = test::PartyMenuMessages();
    entries[70] = Join({ test::Placeholder(0), test::GameChars(" revived") });
    entries[191] = Join({ test::GameChars("+"), test::Placeholder(0) });
    entries[192] = Join({ test::Placeholder(0) });
    entries[193] = Join({ test::GameChars("Now level "), test::Placeholder(1) });
    const char *stats[] = { "HP", "ATK", "DEF", "SPA", "SPD", "SPE" };
    for (u32 i = 0; i < 6; ++i) {
        entries[185 + i] = test::GameText(stats[i]);
    }
    entries[202] = Join({ test::Placeholder(0), test::GameChars(" changed") });
    return test::BuildMessageBank(entries, 0x1234);
}

std::vector<test::Bytes> Items()
{
    std::vector<test::Bytes> items(ITEM_COUNT, test::ItemRecord({}));
    // Parameter 6 (field use) 1: used on a creature from the bag.
    items[kRevive] = test::ItemRecord({ { 6, 1 }, { 14, 1 }, { 23, 1 }, { 38, 1 }, { 54, 255 } });
    items[kRareCandy] = test::ItemRecord({ { 6, 1 }, { 14, 1 }, { 25, 1 } });
    items[kFormItem] = test::ItemRecord({ { 6, 24 } });
    return items;
}

void WriteKindData()
{
    test::SpeciesFields fields {};
    fields.baseStats = { 60, 55, 50, 45, 65, 40 };
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
    std::array<u32, 101> cube {};
    for (u32 n = 0; n <= 100; n++) {
        cube[n] = n * n * n;
    }
    test::WriteGameArchive(3, { test::GrowthCurve(cube) });
    std::vector<test::Bytes> learnsets(500, test::LearnsetMember({}));
    learnsets[kLearner] = test::LearnsetMember({ { 1, 33 }, { 11, kNewMove }, { 11, kSecondMove } });
    test::WriteGameArchive(33, learnsets);
    test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::EvolutionMember({})));
    test::WriteGameArchive(15, Items());
    test::WriteParticleArchive(FORM_CHANGE_ARCHIVE,
        { { 0, test::BurstsParticleResource(3, 40, 40) }, { 1, test::BurstsParticleResource(2, 40, 40) } });
}

CreatureRecord Make(u16 kind, u32 level, std::initializer_list<u16> moves, const char *name)
{
    CreatureRecord creature;
    Creature_Init(&creature, kind, level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
    u32 slot = 0;
    for (u16 move : moves) {
        Creature_SetMoveSlot(&creature, move, slot++);
    }
    test::Codes chars = test::GameChars(name);
    chars.push_back(0xFFFF);
    Creature_SetValue(&creature, CREATURE_VALUE_NICKNAME_CHARS, chars.data());
    return creature;
}

struct ItemScene : test::SceneWindow {
    bool Open()
    {
        std::map<u32, std::vector<u8>> banks = test::StartMenuBanks();
        for (auto &[bank, data] : test::SummaryBanks()) {
            banks[bank] = data;
        }
        banks[test::kPartyMenuMessageBank] = MessageBank();
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
        // The digit font with its slash and level mark, as the panels draw them.
        test::WriteGaugeFontArchive(true);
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

    const Process *Child() const { return field->processBlock->childProcess; }

    PartyMenu *Menu() const
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
            ? static_cast<PartyMenu *>(child->data)
            : nullptr;
    }

    u32 State() const { return Child()->subState; }

    // Frames until the party menu runs in that state with its wipe done.
    bool WaitFor(u32 state, u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Menu() != nullptr && State() == state && ScreenWipe_IsDone()) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // Frames until the menu shows a message in that state.
    s16 WaitMessage(u32 state, u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Menu() != nullptr && State() == state && Menu()->shownMessage >= 0) {
                return Menu()->shownMessage;
            }
            Frame();
        }
        return -2;
    }

    // The bag the start menu goes back to after a use is closed with B.
    bool MenuShown(u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && ScreenWipe_IsDone()) {
                for (int j = 0; j < 10; ++j) {
                    Frame();
                }
                return true;
            }
            const bool bag = BagApp_GetRunning() != nullptr && BagApp_GetRunning()->state == BAG_APP_STATE_LIST;
            Frame(bag && i % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_B } : std::vector<SimButton> {});
        }
        return false;
    }

    // The start menu's Bag, the bag choosing the item and its use by keys;
    // the menu is opened first unless it is shown again after the last use.
    bool UseFromBag(u16 item, bool openMenu)
    {
        if (openMenu) {
            field->startMenuCursor = START_MENU_BAG;
            for (int i = 0; i < 3; ++i) {
                Frame();
            }
            Press(SIM_BUTTON_X);
            for (int i = 0; i < 20; ++i) {
                Frame();
            }
        }
        Press(SIM_BUTTON_A);
        test::BagKeys keys;
        keys.item = item;
        keys.command = BAG_COMMAND_USE;
        for (int i = 0; i < 400 && !(keys.chosen && BagApp_GetRunning() == nullptr); ++i) {
            Frame(keys.Next());
        }
        return WaitFor(item == 0 ? PARTY_MENU_STATE_INPUT : PARTY_MENU_STATE_ITEM_TARGET);
    }
};

int RunDemonstration()
{
    // The sparkles draw from the particles' generator and the game's: as a
    // fresh program starts them, whichever tests ran before in this one.
    ParticleRandom_SetState(0);
    Random_SetSeed(0);
    test::StartPxiChannelInChild();
    test::HostClock clock { "UTC0" };
    clock.SetUtc(2009, 3, 14, 10, 0, 0);
    Clock_Init();
    test::FieldOverlayScope overlays;
    ItemScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    WriteKindData();
    const u32 formIcon = CreatureIcon_GetMemberIndex(kTwoForm, 0, 1);
    test::WritePartyMenuIcons(std::max<u32>(test::kPartyMenuIconMembers, formIcon + 1));
    Party *party = SaveData_GetParty(scene.save);
    CreatureRecord fainted = Make(kFainted, 30, { 33 }, "SPARKY");
    u32 zero = 0;
    Creature_SetValue(&fainted, CREATURE_VALUE_HP, &zero);
    CreatureRecord learner = Make(kLearner, 10, { 33, 15, 50, 51 }, "LEARNER");
    CreatureRecord two = Make(kTwoForm, 20, { 33 }, "TWOFORM");
    u32 one = 1;
    Creature_SetValue(&two, CREATURE_VALUE_EVENT, &one);
    Party_AddCreature(party, &fainted);
    Party_AddCreature(party, &learner);
    Party_AddCreature(party, &two);
    Bag *bag = SaveData_GetBag(scene.save);
    for (u16 item : { kRevive, kRareCandy, kFormItem }) {
        Bag_TryAddItem(bag, item, 2, HEAP_ID_FIELD);
    }
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    int failures = 0;

    // The revive.
    const bool revive = scene.UseFromBag(kRevive, true);
    std::printf("revive target %d prompt %d\n", revive, scene.Menu() != nullptr ? scene.Menu()->prompt : -9);
    if (!revive) {
        return 91;
    }
    scene.Press(SIM_BUTTON_A);
    const u16 maxHp = scene.Menu()->panels[0].maxHp;
    while (scene.Menu() != nullptr && scene.Menu()->panels[0].hp + 1 < maxHp / 2) {
        scene.Frame();
    }
    std::printf("halfway %u of %u\n", scene.Menu()->panels[0].hp + 1u, maxHp);
    failures += scene.Compare(__FILE__, "party_item_revive_counting.png") != 0;
    std::printf("revive message %d\n", scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT));
    scene.Press(SIM_BUTTON_A);
    std::printf("back on the field %d, %u left\n", scene.MenuShown() ? 1 : 0,
        Bag_GetItemQuantity(bag, kRevive, HEAP_ID_FIELD));

    // The level-up item on the creature with four moves.
    if (!scene.UseFromBag(kRareCandy, false)) {
        return 92;
    }
    scene.Press(SIM_BUTTON_RIGHT);
    scene.Press(SIM_BUTTON_A);
    std::printf("level message %d\n", scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT));
    scene.Press(SIM_BUTTON_A);
    failures += scene.Compare(__FILE__, "party_item_level_gains.png") != 0;
    scene.Press(SIM_BUTTON_A);
    failures += scene.Compare(__FILE__, "party_item_level_totals.png") != 0;
    scene.Press(SIM_BUTTON_A);
    std::printf("question %d\n", scene.WaitMessage(PARTY_MENU_STATE_YES_NO));
    scene.Press(SIM_BUTTON_A);
    std::printf("yes %d\n", scene.WaitMessage(PARTY_MENU_STATE_WAIT_AND_CLOSE));
    scene.Press(SIM_BUTTON_A);
    // The summary on its move page chooses slot 2: Down, Down, A where the
    // screen runs; where it answers at once, the slot is in its record.
    bool relaunched = false;
    bool summary = false;
    int shown = 0;
    for (int i = 0; i < 400 && !relaunched; ++i) {
        const Process *child = scene.Child();
        if (child != nullptr && child->steps.main == SummaryScreen_ProcessTemplate.main) {
            auto *args = static_cast<SummaryScreenArgs *>(child->args);
            if (!summary) {
                summary = true;
                std::printf("summary mode %u move %u\n", args->mode, args->moveToLearn);
                args->chosenSlot = 2;
            }
            if (child->data != nullptr && ScreenWipe_IsDone() && ++shown == 20) {
                // Page 3 with the new move's row, where the screen runs.
                failures += scene.Compare(__FILE__, "party_item_summary_forget.png") != 0;
                scene.Press(SIM_BUTTON_DOWN);
                scene.Press(SIM_BUTTON_DOWN);
                scene.Press(SIM_BUTTON_A);
            }
        }
        scene.Frame();
        relaunched = scene.Menu() != nullptr && scene.Menu()->mode == PARTY_MENU_MODE_LEARN_MOVE;
    }
    std::printf("relaunched in mode 8 %d, learn state %u\n", relaunched ? 1 : 0,
        relaunched ? scene.Menu()->args->learnState : 0);
    std::printf("forgot %d\n", scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT));
    scene.Press(SIM_BUTTON_A);
    scene.Frame();
    std::printf("learned %d\n", scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT));
    const CreatureRecord *taught = Party_GetCreature(party, 1);
    std::printf("slot 2 holds %u\n", Creature_GetValue(taught, CREATURE_VALUE_MOVE_1 + 2, nullptr));
    scene.Press(SIM_BUTTON_A);
    std::printf("walk goes on %d with move %u\n", scene.WaitMessage(PARTY_MENU_STATE_YES_NO),
        scene.Menu() != nullptr ? scene.Menu()->args->move : 0);
    scene.Press(SIM_BUTTON_B);
    scene.WaitMessage(PARTY_MENU_STATE_YES_NO);
    scene.Press(SIM_BUTTON_A);
    scene.Frame();
    scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT);
    scene.Press(SIM_BUTTON_A);
    std::printf("back on the field %d\n", scene.MenuShown() ? 1 : 0);

    // The form-change item on kind 492.
    if (!scene.UseFromBag(kFormItem, false)) {
        return 93;
    }
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    auto effect = [&] {
        return scene.Menu() != nullptr ? static_cast<FormChangeEffect *>(scene.Menu()->formChange) : nullptr;
    };
    for (int i = 0; i < 40 && effect() != nullptr && !(effect()->state == 5 && effect()->frame == 19); ++i) {
        scene.Frame();
    }
    std::printf("sparkles %d\n", effect() != nullptr && effect()->frame == 19 ? 1 : 0);
    failures += scene.Compare(__FILE__, "party_item_form_sparkles.png") != 0;
    s32 swapped = -1;
    for (int i = 0; i < 200 && effect() != nullptr && effect()->state == 5; ++i) {
        scene.Frame();
        if (swapped < 0 && scene.Menu()->panels[2].form == 1) {
            swapped = effect()->frame;
        }
    }
    std::printf("icon at frame %d\n", swapped);
    std::printf("form message %d\n", scene.WaitMessage(PARTY_MENU_STATE_WAIT_AND_CLOSE, 400));
    const CreatureRecord *changed = Party_GetCreature(party, 2);
    std::printf("form %u caught %u\n", Creature_GetForm(changed),
        IndexProgress_IsCaught(SaveData_GetIndexProgress(scene.save), kTwoForm));
    scene.Press(SIM_BUTTON_A);
    std::printf("back on the field %d\n", scene.MenuShown() ? 1 : 0);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(PartyMenuItemsGolden, TheStartMenusItemFlowsRunInTheWindow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "revive target 1 prompt 32\n", "revive message 70\n", "back on the field 1, 1 left\n",
             "level message 193\n", "question 52\n", "yes 59\n", "summary mode 2 move 40\n",
             "relaunched in mode 8 1, learn state 2\n",
             "forgot 60\n", "learned 61\n", "slot 2 holds 40\n", "walk goes on 52 with move 41\n",
             "sparkles 1\n", "icon at frame 35\n", "form message 202\n", "form 1 caught 1\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
