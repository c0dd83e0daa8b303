// A small test picture and its clipboard forms (a 32-bit DIB and a PNG file),
// made without any image library so a reader can check them byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testpicture {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB per pixel, rows from the top
};

// Five by three pixels, each of its own colour, so a flipped or shifted
// picture never matches.
inline Picture make()
{
    Picture p;
    p.width = 5;
    p.height = 3;
    const uint32_t colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff, 0x123456, 0x654321,
                                0xabcdef, 0xfedcba, 0x808080, 0x000000, 0xffffff, 0x7f0000, 0x007f00};
    p.rgb.assign(std::begin(colours), std::end(colours));
    return p;
}

namespace detail {

inline void put32le(std::vector<unsigned char> &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void put16le(std::vector<unsigned char> &out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

inline void put32be(std::vector<unsigned char> &out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline uint32_t read32le(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline uint32_t crc32(const unsigned char *data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

inline void putChunk(std::vector<unsigned char> &out, const char *type, const std::vector<unsigned char> &data)
{
    put32be(out, uint32_t(data.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32be(out, crc32(typed.data(), typed.size()));
}

} // namespace detail

// The picture as a packed DIB: BITMAPINFOHEADER, then 32-bit BGRX rows from
// the bottom up, as CF_DIB holds it.
inline std::vector<unsigned char> dib(const Picture &p)
{
    std::vector<unsigned char> out;
    detail::put32le(out, 40);                               // biSize
    detail::put32le(out, uint32_t(p.width));                // biWidth
    detail::put32le(out, uint32_t(p.height));               // biHeight: bottom-up
    detail::put16le(out, 1);                                // biPlanes
    detail::put16le(out, 32);                               // biBitCount
    detail::put32le(out, 0);                                // biCompression: BI_RGB
    detail::put32le(out, uint32_t(p.width * p.height * 4)); // biSizeImage
    for (int i = 0; i < 4; ++i)
        detail::put32le(out, 0); // resolution and palette sizes
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x)
            detail::put32le(out, p.rgb[size_t(y * p.width + x)]);
    }
    return out;
}

// The picture as a PNG file (RGB, stored without compression).
inline std::vector<unsigned char> png(const Picture &p)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < p.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.rgb[size_t(y * p.width + x)];
            raw.push_back(static_cast<unsigned char>(c >> 16));
            raw.push_back(static_cast<unsigned char>(c >> 8));
            raw.push_back(static_cast<unsigned char>(c));
        }
    }
    std::vector<unsigned char> zlib = {0x78, 0x01, 0x01}; // one final stored block
    detail::put16le(zlib, uint16_t(raw.size()));
    detail::put16le(zlib, uint16_t(~raw.size()));
    zlib.insert(zlib.end(), raw.begin(), raw.end());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    detail::put32be(zlib, b << 16 | a);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    detail::put32be(header, uint32_t(p.width));
    detail::put32be(header, uint32_t(p.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    detail::putChunk(out, "IHDR", header);
    detail::putChunk(out, "IDAT", zlib);
    detail::putChunk(out, "IEND", {});
    return out;
}

// True when 32-bit BGRX rows from the bottom up show the picture.
inline bool bottomUpBgrMatches(const std::vector<unsigned char> &pixels, const Picture &p)
{
    if (pixels.size() < size_t(p.width) * p.height * 4)
        return false;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t got = detail::read32le(&pixels[size_t(((p.height - 1 - y) * p.width + x) * 4)]) & 0xffffff;
            if (got != p.rgb[size_t(y * p.width + x)])
                return false;
        }
    }
    return true;
}

// True when a packed DIB of 32 bits per pixel, uncompressed or with the
// usual BGR bit fields, shows the picture.
inline bool dibShows(const std::vector<unsigned char> &bytes, const Picture &p)
{
    if (bytes.size() < 40)
        return false;
    const uint32_t headerSize = detail::read32le(&bytes[0]);
    const int32_t width = int32_t(detail::read32le(&bytes[4]));
    const int32_t height = int32_t(detail::read32le(&bytes[8]));
    const uint16_t bits = uint16_t(bytes[14] | bytes[15] << 8);
    const uint32_t compression = detail::read32le(&bytes[16]);
    if (width != p.width || (height != p.height && height != -p.height) || bits != 32)
        return false;
    size_t offset = headerSize;
    if (compression == 3 && headerSize == 40) // BI_BITFIELDS: three masks follow a plain header
        offset += 12;
    else if (compression != 0 && compression != 3)
        return false;
    if (bytes.size() < offset)
        return false;
    std::vector<unsigned char> pixels(bytes.begin() + std::ptrdiff_t(offset), bytes.end());
    if (height < 0) { // top-down: turn the rows around
        std::vector<unsigned char> flipped;
        const size_t row = size_t(p.width) * 4;
        if (pixels.size() < row * size_t(p.height))
            return false;
        for (int y = p.height - 1; y >= 0; --y)
            flipped.insert(flipped.end(), pixels.begin() + std::ptrdiff_t(y * row),
                           pixels.begin() + std::ptrdiff_t((y + 1) * row));
        pixels.swap(flipped);
    }
    return bottomUpBgrMatches(pixels, p);
}

} // namespace testpicture
