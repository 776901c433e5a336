/*
 * Lists the videos, greys the locked ones and plays or explains the chosen one. Build writes the
 * lines when the screen is entered, packing into a line's flags where its video comes from, and
 * VideoOf unpacks that for input and for the description. Confirming an open video remembers the
 * line, goes through the race transition to the video, and a callback at its end shows the gallery
 * on that line again. A locked video brings up an alert saying how it is opened.
 */
#include "frontend/video_gallery.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "career/player_profile.h"
#include "career/player_profiles.h"
#include "career/progress.h"
#include "career/unlockable_item.h"
#include "core/shell/log.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "core/text/utf8.h"
#include "frontend/frontend_screens.h"
#include "frontend/reward_description.h"
#include "frontend/video_screen.h"
#include "track/circuit_table.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"
#include "ui/ui_services.h"

namespace video_gallery {

constexpr u32 kGalleryFlags = 112;
using FrontendScreens::kPageLayer;
// Stands in the index field of a circuit video's line, which has no entry in the unlockables
// table; its number is kept in a second field.
constexpr u32 kCircuitMark = 0xFF;
// Circuit videos are numbered from here, so video 19 belongs to circuit row 3.
constexpr i32 kFirstGalleryCircuit = 16;
// The header before the developers' video.
constexpr i32 kHeaderVideo = 0x21;

// Static because the alert is given a pointer, while the strings passed to ShowLocked are
// temporaries that end with the caller's statement.
char g_lockText[256];

void ShowVideo(i32 video);

// The line a video was started from: the gallery comes back on it.
i32 g_playedLine = 0;

void ShowGallery() {
    if (Screen* s = FrontendScreens::Get(FrontendScreens::kVideoGallery)) {
        ScreenStack::ShowScreen(s, nullptr, VideoGalleryScreen::Params(g_playedLine), -1, kPageLayer, false);
    }
}

// The circuit of a circuit video, by name.
std::string CircuitOf(i32 video) {
    const CircuitRow* row = CircuitTable::Row(video - kFirstGalleryCircuit);
    if (!row) return "";
    // A circuit with an empty name falls back on its identifier; a number without a row gives an
    // empty string.
    return row->texts[0][0] ? row->texts[0] : row->identifier;
}

std::string LockedText(i32 video) {
    std::string text = Text::Lookup(TextIds::kVideoLocked);
    // The place of %1 varies with the language, so it is searched for. A text without it is used
    // unchanged.
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, CircuitOf(video));
    return text;
}

// Through the race transition, the video; at its end the gallery again.
void ShowVideo(i32 video) {
    Screen* transition = FrontendScreens::Get(FrontendScreens::kRaceTransition);
    Screen* screen = FrontendScreens::Get(FrontendScreens::kFullScreenVideo);
    // Both screens are checked before anything is shown, because the callback uses the video
    // screen without testing it.
    if (!transition || !screen) return;
    // The callbacks are plain functions that capture nothing, so the number reaches them through
    // this static.
    static i32 s_video = -1;
    s_video = video;
    ScreenParams params;
    params.SetInt(0, 1);
    ScreenStack::ShowScreen(
        transition,
        [](ScreenParams*, i32) {
            Screen* video = FrontendScreens::Get(FrontendScreens::kFullScreenVideo);
            ScreenStack::ShowScreen(video, [](ScreenParams*, i32) { ShowGallery(); },
                                    FullScreenVideoScreen::Params(s_video), -1, kPageLayer, false);
        },
        params, -1, kPageLayer, false);
}

void ShowLocked(const char* text) {
    static const UiMenuItem answers[] = {{UiMenuFlag::kTextId, TextIds::kOk, 0}, {}};
    // Text longer than the buffer is cut to 255 bytes and a terminator.
    std::snprintf(g_lockText, sizeof g_lockText, "%s", text);
    ScreenStack::AlertText message;
    message.format = "%s";
    message.args[0] = g_lockText;
    ScreenStack::AlertMenu menu;
    menu.items = answers;
    ScreenStack::ShowAlert(message, menu, nullptr, 3, -1, 0, 0);
}

}  // namespace video_gallery

VideoGalleryScreen::VideoGalleryScreen() : MenuScreen("VideoGallery") { InitFading(); }

ScreenParams VideoGalleryScreen::Params(i32 selection) {
    return MenuScreen::Params(Text::Lookup(TextIds::kVideoGalleryTitle), nullptr, nullptr, selection,
                              video_gallery::kGalleryFlags);
}

// Copies whole UTF-8 characters, so a name that is too long is not cut inside one.
void VideoGalleryScreen::CopyName(char (&out)[kNameSize], const char* name) {
    out[0] = 0;
    if (!name) return;
    size_t used = 0;
    for (const char* p = name; *p;) {
        const u32 n = Utf8::CharLength(p);
        // The >= keeps a byte for the terminator: a three-byte character fits when kNameSize - 4
        // bytes are used, but not at kNameSize - 3.
        if (n == 0 || used + n >= kNameSize) break;
        std::memcpy(out + used, p, n);
        used += n;
        p += n;
    }
    out[used] = 0;
}

// One signed-on player who has the video is enough; with nobody signed on, everything is locked.
bool VideoGalleryScreen::Unlocked(i32 video) {
    for (i32 a = 0; a < PlayerProfiles::activeCount; ++a) {
        const PlayerProfile& profile = PlayerProfiles::Get(PlayerProfiles::active[a]);
        if (Progress::TestVideo(profile.record.progress, video)) return true;
    }
    return false;
}

