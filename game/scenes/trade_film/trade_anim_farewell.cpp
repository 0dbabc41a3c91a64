/*
 * Shows the creature being sent, prints one or two lines about it, then turns its picture white,
 * trades it for a ball that drops and bounces, and fades to black. Init allocates a zeroed scene
 * record, Main runs the functions of kSteps on it and draws after each call until they are done,
 * and Exit frees what was made. A step returns 0 while it waits and 1 when it has finished; the
 * longer ones keep their place in subStep and count calls in frames. The picture, sprites, ball
 * and window may be absent, and the steps then go on without them.
 */
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_kit.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_field.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kArchive = TRADE_SCENE_ARCHIVE;
constexpr u32 kMessageLayer = 1;
constexpr u32 kMainBg2 = 2;
// Layer numbers run through both engines: the sub engine's start at 4, so its BG2 is 4 + 2 = 6.
constexpr u32 kSubBg2 = 6;
constexpr u16 kFrameTile = 109;
constexpr u8 kFramePalette = 2;
constexpr u8 kWindowFill = 15;
// The picture's files and y offset are looked up with this value, its motion and cry delay with
// kMotionFace, so the two are not interchangeable.
constexpr u32 kFrontFace = 2;
constexpr u32 kMotionFace = 1;
constexpr s32 kPictureX = 128;
constexpr s32 kPictureY = 80;
constexpr s32 kOne = 4096;
constexpr u32 kIntoBallSound = 1704;
// Exchange mode prints entry 0 and then entry 1; the other modes print entry 4 alone.
constexpr u32 kFirstEntry = 0;
constexpr u32 kCryEntry = 1;
constexpr u32 kSendEntry = 4;

const BgGraphicsModes kModes = { 1, 0, 0, 1 };

using Step = s32 (*)(TradeFarewellScene *);

bool IsExchange(const TradeFarewellScene *s)
{
    return TradeAnim_GetMode(s->app) == TRADE_ANIM_MODE_EXCHANGE;
}

void InitLayers(TradeFarewellScene *s)
{
    BgConfig *bg = s->bgConfig;
    TradeAnim_InitMessageLayers(bg, 1);
    // Exit frees the tilemap buffers only when this is set. With a null bgConfig it stays 0 and
    // nothing is freed.
    s->layersMade = 1;
}

void LoadMessageBox(TradeFarewellScene *s)
{
    TradeAnim_AddMessageWindow(s->app, s->bgConfig, &s->window);
}

void LoadBackground(TradeFarewellScene *s)
{
    // Done ahead of the archive test, so the message layer is copied even when the background
    // files are absent.
    Bg_CopyTilemapToVram(s->bgConfig, kMessageLayer);
    if (!Archive_Exists(kArchive)) {
        return;
    }
    for (u32 layer : { kMainBg2, kSubBg2 }) {
        Graphics_LoadBgTiles(kArchive, 22, s->bgConfig, layer, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 21, s->bgConfig, layer, 0, 0, 1, kHeap);
    }
    Graphics_LoadPalette(kArchive, 23, GRAPHICS_PALETTE_MAIN_BG, 0, 32, kHeap);
    Graphics_LoadPalette(kArchive, 23, GRAPHICS_PALETTE_SUB_BG, 0, 32, kHeap);
}

void AddPicture(TradeFarewellScene *s)
{
    const BoxCreatureRecord *sent = TradeAnim_GetSentCreature(s->app);
    CreaturePictureSpec spec {};
    Creature_MakeSpriteTemplateForFace(&spec, sent, kFrontFace, CREATURE_PICTURE_SET_STANDARD);
    // The picture's files load while it draws: without them there is none.
    if (s->pictures == nullptr || !Archive_Exists(spec.archive)) {
        return;
    }
    CreatureAnim_GetMotion(s->animArchive, s->motion, TradeAnim_GetSentSpecies(s->app), kMotionFace);
    // The creature's own offset is added to 80: an offset of 6 gives a y of 86.
    const s32 y = kPictureY + static_cast<s32>(BoxCreature_GetPictureYOffsetInSet(sent, kFrontFace, 0));
    s->picture = CreatureSprite_Add(s->pictures, &spec, kPictureX, y, 0, 0, s->motion, nullptr);
}

void AddSprites(TradeFarewellScene *s)
{
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    // On failure spriteA and spriteB keep the null they got in Init, which ShowCreature, IntoBall
    // and Exit test for.
    if (!TradeSpriteRes_LoadBall(&s->spriteRes, &s->image, &s->palette)) {
        return;
    }
    SpriteResourceHeader header;
    TradeSpriteRes_MakeHeader(&header, &s->spriteRes, &s->image, &s->palette, 2);
    TradeAnim_AddRingSprites(s->app, &header, &s->spriteA, &s->spriteB);
}

