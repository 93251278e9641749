#include "vector/polylines.h"

#include "hidden/cover_grid.h"

namespace zel::vector {

namespace {

Point at(const Segment& s, double t) {
  return {s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1)};
}

}  // namespace

std::vector<Polyline> polylines_of(std::span<const Segment> segments) {
  std::vector<Polyline> strokes;
  std::vector<hidden::Interval> visible;
  bool open = false;  // whether the last stroke ended at the end of its segment
  for (const Segment& s : segments) {
    if (s.hidden.empty()) {
      visible.assign(1, {0.0, 1.0});
    } else {
      hidden::visible_parts(s.hidden, visible);
    }
    for (const hidden::Interval& part : visible) {
      if (!s.hidden.empty() && hidden::is_sliver(part)) continue;
      const Point from = at(s, part.from);
      const Point to = part.to == 1.0 ? Point{double(s.x2), double(s.y2)} : at(s, part.to);
      if (!open || part.from != 0.0 || strokes.back().rgb != s.rgb ||
          strokes.back().points.back() != from) {
        strokes.push_back({{from}, s.rgb});
      }
      strokes.back().points.push_back(to);
      open = part.to == 1.0;
    }
    if (visible.empty()) open = false;
  }
  return strokes;
}

std::vector<HiddenPart> hidden_parts_of(std::span<const Segment> segments) {
  std::vector<HiddenPart> parts;
  for (const Segment& s : segments) {
    for (const hidden::Interval& h : s.hidden) {
      if (hidden::is_sliver(h)) continue;
      parts.push_back({at(s, h.from), at(s, h.to), at(s, 0.0), s.rgb,
                       static_cast<std::size_t>(&s - segments.data())});
    }
  }
  return parts;
}

std::vector<bool> follows_of(std::span<const Segment> segments) {
  std::vector<bool> follows(segments.size(), false);
  for (std::size_t i = 1; i < segments.size(); ++i) {
    follows[i] = segments[i].x1 == segments[i - 1].x2 && segments[i].y1 == segments[i - 1].y2;
  }
  return follows;
}

}  // namespace zel::vector
