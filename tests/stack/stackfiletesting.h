// Helpers of the stack file tests: file texts, reading a description from
// a text, and the comparison of two stacks over everything a description
// file holds.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "image/imagesourcefile.h"
#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "stack/calibrationcurve.h"
#include "stack/modelitem.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/stackreader.h"
#include "support/tempdir.h"

// The whole file is read in binary mode, so line ends come back unchanged; a file that cannot be
// opened yields an empty text.
inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\r", "\r\n" and non-ASCII bytes exactly as given. The temporary stream is
// closed at the end of the statement, so the file is complete before the next statement reads it.
inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The fixture folder of the test programs.
inline std::string testData(const std::string& name) {
  // Without the variable the fixtures are looked for in "tests/data", relative to the working
  // directory.
  const char* dir = std::getenv("VELDRA_TEST_DATA_DIR");
  return std::string(dir != nullptr ? dir : "tests/data") + "/" + name;
}

// A description text read into a stack from a file `name` in `dir`.
struct ReadBack {
  // Filled by the read; a stack cannot move, so a ReadBack is kept in place (for instance in a
  // std::list) rather than copied.
  Stack stack;
  std::vector<std::string> log;
  // The places of the fatal lines in the log.
  std::vector<std::size_t> fatalLines;
  // The rejected statements the log left out.
  std::uint64_t omitted = 0;
  // The number of fatal errors the reader reported, which may exceed the fatal lines kept.
  int fatal = 0;
  // What StackReader::read returned: false when the file was not opened as a description.
  bool opened = false;

  // Copies the reader's results so they outlive it; a reader used for several reads replaces its
  // log on each read, so take must run right after the read it belongs to.
  void take(const StackReader& reader) {
    log = reader.getLog();
    fatalLines = reader.getFatalLines();
    omitted = reader.getNumOmittedStatements();
    fatal = reader.getNumFatalErrors();
  }
};

// A fresh reader for each call, so no log or count carries over from an earlier read.
inline void readInto(ReadBack& r, const std::string& file) {
  StackReader reader;
  r.opened = reader.read(r.stack, file);
  r.take(reader);
}

// Each call overwrites the same "s.sdf" in dir; the earlier text is gone, but its ReadBack keeps
// what was read.
inline void readText(ReadBack& r, const TempDir& dir, const std::string& text) {
  writeText(dir / "s.sdf", text);
  readInto(r, dir / "s.sdf");
}

// The text of an image source as a description file locates it.
inline std::string sourceText(const Slice& slice) {
  // Gives "type:" and then the location. For example "0:/d/a.tif" for a file, "1:1x2|/d/a.tif|"
  // for a one-row mosaic with an empty second tile, and "2:/d/vol.vm@2" for a volume plane. A type
  // outside 0 to 2 gives only "n:".
  if (!slice.hasImageSource()) return "none";
  const ImageSource& source = slice.getImageSource();
  std::ostringstream text;
  text << source.getType() << ":";
  switch (source.getType()) {
    case 0:
      // The reference dynamic_cast throws std::bad_cast if the type number and the source's class
      // disagree.
      text << dynamic_cast<const ImageSourceFile&>(source).getFilename();
      break;
    case 1: {
      const auto& mosaic = dynamic_cast<const ImageSourceFileMosaic&>(source);
      text << mosaic.getRows() << "x" << mosaic.getCols();
      // Tiles are listed row by row, each after a "|", so an empty tile shows as an empty field.
      for (int r = 0; r < mosaic.getRows(); ++r)
        for (int c = 0; c < mosaic.getCols(); ++c) text << "|" << mosaic.getFilename(r, c);
      break;
    }
    case 2: {
      const auto& plane = dynamic_cast<const ImageSourceVoxelMatrixPlane&>(source);
      text << plane.getVoxelMatrixFilename() << "@" << plane.getPlane();
      break;
    }
  }
  return text.str();
}

// Names that differ only by doubled "/" name the same file.
inline std::string singleSlashes(std::string text) {
  // Any run of "/" becomes one: "a//b///c" gives "a/b/c", and "//x" gives "/x".
  std::string out;
  for (const char c : text)
    if (c != '/' || out.empty() || out.back() != '/') out += c;
  return out;
}

