// The view transform: the rotation matrix of the viewing direction, and the projection and drawing
// of one frame.
#include "viewer/projection.h"

#include <algorithm>
#include <cmath>

#include "viewer/arith16.h"
#include "viewer/display_modes.h"
#include "viewer/divisor.h"
#include "viewer/hidden_lines.h"
#include "viewer/viewing_loop.h"
#include "viewer/viewport.h"

namespace zel {

double slon, clon, slat, clat;
int16_t tr[9];
std::vector<DrawnSegment>* frame_segments = nullptr;

namespace {

// Each entry truncates toward zero; -128.0 * 0.0 is -0.0 and becomes 0.
int16_t entry(double value) {
  return static_cast<int16_t>(value);
}

// The dot product of a matrix row with a point, formed in 32 bits; its low 16 bits are the sum of
// 16-bit products and 16-bit additions.
int32_t dot(int16_t a, int16_t b, int16_t c, const Point3& p) {
  return int32_t{a} * p.x + int32_t{b} * p.y + int32_t{c} * p.z;
}

// What a frame's projection reads, copied once: the screen points it writes are 16-bit values
// like these, so read in place each would be read again for every point. The depth's divisor DIST
// is the same for every point and becomes a multiplication.
//
// In a mode whose sums can all leave 16 bits (Hercules: a point 270 units out along a full-length
// row gives 34,560) the sums stay 32-bit, so such a point lands where the geometry puts it rather
// than wrapping to the far side of the centre; there the depth's quotient is held below 128, so
// that no point, however far out, brings d to zero or below. In every other mode each sum is the
// 16-bit value it is on the original machine, and d stays positive because DIST is large enough:
// a 16-bit depth over DIST is at most 45 in size.
//
// Zoomed, the quotients by d are scaled in floating point before they truncate, so that a zoom
// moves no point more than the truncation does; at a zoom of 1 the arithmetic is the program's.
struct Frame {
  int16_t m[9];
  Divisor dist;
  int16_t xcentre, arn, ard, halfht;
  bool wide_sums;
  double zoom;
};

int32_t sum(const Frame& f, int32_t value) {
  return f.wide_sums ? value : wrap16(value);
}

// The viewport's half-width times the largest zoom lies well inside 16 bits; the clamp keeps the
// conversion defined for a point beyond that.
int16_t place(double offset, int16_t centre) {
  return static_cast<int16_t>(std::clamp(offset, -30000.0, 30000.0) + centre);
}

Point2 zoomed(const Frame& f, const Point3& p, int32_t d) {
  const int16_t* m = f.m;
  const double x = f.zoom * sum(f, dot(m[0], m[1], 0, p)) / d;
  const double up = f.zoom * sum(f, -sum(f, dot(m[6], m[7], m[8], p))) / d;
  return {place(std::trunc(x), f.xcentre), place(std::trunc(up * f.arn / f.ard), f.halfht)};
}

Point2 project(const Frame& f, const Point3& p, int16_t perspective) {
  const int16_t* m = f.m;
  int32_t d = 128;
  if (perspective != 0) {
    const int32_t depth = f.dist.divide(sum(f, dot(m[3], m[4], m[5], p)));
    d = f.wide_sums ? 128 - std::min(depth, 127) : sub16(128, wrap16(depth));
  }
  if (f.zoom != 1.0) [[unlikely]]
    return zoomed(f, p, d);
  const int16_t sx = add16(wrap16(sum(f, dot(m[0], m[1], 0, p)) / d), f.xcentre);
  int16_t t = wrap16(sum(f, -sum(f, dot(m[6], m[7], m[8], p))) / d);
  t = mul16(t, f.arn);
  const int16_t sy = add16(div16(t, f.ard), f.halfht);
  return {sx, sy};
}

// A record whose point number has no screen point is skipped: it neither draws nor moves the pen.
// The pen starts at the first record that names a point. With kTap, each segment also goes into
// tap as it goes to DRAW.
template <bool kTap>
void draw_records(int16_t n_points, int16_t n_lines, const LineRecord* lns,
                  const Point2* screen_points, int16_t page, std::vector<DrawnSegment>* tap) {
  const bool zoomed = zoom != 1.0;
  const DrawRoutine draw = zoomed ? draw_in_viewport : DRAW;
  const auto names_a_point = [n_points](const LineRecord& r) {
    return r.point >= 1 && r.point <= n_points;
  };
  int i = 0;
  while (i < n_lines && !names_a_point(lns[i])) ++i;
  int16_t pen = i < n_lines ? lns[i].point : 0;
  for (; i < n_lines; ++i) {
    const LineRecord record = lns[i];
    if (!names_a_point(record)) continue;
    if (record.colour != 0) {
      const Point2 from = screen_points[pen];
      const Point2 to = screen_points[record.point];
      if constexpr (kTap) {
        DrawnSegment drawn{from.x, from.y, to.x, to.y, record.colour};
        if (!zoomed || clip_to_viewport(drawn)) tap->push_back(std::move(drawn));
      }
      draw(from.x, from.y, to.x, to.y, record.colour, page);
    }
    pen = record.point;
  }
}

Frame frame_of(const int16_t* matrix) {
  Frame frame{{}, Divisor(DIST), XCENTRE, ARN, ARD, halfht, 64.0 * WIDTH > INT16_MAX, zoom};
  std::copy(matrix, matrix + 9, frame.m);
  return frame;
}

}  // namespace

Point2 screen_point(const int16_t* matrix, const Point3& p, int16_t perspective) {
  return project(frame_of(matrix), p, perspective);
}

void build_matrix() {
  slon = std::sin(lon);
  clon = std::cos(lon);
  slat = std::sin(lat);
  clat = std::cos(lat);
  tr[0] = entry(128.0 * clon);
  tr[1] = entry(-128.0 * slon);
  tr[3] = entry(128.0 * clat * slon);
  tr[4] = entry(128.0 * clat * clon);
  tr[5] = entry(128.0 * slat);
  tr[6] = entry(-128.0 * slat * slon);
  tr[7] = entry(-128.0 * slat * clon);
  tr[8] = entry(128.0 * clat);
}

void plot(const int16_t* matrix, int16_t n_points, const Point3* pts, int16_t n_lines,
          const LineRecord* lns, Point2* screen_points, int16_t page, int16_t perspective,
          HiddenLineState* hidden) {
  const Frame frame = frame_of(matrix);
  for (int k = 1; k <= n_points; ++k) {
    screen_points[k] = project(frame, pts[k - 1], perspective);
  }

  if (hidden != nullptr && hidden_frame_wanted(*hidden)) [[unlikely]] {
    if (frame_segments != nullptr) frame_segments->clear();
    draw_hidden_frame(*hidden, matrix, n_lines, lns, screen_points, page, perspective,
                      frame_segments);
  } else if (frame_segments != nullptr) [[unlikely]] {
    frame_segments->clear();
    draw_records<true>(n_points, n_lines, lns, screen_points, page, frame_segments);
  } else {
    draw_records<false>(n_points, n_lines, lns, screen_points, page, nullptr);
  }
  DISPLAY(page);
}

}  // namespace zel
