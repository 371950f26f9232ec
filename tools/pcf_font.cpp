// Converts an 8-pixel-wide bitmap font in X11's PCF format (optionally gzipped) into a C++
// header holding the 8 x 16 cells of character codes 32 to 127, one byte per row, bit 7 leftmost.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each table type is a single bit, and the file's directory names its tables by these values.
constexpr uint32_t kMetrics = 1u << 2, kBitmaps = 1u << 3, kEncodings = 1u << 5, kAccelerators = 1u << 1,
                   kBdfAccelerators = 1u << 8;

// Returns the whole file in memory. zlib's gzread passes data without a gzip header through
// unchanged, so plain and compressed fonts take the same path.
std::vector<uint8_t> read_gz(const char* path) {
    gzFile f = gzopen(path, "rb");
    if (!f) throw std::runtime_error(std::string("cannot open ") + path);
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
    gzclose(f);
    // Checked after closing, so the handle is released on failure too; n is 0 at a normal end and
    // negative on an error.
    if (n < 0) throw std::runtime_error(std::string("cannot read ") + path);
    return data;
}

// A cursor over one table of the font. The constructor reads the table's format word, which is
// little-endian in every table, and bit 2 of it then sets the byte order for i16 and i32. It keeps
// a reference to the data, so the vector must outlive it.
class Reader {
public:
    Reader(const std::vector<uint8_t>& d, size_t at) : d_(d), at_(at) {
        format_ = u32le();
        big_ = (format_ & 4) != 0;
    }
    uint32_t format() const { return format_; }
    uint8_t u8() { return byte(at_++); }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = big_ ? (v << 8) | u8() : v | uint32_t(u8()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    int16_t i16() {
        const uint16_t a = u8(), b = u8();
        return static_cast<int16_t>(big_ ? (a << 8) | b : (b << 8) | a);
    }
    size_t at() const { return at_; }
    // Every read of the cursor ends here, so a table that runs past the end of the file throws
    // instead of reading beyond the buffer.
    uint8_t byte(size_t i) const {
        if (i >= d_.size()) throw std::runtime_error("font file is truncated");
        return d_[i];
    }

private:
    uint32_t u32le() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(byte(at_++)) << (8 * i);
        return v;
    }
    const std::vector<uint8_t>& d_;
    size_t at_;
    uint32_t format_ = 0;
    bool big_ = false;
};

struct Metric {
    int left, ascent, descent;
};

}  // namespace

