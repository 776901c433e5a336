/*
 * Pairs each nationality index with a country name from the message texts and a fixed code. Init
 * must run first, since until then Get returns entries with empty strings.
 */
#include "career/nationalities.h"

#include "career/start_up.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"

namespace Nationalities {

namespace {

constexpr const char* kCodes[kCount] = {
    "AFG", "AUS", "AUT", "BEL", "BRA", "CAN", "CHN", "CUB", "CZE", "DNK", "EST", "FIN", "FRA", "GER",
    "GBR", "GRC", "HUN", "ISL", "IND", "IDN", "IRL", "ITA", "JAM", "JPN", "LTU", "MYS", "MEX", "MNG",
    "NED", "NZL", "NOR", "PAK", "POL", "PRT", "ROM", "RUS", "SGP", "SPA", "SUI", "SWE", "THA", "USA",
};
// Init reads the names as one run of consecutive text ids, in the order of kCodes.
static_assert(TextIds::kNationalityCount == u32(kCount));

Nationality g_table[kCount];

}  // namespace

void Init() {
    for (i32 i = 0; i < kCount; ++i) {
        g_table[i].name = Text::Lookup(TextIds::kNationalityFirst + TextId(i));
        g_table[i].code = kCodes[i];
    }
}

const Nationality& Get(i32 index) { return g_table[index >= 0 && index < kCount ? index : 0]; }

}  // namespace Nationalities
