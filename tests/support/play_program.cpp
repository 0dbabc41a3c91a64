/*
 * Runs a copy of the program as a child process on its play script, and prepares a saved game for
 * it to load. A save, if wanted, is written before the start; the pid from the start then goes to
 * the wait, which collects the exit code. The functions share no variables, only the files in the
 * directories they work in.
 */
#include "support/play_program.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/field/menu/start_menu.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/message_bank_builder.h"
#include "support/play_data_tree.h"
#include "support/save_fixture.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test {

pid_t StartPlayProgram(const char *program, const std::string &directory, const std::vector<std::string> &roles)
{
    // The arguments are made before the fork: the child only calls what is
    // safe there.
    std::vector<std::string> words { "zul" };
    words.insert(words.end(), roles.begin(), roles.end());
    words.insert(words.end(), { "--play-script", "play.txt" });
    std::vector<char *> argv;
    // The pointers lead into the strings of words, so both inserts come first: later growth could
    // move the strings and leave argv dangling.
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The program goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A failed directory change ends the child with 120 and a failed execv with 121, which
        // WaitPlayProgram then returns as exit codes.
        if (chdir(directory.c_str()) != 0) {
            _exit(120);
        }
        const int out = open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both streams share one open file and one offset, so neither overwrites the other's text.
        dup2(out, 1);
        dup2(out, 2);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(program, argv.data());
        _exit(121);
    }
    return pid;
}

int WaitPlayProgram(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    // waitpid gives 0 while the child still runs. After a kill it is called again, blocking, so
    // that no zombie stays.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SaveOnTheRoad(s32 x, const RoadParty &road)
{
    SaveData *save = StartSaveContainer();
    *FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save))
        = { static_cast<s32>(kPlayRouteMap), -1, x, kPlayRowZ, 1 };
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const Codes name = GameText(road.trainerName);
    // At most TRAINER_NAME_LENGTH + 1 codes are copied; a longer name is cut there.
    for (size_t i = 0; i < name.size() && i <= TRAINER_NAME_LENGTH; i++) {
        info->name[i] = name[i];
    }
    info->id = road.trainerId;
    Party *party = SaveData_GetParty(save);
    Party_Init(party);
    for (size_t i = 0; i < road.kinds.size(); i++) {
        // Two kinds with a firstPersonality of 100 get personalities 100 and 101, both with the
        // trainer id stored above.
        CreatureRecord creature;
        Creature_Init(&creature, road.kinds[i], kPlayGiftLevel, 5, 1, road.firstPersonality + static_cast<u32>(i), 1,
            road.trainerId);
        Party_AddCreature(party, &creature);
    }
    // The start menu lists the party once a first creature is had.
    *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), START_MENU_VAR_STARTER) = 1;
    return SaveData_Save(save) == SAVE_RESULT_SUCCESS;
}

} // namespace test
