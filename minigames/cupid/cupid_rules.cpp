#include "minigames/cupid/cupid_rules.h"

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "core/shell/log.h"
#include "minigames/cupid/cupid_effects.h"
#include "minigames/cupid/cupid_levels.h"
#include "minigames/cupid/cupid_walls.h"
#include "minigames/minigame_rand.h"

namespace CupidGame {

World* world = nullptr;
bool sortedInsertion = true;

namespace {

constexpr f32 kThrowPi = 3.14159265f;

// Random spread of an exhaust spark: -1 .. 1.
f32 ExhaustSpread() { return (f32(Random::global.Next() & 255u) - 128.0f) / 128.0f; }

void Exhaust(const Craft& c, f32 along, f32 speed) {
    const f32 sx = -c.hy, sy = c.hx;
    for (i32 i = 0; i < 3; ++i) {
        const f32 spread = ExhaustSpread();
        const f32 x = c.x + c.hx * along, y = c.y + c.hy * along;
        const f32 vx = c.vx + c.hx * speed + sx * spread, vy = c.vy + c.hy * speed + sy * spread;
        AddSpark(CupidSpark(x, y, vx, vy, 10, 0.01f, 0, 1, -1));
    }
}

// The game-over picture springs in a second after the end, from the top
// left corner to the middle of the screen: counted in steps, so that it
// takes the same time however often the screen is drawn.
void SpringGameOverPicture(World& w) {
    if (++w.overSteps <= kGameOverDelay) return;
    const f32 ex = (320.0f - w.pictureX) * 0.2f, ey = (200.0f - w.pictureY) * 0.2f;
    if (ex * ex + ey * ey < 0.001f) {
        w.pictureX = 320.0f;
        w.pictureY = 200.0f;
    } else {
        w.pictureVx = w.pictureVx * 0.9f + ex * 0.1f;
        w.pictureVy = w.pictureVy * 0.9f + ey * 0.1f;
        w.pictureX += w.pictureVx;
        w.pictureY += w.pictureVy;
    }
}

}  // namespace

Person* FindPerson(i32 id) {
    World& w = *world;
    for (i32 i = 0; i < w.people.count; ++i) {
        if (w.people.items[i].id == id && !w.people.items[i].removed) return &w.people.items[i];
    }
    return nullptr;
}

void BuildLevel(World& w, i32 variant, const char* const* names) {
    const Level& level = LevelOf(variant);
    w.level = std::clamp(variant, 0, kLevels - 1);
    w.edgeCount = BuildEdges(level.walls, level.wallCount, w.edges);
    w.arrows.count = w.people.count = w.hearts.count = w.sparks.count = 0;
    w.statusCount = 0;
    w.craft = Craft{};
    for (i32 e = 0; e < level.entryCount; ++e) {
        const i32* entry = level.entries[e];
        const f32 x = f32(entry[kEntryX]), y = f32(entry[kEntryY]);
        if (entry[kEntryKind] == kEntryCraft) {
            w.craft.x = x;
            w.craft.y = y;
            w.camX = 320.0f - x;
            w.camY = 240.0f - y;
        } else if (entry[kEntryKind] == kEntryPerson) {
            Person p;
            p.x = x;
            p.y = y;
            p.character = entry[kEntryCharacter];
            const bool known = p.character >= 0 && p.character < kCharacters;
            p.name = known && names ? names[p.character] : "";
            const f32 width = known ? w.zoneW[p.character] : 0.0f, height = known ? w.zoneH[p.character] : 0.0f;
            p.box[0] = x - width / 2;
            p.box[1] = y - height;
            p.box[2] = x + width / 2;
            p.box[3] = y;
            p.gravity = f32(entry[kEntryWeight] + 1) * 1e-5f;
            p.id = entry[kEntryId];
            for (i32 k = 0; k < 4; ++k) {
                if (entry[kEntryLoved + k] >= 0) p.loved[p.lovedCount++] = entry[kEntryLoved + k];
            }
            // A list of 32 entries: the people beyond it go without one.
            if (w.statusCount < kMaxStatus) {
                p.status = w.statusCount;
                w.status[w.statusCount++] = Status{p.name, 1.0f, 0};
            }
            w.people.Insert(p);
        }
    }
    for (i32 r = 0; r < 2; ++r) w.ribbons[r].Reset(w.craft.x, w.craft.y + 20.0f);
    w.over = false;
    w.throwCountdown = 300;
    w.interval = 300;
    w.speed = 1.0f;
    w.endCountdown = 180;
    w.steps = 0;
    w.camVx = w.camVy = 0;
    w.rumble1 = w.rumble2 = 0;
    w.fade = 255;
    w.overSteps = 0;
    w.pictureX = w.pictureY = w.pictureVx = w.pictureVy = 0;
    w.held = w.pressed = 0;
}

Heart Throw(f32 sx, f32 sy, f32 tx, f32 ty, f32 g) {
    f32 dx = tx - sx;
    if (std::fabs(dx) < 1.0f) dx = dx < 0 ? -1.0f : 1.0f;
    const f32 up = sy - ty;
    const f32 reach = std::sqrt(dx * dx + up * up);
    f32 angle = std::atan((reach + up) / dx);
    if (angle < 0) angle += kThrowPi;
    const f32 c = std::cos(angle);
    const f32 speed = std::sqrt(g * dx * dx / (2.0f * c * c * reach));
    Heart h;
    h.x = sx;
    h.y = sy;
    h.vx = speed * c;
    h.vy = -speed * std::sin(angle);
    h.gravity = g;
    return h;
}

bool AnyLovePair() {
    World& w = *world;
    for (i32 i = 0; i < w.people.count; ++i) {
        const Person& p = w.people.items[i];
        for (i32 k = 0; k < p.lovedCount; ++k) {
            if (FindPerson(p.loved[k])) return true;
        }
    }
    return false;
}

bool StepCraft() {
    World& w = *world;
    Craft& c = w.craft;
    const u32 held = w.over ? 0u : w.held;
    c.spin *= w.over ? 0.97f : 0.9f;
    if (held & kButtonLeft) c.spin = c.spin > 0.001f ? c.spin * 0.6f : std::max(-0.15f, c.spin - 0.006f);
    if (held & kButtonRight) c.spin = c.spin < -0.001f ? c.spin * 0.6f : std::min(0.15f, c.spin + 0.006f);
    const f32 cs = std::cos(c.spin), sn = std::sin(c.spin);
    const f32 hx = c.hx * cs - c.hy * sn, hy = c.hx * sn + c.hy * cs;
    const f32 hl = std::sqrt(hx * hx + hy * hy);
    if (hl > 0) {
        c.hx = hx / hl;
        c.hy = hy / hl;
    }
    if (held & kButtonThrust) {
        c.vx += c.hx * 0.1f;
        c.vy += c.hy * 0.1f;
        Exhaust(c, -22.0f, -2.0f);
        w.rumble1 = std::max(w.rumble1, 0.4f);
    }
    if (held & kButtonBrake) {
        c.vx -= c.hx * 0.025f;
        c.vy -= c.hy * 0.025f;
        Exhaust(c, 22.0f, 2.0f);
        w.rumble1 = std::max(w.rumble1, 0.25f);
    }
    if ((held & kButtonFire) && c.cooldown == 0) {
        c.cooldown = 40;
        Arrow a;
        a.x = c.x + c.hx * 10.0f;
        a.y = c.y + c.hy * 10.0f;
        a.vx = c.hx * 5.0f + c.vx;
        a.vy = c.hy * 5.0f + c.vy;
        w.arrows.Insert(a);
        Effect(kLaunch, &a.x, c.hx, c.hy);
        Log::Printf("Cupid: arrow\n");
    }
    if (c.cooldown > 0) --c.cooldown;
    c.vy += 0.01f;
    c.vx *= 0.99f;
    c.vy *= 0.99f;
    c.x += c.vx;
    c.y += c.vy;

    static CupidContactList list;
    if (CircleContacts(Circle{c.x, c.y, c.radius}, &list)) {
        f32 pushX = 0, pushY = 0;
        for (i32 i = 0; i < list.count; ++i) {
            const CupidContact& k = list.contacts[i];
            const f32 vn = c.vx * k.nx + c.vy * k.ny;
            if (vn >= 0) continue;
            const f32 speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
            w.rumble2 = std::max(w.rumble2, (speed - 0.05f) * 0.333f);
            c.vx -= 1.6f * vn * k.nx;
            c.vy -= 1.6f * vn * k.ny;
            const f32 at[2] = {c.x - k.distance * k.nx, c.y - k.distance * k.ny};
            Effect(kScrape, at, k.distance * k.nx, k.distance * k.ny);
            pushX = 0.5f * pushX + 0.5f * (c.radius - k.distance) * k.nx;
            pushY = 0.5f * pushY + 0.5f * (c.radius - k.distance) * k.ny;
        }
        c.x += pushX;
        c.y += pushY;
    }

    for (i32 i = 0; i < w.hearts.count; ++i) {
        Heart& h = w.hearts.items[i];
        if (h.removed) continue;
        if (h.x + h.radius < c.x - c.radius) continue;
        if (h.x - h.radius > c.x + c.radius) break;
        const f32 dx = h.x - c.x, dy = h.y - c.y;
        const f32 reach = c.radius + h.radius;
        const f32 l2 = dx * dx + dy * dy;
        if (l2 >= reach * reach) continue;
        const f32 l = std::sqrt(l2);
        const f32 nx = l > 0 ? dx / l : 0.0f, ny = l > 0 ? dy / l : -1.0f;
        h.x = c.x + nx * reach;
        h.y = c.y + ny * reach;
        const f32 rel = (h.vx - c.vx) * nx + (h.vy - c.vy) * ny;
        if (rel < 0) {
            h.vx -= 2.0f * rel * nx;
            h.vy -= 2.0f * rel * ny;
        }
        h.vx += c.vx * 0.5f;
        h.vy += c.vy * 0.5f;
        const f32 mid[2] = {(h.x + c.x) * 0.5f, (h.y + c.y) * 0.5f};
        Effect(kBat, mid, nx, ny);
        const f32 speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
        w.rumble2 = std::max(w.rumble2, (speed + 2.0f) * 0.2f);
    }

    if (!w.over) c.score += w.people.count;
    return true;
}

bool RulesTick() {
    World& w = *world;
    i32 candidates[kPoolSize];
    i32 count = 0;
    for (i32 i = 0; i < w.people.count; ++i) {
        const Person& p = w.people.items[i];
        for (i32 k = 0; k < p.lovedCount; ++k) {
            if (FindPerson(p.loved[k])) {
                candidates[count++] = i;
                break;
            }
        }
    }
    if (count == 0 && !w.over) {
        w.over = true;
        Log::Printf("Cupid: over, score %d\n", int(w.craft.score));
    }
    --w.throwCountdown;
    if (!w.over && w.throwCountdown < 1) {
        w.throwCountdown = MiniGame::Rand() % 60 + w.interval - 35;
        w.people.items[candidates[MiniGame::Rand() % count]].throwNow = 1;
    }
    if (w.steps > 0 && w.steps % 600 == 0) {
        if (w.interval - 10 > 60) {
            w.interval -= 10;
        } else {
            w.interval = 60;
            w.speed = std::min(10.0f, w.speed + 0.1f);
        }
    }
    if (w.over) {
        SpringGameOverPicture(w);
        if (w.endCountdown > 0) {
            --w.endCountdown;
        } else if (w.pressed & kButtonFire) {
            return false;
        }
    }
    return true;
}

bool StepPerson(Person& p) {
    World& w = *world;
    if (p.throwNow && p.lovedCount > 0) {
        const i32 start = MiniGame::Rand() % p.lovedCount;
        for (i32 k = 0; k < std::min(4, p.lovedCount); ++k) {
            const Person* target = FindPerson(p.loved[(start + k) % p.lovedCount]);
            if (!target) continue;
            Heart h = Throw(p.x, p.box[1], (target->box[0] + target->box[2]) * 0.5f,
                            (target->box[1] + target->box[3]) * 0.5f, w.speed * p.gravity);
            h.thrower = p.id;
            w.hearts.Insert(h);
            Effect(kThrow, &h.x, h.vx, h.vy);
            break;
        }
    }
    p.throwNow = 0;
    const f32 before = p.shown;
    p.shown = (f32(p.heartsLeft) / f32(std::max(1, p.heartsAtStart))) * 0.2f + p.shown * 0.8f;
    if (p.status >= 0 && p.status < w.statusCount) {
        Status& s = w.status[p.status];
        s.value = p.shown;
        if (p.shown < before) s.timer = 120;
    }
    if (p.shown * 100.0f < 1.0f) {
        if (p.status >= 0 && p.status < w.statusCount) w.status[p.status].value = 0;
        Log::Printf("Cupid: %s leaves\n", p.name);
        return false;
    }
    return true;
}

bool StepHeart(Heart& h) {
    World& w = *world;
    if (h.removed) return false;
    const f32 ax = h.x, ay = h.y;
    h.vy += h.gravity;
    h.x += h.vx;
    h.y += h.vy;
    static CupidContactList list;
    if (SweepContact(ax, ay, h.x, h.y, &list, 0.0f)) {
        const CupidContact& k = list.contacts[0];
        const f32 vn = h.vx * k.nx + h.vy * k.ny;
        Effect(kSplat, &h.x, h.vx - 1.5f * vn * k.nx, h.vy - 1.5f * vn * k.ny);
        return false;
    }
    if (w.over) {
        Effect(kBurstOver, &h.x, 2.0f * h.vx, 2.0f * h.vy);
        return false;
    }
    for (i32 i = 0; i < w.people.count; ++i) {
        Person& p = w.people.items[i];
        if (p.removed || p.id == h.thrower || p.heartsLeft <= 0) continue;
        if (h.x < p.box[0] || h.x > p.box[2] || h.y < p.box[1] || h.y > p.box[3]) continue;
        --p.heartsLeft;
        if (p.heartsLeft > 0) {
            Effect(kHit, &h.x, h.vx, h.vy);
            Log::Printf("Cupid: hit %s\n", p.name);
        } else {
            Effect(kFinalHit, &h.x, h.vx, h.vy);
            Log::Printf("Cupid: final hit %s\n", p.name);
        }
        return false;
    }
    return true;
}

bool StepArrow(Arrow& a) {
    World& w = *world;
    if (a.removed) return false;
    const f32 ax = a.x, ay = a.y;
    if (a.bounces == 1) a.vy += 0.025f;
    a.x += a.vx;
    a.y += a.vy;
    static CupidContactList list;
    if (SweepContact(ax, ay, a.x, a.y, &list, 0.0f)) {
        const CupidContact& k = list.contacts[0];
        a.x += k.nx * k.distance;
        a.y += k.ny * k.distance;
        const f32 vn = a.vx * k.nx + a.vy * k.ny;
        a.vx -= 2.0f * vn * k.nx;
        a.vy -= 2.0f * vn * k.ny;
        Effect(kBounce, &a.x, -k.nx, -k.ny);
        --a.bounces;
        if (a.bounces <= 0) return false;
        if (a.bounces == 1) {
            a.vx *= 0.5f;
            a.vy *= 0.5f;
        }
    }
    for (i32 i = 0; i < w.hearts.count; ++i) {
        Heart& h = w.hearts.items[i];
        const f32 reach = a.radius + h.radius;
        if (h.x + reach < a.x) continue;
        if (h.x - reach > a.x) break;
        if (h.removed) continue;
        const f32 dx = h.x - a.x, dy = h.y - a.y;
        if (dx * dx + dy * dy >= reach * reach) continue;
        h.removed = 1;
        Effect(kBurst, &a.x, h.vx, h.vy);
        Log::Printf("Cupid: burst\n");
        return false;
    }
    return true;
}

void UpdateTrails() {
    World& w = *world;
    const Craft& c = w.craft;
    const f32 sx = -c.hy, sy = c.hx;
    for (i32 r = 0; r < 2; ++r) {
        CupidRibbon& ribbon = w.ribbons[r];
        const f32 side = r == 0 ? 10.0f : -10.0f;
        ribbon.anchorX = c.x - 20.0f * c.hx + side * sx;
        ribbon.anchorY = c.y - 20.0f * c.hy + side * sy;
        ribbon.ApplyForces();
        ribbon.SolveConstraints();
    }
    for (i32 r = 0; r < 2; ++r) {
        const CupidRibbon& ribbon = w.ribbons[r];
        w.craft.vx += (ribbon.pullX - ribbon.anchorX) * 0.002f;
        w.craft.vy += (ribbon.pullY - ribbon.anchorY) * 0.002f;
    }
}

void UpdateCamera() {
    World& w = *world;
    const Craft& c = w.craft;
    const f32 ex = 320.0f - c.x - 100.0f * c.vx - w.camX, ey = 240.0f - c.y - 100.0f * c.vy - w.camY;
    w.camVx = w.camVx * 0.9f + ex * 0.001f;
    w.camVy = w.camVy * 0.9f + ey * 0.001f;
    w.camX += w.camVx;
    w.camY += w.camVy;
}

bool Step(u32 held, u32 pressed) {
    World& w = *world;
    w.held = held;
    w.pressed = pressed;
    if (pressed & kButtonQuit) return false;
    if (w.craft.dead || !StepCraft() || !RulesTick()) return false;
    ++w.steps;
    UpdateTrails();
    UpdateCamera();
    w.arrows.Update(StepArrow);
    w.people.Update(StepPerson);
    w.hearts.Update(StepHeart);
    w.sparks.Update([](CupidSpark& s) { return s.Step(); });
    for (i32 i = 0; i < w.statusCount; ++i) {
        if (w.status[i].timer > 0) --w.status[i].timer;
    }
    return true;
}

}  // namespace CupidGame
