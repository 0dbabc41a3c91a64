#pragma once
// The feeding scene's screens: the backdrop of archive 87 on main BG2 and
// sub BG0, the reaction's message window on main BG1 (bank 462), the treat
// picture thrown up to the creature and the creature's picture, placed
// each frame from the scene record. Missing or short archive members leave
// their layer empty with one line on stderr; the scene runs on regardless.
#include "game/minigames/treat_demo/treat_demo.h"
#include "zul/types.h"

struct BgConfig;
struct CreatureRecord;
struct CreatureSprite;
struct CreatureSpriteManager;
struct MessageLoader;
struct Render3DState;
struct String;
struct StringTemplate;
struct TreatPicture;
struct TreatPictures;
struct Window;

inline constexpr u32 TREAT_DEMO_ARCHIVE = 87;
inline constexpr u32 TREAT_DEMO_TEXT_BANK = 462;

struct TreatDemoScreen {
    u32 heapId;
    BgConfig *bg;
    Window *window;
    MessageLoader *messages;
    StringTemplate *strings;
    String *text;
    String *scratch;
    Render3DState *render3d;
    CreatureSpriteManager *pictures;
    CreatureSprite *creature;
    TreatPictures *treatSet;
    TreatPicture *treat;
    u8 printer;
    u8 framesLoaded;
    u8 loaded;
    u8 layersLoaded; // bit 0 main BG2, bit 1 sub BG0
};

void TreatDemoScreen_Load(TreatDemoScreen *screen, CreatureRecord *creature, u32 treatKind, u32 frameStyle,
    u32 heapId);
void TreatDemoScreen_Free(TreatDemoScreen *screen);
// Places the treat and the creature from the scene record and draws them.
void TreatDemoScreen_Draw(TreatDemoScreen *screen, const TreatDemoScene *scene);
void TreatDemoScreen_VBlank(TreatDemoScreen *screen);
// The reaction's text in its window with the creature's nickname.
void TreatDemoScreen_PrintMessage(TreatDemoScreen *screen, u32 entry, const CreatureRecord *creature, u32 textDelay);
bool TreatDemoScreen_IsPrinting(const TreatDemoScreen *screen);
void TreatDemoScreen_ClearMessage(TreatDemoScreen *screen);