// Cap presence is compared first; cap values only where both sides have one, since a value is only
// read when its flag is present.
inline void expectSameModelProperties(const ModelProperties& a, const ModelProperties& b) {
  EXPECT_EQ(a.getGeometry(), b.getGeometry());
  EXPECT_EQ(a.getRenderingMode(), b.getRenderingMode());
  EXPECT_EQ(a.getSurfaceOpacity(), b.getSurfaceOpacity());
  EXPECT_EQ(a.getSurfaceShininess(), b.getSurfaceShininess());
  EXPECT_EQ(a.getQuadMeshWidth(), b.getQuadMeshWidth());
  EXPECT_EQ(a.getQuadMeshHeight(), b.getQuadMeshHeight());
  EXPECT_EQ(a.getEconomicRendering(), b.getEconomicRendering());
  EXPECT_EQ(a.hasBeginCapFlag(), b.hasBeginCapFlag());
  EXPECT_EQ(a.hasEndCapFlag(), b.hasEndCapFlag());
  if (a.hasBeginCapFlag() && b.hasBeginCapFlag()) {
    EXPECT_EQ(a.getBeginCapFlag(), b.getBeginCapFlag());
  }
  if (a.hasEndCapFlag() && b.hasEndCapFlag()) {
    EXPECT_EQ(a.getEndCapFlag(), b.getEndCapFlag());
  }
}

// Only the first two coordinates of each vertex, as pairs that gtest can compare and print.
inline std::vector<std::pair<int, int>> vertexPairs(const Vertices<int>& v) {
  std::vector<std::pair<int, int>> pairs;
  for (int k = 0; k < v.getNumVertices(); ++k) pairs.emplace_back(v[k][0], v[k][1]);
  return pairs;
}

