// Facility E's board from the overworld: person 1's script runs 708 with
// room 15. The room makes a fresh challenge (mode 0) of the party's three,
// draws both sides, waits two frames (the test gives the items an earlier
// event would have given) and opens the board with 195. After 10 frames and three
// flips of 24 (1545 each) the events appear (1572; golden: sixteen panels,
// both sides' icons and markers, the stop button below); the cursor steps
// every 4 frames at speed 3 (1509); a touch inside the button through the
// touch registers stops it (1508, the button pressed), and every panel shows
// the chosen event (golden). Back in the room 16 reads that event and 197
// applies it. A longer walk continues a streak of 28 through two battles
// won by keys, under events 17 and 27, and saves after each.
#include "game/battle/battle_app.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/records/facility_record_ids.h"
#include "game/data/storage/party.h"
#include "game/facilities/e/facility_e.h"
#include "game/facilities/facility_app.h"
#include "game/facilities/e/facility_e_board.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/display.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "game/system/records/game_options.h"
#include "support/creature_builder.h"
#include "support/facility_b_data.h"
#include "support/facility_e_board_data.h"
#include "support/facility_e_board_touch.h"
#include "support/facility_particle_archive.h"
#include "support/facility_room_archive.h"
#include "support/facility_script_builder.h"
#include "support/fork_run.h"
#include "support/naming_screen_data.h"
#include "support/scene_field.h"
#include "support/scene_window.h"
#include "support/scripted_battle.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;
using test::ScriptBuilder;
using test::ScriptOp;

constexpr u8 kRoom = 15;
constexpr u16 kDone = 0x4021;
constexpr u16 kApplied = 0x197;
// Under it both boards offer the wanted event (17, then 27).
constexpr u32 kBoardSeed = 1;

std::vector<u8> PersonScripts()
{
    return test::FacilityPersonScripts(kRoom, kDone);
}

FacilityScriptBuilder &Access(FacilityScriptBuilder &b, u8 op, u16 a, u16 var)
{
    return b.Number(191).U8(op).Value(a).Value(0).Var(var);
}

std::vector<u8> RoomScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(184).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8007).Number(185).Value(0);
    Access(b, 40, 0, 0x8007);
    Access(b, 50, 0, 0x8007);
    for (u8 op : { 29, 33 }) {
        Access(b, op, 0, 0x8007);
    }
    for (u16 side : { 0, 1 }) {
        Access(b, 31, side, 0x8007);
        Access(b, 35, side, 0x8007);
    }
    // Two frames in which the test hands out the items of an earlier event.
    b.Op(FacilityOp::WaitFrames).U16(2).Var(0x800A);
    b.Number(195);
    Access(b, 16, 0, 0x8008);
    b.Number(197);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kApplied);
    b.Number(186).Op(FacilityOp::Exit);
    return b.Build();
}

// Both sides shown in the room (icons, and markers over held items), event
// 17's backdrop with the concerned side's name, a mirrored effect, then
// the sides exchanged by 25 under event 27; the test reads the signals.
constexpr u16 kSidesShown = 1;
constexpr u16 kSidesExchanged = 2;
constexpr u16 kBackdropShown = 3;
constexpr u16 kEffectPlayed = 4;
// Event 17's backdrop members of archive 150.
constexpr u32 kBackdropTiles = 97;
constexpr u32 kBackdropTilemap = 73;
constexpr u32 kBackdropPalette = 152;

