/*
 * Makes and recognises temporary names from the same mark, length and alphabet; changing one of
 * them leaves names made before the change unrecognised.
 */
#include "TemporaryName.h"

#include <random>

namespace {

constexpr std::string_view Mark = ".~";
constexpr std::size_t Letters = 6;
constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::string freshTemporaryName(const std::string &target)
{
    std::random_device random;
    std::string name = target + std::string(Mark);
    for (std::size_t i = 0; i < Letters; ++i) {
        name += Alphabet[random() % Alphabet.size()];
    }
    return name;
}

bool isTemporaryName(std::string_view found, std::string_view targetName)
{
    // Only the save's own names: an editor's "Pelloran.dat.~10000~" is the user's.
    const std::size_t prefix = targetName.size() + Mark.size();
    // The size test comes first, so the later offsets lie inside `found`: for "a.dat" the prefix
    // is 7 and only 13-byte names go on.
    return found.size() == prefix + Letters && found.starts_with(targetName)
        && found.substr(targetName.size(), Mark.size()) == Mark
        && found.find_first_not_of(Alphabet, prefix) == std::string_view::npos;
}
