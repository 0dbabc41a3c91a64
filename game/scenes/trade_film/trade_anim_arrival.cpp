// The arrival: the received ball falls onto the lower screen, bounces with
// a white flash and opens; the creature comes out with its cry and the
// closing message shows while the fanfare plays.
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
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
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
constexpr u16 kFrameTile = 109;
constexpr u8 kFramePalette = 2;
constexpr u8 kWindowFill = 15;
constexpr u32 kFrontFace = 2;
constexpr u32 kMotionFace = 1;
// One unit in fixed point with 12 fraction bits.
constexpr s32 kOne = 4096;
// An exchange shows entry 2 and then entry 3; a receive-only film shows entry 5 alone.
constexpr u32 kArrivalEntry = 2;
constexpr u32 kFromEntry = 3;
constexpr u32 kReceivedEntry = 5;
constexpr u32 kFanfare = 1156;
// Height at which the ball appears and to which it returns after the bounce, 77824 in fixed point.
// The floor below is -45056.
constexpr s32 kRestY = 19 * kOne;
constexpr s32 kFloorY = -11 * kOne;

const BgGraphicsModes kModes = { 1, 0, 0, 1 };

using Step = s32 (*)(TradeArrivalScene *);

bool IsExchange(const TradeArrivalScene *s)
{
    return TradeAnim_GetMode(s->app) == TRADE_ANIM_MODE_EXCHANGE;
}

void InitLayers(TradeArrivalScene *s)
{
    BgConfig *bg = s->bgConfig;
    TradeAnim_InitMessageLayers(bg, 0);
    // Tells Exit that the tilemap buffers exist. It stays 0 when there is no BG config or the
    // scene ends before SetUp.
    s->layersMade = 1;
    TradeAnim_AddMessageWindow(s->app, bg, &s->window);
    Bg_CopyTilemapToVram(bg, kMessageLayer);
    if (Archive_Exists(kArchive)) {
        Graphics_LoadBgTiles(kArchive, 22, bg, kMainBg2, 0, 0, 1, kHeap);
        Graphics_LoadBgTilemap(kArchive, 21, bg, kMainBg2, 0, 0, 1, kHeap);
        Graphics_LoadPalette(kArchive, 23, GRAPHICS_PALETTE_MAIN_BG, 0, 32, kHeap);
    }
}

void AddPicture(TradeArrivalScene *s)
{
    const BoxCreatureRecord *received = TradeAnim_GetReceivedCreature(s->app);
    CreaturePictureSpec spec {};
    // The spec is filled first because it names the archive whose presence decides whether there
    // can be a picture.
    Creature_MakeSpriteTemplateForFace(&spec, received, kFrontFace, CREATURE_PICTURE_SET_STANDARD);
    if (s->pictures == nullptr || !Archive_Exists(spec.archive)) {
        return;
    }
    CreatureAnim_GetMotion(s->animArchive, s->motion, TradeAnim_GetReceivedSpecies(s->app), kMotionFace);
    // The creature's own offset moves it from row 80, so an offset of 6 puts it at 86. Column 128
    // is the middle of the 256-pixel screen.
    const s32 y = 80 + static_cast<s32>(BoxCreature_GetPictureYOffsetInSet(received, kFrontFace, 0));
    s->picture = CreatureSprite_Add(s->pictures, &spec, 128, y, 0, 0, s->motion, nullptr);
    if (s->picture != nullptr) {
        // Stays hidden until ComeOut reveals it under the white screen.
        CreatureSprite_SetAttribute(s->picture, CREATURE_SPRITE_HIDDEN, 1);
    }
}

void AddSprites(TradeArrivalScene *s)
{
    // On failure both ring sprites stay null, and the later steps test for that and go on without
    // them.
    if (!TradeSpriteRes_LoadBall(&s->spriteRes, &s->image, &s->palette)) {
        return;
    }
    SpriteResourceHeader header;
    TradeSpriteRes_MakeHeader(&header, &s->spriteRes, &s->image, &s->palette, 2);
    TradeAnim_AddRingSprites(s->app, &header, &s->lower, &s->upper);
}