// Everything a description file holds, compared: pixel heights are not
// held (read back as aspect ratio x width), nor whether a section follows
// the default spacing (its depth is compared), and file names are compared
// with single "/".
inline void expectSameStack(const Stack& a, const Stack& b) {
  EXPECT_EQ(a.getName(), b.getName());
  EXPECT_EQ(a.getAnnotation(), b.getAnnotation());
  EXPECT_EQ(a.getLengthUnit().getScale(), b.getLengthUnit().getScale());
  EXPECT_EQ(a.getDefaultPixelCalibration().getPixelWidth(),
            b.getDefaultPixelCalibration().getPixelWidth());
  EXPECT_EQ(a.getDefaultPixelCalibration().getAspectRatio(),
            b.getDefaultPixelCalibration().getAspectRatio());
  EXPECT_EQ(a.getDefaultRelativePosition(), b.getDefaultRelativePosition());
  EXPECT_EQ(a.getLastSegmentedSlice(), b.getLastSegmentedSlice());
  EXPECT_EQ(a.getLastRegisteredSlice(), b.getLastRegisteredSlice());
  EXPECT_EQ(a.getAbsoluteImagesPathPolicy(), b.getAbsoluteImagesPathPolicy());

  // ASSERT ends the comparison on a count mismatch, because the loop below indexes both stacks by
  // a's count.
  ASSERT_EQ(a.getNumSlices(), b.getNumSlices());
  // Positions are resolved once per stack; absolute[i] is the depth of section i, whether it was
  // given directly or derived relatively.
  const Stack::Positions pa = a.resolvePositions();
  const Stack::Positions pb = b.resolvePositions();
  for (int i = 0; i < a.getNumSlices(); ++i) {
    SCOPED_TRACE("section " + std::to_string(i));
    const StackSlice& s = *a.getSlice(i);
    const StackSlice& t = *b.getSlice(i);
    EXPECT_EQ(s.getName(), t.getName());
    EXPECT_EQ(s.getAnnotation(), t.getAnnotation());
    // Both texts are compared with doubled "/" collapsed, so "/d//a.tif" matches "/d/a.tif".
    EXPECT_EQ(singleSlashes(sourceText(s)), singleSlashes(sourceText(t)));
    EXPECT_EQ(s.useRelativePosition(), t.useRelativePosition());
    EXPECT_EQ(pa.absolute[i], pb.absolute[i]);
    EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), t.getPixelCalibration().getPixelWidth());
    EXPECT_EQ(s.getPixelCalibration().getAspectRatio(), t.getPixelCalibration().getAspectRatio());
    EXPECT_EQ(s.getPixelCalibration().getLengthUnit(), t.getPixelCalibration().getLengthUnit());
    EXPECT_EQ(s.getRegistration(), t.getRegistration());
  }

  ASSERT_EQ(a.getNumModels(), b.getNumModels());
  for (int m = 0; m < a.getNumModels(); ++m) {
    SCOPED_TRACE("model " + std::to_string(m));
    const Model& x = *a.getModel(m);
    const Model& y = *b.getModel(m);
    EXPECT_EQ(x.getName(), y.getName());
    expectSameModelProperties(x.getProperties(), y.getProperties());
    EXPECT_TRUE(x.getItemProperties() == y.getItemProperties());
    ASSERT_EQ(x.getNumItems(), y.getNumItems());
    for (int k = 0; k < x.getNumItems(); ++k) {
      SCOPED_TRACE("item " + std::to_string(k));
      const ModelItem& i = *x.getItem(k);
      const ModelItem& j = *y.getItem(k);
      // The two stacks hold distinct section objects, so an item's section is compared by its
      // index in its own stack.
      EXPECT_EQ(a.findSlice(*i.getSlice()), b.findSlice(*j.getSlice()));
      EXPECT_TRUE(i.getProperties() == j.getProperties());
      EXPECT_EQ(vertexPairs(i.getVertices()), vertexPairs(j.getVertices()));
    }
  }

  ASSERT_EQ(a.getNumPoses(), b.getNumPoses());
  for (int p = 0; p < a.getNumPoses(); ++p) {
    const Pose& x = *a.getPose(p);
    const Pose& y = *b.getPose(p);
    EXPECT_EQ(x.getName(), y.getName());
    EXPECT_EQ(x.getXRotation(), y.getXRotation());
    EXPECT_EQ(x.getYRotation(), y.getYRotation());
    EXPECT_EQ(x.getZRotation(), y.getZRotation());
    EXPECT_EQ(x.getTranslation(), y.getTranslation());
    EXPECT_EQ(x.getZoom(), y.getZoom());
    EXPECT_EQ(x.getAmbientLight(), y.getAmbientLight());
    EXPECT_EQ(x.getDiffuseLight(), y.getDiffuseLight());
    EXPECT_EQ(x.getSpecularLight(), y.getSpecularLight());
  }

  ASSERT_EQ(a.getNumStandardImages(), b.getNumStandardImages());
  for (int s = 0; s < a.getNumStandardImages(); ++s) {
    const StandardImage& x = *a.getStandardImage(s);
    const StandardImage& y = *b.getStandardImage(s);
    EXPECT_EQ(x.getName(), y.getName());
    EXPECT_EQ(x.getTag(), y.getTag());
    // Both images must have a curve or both must lack one; with none, only name and tag are
    // compared.
    ASSERT_EQ(x.getCalibrationCurve() == nullptr, y.getCalibrationCurve() == nullptr);
    if (x.getCalibrationCurve() == nullptr) continue;
    const CalibrationCurve& c = *x.getCalibrationCurve();
    const CalibrationCurve& d = *y.getCalibrationCurve();
    EXPECT_EQ(c.getName(), d.getName());
    EXPECT_EQ(c.getFit(), d.getFit());
    // Samples are compared in order by name, the two box corners and the value.
    ASSERT_EQ(c.getNumSamples(), d.getNumSamples());
    for (int k = 0; k < c.getNumSamples(); ++k) {
      EXPECT_EQ(c.getSample(k)->name, d.getSample(k)->name);
      EXPECT_EQ(c.getSample(k)->box.getVertex1(), d.getSample(k)->box.getVertex1());
      EXPECT_EQ(c.getSample(k)->box.getVertex2(), d.getSample(k)->box.getVertex2());
      EXPECT_EQ(c.getSample(k)->value, d.getSample(k)->value);
    }
  }
}
