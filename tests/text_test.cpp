// SPDX-License-Identifier: GPL-3.0-or-later
// Which typed text may go into a world's name, how a name's length and Backspace count
// characters (code points), not bytes, how UTF-8 is decoded for the world files, and how control
// bytes are shown.
#include "core/text.h"

#include <gtest/gtest.h>

#include "base/report.h"
#include "printers.h"

TEST(Text, PrintableCharactersAreLettersMarksNumbersPunctuationSymbolsAndTheSpace) {
    struct Case {
        const char* what;
        std::string text;
        bool printable;
    };
    const Case cases[] = {
        {"a letter", "a", true},
        {"a digit", "7", true},
        {"punctuation", "!", true},
        {"the ordinary space", " ", true},
        {"e with acute, U+00E9", "\xC3\xA9", true},
        {"a CJK ideograph, U+4E2D", "\xE4\xB8\xAD", true},
        {"a combining acute accent alone, U+0301", "\xCC\x81", true},
        {"e and a combining accent", "e\xCC\x81", true},
        {"an emoji beyond U+FFFF, U+1F600", "\xF0\x9F\x98\x80", true},
        {"a currency symbol, U+20AC", "\xE2\x82\xAC", true},
        {"the replacement character, U+FFFD", "\xEF\xBF\xBD", true},
        {"a tab", "\t", false},
        {"a line break", "\n", false},
        {"a carriage return", "\r", false},
        {"delete", "\x7F", false},
        {"next line, U+0085", "\xC2\x85", false},
        {"a no-break space, U+00A0", "\xC2\xA0", false},
        {"an ideographic space, U+3000", "\xE3\x80\x80", false},
        {"a line separator, U+2028", "\xE2\x80\xA8", false},
        {"a zero-width space, U+200B", "\xE2\x80\x8B", false},
        {"a zero-width joiner, U+200D", "\xE2\x80\x8D", false},
        {"a byte order mark, U+FEFF", "\xEF\xBB\xBF", false},
        {"private use, U+E000", "\xEE\x80\x80", false},
        {"unassigned, U+0378", "\xCD\xB8", false},
        {"a NUL byte", std::string(1, '\0'), false},
        {"a lone lead byte", "\xC3", false},
        {"a lone continuation byte", "\x80", false},
        {"a byte never in UTF-8", "\xFF", false},
        {"an overlong NUL", "\xC0\x80", false},
        {"an encoded surrogate, U+D800", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a cut-off emoji", "\xF0\x9F\x98", false},
        {"one bad character spoils the text", "ab\tc", false},
        {"a bad byte after good ones", "abc\xC3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_printable_text(c.text), c.printable) << c.what;
}

TEST(Text, LengthCountsCodePoints) {
    EXPECT_EQ(code_point_count(""), 0u);
    EXPECT_EQ(code_point_count("abc"), 3u);
    EXPECT_EQ(code_point_count("\xC3\xA9\xC3\xA9"), 2u);
    EXPECT_EQ(code_point_count("\xC3\xA9\xC3\xA9\xC3\xA9"), 3u);
    EXPECT_EQ(code_point_count("\xE4\xB8\xAD\xE6\x96\x87"), 2u);
    EXPECT_EQ(code_point_count("\xF0\x9F\x98\x80"), 1u);
    EXPECT_EQ(code_point_count("e\xCC\x81"), 2u);  // a letter and its combining mark
}

TEST(Text, BackspaceRemovesTheLastCodePoint) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"", ""},
        {"a", ""},
        {"abc", "ab"},
        {"a\xC3\xA9", "a"},
        {"a\xE4\xB8\xAD", "a"},
        {"a\xF0\x9F\x98\x80", "a"},
        {"e\xCC\x81", "e"},
        {"\xC3\xA9", ""},
    };
    for (const Case& c : cases) {
        std::string s = c.before;
        pop_code_point(s);
        EXPECT_EQ(s, c.after) << c.before;
    }
}