int main(int argc, char** argv) try {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FONT.pcf[.gz] OUTPUT.h\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> d = read_gz(argv[1]);
    if (d.size() < 8 || d[0] != 1 || d[1] != 'f' || d[2] != 'c' || d[3] != 'p') throw std::runtime_error("not a PCF font");
    // Uses at(), so a directory cut short throws and ends in main's handler.
    auto le32 = [&](size_t i) { return uint32_t(d.at(i)) | uint32_t(d.at(i + 1)) << 8 | uint32_t(d.at(i + 2)) << 16 | uint32_t(d.at(i + 3)) << 24; };
    size_t metrics = 0, bitmaps = 0, encodings = 0, accel = 0;
    for (uint32_t t = 0, n = le32(4); t < n; ++t) {
        // The directory starts after the 8-byte header and has 16-byte entries with the offset in
        // the last four: entry 2 begins at 40 and its offset is at 52.
        const size_t e = 8 + 16 * t;
        const uint32_t type = le32(e), offset = le32(e + 12);
        if (type == kMetrics) metrics = offset;
        if (type == kBitmaps) bitmaps = offset;
        if (type == kEncodings) encodings = offset;
        // The BDF accelerators win whichever order the tables come in: they overwrite an earlier
        // find, while the plain ones only fill an empty slot.
        if (type == kBdfAccelerators || (type == kAccelerators && !accel)) accel = offset;
    }
    if (!metrics || !bitmaps || !encodings || !accel) throw std::runtime_error("PCF font lacks a table");

    Reader ar(d, accel);
    // Steps over eight one-byte fields to reach the font ascent.
    for (int i = 0; i < 8; ++i) ar.u8();
    const int font_ascent = ar.i32();

    Reader mr(d, metrics);
    std::vector<Metric> m;
    // Compressed metrics have a 16-bit count and one byte per value, biased by 0x80, so 0x87 means
    // 7. The discarded reads here and below keep the cursor aligned with the fields.
    if (mr.format() & 0x100) {
        const int n = mr.i16();
        for (int i = 0; i < n; ++i) {
            const int left = mr.u8() - 0x80;
            mr.u8();
            mr.u8();
            const int ascent = mr.u8() - 0x80, descent = mr.u8() - 0x80;
            m.push_back({left, ascent, descent});
        }
    } else {
        const int n = mr.i32();
        for (int i = 0; i < n; ++i) {
            const int left = mr.i16();
            mr.i16();
            mr.i16();
            const int ascent = mr.i16(), descent = mr.i16();
            mr.i16();
            m.push_back({left, ascent, descent});
        }
    }

    Reader br(d, bitmaps);
    const int glyphs = br.i32();
    std::vector<int32_t> offsets(glyphs);
    for (auto& o : offsets) o = br.i32();
    // Four total sizes, one per possible row padding, stand between the offsets and the bitmap
    // data.
    for (int i = 0; i < 4; ++i) br.i32();
    const size_t data = br.at();
    // Bytes from one row to the next: the low two format bits give 1, 2, 4 or 8.
    const int pad = 1 << (br.format() & 3);
    const bool msbit = (br.format() & 8) != 0;

    Reader er(d, encodings);
    const int min2 = er.i16(), max2 = er.i16(), min1 = er.i16(), max1 = er.i16();
    er.i16();
    if (min1 != 0 || max1 != 0) throw std::runtime_error("expected a single-byte font");
    std::vector<int> index(max2 - min2 + 1);
    // The cast keeps the missing-glyph mark as 0xFFFF; as a signed value it would be -1 and slip
    // past the test below.
    for (auto& ix : index) ix = static_cast<uint16_t>(er.i16());

    uint8_t cells[96][16] = {};
    for (int code = 32; code < 128; ++code) {
        if (code < min2 || code > max2) continue;
        const int g = index[code - min2];
        if (g == 0xFFFF || g >= glyphs || g >= static_cast<int>(m.size())) continue;
        const Metric& gm = m[g];
        for (int row = 0; row < gm.ascent + gm.descent; ++row) {
            // Lines glyphs up on a common baseline: with a font ascent of 12 and a glyph ascent of
            // 9, the first row lands on cell row 3. Rows outside the 16 are dropped.
            const int y = font_ascent - gm.ascent + row;
            if (y < 0 || y >= 16) continue;
            // Only the first byte of a row is read, so pixels beyond the eighth are lost.
            uint8_t bits = br.byte(data + offsets[g] + static_cast<size_t>(row) * pad);
            if (!msbit) {
                uint8_t r = 0;
                // Mirrors the byte so that bit 7 is leftmost: 0x01 becomes 0x80.
                for (int i = 0; i < 8; ++i) r |= ((bits >> i) & 1) << (7 - i);
                bits = r;
            }
            // Applies the left bearing as a shift: with left = 2, 0xC0 becomes 0x30. Bits pushed
            // out of the byte are cut off.
            cells[code - 32][y] = gm.left >= 0 ? bits >> gm.left : bits << -gm.left;
        }
    }

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    std::fprintf(out, "// Generated from %s. Codes 32..127, 16 rows each, bit 7 is the leftmost pixel.\n", argv[1]);
    std::fprintf(out, "#pragma once\n#include <cstdint>\ninline constexpr uint8_t kFont8x16[96][16] = {\n");
    for (const auto& cell : cells) {
        std::fprintf(out, "    {");
        for (int r = 0; r < 16; ++r) std::fprintf(out, "0x%02x%s", cell[r], r < 15 ? ", " : "");
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
    // Buffered output may fail only when flushed, so the result of closing decides the exit
    // status.
    return std::fclose(out) == 0 ? 0 : 1;
} catch (const std::exception& e) {
    std::fprintf(stderr, "pcf_font: %s\n", e.what());
    return 1;
}
