/*
 * Fills and copies a rider slot whose displayName and shortName can point into its own name
 * buffer. A memberwise copy would leave those two aimed at the source's buffer, so assignment
 * copies the text and then moves both pointers across, relying on CopyFrom for displayName. The
 * rider, second and third name pointers are copied as they stand, so their text must outlive each
 * entrant that holds them.
 */
#include "race/state/entrant.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/text/str.h"
#include "race/state/setup_word.h"

namespace entrant {

// A pointer into from's name buffer, moved to the same place in to's.
const char* Rebase(const char* p, const Entrant& from, const Entrant& to) {
    // A pointer from elsewhere, or null, is kept. One at from.name + 5 becomes to.name + 5.
    if (p < from.name || p >= from.name + Entrant::kNameSize) return p;
    return to.name + (p - from.name);
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace entrant

Entrant::Entrant() { SetName("noname", false); }

Entrant::Entrant(const Entrant& other) { *this = other; }

Entrant& Entrant::operator=(const Entrant& other) {
    if (this == &other) return *this;
    // What CopyFrom leaves, then CopyFrom; the name pointers move to this
    // entrant's own buffer.
    kind = other.kind;
    playerIndex = other.playerIndex;
    controllerIndex = other.controllerIndex;
    out = other.out;
    std::memcpy(name, other.name, sizeof name);
    std::copy(std::begin(other.liveryTexts), std::end(other.liveryTexts), liveryTexts);
    rider = other.rider;
    seeThrough = other.seeThrough;
    std::copy(std::begin(other.forceFeedback), std::end(other.forceFeedback), forceFeedback);
    std::copy(std::begin(other.realism), std::end(other.realism), realism);
    offRoad = other.offRoad;
    doubleTapSteps = other.doubleTapSteps;
    std::memcpy(model, other.model, sizeof model);
    // CopyFrom moves displayName but copies neither the name buffer nor shortName, so the buffer
    // is copied above and shortName is moved below. A field added to Entrant must be copied here
    // or in CopyFrom.
    CopyFrom(other);
    shortName = entrant::Rebase(other.shortName, other, *this);
    return *this;
}

void Entrant::SetName(const char* text, bool keepWhole) {
    Str::CopyN(name, text ? text : "", sizeof name);
    displayName = name;
    shortName = name;
    const char* blank = std::strchr(name, ' ');
    // shortName already points at the whole name here.
    if (keepWhole || !blank) return;
    const char* word = blank + 1;
    while (*word == ' ') ++word;
    // "One Two de Six" passes over "Two" and stops at "de", giving "de Six"; "One Two Six" runs to
    // the last word, "Six".
    for (;;) {
        const char* next = std::strchr(word, ' ');
        if (!next || !entrant::IsCapital(*word)) break;
        while (*next == ' ') ++next;
        // Only blanks follow, so the current word is the last one; "One Two " gives "Two " with
        // its blank.
        if (*next == '\0') break;
        word = next;
    }
    shortName = word;
}

void Entrant::CopyFrom(const Entrant& other) {
    playerFlag = other.playerFlag;
    riderByte = other.riderByte;
    riderWord = other.riderWord;
    std::copy(std::begin(other.ratings), std::end(other.ratings), ratings);
    gridSlot = other.gridSlot;
    order = other.order;
    std::copy(std::begin(other.sessionWords), std::end(other.sessionWords), sessionWords);
    rainy = other.rainy;
    std::copy(std::begin(other.setup), std::end(other.setup), setup);
    setupWord = other.setupWord;
    std::copy(std::begin(other.livery), std::end(other.livery), livery);
    customLivery = other.customLivery;
    riderName = other.riderName;
    secondName = other.secondName;
    thirdName = other.thirdName;
    displayName = entrant::Rebase(other.displayName, other, *this);
}

void Entrant::SetSetup(u16 word) {
    setupWord = word;
    // Values fills the setup array, so the two counts must agree.
    static_assert(kSetupCount == SetupWord::kValues);
    SetupWord::Values(word, setup);
}
