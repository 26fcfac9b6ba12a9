#include "platform/win32/png_image.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>

namespace inkmoss {

namespace {

// The system's own decoder (the Windows Imaging Component, there since
// Windows XP SP3) reads the PNG: the program carries no image library.
template <typename Interface>
struct ComPointer {
    Interface* pointer = nullptr;
    ~ComPointer() {
        if (pointer) pointer->Release();
    }
    Interface** put() { return &pointer; }
    Interface* operator->() const { return pointer; }
    explicit operator bool() const { return pointer != nullptr; }
};

// COM for this call, whichever thread asks; one that already has it keeps it.
struct ComForThisCall {
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComForThisCall() {
        if (SUCCEEDED(started)) CoUninitialize();
    }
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
    const ComForThisCall com;
    ComPointer<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.put()))))
        return std::nullopt;
    ComPointer<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return std::nullopt;
    // Only a PNG: the bytes are the program's own pictures, and no other
    // format's decoder has any business with them.
    ComPointer<IWICBitmapDecoder> decoder;
    ComPointer<IWICBitmapFrameDecode> frame;
    if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put())) ||
        FAILED(decoder->Initialize(stream.pointer, WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.put())))
        return std::nullopt;
    // Straight alpha, premultiplied here, so every pixel rounds the same on
    // every system.
    ComPointer<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.pointer, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 16384 || height > 16384)
        return std::nullopt;
    Pixels pixels{{static_cast<int>(width), static_cast<int>(height)}, {}};
    pixels.bytes.resize(std::size_t{width} * height * 4);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.bytes.size()), pixels.bytes.data())))
        return std::nullopt;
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
