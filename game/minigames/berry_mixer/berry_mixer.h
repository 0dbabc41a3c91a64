#pragma once
// The berry mixer: the shell that the launch record (BerryMixingArgs)
// starts, which runs the bag on its berry pocket (with side trips to the
// berry tag viewer), removes the chosen berry and runs the mixing game as
// its child for as long as every player wants to go on; and the mixing
// game itself, states 0-13 over the messages of mixer_rules.h, alone or
// with up to four linked players whose link id 0 runs the pot.
//
// The game stores the treat it receives once per player into the own
// case (as many as fit), counts records 52/53 and score events 12/18, and
// a linked game that ends notes it in the journal. Linked, every process
// waits at sync points 1-3; the game arms the link's error check, whose
// screen a lost partner brings, and has no timeouts of its own. A linked
// start without a link ends at once (its bag could not be closed).
//
// The screens (mixer_screen.h) show the pot, the berry texts, the
// stirring messages, the result screen and the touch yes/no buttons of
// the continue question (A and B answer too); the stored treat sets the
// TV's treat-made topic and a linked game counts a mixing for each partner
// in the friend roster. The sprites (mixer_sprites.h) show the berries'
// flights and splashes, the signs, the others' cursors, the arrows, the
// effects, the sparkles and the result's treat picture. Online, the stirring sends
// every second frame within the send budgets (mixer_rules.h); no run over
// the match server has checked that path yet.
//
// Sources: berry_mixer_shell.cpp, berry_mixer_game.cpp.
#include "game/minigames/berry_mixer/mixer_rules.h"
#include "game/minigames/berry_mixer/mixer_screen.h"
#include "game/minigames/berry_mixer/mixer_sprites.h"
#include "game/minigames/minigame_apps.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BagCursor;

inline constexpr u32 BERRY_MIXER_SHELL_HEAP = 55;
inline constexpr u32 BERRY_MIXER_GAME_HEAP = 56;
inline constexpr u32 BERRY_MIXER_HEAP_SIZE = 0x20000;
inline constexpr u32 BERRY_MIXER_STATES = 14;

struct BerryMixerShell {
    u32 heapId;
    u8 linked;
    u8 online;
    u8 voiceChat;
    u16 chosenBerry;
    BagCursor *bagCursor;
    BerryMixingArgs *args;
    u32 subStep;
    void *childArgs;
    Process *child;
    u32 again; // written by the game: 1 when every player goes on
    u32 games; // games played
};

// The game's work record, reached by tests through the shell's child.
struct BerryMixerGame {
    u32 heapId;
    u32 done;
    u32 syncPoint;
    u32 state;
    u32 subState;
    s32 timer;
    u32 linked;
    u32 written; // the own stir state was written since the last send
    u32 stirFrames;
    u32 refusedSends; // sends the link or the loopback refused
    u32 stopSent;
    u32 stored; // treats this game put into the case
    s32 dropFrame; // frames since the berries' drop began
    u32 countdownStep; // the countdown's last step that sounded
    MixerTouch touch;
    MixerComm comm;
    MixerShared shared;
    BerryMixerShell *shell;
    MixerScreen screen;
    MixerSprites sprites;
};

extern const ProcessTemplate BerryMixer_ProcessTemplate; // the shell
extern const ProcessTemplate BerryMixerGame_ProcessTemplate;

// The running game of a shell process, or null.
const BerryMixerGame *BerryMixer_GetGame(const Process *shell);
const BerryMixerShell *BerryMixer_GetShell(const Process *shell);
