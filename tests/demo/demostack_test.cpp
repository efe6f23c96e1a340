// The demo stack: what the stack reader finds in it, its pixels where its
// shapes are said to be, its sections lined up in the stack's frame, the
// same bytes at every run, and the folder it cannot make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demostack.h"
#include "foundation/filewriteerror.h"
#include "image/image.h"
#include "image/imagereader.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "stack/modelitem.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "stack/stackreconstruction.h"
#include "support/expecterror.h"
#include "support/tempdir.h"

namespace {

using Point = DemoStack::Point;
using Section = DemoStack::Section;

// Every test reads the demo from these static members instead of reading it again. SetUpTestSuite
// records the reader's result rather than asserting on it, so each TEST_F starts with
// ASSERT_TRUE(opened_).
class DemoStackTest : public ::testing::Test {
 protected:
  // The demo is written and read once for the whole suite.
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempDir>();
    // write returns the path of the stack's description file, which ReadsBackAsDescribed expects
    // to be DemoStack::kFileName inside the folder.
    path_ = demo_.write(folder_->path());
    stack_ = std::make_unique<Stack>();
    StackReader reader;
    opened_ = reader.read(*stack_, path_);
    // The log and the fatal-error count are copied out because the reader is local to this
    // function.
    log_ = reader.getLog();
    fatalErrors_ = reader.getNumFatalErrors();
  }
  static void TearDownTestSuite() {
    // The stack is released before the folder holding the files it was read from is removed.
    stack_.reset();
    folder_.reset();
  }

  static const DemoStack demo_;
  static std::unique_ptr<TempDir> folder_;
  static std::string path_;
  static std::unique_ptr<Stack> stack_;
  static bool opened_;
  static std::vector<std::string> log_;
  static int fatalErrors_;
};

const DemoStack DemoStackTest::demo_;
std::unique_ptr<TempDir> DemoStackTest::folder_;
std::string DemoStackTest::path_;
std::unique_ptr<Stack> DemoStackTest::stack_;
bool DemoStackTest::opened_ = false;
std::vector<std::string> DemoStackTest::log_;
int DemoStackTest::fatalErrors_ = 0;

// The grey level of the image at the pixel nearest to p, on the 8-bit scale.
double greyAt(const Image& image, Point p) {
  // lround rounds halves away from zero, so the point (10.5, 3.49) reads pixel (11, 3).
  const int x = static_cast<int>(std::lround(p.x));
  const int y = static_cast<int>(std::lround(p.y));
  EXPECT_TRUE(x >= 0 && x < image.getWidth() && y >= 0 && y < image.getHeight())
      << "(" << x << ", " << y << ") outside the image";
  const unsigned char* row = image.getPixels()[y];
  // 8-bit samples are returned as they are; any other depth is read as one 16-bit sample of two
  // bytes per pixel.
  if (image.getDepth() == 8) return row[x];
  std::uint16_t value = 0;
  // memcpy reads the sample from the byte row whatever its alignment. Dividing by 257 maps 65535
  // to 255 and 32896 to 128, so both depths share one grey scale.
  std::memcpy(&value, row + 2 * x, sizeof value);
  return value / 257.0;
}

void expectGrey(const Image& image, Point p, DemoStack::GreyRange range, const char* what) {
  const double grey = greyAt(image, p);
  EXPECT_TRUE(grey >= range.low && grey <= range.high)
      << what << " at (" << p.x << ", " << p.y << "): " << grey;
}

