/*
 * Draws one rider badge in a given box and picks the form from the rider: no rider gives a plain
 * panel, a roster rider its logo picture scaled to the box's height, and a created rider the three
 * letters of its bound season. The letters come as four shifted copies in the edge colour with one
 * copy in the fill colour over them, sized by tweaks read on each call.
 */
#include "frontend/rider_initials.h"

#include "career/roster.h"
#include "career/roster_assets.h"
#include "core/tweak/tweak_kinds.h"
#include "frontend/rider_select.h"
#include "graphics/texture.h"
#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"
#include "ui/text_style.h"

namespace RiderInitials {

TweakFloat outline("frontend/rider_select/initials/outline", 0.004f, 0.0f, 0.05f);
TweakFloat width("frontend/rider_select/initials/width", 37.0f, 20.0f, 100.0f);
TweakFloat height("frontend/rider_select/initials/height", 55.0f, 20.0f, 100.0f);
TweakFloat skew("frontend/rider_select/initials/skew", 0.0f, 0.0f, 10.0f);

namespace rider_initials {
// The text flag every copy is drawn with.
constexpr u32 kTextFlags = 0x40;
const Colour kPanel{40, 44, 56, 200};
}  // namespace rider_initials

using namespace rider_initials;

void Draw(const RosterRider* rider, const Vec2& topLeft, const Vec2& bottomRight) {
    if (!rider) {
        UiRect::Draw(topLeft, bottomRight, kPanel, 0);
        return;
    }
    if (!rider->IsCreatedRider()) {
        const Texture* logo = Roster::Pictures(rider->Identifier()).logo;
        // The height is a divisor below, so a missing or empty picture draws nothing.
        if (!logo || logo->GetHeight(true) <= 0) return;
        const f32 h = bottomRight.y - topLeft.y;
        // A box 0.1 high and a 128 by 64 picture give 0.1 * 2 * 0.75 = 0.15 wide.
        const f32 w = h * f32(logo->GetWidth(true)) / f32(logo->GetHeight(true)) * 0.75f;
        const f32 cx = (topLeft.x + bottomRight.x) * 0.5f;
        UiSprite::Draw(Vec2{cx - w * 0.5f, topLeft.y}, Vec2{cx + w * 0.5f, bottomRight.y}, logo,
                       Colour{128, 128, 128, 255}, 0);
        return;
    }
    const Season* season = static_cast<const PlayerRider*>(rider)->Bound();
    if (!season) return;
    const RiderKey& key = season->rider.initials;
    const RiderSelect::ColourPair pair = RiderSelect::PickContrastingColours(key.colours);
    TextStyle edge = TextStyle::Sized(width.Get(), RiderSelect::ColourOf(pair.edge, 255), skew.Get());
    TextStyle::SetSize(edge, width.Get(), height.Get());
    const TextStyle fill = TextStyle::WithColour(edge, RiderSelect::ColourOf(pair.fill, 255));
    char letters[4] = {key.code[0], key.code[1], key.code[2], 0};
    // The letters are centred in the box (text flag 0x40 centres them).
    const Vec2 at{(topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f};
    const f32 o = outline.Get();
    // Diagonal shifts form the outline; the fill is drawn last, or the edge copies would cover it.
    const Vec2 offsets[4] = {{-o, -o}, {o, -o}, {o, o}, {-o, o}};
    for (const Vec2& d : offsets) {
        UiText::DrawLine(Vec2{at.x + d.x, at.y + d.y}, edge, letters, kTextFlags);
    }
    UiText::DrawLine(at, fill, letters, kTextFlags);
}

}  // namespace RiderInitials
