#pragma once

// A roster that looks like a player's real one, generated the same way for
// the same size: names of 4 to 16 bytes, ICQ numbers or "none", categories
// -1 to 5, descriptions of about 200 bytes at most with commas, line breaks
// and now and then a byte above 0x7F. A save writes it back unchanged.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

inline std::string rosterFile(int records)
{
    static constexpr std::string_view Words[] = {
        "the",     "a",      "of",     "and",    "met",     "at",      "bank",    "fountain",  "guild",
        "house",   "fight",  "thief",  "mage",   "warrior", "healer",  "smith",   "dragon",    "orc",
        "gold",    "sword",  "spell",  "recall", "gate",    "vendor",  "friend",  "enemy",     "forest",
        "dungeon", "harbor", "tavern", "castle", "often",   "never",   "killed",  "looted",    "helped",
        "honest",  "liar",   "rich",   "newbie", "veteran", "evening", "weekend", "legendary",
    };
    static constexpr std::string_view High[] = {"\xE9", "\xF6", "\xDF", "\xC3\xA9", "\xE2\x82\xAC"};
    static constexpr std::string_view NameBytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-'.";

    std::mt19937 random(20260322u);
    const auto below = [&](std::uint32_t n) { return std::uint32_t(random() % n); };
    std::string file = "Korvendel 1.0 data file.\r\n";
    file.reserve(std::size_t(records) * 112 + file.size());
    for (int i = 0; i < records; ++i) {
        const std::uint32_t nameLength = 4 + below(13);
        file += NameBytes[below(52)];
        for (std::uint32_t k = 1; k < nameLength; ++k) {
            file += NameBytes[below(std::uint32_t(NameBytes.size()))];
        }
        if (below(100) == 0) {
            file += High[below(3)];
        }
        file += ',';
        file += std::to_string(int(below(7)) - 1);
        file += ',';
        file += below(100) < 12 ? std::string("none") : std::to_string(10000 + below(999990000));
        file += ',';
        if (below(100) >= 15) {
            const std::size_t start = file.size();
            const std::uint32_t length = 1 + below(200);
            while (file.size() - start < length) {
                file += Words[below(std::uint32_t(std::size(Words)))];
                const std::uint32_t after = below(100);
                file += after < 8 ? ", " : after < 12 ? ".\r\n" : " ";
            }
            if (below(100) < 3) {
                file += High[below(std::uint32_t(std::size(High)))];
            }
        }
        file += "\xFF\r\n";
    }
    return file;
}
