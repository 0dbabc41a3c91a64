#pragma once
// The trade film's data block and its scene stepping, shared by the
// driver, its scenes and their tests. Source: trade_anim.cpp.
#include "game/data/creature/box_creature.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/scenes/trade_film/trade_anim.h"

#include <cstddef>

struct SpriteList;
struct String;
struct SysTask;

struct TradeAnimApp {
    const TradeAnimArgs *args;
    // Checked copies: a kind outside the species reads as a bad egg.
    BoxCreatureRecord sent;
    BoxCreatureRecord received;
    s32 sceneIndex;
    BgConfig *bgConfig;
    StringTemplate *stringTemplate;
    MessageLoader *messages;
    String *text;
    SpriteList *sprites;
    SpriteRenderer renderer;
    SysTask *spriteTask;
    s32 flipClear;
    u16 sentSpecies;
    u16 sentForm;
    u16 receivedSpecies;
    u16 receivedForm;
    void *scene;
};

inline constexpr u32 TRADE_ANIM_TEXT_LENGTH = 400;

// The seven scenes in film order.
const TradeSceneTemplate *TradeAnim_GetSceneTable();
// One main step over a table of TRADE_ANIM_SCENE_COUNT scenes: 1 once the
// index is past the last.
s32 TradeAnim_StepScenes(TradeAnimApp *app, const TradeSceneTemplate *table, u32 *step);
// The running scene's exit, if one runs; the exit step calls it.
void TradeAnim_EndScene(TradeAnimApp *app, const TradeSceneTemplate *table);

// One frame of a scene's steps: the current one runs and, once it answers
// done, the next starts with the step's counters back at 0. False once past
// the last step: the scene has ended.
template <typename Scene, size_t N>
bool TradeScene_RunStep(Scene *s, s32 (*const (&steps)[N])(Scene *), u32 *step)
{
    if (*step >= N) {
        return false;
    }
    if (steps[*step](s) != 0) {
        ++*step;
        s->subStep = 0;
        if constexpr (requires { s->frames; }) {
            s->frames = 0;
        }
    }
    return true;
}
