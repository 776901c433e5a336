// Room core/tweak: tweak variables, their kinds, enums and blends, the registry,
// the settings file and the command line.
// This header is the room's front door.
//
// Tweak variables: every tuning value of the game is a typed, self-registering
// variable with a slash-separated path ("run/speed", "sound/enable").
//
// Declare a variable as a static object in the .cpp next to the code that
// reads it, never in a central list:
//
//     static TweakInt   g_runStep("run/step", 0, 0, 10000);
//     static TweakFloat g_runSpeed("run/speed", 1.0f, 0.01f, 10.0f);
//     static TweakBool  g_runGo("run/go", true);
//     static TweakEnum  g_startMode("main/start_mode",
//                           {"attract", "frontend", "game", "fish"}, 0);
//
// The owner reads the value field directly (g_runSpeed.value, g_runGo.Get(),
// g_startMode.index) each time it needs it; there is no change notification.
// Direct field writes are allowed and do not clamp; the typed setters
// (TweakInt::Set(i32), TweakFloat::Set(f32), TweakEnum::Set(u32), ...) clamp
// into the variable's range the same way text settings do.
//
// Text enters through TweakVar::SetFromText (settings file, command line,
// console) and leaves through ToString / RangeString.
//
// Every variable registers itself in one global registry, in construction
// order, which is the order of the settings dump and of the settings file.
// Static variables are registered before main() runs; across translation
// units that order is the link order. A variable may also be built at run
// time with a path it owns:
//
//     TweakFloat size(TweakName::Format("particles/%s/%s", effect, leaf), 1, 0, 10);
//
// and leaves the registry when it is destroyed, so no entry ever dangles.
// Variables are not copyable or movable: the registry holds their address.
//
// No locks: the console thread sets values while the main thread reads them.
// Registering and destroying variables belongs to the main thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "core/types.h"

// A variable's path: either static text that outlives the variable (never
// copied) or a string the variable takes over.
class TweakName {
public:
    TweakName(const char* text) : m_text(text) {}  // NOLINT: implicit on purpose
    TweakName(std::string text) : m_owned(std::move(text)), m_owns(true) {}  // NOLINT

    // Formats a path the variable will own ("particles/%s/%s").
    static TweakName Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

private:
    friend class TweakVar;
    const char* m_text = nullptr;
    std::string m_owned;
    bool m_owns = false;
};

class TweakVar {
public:
    static constexpr u32 kLocked = 1u << 0;    // text can no longer change the value
    static constexpr u32 kModified = 1u << 1;  // a text setting that asked for it changed it

    // Size of the text buffers the settings writer and the console use.
    static constexpr size_t kTextSize = 512;

    // A null name makes an unregistered variable.
    explicit TweakVar(TweakName name);
    virtual ~TweakVar();
    TweakVar(const TweakVar&) = delete;
    TweakVar& operator=(const TweakVar&) = delete;

    const char* Name() const { return m_name; }
    size_t NameLength() const { return m_nameLength; }
    bool IsLocked() const { return (flags & kLocked) != 0; }
    bool IsModified() const { return (flags & kModified) != 0; }
    void Lock() { flags |= kLocked; }

    // Writes the current value as text, always terminated (cut to fit).
    virtual void ToString(char* buffer, size_t size) const = 0;
    // Writes the range as text; empty for kinds without one.
    virtual void RangeString(char* buffer, size_t size) const;
    // Parses both texts and sets the value to from * (1 - blend) + to * blend
    // where the kind allows it; blend 0 and equal texts is a plain assignment.
    virtual void Set(f32 blend, const char* fromText, const char* toText) = 0;

    // Convenience copies of ToString / RangeString.
    std::string Text() const;
    std::string RangeText() const;

    // Applies a value text: does nothing when locked; honours a "#!" blend
    // clause; sets the modified flag afterwards when modified is true.
    void SetFromText(const char* text, bool modified);

    // Parses the blend clause that starts at the "#!" marker (white space
    // before it allowed): a two-letter key ("ca", "bt", "th", "tr", any case)
    // naming one of the four live blend factors, then the first value (a
    // bracketed "[...]" or "(...)" group, or a word) and the rest of the line
    // as the second value. Returns false for the key "n" and unknown keys.
    // The two texts live in per-thread buffers until the next call.
    static bool ParseBlend(const char* text, f32* factor, const char** fromText,
                           const char** toText);

    // The game's float text: fixed point with at least one decimal (1 ->
    // "1.0", 0.25 -> "0.25"), with the fewest digits that read back as the
    // same float (0.9 -> "0.9"), so saved settings reload unchanged; "NaN",
    // "Inf" and "-Inf" for the rest. The one place floats become text.
    static void FormatFloat(f32 value, char* buffer, size_t size);

    u32 flags = 0;

private:
    std::string m_ownedName;
    const char* m_name = nullptr;
    size_t m_nameLength = 0;
};

// The live blend factors a "#!" clause selects by key: ca, bt, th, tr.
// The bike parameter loader sets them before it applies a bike's files.
namespace Tweak {
enum BlendKey : u32 { kBlendCa = 0, kBlendBt = 1, kBlendTh = 2, kBlendTr = 3, kBlendCount = 4 };
extern f32 blendFactors[kBlendCount];
}  // namespace Tweak

// The global registry, in registration order.
namespace TweakRegistry {
constexpr u32 kCapacity = 6144;

u32 Count();
TweakVar* At(u32 index);  // null when out of range
// Every registered variable in order; invalidated when variables come or go.
std::span<TweakVar* const> All();
// First variable in registration order whose path equals name, ignoring
// ASCII case; null when none does.
TweakVar* Find(const char* name);
TweakVar* Find(const char* name, size_t length);
// Registrations refused because the registry was full.
u32 Rejected();

// Used by TweakVar's constructor and destructor only.
bool Add(TweakVar* var);
void Remove(TweakVar* var);
}  // namespace TweakRegistry
