#pragma once

#include "gfx/Path.h"

namespace ui {

// Arc-length measuring and trimming of paths, for shape layers' strokeStart
// and strokeEnd. Curves stay curves: a trimmed cubic is the exact piece of
// the original between two parameters, found by arc length (the length of a
// cubic is integrated over a fixed number of chords, so the same path always
// trims the same).

// The length of every segment of every subpath, closing lines included.
double pathLength(const gfx::Path& path);

// The part of `path` between the fractions `start` and `end` of its length
// (each clamped to 0...1; NaN reads as 0). The whole path when start is 0 and
// end is 1; nothing when end <= start or the path has no length. A closed
// subpath that lies wholly inside the range stays closed; one cut by the
// range becomes open, its closing line kept as a line. Subpaths keep their
// order; zero-length pieces (a lone move) are dropped.
gfx::Path trimPath(const gfx::Path& path, double start, double end);

}  // namespace ui
