// Bytes read straight from SQLite are taken as they are only when they are well-formed UTF-8:
// every kind of malformed sequence is told from a good one, at any place in a cell.
#include "data/Utf8Check.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

bool check(const QByteArray &bytes)
{
    return data::isUtf8(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
}

} // namespace

TEST(Utf8Check, TellsWellFormedBytesFromEveryMalformedSequence)
{
    struct Case {
        const char *bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"ABC-12.50", true},
        {"\xC2\xA5", true},                  // ¥
        {"\xE7\x99\xBD\xE8\x89\xB2", true},  // 白色
        {"\xE0\xA0\x80", true},              // the first three-byte character
        {"\xED\x9F\xBF", true},              // the last before the surrogates
        {"\xEF\xBF\xBD", true},
        {"\xF0\x90\x80\x80", true},          // the first four-byte character
        {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
        {"\x80", false},                     // a continuation byte alone
        {"\xC0\xAF", false},                 // overlong
        {"\xC1\xBF", false},
        {"\xC2", false},                     // cut short
        {"\xC2\x41", false},
        {"\xE0\x9F\xBF", false},             // overlong three bytes
        {"\xED\xA0\x80", false},             // a surrogate
        {"\xE7\x99", false},                 // cut short
        {"\xE7\x41\xBD", false},
        {"\xE7\x99\x41", false},
        {"\xF0\x8F\xBF\xBF", false},         // overlong four bytes
        {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xF0\x90\x80", false},             // cut short
        {"\xF0\x90\x41\x80", false},
        {"\xF0\x90\x80\x41", false},
        {"\xFF", false},
    };
    for (const Case &one : cases) {
        const QByteArray bytes(one.bytes);
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(check(bytes), one.utf8);
        // The same after eight and more plain bytes (read eight at a time) and before more text.
        EXPECT_EQ(check("0123456789" + bytes), one.utf8);
        EXPECT_EQ(check(bytes + "\xE8\x89\xB2xyz"), one.utf8);
    }
    // A cell is its own bytes only: a sequence cut at the cell's end is not read on beyond it.
    const QByteArray cut("\xE7\x99\xBD");
    EXPECT_FALSE(data::isUtf8(reinterpret_cast<const unsigned char *>(cut.constData()), 2));
}