// Does all the loading in a single call while the screen is still dark. VRAM banks are mapped
// first because the tiles, palettes and textures loaded afterwards need their memory in place.
s32 SetUp(TradeArrivalScene *s)
{
    Display_SetVramBanks(&TRADE_ANIM_VRAM_BANKS);
    // Value 0 puts the main engine, the only one that can show 3D, on the lower screen.
    GX_SetDisplaySelect(0);
    Bg_SetGraphicsModes(&kModes);
    if (s->bgConfig != nullptr) {
        InitLayers(s);
    }
    TradeAnim_Init3DForPictures(&s->render3d, &s->textureKey, &s->paletteKey, s->pictures);
    s->models = TradeModelSet_New(1, 0, 0, 0);
    AddPicture(s);
    if (Archive_Exists(kArchive)) {
        s->ball = TradeModelSet_LoadModel(s->models, 0, kArchive, TRADE_SCENE_BALL_MEMBER, 0, kRestY, 120 * kOne, 0);
    }
    if (s->ball != nullptr) {
        // A full turn is 65536, so 61440 is 337.5 degrees, or 22.5 degrees back from the front.
        TradeModel_SetAngles(s->ball, 0, 61440, 0);
    }
    AddSprites(s);
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    // Makes BG2 the layer blended behind the 3D picture on BG0, so the backdrop shows through the
    // ball while it fades in.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG0, DISPLAY_LAYER_BG2, 16, 0);
    // Started last, when everything the fade reveals is in place.
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 16, 1, kHeap);
    return 1;
}

s32 OpenRing(TradeArrivalScene *s)
{
    // Waits for the fade begun by SetUp. A missing ring sprite does not hold the scene up.
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    if (s->lower != nullptr) {
        Sprite_SetAnimation(s->lower, 1);
        Sprite_SetDrawFlag(s->lower, 1);
    }
    return 1;
}

// Moves the ball one frame per call: phase 0 fades it in, 1 sets up the slowing of its spin, 2
// waits, 3 drops it, 4 brings it back up, and the last waits for the flash to end. The spin is
// handled ahead of the phases, so it goes on slowing while the ball falls.
void BallTask(SysTask *task, void *data)
{
    auto *b = static_cast<TradeArrivalBall *>(data);
    if (b->speedFrames > 0) {
        b->speedFrames--;
        // The last frame sets the target itself, which absorbs the rounding of the step. From 4096
        // to 384 the step is -3712 / 30 = -123; after 29 steps the speed is 529, and the 30th
        // frame makes it 384.
        b->speed = b->speedFrames == 0 ? b->speedTarget : static_cast<s16>(b->speed + b->speedStep);
    }
    // The u16 sum wraps at 65536, a full turn. At speed 4096 the ball turns once in 16 frames.
    b->angles[1] = static_cast<u16>(b->angles[1] + static_cast<u16>(b->speed));
    TradeModel_SetAngles(b->ball, b->angles[0], b->angles[1], b->angles[2]);
    switch (b->phase) {
    case 0:
        if (b->alphaFrames > 0) {
            b->alphaFrames--;
            // Alpha has 12 fraction bits. Twenty steps of 6348 make 126960, which shifts down to
            // 30, so the frame after them sets the opaque value outright.
            b->alpha += b->alphaStep;
            TradeModel_SetAlpha(b->ball, static_cast<u32>(b->alpha >> 12));
        } else {
            TradeModel_SetAlpha(b->ball, TRADE_MODEL_OPAQUE);
            b->phase = 1;
        }
        break;
    case 1:
        b->speedTarget = 384;
        b->speedStep = static_cast<s16>((384 - b->speed) / 30);
        b->speedFrames = 30;
        b->counter = 0;
        b->phase = 2;
        break;
    case 2:
        // Passes on the twelfth frame. Velocity is cleared so the fall starts from rest.
        if (++b->counter > 11) {
            b->velocity = 0;
            b->phase = 3;
        }
        break;
    case 3:
        // Position moves before velocity changes, so the first frame of the fall stays in place.
        // From 77824 the drop after n frames is 960 * n * (n - 1); on the twelfth frame y is
        // -48896, the first value below the floor, and velocity is -23040.
        b->position.y += b->velocity;
        b->velocity -= 1920;
        TradeModel_SetPosition(b->ball, b->position.x, b->position.y, b->position.z);
        if (b->position.y < kFloorY) {
            Sound_PlayEffect(TRADE_BOUNCE_SOUND);
            b->velocity = -b->velocity;
            // The flash uses the scene's own brightness record, the same one ComeOut later uses to
            // fade back.
            TradeBrightness_Start(&b->scene->brightness, 0, 16, 8);
            b->phase = 4;
        }
        break;
    case 4:
        // No gravity on the way up: the ball rises 23040 a frame and passes its resting height on
        // the sixth, where it is set to exactly kRestY. The equality test below depends on that.
        b->position.y += b->velocity;
        if (b->position.y > kRestY - 1) {
            b->position.y = kRestY;
        }
        TradeModel_SetPosition(b->ball, b->position.x, b->position.y, b->position.z);
        if (b->position.y == kRestY) {
            b->phase = 5;
        }
        break;
    default:
        // Waits for the flash, because ComeOut starts a new fade on the same record. Clearing the
        // owner's pointer is the signal ComeOut polls for, and it also keeps Exit from removing
        // this task a second time.
        if (b->scene->brightness.task == nullptr) {
            *b->owner = nullptr;
            SysTask_Remove(task);
        }
        break;
    }
}

