// VoxelMatrix<T>: the typed three-dimensional raster (a volume) of size1
// rows by size2 columns by size3 planes, with its voxel calibration and
// its voxel-matrix (.vm) file.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "image/pixelmatrix.h"
#include "image/voxelcalibration.h"

// Element (i, j, k) is row i, column j of plane k; every plane is a
// PixelMatrix<T> of size1 x size2 held on its own (a plane can be handed
// out as a 2-D raster). Exists for the nine element types of
// VELDRA_VOXEL_TYPES (no bool). Sizes are stored unchecked: a size of zero
// or less leaves the volume without elements, and a volume whose header
// alone was read (loadHeader) reports its sizes while holding no plane.
// Every walk over the planes counts the planes held. Elements are not
// initialised. Copies are deep; moves and swap take the planes in O(1).
// Element access is unchecked; contains() tests a position first.
template <class T>
class VoxelMatrix {
 public:
  // 0 x 0 x 0, the default calibration (metre, 1, 1, 1).
  VoxelMatrix();
  VoxelMatrix(int size1, int size2, int size3);
  // A volume loaded from a voxel-matrix file: load(filename), its errors
  // passed on as a plain Exception with this constructor in the call list.
  explicit VoxelMatrix(const std::string& filename);
  VoxelMatrix(const VoxelMatrix<T>& other);
  VoxelMatrix(VoxelMatrix<T>&& other) noexcept;
  VoxelMatrix<T>& operator=(const VoxelMatrix<T>& other);
  VoxelMatrix<T>& operator=(VoxelMatrix<T>&& other) noexcept;
  ~VoxelMatrix();

  // The current sizes keep everything; any other sizes release every plane
  // first and make new ones (also when only size3 changes). The calibration
  // stays. A failed allocation leaves 0 x 0 x 0 without planes.
  void setSize(int size1, int size2, int size3);
  // setSize(s[0], s[1], s[2]); fewer than three values raise SizeError
  // "Size vector does not contain three values as expected".
  void setSize(const Vector<int>& size);
  int getSize1() const { return size1_; }
  int getSize2() const { return size2_; }
  int getSize3() const { return size3_; }
  // The size along axis n = 1, 2 or 3; another n raises ValueError
  // "Invalid argument value (neither 1, 2 or 3)".
  int getSize(int n) const;
  // (size1, size2, size3).
  Vector<int> getSize() const;
  bool sameSizeAs(const VoxelMatrix<T>& other) const;
  // The planes held: size3 (none for a size of 0 or less), or none after
  // loadHeader.
  std::size_t heldPlanes() const { return planes_.size(); }

  void setVoxelCalibration(const VoxelCalibration& calibration) { calibration_ = calibration; }
  const VoxelCalibration& getVoxelCalibration() const { return calibration_; }

  PixelMatrix<T>& operator[](int k) { return planes_[k]; }
  const PixelMatrix<T>& operator[](int k) const { return planes_[k]; }
  T& operator()(int i, int j, int k) { return planes_[k][i][j]; }
  const T& operator()(int i, int j, int k) const { return planes_[k][i][j]; }
  bool contains(int i, int j, int k) const;

  // Same sizes and values (a NaN equals nothing, but a volume equals
  // itself); calibrations are not compared.
  bool operator==(const VoxelMatrix<T>& other) const;
  bool operator!=(const VoxelMatrix<T>& other) const;
  void swap(VoxelMatrix<T>& other);

  // --- The voxel-matrix file ---
  // Little-endian. Format 1 (written by save): three zero words, version 1,
  // type id, the three sizes, the unit's scale and the three voxel sizes
  // as float32 (48 bytes). Format 0: the three sizes (12 bytes). Then the
  // voxels, plane by plane, row by row; long double takes 12 bytes (the
  // 10 bytes of the x87 value, then 2 zero bytes).

  // 0 for char, unsigned char, short and unsigned short; 2 int, 3 unsigned
  // int, 5 float, 6 double, 7 long double.
  int dataTypeId() const;
  // Writes a format-1 file through a temporary file, so an existing file is
  // either replaced whole or kept. FileWriteError "File already exists"
  // without overwrite (also for a file that appears meanwhile), "Cannot
  // open file for writing", "Cannot write file".
  void save(const std::string& filename, bool overwrite) const;
  // The header and voxels of format 1 (0) on the caller's stream; a failed
  // stream raises FileWriteError "Cannot write file".
  void saveUnderFormat1(std::ostream& out) const;
  void saveUnderFormat0(std::ostream& out) const;
  // Replaces sizes, voxels and, for format 1, the calibration by the
  // file's. The whole file is validated first and read into a new volume
  // that is swapped in, so every failure leaves this volume unchanged:
  // FileReadError "Cannot open file for reading", "Cannot read
  // voxel-matrix file"; FileFormatError "Truncated voxel-matrix header",
  // "Invalid voxel-matrix sizes", "Truncated voxel-matrix file"; TypeError
  // "Type mismatch between template instantiation and file contents" for
  // another type id, or a type-0 file of another element width.
  void load(const std::string& filename);
  // The rest of a format-1 file from a stream standing just after its three
  // zero marks; the same checks.
  void load(std::istream& in);
  // Reads the header only: releases any planes, takes the file's sizes and,
  // for format 1, its calibration. The open and format errors of load; on a
  // type mismatch the sizes are taken and the calibration kept.
  void loadHeader(const std::string& filename);

 private:
  // Validates the file open in `in` and swaps its volume in; `where` is the
  // where text of the public entry.
  void loadFrom(std::istream& in, bool marksRead, const std::string& filename, const char* where);
  void writeVoxels(std::ostream& out) const;
  void writeFormat1(std::ostream& out) const;
  void checkStream(const std::ostream& out, const char* where) const;

  int size1_ = 0;
  int size2_ = 0;
  int size3_ = 0;
  std::vector<PixelMatrix<T>> planes_;
  VoxelCalibration calibration_;
};
