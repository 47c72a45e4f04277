/*
 * Makes, parses, hashes and prints 16-byte identifiers. Constructors that have bytes to store go
 * through setBytes, which recomputes the hash and drops the cached text so that the three stay in
 * step. Copies take over all three fields without hashing again and share the text String. The
 * text is built only when string() is first called, unless the UUID was parsed from a String,
 * which it then keeps.
 */
#include "Foundation/UUID.h"

#include "Platform/Core/RandomBytes.h"

namespace ZFoundation {

namespace {
constexpr uint8_t kPearsonTable[256] = {
    98,  6,   85,  150, 36,  23,  112, 164, 135, 207, 169, 5,   26,  64,  165, 219, //
    61,  20,  68,  89,  130, 63,  52,  102, 24,  229, 132, 245, 80,  216, 195, 115, //
    90,  168, 156, 203, 177, 120, 2,   190, 188, 7,   100, 185, 174, 243, 162, 10,  //
    237, 18,  253, 225, 8,   208, 172, 244, 255, 126, 101, 79,  145, 235, 228, 121, //
    123, 251, 67,  250, 161, 0,   107, 97,  241, 111, 181, 82,  249, 33,  69,  55,  //
    59,  153, 29,  9,   213, 167, 84,  93,  30,  46,  94,  75,  151, 114, 73,  222, //
    197, 96,  210, 45,  16,  227, 248, 202, 51,  152, 252, 125, 81,  206, 215, 186, //
    39,  158, 178, 187, 131, 136, 1,   49,  50,  17,  141, 91,  47,  129, 60,  99,  //
    154, 35,  86,  171, 105, 34,  38,  200, 147, 58,  77,  118, 173, 246, 76,  254, //
    133, 232, 196, 144, 198, 124, 53,  4,   108, 74,  223, 234, 134, 230, 157, 139, //
    189, 205, 199, 128, 176, 19,  211, 236, 127, 192, 231, 70,  233, 88,  146, 44,  //
    183, 201, 22,  83,  13,  214, 116, 109, 159, 32,  95,  226, 140, 220, 57,  12,  //
    221, 31,  209, 182, 143, 92,  149, 184, 148, 62,  113, 65,  37,  27,  106, 166, //
    3,   14,  204, 72,  21,  41,  56,  66,  28,  193, 40,  217, 25,  54,  179, 117, //
    238, 87,  240, 155, 180, 170, 242, 212, 191, 163, 78,  218, 137, 194, 175, 110, //
    43,  119, 224, 71,  122, 142, 42,  160, 104, 48,  247, 103, 15,  11,  138, 239,
};

// Gives -1 for anything but a hexadecimal digit, which parse detects by the sign.
int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

// The first byte seeds all eight lanes: lane n starts from the entry at (b[0] + n) & 0xFF, where
// the mask wraps 255 + 1 round to 0. Since the lanes then take the same bytes, the different
// starts are what sets them apart.
uint64_t UUID::pearsonHash(const Bytes& b)
{
    // Eight passes over the bytes, each from its own start, one byte of the
    // result each; run side by side (in registers), each byte is read once
    // for all eight.
    unsigned h0 = kPearsonTable[b[0]], h1 = kPearsonTable[(b[0] + 1) & 0xFF], h2 = kPearsonTable[(b[0] + 2) & 0xFF],
             h3 = kPearsonTable[(b[0] + 3) & 0xFF], h4 = kPearsonTable[(b[0] + 4) & 0xFF],
             h5 = kPearsonTable[(b[0] + 5) & 0xFF], h6 = kPearsonTable[(b[0] + 6) & 0xFF],
             h7 = kPearsonTable[(b[0] + 7) & 0xFF];
    // Each h is a table entry, so its xor with a byte stays within 0 to 255 and needs no mask.
    // Byte 0 was used up by the seeds.
    for (unsigned k = 1; k < 16; ++k) {
        unsigned byte = b[k];
        h0 = kPearsonTable[h0 ^ byte];
        h1 = kPearsonTable[h1 ^ byte];
        h2 = kPearsonTable[h2 ^ byte];
        h3 = kPearsonTable[h3 ^ byte];
        h4 = kPearsonTable[h4 ^ byte];
        h5 = kPearsonTable[h5 ^ byte];
        h6 = kPearsonTable[h6 ^ byte];
        h7 = kPearsonTable[h7 ^ byte];
    }
    // Each lane is widened before its shift, because shifting a 32-bit unsigned by 32 or more is
    // undefined. h0 lands in the lowest byte.
    return uint64_t(h0) | uint64_t(h1) << 8 | uint64_t(h2) << 16 | uint64_t(h3) << 24 | uint64_t(h4) << 32 |
           uint64_t(h5) << 40 | uint64_t(h6) << 48 | uint64_t(h7) << 56;
}

UUID::UUID()
{
    Bytes bytes;
    Platform::randomBytes(bytes.data(), bytes.size());
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 the variant,
    // binary 10: 0xB7 turns into 0x47 and 0xF1 into 0xB1. The other 122 bits stay random.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    setBytes(bytes);
}

// The tag selects the members' defaults, all zero and no text; the constructor without arguments
// would draw random bytes.
UUID::UUID(NullTag) {}
UUID::UUID(const Bytes& bytes) { setBytes(bytes); }
// The caller must supply 16 readable bytes; they are copied.
UUID::UUID(const uint8_t* bytes16)
{
    Bytes bytes;
    std::copy(bytes16, bytes16 + 16, bytes.begin());
    setBytes(bytes);
}

UUID::UUID(String* text)
{
    Bytes bytes;
    if (text && parse(text->text(), bytes)) {
        setBytes(bytes);
        // Must follow setBytes, which clears _text. string() then returns this same object instead
        // of building another.
        _text = text;
    }
}

UUID::UUID(const UUID& other) : _bytes(other._bytes), _hash(other._hash), _text(other._text) {}

UUID& UUID::operator=(const UUID& other)
{
    if (this != &other) {
        _bytes = other._bytes;
        _hash = other._hash;
        _text = other._text; // retains the new text before releasing the old
    }
    return *this;
}

UUID::~UUID() = default;

UUID UUID::nullUUID() { return UUID(NullTag{}); }

void UUID::initNull()
{
    _bytes.fill(0);
    _hash = 0;
    _text.reset();
}

bool UUID::isNull() const
{
    // Only the bytes count, so a UUID made from sixteen zero bytes is null too.
    for (uint8_t b : _bytes)
        if (b)
            return false;
    return true;
}

void UUID::setBytes(const Bytes& bytes)
{
    _bytes = bytes;
    _hash = pearsonHash(bytes);
    _text.reset();
}

bool UUID::parse(std::u16string_view text, Bytes& bytes)
{
    if (text.size() != 36)
        return false;
    size_t out = 0;
    // The length check and the even groups between hyphens keep pairs whole: i + 1 is at most 35,
    // and a misplaced hyphen fails in hexValue.
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-')
                return false;
            ++i;
            continue;
        }
        int hi = hexValue(text[i]);
        int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // "7F" gives 7 * 16 + 15 = 127.
        bytes[out++] = static_cast<uint8_t>(hi * 16 + lo);
        i += 2;
    }
    return out == 16;
}

String* UUID::string() const
{
    if (!_text) {
        static const char digits[] = "0123456789ABCDEF";
        std::u16string text;
        text.reserve(36);
        for (size_t i = 0; i < 16; ++i) {
            // Hyphens before bytes 4, 6, 8 and 10 fall at text positions 8, 13, 18 and 23, where
            // parse expects them.
            if (i == 4 || i == 6 || i == 8 || i == 10)
                text.push_back(u'-');
            text.push_back(static_cast<char16_t>(digits[_bytes[i] >> 4]));
            text.push_back(static_cast<char16_t>(digits[_bytes[i] & 0xF]));
        }
        // adopt takes over the reference that new gave. The UUID owns the String, so the returned
        // pointer is borrowed and can dangle once setBytes, initNull or an assignment replaces the
        // text.
        _text = adopt(new String(std::move(text)));
    }
    return _text.get();
}

} // namespace ZFoundation
