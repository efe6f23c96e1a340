// DemoStack: the layout of the demo's sections, the drawing of their
// images and the stack that describes them.
#include "demo/demostack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/filewriteerror.h"
#include "foundation/lengthunit.h"
#include "geometry/vertices.h"
#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/imagewriter.h"
#include "image/pixelcalibration.h"
#include "image/voxelcalibration.h"
#include "image/voxelmatrix.h"
#include "stack/model.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackslice.h"
#include "stack/stackwriter.h"

namespace {

using Point = DemoStack::Point;

const char* const kWhere = "std::string DemoStack::write(const std::string&) const";

constexpr int kSections = 12;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kAspectRows = 512;
constexpr float kPixelSize = 0.5f;  // micrometres, square
constexpr float kSpacing = 4.0f;    // micrometres
constexpr int kMicrometreScale = -6;

// The specimen in the frame of a plain section's pixels, which is the
// stack's frame: the ellipse's centre and its radii at the equator, and the
// ellipsoid's equator depth and half-height in micrometres.
constexpr Point kCentre{480.0, 400.0};
constexpr double kRadiusX = 300.0;
constexpr double kRadiusY = 200.0;
constexpr double kEquatorDepth = 22.0;
constexpr double kHalfHeight = 30.0;
// Inside the core, then two on the background clear of the largest ellipse.
constexpr Point kSpots[] = {{510.0, 380.0}, {880.0, 140.0}, {150.0, 640.0}};

// The registration that brings the registered section's image back onto
// the stack's frame.
constexpr float kRegisteredAngle = 10.0f;  // degrees
constexpr int kRegisteredShiftX = 36;
constexpr int kRegisteredShiftY = -24;

// Mean grey levels on the 8-bit scale and the noise's half-width.
constexpr double kBackgroundLevel = 40.0;
constexpr double kBackgroundRise = 40.0;  // from the left edge to the right one
constexpr double kBackgroundFall = 10.0;  // from the top edge to the bottom one
constexpr double kBodyLevel = 190.0;
constexpr double kCoreLevel = 15.0;
constexpr double kSpotLevel = 250.0;
constexpr double kNoise = 4.0;
constexpr std::uint64_t kNoiseSeed = 0x5eed0f5ec7105ULL;

static_assert(DemoStack::kBackground.low == kBackgroundLevel - kNoise &&
                  DemoStack::kBackground.high ==
                      kBackgroundLevel + kBackgroundRise + kBackgroundFall + kNoise,
              "background range");
static_assert(DemoStack::kBody.low == kBodyLevel - kNoise &&
                  DemoStack::kBody.high == kBodyLevel + kNoise,
              "body range");
static_assert(DemoStack::kCore.low == kCoreLevel - kNoise &&
                  DemoStack::kCore.high == kCoreLevel + kNoise,
              "core range");
static_assert(DemoStack::kSpot.low == kSpotLevel - kNoise &&
                  DemoStack::kSpot.high == kSpotLevel + kNoise,
              "spot range");

constexpr int kContourVertices = 96;
constexpr double kPi = 3.141592653589793;

// The ellipse's radii at a depth, relative to those at the equator.
double radiusScale(double depth) {
  const double z = (depth - kEquatorDepth) / kHalfHeight;
  return std::sqrt(1.0 - z * z);
}

// The affine map from a section's image pixels to the stack's frame: the
// stack reconstruction's map, in the pixels of a plain section with rows
// downwards, for a section whose registration is the only one up to it.
// The pixel sizes scale about the image's centre, then the registration
// turns by its angle about that centre and shifts by its pixels.
struct FrameMap {
  double m[2][2];
  double t[2];

  explicit FrameMap(const DemoStack::Section& s) {
    const double sx = s.pixelWidth / kPixelSize;
    const double sy = s.pixelHeight / kPixelSize;
    const double angle = s.registration.getRotationAngle() * kPi / 180.0;
    const double c = std::cos(angle);
    const double n = std::sin(angle);
    m[0][0] = c * sx;
    m[0][1] = -n * sy;
    m[1][0] = n * sx;
    m[1][1] = c * sy;
    const Point half = linear(Point{s.width / 2.0, s.height / 2.0});
    t[0] = kWidth / 2.0 + s.registration.getHorShift() * sx - half.x;
    t[1] = kHeight / 2.0 + s.registration.getVerShift() * sy - half.y;
  }

