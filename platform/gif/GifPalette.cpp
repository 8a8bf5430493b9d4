/*
 * Turns a colour histogram into at most 255 palette entries. Each non-empty bin becomes a weighted
 * point; if there are more points than entries, boxes of points are split by error, the box means
 * become centres, and the k-means passes move these. A box is only an index range into the shared
 * point array, and splitting reorders the points inside that range. The constructor builds the
 * lookup last, from the trimmed list, so its indices match colours_.
 */
#include "platform/gif/GifPalette.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace pw {
namespace {

struct Point {
  float c[3];
  float weight;
};

struct Box {
  std::size_t begin, end;
  double error;  // weighted squared error around the box mean, all channels
};

// Running totals that give the squared error without a second walk over the points: per channel it
// is q - s * s / w. Values 0 and 10 with weight 1 give q = 100, s = 10, w = 2, so 100 - 50 = 50,
// the same as 25 + 25 around the mean 5.
struct Sums {
  double w = 0, s[3] = {0, 0, 0}, q[3] = {0, 0, 0};
  void Add(const Point& p) {
    w += p.weight;
    for (int k = 0; k < 3; ++k) {
      s[k] += p.weight * p.c[k];
      q[k] += p.weight * p.c[k] * p.c[k];
    }
  }
  double Error() const {
    if (w <= 0) return 0;
    double e = 0;
    for (int k = 0; k < 3; ++k) e += q[k] - s[k] * s[k] / w;
    // Rounding can leave a tiny negative difference where the true error is zero.
    return std::max(0.0, e);
  }
  double ChannelError(int k) const { return w <= 0 ? 0 : q[k] - s[k] * s[k] / w; }
};

Sums SumOf(const std::vector<Point>& points, std::size_t begin, std::size_t end) {
  Sums sums;
  for (std::size_t i = begin; i < end; ++i) sums.Add(points[i]);
  return sums;
}

// Splits [begin, end) where the two halves' summed error is least, along the channel that
// varies most. Returns the split position (begin < split < end).
std::size_t SplitBox(std::vector<Point>& points, std::size_t begin, std::size_t end) {
  const Sums all = SumOf(points, begin, end);
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (all.ChannelError(k) > all.ChannelError(axis)) axis = k;
  // Sorting stays inside this box's range, so the ranges of the other boxes remain valid.
  std::sort(points.begin() + begin, points.begin() + end,
            [axis](const Point& a, const Point& b) { return a.c[axis] < b.c[axis]; });
  Sums left;
  std::size_t best = begin + 1;
  double best_error = -1;
  // Stops one short of the end so that the right half keeps at least one point. The right totals
  // come from subtraction, which makes each cut cheap to judge.
  for (std::size_t i = begin; i + 1 < end; ++i) {
    left.Add(points[i]);
    Sums right;
    right.w = all.w - left.w;
    for (int k = 0; k < 3; ++k) {
      right.s[k] = all.s[k] - left.s[k];
      right.q[k] = all.q[k] - left.q[k];
    }
    const double error = left.Error() + right.Error();
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best = i + 1;
    }
  }
  return best;
}

// Nearest entry among `sorted` (ordered by green): walks outwards from the query's green and
// stops each way once the green gap alone is worse than the best match.
template <typename Colour, typename Read>
int NearestSorted(const std::vector<Colour>& sorted, float r, float g, float b, Read read) {
  const int n = static_cast<int>(sorted.size());
  int hi = static_cast<int>(
      std::lower_bound(sorted.begin(), sorted.end(), g,
                       [&](const Colour& c, float value) { return read(c, 1) < value; }) -
      sorted.begin());
  int lo = hi - 1;
  // Needs a non-empty list: when the query lies past the last green, the entry below it is the
  // start.
  int best = hi < n ? hi : lo;
  float best_distance = 3 * 256.f * 256.f * 4;
  auto consider = [&](int i) {
    const float dr = read(sorted[i], 0) - r, dg = read(sorted[i], 1) - g,
                db = read(sorted[i], 2) - b;
    const float d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  };
  while (lo >= 0 || hi < n) {
    if (hi < n) {
      const float dg = read(sorted[hi], 1) - g;
      // Entries farther out have at least this green gap, so none can beat the best: with a best
      // of 25, a gap of 5 already ends this side.
      if (dg * dg >= best_distance) {
        hi = n;
      } else {
        consider(hi++);
      }
    }
    if (lo >= 0) {
      const float dg = g - read(sorted[lo], 1);
      if (dg * dg >= best_distance) {
        lo = -1;
      } else {
        consider(lo--);
      }
    }
  }
  return best;
}