std::vector<u8> SidesScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(184).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8007).Number(185).Value(0);
    Access(b, 40, 0, 0x8007);
    Access(b, 50, 0, 0x8007);
    b.Op(FacilityOp::WaitFrames).U16(2).Var(0x800A);
    for (u8 op : { 29, 33 }) {
        Access(b, op, 0, 0x8007);
    }
    for (u16 side : { 0, 1 }) {
        Access(b, 31, side, 0x8007);
        Access(b, 35, side, 0x8007);
    }
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kSidesShown);
    b.Op(FacilityOp::WaitFrames).U16(30).Var(0x800A);
    Access(b, 11, 0, 0x8007);
    Access(b, 38, 0, 0x8007);
    b.Op(FacilityOp::PrintAtOnce).U16(1);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kBackdropShown);
    b.Op(FacilityOp::WaitFrames).U16(30).Var(0x800A);
    b.Op(FacilityOp::CloseMessage);
    Access(b, 46, 0, 0x8007);
    // The effect of emitter 0, mirrored (b 1).
    b.Op(FacilityOp::NewParticleSystem).Value(0).Value(1).Value(0);
    b.Number(191).U8(39).Value(0).Value(1).Var(0x8007);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kEffectPlayed);
    b.Op(FacilityOp::WaitParticles);
    Access(b, 25, 0, 0x8007);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kSidesExchanged);
    b.Op(FacilityOp::WaitFrames).U16(30).Var(0x800A);
    b.Number(186).Op(FacilityOp::Exit);
    return b.Build();
}

struct HallScene : test::SceneWindow {
    bool Open(const std::vector<u8> &room = RoomScript(), bool battles = false)
    {
        std::map<u32, std::vector<u8>> banks = test::NamingScreenMessageBanks();
        test::Codes rises = test::Placeholder(0);
        const test::Codes rest = test::GameText(" RISES BY 3 LEVELS!");
        rises.insert(rises.end(), rest.begin(), rest.end());
        banks[FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_BANK)]
            = test::BuildMessageBank({ test::GameText("THE HALL"), rises }, 0x4444);
        std::vector<test::Codes> intros(933, test::GameText("LET US BATTLE!"));
        banks[FACILITY_TRAINER_BANK] = test::BuildMessageBank(intros, 0x4545);
        banks[21] = test::BuildMessageBank(std::vector<test::Codes>(311, test::GameText("RIVAL")), 0x4646);
        test::WriteSceneData(PersonScripts(), { "HELLO" }, {}, banks);
        test::WriteNamingScreenGraphics();
        test::WriteFacilityScripts({ { FacilitySceneInfo_Get(kRoom, FACILITY_SCENE_SCRIPT), room } });
        test::WriteFacilityRoomArchives();
        test::WriteFacilityBData();
        test::WriteFacilityEBoardGraphics();
        test::WriteFacilityEBackdrop(kBackdropTiles, kBackdropTilemap, kBackdropPalette);
        if (battles) {
            // Event 27's backdrop, and battles won while A is pressed.
            test::WriteFacilityEBackdrop(104, 81, 159);
            test::WriteScriptedBattle({ .outcome = 1 });
        }
        // Emitting for 40 frames, each disc living 10: over before the exchange.
        std::vector<std::vector<u8>> particles(2);
        particles[1] = test::FacilityParticleMember(1, 40, 10);
        test::WriteFacilityParticleArchive(particles);
        test::FieldDataTree tree = test::HomeFieldDataTree();
        test::PlaceMember(tree.scripts, 0, PersonScripts());
        return OpenWindowOn(tree);
    }

    int Compare(const char *name) { return SceneWindow::Compare(__FILE__, name); }
};

FacilityEBoard *RunningBoard()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return FacilityEBoard_Of(system != nullptr ? system->child : nullptr);
}

Process *BoardProcess()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr && FacilityEBoard_Of(system->child) != nullptr ? system->child : nullptr;
}

void GiveItems(Party *party, std::initializer_list<u32> slots)
{
    for (u32 slot : slots) {
        const u32 item = 50 + slot;
        if (party != nullptr && slot < Party_GetCount(party)) {
            Creature_SetValue(Party_GetCreature(party, slot), CREATURE_VALUE_HELD_ITEM, &item);
        }
    }
}

