// Transitions 6-11, the ones trainer battles get by the standard choice,
// and the stand-in of the special transitions 12-30.
#include "game/field_effects/encounter_effect.h"
#include "game/field_effects/encounter_transitions.h"
#include "game/graphics/screen_wipe.h"

namespace {

void EndInFirstFrame(SysTask *task, void *data)
{
    auto *effect = static_cast<EncounterEffect *>(data);
    EncounterEffect_EndAtOnce(task, effect);
}

} // namespace

void EncounterEffect_SpinSplitDark(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_SpinCrossBright(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_SpinFadeDark(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_SlashColumnsBright(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_FallingSpinDark(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_TileFallBright(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}

void EncounterEffect_SpecialStandIn(SysTask *task, void *data)
{
    EndInFirstFrame(task, data);
}
