// The image resize transform: size conversion, nearest resizing through
// the stack's resize, halving at every depth, relayed notices and
// cancellation.
#include "processing/resizexform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "filtertesting.h"
#include "foundation/sizeerror.h"
#include "stack/nearestresize.h"
#include "support/colourcells.h"
#include "support/expecterror.h"
#include "support/recordingmonitor.h"

namespace {

// Copies each list value into the data buffer in order, cut to unsigned char, so 300 would land as
// 44; bytes past the end of the list keep whatever the Image constructor left in them.
Image imageOf(int width, int height, int depth, const std::vector<int>& bytes) {
  Image image(width, height, depth);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    image.getData()[i] = static_cast<unsigned char>(bytes[i]);
  return image;
}

// Returns the whole data buffer, dataLength() bytes, as ints so that gtest prints readable numbers
// when a comparison fails.
std::vector<int> bytesOf(const Image& image) {
  return std::vector<int>(image.getData(), image.getData() + image.dataLength());
}

// Stores each value as a 16-bit sample, two bytes per sample in host byte order through memcpy,
// which is the same layout samplesOf reads back.
Image samples16(int width, int height, const std::vector<int>& values) {
  Image image(width, height, 16);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(values[i]);
    std::memcpy(image.getData() + 2 * i, &v, 2);
  }
  return image;
}

// Reads dataLength() / 2 samples of two bytes each; a trailing odd byte would be skipped.
std::vector<int> samplesOf(const Image& image) {
  std::vector<int> values;
  for (int i = 0; i < image.dataLength() / 2; ++i) {
    std::uint16_t v;
    std::memcpy(&v, image.getData() + 2 * i, 2);
    values.push_back(v);
  }
  return values;
}

// Cancels the subject that notifies its start, once.
class CancelAtStart : public RecordingMonitor {
 public:
  // Records the start first and then cancels only on the first start; done_ keeps every later
  // start to recording alone.
  void subjectStarted(const std::string& message) override {
    RecordingMonitor::subjectStarted(message);
    if (!done_) currentSubject()->cancel();
    done_ = true;
  }

 private:
  bool done_ = false;
};

// With aspect friendliness off, convertSize gives back the set size; with it on, the source is
// shrunk so the longer side fills the set size and the other side keeps the source ratio: 1024 x
// 512 into 256 x 256 gives 256 and 512 * 256 / 1024 = 128.
TEST(ResizeXForm, SizesShrinkToTheSourceAspect) {
  ResizeXForm transform(InterpolationNearest);
  transform.setSize(256, 256);
  // convertSize rewrites its two arguments in place, so the lambda copies them into a vector to
  // compare.
  const auto converted = [&](int w, int h) {
    transform.convertSize(w, h);
    return std::vector<int>{w, h};
  };
  EXPECT_EQ(converted(1024, 512), (std::vector<int>{256, 256})) << "not aspect friendly";
  transform.setAspectFriendly(true);
  EXPECT_EQ(converted(1024, 512), (std::vector<int>{256, 128}));
  EXPECT_EQ(converted(512, 1024), (std::vector<int>{128, 256}));
  EXPECT_EQ(converted(0, 40), (std::vector<int>{0, 0}));
  transform.setSize(3, 3);
  EXPECT_EQ(converted(6, 5), (std::vector<int>{3, 2})) << "15 / 6 = 2.5 goes to the even 2";
  EXPECT_EQ(converted(6, 7), (std::vector<int>{3, 3})) << "a = 18 <= b = 21: 18 / 7 = 2.57 gives 3";
}