int RunBoard()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    HallScene scene;
    if (!scene.Open()) {
        return 90;
    }
    Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
    Party *party = SaveData_GetParty(scene.save);
    while (Party_GetCount(party) < 3) {
        const CreatureRecord c = test::MakeCreature({ .species = 10 + Party_GetCount(party) });
        Party_AddCreature(party, &c);
    }
    scene.RunUntilOpen(60);
    Input_Init();
    Random_SetSeed(7);
    Sound_ResetEffectLog();
    scene.TalkToPersonOne();
    int frames = 0;
    bool given = false;
    for (; frames < 900 && RunningBoard() == nullptr; ++frames) {
        scene.Frame();
        FacilitySystem *system = FacilityApp_GetRunning();
        void *state = system != nullptr && system->args != nullptr ? system->args->facilityState : nullptr;
        if (!given && FacilityE_IsLive(state)) {
            auto *e = static_cast<FacilityEChallenge *>(state);
            GiveItems(e->party, { 0, 2 });
            GiveItems(e->opponentParty, { 0, 1 });
            given = true;
        }
    }
    if (RunningBoard() == nullptr) {
        return 91;
    }
    const FacilityEBoard *opened = RunningBoard();
    std::printf("parties %u %u markers", opened->party != nullptr ? Party_GetCount(opened->party) : 0,
        opened->opponentParty != nullptr ? Party_GetCount(opened->opponentParty) : 0);
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < 3; ++i) {
            std::printf(" %u", opened->markers[side][i].shown);
        }
    }
    std::printf("\n");
    // The running phase's frames of each flip and of the reveal.
    std::vector<int> flips;
    int reveal = -1;
    int run = 0;
    while (!test::FacilityEBoardIsRunning(RunningBoard()) && run < 400) {
        const u32 before = Sound_CountLoggedEffect(1545);
        scene.Frame();
        const FacilityEBoard *b = RunningBoard();
        if (b == nullptr) {
            return 92;
        }
        // Counted from the frame of the running phase's first step.
        run = b->phase == FACILITY_E_BOARD_RUN && b->step >= 1 ? run + 1 : 0;
        if (Sound_CountLoggedEffect(1545) != before) {
            flips.push_back(run - 1);
        }
        if (reveal < 0 && Sound_CountLoggedEffect(1572) != 0) {
            reveal = run - 1;
        }
    }
    // Steps of the cursor, shot right after one so none comes in the shot.
    std::vector<int> steps;
    for (int i = 0; i < 13; ++i) {
        const u32 before = Sound_CountLoggedEffect(1509);
        scene.Frame();
        if (Sound_CountLoggedEffect(1509) != before) {
            steps.push_back(i);
        }
    }
    int failures = scene.Compare("facility_e_board_events.png") != 0;
    // The pen down in the button as soon as the cursor runs on.
    int stop = -1;
    u8 panels[FACILITY_E_PANELS] {};
    for (int i = 0; i < 60 && stop < 0; ++i) {
        test::FacilityEBoardTouch(BoardProcess());
        scene.Frame();
        const FacilityEBoard *b = RunningBoard();
        if (b != nullptr && b->phase == FACILITY_E_BOARD_RUN && b->step > 5) {
            stop = b->stopPosition;
            std::memcpy(panels, b->panels, sizeof panels);
        }
    }
    test::SetTouch(0, 0, 0);
    if (stop < 0) {
        return 93;
    }
    scene.Frame();
    const FacilityEBoard *b = RunningBoard();
    const int button = b != nullptr ? b->button.animation : -1;
    failures += scene.Compare("facility_e_board_chosen.png") != 0;
    u16 event = 0xFFFF;
    u16 applied = 0;
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    for (int i = 0; i < 900 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
        scene.Frame();
        FacilitySystem *system = FacilityApp_GetRunning();
        if (system != nullptr && system->engine != nullptr && system->engine->sharedVars[1] == kApplied) {
            event = system->engine->sharedVars[0];
            applied = 1;
        }
    }
    std::printf("flips %d %d %d reveal %d steps %d %d %d %d stopped at %d button %d sound 1508 %u 1507 %u\n",
        flips.size() > 0 ? flips[0] : -1, flips.size() > 1 ? flips[1] : -1, flips.size() > 2 ? flips[2] : -1, reveal,
        steps.size() > 0 ? steps[0] : -1, steps.size() > 1 ? steps[1] : -1, steps.size() > 2 ? steps[2] : -1,
        steps.size() > 3 ? steps[3] : -1, stop >= 0 ? 1 : 0, button, Sound_CountLoggedEffect(1508),
        Sound_CountLoggedEffect(1507));
    std::printf("event read %d applied %u done %u failures %d\n", event == panels[stop] ? 1 : 0, applied,
        *VarsFlags_GetVarAddress(vars, kDone), failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

FacilityEChallenge *LiveChallenge()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    void *state = system != nullptr && system->args != nullptr ? system->args->facilityState : nullptr;
    return FacilityE_IsLive(state) ? static_cast<FacilityEChallenge *>(state) : nullptr;
}

