// Snake<T, U>: the active contour, a closed polygon that moves step by step
// onto the edges of an image.
#pragma once

#include "geometry/curve.h"
#include "image/pixelmatrix.h"
#include "stack/snakeconfig.h"

// The contour holds (x, y) = (column, row) vertices; a position is examined
// at the pixel of row trunc(y), column trunc(x), and is outside the image
// when that row or column is negative or not below the number of rows or
// columns: inside are -1 < x < columns and -1 < y < rows (so positions
// between -1 and 0 read row or column 0; NaN is outside), and nothing is
// inside an image without a row or a column.
//
// The edges are the edge map: the gradient norm of the image by Deriche's
// filters at the settings' alpha, thinned by the fine non-maximum
// suppression (the plain norm on the outermost rows and columns), computed
// by init and again by setConfig when alpha changes. A step pushes every
// vertex half a pixel along its normal toward the nearer edge of strength
// at least gradThreshold within `distance` pixels on either side, smooths
// the pushed positions by one implicit diffusion step of weight regMax
// (two cyclic tridiagonal solves) and resamples the polygon to one vertex
// per pixel of length. The polygon is treated as closed.
//
// Calling order: setPixelMatrix, setConfig, setCurve, then init, then steps
// (setConfig may come between steps). A step or init without an image, or a
// step before init (also after a new image or contour), raises UsageError
// "The snake is not prepared" and moves nothing. A contour that falls to 2
// pixels of length or less raises SizeError "The snake has collapsed.", one
// whose length is not a finite number "The snake length is not a finite
// number.", both with the contour as the step left it.
//
// The image is borrowed (the caller keeps it alive and unchanged); the
// settings, edge map and contour are the snake's own. One thread at a
// time. Exists for Snake<float, float> and Snake<double, double>.
template <class T, class U>
class Snake {
 public:
  // Default settings, no image, an empty edge map and contour.
  Snake();

  void setPixelMatrix(const PixelMatrix<T>& image);
  // Copies the seven settings (not those of a derived settings class); with
  // recompute set and an image, a change of alpha recomputes the edge map.
  void setConfig(const SnakeConfig& config, bool recompute);
  // A copy of the contour on a vertex store of its own.
  void setCurve(const Curve<U>& curve);
  // The edge map, then the first resampling.
  void init();
  // `steps` calls of runStep.
  void run(unsigned int steps);
  void runStep();

  // Null before setPixelMatrix.
  const PixelMatrix<T>* getImageMatrix() const { return image_; }
  const PixelMatrix<T>& getGradNorm() const { return edges_; }
  const SnakeConfig& getConfig() const { return config_; }
  const Curve<U>& getCurve() const { return contour_; }
  // The mean distance in pixels from the vertices to the nearer edge, as the
  // last step measured it.
  U getDataDistance() const { return dataDistance_; }

  // The steps, in the order runStep calls them.
  void computeGradient();
  // Every vertex's force along its unit normal, and the data distance.
  void computeForces();
  // The force at position p (x, y) with unit normal n: -n/2, 0 or +n/2
  // toward the side whose edge is nearer (0 on an edge pixel, or when both
  // searches end at the same count); adds the count of the nearer side (the
  // distance when neither side has an edge) to the data distance.
  Vector<U> computeForce(const Vector<U>& p, const Vector<U>& n);
  // Every edge weight := regMax.
  void computeRegularizations();
  // (1 + r_i + r_(i+1)) z_i - r_i z_(i-1) - r_(i+1) z_(i+1) = c_i + f_i for
  // each coordinate, indices cyclic.
  void computeNewPositions();
  // n = floor(length) vertices at equal arc length from vertex 0.
  void resampleCurve();
  // One weight per vertex.
  void allocateArrays();

 private:
  void requirePrepared(const char* where) const;

  SnakeConfig config_;
  const PixelMatrix<T>* image_ = nullptr;
  PixelMatrix<T> edges_;
  Curve<U> contour_;
  Vertices<U> forces_;
  Vector<U> weights_;
  U dataDistance_ = U(0);
  bool prepared_ = false;
};
