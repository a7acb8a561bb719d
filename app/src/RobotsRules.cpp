#include "RobotsRules.h"

#include <algorithm>
#include <array>

std::vector<RobotsWord> RobotsWordsInEffect(std::span<const RobotsWord> words) {
  constexpr size_t kKinds = 4;
  std::array<bool, kKinds> seen{};
  std::vector<RobotsWord> kept;
  // From the end: the first time a word is met there is its last occurrence.
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    const size_t kind = static_cast<size_t>(*it);
    if (kind >= kKinds || seen[kind]) continue;
    seen[kind] = true;
    kept.push_back(*it);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}
