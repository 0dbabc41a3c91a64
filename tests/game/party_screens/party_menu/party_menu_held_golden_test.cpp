// Held items given as a player gives them: X opens the start menu, Party,
// A on a creature holding an item, Item, Give; the bag (its stand-in
// choosing through the bag choice helper) hands another item back; the
// swap question (golden), yes: message 84 and the new held-item mark
// (golden). Item 112 given to kind 487 changes its form with the effect;
// Take on a mail holder asks 43, no, 47, yes: the mail goes to the bag.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_moves.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/party_menu/party_menu_internal.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/battle_gauge_data.h"
#include "support/bag_choice.h"
#include "support/field_overlay.h"
#include "support/fork_run.h"
#include "support/game_data_builder.h"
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

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr u16 kPlainKind = 10;
constexpr u16 kItemFormKind = 487;
constexpr u16 kCharm = 80;
constexpr u16 kBerry = 70;
constexpr u16 kFormItem = 112;
constexpr u16 kMail = 137;

// Joins the parts and closes them with a single 0xFFFF, the end mark of a text. The parts must
// come without an end mark of their own, or the text would stop at the first one.
test::Codes Join(std::initializer_list<test::Codes> parts)
{
    test::Codes all;
    for (const test::Codes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    all.push_back(0xFFFF);
    return all;
}

// Bank 453 with the held items' texts.
test::Bytes MessageBank()
{
    // Starts from the shared messages and replaces three by index, so the other texts the menu
    // asks for remain available. The shared list must reach at least index 202.
    std::vector<test::Codes> entries = test::PartyMenuMessages();
    entries[78] = test::GameText("Swap the items");
    entries[84] = test::GameText("Items swapped");
    entries[202] = Join({ test::Placeholder(0), test::GameChars(" changed") });
    return test::BuildMessageBank(entries, 0x1234);
}

// Every kind, move and item gets the same plain record. The tables only have to be long enough for
// the numbers used here: 500 kinds cover 487, and 470 moves cover move 33. RunDemonstration calls
// this before its first Make, so that creatures are built from these records.
void WriteKindData()
{
    test::SpeciesFields fields {};
    fields.baseStats = { 60, 55, 50, 45, 65, 40 };
    test::WriteGameArchive(2, std::vector<test::Bytes>(500, test::SpeciesRecord(fields)));
    test::WriteGameArchive(3, { test::GrowthCurve({}) });
    test::WriteGameArchive(33, std::vector<test::Bytes>(500, test::LearnsetMember({})));
    test::WriteGameArchive(9, std::vector<test::Bytes>(470, test::MoveRecord({ .pp = 10 })));
    test::WriteGameArchive(34, std::vector<test::Bytes>(500, test::EvolutionMember({})));
    test::WriteGameArchive(15, std::vector<test::Bytes>(ITEM_COUNT, test::ItemRecord({})));
    test::WriteParticleArchive(FORM_CHANGE_ARCHIVE,
        { { 0, test::BurstsParticleResource(3, 40, 40) }, { 1, test::BurstsParticleResource(2, 40, 40) } });
}

// Puts the moves into consecutive slots from 0 and replaces the nickname. The name needs the
// closing 0xFFFF added by hand, because GameChars is used here for the bare characters.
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

// Drives the whole chain in one window: the map, the start menu, the party menu and the bag, each
// of which may be the field's child process at a given moment. The waiting methods therefore look
// the child up again every frame and keep no pointer to the menu, which is a new process after
// each visit to the bag.
struct HeldScene : test::SceneWindow {
    bool Open()
    {
        // Assigning by bank number lets a later source win: the summary screen's banks replace
        // equal numbers of the start menu's, and the party menu's own bank goes in last so that
        // its replaced texts are the ones shown.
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

    // While the give's bag runs, the bag choice's keys pick its item.
    void Frame(const std::vector<SimButton> &buttons = {})
    {
        const std::vector<SimButton> bag = test::BagChoiceKeys();
        // Buttons passed by the caller take precedence over the bag's keys. The qualified name
        // calls the base class's frame; without it this method would call itself.
        test::SceneWindow::Frame(buttons.empty() ? bag : buttons);
    }

    const Process *Child() const { return field->processBlock->childProcess; }

    // Tells the party menu from other children, such as the bag, by its main step function. Only
    // after that match may the data pointer be cast, so the result is null while another
    // application runs.
    PartyMenu *Menu() const
    {
        const Process *child = Child();
        return child != nullptr && child->steps.main == PartyMenu_ProcessTemplate.main
            ? static_cast<PartyMenu *>(child->data)
            : nullptr;
    }

    // Needs a child process. The waiting methods test Menu() first, and the short circuit keeps
    // this from reading through null while only the map runs.
    u32 State() const { return Child()->subState; }

    // Frames until the party menu runs in that state with its wipe done.
    bool WaitFor(u32 state, u32 frames = 200)
    {
        // The state is tested before a frame is run, so a state already reached costs no frame and
        // uses up no input.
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
            // A negative shownMessage means that no message is up, so entering the state is not
            // enough: the wait goes on until the text is there as well.
            if (Menu() != nullptr && State() == state && Menu()->shownMessage >= 0) {
                return Menu()->shownMessage;
            }
            Frame();
        }
        // No expected line contains -2, so a timeout shows up in the printed output as a line that
        // the parent does not find.
        return -2;
    }

    bool MenuShown(u32 frames = 200)
    {
        for (u32 i = 0; i < frames; ++i) {
            if (Child() == nullptr && FieldSystem_IsMapActive(field) && ScreenWipe_IsDone()) {
                for (int j = 0; j < 10; ++j) {
                    Frame();
                }
                return true;
            }
            Frame();
        }
        return false;
    }

};

// X, Party, then A on the slot's creature and Down to the item or mail
// menu; entry 0 or 1 of it.
void ItemMenuEntry(HeldScene &scene, u32 slot, u32 entry, bool openMenu)
{
    if (openMenu) {
        // Puts the start menu's cursor on Party beforehand, so that the A below picks it without
        // any movement.
        scene.field->startMenuCursor = START_MENU_PARTY;
        for (int i = 0; i < 3; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_X);
        for (int i = 0; i < 20; ++i) {
            scene.Frame();
        }
        scene.Press(SIM_BUTTON_A);
    }
    scene.WaitFor(PARTY_MENU_STATE_INPUT);
    // Counts from slot 0, so the cursor has to be there already. When the menu is still open from
    // an earlier step, the caller must first bring it back.
    for (u32 i = 0; i < slot; ++i) {
        scene.Press(SIM_BUTTON_RIGHT);
    }
    scene.Press(SIM_BUTTON_A);
    // Two steps down lead past summary and switch to the item or mail entry. This holds for
    // creatures without field moves, whose entries would come in between; the three here know only
    // move 33.
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_DOWN);
    scene.Press(SIM_BUTTON_A);
    for (u32 i = 0; i < entry; ++i) {
        scene.Press(SIM_BUTTON_DOWN);
    }
    scene.Press(SIM_BUTTON_A);
}

