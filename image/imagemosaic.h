// ImageMosaic: one image assembled from a grid of tiles, each an image file
// named by a folder and a file name.
#pragma once

#include <string>

#include "geometry/boundingbox.h"
#include "image/image.h"
#include "image/imagemosaicitem.h"
#include "image/mosaicgrid.h"

// The rules of the mosaic image source: positions from 0, row-major; the
// first item fixes the depth and the colormap, the first item of a row its height and of a
// column its width. A plain value: copies are deep.
class ImageMosaic {
 public:
  // rows x cols empty slots. ValueError "Invalid mosaic grid size" unless
  // both are at least 1 and their product at most 65536.
  ImageMosaic(int rows, int cols);

  // Places a new item at (row, col) after reading its header. Refusals, in
  // this order, change nothing: ValueError "Mosaic position outside the
  // grid", "Mosaic position already set"; the header errors (class kept,
  // this member added to the call list); DepthError "Incompatible image
  // depths"; ColormapError "Incompatible colormaps"; SizeError
  // "Incompatible image dimensions", "Mosaic too large".
  void setItemFilename(int row, int col, const std::string& filename, const std::string& pathname);
  // The item's names; empty for an empty slot or outside the grid.
  std::string getItemFilename(int row, int col) const;
  std::string getItemPathname(int row, int col) const;
  // The item at (row, col), or null.
  const ImageMosaicItem* getItem(int row, int col) const { return grid_.at(row, col); }
  bool isEmpty() const { return grid_.isEmpty(); }
  int getRows() const { return grid_.rows(); }
  int getCols() const { return grid_.cols(); }
  Vector<int> rowHeights() const { return grid_.rowHeights(); }
  Vector<int> colWidths() const { return grid_.colWidths(); }
  // Sums of the row heights and of the column widths.
  int getHeight() const { return grid_.height(); }
  int getWidth() const { return grid_.width(); }
  // The first item's depth and colormap (row-major), 0 and null without
  // items.
  int getDepth() const { return grid_.depth(); }
  const Colormap* getColormap() const { return grid_.colormap(); }
  // The folder of the first item with a file name, empty without one.
  std::string getImageDirName() const;
  // From (0, 0) to (width - 1, height - 1), the column first.
  BoundingBox<int> boundingBox() const;
  // Empties every slot; heights and widths go back to 0.
  void clear();

  // The assembled image: a 1 x 1 mosaic reads its item's file as it is
  // (size, depth, colormap, format, calibration); a larger one pastes every
  // item into a cleared image of the mosaic's size, depth and colormap at
  // the running sums of the column widths and row heights. ValueError "Mosaic is empty" without
  // items; an item's read error (a plain Exception) stops it, leaving the items pasted so far.
  void load(Image& image) const;

 private:
  detail::MosaicGrid<ImageMosaicItem> grid_;
};
