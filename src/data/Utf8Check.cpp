#include "data/Utf8Check.h"

#include <cstring>

namespace data {

// Whether the bytes are well-formed UTF-8 (the byte sequences of Unicode's table 3-7).
bool isUtf8(const unsigned char *s, qsizetype n)
{
    const unsigned char *const end = s + n;
    while (s < end) {
        // Plain ASCII eight bytes at a time.
        if (end - s >= 8) {
            quint64 word;
            std::memcpy(&word, s, 8);
            if (!(word & 0x8080808080808080ULL)) {
                s += 8;
                continue;
            }
        }
        const unsigned c = *s;
        if (c < 0x80) {
            ++s;
            continue;
        }
        // Three bytes first: the Chinese texts. E0 must not encode what fewer bytes can, and ED
        // must not encode a surrogate.
        if ((c & 0xF0) == 0xE0) {
            if (end - s < 3)
                return false;
            const unsigned c1 = s[1];
            if ((c1 & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80 || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F))
                return false;
            s += 3;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            if (end - s < 2 || (s[1] & 0xC0) != 0x80)
                return false;
            s += 2;
            continue;
        }
        // Four bytes, up to U+10FFFF.
        if (c >= 0xF0 && c <= 0xF4) {
            if (end - s < 4)
                return false;
            const unsigned c1 = s[1];
            if ((c1 & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80 || (s[3] & 0xC0) != 0x80 || (c == 0xF0 && c1 < 0x90)
                || (c == 0xF4 && c1 > 0x8F))
                return false;
            s += 4;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace data