// The seeded engine fills sources of every depth with random bytes; both the two-image and the
// in-place apply must equal the stack's nearestResize byte for byte.
TEST(ResizeXForm, ResizingIsTheNearestResizeOfSectionImages) {
  std::mt19937 engine(13);
  for (int depth : {8, 16, 24, 32}) {
    Image source(7, 5, depth);
    for (int i = 0; i < source.dataLength(); ++i)
      source.getData()[i] = static_cast<unsigned char>(engine());
    ResizeXForm transform(InterpolationNearest);
    transform.setSize(11, 3);
    Image result;
    transform.apply(result, source);
    Image expected;
    nearestResize(expected, source, 11, 3);
    EXPECT_EQ(bytesOf(result), bytesOf(expected)) << "depth " << depth;
    Image inPlace = source;
    transform.apply(inPlace);
    EXPECT_EQ(bytesOf(inPlace), bytesOf(expected)) << "depth " << depth;
  }

  // Four columns into two: nearest sampling keeps columns 0 and 2, which are 10 and 30.
  const Image columns = imageOf(4, 1, 8, {10, 20, 30, 40});
  ResizeXForm transform(InterpolationNearest);
  transform.setSize(2, 1);
  Image shrunk;
  transform.apply(shrunk, columns);
  EXPECT_EQ(bytesOf(shrunk), (std::vector<int>{10, 30}));

  // A source of the converted size is copied, or left alone in place.
  transform.setSize(4, 1);
  Image copy;
  transform.apply(copy, columns);
  EXPECT_EQ(bytesOf(copy), bytesOf(columns));
  Image same = columns;
  // The buffer address is kept to show that an in-place apply at an unchanged size leaves the same
  // allocation in the image.
  const unsigned char* buffer = same.getData();
  transform.apply(same);
  EXPECT_EQ(same.getData(), buffer);
}

// The result keeps its old 1 x 1 byte 7 and the in-place image keeps its source bytes, so linear
// interpolation changes neither.
TEST(ResizeXForm, TheLinearModeResizesNothing) {
  ResizeXForm transform(InterpolationLinear);
  transform.setSize(2, 2);
  const Image source = imageOf(4, 1, 8, {10, 20, 30, 40});
  Image result = imageOf(1, 1, 8, {7});
  transform.apply(result, source);
  EXPECT_EQ(bytesOf(result), (std::vector<int>{7}));
  Image image = source;
  transform.apply(image);
  EXPECT_EQ(bytesOf(image), bytesOf(source));
}

// Aspect friendly, an empty source converts to 0 x 0 and stays empty; without it, 64 x 64 is asked
// of an empty raster and nearestResize throws.
TEST(ResizeXForm, EmptySourcesResizeToNothingOrAreRefused) {
  ResizeXForm transform(InterpolationNearest);
  transform.setAspectFriendly(true);
  transform.setSize(64, 64);
  Image empty;
  transform.apply(empty);
  EXPECT_EQ(empty.getWidth(), 0);
  transform.setAspectFriendly(false);
  Image result;
  expectError<SizeError>([&] { transform.apply(result, Image()); },
                         "void nearestResize(Image&, const Image&, int, int)",
                         "Cannot resample an empty raster");
}