struct Centre {
  float c[3];
  int id;
};

}  // namespace

GifPalette::GifPalette(std::vector<Rgb> colours) : colours_(std::move(colours)) {
  if (colours_.empty()) colours_.push_back(Rgb{});
  if (colours_.size() > kMaxColours) colours_.resize(kMaxColours);
  nearest_ = std::make_unique<GifNearestTable>(colours_);
}

GifPalette GifPalette::Build(const GifHistogram& histogram, int refine_passes) {
  std::vector<Point> points;
  for (const GifHistogram::Bin& bin : histogram.bins()) {
    // An empty bin has no mean and would divide by zero below.
    if (bin.weight <= 0) continue;
    const double w = static_cast<double>(bin.weight);
    points.push_back(Point{{static_cast<float>(bin.r / w), static_cast<float>(bin.g / w),
                            static_cast<float>(bin.b / w)},
                           static_cast<float>(w)});
  }
  auto to_rgb = [](const float* c) {
    auto channel = [](float v) {
      return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0l, 255l));
    };
    return Rgb{channel(c[0]), channel(c[1]), channel(c[2])};
  };
  // Few enough colours need no split or refinement; each bin's mean is rounded and used as it is.
  if (points.size() <= kMaxColours) {
    std::vector<Rgb> colours;
    for (const Point& p : points) colours.push_back(to_rgb(p.c));
    return GifPalette(std::move(colours));
  }

  // Split the box that holds the most error until the palette is full.
  auto by_error = [](const Box& a, const Box& b) { return a.error < b.error; };
  std::priority_queue<Box, std::vector<Box>, decltype(by_error)> boxes(by_error);
  boxes.push(Box{0, points.size(), SumOf(points, 0, points.size()).Error()});
  std::vector<Box> done;
  // A split swaps one box for two, so the total grows by one until it reaches 255 or no box is
  // left to split.
  while (!boxes.empty() && boxes.size() + done.size() < kMaxColours) {
    Box box = boxes.top();
    boxes.pop();
    if (box.end - box.begin < 2 || box.error <= 0) {
      done.push_back(box);
      continue;
    }
    const std::size_t split = SplitBox(points, box.begin, box.end);
    boxes.push(Box{box.begin, split, SumOf(points, box.begin, split).Error()});
    boxes.push(Box{split, box.end, SumOf(points, split, box.end).Error()});
  }
  while (!boxes.empty()) {
    done.push_back(boxes.top());
    boxes.pop();
  }
  std::vector<Centre> centres;
  for (const Box& box : done) {
    const Sums sums = SumOf(points, box.begin, box.end);
    Centre centre{};
    for (int k = 0; k < 3; ++k) centre.c[k] = static_cast<float>(sums.s[k] / sums.w);
    centre.id = static_cast<int>(centres.size());
    centres.push_back(centre);
  }

  // Weighted k-means: every pass moves each entry to the mean of the colours nearest to it.
  auto read = [](const Centre& c, int k) { return c.c[k]; };
  for (int pass = 0; pass < refine_passes; ++pass) {
    // The search needs green order and each pass moves the centres, so they are sorted again every
    // time; the totals below use the sorted positions.
    std::sort(centres.begin(), centres.end(),
              [](const Centre& a, const Centre& b) { return a.c[1] < b.c[1]; });
    std::vector<Sums> sums(centres.size());
    for (const Point& p : points) sums[NearestSorted(centres, p.c[0], p.c[1], p.c[2], read)].Add(p);
    for (std::size_t i = 0; i < centres.size(); ++i) {
      // A centre that no point chose keeps its colour, which also avoids a division by zero.
      if (sums[i].w <= 0) continue;
      for (int k = 0; k < 3; ++k) centres[i].c[k] = static_cast<float>(sums[i].s[k] / sums[i].w);
    }
  }
  std::vector<Rgb> colours;
  for (const Centre& c : centres) colours.push_back(to_rgb(c.c));
  return GifPalette(std::move(colours));
}

}  // namespace pw
