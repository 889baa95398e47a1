/*
 * Samples progress into a short list of points and keeps it as text in the preferences. All access
 * goes through Loaded, which returns one shared cache and decodes the text again only when the
 * preferences' revision has moved. Record and Clear change that cache in place, write the
 * preferences and then take over the new revision, so their own writes do not trigger another
 * read.
 */
#include "save/ProgressHistory.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/BigText.h"
#include "engine/core/Log.h"
#include "engine/device/PlayerPrefs.h"

namespace {
struct Cache {
  unsigned long long revision = 0;
  std::vector<ProgressHistory::Point> points;
  long long interval = ProgressHistory::FIRST_INTERVAL;
};
Cache g_cache;

// Reads the stored history again when the preferences changed since the last read.
Cache& Loaded() {
  if (g_cache.revision == PlayerPrefs::Revision()) return g_cache;
  Cache c;
  const std::string text = PlayerPrefs::GetString(ProgressHistory::KEY, "");
  std::string error;
  if (!text.empty() && !ProgressHistory::Decode(text, c.points, c.interval, error)) {
    // A damaged history is not worth stopping for: it is kept aside under another key, and the chart
    // starts over.
    PlayerPrefs::SetString(std::string(ProgressHistory::KEY) + "_damaged", text);
    // The text has already been copied to the other key, so removing it here loses nothing and
    // stops the next read from meeting the same damage.
    PlayerPrefs::DeleteKey(ProgressHistory::KEY);
    Log::Warning("the progress chart's history in the preferences is damaged (" + error + "); kept as " +
                 ProgressHistory::KEY + "_damaged, starting a new one");
    c.points.clear();
    // Decode may have filled in the interval before it failed on a later point, so it is reset
    // along with the points.
    c.interval = ProgressHistory::FIRST_INTERVAL;
  }
  // Read after the writes above, so that setting the damaged copy aside does not itself count as a
  // change.
  c.revision = PlayerPrefs::Revision();
  g_cache = std::move(c);
  return g_cache;
}

void Store(Cache& c) {
  PlayerPrefs::SetString(ProgressHistory::KEY, ProgressHistory::Encode(c.points, c.interval));
  PlayerPrefs::Save();
  // Without this the next Loaded would decode the text just written and replace the cached
  // logarithms with their four-decimal forms.
  c.revision = PlayerPrefs::Revision();
}
}  // namespace

// The reference is to the shared cache, so its contents change with a later Record, Clear or
// reread; copy the points to keep them.
const std::vector<ProgressHistory::Point>& ProgressHistory::Points() { return Loaded().points; }
long long ProgressHistory::Interval() { return Loaded().interval; }

bool ProgressHistory::Record(long long play_time, int best_floor, const BigInteger& gold) {
  Cache& c = Loaded();
  if (!c.points.empty() && play_time < c.points.back().play_time) {
    Log::Info("play time went back from " + std::to_string(c.points.back().play_time) + " s to " +
              std::to_string(play_time) + " s: another save is in use, the progress chart starts over");
    c.points.clear();
    c.interval = FIRST_INTERVAL;
  }
  // With the last point at 600 s and a gap of 60, a call at 659 s keeps nothing and one at 660 s
  // adds a point.
  if (!c.points.empty() && play_time - c.points.back().play_time < c.interval) return false;
  c.points.push_back({play_time, best_floor, Log10(gold)});
  if (static_cast<int>(c.points.size()) > MAX_POINTS) {
    // Every other point goes, the first and the newest stay.
    std::vector<Point> kept;
    for (std::size_t i = 0; i < c.points.size(); i += 2) kept.push_back(c.points[i]);
    // At 241 points the loop keeps indexes 0, 2, up to 240, which is 121 points with the newest
    // among them. The check adds the newest only when the step skipped it, as it would with an
    // even count.
    if (kept.back() != c.points.back()) kept.push_back(c.points.back());
    c.points = std::move(kept);
    // The remaining points are now about two old gaps apart, so new ones must follow at that
    // distance.
    c.interval *= 2;
  }
  Store(c);
  return true;
}

void ProgressHistory::Clear() {
  Cache& c = Loaded();
  c.points.clear();
  c.interval = FIRST_INTERVAL;
  PlayerPrefs::DeleteKey(KEY);
  PlayerPrefs::Save();
  c.revision = PlayerPrefs::Revision();
}

double ProgressHistory::Log10(const BigInteger& value) {
  if (value < 1) return 0;
  const int len = BigText::DigitCount(value);
  // Fifteen decimal digits fit a double exactly; each digit left out adds 1 to the logarithm. A
  // 20-digit number starting with 123456789012345 gives about 14.0915 + 5 = 19.0915.
  const int shown = std::min(len, 15);
  const double lead = std::stod(BigText::LeadingDigits(value, len, shown));
  return std::log10(lead) + (len - shown);
}

// "v1 <interval>" and then "<seconds>:<floor>:<log10 gold>" per point, separated by spaces.
std::string ProgressHistory::Encode(const std::vector<Point>& points, long long interval) {
  // A gap of 60 and one point at 120 s, floor 35 and 1000 gold become "v1 60 120:35:3.0000".
  std::string text = "v1 " + std::to_string(interval);
  char buf[96];
  for (const Point& p : points) {
    std::snprintf(buf, sizeof buf, " %lld:%d:%.4f", p.play_time, p.best_floor, p.gold_log10);
    text += buf;
  }
  return text;
}

bool ProgressHistory::Decode(const std::string& text, std::vector<Point>& points, long long& interval,
                             std::string& error) {
  points.clear();
  std::istringstream in(text);
  std::string version;
  if (!(in >> version) || version != "v1") {
    error = "unknown format";
    return false;
  }
  if (!(in >> interval) || interval < FIRST_INTERVAL) {
    error = "no sampling gap";
    return false;
  }
  std::string item;
  while (in >> item) {
    Point p;
    char tail = 0;
    // The trailing %c catches leftovers: "120:35:3.0x" converts four fields instead of three and
    // is refused. Equal play times may follow each other, but a smaller one may not.
    if (std::sscanf(item.c_str(), "%lld:%d:%lf%c", &p.play_time, &p.best_floor, &p.gold_log10, &tail) != 3 ||
        p.play_time < 0 || p.best_floor < 0 || !std::isfinite(p.gold_log10) || p.gold_log10 < 0 ||
        (!points.empty() && p.play_time < points.back().play_time)) {
      error = "point " + std::to_string(points.size() + 1) + " is \"" + item + "\"";
      points.clear();
      return false;
    }
    points.push_back(p);
  }
  // Record trims as soon as it exceeds MAX_POINTS, so a longer list cannot have come from it.
  if (static_cast<int>(points.size()) > MAX_POINTS) {
    error = "more than " + std::to_string(MAX_POINTS) + " points";
    points.clear();
    return false;
  }
  return true;
}