u16 RoomSignal()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    return system != nullptr && system->engine != nullptr ? system->engine->sharedVars[1] : 0;
}

int RunSides()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    HallScene scene;
    if (!scene.Open(SidesScript())) {
        return 90;
    }
    Party *party = SaveData_GetParty(scene.save);
    while (Party_GetCount(party) < 3) {
        const CreatureRecord c = test::MakeCreature({ .species = 10 + Party_GetCount(party) });
        Party_AddCreature(party, &c);
    }
    scene.RunUntilOpen(60);
    Input_Init();
    Random_SetSeed(7);
    scene.TalkToPersonOne();
    bool given = false;
    int frames = 0;
    for (; frames < 900 && RoomSignal() != kSidesShown; ++frames) {
        scene.Frame();
        if (FacilityEChallenge *e = LiveChallenge(); e != nullptr && !given) {
            GiveItems(e->party, { 0, 2 });
            GiveItems(e->opponentParty, { 1 });
            given = true;
        }
    }
    FacilityEChallenge *e = LiveChallenge();
    if (e == nullptr || RoomSignal() != kSidesShown) {
        return 91;
    }
    // The board's pick of this battle, as it would have left it.
    e->event = 17;
    scene.Frame();
    int failures = scene.Compare("facility_e_room_sides.png") != 0;
    std::printf("icons %d %d markers", e->icons[0][0].x, e->icons[1][0].x);
    for (u32 side = 0; side < 2; ++side) {
        for (u32 i = 0; i < 3; ++i) {
            std::printf(" %u", e->markers[side][i].shown);
        }
    }
    std::printf("\n");
    for (int i = 0; i < 120 && RoomSignal() != kBackdropShown; ++i) {
        scene.Frame();
    }
    if (RoomSignal() != kBackdropShown) {
        return 93;
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    std::printf("backdrop bg2 %d\n", (Display_GetMainLayers() & 4u) != 0 ? 1 : 0);
    failures += scene.Compare("facility_e_room_backdrop.png") != 0;
    for (int i = 0; i < 120 && RoomSignal() != kEffectPlayed; ++i) {
        scene.Frame();
    }
    if (RoomSignal() != kEffectPlayed) {
        return 94;
    }
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    std::printf("effect mirror %u\n", e->mirror);
    failures += scene.Compare("facility_e_room_effect.png") != 0;
    // The next battle's pick.
    e->event = 27;
    for (int i = 0; i < 120 && RoomSignal() != kSidesExchanged; ++i) {
        scene.Frame();
    }
    if (RoomSignal() != kSidesExchanged) {
        return 92;
    }
    scene.Frame();
    failures += scene.Compare("facility_e_room_exchanged.png") != 0;
    std::printf("exchanged %d %d %d %d failures %d\n", e->icons[0][0].x, e->icons[1][0].x, e->markers[0][2].x,
        e->markers[1][1].x, failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    return failures;
}

// The walk on a save continuing a streak of 28 (four rounds, w 4): two
// battles, the first under event 17 (levels + 3), the second under event
// 27 (the sides exchanged). The test seeds the random numbers as each
// board opens and stops each board on the panel of the wanted event.
constexpr u16 kSeedFirstBoard = 11;
constexpr u16 kFirstBackdrop = 12;
constexpr u16 kFirstEffect = 13;
constexpr u16 kFirstEnded = 14;
constexpr u16 kSeedSecondBoard = 15;
constexpr u16 kSecondExchanged = 16;
constexpr u16 kSecondEnded = 17;

FacilityScriptBuilder &Signal(FacilityScriptBuilder &b, u16 signal, u16 frames)
{
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(signal);
    return b.Op(FacilityOp::WaitFrames).U16(frames).Var(0x800A);
}

// The board leaves the screens black; the room fades back in.
FacilityScriptBuilder &FadeIn(FacilityScriptBuilder &b)
{
    return b.Op(FacilityOp::StartScreenWipe).U16(6).U16(1).U16(1).U16(0).Op(FacilityOp::WaitScreenWipe);
}

// The room is made again after a child: its icons and markers come back
// from their records once their graphics are loaded again.
FacilityScriptBuilder &GraphicsAgain(FacilityScriptBuilder &b)
{
    Access(b, 29, 0, 0x8007);
    return Access(b, 33, 0, 0x8007);
}

FacilityScriptBuilder &Fight(FacilityScriptBuilder &b)
{
    Access(b, 46, 0, 0x8007);
    b.Number(196).U8(0).Op(FacilityOp::CloseMessage);
    return b.Number(188).Number(187);
}

FacilityScriptBuilder &CountAndSave(FacilityScriptBuilder &b)
{
    b.Number(192).Var(0x800B);
    Access(b, 5, 0, 0x8007);
    Access(b, 14, 0, 0x8007);
    Access(b, 21, 0, 0x8007);
    return b.Op(FacilityOp::SaveGameStepwise).Var(0x800C);
}

std::vector<u8> WalkScript()
{
    FacilityScriptBuilder b;
    b.Label().Number(184).Value(0).Value(0).Value(0).Value(1).Value(2).Var(0x8007).Number(185).Value(0);
    Access(b, 40, 0, 0x8007);
    Access(b, 50, 0, 0x8007);
    // Two frames in which the test hands out the items of an earlier event.
    b.Op(FacilityOp::WaitFrames).U16(2).Var(0x800A);
    for (u8 op : { 29, 33 }) {
        Access(b, op, 0, 0x8007);
    }
    for (u16 side : { 0, 1 }) {
        Access(b, 31, side, 0x8007);
        Access(b, 35, side, 0x8007);
    }
    Signal(b, kSeedFirstBoard, 2).Number(195);
    FadeIn(GraphicsAgain(b));
    Access(b, 16, 0, 0x8008);
    Access(b, 11, 0, 0x8007);
    Access(b, 38, 0, 0x8007);
    b.Op(FacilityOp::PrintAtOnce).U16(1);
    Signal(b, kFirstBackdrop, 30).Op(FacilityOp::CloseMessage);
    b.Number(197);
    b.Op(FacilityOp::NewParticleSystem).Value(0).Value(1).Value(0);
    b.Number(191).U8(39).Value(0).Value(1).Var(0x8007);
    b.Op(FacilityOp::SetVar).Var(0x8009).U16(kFirstEffect);
    b.Op(FacilityOp::WaitParticles);
    Fight(b);
    Signal(b, kFirstEnded, 2);
    CountAndSave(b);
    // The second battle's opponents and their side in the room anew.
    GraphicsAgain(b.Number(190));
    Signal(b, kSeedSecondBoard, 2);
    Access(b, 36, 1, 0x8007);
    Access(b, 32, 1, 0x8007);
    Access(b, 31, 1, 0x8007);
    Access(b, 35, 1, 0x8007);
    FadeIn(GraphicsAgain(b.Number(195)));
    Access(b, 16, 0, 0x8008);
    Access(b, 11, 0, 0x8007);
    Access(b, 25, 0, 0x8007);
    Signal(b, kSecondExchanged, 30);
    b.Number(197);
    Fight(b);
    Signal(b, kSecondEnded, 2);
    CountAndSave(b);
    Access(b, 18, 0, 0x8007);
    b.Op(FacilityOp::SaveGameStepwise).Var(0x800C);
    b.Number(186).Op(FacilityOp::Exit);
    return b.Build();
}

BattleSetup *RunningBattle()
{
    FacilitySystem *system = FacilityApp_GetRunning();
    if (system == nullptr || system->child == nullptr || system->child->steps.main != BattleApp_ProcessTemplate.main) {
        return nullptr;
    }
    return static_cast<BattleSetup *>(Process_GetArgs(system->child));
}

u32 ValueOf(Party *p, u32 i, u32 field)
{
    return p != nullptr && i < Party_GetCount(p) ? Creature_GetValue(Party_GetCreature(p, i), field, nullptr) : 0;
}

// The stats of the facility party's three, then their HP and level.
std::vector<u32> Stats(Party *p)
{
    std::vector<u32> v;
    for (u32 i = 0; i < 3; ++i) {
        for (u32 k = 0; k < 6; ++k) {
            v.push_back(ValueOf(p, i, CREATURE_VALUE_MAX_HP + k));
        }
    }
    return v;
}

// Frames until the room signals, pressing A every tenth frame (the
// battles are won by keys); each battle's set-up is handed to onBattle.
template <typename OnBattle> bool FramesUntil(HallScene &scene, u16 signal, int cap, OnBattle onBattle)
{
    for (int i = 0; i < cap && RoomSignal() != signal; ++i) {
        if (BattleSetup *setup = RunningBattle()) {
            onBattle(setup);
        }
        scene.Frame(i % 10 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
    }
    return RoomSignal() == signal;
}

bool FramesUntil(HallScene &scene, u16 signal, int cap)
{
    return FramesUntil(scene, signal, cap, [](BattleSetup *) {});
}

// Runs the board, stopping on the first panel that holds event; the
// panels' events are printed.
bool StopBoardOn(HallScene &scene, u8 event, const char *name)
{
    for (int i = 0; i < 300 && !test::FacilityEBoardIsRunning(RunningBoard()); ++i) {
        scene.Frame();
    }
    const FacilityEBoard *b = RunningBoard();
    if (b == nullptr) {
        return false;
    }
    int wanted = -1;
    std::printf("%s panels", name);
    for (u32 i = 0; i < FACILITY_E_PANELS; ++i) {
        std::printf(" %u", b->panels[i]);
        if (wanted < 0 && b->panels[i] == event) {
            wanted = static_cast<int>(i);
        }
    }
    std::printf("\n");
    if (wanted < 0) {
        return false;
    }
    for (int i = 0; i < 200 && RunningBoard() != nullptr; ++i) {
        test::FacilityEBoardTouch(BoardProcess(), wanted);
        scene.Frame();
    }
    test::SetTouch(0, 0, 0);
    return RunningBoard() == nullptr;
}

int RunWalk()
{
    test::StartPxiChannelInChild();
    test::FieldOverlayScope overlays;
    HallScene scene;
    if (!scene.Open(WalkScript(), true)) {
        return 90;
    }
    static const FacilityERecordCalls kRecords = { FacilityRecordId_BestStreakE, FacilityRecordId_CurrentStreakE,
        FacilityRecords_GetFriendSlot };
    FacilityE_RegisterRecordCalls(&kRecords);
    Options_SetTextSpeed(SaveData_GetOptions(scene.save), 1);
    Party *party = SaveData_GetParty(scene.save);
    Party_Init(party);
    for (u32 level : { 62u, 55u, 50u }) {
        CreatureRecord c;
        Creature_Init(&c, 10 + Party_GetCount(party), level, 31, 1, 0x100, CREATURE_OWNER_ID_GIVEN, 0x12345678);
        Party_AddCreature(party, &c);
    }
    GiveItems(party, { 0, 1, 2 });
    FacilityData_SetRecord(SaveData_GetFacilityData(scene.save), FacilityRecordId_CurrentStreakE(0), FACILITY_OWN_SLOT, 28);
    FacilityFlags4_SetValue(SaveData_GetFacilityFlags4(scene.save), FACILITY_FLAGS4_VALUE_BIT, 0, 1);
    scene.RunUntilOpen(60);
    Input_Init();
    Random_SetSeed(7);
    scene.TalkToPersonOne();
    bool given = false;
    for (int i = 0; i < 900 && RoomSignal() != kSeedFirstBoard; ++i) {
        scene.Frame();
        if (FacilityEChallenge *e = LiveChallenge(); e != nullptr && !given) {
            GiveItems(e->party, { 0, 2 });
            GiveItems(e->opponentParty, { 1 });
            given = true;
        }
    }
    FacilityEChallenge *e = LiveChallenge();
    if (e == nullptr || RoomSignal() != kSeedFirstBoard) {
        return 91;
    }
    std::printf("streak %u rounds %u\n", e->streak, e->rounds);
    const std::vector<u32> before = Stats(e->party);
    Random_SetSeed(kBoardSeed);
    if (!StopBoardOn(scene, 17, "first")) {
        return 92;
    }
    if (!FramesUntil(scene, kFirstBackdrop, 120)) {
        return 93;
    }
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
    }
    int failures = scene.Compare("facility_e_room_backdrop.png") != 0;
    if (!FramesUntil(scene, kFirstEffect, 120)) {
        return 94;
    }
    std::printf("applied level %u %u %u\n", ValueOf(e->party, 0, CREATURE_VALUE_LEVEL),
        ValueOf(e->party, 1, CREATURE_VALUE_LEVEL), ValueOf(e->party, 2, CREATURE_VALUE_LEVEL));
    for (int i = 0; i < 8; ++i) {
        scene.Frame();
    }
    failures += scene.Compare("facility_e_walk_effect.png") != 0;
    u32 battleLevel = 0;
    const bool first = FramesUntil(scene, kFirstEnded, 3000, [&](BattleSetup *setup) {
        battleLevel = ValueOf(setup->parties[0], 0, CREATURE_VALUE_LEVEL);
    });
    if (!first) {
        return 95;
    }
    bool healed = true;
    for (u32 i = 0; i < 3; ++i) {
        healed = healed && ValueOf(e->party, i, CREATURE_VALUE_LEVEL) == FACILITY_E_LEVEL
            && ValueOf(e->party, i, CREATURE_VALUE_HP) == ValueOf(e->party, i, CREATURE_VALUE_MAX_HP);
    }
    std::printf("first battle level %u won %d after it level 50 full hp %d stats kept %d\n", battleLevel,
        e->lastWon, healed ? 1 : 0, Stats(e->party) == before ? 1 : 0);
    if (!FramesUntil(scene, kSeedSecondBoard, 600)) {
        return 96;
    }
    GiveItems(e->opponentParty, { 0 });
    Random_SetSeed(kBoardSeed);
    if (!StopBoardOn(scene, 27, "second")) {
        return 97;
    }
    if (!FramesUntil(scene, kSecondExchanged, 120)) {
        return 98;
    }
    scene.Frame();
    failures += scene.Compare("facility_e_walk_exchanged.png") != 0;
    std::printf("exchanged %d %d markers %d %d\n", e->icons[0][0].x, e->icons[1][0].x, e->markers[0][2].x,
        e->markers[1][0].x);
    // In the exchanged battle the player's creatures fight as party 1; the
    // first uses its item up there and the third gets another.
    bool used = false;
    const bool second = FramesUntil(scene, kSecondEnded, 3000, [&](BattleSetup *setup) {
        Party *own = setup->parties[1];
        if (!used && own != nullptr && Party_GetCount(own) >= 3) {
            const u32 none = 0;
            const u32 other = 77;
            Creature_SetValue(Party_GetCreature(own, 0), CREATURE_VALUE_HELD_ITEM, &none);
            Creature_SetValue(Party_GetCreature(own, 2), CREATURE_VALUE_HELD_ITEM, &other);
            Creature_SetValue(Party_GetCreature(setup->parties[0], 1), CREATURE_VALUE_HELD_ITEM, &other);
            used = true;
        }
    });
    if (!second) {
        return 99;
    }
    std::printf("second battle used %d items %u %u %u\n", used ? 1 : 0, ValueOf(e->party, 0, CREATURE_VALUE_HELD_ITEM),
        ValueOf(e->party, 1, CREATURE_VALUE_HELD_ITEM), ValueOf(e->party, 2, CREATURE_VALUE_HELD_ITEM));
    VarsFlags *vars = SaveData_GetVarsFlags(scene.save);
    for (int i = 0; i < 900 && *VarsFlags_GetVarAddress(vars, kDone) == 0; ++i) {
        scene.Frame();
    }
    std::printf("done %u failures %d\n", *VarsFlags_GetVarAddress(vars, kDone), failures);
    std::fflush(stdout);
    scene.CloseWindowScene();
    SaveData *reloaded = test::StartSaveContainer();
    if (reloaded == nullptr) {
        return 89;
    }
    FacilityData *data = SaveData_GetFacilityData(reloaded);
    const FacilityESavedChallenge *saved = SaveData_GetFacilityESaved(reloaded);
    Party *own = SaveData_GetParty(reloaded);
    std::printf("saved streak %u best %u battle index %u items %u %u %u\n",
        FacilityData_GetRecord(data, FacilityRecordId_CurrentStreakE(0), FACILITY_OWN_SLOT),
        FacilityData_GetRecord(data, FacilityRecordId_BestStreakE(0), FACILITY_OWN_SLOT),
        FacilityESaved_GetValue(saved, FACILITY_E_SAVED_BATTLE_INDEX, 0), ValueOf(own, 0, CREATURE_VALUE_HELD_ITEM),
        ValueOf(own, 1, CREATURE_VALUE_HELD_ITEM), ValueOf(own, 2, CREATURE_VALUE_HELD_ITEM));
    std::fflush(stdout);
    return failures;
}

} // namespace

