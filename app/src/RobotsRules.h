// The robots words of a page as the document window takes them: its boxes keep only what the
// last occurrence of each word decides, so a value that repeats its words (a megabyte of
// "noindex, noimageindex, ...") checks each box once instead of once per word.
#pragma once

#include "MetaReader.h"

#include <span>
#include <vector>

// The last occurrence of each distinct word, in the order of those last occurrences. Checking
// the boxes for these leaves them as checking them for every word would.
std::vector<RobotsWord> RobotsWordsInEffect(std::span<const RobotsWord> words);
