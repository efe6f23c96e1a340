// The voxel painter's frame beside the same cloud drawn voxel by voxel in
// matrix order, one point size per voxel: the order in which the painter
// sends its points must not show, opaque or with a transparency.
#include <gtest/gtest.h>

#include <QImage>
#include <QSettings>
#include <algorithm>

#include "app/render/glcalls.h"
#include "app/render/shapepaintergl.h"
#include "app/render/viewercanvasgl.h"
#include "app/render/voxelmatrixpaintergl.h"
#include "support/blackcanvas.h"
#include "support/screenshot.h"

namespace {

constexpr int kCloudSide = 8;
constexpr float kCloudBox = 800;

// Each voxel in i, j, k order, its own size sent before it, with the
// painter's colour: the drawing the painter's order must match.
class VoxelByVoxelCloud : public PainterGL<float> {
 public:
  VoxelByVoxelCloud(const VoxelMatrix<float>& matrix, const Vector<int>& colour, GLubyte alpha)
      : matrix_(matrix), colour_(colour), alpha_(alpha) {}

  BoundingBox<float> boundingBox() const override { return box(); }

  void glDraw() const override {
    GLCalls& gl = GLCalls::current();
    gl.enable(GL_COLOR_MATERIAL);
    gl.color(GLubyte(colour_[0]), GLubyte(colour_[1]), GLubyte(colour_[2]), alpha_);
    // The painter's default shininess.
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    gl.material(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    gl.material(GL_FRONT_AND_BACK, GL_SHININESS, 32.0f);
    const float cell = kCloudBox / kCloudSide;
    const float scale = 0.45f * cell;
    const float largest = *std::max_element(values().begin(), values().end());
    for (int i = 0; i < kCloudSide; ++i)
      for (int j = 0; j < kCloudSide; ++j)
        for (int k = 0; k < kCloudSide; ++k) {
          gl.pointSize(scale * matrix_(i, j, k) / largest);
          gl.begin(GL_POINTS);
          gl.vertex((float(i) + 0.5f) * kCloudBox / kCloudSide,
                    (float(j) + 0.5f) * kCloudBox / kCloudSide,
                    (float(k) + 0.5f) * kCloudBox / kCloudSide);
          gl.end();
        }
    gl.disable(GL_COLOR_MATERIAL);
  }

  static BoundingBox<float> box() {
    return BoundingBox<float>(Vector<float>{0, 0, 0},
                              Vector<float>{kCloudBox, kCloudBox, kCloudBox});
  }

  // Values whose sizes change from one voxel to the next in matrix order.
  static const std::vector<float>& values() {
    static const std::vector<float> levels{1, 3, 2, 4, 1.5f};
    return levels;
  }

 private:
  const VoxelMatrix<float>& matrix_;
  Vector<int> colour_;
  GLubyte alpha_;
};

// A turned view of the painter on a black canvas, without outline.
QImage cloudFrame(const PainterGL<float>& painter) {
  ViewerCanvasGL canvas;
  blackenWithoutOutline(canvas);
  EXPECT_TRUE(showAtSize(canvas, QSize(320, 320)));
  canvas.addPainter(const_cast<PainterGL<float>&>(painter));
  canvas.updateBoundingBox();
  Pose turned;
  turned.setRotation(Vector<float>{30, 40, 10});
  turned.setAmbientLight(80);
  turned.setDiffuseLight(128);
  turned.setSpecularLight(128);
  canvas.setPose(turned);
  const QImage frame = canvas.grabFramebuffer();
  canvas.removePainters();
  return frame;
}

}  // namespace

TEST(VoxelCloudPicture, PointsGroupedBySizeGiveTheMatrixOrderPicture) {
  QSettings().remove("viewerCanvas");
  VoxelMatrix<float> matrix(kCloudSide, kCloudSide, kCloudSide);
  const std::vector<float>& levels = VoxelByVoxelCloud::values();
  for (int i = 0; i < kCloudSide; ++i)
    for (int j = 0; j < kCloudSide; ++j)
      for (int k = 0; k < kCloudSide; ++k)
        matrix(i, j, k) = levels[(i * 7 + j * 3 + k) % levels.size()];
  const Vector<int> colour{200, 60, 20};
  for (const float transparency : {255.0f, 128.0f}) {
    VoxelMatrixPainterGL<float> painter;
    ShapePainterAttributesGL a = painter.getAttributes();
    a.setColor(colour);
    a.setTransparency(transparency);
    painter.setAttributes(a);
    painter.setVoxelMatrix(matrix);
    painter.setBoundingBox(VoxelByVoxelCloud::box());
    const VoxelByVoxelCloud reference(matrix, colour,
                                      ShapePainterGL<float>::alphaOf(transparency));

    const QImage grouped = cloudFrame(painter);
    const QImage inOrder = cloudFrame(reference);
    ASSERT_EQ(grouped.size(), inOrder.size());
    const auto lit = [](QColor c) { return c.red() + c.green() + c.blue() > 0; };
    const int covered = countPixels(inOrder, lit);
    // The points overlap (the cloud covers much of the frame) and leave
    // gaps between them.
    EXPECT_GT(covered, inOrder.width() * inOrder.height() / 8) << transparency;
    EXPECT_LT(covered, inOrder.width() * inOrder.height()) << transparency;
    EXPECT_EQ(countPixels(grouped, lit), covered) << transparency;
    for (int y = 0; y < grouped.height(); y += 5)
      for (int x = 0; x < grouped.width(); x += 5)
        ASSERT_EQ(grouped.pixel(x, y), inOrder.pixel(x, y))
            << transparency << " at " << x << ", " << y;
  }
}
