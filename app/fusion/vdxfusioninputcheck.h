// VDXFusionInputCheck: what keeps a normalisation from running, and the
// words that tell the user why, for the engine and its configuration
// dialog alike.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/fusion/vdxfusionconfig.h"
#include "app/fusion/vdxfusionstacksnapshot.h"

// A run that aligns, registers or warps refuses, in this order: a
// registration of fewer than two stacks; a stack without contours of a
// reference structure (its first model of that name absent, or with no
// contour left); a model that the run takes with coordinates that are not
// finite or lie more than kFarthestCoordinate units from the origin. A run
// with every step off only resamples and averages, which none of these
// stops. Each reason names the stack and the structure or model and says
// what to do; names are quoted and cut where too long to lay out
// (VDXShownText). The configuration dialog refuses what the selection
// alone decides before OK with the same sentences, and runs fault() on OK.
// Any thread; fault() reads only the snapshots.
class VDXFusionInputCheck {
 public:
  // The registrations and warps compute in single precision with squares
  // and cubes of the coordinates: a specimen as flat as sections are, its
  // in-plane size blown up by a wrong pixel size, makes their
  // decompositions fail from about 1e9 units on. 1e8 units is 100 m in
  // micrometres and 10 cm in nanometres.
  static constexpr float kFarthestCoordinate = 1e8f;

  // The first reason above for a run of `config` on `stacks` (one snapshot
  // per configured stack, in order); empty when it may run.
  static QString fault(const VDXFusionConfig<float>& config,
                       const std::vector<VDXFusionStackSnapshot>& stacks);

  // "The registration needs two stacks or more, and only "a" was chosen."
  // ("none was chosen" without any), for `chosen` holding fewer than two
  // stack names; the remedy is the caller's, as it depends on where the
  // user reads it.
  static QString tooFewStacks(const std::vector<std::string>& chosen);
  // "Stack "b" has no contour of " + what + "."
  static QString noContour(const std::string& stack, const QString& what);
  // A name as the user reads it in a message: in double quotes, cut where
  // too long to lay out.
  static QString quoted(const std::string& name);
};
