// Texts of lint findings and the nearest-name search the lint uses to name a likely typo.
#include <algorithm>
#include <map>
#include <vector>

#include "text.h"
#include "xml_gauges.h"

namespace bench {

namespace {

// Work the nearest-name search may do for one lint: a gauge that makes up tens of thousands of
// names gets its suggestions cut short instead of a check that runs for minutes.
constexpr size_t kSearchCells = size_t{200} << 20;

// The edit distance of a and b when it is below limit, else limit (cells counted in work).
size_t BoundedDistance(const std::string& a, const std::string& b, size_t limit, size_t& work) {
  const size_t la = a.size(), lb = b.size();
  if ((la > lb ? la - lb : lb - la) >= limit) return limit;
  std::vector<size_t> row(lb + 1);
  for (size_t j = 0; j <= lb; ++j) row[j] = j;
  for (size_t i = 1; i <= la; ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    size_t rowMin = row[0];
    for (size_t j = 1; j <= lb; ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
      rowMin = std::min(rowMin, row[j]);
    }
    work += lb;
    if (rowMin >= limit) return limit;  // every path is already too long
  }
  return std::min(row[lb], limit);
}

}  // namespace

std::string FindingText(const cFinding& f) {
  return (f.where.empty() ? "" : f.where + ": ") + (f.error ? "error: " : "warning: ") + f.text;
}

cNameIndex::cNameIndex(const std::set<std::string>& names) {
  for (const std::string& n : names) byLength_[Lowered(n).size()].emplace_back(Lowered(n), n);
}

std::string cNameIndex::Closest(const std::string& name) const {
  const std::string folded = Lowered(name);
  std::string best;
  size_t bestDistance = std::max<size_t>(2, folded.size() / 3) + 1;
  // Nearest lengths first: a close name has a close length, and the bound shrinks as one is found.
  // A tie goes to the name first in order, as a scan of the sorted names finds it.
  for (size_t delta = 0; best.empty() ? delta < bestDistance : delta <= bestDistance; ++delta) {
    for (int side = 0; side < (delta == 0 ? 1 : 2); ++side) {
      if (side == 0 && delta > folded.size()) continue;
      const size_t length = side == 0 ? folded.size() - delta : folded.size() + delta;
      auto bucket = byLength_.find(length);
      if (bucket == byLength_.end()) continue;
      for (const auto& [lowered, original] : bucket->second) {
        if (work_ > kSearchCells) return best;
        ++work_;
        if (original == name) continue;
        const size_t limit = best.empty() ? bestDistance : bestDistance + 1;
        const size_t d = BoundedDistance(folded, lowered, limit, work_);
        if (d < bestDistance || (!best.empty() && d == bestDistance && original < best)) {
          bestDistance = d;
          best = original;
        }
      }
    }
  }
  return best;
}

std::string ClosestName(const std::string& name, const std::set<std::string>& names) {
  return cNameIndex(names).Closest(name);
}

}  // namespace bench