void StartBall(TradeArrivalScene *s)
{
    // Without a ball, ballTask stays null and ComeOut goes straight on to the next part.
    if (s->ball == nullptr) {
        return;
    }
    TradeArrivalBall *b = &s->ballState;
    std::memset(b, 0, sizeof *b);
    b->owner = &s->ballTask;
    b->scene = s;
    b->ball = s->ball;
    b->alphaStep = 6348;
    b->alphaFrames = 20;
    // Position and angles are taken from the model, so the motion begins where SetUp placed it.
    b->position = TradeModel_GetPosition(s->ball);
    TradeModel_GetAngles(s->ball, &b->angles[0], &b->angles[1], &b->angles[2]);
    b->speed = 4096;
    s->ballTask = SysTask_Create(BallTask, b, 0);
    // Shown only when the task exists, since it is the task that raises the alpha from 0.
    if (s->ballTask != nullptr) {
        TradeModel_SetAlpha(s->ball, 0);
        TradeModel_SetVisible(s->ball, 1);
    }
}

void Cry(TradeArrivalScene *s)
{
    const BoxCreatureRecord *received = TradeAnim_GetReceivedCreature(s->app);
    // An egg makes no sound, its picture's animation is not restarted, and cried stays 0.
    if (BoxCreature_GetValue(received, CREATURE_VALUE_IS_EGG, nullptr) != 0) {
        return;
    }
    u8 delay = 0;
    CreatureAnim_GetKind(s->animArchive, &delay, TradeAnim_GetReceivedSpecies(s->app), kMotionFace);
    Sound_PlayCreatureCryDelayed(TradeAnim_GetReceivedSpecies(s->app), delay, TradeAnim_GetReceivedForm(s->app));
    if (s->picture != nullptr) {
        CreatureSprite_RestartAnimation(s->picture);
    }
    s->cried = 1;
}

