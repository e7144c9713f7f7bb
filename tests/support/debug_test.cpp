/*
 * Tests debug rendering to text. Strings and paths render quoted and escaped, optionals as None or
 * Some(...), vectors in brackets, and record types through a debug_render overload that writes
 * fields with RecordWriter. to_string finds these overloads for nested fields too. The compact
 * layout keeps a record on one line. The multi-line layout puts each field and element on its own
 * line, indented by nesting level.
 */
#include "support/debug.hpp"

#include <gtest/gtest.h>

namespace vant::debug {
namespace {

struct Inner {
    std::optional<std::string> name;
};

struct Outer {
    std::string label;
    std::vector<std::string> words;
    Inner inner;
};

// Outer's "inner" field is rendered through this overload, found by the field call for a nested
// value.
void debug_render(Writer& out, const Inner& inner) {
    RecordWriter(out, "Inner").field("name", inner.name).finish();
}

void debug_render(Writer& out, const Outer& outer) {
    RecordWriter(out, "Outer")
        .field("label", outer.label)
        .field("words", outer.words)
        .field("inner", outer.inner)
        .finish();
}

// A record with no fields renders as its bare name in both layouts.
struct Unit {};
void debug_render(Writer& out, const Unit&) {
    RecordWriter(out, "Unit").finish();
}

TEST(DebugRendering, ScalarsAndTexts) {
    EXPECT_EQ(to_string(std::string("a\"b\\c\n")), R"("a\"b\\c\n")");
    EXPECT_EQ(to_string(true), "true");
    EXPECT_EQ(to_string(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(to_string(std::uint32_t{30}), "30");
    EXPECT_EQ(to_string(-1), "-1");
    EXPECT_EQ(to_string(std::filesystem::path(R"(C:\tmp\vant.exe)")), R"("C:\\tmp\\vant.exe")");
    EXPECT_EQ(to_string(std::optional<int>()), "None");
    EXPECT_EQ(to_string(std::optional<int>(2)), "Some(2)");
    EXPECT_EQ(to_string(std::vector<std::string>{}), "[]");
    EXPECT_EQ(to_string(std::vector<std::string>{"one", "two"}), R"(["one", "two"])");
}

TEST(DebugRendering, RecordsCompact) {
    EXPECT_EQ(to_string(Unit{}), "Unit");
    EXPECT_EQ(to_string(std::optional<Unit>(Unit{})), "Some(Unit)");
    EXPECT_EQ(to_string(Outer{"x", {"a"}, {std::nullopt}}),
              R"(Outer { label: "x", words: ["a"], inner: Inner { name: None } })");
}

TEST(DebugRendering, RecordsMultiLineIndentEveryNestedLine) {
    const Outer outer{"x", {"a", "b"}, {std::string("n")}};
    // Each nesting level adds four spaces, and every field, element and Some's content ends with a
    // comma, the last one included.
    EXPECT_EQ(to_string(std::optional<Outer>(outer), Layout::multi_line), R"(Some(
    Outer {
        label: "x",
        words: [
            "a",
            "b",
        ],
        inner: Inner {
            name: Some(
                "n",
            ),
        },
    },
))");
    // An empty vector stays "[]" on one line even in the multi-line layout.
    EXPECT_EQ(to_string(Outer{"x", {}, {}}, Layout::multi_line), R"(Outer {
    label: "x",
    words: [],
    inner: Inner {
        name: None,
    },
})");
    EXPECT_EQ(to_string(Unit{}, Layout::multi_line), "Unit");
}

} // namespace
} // namespace vant::debug
