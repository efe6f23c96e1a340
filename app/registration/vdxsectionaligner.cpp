// Automatic registration of a section onto its predecessor.
#include "app/registration/vdxsectionaligner.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/core/vdxguiguard.h"
#include "foundation/valueerror.h"
#include "image/image.h"
#include "numeric/maths.h"
#include "processing/principalaxesimageregistration.h"
#include "stack/stackslice.h"

namespace {

// The location text for the "no usable result" errors raised by both `align` and `sourceShift`.
const char* const alignWhere =
    "Registration VDXSectionAligner::align(const StackSlice&, const PixelMatrix<double>&, const "
    "PixelMatrix<double>&)";

// A shift in source pixels: loaded pixels times source over loaded size,
// truncated; a ValueError when not finite or beyond int.
int sourceShift(double loadedShift, int sourceSize, int loadedSize) {
  // Example: a loaded shift of 10.7 with source size 2000 and loaded size 500 gives 42.8,
  // truncated to 42; -10.7 gives -42. A loaded size of 0 makes the result infinite or NaN, which
  // is rejected.
  const double shift = std::trunc(loadedShift * sourceSize / loadedSize);
  if (!std::isfinite(shift) || shift < INT_MIN || shift > INT_MAX)
    throwError<ValueError>(alignWhere, "Automatic registration gave no usable result.");
  return static_cast<int>(shift);
}

}  // namespace

// Any exception from loading or conversion becomes a `ValueError` that names the section.
// `describeCurrentException` is called inside the catch so that it can see the active exception.
PixelMatrix<double> VDXSectionAligner::raster(const StackSlice& slice) {
  try {
    Image image;
    slice.load(image);
    image.make8bitsGrayscale();
    return PixelMatrix<double>(image);
  } catch (...) {
    throwError<ValueError>(
        "static PixelMatrix<double> VDXSectionAligner::raster(const StackSlice&)",
        "Cannot load image of slice " + slice.getName() + ": " +
            VDXGuiGuard::describeCurrentException().toStdString());
  }
}

// Pixel sizes are compared exactly, with no tolerance.
bool VDXSectionAligner::equalPixelSizes(const StackSlice& slice, const StackSlice& previous) {
  const PixelCalibration& a = slice.getPixelCalibration();
  const PixelCalibration& b = previous.getPixelCalibration();
  return a.getPixelWidth() == b.getPixelWidth() && a.getPixelHeight() == b.getPixelHeight();
}

void VDXSectionAligner::requireEqualPixelSizes(const StackSlice& slice,
                                               const StackSlice& previous) {
  if (!equalPixelSizes(slice, previous))
    throwError<ValueError>(
        "static void VDXSectionAligner::requireEqualPixelSizes(const StackSlice&, const "
        "StackSlice&)",
        unequalPixelSizesText({pairName(slice, previous)}));
}

std::string VDXSectionAligner::pairName(const StackSlice& slice, const StackSlice& previous) {
  return previous.getName() + " \u2192 " + slice.getName();
}

std::string VDXSectionAligner::unequalPixelSizesText(const std::vector<std::string>& pairs) {
  std::string listed;
  // Pairs are joined with ", ". An empty list gives "()" in the text.
  for (const std::string& pair : pairs) listed += (listed.empty() ? "" : ", ") + pair;
  return "Automatic registration requires both slices to have the same pixel size (" + listed +
         ").";
}

Registration VDXSectionAligner::align(const StackSlice& slice, const PixelMatrix<double>& source,
                                      const PixelMatrix<double>& target) {
  // The target and source are set first, then the registration runs. Rotation and translation are
  // read only after `run`.
  PrincipalAxesImageRegistration<double> registration;
  registration.setTarget(target);
  registration.setSource(source);
  registration.run();
  const Matrix<double>& r = registration.rotation();
  const Vector<double>& t = registration.translation();
  // The angle comes from the first row of the rotation matrix and is converted to degrees. A NaN
  // from a degenerate result is rejected below.
  const float angle = Maths::toDegrees(static_cast<float>(std::atan2(r[0][1], r[0][0])));
  if (!std::isfinite(angle))
    throwError<ValueError>(alignWhere, "Automatic registration gave no usable result.");
  // From the target's centre to the source's centre turned and moved.
  const double rows = t[0] + 0.5 * (source.getSize1() - target.getSize1());
  const double columns = t[1] + 0.5 * (source.getSize2() - target.getSize2());
  const ImageSource& image = slice.getImageSource();
  Registration result;
  result.setRotationAngle(angle);
  // The horizontal shift comes from columns (second size) and the vertical shift from rows (first
  // size). Each is scaled by the image source's size over the raster's size on that axis.
  result.setHorShift(sourceShift(columns, image.getSize2(), source.getSize2()));
  result.setVerShift(sourceShift(rows, image.getSize1(), source.getSize1()));
  return result;
}
