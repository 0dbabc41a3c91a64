/*
 * Provides the moving parts of a weather effect: particles, spawners, fog fades and linear steps.
 * Particles come from a fixed array in the effect, and the live ones form a ring through
 * effect->head, which must be initialised before the first is taken. A spawner counts frames and
 * calls its spawn function while its count and interval move towards their targets. A fog fade
 * works on the density table or on colour, offset and shift, depending on the mode, so starting
 * and stepping must be given the same mode.
 */
#include "game/field_effects/weather/weather_particles.h"

#include <cstring>

#include "fx/fx.h"
#include "game/field/render/field_render_state.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr s32 kWrapWidth = 319 * FX_ONE;
constexpr s32 kWrapHeight = 256 * FX_ONE;
constexpr s32 kWrapLow = -64 * FX_ONE;
constexpr s32 kDensityLevels = 127;

// Inserting before the head puts the new particle last, so head->next is the oldest. head->prev is
// overwritten last because the lines above still need the old tail. In an empty ring that tail is
// the head itself.
void LinkAtTail(WeatherParticle *head, WeatherParticle *particle)
{
    particle->prev = head->prev;
    particle->next = head;
    head->prev->next = particle;
    head->prev = particle;
}

// A target counts as reached at once when its step is 0 or points away from it.
bool Reached(s16 value, s16 target, s32 step)
{
    if (step == 0) {
        return true;
    }
    return step > 0 ? value >= target : value <= target;
}

// Writes a ramp rising by 4 per entry above start. Fading in at level 40, start is 10, so entry 11
// gets 4 and entry 12 gets 8. Fading out counts the other way: level 27 gives 100 and a start of
// 25. Entries up to start keep what they held, which is why a density fade in clears the table
// first.
void BuildDensity(WeatherFogDensity *density)
{
    s32 a = density->direction > 0 ? density->level : kDensityLevels - density->level;
    s32 start = a / 4;
    for (s32 i = WEATHER_FOG_TABLE_SIZE - 1; i > start; --i) {
        density->table[i] = static_cast<u8>((i - start) * 4);
    }
}

void ApplyDensity(WeatherFogDensity *density)
{
    if (density->fog != nullptr) {
        FieldFog_SetTable(density->fog, density->table);
    }
}

// Takes one level every interval calls and returns 1 when finished. From level 127, interval 1
// needs 127 calls and interval 2 needs 254. The table is built before the level drops, so the last
// one built is for level 1.
u32 AdvanceDensity(WeatherFogDensity *density)
{
    if (density->direction == 0 || density->level <= 0) {
        return 1;
    }
    density->frameCounter += 1;
    if (density->frameCounter < density->interval) {
        return 0;
    }
    density->frameCounter = 0;
    BuildDensity(density);
    density->level -= 1;
    return density->level <= 0 ? 1 : 0;
}

u32 StepColour(WeatherFogColour *colour)
{
    // This result stands for all five steps, because WeatherFogFade_Start gives them the same
    // number of frames.
    u32 done = LinearStep_Next(&colour->offset);
    LinearStep_Next(&colour->red);
    LinearStep_Next(&colour->green);
    LinearStep_Next(&colour->blue);
    LinearStep_Next(&colour->shift);
    // Packs five bits for each colour, red lowest: red 31, green 0 and blue 31 give 31 + 31744 =
    // 31775.
    u16 value = static_cast<u16>((colour->red.current & 31) | (colour->green.current & 31) << 5
        | (colour->blue.current & 31) << 10);
    WeatherFog_SetParams(colour->fog, static_cast<u32>(colour->shift.current),
        static_cast<u32>(colour->offset.current), value);
    return done;
}

} // namespace

// An empty ring is a head that points to itself. The loops in this file also stop at null, but
// linking a particle needs these pointers.
void WeatherEffect_InitParticles(WeatherEffect *effect)
{
    effect->head.next = &effect->head;
    effect->head.prev = &effect->head;
}

