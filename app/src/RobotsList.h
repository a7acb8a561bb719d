// A robots value as the list it is: items separated by commas and blanks ("noarchive,
// nofollow, max-snippet:50"). A robots box adds or takes out only its own word; every other item
// and what stands between the items stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The items in the order they stand.
std::vector<std::string_view> RobotsItems(std::string_view value);

// True when an item of the value is `word` (compared without case).
bool HasRobotsItem(std::string_view value, std::string_view word);

// The value without the items that are `word`: each goes with the separator before it (the first
// item with the one after it, so that the next item takes its place).
std::string WithoutRobotsItem(std::string_view value, std::string_view word);

// The value with `word` after its last item, behind ", ".
std::string WithRobotsItem(std::string_view value, std::string_view word);