  Point linear(Point p) const {
    return {m[0][0] * p.x + m[0][1] * p.y, m[1][0] * p.x + m[1][1] * p.y};
  }
  Point operator()(Point p) const {
    const Point q = linear(p);
    return {q.x + t[0], q.y + t[1]};
  }
  Point inverseLinear(Point p) const {
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    return {(m[1][1] * p.x - m[0][1] * p.y) / det, (m[0][0] * p.y - m[1][0] * p.x) / det};
  }
  Point inverse(Point p) const { return inverseLinear(Point{p.x - t[0], p.y - t[1]}); }
};

// A value in [-1, 1) fixed by the image and the pixel (the splitmix64
// finaliser of their bits).
double noise(std::uint64_t image, int x, int y) {
  std::uint64_t h = kNoiseSeed ^ (image << 42) ^ (static_cast<std::uint64_t>(y) << 21) ^
                    static_cast<std::uint64_t>(x);
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return static_cast<double>(h >> 11) * 0x1.0p-52 - 1.0;
}

// The specimen's grey level without noise at a point of the frame, on a
// section whose radii are `scale` times the equator's.
double specimenLevel(Point p, double scale) {
  for (const Point& spot : kSpots) {
    const double dx = p.x - spot.x;
    const double dy = p.y - spot.y;
    if (dx * dx + dy * dy <= DemoStack::kSpotRadius * DemoStack::kSpotRadius) return kSpotLevel;
  }
  const double u = (p.x - kCentre.x) / (kRadiusX * scale);
  const double v = (p.y - kCentre.y) / (kRadiusY * scale);
  const double r2 = u * u + v * v;
  if (r2 < DemoStack::kCoreFraction * DemoStack::kCoreFraction) return kCoreLevel;
  if (r2 <= 1.0) return kBodyLevel;
  const double across = std::clamp(p.x / kWidth, 0.0, 1.0);
  const double down = std::clamp(p.y / kHeight, 0.0, 1.0);
  return kBackgroundLevel + kBackgroundRise * across + kBackgroundFall * down;
}

// The grey levels (8-bit scale, noise included) of a section's image, row
// after row; `image` keys the noise.
std::vector<double> drawLevels(const DemoStack::Section& s, std::uint64_t image) {
  const FrameMap map(s);
  const double scale = radiusScale(s.depth);
  std::vector<double> levels(static_cast<std::size_t>(s.width) * s.height);
  std::size_t k = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      levels[k++] = specimenLevel(map(Point{double(x), double(y)}), scale) +
                    kNoise * noise(image, x, y);
  return levels;
}

void writeTiff(const DemoStack::Section& s, const std::vector<double>& levels,
               const std::string& path) {
  const bool wide = s.storage == DemoStack::Storage::Tiff16;
  Image image(s.width, s.height, wide ? 16 : 8);
  unsigned char* data = image.getData();
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (wide) {
      const auto value = static_cast<std::uint16_t>(std::lround(levels[k] * 257.0));
      std::memcpy(data + 2 * k, &value, sizeof value);
    } else {
      data[k] = static_cast<unsigned char>(std::lround(levels[k]));
    }
  }
  ImageWriter().write(image, path, true);
}

// Plane 0 of the volume stays black, so that showing the wrong plane is
// plain to see; plane 1 holds whole grey levels, which read back as they are.
void writeVolume(const DemoStack::Section& s, const std::vector<double>& levels,
                 const std::string& path) {
  VoxelMatrix<float> volume(s.height, s.width, 2);
  LengthUnit micrometre;
  micrometre.setScale(kMicrometreScale);
  VoxelCalibration calibration;
  calibration.setLengthUnit(micrometre);
  calibration.setVoxelSize(Vector<float>{s.pixelHeight, s.pixelWidth, kSpacing});
  volume.setVoxelCalibration(calibration);
  for (int i = 0; i < s.height; ++i)
    for (int j = 0; j < s.width; ++j) {
      volume(i, j, 0) = 0.0f;
      volume(i, j, 1) =
          static_cast<float>(std::lround(levels[static_cast<std::size_t>(i) * s.width + j]));
    }
  volume.save(path, true);
}

Vertices<int> roundedPixels(const std::vector<Point>& points) {
  Vertices<int> pixels(2, static_cast<int>(points.size()), 0, 0);
  for (std::size_t k = 0; k < points.size(); ++k)
    pixels[static_cast<int>(k)] = Vector<int>{static_cast<int>(std::lround(points[k].x)),
                                              static_cast<int>(std::lround(points[k].y))};
  return pixels;
}

// The outline's vertices, counter-clockwise in (column, row) as contours
// are stored.
std::vector<Point> outline(const DemoStack::Section& s) {
  std::vector<Point> points;
  for (int k = 0; k < kContourVertices; ++k) {
    const double t = 2.0 * kPi * k / kContourVertices;
    points.push_back(s.ellipsePoint(std::cos(t), std::sin(t)));
  }
  return points;
}

Model& addModel(Stack& stack, const std::string& name, MPrimitive geometry,
                const Vector<int>& colour) {
  auto model = std::make_unique<Model>();
  model->setName(name);
  model->getProperties().setGeometry(geometry);
  model->getItemProperties().setColor(colour);
  return stack.addModel(std::move(model));
}

