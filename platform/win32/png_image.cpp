#include "platform/win32/png_image.h"

#include <png.h>

#include <algorithm>

namespace inkmoss {

namespace {

// libpng's own reader over memory keeps its errors inside (no longjmp into
// our frames) and delivers blue, green, red, alpha as a DIB wants them.
struct PngReader {
    png_image image{};
    PngReader() { image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&image); }
};

void premultiply(Pixels& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.bytes.size(); i += 4) {
        const unsigned alpha = pixels.bytes[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels.bytes[i + c] = static_cast<std::uint8_t>((pixels.bytes[i + c] * alpha + 127) / 255);
    }
}

}  // namespace

std::optional<Pixels> decodePng(std::span<const unsigned char> bytes) {
    PngReader reader;
    if (!png_image_begin_read_from_memory(&reader.image, bytes.data(), bytes.size())) return std::nullopt;
    reader.image.format = PNG_FORMAT_BGRA;
    Pixels pixels{{static_cast<int>(reader.image.width), static_cast<int>(reader.image.height)}, {}};
    pixels.bytes.resize(PNG_IMAGE_SIZE(reader.image));
    if (!png_image_finish_read(&reader.image, nullptr, pixels.bytes.data(), 0, nullptr)) return std::nullopt;
    premultiply(pixels);
    return pixels;
}

HBITMAP dibSection(const Pixels& pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.size.width;
    info.bmiHeader.biHeight = -pixels.size.height;  // top-down, like the rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap) std::copy(pixels.bytes.begin(), pixels.bytes.end(), static_cast<std::uint8_t*>(bits));
    return bitmap;
}

}  // namespace inkmoss