// Locked videos are listed too, only dimmed, so unlocking one does not shift the lines and a
// remembered line still finds its video.
void VideoGalleryScreen::Build() {
    namespace vg = video_gallery;
    count = 0;
    auto add = [&](u32 flags, const char* name) {
        // Lines beyond the limit are dropped. The items array needs one entry more than
        // kMostItems, since the end mark is written at count.
        if (count >= kMostItems) return;
        CopyName(names[count], name);
        // The item points into this screen's own names array, so the text lasts as long as the
        // screen.
        items[count] = UiMenuItem{UiMenuFlag::kString | flags, reinterpret_cast<std::uintptr_t>(names[count]), 0};
        ++count;
    };
    const u32 kHeader = UiMenuFlag::kUnselectable;
    // The table position is packed into eight bits, which limits the loop to 0xFF.
    for (i32 i = 0; i < Unlockables::Count() && i <= 0xFF; ++i) {
        const UnlockableItem* item = Unlockables::Item(i);
        const i32 video = item ? item->VideoId() : -1;
        // Unlockables that are not videos get no line, so line numbers and table positions differ;
        // this is why the position is packed into the flags.
        if (video == -1) continue;
        if (video == vg::kHeaderVideo) add(kHeader, "");
        const u32 grey = Unlocked(video) ? 0 : UiMenuFlag::kDimmed;
        add(grey | (u32(i) << kIndexShift), Unlockables::VideoName(video).c_str());
    }
    // A blank line that cannot be selected sets the circuit videos apart.
    add(kHeader, "");
    for (i32 k = 0; k < kCircuitVideos; ++k) {
        const i32 number = vg::kFirstGalleryCircuit + k;
        const u32 grey = Unlocked(number) ? 0 : UiMenuFlag::kDimmed;
        // Video 18, for example, is stored as the mark 0xFF in the index field and 18 in the
        // number field.
        add(grey | (vg::kCircuitMark << kIndexShift) | (u32(number) << kNumberShift),
            Unlockables::VideoName(number).c_str());
    }
    items[count] = UiMenuItem{};
}

// The reverse of the packing in Build. Blank lines and positions outside the list give -1, so a
// result of 0 or more also tells callers that the line may be indexed.
i32 VideoGalleryScreen::VideoOf(i32 i) const {
    if (i < 0 || i >= count || (items[i].flags & UiMenuFlag::kUnselectable)) return -1;
    const u32 index = (items[i].flags >> kIndexShift) & 0xFF;
    if (index == video_gallery::kCircuitMark) return i32((items[i].flags >> kNumberShift) & 0xFF);
    const UnlockableItem* item = Unlockables::Item(i32(index));
    return item ? item->VideoId() : -1;
}

void VideoGalleryScreen::Enter(ScreenParams& params) {
    // The rows must exist before the selection is corrected against them.
    Build();
    params.SetPointer(kItems, items);
    params.SetInt(kSelection, UiMenu::FixSelection(items, params.Int(kSelection)));
    Log::Printf("Frontend: video gallery on line %d\n", int(params.Int(kSelection)));
}

i32 VideoGalleryScreen::Input(ScreenParams& params, u32 event) {
    namespace vg = video_gallery;
    if (event & ScreenEvent::kBack) {
        ScreenStack::Back(vg::kPageLayer);
        return ScreenResult::kBack;
    }
    const i32 selection = params.Int(kSelection);
    // Confirm is dealt with here and does not reach the base class; other events, apart from back,
    // do.
    if (!(event & ScreenEvent::kConfirm)) return MenuScreen::Input(params, event);
    const i32 video = VideoOf(selection);
    // A blank line does nothing and makes no sound.
    if (video < 0) return ScreenResult::kNotHandled;
    UiCue::Play(UiCue::kSelect);
    if (Unlocked(video)) {
        Log::Printf("Frontend: gallery video %d from line %d\n", int(video), int(selection));
        // Must be set before the video starts, as the way back reads it.
        vg::g_playedLine = selection;
        vg::ShowVideo(video);
        return ScreenResult::kNotHandled;
    }
    const u32 index = (items[selection].flags >> kIndexShift) & 0xFF;
    // A circuit's text names the circuit to be dealt with, while an unlockable describes its own
    // condition.
    if (index == vg::kCircuitMark) {
        vg::ShowLocked(vg::LockedText(video).c_str());
    } else if (const UnlockableItem* item = Unlockables::Item(i32(index))) {
        vg::ShowLocked(item->Describe(true).c_str());
    }
    return ScreenResult::kNotHandled;
}

// The text for the panel under the list. An open circuit video gives the circuit's name and a
// locked one the lock text; a blank line gives nothing, and Draw then shows no panel.
std::string VideoGalleryScreen::DescriptionOf(i32 i) const {
    const i32 video = VideoOf(i);
    if (video < 0) return "";
    const u32 index = (items[i].flags >> kIndexShift) & 0xFF;
    std::string text;
    if (index == video_gallery::kCircuitMark) {
        text = Unlocked(video) ? video_gallery::CircuitOf(video) : video_gallery::LockedText(video);
    } else if (const UnlockableItem* item = Unlockables::Item(i32(index))) {
        text = item->Describe(true);
    }
    // Without a text of its own the line's name describes it.
    return text.empty() ? std::string(names[i]) : text;
}

void VideoGalleryScreen::Draw(ScreenParams& params, f32 transition, bool isTop) {
    MenuScreen::Draw(params, transition, isTop);
    // Kept in a local because the array below holds only a pointer into it, which must stay valid
    // through the call.
    const std::string text = DescriptionOf(params.Int(kSelection));
    if (text.empty()) return;
    const char* texts[1] = {text.c_str()};
    // Fades the panel with the page in both directions: 0.25 and -0.25 both give 0.75.
    const f32 alpha = 1.0f - (transition < 0.0f ? -transition : transition);
    RewardDescription::Draw(texts, 1, alpha);
}