// Gives null when the size does not fit or all particles are in use, so spawn functions must
// expect it. The data lies inside the particle and needs no heap. It is not cleared here, because
// WeatherParticle_Free does that.
WeatherParticle *WeatherEffect_TakeParticle(WeatherEffect *effect, u32 size)
{
    if (size == 0 || size > WEATHER_PARTICLE_DATA_SIZE) {
        Debug_AssertFailed();
        return nullptr;
    }
    for (WeatherParticle &particle : effect->particles) {
        if (particle.owner != nullptr) {
            continue;
        }
        // A system-less effect (tests) still needs a non-null owner mark.
        particle.owner = effect->system != nullptr ? effect->system : reinterpret_cast<WeatherSystem *>(effect);
        LinkAtTail(&effect->head, &particle);
        particle.data = particle.area;
        if (particle.sprite != nullptr) {
            Sprite_SetDrawFlag(particle.sprite, 1);
        } else {
            // The particle is still handed out without a sprite. Its position is then kept in the
            // particle alone.
            Debug_AssertFailed();
        }
        return &particle;
    }
    return nullptr;
}

// A null owner marks a free particle, so freeing it twice does nothing. The sprite is hidden but
// kept for the next use.
void WeatherParticle_Free(WeatherParticle *particle)
{
    if (particle->owner == nullptr) {
        return;
    }
    particle->prev->next = particle->next;
    particle->next->prev = particle->prev;
    if (particle->sprite != nullptr) {
        Sprite_SetDrawFlag(particle->sprite, 0);
    }
    std::memset(particle->area, 0, sizeof(particle->area));
    particle->data = nullptr;
    particle->owner = nullptr;
    particle->next = nullptr;
    particle->prev = nullptr;
}

void WeatherEffect_FreeAllParticles(WeatherEffect *effect)
{
    // Each call unlinks the first particle, so head->next moves on until it meets the head again.
    while (effect->head.next != &effect->head && effect->head.next != nullptr) {
        WeatherParticle_Free(effect->head.next);
    }
}

u32 WeatherEffect_CountParticles(const WeatherEffect *effect)
{
    u32 count = 0;
    for (const WeatherParticle *p = effect->head.next; p != &effect->head && p != nullptr; p = p->next) {
        ++count;
    }
    return count;
}

void WeatherEffect_ForEachParticle(WeatherEffect *effect, WeatherParticleFunc update)
{
    WeatherParticle *particle = effect->head.next;
    while (particle != &effect->head && particle != nullptr) {
        // Read before the update, which may free its particle and so clear the link. An update
        // must not free the particle after its own.
        WeatherParticle *next = particle->next;
        update(particle);
        particle = next;
    }
}

FixedVec3 WeatherParticle_GetPosition(const WeatherParticle *particle)
{
    return particle->sprite != nullptr ? *Sprite_GetPosition(particle->sprite) : particle->position;
}

// Exactly 319 or -64 stays as it is. Beyond that, x of 330 becomes 11 and x of -70 becomes 249,
// while y of 300 becomes 44. The low side adds the size once, and z is left alone.
FixedVec3 Weather_WrapPosition(FixedVec3 position)
{
    if (position.x > kWrapWidth) {
        position.x %= kWrapWidth;
    } else if (position.x < kWrapLow) {
        position.x += kWrapWidth;
    }
    if (position.y > kWrapHeight) {
        position.y %= kWrapHeight;
    } else if (position.y < kWrapLow) {
        position.y += kWrapHeight;
    }
    return position;
}

void WeatherParticle_SetPosition(WeatherParticle *particle, FixedVec3 position)
{
    // The wrapped position is saved even when there is a sprite, and the sprite is given this
    // copy.
    particle->position = Weather_WrapPosition(position);
    if (particle->sprite != nullptr) {
        Sprite_SetPosition(particle->sprite, &particle->position);
    }
}

void WeatherSpawner_Init(WeatherSpawner *spawner, WeatherEffect *effect, s16 count, s16 interval, s16 targetCount,
    s16 targetInterval, s16 intervalStep, s16 period, s32 countStep, WeatherSpawnFunc spawn)
{
    spawner->owner = effect;
    spawner->count = count;
    // A timer of 0 makes the first step spawn at once instead of waiting a full interval.
    spawner->timer = 0;
    spawner->interval = interval;
    spawner->periodCounter = 0;
    spawner->targetCount = targetCount;
    spawner->targetInterval = targetInterval;
    spawner->intervalStep = intervalStep;
    spawner->period = period;
    spawner->countStep = countStep;
    spawner->spawn = spawn;
}

