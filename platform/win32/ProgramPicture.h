#pragma once

#include <windows.h>

#include <string_view>

// One of the program's pictures, decoded once from the program's resources,
// with its alpha channel.
struct ProgramPicture
{
    HBITMAP bitmap = nullptr; // 32 bits a pixel, alpha premultiplied
    int width = 0;
    int height = 0;
};

// The picture of that name; an empty one where the program has none.
const ProgramPicture &programPicture(std::string_view name);
// Draws it with its top left corner at (x, y), blended with what is there.
void drawPicture(HDC dc, const ProgramPicture &picture, int x, int y);
