#include "ui/font.h"

#include <string>

namespace Font {
namespace {
std::string g_name;
}
void Load(const char* name, i32) { g_name = name ? name : ""; }
const char* CurrentName() { return g_name.c_str(); }
}  // namespace Font