// Leaves the current count, interval, timer and period as they are, so the new ramp carries on
// from the present rate.
void WeatherSpawner_Retarget(WeatherSpawner *spawner, s16 targetCount, s16 targetInterval, s16 intervalStep,
    s32 countStep)
{
    spawner->targetCount = targetCount;
    spawner->targetInterval = targetInterval;
    spawner->intervalStep = intervalStep;
    spawner->countStep = countStep;
}

// Returns flag 1 for the interval and flag 2 for the count once they are at their targets. Both
// change only on spawning frames, the count after every period spawns: count 2, target 6, step 2
// and period 3 spawn 2, 2, 2, 4, 4, 4 and then 6.
u32 WeatherSpawner_Step(WeatherSpawner *spawner)
{
    u32 flags = 0;
    bool intervalReached = Reached(spawner->interval, spawner->targetInterval, spawner->intervalStep);
    if (intervalReached) {
        spawner->interval = spawner->targetInterval;
        flags |= 1;
    }
    bool countReached = Reached(spawner->count, spawner->targetCount, spawner->countStep);
    if (countReached) {
        // Clamps a step that went too far before it is used: 5 plus 2 towards 6 gives 7, and the
        // next call makes it 6 before spawning.
        spawner->count = spawner->targetCount;
        flags |= 2;
    }
    spawner->timer = static_cast<s16>(spawner->timer - 1);
    if (spawner->timer > 0) {
        return flags;
    }
    if (spawner->spawn != nullptr) {
        spawner->spawn(spawner->owner, spawner->count);
    }
    spawner->timer = spawner->interval;
    if (!intervalReached) {
        spawner->interval = static_cast<s16>(spawner->interval + spawner->intervalStep);
    }
    if (!countReached) {
        spawner->periodCounter = static_cast<s16>(spawner->periodCounter + 1);
        if (spawner->periodCounter >= spawner->period) {
            spawner->periodCounter = 0;
            spawner->count = static_cast<s16>(spawner->count + spawner->countStep);
        }
    }
    return flags;
}

// Spawns at a steady rate without ramping. It tests the timer before the decrement, so interval 5
// spawns on every sixth call, where WeatherSpawner_Step does so on every fifth.
void WeatherSpawner_Run(WeatherSpawner *spawner)
{
    s16 before = spawner->timer;
    spawner->timer = static_cast<s16>(spawner->timer - 1);
    if (before < 1) {
        if (spawner->spawn != nullptr) {
            spawner->spawn(spawner->owner, spawner->count);
        }
        spawner->timer = spawner->interval;
    }
}

// Ages the new particles by differing amounts, so they do not all look just spawned. The updates
// grow by a after every n-th particle: with count 6, n 2 and a 3, particles 0 to 2 get none, 3 and
// 4 get three, and 5 gets six. With a at 0 nothing is updated.
void WeatherEffect_Prefill(WeatherEffect *effect, WeatherSpawnFunc spawn, s32 count, s32 n, s32 a,
    WeatherParticleFunc update)
{
    spawn(effect, count);
    s32 runs = 0;
    for (s32 i = 0; i < count; ++i) {
        WeatherParticle *particle = effect->head.next;
        // Walks from the head every time, because an update may have freed a particle and broken a
        // saved position.
        for (s32 k = 0; k < i && particle != &effect->head; ++k) {
            particle = particle->next;
        }
        if (particle == &effect->head) {
            break;
        }
        // The owner test ends the updates when one of them frees the particle.
        for (s32 r = 0; r < runs && particle->owner != nullptr; ++r) {
            update(particle);
        }
        // n of 0 would divide by zero: such a batch gets no extra updates.
        if (n > 0 && i >= n && i % n == 0) {
            runs += a;
        }
    }
}

void WeatherFog_SetParams(FieldFog *fog, u32 shift, u32 offset, u16 colour)
{
    if (fog == nullptr) {
        return;
    }
    FieldFog_Set(fog, 255, 1, 0, shift, offset);
    FieldFog_SetColor(fog, 255, colour, 31);
}