TEST(Text, Utf8DecodingRefusesWhatTheJsonLibraryRefuses) {
    struct Case {
        std::string text;
        std::size_t length;
        char32_t cp;  // when the length is not 0
    };
    const Case cases[] = {
        {"a", 1, U'a'},
        {"\x7F", 1, 0x7F},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE4\xB8\xAD", 3, 0x4E2D},
        {"\xEF\xBF\xBD", 3, 0xFFFD},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\x80", 0, 0},              // a continuation byte first
        {"\xC0\xAF", 0, 0},          // overlong
        {"\xE0\x80\xAF", 0, 0},      // overlong
        {"\xF0\x80\x80\xAF", 0, 0},  // overlong
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xE4\xB8", 0, 0},  // cut short
        {"\xC3\x61", 0, 0},  // a lead byte before "a"
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(utf8_at(c.text, 0, cp), c.length) << testing::PrintToString(c.text);
        if (c.length != 0) {
            EXPECT_EQ(cp, c.cp) << testing::PrintToString(c.text);
        }
    }
    // Read from inside a text, a sequence may not run past its end.
    char32_t cp = 0;
    EXPECT_EQ(utf8_at("ab\xC3\xA9", 2, cp), 2u);
    EXPECT_EQ(cp, 0xE9u);
}

TEST(Text, ControlsAndBytesThatAreNotUtf8AreMaskedAndEverythingElseKept) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"", ""},
        {"a\tb\nc\rd\x1B[2Je\x7F", "a?b?c?d?[2Je?"},
        {std::string("x\0y", 3), "x?y"},
        // The C1 controls, U+0080 to U+009F: CSI (U+009B) would start a terminal's command.
        {"a\xC2\x80"
         "b\xC2\x9B"
         "2Jc\xC2\x9F"
         "d",
         "a?b?2Jc?d"},
        // Other characters are kept, U+00A0 just past the C1 controls too.
        {"\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC2\xA0",
         "\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC2\xA0"},
        // Each byte that begins no valid sequence is one '?': a surrogate (as SDL names a key
        // mapped to U+D800), a code point past U+10FFFF, an overlong form, a stray continuation
        // byte, a sequence cut short at the end.
        {"k\xED\xA0\x80"
         "k",
         "k???k"},
        {"\xF4\x90\x80\x80", "????"},
        {"\xC0\xAF", "??"},
        {"\x80"
         "a\xFF",
         "?a?"},
        {"ab\xE4\xB8", "ab??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const std::string shown = mask_controls(c.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(is_valid_utf8(shown));
    }
    EXPECT_TRUE(is_valid_utf8("\xC3\xA9\xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(is_valid_utf8("\xC3\xA9\xED\xA0\x80"));
}

// Words laid on lines of a width, ten pixels a byte here: broken at spaces, a word too wide for a
// line cut, at most so many lines, the last ending with "..." where the words go on.
TEST(Text, WrappingBreaksAtSpacesWithinTheWidthAndTheLinesAllowed) {
    const auto width_of = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
    struct Case {
        const char* words;
        int width;
        std::size_t lines;
        std::vector<std::string> wrapped;
    };
    const Case cases[] = {
        {"", 100, 3, {}},
        {"short", 100, 3, {"short"}},
        {"one two three four", 100, 3, {"one two", "three four"}},
        {"one two three four", 90, 3, {"one two", "three", "four"}},
        {"one two three four five six", 100, 2, {"one two", "three f..."}},
        {"abcdefghijklmnop qr", 100, 3, {"abcdefg...", "qr"}},
        {"  spaced   out  ", 100, 3, {"spaced", "out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        const auto wrapped = wrap_text(c.words, c.width, c.lines, width_of);
        EXPECT_EQ(wrapped, c.wrapped);
        for (const std::string& line : wrapped) EXPECT_LE(width_of(line), c.width) << line;
    }
}