// Plays the ball, then the opening, then the creature, with subStep naming the current part.
// Returns 1 only after the frames that follow the cry.
s32 ComeOut(TradeArrivalScene *s)
{
    switch (s->subStep) {
    case 0:
        StartBall(s);
        s->subStep = 1;
        return 0;
    case 1:
        if (s->ballTask != nullptr) {
            return 0;
        }
        if (s->upper != nullptr) {
            Sprite_SetAnimation(s->upper, 2);
            Sprite_SetDrawFlag(s->upper, 1);
        }
        if (s->ball != nullptr) {
            TradeModel_SetVisible(s->ball, 0);
        }
        s->frames = 0;
        s->subStep = 2;
        return 0;
    case 2:
        // Lets eleven frames pass and acts on the twelfth, giving the opening animation time to be
        // seen.
        if (++s->frames <= 11) {
            return 0;
        }
        if (s->picture != nullptr) {
            CreatureSprite_SetAttribute(s->picture, CREATURE_SPRITE_HIDDEN, 0);
        }
        // The picture was unhidden just above while the screen is still white, so the fade back
        // reveals it without a visible jump.
        TradeBrightness_Start(&s->brightness, 16, 0, 12);
        s->subStep = 3;
        return 0;
    case 3:
        if (s->brightness.task != nullptr) {
            return 0;
        }
        Cry(s);
        s->frames = 0;
        s->subStep = 4;
        return 0;
    default:
        return ++s->frames > 31 ? 1 : 0;
    }
}

// The entry formatted with the driver's template into the window, at once.
void ShowEntry(TradeArrivalScene *s, u32 entry)
{
    // Recorded ahead of the checks, so it holds the entry asked for even if no text could be
    // drawn.
    s->lastEntry = static_cast<s32>(entry);
    MessageLoader *messages = TradeAnim_GetMessageLoader(s->app);
    StringTemplate *words = TradeAnim_GetStringTemplate(s->app);
    if (messages == nullptr || words == nullptr || s->raw == nullptr || s->text == nullptr) {
        return;
    }
    MessageLoader_GetString(messages, entry, s->raw);
    StringTemplate_Format(words, s->text, s->raw);
    if (!Window_IsInUse(&s->window)) {
        return;
    }
    // Wipes the previous entry, which would otherwise show through the new text.
    Window_FillColor(&s->window, kWindowFill);
    TextPrinter_Add(&s->window, 1, s->text, 0, 0, TEXT_PRINTER_INSTANT, nullptr);
}

// True once the wait is over and the fanfare has ended.
bool FanfareOver(TradeArrivalScene *s)
{
    // Once the fanfare is found to have ended the flag stays 0. In an exchange the second message
    // therefore waits only for its 60 frames, while the first message waits for both.
    if (s->fanfarePlaying != 0 && Sound_IsFanfarePlaying() == 0) {
        s->fanfarePlaying = 0;
    }
    return ++s->frames >= 60 && s->fanfarePlaying == 0;
}

// Shows the message or messages, clears the box and fades out. ComeOut leaves subStep at 4, so it
// must be back at 0 before the first call here.
s32 Closing(TradeArrivalScene *s)
{
    switch (s->subStep) {
    case 0:
        s->frames = 0;
        s->subStep = 1;
        return 0;
    case 1:
        if (++s->frames <= 11) {
            return 0;
        }
        ShowEntry(s, IsExchange(s) ? kArrivalEntry : kReceivedEntry);
        // Without the frame graphics the window is still put on screen, just with no border.
        if (Window_IsInUse(&s->window) && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
            WindowFrame_DrawMessageBox(&s->window, 0, kFrameTile, kFramePalette);
        } else if (Window_IsInUse(&s->window)) {
            Window_PutAndCopy(&s->window);
        }
        Sound_PlayFanfare(kFanfare);
        s->fanfarePlaying = 1;
        s->frames = 0;
        s->subStep = IsExchange(s) ? 2 : 3;
        return 0;
    case 2:
        if (!FanfareOver(s)) {
            return 0;
        }
        ShowEntry(s, kFromEntry);
        // The frame and tilemap are already up from the first message, so only the window's pixels
        // are sent again.
        if (Window_IsInUse(&s->window)) {
            Window_LoadPixels(&s->window);
        }
        s->frames = 0;
        s->subStep = 3;
        return 0;
    case 3:
        if (!FanfareOver(s)) {
            return 0;
        }
        if (Window_IsInUse(&s->window)) {
            WindowFrame_ClearMessageBox(&s->window, 0);
            Window_ClearAndCopyToVram(&s->window);
        }
        s->frames = 0;
        s->subStep = 4;
        return 0;
    case 4:
        if (++s->frames <= 11) {
            return 0;
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 16, 1, kHeap);
        s->subStep = 5;
        return 0;
    default:
        // Ends the step only when the screen is fully dark, so tearing the scene down is not seen.
        return ScreenWipe_IsDone() ? 1 : 0;
    }
}