s32 SetUp(TradeFarewellScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    GX_SetDisplaySelect(0);
    Bg_SetGraphicsModes(&kModes);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
        LoadMessageBox(s);
        LoadBackground(s);
    }
    // This takes the picture manager that AddPicture then adds to, and the model set below must
    // exist before the ball is loaded into it.
    TradeAnim_Init3DForPictures(&s->render3d, &s->textureKey, &s->paletteKey, s->pictures);
    s->models = TradeModelSet_New(1, 0, 0, 0);
    AddPicture(s);
    if (Archive_Exists(kArchive)) {
        // Fixed point with 4096 as one: 26 * 4096 + 2048 stands for 26.5, and the value after it
        // for 115.5.
        s->ball = TradeModelSet_LoadModel(s->models, 0, kArchive, TRADE_SCENE_BALL_MEMBER, 0, 26 * kOne + kOne / 2,
            115 * kOne + kOne / 2, 0);
    }
    if (s->ball != nullptr) {
        TradeModel_SetAngles(s->ball, 0, 61440, 0);
    }
    AddSprites(s);
    // No plane and level 0, so the main screen starts without the brightening that IntoBall
    // applies later.
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, 0, 0);
    WirelessIcon_Show();
    WirelessIcon_ReloadGraphics(1, TRADE_ANIM_HEAP_ID);
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 16, 1, kHeap);
    return 1;
}

s32 ShowCreature(TradeFarewellScene *s)
{
    // Waits out the fade-in begun in SetUp, so that the sprite's animation is not half spent
    // before the screen is visible.
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    if (s->spriteA != nullptr) {
        Sprite_SetAnimation(s->spriteA, 1);
        Sprite_SetDrawFlag(s->spriteA, 1);
    }
    return 1;
}

// The entry formatted with the driver's template into the scene's text.
void FormatEntry(TradeFarewellScene *s, u32 entry)
{
    MessageLoader *messages = TradeAnim_GetMessageLoader(s->app);
    StringTemplate *words = TradeAnim_GetStringTemplate(s->app);
    // If one of these is missing, the scene's text keeps what it held before.
    if (messages == nullptr || words == nullptr || s->raw == nullptr || s->text == nullptr) {
        return;
    }
    MessageLoader_GetString(messages, entry, s->raw);
    StringTemplate_Format(words, s->text, s->raw);
}

// Replaces the window's content: the fill wipes the former line, then the text is printed
// instantly. It draws no frame; Messages does that once, with the first line.
void PrintEntry(TradeFarewellScene *s, u32 entry)
{
    FormatEntry(s, entry);
    if (!Window_IsInUse(&s->window) || s->text == nullptr) {
        return;
    }
    Window_FillColor(&s->window, kWindowFill);
    TextPrinter_Add(&s->window, 1, s->text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
}

// Restarts the picture's animation together with the cry, which is delayed by the value looked up
// for the species. An egg gets neither.
void Cry(TradeFarewellScene *s)
{
    const BoxCreatureRecord *sent = TradeAnim_GetSentCreature(s->app);
    if (BoxCreature_GetValue(sent, CREATURE_VALUE_IS_EGG, nullptr) != 0) {
        return;
    }
    if (s->picture != nullptr) {
        CreatureSprite_RestartAnimation(s->picture);
    }
    // Starts at 0 so that the cry has a defined delay even if the lookup writes none.
    u8 delay = 0;
    CreatureAnim_GetKind(s->animArchive, &delay, TradeAnim_GetSentSpecies(s->app), kMotionFace);
    Sound_PlayCreatureCryDelayed(TradeAnim_GetSentSpecies(s->app), delay, TradeAnim_GetSentForm(s->app));
}

// Changes the sub-step and clears the counter together, so the next wait counts from zero.
void NextSubStep(TradeFarewellScene *s, u32 subStep)
{
    s->subStep = subStep;
    s->frames = 0;
}

// Waits, prints the first line, prints the farewell line with the cry (exchange only), holds it,
// then clears the window. The counter is raised before the test, so ++frames <= 10 lets ten calls
// pass and acts on the eleventh.
s32 Messages(TradeFarewellScene *s)
{
    switch (s->subStep) {
    case 0:
        NextSubStep(s, 1);
        return 0;
    case 1:
        if (++s->frames <= 10) {
            return 0;
        }
        PrintEntry(s, IsExchange(s) ? kFirstEntry : kSendEntry);
        // Without the frame files the window is still put on its layer, only unframed, so the text
        // can be read.
        if (Window_IsInUse(&s->window) && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            WindowFrame_DrawMessageBox(&s->window, 0, kFrameTile, kFramePalette);
        } else if (Window_IsInUse(&s->window)) {
            Window_PutAndCopy(&s->window);
        }
        // Send only: no farewell line and no cry.
        NextSubStep(s, IsExchange(s) ? 2 : 3);
        return 0;
    case 2:
        if (++s->frames <= 60) {
            return 0;
        }
        FormatEntry(s, kCryEntry);
        Cry(s);
        PrintEntry(s, kCryEntry);
        NextSubStep(s, 3);
        return 0;
    case 3:
        // In exchange mode this holds the second line for 60 calls, in the other modes the first
        // one.
        if (++s->frames <= 60) {
            return 0;
        }
        if (Window_IsInUse(&s->window)) {
            WindowFrame_ClearMessageBox(&s->window, 0);
            Window_ClearAndCopyToVram(&s->window);
        }
        NextSubStep(s, 4);
        return 0;
    default:
        return ++s->frames > 20 ? 1 : 0;
    }
}

// Needs subStep cleared on entry, since Messages ends with it at 4. The picture is removed while
// main BG0 is at full white, spriteB plays, and the ball starts to move as the level goes back to
// 0.
s32 IntoBall(TradeFarewellScene *s)
{
    switch (s->subStep) {
    case 0:
        Sound_PlayEffect(kIntoBallSound);
        TradeBrightness_Start(&s->brightness, 0, 16, 12);
        NextSubStep(s, 1);
        return 0;
    case 1:
        // The pointer turns null when level 16 is reached, or stays null if the effect could not
        // start, so this wait ends either way.
        if (s->brightness.task != nullptr) {
            return 0;
        }
        if (s->picture != nullptr) {
            CreatureSprite_Delete(s->picture);
            // Cleared so that Exit does not delete the picture a second time.
            s->picture = nullptr;
        }
        if (s->spriteB != nullptr) {
            Sprite_SetAnimation(s->spriteB, 0);
            Sprite_SetDrawFlag(s->spriteB, 1);
        }
        NextSubStep(s, 2);
        return 0;
    case 2:
        if (s->spriteB != nullptr && Sprite_IsAnimating(s->spriteB)) {
            return 0;
        }
        if (s->ball != nullptr) {
            TradeModel_SetVisible(s->ball, 1);
            TradeBounce_Start(&s->bounce, s->ball);
        }
        // Starting resets the state without stopping a running effect, so this must come after the
        // wait in case 1.
        TradeBrightness_Start(&s->brightness, 16, 0, 16);
        NextSubStep(s, 3);
        return 0;
    case 3:
        // The fade-out starts at the second bounce. With no ball or no task the pointer is null,
        // and the scene goes on instead of waiting for bounces that cannot come.
        if (s->bounce.count <= 1 && s->bounce.task != nullptr) {
            return 0;
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 24, 1, kHeap);
        NextSubStep(s, 4);
        return 0;
    default:
        // The bounce may outlast the fade, so both have to end before the step does.
        return ScreenWipe_IsDone() && s->bounce.task == nullptr ? 1 : 0;
    }
}

const Step kSteps[] = { SetUp, ShowCreature, Messages, IntoBall };

} // namespace

