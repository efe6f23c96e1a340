// Stacks for the spot extraction's tests and benchmark: sections whose 8-bit
// images are drawn plane by plane from a function of (column, row, plane),
// among them volumes of bright Gaussian blobs, and the prompter answers
// that run an extraction (its settings dialog and its threshold dialog).
#pragma once

#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/fusion/vdxspotextractionconfig.h"
#include "app/fusion/vdxspotextractionconfigdialog.h"
#include "image/image.h"
#include "image/imagesourcefile.h"
#include "image/imagewriter.h"
#include "stack/stack.h"
#include "support/stackfixtures.h"

// The grey level of image pixel (x, y) on section k.
using SpotGreyLevel = std::function<int(int x, int y, int k)>;

// Appends `planes` sections of width x height 8-bit images written into
// `folder` (spots<k>.tif), pixel (x, y) of section k holding grey(x, y, k)
// clamped to 0..255; pixel size pw x ph, every section following the
// stack's default spacing, which becomes 1, so that the stack is regular.
inline void appendSpotSections(Stack& stack, const std::string& folder, int width, int height,
                               int planes, const SpotGreyLevel& grey, float pw = 1.0f,
                               float ph = 1.0f) {
  stack.setDefaultSliceSpacing(1.0f);
  PixelCalibration calibration = stack.getDefaultPixelCalibration();
  calibration.setPixelWidth(pw);
  calibration.setPixelHeight(ph);
  calibration.setAspectRatio(ph / pw);
  stack.setDefaultPixelCalibration(calibration);
  for (int k = 0; k < planes; ++k) {
    Image image(width, height, 8);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image.getPixels()[y][x] = static_cast<unsigned char>(std::clamp(grey(x, y, k), 0, 255));
    const std::string path = folder + "/spots" + std::to_string(k) + ".tif";
    ImageWriter().write(image, path, true);
    ImageSourceFile source;
    source.setFilename(path);
    StackSlice& slice = appendSlice(stack, &source, pw, ph);
    slice.setName("spots" + std::to_string(k));
  }
}

// A bright blob: its centre in pixels and sections, its spread and peak.
struct SpotBlob {
  double x, y, z;
  double sigma;
  double peak;
};

// The grey level of a background plus Gaussian blobs, rounded half up.
inline SpotGreyLevel blobGreyLevels(std::vector<SpotBlob> blobs, double background) {
  return [blobs = std::move(blobs), background](int x, int y, int k) {
    double value = background;
    for (const SpotBlob& b : blobs) {
      const double d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + (k - b.z) * (k - b.z);
      value += b.peak * std::exp(-d2 / (2.0 * b.sigma * b.sigma));
    }
    return static_cast<int>(std::floor(value + 0.5));
  };
}

// The basename field of the "Find spots" dialog: the buddy of its label.
inline QLineEdit* spotBasenameField(const QWidget& dialog) {
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == "Model(s) basename") return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

// Answers the "Find spots" dialog: its controls take the settings (the
// basename typed into its field) and "&Run" is clicked. Counts as a
// rejection when "&Run" is disabled.
inline std::function<int(QDialog&)> runSpotSettings(const VDXSpotExtractionConfig& config) {
  return [config](QDialog& dialog) {
    auto& settings = dynamic_cast<VDXSpotExtractionConfigDialog&>(dialog);
    settings.setConfig(config);
    spotBasenameField(dialog)->setText(QString::fromStdString(config.getBasename()));
    for (QPushButton* const button : dialog.findChildren<QPushButton*>())
      if (button->text() == "&Run" && button->isEnabled()) button->click();
    return dialog.result();
  };
}

// What the threshold dialog offered.
struct SpotThresholdOffer {
  QString title;
  QString label;
  int minimum = 0;
  int maximum = 0;
  int value = 0;
};

// Answers the threshold dialog with t (accepted), first noting its offer.
inline std::function<int(QDialog&)> acceptSpotThreshold(int t,
                                                        SpotThresholdOffer* offer = nullptr) {
  return [t, offer](QDialog& dialog) {
    auto& input = dynamic_cast<QInputDialog&>(dialog);
    if (offer != nullptr)
      *offer = {input.windowTitle(), input.labelText(), input.intMinimum(), input.intMaximum(),
                input.intValue()};
    input.setIntValue(t);
    return static_cast<int>(QDialog::Accepted);
  };
}
