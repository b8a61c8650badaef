#pragma once

#include <cstdint>

// Positions and sizes in pixels of the form's client area, as the control
// tables give them.
struct Size
{
    int width = 0;
    int height = 0;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct Colour
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

enum class Alignment { Left, Right, Centre };
