// MaskPixelMatrixProcessing<T>: the base of 2-D raster operations that can
// be restricted by a mask.
#pragma once

#include "image/pixelmatrixprocessing.h"

// A PixelMatrixProcessing<T> (virtual base, so that an operation deriving
// from several raster bases still has one subject) with an optional mask.
//
// The mask is borrowed: the operation keeps only its address, never copies
// or frees it, so the caller keeps it alive, unmoved and of the raster's
// size for every apply that runs while it is set, and a change to the
// mask's values is seen by the next apply. Which elements a mask selects
// (non-zero ones, as a rule) and what happens to the others is each
// operation's own contract; an operation reads the mask only while
// hasMask() is true and runs its unmasked path otherwise. maskFor gives an
// operation the mask checked against the raster it is about to process.
//
// Exists for the nine volume element types (no bool masks).
template <class T>
class MaskPixelMatrixProcessing : public virtual PixelMatrixProcessing<T> {
 public:
  // No mask.
  MaskPixelMatrixProcessing();
  ~MaskPixelMatrixProcessing() override;

  // The mask becomes `mask` itself (its address); a former mask is forgotten.
  virtual void setMask(const PixelMatrix<T>& mask);
  // The mask, null when there is none.
  virtual const PixelMatrix<T>* getMask() const;
  // Forgets the mask.
  virtual void unsetMask();
  bool hasMask() const { return mask_ != nullptr; }

 protected:
  // The mask for a run on `m`: null without a mask, else the mask, which
  // must have m's rows and columns: SizeError "Incompatible mask size" from
  // `where` otherwise, before the operation changes anything.
  const PixelMatrix<T>* maskFor(const PixelMatrix<T>& m, const char* where) const;

 private:
  const PixelMatrix<T>* mask_ = nullptr;
};