void *TradeFarewellScene_Init(TradeAnimApp *app)
{
    auto *s = static_cast<TradeFarewellScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeFarewellScene)));
    if (s == nullptr) {
        return nullptr;
    }
    // Nulls the handles and zeroes the counters and effect states. The null tests in the steps and
    // in Exit depend on it.
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    // Lets Window_IsInUse be asked about the window even if SetUp never adds one.
    Window_Init(&s->window);
    s->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(kHeap) : nullptr;
    s->raw = String_New(TRADE_FAREWELL_TEXT_LENGTH, kHeap);
    s->text = String_New(TRADE_FAREWELL_TEXT_LENGTH, kHeap);
    s->animArchive = Archive_Exists(CREATURE_ANIM_ARCHIVE) ? Archive_Open(CREATURE_ANIM_ARCHIVE, kHeap) : nullptr;
    return s;
}

s32 TradeFarewellScene_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeFarewellScene *>(scene);
    // Returns 1 once the steps are done, and nothing is drawn in that call.
    if (!TradeScene_RunStep(s, kSteps, step)) {
        return 1;
    }
    TradeAnim_DrawPicturesAndModels(s->render3d, s->pictures, s->models);
    return 0;
}

void TradeFarewellScene_Exit(void *scene)
{
    auto *s = static_cast<TradeFarewellScene *>(scene);
    if (s == nullptr) {
        return;
    }
    // The two tasks go first: they write into this record, and the bounce also moves the ball that
    // TradeModelSet_Free takes away.
    TradeBrightness_Stop(&s->brightness);
    TradeBounce_Stop(&s->bounce);
    for (Sprite *sprite : { s->spriteA, s->spriteB }) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
        }
    }
    // Comes after the sprites, which were made from these resources.
    TradeSpriteRes_Free(&s->spriteRes);
    for (String *text : { s->raw, s->text }) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
    TradeModelSet_Free(s->models);
    if (s->layersMade != 0) {
        for (u32 layer : { kMessageLayer, kMainBg2, kSubBg2 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    if (Window_IsInUse(&s->window)) {
        Window_Remove(&s->window);
    }
    if (s->animArchive != nullptr) {
        Archive_Close(s->animArchive);
    }
    if (s->picture != nullptr) {
        CreatureSprite_Delete(s->picture);
    }
    // Comes after the picture, which was added to this manager.
    if (s->pictures != nullptr) {
        CreatureSprite_FreeManager(s->pictures);
    }
    TradeAnim_Free3D(s->render3d, s->textureKey, s->paletteKey);
    Heap_Free(s);
}