// The room from the overworld: after 29-36 both sides' icons stand in the
// room with markers over the held items (golden); 11 shows event 17's
// backdrop under them and 38 names the player's side in the message
// (golden); 39 plays emitter 0 mirrored, its disc moved left of the
// middle (golden); under event 27, 25 puts each side where the other
// stood (golden).
TEST(FacilityEScreenshot, TheRoomShowsBothSidesAndEventTwentySevenExchangesThem)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunSides, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("icons 33 222 markers 1 0 1 0 1 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("backdrop bg2 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("effect mirror 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("exchanged 222 33 221 47 failures 0\n"), std::string::npos) << child.output;
}

TEST(FacilityEScreenshot, TheBoardShowsItsEventsAndTheTouchedStop)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunBoard, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("parties 3 3 markers 1 0 1 1 1 0\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("flips 10 34 58 reveal 82 steps 3 7 11 -1 "), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("stopped at 1 button 1 sound 1508 1 1507 1\n"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("event read 1 applied 1 done 1 failures 0\n"), std::string::npos) << child.output;
}

// From the map on a continued streak: event 17's backdrop with both sides
// and the player's name (the same golden as the room's), its levels in the battle and gone after
// 187 with the former statistics and full HP; a mirrored effect (golden);
// the second battle under event 27 with the sides exchanged (golden), the
// held items taken back from party 1; both saves on the reloaded save.
TEST(FacilityEScreenshot, AContinuedStreakFightsUnderEventsSeventeenAndTwentySeven)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun(RunWalk, 300);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    for (const char *line : { "streak 28 rounds 4\n", "applied level 53 53 53\n",
             "first battle level 53 won 1 after it level 50 full hp 1 stats kept 1\n", "exchanged 222 33 markers 221 ",
             // Slot 0's item used up as party 1, slot 1's given to the
             // exchanged party 0 not taken, slot 2's new one kept.
             "second battle used 1 items 0 0 77\n", "done 1 failures 0\n",
             "saved streak 30 best 30 battle index 2 items 50 51 52\n" }) {
        EXPECT_NE(child.output.find(line), std::string::npos) << line << child.output;
    }
}