// Point p of section i in the stack's frame (micrometres, y up).
Point world(const StackReconstruction<double>& r, int i, Point p) {
  const Vector<double>& m = r.getMaps()[i];
  return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(DemoStackTest, ReadsBackAsDescribed) {
  ASSERT_TRUE(opened_);
  // The message is streamed only when the expectation fails, that is when the log is not empty, so
  // front() is never taken on an empty log.
  EXPECT_TRUE(log_.empty()) << log_.front();
  EXPECT_EQ(fatalErrors_, 0);
  EXPECT_EQ(path_, folder_->path() + "/" + DemoStack::kFileName);
  // A scale of -6 is the micrometre unit in which every length below is given.
  EXPECT_EQ(stack_->getLengthUnit().getScale(), -6);
  EXPECT_EQ(stack_->getDefaultPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_EQ(stack_->getDefaultPixelCalibration().getAspectRatio(), 1.0f);
  EXPECT_EQ(stack_->getDefaultSliceSpacing(), 4.0f);

  const std::vector<Section>& sections = demo_.sections();
  ASSERT_EQ(stack_->getNumSlices(), 12);
  ASSERT_EQ(sections.size(), 12u);
  int wide = 0;
  for (int i = 0; i < 12; ++i) {
    const Section& s = sections[i];
    const StackSlice& slice = *stack_->getSlice(i);
    SCOPED_TRACE(s.name);
    EXPECT_EQ(slice.getName(), s.name);
    const ImageSource& source = slice.getImageSource();
    EXPECT_EQ(source.getSize2(), s.width);
    EXPECT_EQ(source.getSize1(), s.height);
    // Any section stored as a volume plane must be source type 2, be shown at plane 1 and be
    // kVolumeSection. The other sections are type-0 images, with 16-bit samples only when stored
    // as Tiff16.
    if (s.storage == DemoStack::Storage::VolumePlane) {
      ASSERT_EQ(source.getType(), 2);
      EXPECT_EQ(dynamic_cast<const ImageSourceVoxelMatrixPlane&>(source).getPlane(), 1);
      EXPECT_EQ(s.plane, 1);
      EXPECT_EQ(i, DemoStack::kVolumeSection);
    } else {
      EXPECT_EQ(source.getType(), 0);
      EXPECT_EQ(source.getDepth(), s.storage == DemoStack::Storage::Tiff16 ? 16 : 8);
      // wide counts the 16-bit sections; at least one is required below, so greyAt's 16-bit path
      // gets tested.
      wide += s.storage == DemoStack::Storage::Tiff16;
    }
    const PixelCalibration& calibration = slice.getPixelCalibration();
    EXPECT_EQ(calibration.getPixelWidth(), s.pixelWidth);
    EXPECT_EQ(calibration.getPixelHeight(), s.pixelHeight);
    EXPECT_EQ(calibration.getAspectRatio(), s.pixelHeight / s.pixelWidth);
    EXPECT_EQ(calibration.getLengthUnit().getScale(), -6);
    // Every section covers the same area, the aspect section with fewer,
    // taller pixels.
    EXPECT_EQ(s.width * s.pixelWidth, 512.0f);
    // With the stack's default 0.5 µm pixel these areas are 1024 by 768 pixels, and only the
    // aspect section has fewer than 768 rows.
    EXPECT_EQ(s.height * s.pixelHeight, 384.0f);
    EXPECT_EQ(s.height < 768, i == DemoStack::kAspectSection);
    EXPECT_EQ(slice.getAbsolutePosition(), s.depth);
    // Depths step by the default slice spacing, so section 3 lies at 12 µm.
    EXPECT_EQ(s.depth, 4.0f * i);
    EXPECT_EQ(slice.getRegistration(), s.registration);
    // Only kRegisteredSection carries a registration, and the check below requires that it turns
    // the section, so registration is tested with a rotation.
    EXPECT_EQ(s.registration.isNull(), i != DemoStack::kRegisteredSection);
  }
  EXPECT_GT(wide, 0);
  EXPECT_NE(stack_->getSlice(DemoStack::kRegisteredSection)->getRegistration().getRotationAngle(),
            0.0f);
}

TEST_F(DemoStackTest, ModelsTraceTheShapes) {
  ASSERT_TRUE(opened_);
  ASSERT_EQ(stack_->getNumModels(), 2);
  // The two models are found by name, and getNumModels being 2 rules out any other model.
  const Model& outlines = *stack_->getModel(stack_->findModel(DemoStack::kOutlineModel));
  const Model& spots = *stack_->getModel(stack_->findModel(DemoStack::kSpotsModel));
  EXPECT_EQ(outlines.getProperties().getGeometry(), MPrimitive::Polygon);
  EXPECT_EQ(spots.getProperties().getGeometry(), MPrimitive::Polypoint);
  ASSERT_EQ(outlines.getNumItems(), 12);
  ASSERT_EQ(spots.getNumItems(), 12);
  for (int i = 0; i < 12; ++i) {
    const Section& s = demo_.sections()[i];
    SCOPED_TRACE(s.name);
    const ModelItem& contour = *outlines.getItem(i);
    EXPECT_EQ(contour.getSlice(), stack_->getSlice(i));
    // Each section's outline is one counterclockwise contour of at least 32 vertices, placed on
    // that section's slice.
    EXPECT_FALSE(contour.isClockwise());
    EXPECT_GE(contour.getSize(), 32);
    // Every vertex lies on the outline, up to its rounding: written in the
    // ellipse's own frame, p - centre = u axisU + v axisV with u^2 + v^2 = 1.
    const double det = s.axisU.x * s.axisV.y - s.axisU.y * s.axisV.x;
    const double shortest = std::min(std::hypot(s.axisU.x, s.axisU.y),
                                     std::hypot(s.axisV.x, s.axisV.y));
    for (int k = 0; k < contour.getSize(); ++k) {
      const double dx = contour.getVertices()[k][0] - s.centre.x;
      const double dy = contour.getVertices()[k][1] - s.centre.y;
      // u and v solve p - centre = u axisU + v axisV by Cramer's rule, with det as the
      // denominator.
      const double u = (dx * s.axisV.y - dy * s.axisV.x) / det;
      const double v = (s.axisU.x * dy - s.axisU.y * dx) / det;
      // Rounding moves a vertex by at most about 0.71 pixels, and 0.75 / shortest turns that into
      // ellipse units: with a shortest axis of 100 pixels the tolerance is 0.0075.
      EXPECT_NEAR(std::hypot(u, v), 1.0, 0.75 / shortest) << "vertex " << k;
    }
    const ModelItem& points = *spots.getItem(i);
    EXPECT_EQ(points.getSlice(), stack_->getSlice(i));
    ASSERT_EQ(points.getSize(), static_cast<int>(s.spots.size()));
    for (int k = 0; k < points.getSize(); ++k) {
      // Spot vertices hold the described positions rounded to whole pixels.
      EXPECT_EQ(points.getVertices()[k][0], std::lround(s.spots[k].x)) << "spot " << k;
      EXPECT_EQ(points.getVertices()[k][1], std::lround(s.spots[k].y)) << "spot " << k;
    }
  }
}

TEST_F(DemoStackTest, PixelsShowTheShapes) {
  ASSERT_TRUE(opened_);
  ImageReader reader;
  for (int i = 0; i < 12; ++i) {
    const Section& s = demo_.sections()[i];
    SCOPED_TRACE(s.name);
    Image image;
    reader.read(image, stack_->getSlice(i)->getImageSource());
    ASSERT_EQ(image.getWidth(), s.width);
    ASSERT_EQ(image.getHeight(), s.height);
    expectGrey(image, s.centre, DemoStack::kCore, "core");
    // Points at 0.7 along each axis are checked for the body grey, and points at 1.15 for the
    // background, so both sides of the outline are sampled.
    for (const Point& uv : {Point{0.7, 0}, Point{-0.7, 0}, Point{0, 0.7}, Point{0, -0.7}})
      expectGrey(image, s.ellipsePoint(uv.x, uv.y), DemoStack::kBody, "body");
    for (const Point& uv : {Point{1.15, 0}, Point{-1.15, 0}, Point{0, 1.15}, Point{0, -1.15}})
      expectGrey(image, s.ellipsePoint(uv.x, uv.y), DemoStack::kBackground, "background");
    for (const Point& spot : s.spots) expectGrey(image, spot, DemoStack::kSpot, "spot");
  }
  // The volume's other plane is black, so a view of the wrong plane shows.
  auto other = dynamic_cast<const ImageSourceVoxelMatrixPlane&>(
      stack_->getSlice(DemoStack::kVolumeSection)->getImageSource());
  // auto deduces a plain ImageSourceVoxelMatrixPlane, so other is a copy, and setPlane(0) leaves
  // the stack's slice at plane 1.
  other.setPlane(0);
  Image black;
  reader.read(black, other);
  const Section& s = demo_.sections()[DemoStack::kVolumeSection];
  // Plane 0 reads 0 both where plane 1 shows body and on a spot.
  EXPECT_EQ(greyAt(black, s.ellipsePoint(0.7, 0)), 0.0);
  EXPECT_EQ(greyAt(black, s.spots[1]), 0.0);
}

TEST_F(DemoStackTest, RegistrationLinesSectionsUp) {
  ASSERT_TRUE(opened_);
  // The reconstruction maps every section into the stack's frame. The centre and each spot of
  // every section must land where section 0's do, within 1e-6 µm.
  const StackReconstruction<double> reconstruction(*stack_);
  const Section& first = demo_.sections()[0];
  const Point centre = world(reconstruction, 0, first.centre);
  for (int i = 1; i < 12; ++i) {
    const Section& s = demo_.sections()[i];
    SCOPED_TRACE(s.name);
    const Point p = world(reconstruction, i, s.centre);
    EXPECT_NEAR(p.x, centre.x, 1e-6);
    EXPECT_NEAR(p.y, centre.y, 1e-6);
    for (std::size_t k = 0; k < s.spots.size(); ++k) {
      const Point expected = world(reconstruction, 0, first.spots[k]);
      const Point q = world(reconstruction, i, s.spots[k]);
      EXPECT_NEAR(q.x, expected.x, 1e-6) << "spot " << k;
      EXPECT_NEAR(q.y, expected.y, 1e-6) << "spot " << k;
    }
  }
}

TEST_F(DemoStackTest, SameBytesEveryRun) {
  ASSERT_TRUE(opened_);
  // A second demo written into a fresh folder must match the first one file for file and byte for
  // byte.
  TempDir again;
  demo_.write(again.path());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_->path())) {
    SCOPED_TRACE(entry.path().filename().string());
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing whole file contents.
    EXPECT_TRUE(fileBytes(entry.path()) == fileBytes(again.path() / entry.path().filename()));
    ++files;
  }
  EXPECT_EQ(files, 13);  // eleven TIFF files, the volume and the description
}

TEST(DemoStackWrite, RefusesAFolderItCannotMake) {
  TempDir dir;
  // A plain file named file makes the folder file/demo impossible to create.
  std::ofstream(dir / "file") << "x";
  const std::string underFile = dir / "file/demo";
  // Both a folder under a file and an empty name throw FileWriteError with "Cannot create folder"
  // and the path as given.
  expectErrors({
      {"under a file", [&] { DemoStack().write(underFile); }, typeid(FileWriteError),
       std::nullopt, "Cannot create folder", underFile},
      {"no name", [] { DemoStack().write(""); }, typeid(FileWriteError), std::nullopt,
       "Cannot create folder", ""},
  });
  EXPECT_FALSE(std::filesystem::exists(dir / "file/demo"));
}

}  // namespace