// Runs in the forked child and reports in two ways: the printed lines carry the messages and
// quantities, and the exit code is the number of pictures that differ, or 90 if the window could
// not open.
int RunDemonstration()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    HeldScene scene;
    if (!scene.Open()) {
        return 90;
    }
    scene.RunUntilOpen(60);
    WriteKindData();
    test::WritePartyMenuIcons();
    Party *party = SaveData_GetParty(scene.save);
    CreatureRecord holder = Make(kPlainKind, 10, { 33 }, "HOLDER");
    u32 value = kCharm;
    Creature_SetValue(&holder, CREATURE_VALUE_HELD_ITEM, &value);
    CreatureRecord former = Make(kItemFormKind, 20, { 33 }, "FORMER");
    CreatureRecord writer = Make(kPlainKind, 12, { 33 }, "WRITER");
    value = kMail;
    Creature_SetValue(&writer, CREATURE_VALUE_HELD_ITEM, &value);
    // The rest of the run addresses the creatures by slot: 0 holds the charm, 1 is kind 487 and 2
    // holds the mail.
    Party_AddCreature(party, &holder);
    Party_AddCreature(party, &former);
    Party_AddCreature(party, &writer);
    Bag *bag = SaveData_GetBag(scene.save);
    // Two of each, so that giving one away leaves one and the removal can be told from an emptied
    // or untouched stack.
    for (u16 item : { kBerry, kFormItem }) {
        Bag_TryAddItem(bag, item, 2, HEAP_ID_FIELD);
    }
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    *VarsFlags_GetVarAddress(vars, START_MENU_VAR_STARTER) = 1;
    VarsFlags_SetFlag(vars, START_MENU_FLAG_BAG_OBTAINED);
    int failures = 0;

    // Give a berry to the charm holder: the bag's choice, then the swap.
    test::ChooseFromBagForSlot(kBerry);
    ItemMenuEntry(scene, 0, 0, true);
    // Waits up to 400 frames, because the party menu closes for the bag and opens again before it
    // can ask.
    std::printf("swap question %d\n", scene.WaitMessage(PARTY_MENU_STATE_YES_NO, 400));
    // A differing picture is counted and the run goes on, so one failure does not hide the results
    // of the later steps.
    failures += scene.Compare(__FILE__, "party_held_swap_question.png") != 0;
    scene.Press(SIM_BUTTON_A);
    const s16 swapped = scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT);
    std::printf("swapped %d\n", swapped);
    // After the swap the creature holds 70, the charm has gone into the bag, and of the two
    // berries one is left.
    std::printf("holds %u, bag %u charm %u berries\n",
        Creature_GetValue(Party_GetCreature(party, 0), CREATURE_VALUE_HELD_ITEM, nullptr),
        Bag_GetItemQuantity(bag, kCharm, HEAP_ID_FIELD), Bag_GetItemQuantity(bag, kBerry, HEAP_ID_FIELD));
    for (int i = 0; i < 10; ++i) {
        scene.Frame();
    }
    failures += scene.Compare(__FILE__, "party_held_swapped.png") != 0;
    scene.Press(SIM_BUTTON_A);
    // Drops the bag's choice, so that its keys no longer feed the frames that follow.
    test::ForgetBagChoice();
    std::printf("goes on in mode %d\n", scene.WaitFor(PARTY_MENU_STATE_INPUT) ? scene.Menu()->mode : -1);

    // Item 112 to kind 487: its form with the effect.
    test::ChooseFromBagForSlot(kFormItem);
    ItemMenuEntry(scene, 1, 0, false);
    const s16 given = scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT, 400);
    // The form is read while the message of the give is still up: it is already 1 here, before the
    // effect has been shown.
    std::printf("given %d form %u\n", given, Creature_GetValue(Party_GetCreature(party, 1), CREATURE_VALUE_FORM, nullptr));
    scene.Press(SIM_BUTTON_A);
    bool effect = false;
    // Waits for both the changed-form message and the end of the effect, since either alone could
    // be true too early. The flag is collected on the way because formChange is null again once
    // the loop ends.
    for (int i = 0; i < 400 && scene.Menu() != nullptr
         && (scene.Menu()->shownMessage != 202 || scene.Menu()->formChange != nullptr);
         ++i) {
        effect = effect || scene.Menu()->formChange != nullptr;
        scene.Frame();
    }
    std::printf("effect %d message %d\n", effect ? 1 : 0, scene.Menu() != nullptr ? scene.Menu()->shownMessage : -9);
    scene.Press(SIM_BUTTON_A);
    test::ForgetBagChoice();
    scene.WaitFor(PARTY_MENU_STATE_INPUT);

    // Take the mail: 43, no, 47, yes: into the bag.
    scene.Press(SIM_BUTTON_LEFT);
    // The cursor was left on slot 1, and the Left above returns it to slot 0, from where two steps
    // right reach slot 2. Entry 1 is take.
    ItemMenuEntry(scene, 2, 1, false);
    std::printf("take %d\n", scene.WaitMessage(PARTY_MENU_STATE_YES_NO));
    scene.Press(SIM_BUTTON_B);
    // Both questions wait in the same state, and WaitMessage looks before it runs a frame. Without
    // this frame it could report 43 a second time.
    scene.Frame();
    std::printf("then %d\n", scene.WaitMessage(PARTY_MENU_STATE_YES_NO));
    scene.Press(SIM_BUTTON_A);
    const s16 bagged = scene.WaitMessage(PARTY_MENU_STATE_ITEM_EFFECT);
    std::printf("bagged %d, holds %u, bag %u mail\n", bagged,
        Creature_GetValue(Party_GetCreature(party, 2), CREATURE_VALUE_HELD_ITEM, nullptr),
        Bag_GetItemQuantity(bag, kMail, HEAP_ID_FIELD));
    scene.Press(SIM_BUTTON_A);
    std::printf("failures %d\n", failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

TEST(PartyMenuHeldGolden, TheStartMenusGiveAndTakeFlowsRunInTheWindow)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunDemonstration, 240);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    // The line break belongs to each expected text, so that a number must match to its last digit:
    // "take 43" would also be found in a longer number.
    for (const char *line : { "swap question 78\n", "swapped 84\n", "holds 70, bag 1 charm 1 berries\n",
             "goes on in mode 0\n", "given 118 form 1\n", "effect 1 message 202\n", "take 43\n", "then 47\n",
             "bagged 51, holds 0, bag 1 mail\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}

} // namespace
