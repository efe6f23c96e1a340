// A stack that uses every part of the description format, on image files
// written into a folder: sections of one file (beside the description and
// in a subfolder), of a mosaic with tiles in two folders and one tile
// unset, and of a volume plane; positions, calibrations, registrations and
// annotations; models sharing a name, with own and default attributes,
// items of 8, 7, 3, 0 and 1 vertices; a pose; a standard image with its
// curve and samples. tests/data/stack/rich.sdf is its description, written
// by hand.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "image/imagesourcefilemosaic.h"
#include "image/imagesourcevoxelmatrixplane.h"
#include "image/voxelmatrix.h"
#include "stack/calibrationcurve.h"
#include "stack/pose.h"
#include "stack/stack.h"
#include "stack/standardimage.h"
#include "support/stackfixtures.h"

// The image files of the stack in `dir`: 6 x 4 grey TIFFs and a 4 x 6 x 3
// float volume.
inline void writeRichImages(const std::string& dir) {
  std::filesystem::create_directories(dir + "/img");
  for (const char* name : {"a.tif", "img/b.tif", "img/t11.tif", "img/t12.tif", "img/t13.tif",
                           "t21.tif", "img/t23.tif"})
    imageSource(dir + "/" + name, 6, 4);
  VoxelMatrix<float>(4, 6, 3).save(dir + "/vol.vm", true);
}

inline void fillRichStack(Stack& stack, const std::string& dir) {
  stack.setName("Brain 7");
  stack.setAnnotation("first line\nsecond; \"quoted\" #3");
  LengthUnit millimetre;
  millimetre.setScale(-3);
  stack.setLengthUnit(millimetre);
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(0.5f);
  calibration.setPixelHeight(1.0f);
  calibration.setAspectRatio(2.0f);
  stack.setDefaultPixelCalibration(calibration);
  stack.setDefaultRelativePosition(2.5f);
  stack.setLastSegmentedSlice("s2");
  stack.setLastRegisteredSlice("s1");

  ImageSourceFile file;
  file.setFilename(dir + "/a.tif");
  StackSlice& s1 = appendSlice(stack, &file, 0.5f, 1.0f);
  s1.setName("s1");

  file.setFilename(dir + "/img/b.tif");
  StackSlice& s2 = appendSlice(stack, &file, 0.25f, 0.5f);
  s2.setName("s2");
  s2.setRelativePosition(3.75f);
  Registration registration;
  registration.setRotationAngle(1.5f);
  registration.setVerShift(5);
  s2.setRegistration(registration);
  s2.setAnnotation("cut");

  ImageSourceFileMosaic mosaic(2, 3);
  mosaic.setFilename(0, 0, dir + "/img/t11.tif");
  mosaic.setFilename(0, 1, dir + "/img/t12.tif");
  mosaic.setFilename(0, 2, dir + "/img/t13.tif");
  mosaic.setFilename(1, 0, dir + "/t21.tif");
  mosaic.setFilename(1, 2, dir + "/img/t23.tif");
  StackSlice& s3 = appendSlice(stack, &mosaic, 0.5f, 1.0f);
  s3.setName("s3");

  ImageSourceVoxelMatrixPlane plane;
  plane.setVoxelMatrixFilename(dir + "/vol.vm");
  plane.setPlane(1);
  StackSlice& s4 = appendSlice(stack, &plane, 0.5f, 1.0f);
  s4.setName("s4");
  s4.setAbsolutePosition(20.0f);

  Model& cell = appendModel(stack, MPrimitive::Polygon, "cell");
  ModelProperties& p = cell.getProperties();
  p.setSurfaceShininess(10.0f);
  p.setEconomicRendering(true);
  p.setRenderingMode(RenderingMode::Wireframe);
  p.setQuadMeshWidth(50);
  p.setQuadMeshHeight(20);
  p.setSurfaceOpacity(128.5f);
  p.setBeginCapFlag(true);
  ModelItemProperties& i = cell.getItemProperties();
  i.setColor(Vector<int>{0, 128, 255});
  i.setVertexSymbolFilling(false);
  i.setRenderingVisibility(false);
  i.setPointSize(4.0f);
  i.setLineWidth(2.7f);
  i.setVertexSymbol(VertexSymbol::Diamond);
  addItem(cell, s1,
          {{10, 10}, {20, 10}, {30, 12}, {30, 20}, {25, 30}, {15, 30}, {10, 25}, {8, 18}});
  addItem(cell, s2, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}});
  ModelItem& own = addItem(cell, s3, {{5, 5}, {6, 5}, {6, 6}});
  ModelItemProperties& j = own.getProperties();
  j.setColor(Vector<int>{1, 2, 3});
  j.setVertexSymbolFilling(true);
  j.setRenderingVisibility(true);
  j.setPointSize(1.25f);
  j.setLineWidth(0.5f);
  j.setVertexSymbol(VertexSymbol::Cube);
  addItem(cell, s4, Pixels{});

  Model& line = appendModel(stack, MPrimitive::Polyline, "cell");
  addItem(line, s2, {{1, 2}, {3, 4}});
  Model& points = appendModel(stack, MPrimitive::Polypoint, "points");
  points.getProperties().setEndCapFlag(false);
  addItem(points, s4, Pixels{{-3, 7}});

  auto pose = std::make_unique<Pose>();
  pose->setName("front");
  pose->setXRotation(10);
  pose->setYRotation(-20);
  pose->setZRotation(30);
  pose->setXTranslation(5);
  pose->setYTranslation(-6);
  pose->setZoom(150);
  pose->setAmbientLight(1);
  pose->setDiffuseLight(2);
  pose->setSpecularLight(3);
  pose->setStack(stack);
  Pose::attach(std::move(pose));

  auto image = std::make_unique<StandardImage>();
  image->setName("std");
  image->setTag("grey wedge");
  image->setStack(stack);
  auto curve = std::make_unique<CalibrationCurve>(*image);
  curve->setName("od");
  curve->setFit(1);
  for (const auto& [name, a, value] :
       {std::tuple<const char*, int, double>{"a", 1, 0.125}, {"b", 5, 1e-7}}) {
    auto sample = std::make_unique<StandardSample>();
    sample->name = name;
    sample->box = BoundingBox<int>(Vector<int>{a, a + 1}, Vector<int>{a + 2, a + 3});
    sample->value = value;
    curve->addSample(std::move(sample));
  }
  image->setCalibrationCurve(std::move(curve));
  stack.addStandardImage(std::move(image));
}