// A 5 x 3 grey image halves to 2 x 1, dropping the odd last column and row; the blocks are 1, 2,
// 3, 4 (sum 10, shifted to 2) and 3, 4, 5, 6 (sum 18, shifted to 4).
TEST(ResizeXForm, HalvingMeansBlocksOfFourAtEveryDepth) {
  ResizeXForm transform(InterpolationNearest);
  Image grey;
  transform.halve(grey, imageOf(5, 3, 8, {1, 2, 3, 4, 5, 3, 4, 5, 6, 7, 9, 9, 9, 9, 9}));
  EXPECT_EQ(grey.getWidth(), 2);
  EXPECT_EQ(grey.getHeight(), 1);
  EXPECT_EQ(bytesOf(grey), (std::vector<int>{(1 + 2 + 3 + 4) >> 2, (3 + 4 + 5 + 6) >> 2}));

  Image rgb;
  // Each channel is averaged on its own: red 1 + 3 + 5 + 7 = 16 gives 4, green 160 gives 40, blue
  // 100 + 50 = 150 gives 37, since the shift truncates.
  transform.halve(rgb, imageOf(2, 2, 24, {1, 10, 100, 3, 30, 50, 5, 50, 0, 7, 70, 0}));
  EXPECT_EQ(rgb.getDepth(), 24);
  EXPECT_EQ(bytesOf(rgb), (std::vector<int>{4, 40, 37}));
  Image rgba;
  // Alpha is a fourth channel: 4 + 8 + 12 + 16 = 40 gives 10.
  transform.halve(rgba, imageOf(2, 2, 32, {1, 2, 3, 4, 1, 2, 3, 8, 1, 2, 3, 12, 1, 2, 3, 16}));
  EXPECT_EQ(bytesOf(rgba), (std::vector<int>{1, 2, 3, 10}));

  // An indexed colour image halves in colour; an identity colormap as grey.
  Image indexed = imageOf(2, 2, 8, {0, 1, 1, 0});
  // Through the colormap, red 200 + 0 + 0 + 200 = 400 gives 100 and green 200 gives 50, so the
  // result is 24-bit.
  indexed.setColormap(colormapOf({{200, 0, 0}, {0, 100, 0}}));
  Image halvedColour;
  transform.halve(halvedColour, indexed);
  EXPECT_EQ(halvedColour.getDepth(), 24);
  EXPECT_EQ(bytesOf(halvedColour), (std::vector<int>{100, 50, 0}));
  Image identity = imageOf(2, 2, 8, {0, 1, 1, 2});
  // An identity colormap leaves the indices as grey: 0 + 1 + 1 + 2 = 4 gives 1, and the depth
  // stays 8.
  identity.setColormap(colormapOf({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
  Image halvedGrey;
  transform.halve(halvedGrey, identity);
  EXPECT_EQ(halvedGrey.getDepth(), 8);
  EXPECT_EQ(bytesOf(halvedGrey), (std::vector<int>{1}));

  // 16-bit samples sum in 32 bits.
  Image deep;
  // Four samples of 65535 sum to 262140, which needs more than 16 bits; shifted by 2 this gives
  // 65535 again. The odd 5 x 3 size also drops its last column and row here.
  transform.halve(deep, samples16(5, 3, std::vector<int>(15, 65535)));
  EXPECT_EQ(deep.getDepth(), 16);
  EXPECT_EQ(samplesOf(deep), (std::vector<int>{65535, 65535}));
  transform.halve(deep, samples16(2, 2, {1, 2, 3, 4}));
  EXPECT_EQ(samplesOf(deep), (std::vector<int>{2}));

  // Halving into its own source.
  Image chain = imageOf(4, 2, 8, {4, 4, 8, 8, 4, 4, 8, 8});
  // The destination is also the source, and the 4 x 2 image still halves to the means 4 and 8.
  transform.halve(chain, chain);
  EXPECT_EQ(bytesOf(chain), (std::vector<int>{4, 8}));
}

// Halving as first written, channel by channel: each sample of the result
// the sum of its 2 x 2 block shifted right by 2, 16-bit samples as one
// channel, an indexed colour image through its colormap first.
Image referenceHalving(Image source) {
  // The source is taken by value, so make24bits changes only this copy; an identity colormap stays
  // as 8-bit grey.
  if (source.isIndexed() && !source.getColormap()->isIdentity()) source.make24bits();
  const bool deep = source.getDepth() == 16;
  // A 16-bit image is treated as a single channel of two-byte samples; other depths as one-byte
  // channels, bytesPerPixel of them.
  const int channels = deep ? 1 : source.bytesPerPixel();
  const int size = deep ? 2 : 1;
  Image result(source.getWidth() / 2, source.getHeight() / 2, source.getDepth());
  const auto sample = [&](int x, int y, int c) {
    std::uint16_t v = 0;
    // Copies size bytes into the zeroed 16-bit value, one byte for ordinary channels and two for
    // 16-bit samples.
    std::memcpy(&v, source.getPixels()[y] + (x * channels + c) * size, static_cast<std::size_t>(size));
    return static_cast<std::uint32_t>(v);
  };
  for (int y = 0; y < result.getHeight(); ++y)
    for (int x = 0; x < result.getWidth(); ++x)
      for (int c = 0; c < channels; ++c) {
        const std::uint32_t sum = sample(2 * x, 2 * y, c) + sample(2 * x + 1, 2 * y, c) +
                                  sample(2 * x, 2 * y + 1, c) + sample(2 * x + 1, 2 * y + 1, c);
        // Four values of at most 65535 sum to at most 262140, so the shifted mean always fits back
        // into 16 bits.
        const auto mean = static_cast<std::uint16_t>(sum >> 2);
        std::memcpy(result.getPixels()[y] + (x * channels + c) * size, &mean,
                    static_cast<std::size_t>(size));
      }
  return result;
}

// Kind 1 stands for an indexed 8-bit image with a three-colour colormap that is not an identity;
// the sizes include 1 x 1, which halves to an empty image, and odd widths and heights.
TEST(ResizeXForm, HalvingMatchesTheChannelByChannelFormOnOddSizes) {
  const unsigned int seed = 1303;
  SCOPED_TRACE(seedText(seed));
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{
           {1, 1}, {2, 2}, {3, 5}, {17, 9}, {64, 33}, {101, 67}}) {
    for (int kind : {8, 16, 24, 32, 1}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " kind " +
                   std::to_string(kind));
      Image source(width, height, kind == 1 ? 8 : kind);
      for (int i = 0; i < source.dataLength(); ++i)
        source.getData()[i] = static_cast<unsigned char>(kind == 1 ? byte(engine) % 3 : byte(engine));
      if (kind == 1) source.setColormap(colormapOf({{200, 0, 9}, {0, 100, 0}, {7, 250, 255}}));
      ResizeXForm transform(InterpolationNearest);
      Image halved;
      transform.halve(halved, source);
      const Image expected = referenceHalving(source);
      EXPECT_EQ(halved.getDepth(), expected.getDepth());
      EXPECT_EQ(halved.getWidth(), expected.getWidth());
      EXPECT_EQ(halved.getHeight(), expected.getHeight());
      EXPECT_EQ(bytesOf(halved), bytesOf(expected));
    }
  }
}

// A 24-bit halving reports one started and finished pair per channel, three in all; 32-bit gives
// four pairs, eight events.
TEST(ResizeXForm, ColourHalvingsAreRelayedAndCanceled) {
  ResizeXForm transform(InterpolationNearest);
  RecordingMonitor monitor;
  transform.addMonitor(monitor);
  Image result;
  transform.halve(result, Image(4, 4, 24));
  EXPECT_EQ(monitor.events, (std::vector<std::string>{"started", "finished", "started", "finished",
                                                      "started", "finished"}));
  monitor.events.clear();
  transform.halve(result, Image(4, 4, 32));
  EXPECT_EQ(monitor.events.size(), 8u);
  monitor.events.clear();
  transform.halve(result, Image(4, 4, 8));
  transform.halve(result, Image(4, 4, 16));
  // Grey images, 8-bit or 16-bit, are halved without notices.
  EXPECT_TRUE(monitor.events.empty()) << "grey halvings say nothing";

  ResizeXForm canceled(InterpolationNearest);
  CancelAtStart canceling;
  canceled.addMonitor(canceling);
  const Image source = imageOf(2, 2, 24, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  // CancelAtStart cancels at the first start, yet the events still show three started and canceled
  // pairs, one for each channel, and the transform ends up canceled with a 1-wide result.
  canceled.halve(result, source);
  EXPECT_EQ(canceling.events, (std::vector<std::string>{"started", "canceled", "started",
                                                        "canceled", "started", "canceled"}))
      << "the halving under way stops, and the later channels with it";
  EXPECT_TRUE(canceled.isCanceled());
  EXPECT_EQ(result.getWidth(), 1);
}

}  // namespace
