#pragma once

#include <string>
#include <string_view>

// The names a save gives its new content beside the file it replaces: the
// target's name, ".~" and six letters or digits, so that removeTemporaryFiles
// finds them again on every system and leaves the user's own files be.

// A fresh name of that form beside `target`; a taken one is met by a retry.
std::string freshTemporaryName(const std::string &target);

// True when `found`, a bare file name, is one of those names for a target
// whose bare name is `targetName`.
bool isTemporaryName(std::string_view found, std::string_view targetName);