// In playing order. SetUp finishes in its first call; the others return 0 while they wait and 1
// when the next may begin.
const Step kSteps[] = { SetUp, OpenRing, ComeOut, Closing };

} // namespace

// Only a failed record makes this return null. A missing archive or string leaves its pointer
// null, and the display is not touched until SetUp.
void *TradeArrival_Init(TradeAnimApp *app)
{
    auto *s = static_cast<TradeArrivalScene *>(Heap_AllocFromHead(kHeap, sizeof(TradeArrivalScene)));
    if (s == nullptr) {
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    s->app = app;
    s->bgConfig = TradeAnim_GetBgConfig(app);
    // No entry shown yet; 0 would look like a message number.
    s->lastEntry = -1;
    // Exit asks whether the window is in use even when SetUp never ran, so the window needs a
    // valid empty state from the start.
    Window_Init(&s->window);
    s->pictures = Archive_Exists(CREATURE_SHADOW_ARCHIVE) ? CreatureSprite_NewManager(kHeap) : nullptr;
    s->raw = String_New(TRADE_FAREWELL_TEXT_LENGTH, kHeap);
    s->text = String_New(TRADE_FAREWELL_TEXT_LENGTH, kHeap);
    s->animArchive = Archive_Exists(CREATURE_ANIM_ARCHIVE) ? Archive_Open(CREATURE_ANIM_ARCHIVE, kHeap) : nullptr;
    return s;
}

s32 TradeArrival_Main(void *scene, u32 *step)
{
    auto *s = static_cast<TradeArrivalScene *>(scene);
    if (!TradeScene_RunStep(s, kSteps, step)) {
        return 1;
    }
    // Drawn after the step, so the frame uses what the step has just changed. The call that ends
    // the scene draws nothing.
    TradeAnim_DrawPicturesAndModels(s->render3d, s->pictures, s->models);
    return 0;
}

void TradeArrival_Exit(void *scene)
{
    auto *s = static_cast<TradeArrivalScene *>(scene);
    if (s == nullptr) {
        return;
    }
    // The brightness record lies inside the scene record, so its task must stop before that memory
    // is freed.
    TradeBrightness_Stop(&s->brightness);
    // The sprites go before the graphics resources they were made from.
    for (Sprite *sprite : { s->lower, s->upper }) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
        }
    }
    TradeSpriteRes_Free(&s->spriteRes);
    // Still set when the scene is cut short. The task moves the ball model, so it is removed
    // before the model set is freed.
    if (s->ballTask != nullptr) {
        SysTask_Remove(s->ballTask);
    }
    for (String *text : { s->raw, s->text }) {
        if (text != nullptr) {
            String_Free(text);
        }
    }
    TradeModelSet_Free(s->models);
    if (s->layersMade != 0) {
        for (u32 layer : { kMessageLayer, kMainBg2 }) {
            Bg_FreeTilemapBuffer(s->bgConfig, layer);
        }
    }
    if (Window_IsInUse(&s->window)) {
        Window_Remove(&s->window);
    }
    // The picture belongs to the manager, so it is deleted while the manager still exists.
    if (s->picture != nullptr) {
        CreatureSprite_Delete(s->picture);
    }
    if (s->animArchive != nullptr) {
        Archive_Close(s->animArchive);
    }
    if (s->pictures != nullptr) {
        CreatureSprite_FreeManager(s->pictures);
    }
    TradeAnim_Free3D(s->render3d, s->textureKey, s->paletteKey);
    Heap_Free(s);
}
