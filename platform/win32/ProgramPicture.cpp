/*
 * Loads pictures from the program's resources and draws them with their transparency.
 * programPicture decodes a picture the first time its name is asked for and keeps it for the rest
 * of the run, so callers may hold on to the reference. A picture that can't be loaded has a null
 * bitmap, which drawPicture skips.
 */
#include "ProgramPicture.h"

#include <wincodec.h>

#include <map>
#include <string>

namespace {

// The PNG the resources hold under the name, through the system's decoder.
ProgramPicture decode(const std::string &name)
{
    ProgramPicture picture;
    const std::wstring resourceName(name.begin(), name.end());
    const HRSRC resource = FindResourceW(nullptr, resourceName.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    if (!loaded) {
        return picture;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory *factory = nullptr;
    IWICStream *stream = nullptr;
    IWICBitmapDecoder *decoder = nullptr;
    IWICBitmapFrameDecode *frame = nullptr;
    IWICBitmapSource *converted = nullptr;
    UINT width = 0;
    UINT height = 0;
    // Each step needs the object the one before it made, so the chain stops at the first failure
    // and the pointers after it stay null for the release loop below.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void **>(&factory)))
        && SUCCEEDED(factory->CreateStream(&stream))
        && SUCCEEDED(
            stream->InitializeFromMemory(static_cast<BYTE *>(LockResource(loaded)), SizeofResource(nullptr, resource)))
        && SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder))
        && SUCCEEDED(decoder->GetFrame(0, &frame))
        && SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame, &converted))
        && SUCCEEDED(converted->GetSize(&width, &height))) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = LONG(width);
        info.bmiHeader.biHeight = -LONG(height); // top row first, as the decoder gives them
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // Pixels of 4 bytes leave no padding at the end of a row, so a row 16 pixels wide is
        // exactly 64 bytes.
        if (bitmap
            && SUCCEEDED(converted->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE *>(bits)))) {
            picture = {bitmap, int(width), int(height)};
        } else if (bitmap) {
            // Without its pixels the bitmap is useless, so it is deleted and the picture stays
            // empty.
            DeleteObject(bitmap);
        }
    }
    for (IUnknown *object : std::initializer_list<IUnknown *>{converted, frame, decoder, stream, factory}) {
        if (object) {
            object->Release();
        }
    }
    return picture;
}

} // namespace

const ProgramPicture &programPicture(std::string_view name)
{
    static std::map<std::string, ProgramPicture, std::less<>> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        // A failed decode is stored as well, so a missing name is looked up in the resources only
        // once.
        found = pictures.emplace(std::string(name), decode(std::string(name))).first;
    }
    return found->second;
}

void drawPicture(HDC dc, const ProgramPicture &picture, int x, int y)
{
    if (!picture.bitmap) {
        return;
    }
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, picture.bitmap);
    // The full constant alpha of 255 leaves the blending to each pixel's own alpha. AC_SRC_ALPHA
    // expects premultiplied colours, which is why decode converts to PBGRA.
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, picture.width, picture.height, source, 0, 0, picture.width, picture.height, blend);
    // A bitmap can be in only one DC at a time, so it is taken out before the DC goes.
    SelectObject(source, old);
    DeleteDC(source);
}
