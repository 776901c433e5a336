// The global registry of tweak variables: order, lookup, run-time paths,
// removal and a full registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/tweak/tweak_kinds.h"

namespace {

// Registered while this module's static objects are built, in this order.
TweakInt g_first("tweaktest/registry/first", 1, 0, 9);
TweakFloat g_second("tweaktest/registry/second", 2.0f, 0.0f, 9.0f);
TweakBool g_third("tweaktest/registry/third", true);

// Compares addresses, not names, so entries with equal paths stay distinct. An absent variable
// gives ~0u, which no index in the loop can reach.
u32 IndexOf(const TweakVar* var) {
    for (u32 i = 0; i < TweakRegistry::Count(); ++i) {
        if (TweakRegistry::At(i) == var) return i;
    }
    return ~0u;
}

TEST(TweakRegistry, StaticVariablesInDeclarationOrder) {
    const u32 a = IndexOf(&g_first);
    ASSERT_NE(a, ~0u);
    // Static objects of one source file are built in definition order, so the three sit side by
    // side. The start is looked up, not taken as 0, because other files' variables may register
    // earlier.
    EXPECT_EQ(IndexOf(&g_second), a + 1);
    EXPECT_EQ(IndexOf(&g_third), a + 2);
    EXPECT_EQ(TweakRegistry::All().size(), TweakRegistry::Count());
    EXPECT_EQ(TweakRegistry::All()[a], &g_first);
    EXPECT_EQ(TweakRegistry::At(TweakRegistry::Count()), nullptr);
}

TEST(TweakRegistry, FindIgnoresCaseAndTakesFirstMatch) {
    EXPECT_EQ(TweakRegistry::Find("TweakTest/Registry/SECOND"), &g_second);
    // One letter short, then one letter long: a match needs the whole path, not a prefix in either
    // direction.
    EXPECT_EQ(TweakRegistry::Find("tweaktest/registry/secon"), nullptr);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/registry/second2"), nullptr);
    EXPECT_EQ(TweakRegistry::Find(""), nullptr);
    EXPECT_EQ(TweakRegistry::Find(nullptr), nullptr);

    // Differs from g_first only in case and registers after it, so the lookup must return the
    // entry with the lower index.
    TweakInt later("TWEAKTEST/REGISTRY/FIRST", 5, 0, 9);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/registry/first"), &g_first);
}

TEST(TweakRegistry, RunTimePathsAreOwnedAndRemovedOnDestruction) {
    const u32 before = TweakRegistry::Count();
    std::string effect = "sparks";
    auto var = std::make_unique<TweakFloat>(TweakName::Format("tweaktest/particles/%s/%s", effect.c_str(), "size"),
                                            1.0f, 0.0f, 10.0f);
    effect = "overwritten";  // the variable keeps its own copy
    EXPECT_STREQ(var->Name(), "tweaktest/particles/sparks/size");
    EXPECT_EQ(TweakRegistry::Count(), before + 1);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/particles/sparks/size"), var.get());

    // Registered behind var, so var.reset() removes an entry that has another after it: before + 2
    // entries become before + 1, and other moves down to index before.
    auto other = std::make_unique<TweakInt>(std::string("tweaktest/particles/other"), 0, 0, 1);
    var.reset();
    EXPECT_EQ(TweakRegistry::Count(), before + 1);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/particles/sparks/size"), nullptr);
    // The entries after the removed one keep their order and stay findable.
    EXPECT_EQ(TweakRegistry::At(before), other.get());
    EXPECT_EQ(TweakRegistry::Find("tweaktest/particles/other"), other.get());
    other.reset();
    EXPECT_EQ(TweakRegistry::Count(), before);
}

TEST(TweakRegistry, NullNameIsNotRegistered) {
    const u32 before = TweakRegistry::Count();
    TweakInt hidden(static_cast<const char*>(nullptr), 3, 0, 5);
    EXPECT_EQ(TweakRegistry::Count(), before);
    hidden.SetFromText("4", true);
    EXPECT_EQ(hidden.value, 4);
}

TEST(TweakRegistry, FullRegistryRefusesMore) {
    const u32 before = TweakRegistry::Count();
    // Rejections are a running count, so the test checks the increase and not an absolute number.
    const u32 rejectedBefore = TweakRegistry::Rejected();
    std::vector<std::unique_ptr<TweakInt>> vars;
    while (TweakRegistry::Count() < TweakRegistry::kCapacity) {
        // The size is read before the push, so the paths run fill/0, fill/1 and so on without
        // duplicates. Each variable is held by pointer because the registry keeps its address,
        // which must not change when the vector grows.
        vars.push_back(std::make_unique<TweakInt>(TweakName::Format("tweaktest/fill/%zu", vars.size()), 0, 0, 1));
    }
    TweakInt extra("tweaktest/fill/extra", 0, 0, 1);
    EXPECT_EQ(TweakRegistry::Count(), TweakRegistry::kCapacity);
    EXPECT_EQ(TweakRegistry::Rejected(), rejectedBefore + 1);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/fill/extra"), nullptr);
    EXPECT_EQ(TweakRegistry::Find("tweaktest/fill/0"), vars.front().get());
    // The refused extra holds no entry, so clearing vars alone restores the count while extra is
    // still alive.
    vars.clear();
    EXPECT_EQ(TweakRegistry::Count(), before);
}

}  // namespace