void addItem(Model& model, StackSlice& slice, const std::vector<Point>& points) {
  auto item = std::make_unique<ModelItem>();
  item->setModel(model);
  item->setSlice(slice);
  item->setVertices(roundedPixels(points));
  item->attach();
  item.release();  // the model's and the section's lists own it now
}

}  // namespace

DemoStack::Point DemoStack::Section::ellipsePoint(double u, double v) const {
  return {centre.x + u * axisU.x + v * axisV.x, centre.y + u * axisU.y + v * axisV.y};
}

DemoStack::DemoStack() {
  for (int i = 0; i < kSections; ++i) {
    Section s;
    s.name = (i < 9 ? "s0" : "s") + std::to_string(i + 1);
    s.fileName = s.name + ".tif";
    s.storage = (i == 3 || i == 4) ? Storage::Tiff16 : Storage::Tiff8;
    s.plane = -1;
    s.width = kWidth;
    s.height = kHeight;
    s.pixelWidth = kPixelSize;
    s.pixelHeight = kPixelSize;
    s.depth = kSpacing * static_cast<float>(i);
    if (i == kAspectSection) {
      s.height = kAspectRows;
      s.pixelHeight = kPixelSize * kHeight / kAspectRows;
    } else if (i == kVolumeSection) {
      s.fileName = "volume.vm";
      s.storage = Storage::VolumePlane;
      s.plane = 1;
    } else if (i == kRegisteredSection) {
      s.registration.setRotationAngle(kRegisteredAngle);
      s.registration.setHorShift(kRegisteredShiftX);
      s.registration.setVerShift(kRegisteredShiftY);
    }
    const FrameMap map(s);
    const double scale = radiusScale(s.depth);
    s.centre = map.inverse(kCentre);
    s.axisU = map.inverseLinear(Point{kRadiusX * scale, 0.0});
    s.axisV = map.inverseLinear(Point{0.0, kRadiusY * scale});
    for (const Point& spot : kSpots) s.spots.push_back(map.inverse(spot));
    sections_.push_back(std::move(s));
  }
}

std::string DemoStack::write(const std::string& folder) const {
  namespace fs = std::filesystem;
  fs::path dir;
  std::error_code error;
  if (!folder.empty()) {
    dir = fs::absolute(fs::path(folder), error).lexically_normal();
    if (!error) fs::create_directories(dir, error);
  }
  if (dir.empty() || error) throwFileError<FileWriteError>(kWhere, "Cannot create folder", folder);

  LengthUnit micrometre;
  micrometre.setScale(kMicrometreScale);
  PixelCalibration calibration;
  calibration.setLengthUnit(micrometre);
  calibration.setPixelWidth(kPixelSize);
  calibration.setPixelHeight(kPixelSize);
  calibration.setAspectRatio(1.0f);

  Stack stack;
  stack.setName("Demo specimen");
  stack.setAnnotation("A synthetic ellipsoid with a dark core and three bright spots");
  stack.setDefaultPixelCalibration(calibration);
  stack.setDefaultSliceSpacing(kSpacing);
  for (int i = 0; i < kSections; ++i) {
    const Section& s = sections_[i];
    const std::string path = (dir / s.fileName).string();
    auto slice = std::make_unique<StackSlice>();
    slice->setName(s.name);
    const std::vector<double> levels = drawLevels(s, static_cast<std::uint64_t>(i));
    if (s.storage == Storage::VolumePlane) {
      writeVolume(s, levels, path);
      ImageSourceVoxelMatrixPlane source;
      source.setVoxelMatrixFilename(path);
      source.setPlane(s.plane);
      slice->setImageSource(source);
    } else {
      writeTiff(s, levels, path);
      ImageSourceFile source;
      source.setFilename(path);
      slice->setImageSource(source);
    }
    PixelCalibration own = calibration;
    own.setPixelWidth(s.pixelWidth);
    own.setPixelHeight(s.pixelHeight);
    own.setAspectRatio(s.pixelHeight / s.pixelWidth);
    slice->setPixelCalibration(own);
    slice->setRegistration(s.registration);
    slice->setStack(stack);
    stack.addSlice(std::move(slice));
  }

  Model& outlines = addModel(stack, kOutlineModel, MPrimitive::Polygon, Vector<int>{0, 255, 0});
  Model& spots = addModel(stack, kSpotsModel, MPrimitive::Polypoint, Vector<int>{255, 0, 255});
  for (int i = 0; i < kSections; ++i) {
    addItem(outlines, *stack.getSlice(i), outline(sections_[i]));
    addItem(spots, *stack.getSlice(i), sections_[i].spots);
  }

  const std::string description = (dir / kFileName).string();
  StackWriter().write(stack, description);
  return description;
}
