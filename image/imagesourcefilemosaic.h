// ImageSourceFileMosaic: a section image pasted together from a grid of
// image files, checked tile by tile as the files are placed.
#pragma once

#include <string>

#include "image/imagesource.h"
#include "image/imagesourcefile.h"
#include "image/mosaicgrid.h"

// Type 1. Positions count from 0, row-major. The first tile fixes the
// depth and the colormap (tiles have no colormap or equal ones); the first
// tile of a row fixes its height and the first of a column its width. The image is as high as the
// sum of the row heights and as wide as the sum of the column widths; slots left empty stay 0 when
// read.
class ImageSourceFileMosaic : public ImageSource {
 public:
  // rows x cols empty slots. ValueError "Invalid mosaic grid size" unless
  // both are at least 1 and their product at most 65536.
  ImageSourceFileMosaic(int rows, int cols);
  ImageSourceFileMosaic(const ImageSourceFileMosaic& other);
  ImageSourceFileMosaic& operator=(const ImageSourceFileMosaic& other);

  // Places the file at (row, col) after reading its header. Refusals, in
  // this order, change nothing: ValueError "Mosaic position outside the
  // grid", "Mosaic position already set"; the header errors of the file
  // (class kept, this member added to the call list); DepthError
  // "Incompatible image depths"; ColormapError "Incompatible colormaps";
  // SizeError "Incompatible image dimensions", "Mosaic too large". The name
  // of the first file whose header could not be read (a FileError) is kept
  // beside the slots, so that a mosaic left without tiles can say why.
  void setFilename(int row, int col, const std::string& name);
  // The tile's file name; empty for an empty slot or outside the grid.
  std::string getFilename(int row, int col) const;
  // The first file setFilename could not read since the mosaic was made or
  // cleared; empty when none.
  const std::string& firstUnreadTile() const { return firstUnreadTile_; }
  // The file that describes the mosaic (a stack description file), which
  // the reading of a mosaic without tiles names; empty by default. Kept by
  // copies and by clear().
  void setDescriptionFile(const std::string& file);
  const std::string& getDescriptionFile() const { return descriptionFile_; }
  int getRows() const { return grid_.rows(); }
  int getCols() const { return grid_.cols(); }
  Vector<int> rowHeights() const { return grid_.rowHeights(); }
  Vector<int> colWidths() const { return grid_.colWidths(); }
  // Empties every slot and forgets the unread file; heights and widths go
  // back to 0.
  void clear();

  std::unique_ptr<ImageSource> clone() const override;
  int getType() const override { return 1; }
  bool isDefined() const override { return !grid_.isEmpty(); }
  int getSize1() const override { return grid_.height(); }
  int getSize2() const override { return grid_.width(); }
  // The first tile's depth and colormap, 0 and null without tiles.
  int getDepth() const override { return grid_.depth(); }
  const Colormap* getColormap() const override { return grid_.colormap(); }

 private:
  detail::MosaicGrid<ImageSourceFile> grid_;
  std::string firstUnreadTile_;
  std::string descriptionFile_;
};
