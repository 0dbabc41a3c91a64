#pragma once
// The process shell: boot sequence, program path, cartridge header image,
// build revisions and the restart used by a system reset.
#include "sim/sim_options.h"
#include "zul/types.h"

inline constexpr int SIM_CARTRIDGE_HEADER_SIZE = 352;
inline constexpr const char *SIM_CARTRIDGE_HEADER_PATH = "header.bin";

enum SimNetMode {
    SIM_NET_MODE_NONE,
    SIM_NET_MODE_HOST,
    SIM_NET_MODE_CLIENT,
};

// The game's main, which never returns. The program registers it before
// SIM_Main; the host start-up enters it last.
using SimGameEntry = void (*)();
void SIM_SetGameEntry(SimGameEntry entry);

// The whole boot; never returns, except in the process of a notice box
// (SIM_RunNoticeProcess), with that box's status. Every end of the program
// goes through the shutdown (sim_shutdown.h).
int SIM_Main(int argc, char **argv);

// Boot up to the threads: program path, debug log, host options, cartridge
// header (steps that touch only files and memory).
void SIM_BootFiles(const char *programPath);
// The inter-processor rings and their threads "PXI" and "PXI7to9", the
// firmware user settings from the options, then the wireless co-processor
// with the host's services and the transport's operations. Once per process.
void SIM_StartInterProcessor();
// Only the first argument is read.
SimNetMode SIM_ParseNetMode(int argc, char **argv);
// The transport and its thread, then the role the arguments ask for.
SimNetMode SIM_StartNet(int argc, char **argv);

const char *SIM_GetProgramPath();
SimOptions *SIM_GetOptions();

// Up to 352 bytes of "header.bin", then game code "YRVE" and maker "01".
void SIM_LoadCartridgeHeader();
const u8 *SIM_GetCartridgeHeader();
// The title of the window: "<title> [<code><maker>]", or the library's name
// when the header holds no title.
void SIM_BuildWindowTitle(char *out, int size);

const char *SIM_GetRevision();
const char *SIM_GetAppRevision();

// Replaces the process image with the running program, given only its path
// as argument. Does not return: when the exec fails it says why and the
// shutdown ends the process with status 1.
[[noreturn]] void SIM_RestartProcess();

// Reset the hardware images and the sound driver, connect the driver and
// enter the game's main; never returns.
[[noreturn]] void SIM_StartGame();
// Puts the emulated sound driver behind the "PXI" thread's sound commands.
void SIM_ConnectSoundDriver();

// Overlays carry no code here, so there is nothing to unpack.
void FS_UnpackOverlay(void *end);
void OS_MarkLibrary(const char *identification);