void WeatherFogFade_Start(WeatherFogColour *colour, WeatherFogDensity *density, FieldFog *fog, u32 shift, u32 offset,
    u16 colourValue, s32 length, u32 mode)
{
    density->fog = fog;
    if (mode == WEATHER_FOG_DENSITY) {
        // Shift, offset and colour apply at once here. The cleared table is sent as well, so the
        // density rises from zero.
        WeatherFog_SetParams(fog, shift, offset, colourValue);
        std::memset(density->table, 0, sizeof(density->table));
        ApplyDensity(density);
        WeatherFogFade_StartDensity(density, static_cast<s16>(length), 1);
    } else if (mode == WEATHER_FOG_COLOUR) {
        if (length < 1) {
            Debug_AssertFailed();
            length = 1;
        }
        colour->fog = fog;
        u16 now = fog != nullptr ? FieldFog_GetColor(fog) : 0;
        // Length 2 gives 254 frames, the same pace as a density fade with interval 2.
        s32 frames = length * kDensityLevels;
        LinearStep_Init(&colour->offset, fog != nullptr ? static_cast<s32>(FieldFog_GetOffset(fog)) : 0,
            static_cast<s32>(offset), frames);
        LinearStep_Init(&colour->red, now & 31, colourValue & 31, frames);
        LinearStep_Init(&colour->green, (now >> 5) & 31, (colourValue >> 5) & 31, frames);
        LinearStep_Init(&colour->blue, (now >> 10) & 31, (colourValue >> 10) & 31, frames);
        LinearStep_Init(&colour->shift, fog != nullptr ? static_cast<s32>(FieldFog_GetShift(fog)) : 0,
            static_cast<s32>(shift), frames);
    }
}

u32 WeatherFogFade_Step(WeatherFogColour *colour, WeatherFogDensity *density, u32 mode)
{
    if (mode == WEATHER_FOG_DENSITY) {
        return WeatherFogFade_StepDensity(density);
    }
    if (mode == WEATHER_FOG_COLOUR) {
        return StepColour(colour);
    }
    // Any other mode has nothing to fade and reports done, so the caller does not wait for it.
    return 1;
}

void WeatherFogFade_StartDensity(WeatherFogDensity *density, s16 interval, s16 direction)
{
    density->level = kDensityLevels;
    density->frameCounter = 0;
    density->interval = interval;
    density->direction = direction;
}

u32 WeatherFogFade_StepDensity(WeatherFogDensity *density)
{
    u32 done = AdvanceDensity(density);
    // The counter is 0 just after a table was built, so the waiting frames in between send
    // nothing. It is also 0 once the fade is over, and the last table is then sent again.
    if (density->frameCounter == 0) {
        ApplyDensity(density);
    }
    return done;
}

void WeatherFogFade_SetFullDensity(WeatherFogDensity *density)
{
    // Level 1 going up gives a start of 0, the same table that a finished fade in ends with.
    density->level = 1;
    density->frameCounter = 0;
    density->interval = 0;
    density->direction = 1;
    BuildDensity(density);
    ApplyDensity(density);
}

void LinearStep_Init(LinearStep *step, s32 start, s32 end, s32 frames)
{
    step->current = start;
    step->start = start;
    step->delta = end - start;
    step->count = 0;
    step->frames = frames;
}

// The value uses the count before it goes up, so the first call gives the start and the end takes
// frames + 1 calls. From 0 to 10 in 5 frames gives 0, 2, 4, 6, 8 and 10, and the last call returns
// 1.
u32 LinearStep_Next(LinearStep *step)
{
    // A zero-frame step is at its end at once rather than dividing by zero.
    step->current = step->frames > 0 ? step->delta * step->count / step->frames + step->start
                                     : step->start + step->delta;
    if (step->count < step->frames) {
        step->count += 1;
        return 0;
    }
    step->count = step->frames;
    return 1;
}

void FxLinearStep_Init(FxLinearStep *step, s32 start, s32 end, s16 frames)
{
    step->current = start;
    step->start = start;
    step->delta = end - start;
    step->count = 0;
    step->frames = frames;
}

u32 FxLinearStep_Next(FxLinearStep *step)
{
    // The count and frames are plain integers, and the scaling of FX_Mul and FX_Div cancels out. A
    // delta of 4096 over 4 frames gives 1 and then 1024 at count 1, a quarter of the way.
    step->current = step->frames > 0 ? step->start + FX_Div(FX_Mul(step->delta, step->count), step->frames)
                                     : step->start + step->delta;
    if (step->count < step->frames) {
        step->count = static_cast<s16>(step->count + 1);
        return 0;
    }
    step->count = step->frames;
    return 1;
}
