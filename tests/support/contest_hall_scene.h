#pragma once
// A contest from the hall's desk in the real window: home's person (script
// 100) locks, faces the player, creates the contest with 250 (rank, type,
// mode) and runs it with 257; the test's own steps follow. The tree holds
// home's field, the dress-up scene of one species, archive 90 from the
// given contest data, the graphics archives 45 and 46 when asked for, and
// the dress-up and contest message banks. Open also opens the doors, lets
// the map open and starts the input; every frame then runs the main loop's
// blend fades and sound frame too, which the studio waits for.
// Header-only.
#include "game/contests/visual_round.h"
#include "game/data/storage/party.h"
#include "game/dress_up/contest_studio.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/system/save/save_data.h"
#include "port/port_game.h"
#include "support/contest_data.h"
#include "support/contest_graphics.h"
#include "support/creature_builder.h"
#include "support/dress_up_data.h"
#include "support/input_registers.h"
#include "support/scene_field.h"
#include "support/scene_window.h"

#include <map>
#include <vector>

namespace test {

inline constexpr u16 kContestHallSpecies = 25;

// Home's scripts up to the person's contest having run.
inline ScriptBuilder &ContestHallScript(ScriptBuilder &b, u32 rank, u32 type, u32 mode)
{
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::CreateContest).Value(rank).Value(type).Value(mode).Value(0);
    return b.Op(ScriptOp::RunContest);
}

// The default data, every theme giving accessory 1 four points: the visual
// round has something to judge.
inline ContestData ContestHallVisualData()
{
    ContestData data = DefaultContestData(kContestHallSpecies);
    std::vector<u8> table(100, 0);
    table[1] = 4;
    data.themeAccessories.assign(12, table);
    return data;
}

struct ContestHallSetup {
    std::vector<u8> script;
    ContestData data = DefaultContestData(kContestHallSpecies);
    bool graphics = false; // archives 45 and 46
    // Banks that replace the scene's once it is written (bank 0: home's texts).
    std::map<u32, std::vector<u8>> banks;
    // Banks the scene's data gains (the reception's for a linked hall).
    std::map<u32, std::vector<u8>> extraBanks;
};

// The hall's data files written; the home field's tree with the script.
inline FieldDataTree WriteContestHallData(const ContestHallSetup &setup)
{
    std::map<u32, std::vector<u8>> banks = DressUpBanks();
    banks.merge(ContestMessageBanks());
    for (const auto &[id, bank] : setup.extraBanks) {
        banks[id] = bank;
    }
    WriteSceneData(setup.script, SceneTexts(), {}, banks);
    if (!setup.banks.empty()) {
        for (const auto &[id, bank] : setup.banks) {
            banks[id] = bank;
        }
        WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), banks);
    }
    WriteDressUpScene({ kContestHallSpecies });
    WriteContestArchive(setup.data);
    if (setup.graphics) {
        WriteContestGraphicsArchives();
    }
    FieldDataTree tree = HomeFieldDataTree();
    PlaceMember(tree.scripts, 0, setup.script);
    return tree;
}

// The studio's done touched as soon as dressing starts; it then ends by itself.
inline void TouchStudioDone(WalkField &scene, DressUpStudio *studio)
{
    for (int i = 0; i < 900 && studio->mainState != 13; ++i) {
        scene.Frame();
    }
    scene.Frame();
    SetTouch(kDressUpDoneX, kDressUpDoneY, 1);
    scene.Frame();
    SetTouch(0, 0, 0);
}

struct ContestHallScene : SceneWindow {
    bool Open(const ContestHallSetup &setup)
    {
        if (!OpenWindowOn(WriteContestHallData(setup))) {
            return false;
        }
        RunFadesEachFrame(true);
        Port_OpenDoors();
        RunUntilOpen(60);
        Input_Init();
        return true;
    }

    // A creature of the scene's species joins the party; cool is its
    // condition value 19 when not 0.
    void AddEntrant(u8 cool = 0)
    {
        CreatureRecord creature = MakeCreature({ .species = kContestHallSpecies });
        if (cool != 0) {
            Creature_SetValue(&creature, 19, &cool);
        }
        Party_AddCreature(SaveData_GetParty(field->saveData), &creature);
    }

    // The studio the contest opens, or null when it has not come by then.
    DressUpStudio *WaitForStudio(int frames = 900)
    {
        for (int i = 0; i < frames && ContestDressUp_GetRunning() == nullptr; ++i) {
            Frame();
        }
        return ContestDressUp_GetRunning();
    }

    // Done is touched as soon as dressing starts; the studio then ends by itself.
    void TouchDoneWhenDressing(DressUpStudio *studio) { TouchStudioDone(*this, studio); }

    // The visual round once it runs, or null when it has not come by then.
    ContestVisualRoundWork *WaitForVisualRound(int frames = 900)
    {
        for (int i = 0; i < frames && ContestVisualRound_GetRunning() == nullptr; ++i) {
            Frame();
        }
        return ContestVisualRound_GetRunning();
    }
};

} // namespace test
