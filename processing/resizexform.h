// ResizeXForm: resizing of whole images by nearest neighbour, with the
// target box optionally shrunk to the source's aspect, and halving of
// images by 2 x 2 means.
#pragma once

#include "foundation/progressproxy.h"
#include "image/imageprocessing.h"
#include "image/interpolationmode.h"

// Sizes are (width, height) in pixels.
//
// Size conversion: without aspect friendliness the result is the target
// box; with it, the box shrinks along one side to the source's aspect: for a
// w x h source and a W x H box, a = H w and b = W h; a <= b gives (a / h, H),
// otherwise (W, b / w), the quotient rounded to single precision and then
// to the nearest integer, halves to even (6 x 5 in 3 x 3 gives 3 x 2). A
// source without pixels converts to (0, 0).
//
// Resizing takes nearest neighbours through nearestResize (stack/), the one
// resize of section images: each result pixel copies the source pixel
// whose cell holds its cell's left or upper edge, whole pixels of any
// depth. A source that already has the converted size is copied by the
// two-image apply and left alone by the in-place one. In linear mode
// nothing is resized: the two-image apply writes nothing and the in-place
// one leaves the image as it was.
//
// Halving: half the width and height, rounded down (an odd last row or
// column drops out), each sample the sum of its 2 x 2 block shifted right by
// 2, all channels in one pass over the interleaved bytes. 24- and 32-bit
// images carry the notices of a MatrixResize<float> halving per channel
// (started, then finished or canceled), relayed to this transform's
// monitors; a cancel of this transform during the first of them stops the
// pass before its next row, the rows not reached keeping the source's
// pixels at their places, and the later channels end canceled too. An
// indexed 8-bit image with a colormap other than the identity halves as
// 24-bit colour; other 8-bit images halve as grey and 16-bit ones sample by
// sample in 32-bit sums, both without notices. Other depths leave the
// result untouched. result may be source.
//
// Every user makes its own transform; it shares nothing.
class ResizeXForm : public ImageProcessing, public ProgressProxy {
 public:
  // Target 0 x 0, not aspect friendly.
  explicit ResizeXForm(InterpolationMode mode);
  ~ResizeXForm() override;

  void setSize(int width, int height);
  void setAspectFriendly(bool on) { aspectFriendly_ = on; }
  bool isAspectFriendly() const { return aspectFriendly_; }
  InterpolationMode getInterpolationMode() const { return mode_; }

  // A source size becomes the size the transform gives it.
  void convertSize(int& width, int& height) const;

  // The image resized to its converted size, in place.
  void apply(Image& image) const override;
  // result becomes source resized to source's converted size.
  void apply(Image& result, const Image& source) const override;
  // result becomes source halved, by depth as above.
  void halve(Image& result, const Image& source);

  // The steps: the resize to the converted size, the grey halving of an
  // 8-bit image and the channel by channel halving of a colour one.
  void nearestResize(Image& result, const Image& source) const;
  void halveGrayscaleImage(Image& result, const Image& source) const;
  void halveTrueColorImage(Image& result, const Image& source);

 private:
  // The 2 x 2 means of every byte of source into result (already of the
  // halved size and source's depth), all channels in one pass; the pass
  // polls `subject` (when given) before each row, and the rows a cancel
  // leaves keep the source's pixels at their places.
  static void halveBytes(Image& result, const Image& source, const ProgressSubject* subject);

  InterpolationMode mode_;
  bool aspectFriendly_ = false;
  int width_ = 0;
  int height_ = 0;
};
